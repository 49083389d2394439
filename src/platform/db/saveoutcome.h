#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

// What became of a save whose commit lost its answer: the connection to the
// department's server ended while the save committed, so the server may have
// written it or not. Every save on a server writes a mark of its own (a
// random key, in the save's own transaction, on the connection's row of
// RADIOLOGY..tbSaveMarks): the mark found there afterwards is the save
// written; not found, the save is not written only once the server process
// that held it is gone (ended, or the server restarted since), for until
// then it may still commit. A transaction's id says nothing after a crash:
// the server hands an id whose records never reached its disk to another
// transaction after its recovery.
// Nothing written after a save whose outcome is not known touches its mark:
// the writes that repeat nothing a user entered (SideWrite: the action log,
// the log-in rows) write no mark at all, and a save begins only once every
// pending save of its connection is learned (Database::begin), so the row
// keeps the pending save's mark until its outcome is known. Another
// connection, of this program or another, has a row of its own.
//
// A save whose outcome cannot be learned at once is kept by the program's
// keeper of unfinished saves (savekeeper.h), in memory and as a record on the
// workstation's disk (saverecords.h), so that the program asks again before
// the next save, at the next log-in after a restart, and tells the clerk what
// became of it.
namespace talvir::db {

// What a save is, in a clerk's words ("the out-patient request of DELA CRUZ,
// ROSARIO (O260001)"), and, for a form whose entry is saved once (the request
// entry forms), that entry's own key: a Save pressed again on an entry whose
// earlier save turned out written is told so and writes nothing.
struct SaveOf {
    QString what;
    QString entry;
};

// What a save begun without a label is (the screen the user works in, for
// example); set by the program's window layer, empty for none.
void setSaveDescriber(std::function<QString()> describe);
QString describeSave();
// How the program names a user by his employee code in what it tells of a
// save ("DELA CRUZ, JUAN (E0003)"), read through `db`; set with the
// department's procedures, empty where none is set or the user is not found.
class Database;
void setUserNamer(std::function<QString(Database& db, const QString& employeeId)> name);
QString nameOfUser(Database& db, const QString& employeeId);
// The user whose save it was, as what is told of it names him to
// `toldTo`: empty where it is `toldTo`'s own; else as the program names
// users, or by his code where it cannot.
QString saverNamedTo(Database& db, const QString& saver, const QString& toldTo);

// The server process that served a connection, where the server tells it:
// its process id and the moment it started (microseconds since the epoch),
// which together name it even where the id is used again.
struct ServerProcess {
    qint64 pid = 0;
    qint64 startedUs = 0;
    bool known() const { return pid > 0 && startedUs != 0; }
};

// A save whose outcome is not known yet.
struct PendingSave {
    QString server;  // the department's database it was sent to (Database::serverKey)
    QString station; // the connection's row of the marks
    QString mark;    // the save's own mark
    ServerProcess process;
    QString what;
    QString entry;
    QString user;
    QDateTime at; // the workstation's time of the save
    // The server's time of the save, as its transaction read it: what its age
    // is judged by (none in a record of an older program).
    QDateTime serverAt;
    // How many removals past the horizon the department had counted when
    // the save's mark was written (-1: not counted, a record of an older
    // program or a department whose schema counts none): a missing mark is
    // taken for one a removal may have reached only where a removal counted
    // from then on cut past the save's day.
    qint64 removalsSeen = -1;
    // The program that sent it, by what neither a reused process id nor a
    // restart of the machine can fake: its process id, the moment the
    // system started that process (clock ticks since the boot) and the
    // boot's own id. A record without them (an older program's) is judged
    // by its process id alone.
    qint64 programPid = 0;
    qint64 programStarted = 0;
    QString boot;
    // The table of processes its process id is one of (the system's pid
    // namespace): a machine cloned while it ran keeps the machine id and the
    // boot, and shows other processes under the same ids. Empty in a record
    // of an older program: not known.
    QString processTable;
    // The workstation it was made at (thisWorkstation); empty in a record of
    // an older program, which is taken for this workstation's.
    QString workstation;
};

// This program as a pending save names it.
void nameThisProgram(PendingSave& save);
// Whether the program that sent `save` ran since this machine's boot: the
// same boot id (two machines cloned from one disk keep one machine id, and a
// machine started again has another boot).
bool ofThisBoot(const PendingSave& save);
// Whether that program's process is one this program can see: of this boot
// and of this table of processes (known on both sides). A clone made of a
// running machine has the same boot and a table of its own, where that
// program's process id names nothing, or another process.
bool ofThisProcessTable(const PendingSave& save);
// Whether the program that sent `save` still runs.
bool programRuns(const PendingSave& save);

// What became of a pending save, once learned. Unreadable: a record of a
// save that could not be read (`save.what` holds what could, `why` where
// the record is kept once told). MadeElsewhere: a record made at another
// workstation (its data folder copied here), never judged here (`why`:
// where it is kept once told). RecordsRefused: no save, the folder of the
// records may not be read (`why` says why and what to do). RightsMissing: no
// save, this connection's database login lacks rights on what keeps the saves
// in doubt (`why` and `lacksForRemoval` name each table and right).
enum class SaveOutcome { Written, NotWritten, CannotTell, Unreadable, MadeElsewhere, RecordsRefused, RightsMissing };

// The word of an outcome, as a record and the told row keep it: "written",
// "not written", "cannot tell"; empty for what is no outcome of a save.
QString outcomeWord(SaveOutcome outcome);

// How long the department keeps a row of the saves' marks (its day, on the
// server's clock). The server counts each removal with its cut-off: a save
// whose mark is missing and which a removal counted after it reached cannot
// be told by its marks. Nor can one kSaveJudgedDays old on the server's
// clock: a mark's day is at most a day before its save, and the oldest
// version's removal counts the days from its own time, so none of any
// version removes a younger one.
constexpr int kSaveMarksKeptDays = 30;
constexpr int kSaveJudgedDays = kSaveMarksKeptDays - 1;
struct SettledSave {
    PendingSave save;
    SaveOutcome outcome = SaveOutcome::CannotTell;
    QString why; // CannotTell: why not, in a clerk's words
    // MadeElsewhere: made on this computer under a workstation key that this
    // data folder no longer holds (its key was made anew since).
    bool keyMadeAnew = false;
    // CannotTell: the save was found not written, and its telling began
    // somewhere and may have been read: what cannot be told is whether it
    // was entered again since.
    bool notWrittenThen = false;
    // The telling of a save claimed here was taken back while its box was
    // up (SaveKeeper::withdrawn): Away, this workstation's connection to the
    // server was away too long, and it is told again once back; PassedOn,
    // another workstation took its telling over and tells it.
    enum class TakenBack { No, Away, PassedOn };
    TakenBack takenBack = TakenBack::No;
    // RightsMissing: the rights whose lack refuses every save are in `why`;
    // these are the ones whose lack leaves the marks past their horizon on
    // the server, the saves kept.
    QString lacksForRemoval;
};
// The sentence that tells the user who is logged in (`user`, the acting
// user's code) what became of a save. One of another user names whose it
// was (`saver`, as the program names that user, else the code) and asks the
// user to pass it on where it is not his to enter.
QString tellSettled(const SettledSave& settled, const QString& user = {}, const QString& saver = {});
// "the out-patient request of ... at 10:32" (the day too when not today).
QString savedAt(const PendingSave& save);
// A save's time as every message says it: "10:32" today, else "16 Dec 2026 10:32".
QString timeOfSave(const QDateTime& at);

} // namespace talvir::db
