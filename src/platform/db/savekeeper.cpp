#include "platform/db/savekeeper.h"
#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/db/database.h"
#include "platform/db/saverecords.h"
#include <QElapsedTimer>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <utility>

namespace talvir::db {

// A save the keeper holds: pending while no outcome is learned, then waiting
// to be told (`settled.outcome` holds what was learned). `record` is its
// claimed record on disk (none where it could not be written, or for a
// damaged record already moved aside).
struct SaveKeeper::Kept {
    SettledSave settled;
    bool learned = false;
    // A Save's refusal tells it now; a refusal whose message was never
    // shown leaves it refused (it refuses no save again) and told as any
    // other.
    bool refusing = false;
    bool refused = false;
    std::unique_ptr<SaveRecord> record;
    bool pending() const { return !learned; }
    bool learnedAs(SaveOutcome outcome) const { return learned && settled.outcome == outcome; }
};

SaveKeeper::SaveKeeper() : presence_(ProgramPresence::take()) {}
SaveKeeper::~SaveKeeper() = default;

namespace {
std::mutex programMutex;
std::shared_ptr<SaveKeeper>& programKeeper()
{
    static std::shared_ptr<SaveKeeper> keeper;
    return keeper;
}
} // namespace

std::shared_ptr<SaveKeeper> SaveKeeper::program()
{
    std::lock_guard lock(programMutex);
    if (!programKeeper())
        programKeeper() = std::make_shared<SaveKeeper>();
    return programKeeper();
}

void SaveKeeper::startProgramAgain()
{
    std::lock_guard lock(programMutex);
    programKeeper() = std::make_shared<SaveKeeper>();
}

void SaveKeeper::attach(const QString& station)
{
    std::lock_guard lock(mutex_);
    stations_.insert(station);
}

void SaveKeeper::detach(const QString& station)
{
    std::lock_guard lock(mutex_);
    if (const auto it = stations_.find(station); it != stations_.end())
        stations_.erase(it);
}

bool SaveKeeper::hasPending() const
{
    std::lock_guard lock(mutex_);
    return std::any_of(kept_.begin(), kept_.end(), [](const auto& k) { return k->pending(); });
}

bool SaveKeeper::hasPendingOf(const QString& entry) const
{
    std::lock_guard lock(mutex_);
    return !entry.isEmpty() && std::any_of(kept_.begin(), kept_.end(), [&](const auto& k) {
        return k->pending() && k->settled.save.entry == entry;
    });
}

bool SaveKeeper::needsStation(const QString& station) const
{
    std::lock_guard lock(mutex_);
    return std::any_of(kept_.begin(), kept_.end(),
                       [&](const auto& k) { return k->pending() && k->settled.save.station == station; });
}

std::vector<SettledSave> SaveKeeper::toTell() const
{
    std::lock_guard lock(mutex_);
    std::vector<SettledSave> out;
    for (const auto& k : kept_)
        if (!k->pending() && !k->refusing)
            out.push_back(k->settled);
    return out;
}

namespace {
// One save among those kept: by its mark, or a damaged record by where it is kept.
bool same(const SettledSave& a, const SettledSave& b)
{
    if (!a.save.mark.isEmpty() || !b.save.mark.isEmpty())
        return a.save.mark == b.save.mark;
    return a.outcome == b.outcome && a.why == b.why && a.save.what == b.save.what;
}
} // namespace

void SaveKeeper::told(const SettledSave& settled)
{
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < kept_.size(); ++i)
        if (!kept_[i]->pending() && same(kept_[i]->settled, settled)) {
            drop(i);
            return;
        }
}

std::vector<SettledSave> SaveKeeper::takeToTell()
{
    std::lock_guard lock(mutex_);
    const std::vector<SettledSave> all = toTell();
    for (const SettledSave& s : all)
        told(s);
    return all;
}

void SaveKeeper::refusalEnded(const QString& mark, bool shown)
{
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < kept_.size(); ++i)
        if (kept_[i]->refusing && kept_[i]->settled.save.mark == mark) {
            if (shown) {
                drop(i);
            } else {
                kept_[i]->refusing = false;
                kept_[i]->refused = true;
            }
            return;
        }
}

void SaveKeeper::drop(size_t index)
{
    if (kept_[index]->record)
        kept_[index]->record->told();
    kept_.erase(kept_.begin() + std::ptrdiff_t(index));
}

