#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "server/schema.h"

// The procedures the main window polls for waiting work, and the holiday and
// saying of the day it shows at start-up. Each reads one indexed query.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// A ward request waits until it is processed or revoked.
constexpr QLatin1String kWaitingWard("FROM STATION..tbNurseCommunicationFile WHERE ProcessDate IS NULL"
                                     " AND COALESCE(RECORDSTATUS, '') <> 'R'");

// The day that starts at the given time's midnight, as a half-open range.
std::pair<QDateTime, QDateTime> dayOf(const QDateTime& t)
{
    const QDateTime start(t.date(), QTime(0, 0));
    return {start, start.addDays(1)};
}

Result checkCommAllSecs(Database& d, const ProcArgs&)
{
    return d.query(QStringLiteral("SELECT RevenueID, COUNT(*) AS count %1 GROUP BY RevenueID ORDER BY RevenueID")
                       .arg(kWaitingWard));
}

Result checkPending(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT COUNT(*) AS TotalPending %1 AND RevenueID = ?").arg(kWaitingWard),
                   {a.text(0)});
}

Result checkPendingAllSecs(Database& d, const ProcArgs&)
{
    return d.query(QStringLiteral("SELECT COUNT(*) AS TotalPending %1").arg(kWaitingWard));
}

Result checkPrepaid(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT RefNum, HospNum, RevenueID FROM RADIOLOGY..tbRadioPrepaidRequest"
                                  " WHERE RecognizedDate IS NULL AND RevenueID = ?"),
                   {a.text(0)});
}

Result checkPrepaidAllSecs(Database& d, const ProcArgs&)
{
    return d.query(QStringLiteral("SELECT RefNum, HospNum, RevenueID FROM RADIOLOGY..tbRadioPrepaidRequest"
                                  " WHERE RecognizedDate IS NULL"));
}

// Exams booked for the section on the given day ("mm/dd/yyyy") that no
// request was entered for yet.
Result todaySchedule(Database& d, const ProcArgs& a)
{
    const QDateTime day = text::parseDate(a.text(1));
    if (!day.isValid())
        return d.query(QStringLiteral("SELECT Sequencenum FROM RADIOLOGY..tbRadioSchedule WHERE 1 = 0"));
    const auto [from, to] = dayOf(day);
    return d.query(QStringLiteral("SELECT Sequencenum, IDNum, RevenueID, ItemID, SchedDate"
                                  " FROM RADIOLOGY..tbRadioSchedule WHERE RevenueID = ? AND SchedDate >= ?"
                                  " AND SchedDate < ? AND COALESCE(Status, '') <> 'X'"),
                   {a.text(0), from, to});
}

Result checkCommPackages(Database& d, const ProcArgs&)
{
    return d.query(QStringLiteral("SELECT COUNT(*) AS TotalRequests FROM STATION..tbNurseLogBook"
                                  " WHERE RequestPrintDate IS NULL AND PackageCode > ''"));
}

// The section's appointments from today on that are neither present nor revoked.
Result getAppointment(Database& d, const ProcArgs& a)
{
    return d.query(
        QStringLiteral("SELECT PatientNo, PatientName, Procedure, Doctor, AppDate, AppTime AS Time, ContactNo"
                       " FROM RADIOLOGY..tbUltraAppointment WHERE RevenueID = ? AND Status IS NULL"
                       " AND AppDate >= ? ORDER BY AppDate, AppTime"),
        {a.text(0), dayOf(d.serverNow()).first});
}

// Open discharge notices that the section has not cleared.
Result dischargeNoticeCount(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT COUNT(*) AS RecCount FROM STATION..tbDischargeNotice n"
                                  " WHERE n.DischargedDate IS NULL AND NOT EXISTS (SELECT 1 FROM"
                                  " RADIOLOGY..tbDischargeClearance c WHERE c.IdNum = n.IdNum AND c.RevenueID = ?)"),
                   {a.text(0)});
}

// Today's holidays by the server's date.
Result checkIfHoliday(Database& d, const ProcArgs&)
{
    const auto [from, to] = dayOf(d.serverNow());
    return d.query(QStringLiteral("SELECT Description AS HolidayName FROM BUILD_FILE..tbCoHolidays"
                                  " WHERE HolidayDate >= ? AND HolidayDate < ? ORDER BY HolidayDate"),
                   {from, to});
}

