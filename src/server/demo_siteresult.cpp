/*
 * Builds two slips of X-ray requests, one left open and one carried through to a shared report.
 * Both go through addXrayRequest, which gives each exam its own request number while the slip
 * number holds them together. For the reported slip the two returned numbers are joined into one
 * string, and a loop then writes the same text, dates and joined string for each request. The
 * requests must be in place before that loop, because the result rows are filled by selecting from
 * them.
 */
#include "platform/db/database.h"
#include "server/schema.h"

// The demo department's work for the site's result entry (site QUOLT, see
// README): a patient's slip of three X-ray exams waiting for one
// interpretation, and another patient's two exams already reported together,
// to be found again by surname.
namespace talvir::server {

using db::Database;

namespace {

// Writes the exam to the common request table and to the X-ray section's, under one new number.
// Only the common row carries the status; it is stored as given, and no result is made here, so a
// caller passing a reported status has to add the result itself.
QString addXrayRequest(Database& d, const char* hosp, const char* idNum, const char* slip, const char* item,
                       const char* exam, const QDateTime& at, const char* status)
{
    const QString num = QString::number(d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum")));
    d.exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam,"
           " RequestDate, DoctorID, PatientType, Amount, UserID, Status, swfin)"
           " VALUES (?, 'XR', ?, ?, ?, ?, ?, ?, 'DR005', 'O', 500, 'E1002', ?, 'X')",
           {num, hosp, idNum, slip, item, exam, at, status});
    d.exec("INSERT INTO RADIOLOGY..tbXRRequest (RequestNum, RefNum, Code, Description, HospNum, IdNum, DoctorID,"
           " RequestDate) VALUES (?, ?, ?, ?, ?, ?, 'DR005', ?)",
           {num, slip, item, exam, hosp, idNum, at});
    return num;
}

} // namespace

void createDemoSiteResults(Database& d)
{
    const QDateTime now = d.serverNow();
    // Birth dates are ISO text, year first; QDate::fromString gives an invalid date for any other
    // form.
    const struct {
        const char *hosp, *last, *first, *middle, *sex, *birth, *civil, *street;
    } patients[] = {
        {"H000201", "DELA PAZ", "ROSARIO", "AQUINO", "F", "1962-09-04", "2", "8 Kamias Rd."},
        {"H000202", "MENDOZA", "CARLOS", "REYES", "M", "1975-01-19", "2", "17 Aurora Blvd."},
    };
    for (const auto& p : patients)
        d.exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate,"
               " CivilStatus, HouseStreet, Barangay, Town, Province, ZipCode, TelNum)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', 'Quezon City', 'Metro Manila', '1100', '')",
               {p.hosp, p.last, p.first, p.middle, p.sex, QDate::fromString(QLatin1String(p.birth), Qt::ISODate),
                p.civil, p.street});

    // DELA PAZ: three exams of one slip this morning, no result yet.
    const QDateTime morning = now.addSecs(-2 * 3600);
    // These three share visit, slip and time, and differ only in item, exam and request number;
    // the shared slip number is what makes them one slip.
    addXrayRequest(d, "H000201", "266001", "S266001", "XR002", "CHEST PA/LATERAL", morning, "X");
    addXrayRequest(d, "H000201", "266001", "S266001", "XR004", "LUMBOSACRAL APL", morning, "X");
    addXrayRequest(d, "H000201", "266001", "S266001", "XR005", "ABDOMEN SUPINE/UPRIGHT", morning, "X");

    // MENDOZA: two exams of yesterday reported together and verified.
    const QDateTime yesterday = now.addDays(-1);
    // The status is final from the start: the loop below fills in the dates but leaves 'R' as it
    // is.
    const QString first = addXrayRequest(d, "H000202", "266002", "S266002", "XR001", "CHEST PA", yesterday, "R");
    const QString second =
        addXrayRequest(d, "H000202", "266002", "S266002", "XR003", "SKULL APL", yesterday, "R");
    // Both result rows get this string in RelRequests, so either one leads to the other: requests
    // 41 and 42 would both hold "41|42".
    const QString batch = first + QStringLiteral("|") + second;
    // The first line repeats the exam names as the Examination column has them, with two spaces
    // after the semicolon; change both together.
    const QString text = QStringLiteral("CHEST PA;  SKULL APL\n\nThe lungs are clear. The heart is not enlarged. "
                                        "The skull is intact.\n\nIMPRESSION: Normal chest and skull.");
    const QDateTime reported = yesterday.addSecs(3 * 3600);
    // Raised before use, so the control numbers are 900000021 and 900000022: the exams share a
    // report but not a control number.
    int control = 0;
    for (const QString& num : {first, second}) {
        // Patient, visit, item, doctor and request date are copied from the request row. If no
        // request has the number, the SELECT finds nothing and no result is inserted. The number
        // is bound last because its mark stands in the WHERE clause.
        d.exec("INSERT INTO RADIOLOGY..tbXRResult (RequestNum, HospNum, IdNum, ExamID, ResultDate, ExamDate,"
               " DoctorID, RadiologistID, Interpretation, PlainText, TranscribedByID, ControlNum, Examination,"
               " VerifyByID, VerifyDate, SavedDate, Verifier1, RelRequests, EditCount, SaveCount)"
               " SELECT RequestNum, HospNum, IdNum, ItemID, ?, RequestDate, DoctorID, 'DR001', ?, ?, 'E1004', ?,"
               " 'CHEST PA;  SKULL APL', 'E1004', ?, ?, 'E1004', ?, 0, 1"
               " FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?",
               {reported, text, text, QStringLiteral("90000002%1").arg(++control), reported, reported, batch, num});
        d.exec("INSERT INTO RADIOLOGY..tbXrResultHistory (RequestNum, Version, Radcode, DoctorID, Interpretation,"
               " Remarks, ResultDate, UserID, VerifyByID, VerifyDate, PlainText, SavedDate)"
               " VALUES (?, 1, 'DR001', 'DR005', ?, 'Remarks', ?, 'E1004', 'E1004', ?, ?, ?)",
               {num, text, reported, reported, text, reported});
        d.exec("UPDATE RADIOLOGY..tbRadiologyRequests SET ResultDate = ?, VerifyDate = ? WHERE RequestNum = ?",
               {reported, reported, num});
    }
}

} // namespace talvir::server
