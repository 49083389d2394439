#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"
#include "server/sectiontables.h"

// What the retrieve form adds to a result: its BI-RADS finding categories,
// the ICD-10 diagnosis codes of the patient's admission, and the code list
// those codes are checked against.
namespace talvir::server {

using db::Database;

namespace {

void retrieveResults(Database& d)
{
    // Findings: the seven BI-RADS categories, "0" or "1" each, joined by "|"
    // (category 0 first); empty counts as none ticked.
    for (const char* number : {"1", "2", "3", "4", "5", "6"}) {
        const QString table = QLatin1String(sectionOfNumber(QLatin1String(number))->resultTable);
        if (d.tableExists(table) && !d.columnExists(table, QStringLiteral("Findings")))
            d.ddl(QStringLiteral("ALTER TABLE %1 ADD COLUMN Findings TEXT").arg(table));
    }
    // The diagnosis codes of an admission, per section (dept: its revenue
    // id), in the order the rows show them; a code once per admission and
    // section.
    d.ddl("CREATE TABLE RADIOLOGY..tbXRICD10 ("
          " IDNum CITEXT NOT NULL, dept CITEXT NOT NULL, RowNo INTEGER NOT NULL, DiagnosisID CITEXT NOT NULL,"
          " UserID CITEXT, SavedDate DATETIME, PRIMARY KEY (IDNum, dept, DiagnosisID))");
    // The ICD-10 codes the diagnosis rows are checked against (the suite's
    // list; the demo department holds a few). Sex: the only sex the code
    // applies to ("F" female, "M" male), empty for either.
    if (!d.tableExists(QStringLiteral("BUILD_FILE..tbICDDiagMain")))
        d.ddl("CREATE TABLE BUILD_FILE..tbICDDiagMain ("
              " Code CITEXT NOT NULL PRIMARY KEY, Description TEXT NOT NULL, Sex TEXT)");
}

} // namespace

void registerRetrieveSchema()
{
    db::Migrations::add(
        {"RADIOLOGY", 63, "retrieve form: result findings, admissions' ICD-10 codes and the code list", retrieveResults});
}

} // namespace talvir::server
