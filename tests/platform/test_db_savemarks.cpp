// A save's mark goes last: a save whose answer was lost is judged by its mark
// on the department's server, which stays while a record of that save may
// still be read anywhere (a disk that would not let the record go, a copy of
// the data folder, a machine cloned with its key), and what was told of it
// stays beside it. So it is told once, truly, and entered again only where
// it was not written.
#include "support/waiting.h"
#include "commitsupport.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/db/savekeeper.h"
#include "platform/db/savemarkcount.h"
#include "support/ownserver.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace talvir::db;
using namespace talvir::test::commits;
using talvir::test::TestDatabase;
using Cut = talvir::test::PgProxy::Cut;

namespace {

// The data folder of a workstation's program, for the steps that run here.
class DataHome {
  public:
    explicit DataHome(const QString& path) : was_(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(path));
    }
    ~DataHome() { qputenv("XDG_DATA_HOME", was_); }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

  private:
    QByteArray was_;
};

bool asRoot()
{
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty();
}

// Where a program of a workstation runs: its data folder (XDG_DATA_HOME), a
// folder of it the disk keeps read-only, and the machine's id where it is
// another machine than this one.
struct Place {
    QString dataHome;
    QString readOnly;
    QString machineId;
    // The machine's boot id where it is another than this one's (a machine
    // cloned from the same disk keeps its machine id, not its boot).
    QString bootId = {};
    // A process table of its own (a machine cloned while it ran, from one
    // snapshot: the same machine id and boot, other processes).
    bool ownProcessTable = false;
};

// This machine's id, which a clone of its disk keeps.
QString machineIdHere()
{
    QFile id(QStringLiteral("/etc/machine-id"));
    return id.open(QIODevice::ReadOnly) ? QString::fromLatin1(id.readAll()).trimmed() : QString();
}

// A program at `place` logs in through `config`, is told what became of the
// unfinished saves it finds and does as told: a save not written is entered
// again, and one he is asked to check is entered where it is not there
// (PendingRecords.TellingProgramProcess, role "log-in"). What it was told, a
// line each ("written entry-5"); `said`, where given, gets its messages.
// `recordDays`: the time of record (the tests' fixed clock, which the program
// reads for the server's) so many days ahead. A read-only folder is a read-only
// mount of it where the test runs as root (a disk the system turned
// read-only), else the folder with its write bit taken away (as a user whose
// permissions were changed); another machine needs root.
// A program of the workstation at `place` in `role` (PendingRecords.
// TellingProgramProcess) on the department of `config`, started: where the
// place is read-only or another machine, in a mount namespace of its own
// (`machine` holds its machine id). Returns why it could not be started, or
// empty.
QString startAt(QProcess& program, const QString& role, const ConnectionConfig& config, const Place& place,
                const QTemporaryDir& machine, QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
{
    env.insert("TALVIR_TELLING_ROLE", role);
    env.insert("TALVIR_TELLING_DATA_HOME", place.dataHome);
    env.insert("TALVIR_TELLING_DB", config.database);
    env.insert("TALVIR_TELLING_HOST", config.host);
    env.insert("TALVIR_TELLING_PORT", QString::number(config.port));
    if (!config.user.isEmpty())
        env.insert("TALVIR_TEST_PG_USER", config.user);
    const QStringList test = {QCoreApplication::applicationFilePath(),
                              "--gtest_filter=PendingRecords.TellingProgramProcess"};
    if (asRoot() && (!place.readOnly.isEmpty() || !place.machineId.isEmpty() || !place.bootId.isEmpty() ||
                     place.ownProcessTable)) {
        env.insert("TALVIR_READ_ONLY", place.readOnly);
        if (!place.machineId.isEmpty()) {
            QFile id(machine.filePath("machine-id"));
            if (!id.open(QIODevice::WriteOnly))
                return "no machine id";
            id.write(place.machineId.toLatin1() + '\n');
            env.insert("TALVIR_MACHINE_ID", id.fileName());
        }
        if (!place.bootId.isEmpty()) {
            QFile id(machine.filePath("boot-id"));
            if (!id.open(QIODevice::WriteOnly))
                return "no boot id";
            id.write(place.bootId.toLatin1() + '\n');
            env.insert("TALVIR_BOOT_ID", id.fileName());
        }
        // A mount namespace of the program's own: what it mounts is its alone.
        const QString script = QStringLiteral(
            "set -e; "
            "if [ -n \"$TALVIR_READ_ONLY\" ]; then mount --bind \"$TALVIR_READ_ONLY\" \"$TALVIR_READ_ONLY\"; "
            "mount -o remount,bind,ro \"$TALVIR_READ_ONLY\"; fi; "
            "if [ -n \"$TALVIR_MACHINE_ID\" ]; then for f in /etc/machine-id /var/lib/dbus/machine-id; do "
            "if [ -e \"$f\" ]; then mount --bind \"$TALVIR_MACHINE_ID\" \"$f\"; fi; done; fi; "
            "if [ -n \"$TALVIR_BOOT_ID\" ]; then mount --bind \"$TALVIR_BOOT_ID\" /proc/sys/kernel/random/boot_id; fi; "
            "exec \"$0\" \"$@\"");
        program.setProcessEnvironment(env);
        QStringList unshare{"--mount", "--propagation", "private"};
        // Its own process table, as the system shows it (/proc), the
        // program's process ended with unshare's.
        if (place.ownProcessTable)
            unshare << "--pid" << "--mount-proc" << "--kill-child";
        program.start("unshare", unshare + QStringList{"sh", "-c", script} + test);
        return {};
    }
    if (!place.machineId.isEmpty() || !place.bootId.isEmpty() || place.ownProcessTable)
        return "another machine needs root";
    program.setProcessEnvironment(env);
    program.start(test.first(), test.mid(1));
    return {};
}

// The lines "told ..." and "said ..." a program wrote: what it told, and
// (into `said`) its messages.
QStringList toldIn(const QString& out, QStringList* said)
{
    QStringList told;
    for (const QString& line : out.split('\n')) {
        if (line.startsWith("told "))
            told << line.mid(5);
        if (said && line.startsWith("said "))
            *said << line.mid(5);
    }
    return told;
}

// `untilTold`: the program looks again, as its poll does, until it tells
// something (a claim it may take over only later).
// `lookMs`: with `untilTold`, how long it looks (else a few minutes).
QStringList loggedIn(const ConnectionConfig& config, const Place& place, QStringList* said = nullptr,
                     int recordDays = 0, bool untilTold = false, int lookMs = 0)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (recordDays != 0)
        env.insert("TALVIR_TELLING_CLOCK_DAYS", QString::number(recordDays));
    if (untilTold)
        env.insert("TALVIR_TELLING_UNTIL_TOLD", "1");
    if (lookMs > 0)
        env.insert("TALVIR_TELLING_LOOK_MS", QString::number(lookMs));
    QTemporaryDir machine;
    struct stat was {};
    const QByteArray readOnly = QFile::encodeName(place.readOnly);
    if (!asRoot() && (!place.machineId.isEmpty() || !place.bootId.isEmpty() || place.ownProcessTable))
        return {"another machine needs root"};
    if (!asRoot() && !place.readOnly.isEmpty()) {
        ::stat(readOnly.constData(), &was);
        ::chmod(readOnly.constData(), 0500);
    }
    if (const QString failed = startAt(program, "log-in", config, place, machine, env); !failed.isEmpty())
        return {failed};
    const bool finished = program.waitForFinished(untilTold ? 360000 : 120000);
    if (!place.readOnly.isEmpty() && !asRoot())
        ::chmod(readOnly.constData(), was.st_mode & 07777);
    if (!finished || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return {"the program failed: " + QString::fromLocal8Bit(program.readAllStandardError())};
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    if (qEnvironmentVariableIsSet("TALVIR_SHOW_CHILD"))
        std::cerr << out.toStdString() << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    return toldIn(out, said);
}

// A program of the workstation at `place` that tells what it finds, its
// first box up (up()) until its clerk closes it (closed()), who then does as
// told, and so on with each box.
class ShowingProgram {
  public:
    ShowingProgram(const ConnectionConfig& config, const Place& place)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TALVIR_TELLING_CLOSE", closeFile_.filePath("close"));
        program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        started_ = startAt(program_, "tell-and-do", config, place, machine_, env).isEmpty() && program_.waitForStarted();
    }
    ~ShowingProgram()
    {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished();
        }
    }
    ShowingProgram(const ShowingProgram&) = delete;
    ShowingProgram& operator=(const ShowingProgram&) = delete;

    // Whether its first box came up.
    bool up()
    {
        QElapsedTimer waited;
        waited.start();
        while (started_ && !out_.contains("box up\n") && program_.state() == QProcess::Running &&
               waited.elapsed() < talvir::test::kLoadedMachineMs) {
            program_.waitForReadyRead(100);
            out_ += program_.readAllStandardOutput();
        }
        return out_.contains("box up\n");
    }
    // Whether it said `line` so far.
    bool said(const QByteArray& line)
    {
        program_.waitForReadyRead(0);
        out_ += program_.readAllStandardOutput();
        return out_.contains(line + '\n');
    }
    // Its clerk closes every box it shows; what it told.
    QStringList closed()
    {
        QFile(closeFile_.filePath("close")).open(QIODevice::WriteOnly);
        if (!program_.waitForFinished(talvir::test::kLoadedMachineMs))
            return {"the program did not end"};
        out_ += program_.readAllStandardOutput();
        return toldIn(QString::fromLocal8Bit(out_), nullptr);
    }
    // Killed with its box up, as a workstation switched off.
    void kill()
    {
        program_.kill();
        program_.waitForFinished();
    }
    // Frozen (a virtual desktop paused, a workstation put to sleep) with its
    // box up, and woken: it notices nothing meanwhile. A program started
    // directly (not at another machine).
    void freeze() { ::kill(pid_t(program_.processId()), SIGSTOP); }
    void wake() { ::kill(pid_t(program_.processId()), SIGCONT); }

  private:
    QTemporaryDir machine_;
    QTemporaryDir closeFile_;
    QProcess program_;
    QByteArray out_;
    bool started_ = false;
};

// A program of the workstation at `place` tells what it finds and is killed
// (SIGKILL) once its first box is up, as a workstation switched off with the
// message on screen. False where no box came up.
bool killedWithItsBoxUpAt(const ConnectionConfig& config, const Place& place)
{
    QProcess program;
    QTemporaryDir machine;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!startAt(program, "tell", config, place, machine).isEmpty() || !program.waitForStarted())
        return false;
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    while (!said.contains("box up\n") && program.state() == QProcess::Running && waited.elapsed() < 60000) {
        program.waitForReadyRead(100);
        said += program.readAll();
    }
    program.kill();
    program.waitForFinished();
    return said.contains("box up\n");
}

// A program's claims of tellings held by their sessions now (the claim's
// lock class, "TALC").
int claimsHeld(Database& d)
{
    return d
        .scalar("SELECT COUNT(*) FROM pg_catalog.pg_locks WHERE locktype = 'advisory' AND objsubid = 2 AND "
                "classid = CAST(1413565507 AS oid)")
        .toInt();
}

// A program at `dataHome` saves entry "entry-K" through `proxy`; its answer
// is lost (the save `written` or not) with the server gone, and the program
// ends before the server is back. `workstationDays`: the workstation's clock
// so many days off at the save (libfaketime moves the program's clock).
void saveInDoubtAt(talvir::test::PgProxy& proxy, const ConnectionConfig& road, const QString& dataHome, qint64 k,
                   bool written, int workstationDays = 0)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALVIR_TELLING_ROLE", "save-in-doubt");
    env.insert("TALVIR_TELLING_DATA_HOME", dataHome);
    env.insert("TALVIR_TELLING_DB", road.database);
    env.insert("TALVIR_TELLING_HOST", road.host);
    env.insert("TALVIR_TELLING_PORT", QString::number(road.port));
    env.insert("TALVIR_TELLING_ENTRY", QString::number(k));
    if (!road.user.isEmpty())
        env.insert("TALVIR_TEST_PG_USER", road.user);
    if (workstationDays != 0) {
        env.insert("LD_PRELOAD", "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
        env.insert("FAKETIME", QStringLiteral("%1%2d").arg(workstationDays > 0 ? "+" : "").arg(workstationDays));
        env.insert("FAKETIME_DONT_FAKE_MONOTONIC", "1");
    }
    program.setProcessEnvironment(env);
    proxy.cutNextCommit(written ? Cut::WholeRound : Cut::BeforeTheCommit, true);
    program.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PendingRecords.TellingProgramProcess"});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_TRUE(program.readAllStandardOutput().contains("in doubt\n")) << "the save was not in doubt";
    proxy.setDown(false);
}

class SaveMarks : public CommitOutcome {
  protected:
    void SetUp() override
    {
        CommitOutcome::SetUp();
        if (IsSkipped())
            return;
        admin->ddl("CREATE TABLE IF NOT EXISTS RADIOLOGY..tbEntries (K INTEGER NOT NULL)");
    }
    // The way every program of these tests reaches the server: one name
    // for the department, whichever program asks.
    ConnectionConfig road() const { return proxy->configFor(store->config()); }
    // A program at `dataHome` saves entry "entry-K"; its answer is lost (the
    // save `written` or not) with the server gone, and the program ends
    // before the server is back.
    void saveInDoubt(const QString& dataHome, qint64 k, bool written)
    {
        saveInDoubtAt(*proxy, road(), dataHome, k, written);
    }
    int entries(qint64 k)
    {
        return admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbEntries WHERE K = ?", {k}).toInt();
    }
    static QString told(bool written, qint64 k)
    {
        return QStringLiteral("%1 entry-%2").arg(written ? "written" : "not-written").arg(k);
    }
};

