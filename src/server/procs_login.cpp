#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/setupwrite.h"
#include "server/sequences.h"

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// Dates reach the procedures as text in the forms the workstations write.
QDateTime readDateText(const QString& text)
{
    const QString t = text.trimmed();
    for (const char* f : {"MM/dd/yyyy hh:mm:ss", "M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm:ss ap", "MM/dd/yyyy",
                          "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

Result userLogin(Database& d, const ProcArgs& a)
{
    // sequence, employee id, remarks, log-in time, log-out time
    QString seq = a.text(0).trimmed();
    QDateTime at = readDateText(a.text(3));
    if (!at.isValid())
        at = d.serverNow();
    const QDateTime out = readDateText(a.text(4));
    // A drawn number and a new row: nothing read decides the write, so
    // log-ins and other such saves need not wait for each other. The
    // counter's row stays locked from the draw to the commit: the draw comes
    // last, right before the one insert.
    db::Transaction tx(d, db::Writers::Rows);
    if (seq.isEmpty())
        seq = QString::number(nextLoginSequence(d));
    d.exec(QStringLiteral(
               "INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, Remarks, LoginDate, LogOutDate) "
               "VALUES (?, ?, ?, ?, ?)"),
           {seq.toLongLong(), a.text(1), a.text(2), at, out.isValid() ? QVariant(out) : QVariant()});
    tx.commit();
    // The caller keeps the row it wrote.
    return Result::make({QStringLiteral("logsequence")}, {{seq.toLongLong()}});
}

// Closes the employee's open rows, or with a login sequence only that row
// when it is the employee's.
Result userLoginUpdate(Database& d, const ProcArgs& a)
{
    const QString sequence = a.text(1).trimmed();
    if (!sequence.isEmpty()) {
        const int n = d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiology_UserLogin SET LogOutDate = ? "
                                            "WHERE logsequence = ? AND EmployeeID = ? AND LogOutDate IS NULL"),
                             {d.serverNow(), sequence.toLongLong(), a.text(0).trimmed()});
        return Result(nullptr, {}, n);
    }
    const int n = d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiology_UserLogin SET LogOutDate = ? "
                                        "WHERE EmployeeID = ? AND LogOutDate IS NULL"),
                         {d.serverNow(), a.text(0)});
    return Result(nullptr, {}, n);
}

// The open row of an employee that the action log writes to: the latest.
const char* kLatestOpenRow = "SELECT MAX(logsequence) FROM RADIOLOGY..tbRadiology_UserLogin "
                             "WHERE EmployeeID = ? AND LogOutDate IS NULL";

Result updateLogRemarks(Database& d, const ProcArgs& a)
{
    const int n =
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiology_UserLogin SET Remarks = ? WHERE logsequence = (%1)")
                   .arg(QLatin1String(kLatestOpenRow)),
               {a.text(1), a.text(0)});
    return Result(nullptr, {}, n);
}

// Appends in one statement, so two sessions of one employee never overwrite
// each other's phrases: to the given login row when the caller names its own
// (employee, phrase, login sequence), else to the employee's latest open row.
Result appendLogRemarks(Database& d, const ProcArgs& a)
{
    const QString sequence = a.text(2).trimmed();
    if (!sequence.isEmpty()) {
        const int n = d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiology_UserLogin SET Remarks = COALESCE(Remarks, "
                                            "'') || ? WHERE logsequence = ? AND EmployeeID = ? AND LogOutDate IS NULL"),
                             {a.text(1), sequence.toLongLong(), a.text(0)});
        return Result(nullptr, {}, n);
    }
    const int n =
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiology_UserLogin SET Remarks = COALESCE(Remarks, '') || ? "
                              "WHERE logsequence = (%1)")
                   .arg(QLatin1String(kLatestOpenRow)),
               {a.text(1), a.text(0)});
    return Result(nullptr, {}, n);
}