SaveKeeper::Outcome SaveKeeper::outcomeOf(Database& db, const PendingSave& save, bool mayWait, QString* why)
{
    const auto cannotTell = [why](const QString& reason) {
        if (why)
            *why = reason;
        return Outcome::CannotTell;
    };
    if (save.server != db.serverKey())
        return cannotTell(QStringLiteral("it was sent to another database than the one this workstation uses now"));
    // Asked after the save's last write, which may have been its commit.
    struct Asking {
        bool& done;
        bool was;
        ~Asking() { done = was; }
    } asking{db.commitWithDrawDone_, std::exchange(db.commitWithDrawDone_, false)};
    const auto marked = [&] {
        return db.scalar(QStringLiteral("SELECT Mark FROM RADIOLOGY..tbSaveMarks WHERE Station = ?"), {save.station})
                   .toString() == save.mark;
    };
    // A server process that is still writing the save is waited for a few
    // seconds, then ended; one that holds the transaction open and idle (its
    // workstation gone before the commit) is ended at once: until it is gone
    // the save may still commit.
    QElapsedTimer waited;
    waited.start();
    const qint64 patienceMs = mayWait ? 5000 : 0;
    const qint64 giveUpMs = mayWait ? 10000 : 0;
    bool endAsked = false;
    for (;;) {
        try {
            db.reopenIfEnded();
            if (!db.marksTable())
                return cannotTell(QStringLiteral("the database holds no marks of saves"));
            if (marked())
                return Outcome::Committed;
            if (!save.process.known())
                return cannotTell(QStringLiteral("the database server did not name its process for the save"));
            using State = Dialect::ProcessState;
            const State state = db.dialect().processState(db, save.process);
            // Read after the process is seen gone or idle: the save's end
            // came before this statement began, so its mark is seen.
            if (state == State::Gone || state == State::Idle)
                return marked() ? Outcome::Committed : Outcome::Undone;
            if (!endAsked && (state == State::IdleInTransaction || waited.elapsed() >= patienceMs)) {
                endAsked = true;
                try {
                    db.dialect().endProcess(db, save.process);
                } catch (const DbError&) {
                    // Not this user's to end: waited for as long as it lasts.
                }
            }
        } catch (const DbError&) {
            return Outcome::Unknown;
        }
        if (waited.elapsed() >= giveUpMs)
            return Outcome::Unknown;
        QThread::msleep(50);
    }
}

void SaveKeeper::learned(Database& db, Kept& kept, SaveOutcome outcome, const QString& why)
{
    kept.settled.outcome = outcome;
    kept.settled.why = why;
    // Written down before anything may replace or delete the save's mark:
    // after a restart it is told as learned, never asked again of a mark
    // that is gone. A record that cannot be written anew is removed rather
    // than left to be judged again without its mark; the save is still told
    // while the program runs.
    if (kept.record) {
        QString notWritten;
        if (!kept.record->learned(kept.settled, &notWritten)) {
            log::append(QStringLiteral("What became of an unfinished save could not be written into its record; the "
                                       "record is removed and the save told while the program runs."),
                        notWritten);
            kept.record->told();
            kept.record.reset();
        }
    }
    kept.learned = true;
    if (outcome == SaveOutcome::Written && !kept.settled.save.entry.isEmpty())
        writtenEntries_.insert(kept.settled.save.entry, kept.settled.save.user);
    // A closed connection's row, kept for this save only, goes now (an open
    // connection's is its next save's).
    const PendingSave& save = kept.settled.save;
    if (outcome != SaveOutcome::CannotTell && save.server == db.serverKey() && !stations_.count(save.station)) {
        try {
            db.exec(QStringLiteral("DELETE FROM RADIOLOGY..tbSaveMarks WHERE Station = ? AND Mark = ?"),
                    {save.station, save.mark});
        } catch (const DbError&) {
            // Left for a later look: it names no save that is pending.
        }
    }
}

void SaveKeeper::askPending(Database& db, bool mayWait)
{
    for (auto& k : kept_) {
        if (!k->pending())
            continue;
        QString why;
        const Outcome outcome = outcomeOf(db, k->settled.save, mayWait, &why);
        switch (outcome) {
        case Outcome::Unknown:
            break;
        case Outcome::Committed:
            learned(db, *k, SaveOutcome::Written, why);
            break;
        case Outcome::Undone:
            learned(db, *k, SaveOutcome::NotWritten, why);
            break;
        case Outcome::CannotTell:
            learned(db, *k, SaveOutcome::CannotTell, why);
            break;
        }
    }
}

