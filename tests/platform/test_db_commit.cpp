// A save that writes to several hospital databases commits as one: a failure
// midway or a program killed at any moment leaves all of it or nothing.
#include "commitsupport.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "platform/db/saverecords.h"
#include "platform/ui/ui.h"
#include "support/ownserver.h"
#include "support/pgproxy.h"
#include "support/testdb.h"
#include "support/waiting.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <iostream>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace talvir::db;
using namespace talvir::test::commits;
using talvir::test::TestDatabase;
using talvir::test::Wire;

namespace {

// The checks a test defers to a save's commit, as a slow constraint would,
// so that the commit takes its time at the server.
enum class AtTheCommit {
    Slow,    // 2.5 s, then a negative K is refused
    Long,    // a minute
    AsAsked, // 3 s where the transaction set talvir.slow_commit on
};

// Each check is the whole text of its two statements: nothing is joined in.
// "" or what the server refused.
std::string deferToTheCommit(Database& admin, AtTheCommit check)
{
    struct Statements {
        const char* function;
        const char* trigger;
    };
    const Statements statements = [check]() -> Statements {
        switch (check) {
        case AtTheCommit::Slow:
            return {"CREATE FUNCTION radiology.slowcommit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                    "PERFORM pg_sleep(2.5); IF NEW.K < 0 THEN RAISE EXCEPTION 'refused at the commit'; END IF; "
                    "RETURN NULL; END $$",
                    "CREATE CONSTRAINT TRIGGER slowcommit AFTER INSERT ON radiology.tbcommita DEFERRABLE "
                    "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION radiology.slowcommit()"};
        case AtTheCommit::Long:
            return {"CREATE FUNCTION radiology.longcommit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                    "PERFORM pg_sleep(60); RETURN NULL; END $$",
                    "CREATE CONSTRAINT TRIGGER longcommit AFTER INSERT ON radiology.tbcommita DEFERRABLE "
                    "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION radiology.longcommit()"};
        case AtTheCommit::AsAsked:
            break;
        }
        return {"CREATE FUNCTION radiology.crashcommit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF current_setting('talvir.slow_commit', true) = 'on' THEN PERFORM pg_sleep(3); END IF; "
                "RETURN NULL; END $$",
                "CREATE CONSTRAINT TRIGGER crashcommit AFTER INSERT ON radiology.tbcrashsaves DEFERRABLE "
                "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION radiology.crashcommit()"};
    }();
    QSqlQuery q(admin.qt());
    if (!q.exec(QString::fromUtf8(statements.function)) || !q.exec(QString::fromUtf8(statements.trigger)))
        return q.lastError().text().toStdString();
    return {};
}

// `step` fails as the server away, which the program keeps trying (what was
// typed stays), never as a refusal or as a save that may be written.
void expectServerAway(const std::function<void()>& step, const char* ifNot)
{
    try {
        step();
        ADD_FAILURE() << ifNot;
    } catch (const ConnectionLostError& e) {
        EXPECT_FALSE(e.replacesSentence()) << "told as unknown";
        EXPECT_TRUE(e.advice().contains("keeps trying")) << e.advice().toStdString();
    } catch (const DbError& e) {
        ADD_FAILURE() << "not said as the server away: " << e.message().toStdString();
    }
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
        // Killed at a moment the test does not choose, once saves are under
        // way: a writer that saved nothing would be killed before any save
        // and prove nothing, so the round fails there. The pause after is
        // no wait for anything: it only makes the moment of the kill fall
        // anywhere in a save.
        auto d = store.open();
        const qint64 before = keys(*d, "RADIOLOGY..tbCommitA").size();
        if (!talvir::test::waitUntil([&] { return keys(*d, "RADIOLOGY..tbCommitA").size() >= before + 5; })) {
            writer.kill();
            writer.waitForFinished();
            FAIL() << "round " << round << ": the writer saved nothing: "
                   << writer.readAllStandardError().toStdString();
        }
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
        EXPECT_EQ(connection->scalar("PRAGMA synchronous").toInt(), 2) << "FULL";
    }
    // A commit that leaves the log past 1,000 pages copies them into the
    // file before it returns, on either connection.
    const QString file = QDir(store.config().dataDir).filePath("radiology.db");
    d->ddl("CREATE TABLE RADIOLOGY..tbBulk (B BLOB)");
    for (Database* connection : {d.get(), other.get()}) {
        const qint64 before = QFileInfo(file).size();
        Transaction tx(*connection);
        connection->exec("INSERT INTO RADIOLOGY..tbBulk (B) VALUES (zeroblob(5000000))");
        tx.commit();
        EXPECT_GT(QFileInfo(file).size(), before + 4000000) << "the log was not copied into the file";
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
    talvir::test::waitUntil([&] { return dir.exists("idle-open"); });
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

// The cuts, over a plain connection and over TLS as a department's
// workstations connect: a connection that TLS carried ends without TLS's
// closing word, and the driver says so in words of its own; every answer is
// the same.
class CommitCuts : public CommitOutcome, public ::testing::WithParamInterface<Wire> {
  protected:
    Wire wire() const override { return GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(Plain, CommitCuts, ::testing::Values(Wire::Plain));
INSTANTIATE_TEST_SUITE_P(Tls, CommitCuts, ::testing::Values(Wire::Tls));

TEST_P(CommitCuts, AnAnswerLostAtTheCommitIsAskedOfTheServerBeforeAnythingIsSaid)
{
    using Cut = talvir::test::PgProxy::Cut;
    enum class Said { Saved, SavedAnswerLost, NotSaved };
    struct Case {
        const char* name;
        Cut cut;
        bool draw;
        Said said;
        bool serverAway = false; // from the cut on, until the save has answered
    };
    const Case cases[] = {
        {"the ready lost after the commit's answer", Cut::AfterTheCommit, false, Said::Saved},
        // A COMMIT answered as done is done: nothing is asked, so a server
        // away afterwards changes nothing.
        {"the ready lost after the commit's answer, the server away", Cut::AfterTheCommit, false, Said::Saved, true},
        {"the commit's answer lost", Cut::AtTheCommit, false, Said::Saved},
        {"the whole round lost", Cut::WholeRound, false, Said::Saved},
        {"the commit never reached the server", Cut::BeforeTheCommit, false, Said::NotSaved},
        {"the connection ended as the commit was sent", Cut::AsTheCommitIsSent, false, Said::Saved},
        {"draw: the ready lost after the commit's answer", Cut::AfterTheCommit, true, Said::Saved},
        {"draw: the ready lost after the commit's answer, the server away", Cut::AfterTheCommit, true, Said::Saved,
         true},
        {"draw: the commit's answer lost", Cut::AtTheCommit, true, Said::Saved},
        {"draw: the whole round lost", Cut::WholeRound, true, Said::SavedAnswerLost},
        {"draw: the commit never reached the server", Cut::BeforeTheCommit, true, Said::NotSaved},
        {"draw: the connection ended as the commit was sent", Cut::AsTheCommitIsSent, true, Said::SavedAnswerLost},
    };
    qint64 k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        const qint64 before = counterValue();
        proxy->cutNextCommit(c.cut, c.serverAway);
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
        proxy->setDown(false);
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

TEST_P(CommitCuts, AnOutcomeNotKnownIsSaidSoAndTheNextSaveAsksFirst)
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
        // Back, but gone again as it is asked: the next save is refused
        // before anything of it is sent, and says so of itself, naming the
        // earlier save.
        proxy->setDown(false);
        d->setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (sql.contains("tbsavemarks", Qt::CaseInsensitive))
                proxy->setDown(true);
        });
        try {
            const SaveLabel label(*d, {"the next entry", "next"});
            saveWith(draw, k + 1);
            ADD_FAILURE() << "saved while an earlier save's outcome was not known";
        } catch (const CommitOutcomeUnknownError& e) {
            ADD_FAILURE() << "told of itself as maybe saved: " << e.advice().toStdString();
        } catch (const ConnectionLostError& e) {
            EXPECT_TRUE(e.replacesSentence());
            EXPECT_TRUE(e.advice().startsWith("This was not saved: nothing of it was sent.")) << e.advice().toStdString();
            EXPECT_TRUE(e.advice().contains("The earlier save of a record at ")) << e.advice().toStdString();
            EXPECT_FALSE(e.advice().contains("may be saved or not")) << e.advice().toStdString();
        }
        d->setStatementObserver({});
        EXPECT_FALSE(saved(k + 1));
        proxy->setDown(false);
        // Back: the earlier save was written, so this one is refused once.
        expectRefusedAsWritten([&] { saveWith(draw, k + 1); });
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

// A workstation vanishes in the middle of a save (its network or its power
// fails before the COMMIT leaves it) while the server's side of its
// connection stays open: the server process sits in the transaction holding
// the writer lock. The server ends it within seconds, so another
// workstation's save goes through well before its wait for the lock would
// end in "busy"; the vanished workstation, back, learns by the save's mark
// that it was not written, and ends the old process at once when it is
// still there.
TEST_P(CommitCuts, AWorkstationThatVanishesMidSaveHoldsNoOtherSaveUp)
{
    using Cut = talvir::test::PgProxy::Cut;
    // Another workstation's program.
    const auto other = Database::open(store->config(), std::make_shared<SaveKeeper>());
    other->actAsSystem();
    const auto present = [&](qint64 pid) {
        return admin->scalar("SELECT COUNT(*) FROM pg_catalog.pg_stat_activity WHERE pid = ?", {pid}).toInt() == 1;
    };
    // A process the server ended leaves a moment after its lock is free.
    const auto goneSoon = [&](qint64 pid) { return talvir::test::waitUntil([&] { return !present(pid); }); };
    for (const bool backAtOnce : {true, false}) {
        SCOPED_TRACE(backAtOnce ? "back before the server ended its process" : "away until the server ended it");
        const qint64 k = backAtOnce ? 71 : 72;
        const qint64 pid = d->scalar("SELECT pg_backend_pid()").toLongLong();
        const auto saveTheEntry = [&] {
            const SaveLabel label(*d, {"the test entry", QStringLiteral("entry-%1").arg(k)});
            saveWith(false, k);
        };
        proxy->cutNextCommit(Cut::TheWorkstationVanishes, true);
        EXPECT_THROW(saveTheEntry(), CommitOutcomeUnknownError);
        ASSERT_TRUE(proxy->cutDone());
        QElapsedTimer waited;
        if (!backAtOnce) {
            waited.start();
            try {
                Transaction tx(*other);
                other->exec("INSERT INTO RADIOLOGY..tbCommitA (K) VALUES (?)", {k + 100});
                tx.commit();
            } catch (const DbError& e) {
                ADD_FAILURE() << "another workstation's save failed after " << waited.elapsed()
                              << " ms: " << e.message().toStdString();
            }
            EXPECT_LT(waited.elapsed(), 10000) << "held up by the vanished workstation's lock";
            EXPECT_TRUE(saved(k + 100));
            EXPECT_TRUE(goneSoon(pid)) << "the vanished workstation's server process is still there";
        }
        EXPECT_FALSE(saved(k));
        // Back: Save pressed again asks first, learns that the save was not
        // written, and writes it, once.
        proxy->setDown(false);
        waited.start();
        EXPECT_NO_THROW(saveTheEntry());
        if (backAtOnce) {
            EXPECT_LT(waited.elapsed(), 3000) << "the old process was not ended at once";
        }
        EXPECT_FALSE(present(pid));
        EXPECT_TRUE(saved(k));
        EXPECT_FALSE(d->hasPendingSave());
    }
}

// The connection ends as the COMMIT reaches the server, which takes a while
// to commit (a check deferred to the commit): when the workstation asks, the
// server process that holds the save is still at it. It is waited for, and
// the answer is what became of the save, never a guess.
TEST_F(CommitOutcome, AServerProcessStillCommittingIsWaitedForAndItsOutcomeTold)
{
    using Cut = talvir::test::PgProxy::Cut;
    ASSERT_EQ(deferToTheCommit(*admin, AtTheCommit::Slow), "");
    struct Case {
        const char* name;
        qint64 k; // negative: the commit fails once it has waited
        bool draw;
    };
    const Case cases[] = {
        {"committed", 31, false},
        {"undone at the commit", -31, false},
        {"draw: committed", 32, true},
        {"draw: undone at the commit", -32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        proxy->cutNextCommit(Cut::AsTheCommitIsSent);
        bool told = false, toldSaved = false;
        try {
            saveWith(c.draw, c.k);
            told = toldSaved = true;
        } catch (const CommittedAnswerLostError&) {
            told = toldSaved = true;
        } catch (const CommitOutcomeUnknownError& e) {
            ADD_FAILURE() << "not learned: " << e.message().toStdString();
        } catch (const ConnectionLostError&) {
            told = true;
        }
        EXPECT_TRUE(proxy->cutDone());
        EXPECT_TRUE(told);
        EXPECT_EQ(toldSaved, saved(c.k)) << "the clerk was told what did not happen";
        EXPECT_EQ(saved(c.k), c.k > 0);
    }
}

// A save whose outcome could not be learned is kept in the workstation's
// data folder with what it was: the next program (or log-in) takes it up,
// asks the server and tells the clerk what became of it; a save that only
// another database could answer for is said once and let go.
TEST_F(CommitOutcome, APendingSaveOutlivesTheProgramAndIsToldAtTheNextLogIn)
{
    using Cut = talvir::test::PgProxy::Cut;
    const QDir pending(talvir::paths::dataFolder() + "/unfinished-saves");
    const auto files = [&] { return pending.entryList({"*.json"}, QDir::Files); };
    const auto reopen = [&] {
        SaveKeeper::startProgramAgain();
        d = Database::open(proxy->configFor(store->config()));
        d->actAsSystem();
    };
    struct Case {
        const char* name;
        Cut cut;
        bool written;
    };
    const Case cases[] = {
        {"written", Cut::WholeRound, true},
        {"not written", Cut::BeforeTheCommit, false},
    };
    qint64 k = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        {
            const SaveLabel label(*d, {"the test entry", QStringLiteral("entry-%1").arg(k)});
            proxy->cutNextCommit(c.cut, true);
            EXPECT_THROW(saveWith(false, k), CommitOutcomeUnknownError);
        }
        ASSERT_EQ(files().size(), 1);
        struct stat mode {};
        ASSERT_EQ(::stat(QFile::encodeName(pending.filePath(files().first())).constData(), &mode), 0);
        EXPECT_EQ(mode.st_mode & 0077, 0u) << "readable by others: " << std::oct << mode.st_mode;
        ASSERT_EQ(::stat(QFile::encodeName(pending.path()).constData(), &mode), 0);
        EXPECT_EQ(mode.st_mode & 0077, 0u) << "the folder open to others: " << std::oct << mode.st_mode;
        // The program closes; it starts again once the server is back, and
        // the clerk logs in.
        d.reset();
        proxy->setDown(false);
        reopen();
        d->adoptPendingSaves();
        const std::vector<SettledSave> told = d->takeSettledSaves();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(int(told.front().outcome), int(c.written ? SaveOutcome::Written : SaveOutcome::NotWritten));
        EXPECT_TRUE(tellSettled(told.front()).contains("the test entry"));
        EXPECT_FALSE(d->hasPendingSave());
        EXPECT_TRUE(files().isEmpty());
        EXPECT_EQ(saved(k), c.written);
        // Nothing left to ask: saves go on.
        saveWith(false, k + 200);
        EXPECT_TRUE(saved(k + 200));
        EXPECT_TRUE(d->takeSettledSaves().empty());
    }

    // A pending save of another database: said once, and let go.
    proxy->cutNextCommit(Cut::WholeRound, true);
    EXPECT_THROW(saveWith(false, 60), CommitOutcomeUnknownError);
    d.reset();
    proxy->setDown(false);
    {
        ASSERT_EQ(files().size(), 1);
        QFile file(pending.filePath(files().first()));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray text = file.readAll();
        text.replace(store->config().database.toUtf8(), "some_other_department");
        file.resize(0);
        file.write(text);
    }
    reopen();
    d->adoptPendingSaves();
    const std::vector<SettledSave> told = d->takeSettledSaves();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(int(told.front().outcome), int(SaveOutcome::CannotTell));
    EXPECT_TRUE(tellSettled(told.front()).contains("another database")) << tellSettled(told.front()).toStdString();
    EXPECT_TRUE(files().isEmpty());
    saveWith(false, 61);
    EXPECT_TRUE(saved(61));
}

// A write that repeats nothing a user entered, as the action log line of a
// screen opened, the log-in row's closing at a log-off, an exit, a lock or
// an unlock writes it.
void sideWrite(Database& d, qint64 k)
{
    const SideWrite side(d);
    Transaction tx(d);
    d.exec("INSERT INTO NUCLEAR..tbCommitB (K) VALUES (?)", {k});
    tx.commit();
}

// Between a save whose answer was lost and the question of what became of
// it, the program writes on: side writes on the same connection (also once
// the server ended it and it was opened again), another connection's save.
// None of it changes the answer: asked at the next Save, by the poll or at
// the next log-in after the program closed, a written save is told written
// and never written again; an unwritten one is told not written and, entered
// again, written once.
TEST_F(CommitOutcome, NothingWrittenAfterALostAnswerChangesWhatItIsToldOf)
{
    using Cut = talvir::test::PgProxy::Cut;
    admin->ddl("CREATE TABLE RADIOLOGY..tbEntries (K INTEGER NOT NULL)");
    enum class Between { SideWrite, SideWriteOnAReopenedConnection, AnotherConnectionsSave };
    enum class Asked { AtTheNextSave, ByThePoll, AtTheNextLogIn };
    const std::pair<Between, const char*> betweens[] = {
        {Between::SideWrite, "a side write"},
        {Between::SideWriteOnAReopenedConnection, "a side write on the connection opened again"},
        {Between::AnotherConnectionsSave, "another connection's save"},
    };
    const std::pair<Asked, const char*> questions[] = {
        {Asked::AtTheNextSave, "asked at the next Save"},
        {Asked::ByThePoll, "asked by the poll"},
        {Asked::AtTheNextLogIn, "asked at the next log-in"},
    };
    qint64 k = 0, other = 9000;
    for (const auto& [between, betweenName] : betweens)
        for (const auto& [asked, askedName] : questions)
            for (const bool written : {true, false}) {
                SCOPED_TRACE(std::string(betweenName) + ", " + askedName + (written ? ", written" : ", not written"));
                ++k;
                const auto saveEntry = [&] {
                    const SaveLabel label(*d, {"the test entry", QStringLiteral("entry-%1").arg(k)});
                    Transaction tx(*d);
                    d->exec("INSERT INTO RADIOLOGY..tbEntries (K) VALUES (?)", {k});
                    tx.commit();
                };
                const auto entries = [&] {
                    return admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbEntries WHERE K = ?", {k}).toInt();
                };
                proxy->cutNextCommit(written ? Cut::WholeRound : Cut::BeforeTheCommit, true);
                EXPECT_THROW(saveEntry(), CommitOutcomeUnknownError);
                ASSERT_EQ(entries(), written ? 1 : 0);
                proxy->setDown(false);
                switch (between) {
                case Between::SideWrite:
                    sideWrite(*d, ++other);
                    break;
                case Between::SideWriteOnAReopenedConnection: {
                    const qint64 pid = d->scalar("SELECT pg_backend_pid()").toLongLong();
                    ASSERT_TRUE(admin->scalar("SELECT pg_terminate_backend(?, 10000)", {pid}).toBool());
                    sideWrite(*d, ++other);
                    break;
                }
                case Between::AnotherConnectionsSave: {
                    // Another workstation's program.
                    auto second = Database::open(proxy->configFor(store->config()), std::make_shared<SaveKeeper>());
                    second->actAsSystem();
                    save(*second, ++other);
                    break;
                }
                }
                std::vector<SettledSave> told;
                switch (asked) {
                case Asked::AtTheNextSave:
                    // The clerk presses Save again on the form.
                    if (written)
                        expectRefusedAsWritten(saveEntry);
                    else
                        EXPECT_NO_THROW(saveEntry());
                    EXPECT_TRUE(d->takeSettledSaves().empty()) << "left to tell of an entry the Save settled";
                    break;
                case Asked::ByThePoll:
                    d->askPendingSaves();
                    told = d->takeSettledSaves();
                    break;
                case Asked::AtTheNextLogIn:
                    d.reset();
                    SaveKeeper::startProgramAgain();
                    d = Database::open(proxy->configFor(store->config()));
                    d->actAsSystem();
                    d->adoptPendingSaves();
                    told = d->takeSettledSaves();
                    break;
                }
                if (asked != Asked::AtTheNextSave) {
                    ASSERT_EQ(told.size(), 1u);
                    EXPECT_EQ(int(told.front().outcome),
                              int(written ? SaveOutcome::Written : SaveOutcome::NotWritten));
                    // Entered again as told: only what was not written.
                    if (!written)
                        saveEntry();
                }
                EXPECT_FALSE(d->hasPendingSave());
                EXPECT_EQ(entries(), 1) << "written twice, or lost";
                // Told, it is told no more: a program that starts now and
                // reads what is left finds nothing to tell.
                {
                    auto next = Database::open(proxy->configFor(store->config()), std::make_shared<SaveKeeper>());
                    next->actAsSystem();
                    next->adoptPendingSaves();
                    EXPECT_TRUE(next->takeSettledSaves().empty()) << "told again";
                }
            }
}

// A program of this workstation run as a process of its own (this test
// program again), which shows what it tells in the program's own message
// box, and is killed there with the box up, as a workstation switched off or
// a program ended from the task list is. Its role (TALVIR_TELLING_ROLE):
//   tell            takes up what programs that ended left, and tells it;
//   refuse-another  saves entry A, whose answer is lost (it is written), then
//                   entry B: the Save is refused, telling A;
//   refuse-same     the same, with entry A saved again;
//   learn-by-poll   saves entry A, whose answer is lost (it is written); after
//                   a log-off and a log-in the poll learns it and tells it;
//   save-in-doubt   saves entry "entry-K" (K in TALVIR_TELLING_ENTRY, into
//                   tbEntries) on a wire the test cuts at its commit, and ends
//                   with the save in doubt: it says "in doubt";
//   log-in          takes up what programs that ended left, is told all of it
//                   without a box, and does as told: a save of entry "entry-K"
//                   not written is entered again (K into tbEntries). It says
//                   "told <outcome> <entry>" for each.
// It says "box up" once its box is up, "nothing to tell" where none came.
// TALVIR_TELLING_HOST and _PORT name the way to the server (a test's proxy);
// with TALVIR_TELLING_NOT_WRITTEN the saves of A are not written; with
// TALVIR_TELLING_NO_FILE_GROWS no file may grow once it has logged in (the
// user's file-size limit met, as a full disk).
TEST(PendingRecords, TellingProgramProcess)
{
    const QString role = qEnvironmentVariable("TALVIR_TELLING_ROLE");
    if (role.isEmpty())
        GTEST_SKIP() << "started by the tests of a program killed with its box up";
    // The workstation's data folder, where the records are.
    qputenv("XDG_DATA_HOME", qgetenv("TALVIR_TELLING_DATA_HOME"));
    ConnectionConfig config;
    if (qEnvironmentVariableIsSet("TALVIR_TELLING_DIR")) {
        config.dataDir = qEnvironmentVariable("TALVIR_TELLING_DIR");
    } else {
        config = talvir::test::testServerConfig(qEnvironmentVariable("TALVIR_TELLING_DB"));
        if (qEnvironmentVariableIsSet("TALVIR_TELLING_HOST")) {
            config.host = qEnvironmentVariable("TALVIR_TELLING_HOST");
            config.port = qEnvironmentVariableIntValue("TALVIR_TELLING_PORT");
        }
    }
    // Said for each box as it comes up.
    QTimer up;
    QPointer<QWidget> lastBox;
    QObject::connect(&up, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget(); box && box != lastBox) {
            lastBox = box;
            std::cout << "box up" << std::endl;
        }
    });
    up.start(20);
    // As the main window tells what was learned: each counted told once
    // its box was closed.
    const auto tell = [](Database& d) {
        while (const std::optional<SettledSave> settled = d.keeper().nextToTell(d)) {
            talvir::ui::MsgBox(tellSettled(*settled));
            d.keeper().told(d, *settled);
        }
    };
    const auto logIn = [&] {
        auto d = Database::open(config);
        d->actAsSystem();
        if (qEnvironmentVariableIsSet("TALVIR_TELLING_NO_FILE_GROWS")) {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 0;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        d->adoptPendingSaves();
        return d;
    };
    // What a program told, a line each, and the clerk doing as told: he
    // enters again what was not written, and what he is asked to check
    // where it is not there.
    const auto doAsTold = [](Database& d, const SettledSave& settled) {
        const char* outcome[] = {"written",        "not-written",     "cannot-tell",   "unreadable",
                                 "made-elsewhere", "records-refused", "rights-missing"};
        // Said to be told at another workstation: nothing to enter here.
        const bool passedOn = settled.takenBack == SettledSave::TakenBack::PassedOn;
        std::cout << "told " << (passedOn ? "passed-on" : outcome[int(settled.outcome)]) << ' '
                  << settled.save.entry.toStdString() << std::endl;
        std::cout << "said " << tellSettled(settled).simplified().toStdString() << std::endl;
        if (!settled.save.entry.startsWith("entry-") || passedOn)
            return;
        const qint64 k = settled.save.entry.mid(6).toLongLong();
        const bool check = settled.outcome == SaveOutcome::CannotTell || settled.outcome == SaveOutcome::MadeElsewhere;
        if (settled.outcome == SaveOutcome::NotWritten ||
            (check && d.scalar("SELECT COUNT(*) FROM RADIOLOGY..tbEntries WHERE K = ?", {k}).toInt() == 0)) {
            Transaction tx(d);
            d.exec("INSERT INTO RADIOLOGY..tbEntries (K) VALUES (?)", {k});
            tx.commit();
        }
    };
    if (role == "tell") {
        tell(*logIn());
    } else if (role == "tell-and-do") {
        // As the main window tells, each box up until the test lets the
        // clerk close it (the file TALVIR_TELLING_CLOSE appears); the clerk
        // then does as told.
        const QString closeWhen = qEnvironmentVariable("TALVIR_TELLING_CLOSE");
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* box = QApplication::activeModalWidget(); box && QFile::exists(closeWhen))
                box->close();
        });
        closer.start(20);
        const auto d = logIn();
        // As the main window tells, and its poll looks again, until the
        // clerk is done: a telling taken back while its box was up says why
        // in its place ("taken back"), and is told again later.
        for (;;) {
            // Done only once it reached the server after its clerk was.
            bool reached = true;
            try {
                d->scalar("SELECT 1");
            } catch (const DbError&) {
                reached = false;
            }
            while (const std::optional<SettledSave> settled = d->keeper().nextToTell(*d)) {
                d->keeper().showing(*settled, talvir::ui::closerOfNextBox());
                talvir::ui::MsgBox(tellSettled(*settled));
                if (const std::optional<SettledSave> instead = d->keeper().withdrawn(*settled)) {
                    std::cout << "taken back "
                              << (instead->takenBack == SettledSave::TakenBack::Away ? "away" : "passed-on")
                              << std::endl;
                    talvir::ui::MsgBox(tellSettled(*instead));
                    continue;
                }
                d->keeper().told(*d, *settled);
                doAsTold(*d, *settled);
            }
            if (QFile::exists(closeWhen) && reached)
                break;
            QEventLoop looking;
            QTimer::singleShot(500, &looking, &QEventLoop::quit);
            looking.exec();
        }
    } else if (role == "save-in-doubt") {
        auto d = Database::open(config);
        d->actAsSystem();
        const QString entry = "entry-" + qEnvironmentVariable("TALVIR_TELLING_ENTRY");
        const SaveLabel label(*d, {"the test entry", entry});
        try {
            Transaction tx(*d);
            d->exec("INSERT INTO RADIOLOGY..tbEntries (K) VALUES (?)", {entry.mid(6).toLongLong()});
            tx.commit();
        } catch (const CommitOutcomeUnknownError& e) {
            if (e.asked() == CommitOutcomeUnknownError::Asked::Later)
                std::cout << "in doubt" << std::endl;
        }
    } else if (role == "log-in") {
        // The workstation's clock, where the test sets it so many days ahead.
        std::optional<talvir::FixedClock> clock;
        if (qEnvironmentVariableIsSet("TALVIR_TELLING_CLOCK_DAYS"))
            clock.emplace(QDateTime::currentDateTime().addDays(qEnvironmentVariableIntValue("TALVIR_TELLING_CLOCK_DAYS")));
        const auto d = logIn();
        std::vector<SettledSave> told = d->takeSettledSaves();
        // Where the test waits for something to be told, the program looks
        // again as its poll does, until it is (or a few minutes passed).
        QElapsedTimer looking;
        looking.start();
        // TALVIR_TELLING_LOOK_MS: how long it looks (else a few minutes).
        const qint64 lookMs = qEnvironmentVariableIsSet("TALVIR_TELLING_LOOK_MS")
                                  ? qEnvironmentVariableIntValue("TALVIR_TELLING_LOOK_MS")
                                  : 300000;
        while (told.empty() && qEnvironmentVariableIsSet("TALVIR_TELLING_UNTIL_TOLD") && looking.elapsed() < lookMs) {
            QThread::msleep(500);
            d->askPendingSaves();
            told = d->takeSettledSaves();
        }
        for (const SettledSave& settled : told)
            doAsTold(*d, settled);
    } else {
        using Cut = talvir::test::PgProxy::Cut;
        talvir::test::PgProxy proxy(talvir::test::testServerConfig(QStringLiteral("postgres")));
        auto d = Database::open(proxy.configFor(config));
        d->actAsSystem();
        const auto saveEntry = [&](const QString& entry, qint64 k) {
            const SaveLabel label(*d, {"the entry " + entry, entry});
            Transaction tx(*d);
            d->exec("INSERT INTO RADIOLOGY..tbCommitA (K) VALUES (?)", {k});
            tx.commit();
        };
        const bool notWritten = qEnvironmentVariableIsSet("TALVIR_TELLING_NOT_WRITTEN");
        proxy.cutNextCommit(notWritten ? Cut::BeforeTheCommit : Cut::WholeRound, true);
        EXPECT_THROW(saveEntry("A", 1), CommitOutcomeUnknownError);
        proxy.setDown(false);
        if (role == "learn-by-poll") {
            // A log-off and a log-in first: the connection that saved is
            // closed, so its row goes once the save's outcome is learned.
            d.reset();
            d = Database::open(proxy.configFor(config));
            d->actAsSystem();
            d->askPendingSaves();
            tell(*d);
        } else {
            try {
                saveEntry(role == "refuse-same" ? "A" : "B", 2);
            } catch (const EarlierSaveWrittenError& e) {
                talvir::ui::ui().showError(QStringLiteral("The entry was not saved."), e);
            }
        }
    }
    std::cout << "nothing to tell" << std::endl;
}

