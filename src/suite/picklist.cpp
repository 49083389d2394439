/*
 * Settles a typed text on one database row: an exact call first, then a count, then the installed
 * picker, whose code goes through the exact call again. setPickList must run before a search needs
 * the picker, or findRecord throws.
 */
#include "suite/picklist.h"
#include "platform/db/database.h"

namespace talvir::suite {

namespace {
PickList& installed()
{
    static PickList pickList;
    return pickList;
}

// Arguments go by position: the leading values, then the mode, then the text, so with two leading
// values the mode is third.
db::Result run(db::Database& d, const RecordSearch& s, const QString& mode, const QString& text)
{
    QVariantList args;
    for (const QString& v : s.leading)
        args << v;
    args << mode << text;
    return d.call(s.procedure, args);
}
} // namespace

void setPickList(PickList pickList)
{
    installed() = std::move(pickList);
}

SearchResult findRecord(db::Database& d, const RecordSearch& s, const QString& text, bool pick)
{
    const db::Result exact = run(d, s, s.exactMode, text);
    if (exact.size() == 1)
        return {SearchOutcome::Found, exact.first()};
    if (!pick)
        return {};
    const db::Result count = run(d, s, s.countMode, text);
    if (count.empty() || count.first().toLongLong(QStringLiteral("RecCount")) <= 0)
        return {};
    if (!installed())
        throw db::DbError(QStringLiteral("No pick list is installed for the search \"%1\".").arg(s.caption));
    const auto code = installed()({s.caption, text, s.procedure, s.leading, s.listMode, s.countMode});
    if (!code)
        return {SearchOutcome::Cancelled, {}};
    // Here the first row is taken even if the code gives several; a code that gives no row counts
    // as NoMatch.
    const db::Result chosen = run(d, s, s.exactMode, *code);
    if (chosen.empty())
        return {};
    return {SearchOutcome::Found, chosen.first()};
}

QString itemDoesNotExistText(const QString& lookedUp)
{
    if (lookedUp.trimmed().isEmpty())
        return QStringLiteral("Item does not exist.");
    return QStringLiteral("Item \"%1\" does not exist.").arg(lookedUp);
}

} // namespace talvir::suite
