// The department set-up tool, on a workstation's SQLite folder and against
// the PostgreSQL test server.
#include "platform/db/dbconfig.h"
#include "platform/db/migrations.h"
#include "platform/db/savekeeper.h"
#include "platform/settings/settings.h"
#include "server/accounts.h"
#include "server/bootstrap.h"
#include "server/users.h"
#include "support/fixture.h"
#include "support/testdb.h"
#include "support/waiting.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace talvir;

namespace {

// The tool's changes of a department's people, on the backend the test runs
// on: a workstation's own SQLite folder, or a database of the PostgreSQL
// test server, run as a person runs it: a process with its own settings
// folder.
class DepartmentTool : public ::testing::Test {
  protected:
    using Run = test::ToolRun;

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        server::registerAll();
        if (test::testBackend() == db::Backend::PostgreSQL)
            name = QStringLiteral("talvir_people_%1").arg(QCoreApplication::applicationPid());
    }
    void TearDown() override
    {
        if (name.isEmpty())
            return;
        auto server = db::Database::open(test::testServerConfig(QStringLiteral("postgres")));
        server->ddl(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
    }

    QString folder() const { return home.filePath(QStringLiteral("department")); }
    bool sqlite() const { return name.isEmpty(); }
    db::ConnectionConfig config() const
    {
        if (!sqlite())
            return test::testServerConfig(name);
        db::ConnectionConfig c;
        c.backend = db::Backend::SQLite;
        c.dataDir = folder();
        return c;
    }
    // The department the tool works on, as its options name it.
    QStringList where() const
    {
        if (sqlite())
            return {QStringLiteral("--sqlite"), QStringLiteral("--folder"), folder()};
        const db::ConnectionConfig c = config();
        return {QStringLiteral("--host"), c.host, QStringLiteral("--port"),     QString::number(c.port),
                QStringLiteral("--user"), c.user, QStringLiteral("--database"), name};
    }
    Run tool(const QStringList& args, const QByteArray& typed = {}) const
    {
        return test::runSetupTool(where() + args, typed, home);
    }
    static QStringList by(QStringList args, const char* administrator = "chief")
    {
        return args << QStringLiteral("--by") << QLatin1String(administrator);
    }
    static QStringList adding(const char* login, const QStringList& more = {})
    {
        return by(QStringList{QStringLiteral("--add-user"), QLatin1String(login), QStringLiteral("--last-name"),
                              QStringLiteral("Cruz"), QStringLiteral("--first-name"), QStringLiteral("Maria"),
                              QStringLiteral("--section"), QStringLiteral("XR")} +
                  more);
    }
    // The department with its administrator chief, the clerk and the
    // technologist rtlim, who is no administrator.
    void startDepartment()
    {
        const Run admin = tool({QStringLiteral("--admin"), QStringLiteral("chief")}, "Chief's 1\nChief's 1\n");
        ASSERT_EQ(admin.exitCode, 0) << admin.output.toStdString();
        const Run clerk = tool(adding("clerk", {QStringLiteral("--radiologist")}), "Chief's 1\nClerk's 1\nClerk's 1\n");
        ASSERT_EQ(clerk.exitCode, 0) << clerk.output.toStdString();
        const Run tech = tool(adding("rtlim", {QStringLiteral("--technologist")}), "Chief's 1\nTech's 1\nTech's 1\n");
        ASSERT_EQ(tech.exitCode, 0) << tech.output.toStdString();
        d = db::Database::open(config());
    }
    bool logsIn(const char* login, const char* password)
    {
        return server::authenticate(*d, QLatin1String(login), QLatin1String(password)).has_value();
    }
    // The department's people and its workstations' access.
    std::string accounts()
    {
        return test::rowsAsText(*d, {"SELECT EmployeeID, LoginName, LastName, FirstName, PasswordHash, PasswordSalt,"
                                     " Active FROM PASSWORD..tbEmployeeLogin ORDER BY EmployeeID",
                                     "SELECT EmployeeID, DepartmentID FROM PASSWORD..tbPasswordMain"
                                     " ORDER BY EmployeeID, DepartmentID",
                                     "SELECT DoctorID, LastName, UserID FROM BUILD_FILE..tbCoDoctor",
                                     "SELECT RadTechID, LastName FROM RADIOLOGY..tbRadTech",
                                     "SELECT WindowsUser, ResultEntry, Charging, PrevResults FROM"
                                     " RADIOLOGY..tbRadioAccess ORDER BY WindowsUser"});
    }
    static bool askedAPassword(const Run& r)
    {
        return r.output.contains(QLatin1String("Password")) || r.output.contains(QLatin1String("password of")) ||
               r.output.contains(QLatin1String("The same again"));
    }
    // Runs that the tool refuses with their sentence, the department's
    // people left as they were; with `unasked`, before any password is asked.
    struct Refused {
        const char* what;
        QStringList args;
        QByteArray typed;
        const char* says;
    };
    void expectRefused(std::initializer_list<Refused> cases, bool unasked = false)
    {
        const std::string before = accounts();
        for (const Refused& c : cases) {
            SCOPED_TRACE(c.what);
            const Run r = tool(c.args, c.typed);
            EXPECT_NE(r.exitCode, 0);
            EXPECT_TRUE(r.output.contains(QLatin1String(c.says))) << r.output.toStdString();
            EXPECT_FALSE(unasked && askedAPassword(r)) << r.output.toStdString();
            EXPECT_EQ(accounts(), before);
        }
    }

    QTemporaryDir home;
    QString name;
    std::unique_ptr<db::Database> d;
};

// The same against the PostgreSQL test server alone: what only a server has.
class ServerSetup : public DepartmentTool {
  protected:
    void SetUp() override
    {
        if (test::testBackend() != db::Backend::PostgreSQL)
            GTEST_SKIP() << "sets up PostgreSQL servers only";
        DepartmentTool::SetUp();
    }

    // The test's own arguments last: the last value of an option counts.
    Run setup(const QStringList& args, const QByteArray& typed = {}) const { return tool(args, typed); }

    // The settings the tool wrote for its workstation, read as the program reads them.
    db::ConnectionConfig workstationSettings()
    {
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        const db::ConnectionConfig c = db::workstationConfig();
        qputenv("XDG_CONFIG_HOME", saved);
        return c;
    }
    bool settingsWritten() const { return QFile::exists(home.filePath(QStringLiteral("config/talvir/registry.ini"))); }

    // The department as an earlier program made it: the registered steps of
    // RADIOLOGY up to `version` (the later ones are the upgrade's). Opens the
    // owner's connection and the server's.
    void departmentAt(int version)
    {
        server::registerAll();
        serverDb = db::Database::open(test::testServerConfig(QStringLiteral("postgres")));
        serverDb->ddl(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(name));
        std::vector<db::Migration> later;
        for (const db::Migration& m : db::Migrations::all())
            if (m.database == QLatin1String("RADIOLOGY") && m.version > version)
                later.push_back(m);
        for (const db::Migration& m : later)
            db::Migrations::remove(m.database, m.version);
        {
            auto before = db::Database::open(test::testServerConfig(name));
            before->actAsSystem();
            server::prepareDepartment(*before, server::DemoWhen::Never);
            ASSERT_EQ(db::appliedVersion(*before, QStringLiteral("RADIOLOGY")), version);
        }
        for (const db::Migration& m : later)
            db::Migrations::add(m);
        owner = db::Database::open(test::testServerConfig(name));
        owner->actAsSystem();
    }
    // A workstation's login of the test's own beside the owner, dropped with
    // what it was given at the end.
    QString addLogin()
    {
        const QString login = name + QStringLiteral("_clerk");
        serverDb->ddl(QStringLiteral("CREATE ROLE \"%1\" LOGIN NOSUPERUSER").arg(login));
        logins << login;
        return login;
    }
    db::ConnectionConfig as(const QString& login) const
    {
        db::ConnectionConfig c = test::testServerConfig(name);
        c.user = login;
        return c;
    }
    // A workstation pointed at the department with `login`.
    QStringList workstationOnlyAs(const QString& login) const
    {
        return {QStringLiteral("--database"), name, QStringLiteral("--user"), login,
                QStringLiteral("--workstation-only")};
    }
    // The owner's upgrade through the tool, as the README's upgrade runs it.
    Run upgrade()
    {
        return setup({QStringLiteral("--database"), name, QStringLiteral("--admin"), QStringLiteral("chief")},
                     "Chief's 1\nChief's 1\n");
    }
    void TearDown() override
    {
        for (const QString& login : logins)
            owner->ddl(QStringLiteral("DROP OWNED BY \"%1\" CASCADE").arg(login));
        owner.reset();
        for (const QString& login : logins)
            serverDb->ddl(QStringLiteral("DROP ROLE \"%1\"").arg(login));
        serverDb.reset();
        DepartmentTool::TearDown();
    }
    static QString schemas()
    {
        return QStringLiteral("radiology, patient_data, billing, build_file, nuclear, laboratory, password, station, "
                              "cardio, hemodialysis, reports, inventory");
    }