// The disk keeps the record of a save in doubt but will not let it go: the
// records folder, or the whole data folder, turned read-only after the save
// was recorded. Three log-ins: the first tells what became of the save (and
// the clerk enters again what was not written), the later ones tell
// nothing, and the entry is stored once.
TEST_F(SaveMarks, ARecordTheDiskWillNotLetGoIsToldOnceTruly)
{
    struct Case {
        const char* name;
        bool wholeDataFolder;
        bool written;
    };
    const Case cases[] = {
        {"the records folder read-only, written", false, true},
        {"the records folder read-only, not written", false, false},
        {"the data folder read-only, written", true, true},
        {"the data folder read-only, not written", true, false},
    };
    qint64 k = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        QTemporaryDir home;
        saveInDoubt(home.path(), k, c.written);
        const QString data = home.path() + "/talvir";
        ASSERT_TRUE(QFileInfo::exists(data + "/unfinished-saves"));
        const Place place{home.path(), c.wholeDataFolder ? data : data + "/unfinished-saves", {}};
        EXPECT_EQ(loggedIn(road(), place), QStringList{told(c.written, k)}) << "log-in 1";
        for (int again = 2; again <= 3; ++again)
            EXPECT_EQ(loggedIn(road(), place), QStringList()) << "log-in " << again;
        EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
    }
}

// The user's file-size limit (as a full disk) is met once the save is in
// doubt: the program that learns what became of it cannot write that into
// its record, and is killed with the message up. The next log-in tells it:
// a save written as written; one not written, whose message may have been
// read, as one that cannot be told (it may have been entered since), never
// as "not written", and never again after.
TEST_F(SaveMarks, ARecordThatCannotTakeWhatWasLearnedIsToldAtTheNextLogIn)
{
    qint64 k = 600;
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written ? "written" : "not written");
        ++k;
        QTemporaryDir home;
        saveInDoubt(home.path(), k, written);
        {
            const DataHome here(home.path());
            QProcessEnvironment limited;
            limited.insert("TALVIR_TELLING_NO_FILE_GROWS", "1");
            ASSERT_TRUE(killedWithItsBoxUp("tell", road(), limited));
        }
        const QStringList next = loggedIn(road(), {home.path(), {}, {}});
        EXPECT_EQ(next, QStringList{written ? told(true, k) : QStringLiteral("cannot-tell entry-%1").arg(k)});
        EXPECT_EQ(loggedIn(road(), {home.path(), {}, {}}), QStringList()) << "told twice";
        EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
    }
}

// The data folder is copied (to another computer, a restored backup, another
// account) while a save is in doubt, and its programs log in at both places,
// in either order. At another machine the copy's record is told as one made
// elsewhere, never judged, unless the original told it first; at the same
// machine (the same key, nothing tells the copy from the original) whichever
// logs in first tells it and the other nothing. Either way it is told truly once and stored once.
TEST_F(SaveMarks, ADataFolderCopiedWithASaveInDoubtTellsItOnce)
{
    enum class Copy { AnotherMachine, SameMachine };
    qint64 k = 700;
    for (const Copy copy : {Copy::AnotherMachine, Copy::SameMachine})
        for (const bool copyFirst : {false, true})
            for (const bool written : {true, false}) {
                SCOPED_TRACE(std::string(copy == Copy::AnotherMachine ? "another machine" : "the same machine") +
                             (copyFirst ? ", the copy first" : ", the original first") +
                             (written ? ", written" : ", not written"));
                if (copy == Copy::AnotherMachine && !asRoot()) {
                    std::cout << "[ SKIPPED  ] another machine: only root can give a program another machine id\n";
                    continue;
                }
                ++k;
                QTemporaryDir original, copied;
                saveInDoubt(original.path(), k, written);
                ASSERT_EQ(QProcess::execute("cp", {"-a", original.path() + "/.", copied.path()}), 0);
                const Place here{original.path(), {}, {}};
                const Place there{copied.path(),
                                  {},
                                  copy == Copy::AnotherMachine ? QStringLiteral("0123456789abcdef0123456789abcdef")
                                                               : QString()};
                const QStringList first = loggedIn(road(), copyFirst ? there : here);
                const QStringList second = loggedIn(road(), copyFirst ? here : there);
                const QStringList atOriginal = copyFirst ? second : first;
                const QStringList atCopy = copyFirst ? first : second;
                if (copy == Copy::AnotherMachine) {
                    // The copy's clerk, told first, did as asked: the
                    // original cannot say "not written".
                    EXPECT_EQ(atOriginal, QStringList{written || !copyFirst ? told(written, k)
                                                                            : QStringLiteral("cannot-tell entry-%1").arg(k)});
                    // Told first where it was made, it is told no more at
                    // the copy.
                    EXPECT_EQ(atCopy, copyFirst ? QStringList{QStringLiteral("made-elsewhere entry-%1").arg(k)}
                                                : QStringList());
                } else {
                    EXPECT_EQ(first, QStringList{told(written, k)});
                    EXPECT_EQ(second, QStringList());
                }
                EXPECT_EQ(loggedIn(road(), here), QStringList()) << "told again at the original";
                EXPECT_EQ(loggedIn(road(), there), QStringList()) << "told again at the copy";
                EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
            }
}

// Machines cloned from one image keep one workstation key and one machine
// id: two data folders that no program can tell apart. Each has a save in
// doubt of its own (written); one's log-in, alone on its disk, leaves the
// other's mark, and each is told the truth.
TEST_F(SaveMarks, ClonedWorkstationsKeepEachOthersMarks)
{
    QTemporaryDir first, second;
    saveInDoubt(first.path(), 801, true);
    ASSERT_TRUE(QDir().mkpath(second.path() + "/talvir"));
    ASSERT_TRUE(QFile::copy(first.path() + "/talvir/workstation-key", second.path() + "/talvir/workstation-key"));
    saveInDoubt(second.path(), 802, true);
    EXPECT_EQ(loggedIn(road(), {first.path(), {}, {}}), QStringList{told(true, 801)});
    EXPECT_EQ(loggedIn(road(), {second.path(), {}, {}}), QStringList{told(true, 802)});
    EXPECT_EQ(entries(801), 1);
    EXPECT_EQ(entries(802), 1);
}

// The rows of the marks go once they are older than any save still judged,
// at any log-in, whatever other programs run here or elsewhere, in one
// statement; younger ones stay, whoever's they are. Here a copy of the
// program keeps a save in doubt whose record the disk refused, and another
// copy at the workstation logs in, off and in again meanwhile: the first is
// still told the truth. A record older than the marks are kept cannot be
// judged by them: it is told as one that cannot be learned.
TEST_F(SaveMarks, TheMarksGoPastTheirHorizonAndOnlyThen)
{
    const auto mark = [&](const QString& station, int daysAgo) {
        admin->exec("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, "
                    "ServerStarted) VALUES (?, 'a mark', ?, ?, 999999, 1)",
                    {station, admin->serverNow().addDays(-daysAgo), thisWorkstation()});
    };
    const auto marked = [&](const QString& station) {
        return admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks WHERE Station = ?", {station}).toInt() == 1;
    };
    for (int i = 0; i < 300; ++i) {
        mark(QStringLiteral("old %1").arg(i), kSaveMarksKeptDays + 1);
        mark(QStringLiteral("young %1").arg(i), kSaveMarksKeptDays - 2);
    }
    mark("an hour ahead (the clock put back)", 0);
    admin->exec("UPDATE RADIOLOGY..tbSaveMarks SET SavedAt = ? WHERE Station = 'an hour ahead (the clock put back)'",
                {admin->serverNow().addSecs(3600)});

    // Copy 1 saves; the answer is lost and the disk refuses the record.
    const QString records = talvir::paths::dataFolder() + "/unfinished-saves";
    ASSERT_TRUE(QDir().mkpath(talvir::paths::dataFolder()));
    {
        QFile inTheWay(records);
        ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    }
    {
        const SaveLabel label(*d, {"the test entry", "entry-901"});
        proxy->cutNextCommit(Cut::WholeRound, true);
        try {
            Transaction tx(*d);
            d->exec("INSERT INTO RADIOLOGY..tbEntries (K) VALUES (901)");
            tx.commit();
            ADD_FAILURE() << "told saved";
        } catch (const CommitOutcomeUnknownError& e) {
            EXPECT_TRUE(e.advice().contains("could not be kept on this workstation")) << e.advice().toStdString();
        }
    }
    QFile::remove(records);
    proxy->setDown(false);
    // Copy 2 logs in, off and in again.
    for (int logIn = 0; logIn < 2; ++logIn) {
        auto copy2 = Database::open(road(), std::make_shared<SaveKeeper>());
        copy2->actAsSystem();
        const quint64 before = copy2->statementsSent();
        copy2->adoptPendingSaves();
        EXPECT_LE(copy2->statementsSent() - before, 3u) << "the clean-up's cost grows with the rows";
        EXPECT_TRUE(copy2->takeSettledSaves().empty());
    }
    EXPECT_FALSE(marked("old 17"));
    EXPECT_TRUE(marked("young 17"));
    EXPECT_TRUE(marked("an hour ahead (the clock put back)"));
    // Copy 1 asks: written, told so, and nothing is entered again.
    d->askPendingSaves();
    const std::vector<SettledSave> toldNow = d->takeSettledSaves();
    ASSERT_EQ(toldNow.size(), 1u);
    EXPECT_EQ(int(toldNow.front().outcome), int(SaveOutcome::Written)) << tellSettled(toldNow.front()).toStdString();
    EXPECT_EQ(entries(901), 1);

    // A record older than the marks are kept, its mark gone with them.
    PendingSave old;
    old.server = d->serverKey();
    old.station = "a station long gone";
    old.mark = "a mark long gone";
    old.process = {999999, 1};
    old.what = "the old entry";
    old.at = talvir::Clock::now().addDays(-kSaveMarksKeptDays);
    ASSERT_TRUE(keepPendingSave(old));
    d->adoptPendingSaves();
    const std::vector<SettledSave> oldTold = d->takeSettledSaves();
    ASSERT_EQ(oldTold.size(), 1u);
    EXPECT_EQ(int(oldTold.front().outcome), int(SaveOutcome::CannotTell));
    EXPECT_TRUE(tellSettled(oldTold.front()).contains("more than 28 days old"))
        << tellSettled(oldTold.front()).toStdString();
}

// The one record of a save in doubt in the data folder at `home`.
QString recordAt(const QString& home)
{
    const QDir folder(home + "/talvir/unfinished-saves");
    const QStringList names = folder.entryList({"*.json"}, QDir::Files);
    return names.size() == 1 ? folder.filePath(names.front()) : QString();
}

// Changes the record at `path` as `change` says.
bool changeRecord(const QString& path, const std::function<void(QJsonObject&)>& change)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    change(o);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(QJsonDocument(o).toJson()) > 0;
}

// Moves a time the record keeps (its "at", the workstation's, or
// "serverAt") so many days back.
void dayBack(QJsonObject& o, const char* key, int days)
{
    const QDateTime at = QDateTime::fromString(o.value(key).toString(), Qt::ISODateWithMs);
    if (at.isValid())
        o.insert(key, at.addDays(-days).toString(Qt::ISODateWithMs));
}

// The data folder is copied to another computer while a save is in doubt,
// and the copy logs in first: it tells the record as made elsewhere, and its
// clerk checks the saved records and enters the entry where it is not there.
// Then the original logs in: a save written is told written, one not written
// as one that cannot be told (it was entered at the copy), never "Enter it
// again". The copy's records folder may be read-only: told once all the
// same. Stored once.
TEST_F(SaveMarks, ACopyOnAnotherComputerThatTellsFirstIsHeardAtTheOriginal)
{
    if (!asRoot())
        GTEST_SKIP() << "only root can give a program another machine id";
    qint64 k = 1100;
    for (const bool readOnly : {false, true})
        for (const bool written : {true, false}) {
            SCOPED_TRACE(std::string(readOnly ? "the copy's records read-only" : "the copy writable") +
                         (written ? ", written" : ", not written"));
            ++k;
            QTemporaryDir original, copied;
            saveInDoubt(original.path(), k, written);
            ASSERT_EQ(QProcess::execute("cp", {"-a", original.path() + "/.", copied.path()}), 0);
            const Place here{original.path(), {}, {}};
            const Place there{copied.path(), readOnly ? copied.path() + "/talvir/unfinished-saves" : QString(),
                              QStringLiteral("0123456789abcdef0123456789abcdef")};
            QStringList said;
            EXPECT_EQ(loggedIn(road(), there, &said), QStringList{QStringLiteral("made-elsewhere entry-%1").arg(k)});
            ASSERT_EQ(said.size(), 1);
            EXPECT_TRUE(said.front().contains("copied from another computer")) << said.front().toStdString();
            EXPECT_FALSE(said.front().contains("another account")) << said.front().toStdString();
            EXPECT_EQ(entries(k), 1) << "the copy's clerk did not do as told";
            said.clear();
            EXPECT_EQ(loggedIn(road(), here, &said),
                      QStringList{written ? told(true, k) : QStringLiteral("cannot-tell entry-%1").arg(k)});
            if (!written && !said.isEmpty()) {
                EXPECT_TRUE(said.front().contains("told at another workstation that holds a copy of this data "
                                                  "folder"))
                    << said.front().toStdString();
            }
            EXPECT_EQ(loggedIn(road(), there), QStringList()) << "told again at the copy";
            EXPECT_EQ(loggedIn(road(), here), QStringList()) << "told again at the original";
            EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
        }
}

