// The patient's ledger and the daily section reports over the in-patient
// topic's ten years of charge lines (5,000,000): an admission's ledger
// prepared under its print key and read back as the report reads it, the
// reprint list of its charges in a section, its
// statement-of-account row, and a day's in-patient census.
#include "platform/db/database.h"
#include "requests/reprint.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// Worked out during static initialisation, so whatever sized() reads must be ready before main
// starts. It has to agree with the number of admissions filled, or the operations would ask for
// numbers that do not exist.
const qint64 kAdmissions = sized(300'000); // the look-ups' fill
// Comes to 3650, without the leap days, so offsets below it stop at 28 December 2025.
constexpr qint64 kDays = 10 * 365;       // the in-patient topic's charges span ten years from 2016

// Pads the number with zeros to eight digits after the letter: 42 becomes A00000042. The width is
// a minimum, so a longer number is not cut. The text must match the filled IdNum exactly.
QString admission(qint64 i)
{
    return QStringLiteral("A%1").arg(i, 8, 10, QChar(u'0'));
}
QDate day(int i)
{
    return QDate(2016, 1, 1).addDays(spread(i, kDays));
}

// Adds nothing, because the operations work on charge lines that the in-patient topic has already
// filled.
void fill(db::Database&, Native&) {}

// Pairs each application path with native SQL for the same admission or day. Two of the operations
// write as well as read: the ledger and the census prepare print rows, so the print tables grow as
// they run.
std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    ops.push_back({"ledger of an admission, prepared and read", Kind::List,
                   [](Database& d, int i) {
                       // The call writes the ledger lines and answers with the key they were
                       // stored under. The key is taken from the first row, so the call must
                       // return one before the read below can happen.
                       const qint64 key = d.call("RADIOLOGY..spRadio_Ledger",
                                                 {"I", admission(spread(i, kAdmissions)), "XR", "E1001"})
                                              .first()
                                              .toLongLong("PrintKey");
                       // The key keeps this preparation's lines apart from those of other runs,
                       // and PrintLine restores their order, which a table does not keep by
                       // itself.
                       d.query("SELECT TransDate, RefNum, ItemID, Description, Quantity, Debit, Credit"
                               " FROM RADIOLOGY..tbRadioLedgerPrint WHERE PrintKey = ? ORDER BY PrintLine",
                               {key});
                   },
                   [](Native& n, int i) {
                       // Reads the charges directly and prepares nothing. Cancelled charges are
                       // not filtered out; they come back with their CancelDate, unlike in the
                       // census below.
                       n.run("SELECT ChargeDate, RefNum, ItemID, Description, Quantity, Amount, CancelDate"
                             " FROM RADIOLOGY..tbRadioCharge WHERE IdNum = ? AND SectionRevenueID = 'XR'"
                             " ORDER BY ChargeDate, ChargeID",
                             {admission(spread(i, kAdmissions))});
                   }});
    ops.push_back({"reprint list of a patient's charges in a section", Kind::List,
                   [](Database& d, int i) { reprintLines(d, "XR", admission(spread(i, kAdmissions))); },
                   [](Native& n, int i) {
                       // ChargeID orders charges that share a ChargeDate, so their sequence is the
                       // same on every run.
                       n.run("SELECT RefNum, ChargeDate, ItemID, Description, Quantity, Amount, UserID"
                             " FROM RADIOLOGY..tbRadioCharge WHERE IdNum = ? AND SectionRevenueID = 'XR'"
                             " ORDER BY ChargeDate, ChargeID",
                             {admission(spread(i, kAdmissions))});
                   }});
    ops.push_back({"statement-of-account row", Kind::LookUp,
                   [](Database& d, int i) {
                       const QString a = admission(spread(i, kAdmissions));
                       // Patient and admission come from one spread value, so they form a fixed
                       // pair. If there were 100,000 patients, admission 250,000 would go with
                       // patient 50,000. The pairing has to follow the fill's own, since the
                       // native query matches both numbers together and finds nothing for a
                       // mismatched pair.
                       d.call("HEMODIALYSIS..sp_Hemo_PatientInfoForSOA",
                              {patientNum(spread(i, kAdmissions) % tenYears::patients), a});
                   },
                   // A number is an admission's or an out-patient visit's: both are
                   // looked up, with the account's company.
                   [](Native& n, int i) {
                       const QString a = admission(spread(i, kAdmissions));
                       const QString h = patientNum(spread(i, kAdmissions) % tenYears::patients);
                       // The out-patient half supplies NULL for the discharge date and room so
                       // that both halves of the UNION ALL have the same columns. Each half has
                       // its own two placeholders, which is why the admission and patient numbers
                       // are bound twice. A missing company leaves its column null and keeps the
                       // row.
                       n.run("SELECT v.AccountNum, m.LastName, m.FirstName, m.MiddleName, m.HouseStreet, m.Town,"
                             " m.Province, c.Company, m.HospNum, v.AdmDate, v.DcrDate, v.RoomID"
                             " FROM (SELECT HospNum, AccountNum, AdmDate, DcrDate, RoomID FROM PATIENT_DATA..tbPatient"
                             " WHERE IdNum = ? AND HospNum = ? UNION ALL SELECT HospNum, AccountNum, AdmDate, NULL, NULL"
                             " FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ? AND HospNum = ?) v"
                             " JOIN PATIENT_DATA..tbMaster m ON m.HospNum = v.HospNum"
                             " LEFT JOIN BUILD_FILE..tbCoCompany c ON c.AccountNum = v.AccountNum",
                             {a, h, a, h});
                   }});
    ops.push_back({"in-patient daily census of a day, prepared", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_DailyIn_ZELKAN", {"2", day(i), "E1001"});
                   },
                   // The day's in-patient lines written under a print key with the
                   // patient's name, the room's station and the doctor's name, each
                   // line's own (as the fill's lines all name them).
                   [](Native& n, int i) {
                       // The insert has to stand between beginWrite and the commit, as this side
                       // stores its census lines just as the procedure's side prepares its own.
                       n.beginWrite();
                       // The key is -1 - i, so run 0 writes under -1 and run 7 under -8: always
                       // negative, and different for each i. The day is bound twice, as ReportDay
                       // and as the lower bound, with the next midnight as the exclusive upper
                       // bound. The left joins keep a charge whose patient, room or doctor is
                       // missing, and a name joined from a NULL part becomes NULL.
                       n.run("INSERT INTO RADIOLOGY..tbRadioDailyPrint (PrintKey, PreparedAt, UserID, PatientType,"
                             " ReportDay, RevenueID, TransDate, RefNum, RequestNum, HospNum, IdNum, PatientName,"
                             " Station, Doctor, ItemID, Description, Quantity, Amount)"
                             " SELECT CAST(? AS BIGINT), ?, 'E1001', 'I', ?, c.SectionRevenueID, c.ChargeDate, c.RefNum,"
                             " c.RequestNum, m.HospNum, c.IdNum, m.LastName || ', ' || m.FirstName || ' ' || m.MiddleName,"
                             " r.StationID, dr.LastName || ', ' || dr.FirstName, c.ItemID, c.Description, c.Quantity,"
                             " c.Amount FROM RADIOLOGY..tbRadioCharge c"
                             " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = c.HospNum"
                             " LEFT JOIN BUILD_FILE..tbCoroom r ON r.RoomID = c.RoomID"
                             " LEFT JOIN BUILD_FILE..tbCoDoctor dr ON dr.DoctorID = c.DoctorID"
                             " WHERE c.SectionRevenueID = 'XR' AND c.ChargeDate >= ? AND c.ChargeDate < ?"
                             " AND c.CancelDate IS NULL AND c.PatientType = 'I' ORDER BY c.ChargeDate, c.ChargeID",
                             {-1 - i, n.serverNow(), day(i).toString("yyyy-MM-dd 00:00:00"),
                              day(i).toString("yyyy-MM-dd 00:00:00"), day(i).addDays(1).toString("yyyy-MM-dd 00:00:00")});
                       n.commit();
                   }});
    return ops;
}

} // namespace

// Run this topic after the in-patient fill and the look-ups' fill; its own fill step is empty, and
// the operations only name rows that those have written.
Topic ledgerTopic()
{
    return {QStringLiteral("ledger"), fill, 1, operations()};
}

} // namespace talvir::bench