    std::unique_ptr<db::Database> serverDb;
    std::unique_ptr<db::Database> owner;
    QStringList logins;
};

TEST_F(ServerSetup, CreatesTheDepartmentOnceAndPointsTheWorkstationAtIt)
{
    const Run first = setup({QStringLiteral("--database"), name, QStringLiteral("--demo"),
                             QStringLiteral("--configure-workstation"), QStringLiteral("--sslmode"),
                             QStringLiteral("prefer")});
    ASSERT_EQ(first.exitCode, 0) << first.output.toStdString();

    const db::ConnectionConfig c = workstationSettings();
    EXPECT_EQ(c.backend, db::Backend::PostgreSQL);
    EXPECT_EQ(c.database, name);
    EXPECT_EQ(c.host, test::testServerConfig(name).host);
    EXPECT_EQ(c.password, "");
    EXPECT_EQ(c.sslMode, "prefer");
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("config/talvir/secrets.ini"))));

    server::registerAll();
    {
        auto d = db::Database::open(c); // the connection the program opens from those settings
        EXPECT_TRUE(server::isDemoDatabase(*d));
        EXPECT_EQ(db::appliedVersion(*d, QStringLiteral("RADIOLOGY")),
                  db::Migrations::latest(QStringLiteral("RADIOLOGY")));
        d->exec("UPDATE PATIENT_DATA..tbHospitalInfo SET Company = 'ST. LUKE'");
    }
    // Run again (after an upgrade, say): the department's data stays, the demo is not loaded twice.
    const Run again = setup({QStringLiteral("--database"), name});
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
    auto d = db::Database::open(c);
    EXPECT_EQ(d->scalar("SELECT Company FROM PATIENT_DATA..tbHospitalInfo").toString(), "ST. LUKE");
    EXPECT_EQ(d->scalar("SELECT count(*) FROM PATIENT_DATA..tbHospitalInfo").toInt(), 1);
}

// A department's creation holds no clerk: the set-up tool held between two
// of its statements (a machine too busy to run it) longer than a clerk's
// save may sit idle still creates the whole department. A clerk's save on
// the department, left idle as long, is ended by the server and nothing of
// it stays, so that a workstation gone in the middle of a save holds nobody
// up.
TEST_F(ServerSetup, ACreationHeldBetweenItsStatementsGoesOnWhereAClerksSaveIsEnded)
{
    auto server = db::Database::open(test::testServerConfig(QStringLiteral("postgres")));
    const auto stateOf = [&](qint64 pid) {
        return server->scalar("SELECT state FROM pg_catalog.pg_stat_activity WHERE pid = ?", {pid}).toString();
    };
    const auto tool = test::startSetupTool(where() + QStringList{QStringLiteral("--demo")}, {}, home);
    ASSERT_TRUE(tool->waitForStarted());
    // Inside the creation: its server process holds the writer lock, which a
    // transaction holds to its end.
    qint64 making = 0;
    QElapsedTimer waited;
    waited.start();
    while (making == 0 && tool->state() == QProcess::Running && waited.elapsed() < 120000) {
        making = server
                     ->scalar("SELECT a.pid FROM pg_catalog.pg_stat_activity a JOIN pg_catalog.pg_locks l"
                              " ON l.pid = a.pid WHERE a.datname = ? AND l.locktype = 'advisory' AND l.granted"
                              " LIMIT 1",
                              {name})
                     .toLongLong();
        QThread::msleep(2);
    }
    ASSERT_NE(making, 0) << tool->readAll().toStdString();
    const pid_t toolPid = pid_t(tool->processId());
    ASSERT_EQ(::kill(toolPid, SIGSTOP), 0);
    auto goOn = qScopeGuard([&] { ::kill(toolPid, SIGCONT); });
    test::waitUntil([&] { return stateOf(making) == QLatin1String("idle in transaction"); });
    ASSERT_EQ(stateOf(making), "idle in transaction");
    // Held longer than a clerk's save may sit idle: a time that must pass.
    QThread::sleep(6);
    EXPECT_EQ(stateOf(making), "idle in transaction") << "the server ended the department's creation";
    goOn.dismiss();
    ::kill(toolPid, SIGCONT);
    ASSERT_TRUE(tool->waitForFinished(120000));
    const std::string said = tool->readAll().toStdString();
    EXPECT_EQ(tool->exitStatus(), QProcess::NormalExit) << said;
    EXPECT_EQ(tool->exitCode(), 0) << said;
    EXPECT_NE(said.find("Loaded the demo department"), std::string::npos) << said;
    d = db::Database::open(config(), std::make_shared<db::SaveKeeper>());
    d->actAsSystem();
    EXPECT_TRUE(server::isDemoDatabase(*d));
    EXPECT_EQ(db::appliedVersion(*d, QStringLiteral("RADIOLOGY")), db::Migrations::latest(QStringLiteral("RADIOLOGY")));

    const QString company = d->scalar("SELECT Company FROM PATIENT_DATA..tbHospitalInfo").toString();
    const qint64 clerk = d->scalar("SELECT pg_backend_pid()").toLongLong();
    {
        db::Transaction tx(*d);
        d->exec("UPDATE PATIENT_DATA..tbHospitalInfo SET Company = 'HELD'");
        waited.start();
        while (!stateOf(clerk).isEmpty() && waited.elapsed() < 30000)
            QThread::msleep(20);
        ASSERT_EQ(stateOf(clerk), "") << "a clerk's save sat idle for half a minute";
        EXPECT_THROW(d->exec("UPDATE PATIENT_DATA..tbHospitalInfo SET Address = 'HELD'"), db::ConnectionLostError);
    }
    EXPECT_EQ(d->scalar("SELECT Company FROM PATIENT_DATA..tbHospitalInfo").toString(), company);
}

TEST_F(ServerSetup, RefusesWhatItCannotDoAndWritesNoSettings)
{
    struct Case {
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {{QStringLiteral("--database"), QStringLiteral("x\"; DROP DATABASE postgres; --")}, "letters, digits"},
        {{QStringLiteral("--database"), name, QStringLiteral("--workstation-only")}, "has no database"},
        {{QStringLiteral("--database"), name, QStringLiteral("--port"), QStringLiteral("port")}, "port"},
        {{QStringLiteral("--database"), name, QStringLiteral("--sslmode"), QStringLiteral("always")}, "TLS mode"},
    };
    for (const Case& c : cases) {
        const Run r = setup(c.args);
        EXPECT_NE(r.exitCode, 0) << c.says;
        EXPECT_TRUE(r.output.contains(QLatin1String(c.says))) << r.output.toStdString();
        EXPECT_FALSE(r.output.contains(QLatin1String("cannot be reached"))) << r.output.toStdString();
        EXPECT_FALSE(settingsWritten()) << c.says;
    }
    // The server answered: the department is not there yet, and the tool
    // says how it is made, for the workstation as for an administrator's change.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--database"), name, QStringLiteral("--workstation-only")},
          QStringList{QStringLiteral("--database"), name, QStringLiteral("--grant-access"), QStringLiteral("ws-ward"),
                      QStringLiteral("--by"), QStringLiteral("chief")}}) {
        const Run r = setup(args, "Chief's 1\n");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.output.contains(QStringLiteral("has no database %1").arg(name))) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QLatin1String("--admin"))) << r.output.toStdString();
        EXPECT_FALSE(r.output.contains(QLatin1String("Password of"))) << r.output.toStdString();
    }
    // A department without the demo is a department all the same.
    const Run empty = setup({QStringLiteral("--database"), name, QStringLiteral("--admin"), QStringLiteral("chief")},
                            "Chief's 1\nChief's 1\n");
    ASSERT_EQ(empty.exitCode, 0) << empty.output.toStdString();
    auto d = db::Database::open(test::testServerConfig(name));
    EXPECT_FALSE(server::isDemoDatabase(*d));
    d.reset();
    EXPECT_EQ(setup({QStringLiteral("--database"), name, QStringLiteral("--workstation-only")}).exitCode, 0);
    EXPECT_TRUE(settingsWritten());
}

TEST_F(ServerSetup, SetsTheHospitalPasswordOnlyWhenTypedTwiceAlike)
{
    ASSERT_EQ(setup({QStringLiteral("--database"), name, QStringLiteral("--demo")}).exitCode, 0);
    server::registerAll();
    const auto matches = [&](const QString& typed) {
        auto d = db::Database::open(test::testServerConfig(name));
        const db::Result r = d->call(QStringLiteral("PATIENT_DATA..spHospital_CheckOPDPassword"), {typed});
        return !r.empty() && r.first().toInt(QStringLiteral("Matched")) == 1;
    };
    ASSERT_TRUE(matches(QStringLiteral("demo")));

    const QStringList args{QStringLiteral("--database"), name, QStringLiteral("--set-hospital-password")};
    struct Refused {
        QByteArray typed;
        const char* says;
    };
    for (const Refused& c : {Refused{"St.Luke's 1\nSt.Luke's 2\n", "differ"}, Refused{"\n\n", "empty"}}) {
        const Run r = setup(args, c.typed);
        EXPECT_NE(r.exitCode, 0) << c.says;
        EXPECT_TRUE(r.output.contains(QLatin1String(c.says))) << r.output.toStdString();
        EXPECT_TRUE(matches(QStringLiteral("demo"))) << c.says;
    }

    const Run set = setup(args, "St.Luke's 1\nSt.Luke's 1\n");
    ASSERT_EQ(set.exitCode, 0) << set.output.toStdString();
    EXPECT_FALSE(set.output.contains(QLatin1String("St.Luke"))) << "the password is never echoed";
    EXPECT_TRUE(matches(QStringLiteral("St.Luke's 1")));
    EXPECT_FALSE(matches(QStringLiteral("demo")));
    auto d = db::Database::open(test::testServerConfig(name));
    EXPECT_EQ(
        d->scalar("SELECT count(*) FROM PATIENT_DATA..tbHospitalInfo WHERE OPDPasswordHash LIKE '%Luke%'").toInt(), 0);
}

