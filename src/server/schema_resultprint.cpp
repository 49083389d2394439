#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// What printing and mailing a result keep: the print rows the result report
// reads (one per print, by the user who printed and the admission), and the
// patients' e-mail addresses the result is sent to.

namespace talvir::server {

using db::Database;

namespace {

void radiologyResultPrint(Database& d)
{
    // The result report reads the newest row of a user and admission. The
    // row keeps the result's save count, so that a release on print can tell
    // that the paper still shows the stored result.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioResult ("
          " PrintID IDENTITY, UserID CITEXT NOT NULL, AdmNum CITEXT, RequestNum CITEXT, RevenueID CITEXT,"
          " PatientName TEXT, HospNum CITEXT, RequestingDoctor TEXT, Examination TEXT, CivilStatus TEXT, Age TEXT,"
          " Sex TEXT, RoomID TEXT, ResultDate TEXT, Interpretation TEXT, Radiologist TEXT, Address TEXT, TelNum TEXT,"
          " FileNum TEXT, ControlNum TEXT, CoRadiologist2 TEXT, Remarks TEXT, Blank TEXT, VerifiedRadiologist TEXT,"
          " CoRadiologist3 TEXT, CoRadiologist4 TEXT, ExamDate TEXT, Equipment TEXT, Flags TEXT, DateVerified TEXT,"
          " SaveCount INTEGER, VerifiedBy TEXT, Findings TEXT, Impression TEXT, PrintedAt DATETIME)");
    d.createIndex("RADIOLOGY..tbRadioResult", "ix_RadioResult_UserAdm", "UserID, AdmNum");
    d.createIndex("RADIOLOGY..tbRadioResult", "ix_RadioResult_Request", "RequestNum, UserID");

    // A patient's addresses for results, in the order they are written to.
    d.ddl("CREATE TABLE RADIOLOGY..tbRISPatientEmailAddresses ("
          " HospNum CITEXT NOT NULL, EmailAddress TEXT NOT NULL, SortOrder INTEGER DEFAULT 0)");
    d.createIndex("RADIOLOGY..tbRISPatientEmailAddresses", "ix_RISPatientEmail_Hosp", "HospNum, SortOrder");
}

} // namespace

void registerResultPrintSchema()
{
    db::Migrations::add({"RADIOLOGY", 16, "result print rows and patients' e-mail addresses", radiologyResultPrint});
}

} // namespace talvir::server
