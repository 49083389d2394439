#pragma once
#include "platform/db/row.h"
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

namespace talvir::lookup {

// One call of a search procedure: its name and its positional arguments,
// every one of them a bound value.
struct Statement {
    QString procedure;
    QVariantList args;
};

// A picker's list query: a search procedure, its leading arguments, its
// list mode and the mode that counts that list ("RecCount"; empty when the
// procedure has none). The text the user types is bound as the last argument
// at each refill; it never becomes part of any SQL text.
struct ListQuery {
    QString procedure;
    QStringList leading;
    QString mode;
    QString countMode;

    bool isEmpty() const { return procedure.isEmpty(); }
    Statement withText(const QString& text) const;
    Statement countWithText(const QString& text) const;
};

// What defines one look-up: its procedure and leading arguments (read at
// each statement, so that a look-up follows the section current at that
// moment), its modes and the picker's caption.
struct LookupQueries {
    std::function<QString()> procedure;
    std::function<QStringList()> leading;
    QString exactMode;
    QString countMode;
    QString listMode;
    QString requeryMode;
    QString caption;

    Statement statement(const QString& mode, const QString& text) const;
    ListQuery listQuery() const;
};

// Turns a typed text into one record: the exact query; when that does not
// give exactly one row, the count ("Item \"ZZZ\" does not exist." naming the
// text when nothing matches) and the picker; after a choice, a re-query of the chosen code.
// Empty when nothing matches or the user cancels. Database errors, and a
// re-query without a row, pass to the caller.
std::optional<db::Row> runLookup(const LookupQueries& queries, const QString& searchText);

// Runs a statement on the current user's connection; with a row limit, at
// most that many rows.
db::Result open(const Statement& statement, int rowLimit = 0);

// Gives the suite's components the generic picker as their pick list.
// Called once at start-up.
void installSuitePickList();

} // namespace talvir::lookup
