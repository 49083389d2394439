#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/doctorfee.h"
#include "server/entryrights.h"
#include "server/quantityargs.h"
#include "server/schema.h"
#include "server/searchpatients.h"
#include "server/searchtext.h"

// The procedures of cash assessment: a line written, the status lists of a
// section by surname or of the day, the revoke of an unpaid assessment, the
// lines of a reprint, the cashier's paid items of a patient, and the stand-in
// for the laboratory's clinical summary of a visit.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// A film count of the line, as the films dialog takes it; no value when the
// line was sent none.
QVariant filmCountOf(const QString& text)
{
    const std::optional<int> n = optionalQuantityArgument(text, QStringLiteral("film count"));
    return n ? QVariant(*n) : QVariant();
}

// Section number, patient name, time of the save, the line's department,
// item, quantity, amount, user, assessment number, admission number,
// hospital number, doctor's code and name, the section's revenue id, the
// film counts of sizes 1 to 7, reason, surgical history, remarks, the
// line's description, and what its slip shows besides: the user who saves
// (the connection's, or nobody), the room the patient lies in, the age
// shown and "1" for a portable exam. One line of an assessment; the slip
// names the saver as his account names him.
Result assessmentEntry(Database& d, const ProcArgs& a)
{
    // The line names its item by its description where it has one.
    const QString item = a.text(24).trimmed().isEmpty() ? a.text(4) : a.text(24);
    const Money amount = chargeAmountArgument(a.text(6), QStringLiteral("amount"), item);
    constexpr Money kLargestCharge = Money::fromCents(Money::kLargestChargeCents);
    // The assessment's total holds what a charge holds too, over every line
    // added to it.
    const QString number = a.text(8).trimmed();
    bool within = false;
    try {
        const Money total =
            Money::fromDouble(d.scalar(QStringLiteral("SELECT SUM(Amount) FROM BILLING..tbCashAssessment"
                                                      " WHERE refnum = ? AND RecordStatus = ''"),
                                       {number})
                                  .toDouble()) +
            amount;
        within = total <= kLargestCharge;
    } catch (const std::overflow_error&) {
    }
    if (!within)
        throw db::DbError(QStringLiteral("The total of assessment %1 would lie beyond what a charge holds (%2): item %3"
                                         " cannot be added to it.")
                              .arg(number, kLargestCharge.toString(), a.text(4).trimmed()));
    // What the grid takes, read as every save reads it (digits alone): a
    // whole number from 1 to 32767, or 0 on a doctor's fee, whose line is
    // charged by its amount.
    const QString dept = a.text(3).trimmed();
    const bool fee = isFeeDepartment(dept);
    const std::optional<int> quantity = storedQuantity(a.text(5));
    if (!quantity || *quantity < (fee ? 0 : 1))
        throw db::DbError(QStringLiteral("The quantity \"%1\" of item %2 is not a whole number from %3 to 32767.")
                              .arg(shownText(a.text(5).trimmed()), a.text(4).trimmed(),
                                   fee ? QStringLiteral("0") : QStringLiteral("1")));
    // A fee line's item is the doctor charged.
    if (fee)
        feeDoctor(d, dept, a.text(4));
    else
        refuseBeyondExamMaximum(d, dept, a.text(4), *quantity);
    QVariantList films;
    for (int i = 14; i < 21; ++i)
        films << filmCountOf(a.text(i));
    const QDateTime at = a.value(2).toDateTime();
    QVariantList v{a.text(8).trimmed(),
                   a.text(13).trimmed(),
                   a.text(3).trimmed(),
                   a.text(4).trimmed(),
                   a.text(24),
                   *quantity,
                   amount.toVariant(),
                   a.text(1),
                   at.isValid() ? at : d.serverNow(),
                   a.text(7).trimmed(),
                   a.text(9).trimmed(),
                   a.text(10).trimmed(),
                   a.text(11).trimmed(),
                   a.text(12).trimmed()};
    v += films;
    v << a.text(21) << a.text(22) << a.text(23);
    const QString issuer = a.text(25).trimmed();
    const auto orNull = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
    QVariant issuerName;
    if (!issuer.isEmpty())
        issuerName = d.scalar(QStringLiteral("SELECT TRIM(COALESCE(FirstName, '') || ' ' || COALESCE(LastName, ''))"
                                             " FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = ?"),
                              {issuer});
    v << orNull(issuer) << issuerName << orNull(a.text(26).trimmed()) << orNull(a.text(27).trimmed())
      << (a.text(28).trimmed() == u"1" ? 1 : 0);
    d.exec(QStringLiteral(
               "INSERT INTO BILLING..tbCashAssessment (refnum, SectionRevenueID, RevenueID, ItemID,"
               " Description, Quantity, Amount, PatientName, AssessDate, UserID, IdNum, HospNum, DoctorID,"
               " DoctorName, Film1, Film2, Film3, Film4, Film5, Film6, Film7, Reason, Surgical, Remarks,"
               " IssuedBy, IssuerName, RoomID, Age, Portable)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           v);
    return {};
}

// The columns of the status list; the window relies on their positions
// (transaction 1, name 2, number 5, section 8, admission 10, status 12: "1"
// paid, "C" paid and refunded by a credit memo, "R" revoked, empty unpaid).
constexpr QLatin1String kStatusColumns(
    "SELECT a.TransNum AS \"TransNum\", a.PatientName AS \"Patient Name\", a.ItemID AS \"Code\","
    " a.Description AS \"Description\", a.refnum AS \"Assess #\", a.Amount AS \"Amount\", a.Quantity AS \"Qty\","
    " a.SectionRevenueID AS \"SectionRevenueID\", a.AssessDate AS \"Date\", a.IdNum AS \"IdNum\","
    " a.UserID AS \"Assessed By\","
    " CASE WHEN a.RecordStatus = 'R' THEN 'R' WHEN a.CreditMemoNo IS NOT NULL THEN 'C'"
    " WHEN COALESCE(a.ORNumber, '') <> '' THEN '1' ELSE '' END AS \"Status\","
    " a.ORNumber AS \"OR #\", a.RevokeReason AS \"Revoke Reason\", a.HospNum AS \"HospNum\","
    " a.DoctorID AS \"DoctorID\", a.DoctorName AS \"Doctor\" FROM BILLING..tbCashAssessment a");

// Section, the leading letters of the patient's surname, "Y" for every
// assessment of those patients or "N" for today's: the section's lines (by
// name and date for every date, else the latest first).
Result assessmentStatus(Database& d, const ProcArgs& a)
{
    const QString section = a.text(0).trimmed();
    const QString name = a.text(1).trimmed();
    const bool previous = a.text(2).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    const QDate today = d.serverNow().date();
    const QVariantList day{QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0))};
    QString columns = kStatusColumns;
    QStringList conditions;
    QVariantList args;
    if (!previous && !name.isEmpty() && d.backend() == db::Backend::PostgreSQL) {
        // Today's lines of a surname are the day's few lines, found by day.
        // PostgreSQL's plan kept for the statement took the index by name,
        // section and date for them, which holds the surname's lines of
        // every year: a common surname's list walked them all. A read of the
        // day that it may not flatten (OFFSET 0) keeps it to the day's index;
        // SQLite reads the day's index as it is.
        columns.replace(QLatin1String("FROM BILLING..tbCashAssessment a"),
                        QLatin1String("FROM (SELECT * FROM BILLING..tbCashAssessment WHERE SectionRevenueID = ?"
                                      " AND AssessDate >= ? AND AssessDate < ? OFFSET 0) a"));
        args << section << day;
    } else {
        conditions << QStringLiteral("a.SectionRevenueID = ?");
        args << section;
        if (!previous) {
            conditions << QStringLiteral("a.AssessDate >= ? AND a.AssessDate < ?");
            args << day;
        }
    }
    if (!name.isEmpty()) {
        conditions << KeyPrefix::inside(QStringLiteral("a.NameKey"));
        args << KeyPrefix(d.backend(), name).args();
    }
    const QString where =
        conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // A page at most, as every list answers.
    args << listRows(a);
    // Every date of a surname: in the name index's order, so that a page
    // stops after its rows however many years the name spans; the day's
    // lines the latest first.
    const QString order = previous && !name.isEmpty() ? QStringLiteral(" ORDER BY a.NameKey, a.AssessDate, a.TransNum")
                                                      : QStringLiteral(" ORDER BY a.AssessDate DESC, a.TransNum");
    return d.query(columns + where + order + QStringLiteral(" LIMIT ?"), args);
}

