/*
 * Plants one in-patient's exams in the radiology tables, in three stages of reporting. For an
 * exam, addRequest draws a number, writes the request to the common table and to the section's
 * own, and returns the number; addResult then files the report and its history under that number
 * and updates both request rows. The number ties the two calls together, so the request has to
 * come first. Both helpers hold the patient's and the visit's numbers as literals, which must
 * agree with the master and admission rows that createDemoRetrieve inserts.
 */
#include "platform/db/database.h"
#include "server/schema.h"

// The demo department's results for the retrieve form (see README): an
// admitted patient, ILAGAN, with a verified chest X-ray (remarks, a
// BI-RADS category, two diagnosis codes of her admission, procedure times),
// a draft CT and an ultrasound verified twice; and the ICD-10 codes the
// diagnosis rows are checked against, some for one sex only.
namespace talvir::server {

using db::Database;

namespace {

// The three table names become part of the SQL text, so they may only come from constants in the
// code; item and exam are bound as values. All members are of one type and are filled by position,
// so two swapped names still compile.
struct DemoRequest {
    const char *revenueId, *sectionNumber, *requestTable, *resultTable, *historyTable;
    const char *item, *exam;
};

QString addRequest(Database& d, const DemoRequest& r, const QDateTime& at)
{
    // The counter's key has one dot where the table's name in SQL has two; the key must stay as it
    // is for requests to draw from one sequence.
    const QString num = QString::number(d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum")));
    d.exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam,"
           " RequestDate, DoctorID, PatientType, Amount, UserID, Status, swfin)"
           " VALUES (?, ?, 'H000361', '268301', 'S268301', ?, ?, ?, 'DR005', 'I', 900, 'E1002', 'X', 'X')",
           {num, QLatin1String(r.revenueId), QLatin1String(r.item), QLatin1String(r.exam), at});
    // A table name cannot be a bound parameter, so it is put in with arg() while the values stay
    // as question marks.
    d.exec(QStringLiteral("INSERT INTO %1 (RequestNum, RefNum, Code, Description, HospNum, IdNum, DoctorID, RequestDate)"
                          " VALUES (?, 'S268301', ?, ?, 'H000361', '268301', 'DR005', ?)")
               .arg(QLatin1String(r.requestTable)),
           {num, QLatin1String(r.item), QLatin1String(r.exam), at});
    return num;
}

// The caller must keep verified and versions in step: history rows name a verifier whatever
// verified says, so a draft has to pass 0 versions. EditCount is one less than versions and never
// negative: 2 versions give 1 edit, 1 or 0 give none.
void addResult(Database& d, const DemoRequest& r, const QString& num, const QString& text, const QString& remarks,
               const QString& findings, const QDateTime& at, bool verified, int versions, const QString& control)
{
    // The times are counted back from the result: ExamDate is one hour before it and TransDate
    // two. An unverified report passes empty variants for both verifier columns and the verify
    // date.
    d.exec(QStringLiteral("INSERT INTO %1 (RequestNum, HospNum, IdNum, ExamID, ResultDate, ExamDate, TransDate,"
                          " DoctorID, RadiologistID, Interpretation, PlainText, Remarks, Findings, TranscribedByID,"
                          " ControlNum, Examination, VerifyByID, VerifyDate, SavedDate, Verifier1, EditCount, SaveCount)"
                          " VALUES (?, 'H000361', '268301', ?, ?, ?, ?, 'DR005', 'DR001', ?, ?, ?, ?, 'E1004', ?, ?,"
                          " ?, ?, ?, ?, ?, 1)")
               .arg(QLatin1String(r.resultTable)),
           {num, QLatin1String(r.item), at, at.addSecs(-3600), at.addSecs(-7200), text, text, remarks, findings,
            control, QLatin1String(r.exam), verified ? QVariant(QStringLiteral("E1004")) : QVariant(),
            verified ? QVariant(at) : QVariant(), at, verified ? QVariant(QStringLiteral("E1004")) : QVariant(),
            versions > 1 ? versions - 1 : 0});
    for (int v = 1; v <= versions; ++v) {
        // The last version holds the same text as the result row; earlier ones get the prefix, so
        // that the versions can be told apart.
        const QString versionText = v == versions ? text : QStringLiteral("Preliminary: ") + text;
        // Versions are verified ten minutes apart, ending at the result's time: of two, the first
        // gets 600 * (1 - 2) = -600 seconds and the second 0. ResultDate and SavedDate are the
        // same in all of them.
        d.exec(QStringLiteral("INSERT INTO %1 (RequestNum, Version, Radcode, DoctorID, Interpretation, Remarks,"
                              " ResultDate, UserID, VerifyByID, VerifyDate, PlainText, SavedDate)"
                              " VALUES (?, ?, 'DR001', 'DR005', ?, ?, ?, 'E1004', 'E1004', ?, ?, ?)")
                   .arg(QLatin1String(r.historyTable)),
               {num, v, versionText, remarks, at, at.addSecs(600 * (v - versions)), versionText, at});
    }
    // Replaces the 'X' that addRequest wrote: 'V' for a verified report, 'Y' for a draft, which
    // gets a result date but no verify date.
    d.exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = ?, ResultDate = ?, VerifyDate = ? WHERE RequestNum = ?",
           {verified ? QStringLiteral("V") : QStringLiteral("Y"), at, verified ? QVariant(at) : QVariant(), num});
    d.exec(QStringLiteral("UPDATE %1 SET swfin = 'Y' WHERE RequestNum = ?").arg(QLatin1String(r.requestTable)), {num});
}

} // namespace

