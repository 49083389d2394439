// A real department's first day, from the set-up tool to a charged and
// resulted walk-in, with no demo row: the tool starts the department and
// adds its users as a person runs it; each user then works in the main
// window on a connection of their own, logged in as themselves.
#include "platform/db/dbconfig.h"
#include "platform/ui/screens.h"
#include "requests/frmassess.h"
#include "requests/frminpatient.h"
#include "requests/frmoutpatient.h"
#include "requests/frmreceivableentry.h"
#include "requests/frmreceivablesearch.h"
#include "resultentry/frmresultentry.h"
#include "server/bootstrap.h"
#include "shell/frmmain.h"
#include "shell/screennames.h"
#include "suite/currentuser.h"
#include "support/fixture.h"
#include "worklist/frmstatuspatientlist_new.h"
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <functional>

using namespace talvir;
using namespace talvir::test;

// Failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class NewDepartment : public DbFixture {
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        ASSERT_TRUE(home.isValid());
        qputenv("USER", "ws-road");
        registerAllScreens();
        db_.reset(); // the department is the tool's, not the fixture's
        if (testBackend() == db::Backend::PostgreSQL) {
            name = QStringLiteral("talvir_road_%1").arg(QCoreApplication::applicationPid());
            department = testServerConfig(name);
        } else {
            department.backend = db::Backend::SQLite;
            department.dataDir = home.filePath(QStringLiteral("department"));
        }
    }
    void TearDown() override
    {
        main.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmResultEntry*>(w))
                delete w;
        delete frmStatusPatientList_New::instance(false);
        session().reset();
        db_.reset();
        if (!name.isEmpty()) {
            auto server = db::Database::open(testServerConfig(QStringLiteral("postgres")));
            server->ddl(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
        }
        DbFixture::TearDown();
    }

    // The set-up tool run by the department's administrator on this workstation.
    ToolRun tool(QStringList args, const QByteArray& typed)
    {
        if (department.backend == db::Backend::PostgreSQL)
            args = QStringList{QStringLiteral("--host"),     department.host,
                               QStringLiteral("--port"),     QString::number(department.port),
                               QStringLiteral("--user"),     department.user,
                               QStringLiteral("--database"), name} +
                   args;
        else
            args = QStringList{QStringLiteral("--sqlite"), QStringLiteral("--folder"), department.dataDir} + args;
        return runSetupTool(args, typed, home, QStringLiteral("ws-road"));
    }

    // The README's fenced blocks of the kind ("sql", "sh") that hold `text`,
    // each without the list item's indent, in their order.
    static QStringList readmeBlocks(const QString& kind, const QString& text)
    {
        QFile readme(QStringLiteral(TALVIR_SOURCE_DIR "/README.md"));
        if (!readme.open(QIODevice::ReadOnly))
            return {};
        const QString all = QString::fromUtf8(readme.readAll());
        const QRegularExpression fenced(QStringLiteral("\n( *)```(sql|sh)\n(.*?)\n *```"),
                                        QRegularExpression::DotMatchesEverythingOption);
        QStringList blocks;
        for (auto it = fenced.globalMatch(all); it.hasNext();) {
            const auto m = it.next();
            const QString body = m.captured(3);
            if (m.captured(2) != kind || !body.contains(text, Qt::CaseInsensitive))
                continue;
            QString block;
            for (QString line : body.split(u'\n'))
                block += line.remove(0, std::min(line.size(), m.captured(1).size())) + u'\n';
            blocks << block;
        }
        return blocks;
    }

    // The README's statements of the fenced block that names `table`, in the
    // backend's form (the SQL block for the server, the shell block for
    // SQLite), run as printed, as the administrator runs them: with psql on
    // the server's database, with the sqlite3 program on the data folder's
    // file (the README's folder being the department's here). A placeholder
    // of `filled` ("<hospital number>") takes its value. Fails the test with
    // what the program said.
    void runReadmeStatements(const QString& table, const QMap<QString, QString>& filled = {})
    {
        const bool server = department.backend == db::Backend::PostgreSQL;
        const QStringList blocks = readmeBlocks(server ? QStringLiteral("sql") : QStringLiteral("sh"), table);
        ASSERT_LE(blocks.size(), 1) << "the README gives two blocks for " << table.toStdString();
        ASSERT_FALSE(blocks.isEmpty()) << "the README gives no statements on " << table.toStdString() << " for "
                                       << (server ? "PostgreSQL" : "SQLite");
        QString block = blocks.first();
        for (auto it = filled.begin(); it != filled.end(); ++it) {
            ASSERT_TRUE(block.contains(it.key())) << block.toStdString();
            block.replace(it.key(), it.value());
        }
        if (!server) {
            const QString folder = QStringLiteral("~/.local/share/talvir/");
            ASSERT_TRUE(block.contains(folder)) << block.toStdString();
            block.replace(folder, department.dataDir + u'/');
        }
        const ToolRun ran = server ? psql(department.user, block) : runWithInput(QStringLiteral("bash"), {QStringLiteral("-e")}, block.toUtf8());
        ASSERT_EQ(ran.exitCode, 0) << block.toStdString() << ran.output.toStdString();
    }

    // The program run with `input` on its standard input: its exit code (-1
    // where it crashed or did not finish in a minute) and what it printed.
    static ToolRun runWithInput(const QString& program, const QStringList& args, const QByteArray& input,
                                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        QProcess run;
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.setProcessEnvironment(env);
        run.start(program, args);
        ToolRun ran;
        if (!run.waitForStarted()) {
            ran.output = run.errorString();
            return ran;
        }
        run.write(input);
        run.closeWriteChannel();
        const bool finished = run.waitForFinished(60000);
        ran.output = QString::fromLocal8Bit(run.readAll());
        if (finished && run.exitStatus() == QProcess::NormalExit)
            ran.exitCode = run.exitCode();
        return ran;
    }

    // The statements run by psql on the department's database as `role`,
    // stopping at the first that fails.
    ToolRun psql(const QString& role, const QString& statements) const
    {
        return runWithInput(QStringLiteral("psql"),
                            {QStringLiteral("-X"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                             QStringLiteral("-h"), department.host, QStringLiteral("-p"),
                             QString::number(department.port), QStringLiteral("-U"), role, QStringLiteral("-d"), name},
                            statements.toUtf8());
    }

    // The department made by the tool with its administrator ("chief") and an
    // X-ray clerk ("clerk", E0002), and the test's own connection to it.
    void createdWithAnXRayClerk()
    {
        const ToolRun created = tool({QStringLiteral("--admin"), QStringLiteral("chief")}, "Chief's 1\nChief's 1\n");
        ASSERT_EQ(created.exitCode, 0);
        createdSaid = created.output;
        const ToolRun clerk = tool({QStringLiteral("--add-user"), QStringLiteral("clerk"), QStringLiteral("--by"),
                                    QStringLiteral("chief"), QStringLiteral("--last-name"), QStringLiteral("Santos"),
                                    QStringLiteral("--first-name"), QStringLiteral("Ana"), QStringLiteral("--section"),
                                    QStringLiteral("XR")},
                                   "Chief's 1\nClerk's 1\nClerk's 1\n");
        ASSERT_EQ(clerk.exitCode, 0) << clerk.output.toStdString();
        config_ = department;
        suite::setConnectionConfig(department);
        db_ = db::Database::open(department);
        db_->actAsSystem();
    }

    // The Charge button's patient list registers the walk-in REYES, LUZ, who is taken at once.
    void registersWalkInAtTheCharge()
    {
        ui_->onModal("frmPatientListOPD", [](QWidget* form) {
            click(child<QPushButton>(form, "cmdRegister"));
            return static_cast<QDialog*>(form)->result();
        });
        ui_->onModal("frmWalkIn", [](QWidget* form) {
            typeInto(child<QLineEdit>(form, "txtSname"), "REYES");
            typeInto(child<QLineEdit>(form, "txtFname"), "LUZ");
            click(child<QRadioButton>(form, "optSex_1"));
            typeInto(child<QLineEdit>(form, "txtBirth"), "05/01/1990");
            click(child<QPushButton>(form, "cmdSave"));
            return static_cast<QDialog*>(form)->result();
        });
    }

    // The Charge button's out-patient entry, shown as its dialog shows (its
    // load and first activation), filled by `fill` and saved: what the
    // messages said.
    QString chargesAtTheChargeButton(const std::function<void(frmOutPatient*)>& fill)
    {
        QString said;
        ui_->onModal("frmOutPatient", [&](QWidget* form) {
            auto* f = static_cast<frmOutPatient*>(form);
            f->show();
            fill(f);
            f->cmdSave_Click();
            said = ui_->messages().join(" | ");
            return f->result();
        });
        click(button("cmdCharge"));
        return said;
    }

    // The user's own session in the main window, in the X-Ray section.
    void startAs(const QString& login, const QString& password)
    {
        main.reset();
        ui_->clear();
        ui_->onModal("frmLogin", logInAs(login, password));
        main = std::make_unique<frmMain>();
        ASSERT_TRUE(main->Form_Load()) << ui_->messages().join(" | ").toStdString();
        click(child<QRadioButton>(main.get(), "optRevenueID_0"));
    }
    QPushButton* button(const char* control) { return child<QPushButton>(main.get(), control); }

    // The rights editor of the X-Ray section: the employee found by code,
    // the rights and the sections ticked, saved.
    void giveRights(const QString& employee, const QStringList& rights, const QStringList& sections)
    {
        ui_->onModal("frmUserRights", [&](QWidget* form) {
            typeInto(child<QLineEdit>(form, "txtEmployeeID"), employee);
            pressKey(child<QLineEdit>(form, "txtEmployeeID"), Qt::Key_Return);
            for (const char* list : {"lstRights", "lstSection"}) {
                auto* l = child<QListWidget>(form, list);
                const QStringList& codes = QLatin1String(list) == QLatin1String("lstRights") ? rights : sections;
                for (const QString& code : codes) {
                    bool ticked = false;
                    for (int i = 0; i < l->count(); ++i)
                        if (l->item(i)->data(Qt::UserRole).toString().trimmed() == code) {
                            l->item(i)->setCheckState(Qt::Checked);
                            ticked = true;
                        }
                    EXPECT_TRUE(ticked) << list << " has no " << code.toStdString();
                }
            }
            click(child<QPushButton>(form, "cmdSave"));
            return static_cast<QDialog*>(form)->result();
        });
        click(button("cmdUserRights"));
        EXPECT_EQ(ui_->messages().last(), "User Rights Updated");
    }

    // The section's settings (the administrator's password asked first):
    // walk-ins, outside doctors and charging a patient's own account on.
    void turnOnWalkIns()
    {
        ui_->onModal("frmAdminPassword", logInAs("chief", "Chief's 1"));
        ui_->onModal("frmSetup", [&](QWidget* form) {
            for (const char* box : {"chkWalkIn", "chkOutsideDoctors", "chkChargePersonal"}) {
                auto* b = child<QCheckBox>(form, box);
                EXPECT_FALSE(b->isChecked()) << box;
                click(b);
            }
            click(child<QPushButton>(form, "cmdSave"));
            return 0;
        });
        click(button("btnSettings"));
        EXPECT_TRUE(ui_->messages().last().startsWith("Settings has been successfully saved."))
            << ui_->messages().join(" | ").toStdString();
    }
    // A new X-ray exam of the exam master at its regular rate: its code.
    QString enterExam(const char* name, const char* rateA)
    {
        ui_->onModal("frmExamBuild", [&](QWidget* form) {
            click(child<QPushButton>(form, "cmdNew"));
            typeInto(child<QLineEdit>(form, "txtExam"), QLatin1String(name));
            auto* section = child<QLineEdit>(form, "txtSectionID");
            typeInto(section, "XR");
            pressKey(section, Qt::Key_Return);
            typeInto(child<QLineEdit>(form, "txtRateA"), QLatin1String(rateA));
            click(child<QPushButton>(form, "cmdSave"));
            EXPECT_EQ(ui_->messages().last(), "The entry has been saved.");
            click(child<QPushButton>(form, "cmdClose"));
            return 0;
        });
        click(button("btnExam"));
        return db().scalar("SELECT XrayExamID FROM BUILD_FILE..tbCoXrayExam WHERE Exam = ?", {QString::fromLatin1(name)}).toString();
    }
    // The clerk's charge-slip booklet, asked before the first charge.
    void recordsSlipBooklet(const char* number)
    {
        ui_->onModal("frmChargeSlip", [number](QWidget* form) {
            typeInto(child<QLineEdit>(form, "txtNewCSlip"), QLatin1String(number));
            click(child<QPushButton>(form, "cmdSave"));
            return static_cast<QDialog*>(form)->result();
        });
    }

    frmResultEntry* resultWindow(const QString& requestNum)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmResultEntry*>(w); f && f->isVisible() && f->RequestNum() == requestNum)
                return f;
        return nullptr;
    }

    QTemporaryDir home;
    QString createdSaid; // what the tool said as it started the department
    QString name;        // the department database on the test server
    db::ConnectionConfig department;
    std::unique_ptr<frmMain> main;
};

