#pragma once
#include "platform/db/row.h"
#include <QString>
#include <QVariantList>

namespace talvir::server {

// A LIKE pattern (escape character "!") for the leading letters of a name or
// code: the typed text matches itself only, its own % and _ included.
QString prefixPattern(const QString& text);

// "The name or the code starts with the text", on the table aliased m: each
// alternative is searched through its own index.
struct Condition {
    QString sql;
    QVariantList params;
};
Condition nameOrCodeStarts(const QString& nameColumn, const QString& codeColumn, const QString& text);

// The one-row answer of a search's count mode.
db::Result countResult(qint64 n);

} // namespace talvir::server
