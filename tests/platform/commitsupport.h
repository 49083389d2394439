#pragma once
// What the tests of a save whose commit lost its answer share: a data folder
// of their own, the tables their saves write, the fixture of a workstation
// whose wire to the department's server a test cuts, and a program of the
// workstation run as a process of its own.
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/saverecords.h"
#include "support/pgproxy.h"
#include "support/testdb.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace talvir::test::commits {

using namespace talvir::db;

// The clerk's Save is refused, naming an earlier save found written, and the
// clerk saw the refusal, as the program's error display marks it.
template <class Save> void expectRefusedAsWritten(Save&& save)
{
    try {
        save();
        ADD_FAILURE() << "not refused";
    } catch (const EarlierSaveWrittenError& e) {
        e.shown();
    }
}

// A record of a pending save left on the workstation's disk by a program
// that ended.
inline bool keepPendingSave(const PendingSave& save)
{
    return SaveRecord::keep(save) != nullptr;
}
inline void forgetPendingSave(const PendingSave& save)
{
    QFile::remove(unfinishedSavesFolder() + "/" + save.mark + ".json");
}

// A data folder of the test's own while it lives: the records of unfinished
// saves another test left are not its to take up, nor its left another's.
class OwnDataFolder {
  public:
    OwnDataFolder() : was_(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", QFile::encodeName(home_.path())); }
    ~OwnDataFolder() { qputenv("XDG_DATA_HOME", was_); }
    OwnDataFolder(const OwnDataFolder&) = delete;
    OwnDataFolder& operator=(const OwnDataFolder&) = delete;

  private:
    QTemporaryDir home_;
    QByteArray was_;
};

inline void createTables(Database& d)
{
    d.dialect().prepareDatabase(d);
    d.ddl("CREATE TABLE IF NOT EXISTS RADIOLOGY..tbCommitA (K INTEGER NOT NULL PRIMARY KEY)");
    d.ddl("CREATE TABLE IF NOT EXISTS NUCLEAR..tbCommitB (K INTEGER NOT NULL PRIMARY KEY)");
}

// One save: the same key into a table of each of two databases.
inline void save(Database& d, qint64 k)
{
    Transaction tx(d);
    d.exec("INSERT INTO RADIOLOGY..tbCommitA (K) VALUES (?)", {k});
    d.exec("INSERT INTO NUCLEAR..tbCommitB (K) VALUES (?)", {k});
    tx.commit();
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
    OwnDataFolder dataFolder;
    // How the workstation reaches the server.
    virtual talvir::test::Wire wire() const { return talvir::test::Wire::Plain; }
    void SetUp() override
    {
        if (talvir::test::testBackend() != Backend::PostgreSQL)
            GTEST_SKIP() << "a file's commit has no answer to lose";
        // Each test is a program of its own; the test's own connection is a
        // tool beside it, which no pending save of the program holds up.
        SaveKeeper::startProgramAgain();
        store = std::make_unique<talvir::test::TestDatabase>(talvir::test::TestDatabase::Content::Migrated);
        admin = Database::open(store->config(), std::make_shared<SaveKeeper>());
        admin->actAsSystem();
        createTables(*admin);
        createSaveMarks(*admin);
        proxy =
            std::make_unique<talvir::test::PgProxy>(talvir::test::testServerConfig(QStringLiteral("postgres")), wire());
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
    std::unique_ptr<talvir::test::TestDatabase> store;
    std::unique_ptr<Database> admin;
    std::unique_ptr<talvir::test::PgProxy> proxy;
    std::unique_ptr<Database> d;
};

// Starts a program of this workstation in `role` (above) on the department
// of `config`, and kills it (SIGKILL) once its box is up. False where no box
// came up.
// `extra`: more of the program's environment (see the roles).
inline bool killedWithItsBoxUp(const QString& role, const ConnectionConfig& config,
                               const QProcessEnvironment& extra = {})
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALVIR_TELLING_ROLE", role);
    env.insert("TALVIR_TELLING_DATA_HOME", qEnvironmentVariable("XDG_DATA_HOME"));
    for (const QString& name : extra.keys())
        env.insert(name, extra.value(name));
    if (config.backend == Backend::SQLite)
        env.insert("TALVIR_TELLING_DIR", config.dataDir);
    else {
        env.insert("TALVIR_TELLING_DB", config.database);
        env.insert("TALVIR_TELLING_HOST", config.host);
        env.insert("TALVIR_TELLING_PORT", QString::number(config.port));
    }
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PendingRecords.TellingProgramProcess"});
    if (!program.waitForStarted())
        return false;
    bool boxUp = false;
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    while (!boxUp && program.state() == QProcess::Running && waited.elapsed() < 60000) {
        program.waitForReadyRead(100);
        said += program.readAll();
        boxUp = said.contains("box up\n");
        if (said.contains("nothing to tell\n"))
            break;
    }
    program.kill();
    program.waitForFinished();
    if (!boxUp)
        std::cerr << said.toStdString();
    return boxUp;
}

} // namespace talvir::test::commits
