// A save that writes to several hospital databases commits as one: a failure
// midway or a program killed at any moment leaves all of it or nothing.
#include "platform/db/database.h"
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

} // namespace
