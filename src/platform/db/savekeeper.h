#pragma once
#include "platform/db/saveoutcome.h"
#include <QMap>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// The keeper of a workstation program's unfinished saves: the saves whose
// commit lost its answer, until their outcome is learned and then shown to a
// user. One keeper serves the program and outlives every connection the
// program opens (a log-in's, an unlock's by the same or another user, a
// connection the server ended and the layer opened again, a second
// connection): every outermost save on any of them asks it first, so that
// nothing a user entered is written twice nor lost because the connection
// that knew of it was replaced. Its durable form is the saves' records on the
// workstation's disk (saverecords.h), claimed by this program while it runs;
// a record leaves the disk only once its outcome was shown to a user (told),
// never when it is merely learned. A log-off, an exit or an unlock shows what
// was learned, or leaves it on disk for the next log-in.
// The connection (Database) keeps the transport and the save's mark; the
// keeper asks the server through whichever connection asks it.
namespace talvir::db {

class Database;
class ProgramPresence;
class SaveRecord;

class SaveKeeper : public std::enable_shared_from_this<SaveKeeper> {
  public:
    // Claims this program's presence at the workstation (ProgramPresence).
    SaveKeeper();
    // Lets go of the records it holds (they stay on disk for the next program).
    ~SaveKeeper();
    SaveKeeper(const SaveKeeper&) = delete;
    SaveKeeper& operator=(const SaveKeeper&) = delete;

    // The keeper of this program, which every connection uses unless it was
    // opened with one of its own (a test's second workstation).
    static std::shared_ptr<SaveKeeper> program();
    // The program as started again: a new keeper serves the connections
    // opened from now on; the old one lets go of its records once its last
    // connection closes (they stay on disk). For the tests, which run one
    // program after another in a process.
    static void startProgramAgain();

    // Before an outermost save on `db` (but a side write's): asks what became
    // of the pending saves, waiting a few seconds for a server process still
    // at one. Still unknown: EarlierSaveNotKnownError, naming it. A save of
    // the same entry (`of.entry`) found written refuses this and every later
    // save of it (EarlierSaveWrittenError::sameEntry()); another's found
    // written refuses this save once, naming it. Such a refusal tells the
    // save: it leaves the keeper, and its record the disk, once the
    // refusal's message was shown (Failure::shown); a refusal never shown
    // leaves it to be told as any other. The same entry's found not written
    // are written by this save and told so.
    void beforeSave(Database& db, const SaveOf& of);
    // A save on `db` whose commit lost its answer: asks at once (waiting a
    // few seconds for its server process) and returns when it is written;
    // throws ConnectionLostError when it is not, CommitOutcomeUnknownError
    // when that is not known yet, the save then kept (on disk too: where it
    // cannot be, Asked::LaterNotKept).
    void commitLost(Database& db, PendingSave save, const QString& technical);
    // Takes up the records that programs which ended left on this
    // workstation's disk (damaged ones are told as such) and asks, without
    // waiting, what became of every pending save: at a log-in and an unlock.
    // Where no other program runs at the workstation, it also removes what
    // ended programs left: their rows of the marks and half-written files.
    void takeUp(Database& db);
    // Asks what became of the pending saves without waiting (the poll's).
    void ask(Database& db);

    bool hasPending() const;
    // Whether a pending save is of the entry (SaveOf::entry; empty is none).
    bool hasPendingOf(const QString& entry) const;
    // Whether a pending save was sent on the connection `station`: its row
    // of the marks stays until that save's outcome is learned.
    bool needsStation(const QString& station) const;

    // What was learned and not told yet, oldest first: stays (on disk too)
    // until told. Not one a refusal is telling now.
    std::vector<SettledSave> toTell() const;
    // The save was shown to a user: it leaves the keeper and the disk.
    void told(const SettledSave& settled);
    // Every save to tell, each counted as told: for a caller that tells them
    // all at once.
    std::vector<SettledSave> takeToTell();

    // The connections that use the keeper, by their stations: a pending
    // save's row of the marks is deleted once its outcome is written down,
    // unless its connection still saves on it.
    void attach(const QString& station);
    void detach(const QString& station);

  private:
    struct Kept;
    enum class Outcome { Committed, Undone, Unknown, CannotTell };
    Outcome outcomeOf(Database& db, const PendingSave& save, bool mayWait, QString* why);
    void askPending(Database& db, bool mayWait);
    void learned(Database& db, Kept& kept, SaveOutcome outcome, const QString& why);
    // Removes the rows of the marks that this workstation's ended programs
    // left (killed, switched off, cut from the network) and that no save
    // may still be asked about: only while no other program runs here.
    void forgetMarksLeft(Database& db);
    void drop(size_t index);
    // A refusal that tells the kept save `mark` ended: shown, the save was
    // told; else it is told as any other.
    void refusalEnded(const QString& mark, bool shown);
    [[noreturn]] void refuse(Database& db, Kept& kept, bool sameEntry);

    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<Kept>> kept_;
    // Entries whose save was learned written after its answer was lost, with
    // whose save it was.
    QMap<QString, QString> writtenEntries_;
    std::multiset<QString> stations_;
    std::unique_ptr<ProgramPresence> presence_;
};

// The marks' table, made by a step of the department's schema; the tests of
// the layer make it with this too.
void createSaveMarks(Database& db);
// The later step that names each row's workstation and server process.
void addSaveMarkOwners(Database& db);

} // namespace talvir::db
