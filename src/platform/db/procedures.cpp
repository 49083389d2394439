#include "platform/db/procedures.h"
#include "platform/db/sqlnames.h"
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
std::mutex mutex;
struct Registered {
    Procedure procedure;
    bool rowLocked = false;
};
std::map<QString, Registered>& registry()
{
    static std::map<QString, Registered> m;
    return m;
}
} // namespace

void Procedures::add(const QString& name, Procedure procedure)
{
    std::lock_guard lock(mutex);
    registry()[procedureKey(name)] = {std::move(procedure), false};
}

void Procedures::addRowLocked(const QString& name, Procedure procedure)
{
    std::lock_guard lock(mutex);
    registry()[procedureKey(name)] = {std::move(procedure), true};
}

bool Procedures::rowLocked(const QString& name)
{
    std::lock_guard lock(mutex);
    auto it = registry().find(procedureKey(name));
    return it != registry().end() && it->second.rowLocked;
}

void Procedures::remove(const QString& name)
{
    std::lock_guard lock(mutex);
    registry().erase(procedureKey(name));
}

const Procedure* Procedures::find(const QString& name)
{
    std::lock_guard lock(mutex);
    auto it = registry().find(procedureKey(name));
    return it == registry().end() ? nullptr : &it->second.procedure;
}

QStringList Procedures::names()
{
    std::lock_guard lock(mutex);
    QStringList out;
    for (const auto& [k, v] : registry())
        out << k;
    return out;
}

} // namespace talvir::db
