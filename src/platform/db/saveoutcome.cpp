/*
 * Identifies the program behind a pending save and words what the user is told once that save is
 * settled. nameThisProgram stamps a save with facts read from /proc, and ofThisBoot,
 * ofThisProcessTable and programRuns later compare that stamp with what the system shows now. Two
 * replaceable callbacks, one describing a save and one naming a user, are shared state behind a
 * single mutex. tellSettled turns a SettledSave into a message, with savedAt and timeOfSave
 * supplying the part that names the save. The outcome itself is not decided here: it arrives in
 * the SettledSave.
 */
#include "platform/db/saveoutcome.h"
#include "platform/db/dberror.h"
#include "platform/base/clock.h"
#include <QFile>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir::db {

namespace {

// Guards both callbacks, the describer and the namer. It is not recursive, so it must not be held
// while either callback runs.
std::mutex describerMutex;
// The callback lives in a function-local static, so it is constructed at first use, whatever order
// the program's other statics are initialised in. Callers hold describerMutex for as long as they
// use the reference.
std::function<QString()>& describer()
{
    static std::function<QString()> d;
    return d;
}

// The moment the system started process `pid`, in clock ticks since the
// boot (the 22nd field of its stat), or 0 when no such process runs.
qint64 processStarted(qint64 pid)
{
    // Building the QFile opens nothing, so a pid of zero or less is still turned away before any
    // file is touched.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The program's name, in parentheses, may hold spaces and parentheses:
    // the fields after it are counted from its last closing one.
    const qsizetype close = text.lastIndexOf(')');
    // Without a closing parenthesis the fields cannot be counted, so the answer is the same 0 as
    // for a process that is not there.
    if (close < 0)
        return 0;
    // Skips the parenthesis and the space after it, so the first piece is field 3. For "1234 (a b)
    // S 1 ...", fields[0] is "S".
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // The list begins at field 3, so field 22 sits at index 19.
    constexpr int kStartTime = 22 - 3; // fields 1 and 2 are the id and the name
    // A line cut short gives 0, and so does a field that is not a number, since toLongLong returns
    // 0 when it fails.
    return fields.size() > kStartTime ? fields[kStartTime].toLongLong() : 0;
}

QString bootId()
{
    // Read once and kept, since the boot id cannot change while this process lives. A failed read
    // is kept too, as an empty string, which callers must treat as not known.
    static const QString id = [] {
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
    }();
    return id;
}

// This program's table of processes, as the system names it: the device and
// inode of its pid namespace, or empty where that cannot be read.
QString processTableId()
{
    static const QString id = [] {
        struct stat st {};
        if (::stat("/proc/self/ns/pid", &st) != 0)
            return QString();
        // An inode number is unique only within its device, so both go into the id.
        return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
    }();
    return id;
}

} // namespace

void setSaveDescriber(std::function<QString()> describe)
{
    // An empty function may be set: describeSave then returns an empty string.
    std::lock_guard lock(describerMutex);
    describer() = std::move(describe);
}

QString describeSave()
{
    // The callback is copied under the lock and called after it is released. Called under the
    // lock, a describer that itself reached setSaveDescriber or nameOfUser would deadlock, and a
    // slow one would hold up other threads.
    std::function<QString()> d;
    {
        std::lock_guard lock(describerMutex);
        d = describer();
    }
    return d ? d() : QString();
}

namespace {
std::function<QString(Database&, const QString&)>& namer()
{
    static std::function<QString(Database&, const QString&)> n;
    return n;
}
} // namespace

void setUserNamer(std::function<QString(Database& db, const QString& employeeId)> name)
{
    std::lock_guard lock(describerMutex);
    namer() = std::move(name);
}

