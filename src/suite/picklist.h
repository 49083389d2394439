#pragma once
#include "platform/db/row.h"
#include <QStringList>
#include <functional>
#include <optional>

namespace talvir::db {
class Database;
}

namespace talvir::suite {

// The pick list a component shows when a typed text does not settle on one
// record. The list statement is the procedure called with the leading values,
// the list mode and the text being typed (the count mode counts that list);
// the chosen row's code is its second column.
struct PickRequest {
    QString caption;
    QString criteria;
    QString procedure;
    QStringList leading;
    QString listMode;
    QString countMode;
};
// The code of the chosen row; nothing when the user cancelled.
using PickList = std::function<std::optional<QString>(const PickRequest&)>;

// The program's pick list (the generic picker of the look-ups, which lives in
// a higher layer), installed once at start-up.
void setPickList(PickList pickList);

// One record search of a component over a search procedure whose modes list,
// count and find one record: the exact statement; when it does not give
// exactly one row, the count and, when anything matches and `pick` is set,
// the pick list and the record of the chosen code.
struct RecordSearch {
    QString procedure;
    QStringList leading;
    QString exactMode, countMode, listMode;
    QString caption;
};
enum class SearchOutcome { Found, NoMatch, Cancelled };
struct SearchResult {
    SearchOutcome outcome = SearchOutcome::NoMatch;
    db::Row row;
};
// Throws db::DbError when the statement fails or no pick list is installed.
SearchResult findRecord(db::Database& d, const RecordSearch& search, const QString& text, bool pick);

// The warning of a search that nothing matches, naming the text looked up
// ("Item \"ZZZ\" does not exist."), so that a clerk sees what was searched
// for after the box was left; with nothing typed there is nothing to name.
QString itemDoesNotExistText(const QString& lookedUp);

} // namespace talvir::suite
