// A save that writes to several hospital databases commits as one: a failure
// midway or a program killed at any moment leaves all of it or nothing.
#include "platform/db/database.h"
#include "support/pgproxy.h"
#include "support/testdb.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <random>

using namespace talvir::db;
using talvir::test::TestDatabase;

namespace {

void createTables(Database& d)
{
    d.dialect().prepareDatabase(d);
    d.ddl("CREATE TABLE IF NOT EXISTS RADIOLOGY..tbCommitA (K INTEGER NOT NULL PRIMARY KEY)");
    d.ddl("CREATE TABLE IF NOT EXISTS NUCLEAR..tbCommitB (K INTEGER NOT NULL PRIMARY KEY)");
}

// One save: the same key into a table of each of two databases.
void save(Database& d, qint64 k)
{
    Transaction tx(d);
    d.exec("INSERT INTO RADIOLOGY..tbCommitA (K) VALUES (?)", {k});
    d.exec("INSERT INTO NUCLEAR..tbCommitB (K) VALUES (?)", {k});
    tx.commit();
}

QList<qint64> keys(Database& d, const char* table)
{
    QList<qint64> out;
    for (const Row& r : d.query(QStringLiteral("SELECT K FROM %1 ORDER BY K").arg(QLatin1String(table))))
        out << r.toLongLong("K");
    return out;
}

TEST(Commit, ASaveOverTwoDatabasesThatFailsMidwayLeavesNothing)
{
    TestDatabase store;
    auto d = store.open();
    createTables(*d);
    save(*d, 1);
    // The second write fails (the key is taken) after the first succeeded.
    EXPECT_THROW(
        {
            Transaction tx(*d);
            d->exec("INSERT INTO RADIOLOGY..tbCommitA (K) VALUES (2)");
            d->exec("INSERT INTO NUCLEAR..tbCommitB (K) VALUES (1)");
            tx.commit();
        },
        DbError);
    EXPECT_EQ(keys(*d, "RADIOLOGY..tbCommitA"), QList<qint64>{1});
    EXPECT_EQ(keys(*d, "NUCLEAR..tbCommitB"), QList<qint64>{1});
}

// The writer of the test below, run as a separate process: saves one key
// after another until it is killed.
TEST(Commit, WriterProcess)
{
    const QString dir = qEnvironmentVariable("TALVIR_COMMIT_WRITER_DIR");
    const QString database = qEnvironmentVariable("TALVIR_COMMIT_WRITER_DB");
    if (dir.isEmpty() && database.isEmpty())
        GTEST_SKIP() << "started by Commit.AProgramKilledWhileSavingLeavesWholeSavesOnly";
    ConnectionConfig c = talvir::test::testServerConfig(database);
    if (!dir.isEmpty()) {
        c = ConnectionConfig();
        c.dataDir = dir;
    }
    auto d = Database::open(c);
    for (qint64 k = 1;; ++k)
        save(*d, k);
}

TEST(Commit, AProgramKilledWhileSavingLeavesWholeSavesOnly)
{
    TestDatabase store;
    {
        auto d = store.open();
        createTables(*d);
    }
    std::mt19937 random(20261212);
    for (int round = 0; round < 4; ++round) {
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (store.config().backend == Backend::SQLite)
            env.insert("TALVIR_COMMIT_WRITER_DIR", store.config().dataDir);
        else
            env.insert("TALVIR_COMMIT_WRITER_DB", store.config().database);
        writer.setProcessEnvironment(env);
        writer.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Commit.WriterProcess"});
        ASSERT_TRUE(writer.waitForStarted());
        // Killed at a moment the test does not choose, once saves are under way.
        auto d = store.open();
        const qint64 before = keys(*d, "RADIOLOGY..tbCommitA").size();
        for (int wait = 0; wait < 500 && keys(*d, "RADIOLOGY..tbCommitA").size() < before + 5; ++wait)
            QThread::msleep(10);
        QThread::msleep(std::uniform_int_distribution<int>(0, 40)(random));
        writer.kill();
        writer.waitForFinished();
        d.reset();
        d = store.open();
        const QList<qint64> a = keys(*d, "RADIOLOGY..tbCommitA");
        EXPECT_GT(a.size(), before) << "the writer saved nothing";
        EXPECT_EQ(a, keys(*d, "NUCLEAR..tbCommitB")) << "round " << round;
        // The next round's writer starts after the keys written so far.
        d->exec("DELETE FROM RADIOLOGY..tbCommitA");
        d->exec("DELETE FROM NUCLEAR..tbCommitB");
    }
}

// On SQLite the databases share one file in write-ahead-log mode: a commit
// is that file's one atomic append, whatever databases the save touched. Every
// connection keeps the log bounded (a checkpoint every 1,000 pages, the log
// cut back to 64 MB when it starts over) and flushes a commit before it
// returns, so that it survives a power cut.
TEST(Commit, TheEmbeddedDepartmentIsOneFileWithAWriteAheadLog)
{
    if (talvir::test::testBackend() != Backend::SQLite)
        GTEST_SKIP() << "about the embedded backend's files";
    TestDatabase store;
    auto d = store.open();
    createTables(*d);
    save(*d, 1);
    EXPECT_EQ(d->scalar("PRAGMA journal_mode").toString(), "wal");
    const auto other = store.open();
    for (Database* connection : {d.get(), other.get()}) {
        EXPECT_EQ(connection->scalar("PRAGMA journal_size_limit").toLongLong(), 64LL * 1024 * 1024);
        EXPECT_EQ(connection->scalar("PRAGMA wal_autocheckpoint").toInt(), 1000);
        EXPECT_EQ(connection->scalar("PRAGMA synchronous").toInt(), 2) << "FULL";
    }
    EXPECT_EQ(d->query("PRAGMA database_list").size(), 1);
    EXPECT_EQ(QDir(store.config().dataDir).entryList({"*.db"}, QDir::Files), QStringList{"radiology.db"});
}

// Another workstation of the test below, run as a separate process: opens
// the department, says so, and stays idle until it is killed.
TEST(Commit, IdleWorkstationProcess)
{
    const QString dir = qEnvironmentVariable("TALVIR_IDLE_WORKSTATION_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "started by Commit.AProgramsLastCloseEmptiesTheWriteAheadLog";
    ConnectionConfig c;
    c.dataDir = dir;
    auto d = Database::open(c);
    QFile(QDir(dir).filePath("idle-open")).open(QIODevice::WriteOnly);
    for (;;)
        QThread::sleep(1);
}

// The next start reads the whole write-ahead log the last saves left. A
// program's last connection empties it as it closes, also while another
// workstation still has the file open (SQLite's own checkpoint at a close
// is skipped when it sees another connection, so two workstations closing
// at once both left it).
TEST(Commit, AProgramsLastCloseEmptiesTheWriteAheadLog)
{
    if (talvir::test::testBackend() != Backend::SQLite)
        GTEST_SKIP() << "about the embedded backend's files";
    TestDatabase store;
    auto d = store.open();
    createTables(*d);
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALVIR_IDLE_WORKSTATION_DIR", store.config().dataDir);
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=Commit.IdleWorkstationProcess"});
    ASSERT_TRUE(other.waitForStarted());
    const QDir dir(store.config().dataDir);
    for (int wait = 0; wait < 1000 && !dir.exists("idle-open"); ++wait)
        QThread::msleep(10);
    ASSERT_TRUE(dir.exists("idle-open"));
    for (qint64 k = 1; k <= 200; ++k)
        save(*d, k);
    const QString log = dir.filePath("radiology.db-wal");
    ASSERT_GT(QFileInfo(log).size(), 0);
    d.reset();
    EXPECT_EQ(QFileInfo(log).size(), 0) << "the log the saves left stays for the next start to read";
    other.kill();
    other.waitForFinished();
    // Nothing of the saves was lost with the log.
    d = store.open();
    EXPECT_EQ(keys(*d, "RADIOLOGY..tbCommitA").size(), 200);
}


// The connection ends as a save commits on a department's server: the
// server may have committed it before the answer was lost. The workstation
// opens the connection again at once and asks the server what became of the
// save before it says anything: committed, the commit returns as any does
// (its rows read where they came); undone, it fails as a lost connection
// (nothing of it written); where the server cannot be asked, the outcome is
// unknown and said so, and the next save asks first, refusing once if the
// earlier one was written, so that nothing is written twice.
class CommitOutcome : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (talvir::test::testBackend() != Backend::PostgreSQL)
            GTEST_SKIP() << "a file's commit has no answer to lose";
        store = std::make_unique<TestDatabase>(TestDatabase::Content::Migrated);
        admin = store->open();
        admin->actAsSystem();
        createTables(*admin);
        proxy = std::make_unique<talvir::test::PgProxy>();
        d = Database::open(proxy->configFor(store->config()));
        d->actAsSystem();
        drawn = d->nextNumber(counter); // the counter exists: a save's draw goes with its commit
    }
    // A save of key k: a row written, then the commit, or a draw sent with
    // the commit (the entry forms' road), whose number it gives.
    qint64 saveWith(bool drawAtTheCommit, qint64 k)
    {
        Transaction tx(*d);
        d->exec("INSERT INTO RADIOLOGY..tbCommitA (K) VALUES (?)", {k});
        qint64 number = 0;
        if (drawAtTheCommit)
            tx.commitWith([&] { number = d->nextNumber(counter); });
        else
            tx.commit();
        return number;
    }
    bool saved(qint64 k)
    {
        return admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbCommitA WHERE K = ?", {k}).toInt() == 1;
    }
    qint64 counterValue()
    {
        return admin->scalar("SELECT Value FROM RADIOLOGY..tbCounters WHERE CounterName = ?", {counter}).toLongLong();
    }