// A program that tells what became of a save whose answer was lost is killed
// (switched off, ended from the task list) while the box that tells it is
// up: a Save's refusal that names an earlier save written (another entry's,
// or the same entry's), or the poll's message, and then the next log-in's
// message too. The save, and what was learned of it, stay on the
// workstation's disk until a box that tells it was closed: the next log-in
// tells it, and once told, never again. Nothing is entered twice.
TEST_F(CommitOutcome, AnOutcomeWhoseBoxNeverClosedIsToldAtTheNextLogIn)
{
    d.reset(); // the program of this test is the processes it starts
    for (const char* role : {"refuse-another", "refuse-same", "learn-by-poll"}) {
        SCOPED_TRACE(role);
        admin->exec("DELETE FROM RADIOLOGY..tbCommitA");
        ASSERT_TRUE(killedWithItsBoxUp(role, store->config()));
        if (QLatin1String(role) == QLatin1String("learn-by-poll")) {
            ASSERT_TRUE(killedWithItsBoxUp("tell", store->config())) << "the next log-in told nothing";
        }
        const auto logIn = [&] {
            SaveKeeper::startProgramAgain();
            auto next = Database::open(store->config());
            next->actAsSystem();
            next->adoptPendingSaves();
            return next->takeSettledSaves();
        };
        const std::vector<SettledSave> told = logIn();
        ASSERT_EQ(told.size(), 1u) << "the save told in the box that never closed is lost";
        EXPECT_EQ(int(told.front().outcome), int(SaveOutcome::Written)) << tellSettled(told.front()).toStdString();
        EXPECT_TRUE(tellSettled(told.front()).contains("the entry A")) << tellSettled(told.front()).toStdString();
        EXPECT_TRUE(saved(1));
        EXPECT_FALSE(saved(2));
        EXPECT_TRUE(logIn().empty()) << "told twice";
    }
}