TEST_F(NewDepartment, FromTheSetUpToolToAChargedAndResultedWalkIn)
{
    // 1. The department and its first administrator.
    const ToolRun created = tool({QStringLiteral("--admin"), QStringLiteral("chief"), QStringLiteral("--hospital"),
                                  QStringLiteral("ST. JUDE HOSPITAL")},
                                 "Chief's 1\nChief's 1\n");
    ASSERT_EQ(created.exitCode, 0) << created.output.toStdString();

    // 2. Its users, added by the administrator with the same tool: an X-ray
    // clerk who is also the section's technologist, and a radiologist.
    const ToolRun clerk = tool({QStringLiteral("--add-user"), QStringLiteral("clerk"), QStringLiteral("--by"),
                                QStringLiteral("chief"), QStringLiteral("--last-name"),
                                QStringLiteral("Santos"), QStringLiteral("--first-name"), QStringLiteral("Ana"),
                                QStringLiteral("--section"), QStringLiteral("XR"), QStringLiteral("--position"),
                                QStringLiteral("X-ray clerk"), QStringLiteral("--technologist")},
                               "Chief's 1\nClerk's 1\nClerk's 1\n");
    ASSERT_EQ(clerk.exitCode, 0) << clerk.output.toStdString();
    EXPECT_TRUE(clerk.output.contains(QLatin1String("E0002"))) << clerk.output.toStdString();
    const ToolRun radiologist = tool(
        {QStringLiteral("--add-user"), QStringLiteral("drcruz"), QStringLiteral("--by"), QStringLiteral("chief"),
         QStringLiteral("--last-name"), QStringLiteral("Cruz"),
         QStringLiteral("--first-name"), QStringLiteral("Maria"), QStringLiteral("--section"), QStringLiteral("XR"),
         QStringLiteral("--radiologist"), QStringLiteral("--title"), QStringLiteral("MD, FPCR")},
        "Chief's 1\nDoctor's 1\nDoctor's 1\n");
    ASSERT_EQ(radiologist.exitCode, 0) << radiologist.output.toStdString();

    config_ = department;
    suite::setConnectionConfig(department);
    db_ = db::Database::open(department);
    db_->actAsSystem(); // the test's own reads
    EXPECT_FALSE(server::isDemoDatabase(db()));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests").toInt(), 0);

    // 3. The administrator logs in on the workstation that set the
    // department up, gives the users their rights and sections, turns on
    // walk-ins, outside doctors and charging a patient's own account, and
    // enters an exam with its price.
    startAs("chief", "Chief's 1");
    EXPECT_TRUE(ui_->messages().isEmpty()) << ui_->messages().join(" | ").toStdString();
    giveRights("E0002", {"2"}, {"2"});
    giveRights("E0003", {"4", "6", "37"}, {"2"});

    turnOnWalkIns();
    const QString exam = enterExam("CHEST PA", "350");

    ui_->onModal("frmSearch", [](QWidget* form) {
        click(child<QPushButton>(form, "cmdSelect"));
        return static_cast<QDialog*>(form)->result();
    });
    ui_->onModal("frmDefaultRadio", [&](QWidget* form) {
        auto* lastName = child<QLineEdit>(form, "txtSname");
        typeInto(lastName, "cruz");
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(lastName, &out);
        EXPECT_EQ(child<QLineEdit>(form, "txtCode")->text(), "E0003");
        click(child<QPushButton>(form, "cmdOk"));
        return static_cast<QDialog*>(form)->result();
    });
    click(button("btnDefault"));
    ASSERT_FALSE(exam.isEmpty()) << ui_->messages().join(" | ").toStdString();

    // 4. The clerk registers a walk-in from the Charge button's patient list,
    // records the booklet's slip number and charges the exam to the patient's
    // own account, requested by an outside doctor.
    startAs("clerk", "Clerk's 1");
    registersWalkInAtTheCharge();
    recordsSlipBooklet("1001");
    const QString charged = chargesAtTheChargeButton([&](frmOutPatient* f) {
        EXPECT_EQ(f->txtSname->text(), "REYES");
        EXPECT_EQ(f->txtDoctorID->text(), "0");
        EXPECT_EQ(f->txtCSlip->text(), "C1001X") << "the booklet number just recorded";
        pressKey(f->txtDoctorID, Qt::Key_Return); // "0": a doctor from outside, named
        typeInto(f->txtDoctor, "DR. JUAN DELA CRUZ");
        f->enterText(1, 2, exam);
        EXPECT_EQ(f->cell(1, 3), "CHEST PA");
        EXPECT_EQ(f->cell(1, 6), "350.00");
    });
    EXPECT_TRUE(charged.contains("Saving completed")) << charged.toStdString();
    const db::Result request =
        db().query("SELECT RequestNum, HospNum, Amount, Status FROM RADIOLOGY..tbRadiologyRequests");
    ASSERT_EQ(request.size(), 1) << ui_->messages().join(" | ").toStdString();
    const QString requestNum = request.first().text("RequestNum");
    EXPECT_DOUBLE_EQ(request.first().toDouble("Amount"), 350);
    EXPECT_EQ(db().scalar("SELECT LastName FROM PATIENT_DATA..tbCashPatient WHERE HospNum = ?",
                          {request.first().text("HospNum")})
                  .toString(),
              "REYES");
    EXPECT_DOUBLE_EQ(db().scalar("SELECT SUM(Amount) FROM RADIOLOGY..tbRadioCharge").toDouble(), 350);

    // 5. The radiologist opens it from the worklist, writes the result with
    // herself as the radiologist and the clerk as the technologist, and
    // verifies it.
    startAs("drcruz", "Doctor's 1");
    click(child<QPushButton>(main.get(), "cmdMain_0"));
    frmStatusPatientList_New* list = frmStatusPatientList_New::instance(false);
    ASSERT_TRUE(list);
    list->Search();
    int line = -1;
    for (int i = 0; i < list->lines().rows().size(); ++i)
        if (list->lines().cell(i, 16) == requestNum)
            line = i;
    ASSERT_GE(line, 0) << "the worklist lists the request";
    child<QTableView>(list, "grdRequest")->selectRow(line);
    list->cmdSelectPatient_Click();
    frmResultEntry* result = resultWindow(requestNum);
    ASSERT_TRUE(result) << ui_->messages().join(" | ").toStdString();
    EXPECT_EQ(result->txtSname->text(), "REYES") << "the walk-in is the department's patient";
    EXPECT_EQ(result->txtRadioID->text(), "E0003") << "the section's default radiologist";
    // The technologist is the logged-in user until another is picked.
    EXPECT_EQ(result->txtRadTechID->text(), "E0003");
    typeInto(result->txtRadTech, "SANTOS");
    pressKey(result->txtRadTech, Qt::Key_Return);
    pressKey(child<QWidget>(result, "grdDoctors"), Qt::Key_Return);
    EXPECT_EQ(result->txtRadTechID->text(), "E0002");
    result->txtInterpretation->setPlainText("FINDINGS: Clear lungs.\nIMPRESSION: Normal chest.");
    ui_->answer(ui::Answer::Yes);
    EXPECT_TRUE(result->cmdSaveVerify->isEnabled()) << result->cmdSaveVerify->toolTip().toStdString();
    click(result->cmdSaveVerify);
    EXPECT_TRUE(ui_->messages().contains("Result has been successfully saved and verified!"))
        << ui_->messages().join(" | ").toStdString();
    EXPECT_EQ(
        db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {requestNum}).toString(),
        "V");
    EXPECT_EQ(db().scalar("SELECT VerifyByID FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?", {requestNum}).toString(),
              "E0003");
}