// What a real department starts from: no demo, its hospital row and one
// administrator named on the command line, whose password is typed twice and
// kept only as its hash. Nothing is created when the two differ, and a new
// department without an administrator is refused.
void expectNewDepartment(const db::ConnectionConfig& c, const QString& hospital)
{
    server::registerAll();
    auto d = db::Database::open(c);
    EXPECT_FALSE(server::isDemoDatabase(*d));
    EXPECT_EQ(d->scalar("SELECT Company FROM PATIENT_DATA..tbHospitalInfo").toString(), hospital);
    EXPECT_EQ(d->scalar("SELECT count(*) FROM PASSWORD..tbEmployeeLogin").toInt(), 1);
    const auto account = server::authenticate(*d, QStringLiteral("chief"), QStringLiteral("Chief's 1"));
    ASSERT_TRUE(account.has_value());
    EXPECT_TRUE(server::isAdministrator(*d, account->text(QStringLiteral("EmployeeID"))));
    EXPECT_FALSE(server::authenticate(*d, QStringLiteral("chief"), QStringLiteral("demo")).has_value());
    for (const auto& r : d->query("SELECT * FROM PASSWORD..tbEmployeeLogin"))
        for (const QString& column : r.columnNames())
            EXPECT_FALSE(r.text(column).contains(QLatin1String("Chief's"))) << column.toStdString();
    EXPECT_EQ(d->scalar("SELECT count(*) FROM RADIOLOGY..tbRadiologyRequests").toInt(), 0);
    // Its reference data: the sections with their department codes and
    // setup, the rights catalogue and the sections of the rights editor.
    EXPECT_EQ(d->scalar("SELECT count(*) FROM RADIOLOGY..tbRadiologyRevenues").toInt(), 7);
    EXPECT_EQ(d->scalar("SELECT count(*) FROM RADIOLOGY..tbRadioSection").toInt(), 7);
    for (const char* section : {"XR", "CT", "US", "MR", "MM", "WC", "NU"}) {
        QStringList codes;
        for (const db::Row& r : d->query("SELECT RevenueID FROM BUILD_FILE..tbCoRevenueCode WHERE SectionRevenueID = ?"
                                         " ORDER BY RevenueID",
                                         {section}))
            codes << r.text("RevenueID");
        QStringList expected{"MD", "RD", "RS", "SN", QLatin1String(section), QLatin1String(section) + u'S'};
        expected.sort();
        EXPECT_EQ(codes, expected) << section;
        const db::Result setup = d->query("SELECT BeyondRegHrsFrom, BeyondRegHrsTo, CashBasis FROM"
                                          " RADIOLOGY..tbRadioSetup WHERE RevenueID = ?",
                                          {section});
        ASSERT_EQ(setup.size(), 1) << section;
        EXPECT_EQ(setup.first().text("BeyondRegHrsFrom") + "-" + setup.first().text("BeyondRegHrsTo"),
                  "07:00:00-19:00:00");
    }
    EXPECT_EQ(d->scalar("SELECT Description FROM RADIOLOGY..tbDuvidAdovSettings WHERE ItemID = 40").toString(),
              "Cancel Billed Charges");
    // The administrator holds every right of the catalogue, and this
    // workstation every access.
    for (const db::Row& r : d->query("SELECT ItemID FROM RADIOLOGY..tbDuvidAdovSettings WHERE Status = 'A'"))
        EXPECT_TRUE(server::employeeHoldsRight(*d, account->text(QStringLiteral("EmployeeID")), r.text("ItemID")))
            << r.text("ItemID").toStdString();
    EXPECT_EQ(d->scalar("SELECT ResultEntry || Charging || PrevResults FROM RADIOLOGY..tbRadioAccess"
                        " WHERE WindowsUser = 'ws-setup'")
                  .toString(),
              "111");
}

TEST_F(ServerSetup, ANewDepartmentIsEmptyWithItsFirstAdministrator)
{
    const QStringList args{QStringLiteral("--database"), name, QStringLiteral("--admin"), QStringLiteral("chief"),
                           QStringLiteral("--hospital"), QStringLiteral("ST. LUKE'S MEDICAL CENTER")};
    struct Refused {
        QStringList args;
        QByteArray typed;
        const char* says;
    };
    const Refused refused[] = {
        {args, "Chief's 1\nChief's 2\n", "differ"},
        {args, "\n\n", "empty"},
    };
    for (const Refused& c : refused) {
        const Run r = setup(c.args, c.typed);
        EXPECT_NE(r.exitCode, 0) << c.says;
        EXPECT_TRUE(r.output.contains(QLatin1String(c.says))) << r.output.toStdString();
    }
    {
        auto server = db::Database::open(test::testServerConfig(QStringLiteral("postgres")));
        EXPECT_EQ(server->scalar("SELECT count(*) FROM pg_catalog.pg_database WHERE datname = ?", {name}).toInt(), 0)
            << "a refused password creates nothing";
    }
    const Run noAdministrator = setup({QStringLiteral("--database"), name});
    EXPECT_NE(noAdministrator.exitCode, 0);
    EXPECT_TRUE(noAdministrator.output.contains(QLatin1String("--admin"))) << noAdministrator.output.toStdString();
    const Run created = setup(args, "Chief's 1\nChief's 1\n");
    ASSERT_EQ(created.exitCode, 0) << created.output.toStdString();
    EXPECT_FALSE(created.output.contains(QLatin1String("Chief's"))) << "the password is never echoed";
    expectNewDepartment(test::testServerConfig(name), "ST. LUKE'S MEDICAL CENTER");
    // Run again to upgrade: no second administrator, no administrator needed.
    const Run again = setup({QStringLiteral("--database"), name});
    EXPECT_EQ(again.exitCode, 0) << again.output.toStdString();
    const Run second = setup(args, "Chief's 1\nChief's 1\n");
    EXPECT_NE(second.exitCode, 0);
    EXPECT_TRUE(second.output.contains(QLatin1String("has its users"))) << second.output.toStdString();
    expectNewDepartment(test::testServerConfig(name), "ST. LUKE'S MEDICAL CENTER");
}

// The connection is opened before anything is typed: a server that refuses
// it (nothing listens on the port, a database that is not there) is known
// before the tool asks for any password, so that nothing typed is lost.
TEST_F(ServerSetup, TheConnectionIsCheckedBeforeAnyPasswordIsAsked)
{
    const QStringList admin{QStringLiteral("--database"), name, QStringLiteral("--admin"), QStringLiteral("chief")};
    const QStringList addUser{QStringLiteral("--database"),   name,
                              QStringLiteral("--add-user"),   QStringLiteral("clerk"),
                              QStringLiteral("--by"),         QStringLiteral("chief"),
                              QStringLiteral("--last-name"),  QStringLiteral("Santos"),
                              QStringLiteral("--first-name"), QStringLiteral("Ana"),
                              QStringLiteral("--section"),    QStringLiteral("XR")};
    const QStringList nothingListens{QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                                     QStringLiteral("1"),      QStringLiteral("--sslmode"), QStringLiteral("disable")};
    const struct {
        const char* what;
        QStringList args;
    } cases[] = {
        {"a new department on a port where nothing listens", admin + nothingListens},
        {"the hospital password there",
         QStringList{QStringLiteral("--database"), name, QStringLiteral("--set-hospital-password")} + nothingListens},
        {"a user added to a database that is not there", addUser},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Run r = setup(c.args, "Chief's 1\nChief's 1\n");
        EXPECT_NE(r.exitCode, 0);
        EXPECT_FALSE(r.output.contains(QLatin1String("Password"))) << r.output.toStdString();
        EXPECT_FALSE(r.output.contains(QLatin1String("The same again"))) << r.output.toStdString();
    }
}

// A role that may not create the department's database is told so before
// the first administrator's password is typed, not after it.
// A workstation's database login that holds no right on the department's
// database is told so by the set-up of its workstation, with the README's
// paragraph that gives them; no settings are written.
TEST_F(ServerSetup, AWorkstationLoginWithoutRightsIsToldItLacksThem)
{
    const Run made = setup({QStringLiteral("--database"), name, QStringLiteral("--admin"), QStringLiteral("chief")},
                           "Chief's 1\nChief's 1\n");
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    const QString role = name + QStringLiteral("_bare");
    auto server = db::Database::open(test::testServerConfig(QStringLiteral("postgres")));
    server->ddl(QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(role));
    const Run r = setup({QStringLiteral("--database"), name, QStringLiteral("--user"), role,
                         QStringLiteral("--workstation-only")});
    server->ddl(QStringLiteral("DROP ROLE \"%1\"").arg(role));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.output.contains(QLatin1String("database login lacks rights on the department's database")))
        << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QLatin1String("\"A workstation's database login\""))) << r.output.toStdString();
    EXPECT_FALSE(settingsWritten());
}

