#pragma once
#include "platform/db/saveoutcome.h"
#include <QDateTime>
#include <QMap>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <QVariantList>
#include <functional>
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
//
// A save's mark goes last. What a save in doubt is judged by, its mark on its
// connection's row of RADIOLOGY..tbSaveMarks, is never removed while a record
// of it may still be read somewhere (a copy of the data folder is one no
// program can tell from the original): the connection whose save was lost
// takes a new row for its later saves, and the rows are removed only once
// they are older than any save that is still judged (kSaveMarksKeptDays, on
// the server's clock, by any log-in). What was told of a save is kept beside
// its mark, on a row of its own keyed by the mark: a record that the disk
// would not let go (turned read-only, full) or a copy of it is then never told
// again, and a save not written is told at one place only, its telling
// claimed on that row before its message shows. A record whose telling was
// claimed and never finished (a program ended with the message up) is told
// "cannot tell: check the saved records", never "not written": it may have
// been entered again.
// The connection (Database) keeps the transport and the save's mark; the
// keeper asks the server through whichever connection asks it.
class QTimer;

namespace talvir::db {

class Database;
class ProgramPresence;
class SaveRecord;

class SaveKeeper : public std::enable_shared_from_this<SaveKeeper> {
  public:
    // Claims this program's presence at its data folder (ProgramPresence).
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
    // are written by this save: they are counted told (on the server too)
    // before it begins.
    void beforeSave(Database& db, const SaveOf& of);
    // A save on `db` whose commit lost its answer: asks at once (waiting a
    // few seconds for its server process) and returns when it is written;
    // throws ConnectionLostError when it is not, CommitOutcomeUnknownError
    // when that is not known yet, the save then kept (on disk too: where it
    // cannot be, Asked::LaterNotKept).
    void commitLost(Database& db, PendingSave save, const QString& technical);
    // Takes up the records that programs which ended left on this
    // workstation's disk (damaged ones, and those made at another
    // workstation, are told as such; a records folder that may not be read
    // is told once) and asks, without waiting, what became of every pending
    // save: at a log-in and an unlock. It removes the marks past their
    // horizon, and where no other program runs on this data folder, the
    // files that ended programs left half written.
    void takeUp(Database& db);
    // Asks what became of the pending saves without waiting (the poll's).
    void ask(Database& db);

    bool hasPending() const;
    // Whether a pending save is of the entry (SaveOf::entry; empty is none).
    bool hasPendingOf(const QString& entry) const;

    // The next save to tell, oldest first, or none. A save not written is
    // told at one place only: its telling is claimed on the server first
    // (where that cannot be done now, it waits for a later call), and one
    // whose telling another program claimed is told as one that cannot be
    // learned. Stays (on disk too) until told; not one a refusal is telling
    // now.
    std::optional<SettledSave> nextToTell(Database& db);
    // The save was shown to a user: what was told is kept on the server
    // beside its mark, and it leaves the keeper and the disk. A record the
    // disk keeps is left for the server's word to settle.
    void told(Database& db, const SettledSave& settled);
    // The save nextToTell gave is on screen from now until told():
    // `closeBox` takes its box away, unanswered, where its telling stops
    // being this program's while it is up (see withdrawn). Called from the
    // box's own event loop (the claims' watch).
    void showing(const SettledSave& settled, std::function<void()> closeBox);
    // Whether the telling of `settled` was taken back while it was shown:
    // its connection away longer than the server lets another workstation
    // wait (SettledSave::TakenBack::Away: told again once the connection is
    // back), or another workstation took its telling over (PassedOn). What
    // is then told in its place (tellSettled); told() counts nothing.
    std::optional<SettledSave> withdrawn(const SettledSave& settled);
    // Every save to tell, each counted as told: for a caller that tells them
    // all at once.
    std::vector<SettledSave> takeToTell(Database& db);

    // A claim of a telling belongs to the program that holds it, not to its
    // connection's session: `db` was opened again (its session ended, the
    // server restarted), and the claims its old session held are taken
    // again at once. While it holds claims, the keeper looks at their
    // connection every second, so that one the server ended is opened again
    // with the message still up.
    void reopened(Database& db);
    // `db` closes: the locks of the claims its session holds go with it.
    void closing(Database& db);