// The program that wrote a pending record is named by its process id, the
// moment that process started and the machine's boot: a record is taken up
// once that program has ended, never while it (a second copy of the program
// under the same account) still runs, even where its id now names another
// process or the machine started again since.
TEST(PendingRecords, ARecordIsTakenUpOnlyOnceTheProgramThatWroteItHasEnded)
{
    QProcess running;
    running.start("sleep", {"60"});
    ASSERT_TRUE(running.waitForStarted());
    const qint64 pid = running.processId();
    qint64 started = 0;
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
        const QByteArray text = stat.readAll();
        started = text.mid(text.lastIndexOf(')') + 2).split(' ').at(19).toLongLong();
        ASSERT_GT(started, 0);
    }
    PendingSave self;
    nameThisProgram(self);
    ASSERT_FALSE(self.boot.isEmpty());
    enum class Holder { None, ThisProgram, AnotherProgram };
    struct Case {
        const char* name;
        qint64 pid;
        qint64 started;
        QString boot;
        Holder holder;
        bool takenUp;
    };
    const Case cases[] = {
        {"a second copy of the program, still running and holding it", self.programPid, self.programStarted,
         self.boot, Holder::AnotherProgram, false},
        {"a program of an earlier make, still running", pid, started, self.boot, Holder::None, false},
        {"its id now another program's", pid, started - 1, self.boot, Holder::None, true},
        {"its id a running process's since the machine started again", pid, started,
         "00000000-0000-0000-0000-000000000000", Holder::None, true},
        {"this program, its keeper holding it", self.programPid, self.programStarted, self.boot, Holder::ThisProgram,
         false},
        {"this program, its keeper gone", self.programPid, self.programStarted, self.boot, Holder::None, true},
    };
    std::vector<PendingSave> kept;
    std::vector<std::unique_ptr<SaveRecord>> held;
    std::vector<std::unique_ptr<QProcess>> holders;
    for (const Case& c : cases) {
        PendingSave s;
        s.server = "the department";
        s.mark = QStringLiteral("mark-%1").arg(kept.size());
        s.station = QStringLiteral("station-%1").arg(kept.size());
        s.programPid = c.pid;
        s.programStarted = c.started;
        s.boot = c.boot;
        auto record = SaveRecord::keep(s);
        ASSERT_TRUE(record);
        if (c.holder == Holder::ThisProgram) {
            held.push_back(std::move(record));
        } else if (c.holder == Holder::AnotherProgram) {
            const QString path = record->path();
            record.reset();
            // Another program at this workstation takes the record's lock,
            // as a second copy's keeper does.
            auto other = std::make_unique<QProcess>();
            other->start("flock", {"--exclusive", path, "sh", "-c", "echo held; sleep 60"});
            ASSERT_TRUE(other->waitForReadyRead(talvir::test::kLoadedMachineMs)) << "flock could not hold the record";
            holders.push_back(std::move(other));
        }
        kept.push_back(s);
    }
    const RecordsLeft left = claimRecordsLeft({});
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const bool takenUp = std::any_of(left.records.begin(), left.records.end(), [&](const ClaimedRecord& r) {
            return r.settled.save.mark == kept[i].mark;
        });
        EXPECT_EQ(takenUp, cases[i].takenUp);
    }
    EXPECT_TRUE(left.damaged.empty());
    for (auto& other : holders) {
        other->kill();
        other->waitForFinished();
    }
    held.clear();
    for (const PendingSave& s : kept)
        forgetPendingSave(s);
    running.kill();
    running.waitForFinished();
}