// A department of the version before (its steps up to RADIOLOGY 196, made
// through the registered steps), whose workstation login holds the rights
// the README of that version gave (the count's table writable with the
// rest). Pointing a workstation at it with that login is refused, saying
// that the owner runs the set-up tool first; the tool run by the owner, as
// the README's upgrade says, brings it up to date and leaves the count to
// the server alone: the login may read it and write nothing of it, a young
// mark of another workstation that the login removes is counted, and the
// workstation is pointed at it. A login that lacks what the log-in asks for
// is refused by the set-up of its workstation as by the log-in.
TEST_F(ServerSetup, AnUpgradeByTheOwnerLeavesTheCountToTheServerAlone)
{
    departmentAt(196);
    const QString clerk = addLogin();
    for (const QString& grant :
         {QStringLiteral("GRANT USAGE ON SCHEMA %1 TO \"%2\""),
          QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO \"%2\""),
          QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO \"%2\"")})
        owner->ddl(grant.arg(schemas(), clerk));
    const QStringList asClerk = workstationOnlyAs(clerk);

    const Run early = setup(asClerk);
    EXPECT_EQ(early.exitCode, 1) << early.output.toStdString();
    EXPECT_TRUE(early.output.contains(QLatin1String("the department's owner runs the set-up tool first")))
        << early.output.toStdString();
    EXPECT_FALSE(settingsWritten());

    const Run upgraded = upgrade();
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.output.toStdString();
    EXPECT_EQ(db::appliedVersion(*owner, QStringLiteral("RADIOLOGY")), db::Migrations::latest(QStringLiteral("RADIOLOGY")));
    for (const char* right : {"INSERT", "UPDATE", "DELETE", "TRUNCATE"})
        EXPECT_FALSE(owner->scalar("SELECT has_table_privilege(?, 'radiology.tbsavemarkcutoffs', ?)", {clerk, right})
                         .toBool())
            << right;
    EXPECT_TRUE(
        owner->scalar("SELECT has_table_privilege(?, 'radiology.tbsavemarkcutoffs', 'SELECT')", {clerk}).toBool());
    EXPECT_EQ(owner
                  ->scalar("SELECT COUNT(*) FROM pg_catalog.pg_trigger WHERE tgrelid = "
                           "to_regclass('radiology.tbsavemarks') AND tgenabled = 'A'")
                  .toInt(),
              3)
        << "the count's triggers: a DELETE's, an UPDATE's and a TRUNCATE's, firing in every session";
    owner->exec("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, ServerStarted) "
                "VALUES ('another workstation''s', 'its mark', date_trunc('day', LOCALTIMESTAMP), 'there', 1, 1)");
    const qint64 counted = owner->scalar("SELECT MAX(Generation) FROM RADIOLOGY..tbSaveMarkCutOffs").toLongLong();
    {
        auto d = db::Database::open(as(clerk));
        d->exec("DELETE FROM RADIOLOGY..tbSaveMarks WHERE Station = 'another workstation''s'");
        EXPECT_THROW(d->exec("INSERT INTO RADIOLOGY..tbSaveMarkCutOffs (Generation, CutOff) VALUES (999, "
                             "LOCALTIMESTAMP)"),
                     db::DbError);
    }
    EXPECT_EQ(owner->scalar("SELECT MAX(Generation) FROM RADIOLOGY..tbSaveMarkCutOffs").toLongLong(), counted + 1)
        << "a young mark's removal by the login was not counted";

    const Run pointed = setup(asClerk);
    EXPECT_EQ(pointed.exitCode, 0) << pointed.output.toStdString();
    EXPECT_TRUE(settingsWritten());

    owner->ddl(QStringLiteral("REVOKE SELECT ON radiology.tbsavemarkcutoffs FROM \"%1\"").arg(clerk));
    const Run lacking = setup(asClerk);
    EXPECT_EQ(lacking.exitCode, 1) << lacking.output.toStdString();
    EXPECT_TRUE(lacking.output.contains(QLatin1String("it lacks SELECT on the table radiology.tbsavemarkcutoffs")))
        << lacking.output.toStdString();
    EXPECT_TRUE(lacking.output.contains(QLatin1String("\"A workstation's database login\""))) << lacking.output.toStdString();
}

// What a login, or everyone, may do on the count and the marks' table beyond
// the README's grants, as the server's catalogue lists it: each right on the
// table and each on one of its columns.
static std::string rightsOn(db::Database& d, const char* table, const QString& grantee)
{
    QStringList rights;
    for (const db::Row& r :
         d.query("SELECT DISTINCT a.privilege_type FROM (SELECT relacl AS acl FROM pg_catalog.pg_class WHERE oid = "
                 "to_regclass(?) UNION ALL SELECT attacl FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass(?)) "
                 "x, pg_catalog.aclexplode(x.acl) a WHERE a.grantee = COALESCE(CAST(to_regrole(?) AS oid), 0) "
                 "ORDER BY 1",
                 {QLatin1String(table), QLatin1String(table), grantee == QLatin1String("PUBLIC") ? QString() : grantee}))
        rights << r.at(0).toString();
    return rights.join(QStringLiteral(", ")).toStdString();
}

// A department of the version before whose administrator gave the count and
// the marks' table to everyone and to a workstation's login with every right
// (a GRANT ALL, a usual shortcut), one login column by column too and with
// the right to give TRIGGER, which it gave everyone in its turn. The
// owner's upgrade leaves them only reading the count and adding no trigger
// to the marks: the login's trigger on the count is refused by the server.
// The server's removal is the README's logins' to call, no longer anyone's.
TEST_F(ServerSetup, AnUpgradeLeavesEveryoneOnlyReadingTheCountAndAddingNoTriggerToTheMarks)
{
    departmentAt(197);
    const QString clerk = addLogin();
    owner->ddl(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO \"%2\"").arg(schemas(), clerk));
    for (const char* table : {"radiology.tbsavemarkcutoffs", "radiology.tbsavemarks"})
        for (const QString& to : {QStringLiteral("PUBLIC"), QStringLiteral("\"%1\"").arg(clerk)})
            owner->ddl(QStringLiteral("GRANT ALL ON %1 TO %2").arg(QLatin1String(table), to));
    owner->ddl(QStringLiteral("GRANT INSERT (Generation, CutOff), UPDATE (CutOff) ON radiology.tbsavemarkcutoffs TO "
                              "\"%1\"")
                   .arg(clerk));
    // The login given them to give as well gives TRIGGER on the count to everyone in its turn.
    owner->ddl(QStringLiteral("GRANT TRIGGER ON radiology.tbsavemarkcutoffs TO \"%1\" WITH GRANT OPTION").arg(clerk));
    db::Database::open(as(clerk))->ddl("GRANT TRIGGER ON radiology.tbsavemarkcutoffs TO PUBLIC");

    const Run upgraded = upgrade();
    ASSERT_EQ(upgraded.exitCode, 0) << upgraded.output.toStdString();
    for (const QString& grantee : {QStringLiteral("PUBLIC"), clerk}) {
        SCOPED_TRACE(grantee.toStdString());
        EXPECT_EQ(rightsOn(*owner, "radiology.tbsavemarkcutoffs", grantee), "SELECT");
        EXPECT_EQ(rightsOn(*owner, "radiology.tbsavemarks", grantee), "DELETE, INSERT, REFERENCES, SELECT, TRUNCATE, UPDATE");
    }
    EXPECT_FALSE(owner
                     ->scalar("SELECT EXISTS (SELECT 1 FROM pg_catalog.pg_proc p, pg_catalog.aclexplode(p.proacl) a "
                              "WHERE p.oid = to_regprocedure('radiology.fnforgetsavemarks(timestamp)') AND a.grantee = "
                              "0) OR (SELECT proacl IS NULL FROM pg_catalog.pg_proc WHERE oid = "
                              "to_regprocedure('radiology.fnforgetsavemarks(timestamp)'))")
                     .toBool())
        << "everyone may still call the server's removal";
    EXPECT_TRUE(owner
                    ->scalar("SELECT has_function_privilege(?, 'radiology.fnforgetsavemarks(timestamp)', 'EXECUTE')",
                             {clerk})
                    .toBool())
        << "the login that removes the marks may no longer call the server's removal";

    auto d = db::Database::open(as(clerk));
    d->exec("CREATE FUNCTION pg_temp.nothing() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$");
    EXPECT_THROW(d->exec("CREATE TRIGGER not_counted BEFORE INSERT OR UPDATE ON radiology.tbsavemarkcutoffs FOR EACH "
                         "ROW EXECUTE FUNCTION pg_temp.nothing()"),
                 db::DbError);
}

