#include "platform/base/townandprovince.h"
#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/furtherneed.h"
#include "server/nucleartables.h"
#include "server/resultneeds.h"
#include "server/resultopener.h"
#include "server/schema.h"
#include "server/sectiontables.h"
#include <algorithm>

// The procedures of the nuclear section's result forms. None opens a
// transaction of its own: the form's store runs a save's or a revoke's
// procedures in one. Every value is bound; table and column names come only
// from server/nucleartables.h.

namespace talvir::server {

using db::Database;
using db::Need;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// "DR. LAST,FIRST MIDDLE", as the forms' doctor boxes show a doctor; null
// without the doctor.
QString doctorName(const char* alias)
{
    return QStringLiteral("('DR. ' || %1.LastName || ',' || COALESCE(%1.FirstName, '') || ' ' ||"
                          " COALESCE(%1.MiddleName, ''))")
        .arg(QLatin1String(alias));
}

// A doctor's name by a code computed in the statement, looked up in one
// search of the doctors' key: the code is trimmed and compared as the key
// is, whatever its case (cast to the key's type; compared as plain text the
// key's index could not serve); null for no code and for a code without
// its doctor.
QString doctorNamed(const char* code)
{
    return QStringLiteral("(SELECT %1 FROM BUILD_FILE..tbCoDoctor ad"
                          " WHERE ad.DoctorID = CAST(NULLIF(TRIM(%2), '') AS CITEXT))")
        .arg(doctorName("ad"), QLatin1String(code));
}

NuclearTable tableOf(const QString& name)
{
    if (name.compare(QLatin1String("tbNucResult"), Qt::CaseInsensitive) == 0)
        return NuclearTable::Result;
    if (name.compare(QLatin1String("tbNucRadioResult"), Qt::CaseInsensitive) == 0)
        return NuclearTable::Radio;
    throw db::DbError(QStringLiteral("'%1' is not a nuclear result table").arg(name));
}

// The statement of sp_Nuclear_ResultEntry with the form's columns and join.
QString resultEntrySql(const QString& formColumns, const QString& formJoin)
{
    return resultOpenerSql(
        *sectionOfNumber(QStringLiteral("7")),
        (QStringLiteral(", co.Company AS company, NULLIF(") + addressLineSql(QStringLiteral("m")) +
         QStringLiteral(", '') AS Address,"
                        " nx.AttendingDocCode, nx.CardiologistCode, nx.RequestDocCode AS requestdoccode,"
                        " q.Code AS ItemID, q.Description AS NucExam, r.PatientType, r.NurseRequestRef AS"
                        " NurseRequestNum, nx.RequestStatus, %1 AS AttendingDocName, %2 AS Cardiologist,"
                        " %3 AS RequestDocName"))
            .arg(doctorNamed("nx.AttendingDocCode"), doctorNamed("nx.CardiologistCode"),
                 doctorNamed("nx.RequestDocCode")) +
            formColumns,
        QStringLiteral(
            " JOIN (SELECT q2.RequestNum,"
            "   CASE WHEN lb.RequestNum IS NULL THEN 'X' ELSE 'W' END AS RequestStatus,"
            "   COALESCE(CASE WHEN lb.RequestNum IS NOT NULL THEN COALESCE(s.AttendingDocCode, rr.AttendingDocCode)"
            "     END, adm2.AttendingDr, opd.DoctorID) AS AttendingDocCode,"
            "   CASE WHEN lb.RequestNum IS NOT NULL THEN s.CardiologistCode END AS CardiologistCode,"
            "   COALESCE(CASE WHEN lb.RequestNum IS NOT NULL THEN COALESCE(s.RequestDocCode, rr.RequestDocCode) END,"
            "     q2.DoctorID) AS RequestDocCode,"
            "   COALESCE(adm2.AccountNum, opd.AccountNum) AS AccountNum"
            "   FROM NUCLEAR..tbNucMaster q2"
            "   LEFT JOIN PATIENT_DATA..tbPatient adm2 ON adm2.IdNum = q2.IdNum"
            "   LEFT JOIN PATIENT_DATA..tbOutPatient opd ON opd.IdNum = q2.IdNum"
            "   LEFT JOIN NUCLEAR..tbNucLogBook lb ON lb.RequestNum = q2.RequestNum AND lb.Status = 'S'"
            "   LEFT JOIN NUCLEAR..tbNucResult s ON s.RequestNum = q2.RequestNum"
            "   LEFT JOIN NUCLEAR..tbNucRadioResult rr ON rr.RequestNum = q2.RequestNum) nx"
            " ON nx.RequestNum = q.RequestNum"
            " LEFT JOIN BUILD_FILE..tbCoCompany co ON co.AccountNum = nx.AccountNum") +
            formJoin);
}

// The statement with a form's result table's row beside.
QString resultEntrySql(NuclearTable table)
{
    QString columns = QStringLiteral(", CASE WHEN fr.RequestNum IS NULL THEN 0 ELSE 1 END AS FormFound");
    for (const QString& c : nuclearResultColumns(table))
        columns += QStringLiteral(", fr.%1 AS Form%1").arg(c);
    return resultEntrySql(columns, QStringLiteral(" LEFT JOIN %1 fr ON fr.RequestNum = q.RequestNum")
                                       .arg(nuclearTableName(table)));
}

// Request number: the nuclear request as the result forms open it: what the
// result opener answers for the nuclear section (spRadio_OpenResultRequest:
// the request, its patient, its first result row, the visit's history) and
// beside it the forms' own: the account's company, the address, the doctors
// (the saved ones while a result stands, else the admission's attending
// doctor and the requesting doctor) with their names, the exam, the ward's
// request number, and RequestStatus "W" while a saved result stands (not
// revoked). With a form's result table ("tbNucResult" or "tbNucRadioResult")
// after the request number, the form's saved row comes too: each result
// column of the table prefixed "Form", FormFound telling whether there is
// one. One statement.
Result resultEntry(Database& d, const ProcArgs& a)
{
    static const QString request = resultEntrySql(QString(), QString());
    static const QString result = resultEntrySql(NuclearTable::Result);
    static const QString radio = resultEntrySql(NuclearTable::Radio);
    const QString table = a.size() > 1 ? a.text(1).trimmed() : QString();
    const QString& sql = table.isEmpty() ? request : tableOf(table) == NuclearTable::Result ? result : radio;
    return d.query(sql, resultOpenerValues(*sectionOfNumber(QStringLiteral("7")), a.text(0)));
}

// Table ("tbNucResult" or "tbNucRadioResult"), form code, request number,
// hospital number, admission number, user, then pairs of a column and its
// value: the form's result row, written (a first save) or rewritten in the
// columns named; the other forms' columns stay as they are.
Result saveResult(Database& d, const ProcArgs& a)
{
    const NuclearTable table = tableOf(a.text(0).trimmed());
    const QStringList& known = nuclearResultColumns(table);
    QStringList columns{QStringLiteral("RequestNum"), QStringLiteral("HospNum"), QStringLiteral("IdNum"),
                        QStringLiteral("FormCode"), QStringLiteral("UserID"), QStringLiteral("SavedDate")};
    QVariantList values{a.text(2).trimmed(), a.text(3).trimmed(), a.text(4).trimmed(), a.text(1).trimmed(),
                        a.text(5).trimmed(), d.serverNow()};
    for (int i = 6; i + 1 < a.size(); i += 2) {
        const QString asked = a.text(i).trimmed();
        const auto it = std::find_if(known.cbegin(), known.cend(),
                                     [&](const QString& c) { return c.compare(asked, Qt::CaseInsensitive) == 0; });
        if (it == known.cend())
            throw db::DbError(QStringLiteral("sp_Nuclear_SaveResult: '%1' is not a column of %2")
                                  .arg(asked, nuclearTableName(table)));
        if (columns.contains(*it))
            continue;
        columns << *it;
        values << a.text(i + 1);
    }
    QString marks, updates;
    for (int i = 0; i < columns.size(); ++i) {
        marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
        if (i > 0)
            updates += (i > 1 ? QStringLiteral(", ") : QString()) + columns[i] + QStringLiteral(" = excluded.") +
                       columns[i];
    }
    d.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (RequestNum) DO UPDATE SET %4")
               .arg(nuclearTableName(table), columns.join(QStringLiteral(", ")), marks, updates),
           values);
    return {};
}