// A save's age is the server's: its record keeps the server's time of the
// save, and the removal past the horizon keeps the latest cut-off it used.
// Whatever the clocks say, a save whose mark was removed is told as one that
// cannot be told, never "not written"; a save whose mark stands is told
// truly, however far off the workstation's clock is. The clerk does as told
// (checks, and enters what is not there); the entry is stored once.
TEST_F(SaveMarks, ARemovedMarkIsNeverToldNotWrittenWhateverTheClocksSay)
{
    // The server's clock set ahead for one log-in is moved for real, where
    // the server sees it as the removal does (MovedServerClock).
    struct Case {
        const char* name;
        int serverBehindDays; // the server's clock at the save, so many days behind
        int workstationDays;  // the workstation's clock at its log-in, so many days after the save
    };
    const Case cases[] = {
        {"nothing removed, the workstation's clock 40 days ahead", 0, 40},
        {"the server's clock 31 days behind at the save, the workstation's clock right", 31, 0},
        {"the server's clock 31 days behind at the save, the workstation's clock 27 days ahead", 31, 27},
    };
    qint64 k = 1200;
    for (const Case& c : cases)
        for (const bool written : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (written ? ", written" : ", not written"));
            ++k;
            QTemporaryDir home, elsewhere;
            saveInDoubt(home.path(), k, written);
            const QString record = recordAt(home.path());
            ASSERT_FALSE(record.isEmpty());
            const QString mark = QFileInfo(record).completeBaseName();
            ASSERT_TRUE(changeRecord(record, [&](QJsonObject& o) {
                dayBack(o, "at", c.workstationDays);
                dayBack(o, "serverAt", c.serverBehindDays);
            }));
            // The mark's day as a clock behind at the save wrote it.
            if (c.serverBehindDays)
                admin->exec("UPDATE RADIOLOGY..tbSaveMarks SET SavedAt = SavedAt - CAST(? AS INTEGER) * INTERVAL "
                            "'1 day' WHERE Mark = ?",
                            {c.serverBehindDays, mark});
            const bool removed = c.serverBehindDays != 0;
            EXPECT_EQ(loggedIn(road(), {elsewhere.path(), {}, {}}), QStringList());
            if (written) {
                EXPECT_EQ(admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks WHERE Mark = ?", {mark}).toInt(),
                          removed ? 0 : 1);
            }
            QStringList said;
            EXPECT_EQ(loggedIn(road(), {home.path(), {}, {}}, &said),
                      QStringList{removed ? QStringLiteral("cannot-tell entry-%1").arg(k) : told(written, k)});
            for (const QString& text : said)
                EXPECT_FALSE(text.contains("days old") && !c.serverBehindDays) << text.toStdString();
            EXPECT_EQ(loggedIn(road(), {home.path(), {}, {}}), QStringList()) << "told twice";
            EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
        }
}

// What is told says what holds: a save not written whose message was up when
// its program was ended is told at the next log-in as shown on this
// workstation; a record of this workstation whose key file was removed
// (made anew) is told as such, not as a folder copied from elsewhere.
TEST_F(SaveMarks, TheReasonsToldSayWhatHolds)
{
    {
        SCOPED_TRACE("ended with its message up");
        QTemporaryDir home;
        saveInDoubt(home.path(), 1301, false);
        {
            const DataHome here(home.path());
            ASSERT_TRUE(killedWithItsBoxUp("tell", road()));
        }
        QStringList said;
        EXPECT_EQ(loggedIn(road(), {home.path(), {}, {}}, &said), QStringList{"cannot-tell entry-1301"});
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said.front().contains("being shown on this workstation")) << said.front().toStdString();
        EXPECT_FALSE(said.front().contains("another copy")) << said.front().toStdString();
        // It was learned: what is not known is whether it was entered since.
        EXPECT_TRUE(said.front().contains("was not written, and it may have been entered again since"))
            << said.front().toStdString();
        EXPECT_FALSE(said.front().contains("cannot be learned")) << said.front().toStdString();
        EXPECT_EQ(entries(1301), 1);
    }
    {
        SCOPED_TRACE("the key made anew");
        QTemporaryDir home;
        saveInDoubt(home.path(), 1302, true);
        ASSERT_TRUE(QFile::remove(home.path() + "/talvir/workstation-key"));
        QStringList said;
        EXPECT_EQ(loggedIn(road(), {home.path(), {}, {}}, &said), QStringList{"made-elsewhere entry-1302"});
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said.front().contains("the key was made anew")) << said.front().toStdString();
        EXPECT_FALSE(said.front().contains("copied")) << said.front().toStdString();
        EXPECT_EQ(loggedIn(road(), {home.path(), {}, {}}), QStringList()) << "told twice";
        EXPECT_EQ(entries(1302), 1);
    }
}

// Two copies of one data folder (on one computer: nothing tells them apart)
// judge one save not written at the same moment: one claims its telling and
// tells "not written"; the other tells nothing while the first shows it, nor
// once it was told.
TEST_F(SaveMarks, TwoCopiesJudgingOneSaveNotWrittenTellItOnce)
{
    QTemporaryDir original, copied;
    saveInDoubt(original.path(), 1401, false);
    ASSERT_EQ(QProcess::execute("cp", {"-a", original.path() + "/.", copied.path()}), 0);
    std::unique_ptr<Database> copies[2];
    const QString homes[2] = {original.path(), copied.path()};
    for (int i = 0; i < 2; ++i) {
        const DataHome here(homes[i]);
        copies[i] = Database::open(road(), std::make_shared<SaveKeeper>());
        copies[i]->actAsSystem();
        copies[i]->adoptPendingSaves();
        // Its server process may take a moment to be gone.
        talvir::test::waitUntil([&] {
            if (copies[i]->keeper().hasPending())
                copies[i]->askPendingSaves();
            return !copies[i]->keeper().hasPending();
        });
    }
    std::optional<SettledSave> first;
    {
        const DataHome here(homes[0]);
        first = copies[0]->keeper().nextToTell(*copies[0]);
    }
    ASSERT_TRUE(first) << "the first copy told nothing";
    EXPECT_EQ(int(first->outcome), int(SaveOutcome::NotWritten)) << tellSettled(*first).toStdString();
    {
        const DataHome here(homes[1]);
        const std::optional<SettledSave> second = copies[1]->keeper().nextToTell(*copies[1]);
        EXPECT_FALSE(second) << "told at both: " << tellSettled(*second).toStdString();
    }
    {
        const DataHome here(homes[0]);
        copies[0]->keeper().told(*copies[0], *first);
    }
    {
        const DataHome here(homes[1]);
        const std::optional<SettledSave> second = copies[1]->keeper().nextToTell(*copies[1]);
        EXPECT_FALSE(second) << "told again once told: " << tellSettled(*second).toStdString();
    }
    EXPECT_EQ(loggedIn(road(), {original.path(), {}, {}}), QStringList());
    EXPECT_EQ(loggedIn(road(), {copied.path(), {}, {}}), QStringList());
}

// What a record learned before is a hint where the marks no longer say, and
// what the marks keep of a telling is the last word: a record that learned
// "written" under an older program that removed its mark is told written; a
// record whose told row stands is told nothing, whatever it learned; and a
// save told by a Save's refusal, or whose word waited for the next look,
// leaves its word beside its mark, so that a copy of the data folder tells
// it no more.
TEST_F(SaveMarks, TheWordKeptOfATellingIsTheLastWord)
{
    const auto recorded = [&](const QString& mark, const std::optional<SaveOutcome>& learned) {
        PendingSave s;
        s.server = d->serverKey();
        s.station = "the station of " + mark;
        s.mark = mark;
        s.process = {999999, 1};
        s.what = "the entry " + mark;
        s.at = talvir::Clock::now();
        auto record = SaveRecord::keep(s);
        if (record && learned) {
            SettledSave settled;
            settled.save = s;
            settled.outcome = *learned;
            EXPECT_TRUE(record->learned(settled));
        }
        return record != nullptr;
    };
    // An older program's record, learned written, its mark removed.
    ASSERT_TRUE(recorded("learned written", SaveOutcome::Written));
    // Learned written, then told (the told row stands), its record kept.
    ASSERT_TRUE(recorded("told already", SaveOutcome::Written));
    admin->exec("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, Told) VALUES (?, ?, ?, 'written')",
                {"told already", "told already", admin->serverNow()});
    {
        auto program = Database::open(road(), std::make_shared<SaveKeeper>());
        program->actAsSystem();
        program->adoptPendingSaves();
        const std::vector<SettledSave> toldNow = program->takeSettledSaves();
        ASSERT_EQ(toldNow.size(), 1u);
        EXPECT_EQ(toldNow.front().save.mark, "learned written");
        EXPECT_EQ(int(toldNow.front().outcome), int(SaveOutcome::Written)) << tellSettled(toldNow.front()).toStdString();
    }

    for (const bool byRefusal : {true, false}) {
        SCOPED_TRACE(byRefusal ? "told by a Save's refusal" : "its word waited for the next look");
        const qint64 k = byRefusal ? 1501 : 1502;
        // A program that ended left the save; the data folder is copied
        // (on this computer); the next program takes it up and tells it.
        QTemporaryDir home, copied;
        saveInDoubt(home.path(), k, true);
        ASSERT_EQ(QProcess::execute("cp", {"-a", home.path() + "/.", copied.path()}), 0);
        const DataHome here(home.path());
        SaveKeeper::startProgramAgain();
        auto program = Database::open(road());
        program->actAsSystem();
        program->adoptPendingSaves();
        if (byRefusal) {
            const SaveLabel label(*program, {"another entry", "another entry"});
            expectRefusedAsWritten([&] {
                Transaction tx(*program);
                program->exec("INSERT INTO RADIOLOGY..tbEntries (K) VALUES (1599)");
                tx.commit();
            });
        } else {
            talvir::test::waitUntil([&] {
                if (program->keeper().hasPending())
                    program->askPendingSaves();
                return !program->keeper().hasPending();
            });
            const std::optional<SettledSave> next = program->keeper().nextToTell(*program);
            ASSERT_TRUE(next);
            EXPECT_EQ(int(next->outcome), int(SaveOutcome::Written));
            proxy->setDown(true);
            program->keeper().told(*program, *next); // the database cannot be told now
            proxy->setDown(false);
        }
        program->askPendingSaves(); // the next look
        EXPECT_EQ(loggedIn(road(), {copied.path(), {}, {}}), QStringList()) << "told again at the copy";
        EXPECT_EQ(entries(k), 1);
    }
}

// A save found written whose saver the program cannot name (a code no
// employee holds any more) is said to another user by that code, never as
// his own save: in the refusal of his Save and in what is told.
TEST_F(SaveMarks, ASaverTheProgramCannotNameIsNamedByCodeNeverAsYours)
{
    d->setActingUser("E1001");
    for (const char* mark : {"refused", "told"}) {
        PendingSave gone;
        gone.server = d->serverKey();
        gone.station = QStringLiteral("the station of %1").arg(mark);
        gone.mark = mark;
        gone.process = {999999, 1};
        gone.what = QStringLiteral("the entry %1").arg(mark);
        gone.entry = mark;
        gone.user = "E9999";
        gone.at = talvir::Clock::now();
        admin->exec("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark) VALUES (?, ?)", {gone.station, gone.mark});
        ASSERT_TRUE(keepPendingSave(gone));
    }
    d->adoptPendingSaves();
    QStringList said;
    for (int press = 0; press < 2; ++press) {
        try {
            const SaveLabel label(*d, {"another entry", "another entry"});
            Transaction tx(*d);
            d->exec("INSERT INTO RADIOLOGY..tbEntries (K) VALUES (950)");
            tx.commit();
        } catch (const EarlierSaveWrittenError& e) {
            said << e.message();
            if (press == 0)
                e.shown();
        }
    }
    ASSERT_EQ(said.size(), 2) << said.join(" | ").toStdString();
    for (const QString& refusal : said) {
        EXPECT_TRUE(refusal.contains("The save by user E9999 of the entry ")) << refusal.toStdString();
        EXPECT_FALSE(refusal.contains("your", Qt::CaseInsensitive)) << refusal.toStdString();
    }
    const std::vector<SettledSave> toldNow = d->takeSettledSaves();
    ASSERT_EQ(toldNow.size(), 1u) << "the refusal never shown is told as any other";
    const QString text = tellSettled(toldNow.front(), "E1001", saverNamedTo(*d, toldNow.front().save.user, "E1001"));
    EXPECT_TRUE(text.contains("The save by user E9999 of the entry ")) << text.toStdString();
    EXPECT_FALSE(text.contains("your", Qt::CaseInsensitive)) << text.toStdString();
}

// A removal of the marks as a program of each version runs it at its log-in,
// on a connection of its own, with the server's clock so many days ahead:
// this version's (a program of its own at another workstation); the version
// before's, which moves the row of the latest cut-off only where it lies
// behind its cut and counts nothing; and the plain removal by the clock's
// time of the version before that.
enum class Version { This, Before, BeforeThat };

