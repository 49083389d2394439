#include "platform/db/migrations.h"
#include "platform/db/procedures.h"
#include "server/accounts.h"
#include "server/bootstrap.h"
#include "server/sequences.h"
#include "support/fixture.h"
#include <QDir>
#include <set>
#include <thread>

using namespace talvir;
using talvir::test::DbFixture;

namespace {

class LoginRows : public DbFixture {
  protected:
    db::Result rows() { return db().query("SELECT * FROM RADIOLOGY..tbRadiology_UserLogin ORDER BY logsequence"); }
    void logIn(const QString& seq, const QString& employee)
    {
        db().call("Radiology..SP_Radiology_UserLogin", {seq, employee, "LogIn:", "12/12/2026 09:30:00", ""});
    }
};

TEST_F(LoginRows, FirstSequenceOnAnEmptyTableIsOneAndFollowsExistingRows)
{
    EXPECT_EQ(server::nextLoginSequence(db()), 1);
    logIn("1", "E1");
    // Rows written before the counter existed (an older installation) are respected.
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, Remarks) VALUES (41, 'E9', 'LogIn:')");
    db().exec("DELETE FROM RADIOLOGY..tbCounters");
    EXPECT_EQ(server::nextLoginSequence(db()), 42);
}

TEST_F(LoginRows, InsertKeepsTheTextsAndAnEmptySequenceStillGetsANumber)
{
    logIn("", "E1");
    logIn("", "E2");
    const auto r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].toInt("logsequence"), 1);
    EXPECT_EQ(r[1].toInt("logsequence"), 2);
    EXPECT_EQ(r[0].text("Remarks"), "LogIn:");
    EXPECT_EQ(r[0].dateTime("LoginDate"), QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
    EXPECT_TRUE(r[0].isNull("LogOutDate"));
}

TEST_F(LoginRows, WorkstationsLoggingInAtOnceNeverShareASequence)
{
    constexpr int workstations = 4, logins = 25;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int w = 0; w < workstations; ++w)
        threads.emplace_back([&, w] {
            try {
                auto own = db::Database::open(config_);
                // The draws are what this measures: the log-in's step as the system.
                own->actAsSystem();
                for (int i = 0; i < logins; ++i) {
                    const QString seq = QString::number(server::nextLoginSequence(*own));
                    own->call("Radiology..SP_Radiology_UserLogin", {seq, QString("E%1").arg(w), "LogIn:", "", ""});
                }
            } catch (...) {
                ++failures;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    std::set<int> seqs;
    for (const auto& r : rows())
        seqs.insert(r.toInt("logsequence"));
    EXPECT_EQ(seqs.size(), size_t(workstations * logins));
}

TEST_F(LoginRows, ActionLogAppendsToTheLatestOpenRowOnly)
{
    logIn("1", "E1");
    db().call("Radiology..SP_Radiology_UserLogin_Update", {"E1"}); // closed
    db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, Remarks) VALUES (2, 'E1', NULL)");
    db().call("Radiology..sp_Radio_AppendLogRemarks", {"E1", "Open Assessment Entry; "});
    db().call("Radiology..sp_Radio_AppendLogRemarks", {"e1", "Click Save; "});
    const auto r = rows();
    EXPECT_EQ(r[0].text("Remarks"), "LogIn:");
    EXPECT_FALSE(r[0].isNull("LogOutDate"));
    EXPECT_EQ(r[1].text("Remarks"), "Open Assessment Entry; Click Save; ");
    // After log-out nothing is appended.
    db().call("Radiology..SP_Radiology_UserLogin_Update", {"E1"});
    db().call("Radiology..sp_Radio_AppendLogRemarks", {"E1", "late; "});
    EXPECT_EQ(rows()[1].text("Remarks"), "Open Assessment Entry; Click Save; ");
}

TEST_F(DbFixture, WorkstationAccessSavesAndReadsByOsUser)
{
    EXPECT_TRUE(db().call("Radiology..Sp_RadioAccess", {"2", "clerk1"}).empty());
    db().call("Radiology..Sp_RadioAccess", {"1", "clerk1", "0", "1", "1"});
    db().call("Radiology..Sp_RadioAccess", {"1", "CLERK1", "1", "1", "0"});
    const auto r = db().call("Radiology..Sp_RadioAccess", {"2", "Clerk1"});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.first().text("ResultEntry"), "1");
    EXPECT_EQ(r.first().text("PrevResults"), "0");
}

TEST_F(DbFixture, AccountsCheckPasswordsWithoutTellingWhichPartWasWrong)
{
    givenEmployee("E7", "clerk", "s3cret", {11});
    EXPECT_TRUE(server::authenticate(db(), "CLERK", "s3cret").has_value());
    EXPECT_FALSE(server::authenticate(db(), "clerk", "S3CRET").has_value());
    EXPECT_FALSE(server::authenticate(db(), "nobody", "s3cret").has_value());
    // Only a salted hash is stored.
    const auto row = db().query("SELECT * FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = 'E7'").first();
    EXPECT_NE(row.text("PasswordHash"), "s3cret");
    EXPECT_FALSE(row.text("PasswordSalt").isEmpty());
    givenEmployee("E8", "clerk2", "s3cret", {11});
    EXPECT_NE(db().query("SELECT PasswordHash FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = 'E8'")
                  .first()
                  .text("PasswordHash"),
              row.text("PasswordHash"));
}

