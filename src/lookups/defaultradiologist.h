#pragma once
#include <QString>
#include <optional>

namespace talvir {

struct Session;
struct SectionInfo;
namespace db {
class Database;
}

// A section's default radiologist: the one row of the section's table, which
// the results of that section propose as their reader.
struct DefaultRadiologist {
    QString code;
    QString lastName;
    QString firstName;
    QString middleName;
};

// The section's row; none when the table holds none. Database errors pass to
// the caller.
std::optional<DefaultRadiologist> loadDefaultRadiologist(db::Database& d, const SectionInfo& section);

// Writes the section's row (a table left without one gets it here) and the
// update log naming `user`, in one transaction: on any error nothing is
// written and the error passes to the caller.
void saveDefaultRadiologist(db::Database& d, const SectionInfo& section, const DefaultRadiologist& row,
                            const QString& user);

// After a save the session proposes the saved doctor: the code, and first
// and last name, without surrounding blanks.
void proposeSavedRadiologist(Session& s, const DefaultRadiologist& row);

} // namespace talvir
