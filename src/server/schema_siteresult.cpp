#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"
#include "server/sectiontables.h"

// What the site's result entry adds to the result rows: the requests of a
// patient's batch that one result was saved for.
namespace talvir::server {

using db::Database;

namespace {

void relatedRequests(Database& d)
{
    // RelRequests: the request numbers saved with the same interpretation,
    // joined with "|" (the row's own request among them); empty for a result
    // of one request.
    for (const char* number : {"1", "2", "3", "4", "5", "6", "7"}) {
        const QString table = QLatin1String(sectionOfNumber(QLatin1String(number))->resultTable);
        if (d.tableExists(table) && !d.columnExists(table, QStringLiteral("RelRequests")))
            d.ddl(QStringLiteral("ALTER TABLE %1 ADD COLUMN RelRequests TEXT").arg(table));
    }
}

// A patient's requests by section and day carry their numbers: result
// entry's patient list reads each patient's latest request of a section from
// the index alone. A patient's requests by day: the status board finds a
// name's patients' requests of a few days without reading their other
// requests. They take the places of the indexes by section and by patient,
// whose queries they serve as well.
void patientRequestsByDay(Database& d)
{
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_PatientSectionNum",
                  "HospNum, RevenueID, RequestDate, RequestNum");
    d.ddl("DROP INDEX IF EXISTS RADIOLOGY..ix_Requests_PatientSection");
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_PatientDay", "HospNum, RequestDate");
    d.ddl("DROP INDEX IF EXISTS RADIOLOGY..ix_Requests_Patient");
}

} // namespace

void registerSiteResultSchema()
{
    db::Migrations::add({"RADIOLOGY", 52, "result entry: the batch of requests a result was saved for", relatedRequests});
    db::Migrations::add({"RADIOLOGY", 78, "a patient's requests by day, with their sections and numbers",
                         patientRequestsByDay});
}

} // namespace talvir::server