// A record of a pending save that cannot be read (cut short, not a record,
// empty, without its mark, a folder in its place, not to be opened) is a save
// that may be lost: the user who logs in is told, with what can still be read
// of it and where it is kept, and the file is moved aside, never deleted.
TEST(PendingRecords, ARecordThatCannotBeReadIsToldAndMovedAsideNeverDropped)
{
    TestDatabase store;
    auto d = store.open();
    d->actAsSystem();
    const QDir folder(talvir::paths::dataFolder() + "/unfinished-saves");
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    PendingSave whole;
    whole.server = "the department";
    whole.station = "a station";
    whole.mark = "cut";
    whole.what = "the out-patient request of DELA CRUZ, ROSARIO (O260001)";
    whole.user = "E1002";
    whole.at = QDateTime(QDate(2026, 12, 1), QTime(6, 39, 38));
    ASSERT_TRUE(keepPendingSave(whole));
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    {
        QFile file(folder.filePath("cut.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        file.close();
        write("cut.json", text.left(text.lastIndexOf('}')));
    }
    write("garbage.json", "\x01\x02 not a record");
    write("empty.json", "");
    write("nomark.json", R"x({"server": "the department", "station": "s", "what": "the in-patient request of SANTOS, JUAN (260001)"})x");
    ASSERT_TRUE(folder.mkdir("folder.json"));
    ASSERT_TRUE(QFile::link("/nonexistent/record", folder.filePath("unopenable.json")));
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    // A program that tells them is killed with its first box up: every one
    // stays in its place, to be told again.
    ASSERT_TRUE(killedWithItsBoxUp("tell", store.config()));
    EXPECT_EQ(folder.entryList({"*.json"}, all).size(), 6) << folder.entryList(all).join(" ").toStdString();
    EXPECT_TRUE(QDir(folder.filePath("damaged")).entryList(all).isEmpty());

    d->adoptPendingSaves();
    const std::vector<SettledSave> told = d->takeSettledSaves();
    ASSERT_EQ(told.size(), 6u);
    QStringList said;
    for (const SettledSave& t : told) {
        EXPECT_EQ(int(t.outcome), int(SaveOutcome::Unreadable));
        const QString text = tellSettled(t, "E1001");
        said << text;
        EXPECT_TRUE(text.contains("could not be read")) << text.toStdString();
        EXPECT_TRUE(text.contains("the slip list")) << text.toStdString();
        EXPECT_TRUE(text.contains(folder.filePath("damaged"))) << text.toStdString();
    }
    EXPECT_TRUE(said.join(" ").contains("DELA CRUZ, ROSARIO (O260001) by E1002 at 01 Dec 2026 06:39"))
        << said.join(" ").toStdString();
    EXPECT_TRUE(said.join(" ").contains("SANTOS, JUAN (260001)")) << said.join(" ").toStdString();
    EXPECT_TRUE(folder.entryList({"*.json"}, all).isEmpty()) << folder.entryList(all).join(" ").toStdString();
    EXPECT_EQ(QDir(folder.filePath("damaged")).entryList(all).size(), 6);
    // Told once.
    d->adoptPendingSaves();
    EXPECT_TRUE(d->takeSettledSaves().empty());
    QDir(folder.filePath("damaged")).removeRecursively();
}

// A record that cannot be written whole is never reported kept: a full disk
// (here: no file may grow), or no file to be made in the folder (here: no
// descriptor left). Nothing stands in the record's place.
TEST(PendingRecords, ARecordThatCannotBeWrittenWholeIsNotKept)
{
    ASSERT_TRUE(talvir::paths::makePrivateFolder(unfinishedSavesFolder()));
    PendingSave s;
    s.server = "the department";
    s.station = "a station";
    s.mark = "never-kept";
    s.what = "the out-patient request of DELA CRUZ, ROSARIO (O260001)";
    QDir folder(unfinishedSavesFolder());
    const auto left = [&] { return folder.entryList({"never-kept*"}, QDir::Files | QDir::Hidden); };
    struct Limit {
        const char* name;
        int resource;
    };
    for (const Limit limit : {Limit{"the disk full", RLIMIT_FSIZE}, Limit{"no file to be made", RLIMIT_NOFILE}}) {
        SCOPED_TRACE(limit.name);
        rlimit was{};
        ASSERT_EQ(::getrlimit(limit.resource, &was), 0);
        rlimit now = was;
        now.rlim_cur = limit.resource == RLIMIT_FSIZE ? 0 : rlim_t(::dup(0));
        if (limit.resource == RLIMIT_NOFILE)
            ::close(int(now.rlim_cur)); // every descriptor below it is taken
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(limit.resource, &now), 0);
        QString why;
        const bool kept = SaveRecord::keep(s, &why) != nullptr;
        ::setrlimit(limit.resource, &was);
        std::signal(SIGXFSZ, oldSignal);
        EXPECT_FALSE(kept) << "reported kept";
        EXPECT_FALSE(why.isEmpty());
        EXPECT_TRUE(left().isEmpty()) << left().join(" ").toStdString();
        folder.remove("never-kept.json");
    }
}

// The workstation's data folder and the folder of the records are the
// user's own and owner-only, whichever of the program's files is made first
// and whoever made them: a folder an earlier version left open to others is
// closed at the next record. A folder of the records that is a link to
// another place, or that belongs to another user, holds no record: the save
// is said as one that could not be kept, and nothing is read from there.
TEST(PendingRecords, TheFoldersOfTheRecordsAreTheUsersOwnAndOwnerOnly)
{
    enum class Found { Nothing, OpenToOthers, ALink, AnotherUsers };
    const std::pair<Found, const char*> cases[] = {
        {Found::Nothing, "made by the record"},
        {Found::OpenToOthers, "left open to others by an earlier version"},
        {Found::ALink, "the records' folder a link to another place"},
        {Found::AnotherUsers, "the records' folder another user's"},
    };
    for (const auto& [found, name] : cases) {
        SCOPED_TRACE(name);
        if (found == Found::AnotherUsers && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] another user's folder: only root can give a folder away\n";
            continue;
        }
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString data = home.path() + "/share/talvir";
        const QString records = data + "/unfinished-saves";
        const QString elsewhere = home.path() + "/elsewhere";
        switch (found) {
        case Found::Nothing:
            break;
        case Found::OpenToOthers:
            ASSERT_TRUE(QDir().mkpath(records));
            ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(records).constData(), 0755), 0);
            break;
        case Found::ALink:
            ASSERT_TRUE(QDir().mkpath(data));
            ASSERT_TRUE(QDir().mkpath(elsewhere));
            ASSERT_TRUE(QFile::link(elsewhere, records));
            break;
        case Found::AnotherUsers:
            ASSERT_TRUE(QDir().mkpath(records));
            ASSERT_EQ(::chown(QFile::encodeName(records).constData(), 65534, 65534), 0);
            break;
        }
        const QByteArray was = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/share"));
        PendingSave s;
        s.server = "the department";
        s.station = "a station";
        s.mark = "first";
        QString why;
        const bool kept = SaveRecord::keep(s, &why) != nullptr;
        // A record someone put there is not read back as this user's.
        if (found == Found::ALink || found == Found::AnotherUsers) {
            QFile planted(records + "/planted.json");
            if (planted.open(QIODevice::WriteOnly))
                planted.write(R"x({"server": "the department", "station": "s", "mark": "planted", "outcome": "written"})x");
        }
        const RecordsLeft left = claimRecordsLeft({});
        qputenv("XDG_DATA_HOME", was);
        if (found == Found::ALink || found == Found::AnotherUsers) {
            EXPECT_FALSE(kept) << "kept in a folder not the user's own";
            EXPECT_TRUE(why.contains(QDir::toNativeSeparators(records))) << why.toStdString();
            EXPECT_TRUE(why.contains(found == Found::ALink ? "a link" : "another user")) << why.toStdString();
            EXPECT_TRUE(left.records.empty() && left.damaged.empty()) << "read from a folder not the user's own";
            EXPECT_FALSE(QFileInfo::exists(elsewhere + "/first.json"));
            continue;
        }
        ASSERT_TRUE(kept) << why.toStdString();
        for (const QString& path : {data, records}) {
            struct stat mode {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &mode), 0);
            EXPECT_EQ(mode.st_mode & 0077, 0u) << path.toStdString() << " open to others: " << std::oct << mode.st_mode;
        }
    }
}