    const QString counter = QStringLiteral("test.outcome");
    qint64 drawn = 0;
    std::unique_ptr<TestDatabase> store;
    std::unique_ptr<Database> admin;
    std::unique_ptr<talvir::test::PgProxy> proxy;
    std::unique_ptr<Database> d;
};

TEST_F(CommitOutcome, AnAnswerLostAtTheCommitIsAskedOfTheServerBeforeAnythingIsSaid)
{
    using Cut = talvir::test::PgProxy::Cut;
    enum class Said { Saved, SavedAnswerLost, NotSaved };
    struct Case {
        const char* name;
        Cut cut;
        bool draw;
        Said said;
    };
    const Case cases[] = {
        {"the ready lost after the commit's answer", Cut::AfterTheCommit, false, Said::Saved},
        {"the commit's answer lost", Cut::AtTheCommit, false, Said::Saved},
        {"the whole round lost", Cut::WholeRound, false, Said::Saved},
        {"the commit never reached the server", Cut::BeforeTheCommit, false, Said::NotSaved},
        {"draw: the ready lost after the commit's answer", Cut::AfterTheCommit, true, Said::Saved},
        {"draw: the commit's answer lost", Cut::AtTheCommit, true, Said::Saved},
        {"draw: the whole round lost", Cut::WholeRound, true, Said::SavedAnswerLost},
        {"draw: the commit never reached the server", Cut::BeforeTheCommit, true, Said::NotSaved},
    };
    qint64 k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        const qint64 before = counterValue();
        proxy->cutNextCommit(c.cut);
        Said said = Said::Saved;
        qint64 number = 0;
        try {
            number = saveWith(c.draw, k);
        } catch (const CommittedAnswerLostError& e) {
            EXPECT_TRUE(e.replacesSentence());
            EXPECT_TRUE(e.advice().contains("Do not save it again")) << e.advice().toStdString();
            said = Said::SavedAnswerLost;
        } catch (const ConnectionLostError& e) {
            EXPECT_FALSE(e.replacesSentence()) << "an undone save was told as unknown";
            EXPECT_TRUE(e.advice().contains("keeps trying")) << e.advice().toStdString();
            said = Said::NotSaved;
        }
        EXPECT_TRUE(proxy->cutDone());
        EXPECT_EQ(int(said), int(c.said));
        EXPECT_EQ(saved(k), c.said != Said::NotSaved);
        if (c.draw && c.said == Said::Saved) {
            EXPECT_EQ(number, before + 1);
            EXPECT_EQ(counterValue(), before + 1);
        }
        EXPECT_EQ(d->transactionDepth(), 0);
        // The connection was opened again at once: the next save goes on.
        ++k;
        saveWith(c.draw, k);
        EXPECT_TRUE(saved(k));
    }
}

