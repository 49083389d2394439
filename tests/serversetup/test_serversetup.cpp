// The department set-up tool against the PostgreSQL test server, run as a
// person runs it: a process with its own settings folder.
#include "platform/db/dbconfig.h"
#include "platform/db/migrations.h"
#include "platform/settings/settings.h"
#include "server/bootstrap.h"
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
    const Run first = setup({QStringLiteral("--database"), name, QStringLiteral("--configure-workstation"),
                             QStringLiteral("--sslmode"), QStringLiteral("prefer")});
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
    const Run empty = setup({QStringLiteral("--database"), name, QStringLiteral("--no-demo")});
    ASSERT_EQ(empty.exitCode, 0) << empty.output.toStdString();
    auto d = db::Database::open(test::testServerConfig(name));
    EXPECT_FALSE(server::isDemoDatabase(*d));
    d.reset();
    EXPECT_EQ(setup({QStringLiteral("--database"), name, QStringLiteral("--workstation-only")}).exitCode, 0);
    EXPECT_TRUE(settingsWritten());
}

TEST_F(ServerSetup, SetsTheHospitalPasswordOnlyWhenTypedTwiceAlike)
{
    ASSERT_EQ(setup({QStringLiteral("--database"), name}).exitCode, 0);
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

} // namespace
