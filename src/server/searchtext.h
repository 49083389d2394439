#pragma once
#include "platform/db/row.h"
#include <QString>

namespace talvir::server {

// A LIKE pattern (escape character "!") for the leading letters of a name or
// code: the typed text matches itself only, its own % and _ included.
QString prefixPattern(const QString& text);

// The one-row answer of a search's count mode.
db::Result countResult(qint64 n);

} // namespace talvir::server