TEST_F(DbFixture, DemoDepartmentIsCompleteAndMarked)
{
    loadDemo();
    EXPECT_TRUE(server::isDemoDatabase(db()));
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadioSetup").toInt(), 7);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadiologyRevenues").toInt(), 7);
    EXPECT_GE(db().scalar("SELECT count(*) FROM BUILD_FILE..tbCoDoctor WHERE Radiologist = 'Y'").toInt(), 2);
    EXPECT_GE(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadiologyRequests").toInt(), 5);
    for (const char* login : {"admin", "xray", "ctscan", "drreyes", "sono", "cashier", "filmroom"})
        EXPECT_TRUE(server::authenticate(db(), login, "demo").has_value()) << login;
    // Every section's default radiologist is a radiologist of the doctor list.
    EXPECT_EQ(db().scalar("SELECT Radiologist FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = "
                          "(SELECT Code FROM RADIOLOGY..tbNUDefaultRadiologist)")
                  .toString(),
              "Y");
}

// What a log-in costs does not tell whether the name exists: an unknown name
// costs the rounds of a current hash. An older hash gets today's rounds at
// its next successful log-in.
TEST_F(LoginRows, UnknownNamesCostAsMuchAsKnownOnesAndOldHashesAreUpgraded)
{
    server::setPasswordIterations(3000);
    server::Account clerk{"E1", "clerk", "CRUZ", "ANA", "", "AC", "|IMG|", "", false};
    server::createAccount(db(), clerk, "right", 3000);
    const auto cost = [&](const char* login, const char* password) {
        const quint64 before = server::passwordRoundsSpent();
        server::authenticate(db(), login, password);
        return server::passwordRoundsSpent() - before;
    };
    EXPECT_EQ(cost("clerk", "wrong"), 3000u);
    EXPECT_EQ(cost("nobody", "wrong"), 3000u);
    EXPECT_EQ(cost("clerk", "right"), 3000u);

    server::Account old{"E2", "old", "SY", "BEN", "", "BS", "|IMG|", "", false};
    server::createAccount(db(), old, "secret", 1000);
    EXPECT_TRUE(server::authenticate(db(), "old", "secret").has_value());
    EXPECT_EQ(db().scalar("SELECT Iterations FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = 'E2'").toInt(), 3000);
    EXPECT_EQ(cost("old", "secret"), 3000u);
    EXPECT_TRUE(server::authenticate(db(), "old", "secret").has_value());
    EXPECT_FALSE(server::authenticate(db(), "old", "Secret").has_value());
    server::setPasswordIterations(1000);
}

// The demo users' hashes have today's rounds but cost a first start nothing.
TEST_F(LoginRows, TheDemoUsersHashesAreComputedOnceWithTodaysRounds)
{
    const quint64 before = server::passwordRoundsSpent();
    // Loaded as a start loads it: on the department's upkeep's connection.
    db::ConnectionConfig upkeep = config_;
    upkeep.administrative = true;
    const auto loading = db::Database::open(upkeep, std::make_shared<db::SaveKeeper>());
    loading->actAsSystem();
    server::createDemoDepartment(*loading, {});
    EXPECT_EQ(server::passwordRoundsSpent(), before);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM PASSWORD..tbEmployeeLogin WHERE Iterations = ?",
                          {server::defaultPasswordIterations})
                  .toInt(),
              7);
    EXPECT_EQ(db().scalar("SELECT count(DISTINCT PasswordSalt) FROM PASSWORD..tbEmployeeLogin").toInt(), 7);
    EXPECT_TRUE(server::authenticate(db(), "admin", "demo").has_value());
}

// The demo built afresh (the tests' shared copies may be older than the
// code that builds it): every admission has its row of the sections' flags,
// as the admission system writes one, so that none is under cash basis
// everywhere by an omission of the demo.
TEST_F(LoginRows, TheDemoBuiltAfreshGivesEveryAdmissionItsFlagsRow)
{
    server::DemoOptions o;
    o.passwordIterations = 1000;
    o.dictionary = false;
    db::ConnectionConfig upkeep = config_;
    upkeep.administrative = true;
    const auto loading = db::Database::open(upkeep, std::make_shared<db::SaveKeeper>());
    loading->actAsSystem();
    server::createDemoDepartment(*loading, o);
    ASSERT_GT(db().scalar("SELECT COUNT(*) FROM PATIENT_DATA..tbPatient").toInt(), 0);
    QStringList without;
    for (const db::Row& r : db().query("SELECT p.IdNum FROM PATIENT_DATA..tbPatient p WHERE NOT EXISTS"
                                       " (SELECT 1 FROM PATIENT_DATA..tbPatient2 x WHERE x.IdNum = p.IdNum)"))
        without << r.text("IdNum");
    EXPECT_EQ(without, QStringList{});
}

