// The ward's orders filed from radiology over ten years: pharmacy, central
// supply and laboratory items in the nursing station's log book beside the
// ward requests of the notices topic. What the order forms run on it: the two
// checks against a patient's earlier orders that every item and exam entered
// asks, and the saves of a pharmacy order and of a laboratory order.
#include "common/session.h"
#include "orders/orderrules.h"
#include "platform/db/database.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// Fills the nursing station's log book with ward orders and measures what entering an order costs:
// two checks for an earlier order of the same item, and the saves of a pharmacy and a laboratory
// order. Admission, item, department and date all come from the order's number, so the checks can
// pick a number and rebuild the keys of a filled row. The saves write under run keys instead,
// through the order functions on one side and a bare insert in a transaction on the other.
const qint64 kOrders = sized(900'000);
const qint64 kAdmissions = sized(90'000);

// The order matches the prefixes in item, as both are picked by i % 3: PH goes with 21, CS with 31
// and LB with LB.
const char* const kDepartments[] = {"PH", "CS", "LB"};

// Wraps after kAdmissions, so at full size an admission has ten orders: orders 5 and 90,005 both
// belong to 300005.
QString admission(qint64 i)
{
    return QString::number(300000 + i % kAdmissions);
}

// Prefix and number turn separately, which gives 1,200 codes before they repeat. At full size the
// admissions wrap after 90,000 orders, a multiple of 1,200, so the ten orders of an admission are
// all for the same item: orders 5 and 90,005 are both LB005.
QString item(qint64 i)
{
    // The pharmacy's, central supply's and laboratory's own codes.
    static const char* const prefixes[] = {"21", "31", "LB"};
    return QStringLiteral("%1%2").arg(QLatin1String(prefixes[i % 3])).arg(i % 400, 3, 10, QLatin1Char('0'));
}

// Takes the order's share of the ten years as a fraction, so orders of one day still differ in
// their time. Order numbers below kOrders stay short of 2025-12-29 08:00.
QDateTime day(qint64 i)
{
    const QDateTime start(QDate(2016, 1, 1), QTime(8, 0));
    return start.addSecs(qint64(double(i) / double(kOrders) * 3650.0 * 86400.0));
}

void fill(db::Database&, Native& n)
{
    // Ordered items: all but the last few processed.
    n.bulk("STATION..tbNurseLogBook",
           {"IdNum", "HospNum", "ItemID", "RevenueID", "PatientType", "Quantity", "Amount", "RequestDate",
            "ProcessDate", "UserID", "RequestingSection"},
           kOrders, [](qint64 i, QVariantList& r) {
               // Orders are processed an hour after they are requested, except the last 50, whose
               // ProcessDate stays null. At full size these begin at order 899,950.
               r << admission(i) << patientNum(i % tenYears::patients) << item(i) << QLatin1String(kDepartments[i % 3])
                 << "I" << 1 << 10 << day(i) << (i + 50 >= kOrders ? QVariant() : QVariant(day(i).addSecs(3600)))
                 << "E1002"
                 << "XR";
           });
}

// A patient's earlier order of the item, still waiting, and processed today.
constexpr QLatin1String kWaiting("SELECT RequestDate, ItemID FROM STATION..tbNurseLogBook WHERE IdNum = ? AND ItemID = ?"
                                 " AND RevenueID = ? AND ProcessDate IS NULL AND COALESCE(Status, '') <> 'C'"
                                 " ORDER BY RequestDate DESC");
// The day is given as a half-open range, from one midnight up to but without the next, so an order
// processed in the day's last second counts and one at the following midnight does not. Orders
// with a null Status are kept.
constexpr QLatin1String kProcessedToday(
    "SELECT ProcessDate, ItemID FROM STATION..tbNurseLogBook WHERE IdNum = ? AND ItemID = ? AND RevenueID = ?"
    " AND ProcessDate >= ? AND ProcessDate < ? AND COALESCE(Status, '') <> 'C' ORDER BY ProcessDate DESC");
// Takes seven values in this order: HospNum, IdNum, ItemID, Quantity, SectionID, RequestDate and
// RevenueID. The rest are constants, so a new placeholder needs a new value at its place in both
// saves.
constexpr QLatin1String kInsert(
    "INSERT INTO STATION..tbNurseLogBook (HospNum, IdNum, PatientType, ItemID, Amount, Quantity, DosageID,"
    " SectionID, RequestDate, RevenueID, AttendingDr, Pos12, UserID, Remarks, ItemDescription, RequestingSection,"
    " Stat, OrderFlag, SpecimenID, AMPickUp, Portable, Pos22, RequestingDoctor, Pos24)"
    " VALUES (?, ?, 'I', ?, 10, ?, 'BID', ?, ?, ?, 'DR005', '', 'E1001', '', 'ITEM', 'XR', 'N', '0', '', '0', '0',"
    " '', '', 0)");

// The line is the number that item turns into a code, so its remainder by 3 has to fit the
// department passed beside it: 0 and 3 give pharmacy codes 21000 and 21003, 2 and 5 give LB002 and
// LB005.
orders::LogBookEntry entry(int i, int line, const char* department)
{
    orders::LogBookEntry e;
    e.hospNum = patientNum(spread(i, tenYears::patients));
    // The key comes from the run number, and the insert on the bare side uses the same one, not an
    // admission from fill.
    e.idNum = runKey("ORD", i);
    e.patientKind = QStringLiteral("I");
    e.itemCode = item(line);
    e.amount = QStringLiteral("10");
    // A laboratory exam is ordered once a row; the pharmacy's items by two.
    e.laboratory = QLatin1String(department) == QLatin1String("LB");
    e.quantity = e.laboratory ? QStringLiteral("1") : QStringLiteral("2");
    e.dosage = QStringLiteral("BID");
    e.section = QLatin1String(department);
    e.department = QLatin1String(department);
    e.attendingDoctor = QStringLiteral("DR005");
    // Taken from the running session, so that session needs its user code set before the saves
    // run.
    e.requestedBy = session().gUserCode;
    e.remarks = QStringLiteral("PATIENT'S OWN");
    e.description = QStringLiteral("ITEM");
    e.requestingSection = QStringLiteral("XR");
    return e;
}

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    // Two checks are made for each of the three departments, which with the two saves below comes
    // to eight operations.
    for (const char* department : kDepartments) {
        // Copied into the lambdas, which are called long after the loop has moved on.
        const QString dept = QLatin1String(department);
        ops.push_back({QStringLiteral("%1 order already requested for the patient").arg(dept), Kind::List,
                       [dept](Database& d, int i) {
                           // The order picked sets admission and item, but the department is the
                           // loop's. As the item's code follows k % 3, a check finds rows only
                           // where the two agree: order 5, item LB005, has none under PH. So the
                           // checks time misses as well as hits.
                           const qint64 k = spread(i, kOrders);
                           d.call("STATION..Nurse_CheckExamStatus", {admission(k), item(k), dept});
                       },
                       [dept](Native& n, int i) {
                           const qint64 k = spread(i, kOrders);
                           n.run(kWaiting, {admission(k), item(k), dept});
                       }});
        ops.push_back({QStringLiteral("%1 order processed today for the patient").arg(dept), Kind::List,
                       [dept](Database& d, int i) {
                           const qint64 k = spread(i, kOrders);
                           d.call("STATION..Nurse_CheckExam_Posted", {admission(k), item(k), dept});
                       },
                       [dept](Native& n, int i) {
                           const qint64 k = spread(i, kOrders);
                           // The day comes from the server's clock, not the client's, and is read
                           // in each run, so its cost belongs to the bare side's time.
                           const QDate today = n.serverNow().date();
                           n.run(kProcessedToday, {admission(k), item(k), dept, QDateTime(today, QTime(0, 0)),
                                                   QDateTime(today.addDays(1), QTime(0, 0))});
                       }});
    }
    ops.push_back({"pharmacy order save, two items", Kind::Save,
                   [](Database& d, int i) { orders::postOrders(d, {entry(i, 0, "PH"), entry(i, 3, "PH")}); },
                   [](Native& n, int i) {
                       n.beginWrite();
                       // Read once, so both lines of the order bear the same request time.
                       const QDateTime now = n.serverNow();
                       for (int line : {0, 3})
                           n.run(kInsert, {patientNum(spread(i, tenYears::patients)), runKey("ORD", i), item(line), 2,
                                           "PH", now, "PH"});
                       n.commit();
                   }});
    ops.push_back({"laboratory order save, two exams and the patient's state", Kind::Save,
                   [](Database& d, int i) {
                       orders::OrderPatient p;
                       // The same key as in the entries below, so the state written belongs to the
                       // patient of these two exams.
                       p.idNum = runKey("ORD", i);
                       p.kind = QStringLiteral("I");
                       orders::postLabOrders(d, {entry(i, 2, "LB"), entry(i, 5, "LB")}, {{p, {}}});
                   },
                   [](Native& n, int i) {
                       // The patient's state and the two exams are one transaction, so neither is
                       // kept without the other.
                       n.beginWrite();
                       const QDateTime now = n.serverNow();
                       // The bare client counts rows read, not rows changed: ask first.
                       if (n.run("SELECT 1 FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?", {runKey("ORD", i)}) == 0)
                           n.run("INSERT INTO PATIENT_DATA..tbPatient2 (transplantID, dialysisID, IdNum)"
                                 " VALUES ('0', '0', ?)",
                                 {runKey("ORD", i)});
                       else
                           n.run("UPDATE PATIENT_DATA..tbPatient2 SET transplantID = '0', dialysisID = '0'"
                                 " WHERE IdNum = ?",
                                 {runKey("ORD", i)});
                       // The quantity is 1 here and 2 for the pharmacy, as entry sets it for the
                       // two kinds of order. The section, HEM, differs from the department LB.
                       for (int line : {2, 5})
                           n.run(kInsert, {patientNum(spread(i, tenYears::patients)), runKey("ORD", i), item(line), 1,
                                           "HEM", now, "LB"});
                       n.commit();
                   }});
    return ops;
}

} // namespace

Topic ordersTopic()
{
    return {QStringLiteral("orders"), fill, 1, operations()};
}

} // namespace talvir::bench
