#include "platform/base/age.h"
#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/sectiontables.h"
#include <map>

// The pending ward-request queue: the ward requests that wait for a section,
// or for every section, with the patient's details in the column order the
// queue reads them by position.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Result;

namespace {

// Columns 1 to 33 of the queue (column 0 is the grid's selector). The
// columns the queue does not read carry what helps a reader of the rows.
// The visit's columns are looked up row by row: joined, a planner that
// misjudges how few requests wait may walk every admission and out-patient
// visit in number order to merge them with the queue (seconds, once a few
// visit numbers of the queue sort after the admissions').
constexpr QLatin1String kQueue(
    "SELECT n.HospNum AS HospNum, n.IDNum AS IdNum, m.LastName AS LastName, m.FirstName AS FirstName,"
    " m.MiddleName AS MiddleName, n.ItemID AS ItemID, '' AS \"Procedure\", n.ReferenceNum AS ReferenceNum,"
    " n.RequestDate AS RequestDate, m.HouseStreet AS HouseStreet, m.Barangay AS Barangay, m.Town AS Town,"
    " m.Sex AS Sex, m.CivilStatus AS CivilStatus, m.BirthDate AS BirthDate, '' AS Age,"
    " COALESCE((SELECT p.AdmDate FROM PATIENT_DATA..tbPatient p WHERE p.IdNum = n.IDNum),"
    " (SELECT o.AdmDate FROM PATIENT_DATA..tbOutPatient o WHERE o.IdNum = n.IDNum)) AS AdmDate,"
    " (SELECT p.RoomID FROM PATIENT_DATA..tbPatient p WHERE p.IdNum = n.IDNum) AS RoomID,"
    " COALESCE((SELECT p.AccountNum FROM PATIENT_DATA..tbPatient p WHERE p.IdNum = n.IDNum),"
    " (SELECT o.AccountNum FROM PATIENT_DATA..tbOutPatient o WHERE o.IdNum = n.IDNum)) AS AccountNum,"
    " n.Stat AS Stat, n.Reason AS Reason, n.Remarks AS Remarks,"
    " CASE WHEN EXISTS (SELECT 1 FROM PATIENT_DATA..tbPatient p WHERE p.IdNum = n.IDNum) THEN 'I' ELSE 'O' END"
    " AS PatientType, n.RequestNum AS RequestNum,"
    " n.RequestedBy AS RequestedBy, n.isPortable AS isPortable, n.CommID AS CommID, n.StationID AS StationID,"
    " m.Province AS Province,"
    " CASE WHEN EXISTS (SELECT 1 FROM STATION..tbNurseLogBook l WHERE l.RequestNum = n.RequestNum"
    " AND l.RequestPrintDate IS NOT NULL) THEN 'Y' ELSE '' END AS Printed,"
    " n.RevenueID AS RevenueID, f.FileNum AS FileNum, '' AS ERNum"
    " FROM STATION..tbNurseCommunicationFile n"
    " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = n.HospNum"
    " LEFT JOIN RADIOLOGY..tbRadioFileNum f ON f.RevenueID = n.RevenueID AND f.HospNum = n.HospNum");
// A ward request waits until it is processed or revoked.
constexpr QLatin1String kWaiting(" WHERE n.ProcessDate IS NULL AND COALESCE(n.RECORDSTATUS, '') <> 'R'");

constexpr QLatin1String kExamName("RADIOLOGY..spRadio_OutChargeExamName");

// The rows with each request's exam name and the patient's age today.
Result withNamesAndAges(Database& d, const Result& rows)
{
    const int nameAt = 6, ageAt = 15, birthAt = 14;
    const QDate today = d.serverNow().date();
    std::map<std::pair<QString, QString>, QString> names;
    std::vector<QVariantList> out;
    out.reserve(rows.size());
    for (const db::Row& r : rows) {
        QVariantList values;
        for (int i = 0; i < r.size(); ++i)
            values << r.at(i);
        const QString item = r.text(QStringLiteral("ItemID")).trimmed();
        const QString revenue = r.text(QStringLiteral("RevenueID")).trimmed();
        auto [it, added] = names.try_emplace({revenue, item});
        if (added)
            it->second = item == u"00" ? QStringLiteral("CREDIT MEMO")
                                       : d.call(kExamName, {revenue, item}).first().text(QStringLiteral("Exam"));
        values[nameAt] = it->second;
        const QDateTime birth = r.at(birthAt).toDateTime();
        values[ageAt] = birth.isValid() ? QString::number(ageInYears(birth.date(), today)) : QString();
        out.push_back(std::move(values));
    }
    return Result::make(rows.columns(), out);
}

// Section number ("1" to "7"): the ward requests that wait for the section,
// oldest first. No rows for a number no section has.
Result nurseRequest(Database& d, const ProcArgs& a)
{
    const SectionTables* section = sectionOfNumber(a.text(0).trimmed());
    const QString revenueId = section ? revenueIdOfSection(d, *section) : QString();
    return withNamesAndAges(
        d, d.query(QStringLiteral("%1%2 AND n.RevenueID = ? ORDER BY n.RequestDate, n.CommID").arg(kQueue, kWaiting),
                   {revenueId}));
}

// The ward requests that wait for any section, oldest first.
Result nurseRequestAllSecs(Database& d, const ProcArgs&)
{
    return withNamesAndAges(d,
                            d.query(QStringLiteral("%1%2 ORDER BY n.RequestDate, n.CommID").arg(kQueue, kWaiting)));
}

// Section revenue id, visit number: the visit's ward requests that wait for
// the section, as its request form lists them.
Result nurseRequestForm(Database& d, const ProcArgs& a)
{
    return withNamesAndAges(
        d, d.query(QStringLiteral("%1%2 AND n.RevenueID = ? AND n.IDNum = ? ORDER BY n.RequestDate, n.CommID")
                       .arg(kQueue, kWaiting),
                   {a.text(0).trimmed(), a.text(1).trimmed()}));
}

// Ward request number[, section revenue id]: that request, waiting or not.
Result nurseRequestByNumber(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(1).trimmed();
    if (revenueId.isEmpty())
        return withNamesAndAges(
            d, d.query(QStringLiteral("%1 WHERE n.RequestNum = ? ORDER BY n.CommID").arg(kQueue), {a.text(0).trimmed()}));
    return withNamesAndAges(
        d, d.query(QStringLiteral("%1 WHERE n.RequestNum = ? AND n.RevenueID = ? ORDER BY n.CommID").arg(kQueue),
                   {a.text(0).trimmed(), revenueId}));
}

} // namespace

void registerWardProcedures()
{
    db::Procedures::add("RADIOLOGY..spRadio_NurseRequest", nurseRequest);
    db::Procedures::add("RADIOLOGY..spRadio_NurseRequest_AllSecs", nurseRequestAllSecs);
    db::Procedures::add("RADIOLOGY..spRadio_NurseRequestForm", nurseRequestForm);
    db::Procedures::add("RADIOLOGY..spRadio_NurseRequestByNumber", nurseRequestByNumber);
}

void registerWard()
{
    registerWardSchema();
    registerWardProcedures();
}

} // namespace talvir::server
