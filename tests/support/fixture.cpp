#include "support/fixture.h"
#include "platform/db/migrations.h"
#include "platform/settings/settings.h"
#include "server/accounts.h"
#include "server/bootstrap.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "suite/loginthrottle.h"
#include "support/waiting.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QProcess>

namespace talvir::test {

db::ConnectionConfig freshConfig()
{
    return TestDatabase::forTheRun();
}

namespace {

void fillDemo(db::Database& d)
{
    server::DemoOptions o;
    o.passwordIterations = 1000;
    o.dictionary = false; // a hundred thousand words are not needed by every test
    server::createDemoDepartment(d, o);
}

// The demo's rows depend on the clock and on the workstation's name: one copy
// is made per run for each, and every test starts from a copy of that.
QString demoKey()
{
    return QStringLiteral("demo;%1;%2;%3")
        .arg(Clock::now().toString(Qt::ISODateWithMs), qEnvironmentVariable("USER"), qEnvironmentVariable("USERNAME"));
}

} // namespace

std::unique_ptr<db::Database> DbFixture::ownConnection() const
{
    // The test's own tool, beside the program the screens run in: its saves
    // are not the program's, and a save of the program's whose outcome is
    // not known holds none of them up.
    return db::Database::open(config_, std::make_shared<db::SaveKeeper>());
}

void DbFixture::SetUp()
{
    setUpWith(false);
}

void DbFixture::setUpDemo()
{
    setUpWith(true);
}

void DbFixture::setUpWith(bool demo)
{
    server::registerAll();
    suite::registerStandardComponents();
    session().reset();
    // Each test is a program of its own: nothing an earlier test left
    // unfinished is its keeper's.
    db::SaveKeeper::startProgramAgain();
    suite::loginThrottle().forgetAll();
    // Each test gets empty settings.
    QFile::remove(settings::settingsFile());
    QFile::remove(settings::secretsFile());
    clock_ = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 12), QTime(9, 30, 0)));
    ui_ = std::make_unique<ui::ScriptedUi>();
    // Copied from a migrated template; migrate() then finds nothing left to do.
    store_ = demo ? std::make_unique<TestDatabase>(demoKey(), fillDemo)
                  : std::make_unique<TestDatabase>(TestDatabase::Content::Migrated);
    config_ = store_->config();
    db_ = ownConnection();
    // The test's own connection sets up and reads back as the system; the
    // screens act as the user who logs in (see logIn).
    db_->actAsSystem();
    db::migrate(*db_);
    suite::setConnectionConfig(config_);
}

void DbFixture::TearDown()
{
    session().reset();
    db_.reset();
    store_.reset();
    ui_.reset();
    clock_.reset();
}

void DbFixture::loadDemo()
{
    if (!Clock::isFixed()) {
        fillDemo(*db_);
        return;
    }
    db_.reset();
    store_->resetFromTemplate(demoKey(), fillDemo);
    db_ = ownConnection();
    db_->actAsSystem();
}

bool DbFixture::logIn(const QString& login, const QString& password)
{
    ui_->onModal("frmLogin", logInAs(login, password));
    session().gCurrentUser = std::make_shared<suite::clsCurrentUser>();
    session().gCurrentUser->PasswordDeptCode = "IMG";
    session().gCurrentUser->ShowMain();
    return session().gCurrentUser->Connected();
}

bool DbFixture::logInThrough(const db::ConnectionConfig& road, const QString& login)
{
    suite::setConnectionConfig(road);
    if (!logIn(login, QStringLiteral("demo")))
        return false;
    auto& s = session();
    if (s.gDrugStockCard)
        s.gDrugStockCard->InitConnect(&userDb());
    if (s.gCodeSearch)
        s.gCodeSearch->Connection = &userDb();
    return true;
}

std::unique_ptr<db::Database> DbFixture::connectAs(const QString& employeeId) const
{
    auto d = db::Database::open(config_);
    d->setActingUser(employeeId);
    return d;
}

void DbFixture::givenHospital(const QString& name, const QString& address, const QString& siteCode)
{
    db_->exec("INSERT INTO PATIENT_DATA..tbHospitalInfo (Company, Address1, ClientName, IsAllowWalkInEntry) VALUES (?, "
              "?, ?, NULL)",
              {name, address, siteCode});
}

void DbFixture::givenRevenueCodes()
{
    db_->exec("INSERT INTO RADIOLOGY..tbradiorevenuecodes (XRay, CTScan, Ultrasound, MRI, OBUltraSound, Nuclear, "
              "Mammography) "
              "VALUES ('XR', 'CT', 'US', 'MR', 'WC', 'NU', 'MM')");
}

void DbFixture::givenEmployee(const QString& employeeId, const QString& login, const QString& password,
                              const QList<int>& departments, const QVariant& rights, const QString& initial)
{
    server::Account a;
    a.employeeId = employeeId;
    a.loginName = login;
    a.lastName = QStringLiteral("TEST");
    a.firstName = login.toUpper();
    a.initial = initial;
    a.modules = QStringLiteral("|IMG|");
    server::createAccount(*db_, a, password, 1000);
    for (int d : departments)
        db_->exec(
            "INSERT INTO PASSWORD..tbPasswordMain (EmployeeID, DepartmentID, OriginalDepartment) VALUES (?, ?, ?)",
            {employeeId, d, QString::number(departments.value(0))});
    if (rights.isValid())
        db_->exec("INSERT INTO RADIOLOGY..tbDuvidAdovRights (EmployeeID, EmployeeRights) VALUES (?, ?)",
                  {employeeId, rights});
}

std::string rowsAsText(db::Database& d, std::initializer_list<const char*> statements)
{
    QStringList out;
    for (const char* sql : statements)
        for (const db::Row& r : d.query(QLatin1String(sql))) {
            QStringList values;
            for (int i = 0; i < r.size(); ++i)
                values << r.at(i).toString();
            out << values.join(u'|');
        }
    return out.join(u'\n').toStdString();
}

std::unique_ptr<QProcess> startSetupTool(const QStringList& args, const QByteArray& typed, const QTemporaryDir& home,
                                         const QString& workstation)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("USER"), workstation);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/talvir-server-setup"), args);
    p->write(typed);
    p->closeWriteChannel();
    return p;
}

ToolRun runSetupTool(const QStringList& args, const QByteArray& typed, const QTemporaryDir& home,
                     const QString& workstation)
{
    const auto p = startSetupTool(args, typed, home, workstation);
    EXPECT_TRUE(p->waitForFinished(120000));
    return {p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1, QString::fromUtf8(p->readAll())};
}

ui::ScriptedUi::FormHandler logInAs(const QString& user, const QString& password)
{
    return [user, password](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtUserName"), user);
        typeInto(child<QLineEdit>(form, "txtPassword"), password);
        click(child<QAbstractButton>(form, "cmdOK"));
        return static_cast<QDialog*>(form)->result();
    };
}

void typeInto(QWidget* w, const QString& text)
{
    if (!w)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->clear();
    QTest::keyClicks(w, text);
}

void click(QWidget* w)
{
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->click();
}

void pressKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (w)
        QTest::keyClick(w, key, modifiers);
}

void settleForGrab()
{
    // Every window shown is on the screen first, however late the window
    // manager of a loaded machine maps it; then the layouts and paintings
    // that its showing asked for run.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            (void)QTest::qWaitForWindowExposed(w, kLoadedMachineMs);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace talvir::test
