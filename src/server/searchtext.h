#pragma once
#include "platform/db/prefix.h"
#include "platform/db/row.h"
#include "platform/db/sqlnames.h"
#include <QString>
#include <QVariantList>

namespace talvir::db {
class Database;
}

namespace talvir::server {

using db::kLongestSearchText;

// A LIKE pattern (escape character "!") for the leading letters of a name or
// code: the typed text matches itself only, its own % and _ included. A text
// longer than kLongestSearchText is refused (db::refuseLongSearchText).
QString prefixPattern(const QString& text);

// "The name or the code starts with the text", on the table aliased m: each
// alternative is searched through its own index.
struct Condition {
    QString sql;
    QVariantList params;
};
Condition nameOrCodeStarts(const QString& nameColumn, const QString& codeColumn, const QString& text);

// "Starts with the typed letters" on a name's stored key: the name folded as
// the backend's text comparisons fold it (SQLite's NOCASE folds ASCII letters,
// PostgreSQL's citext every letter with the server's collation), kept as plain
// text that compares byte for byte. The typed text is folded the same way, and
// every key that starts with it lies in one range [low, high) that the key's
// index reads, exactly, without a comparison that folds a row's text again.
class KeyPrefix {
  public:
    // A text longer than kLongestSearchText is refused (db::refuseLongSearchText).
    KeyPrefix(db::Backend backend, const QString& text);

    // The key in the range, and the key outside it (a missing key included),
    // each with two placeholders for low and high. The column comes from the
    // caller's fixed text, never from input.
    static QString inside(const QString& column);
    static QString outside(const QString& column);
    QVariantList args() const { return {low_, high_}; }

  private:
    QString low_;
    QString high_;
};

// Adds to a table the folded key of one of its text columns, as KeyPrefix
// searches it: filled for the rows the table holds and kept in step with
// every later write of the column (a generated column on PostgreSQL, folded
// with the server's collation as citext folds; on SQLite, where an index on a
// generated column is never read alone, a column that triggers keep, folded
// as NOCASE folds: ASCII letters, as lower() does). Columns come from the
// caller's fixed text.
void addFoldedKey(db::Database& d, const QString& table, const QString& column, const QString& key);

// The one-row answer of a search's count mode.
db::Result countResult(qint64 n);

} // namespace talvir::server