  private:
    struct Kept;
    // NotWrittenToldElsewhere: found not written, and its telling claimed
    // elsewhere (SettledSave::notWrittenThen).
    enum class Outcome { Committed, Undone, Unknown, CannotTell, NotWrittenToldElsewhere, Told };
    Outcome outcomeOf(Database& db, const Kept* kept, const PendingSave& save, bool mayWait, QString* why);
    void askPending(Database& db, bool mayWait);
    void learned(Kept& kept, SaveOutcome outcome, const QString& why);
    // Writes on the server what was told of the kept save beside its mark
    // (with `orThrow`, the server's failure thrown).
    enum class Recorded { Written, Failed, NothingToWrite };
    Recorded recordTold(Database& db, const Kept& kept, bool orThrow = false);
    // The saves told whose telling the server does not know yet: written
    // there now where it can be.
    void flushTold(Database& db);
    // The kept save was told: its record leaves the disk where it can, and
    // it leaves the keeper once the server knows (`recorded`), else it stays
    // for flushTold.
    void settleTold(size_t index, Recorded recorded);
    // Lets go of the lock of the kept save's claim where this program's
    // session holds it (see nextToTell).
    void letClaimGo(Kept& kept);
    // The lock of the kept save's claim, taken on `db`'s session (see
    // Dialect::holdClaim); the claims' watch started.
    std::optional<bool> holdClaim(Database& db, Kept& kept);
    // Whether the holder of the unfinished claim `word` on the save `mark`
    // can no longer tell it (its lock is free: this program holds it now).
    bool claimHolderGone(Database& db, const QString& mark, const QString& word);
    // Opens again the claims' connections that the server ended, takes
    // again the claims' locks their new sessions do not hold yet, and takes
    // back the tellings whose claim this program cannot hold any more.
    void watchClaims();
    // The kept save's claim taken again on `db`'s session (see
    // Dialect::holdClaimAgain).
    void takeClaimAgain(Database& db, Kept& kept, const QString& holder);
    // The kept save's telling is no longer this program's to show: its box
    // is taken away, and it is told in its place why.
    void takeBack(Kept& kept, SettledSave::TakenBack why);
    // Removes the marks older than any save still judged: one statement,
    // whoever else runs.
    void forgetMarksPastHorizon(Database& db);
    // A refusal that tells the kept save `mark` ended: shown, the save was
    // told; else it is told as any other.
    void refusalEnded(const QString& mark, bool shown);
    [[noreturn]] void refuse(Database& db, Kept& kept, bool sameEntry);

    mutable std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<Kept>> kept_;
    // Entries whose save was learned written after its answer was lost, with
    // whose save it was.
    QMap<QString, QString> writtenEntries_;
    // A records folder that may not be read was told (once a program).
    bool refusedFolderTold_ = false;
    // The rights this login lacks on the keeper's tables were told (once a
    // program).
    bool rightsTold_ = false;
    std::unique_ptr<ProgramPresence> presence_;
    // Claims of other programs found with their lock free, by mark: the row
    // as found (its word, holder and holder's session) and since when, on
    // the server's clock.
    struct FreeClaim {
        QString word;
        QString holder;
        qint64 pid = 0;
        qint64 startedUs = 0;
        QDateTime since;
    };
    QMap<QString, FreeClaim> freeClaims_;
    std::unique_ptr<QTimer> claimWatch_;
};

// The statement of the removal of the marks past their horizon that every
// log-in and unlock runs, with its values (see Dialect::forgetMarksSql): for
// the keeper, and for the benchmark, which removes them as the program does.
std::pair<QString, QVariantList> marksRemoval(Database& db);
// Whether that removal has anything to do, asked first (see
// Dialect::marksToForgetSql), with its values.
std::pair<QString, QVariantList> marksToRemove(Database& db);

// The marks' table, made by a step of the department's schema; the tests of
// the layer make it with this too (with the later steps below).
void createSaveMarks(Database& db);
// The later step that names each row's workstation and server process.
void addSaveMarkOwners(Database& db);
// The step that keeps what was told of a save beside its mark, and lets the
// rows past their horizon be found by their age.
void addSaveMarkTelling(Database& db);
// The step that keeps the latest cut-off of the removal past the horizon.
void addSaveMarkHorizon(Database& db);
// The step that counts the removals past the horizon, each with its cut-off,
// on a table of their own.
void addSaveMarkCutOffs(Database& db);
// The step that lets the server count every removal past the horizon,
// whatever program runs it.
void countSaveMarkRemovals(Database& db);
// The step that lets the server count every removal of the marks, by hand
// and in a replica's session too (a TRUNCATE, a DELETE of young marks); it
// runs again harmlessly.
void countEverySaveMarkRemoval(Database& db);
// The step that judges a connection's own row by what the server knows of
// the session, counts an UPDATE that moves another's mark too, and takes the
// count's writing rights from every login; it runs again harmlessly.
void countEveryChangeOfSaveMarks(Database& db);
// That step's statements on a PostgreSQL server (`horizonKey`: the row of the
// latest cut-off, which is no mark): the count judges a connection's own row
// by what the server knows of the session (its process and that process's
// start), never by what a session may set, counts a change of another's row
// that moves its mark too, and leaves the count's writing to the server alone
// (every login's rights to write it taken). `sessions`: the next step's
// statements, where each session draws a number it writes on its mark and the
// count judges a row's session by that number, reading the server's table of
// processes only for a row written without one.
// `forgets`: the step after that, where the removal past the horizon is the
// server's own function (RADIOLOGY..fnForgetSaveMarks), which counts what it
// removes once, the count's triggers leaving its rows to it.
QStringList postgresCountChangesDdl(const QString& horizonKey, bool sessions, bool forgets = false);
// The step that gives each session a number of its own, drawn as it opens and
// written on its marks, by which the count tells a session's own row in one
// comparison; it runs again harmlessly.
void keySaveMarkSessions(Database& db);
// The step that makes a log-in's removal past the horizon the server's own,
// counted once a statement; it runs again harmlessly.
void forgetSaveMarksOnTheServer(Database& db);

} // namespace talvir::db
