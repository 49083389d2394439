#pragma once
#include "results/interpretationrules.h"
#include <QString>
#include <optional>
#include <utility>

namespace talvir::db {
class Database;
}

// What the result form formats editor stores: the catalogue of formats and
// the one format of each exam.
namespace talvir::results {

// True when a format has the code, in any section.
bool formatExists(db::Database& d, const QString& code);
// A new format of the section; a code that exists is refused by the
// database. Logged.
void createFormat(db::Database& d, const QString& code, const QString& description, bool active,
                  const MasterContext& context);
// Changes the description and the active flag of the format of the code,
// whatever section made it. Logged.
void updateFormat(db::Database& d, const QString& code, const QString& description, bool active,
                  const MasterContext& context);
// Sets the exam's one result format in the section. Logged.
void saveExamFormat(db::Database& d, const QString& examCode, const QString& formatCode, const MasterContext& context);
// The exam's format code and description; nothing when it has none.
std::optional<std::pair<QString, QString>> examFormat(db::Database& d, const QString& examCode,
                                                      const QString& revenueId);

} // namespace talvir::results