// A login given every right after the upgrade (a GRANT ALL of everything)
// turns no removal of the marks uncounted, in either of two ways, each with
// a temporary trigger of its own session, which vanishes with it: one on the
// count that keeps every count from being written, and one on the marks that
// the server's removal would run with its owner's rights (it gives the login
// every right on the count). The removals are counted or refused while such
// a trigger stands, and the login gains nothing.
TEST_F(ServerSetup, ALoginGivenEveryRightTurnsNoRemovalUncounted)
{
    departmentAt(db::Migrations::latest(QStringLiteral("RADIOLOGY")));
    const QString clerk = addLogin();
    owner->ddl(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO \"%2\"").arg(schemas(), clerk));
    owner->ddl(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA %1 TO \"%2\"").arg(schemas(), clerk));
    owner->ddl(QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA %1 TO \"%2\"").arg(schemas(), clerk));
    owner->ddl(QStringLiteral("GRANT ALL ON ALL FUNCTIONS IN SCHEMA radiology TO \"%1\"").arg(clerk));
    owner->ddl(QStringLiteral("REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON radiology.tbsavemarkcutoffs FROM \"%1\"")
                   .arg(clerk));
    const auto generation = [&] {
        return owner->scalar("SELECT MAX(Generation) FROM RADIOLOGY..tbSaveMarkCutOffs").toLongLong();
    };
    const auto marks = [&](const char* station) {
        return owner->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks WHERE Station = ?", {QLatin1String(station)})
            .toInt();
    };
    struct Way {
        const char* name;
        QStringList trigger; // run by the login, whose session keeps it
    };
    const Way ways[] = {
        {"a trigger on the count that writes nothing",
         {"CREATE FUNCTION pg_temp.nothing() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$",
          "CREATE TRIGGER not_counted BEFORE INSERT OR UPDATE ON radiology.tbsavemarkcutoffs FOR EACH ROW EXECUTE "
          "FUNCTION pg_temp.nothing()"}},
        {"a trigger on the marks run by the server's removal",
         {QStringLiteral("CREATE FUNCTION pg_temp.turn() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN EXECUTE "
                         "'GRANT ALL ON radiology.tbsavemarkcutoffs TO %1'; RETURN OLD; END $$")
              .arg(QStringLiteral("\"%1\"").arg(clerk)),
          "CREATE TRIGGER turned BEFORE DELETE ON radiology.tbsavemarks FOR EACH ROW EXECUTE FUNCTION "
          "pg_temp.turn()"}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        owner->exec("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, "
                    "ServerStarted) VALUES ('young', 'a mark', date_trunc('day', LOCALTIMESTAMP), 'there', 1, 1), "
                    "('old', 'a mark', date_trunc('day', LOCALTIMESTAMP) - INTERVAL '40 days', 'there', 1, 1)");
        auto turning = db::Database::open(as(clerk));
        for (const QString& statement : way.trigger)
            turning->exec(statement);
        // Another workstation's login removes a young mark not its own, and
        // a log-in removes the marks past the horizon through the server.
        auto other = db::Database::open(as(clerk));
        qint64 before = generation();
        try {
            other->exec("DELETE FROM RADIOLOGY..tbSaveMarks WHERE Station = 'young'");
            EXPECT_EQ(generation(), before + 1) << "a young mark's removal went uncounted";
        } catch (const db::DbError& e) {
            EXPECT_EQ(marks("young"), 1) << "refused, yet removed: " << e.message().toStdString();
        }
        before = generation();
        try {
            const auto [sql, values] = db::marksRemoval(*other);
            other->exec(sql, values);
            EXPECT_EQ(generation(), before + 1) << "the server's removal went uncounted";
        } catch (const db::DbError& e) {
            EXPECT_EQ(marks("old"), 1) << "refused, yet removed: " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("trigger")) << e.message().toStdString();
        }
        for (const char* right : {"INSERT", "UPDATE", "DELETE", "TRUNCATE"})
            EXPECT_FALSE(owner
                             ->scalar("SELECT has_table_privilege(?, 'radiology.tbsavemarkcutoffs', ?)",
                                      {clerk, QLatin1String(right)})
                             .toBool())
                << "the login was given " << right << " on the count";
        turning.reset();
        other.reset();
        EXPECT_TRUE(test::waitUntil([&] {
            return owner
                       ->scalar("SELECT COUNT(*) FROM pg_catalog.pg_trigger WHERE tgname IN ('not_counted', 'turned')")
                       .toInt() == 0;
        })) << "the session's trigger outlived it";
        owner->exec("DELETE FROM RADIOLOGY..tbSaveMarks WHERE Station IN ('young', 'old')");
    }
}

// A workstation whose login may not call the server's removal of the marks
// past their horizon (a hardening script took EXECUTE on every function
// from everyone) would never remove them: the set-up of the workstation
// says which right it lacks and points it at nothing, until the owner gives
// the README's grants.
TEST_F(ServerSetup, AWorkstationWhoseLoginMayNotCallTheServersRemovalIsToldSo)
{
    departmentAt(db::Migrations::latest(QStringLiteral("RADIOLOGY")));
    const QString clerk = addLogin();
    owner->ddl(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO \"%2\"").arg(schemas(), clerk));
    owner->ddl(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO \"%2\"")
                   .arg(schemas(), clerk));
    owner->ddl(QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO \"%2\"")
                   .arg(schemas(), clerk));
    owner->ddl(QStringLiteral("REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON radiology.tbsavemarkcutoffs FROM \"%1\"")
                   .arg(clerk));
    owner->ddl(QStringLiteral("REVOKE UPDATE ON SEQUENCE radiology.sqsavemarksessions FROM \"%1\"").arg(clerk));
    owner->ddl("REVOKE ALL ON ALL FUNCTIONS IN SCHEMA radiology FROM PUBLIC");
    const QStringList asClerk = workstationOnlyAs(clerk);
    const Run lacking = setup(asClerk);
    EXPECT_EQ(lacking.exitCode, 1) << lacking.output.toStdString();
    EXPECT_TRUE(lacking.output.contains(QLatin1String("EXECUTE on the function radiology.fnforgetsavemarks(timestamp)")))
        << lacking.output.toStdString();
    EXPECT_FALSE(settingsWritten());

    owner->ddl(QStringLiteral("GRANT EXECUTE ON FUNCTION radiology.fnforgetsavemarks(timestamp), "
                              "radiology.fnforgettingmarks(), radiology.fnsavemarksession() TO \"%1\"")
                   .arg(clerk));
    const Run pointed = setup(asClerk);
    EXPECT_EQ(pointed.exitCode, 0) << pointed.output.toStdString();
    EXPECT_TRUE(settingsWritten());
}

TEST_F(ServerSetup, ARoleThatMayNotCreateTheDatabaseIsToldBeforeAnyPassword)
{
    const QString role = name + QStringLiteral("_clerk");
    auto server = db::Database::open(test::testServerConfig(QStringLiteral("postgres")));
    server->ddl(QStringLiteral("CREATE ROLE \"%1\" LOGIN NOCREATEDB").arg(role));
    const Run r = setup({QStringLiteral("--database"), name, QStringLiteral("--admin"), QStringLiteral("chief"),
                         QStringLiteral("--user"), role},
                        "Chief's 1\nChief's 1\n");
    server->ddl(QStringLiteral("DROP ROLE \"%1\"").arg(role));
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.output.contains(QLatin1String("CREATEDB"))) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains(QLatin1String("Password"))) << r.output.toStdString();
    EXPECT_EQ(server->scalar("SELECT count(*) FROM pg_catalog.pg_database WHERE datname = ?", {name}).toInt(), 0);
}

// A server that asks every client for its password, as a department's
// server does (the test server trusts its socket), and says nothing more:
// what libpq answers when it has no password to give.
class PasswordAskingServer {
  public:
    // With `refusesPasswords`, a password given is refused as a wrong one.
    explicit PasswordAskingServer(bool refusesPasswords = false) : refuses_(refusesPasswords)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 4) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~PasswordAskingServer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    int port() const { return port_; }

  private:
    bool readable(int fd) const
    {
        pollfd p{fd, POLLIN, 0};
        while (!stop_)
            if (::poll(&p, 1, 50) > 0)
                return true;
        return false;
    }
    bool readAll(int fd, char* into, size_t n) const
    {
        while (n > 0) {
            if (!readable(fd))
                return false;
            const ssize_t got = ::recv(fd, into, n, 0);
            if (got <= 0)
                return false;
            into += got;
            n -= size_t(got);
        }
        return true;
    }
    void serve()
    {
        while (readable(fd_)) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            // Packets of a length and a body; a request for TLS or GSS
            // encryption is declined, the start-up packet is answered with
            // "AuthenticationCleartextPassword".
            for (;;) {
                unsigned char length[4];
                if (!readAll(c, reinterpret_cast<char*>(length), 4))
                    break;
                const quint32 n = (quint32(length[0]) << 24) | (quint32(length[1]) << 16) | (quint32(length[2]) << 8) |
                                  quint32(length[3]);
                if (n < 8 || n > 10000)
                    break;
                QByteArray body(int(n - 4), Qt::Uninitialized);
                if (!readAll(c, body.data(), size_t(body.size())))
                    break;
                if (n == 8 && body.startsWith(QByteArray::fromHex("04d2"))) {
                    ::send(c, "N", 1, MSG_NOSIGNAL);
                    continue;
                }
                const char askPassword[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
                ::send(c, askPassword, sizeof askPassword, MSG_NOSIGNAL);
                if (refuses_)
                    refuseThePassword(c);
            }
            ::close(c);
        }
    }

    // After the request for a password the client's packets carry a type:
    // its password ('p') is answered as a wrong password is.
    void refuseThePassword(int c) const
    {
        char type = 0;
        unsigned char length[4];
        if (!readAll(c, &type, 1) || !readAll(c, reinterpret_cast<char*>(length), 4) || type != 'p')
            return;
        const quint32 n =
            (quint32(length[0]) << 24) | (quint32(length[1]) << 16) | (quint32(length[2]) << 8) | quint32(length[3]);
        QByteArray body(int(n) - 4, Qt::Uninitialized);
        if (n < 4 || n > 10000 || !readAll(c, body.data(), size_t(body.size())))
            return;
        QByteArray fields;
        for (const char* field :
             {"SFATAL", "VFATAL", "C28P01", "Mpassword authentication failed for user \"talvir\""})
            fields.append(field).append('\0');
        fields.append('\0');
        QByteArray error("E");
        const quint32 size = quint32(fields.size()) + 4;
        for (int shift : {24, 16, 8, 0})
            error.append(char((size >> shift) & 0xff));
        error.append(fields);
        ::send(c, error.constData(), size_t(error.size()), MSG_NOSIGNAL);
    }

    bool refuses_ = false;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The department's programs write before anything of their own runs (Qt's
