/*
 * Keeps the callable procedures by name, each with the Need that says what its caller must hold. A
 * registration builds its Need by chaining calls that each return a changed copy, then stores it
 * with add() or addRowLocked(). find() hands back the function and its Need, and of() narrows that
 * Need to the arguments of one call. The registry and the cache of spellings in front of it change
 * together under one mutex.
 */
#include "platform/db/procedures.h"
#include "platform/db/sqlnames.h"
#include <QHash>
#include <limits>
#include <map>
#include <mutex>

namespace talvir::db {

QString ProcArgs::text(int i) const
{
    const QVariant v = values_.value(i);
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}

qint64 ProcArgs::rowsWanted() const
{
    // Both backends take a bound LIMIT; a number beyond any table is "all".
    return rowLimit_ > 0 ? rowLimit_ : std::numeric_limits<qint32>::max();
}

namespace {
// Guards the registry and the cache. lookUp() takes no lock itself, so its callers must hold this
// one, and since it isn't recursive, calling add() or find() with it held would deadlock.
std::mutex mutex;
struct Registered {
    Procedure procedure;
    bool rowLocked = false;
    Need need;
};
std::map<QString, Registered>& registry()
{
    static std::map<QString, Registered> m;
    return m;
}
// The names as callers write them, each folded to its key once: a call
// compares its name as written instead of folding it on every call. Only
// names found are kept; any change to the registry forgets them.
QHash<QString, const Registered*>& asWritten()
{
    static QHash<QString, const Registered*> m;
    return m;
}
const Registered* lookUp(const QString& name)
{
    auto& known = asWritten();
    if (const auto it = known.constFind(name); it != known.constEnd())
        return it.value();
    const auto it = registry().find(procedureKey(name));
    if (it == registry().end())
        return nullptr;
    // The cache holds addresses inside the map, which std::map keeps in place while other names
    // come and go.
    known.insert(name, &it->second);
    return &it->second;
}
} // namespace

Need Need::anyRight(std::initializer_list<int> codes)
{
    Need n(Kind::User);
    n.rights_ = QList<int>(codes);
    return n;
}

// Index and field together identify a declaration: actorAt(2) followed by verifierAt(2) leaves
// just the verifier, while index 0 with field -1 and index 0 with field 3 stand side by side.
Need Need::naming(int index, Names names, int field) const
{
    Need n = *this;
    // One declaration per argument: a later one of the same argument replaces it.
    n.named_.removeIf([&](const NamedUser& u) { return u.index == index && u.field == field; });
    n.named_.append({index, field, names});
    return n;
}

Need Need::actorOrApproverInEachLineAt(int field) const
{
    return naming(0, Names::ActorOrApprover, field);
}

Need Need::approvedAt(int index) const
{
    Need n = naming(index, Names::Approver);
    // The flag belongs to the whole Need, so the last approval call in a chain sets it for each
    // approver named.
    n.approverAdministrator_ = false;
    return n;
}

Need Need::approvedByAdministratorAt(int index) const
{
    Need n = naming(index, Names::Approver);
    n.approverAdministrator_ = true;
    return n;
}

Need Need::approvedIfNamedAt(int index) const
{
    Need n = naming(index, Names::ApproverIfAny);
    n.approverAdministrator_ = false;
    return n;
}

Need Need::approvedIfNamedByAdministratorAt(int index) const
{
    Need n = naming(index, Names::ApproverIfAny);
    n.approverAdministrator_ = true;
    return n;
}

Need Need::withLetter(const QString& letters) const
{
    Need n = *this;
    n.letters_ = letters;
    return n;
}

Need Need::readsWhen(int index, std::initializer_list<const char*> values) const
{
    Need n = *this;
    n.readingIndex_ = index;
    n.readingModes_.clear();
    for (const char* v : values)
        n.readingModes_ << QString::fromLatin1(v);
    return n;
}

Need Need::namesScreenRightAt(int index) const
{
    Need n = *this;
    n.screenRightIndex_ = index;
    return n;
}

Need Need::of(const ProcArgs& args) const
{
    // A reading mode drops the rights and named arguments too, since reads() starts from a fresh
    // Need.
    if (readingIndex_ >= 0 && readingModes_.contains(args.text(readingIndex_).trimmed()))
        return reads();
    if (screenRightIndex_ >= 0) {
        // The judge names the first of the rights.
        bool number = false;
        const int screen = args.text(screenRightIndex_).trimmed().toInt(&number);
        const qsizetype at = number ? rights_.indexOf(screen) : -1;
        // With rights {10, 20, 30} and the argument "30", at is 2 and the order becomes {30, 10,
        // 20}. At 0 the right already leads, and -1 means no match.
        if (at > 0) {
            Need n = *this;
            n.rights_.move(at, 0);
            return n;
        }
    }
    return *this;
}

Need Need::orTheMail() const
{
    Need n = *this;
    n.mail_ = true;
    return n;
}

namespace {
Procedures::Guard& installedGuard()
{
    static Procedures::Guard g;
    return g;
}
} // namespace

void Procedures::add(const QString& name, const Need& need, Procedure procedure)
{
    std::lock_guard lock(mutex);
    registry()[procedureKey(name)] = {std::move(procedure), false, need};
    asWritten().clear();
}

void Procedures::addRowLocked(const QString& name, const Need& need, Procedure procedure)
{
    std::lock_guard lock(mutex);
    registry()[procedureKey(name)] = {std::move(procedure), true, need};
    asWritten().clear();
}

Need Procedures::need(const QString& name)
{
    std::lock_guard lock(mutex);
    const Registered* r = lookUp(name);
    return r ? r->need : Need();
}

void Procedures::setGuard(Guard guard)
{
    std::lock_guard lock(mutex);
    installedGuard() = std::move(guard);
}

const Procedures::Guard& Procedures::guard()
{
    // Installed once at registration, before any call.
    return installedGuard();
}

void Procedures::remove(const QString& name)
{
    std::lock_guard lock(mutex);
    // The cached address of this entry dies with it, so the cache must be emptied under the same
    // lock.
    registry().erase(procedureKey(name));
    asWritten().clear();
}

// The pointer outlives the lock: it stays valid until remove() erases the name, and registering
// the name again replaces the function behind it in place.
const Procedure* Procedures::find(const QString& name)
{
    std::lock_guard lock(mutex);
    const Registered* r = lookUp(name);
    return r ? &r->procedure : nullptr;
}

const Procedure* Procedures::find(const QString& name, bool* rowLocked, Need* need)
{
    std::lock_guard lock(mutex);
    const Registered* r = lookUp(name);
    // Both outputs are written on a miss as well, as false and Undeclared.
    if (rowLocked)
        *rowLocked = r && r->rowLocked;
    if (need)
        *need = r ? r->need : Need();
    return r ? &r->procedure : nullptr;
}

QStringList Procedures::names()
{
    std::lock_guard lock(mutex);
    QStringList out;
    // Gives the folded keys in map order, not the spellings used at registration.
    for (const auto& [k, v] : registry())
        out << k;
    return out;
}

} // namespace talvir::db
