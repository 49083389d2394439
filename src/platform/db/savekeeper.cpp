#include "platform/db/savekeeper.h"
#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/db/database.h"
#include "platform/db/savemarkcount.h"
#include "platform/db/saverecords.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>

namespace talvir::db {

// A save the keeper holds: pending while no outcome is learned, then waiting
// to be told (`settled.outcome` holds what was learned). `record` is its
// claimed record on disk (none where it could not be written).
struct SaveKeeper::Kept {
    SettledSave settled;
    bool learned = false;
    // What its record said was learned before (a program that ended): a
    // hint where its mark no longer says (an older program removed it).
    std::optional<SaveOutcome> learnedBefore;
    QString whyBefore;
    bool notWrittenBefore = false;
    // A Save's refusal tells it now; a refusal whose message was never
    // shown leaves it refused (it refuses no save again) and told as any
    // other.
    bool refusing = false;
    bool refused = false;
    // This program claimed the telling of a save not written (see
    // nextToTell).
    bool claimed = false;
    // This program holds its telling's claim (see nextToTell) until it is
    // told: the claim's word, and the connection whose session holds its
    // lock (taken again on that connection where its session ended).
    bool lockHeld = false;
    Database* lockOn = nullptr;
    QString claimWord;
    // The session of lockOn holds the claim's lock now; else since when
    // (this program's clock) it was found not to: its connection away.
    bool lockTaken = false;
    QElapsedTimer awaySince;
    // The box that shows its telling (see showing).
    std::function<void()> closeBox;
    // Its telling was taken back while shown (see withdrawn): counted told
    // nowhere here; what is told in its place.
    bool takenBack = false;
    SettledSave::TakenBack withdrawnAs = SettledSave::TakenBack::No;
    // Its claim passed to another program, and this one said so: told
    // there, and looked at again only to take it over should that one be
    // gone.
    bool passedOnSaid = false;
    // Told, its record kept by the disk, and not yet told to the server.
    bool told = false;
    std::unique_ptr<SaveRecord> record;
    bool pending() const { return !learned; }
    bool learnedAs(SaveOutcome outcome) const { return learned && settled.outcome == outcome; }
    bool toTell() const { return learned && !refusing && !told; }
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

// What the told row of a save says (see savekeeper.h): the claim of a save
// not written being told, and the claim of a record being told as made at
// another workstation, each with the workstation that claimed it (an older
// program's claim of a save not written names none), then the word of what
// was told: a record told as made elsewhere keeps "told as made elsewhere"
// (an older program wrote that word as its claim, and nothing after).
const QString kTellingNotWritten = QStringLiteral("telling not written");
const QString kTellingMadeElsewhere = QStringLiteral("telling as made elsewhere");
const QString kToldMadeElsewhere = QStringLiteral("told as made elsewhere");
// The row that keeps the latest cut-off of the marks' horizon for the
// programs of the version before (see forgetMarksPastHorizon): its key is no
// mark nor station, which are ids.
const QString kHorizon = QStringLiteral("latest cut-off of the marks");
// A record of an older program is judged by the workstation's time of its
// save: a margin for that clock besides.
constexpr int kOlderRecordJudgedDays = kSaveMarksKeptDays - 2;

QString claimOf(const QString& telling)
{
    const QString here = thisWorkstation();
    return here.isEmpty() ? telling : QStringLiteral("%1 at %2").arg(telling, here);
}

bool isClaim(const QString& telling, const QString& word)
{
    return word == telling || word.startsWith(telling + QStringLiteral(" at "));
}

bool isTellingClaim(const QString& word)
{
    return isClaim(kTellingNotWritten, word);
}

// A telling begun and not finished, by whichever program: its claim.
bool isUnfinished(const QString& word)
{
    return isTellingClaim(word) || isClaim(kTellingMadeElsewhere, word);
}

// The workstation a claim names, or empty.
QString claimant(const QString& telling, const QString& word)
{
    return word.mid(telling.size() + 4);
}

// The program that holds a claim, as the claim's row names it: its
// workstation, then the program as a record names the program that sent a
// save (its process, that process's start, the machine's boot, and the table
// of processes its process is one of). A claim whose row names no program was
// written by an older program, which holds no lock of it; one that names no
// table of processes, by an older program too: its table is not known.
constexpr QStringView kProgramOf = u" program ";

QString thisHolder()
{
    PendingSave me;
    nameThisProgram(me);
    QString holder = QStringLiteral("%1%2%3 %4 %5")
                         .arg(thisWorkstation(), kProgramOf)
                         .arg(me.programPid)
                         .arg(me.programStarted)
                         .arg(me.boot);
    if (!me.processTable.isEmpty())
        holder += u' ' + me.processTable;
    return holder;
}

// The holder a claim's row names: its workstation and program; false where
// it names none.
bool holderNamed(const QString& holder, QString* workstation, PendingSave* program)
{
    const qsizetype at = holder.lastIndexOf(kProgramOf);
    if (at <= 0)
        return false;
    const QStringList parts = holder.mid(at + kProgramOf.size()).split(u' ');
    if (parts.size() != 3 && parts.size() != 4)
        return false;
    *workstation = holder.left(at);
    program->programPid = parts[0].toLongLong();
    program->programStarted = parts[1].toLongLong();
    program->boot = parts[2];
    program->processTable = parts.value(3);
    return program->programPid > 0;
}

// Why a save found not written whose telling another program claimed
// (`word`) and can no longer finish is not told here as not written: that
// message may have been read, and the save entered again
// (SettledSave::notWrittenThen).
QString takenOverFrom(const QString& word)
{
    const QString by =
        isTellingClaim(word) ? claimant(kTellingNotWritten, word) : claimant(kTellingMadeElsewhere, word);
    if (!by.isEmpty() && by == thisWorkstation())
        return QStringLiteral("its outcome was being shown on this workstation when the program showing it ended or "
                              "lost its connection, before that was finished");
    if (!by.isEmpty())
        return QStringLiteral("its outcome was being told at another workstation that holds a record of it, which "
                              "ended or lost its connection before that was finished");
    return QStringLiteral("its outcome was told by another copy of the program, which ended with that message on "
                          "screen");
}

// Why a save whose record was told as made elsewhere cannot be told here.
QString toldAsMadeElsewhere()
{
    return QStringLiteral("its record is or was told at another workstation that holds a copy of this data folder, "
                          "whose clerk was asked to check the saved records and enter it again if it was not there");
}

// The machine part of a workstation's name (see thisWorkstation), or empty.
QString machineOf(const QString& workstation)
{
    const qsizetype at = workstation.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? QString() : workstation.mid(at + 1);
}

// The start of a time's day, in its own time representation.
QDateTime dayOf(QDateTime at)
{
    at.setTime(QTime(0, 0));
    return at;
}

// Why a save whose mark is missing cannot be told by the marks, or empty
// where the missing mark says it was not written. Read after the mark was
// looked for: a removal that took the mark was counted in its own statement,
// before. The order of a save and a removal is the server's order of
// transactions: a removal counted before the save's mark was written (the
// count the save read with it) cannot have taken it, whatever the server's
// clock did then; one counted later may have, where its cut-off lies past
// the save's day on the server's clock. The server counts every statement
// that removes a mark past the horizon, whatever program runs it
// (Dialect::countRemovalsDdl). A save kSaveJudgedDays old on the server's
// clock may have lost its mark to a removal the server did not count yet (an
// older program's, before the department's schema counted them). Where the
// department's server counts nothing (its schema not up to date), the row
// "latest cut-off of the marks" that the removals of the version before keep
// is all there is. A save the department's count does not know (a record of
// an older program) is judged by the latest cut-off of all.
QString pastHorizon(Database& db, const PendingSave& save, bool removalsCounted)
{
    QDateTime reach;
    QDateTime latest;
    const QDateTime kept =
        db.scalar(QStringLiteral("SELECT SavedAt FROM RADIOLOGY..tbSaveMarks WHERE Station = ?"), {kHorizon})
            .toDateTime();
    const bool counted = removalsCounted && save.removalsSeen >= 0 && save.serverAt.isValid();
    if (removalsCounted) {
        const Row r = db.query(QStringLiteral("SELECT (SELECT MAX(CutOff) FROM RADIOLOGY..tbSaveMarkCutOffs WHERE "
                                              "Generation > ?) AS Reach, (SELECT MAX(CutOff) FROM "
                                              "RADIOLOGY..tbSaveMarkCutOffs) AS Latest"),
                               {std::max<qint64>(save.removalsSeen, 0)})
                          .first();
        latest = r.at(1).toDateTime();
        reach = counted ? r.at(0).toDateTime() : latest;
    }
    if (!counted && kept.isValid() && (!reach.isValid() || kept > reach))
        reach = kept;
    if (save.serverAt.isValid()) {
        const QDateTime serverNow = db.serverNow();
        const bool old = save.serverAt < serverNow.addDays(-kSaveJudgedDays);
        const bool reached = reach.isValid() && dayOf(save.serverAt) < reach;
        if (!reached && !old)
            return {};
        if (old || !reach.isValid())
            return QStringLiteral("it is more than %1 days old on the database server's clock, and from then on what "
                                  "tells a save may be gone: the department's database keeps it %2 days from the "
                                  "start of the save's day, and a workstation still running the oldest version of "
                                  "the program counts those days from the time it removes it, a day sooner")
                .arg(kSaveJudgedDays)
                .arg(kSaveMarksKeptDays);
        // The count does not say which removal it was: one by age under a
        // clock ahead, or one by another hand (a TRUNCATE, a DELETE, a
        // replica applying a removal).
        return QStringLiteral("what tells the saves made before %3 was removed on the database server since that "
                              "save: the database server's clock was set ahead (at a log-in it read %1 or later, and "
                              "reads %2 now), or an administrator or a replica of the database removed it")
            .arg(QLocale::c().toString(reach.addDays(kSaveMarksKeptDays - 1).date(), QStringLiteral("dd MMM yyyy")),
                 QLocale::c().toString(serverNow.date(), QStringLiteral("dd MMM yyyy")),
                 QLocale::c().toString(reach.date(), QStringLiteral("dd MMM yyyy")));
    }
    // A record of an older program knows only the workstation's time of its
    // save: judged by the marks only while it is young on that clock and,
    // by the same margin, after the latest cut-off.
    if (!save.at.isValid())
        return {};
    const QString keptDays =
        QStringLiteral("the department's database keeps what tells a save for %1 days").arg(kSaveMarksKeptDays);
    if (save.at < Clock::now().addDays(-kOlderRecordJudgedDays))
        return QStringLiteral("it is more than %1 days old, and %2").arg(kOlderRecordJudgedDays).arg(keptDays);
    if (reach.isValid() && save.at < reach.addDays(kSaveMarksKeptDays - kOlderRecordJudgedDays))
        return QStringLiteral("it was kept by an earlier version of the program, which kept only this "
                              "workstation's time of the save, and by that time it may be older than what the "
                              "department's database still keeps (from %1)")
            .arg(QLocale::c().toString(reach.date(), QStringLiteral("dd MMM yyyy")));
    return {};
}

// One save among those kept: by its mark, or a record or folder told as
// such by what is told of it.
bool same(const SettledSave& a, const SettledSave& b)
{
    if (!a.save.mark.isEmpty() || !b.save.mark.isEmpty())
        return a.save.mark == b.save.mark;
    return a.outcome == b.outcome && a.why == b.why && a.save.what == b.save.what;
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

SaveKeeper::Recorded SaveKeeper::recordTold(Database& db, const Kept& kept, bool orThrow)
{
    const PendingSave& save = kept.settled.save;
    // A record told as made elsewhere that claimed its telling leaves the
    // word that its telling was finished.
    const QString word = kept.settled.outcome == SaveOutcome::MadeElsewhere
                             ? (kept.claimed ? kToldMadeElsewhere : QString())
                             : outcomeWord(kept.settled.outcome);
    if (word.isEmpty() || save.mark.isEmpty() || save.server != db.serverKey())
        return Recorded::NothingToWrite;
    if (db.transactionDepth() > 0)
        return Recorded::Failed;
    try {
        if (!db.marksTable() || !db.markTold_.value_or(false))
            return Recorded::NothingToWrite;
        // Never over another program's telling under way (its claim): that
        // program writes what it told once told. Over this program's own
        // claim, or a finished word, it is the last word.
        if (db.exec(db.dialect().markToldSql(false), {save.mark, save.mark, word}) == 1)
            return Recorded::Written;
        db.exec(QStringLiteral("UPDATE RADIOLOGY..tbSaveMarks SET Told = ? WHERE Station = ? AND (Told IS NULL OR "
                               "Told NOT LIKE ? OR (Told = ? AND (Workstation IS NULL OR Workstation = ?)))"),
                {word, save.mark, QStringLiteral("telling %"), kept.claimWord, thisHolder()});
        return Recorded::Written;
    } catch (const DbError& e) {
        if (orThrow)
            throw;
        log::append(QStringLiteral("What was told of an unfinished save could not be written beside its mark; it is "
                                   "written at the next look."),
                    e.message());
        return Recorded::Failed;
    }
}

void SaveKeeper::settleTold(size_t index, Recorded recorded)
{
    Kept& k = *kept_[index];
    QString why;
    if (k.record && !k.record->told(&why))
        log::append(QStringLiteral("The record of an unfinished save that was told could not be removed from this "
                                   "workstation's disk; what the database keeps beside its mark says it was told."),
                    why);
    // What was told stays beside the save's mark, for whoever reads a record
    // of it next (one the disk kept, or a copy of this data folder): until
    // the database has it, this program keeps the save (and the claim of a
    // record the disk kept) to write it at its next look. A record told as
    // what it is (damaged, made elsewhere) has no word: one the disk kept
    // is told again at the next log-in.
    if (recorded == Recorded::Failed) {
        k.told = true;
        return;
    }
    kept_.erase(kept_.begin() + std::ptrdiff_t(index));
}

void SaveKeeper::letClaimGo(Kept& kept)
{
    Database* on = std::exchange(kept.lockOn, nullptr);
    const bool taken = std::exchange(kept.lockTaken, false);
    kept.awaySince.invalidate();
    if (!std::exchange(kept.lockHeld, false) || !on || !taken)
        return;
    try {
        on->dialect().letClaimGo(*on, kept.settled.save.mark);
    } catch (const DbError& e) {
        // Let go with the session, whenever it ends.
        log::append(QStringLiteral("The claim of an unfinished save's telling could not be let go; it goes with "
                                   "the connection."),
                    e.message());
    }
}

std::optional<bool> SaveKeeper::holdClaim(Database& db, Kept& kept)
{
    const std::optional<bool> held = db.dialect().holdClaim(db, kept.settled.save.mark);
    if (held != true)
        return held;
    kept.lockHeld = true;
    kept.lockOn = &db;
    kept.lockTaken = true;
    kept.awaySince.invalidate();
    if (!claimWatch_ && QCoreApplication::instance()) {
        claimWatch_ = std::make_unique<QTimer>();
        QObject::connect(claimWatch_.get(), &QTimer::timeout, [this] { watchClaims(); });
    }
    if (claimWatch_ && !claimWatch_->isActive())
        claimWatch_->start(1000);
    return held;
}

void SaveKeeper::watchClaims()
{
    std::lock_guard lock(mutex_);
    QSet<Database*> connections;
    for (const auto& k : kept_)
        if (k->lockHeld && k->lockOn)
            connections.insert(k->lockOn);
    if (connections.isEmpty()) {
        claimWatch_->stop();
        return;
    }
    for (Database* db : std::as_const(connections)) {
        // Reading what waits on the socket costs no round trip; a
        // connection the server ended is opened again, and its claims taken
        // again (reopened). A server still away is tried at the next look.
        try {
            if (db->transactionDepth() == 0 && db->serverEndedConnection()) {
                for (const auto& k : kept_)
                    if (k->lockOn == db && std::exchange(k->lockTaken, false))
                        k->awaySince.start();
                db->reopenIfEnded();
            }
        } catch (const DbError&) {
        }
    }
    // A claim whose lock another program's look held as the connection came
    // back is taken at the next look.
    QString holder;
    for (const auto& k : kept_) {
        Database* on = k->lockOn;
        if (!k->lockHeld || k->lockTaken || !on || on->transactionDepth() != 0 || on->serverEndedConnection())
            continue;
        if (holder.isEmpty())
            holder = thisHolder();
        takeClaimAgain(*on, *k, holder);
    }
    // A holder shows its message only while its claim may not pass to
    // another workstation: the others wait for a claim's lock found free
    // longer than this holder goes on showing it once its connection is
    // found away (Dialect::claimHolderAwaySeconds). Taken away then; told
    // again once the connection is back, or said to be told elsewhere.
    for (const auto& k : kept_) {
        if (!k->lockHeld || k->lockTaken || !k->awaySince.isValid() || !k->lockOn)
            continue;
        if (k->awaySince.elapsed() >= qint64(k->lockOn->dialect().claimShownAwaySeconds()) * 1000)
            takeBack(*k, SettledSave::TakenBack::Away);
    }
}

void SaveKeeper::takeClaimAgain(Database& db, Kept& kept, const QString& holder)
{
    if (!kept.awaySince.isValid())
        kept.awaySince.start();
    try {
        switch (db.dialect().holdClaimAgain(db, kept.settled.save.mark, kept.claimWord, holder, db.process_)) {
        case Dialect::ClaimAgain::Taken:
            kept.lockTaken = true;
            kept.awaySince.invalidate();
            break;
        case Dialect::ClaimAgain::Busy:
            break; // another program looks at it for a moment: again at the next look
        case Dialect::ClaimAgain::Lost:
            // Taken over meanwhile, its holder thought gone: the message on
            // screen is taken back, and the clerk told where it is told.
            log::append(QStringLiteral("The claim of an unfinished save's telling was taken over by another "
                                       "workstation while this one's connection was away; its message here is "
                                       "taken back."),
                        kept.settled.save.mark);
            takeBack(kept, SettledSave::TakenBack::PassedOn);
            break;
        }
    } catch (const DbError&) {
        // Away again: taken at the next opening.
    }
}

void SaveKeeper::takeBack(Kept& kept, SettledSave::TakenBack why)
{
    kept.lockHeld = false;
    kept.lockTaken = false;
    kept.lockOn = nullptr;
    kept.awaySince.invalidate();
    // Claimed again at a later look where its claim is still this
    // program's (its claim's word kept); else left to its new holder.
    kept.claimed = false;
    kept.takenBack = true;
    kept.withdrawnAs = why;
    if (why == SettledSave::TakenBack::PassedOn)
        kept.passedOnSaid = true;
    if (const std::function<void()> close = std::exchange(kept.closeBox, {}))
        close();
}

void SaveKeeper::showing(const SettledSave& settled, std::function<void()> closeBox)
{
    std::lock_guard lock(mutex_);
    for (const auto& k : kept_)
        if (k->toTell() && same(k->settled, settled)) {
            if (k->takenBack)
                return; // taken back before it showed: withdrawn() says so
            k->closeBox = std::move(closeBox);
            return;
        }
}

std::optional<SettledSave> SaveKeeper::withdrawn(const SettledSave& settled)
{
    std::lock_guard lock(mutex_);
    for (const auto& k : kept_)
        if (same(k->settled, settled) && k->takenBack && k->withdrawnAs != SettledSave::TakenBack::No) {
            SettledSave said = k->settled;
            said.takenBack = std::exchange(k->withdrawnAs, SettledSave::TakenBack::No);
            return said;
        }
    return std::nullopt;
}

void SaveKeeper::reopened(Database& db)
{
    std::lock_guard lock(mutex_);
    QString holder;
    for (const auto& k : kept_) {
        if (!k->lockHeld || k->lockOn != &db)
            continue;
        // The new session holds none of the old one's locks.
        k->lockTaken = false;
        if (holder.isEmpty())
            holder = thisHolder();
        takeClaimAgain(db, *k, holder);
    }
}

void SaveKeeper::closing(Database& db)
{
    std::lock_guard lock(mutex_);
    for (const auto& k : kept_)
        if (k->lockOn == &db) {
            k->lockOn = nullptr;
            k->lockHeld = false;
            k->lockTaken = false;
            k->awaySince.invalidate();
        }
}

bool SaveKeeper::claimHolderGone(Database& db, const QString& mark, const QString& word)
{
    const Row r = db.query(QStringLiteral("SELECT Workstation, ServerPid, ServerStarted FROM RADIOLOGY..tbSaveMarks "
                                          "WHERE Station = ?"),
                           {mark})
                      .first();
    const QString holderText = r.at(0).toString();
    QString workstation;
    PendingSave program;
    const QString here = thisWorkstation();
    if (!holderNamed(holderText, &workstation, &program)) {
        // An older program's claim, which holds no lock: that program may
        // show its message for as long as it runs. Told here only where it
        // is this workstation's and no other program runs on this data
        // folder; else left to the workstation it names, which tells it at
        // its next log-in, whichever version runs there.
        const QString by =
            isTellingClaim(word) ? claimant(kTellingNotWritten, word) : claimant(kTellingMadeElsewhere, word);
        if (by.isEmpty() || by != here || !presence_ || !presence_->alone())
            return false;
        presence_->together();
        return true;
    }
    // A program of this machine, this boot and this table of processes is
    // asked by its process. One of the same machine id and another boot is
    // of a machine cloned from the same disk, or of this machine before it
    // started again; one of the same boot and another table of processes (or
    // one not named: an older program's claim) may be of a machine cloned
    // while it ran, whose processes this one cannot see: nothing tells which,
    // so it is waited for as one of another machine.
    if (!machineOf(here).isEmpty() && machineOf(workstation) == machineOf(here) && ofThisProcessTable(program))
        return !programRuns(program);
    // One of another machine cannot be asked: it is gone once its claim's
    // lock was found free, its row naming the same session, for longer than
    // its connection may be away while it runs, on the server's clock.
    const QDateTime now = db.serverNow();
    const FreeClaim found{word, holderText, r.at(1).toLongLong(), r.at(2).toLongLong(), now};
    const auto seen = freeClaims_.constFind(mark);
    if (seen == freeClaims_.cend() || seen->word != found.word || seen->holder != found.holder ||
        seen->pid != found.pid || seen->startedUs != found.startedUs || !seen->since.isValid() || seen->since > now) {
        freeClaims_.insert(mark, found);
        return false;
    }
    return seen->since.secsTo(now) >= db.dialect().claimHolderAwaySeconds();
}

void SaveKeeper::flushTold(Database& db)
{
    for (size_t i = 0; i < kept_.size();) {
        if (kept_[i]->told) {
            const size_t before = kept_.size();
            settleTold(i, recordTold(db, *kept_[i]));
            if (kept_.size() < before)
                continue;
        }
        ++i;
    }
}

std::optional<SettledSave> SaveKeeper::nextToTell(Database& db)
{
    std::lock_guard lock(mutex_);
    flushTold(db);
    for (size_t i = 0; i < kept_.size();) {
        Kept& k = *kept_[i];
        if (!k.toTell()) {
            ++i;
            continue;
        }
        const PendingSave& save = k.settled.save;
        const bool ours = !k.claimed && !save.mark.isEmpty() && save.server == db.serverKey();
        const bool madeElsewhere = ours && k.settled.outcome == SaveOutcome::MadeElsewhere;
        const bool claimable = madeElsewhere || (ours && k.settled.outcome == SaveOutcome::NotWritten);
        if (!claimable)
            return k.settled;
        // A save not written is told at one place only: the first to claim
        // its telling on the server tells it. Without the server it waits.
        // A record made elsewhere claims its telling too, for what it asks
        // is the same (enter it again if it is not there): the save is then
        // told nowhere else as not written, and this record, or another copy
        // of it, is not told again.
        try {
            if (db.transactionDepth() > 0 || !db.marksTable()) {
                if (madeElsewhere && db.transactionDepth() == 0) {
                    k.claimed = true; // a department that keeps no marks
                    return k.settled;
                }
                ++i;
                continue;
            }
            if (!db.markTold_.value_or(false)) {
                k.claimed = true; // a department that keeps no word of it
                return k.settled;
            }
            // A claim belongs to one who lives: the claimant's session holds
            // the claim's lock while it tells (Dialect::holdClaim), taken
            // before the claim is written, and its row names the program
            // that holds it. A holder whose session ends takes the lock
            // again as its connection comes back (reopened). So a claim
            // found with its lock free is taken over only once its program
            // cannot tell it any more (claimHolderGone).
            const std::optional<bool> held = holdClaim(db, k);
            // The row's word and the holder it names.
            const auto row = [&] {
                const Row r =
                    db.query(QStringLiteral("SELECT Told, Workstation FROM RADIOLOGY..tbSaveMarks WHERE Station = ?"),
                             {save.mark})
                        .first();
                return std::pair{r.at(0).toString(), r.at(1).toString()};
            };
            const QString mine = claimOf(madeElsewhere ? kTellingMadeElsewhere : kTellingNotWritten);
            const QString holder = thisHolder();
            const auto claimed = [&] {
                k.claimed = true;
                k.claimWord = mine;
                k.takenBack = false;
                freeClaims_.remove(save.mark);
                return k.settled;
            };
            // This program claimed it before and its telling was taken back
            // (see takeBack): its own claim still, told again; another's,
            // the clerk is told once that it is told there.
            const bool before = !k.claimWord.isEmpty();
            const auto ownClaim = [&](const std::pair<QString, QString>& r) {
                return r.first == k.claimWord && r.second == holder;
            };
            const auto passedOn = [&] {
                letClaimGo(k);
                SettledSave said = k.settled;
                said.takenBack = SettledSave::TakenBack::PassedOn;
                return said;
            };
            QString found;
            if (held == false) {
                // Its holder lives: the record is told there, whether it is
                // this workstation's own (a copy of this data folder, at a
                // clone of this machine or at this machine, holds it too) or
                // made elsewhere, and looked at again later, for its holder
                // may end before it finishes. This program's own claim is
                // looked at by another for a moment: again at the next look.
                const auto r = row();
                found = r.first;
                if (before && !k.passedOnSaid && !found.isEmpty() && !ownClaim(r))
                    return passedOn();
                if (found.isEmpty() || isUnfinished(found)) {
                    ++i;
                    continue;
                }
            } else {
                const bool named = !db.dialect().claimRowSql().isEmpty() && db.markOwners_.value_or(false);
                if (named ? db.exec(db.dialect().claimRowSql(),
                                    {save.mark, save.mark, mine, holder, db.process_.pid, db.process_.startedUs}) == 1
                          : db.exec(db.dialect().markToldSql(false), {save.mark, save.mark, mine}) == 1)
                    return claimed();
                const auto r = row();
                found = r.first;
                if (before && ownClaim(r) &&
                    db.exec(QStringLiteral("UPDATE RADIOLOGY..tbSaveMarks SET ServerPid = ?, ServerStarted = ? WHERE "
                                           "Station = ? AND Told = ? AND Workstation = ?"),
                            {db.process_.pid, db.process_.startedUs, save.mark, found, holder}) == 1)
                    return claimed();
                if (before && !k.passedOnSaid && !found.isEmpty())
                    return passedOn();
                if (isUnfinished(found)) {
                    // A telling claimed and never finished, at this
                    // workstation, where it was made or at another copy: told
                    // here only once its holder is gone, for nothing to be
                    // lost; what it asks is to check first. The row's word
                    // and holder are replaced only where they are still those
                    // read.
                    if (claimHolderGone(db, save.mark, found) &&
                        db.exec(QStringLiteral("UPDATE RADIOLOGY..tbSaveMarks SET Told = ?, Workstation = ?, "
                                               "ServerPid = ?, ServerStarted = ? WHERE Station = ? AND Told = ?"),
                                {mine, named ? QVariant(holder) : QVariant(QMetaType(QMetaType::QString)),
                                 db.process_.pid, db.process_.startedUs, save.mark, found}) == 1) {
                        if (!madeElsewhere) {
                            // Its telling passed to another, which ended or
                            // stayed away before it finished: that clerk may
                            // have entered it.
                            k.settled.outcome = SaveOutcome::CannotTell;
                            k.settled.why = takenOverFrom(found);
                            k.settled.notWrittenThen = true;
                        }
                        return claimed();
                    }
                    letClaimGo(k); // its holder may tell it yet: looked at again
                    ++i;
                    continue;
                }
            }
            if (before) {
                // Told elsewhere, as this program said: nothing to tell here.
                letClaimGo(k);
                settleTold(i, Recorded::Written);
                continue;
            }
            if (!madeElsewhere && found == kToldMadeElsewhere) {
                // A copy of the data folder told its clerk to enter it
                // again if it was not there.
                k.settled.outcome = SaveOutcome::CannotTell;
                k.settled.why = toldAsMadeElsewhere();
                return k.settled;
            }
            letClaimGo(k);
            if (found.isEmpty()) { // gone meanwhile: claimed at the next look
                ++i;
                continue;
            }
        } catch (const DbError& e) {
            log::append(QStringLiteral("An unfinished save's telling could not be claimed; it is told later."),
                        e.message());
            letClaimGo(k);
            ++i;
            continue;
        }
        // Told elsewhere already (a record made elsewhere: where it was
        // made, or at another copy): nothing to tell here.
        settleTold(i, Recorded::Written);
    }
    return std::nullopt;
}

void SaveKeeper::told(Database& db, const SettledSave& settled)
{
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < kept_.size(); ++i)
        if (kept_[i]->toTell() && same(kept_[i]->settled, settled)) {
            Kept& k = *kept_[i];
            k.closeBox = nullptr;
            // Said to be told elsewhere, or taken back while shown: nothing
            // counted here.
            if (settled.takenBack == SettledSave::TakenBack::PassedOn)
                k.passedOnSaid = true;
            if (settled.takenBack != SettledSave::TakenBack::No || k.takenBack)
                return;
            const Recorded recorded = recordTold(db, *kept_[i]);
            letClaimGo(*kept_[i]);
            settleTold(i, recorded);
            return;
        }
}

std::vector<SettledSave> SaveKeeper::takeToTell(Database& db)
{
    std::lock_guard lock(mutex_);
    std::vector<SettledSave> all;
    while (const std::optional<SettledSave> next = nextToTell(db)) {
        all.push_back(*next);
        told(db, *next);
    }
    return all;
}

void SaveKeeper::refusalEnded(const QString& mark, bool shown)
{
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < kept_.size(); ++i)
        if (kept_[i]->refusing && kept_[i]->settled.save.mark == mark) {
            kept_[i]->refusing = false;
            if (shown)
                settleTold(i, Recorded::Failed); // the database is told at the next look
            else
                kept_[i]->refused = true;
            return;
        }
}

SaveKeeper::Outcome SaveKeeper::outcomeOf(Database& db, const Kept* kept, const PendingSave& save, bool mayWait,
                                          QString* why)
{
    const auto cannotTell = [why](const QString& reason) {
        if (why)
            *why = reason;
        return Outcome::CannotTell;
    };
    if (save.server != db.serverKey()) {
        // What its record learned of it there still holds.
        if (kept && kept->learnedBefore == SaveOutcome::Written)
            return Outcome::Committed;
        return cannotTell(QStringLiteral("it was sent to another database than the one this workstation uses now"));
    }
    // Asked after the save's last write, which may have been its commit.
    struct Asking {
        bool& done;
        bool was;
        ~Asking() { done = was; }
    } asking{db.commitWithDrawDone_, std::exchange(db.commitWithDrawDone_, false)};
    // The save's mark on its connection's row, and what was told of it on
    // the row of its own (where the department keeps that).
    struct Says {
        bool marked = false;
        bool toldRow = false;
        QString told;
        bool nothing() const { return !marked && !toldRow; }
    };
    const auto marks = [&] {
        Says says;
        if (!db.markTold_.value_or(false)) {
            says.marked =
                db.scalar(QStringLiteral("SELECT Mark FROM RADIOLOGY..tbSaveMarks WHERE Station = ?"), {save.station})
                    .toString() == save.mark;
            return says;
        }
        for (const Row& r : db.query(QStringLiteral("SELECT Station, Told FROM RADIOLOGY..tbSaveMarks WHERE "
                                                    "(Station = ? AND Mark = ?) OR Station = ?"),
                                     {save.station, save.mark, save.mark})) {
            if (r.text(QStringLiteral("Station")) != save.mark) {
                says.marked = true;
                continue;
            }
            says.toldRow = true;
            says.told = r.text(QStringLiteral("Told"));
        }
        return says;
    };
    const auto judged = [&](const Says& says) -> std::optional<Outcome> {
        // A telling under way (claimed, not finished) says nothing yet of
        // what was told: the save is judged by its mark, and its telling
        // waits for the claim's holder as anywhere (nextToTell), whether the
        // record is this workstation's or made elsewhere.
        const bool underWay = says.toldRow && isUnfinished(says.told);
        if (says.toldRow && !underWay) {
            // Told at a copy as made elsewhere: its clerk may have entered
            // it again, unless it is written.
            if (says.told == kToldMadeElsewhere)
                return says.marked ? Outcome::Committed : cannotTell(toldAsMadeElsewhere());
            return Outcome::Told;
        }
        if (says.marked)
            return Outcome::Committed;
        // Found not written by the program that claimed its telling.
        if (underWay && isTellingClaim(says.told))
            return Outcome::Undone;
        // Its mark gone: what its record learned still says it, but for a
        // save not written once its told row may be gone too; and a save
        // whose mark the removal past the horizon may have taken cannot be
        // told by them.
        if (kept && kept->learnedBefore == SaveOutcome::Written)
            return Outcome::Committed;
        if (kept && kept->learnedBefore == SaveOutcome::CannotTell) {
            cannotTell(kept->whyBefore);
            return kept->notWrittenBefore ? Outcome::NotWrittenToldElsewhere : Outcome::CannotTell;
        }
        if (const QString gone = pastHorizon(db, save, db.markCutOffs_.value_or(false)); !gone.isEmpty())
            return cannotTell(gone);
        if (kept && kept->learnedBefore == SaveOutcome::NotWritten)
            return Outcome::Undone;
        return std::nullopt;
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
            if (const std::optional<Outcome> outcome = judged(marks()))
                return *outcome;
            if (!save.process.known())
                return cannotTell(QStringLiteral("the database server did not name its process for the save"));
            using State = Dialect::ProcessState;
            const State state = db.dialect().processState(db, save.process);
            // Read after the process is seen gone or idle: the save's end
            // came before this statement began, so its mark is seen.
            if (state == State::Gone || state == State::Idle) {
                // A telling under way of a save whose mark is missing: not
                // written, now that its process is gone.
                const Says says = marks();
                return says.nothing() ? Outcome::Undone : judged(says).value_or(Outcome::Undone);
            }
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

void SaveKeeper::learned(Kept& kept, SaveOutcome outcome, const QString& why)
{
    kept.settled.outcome = outcome;
    kept.settled.why = why;
    kept.learned = true;
    // Written into the record, for a program that reads it after this one
    // ended and finds its mark gone (an older program's). A record that
    // cannot take it (a disk turned read-only or full) stays as it was: its
    // marks still say what became of it, and are never removed before it can
    // no longer be judged.
    if (kept.record) {
        QString notWritten;
        if (!kept.record->learned(kept.settled, &notWritten))
            log::append(QStringLiteral("What became of an unfinished save could not be written into its record; the "
                                       "record stays as it was, and the save is told while the program runs."),
                        notWritten);
    }
    if (outcome == SaveOutcome::Written && !kept.settled.save.entry.isEmpty())
        writtenEntries_.insert(kept.settled.save.entry, kept.settled.save.user);
}

void SaveKeeper::askPending(Database& db, bool mayWait)
{
    for (size_t i = 0; i < kept_.size();) {
        Kept& k = *kept_[i];
        if (!k.pending()) {
            ++i;
            continue;
        }
        QString why;
        switch (outcomeOf(db, &k, k.settled.save, mayWait, &why)) {
        case Outcome::Unknown:
            break;
        case Outcome::Committed:
            learned(k, SaveOutcome::Written, why);
            break;
        case Outcome::Undone:
            learned(k, SaveOutcome::NotWritten, why);
            break;
        case Outcome::CannotTell:
            learned(k, SaveOutcome::CannotTell, why);
            break;
        case Outcome::NotWrittenToldElsewhere:
            k.settled.notWrittenThen = true;
            learned(k, SaveOutcome::CannotTell, why);
            break;
        case Outcome::Told:
            // Told already (by a program that ended, or at a copy of this
            // data folder): its record goes where the disk lets it, and
            // nothing is told again.
            k.learned = true;
            settleTold(i, Recorded::Written);
            continue;
        }
        ++i;
    }
}

void SaveKeeper::ask(Database& db)
{
    std::lock_guard lock(mutex_);
    if (db.transactionDepth() != 0)
        return;
    flushTold(db);
    if (hasPending())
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
    // Each is judged by its marks, whatever its record learned before: a
    // record the disk kept after it was told is told no more.
    for (ClaimedRecord& claimed : left.records) {
        auto k = std::make_unique<Kept>();
        k->settled = std::move(claimed.settled);
        if (claimed.learned) {
            k->learnedBefore = k->settled.outcome;
            k->whyBefore = k->settled.why;
            k->notWrittenBefore = k->settled.notWrittenThen;
        }
        k->record = std::move(claimed.record);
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
    // A record made at another workstation: said as such, never judged. One
    // made on this machine was made under a key this data folder no longer
    // holds: its key was made anew.
    const QString here = machineOf(thisWorkstation());
    for (ClaimedRecord& elsewhere : left.madeElsewhere) {
        auto k = std::make_unique<Kept>();
        k->settled.save = std::move(elsewhere.settled.save);
        k->settled.outcome = SaveOutcome::MadeElsewhere;
        k->settled.keyMadeAnew = !here.isEmpty() && machineOf(k->settled.save.workstation) == here;
        k->record = std::move(elsewhere.record);
        k->settled.why = QDir::toNativeSeparators(k->record->keptAt());
        k->learned = true;
        kept_.push_back(std::move(k));
    }
    // A records folder that may not be read: what may be recorded there is
    // not told, and no save can be kept there. Said once.
    if (const QString problem = recordsFolderProblem(); !problem.isEmpty() && !refusedFolderTold_) {
        refusedFolderTold_ = true;
        auto k = std::make_unique<Kept>();
        k->settled.outcome = SaveOutcome::RecordsRefused;
        k->settled.why = problem;
        k->learned = true;
        kept_.push_back(std::move(k));
    }
    if (db.transactionDepth() != 0)
        return;
    // A login that may not read or write what keeps the saves in doubt
    // (tables made by another role, an upgrade run as the server's
    // administrator) meets the server's refusal at every save: said once a
    // program, in words, at the log-in.
    if (!rightsTold_) {
        try {
            if (const auto missing = db.dialect().keeperRightsMissing(db); !missing.empty()) {
                rightsTold_ = true;
                auto k = std::make_unique<Kept>();
                k->settled.outcome = SaveOutcome::RightsMissing;
                k->settled.why = missing.forSaves.join(QStringLiteral(", "));
                k->settled.lacksForRemoval = missing.forRemoval.join(QStringLiteral(", "));
                k->learned = true;
                kept_.push_back(std::move(k));
            }
        } catch (const DbError& e) {
            log::append(QStringLiteral("The rights of this workstation's database login could not be asked."),
                        e.message());
        }
    }
    flushTold(db);
    if (hasPending())
        askPending(db, false);
    forgetMarksPastHorizon(db);
    // What ended programs left half written in this data folder is this
    // program's to remove only while no other runs on it.
    if (presence_ && presence_->alone()) {
        struct Together {
            ProgramPresence& presence;
            ~Together() { presence.together(); }
        } together{*presence_};
        sweepLeftovers();
    }
}

void SaveKeeper::forgetMarksPastHorizon(Database& db)
{
    // No program removes a row that a save still judged may need: neither
    // this workstation's nor another's, whatever programs run here or
    // there (a copy of a data folder, a machine cloned with its key, cannot
    // be told from the original). A row goes once it is older than any such
    // save: one statement on an index, whatever the number of rows. The
    // statement counts the removal with its cut-off where it may take a mark
    // that an earlier one could not (pastHorizon reads the count): a server
    // clock set ahead, even for one log-in, removes young marks, and the
    // saves made before that it told are then told "cannot tell", never "not
    // written"; those made after it are told by their marks.
    try {
        if (!db.marksTable() || !db.markTold_.value_or(false) || !db.markCutOffs_.value_or(false))
            return;
        // A log-in that finds nothing to do removes nothing: the server's
        // count fires for every removal, even of no row, and its first call
        // on a connection loads and compiles it.
        if (const auto [needed, asked] = marksToRemove(db); !db.scalar(needed, asked).toBool())
            return;
        const auto [sql, values] = marksRemoval(db);
        db.exec(sql, values);
    } catch (const DbError& e) {
        // Left for the next log-in: a row too many holds nothing up.
        log::append(QStringLiteral("The marks of saves past their horizon could not be cleared."), e.message());
    }
}

namespace {
// The time of record of the removal (the server's clock; the tests' fixed
// clock, bound), as an expression, and the cut-off's values.
std::pair<QString, QVariantList> removalCut(Database& db)
{
    const QString now = db.serverNowSql();
    QVariantList cut;
    if (now.isEmpty())
        cut << db.serverNow();
    cut << kSaveMarksKeptDays;
    return {now.isEmpty() ? QStringLiteral("CAST(? AS TIMESTAMP)") : now, cut};
}
} // namespace

std::pair<QString, QVariantList> marksToRemove(Database& db)
{
    const auto [now, cut] = removalCut(db);
    return {db.dialect().marksToForgetSql(now), cut + QVariantList{kHorizon, kHorizon} + cut};
}

std::pair<QString, QVariantList> marksRemoval(Database& db)
{
    const auto [now, cut] = removalCut(db);
    // The server's own removal where it has one: it counts the rows it
    // removes once, where the count's triggers would judge each.
    if (db.serverForgetsMarks())
        return {db.dialect().forgetMarksOnServerSql(now), cut};
    const QVariantList key{kHorizon};
    return {db.dialect().forgetMarksSql(now), cut + key + key + key + cut + key + key + cut};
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
    flushTold(db);
    const auto sameEntry = [&](const PendingSave& save) { return !of.entry.isEmpty() && save.entry == of.entry; };
    if (hasPending()) {
        askPending(db, true);
        for (const auto& k : kept_)
            if (k->pending())
                throw EarlierSaveNotKnownError(savedAt(k->settled.save));
    }
    // What was learned meanwhile: this entry's found not written (every one
    // of them) is written now, and nothing is left to say of it: the
    // database is told so first, so that a record the disk keeps never
    // tells it again; this entry's own found written ends it (this and
    // every later save of it is refused); another's found written refuses
    // this save once, so that it is not written twice. The refusal tells it.
    // One whose outcome cannot be learned is still told: this save may
    // write it twice.
    for (size_t i = 0; i < kept_.size();) {
        Kept& k = *kept_[i];
        if (k.toTell() && sameEntry(k.settled.save) && k.learnedAs(SaveOutcome::NotWritten)) {
            // Where the database cannot be told, neither can this save be
            // written: the failure is this save's.
            const Recorded recorded = recordTold(db, k, true);
            letClaimGo(k);
            settleTold(i, recorded);
            continue;
        }
        ++i;
    }
    for (const auto& k : kept_)
        if (k->toTell() && !k->refused && k->learnedAs(SaveOutcome::Written) && sameEntry(k->settled.save))
            refuse(db, *k, true);
    for (const auto& k : kept_)
        if (k->toTell() && !k->refused && k->learnedAs(SaveOutcome::Written))
            refuse(db, *k, false);
    if (const auto it = writtenEntries_.constFind(of.entry); !of.entry.isEmpty() && it != writtenEntries_.cend())
        throw EarlierSaveWrittenError(of.what, true, saverNamedTo(db, it.value(), db.actingUser()));
}

void SaveKeeper::commitLost(Database& db, PendingSave save, const QString& technical)
{
    std::lock_guard lock(mutex_);
    QString why;
    switch (outcomeOf(db, nullptr, save, true, &why)) {
    case Outcome::Committed:
        return;
    case Outcome::Undone:
    case Outcome::Told:
        throw ConnectionLostError(QStringLiteral("%1 (the save is not in the database)").arg(technical));
    case Outcome::CannotTell:
    case Outcome::NotWrittenToldElsewhere:
        throw CommitOutcomeUnknownError(QStringLiteral("%1 (%2)").arg(technical, why),
                                        CommitOutcomeUnknownError::Asked::Never);
    case Outcome::Unknown:
        break;
    }
    save.workstation = thisWorkstation();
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
    // its last save; a connection that closes removes its row, and one whose
    // save's answer was lost leaves it to that save (the connection takes a
    // new station). Rows left (a program killed, a save in doubt, what was
    // told of it) go once past their horizon.
    db.ddl(QStringLiteral("CREATE TABLE IF NOT EXISTS RADIOLOGY..tbSaveMarks ("
                          " Station TEXT NOT NULL PRIMARY KEY, Mark TEXT NOT NULL, SavedAt DATETIME)"));
    addSaveMarkOwners(db);
    addSaveMarkTelling(db);
    addSaveMarkHorizon(db);
    addSaveMarkCutOffs(db);
    countSaveMarkRemovals(db);
    countEverySaveMarkRemoval(db);
    countEveryChangeOfSaveMarks(db);
    keySaveMarkSessions(db);
    forgetSaveMarksOnTheServer(db);
}

void addSaveMarkOwners(Database& db)
{
    // Whose a row is: the workstation that saved (see thisWorkstation) and
    // the server process that served the connection.
    const QString table = QStringLiteral("RADIOLOGY..tbSaveMarks");
    if (!db.columnExists(table, QStringLiteral("Workstation")))
        db.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..tbSaveMarks ADD COLUMN Workstation TEXT"));
    if (!db.columnExists(table, QStringLiteral("ServerPid")))
        db.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..tbSaveMarks ADD COLUMN ServerPid BIGINT"));
    if (!db.columnExists(table, QStringLiteral("ServerStarted")))
        db.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..tbSaveMarks ADD COLUMN ServerStarted BIGINT"));
}

void addSaveMarkTelling(Database& db)
{
    // What was told of a save in doubt, on a row of its own keyed by the
    // save's mark: "telling not written" while a program tells it, then the
    // word of what was told. Such a row is never a save's mark (that is the
    // mark on its connection's row, with no word). The rows are found by
    // their age at every log-in (kSaveMarksKeptDays): the index keeps that
    // one short statement however many rows there are.
    const QString table = QStringLiteral("RADIOLOGY..tbSaveMarks");
    if (!db.columnExists(table, QStringLiteral("Told")))
        db.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..tbSaveMarks ADD COLUMN Told TEXT"));
    db.createIndex(table, QStringLiteral("ix_tbSaveMarks_SavedAt"), QStringLiteral("SavedAt"));
}

void addSaveMarkCutOffs(Database& db)
{
    // The count of the removals past the horizon, each generation with its
    // cut-off, on a table of its own that no removal of marks by their age
    // reaches; begun at the latest cut-off kept so far (that of the row
    // "latest cut-off of the marks", or the one an older program's removal
    // used at this step, on the server's clock).
    if (db.dialect().forgetMarksSql(QString()).isEmpty() || !db.tableExists(QStringLiteral("RADIOLOGY..tbSaveMarks")))
        return;
    db.ddl(QStringLiteral("CREATE TABLE IF NOT EXISTS RADIOLOGY..tbSaveMarkCutOffs ("
                          " Generation BIGINT NOT NULL PRIMARY KEY, CutOff DATETIME NOT NULL)"));
    QDateTime cut = db.serverNow().addDays(-kSaveMarksKeptDays);
    cut.setTime(QTime(0, 0));
    const QDateTime kept =
        db.scalar(QStringLiteral("SELECT SavedAt FROM RADIOLOGY..tbSaveMarks WHERE Station = ?"), {kHorizon})
            .toDateTime();
    if (kept.isValid() && kept > cut)
        cut = kept;
    db.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbSaveMarkCutOffs (Generation, CutOff) SELECT 1, ? WHERE NOT EXISTS "
                           "(SELECT 1 FROM RADIOLOGY..tbSaveMarkCutOffs)"),
            {cut});
}

void countSaveMarkRemovals(Database& db)
{
    // The server counts every removal from now on, whoever runs it. What it
    // could not count before (a removal of the version before with the
    // server's clock ahead moved only the row "latest cut-off of the marks")
    // is counted once, at that row's cut-off where it lies past every
    // generation: the saves made before this step are judged as they were.
    if (db.dialect().countRemovalsDdl(kHorizon).isEmpty() ||
        !db.tableExists(QStringLiteral("RADIOLOGY..tbSaveMarks")) ||
        !db.tableExists(QStringLiteral("RADIOLOGY..tbSaveMarkCutOffs")))
        return;
    countEverySaveMarkRemoval(db);
    const QDateTime kept =
        db.scalar(QStringLiteral("SELECT SavedAt FROM RADIOLOGY..tbSaveMarks WHERE Station = ?"), {kHorizon})
            .toDateTime();
    const QDateTime latest =
        db.scalar(QStringLiteral("SELECT MAX(CutOff) FROM RADIOLOGY..tbSaveMarkCutOffs")).toDateTime();
    if (kept.isValid() && (!latest.isValid() || kept > latest))
        db.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbSaveMarkCutOffs (Generation, CutOff) SELECT "
                               "COALESCE(MAX(Generation), 0) + 1, ? FROM RADIOLOGY..tbSaveMarkCutOffs"),
                {kept});
}

