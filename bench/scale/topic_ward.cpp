// The ward's screens over ten years of ward requests (filled by the notices
// topic: a million and a half processed, a few still waiting): the pending
// queue of one section and of every section, each with its patients, file
// numbers, printed status and exam names.
#include "platform/db/database.h"
#include "scale.h"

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
    return ops;
}

} // namespace

Topic wardTopic()
{
    return {QStringLiteral("ward"), fill, 1, operations()};
}

} // namespace talvir::bench