// A workstation's login that is not the department's owner, made as the
// README says and nothing more: the owner as step 1 makes it (it may create
// databases, not roles) sets the department up; the server's administrator
// makes the login with the README's command; the owner gives it the
// README's rights in psql; the set-up tool points the workstation at the
// department with that login, which then reads and writes it.
TEST_F(NewDepartment, AWorkstationLoginIsMadeAndGivenItsRightsAsTheReadmeSays)
{
    if (department.backend != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file's database has no logins";
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString owner = "talvir_owner_" + pid, login = "talvir_ws_" + pid;
    const QString administrator = department.user;
    const auto server = db::Database::open(testServerConfig(QStringLiteral("postgres")));
    server->ddl(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB").arg(owner));
    struct Dropped {
        db::Database& server;
        QString name, owner, login;
        ~Dropped()
        {
            server.ddl(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
            server.ddl(QStringLiteral("DROP ROLE IF EXISTS %1").arg(login));
            server.ddl(QStringLiteral("DROP ROLE IF EXISTS %1").arg(owner));
        }
    } dropped{*server, name, owner, login};
    department.user = owner;
    const ToolRun created = tool({QStringLiteral("--admin"), QStringLiteral("chief")}, "Chief's 1\nChief's 1\n");
    ASSERT_EQ(created.exitCode, 0) << created.output.toStdString();

    // The server's administrator makes the login (the test server's
    // administrator is its superuser, reached through its socket).
    const QStringList making = readmeBlocks(QStringLiteral("sh"), QStringLiteral("createuser --pwprompt <login>"));
    ASSERT_EQ(making.size(), 1) << "the README gives no one command that makes a workstation's login";
    QString command = making.first();
    command.replace(QStringLiteral("runuser -u postgres -- "), QString()).replace(QStringLiteral("<login>"), login);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), department.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(department.port));
    env.insert(QStringLiteral("PGUSER"), administrator);
    const ToolRun made = runWithInput(QStringLiteral("bash"), {QStringLiteral("-ec"), command},
                                      "Login's 1\nLogin's 1\n", env);
    ASSERT_EQ(made.exitCode, 0) << command.toStdString() << made.output.toStdString();

    // The owner gives it the rights, every statement the README names the login in.
    QString grants = readmeBlocks(QStringLiteral("sql"), QStringLiteral("TO <login>")).join(u'\n');
    ASSERT_FALSE(grants.isEmpty());
    grants.replace(QStringLiteral("<login>"), login)
        .replace(QStringLiteral("FOR ROLE talvir "), QStringLiteral("FOR ROLE %1 ").arg(owner));
    const ToolRun granted = psql(owner, grants);
    ASSERT_EQ(granted.exitCode, 0) << granted.output.toStdString();

    // The workstation, pointed at the department with the login.
    const ToolRun pointed = runSetupTool({QStringLiteral("--host"), department.host, QStringLiteral("--port"),
                                          QString::number(department.port), QStringLiteral("--user"), login,
                                          QStringLiteral("--database"), name, QStringLiteral("--workstation-only")},
                                         {}, home, QStringLiteral("ws-login"));
    ASSERT_EQ(pointed.exitCode, 0) << pointed.output.toStdString();
    QFile settings(home.filePath(QStringLiteral("config/talvir/registry.ini")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(settings.readAll()).contains(login)) << "the workstation does not name the login";
    db::ConnectionConfig asLogin = department;
    asLogin.user = login;
    const auto station = db::Database::open(asLogin);
    EXPECT_EQ(station->scalar("SELECT COUNT(*) FROM PASSWORD..tbEmployeeLogin WHERE LoginName = 'chief'").toInt(), 1);
    station->exec("INSERT INTO BUILD_FILE..tbCoCompany (AccountNum, Company) VALUES ('L1', 'LOGIN''S OWN')");
    EXPECT_EQ(station->scalar("SELECT COUNT(*) FROM BUILD_FILE..tbCoCompany WHERE AccountNum = 'L1'").toInt(), 1);
}

// The same department's roads to a senior's discount and to receivable
// entry, as the README gives them: the discount type and the department's
// rates are rows the hospital's systems write (here written as they would),
// and the receivable clerk's letter is the administrator's, by the tool.
TEST_F(NewDepartment, ASeniorsDiscountAndAReceivableClerkOnANewDepartment)
{
    ASSERT_NO_FATAL_FAILURE(createdWithAnXRayClerk());

    // The administrator: out-patient and receivable entry for the clerk,
    // walk-ins on, an exam of 350.00.
    startAs("chief", "Chief's 1");
    giveRights("E0002", {"2", "28"}, {"2"});
    turnOnWalkIns();
    const QString exam = enterExam("CHEST PA", "350");
    ASSERT_FALSE(exam.isEmpty()) << ui_->messages().join(" | ").toStdString();

    // A senior of 78 registered by the hospital's registration as the
    // README's list says: the patient, his out-patient visit as a pay
    // patient, and his discount type.
    const QDateTime now = db().serverNow();
    db().exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, Sex, BirthDate)"
              " VALUES ('H000100', 'BAUTISTA', 'LORENZO', 'M', ?)",
              {QDateTime(now.date().addYears(-78).addDays(-10), QTime(0, 0))});
    db().exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, PatientClass)"
              " VALUES ('O260100', 'H000100', ?, 'P')",
              {now});
    const QString senior = QStringLiteral("H000100");
    // The department's senior citizens' rate (20% off every X-ray item) and
    // his discount type, by the README's statements.
    runReadmeStatements(QStringLiteral("tbradiodiscount"), {{QStringLiteral("<hospital number>"), senior}});

    // The clerk finds him in the Charge button's list and charges an exam.
    startAs("clerk", "Clerk's 1");
    ui_->onModal("frmPatientListOPD", [&](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtSearch"), "BAUTISTA");
        pressKey(child<QLineEdit>(form, "txtSearch"), Qt::Key_Return);
        auto* grid = child<QTableWidget>(form, "grdTable");
        EXPECT_EQ(grid->rowCount(), 1);
        grid->setCurrentCell(0, 1);
        click(child<QPushButton>(form, "cmdSelect"));
        return static_cast<QDialog*>(form)->result();
    });
    recordsSlipBooklet("1001");
    const QString charged = chargesAtTheChargeButton([&](frmOutPatient* f) {
        EXPECT_EQ(f->txtSname->text(), "BAUTISTA");
        EXPECT_EQ(f->lblDiscount->text(), "Senior Citizen");
        f->txtDoctorID->setText("0");
        pressKey(f->txtDoctorID, Qt::Key_Return);
        typeInto(f->txtDoctor, "DR. JUAN DELA CRUZ");
        f->enterText(1, 2, exam);
        EXPECT_EQ(f->cell(1, 6), "350.00");
        EXPECT_EQ(f->cell(1, 41), "70.00");
        EXPECT_EQ(f->cell(1, 42), "280.00");
        EXPECT_EQ(f->txtNetAmount->text(), "280.00");
    });
    EXPECT_TRUE(charged.contains("Saving completed")) << charged.toStdString();
    EXPECT_DOUBLE_EQ(db().scalar("SELECT SUM(Amount) FROM RADIOLOGY..tbRadioDiscountSaved WHERE HospNum = ?", {senior})
                         .toDouble(),
                     70);

    // Receivable entry: refused without the letter, saying what is missing;
    // the administrator gives it with the tool, and it opens.
    ui_->clear();
    click(button("cmdReceivableEntry"));
    ASSERT_FALSE(ui_->messages().isEmpty());
    EXPECT_TRUE(ui_->messages().last().contains("--set-letters")) << ui_->messages().last().toStdString();
    EXPECT_EQ(ui_->modalCount("frmReceivableSearch"), 0);
    const ToolRun letter = tool({QStringLiteral("--set-letters"), QStringLiteral("clerk"), QStringLiteral("--letters"),
                                 QStringLiteral("S"), QStringLiteral("--by"), QStringLiteral("chief")},
                                "Chief's 1\n");
    ASSERT_EQ(letter.exitCode, 0) << letter.output.toStdString();
    startAs("clerk", "Clerk's 1");
    ui_->onModal("frmReceivableSearch", [](QWidget*) { return 0; });
    click(button("cmdReceivableEntry"));
    EXPECT_EQ(ui_->modalCount("frmReceivableSearch"), 1) << ui_->messages().join(" | ").toStdString();
}