// A department's server of the test's own, with the department's
// workstations as programs of their own, each at a data folder of its own,
// reaching it through a wire the test cuts.
class OwnDepartment : public ::testing::Test {
  protected:
    OwnDataFolder dataFolder;
    // Makes and starts `cluster`: why the test cannot run, or empty.
    virtual QString started() = 0;
    void SetUp() override
    {
        if (talvir::test::testBackend() != Backend::PostgreSQL)
            GTEST_SKIP() << "a file's database has no server of its own to move or restart, no answer to lose and "
                            "no claim of a telling";
        SaveKeeper::startProgramAgain();
        if (const QString why = started(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        cluster->createDatabase("marks");
        admin = Database::open(cluster->config("marks"), std::make_shared<SaveKeeper>());
        admin->actAsSystem();
        createTables(*admin);
        createSaveMarks(*admin);
        admin->ddl("CREATE TABLE IF NOT EXISTS RADIOLOGY..tbEntries (K INTEGER NOT NULL)");
        proxy = std::make_unique<talvir::test::PgProxy>(cluster->config("marks"));
    }
    void TearDown() override
    {
        admin.reset();
        proxy.reset();
        cluster.reset();
    }
    ConnectionConfig road() const { return proxy->configFor(cluster->config("marks")); }
    void saveInDoubt(const QString& dataHome, qint64 k, bool written, int workstationDays = 0)
    {
        saveInDoubtAt(*proxy, road(), dataHome, k, written, workstationDays);
    }
    int entries(qint64 k)
    {
        return admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbEntries WHERE K = ?", {k}).toInt();
    }
    static QString told(bool written, qint64 k)
    {
        return QStringLiteral("%1 entry-%2").arg(written ? "written" : "not-written").arg(k);
    }

    std::unique_ptr<talvir::test::OwnServer> cluster;
    std::unique_ptr<Database> admin;
    std::unique_ptr<talvir::test::PgProxy> proxy;
};

// A department's server whose clock an administrator sets wrong and puts
// right while it runs (libfaketime moves every process of it).
class MovedServerClock : public OwnDepartment {
  protected:
    QString started() override
    {
        cluster = std::make_unique<talvir::test::OwnServer>();
        return cluster->startWithMovableClock() ? QString()
                                                : QStringLiteral("libfaketime is not installed (tools/deps.sh "
                                                                 "installs it)");
    }
    // A log-in at another workstation, which has nothing to tell: its
    // removal of the marks past their horizon, with the server's clock
    // `days` ahead.
    void logInElsewhereWithTheClock(int days)
    {
        cluster->setClockDays(days);
        QTemporaryDir elsewhere;
        EXPECT_EQ(loggedIn(road(), {elsewhere.path(), {}, {}}), QStringList()) << "the clock " << days << " days ahead";
        cluster->setClockDays(0);
    }
    // A removal of the marks as a program of `version` runs it at its log-in,
    // on a connection of its own, with the server's clock `days` ahead.
    void removeWithTheClock(Version version, int days);
};

// A department's server that keeps what it committed, which the test may
// stop and start again.
class RestartedServer : public OwnDepartment {
  protected:
    QString started() override
    {
        cluster = std::make_unique<talvir::test::OwnServer>(talvir::test::OwnServer::Durability::Durable);
        cluster->start();
        return {};
    }
};

// A workstation still running the version before last after the upgrade
// removes the marks by their age alone, the row of the latest cut-off with
// them; later the server's clock is 31 days ahead for one log-in. A save
// written before, whose mark that log-in took, is told as one that cannot be
// told; the clerk checks, and it is stored once.
TEST_F(MovedServerClock, AnOlderProgramsRemovalLeavesTheCutOffKept)
{
    QTemporaryDir here;
    saveInDoubt(here.path(), 1, true);
    logInElsewhereWithTheClock(0);
    admin->exec("DELETE FROM RADIOLOGY..tbSaveMarks WHERE SavedAt < LOCALTIMESTAMP(0) - CAST(? AS INTEGER) * "
                "INTERVAL '1 day'",
                {kSaveMarksKeptDays});
    logInElsewhereWithTheClock(0);
    // Made again for the programs of the version before, which read it.
    EXPECT_EQ(admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks WHERE Station = ?",
                            {QStringLiteral("latest cut-off of the marks")})
                  .toInt(),
              1);
    logInElsewhereWithTheClock(31);
    QStringList said;
    EXPECT_EQ(loggedIn(road(), {here.path(), {}, {}}, &said), QStringList{"cannot-tell entry-1"});
    for (const QString& text : said)
        EXPECT_TRUE(text.contains("clock was set ahead")) << text.toStdString();
    EXPECT_EQ(loggedIn(road(), {here.path(), {}, {}}), QStringList()) << "told twice";
    EXPECT_EQ(entries(1), 1) << "stored twice, or lost";
}

// The server's clock is 31 days ahead for one log-in, and put right; a
// log-in with it right follows. The saves made before, whose marks that
// log-in took, are told as ones that cannot be told, whatever the
// workstation's clock said at the save and whatever their record keeps (an
// older program's keeps no time of the server's): the clerk checks, and
// each is stored once. A save made after the clock was put right is told by
// its mark, truly.
TEST_F(MovedServerClock, ASaveIsJudgedByTheRemovalsThatCameAfterIt)
{
    struct Before {
        const char* name;
        qint64 k;
        int workstationDays; // the workstation's clock at the save, so many days ahead
        bool olderRecord;    // the record as an older program keeps it: no time of the server's
        bool written = true;
        int logInDays = 0; // the workstation's clock at its log-in, so many days after the save
    };
    const Before before[] = {
        {"the workstation's clock right", 11, 0, false},
        {"the workstation's clock 40 days ahead at the save, right since", 12, 40, false},
        {"a record of an older program", 13, 0, true},
        {"not written", 14, 0, false, false},
        {"the workstation's clock 27 days ahead at the log-in", 15, 0, false, true, 27},
        {"not written, the workstation's clock 27 days ahead at the log-in", 16, 0, false, false, 27},
    };
    std::vector<std::unique_ptr<QTemporaryDir>> homes;
    for (const Before& b : before) {
        homes.push_back(std::make_unique<QTemporaryDir>());
        saveInDoubt(homes.back()->path(), b.k, b.written, b.workstationDays);
        const QString record = recordAt(homes.back()->path());
        ASSERT_FALSE(record.isEmpty());
        ASSERT_TRUE(changeRecord(record, [&](QJsonObject& o) {
            dayBack(o, "at", b.logInDays);
            if (b.olderRecord) {
                o.remove("serverAt");
                o.remove("removalsSeen");
            }
        }));
    }
    logInElsewhereWithTheClock(31);
    logInElsewhereWithTheClock(0);
    QTemporaryDir after;
    saveInDoubt(after.path(), 21, false);
    QTemporaryDir afterWritten;
    saveInDoubt(afterWritten.path(), 22, true);
    for (size_t i = 0; i < homes.size(); ++i) {
        SCOPED_TRACE(before[i].name);
        EXPECT_EQ(loggedIn(road(), {homes[i]->path(), {}, {}}),
                  QStringList{QStringLiteral("cannot-tell entry-%1").arg(before[i].k)});
        EXPECT_EQ(entries(before[i].k), 1) << "stored twice, or lost";
    }
    QStringList said;
    EXPECT_EQ(loggedIn(road(), {after.path(), {}, {}}, &said), QStringList{"not-written entry-21"});
    for (const QString& text : said)
        EXPECT_FALSE(text.contains("clock")) << text.toStdString();
    EXPECT_EQ(loggedIn(road(), {afterWritten.path(), {}, {}}), QStringList{"written entry-22"});
    EXPECT_EQ(entries(21), 1) << "not entered again";
    EXPECT_EQ(entries(22), 1);
}

// The data folder is copied to another computer while a save not written is
// in doubt, and the copy's program is killed with its message up (the
// record made elsewhere); the original never logs in again (the workstation
// it replaced). The copy's next log-in tells the record again, its clerk
// checks and enters it: stored once, and told no more.
TEST_F(SaveMarks, ACopyKilledWithItsMessageUpTellsTheRecordAgain)
{
    if (!asRoot())
        GTEST_SKIP() << "only root can give a program another machine id";
    QTemporaryDir original, copied;
    saveInDoubt(original.path(), 1501, false);
    ASSERT_EQ(QProcess::execute("cp", {"-a", original.path() + "/.", copied.path()}), 0);
    const Place there{copied.path(), {}, QStringLiteral("0123456789abcdef0123456789abcdef")};
    ASSERT_TRUE(killedWithItsBoxUpAt(road(), there));
    // The killed program's session ends with it (its connection closed).
    EXPECT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 0; })) << "its claim still held";
    EXPECT_EQ(loggedIn(road(), there), QStringList{"made-elsewhere entry-1501"});
    EXPECT_EQ(entries(1501), 1) << "lost";
    EXPECT_EQ(loggedIn(road(), there), QStringList()) << "told again";
}

void MovedServerClock::removeWithTheClock(Version version, int days)
{
    cluster->setClockDays(days);
    if (version == Version::This) {
        QTemporaryDir elsewhere;
        EXPECT_EQ(loggedIn(road(), {elsewhere.path(), {}, {}}), QStringList());
    } else {
        auto older = Database::open(cluster->config("marks"), std::make_shared<SaveKeeper>());
        const QString key = "latest cut-off of the marks";
        const QString cut = "(date_trunc('day', date_trunc('second', LOCALTIMESTAMP)) - CAST(? AS INTEGER) * "
                            "INTERVAL '1 day')";
        if (version == Version::Before)
            older->exec(QStringLiteral("WITH moved AS (UPDATE RADIOLOGY..tbSaveMarks SET SavedAt = %1 WHERE "
                                       "Station = ? AND SavedAt < %1) DELETE FROM RADIOLOGY..tbSaveMarks WHERE "
                                       "SavedAt < %1 AND Station <> ?")
                            .arg(cut),
                        {kSaveMarksKeptDays, key, kSaveMarksKeptDays, kSaveMarksKeptDays, key});
        else
            older->exec("DELETE FROM RADIOLOGY..tbSaveMarks WHERE SavedAt < LOCALTIMESTAMP(0) - CAST(? AS "
                        "INTEGER) * INTERVAL '1 day'",
                        {kSaveMarksKeptDays});
    }
    cluster->setClockDays(0);
}

// Every removal of the marks is counted where the server sees it, whatever
// version's program runs it: a save written whose mark a removal under a
// clock ahead took is told as one to check, never "not written", in every
// order of the versions' removals; the clerk checks, and it is stored once.
// A save not written after the clock was put right is told "not written",
// no word of a clock. Each order: removals with the server's clock 31 days
// ahead, the clock put right, the save written; removals ahead again, the
// clock right, the save not written; a log-in of this version.
TEST_F(MovedServerClock, EveryRemovalIsCountedWhateverVersionRunsIt)
{
    using Removals = std::vector<Version>;
    struct Order {
        const char* name;
        Removals before; // ahead, before the save written
        Removals after;  // ahead, after it
    };
    const Order orders[] = {
        {"this version's, then the version before's", {Version::This}, {Version::Before}},
        {"the version before's and this version's the same day, then the version before's",
         {Version::Before, Version::This},
         {Version::Before}},
        {"this version's, then the plain removal of the version before that", {Version::This}, {Version::BeforeThat}},
        {"the plain removal, then the plain removal again", {Version::BeforeThat}, {Version::BeforeThat}},
        // The cut-off the same as the one counted last, the rows written
        // since taken: the server's clock ahead twice in one day.
        {"this version's twice in one day", {Version::This}, {Version::This}},
    };
    const auto removeAhead = [&](Version version) { removeWithTheClock(version, 31); };
    qint64 k = 30;
    for (const Order& order : orders) {
        SCOPED_TRACE(order.name);
        const qint64 written = ++k;
        const qint64 notWritten = ++k;
        QTemporaryDir home, later;
        for (const Version v : order.before)
            removeAhead(v);
        saveInDoubt(home.path(), written, true);
        for (const Version v : order.after)
            removeAhead(v);
        saveInDoubt(later.path(), notWritten, false);
        logInElsewhereWithTheClock(0);
        QStringList said;
        EXPECT_EQ(loggedIn(road(), {home.path(), {}, {}}, &said),
                  QStringList{QStringLiteral("cannot-tell entry-%1").arg(written)});
        for (const QString& text : said)
            EXPECT_TRUE(text.contains("clock was set ahead")) << text.toStdString();
        said.clear();
        EXPECT_EQ(loggedIn(road(), {later.path(), {}, {}}, &said),
                  QStringList{QStringLiteral("not-written entry-%1").arg(notWritten)});
        for (const QString& text : said)
            EXPECT_FALSE(text.contains("clock")) << text.toStdString();
        EXPECT_EQ(loggedIn(road(), {home.path(), {}, {}}), QStringList()) << "told twice";
        EXPECT_EQ(loggedIn(road(), {later.path(), {}, {}}), QStringList()) << "told twice";
        EXPECT_EQ(entries(written), 1) << "stored twice, or lost";
        EXPECT_EQ(entries(notWritten), 1) << "not entered again";
    }
}

// A save written whose answer was lost, and its mark removed by what no
// program of the department runs: an administrator's TRUNCATE of the marks,
// his DELETE of young marks, a removal by age in a replica's session (a
// logical replica applying deletes, a restore tool). It is told as one to
// check, never "not written", and stored once; a save not written after the
// removal is told "not written".
TEST_F(MovedServerClock, ARemovalByHandOrInAReplicasSessionIsCounted)
{
    struct Case {
        const char* name;
        int clockDays; // the server's clock so many days ahead at the removal
        QStringList statements;
    };
    const Case cases[] = {
        {"TRUNCATE", 0, {"TRUNCATE RADIOLOGY..tbSaveMarks"}},
        {"a DELETE of young marks", 0, {"DELETE FROM RADIOLOGY..tbSaveMarks"}},
        {"the removal by age in a replica's session",
         31,
         {"SET session_replication_role = replica",
          "DELETE FROM RADIOLOGY..tbSaveMarks WHERE SavedAt < LOCALTIMESTAMP(0) - 30 * INTERVAL '1 day'"}},
    };
    qint64 k = 2100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 written = ++k;
        const qint64 notWritten = ++k;
        QTemporaryDir home, later;
        saveInDoubt(home.path(), written, true);
        cluster->setClockDays(c.clockDays);
        {
            auto byHand = Database::open(cluster->config("marks"));
            for (const QString& statement : c.statements)
                byHand->exec(statement);
        }
        cluster->setClockDays(0);
        ASSERT_EQ(admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks WHERE Workstation IS NOT NULL").toInt(),
                  0)
            << "the mark was not removed";
        saveInDoubt(later.path(), notWritten, false);
        EXPECT_EQ(loggedIn(road(), {home.path(), {}, {}}),
                  QStringList{QStringLiteral("cannot-tell entry-%1").arg(written)});
        EXPECT_EQ(loggedIn(road(), {later.path(), {}, {}}),
                  QStringList{QStringLiteral("not-written entry-%1").arg(notWritten)});
        EXPECT_EQ(entries(written), 1) << "stored twice, or lost";
        EXPECT_EQ(entries(notWritten), 1) << "not entered again";
    }
}

// A removal is counted from the first day it may take a mark, up to the
// latest mark it took: the plain removal of the version before last, by the
// clock's time, with the server's clock 30 days ahead (it takes the marks of
// the day 30 days before); and this version's removal with the clock 31 days
// ahead, which takes an older mark in the same statement. A save written
// whose mark went is told as one to check, and stored once.
TEST_F(MovedServerClock, ARemovalIsCountedUpToTheLatestMarkItTook)
{
    struct Case {
        const char* name;
        Version version;
        int clockDays;
        int olderMarkDays; // a mark of another station so many days old taken along, or 0
    };
    const Case cases[] = {
        {"the plain removal, the clock 30 days ahead", Version::BeforeThat, 30, 0},
        {"this version's, a mark 40 days old taken along", Version::This, 31, 40},
    };
    qint64 k = 2200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        if (c.olderMarkDays)
            admin->exec("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt) VALUES (?, 'a mark', "
                        "date_trunc('day', LOCALTIMESTAMP) - CAST(? AS INTEGER) * INTERVAL '1 day')",
                        {QStringLiteral("gone station %1").arg(k), c.olderMarkDays});
        QTemporaryDir home;
        saveInDoubt(home.path(), k, true);
        removeWithTheClock(c.version, c.clockDays);
        EXPECT_EQ(admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks WHERE Workstation IS NOT NULL").toInt(),
                  0)
            << "the mark was not removed";
        EXPECT_EQ(loggedIn(road(), {home.path(), {}, {}}), QStringList{QStringLiteral("cannot-tell entry-%1").arg(k)});
        EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
    }
}