// A program that reaches the user's file-size limit (ulimit -f) as it
// writes the record of a save whose outcome is not known, or the key of the
// workstation at its first log-in, is told the record could not be kept, as
// on a full disk, and goes on: the system does not end it. What half-written
// files such a program (or one killed as it wrote) leaves are removed by the
// next log-in of the workstation while no other program runs there; another
// program's, while it runs, are not.
TEST(PendingRecords, LimitedWritesProcess)
{
    if (qEnvironmentVariable("TALVIR_LIMITED_WRITES").isEmpty())
        GTEST_SKIP() << "started by PendingRecords.AFileSizeLimitIsAFullDiskAndWhatItLeftIsSwept";
    qputenv("XDG_DATA_HOME", qgetenv("TALVIR_LIMITED_WRITES"));
    PendingSave s;
    s.server = "the department";
    s.station = "a station";
    s.mark = "limited";
    QString why;
    const bool kept = SaveRecord::keep(s, &why) != nullptr;
    const QString key = thisWorkstation();
    std::cout << "kept " << (kept ? "yes" : "no") << "; why " << why.toStdString() << "; key " << key.toStdString()
              << std::endl;
}

TEST(PendingRecords, AFileSizeLimitIsAFullDiskAndWhatItLeftIsSwept)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray was = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    const QString data = talvir::paths::dataFolder();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALVIR_LIMITED_WRITES", home.path());
    program.setProcessEnvironment(env);
    program.setChildProcessModifier([] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    program.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PendingRecords.LimitedWritesProcess"});
    ASSERT_TRUE(program.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(program.readAllStandardOutput());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the system: " << said.toStdString();
    EXPECT_TRUE(said.contains("kept no; why " + QDir::toNativeSeparators(data) + "/unfinished-saves/limited.part-"))
        << said.toStdString();
    EXPECT_TRUE(said.contains("; key \n")) << "a key was kept: " << said.toStdString();

    // What such programs left half written.
    const QStringList leftovers = {data + "/unfinished-saves/limited.part-1", data + "/workstation-key.part-1"};
    for (const QString& path : leftovers) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    TestDatabase store;
    {
        // Another program runs here: what it may be writing stays.
        auto another = Database::open(store.config(), std::make_shared<SaveKeeper>());
        auto d = Database::open(store.config(), std::make_shared<SaveKeeper>());
        d->adoptPendingSaves();
        for (const QString& path : leftovers)
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString() << " removed while another program runs";
    }
    auto d = Database::open(store.config(), std::make_shared<SaveKeeper>());
    d->adoptPendingSaves();
    for (const QString& path : leftovers)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString() << " left";
    d.reset();
    qputenv("XDG_DATA_HOME", was);
}

// A pending save told to another user than the one who saved names whose
// save it was; told to its own user, it is "your save".
TEST(PendingRecords, ASaveToldToAnotherUserNamesWhoseItWas)
{
    SettledSave settled;
    settled.save.what = "the out-patient request of DELA CRUZ, ROSARIO (O260001)";
    settled.save.user = "E1002";
    for (const SaveOutcome outcome : {SaveOutcome::Written, SaveOutcome::NotWritten, SaveOutcome::CannotTell}) {
        settled.outcome = outcome;
        settled.why = "the reason";
        SCOPED_TRACE(tellSettled(settled, "E1001").toStdString());
        EXPECT_TRUE(tellSettled(settled, "E1001").contains("save by user E1002 of the out-patient request"));
        EXPECT_FALSE(tellSettled(settled, "E1001").contains("your save", Qt::CaseInsensitive));
        EXPECT_TRUE(tellSettled(settled, "e1002").contains("our save of the out-patient request"));
        EXPECT_FALSE(tellSettled(settled, "e1002").contains("E1002"));
    }
}

// The workstation's data folder cannot hold the record of a save whose
// outcome is not known (its folder cannot be made, the disk is full): the
// clerk is told at once that it could not be kept, and to check the slip
// list if the program closes first; while the program runs, the next save
// still asks.
TEST_F(CommitOutcome, ASaveThatCannotBeKeptOnTheWorkstationIsSaidSoAtOnce)
{
    using Cut = talvir::test::PgProxy::Cut;
    const QString folder = talvir::paths::dataFolder() + "/unfinished-saves";
    QDir(folder).removeRecursively();
    {
        QFile inTheWay(folder); // a file where the folder is to be made
        ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    }
    proxy->cutNextCommit(Cut::WholeRound, true);
    try {
        saveWith(false, 70);
        ADD_FAILURE() << "a save whose outcome is not known was reported saved";
    } catch (const CommitOutcomeUnknownError& e) {
        EXPECT_TRUE(e.advice().contains("could not be kept on this workstation")) << e.advice().toStdString();
        EXPECT_TRUE(e.advice().contains("check the saved records (the slip list")) << e.advice().toStdString();
        EXPECT_FALSE(e.advice().contains("at your next log-in here, and tells you")) << e.advice().toStdString();
    }
    QFile::remove(folder);
    proxy->setDown(false);
    expectRefusedAsWritten([&] { saveWith(false, 71); });
    saveWith(false, 71);
    EXPECT_TRUE(saved(70));
    EXPECT_TRUE(saved(71));
}

// The program's own record of the session (the log-in row closed at a
// log-off, an exit or an unlock, the action log) loses its answer: it is
// said as that record, which holds nothing the clerk typed, never as a save
// whose typing stays on the screen to be checked and saved again.
TEST_F(CommitOutcome, ASessionRecordWhoseAnswerIsLostIsSaidAsNothingTyped)
{
    using Cut = talvir::test::PgProxy::Cut;
    proxy->cutNextCommit(Cut::WholeRound, true);
    try {
        sideWrite(*d, 161);
        ADD_FAILURE() << "told written";
    } catch (const ConnectionLostError& e) {
        EXPECT_TRUE(e.advice().contains("nothing you typed")) << e.advice().toStdString();
        EXPECT_FALSE(e.advice().contains("What you typed stays")) << e.advice().toStdString();
        EXPECT_FALSE(e.replacesSentence()) << "the caller's sentence (the log-out not recorded) is dropped";
    }
    proxy->setDown(false);
    EXPECT_FALSE(d->hasPendingSave());
    saveWith(false, 162);
    EXPECT_TRUE(saved(162));
}

// A save not written, whose answer was lost, is learned by the clerk's next
// save of another entry, and the program ends (a log-off, an exit, a crash)
// before the poll told it: what was learned stays on the workstation's disk
// until it is shown, and the next log-in tells it.
TEST_F(CommitOutcome, AnOutcomeLearnedIsKeptUntilItIsToldEvenWhenTheProgramEndsFirst)
{
    using Cut = talvir::test::PgProxy::Cut;
    enum class Learned { NotWritten, WrittenRefusalShown, WrittenRefusalNeverShown };
    const std::pair<Learned, const char*> cases[] = {
        {Learned::NotWritten, "not written"},
        {Learned::WrittenRefusalShown, "written, the refusal shown"},
        {Learned::WrittenRefusalNeverShown, "written, the refusal caught and never shown"},
    };
    qint64 k = 101;
    for (const auto& [learned, name] : cases) {
        SCOPED_TRACE(name);
        k += 10;
        const bool written = learned != Learned::NotWritten;
        {
            const SaveLabel label(*d, {"the first entry", QStringLiteral("entry-%1").arg(k)});
            proxy->cutNextCommit(written ? Cut::WholeRound : Cut::BeforeTheCommit, true);
            EXPECT_THROW(saveWith(false, k), CommitOutcomeUnknownError);
        }
        proxy->setDown(false);
        // The next entry's save learns the first's outcome (a written one
        // refuses it once, naming it: the clerk saves it again).
        {
            const SaveLabel label(*d, {"the second entry", QStringLiteral("entry-%1").arg(k + 1)});
            if (learned == Learned::WrittenRefusalShown) {
                expectRefusedAsWritten([&] { saveWith(false, k + 1); });
            } else if (learned == Learned::WrittenRefusalNeverShown) {
                EXPECT_THROW(saveWith(false, k + 1), EarlierSaveWrittenError);
            }
            saveWith(false, k + 1);
        }
        EXPECT_FALSE(d->hasPendingSave());
        // The program ends before anyone was told; the clerk starts it again.
        d.reset();
        SaveKeeper::startProgramAgain();
        d = Database::open(proxy->configFor(store->config()));
        d->actAsSystem();
        d->adoptPendingSaves();
        const std::vector<SettledSave> told = d->takeSettledSaves();
        if (learned == Learned::WrittenRefusalShown) {
            // Told by the refusal already.
            EXPECT_TRUE(told.empty());
        } else {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(int(told.front().outcome), int(written ? SaveOutcome::Written : SaveOutcome::NotWritten));
            EXPECT_TRUE(tellSettled(told.front()).contains("the first entry"));
        }
        EXPECT_EQ(saved(k), written);
        EXPECT_TRUE(saved(k + 1));
        // Told once.
        d.reset();
        SaveKeeper::startProgramAgain();
        d = Database::open(proxy->configFor(store->config()));
        d->actAsSystem();
        d->adoptPendingSaves();
        EXPECT_TRUE(d->takeSettledSaves().empty());
    }
}

// Two copies of the program run at one workstation (or two machines share
// the home folder) and both take up the record of a save that a program
// which ended left: one claims it, asks and tells the truth; the other
// leaves it alone, whatever the first did to the save's mark meanwhile.
TEST_F(CommitOutcome, TwoProgramsAtOneWorkstationTakeUpARecordOnce)
{
    using Cut = talvir::test::PgProxy::Cut;
    // Both copies run while the save is cut, and take up what it left while
    // the server is still away.
    auto first = Database::open(proxy->configFor(store->config()), std::make_shared<SaveKeeper>());
    auto second = Database::open(proxy->configFor(store->config()), std::make_shared<SaveKeeper>());
    for (auto* program : {first.get(), second.get()})
        program->actAsSystem();
    {
        const SaveLabel label(*d, {"the test entry", "the entry"});
        proxy->cutNextCommit(Cut::WholeRound, true);
        EXPECT_THROW(saveWith(false, 131), CommitOutcomeUnknownError);
    }
    d.reset();
    SaveKeeper::startProgramAgain();
    proxy->setDown(true);
    first->adoptPendingSaves();
    second->adoptPendingSaves();
    proxy->setDown(false);
    first->askPendingSaves();
    second->askPendingSaves();
    std::vector<SettledSave> told = first->takeSettledSaves();
    for (const SettledSave& s : second->takeSettledSaves())
        told.push_back(s);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(int(told.front().outcome), int(SaveOutcome::Written)) << tellSettled(told.front()).toStdString();
    EXPECT_TRUE(saved(131));
    // The first program ends: the second finds nothing left to take up.
    first.reset();
    second->adoptPendingSaves();
    EXPECT_TRUE(second->takeSettledSaves().empty());
}

// A department whose marks name no owners yet (its schema from before that
// step) is saved on as it stands, its marks written without them, and the
// step that brings it up to date, itself a save, runs; the saves after it
// name their workstation and server process.
TEST(MarkOwners, ADepartmentWhoseMarksNameNoOwnersYetSavesAndIsBroughtUpToDate)
{
    TestDatabase store;
    auto d = Database::open(store.config(), std::make_shared<SaveKeeper>());
    d->actAsSystem();
    createTables(*d);
    d->ddl("CREATE TABLE IF NOT EXISTS RADIOLOGY..tbSaveMarks ("
           " Station TEXT NOT NULL PRIMARY KEY, Mark TEXT NOT NULL, SavedAt DATETIME)");
    auto workstation = Database::open(store.config(), std::make_shared<SaveKeeper>());
    workstation->actAsSystem();
    EXPECT_NO_THROW(save(*workstation, 1));
    {
        Transaction tx(*workstation);
        addSaveMarkOwners(*workstation);
        tx.commit();
    }
    EXPECT_NO_THROW(save(*workstation, 2));
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbCommitA").toInt(), 2);
    if (talvir::test::testBackend() == Backend::PostgreSQL) {
        const Row row = d->query("SELECT Workstation, ServerPid FROM RADIOLOGY..tbSaveMarks WHERE Station = ?",
                                 {workstation->station()})
                            .first();
        EXPECT_EQ(row.text("Workstation"), thisWorkstation());
        EXPECT_GT(row.toLongLong("ServerPid"), 0);
    }
}

// The server process that held a save whose answer was lost is still in
// its commit when the workstation asks, and stays there past the wait: it
// is ended, and the save told by what it left (here: not written), rather
// than the clerk left without an answer.
TEST_F(CommitOutcome, AServerProcessCommittingPastTheWaitIsEndedAndTheSaveTold)
{
    using Cut = talvir::test::PgProxy::Cut;
    ASSERT_EQ(deferToTheCommit(*admin, AtTheCommit::Long), "");
    proxy->cutNextCommit(Cut::AsTheCommitIsSent);
    QElapsedTimer took;
    took.start();
    try {
        saveWith(false, 80);
        ADD_FAILURE() << "told saved";
    } catch (const CommitOutcomeUnknownError& e) {
        ADD_FAILURE() << "not learned: " << e.message().toStdString();
    } catch (const ConnectionLostError& e) {
        EXPECT_FALSE(e.replacesSentence());
    }
    EXPECT_LT(took.elapsed(), 15000);
    EXPECT_FALSE(saved(80));
    EXPECT_EQ(admin->scalar("SELECT COUNT(*) FROM pg_catalog.pg_stat_activity WHERE wait_event = 'PgSleep' "
                            "AND datname = current_database()")
                  .toInt(),
              0)
        << "the server process still holds the save";
}

// A server process that holds a pending save's transaction open and idle
// (its workstation gone before the commit arrived, or the commit still on
// the wire) may yet commit it: it is ended before the save is judged, and
// the clerk told what it then is.
TEST_F(CommitOutcome, AServerProcessIdleInTheSavesTransactionIsEndedBeforeItIsJudged)
{
    auto holder = Database::open(store->config());
    QSqlQuery q(holder->qt());
    ASSERT_TRUE(q.exec("SELECT pg_backend_pid(), (extract(epoch FROM backend_start) * 1000000)::bigint FROM "
                       "pg_catalog.pg_stat_activity WHERE pid = pg_backend_pid()") &&
                q.next());
    PendingSave held;
    held.server = d->serverKey();
    held.station = "the held save's station";
    held.mark = "the held save's mark";
    held.process = {q.value(0).toLongLong(), q.value(1).toLongLong()};
    held.what = "the held save";
    ASSERT_TRUE(q.exec("BEGIN") &&
                q.exec("INSERT INTO radiology.tbsavemarks (station, mark) VALUES ('the held save''s station', "
                       "'the held save''s mark')") &&
                q.exec("INSERT INTO radiology.tbcommita (k) VALUES (90)"))
        << q.lastError().text().toStdString();
    keepPendingSave(held);
    // The next log-in takes it up (the program that sent it is gone).
    d.reset();
    d = Database::open(proxy->configFor(store->config()));
    d->actAsSystem();
    d->adoptPendingSaves();
    std::vector<SettledSave> told = d->takeSettledSaves();
    // The commit arrives now, too late.
    EXPECT_FALSE(q.exec("COMMIT")) << "the process holding the save was not ended";
    if (told.empty()) {
        d->askPendingSaves(); // the poll
        told = d->takeSettledSaves();
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(int(told.front().outcome), int(SaveOutcome::NotWritten));
    EXPECT_FALSE(saved(90)) << "told not written, yet written";
}

// An entry's saves learned not written (every one of them) are settled by
// the entry's next Save, which writes it: nothing is left to tell the clerk
// "Enter it again" of an entry now in the database. One whose outcome cannot
// be learned (sent to another database) is still told: it may be there too.
TEST_F(CommitOutcome, AnEntrysSavesLearnedNotWrittenAreNotToldOnceItsSaveWroteIt)
{
    for (int i = 0; i < 3; ++i) {
        PendingSave gone;
        gone.server = i < 2 ? d->serverKey() : QStringLiteral("another department");
        gone.station = QStringLiteral("a closed station %1").arg(i);
        gone.mark = QStringLiteral("a mark never written %1").arg(i);
        gone.process = {999999, 1}; // long gone
        gone.what = "the test entry";
        gone.entry = "the entry";
        ASSERT_TRUE(keepPendingSave(gone));
    }
    d->adoptPendingSaves();
    {
        const SaveLabel label(*d, {"the test entry", "the entry"});
        saveWith(false, 95);
    }
    EXPECT_TRUE(saved(95));
    const std::vector<SettledSave> left = d->takeSettledSaves();
    ASSERT_EQ(left.size(), 1u) << (left.empty() ? std::string() : tellSettled(left.front()).toStdString());
    EXPECT_EQ(int(left.front().outcome), int(SaveOutcome::CannotTell));
}

// The department's server crashes (a power cut, an out-of-memory kill)
// between a save's commit and its answer, or before the commit reached it,
// and recovers: the workstation tells the truth of every save. After a crash
// the server hands the id of a transaction that never reached its disk to
// another one, so only what the save itself wrote can say that it was.
// Each runs over a plain connection and over TLS as a department's
// workstations connect (the server taking TLS only): a crashed server ends a
// TLS connection without TLS's closing word, which the driver says in words
// of its own; every answer is the same.
class CrashRecovery : public ::testing::TestWithParam<Wire> {
  protected:
    OwnDataFolder dataFolder;
    void SetUp() override
    {
        if (talvir::test::testBackend() != Backend::PostgreSQL)
            GTEST_SKIP() << "a file's commit has no answer to lose";
        cluster = std::make_unique<talvir::test::OwnServer>(talvir::test::OwnServer::Durability::Durable, GetParam());
        cluster->start();
        cluster->createDatabase("crash");
        SaveKeeper::startProgramAgain();
        admin = Database::open(cluster->config("crash"), std::make_shared<SaveKeeper>());
        admin->actAsSystem();
        migrate(*admin);
        createTables(*admin);
        createSaveMarks(*admin);
        proxy = std::make_unique<talvir::test::PgProxy>(cluster->config("crash"), GetParam());
        d = Database::open(proxy->configFor(cluster->config("crash")));
        d->actAsSystem();
        d->nextNumber(counter);
    }
    void TearDown() override
    {
        d.reset();
        admin.reset();
        proxy.reset();
        cluster.reset();
    }
    qint64 count(qint64 k)
    {
        return admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbCommitA WHERE K = ?", {k}).toLongLong();
    }

    const QString counter = QStringLiteral("test.crash");
    std::unique_ptr<talvir::test::OwnServer> cluster;
    std::unique_ptr<Database> admin;
    std::unique_ptr<talvir::test::PgProxy> proxy;
    std::unique_ptr<Database> d;
};

INSTANTIATE_TEST_SUITE_P(Plain, CrashRecovery, ::testing::Values(Wire::Plain));
INSTANTIATE_TEST_SUITE_P(Tls, CrashRecovery, ::testing::Values(Wire::Tls));

TEST_P(CrashRecovery, EverySaveCutByACrashIsToldTrulyNothingLostNothingTwice)
{
    using Cut = talvir::test::PgProxy::Cut;
    struct Case {
        const char* name;
        Cut cut;
        bool draw;
        bool written;
    };
    const Case cases[] = {
        {"crashed after the commit, before its answer", Cut::WholeRound, false, true},
        {"crashed before the commit reached the server", Cut::BeforeTheCommit, false, false},
        {"draw: crashed after the commit, before its answer", Cut::WholeRound, true, true},
        {"draw: crashed before the commit reached the server", Cut::BeforeTheCommit, true, false},
    };
    qint64 k = 0;
    qint64 other = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        proxy->cutNextCommit(c.cut);
        // While the workstation waits: the server crashes and recovers,
        // and other workstations save at once, taking the ids that the
        // save cut short may have been given.
        std::string crashFailed;
        proxy->atNextCut([&] {
            try {
                cluster->stop(); // at once, as a power cut stops it
                cluster->start();
                for (int i = 0; i < 5; ++i)
                    cluster->run("crash", QStringLiteral("INSERT INTO nuclear.tbcommitb (k) VALUES ($1)"),
                                 {QString::number(++other)});
            } catch (const std::exception& e) {
                crashFailed = e.what();
            }
        });
        bool toldSaved = false;
        try {
            Transaction tx(*d);
            d->exec("INSERT INTO RADIOLOGY..tbCommitA (K) VALUES (?)", {k});
            if (c.draw)
                tx.commitWith([&] { d->nextNumber(counter); });
            else
                tx.commit();
            toldSaved = true;
        } catch (const CommittedAnswerLostError&) {
            toldSaved = true;
        } catch (const CommitOutcomeUnknownError& e) {
            ADD_FAILURE() << "the server answered, yet the outcome was not learned: " << e.message().toStdString();
        } catch (const ConnectionLostError&) {
        }
        ASSERT_TRUE(proxy->cutDone());
        ASSERT_EQ(crashFailed, "");
        EXPECT_EQ(toldSaved, c.written) << "the clerk was told what did not happen";
        EXPECT_EQ(count(k), c.written ? 1 : 0) << "a save told saved was lost in the crash";
        // Save pressed again until it is saved: never twice.
        if (!toldSaved) {
            Transaction tx(*d);
            d->exec("INSERT INTO RADIOLOGY..tbCommitA (K) VALUES (?)", {k});
            tx.commit();
        }
        EXPECT_EQ(count(k), 1);
    }
}

// Workstations save one entry after another while the server crashes and
// recovers, again and again: each presses Save until it is told the entry is
// saved. Every answer is true: an entry told saved is there, one told not
// saved was not written (pressed again, it is there once), none is lost and
// none is there twice.
TEST_P(CrashRecovery, WorkstationsSavingThroughCrashesAreToldTheTruth)
{
    admin->ddl("CREATE TABLE RADIOLOGY..tbCrashSaves (K INTEGER NOT NULL)");
    // A save asked to be slow (its transaction's own setting) spends a while
    // in its commit, so that one crash surely cuts a commit whose answer is
    // then not known: its clerk closes the program and logs in again.
    ASSERT_EQ(deferToTheCommit(*admin, AtTheCommit::AsAsked), "");
    std::atomic<bool> slowWanted{false}, inSlowCommit{false};
    std::atomic<int> slowWorkstation{0};
    constexpr int kWorkstations = 6;
    std::atomic<bool> stop{false};
    // What each workstation was told so far, read by the test as it runs:
    // saves it was told saved, and saves told "not known".
    std::array<std::atomic<int>, kWorkstations> savedBy{}, unknownBy{};
    struct Tally {
        int saved = 0, notSaved = 0, unknown = 0, answerLost = 0, earlierWritten = 0;
        int closedAtUnknown = 0, lockedAtUnknown = 0, toldWrittenAtLogIn = 0, toldNotWrittenAtLogIn = 0;
        std::vector<qint64> keys;
        std::string failure;
    };
    std::vector<Tally> tallies(kWorkstations);
    std::vector<std::thread> workstations;
    // One workstation at a time closes the program and logs in again: the
    // workstations share this test's data folder, where a log-in takes up
    // every pending save that a closed program left.
    std::mutex loggingIn;
    for (int w = 0; w < kWorkstations; ++w)
        workstations.emplace_back([&, w] {
            Tally& t = tallies[size_t(w)];
            std::mt19937 clerk(uint32_t(w) + 1);
            // Each workstation's program keeps its own unfinished saves.
            auto program = std::make_shared<SaveKeeper>();
            std::unique_ptr<Database> own;
            // The workstation's program connects as the clerk logs in.
            const auto logIn = [&] {
                own = Database::open(cluster->workstationConfig("crash"), program);
                own->actAsSystem();
            };
            // The clerk closes the program at "not known", starts it again and
            // logs in: told what became of the save, she enters it again only
            // if it was not written. False once the entry is told written.
            const auto closeAndLogInAgain = [&](qint64 k) {
                std::lock_guard lock(loggingIn);
                ++t.closedAtUnknown;
                // The exit's own writes first (the log-in row closed, the
                // action log's line), as the program writes them as it
                // closes: they touch nothing of the save's answer.
                if (own) {
                    try {
                        const SideWrite side(*own);
                        Transaction tx(*own);
                        own->exec("INSERT INTO NUCLEAR..tbCommitB (K) VALUES (?)", {k});
                        tx.commit();
                    } catch (const DbError&) {
                        // The server away: the program closes all the same.
                    }
                }
                own.reset();
                program = std::make_shared<SaveKeeper>(); // the program started again
                QElapsedTimer waited;
                waited.start();
                std::vector<SettledSave> told;
                while (waited.elapsed() < 60000) {
                    try {
                        if (!own) {
                            logIn();
                            own->adoptPendingSaves();
                        } else {
                            own->askPendingSaves();
                        }
                        if (!own->hasPendingSave()) {
                            told = own->takeSettledSaves();
                            break;
                        }
                    } catch (const DbError&) {
                        own.reset(); // the server refused the log-in as it starts: logged in again
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
                if (told.size() != 1 || told.front().save.entry != QString::number(k)) {
                    t.failure = "the log-in did not tell the one save left: " + std::to_string(told.size());
                    return true;
                }
                const bool written = told.front().outcome == SaveOutcome::Written;
                if (!written && told.front().outcome != SaveOutcome::NotWritten)
                    t.failure = "the log-in could not tell: " + tellSettled(told.front()).toStdString();
                ++(written ? t.toldWrittenAtLogIn : t.toldNotWrittenAtLogIn);
                return !written;
            };
            for (qint64 k = qint64(w) * 100000 + 1; !stop; ++k) {
                // The entry is pressed until it is saved, whatever happens.
                for (int press = 0;; ++press) {
                    if (press > 2000) {
                        t.failure = "an entry never got saved";
                        return;
                    }
                    try {
                        if (!own)
                            logIn();
                        const SaveLabel label(*own, {QStringLiteral("entry %1").arg(k), QString::number(k)});
                        Transaction tx(*own);
                        own->exec("INSERT INTO RADIOLOGY..tbCrashSaves (K) VALUES (?)", {k});
                        const bool slow = w == slowWorkstation && slowWanted;
                        if (slow)
                            own->scalar("SELECT set_config('talvir.slow_commit', 'on', true)");
                        if (slow && slowWanted.exchange(false))
                            inSlowCommit = true;
                        tx.commitWith([&] { own->nextNumber(counter); });
                        ++t.saved;
                        ++savedBy[size_t(w)];
                        break;
                    } catch (const CommittedAnswerLostError&) {
                        ++t.answerLost;
                        break;
                    } catch (const EarlierSaveWrittenError& e) {
                        e.shown();
                        if (!e.sameEntry()) {
                            t.failure = "another entry's save was refused: " + e.message().toStdString();
                            return;
                        }
                        ++t.earlierWritten;
                        break;
                    } catch (const CommitOutcomeUnknownError&) {
                        ++t.unknown;
                        ++unknownBy[size_t(w)];
                        // The workstation locks at "not known" and is
                        // unlocked: the unlock's log-in opens a connection of
                        // its own, and the clerk presses Save again on the
                        // form it left open.
                        const bool locksFirst = w % 2 == 1;
                        if ((locksFirst && t.lockedAtUnknown == 0) ||
                            (t.closedAtUnknown > 0 && clerk() % 3 == 0)) {
                            ++t.lockedAtUnknown;
                            own.reset();
                            try {
                                logIn();
                            } catch (const DbError&) {
                                // The server away: the unlock is tried again at the next press.
                            }
                            std::this_thread::sleep_for(std::chrono::milliseconds(20));
                            continue;
                        }
                        if (t.closedAtUnknown == 0 || clerk() % 2 == 0) {
                            if (!closeAndLogInAgain(k))
                                break; // told written: not entered again
                            if (!t.failure.empty())
                                return;
                        }
                    } catch (const ConnectionLostError&) {
                        ++t.notSaved;
                    } catch (const DbError&) {
                        // The server refused the connection as it starts, or is busy: pressed again.
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                t.keys.push_back(k);
            }
        });
    std::mt19937 random(20261215);
    std::string crashFailed;
    // Each workstation has saved since the server (re)started: a crash then
    // meets saves under way, never only workstations still logging in.
    const auto eachSavedAgain = [&] {
        std::array<int, kWorkstations> before{};
        for (size_t w = 0; w < before.size(); ++w)
            before[w] = savedBy[w];
        return talvir::test::waitUntil([&] {
            for (size_t w = 0; w < before.size(); ++w)
                if (savedBy[w] <= before[w])
                    return false;
            return true;
        });
    };
    for (int crash = 0; crash < 5 && crashFailed.empty(); ++crash) {
        if (!eachSavedAgain()) {
            crashFailed = "a workstation saved nothing before crash " + std::to_string(crash);
            break;
        }
        // No wait for anything: the moment of the crash, which the test does
        // not choose, falls anywhere in the saves under way.
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
        try {
            // Twice the crash cuts a commit under way, and the server stays
            // down past a save's wait for its answer: the saves cut then are
            // not known, and their clerks close the program, or lock and
            // unlock it.
            const bool cutsASlowCommit = crash == 2 || crash == 3;
            if (cutsASlowCommit) {
                // The first workstation's clerk closes the program at "not
                // known", the second's locks and unlocks it.
                slowWorkstation = crash - 2;
                inSlowCommit = false;
                slowWanted = true;
                if (!talvir::test::waitUntil([&] { return inSlowCommit.load(); })) {
                    crashFailed = "no save of the slow workstation began its commit";
                    break;
                }
                // The commit is under way once the server sleeps in it.
                if (!talvir::test::waitUntil([&] {
                        try {
                            return admin
                                       ->scalar("SELECT COUNT(*) FROM pg_catalog.pg_stat_activity"
                                                " WHERE wait_event = 'PgSleep'")
                                       .toInt() > 0;
                        } catch (const DbError&) {
                            return false; // its connection ended with the last crash
                        }
                    })) {
                    crashFailed = "the slow commit never reached the server";
                    break;
                }
            }
            const int unknownBefore = unknownBy[size_t(slowWorkstation.load())];
            cluster->stop();
            // The server stays down until the slow workstation's save, cut in
            // its commit, is told "not known": its program gave up waiting
            // for the server's answer.
            if (cutsASlowCommit &&
                !talvir::test::waitUntil([&] { return unknownBy[size_t(slowWorkstation.load())] > unknownBefore; })) {
                cluster->start();
                crashFailed = "the save cut in its commit was never told not known";
                break;
            }
            cluster->start();
        } catch (const std::exception& e) {
            crashFailed = e.what();
        }
    }
    // The last restart's saves: each workstation saves again before it stops.
    if (crashFailed.empty() && !eachSavedAgain())
        crashFailed = "a workstation saved nothing after the last restart";
    stop = true;
    for (std::thread& t : workstations)
        t.join();
    ASSERT_EQ(crashFailed, "");
    Tally all;
    for (const Tally& t : tallies) {
        EXPECT_EQ(t.failure, "");
        all.saved += t.saved;
        all.notSaved += t.notSaved;
        all.unknown += t.unknown;
        all.answerLost += t.answerLost;
        all.earlierWritten += t.earlierWritten;
        all.closedAtUnknown += t.closedAtUnknown;
        all.lockedAtUnknown += t.lockedAtUnknown;
        all.toldWrittenAtLogIn += t.toldWrittenAtLogIn;
        all.toldNotWrittenAtLogIn += t.toldNotWrittenAtLogIn;
        all.keys.insert(all.keys.end(), t.keys.begin(), t.keys.end());
    }
    std::map<qint64, int> stored;
    for (const Row& r : admin->query("SELECT K FROM RADIOLOGY..tbCrashSaves"))
        ++stored[r.toLongLong("K")];
    int lost = 0, twice = 0;
    for (const qint64 k : all.keys) {
        const int n = stored.count(k) ? stored[k] : 0;
        lost += n == 0;
        twice += n > 1;
    }
    EXPECT_EQ(lost, 0) << "entries told saved and not in the database";
    EXPECT_EQ(twice, 0) << "entries in the database twice";
    EXPECT_EQ(stored.size(), all.keys.size()) << "rows of entries no workstation saved";
    EXPECT_GT(all.notSaved + all.unknown + all.answerLost + all.earlierWritten, 0) << "no save met a crash";
    // Not figures to meet, only what the run met.
    std::cout << all.keys.size() << " entries saved; answers: saved " << all.saved << ", saved with the answer lost "
              << all.answerLost << ", found saved when pressed again " << all.earlierWritten << ", not saved "
              << all.notSaved << ", not known yet " << all.unknown << "; closed at not known "
              << all.closedAtUnknown << ", locked and unlocked at not known " << all.lockedAtUnknown
              << ", told at the log-in written " << all.toldWrittenAtLogIn << ", not written "
              << all.toldNotWrittenAtLogIn << std::endl;
    EXPECT_GT(all.closedAtUnknown, 0) << "no clerk closed the program at not known";
    EXPECT_GT(all.lockedAtUnknown, 0) << "no clerk locked and unlocked at not known";
}

// The server stops at once (a power cut) while a workstation is connected:
// before a save, while a statement of the save is at the server, and while
// the connection is idle. Each is said as the server away, which the program
// keeps trying, with nothing of the save written; once the server is back,
// Save pressed again saves it once.
TEST_P(CrashRecovery, ASaveWithTheServerStoppedIsTheServerAwayAndSavedOnceWhenBack)
{
    const auto direct = Database::open(cluster->workstationConfig("crash"));
    direct->actAsSystem();
    enum class Stop { BeforeTheSave, DuringAStatement };
    struct Case {
        const char* name;
        Stop stop;
    };
    const Case cases[] = {
        {"stopped before the save", Stop::BeforeTheSave},
        {"stopped while a statement of the save is at the server", Stop::DuringAStatement},
    };
    qint64 k = 500;
    std::atomic<bool> statementSeen{false};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        ASSERT_EQ(direct->scalar("SELECT 1").toInt(), 1);
        const auto saveIt = [&](bool stopping) {
            Transaction tx(*direct);
            direct->exec("INSERT INTO RADIOLOGY..tbCommitA (K) VALUES (?)", {k});
            if (stopping && c.stop == Stop::DuringAStatement) {
                // Stopped once the statement is seen at the server (sleeping
                // in it, as another connection sees), never before; the
                // server is stopped all the same when it never comes, so
                // that the statement returns, and the case fails.
                std::thread stopper([&] {
                    QDeadlineTimer deadline(talvir::test::kLoadedMachineMs);
                    while (!deadline.hasExpired()) {
                        try {
                            if (admin->scalar("SELECT COUNT(*) FROM pg_catalog.pg_stat_activity"
                                              " WHERE wait_event = 'PgSleep' AND pid <> pg_backend_pid()")
                                    .toInt() > 0) {
                                statementSeen = true;
                                break;
                            }
                        } catch (const DbError&) {
                            // Its connection ended with the last stop: opened again at the next look.
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                    cluster->stop();
                });
                struct Joined {
                    std::thread& t;
                    ~Joined() { t.join(); }
                } joined{stopper};
                direct->exec("INSERT INTO NUCLEAR..tbCommitB (K) SELECT CAST(? AS INTEGER) FROM pg_sleep(120)", {k});
            } else {
                direct->exec("INSERT INTO NUCLEAR..tbCommitB (K) VALUES (?)", {k});
            }
            tx.commit();
        };
        if (c.stop == Stop::BeforeTheSave)
            cluster->stop();
        expectServerAway([&] { saveIt(true); }, "saved with the server stopped");
        if (c.stop == Stop::DuringAStatement) {
            EXPECT_TRUE(statementSeen) << "the server was stopped before the statement reached it";
        }
        cluster->start();
        EXPECT_EQ(count(k), 0);
        saveIt(false);
        EXPECT_EQ(count(k), 1);
    }
    // Stopped while the connection is idle: the next read after the restart
    // reaches the server again.
    cluster->stop();
    expectServerAway([&] { direct->scalar("SELECT 1"); }, "read with the server stopped");
    cluster->start();
    EXPECT_EQ(direct->scalar("SELECT 1").toInt(), 1);
}

// A workstation or a server that goes silent over the network (its power
// or its cable gone) is given up by the other end within a minute: both ends
// of a workstation's TCP connection probe the silence, and neither waits
// longer for data it sent to be acknowledged.
TEST_P(CrashRecovery, EachEndOfATcpConnectionGivesASilentPeerUpWithinAMinute)
{
    if (GetParam() != Wire::Tls)
        GTEST_SKIP() << "a unix socket has no silent peer to give up";
    const auto direct = Database::open(cluster->workstationConfig("crash"));
    int serverSide = 0, serverUnacknowledgedMs = 0;
    {
        const auto setting = [&](const char* name) {
            return direct->scalar("SELECT CAST(setting AS INTEGER) FROM pg_catalog.pg_settings WHERE name = ?",
                                  {QString::fromLatin1(name)})
                .toInt();
        };
        serverSide = setting("tcp_keepalives_idle") + setting("tcp_keepalives_interval") * setting("tcp_keepalives_count");
        serverUnacknowledgedMs = setting("tcp_user_timeout");
    }
    EXPECT_GT(serverSide, 0);
    EXPECT_LE(serverSide, 60);
    EXPECT_GT(serverUnacknowledgedMs, 0);
    EXPECT_LE(serverUnacknowledgedMs, 60000);
    // The workstation's end: the options its connection runs with.
    const QVariant handle = direct->qt().driver()->handle();
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    std::map<std::string, int> options;
    PQconninfoOption* info = PQconninfo(conn);
    for (PQconninfoOption* o = info; o && o->keyword; ++o)
        if (o->val && *o->val)
            options[o->keyword] = std::atoi(o->val);
    PQconninfoFree(info);
    EXPECT_EQ(options["keepalives"], 1);
    EXPECT_GT(options["keepalives_idle"], 0);
    EXPECT_LE(options["keepalives_idle"] + options["keepalives_interval"] * options["keepalives_count"], 60);
    EXPECT_GT(options["tcp_user_timeout"], 0);
    EXPECT_LE(options["tcp_user_timeout"], 60000);
}

// A server still starting answers the connection's settings with an error
// of its own: that is the server not back yet, said as such, and the next
// statement tries again.
TEST_F(CommitOutcome, AConnectionThatMeetsTheServerStillStartingIsTheServerNotBack)
{
    const qint64 pid = d->scalar("SELECT pg_backend_pid()").toLongLong();
    ASSERT_TRUE(admin->scalar("SELECT pg_terminate_backend(?, 10000)", {pid}).toBool());
    proxy->failNextSettings();
    expectServerAway([&] { d->scalar("SELECT 1"); }, "read on a connection whose settings failed");
    EXPECT_EQ(d->scalar("SELECT 1").toInt(), 1);
}

} // namespace