void createDemoRetrieve(Database& d)
{
    // J18.9 and R05 must stay in this list, as the diagnosis rows below use them.
    const struct {
        const char *code, *description, *sex;
    } codes[] = {
        {"J18.9", "Pneumonia, unspecified organism", ""},
        {"R05", "Cough", ""},
        {"I10", "Essential (primary) hypertension", ""},
        {"K80.20", "Calculus of gallbladder without cholecystitis without obstruction", ""},
        {"N83.20", "Unspecified ovarian cysts", "F"},
        {"O26.9", "Pregnancy related condition, unspecified", "F"},
        {"N40.0", "Benign prostatic hyperplasia without lower urinary tract symptoms", "M"},
        {"S72.001A", "Fracture of unspecified part of neck of right femur, initial encounter", ""},
    };
    for (const auto& c : codes)
        d.exec("INSERT INTO BUILD_FILE..tbICDDiagMain (Code, Description, Sex) VALUES (?, ?, ?)",
               {QLatin1String(c.code), QLatin1String(c.description), QLatin1String(c.sex)});

    // Read once, so that the times below keep their distances from each other; the admission three
    // days back comes before all three exams.
    const QDateTime now = d.serverNow();
    d.exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, CivilStatus,"
           " HouseStreet, Barangay, Town, Province, ZipCode, TelNum) VALUES ('H000361', 'ILAGAN', 'TERESA',"
           " 'BAUTISTA', 'F', ?, '2', '22 Malvar St.', '', 'Quezon City', 'Metro Manila', '1100', '')",
           {QDate(1969, 11, 2)});
    d.exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, AccountNum, AttendingDr, RoomClass)"
           " VALUES ('268301', 'H000361', ?, '412-B', 'A268301', 'DR005', 'A')",
           {now.addDays(-3)});

    const DemoRequest xray{"XR", "2", "RADIOLOGY..tbXRRequest", "RADIOLOGY..tbXRResult", "RADIOLOGY..tbXrResultHistory",
                           "XR001", "CHEST PA"};
    const DemoRequest ct{"CT", "1", "RADIOLOGY..tbCTRequest", "RADIOLOGY..tbCTResult", "RADIOLOGY..tbCTResultHistory",
                         "CT001", "CT SCAN OF THE HEAD, PLAIN"};
    // The ultrasound's tables are named with UL and Ultra although its revenue id is US, which is
    // why table names are spelled out and not built from the id.
    const DemoRequest us{"US", "3", "RADIOLOGY..tbULRequest", "RADIOLOGY..tbULResult",
                         "RADIOLOGY..tbUltraResultHistory", "US001", "WHOLE ABDOMEN ULTRASOUND"};
    const QDateTime yesterday = now.addDays(-1);
    const QString chest = addRequest(d, xray, yesterday.addSecs(-4 * 3600));
    addResult(d, xray, chest,
              QStringLiteral("There are patchy infiltrates in the right lower lung field.\n\nIMPRESSION: Pneumonia, "
                             "right lower lobe."),
              QStringLiteral("Compare with the film of last year."), QStringLiteral("0|0|1|0|0|0|0"), yesterday, true, 1,
              QStringLiteral("9000003611"));
    // The procedure starts an hour after the request and takes 900 seconds, a quarter of an hour.
    d.exec("INSERT INTO RADIOLOGY..tbRadioDateofProcedureDone (RequestNum, deptid, HospNum, StartDate, DateandTime)"
           " VALUES (?, '2', 'H000361', ?, ?)",
           {chest, yesterday.addSecs(-3 * 3600), yesterday.addSecs(-3 * 3600 + 900)});
    // Rows count from 0, so J18.9 is row 0 and R05 row 1. They are filed under the admission's
    // number, not the request's.
    int row = 0;
    for (const char* code : {"J18.9", "R05"})
        d.exec("INSERT INTO RADIOLOGY..tbXRICD10 (IDNum, dept, RowNo, DiagnosisID, UserID, SavedDate)"
               " VALUES ('268301', 'XR', ?, ?, 'E1004', ?)",
               {row++, QLatin1String(code), yesterday});
    // Five hours back leaves room for the times addResult derives: transcribed four hours ago,
    // examined three, result two.
    const QString head = addRequest(d, ct, now.addSecs(-5 * 3600));
    addResult(d, ct, head, QStringLiteral("No intracranial haemorrhage. The ventricles are normal in size."), QString(),
              QString(), now.addSecs(-2 * 3600), false, 0, QStringLiteral("9000003612"));
    const QString abdomen = addRequest(d, us, yesterday.addSecs(-6 * 3600));
    // Two versions leave a preliminary text in the history, verified ten minutes before the final
    // one, and an EditCount of 1.
    addResult(d, us, abdomen,
              QStringLiteral("The gallbladder contains a 1.2 cm stone. The liver, pancreas and kidneys are "
                             "unremarkable.\n\nIMPRESSION: Cholelithiasis."),
              QStringLiteral("Fasting six hours."), QString(), yesterday.addSecs(-3600), true, 2,
              QStringLiteral("9000003613"));
}

} // namespace talvir::server
