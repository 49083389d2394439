// Out-patient and cash request entry: the patients' discount types, the
// department's discounts, ten years of slips' discount totals and cash
// receipts, with the discount of an exam as the pricing asks it, the
// patient's class, and the save of an out-patient's exam with its discount.
#include "common/businesslog.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "requests/assessment.h"
#include "requests/discount.h"
#include "requests/outpatientfill.h"
#include "requests/outpatientsave.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// Times out-patient work over a ten-year volume, pairing each program call with a bare SQL
// counterpart. The fill and the operations never pass keys to one another: both compute visit,
// patient, exam and receipt numbers from an index with the same small helpers, so a change of a
// helper or a count must suit both sides. The look-ups draw from the filled tables and the core
// fill. The save builds one entry from the run's index and writes it either through the program,
// which needs the X-ray session set first, or as bare statements in one transaction.
const qint64 kVisits = tenYears::requests / 3; // the out-patient visits of the core fill
const qint64 kExams = tenYears::exams / 5;     // X-ray exams of the core fill
const qint64 kSavedDiscounts = sized(500'000);
const qint64 kReceipts = sized(150'000);
const char* const kTypes[] = {"SM", "QF", "GE", "GD", "KE", "KD"};

// Zero-pads to at least the width and never cuts: pad("O", 42, 8) gives O00000042, while a number
// with more digits than the width keeps them all and so makes a longer key.
QString pad(const char* prefix, qint64 n, int width)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
}
QString visit(qint64 i)
{
    return pad("O", i, 8);
}
// The patient is computed from the visit's index, not read back, so the fill, the entry and the
// bare statements agree on whose visit it is. The modulo keeps the index below tenYears::patients.
QString visitPatient(qint64 i)
{
    return patientNum((i * 3 * 7919) % tenYears::patients);
}
QString exam(qint64 i)
{
    return pad("XE", i, 6);
}
// Spreads count rows evenly over ten years of 365 days from 2016-01-01 08:00. The product is taken
// before the division, so rounding does not add up from row to row: with a count of 500,000, row 1
// falls 630 seconds after the start and row 250,000 exactly 1825 days after it. A count of zero
// would divide by zero.
QString at(qint64 i, qint64 count)
{
    static const QDateTime start(QDate(2016, 1, 1), QTime(8, 0));
    return start.addSecs(i * (10LL * 365 * 86400) / count).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

void fill(db::Database&, Native& n)
{
    // One patient in five is entitled to a discount.
    n.bulk("RADIOLOGY..tbRadioPatientDiscount", {"HospNum", "DiscType"}, tenYears::patients / 5,
           [](qint64 k, QVariantList& r) { r << patientNum(k * 5) << kTypes[k % 6]; });
    // Every type in every section, and the senior citizens' own rate of
    // every tenth X-ray exam.
    n.bulk("RADIOLOGY..tbRadioDiscount", {"DiscType", "MSSClassification", "RevenueID", "ItemID", "Percentage"},
           6 * 7 + kExams / 10, [](qint64 k, QVariantList& r) {
               if (k < 42)
                   r << kTypes[k % 6] << "" << sectionIds()[k / 6] << "" << 20;
               else
                   r << "SM"
                     << ""
                     << "XR" << exam((k - 42) * 10) << 25;
           });
    n.bulk("RADIOLOGY..tbRadioDiscountSaved",
           {"IdNum", "HospNum", "DiscType", "RevenueID", "RefNum", "Amount", "UserID", "SavedAt"}, kSavedDiscounts,
           [](qint64 k, QVariantList& r) {
               // Visit and patient take the same k % kVisits so that they belong together. When
               // there are more rows than visits the index wraps round and a visit gets several
               // slips, while the slip number, made from k itself, stays unique.
               r << visit(k % kVisits) << visitPatient(k % kVisits) << kTypes[k % 6] << sectionIds()[k % 7]
                 << pad("C", k, 8) << 70 << "E1001" << at(k, kSavedDiscounts);
           });
    n.bulk("RADIOLOGY..tbRadioCashCommunication",
           {"ORNum", "HospNum", "IdNum", "RevenueID", "ItemID", "Quantity", "Amount", "PaidDate", "ChargedDate",
            "ProcessDate"},
           kReceipts * 2, [](qint64 k, QVariantList& r) {
               const QString paid = at(k, kReceipts * 2);
               r << pad("OR", k / 2, 8) << patientNum(k % tenYears::patients) << pad("C", k / 2, 8) << "XR"
                 << exam(k % kExams) << 1 << 350 << paid << paid << paid;
           });
}

// Fills the shared session in place, and the values stay for whatever runs next. The section code
// doubles as the mark that this is done, so the other fields are taken to be right once it reads
// XRAY, and repeated saves return at once.
void useXraySession()
{
    auto& s = session();
    if (s.gSectionCode == u"XRAY")
        return;
    s.gRevenueIdXR = "XR", s.gRevenueIdCT = "CT", s.gRevenueIdUS = "US", s.gRevenueIdMR = "MR";
    s.gRevenueIdMM = "MM", s.gRevenueIdOB = "WC", s.gRevenueIdNU = "NU";
    s.gSectionCode = "XRAY", s.gSectionRevenueId = "XR", s.gSectionNumber = "2", s.gSectionDeptId = "11";
}

// The same run index yields the same entry, so the program's save and the bare one write for the
// same visit, patient, doctor and exam. The amounts are fixed, not looked up: the discount of 140
// is 20 percent of 700.00, and the type is SM whatever type the fill gave the patient.
requests::OutPatientEntry entryOf(int i)
{
    const qint64 v = spread(i, kVisits);
    requests::OutPatientEntry e;
    e.opdNo = visit(v);
    e.hospNo = visitPatient(v);
    e.doctorId = doctorId(v % 5000);
    e.roomNo = "OPD";
    e.discountType = "SM";
    e.clinical.reason = "Back pain";
    requests::OutPatientLine l;
    l.row = 1;
    l.dept = "XR";
    l.code = exam(spread(i, kExams));
    l.exam = "EXAMINATION";
    l.quantity = "1";
    l.price = "700.00";
    l.amount = "700.00";
    l.discount = "140";
    e.lines.push_back(l);
    return e;
}

// The same fetch as the program's: the visit's patient, the patient's
// discount type and class, the exam's rate, and the discounts of the type
// valid today in the order the rule takes the most particular one.
void bareDiscount(Native& n, int i)
{
    const qint64 v = spread(i, kVisits);
    // Read once, so that both validity bounds below come from the same moment even if the run
    // crosses midnight.
    const QDateTime now = QDateTime::currentDateTime();
    n.run("SELECT HospNum FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?", {visit(v)});
    n.run("SELECT DiscType FROM RADIOLOGY..tbRadioPatientDiscount WHERE HospNum = ?", {visitPatient(v)});
    n.run("SELECT MSSClassification FROM PATIENT_DATA..tbMaster WHERE HospNum = ?", {visitPatient(v)});
    n.run("SELECT RateA FROM BUILD_FILE..tbCoXrayExam WHERE XrayExamID = ?", {exam(spread(i, kExams))});
    // The sort puts a row naming the exam before a section-wide one, so exam 10's own 25 percent
    // comes ahead of 20, and among equals the highest DiscountID wins. ValidFrom is held against
    // the present time but ValidTo against today's midnight, so a discount whose ValidTo is today
    // at 00:00 still counts all day. A missing date leaves that side open.
    n.run("SELECT Percentage, Amount FROM RADIOLOGY..tbRadioDiscount WHERE DiscType = 'SM' AND RevenueID = 'XR'"
          " AND ItemID IN (?, '') AND MSSClassification IN ('', '')"
          " AND (ValidFrom IS NULL OR ValidFrom <= ?) AND (ValidTo IS NULL OR ValidTo >= ?)"
          " ORDER BY CASE WHEN ItemID = '' THEN 1 ELSE 0 END,"
          " CASE WHEN MSSClassification = '' THEN 1 ELSE 0 END, DiscountID DESC",
          {exam(spread(i, kExams)), now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
           QDateTime(now.date(), QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
}

// Each entry pairs the program's call with its bare counterpart, and both derive their keys from
// the run index they are given, so equal indexes ask for the same record.
std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    ops.push_back({"out-patient's discount on an exam", Kind::LookUp,
                   [](Database& d, int i) {
                       // A fresh object serves each run, so nothing carries over from the last
                       // one. The visit, section and exam are its input and must be set before
                       // compute().
                       requests::clsComputeDiscount c(d);
                       c.IdNum = visit(spread(i, kVisits));
                       c.RevenueID = "XR";
                       c.ItemCode = exam(spread(i, kExams));
                       c.compute();
                   },
                   bareDiscount});
    ops.push_back(
        {"out-patient's class", Kind::LookUp,
         [](Database& d, int i) { d.call("RADIOLOGY..spRadio_CheckPatientClass", {visit(spread(i, kVisits))}); },
         [](Native& n, int i) {
             n.run("SELECT PatientClass FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?", {visit(spread(i, kVisits))});
         }});
    // Charge: the doctor the visit's registration names, by the keys of
    // the visit and of the doctor.
    ops.push_back({"visit's doctor at Charge", Kind::LookUp,
                   [](Database& d, int i) { lookUpVisitDoctor(d, visit(spread(i, kVisits))); },
                   [](Native& n, int i) {
                       // The inner join returns no row for a visit whose DoctorID matches no
                       // doctor.
                       n.run("SELECT o.DoctorID, d.LastName, d.FirstName, d.MiddleName"
                             " FROM PATIENT_DATA..tbOutPatient o JOIN BUILD_FILE..tbCoDoctor d ON d.DoctorID = o.DoctorID"
                             " WHERE o.IdNum = ?",
                             {visit(spread(i, kVisits))});
                   }});
    // Request -> "Paid Cash Assessments": a receipt's paid items with their
    // patient's name and each item's paid assessment line.
    ops.push_back({"paid cash assessments by receipt", Kind::List,
                   [](Database& d, int i) {
                       // Drawn over kReceipts and not over the doubled row count, because the fill
                       // numbers receipts by k / 2. A larger range would ask for receipts that
                       // were never filled.
                       requests::cashCommunicationList(d, "XR", pad("OR", spread(i, kReceipts), 8));
                   },
                   [](Native& n, int i) {
                       n.run("SELECT c.ORNum, c.HospNum, c.ItemID, c.Amount FROM RADIOLOGY..tbRadioCashCommunication c"
                             " WHERE c.RevenueID = 'XR' AND c.ORNum = ? LIMIT 100",
                             {pad("OR", spread(i, kReceipts), 8)});
                   }});
    ops.push_back({"out-patient save, an exam with its discount", Kind::Save,
                   [](Database& d, int i) {
                       // Must come before the save, which is handed the shared session as its
                       // argument.
                       useXraySession();
                       requests::saveOutPatientCharges(d, entryOf(i), session(), BusinessAction::SaveOpdRequest);
                   },
                   [](Native& n, int i) {
                       // The same writes as bare statements in one transaction.
                       const requests::OutPatientEntry e = entryOf(i);
                       // One key for both request tables: the general request row and the X-ray
                       // row below are joined by this RequestNum.
                       const QString request = runKey("NO", i);
                       n.beginWrite();
                       // The visit's account judged first: an out-patient's has no admission row.
                       bareAccountJudged(n, e.opdNo);
                       // Takes a number and moves the counter on in one statement. RETURNING sees
                       // the updated row, hence the - 1: a counter at 41 becomes 42 and gives back
                       // 41. The rows below carry the fixed slip CBENCH instead of this number.
                       n.run("UPDATE RADIOLOGY..tbXROPD SET CSlip = CSlip + 1 WHERE CounterKey = 1"
                             " RETURNING CSlip - 1");
                       n.run("SELECT Exam FROM BUILD_FILE..tbCoXrayExam WHERE XrayExamID = ?", {e.lines[0].code});
                       n.run("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum,"
                             " RefNum, ItemID, Exam, RequestDate, DoctorID, PatientType, ChargeSlipNum, Amount,"
                             " UserID, Status, swfin, Quantity, RoomID, ImagingReason)"
                             " VALUES (?, 'XR', ?, ?, 'CBENCH', ?, 'EXAMINATION', '2026-12-12 10:00:00', ?, 'O',"
                             " 'CBENCH', 700, 'E1002', 'X', 'X', 1, 'OPD', 'Back pain')",
                             {request, e.hospNo, e.opdNo, e.lines[0].code, e.doctorId});
                       // The bound values follow this table's own column order, with the exam code
                       // ahead of the patient and the visit, unlike the insert before it.
                       n.run("INSERT INTO RADIOLOGY..tbXRRequest (RequestNum, RefNum, Code, Description, HospNum,"
                             " IdNum, Quantity, Amount, RequestDate, swfin, By)"
                             " VALUES (?, 'CBENCH', ?, 'EXAMINATION', ?, ?, 1, 700, '2026-12-12 10:00:00', 'X',"
                             " 'E1002')",
                             {request, e.lines[0].code, e.hospNo, e.opdNo});
                       n.run("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, PatientType,"
                             " IdNum, HospNum, ItemID, Description, Quantity, Amount, UserID, ChargeDate)"
                             " VALUES ('CBENCH', 'XR', 'XR', 'O', ?, ?, ?, 'EXAMINATION', 1, 700, 'E1002',"
                             " '2026-12-12 10:00:00')",
                             {e.opdNo, e.hospNo, e.lines[0].code});
                       // The 140 is the discount entryOf puts on its line, and CBENCH ties this
                       // row to the request and charge rows above.
                       n.run("INSERT INTO RADIOLOGY..tbRadioDiscountSaved (IdNum, HospNum, DiscType, RevenueID,"
                             " RefNum, Amount, UserID, SavedAt) VALUES (?, ?, 'SM', 'XR', 'CBENCH', 140, 'E1002',"
                             " '2026-12-12 10:00:00')",
                             {e.opdNo, e.hospNo});
                       n.run("INSERT INTO BUILD_FILE..tbLogUserUpdate (UserID, Section, Remarks, LogDate)"
                             " VALUES ('E1002', 'XRAY', 'SAVE OPD REQUEST', '2026-12-12 10:00:00')");
                       // Ends the transaction opened before the account check, so the counter,
                       // request, charge, discount and log rows become visible together.
                       n.commit();
                   }});
    return ops;
}

} // namespace

// The fill is handed over as a function and not run here, while the list of operations is built at
// once. The operations expect the filled rows to be there when they run.
Topic outPatientTopic()
{
    return {QStringLiteral("outpatient"), fill, 1, operations()};
}

} // namespace talvir::bench
