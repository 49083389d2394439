#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/entryrights.h"
#include "server/schema.h"
#include "server/searchpatients.h"

// Receivable charge entry's procedures: the billed patients a clerk may
// charge, and the billing side's note that an account has new charges.
namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Result;

namespace {

// Admission or out-patient number, state: the account had charges posted
// now; billing takes them up from here. One statement, so that two saves for
// the same account never lose one another's note.
Result updateReceivableOtherInfo(Database& d, const ProcArgs& a)
{
    const QString idNum = a.text(0).trimmed();
    if (idNum.isEmpty())
        throw db::DbError(QStringLiteral("The charges name no account: there is no admission or out-patient number."));
    d.exec("INSERT INTO BILLING..tbReceivableOtherInfo (IdNum, LastPosted, OtherInfo) VALUES (?, ?, ?)"
           " ON CONFLICT (IdNum) DO UPDATE SET LastPosted = excluded.LastPosted, OtherInfo = excluded.OtherInfo",
           {idNum, d.serverNow(), a.text(1).trimmed()});
    return Result();
}

// The accounts of the search, admissions and out-patient visits, in the
// list's column order (see billedPatients); `%1` the table's alias.
// A visit row ("a") that is no admission's: where the admission system also
// wrote an admission's visit row, the account is listed once, as the
// admission it is.
const char* const kNoAdmission = "NOT EXISTS (SELECT 1 FROM PATIENT_DATA..tbPatient x WHERE x.IdNum = a.IdNum)";

QString accountColumns(bool admission)
{
    return QStringLiteral("SELECT m.HospNum, a.IdNum, m.LastName, m.FirstName, m.MiddleName, %1 AS RoomID, a.AdmDate,"
                          " %2 AS DcrDate, %3 AS BillingDate, m.CivilStatus, m.Sex, m.BirthDate, 0 AS Age,"
                          " m.HouseStreet, m.Barangay, m.Town, m.Province, a.AccountNum, c.HMOClass AS CompanyClassID")
        .arg(admission ? QStringLiteral("a.RoomID") : QStringLiteral("NULL"),
             admission ? QStringLiteral("a.DcrDate") : QStringLiteral("NULL"),
             admission ? QStringLiteral("a.BillingDate") : QStringLiteral("NULL"));
}

// A clerk types a surname with an apostrophe as a backquote (the forms turn
// one into the other); either spelling finds the name as it was stored.
NameSearch eitherSpelling(const QString& text, const QString& alias)
{
    const QString backquoted = QString(text).replace(u'\'', u'`');
    if (backquoted == text && !text.contains(u'`'))
        return nameSearch(text, alias);
    const NameSearch a = nameSearch(backquoted, alias);
    const NameSearch b = nameSearch(QString(text).replace(u'`', u'\''), alias);
    return {QStringLiteral("((%1) OR (%2))").arg(a.sql, b.sql), a.params + b.params};
}

// Text: the accounts, admissions and out-patient visits, whose patient's name
// starts as typed ("SANTOS, JU"), or whose admission or out-patient number
// starts with the text when it holds a digit; at most a page, by name, the
// latest visit of a patient first (by number: in number order). Columns, by
// position: hospital number, admission number, last, first and middle name,
// room, admission, discharge and billing dates, civil status, sex, birth
// date, age in whole years on the server's date, house and street,
// barangay, town, province, account, the account company's HMO class.
Result billedPatients(Database& d, const ProcArgs& a)
{
    const QString text = a.text(0).trimmed();
    const qint64 page = listRows(a);
    const QString joins = QStringLiteral(" JOIN PATIENT_DATA..tbMaster m ON m.HospNum = a.HospNum"
                                         " LEFT JOIN BUILD_FILE..tbCoCompany c ON c.AccountNum = a.AccountNum");
    const bool byNumber = std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.isDigit(); }) &&
                          !text.contains(u',');
    QString sql;
    QVariantList params;
    if (byNumber) {
        // Each table's first page of numbers read from its key in order, then
        // those accounts with their patients. A number typed in ASCII is
        // matched by the range alone, which is then exact: the LIKE that keeps
        // a match exact where the backends fold other letters differently
        // made PostgreSQL take a common prefix ("A0012", 10,000 admissions)
        // for a few dozen rows, read them all and sort them.
        const db::StartsWith number(text);
        const bool ascii = std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x80; });
        const QString where = ascii ? QStringLiteral("k.IdNum >= ? AND k.IdNum < ?")
                                    : db::StartsWith::condition(QStringLiteral("k.IdNum"));
        const QVariantList args = ascii ? QVariantList{number.low(), number.high()} : number.args();
        const QString firstPage = QStringLiteral("(SELECT k.IdNum FROM %1 k WHERE %2 ORDER BY k.IdNum LIMIT ?)");
        const QString accounts = QStringLiteral(" FROM %1 p JOIN %2 a ON a.IdNum = p.IdNum");
        sql = QStringLiteral("WITH adm AS ") + firstPage.arg(QStringLiteral("PATIENT_DATA..tbPatient"), where) +
              QStringLiteral(", opd AS ") + firstPage.arg(QStringLiteral("PATIENT_DATA..tbOutPatient"), where) + u' ' +
              accountColumns(true) + accounts.arg(QStringLiteral("adm"), QStringLiteral("PATIENT_DATA..tbPatient")) +
              joins + QStringLiteral(" UNION ALL ") + accountColumns(false) +
              accounts.arg(QStringLiteral("opd"), QStringLiteral("PATIENT_DATA..tbOutPatient")) + joins +
              QStringLiteral(" WHERE ") + QLatin1String(kNoAdmission) + QStringLiteral(" ORDER BY 2 LIMIT ?");
        params = args + QVariantList{page} + args + QVariantList{page, page};
    } else {
        // The first page of patients of the name who have an account, read in
        // the order of the name index; then the first page of their accounts
        // (a patient's latest first), and only those accounts' patients and
        // companies read: a page of patients holds three times as many
        // accounts.
        const SqlPart names = namesPage(
            eitherSpelling(text, QStringLiteral("pm")),
            {QStringLiteral("SELECT 1 FROM PATIENT_DATA..tbPatient v WHERE v.HospNum = pm.HospNum UNION ALL"
                            " SELECT 1 FROM PATIENT_DATA..tbOutPatient w WHERE w.HospNum = pm.HospNum"),
             {}},
            page);
        const auto accountsOf = [](bool admission) {
            return QStringLiteral("SELECT n.HospNum, a.IdNum, n.LastName, n.FirstName, %1 AS RoomID, a.AdmDate,"
                                  " %2 AS DcrDate, %3 AS BillingDate, a.AccountNum FROM n JOIN %4 a"
                                  " ON a.HospNum = n.HospNum%5")
                .arg(admission ? QStringLiteral("a.RoomID") : QStringLiteral("NULL"),
                     admission ? QStringLiteral("a.DcrDate") : QStringLiteral("NULL"),
                     admission ? QStringLiteral("a.BillingDate") : QStringLiteral("NULL"),
                     admission ? QStringLiteral("PATIENT_DATA..tbPatient") : QStringLiteral("PATIENT_DATA..tbOutPatient"),
                     admission ? QString() : QStringLiteral(" WHERE ") + QLatin1String(kNoAdmission));
        };
        sql = QStringLiteral("WITH n AS MATERIALIZED ") + names.sql + QStringLiteral(", k AS (") + accountsOf(true) +
              QStringLiteral(" UNION ALL ") + accountsOf(false) +
              QStringLiteral(" ORDER BY 3, 4, 1, 6 DESC, 2 LIMIT ?)"
                             " SELECT m.HospNum, k.IdNum, m.LastName, m.FirstName, m.MiddleName, k.RoomID, k.AdmDate,"
                             " k.DcrDate, k.BillingDate, m.CivilStatus, m.Sex, m.BirthDate, 0 AS Age, m.HouseStreet,"
                             " m.Barangay, m.Town, m.Province, k.AccountNum, c.HMOClass AS CompanyClassID FROM k"
                             " JOIN PATIENT_DATA..tbMaster m ON m.HospNum = k.HospNum"
                             " LEFT JOIN BUILD_FILE..tbCoCompany c ON c.AccountNum = k.AccountNum"
                             " ORDER BY 3, 4, 1, 7 DESC, 2");
        params = names.params + QVariantList{page};
    }
    return withAges(d.query(sql, params), d.serverNow().date(), 0);
}

} // namespace

void registerReceivableProcedures()
{
    db::Procedures::add("RADIOLOGY..spGlobal_BilledPatients", db::Need::reads(), billedPatients);
    // The receivable screen opens for its right and the suite's letter A or S.
    db::Procedures::addRowLocked("Billing..sp_Pars_UpdateReceivableOtherInfo",
                                 db::Need::right(kRightReceivable).withLetter(QStringLiteral("AS")),
                                 updateReceivableOtherInfo);
}

void registerReceivable()
{
    registerReceivableSchema();
    registerReceivableProcedures();
}

} // namespace talvir::server