TEST(ServerOpen, NewInstallationGetsTheDemoAndAnUpgradeKeepsData)
{
    server::registerAll();
    auto config = test::freshConfig();
    {
        auto d = server::openDepartment(config, true);
        EXPECT_TRUE(server::isDemoDatabase(*d));
        d->exec("UPDATE PATIENT_DATA..tbHospitalInfo SET Company = 'ST. LUKE'");
    }
    auto again = server::openDepartment(config, true);
    EXPECT_EQ(again->scalar("SELECT Company FROM PATIENT_DATA..tbHospitalInfo").toString(), "ST. LUKE");
    EXPECT_EQ(again->scalar("SELECT count(*) FROM PATIENT_DATA..tbHospitalInfo").toInt(), 1);
}

// A start's upkeep of the department (its creation, the demo, an upgrade)
// holds no clerk: it runs on a connection whose transactions a pause of a
// busy machine between two statements does not end, where a clerk's save
// left idle is ended well inside another workstation's wait for the lock.
TEST(ServerOpen, TheStartPreparesTheDepartmentOnAConnectionAPauseDoesNotEnd)
{
    if (test::testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file has no server to end a session";
    server::registerAll();
    const auto config = test::freshConfig();
    const auto idleLimitMs = [](db::Database& d) {
        return d.scalar("SELECT CAST(setting AS INTEGER) FROM pg_catalog.pg_settings"
                        " WHERE name = 'idle_in_transaction_session_timeout'")
            .toInt();
    };
    EXPECT_GE(idleLimitMs(*server::openDepartment(config, true)), 5 * 60 * 1000);
    const auto clerk = db::Database::open(config);
    EXPECT_GT(idleLimitMs(*clerk), 0);
    EXPECT_LT(idleLimitMs(*clerk), clerk->config().lockWaitMs);
}

// A first start that stops after the tables were created (a crash, a failing
// step) leaves nothing that the next start does not finish: nobody is ever
// locked out of a department that has tables but no users.
TEST(ServerOpen, AFirstStartStoppedMidwayIsFinishedByTheNextStart)
{
    server::registerAll();
    auto config = test::freshConfig();
    {
        // What an interrupted first start left: the tables, and a row the
        // demo will collide with halfway through.
        auto d = db::Database::open(config);
        db::migrate(*d);
        d->exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName) VALUES ('DR001', 'IN THE WAY')");
    }
    EXPECT_THROW(server::openDepartment(config, true), db::ConstraintError);
    {
        auto d = db::Database::open(config);
        EXPECT_EQ(d->scalar("SELECT count(*) FROM PASSWORD..tbEmployeeLogin").toInt(), 0);
        EXPECT_EQ(d->scalar("SELECT count(*) FROM PATIENT_DATA..tbHospitalInfo").toInt(), 0);
        d->exec("DELETE FROM BUILD_FILE..tbCoDoctor");
    }
    auto d = server::openDepartment(config, true);
    EXPECT_TRUE(server::isDemoDatabase(*d));
    EXPECT_TRUE(server::authenticate(*d, "admin", "demo").has_value());
}

// Every hospital database is checked at start: one emptied (a file cut to
// nothing, a schema dropped) is named, and nothing is written to the others.
TEST(ServerOpen, AnEmptiedDatabaseIsNamedAndNothingIsWritten)
{
    server::registerAll();
    for (const QString name : {"PASSWORD", "RADIOLOGY"}) {
        auto config = test::freshConfig();
        const db::DatabaseMapping* m = db::findDatabase(name);
        ASSERT_TRUE(m);
        {
            auto d = server::openDepartment(config, true);
            if (d->backend() == db::Backend::PostgreSQL) {
                d->ddl(QString("DROP SCHEMA %1 CASCADE").arg(m->pgSchema));
                d->ddl(QString("CREATE SCHEMA %1").arg(m->pgSchema));
            } else if (!m->tablePrefix.isEmpty()) {
                // One file holds every database: this one's tables go.
                for (const db::Row& r : d->query("SELECT name FROM main.sqlite_master WHERE type = 'table'"
                                                 " AND substr(name, 1, ?) = ?",
                                                 {m->tablePrefix.size(), m->tablePrefix}))
                    d->ddl(QString("DROP TABLE main.\"%1\"").arg(r.text("name")));
            }
        }
        if (config.backend == db::Backend::SQLite && m->tablePrefix.isEmpty()) {
            ASSERT_TRUE(QFile::resize(QDir(config.dataDir).filePath(m->sqliteFile), 0));
        }
        try {
            server::openDepartment(config, true);
            ADD_FAILURE() << name.toStdString() << ": opened";
        } catch (const db::DamagedDatabaseError& e) {
            const QString where = config.backend == db::Backend::SQLite ? m->sqliteFile : "schema " + m->pgSchema;
            EXPECT_TRUE(e.where().contains(where)) << e.where().toStdString();
        }
        if (name == "PASSWORD") {
            auto d = db::Database::open(config);
            EXPECT_FALSE(d->tableExists("PASSWORD..tbEmployeeLogin")); // not created again over the loss
        }
    }
}

} // namespace