// warnings as the application starts, the tool's help): under the user's
// file-size limit (ulimit -f) with a stderr or stdout that is a file, and the
// signal's default disposition as a shell gives it, such a write fails as on
// a full disk; the system does not end the program (status 153).
TEST(SetupToolConnection, AFileSizeLimitMetAsAProgramStartsDoesNotEndIt)
{
    struct Program {
        const char* name;
        QStringList args;
    };
    const Program programs[] = {
        {"talvir", {}},
        {"talvir-server-setup", {QStringLiteral("--help")}},
    };
    for (const Program& program : programs) {
        SCOPED_TRACE(program.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1")); // Qt writes as it starts
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(home.filePath(QStringLiteral("out")));
        p.setStandardErrorFile(home.filePath(QStringLiteral("err")));
        p.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 0;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        p.start(QCoreApplication::applicationDirPath() + u'/' + QLatin1String(program.name), program.args);
        ASSERT_TRUE(p.waitForStarted());
        // The program, past its start, waits on its first message (nothing
        // can be written to its data folder); the tool ends.
        if (p.waitForFinished(5000)) {
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by the system";
        } else {
            p.kill();
            p.waitForFinished();
        }
    }
}

// Without ~/.pgpass (nor -W) libpq has no password for the server that asks
// one; the tool says where the password goes, before anything is typed.
TEST(SetupToolConnection, WithoutAPasswordFileItSaysWhereThePasswordGoes)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    PasswordAskingServer server;
    ASSERT_GT(server.port(), 0);
    const QByteArray savedFile = qgetenv("PGPASSFILE"), savedPassword = qgetenv("PGPASSWORD");
    const bool hadPassword = qEnvironmentVariableIsSet("PGPASSWORD");
    qputenv("PGPASSFILE", home.filePath(QStringLiteral("no-pgpass")).toUtf8());
    qunsetenv("PGPASSWORD");
    const test::ToolRun r = test::runSetupTool(
        {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
         QString::number(server.port()), QStringLiteral("--sslmode"), QStringLiteral("disable"),
         QStringLiteral("--user"), QStringLiteral("talvir"), QStringLiteral("--admin"), QStringLiteral("chief")},
        "Chief's 1\nChief's 1\n", home);
    if (savedFile.isNull())
        qunsetenv("PGPASSFILE");
    else
        qputenv("PGPASSFILE", savedFile);
    if (hadPassword)
        qputenv("PGPASSWORD", savedPassword);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.output.contains(QLatin1String("no password supplied"))) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QLatin1String("none was given: put it in ~/.pgpass"))) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QLatin1String("-W"))) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains(QLatin1String("Password"))) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains(QLatin1String("cannot be reached"))) << r.output.toStdString();
}

// "Cannot be reached" is said of a server that did not answer, and only of
// it: a server that answered and refused the password says that it refused it.
TEST(SetupToolConnection, ItSaysTheServerCannotBeReachedOnlyWhenNoneAnswered)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // A port of this machine that nothing listens on.
    int closedPort = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size), 0);
        closedPort = ntohs(a.sin_port);
        ::close(fd);
    }
    PasswordAskingServer refusing(true);
    ASSERT_GT(refusing.port(), 0);
    const auto at = [](int port) {
        return QStringList{QStringLiteral("--host"),    QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                           QString::number(port),       QStringLiteral("--sslmode"), QStringLiteral("disable"),
                           QStringLiteral("--user"),    QStringLiteral("talvir"),    QStringLiteral("--workstation-only")};
    };
    struct Case {
        const char* what;
        QStringList args;
        QByteArray typed;
        QStringList says;
        bool unreachable;
    };
    const Case cases[] = {
        {"nothing answers", at(closedPort), {}, {QStringLiteral("cannot be reached")}, true},
        // The prompt says whose password it asks: the server's role's, not
        // a user's of the department.
        {"the password typed is refused", at(refusing.port()) << QStringLiteral("-W"), "Wrong one\n",
         {QStringLiteral("Password of the database server's role talvir: "), QStringLiteral("refused the log-in"),
          QStringLiteral("password authentication failed"), QStringLiteral("refused the password typed for the role")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ToolRun r = test::runSetupTool(c.args, c.typed, home);
        EXPECT_EQ(r.exitCode, 1) << r.output.toStdString();
        for (const QString& said : c.says)
            EXPECT_TRUE(r.output.contains(said)) << r.output.toStdString();
        EXPECT_EQ(r.output.contains(QLatin1String("cannot be reached")), c.unreachable) << r.output.toStdString();
        EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("config/talvir/registry.ini"))));
    }
}

// The administrator adds the department's users with the tool: only to a
// department that has its administrator, each with a name and a section,
// the password typed twice alike and kept as its hash; a radiologist gets
// the doctor record and a technologist the technologist record the result
// forms pick from. Whatever is refused adds nothing.
TEST_F(ServerSetup, AddsUsersOnlyToADepartmentWithItsAdministratorAndNothingRefused)
{
    const auto adding = [&](const QString& login, const QStringList& more) {
        return QStringList{QStringLiteral("--database"), name, QStringLiteral("--add-user"), login,
                           QStringLiteral("--by"), QStringLiteral("chief")} +
               more;
    };
    const QStringList named{QStringLiteral("--last-name"), QStringLiteral("Cruz"), QStringLiteral("--first-name"),
                            QStringLiteral("Maria")};
    const QStringList inXray{QStringLiteral("--section"), QStringLiteral("XR")};
    // A department whose tables were made without its administrator takes no user.
    ASSERT_EQ(setup({QStringLiteral("--database"), name}).exitCode, 2);
    const Run early = setup(adding(QStringLiteral("drcruz"), named + inXray), "Doctor's 1\nDoctor's 1\n");
    EXPECT_NE(early.exitCode, 0);
    EXPECT_TRUE(early.output.contains(QLatin1String("no administrator yet"))) << early.output.toStdString();
    EXPECT_FALSE(early.output.contains(QLatin1String("Password"))) << early.output.toStdString();

    ASSERT_EQ(setup({QStringLiteral("--database"), name, QStringLiteral("--admin"), QStringLiteral("chief")},
                    "Chief's 1\nChief's 1\n")
                  .exitCode,
              0);
    const struct {
        QStringList args;
        QByteArray typed;
        const char* says;
    } refused[] = {
        {adding(QStringLiteral("drcruz"), inXray), "Chief's 1\nDoctor's 1\nDoctor's 1\n", "--last-name"},
        {adding(QStringLiteral("drcruz"), named), "Chief's 1\nDoctor's 1\nDoctor's 1\n", "--section"},
        {adding(QStringLiteral("drcruz"), named + QStringList{QStringLiteral("--section"), QStringLiteral("XX")}),
         "Chief's 1\nDoctor's 1\nDoctor's 1\n", "There is no section XX"},
        {adding(QStringLiteral("chief"), named + inXray), "Chief's 1\nDoctor's 1\nDoctor's 1\n", "taken already"},
        {adding(QStringLiteral("drcruz"),
                named + inXray + QStringList{QStringLiteral("--code"), QStringLiteral("E0001")}),
         "Chief's 1\nDoctor's 1\nDoctor's 1\n", "taken already"},
        {adding(QStringLiteral("drcruz"), named + inXray), "Chief's 1\nDoctor's 1\nDoctor's 2\n", "differ"},
        {adding(QStringLiteral("drcruz"), named + inXray), "Chief's 1\n\n\n", "empty"},
        {adding(QStringLiteral("drcruz"), named + inXray), "Chief's 2\nDoctor's 1\nDoctor's 1\n", "is wrong"},
        {adding(QStringLiteral("drcruz"),
                named + inXray + QStringList{QStringLiteral("--radiologist"), QStringLiteral("--sonologist")}),
         "Chief's 1\nDoctor's 1\nDoctor's 1\n", "not both"},
        {{QStringLiteral("--database"), name, QStringLiteral("--last-name"), QStringLiteral("Cruz")},
         "",
         "goes with --add-user"},
    };
    server::registerAll();
    auto d = db::Database::open(test::testServerConfig(name));
    for (const auto& c : refused) {
        SCOPED_TRACE(c.says);
        const Run r = setup(c.args, c.typed);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.output.contains(QLatin1String(c.says))) << r.output.toStdString();
        EXPECT_EQ(d->scalar("SELECT count(*) FROM PASSWORD..tbEmployeeLogin").toInt(), 1);
        EXPECT_EQ(d->scalar("SELECT count(*) FROM BUILD_FILE..tbCoDoctor").toInt(), 0);
    }

    const Run radiologist =
        setup(adding(QStringLiteral("drcruz"),
                     named + QStringList{QStringLiteral("--section"), QStringLiteral("US"), QStringLiteral("--section"),
                                         QStringLiteral("XR"), QStringLiteral("--code"), QStringLiteral("D100"),
                                         QStringLiteral("--radiologist"), QStringLiteral("--title"),
                                         QStringLiteral("MD, FPCR")}),
              "Chief's 1\nDoctor's 1\nDoctor's 1\n");
    ASSERT_EQ(radiologist.exitCode, 0) << radiologist.output.toStdString();
    EXPECT_FALSE(radiologist.output.contains(QLatin1String("Doctor's"))) << "the password is never echoed";
    EXPECT_TRUE(radiologist.output.contains(QLatin1String("User Rights"))) << radiologist.output.toStdString();
    const auto account = server::authenticate(*d, QStringLiteral("drcruz"), QStringLiteral("Doctor's 1"));
    ASSERT_TRUE(account.has_value());
    EXPECT_EQ(account->text("EmployeeID"), "D100");
    EXPECT_EQ(account->text("LastName"), "CRUZ");
    EXPECT_FALSE(server::isAdministrator(*d, QStringLiteral("D100")));
    QStringList departments;
    for (const db::Row& r : d->query("SELECT DepartmentID, OriginalDepartment FROM PASSWORD..tbPasswordMain"
                                     " WHERE EmployeeID = 'D100' ORDER BY DepartmentID"))
        departments << r.text("DepartmentID") + "/" + r.text("OriginalDepartment");
    EXPECT_EQ(departments, (QStringList{"11/13", "13/13"})) << "the first section's department is the user's own";
    // The sections, as the rights editor shows them ticked.
    EXPECT_EQ(d->scalar("SELECT RadioSectionID FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = 'D100'").toString(),
              "|2|3");
    const db::Result doctor =
        d->query("SELECT LastName, Title, UserID, Radiologist FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = 'D100'");
    ASSERT_EQ(doctor.size(), 1);
    EXPECT_EQ(doctor.first().text("Title") + "|" + doctor.first().text("UserID") + "|" +
                  doctor.first().text("Radiologist"),
              "MD, FPCR|D100|Y");
    for (const auto& r : d->query("SELECT * FROM PASSWORD..tbEmployeeLogin"))
        for (const QString& column : r.columnNames())
            EXPECT_FALSE(r.text(column).contains(QLatin1String("Doctor's"))) << column.toStdString();

    const Run technologist =
        setup(adding(QStringLiteral("rtlim"),
                     {QStringLiteral("--last-name"), QStringLiteral("Lim"), QStringLiteral("--first-name"),
                      QStringLiteral("Jo"), QStringLiteral("--section"), QStringLiteral("ct"),
                      QStringLiteral("--technologist")}),
              "Chief's 1\nTech's 1\nTech's 1\n");
    ASSERT_EQ(technologist.exitCode, 0) << technologist.output.toStdString();
    EXPECT_TRUE(technologist.output.contains(QLatin1String("E0002"))) << "the next free code";
    EXPECT_EQ(d->scalar("SELECT RevenueID FROM RADIOLOGY..tbRadTech WHERE RadTechID = 'E0002'").toString(), "CT");

    // A user who is no administrator adds nobody, with the right password.
    QStringList byTechnologist = adding(QStringLiteral("mlee"), named + inXray);
    byTechnologist[byTechnologist.indexOf(QStringLiteral("chief"))] = QStringLiteral("rtlim");
    const Run notAdministrator = setup(byTechnologist, "Tech's 1\nLee's 1\nLee's 1\n");
    EXPECT_NE(notAdministrator.exitCode, 0);
    EXPECT_TRUE(notAdministrator.output.contains(QLatin1String("administrator's work")))
        << notAdministrator.output.toStdString();
    EXPECT_FALSE(notAdministrator.output.contains(QLatin1String("Password of mlee"))) << "refused before it is typed";
    EXPECT_EQ(d->scalar("SELECT count(*) FROM PASSWORD..tbEmployeeLogin WHERE LoginName = 'mlee'").toInt(), 0);
}