QString nameOfUser(Database& db, const QString& employeeId)
{
    std::function<QString(Database&, const QString&)> n;
    {
        std::lock_guard lock(describerMutex);
        n = namer();
    }
    // A blank code never reaches the callback, and any other code is passed on trimmed.
    if (!n || employeeId.trimmed().isEmpty())
        return {};
    // The name only embellishes a message, so a failed lookup must not stop the telling. An empty
    // result lets saverNamedTo fall back to the code.
    try {
        return n(db, employeeId.trimmed());
    } catch (const std::exception&) {
        return {}; // named by the code alone
    }
}

QString saverNamedTo(Database& db, const QString& saver, const QString& toldTo)
{
    // Codes are compared trimmed and without regard to case, so " e0003" told to "E0003" is the
    // user's own save. A blank saver gives the same empty result, so callers cannot tell the two
    // cases apart.
    if (saver.trimmed().isEmpty() || saver.trimmed().compare(toldTo.trimmed(), Qt::CaseInsensitive) == 0)
        return {};
    const QString name = nameOfUser(db, saver);
    return name.isEmpty() ? QStringLiteral("user %1").arg(saver.trimmed()) : name;
}

void nameThisProgram(PendingSave& save)
{
    save.programPid = ::getpid();
    // Needs programPid set just above. It is 0 when the stat could not be read, and programRuns
    // then falls back to the process id alone.
    save.programStarted = processStarted(save.programPid);
    save.boot = bootId();
    save.processTable = processTableId();
}

bool ofThisBoot(const PendingSave& save)
{
    // Both sides are empty when neither boot id could be read, so without the first test two
    // unknown boots would count as the same one.
    return !save.boot.isEmpty() && save.boot == bootId();
}

bool ofThisProcessTable(const PendingSave& save)
{
    return ofThisBoot(save) && !save.processTable.isEmpty() && save.processTable == processTableId();
}

// The tests run from the strongest evidence to the weakest: the boot, then the process's start
// time, then the bare process id.
bool programRuns(const PendingSave& save)
{
    if (save.programPid <= 0)
        return false;
    // Must come before the start time is compared: ticks count from the boot, so after a restart
    // another process could show the same id and the same ticks. A record without a boot id skips
    // this test.
    if (!save.boot.isEmpty() && save.boot != bootId())
        return false; // the machine started again since
    // If the process is gone, processStarted gives 0, which cannot equal the recorded value; if
    // its id was reused, the ticks differ. A recorded 0 must not get here, or a missing process
    // would match it and count as running.
    if (save.programStarted != 0)
        return processStarted(save.programPid) == save.programStarted;
    // Signal 0 delivers nothing and only checks that the process exists. EPERM means that it
    // exists but belongs to another user, so it counts as running.
    return ::kill(pid_t(save.programPid), 0) == 0 || errno == EPERM;
}

QString outcomeWord(SaveOutcome outcome)
{
    // There is no default, so a compiler that warns about unhandled enumerators points here when
    // an outcome is added.
    switch (outcome) {
    case SaveOutcome::Written:
        return QStringLiteral("written");
    case SaveOutcome::NotWritten:
        return QStringLiteral("not written");
    case SaveOutcome::CannotTell:
        return QStringLiteral("cannot tell");
    case SaveOutcome::Unreadable:
    case SaveOutcome::MadeElsewhere:
    case SaveOutcome::RecordsRefused:
    case SaveOutcome::RightsMissing:
        break;
    }
    return {};
}

QString timeOfSave(const QDateTime& at)
{
    // It is the calendar day that counts, not the time elapsed: a save of 23:50 told at 00:10 is
    // shown with its date.
    const bool today = at.date() == Clock::now().date();
    return at.toString(today ? QStringLiteral("hh:mm") : QStringLiteral("dd MMM yyyy hh:mm"));
}

QString savedAt(const PendingSave& save)
{
    const QString what = save.what.isEmpty() ? QStringLiteral("a record") : save.what;
    // Without a valid time the "at ..." part is left out altogether.
    if (!save.at.isValid())
        return what;
    return QStringLiteral("%1 at %2").arg(what, timeOfSave(save.at));
}