void SaveKeeper::ask(Database& db)
{
    std::lock_guard lock(mutex_);
    if (db.transactionDepth() == 0 && hasPending())
        askPending(db, false);
}

void SaveKeeper::takeUp(Database& db)
{
    std::lock_guard lock(mutex_);
    QSet<QString> held;
    for (const auto& k : kept_)
        if (!k->settled.save.mark.isEmpty())
            held.insert(k->settled.save.mark);
    RecordsLeft left = claimRecordsLeft(held);
    for (ClaimedRecord& claimed : left.records) {
        auto k = std::make_unique<Kept>();
        k->settled = std::move(claimed.settled);
        k->record = std::move(claimed.record);
        k->learned = claimed.learned;
        kept_.push_back(std::move(k));
    }
    // A record that cannot be read is a save that may be lost: said, with
    // what it still says and where it is kept.
    for (DamagedRecord& damaged : left.damaged) {
        auto k = std::make_unique<Kept>();
        k->settled.save.what = std::move(damaged.readable);
        k->settled.outcome = SaveOutcome::Unreadable;
        k->settled.why = std::move(damaged.keptAt);
        k->record = std::move(damaged.record);
        k->learned = true;
        kept_.push_back(std::move(k));
    }
    if (db.transactionDepth() == 0 && hasPending())
        askPending(db, false);
    // What ended programs of this workstation left is this program's to
    // remove only while no other runs here: another's may still need it.
    if (db.transactionDepth() == 0 && presence_ && presence_->alone()) {
        struct Together {
            ProgramPresence& presence;
            ~Together() { presence.together(); }
        } together{*presence_};
        sweepLeftovers();
        forgetMarksLeft(db);
    }
}

void SaveKeeper::forgetMarksLeft(Database& db)
{
    const QString workstation = thisWorkstation();
    const QString gone = db.dialect().processGoneSql(QStringLiteral("ServerPid"), QStringLiteral("ServerStarted"));
    if (workstation.isEmpty() || gone.isEmpty() || !db.marksTable() || !db.markOwners_.value_or(false))
        return;
    // No other program runs at this workstation (the caller holds its
    // presence alone): a row of this workstation's stays only while a save
    // of its connection may still be asked about: a connection of this
    // program's, a record on this workstation's disk, or a server process
    // still there (it may still commit). No clock is read: a row's age says
    // nothing a running program's presence does not. One statement, however
    // many rows there are.
    QSet<QString> needed = stationsOfRecords();
    for (const QString& station : stations_)
        needed.insert(station);
    for (const auto& k : kept_)
        if (!k->settled.save.station.isEmpty())
            needed.insert(k->settled.save.station);
    QString sql = QStringLiteral("DELETE FROM RADIOLOGY..tbSaveMarks WHERE Workstation = ? AND ServerPid > 0 AND "
                                 "ServerStarted <> 0 AND ") +
                  gone;
    QVariantList values{workstation};
    if (!needed.isEmpty()) {
        QStringList marks;
        for (const QString& station : needed) {
            marks << QStringLiteral("?");
            values << station;
        }
        sql += QStringLiteral(" AND Station NOT IN (%1)").arg(marks.join(QStringLiteral(", ")));
    }
    try {
        db.exec(sql, values);
    } catch (const DbError& e) {
        // Left for the next log-in: a row too many holds nothing up.
        log::append(QStringLiteral("The marks of saves this workstation left could not be cleared."), e.message());
    }
}

void SaveKeeper::refuse(Database& db, Kept& kept, bool sameEntry)
{
    // Kept (on disk too) until the refusal's message was shown: a program
    // ended with it up tells the save again at the next log-in.
    kept.refusing = true;
    std::function<void(bool)> ended;
    if (const std::weak_ptr<SaveKeeper> self = weak_from_this(); !self.expired())
        ended = [self, mark = kept.settled.save.mark](bool shown) {
            if (const auto keeper = self.lock())
                keeper->refusalEnded(mark, shown);
        };
    throw EarlierSaveWrittenError(savedAt(kept.settled.save), sameEntry,
                                  saverNamedTo(db, kept.settled.save.user, db.actingUser()), std::move(ended));
}