void countEverySaveMarkRemoval(Database& db)
{
    // The count's function and triggers made anew, as the step before made
    // them on a department that counted only the removals by age.
    const QStringList ddl = db.dialect().countRemovalsDdl(kHorizon);
    if (ddl.isEmpty() || !db.tableExists(QStringLiteral("RADIOLOGY..tbSaveMarks")) ||
        !db.tableExists(QStringLiteral("RADIOLOGY..tbSaveMarkCutOffs")))
        return;
    for (const QString& statement : ddl)
        db.ddl(statement);
}

void countEveryChangeOfSaveMarks(Database& db)
{
    // The count's triggers and function made anew, judging a connection's
    // own row by the server's own knowledge of the session, and the count's
    // writing rights taken from every login: as the owner runs it, whatever
    // the road of the upgrade (the set-up tool, a program's first start).
    if (db.backend() != Backend::PostgreSQL)
        return; // no answer is ever lost there
    const QStringList ddl = postgresCountChangesDdl(kHorizon, false);
    if (!db.tableExists(QStringLiteral("RADIOLOGY..tbSaveMarks")) ||
        !db.tableExists(QStringLiteral("RADIOLOGY..tbSaveMarkCutOffs")))
        return;
    for (const QString& statement : ddl)
        db.ddl(statement);
}

