// The ward's screens over ten years of ward requests (filled by the notices
// topic: a million and a half processed, a few still waiting): the pending
// queue of one section and of every section, each with its patients, file
// numbers, printed status and exam names; and the revocation of a waiting
// request, which writes the request and its log book entry.
#include "platform/db/database.h"
#include "scale.h"
#include "ward/wardrequests.h"
#include <stdexcept>

namespace talvir::bench {

namespace {

void fill(db::Database&, Native&)
{
    // The notices topic's ward requests and log book are the queue's rows.
}

// The queue's own statement, without the exam names and ages the procedure
// adds from the exam masters: the visit's columns looked up row by row, as
// the procedure does.
constexpr QLatin1String kQueue(
    "SELECT n.HospNum, n.IDNum, m.LastName, m.FirstName, m.MiddleName, n.ItemID, n.RequestDate, m.BirthDate,"
    " COALESCE((SELECT p.AdmDate FROM PATIENT_DATA..tbPatient p WHERE p.IdNum = n.IDNum),"
    " (SELECT o.AdmDate FROM PATIENT_DATA..tbOutPatient o WHERE o.IdNum = n.IDNum)),"
    " (SELECT p.RoomID FROM PATIENT_DATA..tbPatient p WHERE p.IdNum = n.IDNum), n.Remarks,"
    " CASE WHEN EXISTS (SELECT 1 FROM PATIENT_DATA..tbPatient p WHERE p.IdNum = n.IDNum) THEN 'I' ELSE 'O' END,"
    " n.RequestNum, n.StationID, CASE WHEN EXISTS (SELECT 1 FROM STATION..tbNurseLogBook l"
    " WHERE l.RequestNum = n.RequestNum AND l.RequestPrintDate IS NOT NULL) THEN 'Y' ELSE '' END, n.RevenueID,"
    " f.FileNum FROM STATION..tbNurseCommunicationFile n"
    " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = n.HospNum"
    " LEFT JOIN RADIOLOGY..tbRadioFileNum f ON f.RevenueID = n.RevenueID AND f.HospNum = n.HospNum"
    " WHERE n.ProcessDate IS NULL AND COALESCE(n.RECORDSTATUS, '') <> 'R'");

// The section numbers the workstations use, in turn, and the revenue ids of
// those sections in the demo department.
QString sectionNumber(int i)
{
    static const char* const numbers[] = {"1", "2", "3", "4", "5", "6", "7"};
    return QLatin1String(numbers[i % 7]);
}

QString revenueOfNumber(int i)
{
    static const char* const ids[] = {"CT", "XR", "US", "MR", "MM", "WC", "NU"};
    return QLatin1String(ids[i % 7]);
}

// Run i's own waiting ward request of an admission of the fill, with its
// log book entry, as the ward writes them.
constexpr QLatin1String kWardRequest(
    "INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID, ReferenceNum,"
    " StationID, Stat, Reason, RequestedBy, RequestDate) VALUES (?, ?, ?, 'XR', 'XE000001', ?, '3F', 'N',"
    " 'Cough', 'N1001', '2026-12-12 09:00:00')");
constexpr QLatin1String kWardLogBook(
    "INSERT INTO STATION..tbNurseLogBook (IdNum, HospNum, ItemID, RevenueID, RequestDate, RequestNum, ReferenceNum)"
    " VALUES (?, ?, 'XE000001', 'XR', '2026-12-12 09:00:00', ?, ?)");

ward::QueueRow waitingWardRequest(const QString& request, int i)
{
    ward::QueueRow row;
    row.cells = QStringList(ward::ColERNum + 1, QString());
    row.cells[ward::ColHospNum] = patientNum(spread(i, tenYears::patients));
    row.cells[ward::ColIdNum] = QStringLiteral("A%1").arg(spread(i, tenYears::patients), 8, 10, QChar(u'0'));
    row.cells[ward::ColItemID] = QStringLiteral("XE000001");
    row.cells[ward::ColRequestNum] = request;
    row.cells[ward::ColRevenueID] = QStringLiteral("XR");
    return row;
}

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    ops.push_back({"pending ward-request queue of a section", Kind::List,
                   [](Database& d, int i) { d.call("RADIOLOGY..spRadio_NurseRequest", {sectionNumber(i)}); },
                   [](Native& n, int i) {
                       n.run(QStringLiteral("%1 AND n.RevenueID = ? ORDER BY n.RequestDate, n.CommID").arg(kQueue),
                             {revenueOfNumber(i)});
                   }});
    ops.push_back({"pending ward-request queue of all sections", Kind::List,
                   [](Database& d, int) { d.call("RADIOLOGY..spRadio_NurseRequest_AllSecs"); },
                   [](Native& n, int) {
                       n.run(QStringLiteral("%1 ORDER BY n.RequestDate, n.CommID").arg(kQueue));
                   }});
    // The ward's request is written first (untimed); the revocation closes it
    // and writes the reason into its log book entry, in one transaction,
    // the two rows taken first.
    ops.push_back({"revocation of a waiting ward request", Kind::Save,
                   [](Database& d, int i) {
                       const ward::QueueRow row = waitingWardRequest(runKey("WR", i), i);
                       if (ward::revokeWardRequest(d, row, QStringLiteral("Duplicate order"), {"E1001", {}}) !=
                           ward::HandlingOutcome::Done)
                           throw std::runtime_error("the ward request was not revoked");
                   },
                   [](Native& n, int i) {
                       const ward::QueueRow row = waitingWardRequest(runKey("NWR", i), i);
                       const QString request = row.cell(ward::ColRequestNum);
                       const QString idNum = row.cell(ward::ColIdNum), hospNum = row.cell(ward::ColHospNum);
                       n.run(kWardRequest, {request, idNum, hospNum, request});
                       n.run(kWardLogBook, {idNum, hospNum, request, request});
                       n.beginWrite();
                       n.run("UPDATE STATION..tbNurseCommunicationFile SET RECORDSTATUS = 'R', Revoke_UserID = 'E1001',"
                             " Remarks = COALESCE(Remarks, '') || 'Revoke Reason: Duplicate order' WHERE IDNum = ?"
                             " AND ItemID = 'XE000001' AND RequestNum = ? AND ProcessDate IS NULL"
                             " AND COALESCE(RECORDSTATUS, '') <> 'R'",
                             {idNum, request});
                       n.run("UPDATE STATION..tbNurseLogBook SET ProcessBy = 'E1001', Remarks = COALESCE(Remarks, '')"
                             " || 'Revoke Reason: Duplicate order' WHERE IDNum = ? AND ItemID = 'XE000001'"
                             " AND RequestNum = ?",
                             {idNum, request});
                       n.commit();
                   },
                   [](Database& d, int i) {
                       const ward::QueueRow row = waitingWardRequest(runKey("WR", i), i);
                       const QString request = row.cell(ward::ColRequestNum);
                       const QString idNum = row.cell(ward::ColIdNum), hospNum = row.cell(ward::ColHospNum);
                       // New rows, decided by nothing read: beside other such writes, as the
                       // ward's own system writes them without the department's lock.
                       db::Transaction tx(d, db::Writers::Rows);
                       d.exec(kWardRequest, {request, idNum, hospNum, request});
                       d.exec(kWardLogBook, {idNum, hospNum, request, request});
                       tx.commit();
                   }});
    return ops;
}

} // namespace

Topic wardTopic()
{
    return {QStringLiteral("ward"), fill, 1, operations()};
}

} // namespace talvir::bench