Result radioAccess(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    if (mode == QLatin1String("2"))
        return d.query(
            QStringLiteral("SELECT WindowsUser, ResultEntry, Charging, PrevResults FROM RADIOLOGY..tbRadioAccess "
                           "WHERE WindowsUser = ?"),
            {a.text(1)});
    if (mode == QLatin1String("1")) {
        d.exec(QStringLiteral(
                   "INSERT INTO RADIOLOGY..tbRadioAccess (WindowsUser, ResultEntry, Charging, PrevResults) "
                   "VALUES (?, ?, ?, ?) ON CONFLICT (WindowsUser) DO UPDATE SET ResultEntry = excluded.ResultEntry, "
                   "Charging = excluded.Charging, PrevResults = excluded.PrevResults"),
               {a.text(1), a.text(2), a.text(3), a.text(4)});
        return {};
    }
    throw db::DbError(QStringLiteral("Radiology..Sp_RadioAccess: unknown mode '%1'").arg(mode));
}

Result radioSetup(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    if (mode == QLatin1String("1"))
        return readSectionSetupRow(d, a.text(1));
    if (mode == QLatin1String("2"))
        return writeSectionSetup(d, a);
    // The values a section switch reloads, and no others: the switch runs
    // often, and the whole row is four dozen columns.
    if (mode == QLatin1String("3"))
        return d.query(
            QStringLiteral("SELECT Dictation, ResultUpdateOnlyByRadiologist, VerifyByFingerPrint, ResultDLL,"
                           " ResultFormatted, ImagingReason, AddNurseRequests, CompanyRates, OPDRequestForm,"
                           " CashRequestForm, AdmRequestForm, AutoPrintForms, MultipleFormat, SelectFormat,"
                           " Film, FilmStockCard, AutoLock, AutoLockTime, ResultFont, ResultFontSize,"
                           " isAllowICURate, isAllowERRate FROM RADIOLOGY..tbRadioSetup WHERE RevenueID = ?"),
            {a.text(1)});
    throw db::DbError(QStringLiteral("Radiology..Sp_RadioSetup: mode '%1' is not available").arg(mode));
}

Result logUserUpdate(Database& d, const ProcArgs& a)
{
    d.exec(QStringLiteral(
               "INSERT INTO BUILD_FILE..tbLogUserUpdate (UserID, Section, Remarks, LogDate) VALUES (?, ?, ?, ?)"),
           {a.text(0), a.text(1), a.text(2), d.serverNow()});
    return {};
}

} // namespace

qint64 nextLoginSequence(Database& d)
{
    return d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiology_UserLogin.logsequence"), [](Database& db) {
        return db.scalar(QStringLiteral("SELECT COALESCE(MAX(logsequence), 0) FROM RADIOLOGY..tbRadiology_UserLogin"))
            .toLongLong();
    });
}

void registerLoginProcedures()
{
    using db::Need;
    // The session's own log-in row, written and closed by the log-in and the
    // log-off themselves: the log-in sets its user on the connection once the
    // password is checked, before the row is written, and each row is the
    // user's own.
    Procedures::addRowLocked("Radiology..SP_Radiology_UserLogin", Need::anyUser().actorAt(1), userLogin);
    Procedures::add("Radiology..SP_Radiology_UserLogin_Update", Need::anyUser().actorAt(0), userLoginUpdate);
    Procedures::add("Radiology..sp_Radio_UpdateLogRemarks", Need::anyUser().actorAt(0), updateLogRemarks);
    // The user action log: a line of the logged-in user's own.
    Procedures::add("Radiology..sp_Radio_AppendLogRemarks", Need::anyUser().actorAt(0), appendLogRemarks);
    // Mode "2" reads at start-up; mode "1" is the setup editor's save, which
    // names the administrator who allowed it as its last argument.
    Procedures::add("Radiology..Sp_RadioAccess", Need::anyUser().approvedByAdministratorAt(5).readsWhen(0, {"2"}),
                    radioAccess);
    // Modes "1" and "3" read; mode "2" is the setup editor's save, which
    // names its user (the approver where saves are confirmed), and whose
    // administrator follows the setup write's own arguments.
    Procedures::add("Radiology..Sp_RadioSetup",
                    Need::anyUser()
                        .actorOrApproverAt(kSetupUserArgument)
                        .approvedByAdministratorAt(kSetupWriteArguments + 1)
                        .readsWhen(0, {"1", "3"}),
                    radioSetup);
    // A new row: a request save writing its log line stays row-locked. The
    // user it names is the one who saved or the approver of the save; a
    // verifier proved here is named in the line's text, not as its user.
    Procedures::addRowLocked("BUILD_FILE..spBuild_LogUserUpdate", Need::anyUser().actorOrApproverAt(0), logUserUpdate);
}

} // namespace talvir::server