// A department whose server does not count the removals (its schema without
// the count's trigger, or the trigger switched off by an administrator):
// this version removes no mark there, and a save written whose answer was
// lost is told "written" after a log-in with the server's clock 31 days
// ahead.
TEST_F(MovedServerClock, WhereTheServerCountsNoRemovalNoMarkIsRemoved)
{
    const std::pair<const char*, const char*> cases[] = {
        {"the trigger not made", "DROP TRIGGER tr_tbsavemarks_removals ON RADIOLOGY..tbSaveMarks"},
        {"the trigger switched off", "ALTER TABLE RADIOLOGY..tbSaveMarks DISABLE TRIGGER tr_tbsavemarks_removals"},
    };
    qint64 k = 2300;
    for (const auto& [name, statement] : cases) {
        SCOPED_TRACE(name);
        ++k;
        admin->ddl(statement);
        QTemporaryDir home;
        saveInDoubt(home.path(), k, true);
        logInElsewhereWithTheClock(31);
        EXPECT_EQ(loggedIn(road(), {home.path(), {}, {}}), QStringList{QStringLiteral("written entry-%1").arg(k)});
        EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
        createSaveMarks(*admin);
    }
}

// The step that lets the server count every removal, on a department that
// counted only this version's (step 195), keeps what it holds and runs again
// safely: one trigger, and the row of the latest cut-off that the version
// before moved past every generation (its removal with the server's clock
// ahead, which counted nothing) counted once.
TEST_F(SaveMarks, TheStepThatCountsEveryRemovalKeepsTheDataAndRunsAgain)
{
    admin->ddl("DROP TRIGGER tr_tbsavemarks_removals ON RADIOLOGY..tbSaveMarks");
    const QDateTime ahead = admin->serverNow().addDays(1);
    admin->exec("UPDATE RADIOLOGY..tbSaveMarks SET SavedAt = ? WHERE Station = 'latest cut-off of the marks'",
                {QDateTime(ahead.date(), QTime(0, 0))});
    admin->exec("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt) VALUES ('a station', 'a mark', ?)",
                {admin->serverNow()});
    const auto count = [&](const char* sql) { return admin->scalar(sql).toLongLong(); };
    const qint64 rows = count("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks");
    const qint64 generations = count("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarkCutOffs");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the step" : "the step again");
        countSaveMarkRemovals(*admin);
        EXPECT_EQ(count("SELECT COUNT(*) FROM pg_catalog.pg_trigger WHERE tgname = 'tr_tbsavemarks_removals'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks"), rows);
        EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarkCutOffs"), generations + 1);
        EXPECT_EQ(admin->scalar("SELECT CutOff FROM RADIOLOGY..tbSaveMarkCutOffs ORDER BY Generation DESC LIMIT 1")
                      .toDateTime(),
                  QDateTime(ahead.date(), QTime(0, 0)));
    }
    // The step after it, which counts the removals by hand and in a
    // replica's session too, on a department that ran the one before, and
    // again: both triggers, firing in every session, the data kept.
    admin->ddl("DROP TRIGGER tr_tbsavemarks_truncated ON RADIOLOGY..tbSaveMarks");
    admin->ddl("ALTER TABLE RADIOLOGY..tbSaveMarks ENABLE TRIGGER tr_tbsavemarks_removals");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the next step" : "the next step again");
        countEverySaveMarkRemoval(*admin);
        EXPECT_EQ(count("SELECT COUNT(*) FROM pg_catalog.pg_trigger WHERE tgname IN ('tr_tbsavemarks_removals', "
                        "'tr_tbsavemarks_truncated') AND tgenabled = 'A'"),
                  2);
        EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks"), rows);
        EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarkCutOffs"), generations + 1);
    }
}

// No removal of any version reaches a save younger than 29 days on the
// server's clock: one not written, 28 and a half days old, is told "not
// written". One older is told as one to check, saying why: the oldest
// version counts the days from its own time.
TEST_F(SaveMarks, TheAgeOfASaveIsJudgedByTheDayNoRemovalReaches)
{
    struct Case {
        qint64 k;
        qint64 hoursOld;
        const char* told;
    };
    const Case cases[] = {
        {1701, (kSaveMarksKeptDays - 2) * 24 + 12, "not-written entry-1701"},
        {1702, (kSaveMarksKeptDays - 1) * 24 + 12, "cannot-tell entry-1702"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        QTemporaryDir home;
        saveInDoubt(home.path(), c.k, false);
        const QString record = recordAt(home.path());
        ASSERT_FALSE(record.isEmpty());
        ASSERT_TRUE(changeRecord(record, [&](QJsonObject& o) {
            for (const char* key : {"at", "serverAt"}) {
                const QDateTime at = QDateTime::fromString(o.value(key).toString(), Qt::ISODateWithMs);
                o.insert(key, at.addSecs(-c.hoursOld * 3600).toString(Qt::ISODateWithMs));
            }
        }));
        QStringList said;
        EXPECT_EQ(loggedIn(road(), {home.path(), {}, {}}, &said), QStringList{c.told});
        for (const QString& text : said) {
            EXPECT_FALSE(text.contains("28 days")) << text.toStdString();
            if (QString(c.told).startsWith("cannot-tell")) {
                EXPECT_TRUE(text.contains("more than 29 days old on the database server's clock"))
                    << text.toStdString();
                EXPECT_TRUE(text.contains("oldest version of the program counts those days from the time it removes"))
                    << text.toStdString();
            }
        }
        EXPECT_EQ(entries(c.k), 1) << "not entered again, or twice";
    }
}

// A data folder copied to a second computer while a save not written is in
// doubt, and copied again to a third; the second's program is killed with
// its message up (its claim of the telling unfinished), and neither it nor
// the original starts again. The third computer's copy, taken from the
// original or from the killed copy's folder, tells the record once the
// killed program's connection stayed away longer than a living program's
// may (its poll looking again until then), its clerk checks and enters it:
// stored once. The killed copy, back later, tells nothing twice.
TEST_F(SaveMarks, AClaimWhoseHolderIsGoneIsTakenOverAndToldOnce)
{
    if (!asRoot())
        GTEST_SKIP() << "only root can give a program another machine id";
    qint64 k = 1800;
    for (const bool fromTheKilledCopy : {false, true}) {
        SCOPED_TRACE(fromTheKilledCopy ? "the third copy taken from the killed copy's folder"
                                       : "the third copy taken from the original");
        ++k;
        QTemporaryDir original, second, third;
        saveInDoubt(original.path(), k, false);
        ASSERT_EQ(QProcess::execute("cp", {"-a", original.path() + "/.", second.path()}), 0);
        const Place there{second.path(), {}, QStringLiteral("0123456789abcdef0123456789abcdef")};
        const Place further{third.path(), {}, QStringLiteral("fedcba9876543210fedcba9876543210")};
        ASSERT_TRUE(killedWithItsBoxUpAt(road(), there));
        // The killed program's session ends with it (its connection closed).
        EXPECT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 0; })) << "its claim still held";
        ASSERT_EQ(
            QProcess::execute("cp", {"-a", (fromTheKilledCopy ? second.path() : original.path()) + "/.", third.path()}),
            0);
        EXPECT_EQ(loggedIn(road(), further, nullptr, 0, true),
                  QStringList{QStringLiteral("made-elsewhere entry-%1").arg(k)});
        EXPECT_EQ(entries(k), 1) << "lost";
        EXPECT_EQ(loggedIn(road(), there), QStringList()) << "told again at the killed copy";
        EXPECT_EQ(loggedIn(road(), further), QStringList()) << "told again";
        EXPECT_EQ(entries(k), 1) << "stored twice";
    }
}

// Two live programs never both tell a claimed record: while the one that
// claimed it tells it (its message up), another copy of the record made
// elsewhere says nothing of it and keeps it; once the first is killed
// unfinished (a program of this machine, asked by its process), the other
// tells it at its next look, at once.
TEST_F(SaveMarks, AClaimWhoseHolderLivesIsToldByItAlone)
{
    QTemporaryDir original, first, other;
    saveInDoubt(original.path(), 1901, false);
    for (const QTemporaryDir* copy : {&first, &other})
        ASSERT_EQ(QProcess::execute("cp", {"-a", original.path() + "/.", copy->path()}), 0);
    // Each copy's records made elsewhere: another key in its folder.
    for (const QTemporaryDir* copy : {&first, &other})
        ASSERT_TRUE(QFile::remove(copy->path() + "/talvir/workstation-key"));
    ShowingProgram holder(road(), {first.path(), {}, {}});
    ASSERT_TRUE(holder.up());
    const DataHome here(other.path());
    auto copy = Database::open(road(), std::make_shared<SaveKeeper>());
    copy->actAsSystem();
    copy->adoptPendingSaves();
    std::optional<SettledSave> next = copy->keeper().nextToTell(*copy);
    EXPECT_FALSE(next) << "told while another tells it: " << tellSettled(*next).toStdString();
    holder.kill();
    EXPECT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 0; })) << "its claim still held";
    next = copy->keeper().nextToTell(*copy);
    ASSERT_TRUE(next) << "a claim whose holder is gone was not taken over";
    EXPECT_EQ(int(next->outcome), int(SaveOutcome::MadeElsewhere));
    copy->keeper().told(*copy, *next);
    EXPECT_FALSE(copy->keeper().nextToTell(*copy)) << "told twice";
    EXPECT_EQ(claimsHeld(*admin), 0) << "the claim was not let go once told";
}

// A save not written is told at its own workstation, its box up ("Enter it
// again"), nothing cut. A copy of that workstation's data folder logs in at a
// clone of its machine (the same machine id, another boot) or at the same
// machine in another folder (a backup put back under another account): to
// it the record is its own workstation's, as it is to the holder. It tells
// nothing while the holder shows it, nor once the holder's clerk entered it:
// told at one place, stored once.
TEST_F(SaveMarks, ACopyOfTheFolderTellsNothingWhileItsOwnWorkstationShowsIt)
{
    struct Case {
        const char* name;
        QString machine;
        QString boot;
    };
    const Case cases[] = {
        {"at a clone of the holder's machine", machineIdHere(), "11111111-2222-3333-4444-555555555555"},
        {"at the same machine in another folder", {}, {}},
    };
    qint64 k = 2600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        if (!c.boot.isEmpty() && !asRoot()) {
            std::cout << "[ SKIPPED  ] " << c.name << ": only root can give a program another boot id\n";
            continue;
        }
        QTemporaryDir original, copied;
        saveInDoubt(original.path(), k, false);
        ASSERT_EQ(QProcess::execute("cp", {"-a", original.path() + "/.", copied.path()}), 0);
        ShowingProgram holder(road(), {original.path(), {}, {}});
        ASSERT_TRUE(holder.up());
        ASSERT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 1; }));
        const Place copy{copied.path(), {}, c.machine, c.boot};
        EXPECT_EQ(loggedIn(road(), copy), QStringList()) << "told at the copy while its workstation shows it";
        EXPECT_EQ(claimsHeld(*admin), 1) << "the holder's claim was taken";
        EXPECT_EQ(holder.closed(), QStringList{told(false, k)});
        EXPECT_EQ(loggedIn(road(), copy), QStringList()) << "told at the copy once told at its workstation";
        EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
    }
}

// A save not written is told at its workstation, the message up, while that
// program's session ends: the server restarted, or the session ended as the
// server's keepalives end that of a workstation out of reach for a while. A
// copy of the data folder at another machine logs in meanwhile, and again
// once the holder's connection is back: it tells nothing while the original
// shows it. The original's clerk enters it as told; the copy then finds it
// told. Stored once, whatever the clerks do as told.
TEST_F(RestartedServer, AClaimIsTheLivingProgramsNotItsSessions)
{
    if (!asRoot())
        GTEST_SKIP() << "only root can give a program another machine id";
    qint64 k = 2100;
    for (const bool restarted : {true, false}) {
        SCOPED_TRACE(restarted ? "the server restarted" : "the holder's session ended");
        ++k;
        QTemporaryDir original, copied;
        saveInDoubt(original.path(), k, false);
        ASSERT_EQ(QProcess::execute("cp", {"-a", original.path() + "/.", copied.path()}), 0);
        const Place there{copied.path(), {}, QStringLiteral("0123456789abcdef0123456789abcdef")};
        ShowingProgram holder(road(), {original.path(), {}, {}});
        ASSERT_TRUE(holder.up());
        ASSERT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 1; }));
        if (restarted) {
            cluster->stop();
            cluster->start();
        } else {
            admin->scalar("SELECT pg_terminate_backend(pid) FROM pg_catalog.pg_locks WHERE locktype = 'advisory' AND "
                          "objsubid = 2 AND classid = CAST(1413565507 AS oid)");
        }
        EXPECT_EQ(loggedIn(road(), there), QStringList()) << "told at the copy while the original shows it";
        EXPECT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 1; }))
            << "the holder did not take its claim again";
        EXPECT_EQ(loggedIn(road(), there), QStringList()) << "told at the copy while the original shows it";
        EXPECT_EQ(holder.closed(), QStringList{told(false, k)});
        EXPECT_EQ(loggedIn(road(), there), QStringList()) << "told at the copy once told at the original";
        EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
    }
}

// A department whose holder of a telling reaches the server by a login of
// its own, which the test keeps from the server for a while: its session
// ended and no new one let in, as a workstation whose network is cut.
class AwayHolder : public RestartedServer {
  protected:
    void SetUp() override
    {
        RestartedServer::SetUp();
        if (IsSkipped())
            return;
        if (!asRoot())
            GTEST_SKIP() << "only root can give a program another machine id";
        admin->ddl("CREATE ROLE holder SUPERUSER LOGIN");
    }
    ConnectionConfig holderRoad() const
    {
        ConnectionConfig c = road();
        c.user = "holder";
        return c;
    }
    void cutHolder()
    {
        admin->ddl("ALTER ROLE holder NOLOGIN");
        admin->scalar("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_catalog.pg_stat_activity WHERE usename = "
                      "'holder'");
    }
    void holderBack() { admin->ddl("ALTER ROLE holder LOGIN"); }
    static inline const QString kHolderMachine = QStringLiteral("0123456789abcdef0123456789abcdef");
};