TEST_F(CommitOutcome, AnOutcomeNotKnownIsSaidSoAndTheNextSaveAsksFirst)
{
    using Cut = talvir::test::PgProxy::Cut;
    for (const bool draw : {false, true}) {
        SCOPED_TRACE(draw ? "draw at the commit" : "plain commit");
        // Written: the server cannot be reached to ask.
        const qint64 k = draw ? 10 : 20;
        proxy->cutNextCommit(Cut::WholeRound, true);
        try {
            saveWith(draw, k);
            ADD_FAILURE() << "a save whose outcome is not known was reported saved";
        } catch (const CommitOutcomeUnknownError& e) {
            EXPECT_TRUE(e.replacesSentence());
            EXPECT_TRUE(e.advice().contains("may be saved or not")) << e.advice().toStdString();
        }
        EXPECT_TRUE(saved(k));
        // Still away: the next save fails as any save without the server.
        EXPECT_THROW(saveWith(draw, k + 1), ConnectionLostError);
        proxy->setDown(false);
        // Back: the earlier save was written, so this one is refused once.
        EXPECT_THROW(saveWith(draw, k + 1), EarlierSaveWrittenError);
        EXPECT_FALSE(saved(k + 1));
        saveWith(draw, k + 1);
        EXPECT_TRUE(saved(k + 1));

        // Undone: the commit never reached the server, which then went away.
        proxy->cutNextCommit(Cut::BeforeTheCommit, true);
        EXPECT_THROW(saveWith(draw, k + 2), CommitOutcomeUnknownError);
        proxy->setDown(false);
        saveWith(draw, k + 2); // asked first: undone, so it is saved now
        EXPECT_TRUE(saved(k + 2));
    }
}

// A server still starting answers the connection's settings with an error
// of its own: that is the server not back yet, said as such, and the next
// statement tries again.
TEST_F(CommitOutcome, AConnectionThatMeetsTheServerStillStartingIsTheServerNotBack)
{
    const qint64 pid = d->scalar("SELECT pg_backend_pid()").toLongLong();
    ASSERT_TRUE(admin->scalar("SELECT pg_terminate_backend(?, 10000)", {pid}).toBool());
    proxy->failNextSettings();
    try {
        d->scalar("SELECT 1");
        ADD_FAILURE() << "read on a connection whose settings failed";
    } catch (const ConnectionLostError& e) {
        EXPECT_TRUE(e.advice().contains("keeps trying")) << e.advice().toStdString();
    } catch (const DbError& e) {
        ADD_FAILURE() << "not said as the server away: " << e.message().toStdString();
    }
    EXPECT_EQ(d->scalar("SELECT 1").toInt(), 1);
}

} // namespace