// Transaction number, assessment number, section, employee, reason, approver:
// revokes every line of the assessment, in one statement that finds none of
// its lines paid; a paid or revoked assessment changes nothing. Answers the
// lines revoked.
Result assessRevoke(Database& d, const ProcArgs& a)
{
    const QString refnum = a.text(1).trimmed();
    const int revoked = d.exec(
        QStringLiteral("UPDATE BILLING..tbCashAssessment SET RecordStatus = 'R', RevokedBy = ?, RevokeApprover = ?,"
                       " RevokeReason = ?, RevokeDate = ? WHERE refnum = ? AND SectionRevenueID = ?"
                       " AND RecordStatus <> 'R' AND NOT EXISTS (SELECT 1 FROM BILLING..tbCashAssessment p"
                       " WHERE p.refnum = ? AND COALESCE(p.ORNumber, '') <> '')"),
        {a.text(3).trimmed(), a.text(5).trimmed(), a.text(4).trimmed(), d.serverNow(), refnum, a.text(2).trimmed(),
         refnum});
    return Result::make({QStringLiteral("Revoked")}, {{revoked}});
}

// Assessment number: its lines, for the slip.
Result assessmentReprint(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT ItemID AS \"Code\", Description AS \"Description\", Quantity AS \"Quantity\","
                                  " Amount AS \"Amount\" FROM BILLING..tbCashAssessment"
                                  " WHERE refnum = ? AND RecordStatus <> 'R' ORDER BY TransNum"),
                   {a.text(0).trimmed()});
}