// Case number, request number: the other standing results that hold the
// case number.
Result caseNumberHolders(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT RequestNum FROM NUCLEAR..tbNucLogBook"
                                  " WHERE CaseNumber = ? AND Status = 'S' AND RequestNum <> ?"),
                   {a.text(0).trimmed(), a.text(1).trimmed()});
}

// Request number, case number: the log book's row of the request carries the
// case number of a standing result. A number another standing result holds
// is refused by the log book's unique index.
Result markCaseNumber(Database& d, const ProcArgs& a)
{
    d.exec(QStringLiteral("UPDATE NUCLEAR..tbNucLogBook SET CaseNumber = ?, Status = 'S' WHERE RequestNum = ?"),
           {a.text(1).trimmed(), a.text(0).trimmed()});
    return {};
}

// The ward's request row and log-book row of a nuclear exam (admission
// number, the ward's request number, section revenue id, exam code) given
// the status "W" (resulted: with the result date and the user) or "X"
// (revoked). A request that did not come from a ward has none.
void markWardRows(Database& d, const QVariantList& keys, const QString& status, const QVariant& resultDate = {},
                  const QString& user = {})
{
    d.exec(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RECORDSTATUS = ?"
                          " WHERE IDNum = ? AND RequestNum = ? AND RevenueID = ? AND ItemID = ?"),
           QVariantList{status} + keys);
    if (status == u"W")
        d.exec(QStringLiteral("UPDATE STATION..tbNurseLogBook SET RecordStatus = ?, resultdate = ?, resultby = ?"
                              " WHERE IdNum = ? AND RequestNum = ? AND RevenueID = ? AND ItemID = ?"),
               QVariantList{status, resultDate, user} + keys);
    else
        d.exec(QStringLiteral("UPDATE STATION..tbNurseLogBook SET RecordStatus = ?"
                              " WHERE IdNum = ? AND RequestNum = ? AND RevenueID = ? AND ItemID = ?"),
               QVariantList{status} + keys);
}