// One saying per day of the year, in turn. The department keeps no birth
// dates of its staff, so nobody is greeted.
Result sayingOfTheDay(Database& d, const ProcArgs&)
{
    const qint64 count = d.scalar(QStringLiteral("SELECT COUNT(*) FROM BUILD_FILE..tbSayingOfTheDay")).toLongLong();
    if (count == 0)
        return d.query(
            QStringLiteral("SELECT '' AS Bpipol, Saying AS SAYING, Verse AS verse FROM BUILD_FILE..tbSayingOfTheDay"));
    const qint64 offset = d.serverNow().date().dayOfYear() % count;
    return d.query(QStringLiteral("SELECT '' AS Bpipol, Saying AS SAYING, Verse AS verse"
                                  " FROM BUILD_FILE..tbSayingOfTheDay ORDER BY SayingID LIMIT 1 OFFSET ?"),
                   {offset});
}

// A clerk's current charge-slip number in a section that numbers its slips
// per clerk (X-ray, CT scan, ultrasound, found by the section's revenue id):
// written, or moved on, for the clerk, with the administrator who confirmed
// it beside (the fourth argument; empty or absent when nobody was asked). A
// number that any clerk of the section
// already holds is refused, and the answer's Saved is 0; nothing is written
// then. The check and the write are one transaction, so two clerks saving the
// same number at once never both get it.
Result insertUpdateChargeSlip(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QString number = a.text(1).trimmed();
    const QString employee = a.text(2).trimmed();
    const QString approverCode = a.text(3).trimmed();
    const QVariant approver = approverCode.isEmpty() ? QVariant() : QVariant(approverCode);
    if (number.isEmpty() || employee.isEmpty())
        throw db::DbError(QStringLiteral("RADIOLOGY..spRadio_InsertUpdateChargeSlip: a number and a clerk are needed"));
    static const std::pair<const char*, const char*> kTables[] = {
        {"XRay", "RADIOLOGY..tbXRChargeSlip"},
        {"CTScan", "RADIOLOGY..tbCTChargeSlip"},
        {"Ultrasound", "RADIOLOGY..tbULChargeSlip"},
    };
    QString table;
    for (const auto& [column, name] : kTables) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM RADIOLOGY..tbradiorevenuecodes WHERE %1 = ?")
                                .arg(QLatin1String(column));
        if (d.scalar(sql, {revenueId}).toInt() > 0) {
            table = QLatin1String(name);
            break;
        }
    }
    if (table.isEmpty())
        throw db::DbError(QStringLiteral("RADIOLOGY..spRadio_InsertUpdateChargeSlip: the section %1 does not number "
                                         "its charge slips per clerk")
                              .arg(revenueId));
    db::Transaction tx(d);
    // A number is the clerk's only while no clerk of any section holds it.
    for (const auto& [column, name] : kTables)
        if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ChargeSlipNum = ?").arg(QLatin1String(name)),
                     {number})
                .toInt() > 0)
            return d.query(QStringLiteral("SELECT 0 AS Saved"));
    if (d.exec(QStringLiteral("UPDATE %1 SET ChargeSlipNum = ?, ApprovedBy = ? WHERE EmpId = ?").arg(table),
               {number, approver, employee}) == 0)
        d.exec(QStringLiteral("INSERT INTO %1 (EmpId, ChargeSlipNum, ApprovedBy) VALUES (?, ?, ?)").arg(table),
               {employee, number, approver});
    tx.commit();
    return d.query(QStringLiteral("SELECT 1 AS Saved"));
}

} // namespace

void registerNoticesProcedures()
{
    // The approver is named where the section confirms saves.
    Procedures::add("RADIOLOGY..spRadio_InsertUpdateChargeSlip", db::Need::right(2).actorAt(2).approvedIfNamedAt(3),
                    insertUpdateChargeSlip);
    Procedures::add("Radiology..spRadio_CheckComm_AllSecs", db::Need::reads(), checkCommAllSecs);
    Procedures::add("RADIOLOGY..spRadio_CheckPending", db::Need::reads(), checkPending);
    Procedures::add("RADIOLOGY..spRadio_CheckPending_AllSecs", db::Need::reads(), checkPendingAllSecs);
    Procedures::add("RADIOLOGY..spRadio_CheckPrepaidRequest", db::Need::reads(), checkPrepaid);
    Procedures::add("RADIOLOGY..spRadio_CheckPrepaidRequest_AllSecs", db::Need::reads(), checkPrepaidAllSecs);
    Procedures::add("RADIOLOGY..spRadio_GetTodaySchedule", db::Need::reads(), todaySchedule);
    Procedures::add("Radiology..Radio_CheckCommPackages", db::Need::reads(), checkCommPackages);
    Procedures::add("Radiology..spUltra_GetAppointment", db::Need::reads(), getAppointment);
    Procedures::add("Radiology..spRadio_LoadDischargeNoticeCount", db::Need::reads(), dischargeNoticeCount);
    Procedures::add("Radiology..CheckIfHoliday", db::Need::reads(), checkIfHoliday);
    Procedures::add("BUILD_FILE..sp_GetSayingOfTheDay", db::Need::reads(), sayingOfTheDay);
}

} // namespace talvir::server
