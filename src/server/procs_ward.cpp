#include "platform/base/age.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/furtherneed.h"
#include "server/schema.h"
#include "server/sectiontables.h"
#include <algorithm>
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
    const int nameAt = 6, ageAt = 15;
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
        const QDateTime birth = r.dateTime(QStringLiteral("BirthDate"));
        values[ageAt] = birth.isValid() ? QString::number(ageInYears(birth.date(), today)) : QString();
        out.push_back(std::move(values));
    }
    return Result::make(rows.columns(), out);
}

// The waiting requests oldest first by the date each was requested, as read
// (on SQLite the ward's system may have written it in any form the program
// reads, which sort apart as text), then in the order they were written; a
// request date that cannot be read comes last.
Result oldestFirst(const Result& rows)
{
    struct Keyed {
        QDateTime at;
        qint64 commId;
        const db::Row* row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (const db::Row& r : rows)
        keyed.push_back({r.dateTime(QStringLiteral("RequestDate")), r.toLongLong(QStringLiteral("CommID")), &r});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.at.isValid() != b.at.isValid())
            return a.at.isValid();
        if (a.at != b.at)
            return a.at < b.at;
        return a.commId < b.commId;
    });
    std::vector<db::Row> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed)
        out.push_back(*k.row);
    return Result(rows.columns(), std::move(out));
}

// Section number ("1" to "7"): the ward requests that wait for the section,
// oldest first. No rows for a number no section has.
Result nurseRequest(Database& d, const ProcArgs& a)
{
    const SectionTables* section = sectionOfNumber(a.text(0).trimmed());
    const QString revenueId = section ? revenueIdOfSection(d, *section) : QString();
    return withNamesAndAges(d, oldestFirst(d.query(
                                   QStringLiteral("%1%2 AND n.RevenueID = ? ORDER BY n.RequestDate, n.CommID")
                                       .arg(kQueue, kWaiting),
                                   {revenueId})));
}

// The ward requests that wait for any section, oldest first.
Result nurseRequestAllSecs(Database& d, const ProcArgs&)
{
    return withNamesAndAges(
        d, oldestFirst(d.query(QStringLiteral("%1%2 ORDER BY n.RequestDate, n.CommID").arg(kQueue, kWaiting))));
}

// Section revenue id, visit number: the visit's ward requests that wait for
// the section, as its request form lists them.
Result nurseRequestForm(Database& d, const ProcArgs& a)
{
    return withNamesAndAges(
        d, oldestFirst(d.query(QStringLiteral("%1%2 AND n.RevenueID = ? AND n.IDNum = ? ORDER BY n.RequestDate, n.CommID")
                                   .arg(kQueue, kWaiting),
                               {a.text(0).trimmed(), a.text(1).trimmed()})));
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

QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// "Nurse Requests" opens the queue; a user without "Request Cancellation"
// revokes a ward request only with an administrator's approval.
constexpr int kQueueRight = 25;
constexpr int kRevokeRight = 15;

// Employee code, approving administrator (empty where the user holds the
// right to revoke), the remark to append, admission or visit number, item,
// request number: the waiting ward request revoked, in the queue's file and
// in the ward's log book. Only a request that still waits is closed; the
// remark follows the remarks, or stands alone where there were none.
// Changed answers 0 when it no longer waits.
Result revokeWardRequest(Database& d, const ProcArgs& a)
{
    const QString approver = a.text(1).trimmed();
    if (approver.isEmpty())
        server::judgeFurther(d, QStringLiteral("STATION..spRadio_RevokeWardRequest"), db::Need::right(kRevokeRight), a);
    else
        server::judgeFurther(d, QStringLiteral("STATION..spRadio_RevokeWardRequest"),
                             db::Need::anyUser().approvedByAdministratorAt(1), a);
    const QString employee = a.text(0).trimmed();
    const QVariantList key{a.text(3).trimmed(), a.text(4).trimmed(), a.text(5).trimmed()};
    const int changed = d.exec(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RECORDSTATUS = 'R',"
                                              " Revoke_UserID = ?, RevokeApprover = ?,"
                                              " Remarks = COALESCE(Remarks, '') || ? WHERE IDNum = ? AND ItemID = ?"
                                              " AND RequestNum = ? AND ProcessDate IS NULL"
                                              " AND COALESCE(RECORDSTATUS, '') <> 'R'"),
                               QVariantList{employee, orNull(approver), a.text(2)} + key);
    if (changed > 0)
        d.exec(QStringLiteral("UPDATE STATION..tbNurseLogBook SET ProcessBy = ?, Remarks = COALESCE(Remarks, '') || ?"
                              " WHERE IDNum = ? AND ItemID = ? AND RequestNum = ?"),
               QVariantList{employee, a.text(2)} + key);
    return Result::make({QStringLiteral("Changed")}, {{changed}});
}

// Employee code, approving administrator, admission or visit number, item,
// request number: who recognised the ward's credit memo.
Result wardCreditMemoBy(Database& d, const ProcArgs& a)
{
    d.exec(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET CreditMemoBy = ?, CreditMemoApprover = ?"
                          " WHERE IDNum = ? AND ItemID = ? AND RequestNum = ?"),
           {a.text(0).trimmed(), orNull(a.text(1).trimmed()), a.text(2).trimmed(), a.text(3).trimmed(),
            a.text(4).trimmed()});
    return {};
}

// Admission or visit number, chief complaint: the complaint the queue's
// clerk completed, in the admission's or the visit's history.
Result updateChiefComplaint(Database& d, const ProcArgs& a)
{
    const QString visit = a.text(0).trimmed();
    const int changed =
        d.exec(text::IsNumeric(visit) ? QStringLiteral("UPDATE PATIENT_DATA..tbPatientHistory SET ChiefComplaint = ? WHERE IDNum = ?")
                         : QStringLiteral("UPDATE PATIENT_DATA..tbOutPatientHistory SET ChiefComplaints = ? WHERE IDNum = ?"),
               {a.text(1).trimmed(), visit});
    return Result::make({QStringLiteral("Changed")}, {{changed}});
}

} // namespace

void registerWardProcedures()
{
    db::Procedures::add("RADIOLOGY..spRadio_NurseRequest", db::Need::reads(), nurseRequest);
    db::Procedures::add("RADIOLOGY..spRadio_NurseRequest_AllSecs", db::Need::reads(), nurseRequestAllSecs);
    db::Procedures::add("RADIOLOGY..spRadio_NurseRequestForm", db::Need::reads(), nurseRequestForm);
    db::Procedures::add("RADIOLOGY..spRadio_NurseRequestByNumber", db::Need::reads(), nurseRequestByNumber);
    // The queue's own writes. The revocation judges its approver itself: it
    // has one only where the user lacks the right to revoke. What decides
    // its writes is the request's own update (only a request still waiting
    // is revoked): revocations of other requests run beside each other.
    db::Procedures::addRowLocked("STATION..spRadio_RevokeWardRequest",
                                 db::Need::right(kQueueRight).actorAt(0).approvedIfNamedAt(1), revokeWardRequest);
    db::Procedures::add("STATION..spRadio_WardCreditMemoBy",
                        db::Need::right(kQueueRight).actorAt(0).approvedByAdministratorAt(1), wardCreditMemoBy);
    db::Procedures::add("PATIENT_DATA..spRadio_UpdateChiefComplaint", db::Need::right(kQueueRight),
                        updateChiefComplaint);
}

void registerWard()
{
    registerWardSchema();
    registerWardProcedures();
}

} // namespace talvir::server
