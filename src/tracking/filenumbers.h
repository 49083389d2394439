#pragma once
#include "platform/db/row.h"
#include <QStringList>

namespace talvir::db {
class Database;
}

// The file numbers a section has issued ("File Numbers Used"), without the
// window: the last number of the section's series and its lists.
namespace talvir::tracking {

// The display types, in the box's order; the index is the digit sent.
QStringList fileNumberDisplayTypes();
// Whether a display type searches by the typed text (2 and 3).
bool displaySearches(int displayType);

// The last number the section (its revenue id) issued; empty when none.
QString lastFileNumber(db::Database& d, const QString& revenueId);
// A page of the section's (its number) file numbers for the display type.
db::Result listFileNumbers(db::Database& d, const QString& sectionNumber, int displayType, const QString& text);

} // namespace talvir::tracking
