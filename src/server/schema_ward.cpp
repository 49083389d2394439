#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// The ward's side of the nursing-station tables: who asked for a ward
// request, who revoked it or recognised its credit memo and who confirmed
// that; the log book's handling columns; and the patients' brief histories.

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

void stationWard(Database& d)
{
    // The requesting nurse, and the approvers of a revocation and of a
    // credit-memo recognition beside the employees who did them.
    for (const char* column : {"RequestedBy CITEXT", "RevokeApprover CITEXT", "CreditMemoBy CITEXT",
                               "CreditMemoApprover CITEXT"})
        d.ddl(QStringLiteral("ALTER TABLE STATION..tbNurseCommunicationFile ADD COLUMN %1").arg(QLatin1String(column)));
    // The queue lists a section's waiting requests in the order they came.
    d.createIndex("STATION..tbNurseCommunicationFile", "ix_NurseComm_Queue", "ProcessDate, RevenueID, RequestDate");
    d.ddl("DROP INDEX IF EXISTS STATION..ix_NurseComm_Waiting");

    // The log book's handling of a ward request.
    for (const char* column : {"Remarks TEXT", "ProcessBy CITEXT", "RecordStatus TEXT", "resultdate DATETIME",
                               "resultby CITEXT"})
        d.ddl(QStringLiteral("ALTER TABLE STATION..tbNurseLogBook ADD COLUMN %1").arg(QLatin1String(column)));
    // A request's log-book row, found by its number (revoke, printed status).
    d.createIndex("STATION..tbNurseLogBook", "ix_NurseLog_Request", "RequestNum");
}

void patientDataHistories(Database& d)
{
    // The brief histories of admissions and of out-patient visits; the
    // out-patients' chief complaint column is plural.
    d.ddl("CREATE TABLE PATIENT_DATA..tbPatientHistory ("
          " IDNum CITEXT NOT NULL PRIMARY KEY, ChiefComplaint TEXT, AdmDiagnosis TEXT, BriefHistory TEXT)");
    d.ddl("CREATE TABLE PATIENT_DATA..tbOutPatientHistory ("
          " IDNum CITEXT NOT NULL PRIMARY KEY, ChiefComplaints TEXT, BriefHistory TEXT)");
}

} // namespace

void registerWardSchema()
{
    Migrations::add({"STATION", 5, "ward requests: requesting nurse, approvers, log-book handling", stationWard});
    Migrations::add({"PATIENT_DATA", 14, "brief histories of admissions and out-patient visits", patientDataHistories});
}

} // namespace talvir::server