void keySaveMarkSessions(Database& db)
{
    // Every save's mark is judged by the count: reading the session's start
    // from the server's table of processes copies that whole table for each
    // statement, a tenth of a cheap save; the session's number is compared
    // in place. The column on both backends, for one schema.
    if (!db.tableExists(QStringLiteral("RADIOLOGY..tbSaveMarks")))
        return;
    if (!db.columnExists(QStringLiteral("RADIOLOGY..tbSaveMarks"), QStringLiteral("SessionKey")))
        db.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..tbSaveMarks ADD COLUMN SessionKey BIGINT"));
    if (db.backend() != Backend::PostgreSQL || !db.tableExists(QStringLiteral("RADIOLOGY..tbSaveMarkCutOffs")))
        return;
    for (const QString& statement : postgresCountChangesDdl(kHorizon, true))
        db.ddl(statement);
}

void forgetSaveMarksOnTheServer(Database& db)
{
    // A log-in's removal past the horizon counted once a statement, by the
    // server's own function, where the count's triggers called their
    // function once a row removed (a tenth of a millisecond's work a row,
    // thousands of rows after a long pause); a close still calls none.
    if (db.backend() != Backend::PostgreSQL || !db.tableExists(QStringLiteral("RADIOLOGY..tbSaveMarks")) ||
        !db.tableExists(QStringLiteral("RADIOLOGY..tbSaveMarkCutOffs")) ||
        !db.columnExists(QStringLiteral("RADIOLOGY..tbSaveMarks"), QStringLiteral("SessionKey")))
        return;
    for (const QString& statement : postgresCountChangesDdl(kHorizon, true, true))
        db.ddl(statement);
}

