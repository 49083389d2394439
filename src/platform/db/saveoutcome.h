#pragma once
#include <QDateTime>
#include <QSet>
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
//
// A save whose outcome cannot be learned at once is kept as pending, in
// memory and in a file of the workstation's data folder, so that the
// program asks again before the next save, at the next log-in after a
// restart, and tells the clerk what became of it.
namespace talvir::db {

class Database;

// What a save is, in a clerk's words ("the out-patient request of DELA CRUZ,
// ROSARIO (O260001)"), and, for a form whose entry is saved once (the request
// entry forms), that entry's own key: a Save pressed again on an entry whose
// earlier save turned out written is told so and writes nothing.
struct SaveOf {
    QString what;
    QString entry;
};

// The saves begun on `db` while it lives are of `of` (the innermost counts).
class SaveLabel {
  public:
    SaveLabel(Database& db, SaveOf of);
    ~SaveLabel();
    SaveLabel(const SaveLabel&) = delete;
    SaveLabel& operator=(const SaveLabel&) = delete;

  private:
    Database& db_;
    SaveOf was_;
};

// A write that never repeats what a user entered (the action log, the login
// row): begun while it lives, a transaction neither waits for a pending
// save's outcome nor is refused because of it.
class SideWrite {
  public:
    explicit SideWrite(Database& db);
    ~SideWrite();
    SideWrite(const SideWrite&) = delete;
    SideWrite& operator=(const SideWrite&) = delete;

  private:
    Database& db_;
};

// What a save begun without a label is (the screen the user works in, for
// example); set by the program's window layer, empty for none.
void setSaveDescriber(std::function<QString()> describe);
QString describeSave();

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
    QDateTime at;          // the workstation's time of the save
    qint64 programPid = 0; // the program that sent it
};

// The pending saves' files, in the folder "unfinished-saves" of the data
// folder, owner-only. Written and removed quietly: a file that cannot be
// written leaves the pending save in memory only, as before.
void keepPendingSave(const PendingSave& save);
void forgetPendingSave(const PendingSave& save);
// The pending saves left by programs that ended, and by this program's
// connections that closed (those whose station is not in `openStations`).
std::vector<PendingSave> pendingSavesLeft(const QSet<QString>& openStations);

// What became of a pending save, once learned.
enum class SaveOutcome { Written, NotWritten, CannotTell };
struct SettledSave {
    PendingSave save;
    SaveOutcome outcome = SaveOutcome::CannotTell;
    QString why; // CannotTell: why not, in a clerk's words
};
// The sentence that tells the clerk.
QString tellSettled(const SettledSave& settled);
// "the out-patient request of ... at 10:32" (the day too when not today).
QString savedAt(const PendingSave& save);

// The marks' table, made by a step of the department's schema; the tests of
// the layer make it with this too.
void createSaveMarks(Database& db);

} // namespace talvir::db
