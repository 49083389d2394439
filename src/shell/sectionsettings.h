#pragma once
#include <QString>
#include <QVariant>
#include <optional>

namespace talvir {

struct Session;
namespace db {
class Database;
}

// The settings a section pick loads: the section's whole setup row into the
// session's setup values, and the workstation's options from the registry.

enum class SetupRow { One, None, Several };

// Reads the section's setup row. With exactly one row, its 38 values go into
// the session; with several, nothing is read. Without a row the section has
// no settings, and every one of the 38 is cleared. A value that cannot be
// read, or a database error, clears them too and throws (a talvir::Failure
// naming the field, or the database's error): never a part of the row.
SetupRow readSectionSettings(db::Database& d, const QString& revenueId, Session& s);

// The workstation's options: the two assistant characters (shown unless set
// off), direct printing, exam insertion, print options and receiving ward
// requests by modality (off unless set).
void readWorkstationOptions(Session& s);

} // namespace talvir