namespace {
// The count's later steps find the marks, their count and the server's
// removal made by the steps before.
bool countedOnTheServer(Database& db)
{
    return db.backend() == Backend::PostgreSQL && db.tableExists(QStringLiteral("RADIOLOGY..tbSaveMarks")) &&
           db.tableExists(QStringLiteral("RADIOLOGY..tbSaveMarkCutOffs")) &&
           db.scalar(QStringLiteral("SELECT to_regprocedure(?) IS NOT NULL"),
                     {mapSqlNames(QStringLiteral("RADIOLOGY..fnForgetSaveMarks"), Backend::PostgreSQL) +
                      QStringLiteral("(timestamp)")})
               .toBool();
}
} // namespace

void guardSaveMarkCount(Database& db)
{
    if (!countedOnTheServer(db))
        return; // no answer is ever lost on a file's database; an older schema's steps come first
    for (const QString& statement : postgresGuardedCountDdl(kHorizon))
        db.ddl(statement);
}

void exemptTheServersRemovalByStatement(Database& db)
{
    if (!countedOnTheServer(db))
        return;
    for (const QString& statement : postgresExemptionByStatementDdl(kHorizon))
        db.ddl(statement);
}

void forgetPastTheLatest(Database& db)
{
    if (!countedOnTheServer(db))
        return;
    for (const QString& statement : postgresForgetPastTheLatestDdl(kHorizon))
        db.ddl(statement);
}

void addSaveMarkHorizon(Database& db)
{
    // The row that keeps the latest cut-off the removal past the horizon
    // used, begun at the cut-off the removal of an older program used at this
    // step (on the server's clock: it kept none).
    if (db.dialect().forgetMarksSql(QString()).isEmpty() || !db.tableExists(QStringLiteral("RADIOLOGY..tbSaveMarks")) ||
        !db.columnExists(QStringLiteral("RADIOLOGY..tbSaveMarks"), QStringLiteral("Told")))
        return;
    QDateTime cut = db.serverNow().addDays(-kSaveMarksKeptDays);
    cut.setTime(QTime(0, 0));
    db.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, Told) SELECT ?, ?, ?, ? "
                           "WHERE NOT EXISTS (SELECT 1 FROM RADIOLOGY..tbSaveMarks WHERE Station = ?)"),
            {kHorizon, kHorizon, cut, kHorizon, kHorizon});
}

} // namespace talvir::db