// Section: today's lines of the section with their status word, for the
// section's status view.
Result sectionAssessmentStatus(Database& d, const ProcArgs& a)
{
    const QDate today = d.serverNow().date();
    return d.query(
        QStringLiteral("SELECT a.TransNum AS \"TransNum\", a.PatientName AS \"Patient Name\", a.ItemID AS \"Code\","
                       " a.Description AS \"Description\", CASE WHEN a.RecordStatus = 'R' THEN 'Cancelled'"
                       " WHEN a.CreditMemoNo IS NOT NULL THEN 'Credited'"
                       " WHEN COALESCE(a.ORNumber, '') <> '' THEN 'Paid' ELSE 'Unpaid' END AS \"Status\","
                       " a.refnum AS \"Assess #\", a.Remarks AS \"Remarks\", a.Amount AS \"Amount\""
                       " FROM BILLING..tbCashAssessment a WHERE a.SectionRevenueID = ? AND a.AssessDate >= ?"
                       " AND a.AssessDate < ? ORDER BY a.AssessDate DESC, a.TransNum LIMIT ?"),
        {a.text(0).trimmed(), QDateTime(today, QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0)), listRows(a)});
}

// Section, search text (an official receipt, a hospital number or the
// leading letters of a surname, a registered patient's or a walk-in's): the
// items the cashier took payment for and no credit memo refunded. Columns 2,
// 3 and 4 are the patient's hospital number, the receipt and the item; the
// name and the description are the paid assessment line's where the masters
// hold none (a walk-in, a supply), and the last column is that assessment,
// which Process enters.
Result cashCommunication(Database& d, const ProcArgs& a)
{
    const QString section = a.text(0).trimmed();
    const QString text = a.text(1).trimmed();
    const db::StartsWith surname(text);
    // The paid items found first, each way through its own index (the
    // receipt, the hospital number, a registered patient's or a walk-in's
    // surname); an empty text takes the section's latest. An item already
    // entered (charged) is not offered again.
    QString hits;
    QVariantList args;
    if (text.isEmpty()) {
        hits = QStringLiteral("SELECT CashID FROM RADIOLOGY..tbRadioCashCommunication WHERE RevenueID = ?"
                              " AND CreditMemoNo IS NULL AND ChargedDate IS NULL ORDER BY CashID DESC LIMIT ?");
        args = {section, listRows(a)};
    } else {
        hits = QStringLiteral(
                   "SELECT CashID FROM RADIOLOGY..tbRadioCashCommunication WHERE ORNum = ? AND RevenueID = ?"
                   " UNION SELECT CashID FROM RADIOLOGY..tbRadioCashCommunication WHERE HospNum = ? AND RevenueID = ?"
                   " UNION SELECT CashID FROM RADIOLOGY..tbRadioCashCommunication WHERE RevenueID = ? AND HospNum IN"
                   " (SELECT m2.HospNum FROM PATIENT_DATA..tbMaster m2 WHERE %1)"
                   " UNION SELECT CashID FROM RADIOLOGY..tbRadioCashCommunication WHERE RevenueID = ? AND HospNum IN"
                   " (SELECT w2.HospNum FROM PATIENT_DATA..tbCashPatient w2 WHERE %2)")
                   .arg(db::StartsWith::condition(QStringLiteral("m2.LastName")),
                        db::StartsWith::condition(QStringLiteral("w2.LastName")));
        args = QVariantList{text, section, text, section, section} + surname.args() + QVariantList{section} +
               surname.args();
    }
    return d.query(
        QStringLiteral(
            "SELECT COALESCE(m.LastName || ', ' || m.FirstName,"
            " (SELECT MIN(w.LastName || ', ' || w.FirstName) FROM PATIENT_DATA..tbCashPatient w"
            " WHERE w.IdNum = c.IdNum AND w.HospNum = c.HospNum), pa.PatientName, '') AS \"Patient Name\","
            " c.HospNum AS \"HospNum\", c.ORNum AS \"OR #\", c.ItemID AS \"Code\","
            " COALESCE(pa.Description, r.Revenue, '') AS \"Description\", c.Quantity AS \"Qty\","
            " c.IdNum AS \"IdNum\", c.CashID AS \"CashID\", c.RevenueID AS \"RevenueID\", c.PaidDate AS \"Paid\","
            " c.Amount AS \"Amount\", COALESCE(pa.refnum, '') AS \"Assess #\""
            " FROM RADIOLOGY..tbRadioCashCommunication c"
            " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = c.HospNum"
            " LEFT JOIN BUILD_FILE..tbCoRevenueCode r ON r.SectionRevenueID = c.RevenueID"
            " AND r.RevenueID = c.ItemID"
            " LEFT JOIN BILLING..tbCashAssessment pa ON pa.TransNum = (SELECT MIN(a2.TransNum)"
            " FROM BILLING..tbCashAssessment a2 WHERE a2.ORNumber = c.ORNum AND a2.ItemID = c.ItemID"
            " AND a2.SectionRevenueID = c.RevenueID)"
            " WHERE c.CashID IN (%1) AND c.CreditMemoNo IS NULL AND c.ChargedDate IS NULL"
            " ORDER BY c.PaidDate DESC, c.ORNum, c.CashID LIMIT ?")
            .arg(hits),
        args + QVariantList{listRows(a)});
}