// A new department's fixed-rate exam and its own stock item, set by the
// README's statements as printed: the exam's price is never typed on a line
// (and an edit on the Examination screen keeps it fixed), and the item is
// charged on a supply line at its price.
TEST_F(NewDepartment, AFixedRateExamAndAStockItemOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(createdWithAnXRayClerk());

    startAs("chief", "Chief's 1");
    giveRights("E0002", {"2"}, {"2"});
    turnOnWalkIns();
    const QString exam = enterExam("CHEST PA", "350");
    ASSERT_EQ(exam, "XR001") << "the README names the department's first exam";
    const auto fixRate = [&] {
        return db().scalar("SELECT FixRate FROM BUILD_FILE..tbCoXrayExam WHERE XrayExamID = 'XR001'").toString();
    };
    EXPECT_EQ(fixRate(), "N");
    runReadmeStatements(QStringLiteral("FixRate"));
    EXPECT_EQ(fixRate(), "Y");
    // Edited on the Examination screen, the exam stays fixed-rate.
    ui_->onModal("frmExamBuild", [&](QWidget* form) {
        click(child<QPushButton>(form, "cmdEdit"));
        EXPECT_EQ(child<QLineEdit>(form, "txtExamID")->text(), "XR001");
        child<QLineEdit>(form, "txtRateA")->clear();
        typeInto(child<QLineEdit>(form, "txtRateA"), "360");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "The entry has been saved.");
        click(child<QPushButton>(form, "cmdClose"));
        return 0;
    });
    click(button("btnExam"));
    EXPECT_EQ(fixRate(), "Y");
    runReadmeStatements(QStringLiteral("tbinvitem"));

    // The clerk charges a walk-in the exam and a film of the department's stock.
    startAs("clerk", "Clerk's 1");
    registersWalkInAtTheCharge();
    recordsSlipBooklet("1001");
    const QString charged = chargesAtTheChargeButton([&](frmOutPatient* f) {
        pressKey(f->txtDoctorID, Qt::Key_Return);
        typeInto(f->txtDoctor, "DR. JUAN DELA CRUZ");
        f->enterText(1, 2, exam);
        EXPECT_EQ(f->cell(1, 6), "360.00");
        EXPECT_TRUE(f->model().locked(1, 4)) << "a fixed-rate exam's price is typed";
        f->enterText(2, 1, "XRS");
        f->enterText(2, 2, "100101");
        EXPECT_EQ(f->cell(2, 3), "X-RAY FILM 14 X 17") << ui_->messages().join(" | ").toStdString();
        EXPECT_EQ(f->cell(2, 4), "95.00");
        f->enterText(2, 5, "2");
        EXPECT_EQ(f->cell(2, 6), "190.00");
    });
    EXPECT_TRUE(charged.contains("Saving completed")) << charged.toStdString();
    EXPECT_DOUBLE_EQ(db().scalar("SELECT SUM(Amount) FROM RADIOLOGY..tbRadioCharge").toDouble(), 550);
}

