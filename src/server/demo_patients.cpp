#include "platform/db/database.h"
#include "server/schema.h"

namespace talvir::server {

// The demo department's cash-basis flags and the older system's results:
// PEDRO NAVARRO's account is not on a cash basis for CT scans, and he has two
// interpretations of the older system under his X-ray file number.
void createDemoPatients(db::Database& d)
{
    for (const char* admission : {"260001", "260002"})
        if (d.scalar("SELECT COUNT(*) FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?", {admission}).toInt() == 0)
            d.exec("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum) VALUES (?)", {admission});
    d.exec("UPDATE PATIENT_DATA..tbPatient2 SET OkeyXRay = 1, OkeyCT = 1, OkeyUltra = 1 WHERE IdNum = '260001'");
    d.exec("UPDATE PATIENT_DATA..tbPatient2 SET OkeyXRay = 1, OkeyCT = 0 WHERE IdNum = '260002'");
    if (d.scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR' AND HospNum = 'H000005'")
            .toInt() == 0)
        d.exec("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum, LastName, FirstName, MiddleName)"
               " VALUES ('XR', 'H000005', 'XR-0005', 'NAVARRO', 'PEDRO', 'CASTRO')");
    const QString fileNum =
        d.scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR' AND HospNum = 'H000005'")
            .toString();
    d.exec(
        "INSERT INTO RADIOLOGY..tbDOSInterpretation (FileNum, ResultDate, Interpretation) VALUES (?, ?, ?), (?, ?, ?)",
        {fileNum, QDateTime(QDate(2004, 6, 14), QTime(10, 0)),
         "CHEST PA: The lungs are clear. The heart is not enlarged. Impression: normal chest.", fileNum,
         QDateTime(QDate(2007, 2, 3), QTime(14, 30)),
         "LUMBOSACRAL APL: Mild degenerative changes of L4-L5. No fracture."});
}

} // namespace talvir::server
