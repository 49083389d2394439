/*
 * Builds the calls to the search procedures and runs a look-up from typed text to one record. A
 * look-up tries the exact query, then the count, then the shared frmSearch dialog, and fetches the
 * chosen code again for the full row. The suite's components reach the same dialog through a
 * callback, which hands back the code alone.
 */
#include "lookups/lookupprotocol.h"
#include "common/session.h"
#include "lookups/frmsearch.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "suite/picklist.h"

namespace talvir::lookup {

Statement ListQuery::withText(const QString& text) const
{
    Statement s{procedure, {}};
    for (const QString& a : leading)
        s.args << a;
    // Mode and text always come last: leading "A", mode "L" and text "OB" bind as A, L, OB.
    s.args << mode << text;
    return s;
}

Statement ListQuery::countWithText(const QString& text) const
{
    // Same leading arguments as the list, with the count mode in place of the list mode, so both
    // see the same filter.
    return ListQuery{procedure, leading, countMode, {}}.withText(text);
}

Statement LookupQueries::statement(const QString& mode, const QString& text) const
{
    return ListQuery{procedure(), leading ? leading() : QStringList(), mode, {}}.withText(text);
}

ListQuery LookupQueries::listQuery() const
{
    return ListQuery{procedure(), leading ? leading() : QStringList(), listMode, countMode};
}

db::Result open(const Statement& statement, int rowLimit)
{
    return userDb().call(statement.procedure, statement.args, rowLimit);
}

std::optional<db::Row> runLookup(const LookupQueries& queries, const QString& searchText)
{
    // Every value is bound, so the text is searched as typed: a stored
    // O'BRIEN is found by O'BRIEN.
    const QString& text = searchText;
    const db::Result exact = open(queries.statement(queries.exactMode, text));
    // Several exact matches are treated like none: the user has to choose.
    if (exact.size() == 1)
        return exact.first();

    const db::Result count = open(queries.statement(queries.countMode, text));
    // A missing count row is taken as zero matches.
    if (count.empty() || count.first().toLongLong(QStringLiteral("RecCount")) <= 0) {
        ui::MsgBox(suite::itemDoesNotExistText(text), ui::Buttons::OK, ui::Icon::Warning);
        return std::nullopt;
    }

    frmSearch& picker = frmSearch::instance();
    picker.setSearchCaption(queries.caption);
    picker.setCriteria(searchText);
    // The picker is shared and keeps its inputs, so caption, criteria and query are all set before
    // showing it.
    picker.setQuery(queries.listQuery());
    picker.showPicker();
    if (!picker.Valid())
        return std::nullopt;

    // The code as the list returned it.
    return open(queries.statement(queries.requeryMode, picker.ResultCode())).first();
}

void installSuitePickList()
{
    suite::setPickList([](const suite::PickRequest& request) -> std::optional<QString> {
        frmSearch& picker = frmSearch::instance();
        picker.setSearchCaption(request.caption);
        picker.setCriteria(request.criteria);
        picker.setQuery(ListQuery{request.procedure, request.leading, request.listMode, request.countMode});
        picker.showPicker();
        // A cancelled pick becomes an empty optional, distinct from a chosen row whose code is
        // empty.
        if (!picker.Valid())
            return std::nullopt;
        return picker.ResultCode();
    });
}

} // namespace talvir::lookup