// A new department's admission lying in a room of class D (admitted as B),
// priced by the clerk who holds the three forms' rights on each form that
// charges an admission, under each "Cash Basis Set-up" the administrator
// chooses on the Settings screen: in-patient and receivable entry charge the
// room's class whatever the choice; the cash assessment charges Rate A under
// a new section's "OPD Rate" (the tool names the setting for review), the
// room's class under "Socialized Rate", and Rate G under "Cash Rate", which
// refuses the exam at its line, as every form refuses a zero price, until the
// README's statements set Rates F to H.
TEST_F(NewDepartment, AnAdmissionInAClassDRoomOnEachFormUnderEachCashBasis)
{
    ASSERT_NO_FATAL_FAILURE(createdWithAnXRayClerk());
    EXPECT_TRUE(createdSaid.contains("Review each section's \"Cash Basis Set-up\"")) << createdSaid.toStdString();
    startAs("chief", "Chief's 1");
    giveRights("E0002", {"1", "3", "28"}, {"2"});
    // The exam, its rates of the room classes A to E typed on the Examination screen.
    ui_->onModal("frmExamBuild", [&](QWidget* form) {
        click(child<QPushButton>(form, "cmdNew"));
        typeInto(child<QLineEdit>(form, "txtExam"), "CHEST PA");
        auto* section = child<QLineEdit>(form, "txtSectionID");
        typeInto(section, "XR");
        pressKey(section, Qt::Key_Return);
        const std::pair<const char*, const char*> rates[] = {
            {"txtRateA", "350"}, {"txtRateB", "385"}, {"txtRateC", "437.50"}, {"txtRateD", "490"}, {"txtRateE", "525"}};
        for (const auto& [box, rate] : rates)
            typeInto(child<QLineEdit>(form, box), QLatin1String(rate));
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "The entry has been saved.");
        click(child<QPushButton>(form, "cmdClose"));
        return 0;
    });
    click(button("btnExam"));
    ASSERT_EQ(db().scalar("SELECT XrayExamID FROM BUILD_FILE..tbCoXrayExam WHERE Exam = 'CHEST PA'").toString(),
              "XR001");
    const ToolRun letter = tool({QStringLiteral("--set-letters"), QStringLiteral("clerk"), QStringLiteral("--letters"),
                                 QStringLiteral("S"), QStringLiteral("--by"), QStringLiteral("chief")},
                                "Chief's 1\n");
    ASSERT_EQ(letter.exitCode, 0) << letter.output.toStdString();

    // MERCADO, admitted as B and lying in 301-D, as the admission system writes him.
    const QDateTime now = db().serverNow();
    db().exec("INSERT INTO BUILD_FILE..tbCoroom (RoomID, RoomClassID, StationID, Description)"
              " VALUES ('301-D', 'D', '3W', 'PRIVATE ROOM')");
    db().exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, Sex, BirthDate, CivilStatus)"
              " VALUES ('H000200', 'MERCADO', 'JOSE', 'M', ?, '2')",
              {QDateTime(QDate(1970, 4, 2), QTime(0, 0))});
    db().exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, RoomClass, Latecharges)"
              " VALUES ('260200', 'H000200', ?, '301-D', 'B', 1)",
              {now.addDays(-2)});
    db().exec("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, OkeyXRay, OkeyCT, OkeyUltra, OkeyMRI, OkeyMammo, OkeyOB,"
              " OkeyNu) VALUES ('260200', 1, 1, 1, 1, 1, 1, 1)");

    // What each form charges for the chest PA, or the refusal it shows.
    const auto priced = [&](const QString& price, int before) {
        const QStringList said = ui_->messages().mid(before);
        return said.isEmpty() ? price : price + " (" + said.join(" | ") + ")";
    };
    const auto inPatient = [&] {
        QString seen = "not opened";
        ui_->onModal("frmInPatient", [&](QWidget* w) {
            auto* f = static_cast<frmInPatient*>(w);
            f->show();
            f->txtSname->setText("mercado");
            f->txtSname_Validate();
            const int before = int(ui_->messages().size());
            f->enterText(1, requests::ColCode, "XR001");
            seen = priced(f->cell(1, requests::ColPrice), before);
            return int(QDialog::Rejected);
        });
        click(button("btnInRequest"));
        return seen;
    };
    const auto receivable = [&] {
        QString seen = "not opened";
        ui_->onModal("frmReceivableSearch", [&](QWidget* w) {
            auto* search = static_cast<frmReceivableSearch*>(w);
            typeInto(search->txtSearch, "MERCADO");
            pressKey(search->txtSearch, Qt::Key_Return);
            ui_->onModal("frmReceivableEntry", [&](QWidget* e) {
                auto* f = static_cast<frmReceivableEntry*>(e);
                f->show();
                const int before = int(ui_->messages().size());
                f->enterText(1, frmReceivableEntry::ColCode, "XR001");
                seen = priced(f->cell(1, frmReceivableEntry::ColPrice), before);
                f->hide();
                return int(QDialog::Rejected);
            });
            for (int row = 1; row <= search->rows(); ++row)
                if (search->listCell(row, 2) == u"260200")
                    search->OpenReceivableEntry(row);
            return int(QDialog::Rejected);
        });
        click(button("cmdReceivableEntry"));
        return seen;
    };
    const auto assessment = [&] {
        QString seen = "not opened";
        ui_->onModal("frmPatientList", [&](QWidget* list) {
            auto* grid = child<QTableWidget>(list, "flexMSHList");
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 0)->text() == u"260200")
                    grid->setCurrentCell(r, 0);
            click(child<QPushButton>(list, "cmdOK"));
            return static_cast<QDialog*>(list)->result();
        });
        ui_->onModal("frmAssess", [&](QWidget* w) {
            auto* f = static_cast<frmAssess*>(w);
            f->show();
            click(f->optConfined);
            typeInto(f->txtSname, "260200");
            pressKey(f->txtSname, Qt::Key_Return);
            EXPECT_EQ(f->txtSname->text(), "MERCADO");
            const int before = int(ui_->messages().size());
            f->enterText(1, frmAssess::ColCode, "XR001");
            seen = priced(f->cell(1, frmAssess::ColPrice), before);
            f->hide();
            return int(QDialog::Rejected);
        });
        click(button("btnAssessment"));
        return seen;
    };

    const struct {
        const char* what;
        const char* option; // the Cash Basis Set-up chosen; nullptr: as it stands
        bool ratesFToH;      // Rates F to H set first by the README's statements
        const char* seen;
    } cases[] = {
        {"a new section's OPD Rate", nullptr, false,
         "in-patient: 490.00\nreceivable: 490.00\nassessment: 350.00"},
        {"Socialized Rate", "rbtnSocRate", false, "in-patient: 490.00\nreceivable: 490.00\nassessment: 490.00"},
        {"Cash Rate, Rate G not set", "rbtnCashRate", false,
         "in-patient: 490.00\nreceivable: 490.00\nassessment:  (Cannot process Zero Amount. CHEST PA. Contact EDP "
         "Department for further instruction.)"},
        {"Cash Rate, Rates F to H set", nullptr, true,
         "in-patient: 490.00\nreceivable: 490.00\nassessment: 280.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.option) {
            startAs("chief", "Chief's 1");
            ui_->onModal("frmAdminPassword", logInAs("chief", "Chief's 1"));
            ui_->onModal("frmSetup", [&](QWidget* form) {
                if (QLatin1String(c.option) == QLatin1String("rbtnSocRate")) {
                    EXPECT_TRUE(child<QRadioButton>(form, "rbtnOPDRate")->isChecked()) << "a new section's choice";
                }
                click(child<QRadioButton>(form, c.option));
                click(child<QPushButton>(form, "cmdSave"));
                return 0;
            });
            click(button("btnSettings"));
            EXPECT_TRUE(ui_->messages().last().startsWith("Settings has been successfully saved."))
                << ui_->messages().join(" | ").toStdString();
        }
        if (c.ratesFToH)
            runReadmeStatements(QStringLiteral("RateG"));
        startAs("clerk", "Clerk's 1");
        const QString seen = "in-patient: " + inPatient() + "\nreceivable: " + receivable() +
                             "\nassessment: " + assessment();
        EXPECT_EQ(seen.toStdString(), c.seen);
    }
}

} // namespace