// The order of the branches matters. Outcomes that concern no judged save return first, then a
// telling that was taken back, then a record made elsewhere; only after these is the outcome told
// as written, not written or unknown.
QString tellSettled(const SettledSave& settled, const QString& user, const QString& saver)
{
    const QString save = savedAt(settled.save);
    if (settled.outcome == SaveOutcome::Unreadable)
        return QStringLiteral("A record of an unfinished save on this workstation, whose answer was lost when the "
                              "connection to the database server ended, could not be read%1, so whether that save was "
                              "written is not known. Check the saved records (the slip list, the patient's charges) "
                              "and enter it again if it is not there. Once you close this message, the record is kept in %2.")
            .arg(settled.save.what.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(settled.save.what),
                 settled.why);
    if (settled.outcome == SaveOutcome::RecordsRefused)
        return QStringLiteral("The records of this workstation's unfinished saves are not read: %1. Until then a save "
                              "whose answer is lost cannot be kept on this workstation, and no record kept there is "
                              "read or told.")
            .arg(settled.why);
    if (settled.outcome == SaveOutcome::RightsMissing) {
        // Each right said with what its lack breaks: a save writes its mark
        // and reads the count, and only the removal of past marks deletes.
        QString text;
        // Three cases follow: only the rights whose lack refuses saves, both kinds, or only the
        // right to remove. The first two begin with this text and the last has a sentence of its
        // own. With both lists empty the result is an empty string.
        if (!settled.why.isEmpty())
            text = QStringLiteral("This workstation's database login may not use what the program keeps on the "
                                  "database server for saves whose answer is lost: it lacks %1. Until the "
                                  "department's administrator gives it these rights (%2 says how), the database "
                                  "server refuses every save made here.")
                       .arg(settled.why, loginRightsParagraph());
        if (settled.lacksForRemoval.isEmpty())
            return text;
        if (!text.isEmpty())
            return text + QStringLiteral(" It lacks %1 too, so that what the program keeps of past saves there is "
                                         "never removed.")
                              .arg(settled.lacksForRemoval);
        return QStringLiteral("This workstation's database login may not remove what the program keeps on the "
                              "database server for saves whose answer is lost: it lacks %1. The saves made here are "
                              "kept, but what the program keeps of them is never removed once they are past their %2 "
                              "days, so that it grows on the server until the department's administrator gives the "
                              "login this right (%3 says how).")
            .arg(settled.lacksForRemoval)
            .arg(kSaveMarksKeptDays)
            .arg(loginRightsParagraph());
    }
    // Told to another user than the one who saved, it names whose it was,
    // and what is to be entered again may not be his to enter.
    const QString owner = settled.save.user.trimmed();
    // Another user is assumed only when both codes are known. If either is blank the message says
    // "your save", as it does for "E0003" against "e0003 ".
    const bool another = !owner.isEmpty() && !user.trimmed().isEmpty() &&
                         owner.compare(user.trimmed(), Qt::CaseInsensitive) != 0;
    // With no owner this would read "user " and nothing more, but it is used only where `another`
    // is true, which requires an owner.
    const QString who = saver.trimmed().isEmpty() ? QStringLiteral("user %1").arg(owner) : saver.trimmed();
    // Checked before the outcome is looked at, so a telling that was taken back never goes on to
    // say that the save was written or should be entered again.
    if (settled.takenBack != SettledSave::TakenBack::No) {
        const QString whose = another ? QStringLiteral("the save by %1 of %2").arg(who, save)
                                      : QStringLiteral("your save of %1").arg(save);
        // Whoever holds a record of the save: a copy of this data folder, or
        // the folder this one was copied from.
        const QString elsewhere = QStringLiteral("another workstation that holds a record of that save (a copy of "
                                                 "this workstation's data folder, or the folder it was copied from)");
        if (settled.takenBack == SettledSave::TakenBack::Away)
            return QStringLiteral("This workstation lost its connection to the database server while it told you "
                                  "what became of %1, whose answer was lost when the connection to the database "
                                  "server ended, so that message was taken away: do not act on it yet. Once the "
                                  "connection is back it is told again, here, or at %2, which this workstation then "
                                  "says.")
                .arg(whose, elsewhere);
        return QStringLiteral("What became of %1, whose answer was lost when the connection to the database server "
                              "ended, is told at %2: this workstation's connection to the database server was away "
                              "while it told it, long enough for that workstation to take its telling over. Do not "
                              "enter it here; the clerk there is told whether to enter it again.")
            .arg(whose, elsewhere);
    }
    if (settled.outcome == SaveOutcome::MadeElsewhere) {
        // On this computer a copy of the data folder holds its key too: a
        // record of another key here means the key was made anew.
        const QString where =
            settled.keyMadeAnew
                ? QStringLiteral("made on this computer under a workstation key that this data folder no longer "
                                 "holds (%1%2): the key was made anew since that save (its file was removed or "
                                 "replaced), so what became of that save is not judged here")
                : QStringLiteral("made at another workstation (%1%2): the folder was copied from another computer, "
                                 "and what became of that save is told there, not judged here");
        // `where` still holds its own %1 and %2, filled here with the save and, for another user's
        // save, whose it was. The finished phrase then goes into the outer sentence together with
        // `why`.
        return QStringLiteral("This workstation's data folder holds the record of an unfinished save %1. Check the "
                              "saved records (the slip list, the patient's charges) and enter it again if it is not "
                              "there. Once you close this message, the record is kept in %2.")
            .arg(where.arg(save, another ? QStringLiteral(", saved by %1").arg(who) : QString()), settled.why);
    }
    // The same phrase is needed twice: capitalised here to open a sentence, and in lower case
    // below for use inside one.
    const QString yours = another ? QStringLiteral("The save by %1 of %2").arg(who, save)
                                  : QStringLiteral("Your save of %1").arg(save);
    const QString whose = another ? QStringLiteral("the save by %1 of %2").arg(who, save)
                                  : QStringLiteral("your save of %1").arg(save);
    // Begins with a space because it is appended straight after a full stop. Only the messages
    // that may ask for the save to be entered again carry it; the one for a written save does not.
    const QString passOn =
        another ? QStringLiteral(" If it is not yours to enter, pass this on to %1 or to a clerk who enters such "
                                 "records.")
                      .arg(who)
                : QString();
    switch (settled.outcome) {
    case SaveOutcome::Written:
        return QStringLiteral("%1, whose answer was lost when the connection to the database server ended, was "
                              "written. Do not enter it again.")
            .arg(yours);
    case SaveOutcome::NotWritten:
        return QStringLiteral("%1, whose answer was lost when the connection to the database server ended, was not "
                              "written: nothing of it is in the database. Enter it again.%2")
            .arg(yours, passOn);
    case SaveOutcome::CannotTell:
        // It was learned: what is not known is whether it was entered since.
        if (settled.notWrittenThen)
            return QStringLiteral("%1, whose answer was lost when the connection to the database server ended, was "
                                  "not written, and it may have been entered again since: %2. Check the saved records "
                                  "(the slip list, the patient's charges) and enter it again if it is not there.%3")
                .arg(yours, settled.why, passOn);
        // Leaves the switch for the general sentence at the end, which says that the outcome
        // cannot be learned and gives `why`.
        break;
    // These four have already returned above and are listed only so that the switch names every
    // outcome.
    case SaveOutcome::Unreadable:
    case SaveOutcome::MadeElsewhere:
    case SaveOutcome::RecordsRefused:
    case SaveOutcome::RightsMissing:
        break;
    }
    return QStringLiteral("Whether %1 was written cannot be learned: %2. Check the saved records (the slip list, the "
                          "patient's charges) and enter it again if it is not there.%3")
        .arg(whose, settled.why, passOn);
}

} // namespace talvir::db
