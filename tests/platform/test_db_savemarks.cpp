// A save's mark goes last: a save whose answer was lost is judged by its mark
// on the department's server, which stays while a record of that save may
// still be read anywhere (a disk that would not let the record go, a copy of
// the data folder, a machine cloned with its key), and what was told of it
// stays beside it. So it is told once, truly, and entered again only where
// it was not written.
#include "commitsupport.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/db/savekeeper.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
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
};

// A program at `place` logs in through `config`, is told what became of the
// unfinished saves it finds and does as told: a save not written is entered
// again (PendingRecords.TellingProgramProcess, role "log-in"). What it was
// told, a line each ("written entry-5"). A read-only folder is a read-only
// mount of it where the test runs as root (a disk the system turned
// read-only), else the folder with its write bit taken away (as a user whose
// permissions were changed); another machine needs root.
QStringList loggedIn(const ConnectionConfig& config, const Place& place)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALVIR_TELLING_ROLE", "log-in");
    env.insert("TALVIR_TELLING_DATA_HOME", place.dataHome);
    env.insert("TALVIR_TELLING_DB", config.database);
    env.insert("TALVIR_TELLING_HOST", config.host);
    env.insert("TALVIR_TELLING_PORT", QString::number(config.port));
    QTemporaryDir machine;
    const QStringList test = {QCoreApplication::applicationFilePath(),
                              "--gtest_filter=PendingRecords.TellingProgramProcess"};
    struct stat was {};
    const QByteArray readOnly = QFile::encodeName(place.readOnly);
    if (asRoot() && (!place.readOnly.isEmpty() || !place.machineId.isEmpty())) {
        env.insert("TALVIR_READ_ONLY", place.readOnly);
        if (!place.machineId.isEmpty()) {
            QFile id(machine.filePath("machine-id"));
            if (!id.open(QIODevice::WriteOnly))
                return {"no machine id"};
            id.write(place.machineId.toLatin1() + '\n');
            env.insert("TALVIR_MACHINE_ID", id.fileName());
        }
        // A mount namespace of the program's own: what it mounts is its alone.
        const QString script = QStringLiteral(
            "set -e; "
            "if [ -n \"$TALVIR_READ_ONLY\" ]; then mount --bind \"$TALVIR_READ_ONLY\" \"$TALVIR_READ_ONLY\"; "
            "mount -o remount,bind,ro \"$TALVIR_READ_ONLY\"; fi; "
            "if [ -n \"$TALVIR_MACHINE_ID\" ]; then for f in /etc/machine-id /var/lib/dbus/machine-id; do "
            "if [ -e \"$f\" ]; then mount --bind \"$TALVIR_MACHINE_ID\" \"$f\"; fi; done; fi; "
            "exec \"$0\" \"$@\"");
        program.setProcessEnvironment(env);
        program.start("unshare", QStringList{"--mount", "--propagation", "private", "sh", "-c", script} + test);
    } else {
        if (!place.machineId.isEmpty())
            return {"another machine needs root"};
        if (!place.readOnly.isEmpty()) {
            ::stat(readOnly.constData(), &was);
            ::chmod(readOnly.constData(), 0500);
        }
        program.setProcessEnvironment(env);
        program.start(test.first(), test.mid(1));
    }
    const bool finished = program.waitForFinished(120000);
    if (!place.readOnly.isEmpty() && !asRoot())
        ::chmod(readOnly.constData(), was.st_mode & 07777);
    if (!finished || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return {"the program failed: " + QString::fromLocal8Bit(program.readAllStandardError())};
    QStringList told;
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    if (qEnvironmentVariableIsSet("TALVIR_SHOW_CHILD"))
        std::cerr << out.toStdString() << QString::fromLocal8Bit(program.readAllStandardError()).toStdString();
    for (const QString& line : out.split('\n'))
        if (line.startsWith("told "))
            told << line.mid(5);
    return told;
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
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TALVIR_TELLING_ROLE", "save-in-doubt");
        env.insert("TALVIR_TELLING_DATA_HOME", dataHome);
        env.insert("TALVIR_TELLING_DB", road().database);
        env.insert("TALVIR_TELLING_HOST", road().host);
        env.insert("TALVIR_TELLING_PORT", QString::number(road().port));
        env.insert("TALVIR_TELLING_ENTRY", QString::number(k));
        program.setProcessEnvironment(env);
        proxy->cutNextCommit(written ? Cut::WholeRound : Cut::BeforeTheCommit, true);
        program.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=PendingRecords.TellingProgramProcess"});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_TRUE(program.readAllStandardOutput().contains("in doubt\n")) << "the save was not in doubt";
        proxy->setDown(false);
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
        EXPECT_EQ(entries(k), written ? 1 : 0);
    }
}

// The data folder is copied (to another computer, a restored backup, another
// account) while a save is in doubt, and its programs log in at both places,
// in either order. At another machine the copy's record is told as one made
// elsewhere, never judged; at the same machine (the same key, nothing tells
// the copy from the original) whichever logs in first tells it and the other
// nothing. Either way it is told truly once and stored once.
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
                    EXPECT_EQ(atOriginal, QStringList{told(written, k)});
                    EXPECT_EQ(atCopy, QStringList{QStringLiteral("made-elsewhere entry-%1").arg(k)});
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
