// The department set-up tool against the PostgreSQL test server, run as a
// person runs it: a process with its own settings folder.
#include "platform/db/dbconfig.h"
#include "platform/db/migrations.h"
#include "platform/settings/settings.h"
#include "server/accounts.h"
#include "server/bootstrap.h"
#include "server/users.h"
#include "support/testdb.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace talvir;

namespace {

class ServerSetup : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (test::testBackend() != db::Backend::PostgreSQL)
            GTEST_SKIP() << "sets up PostgreSQL servers only";
        ASSERT_TRUE(home.isValid());
        name = QStringLiteral("talvir_setup_%1").arg(QCoreApplication::applicationPid());
    }
    void TearDown() override
    {
        if (name.isEmpty())
            return;
        auto server = db::Database::open(test::testServerConfig(QStringLiteral("postgres")));
        server->ddl(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
    }

    struct Run {
        int exitCode = -1;
        QString output;
    };
    Run setup(QStringList args, const QByteArray& typed = {})
    {
        const db::ConnectionConfig server = test::testServerConfig(name);
        // The test's own arguments last: the last value of an option counts.
        args =
            QStringList{QStringLiteral("--host"), server.host, QStringLiteral("--port"), QString::number(server.port),
                        QStringLiteral("--user"), server.user} +
            args;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/talvir-server-setup"), args);
        p.write(typed);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
    }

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

    QTemporaryDir home;
    QString name;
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

TEST_F(ServerSetup, RefusesWhatItCannotDoAndWritesNoSettings)
{
    struct Case {
        QStringList args;
        const char* says;
    };
    const Case cases[] = {
        {{QStringLiteral("--database"), QStringLiteral("x\"; DROP DATABASE postgres; --")}, "letters, digits"},
        {{QStringLiteral("--database"), name, QStringLiteral("--workstation-only")}, "does not exist"},
        {{QStringLiteral("--database"), name, QStringLiteral("--port"), QStringLiteral("port")}, "port"},
        {{QStringLiteral("--database"), name, QStringLiteral("--sslmode"), QStringLiteral("always")}, "TLS mode"},
    };
    for (const Case& c : cases) {
        const Run r = setup(c.args);
        EXPECT_NE(r.exitCode, 0) << c.says;
        EXPECT_TRUE(r.output.contains(QLatin1String(c.says))) << r.output.toStdString();
        EXPECT_FALSE(settingsWritten()) << c.says;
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
    EXPECT_GT(d->scalar("SELECT count(*) FROM RADIOLOGY..tbRadiologyRevenues").toInt(), 0) << "its sections";
    EXPECT_EQ(d->scalar("SELECT count(*) FROM RADIOLOGY..tbRadiologyRequests").toInt(), 0);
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

// The workstation's own SQLite department has the same choice: the tool
// creates it empty with its administrator (or with the demo) in the data
// folder, and points the workstation at it.
TEST(WorkstationDepartment, TheToolCreatesAnEmptySqliteDepartment)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/talvir-server-setup"),
            {QStringLiteral("--sqlite"), QStringLiteral("--admin"), QStringLiteral("chief"),
             QStringLiteral("--configure-workstation")});
    p.write("Chief's 1\nChief's 1\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();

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

} // namespace