// Visit number: the visit's clinical summary, its chief complaint and
// admission diagnosis, as the wards keep them (an admission's brief history,
// or an out-patient visit's, which has no diagnosis). It stands in for the
// laboratory's procedure of that name, which this department's server does
// not hold; no row when the visit has no summary.
Result clinicalSummary(Database& d, const ProcArgs& a)
{
    const QString visit = a.text(0).trimmed();
    return d.query(QStringLiteral("SELECT ChiefComplaint, AdmDiagnosis FROM PATIENT_DATA..tbPatientHistory"
                                  " WHERE IDNum = ? UNION ALL SELECT ChiefComplaints, CAST(NULL AS TEXT)"
                                  " FROM PATIENT_DATA..tbOutPatientHistory WHERE IDNum = ?"),
                   {visit, visit});
}

void radiologyAssessment(Database& d)
{
    // The cashier's paid items of a section, by patient.
    d.createIndex("RADIOLOGY..tbRadioCashCommunication", "ix_RadioCash_Section", "RevenueID, HospNum");
}

} // namespace

void registerAssessment()
{
    registerAssessmentSchema();
    db::Migrations::add({"RADIOLOGY", 22, "the cashier's paid items by section and patient", radiologyAssessment});
    using db::Need;
    Procedures::addRowLocked("RADIOLOGY..spRadio_AssessmentEntry",
                             Need::right(kRightAssessment).actorOrApproverAt(7).actorOrNobodyAt(25), assessmentEntry);
    Procedures::add("RADIOLOGY..spRadio_AssessmentStatusNew", Need::reads(), assessmentStatus);
    // The status list's revoke, in the name of the user who revokes.
    // The approver is named where the section confirms saves.
    Procedures::add("RADIOLOGY..spAssess_Revoke", Need::right(kRightAssessmentStatus).actorAt(3).approvedIfNamedAt(5),
                    assessRevoke);
    Procedures::add("Radiology.dbo.spRadio_AssessmentReprint", Need::reads(), assessmentReprint);
    Procedures::add("RADIOLOGY..spRadiology_AssessmentStatus", Need::reads(), sectionAssessmentStatus);
    Procedures::add("spGlobal_CashCommunication", Need::reads(), cashCommunication);
    Procedures::add("laboratory..Lab_reprint_forPHIC", Need::reads(), clinicalSummary);
}

} // namespace talvir::server