// Admission number, the ward's request number, section revenue id, exam
// code, status "W", result date, user: a saved result marks the ward's rows
// of the exam. A revoke marks them itself (sp_Nuclear_CancelResult), under
// the revoke's own right: no other status is taken here.
Result wardRows(Database& d, const ProcArgs& a)
{
    const QString ward = a.text(1).trimmed();
    const QString status = a.text(4).trimmed();
    if (status != u"W")
        throw db::DbError(QStringLiteral("NUCLEAR..sp_Nuclear_WardRows: a saved result marks the ward's rows \"W\";"
                                         " a revoke marks its own."));
    if (ward.isEmpty())
        return {};
    markWardRows(d, {a.text(0).trimmed(), ward, a.text(2).trimmed(), a.text(3).trimmed()}, status,
                 a.value(5).toDateTime(), a.text(6).trimmed());
    return {};
}

// "Cancel Result": the right that revokes a result without an approver.
constexpr int kCancelResultRight = 35;

// Request number, the administrator who confirmed the revoke (empty where
// the user holds "Cancel Result"): revokes the request's standing result:
// its log-book row keeps the case number with status "R" (the number may be
// used again), the ward's rows of the request are marked revoked ("X") and
// the request waits for a result again. Answers Revoked 1, or 0 when no
// result stood.
Result cancelResult(Database& d, const ProcArgs& a)
{
    static const QString name = QStringLiteral("NUCLEAR..sp_Nuclear_CancelResult");
    // The approver, where one is named, is judged by the registration.
    if (a.text(1).trimmed().isEmpty())
        judgeFurther(d, name, Need::right(kCancelResultRight), a);
    const QString request = a.text(0).trimmed();
    const int revoked =
        d.exec(QStringLiteral("UPDATE NUCLEAR..tbNucLogBook SET Status = 'R' WHERE RequestNum = ? AND Status = 'S'"),
               {request});
    if (revoked > 0) {
        const Result ward = d.query(QStringLiteral("SELECT r.IdNum, r.NurseRequestRef, r.RevenueID, q.Code"
                                                   " FROM RADIOLOGY..tbRadiologyRequests r"
                                                   " JOIN NUCLEAR..tbNucMaster q ON q.RequestNum = r.RequestNum"
                                                   " WHERE r.RequestNum = ?"),
                                    {request});
        if (!ward.empty() && !ward.first().text(QStringLiteral("NurseRequestRef")).trimmed().isEmpty()) {
            const db::Row& w = ward.first();
            markWardRows(d,
                         {w.text(QStringLiteral("IdNum")).trimmed(),
                          w.text(QStringLiteral("NurseRequestRef")).trimmed(),
                          w.text(QStringLiteral("RevenueID")).trimmed(), w.text(QStringLiteral("Code")).trimmed()},
                         QStringLiteral("X"));
        }
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'X', ResultDate = NULL,"
                              " TranscribedBy = NULL, EditedBy = NULL WHERE RequestNum = ?"),
               {request});
        d.exec(QStringLiteral("UPDATE NUCLEAR..tbNucMaster SET swfin = 'X' WHERE RequestNum = ?"), {request});
    }
    return d.query(QStringLiteral("SELECT %1 AS Revoked").arg(revoked > 0 ? 1 : 0));
}

} // namespace

void registerNuclearProcedures()
{
    Procedures::add("NUCLEAR..sp_Nuclear_ResultEntry", Need::reads(), resultEntry);
    Procedures::add("NUCLEAR..sp_Nuclear_SaveResult", resultWriter().actorOrApproverAt(5), saveResult);
    Procedures::add("NUCLEAR..sp_Nuclear_CaseNumberHolders", Need::reads(), caseNumberHolders);
    Procedures::add("NUCLEAR..sp_Nuclear_MarkCaseNumber", resultWriter(), markCaseNumber);
    Procedures::add("NUCLEAR..sp_Nuclear_WardRows", resultWriter().actorOrApproverAt(6), wardRows);
    // The revoke names an approver only where the user lacks "Cancel
    // Result", and then an administrator, who proved his password here,
    // approves it; without one the revoke judges "Cancel Result" itself.
    Procedures::add("NUCLEAR..sp_Nuclear_CancelResult",
                    Need::anyRight({4, 37, kCancelResultRight}).approvedIfNamedByAdministratorAt(1), cancelResult);
}

void registerNuclear()
{
    registerNuclearSchema();
    registerNuclearProcedures();
}

} // namespace talvir::server
