#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// Following requests after entry: when each procedure was done, the clinical
// details a request form prints, and the out-patient department's requests
// waiting for their radiology request form.

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

void radiologyTracking(Database& d)
{
    // When a request's procedure started and ended, one row per request and
    // section; deptid is the section number ("1" CT scan, "2" X-ray ...), as
    // the board and result entry both send it.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioDateofProcedureDone ("
          " RequestNum CITEXT NOT NULL, deptid TEXT NOT NULL, HospNum CITEXT, DateandTime DATETIME,"
          " StartDate DATETIME, PRIMARY KEY (RequestNum, deptid))");
    // The clinical details a request form prints, kept per request: a
    // correction of one request never changes another request's form.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioRequestFormDiag ("
          " RequestNum CITEXT NOT NULL PRIMARY KEY, HospNum CITEXT NOT NULL, ContrastMedia TEXT, Creatinine TEXT,"
          " EKGMonitor TEXT, PulseOximeter TEXT, ParticularAttention TEXT, RelevantData TEXT, Precaution TEXT,"
          " ContactNum TEXT, UpdatedBy CITEXT, UpdatedAt DATETIME)");
    d.createIndex("RADIOLOGY..tbRadioRequestFormDiag", "ix_RequestFormDiag_Patient", "HospNum, UpdatedAt");
}

void patientDataOpdCommunications(Database& d)
{
    // What the out-patient department asked for, and who printed its request
    // form when.
    for (const char* column : {"HospNum CITEXT", "ItemID CITEXT", "Description TEXT", "Quantity INTEGER",
                               "Amount MONEY", "CommDate DATETIME", "PrintedBy CITEXT", "PrintedDate DATETIME"})
        d.ddl(QStringLiteral("ALTER TABLE PATIENT_DATA..tbOPDCommunicationFile ADD COLUMN %1").arg(QLatin1String(column)));
    d.createIndex("PATIENT_DATA..tbOPDCommunicationFile", "ix_OPDComm_Request", "IdNum, RequestNum");
    // The printing screen lists a section's requests still waiting for their
    // form (few, however many years lie behind) and those printed today.
    d.createIndex("PATIENT_DATA..tbOPDCommunicationFile", "ix_OPDComm_Waiting", "RevenueID, CommID", false,
                  "Printed IS NULL OR Printed <> 'Y'");
    d.createIndex("PATIENT_DATA..tbOPDCommunicationFile", "ix_OPDComm_Printed", "RevenueID, PrintedDate");
    d.createIndex("PATIENT_DATA..tbOPDCommunicationFile", "ix_OPDComm_Patient", "HospNum");
}

// The printing screen's searches by number are within a section, in the
// number's order: a range of one of these indexes, which the planner takes
// without statistics too (the section's index alone would read and sort
// every request of the section).
void patientDataOpdSearches(Database& d)
{
    d.createIndex("PATIENT_DATA..tbOPDCommunicationFile", "ix_OPDComm_SectionPatient", "RevenueID, HospNum, CommID");
    d.createIndex("PATIENT_DATA..tbOPDCommunicationFile", "ix_OPDComm_SectionVisit", "RevenueID, IdNum, CommID");
    d.ddl("DROP INDEX IF EXISTS PATIENT_DATA..ix_OPDComm_Patient");
}

// The status board reads a month in pages, in its order (request date, then
// request number): each page is a range of one of these indexes, of every
// section or of one, and the board's count reads the index alone. They take
// the places of the indexes by day and by section and day, whose queries they
// serve as well.
void radiologyBoardPages(Database& d)
{
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_DayNum", "RequestDate, RequestNum, RevenueID");
    d.ddl("DROP INDEX IF EXISTS RADIOLOGY..ix_Requests_Day");
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_SectionDayNum", "RevenueID, RequestDate, RequestNum");
    d.ddl("DROP INDEX IF EXISTS RADIOLOGY..ix_Requests_Section");
}

} // namespace

void registerTrackingSchema()
{
    Migrations::add({"RADIOLOGY", 38, "procedure times per request and section; request-form clinical details",
                     radiologyTracking});
    Migrations::add({"PATIENT_DATA", 17, "out-patient communications: the item, the patient, who printed it",
                     patientDataOpdCommunications});
    Migrations::add({"RADIOLOGY", 88, "the status board's pages: requests by day and number", radiologyBoardPages});
    Migrations::add({"PATIENT_DATA", 111, "out-patient request forms: a section's searches by number",
                     patientDataOpdSearches});
}

} // namespace talvir::server