// A record is told at a workstation, its box up, when that workstation's
// connection is away for a few seconds. A copy of its data folder looks
// meanwhile, every half second, twice and more: at a clone of the holder's
// machine (the same machine id, another boot), at a third machine, or at a
// clone made of the running machine (the same machine id and boot, a process
// table of its own, where the holder's process is not to be seen). The
// record is made elsewhere to both, or (at the running machine's clone) the
// workstation's own to both. The copy tells nothing, for the holder may be
// showing it; the holder back takes its claim again, its clerk checks and
// enters the save (enters it, told "not written"), and the copy tells nothing
// after: stored once.
TEST_F(AwayHolder, AHolderAwayForAMomentIsWaitedForWhateverMachineLooks)
{
    struct Case {
        const char* name;
        QString machine;
        QString boot;
        bool ownProcessTable = false;
        // The holder at the workstation the record was made at.
        bool ownRecord = false;
    };
    const Case cases[] = {
        {"at a clone of the holder's machine", kHolderMachine, "11111111-2222-3333-4444-555555555555"},
        {"at another machine", "fedcba9876543210fedcba9876543210", {}},
        {"at a clone of the running machine, a record made elsewhere", kHolderMachine, {}, true},
        {"at a clone of the running machine, the workstation's own record", {}, {}, true, true},
    };
    qint64 k = 2300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        QTemporaryDir original, held, looking;
        saveInDoubt(original.path(), k, false);
        for (const QTemporaryDir* copy : {&held, &looking})
            ASSERT_EQ(QProcess::execute("cp", {"-a", original.path() + "/.", copy->path()}), 0);
        const Place copy{looking.path(), {}, c.machine, c.boot, c.ownProcessTable};
        ShowingProgram holder(holderRoad(), c.ownRecord ? Place{original.path(), {}, {}}
                                                        : Place{held.path(), {}, kHolderMachine});
        ASSERT_TRUE(holder.up());
        ASSERT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 1; }));
        cutHolder();
        ASSERT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 0; }));
        EXPECT_EQ(loggedIn(road(), copy, nullptr, 0, true, 5000), QStringList())
            << "told at the copy while the holder may show it";
        holderBack();
        EXPECT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 1; }))
            << "the holder did not take its claim again";
        EXPECT_EQ(loggedIn(road(), copy), QStringList()) << "told at the copy while the holder shows it";
        EXPECT_FALSE(holder.said("taken back away")) << "the holder took its message away for a moment's cut";
        EXPECT_EQ(holder.closed(), QStringList{c.ownRecord ? told(false, k)
                                                           : QStringLiteral("made-elsewhere entry-%1").arg(k)});
        EXPECT_EQ(loggedIn(road(), copy), QStringList()) << "told at the copy once told by the holder";
        EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
    }
}

// A save not written is told at its workstation, its box up, when that
// workstation's session ends; as its connection comes back, another
// program's look holds the claim's lock (a copy looking at that moment, as
// after a server restart). The holder takes its claim again once the look
// let go, its box still up, and its clerk enters the save: stored once.
TEST_F(AwayHolder, AHolderBackDuringALookTakesItsClaimAgain)
{
    const qint64 k = 2401;
    QTemporaryDir original;
    saveInDoubt(original.path(), k, false);
    ShowingProgram holder(holderRoad(), {original.path(), {}, {}});
    ASSERT_TRUE(holder.up());
    ASSERT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 1; }));
    const QVariant key = qint32(quint32(
        admin
            ->scalar("SELECT objid FROM pg_catalog.pg_locks WHERE locktype = 'advisory' AND objsubid = 2 AND "
                     "classid = CAST(1413565507 AS oid)")
            .toLongLong()));
    auto look = Database::open(cluster->config("marks"), std::make_shared<SaveKeeper>());
    look->actAsSystem();
    cutHolder();
    ASSERT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 0; }));
    ASSERT_TRUE(look->scalar("SELECT pg_try_advisory_lock(1413565507, ?)", {key}).toBool());
    holderBack();
    // The holder back asked for its claim while the look held it.
    ASSERT_TRUE(talvir::test::waitUntil([&] {
        return admin
                   ->scalar("SELECT COUNT(*) FROM pg_catalog.pg_stat_activity WHERE usename = 'holder' AND query "
                            "LIKE '%pg_try_advisory_lock%'")
                   .toInt() > 0;
    }));
    look->scalar("SELECT pg_advisory_unlock(1413565507, ?)", {key});
    EXPECT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 1; }))
        << "the holder gave its claim up for another's look";
    EXPECT_EQ(holder.closed(), QStringList{told(false, k)});
    EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
}

// A save not written is told at its workstation, its box up, when that
// workstation's network is cut for two minutes (its session ended, no new
// one let in). A copy of its data folder at another machine looks all the
// while, every half second. The holder takes its box away once it can no
// longer keep its claim ("taken back"), before the copy may take the claim
// over; the copy then tells it, and its clerk checks and enters it; the
// holder back says that it is told at the other workstation, and its clerk
// enters nothing. Told at one place, stored once.
TEST_F(AwayHolder, ACutLongerThanAMinuteLeavesOnePlaceTelling)
{
    const qint64 k = 2501;
    QTemporaryDir original, copied;
    saveInDoubt(original.path(), k, false);
    ASSERT_EQ(QProcess::execute("cp", {"-a", original.path() + "/.", copied.path()}), 0);
    ShowingProgram holder(holderRoad(), {original.path(), {}, {}});
    ASSERT_TRUE(holder.up());
    ASSERT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 1; }));
    QElapsedTimer cut;
    cut.start();
    cutHolder();
    EXPECT_EQ(loggedIn(road(), {copied.path(), {}, kHolderMachine}, nullptr, 0, true),
              QStringList{QStringLiteral("made-elsewhere entry-%1").arg(k)});
    EXPECT_TRUE(holder.said("taken back away")) << "the holder's box was up when the copy told it";
    // The rest of the two minutes' cut.
    if (const qint64 left = 120000 - cut.elapsed(); left > 0)
        QThread::msleep(left);
    holderBack();
    EXPECT_EQ(holder.closed(), QStringList{QStringLiteral("passed-on entry-%1").arg(k)});
    EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
}

// A save not written is told at its workstation, its box up, when that
// workstation's network is cut long enough for its box to be taken back ("do
// not act on it yet"); no copy of its data folder looks meanwhile. Back, the
// holder claims its telling again and tells the save again, and its clerk
// enters it: stored once, never left as told elsewhere where none tells it.
TEST_F(AwayHolder, AHolderBackAfterItsBoxWasTakenBackTellsTheSaveAgain)
{
    const qint64 k = 2701;
    QTemporaryDir original;
    saveInDoubt(original.path(), k, false);
    ShowingProgram holder(holderRoad(), {original.path(), {}, {}});
    ASSERT_TRUE(holder.up());
    ASSERT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 1; }));
    cutHolder();
    EXPECT_TRUE(talvir::test::waitUntil([&] { return holder.said("taken back away"); }))
        << "the holder's box was not taken back";
    holderBack();
    // Its clerk closes the box that said why, and the save is told again.
    EXPECT_EQ(holder.closed(), QStringList{told(false, k)});
    EXPECT_EQ(entries(k), 1) << "lost, or stored twice";
}

// A save not written is told at its workstation, its box up, when its
// program is frozen (a virtual desktop paused) and the server ends its
// session: the holder cannot notice, nor take its box away. A copy of its
// data folder looks meanwhile: at the same machine in another folder (the
// holder's process still runs there) or at another machine (its lock not free
// long enough); it tells nothing. The holder woken takes its claim again, its
// clerk enters the save: stored once. Frozen past the wait of a copy at a
// clone of its machine, the copy takes the telling over and tells it as one
// to check (the holder's clerk may have read "Enter it again"), its clerk
// checks and enters it; the holder woken says once that it is told there and
// enters nothing: stored once.
TEST_F(AwayHolder, AHolderFrozenWhileItsSessionEndsIsWaitedForThenTakenOverOnce)
{
    struct Case {
        const char* name;
        QString machine;
        QString boot;
        bool pastTheWait = false;
    };
    const Case cases[] = {
        {"at the same machine in another folder", {}, {}},
        {"at another machine", kHolderMachine, {}},
        {"at a clone of its machine, frozen past the wait", machineIdHere(), "11111111-2222-3333-4444-555555555555",
         true},
    };
    qint64 k = 2800;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        QTemporaryDir original, copied;
        saveInDoubt(original.path(), k, false);
        ASSERT_EQ(QProcess::execute("cp", {"-a", original.path() + "/.", copied.path()}), 0);
        const Place copy{copied.path(), {}, c.machine, c.boot};
        ShowingProgram holder(holderRoad(), {original.path(), {}, {}});
        ASSERT_TRUE(holder.up());
        ASSERT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 1; }));
        holder.freeze();
        admin->scalar("SELECT COUNT(pg_terminate_backend(pid)) FROM pg_catalog.pg_stat_activity WHERE usename = "
                      "'holder'");
        ASSERT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 0; }));
        if (!c.pastTheWait) {
            EXPECT_EQ(loggedIn(road(), copy, nullptr, 0, true, 8000), QStringList())
                << "told at the copy while the holder may show it";
            holder.wake();
            EXPECT_TRUE(talvir::test::waitUntil([&] { return claimsHeld(*admin) == 1; }))
                << "the holder did not take its claim again";
            EXPECT_EQ(holder.closed(), QStringList{told(false, k)});
        } else {
            EXPECT_EQ(loggedIn(road(), copy, nullptr, 0, true), QStringList{QStringLiteral("cannot-tell entry-%1").arg(k)})
                << "the copy never took the telling over, or told it as not written";
            holder.wake();
            EXPECT_TRUE(talvir::test::waitUntil([&] { return holder.said("taken back passed-on"); }))
                << "the holder woken did not say that it is told elsewhere";
            EXPECT_EQ(holder.closed(), QStringList()) << "passed on twice, or told again";
        }
        EXPECT_EQ(loggedIn(road(), copy), QStringList()) << "told again at the copy";
        EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
    }
}

// The times a department is told of, as the program keeps them: a holder
// whose connection stays away 15 s after it noticed takes its box away, and a
// copy at another machine takes a claim over only once its lock stayed free
// for a minute and a half; the box is taken away well before any copy may
// take the telling over.
TEST_F(SaveMarks, TheTimesAClaimWaitsAreTheOnesTheDepartmentIsTold)
{
    QFile readme(QStringLiteral(TALVIR_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString said = QString::fromUtf8(readme.readAll()).simplified();
    struct Case {
        const char* what;
        int seconds;
        int expected;
        const char* readme;
    };
    const Dialect& dialect = admin->dialect();
    const Case cases[] = {
        {"the holder's box taken back", dialect.claimShownAwaySeconds(), 15, "stays away 15 s after it noticed"},
        {"a copy's take-over", dialect.claimHolderAwaySeconds(), 90, "lock stayed free for a minute and a half"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.seconds, c.expected);
        EXPECT_TRUE(said.contains(QLatin1String(c.readme))) << "the README no longer says: " << c.readme;
    }
    // The holder notices its connection gone within some 50 s, then shows its
    // box 15 s more: a copy waits longer than both.
    EXPECT_GT(dialect.claimHolderAwaySeconds(), 50 + dialect.claimShownAwaySeconds());
}

// The version before held no lock of its claims, nor named the program on
// their rows. A save not written, copied to another machine running this
// version: a claim written as that version writes it, by the original (its
// program may show it still), is left to it: the copy tells nothing; that
// program's clerk enters it and it writes what it told; the copy then
// finds it told. One written by the copy's own program of that version
// (which runs no more) is told at the copy, once: nothing is lost. Stored
// once.
TEST_F(SaveMarks, AClaimOfTheVersionBeforeIsToldOnlyWhereItsProgramCannotShowIt)
{
    if (!asRoot())
        GTEST_SKIP() << "only root can give a program another machine id";
    const QString copyMachine = QStringLiteral("0123456789abcdef0123456789abcdef");
    qint64 k = 2200;
    for (const bool byTheCopy : {false, true}) {
        SCOPED_TRACE(byTheCopy ? "claimed by the copy's own program" : "claimed by the original's program");
        ++k;
        QTemporaryDir original, copied;
        saveInDoubt(original.path(), k, false);
        ASSERT_EQ(QProcess::execute("cp", {"-a", original.path() + "/.", copied.path()}), 0);
        const Place there{copied.path(), {}, copyMachine};
        QFile recordFile(recordAt(original.path()));
        ASSERT_TRUE(recordFile.open(QIODevice::ReadOnly));
        const QJsonObject record = QJsonDocument::fromJson(recordFile.readAll()).object();
        const QString mark = record.value("mark").toString();
        ASSERT_FALSE(mark.isEmpty());
        QFile key(copied.path() + "/talvir/workstation-key");
        ASSERT_TRUE(key.open(QIODevice::ReadOnly));
        const QString claim = byTheCopy ? "telling as made elsewhere at " + QString::fromLatin1(key.readAll()).trimmed() +
                                              '@' + copyMachine
                                        : "telling not written at " + record.value("workstation").toString();
        admin->exec("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, Told) VALUES (?, ?, "
                    "LOCALTIMESTAMP(0), ?) ON CONFLICT (Station) DO NOTHING",
                    {mark, mark, claim});
        if (byTheCopy) {
            EXPECT_EQ(loggedIn(road(), there), QStringList{QStringLiteral("made-elsewhere entry-%1").arg(k)});
        } else {
            EXPECT_EQ(loggedIn(road(), there), QStringList()) << "told while its program may show it";
            // That program's clerk closes its box and enters it again.
            admin->exec("INSERT INTO RADIOLOGY..tbEntries (K) VALUES (?)", {k});
            admin->exec("UPDATE RADIOLOGY..tbSaveMarks SET Told = 'not written' WHERE Station = ?", {mark});
            EXPECT_EQ(loggedIn(road(), there), QStringList()) << "told once told by its program";
        }
        EXPECT_EQ(loggedIn(road(), there), QStringList()) << "told again";
        EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
    }
}

// What the README's administration part gives a workstation's database login
// that is not the department's owner (`talvir` there, the cluster's owner
// here), run as it stands.
QStringList rightsOfAWorkstationLogin(const QString& owner, const QString& login)
{
    const QString schemas = "radiology, patient_data, billing, build_file, nuclear, laboratory, password, station, "
                            "cardio, hemodialysis, reports, inventory";
    return {
        QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(schemas, login),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2").arg(schemas, login),
        QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(schemas, login),
        QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA %2 GRANT SELECT, INSERT, UPDATE, DELETE ON "
                       "TABLES TO %3")
            .arg(owner, schemas, login),
        QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE %1 IN SCHEMA %2 GRANT USAGE, SELECT, UPDATE ON SEQUENCES "
                       "TO %3")
            .arg(owner, schemas, login),
        QStringLiteral("REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON radiology.tbsavemarkcutoffs FROM %1").arg(login),
        QStringLiteral("REVOKE UPDATE ON SEQUENCE radiology.sqsavemarksessions FROM %1").arg(login),
        QStringLiteral("GRANT EXECUTE ON FUNCTION radiology.fnforgetsavemarks(timestamp), radiology.fnforgettingmarks(), "
                       "radiology.fnsavemarksession() TO %1")
            .arg(login),
    };
}