// The workstation's own SQLite department has the same choice: the tool
// creates it empty with its administrator (or with the demo) in the data
// folder, and points the workstation at it.
TEST(WorkstationDepartment, TheToolCreatesAnEmptySqliteDepartment)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const test::ToolRun run = test::runSetupTool({QStringLiteral("--sqlite"), QStringLiteral("--admin"),
                                                  QStringLiteral("chief"), QStringLiteral("--configure-workstation")},
                                                 "Chief's 1\nChief's 1\n", home);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();

    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    const db::ConnectionConfig c = db::workstationConfig();
    qputenv("XDG_CONFIG_HOME", saved);
    qputenv("XDG_DATA_HOME", savedData);
    EXPECT_EQ(c.backend, db::Backend::SQLite);
    EXPECT_TRUE(c.dataDir.startsWith(home.path())) << c.dataDir.toStdString();
    expectNewDepartment(c, "");
}

// The terminal shows what the tool did and what it refused in the order it
// happened: the database made and its tables brought up to date, then why
// it stops there.
TEST(WorkstationDepartment, TheTerminalShowsWhatWasDoneBeforeWhatStoppedIt)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const test::ToolRun run = test::runSetupTool({QStringLiteral("--sqlite")}, {}, home);
    EXPECT_EQ(run.exitCode, 2) << run.output.toStdString();
    const qsizetype done = run.output.indexOf(QLatin1String("The tables are up to date."));
    const qsizetype stopped = run.output.indexOf(QLatin1String("needs its first administrator"));
    ASSERT_GE(done, 0) << run.output.toStdString();
    ASSERT_GE(stopped, 0) << run.output.toStdString();
    EXPECT_LT(done, stopped) << run.output.toStdString();
}

// What can be refused without a password is refused before any is typed:
// a change where there is no department (which leaves no file behind), a
// second first administrator, a log-in name or employee code taken, a user
// the department does not have.
TEST_F(DepartmentTool, RefusesBeforeAnyPasswordIsTyped)
{
    const QByteArray typed = "Chief's 1\nNew's 1\nNew's 1\n";
    if (!sqlite()) {
        auto server = db::Database::open(test::testServerConfig(QStringLiteral("postgres")));
        server->ddl(QStringLiteral("CREATE DATABASE \"%1\"").arg(name)); // made, and never set up
    }
    const QStringList changes[] = {
        adding("clerk"),
        by({QStringLiteral("--set-password"), QStringLiteral("clerk")}),
        by({QStringLiteral("--deactivate"), QStringLiteral("clerk")}),
        by({QStringLiteral("--grant-access"), QStringLiteral("ws-ward")}),
    };
    for (const QStringList& args : changes) {
        SCOPED_TRACE(args.first().toStdString());
        const Run r = tool(args, typed);
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.output.contains(QLatin1String("no department"))) << r.output.toStdString();
        EXPECT_FALSE(r.output.contains(QLatin1String("The the"))) << r.output.toStdString();
        EXPECT_FALSE(askedAPassword(r)) << r.output.toStdString();
        EXPECT_TRUE(QDir(folder()).isEmpty()) << "no file is left where there was no department";
    }

    startDepartment();
    expectRefused(
        {
            {"a second first administrator", {QStringLiteral("--admin"), QStringLiteral("boss")}, typed,
             "has its users"},
            {"a log-in name taken", adding("CLERK"), typed, "log-in name CLERK is taken"},
            {"an employee code taken", adding("mlee", {QStringLiteral("--code"), QStringLiteral("E0001")}), typed,
             "employee code E0001 is taken"},
            {"a password for nobody", by({QStringLiteral("--set-password"), QStringLiteral("nobody")}), typed,
             "no user nobody"},
            {"nobody deactivated", by({QStringLiteral("--deactivate"), QStringLiteral("nobody")}), typed,
             "no user nobody"},
            {"a workstation's name that is none", by({QStringLiteral("--grant-access"), QStringLiteral("ws ward")}),
             typed, "workstation's user name"},
            {"an administrator's change without him", {QStringLiteral("--deactivate"), QStringLiteral("clerk")},
             typed, "--by"},
        },
        true);
}

// A forgotten password: the administrator sets a new one, typed twice; the
// user logs in with it and no longer with the old. Refused with nothing
// changed for a wrong administrator's password, a user who is no
// administrator (before the new password is typed) and two that differ.
TEST_F(DepartmentTool, TheAdministratorSetsAForgottenPassword)
{
    startDepartment();
    const QStringList args = by({QStringLiteral("--set-password"), QStringLiteral("clerk")});
    const Refused notAdministrator{"by a user who is no administrator",
                                   by({QStringLiteral("--set-password"), QStringLiteral("clerk")}, "rtlim"),
                                   "Tech's 1\nClerk's 2\nClerk's 2\n", "administrator's work"};
    expectRefused({
        {"the administrator's password wrong", args, "Chief's 2\nClerk's 2\nClerk's 2\n", "is wrong"},
        notAdministrator,
        {"two passwords that differ", args, "Chief's 1\nClerk's 2\nClerk's 3\n", "differ"},
        {"an empty one", args, "Chief's 1\n\n\n", "empty"},
    });
    EXPECT_FALSE(tool(notAdministrator.args, notAdministrator.typed).output.contains(QLatin1String("New password")))
        << "refused before it is typed";

    const Run set = tool(args, "Chief's 1\nClerk's 2\nClerk's 2\n");
    ASSERT_EQ(set.exitCode, 0) << set.output.toStdString();
    EXPECT_FALSE(set.output.contains(QLatin1String("Clerk's"))) << "the password is never echoed";
    EXPECT_TRUE(logsIn("clerk", "Clerk's 2"));
    EXPECT_FALSE(logsIn("clerk", "Clerk's 1"));
    EXPECT_TRUE(logsIn("rtlim", "Tech's 1"));
    for (const auto& r : d->query("SELECT * FROM PASSWORD..tbEmployeeLogin"))
        for (const QString& column : r.columnNames())
            EXPECT_FALSE(r.text(column).contains(QLatin1String("Clerk's"))) << column.toStdString();
}

