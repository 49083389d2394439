/*
 * Writes one patient with one out-patient visit, and for each of two exams a request that already
 * has its report. Each pass of the loop draws a number and writes it to the department's requests,
 * the X-ray requests and the X-ray results, which is what joins the three rows. The rows are
 * inserted directly, because here the report exists from the start.
 */
#include "platform/db/database.h"
#include "server/schema.h"

// The demo department's work for the older road to results: two X-ray
// results of one patient written by Dr. Reyes (DR001, employee E1004) and
// waiting for her verification from the verification list.
namespace talvir::server {

using db::Database;

void createDemoInquiry(Database& d)
{
    const QDateTime now = d.serverNow();
    d.exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, CivilStatus,"
           " HouseStreet, Barangay, Town, Province, ZipCode, TelNum)"
           " VALUES ('H000341', 'AGUILAR', 'TERESITA', 'LIM', 'F', ?, '1', '21 Mabini St.', '', 'Quezon City',"
           " 'Metro Manila', '1100', '')",
           {QDate(1984, 6, 2)});
    // Three hours before now, and also the time of both requests; the results are dated one hour
    // before now, so they follow the requests.
    const QDateTime visit = now.addSecs(-3 * 3600);
    d.exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum, DoctorID)"
           " VALUES ('268201', 'H000341', ?, '', 'DR005')",
           {visit});
    const struct {
        const char *item, *exam, *text;
    } exams[] = {
        {"XR001", "CHEST PA",
         "CHEST PA\n\nThe lungs are clear. The heart is not enlarged.\n\nIMPRESSION: Normal chest."},
        {"XR004", "LUMBOSACRAL APL",
         "LUMBOSACRAL APL\n\nMild degenerative changes of L4-L5.\n\nIMPRESSION: Lumbar spondylosis."},
    };
    for (const auto& e : exams) {
        // Drawn from the same counter as the form requests use, so the numbers do not collide with
        // theirs.
        const QString num =
            QString::number(d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum")));
        // Status and swfin are "Y" from the start, the values insertDraft sets on a begun report.
        // Both requests share the reference "S268201", while their request numbers differ.
        d.exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID,"
               " Exam, RequestDate, DoctorID, PatientType, Amount, UserID, Status, swfin, ResultDate)"
               " VALUES (?, 'XR', 'H000341', '268201', 'S268201', ?, ?, ?, 'DR005', 'O', 350, 'E1002', 'Y', 'Y', ?)",
               {num, e.item, e.exam, visit, now.addSecs(-3600)});
        d.exec("INSERT INTO RADIOLOGY..tbXRRequest (RequestNum, RefNum, Code, Description, HospNum, IdNum, DoctorID,"
               " RequestDate, swfin) VALUES (?, 'S268201', ?, ?, 'H000341', '268201', 'DR005', ?, 'Y')",
               {num, e.item, e.exam, visit});
        // The text is bound twice, as interpretation and as plain text, and one time serves as
        // result date and saved date.
        d.exec("INSERT INTO RADIOLOGY..tbXRResult (RequestNum, HospNum, IdNum, ExamID, Examination, ResultDate,"
               " DoctorID, RadiologistID, Interpretation, PlainText, TranscribedByID, SavedDate, EditCount, SaveCount)"
               " VALUES (?, 'H000341', '268201', ?, ?, ?, 'DR005', 'DR001', ?, ?, 'E1004', ?, 0, 1)",
               {num, e.item, e.exam, now.addSecs(-3600), e.text, e.text, now.addSecs(-3600)});
    }
}

} // namespace talvir::server
