#pragma once
#include <QStringList>

// The columns of the nuclear section's two result tables. The forms name
// the columns they save; the save procedure takes only these, so a column
// name never comes from anywhere but this list.
namespace talvir::server {

enum class NuclearTable { Result, Radio };

// NUCLEAR..tbNucResult or NUCLEAR..tbNucRadioResult.
QString nuclearTableName(NuclearTable table);
// The result columns of the table (beside its keys and stamps).
const QStringList& nuclearResultColumns(NuclearTable table);
// The 22 analytes of the radioimmunoassay, in index order; the normal value
// of analyte X is kept in the column "NormalX".
const QStringList& radioAnalytes();

} // namespace talvir::server