// A leaver: the administrator deactivates the account; the user can no
// longer log in, and the account, its names, departments and doctor record
// stay. Refused for a user who is no administrator, for the last
// administrator himself, and for a user deactivated already (before any
// password is typed).
TEST_F(DepartmentTool, ALeaverCanNoLongerLogInAndHisRowsStay)
{
    startDepartment();
    const std::string before = accounts();
    expectRefused({
        {"by a user who is no administrator", by({QStringLiteral("--deactivate"), QStringLiteral("clerk")}, "rtlim"),
         "Tech's 1\n", "administrator's work"},
        {"the administrator's password wrong", by({QStringLiteral("--deactivate"), QStringLiteral("clerk")}),
         "Chief's 2\n", "is wrong"},
        {"the last administrator", by({QStringLiteral("--deactivate"), QStringLiteral("chief")}), "Chief's 1\n",
         "chief (employee code E0001) is the department's last active administrator: nobody could add or change a "
         "user without one. Nothing was changed."},
    });
    EXPECT_TRUE(logsIn("clerk", "Clerk's 1"));

    const Run gone = tool(by({QStringLiteral("--deactivate"), QStringLiteral("clerk")}), "Chief's 1\n");
    ASSERT_EQ(gone.exitCode, 0) << gone.output.toStdString();
    EXPECT_FALSE(logsIn("clerk", "Clerk's 1"));
    EXPECT_TRUE(logsIn("rtlim", "Tech's 1"));
    std::string expected = before;
    const std::string active = "|1\n", inactive = "|0\n";
    const size_t clerkRow = expected.find("E0002|clerk|");
    ASSERT_NE(clerkRow, std::string::npos) << before;
    expected.replace(expected.find(active, clerkRow), active.size(), inactive);
    EXPECT_EQ(accounts(), expected) << "only the account's Active changes";

    for (const QStringList& again : {by({QStringLiteral("--deactivate"), QStringLiteral("clerk")}),
                                     by({QStringLiteral("--set-password"), QStringLiteral("clerk")})}) {
        const Run r = tool(again, "Chief's 1\nClerk's 2\nClerk's 2\n");
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.output.contains(QLatin1String("deactivated"))) << r.output.toStdString();
        EXPECT_FALSE(askedAPassword(r)) << r.output.toStdString();
    }
    EXPECT_FALSE(logsIn("clerk", "Clerk's 2"));
}

// Another workstation gets its access row from the administrator's desk,
// as the one that set the department up has it; not by a user who is no
// administrator, nor with a wrong password.
TEST_F(DepartmentTool, TheAdministratorGivesAnotherWorkstationItsAccess)
{
    startDepartment();
    const auto access = [&] {
        return d->scalar("SELECT ResultEntry || Charging || PrevResults FROM RADIOLOGY..tbRadioAccess"
                         " WHERE WindowsUser = 'ws-ward'")
            .toString();
    };
    const QStringList args = by({QStringLiteral("--grant-access"), QStringLiteral("ws-ward")});
    expectRefused({
        {"by a user who is no administrator",
         by({QStringLiteral("--grant-access"), QStringLiteral("ws-ward")}, "rtlim"), "Tech's 1\n",
         "administrator's work"},
        {"the administrator's password wrong", args, "Chief's 2\n", "is wrong"},
    });
    EXPECT_EQ(access(), "");

    const Run granted = tool(args, "Chief's 1\n");
    ASSERT_EQ(granted.exitCode, 0) << granted.output.toStdString();
    EXPECT_TRUE(granted.output.contains(QLatin1String("ws-ward may enter results, charge and open previous results; "
                                                      "it is narrowed on that workstation in Maintenance")))
        << granted.output.toStdString();
    EXPECT_EQ(access(), "111");
    EXPECT_EQ(d->scalar("SELECT ResultEntry || Charging || PrevResults FROM RADIOLOGY..tbRadioAccess"
                        " WHERE WindowsUser = 'ws-setup'")
                  .toString(),
              "111")
        << "the set-up workstation's own stays";

    // Narrowed since in that workstation's own settings, its access is
    // widened again, and the tool says what it widens.
    d->exec("UPDATE RADIOLOGY..tbRadioAccess SET Charging = '0', PrevResults = '0' WHERE WindowsUser = 'ws-ward'");
    const Run widened = tool(args, "Chief's 1\n");
    ASSERT_EQ(widened.exitCode, 0) << widened.output.toStdString();
    EXPECT_TRUE(widened.output.contains(QLatin1String("widens")) &&
                widened.output.contains(QLatin1String("it could not charge or open previous results")))
        << widened.output.toStdString();
    EXPECT_EQ(access(), "111");
    const Run again = tool(args, "Chief's 1\n");
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_TRUE(again.output.contains(QLatin1String("had every access already"))) << again.output.toStdString();
}

} // namespace

namespace {

// Receivable entry asks the account's right letter S besides its right: the
// administrator gives it (and A, a second administrator, which opens
// receivable entry too) with the tool, and takes it away; not a user who is
// no administrator, not a letter the program does not know nor one named
// twice (a typo that would make an administrator), not to a deactivated
// account, and never the letter A of the last administrator.
TEST_F(DepartmentTool, TheAdministratorGivesAUserTheRightLetters)
{
    startDepartment();
    const auto letters = [&](const char* code) {
        return d->scalar("SELECT RightLetters FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = ?", {code}).toString();
    };
    const auto setting = [](const char* login, const char* to) {
        return by({QStringLiteral("--set-letters"), QLatin1String(login), QStringLiteral("--letters"),
                   QLatin1String(to)});
    };
    expectRefused(
        {
            {"a letter the program does not know", setting("clerk", "X"), "Chief's 1\n", "are S (receivable entry)"},
            {"three letters", setting("clerk", "SAS"), "Chief's 1\n", "are S (receivable entry)"},
            {"a letter twice", setting("clerk", "AAS"), "Chief's 1\n", "A (administrator, which opens receivable"},
            {"S twice", setting("clerk", "ss"), "Chief's 1\n", "each letter once"},
            {"no letters named", by({QStringLiteral("--set-letters"), QStringLiteral("clerk")}), "Chief's 1\n",
             "--letters"},
            {"letters without the change", by({QStringLiteral("--deactivate"), QStringLiteral("clerk"),
                                               QStringLiteral("--letters"), QStringLiteral("S")}),
             "Chief's 1\n", "--letters goes with --set-letters"},
            {"a user the department does not have", setting("nobody", "S"), "Chief's 1\n", "no user nobody"},
        },
        true);
    expectRefused({
        {"by a user who is no administrator", by({QStringLiteral("--set-letters"), QStringLiteral("clerk"),
                                                  QStringLiteral("--letters"), QStringLiteral("S")},
                                                 "rtlim"),
         "Tech's 1\n", "administrator's work"},
        {"the administrator's password wrong", setting("clerk", "S"), "Chief's 2\n", "is wrong"},
        {"the last administrator's A", setting("chief", "S"), "Chief's 1\n", "last active administrator"},
    });
    EXPECT_EQ(letters("E0002"), "");

    const Run given = tool(setting("clerk", "s"), "Chief's 1\n");
    ASSERT_EQ(given.exitCode, 0) << given.output.toStdString();
    EXPECT_TRUE(given.output.contains(QLatin1String("clerk (employee code E0002) holds the right letters S: opens "
                                                    "receivable entry")))
        << given.output.toStdString();
    EXPECT_EQ(letters("E0002"), "S");
    EXPECT_FALSE(server::isAdministrator(*d, QStringLiteral("E0002")));

    // A second administrator: the first may then give up his letter A.
    const Run second = tool(setting("clerk", "SA"), "Chief's 1\n");
    ASSERT_EQ(second.exitCode, 0) << second.output.toStdString();
    EXPECT_TRUE(second.output.contains(QLatin1String("holds the right letters AS: is one of the department's "
                                                     "administrators, and opens receivable entry")))
        << second.output.toStdString();
    EXPECT_EQ(letters("E0002"), "AS");
    EXPECT_TRUE(server::isAdministrator(*d, QStringLiteral("E0002")));
    const Run stepsDown = tool(setting("chief", ""), "Chief's 1\n");
    ASSERT_EQ(stepsDown.exitCode, 0) << stepsDown.output.toStdString();
    EXPECT_TRUE(stepsDown.output.contains(QLatin1String("holds no right letter"))) << stepsDown.output.toStdString();
    EXPECT_EQ(letters("E0001"), "");
    EXPECT_FALSE(server::isAdministrator(*d, QStringLiteral("E0001")));

    // A leaver's account gets no letter: it would hold it again, were it
    // ever opened again.
    const Run leaves = tool(by({QStringLiteral("--deactivate"), QStringLiteral("rtlim")}, "clerk"), "Clerk's 1\n");
    ASSERT_EQ(leaves.exitCode, 0) << leaves.output.toStdString();
    const Run toALeaver = tool(by({QStringLiteral("--set-letters"), QStringLiteral("rtlim"), QStringLiteral("--letters"),
                                   QStringLiteral("S")},
                                  "clerk"),
                               "Clerk's 1\n");
    EXPECT_NE(toALeaver.exitCode, 0);
    EXPECT_TRUE(toALeaver.output.contains(QLatin1String("rtlim is deactivated"))) << toALeaver.output.toStdString();
    EXPECT_EQ(letters("E0003"), "");
}

} // namespace