void SaveKeeper::beforeSave(Database& db, const SaveOf& of)
{
    std::lock_guard lock(mutex_);
    if (kept_.empty() && writtenEntries_.empty())
        return;
    const auto sameEntry = [&](const PendingSave& save) { return !of.entry.isEmpty() && save.entry == of.entry; };
    if (hasPending()) {
        askPending(db, true);
        for (const auto& k : kept_)
            if (k->pending())
                throw EarlierSaveNotKnownError(savedAt(k->settled.save));
    }
    // What was learned meanwhile: this entry's found not written (every one
    // of them) is written now, and nothing is left to say of it; this
    // entry's own found written ends it (this and every later save of it is
    // refused); another's found written refuses this save once, so that it
    // is not written twice. The refusal tells it. One whose outcome cannot
    // be learned is still told: this save may write it twice.
    for (size_t i = 0; i < kept_.size();) {
        if (sameEntry(kept_[i]->settled.save) && kept_[i]->learnedAs(SaveOutcome::NotWritten))
            drop(i);
        else
            ++i;
    }
    for (const auto& k : kept_)
        if (!k->refusing && !k->refused && k->learnedAs(SaveOutcome::Written) && sameEntry(k->settled.save))
            refuse(db, *k, true);
    for (const auto& k : kept_)
        if (!k->refusing && !k->refused && k->learnedAs(SaveOutcome::Written))
            refuse(db, *k, false);
    if (const auto it = writtenEntries_.constFind(of.entry); !of.entry.isEmpty() && it != writtenEntries_.cend())
        throw EarlierSaveWrittenError(of.what, true, saverNamedTo(db, it.value(), db.actingUser()));
}

void SaveKeeper::commitLost(Database& db, PendingSave save, const QString& technical)
{
    std::lock_guard lock(mutex_);
    QString why;
    switch (outcomeOf(db, save, true, &why)) {
    case Outcome::Committed:
        return;
    case Outcome::Undone:
        throw ConnectionLostError(QStringLiteral("%1 (the save is not in the database)").arg(technical));
    case Outcome::CannotTell:
        throw CommitOutcomeUnknownError(QStringLiteral("%1 (%2)").arg(technical, why),
                                        CommitOutcomeUnknownError::Asked::Never);
    case Outcome::Unknown:
        break;
    }
    QString notKept;
    auto k = std::make_unique<Kept>();
    k->record = SaveRecord::keep(save, &notKept);
    k->settled.save = std::move(save);
    const bool kept = k->record != nullptr;
    kept_.push_back(std::move(k));
    if (!kept)
        throw CommitOutcomeUnknownError(
            QStringLiteral("%1 (the pending save could not be kept: %2)").arg(technical, notKept),
            CommitOutcomeUnknownError::Asked::LaterNotKept);
    throw CommitOutcomeUnknownError(technical, CommitOutcomeUnknownError::Asked::Later);
}

void createSaveMarks(Database& db)
{
    // One row per connection that saved (its station), holding the mark of
    // its last save; a connection that closes with nothing pending removes
    // its row, and one left with a pending save goes once that save's
    // outcome is learned and written down, so the table holds about one row
    // per open connection.
    db.ddl(QStringLiteral("CREATE TABLE IF NOT EXISTS RADIOLOGY..tbSaveMarks ("
                          " Station TEXT NOT NULL PRIMARY KEY, Mark TEXT NOT NULL, SavedAt DATETIME)"));
    addSaveMarkOwners(db);
}

void addSaveMarkOwners(Database& db)
{
    // Whose a row is: the workstation that saved (see thisWorkstation) and
    // the server process that served the connection, so that the row of a
    // workstation killed or cut off, which never closed its connection, is
    // removed by that workstation's next log-in once its process is gone.
    const QString table = QStringLiteral("RADIOLOGY..tbSaveMarks");
    if (!db.columnExists(table, QStringLiteral("Workstation")))
        db.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..tbSaveMarks ADD COLUMN Workstation TEXT"));
    if (!db.columnExists(table, QStringLiteral("ServerPid")))
        db.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..tbSaveMarks ADD COLUMN ServerPid BIGINT"));
    if (!db.columnExists(table, QStringLiteral("ServerStarted")))
        db.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..tbSaveMarks ADD COLUMN ServerStarted BIGINT"));
    // No index on the workstation: the table holds about a row per open
    // connection, which a log-in reads whole in less than the index would
    // cost every save's mark to keep.
}

} // namespace talvir::db