// The marks and their count as this version's steps leave them, after
// those createSaveMarks runs.
void countAsNow(Database& d)
{
    guardSaveMarkCount(d);
    exemptTheServersRemovalByStatement(d);
    forgetPastTheLatest(d);
}

// A workstation's database login that may not read or write what keeps the
// saves in doubt is told so at its log-in, in words that name the table (or
// schema) and the right, once; given the rights the README gives, it is told
// nothing, saves, and removes the marks past their horizon, the removal
// counted.
TEST(KeeperRights, ALoginWithoutTheKeepersRightsIsToldSoAtItsLogIn)
{
    if (talvir::test::testBackend() != Backend::PostgreSQL)
        GTEST_SKIP() << "a file's database has no logins";
    OwnDataFolder dataFolder;
    SaveKeeper::startProgramAgain();
    talvir::test::OwnServer cluster;
    cluster.start();
    cluster.createDatabase("rights");
    auto admin = Database::open(cluster.config("rights"), std::make_shared<SaveKeeper>());
    admin->actAsSystem();
    createTables(*admin);
    createSaveMarks(*admin);
    countAsNow(*admin);
    admin->ddl("CREATE TABLE IF NOT EXISTS RADIOLOGY..tbEntries (K INTEGER NOT NULL)");
    for (const DatabaseMapping& m : hospitalDatabases())
        admin->ddl(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(m.pgSchema));
    admin->ddl("CREATE ROLE talvir_clerk LOGIN");
    ConnectionConfig clerk = cluster.config("rights");
    const QString owner = clerk.user;
    clerk.user = "talvir_clerk";
    const auto toldAtLogIn = [&] {
        auto d = Database::open(clerk, std::make_shared<SaveKeeper>());
        d->actAsSystem();
        d->adoptPendingSaves();
        QStringList said;
        for (const SettledSave& settled : d->takeSettledSaves())
            said << tellSettled(settled);
        d->adoptPendingSaves();
        EXPECT_TRUE(d->takeSettledSaves().empty()) << "told twice";
        return said;
    };
    struct Case {
        const char* name;
        QStringList grants;
        const char* lacks;
        bool savesRefused; // what it lacks refuses every save, not merely the removal of past marks
    };
    const Case cases[] = {
        {"no right at all", {}, "it lacks USAGE on the schema radiology", true},
        {"the marks' table only",
         {"GRANT USAGE ON SCHEMA radiology TO talvir_clerk",
          "GRANT SELECT, INSERT, UPDATE, DELETE ON radiology.tbsavemarks TO talvir_clerk"},
         "it lacks SELECT on the table radiology.tbsavemarkcutoffs",
         true},
        {"all but DELETE on the marks",
         {"GRANT SELECT ON radiology.tbsavemarkcutoffs TO talvir_clerk",
          "REVOKE DELETE ON radiology.tbsavemarks FROM talvir_clerk", "GRANT INSERT ON radiology.tbentries TO talvir_clerk"},
         "it lacks DELETE on the table radiology.tbsavemarks",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& grant : c.grants)
            admin->ddl(grant);
        const QStringList said = toldAtLogIn();
        ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
        EXPECT_TRUE(said.front().contains(c.lacks)) << said.front().toStdString();
        EXPECT_TRUE(said.front().contains("database login")) << said.front().toStdString();
        EXPECT_TRUE(said.front().contains("\"A workstation's database login\"")) << said.front().toStdString();
        EXPECT_EQ(said.front().contains("refuses every save"), c.savesRefused) << said.front().toStdString();
        if (!c.savesRefused) {
            // As it says: its saves save.
            EXPECT_TRUE(said.front().contains("saves made here are kept")) << said.front().toStdString();
            {
                auto d = Database::open(clerk, std::make_shared<SaveKeeper>());
                d->actAsSystem();
                Transaction tx(*d);
                d->exec("INSERT INTO RADIOLOGY..tbEntries (K) VALUES (2000)");
                EXPECT_NO_THROW(tx.commit());
            }
            EXPECT_EQ(admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbEntries WHERE K = 2000").toInt(), 1);
            // Its connection's row, which it may not remove as it closes.
            admin->exec("DELETE FROM RADIOLOGY..tbSaveMarks WHERE Workstation IS NOT NULL");
        }
    }
    for (const QString& grant : rightsOfAWorkstationLogin(owner, "talvir_clerk"))
        admin->ddl(grant);
    EXPECT_EQ(toldAtLogIn(), QStringList());
    // A table that a later upgrade makes, as the owner, is given too.
    admin->ddl("CREATE TABLE IF NOT EXISTS BILLING..tbLater (K INTEGER NOT NULL)");
    admin->exec("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt) VALUES ('long gone', 'a mark', ?)",
                {admin->serverNow().addDays(-kSaveMarksKeptDays - 2)});
    const qint64 counted = admin->scalar("SELECT MAX(Generation) FROM RADIOLOGY..tbSaveMarkCutOffs").toLongLong();
    auto d = Database::open(clerk, std::make_shared<SaveKeeper>());
    d->actAsSystem();
    d->adoptPendingSaves();
    EXPECT_TRUE(d->takeSettledSaves().empty());
    {
        Transaction tx(*d);
        d->exec("INSERT INTO RADIOLOGY..tbEntries (K) VALUES (2001)");
        d->exec("INSERT INTO BILLING..tbLater (K) VALUES (2001)");
        tx.commit();
    }
    EXPECT_EQ(admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks WHERE Station = 'long gone'").toInt(), 0);
    EXPECT_EQ(admin->scalar("SELECT MAX(Generation) FROM RADIOLOGY..tbSaveMarkCutOffs").toLongLong(), counted + 1)
        << "the removal by a login that is not the owner was not counted";
    EXPECT_EQ(admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks WHERE Workstation IS NOT NULL").toInt(), 1)
        << "the save wrote no mark";
    // The count is the server's alone: the login reads it and changes nothing of it.
    for (const char* change : {"DELETE FROM RADIOLOGY..tbSaveMarkCutOffs", "UPDATE RADIOLOGY..tbSaveMarkCutOffs SET "
                                                                           "CutOff = CutOff - INTERVAL '1 day'",
                               "INSERT INTO RADIOLOGY..tbSaveMarkCutOffs (Generation, CutOff) VALUES (99, "
                               "LOCALTIMESTAMP)",
                               "TRUNCATE RADIOLOGY..tbSaveMarkCutOffs"}) {
        SCOPED_TRACE(change);
        Transaction tx(*d);
        EXPECT_THROW(d->exec(change), DbError);
    }
    EXPECT_EQ(admin->scalar("SELECT MAX(Generation) FROM RADIOLOGY..tbSaveMarkCutOffs").toLongLong(), counted + 1);
}

// A department of the test's own whose workstations save as the owner, and
// a workstation's database login beside them given exactly the README's
// rights (neither is a superuser's: the server judges the login as it judges
// a department's).
class WorkstationLogin : public OwnDepartment {
  protected:
    QString started() override
    {
        cluster = std::make_unique<talvir::test::OwnServer>();
        cluster->start();
        return {};
    }
    void SetUp() override
    {
        OwnDepartment::SetUp();
        if (IsSkipped())
            return;
        countAsNow(*admin);
        for (const DatabaseMapping& m : hospitalDatabases())
            admin->ddl(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(m.pgSchema));
        admin->ddl("CREATE ROLE talvir_clerk LOGIN NOSUPERUSER");
        for (const QString& grant : rightsOfAWorkstationLogin(cluster->config("marks").user, "talvir_clerk"))
            admin->ddl(grant);
    }
    ConnectionConfig login() const
    {
        ConnectionConfig c = cluster->config("marks");
        c.user = "talvir_clerk";
        return c;
    }
    qint64 generation() { return admin->scalar("SELECT MAX(Generation) FROM RADIOLOGY..tbSaveMarkCutOffs").toLongLong(); }
    // The calls of the count's function (its language's functions tracked
    // in every session of the department), once the session `pid` ended
    // and told the server its own.
    qint64 countCallsAfter(qint64 pid, const char* functions = "fncountsavemark%")
    {
        EXPECT_TRUE(talvir::test::waitUntil([&] {
            return admin->scalar("SELECT COUNT(*) FROM pg_catalog.pg_stat_activity WHERE pid = ?", {pid}).toInt() == 0;
        }));
        return admin
            ->scalar("SELECT COALESCE(SUM(calls), 0) FROM pg_catalog.pg_stat_user_functions WHERE schemaname = "
                     "'radiology' AND funcname LIKE ?",
                     {QString::fromLatin1(functions)})
            .toLongLong();
    }
};

// A workstation's login moves another workstation's mark of a save written
// whose answer was lost, with the README's rights: it takes the row for its
// own (its process and start written on it, the session's setting made to
// match) and removes it, or changes its mark or its station. The count sees
// each: the save is told as one to check, never "not written", and stored
// once. The login's own row, removed as its connection closes, is not
// counted, and a removal of its own row past the horizon is.
TEST_F(WorkstationLogin, AMarkMovedByAnotherLoginIsCountedAndItsOwnCloseIsNot)
{
    struct Case {
        const char* name;
        QStringList statements;
    };
    const Case cases[] = {
        {"taken as the login's own and removed",
         {"UPDATE RADIOLOGY..tbSaveMarks SET ServerPid = pg_backend_pid(), ServerStarted ="
          " (SELECT (extract(epoch FROM backend_start) * 1000000)::bigint FROM pg_catalog.pg_stat_activity"
          " WHERE pid = pg_backend_pid()) WHERE Workstation IS NOT NULL AND Told IS NULL",
          "SELECT set_config('talvir.session_started', CAST((SELECT (extract(epoch FROM backend_start) * 1000000)"
          "::bigint FROM pg_catalog.pg_stat_activity WHERE pid = pg_backend_pid()) AS TEXT), false)",
          "DELETE FROM RADIOLOGY..tbSaveMarks WHERE ServerPid = pg_backend_pid()"}},
        {"its mark changed",
         {"UPDATE RADIOLOGY..tbSaveMarks SET Mark = 'another mark' WHERE Workstation IS NOT NULL AND Told IS NULL"}},
        {"its station changed",
         {"UPDATE RADIOLOGY..tbSaveMarks SET Station = Station || ' moved' WHERE Workstation IS NOT NULL AND Told IS "
          "NULL"}},
    };
    qint64 k = 2400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++k;
        QTemporaryDir home;
        saveInDoubt(home.path(), k, true);
        {
            auto clerk = Database::open(login());
            for (const QString& statement : c.statements)
                clerk->exec(statement);
        }
        EXPECT_EQ(loggedIn(road(), {home.path(), {}, {}}), QStringList{QStringLiteral("cannot-tell entry-%1").arg(k)});
        EXPECT_EQ(entries(k), 1) << "stored twice, or lost";
        admin->exec("DELETE FROM RADIOLOGY..tbSaveMarks WHERE Workstation IS NOT NULL");
    }
    // Its own row, as a program's connection writes it with a save and
    // removes it as it closes: not counted, and the count's function not
    // even called (a close loads no procedural language). The same row past
    // the horizon, removed by that login at a log-in: counted, with the
    // owner's rights.
    admin->ddl("CREATE TABLE IF NOT EXISTS RADIOLOGY..tbLoginEntries (K INTEGER NOT NULL)");
    admin->ddl("GRANT INSERT ON RADIOLOGY..tbLoginEntries TO talvir_clerk");
    admin->ddl("ALTER DATABASE marks SET track_functions = 'all'");
    const qint64 before = generation();
    const qint64 calls = countCallsAfter(0);
    const qint64 looks = countCallsAfter(0, "fnsavemarksession");
    qint64 pid = 0;
    {
        auto clerk = Database::open(login());
        pid = clerk->scalar("SELECT pg_backend_pid()").toLongLong();
        clerk->actAsSystem();
        Transaction tx(*clerk);
        clerk->exec("INSERT INTO RADIOLOGY..tbLoginEntries (K) VALUES (1)");
        tx.commit();
        ASSERT_EQ(admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks WHERE Workstation IS NOT NULL").toInt(),
                  1)
            << "the save wrote no mark";
    }
    EXPECT_EQ(admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks WHERE Workstation IS NOT NULL").toInt(), 0)
        << "the close left its row";
    EXPECT_EQ(generation(), before) << "a connection's close was counted";
    EXPECT_EQ(countCallsAfter(pid), calls) << "a connection's close called the count's function";
    EXPECT_EQ(countCallsAfter(pid, "fnsavemarksession"), looks)
        << "the save's mark or the close read the server's table of processes";
    {
        auto clerk = Database::open(login());
        pid = clerk->scalar("SELECT pg_backend_pid()").toLongLong();
        clerk->exec("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, ServerStarted) "
                    "SELECT 'old own', 'a mark', date_trunc('day', LOCALTIMESTAMP) - INTERVAL '40 days', 'here', "
                    "pg_backend_pid(), (SELECT (extract(epoch FROM backend_start) * 1000000)::bigint"
                    " FROM pg_catalog.pg_stat_activity WHERE pid = pg_backend_pid())");
        const auto [sql, values] = marksRemoval(*clerk);
        clerk->exec(sql, values);
    }
    EXPECT_EQ(generation(), before + 1) << "the removal past the horizon was not counted";
    EXPECT_EQ(countCallsAfter(pid), calls) << "the server's removal left its row to the count's triggers";
}

// A log-in's removal past the horizon is the server's own: it counts the rows
// it removes once, calling no function a row. The setting that function runs
// under exempts nothing of a login that sets it: its own removal past the
// horizon, and its removal of another's young mark, are counted as before.
TEST_F(WorkstationLogin, TheServersRemovalCountsOnceAndTheSettingItRunsUnderExemptsNoLogin)
{
    admin->ddl("ALTER DATABASE marks SET track_functions = 'all'");
    const qint64 calls = countCallsAfter(0);
    qint64 pid = 0;
    qint64 before = generation();
    {
        auto clerk = Database::open(login());
        pid = clerk->scalar("SELECT pg_backend_pid()").toLongLong();
        admin->exec("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, Workstation) SELECT 'gone ' || "
                    "CAST(g AS TEXT), 'a mark', date_trunc('day', LOCALTIMESTAMP) - (35 + g) * INTERVAL '1 day', "
                    "'there' FROM generate_series(1, 3) g");
        const auto [sql, values] = marksRemoval(*clerk);
        clerk->exec(sql, values);
    }
    EXPECT_EQ(admin->scalar("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks WHERE Station LIKE 'gone %'").toInt(), 0);
    EXPECT_EQ(generation(), before + 1) << "three rows removed, one removal counted once";
    EXPECT_EQ(countCallsAfter(pid), calls) << "the count's function was called a row";
    const QDateTime cut = admin->scalar("SELECT CutOff FROM RADIOLOGY..tbSaveMarkCutOffs ORDER BY Generation DESC "
                                        "LIMIT 1")
                              .toDateTime();
    EXPECT_EQ(cut, admin->scalar("SELECT date_trunc('day', LOCALTIMESTAMP) - INTERVAL '35 days'").toDateTime())
        << "the cut-off is not the day after the latest row removed";

    const char* removals[] = {
        "DELETE FROM RADIOLOGY..tbSaveMarks WHERE Station = 'past'",
        "DELETE FROM RADIOLOGY..tbSaveMarks WHERE Station = 'young'",
    };
    for (const char* removal : removals) {
        SCOPED_TRACE(removal);
        admin->exec("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, "
                    "ServerStarted) VALUES ('past', 'a mark', date_trunc('day', LOCALTIMESTAMP) - INTERVAL '40 days', "
                    "'there', 1, 1), ('young', 'a mark', date_trunc('day', LOCALTIMESTAMP), 'there', 1, 1)");
        before = generation();
        auto clerk = Database::open(login());
        clerk->exec("SELECT set_config('talvir.forgetting_marks', 'on', false)");
        EXPECT_EQ(clerk->exec(removal), 1);
        EXPECT_EQ(generation(), before + 1) << "a login's setting exempted its removal";
        admin->exec("DELETE FROM RADIOLOGY..tbSaveMarks WHERE Station IN ('past', 'young')");
    }
}

// A row is a session's own where it names the session's process and the
// number the session drew; a row written without a number (before the
// department's sessions drew any) is judged by the process's start. A row
// naming the process with another number is a later process's of the same id:
// its removal is counted.
TEST_F(WorkstationLogin, ASessionsOwnRowIsToldByTheNumberItDrew)
{
    auto clerk = Database::open(login());
    const qint64 pid = clerk->scalar("SELECT pg_backend_pid()").toLongLong();
    const qint64 started = clerk
                               ->scalar("SELECT (extract(epoch FROM backend_start) * 1000000)::bigint FROM "
                                        "pg_catalog.pg_stat_activity WHERE pid = pg_backend_pid()")
                               .toLongLong();
    const qint64 key = clerk->scalar("SELECT currval('radiology.sqsavemarksessions')").toLongLong();
    const QVariant none(QMetaType::fromType<qint64>());
    struct Case {
        const char* name;
        qint64 started;
        QVariant key;
        bool counted;
    };
    const Case cases[] = {
        {"its process and its number", started, key, false},
        {"its process and another session's number", started, key + 1000, true},
        {"its process and start, no number", started, none, false},
        {"its process's id with another start, no number", started - 1, none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        admin->exec("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, ServerStarted, "
                    "SessionKey) VALUES ('probe', 'a mark', date_trunc('day', LOCALTIMESTAMP), 'there', ?, ?, ?)",
                    {pid, c.started, c.key});
        const qint64 before = generation();
        EXPECT_EQ(clerk->exec("DELETE FROM RADIOLOGY..tbSaveMarks WHERE Station = 'probe'"), 1);
        EXPECT_EQ(generation(), before + (c.counted ? 1 : 0));
    }
    // No login sets the number it holds to another's.
    EXPECT_THROW(clerk->scalar("SELECT setval('radiology.sqsavemarksessions', ?)", {key + 1000}), DbError);
}

// A records folder that may not be read (a link to another place, a file in
// its place, another user's) holds what the program does not read: the
// take-up says so once a program, naming the folder and what to do. A record
// kept before its folder was swapped for a link is neither written into nor
// removed through the link.
TEST(PendingRecords, ARecordsFolderThatMayNotBeReadIsSaidOnce)
{
    enum class Found { ALink, AFile, AnotherUsers };
    const std::pair<Found, const char*> cases[] = {
        {Found::ALink, "a link to another place"},
        {Found::AFile, "a file stands in its place"},
        {Found::AnotherUsers, "another user"},
    };
    TestDatabase store;
    for (const auto& [found, said] : cases) {
        SCOPED_TRACE(said);
        if (found == Found::AnotherUsers && ::geteuid() != 0) {
            std::cout << "[ SKIPPED  ] another user's folder: only root can give a folder away\n";
            continue;
        }
        QTemporaryDir home;
        const DataHome here(home.path());
        const QString records = home.path() + "/talvir/unfinished-saves";
        ASSERT_TRUE(QDir().mkpath(home.path() + "/talvir"));
        switch (found) {
        case Found::ALink:
            ASSERT_TRUE(QDir().mkpath(home.path() + "/elsewhere"));
            ASSERT_TRUE(QFile::link(home.path() + "/elsewhere", records));
            break;
        case Found::AFile: {
            QFile file(records);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            break;
        }
        case Found::AnotherUsers:
            ASSERT_TRUE(QDir().mkpath(records));
            ASSERT_EQ(::chown(QFile::encodeName(records).constData(), 65534, 65534), 0);
            break;
        }
        auto d = Database::open(store.config(), std::make_shared<SaveKeeper>());
        d->actAsSystem();
        d->adoptPendingSaves();
        const std::vector<SettledSave> toldNow = d->takeSettledSaves();
        ASSERT_EQ(toldNow.size(), 1u);
        EXPECT_EQ(int(toldNow.front().outcome), int(SaveOutcome::RecordsRefused));
        const QString text = tellSettled(toldNow.front());
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(records))) << text.toStdString();
        EXPECT_TRUE(text.contains(said)) << text.toStdString();
        EXPECT_TRUE(text.contains("are not read")) << text.toStdString();
        EXPECT_FALSE(text.contains("cannot be learned")) << "said as a save" << text.toStdString();
        d->adoptPendingSaves();
        EXPECT_TRUE(d->takeSettledSaves().empty()) << "said twice";
    }

    QTemporaryDir home;
    const DataHome here(home.path());
    PendingSave s;
    s.server = "the department";
    s.station = "a station";
    s.mark = "swapped";
    auto record = SaveRecord::keep(s);
    ASSERT_TRUE(record);
    const QString records = unfinishedSavesFolder();
    ASSERT_TRUE(QDir().rename(records, records + ".moved"));
    ASSERT_TRUE(QDir().mkpath(home.path() + "/elsewhere"));
    ASSERT_TRUE(QFile::link(home.path() + "/elsewhere", records));
    {
        QFile planted(home.path() + "/elsewhere/swapped.json");
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    }
    SettledSave learned;
    learned.save = s;
    learned.outcome = SaveOutcome::Written;
    QString why;
    EXPECT_FALSE(record->learned(learned, &why));
    EXPECT_TRUE(why.contains("a link")) << why.toStdString();
    EXPECT_FALSE(record->told());
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/elsewhere/swapped.json")) << "removed through the link";
    EXPECT_EQ(QFileInfo(home.path() + "/elsewhere/swapped.json").size(), 0) << "written through the link";
    EXPECT_TRUE(QFileInfo::exists(records + ".moved/swapped.json"));
}

// A record made at another workstation is told as such: what, whose (to
// another user), and the place it is kept in once the message is closed,
// where it then is.
TEST(PendingRecords, ARecordMadeElsewhereIsKeptWhereItsMessageSays)
{
    TestDatabase store;
    QTemporaryDir home;
    const DataHome here(home.path());
    PendingSave s;
    s.server = "another department";
    s.station = "a station there";
    s.mark = "made-there";
    s.what = "the entry made there";
    s.user = "E9999";
    s.at = talvir::Clock::now();
    s.workstation = "another key@another machine";
    ASSERT_TRUE(keepPendingSave(s));
    auto d = Database::open(store.config(), std::make_shared<SaveKeeper>());
    d->actAsSystem();
    d->adoptPendingSaves();
    const std::vector<SettledSave> toldNow = d->takeSettledSaves();
    ASSERT_EQ(toldNow.size(), 1u);
    const SettledSave& told = toldNow.front();
    EXPECT_EQ(int(told.outcome), int(SaveOutcome::MadeElsewhere));
    const QString text = tellSettled(told, "E1001", saverNamedTo(*d, told.save.user, "E1001"));
    EXPECT_TRUE(text.contains("the entry made there")) << text.toStdString();
    EXPECT_TRUE(text.contains("saved by user E9999")) << text.toStdString();
    EXPECT_TRUE(text.contains("another computer")) << text.toStdString();
    ASSERT_FALSE(told.why.isEmpty());
    EXPECT_TRUE(text.contains(told.why)) << text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(told.why)) << "the record it says is kept is gone";
    d->adoptPendingSaves();
    EXPECT_TRUE(d->takeSettledSaves().empty()) << "told twice";
}

// The records folder of a user who is not root lost its write bit (its
// permissions changed): the take-up gives it back, so that what it holds is
// let go once told and a save in doubt can be kept there again.
TEST(PendingRecords, AnOwnRecordsFolderThatLostItsWriteBitIsGivenItBack)
{
    QTemporaryDir home, department;
    const QString records = home.path() + "/talvir/unfinished-saves";
    {
        const DataHome here(home.path());
        PendingSave s;
        s.server = "another department";
        s.station = "a station";
        s.mark = "lost-write-bit";
        s.what = "the entry";
        s.at = talvir::Clock::now();
        s.workstation = thisWorkstation();
        ASSERT_TRUE(keepPendingSave(s));
    }
    const QByteArray folder = QFile::encodeName(records);
    if (::geteuid() == 0) {
        // A program of an ordinary user, who owns his folders: root writes
        // in a folder whatever its mode.
        ASSERT_EQ(QProcess::execute("chown", {"-R", "65534:65534", home.path(), department.path()}), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0700), 0);
        ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TALVIR_TELLING_ROLE", "log-in");
        env.insert("TALVIR_TELLING_DATA_HOME", home.path());
        env.insert("TALVIR_TELLING_DIR", department.path());
        env.insert("HOME", home.path());
        env.insert("TMPDIR", department.path());
        program.setProcessEnvironment(env);
        program.start("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups",
                                  QCoreApplication::applicationFilePath(),
                                  "--gtest_filter=PendingRecords.TellingProgramProcess"});
        ASSERT_TRUE(program.waitForFinished(60000));
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        EXPECT_TRUE(out.contains("told cannot-tell")) << out.toStdString()
                                                      << program.readAllStandardError().toStdString();
    } else {
        ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
        const DataHome here(home.path());
        ConnectionConfig config;
        config.dataDir = department.path();
        auto d = Database::open(config, std::make_shared<SaveKeeper>());
        d->actAsSystem();
        d->adoptPendingSaves();
        EXPECT_EQ(d->takeSettledSaves().size(), 1u);
    }
    struct stat st {};
    ASSERT_EQ(::stat(folder.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the write bit was not given back";
    EXPECT_TRUE(QDir(records).entryList({"*.json"}, QDir::Files).isEmpty()) << "the record told was not let go";
    ::chmod(folder.constData(), 0700);
}

// Two programs at one workstation take up what programs that ended left at
// the same moment, before either tells it: a record that cannot be read (a
// link to nothing, a file that is no record) is claimed by one of them,
// told once and moved aside once.
TEST(PendingRecords, ADamagedRecordIsTakenUpByOneProgramAtATime)
{
    TestDatabase store;
    QTemporaryDir home;
    const DataHome here(home.path());
    const QDir folder(unfinishedSavesFolder());
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    ASSERT_TRUE(QFile::link("/nonexistent/record", folder.filePath("a-link.json")));
    {
        QFile garbage(folder.filePath("garbage.json"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("\x01 not a record");
    }
    auto first = Database::open(store.config(), std::make_shared<SaveKeeper>());
    auto second = Database::open(store.config(), std::make_shared<SaveKeeper>());
    for (auto* program : {first.get(), second.get()}) {
        program->actAsSystem();
        program->adoptPendingSaves();
    }
    std::vector<SettledSave> toldNow = first->takeSettledSaves();
    for (const SettledSave& s : second->takeSettledSaves())
        toldNow.push_back(s);
    EXPECT_EQ(toldNow.size(), 2u) << "each damaged record told once";
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    EXPECT_EQ(QDir(folder.filePath("damaged")).entryList(all).size(), 2);
    EXPECT_TRUE(folder.entryList({"*.json", ".*.claim"}, all).isEmpty())
        << folder.entryList(all).join(" ").toStdString();
    for (auto* program : {first.get(), second.get()}) {
        program->adoptPendingSaves();
        EXPECT_TRUE(program->takeSettledSaves().empty());
    }
}

} // namespace
