#include "platform/db/database.h"
#include "server/schema.h"

// The demo department's accounts as receivable entry needs them: the
// admissions and out-patient visits that take late charges (an HMO's, a
// company's with its mark-up, the foundation's), a patient discharged and
// billed yesterday, a visit whose account takes none, and one more exam with
// supplies built for it.

namespace talvir::server {

using db::Database;

void createDemoReceivable(Database& d)
{
    const QDateTime now = d.serverNow();
    // RAMIREZ's admission: discharged two days ago, billed yesterday, on an
    // HMO of class "P" (the company mark-up where the section's company mode
    // is 1).
    d.exec("INSERT INTO BUILD_FILE..tbCoCompany (AccountNum, Company, HMOClass, SpecialHMO, InterNational, Velmora)"
           " VALUES ('A260006', 'PHILCARE HEALTH SYSTEMS', 'P', '', 'N', '0')");
    d.exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, DcrDate, RoomID, AccountNum, AttendingDr,"
           " RoomClass, BillingDate) VALUES ('260006', 'H000007', ?, ?, '205-B', 'A260006', 'DR006', 'B', ?)",
           {now.addDays(-9), now.addDays(-2), now.addDays(-1)});
    d.exec("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum) VALUES ('260006')");
    // Every admission and the HMO's and the foundation's visits take late
    // charges; LIM's visit (an international company's) does not.
    d.exec("UPDATE PATIENT_DATA..tbPatient SET Latecharges = 1");
    d.exec("UPDATE PATIENT_DATA..tbOutPatient SET Latecharges = 1 WHERE IdNum IN ('O260001', 'O260003')");
    d.exec("UPDATE PATIENT_DATA..tbOutPatient SET Latecharges = 0 WHERE IdNum = 'O260002'");
    // The lumbosacral series uses two large films.
    d.exec("INSERT INTO RADIOLOGY..tbBuildSupplies (RevenueID, ExamID, LineNo, Department, ItemID, ItemDesc,"
           " Quantity, Location, InventoryCode) VALUES ('XR', 'XR004', 1, 'XRS', '100101', 'X-RAY FILM 14 X 17', 2,"
           " 'CSR', 'XRS01')");
}

} // namespace talvir::server
