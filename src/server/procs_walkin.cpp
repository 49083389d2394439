#include "platform/base/age.h"
#include "platform/base/text.h"
#include "platform/base/townandprovince.h"
#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/entryrights.h"
#include "server/schema.h"
#include "server/searchpatients.h"

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Result;

namespace {

// A birth date handed to a walk-in procedure: a date, or its text
// ("mm/dd/yyyy"); empty for none. Anything else is refused, so that no text
// that is not a date is ever stored as one.
QVariant birthDateOf(const QVariant& value, const char* procedure)
{
    if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime) {
        const QDate date = value.toDate();
        return date.isValid() ? QVariant(date) : QVariant();
    }
    const QString typed = value.toString().trimmed();
    if (typed.isEmpty())
        return QVariant(QMetaType(QMetaType::QDate));
    const QDateTime at = text::parseDate(typed);
    if (!at.isValid())
        throw db::DbError(
            QStringLiteral("%1: the birth date \"%2\" is not a date").arg(QLatin1String(procedure), typed));
    return at.date();
}

// What the master keeps as the whole address, for the lists that show it:
// house and street, barangay, and the zip code's town and province as every
// screen shows them.
QString wholeAddress(Database& d, const QString& house, const QString& barangay, const QString& zipCode)
{
    const Result a = d.query(QStringLiteral("SELECT Town, Province FROM PATIENT_DATA..tbAddress WHERE ZipCode = ?"),
                             {zipCode});
    const QString town = a.empty() ? QString() : townAndProvince(a.first().text(QStringLiteral("Town")),
                                                                  a.first().text(QStringLiteral("Province")));
    return (house + u' ' + barangay + u' ' + town).trimmed();
}

// The patient master's row of a walk-in ("?" the walk-in's number), as the
// walk-in master holds it.
const char* kMasterOfWalkIn =
    "SELECT c.HospNum, c.LastName, c.FirstName, c.MiddleName, c.Sex, c.BirthDate, c.CivilStatus, c.HouseStreet,"
    " c.Barangay, c.ZipCode, a.Town, a.Province FROM PATIENT_DATA..tbCashPatient c"
    " LEFT JOIN PATIENT_DATA..tbAddress a ON a.ZipCode = c.ZipCode WHERE c.HospNum = ?";

// A patient record needs its last and first name (blanks alone are none):
// registration and correction refuse a walk-in without them.
void refuseWithoutNames(const QString& lastName, const QString& firstName)
{
    const bool noLast = lastName.trimmed().isEmpty();
    const bool noFirst = firstName.trimmed().isEmpty();
    if (noLast || noFirst)
        throw db::RefusalError(QStringLiteral("A walk-in patient needs %1.")
                                   .arg(noLast && noFirst ? QStringLiteral("a last name and a first name")
                                        : noLast          ? QStringLiteral("a last name")
                                                          : QStringLiteral("a first name")));
}

// Walk-in number, last, first and middle name, house and street, barangay,
// zip code, birth date, civil status, age, sex: the walk-in master row. The
// number is the patient's hospital number and visit key; a number already
// registered is refused by the key. A patient record needs its last and
// first name, as the registration screen asks: a walk-in without them is
// refused before anything is written.
Result addCashPatient(Database& d, const ProcArgs& a)
{
    const QString number = a.text(0).trimmed();
    if (number.isEmpty())
        throw db::DbError(QStringLiteral("RADIOLOGY..spRadio_AddCashPatient: a walk-in number is needed"));
    refuseWithoutNames(a.text(1), a.text(2));
    const QVariant birth = birthDateOf(a.value(7), "RADIOLOGY..spRadio_AddCashPatient");
    d.exec(QStringLiteral("INSERT INTO PATIENT_DATA..tbCashPatient (IdNum, HospNum, LastName, FirstName, MiddleName,"
                          " HouseStreet, Barangay, ZipCode, BirthDate, CivilStatus, Age, Sex, Address, VisitDate)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {number, number, a.text(1), a.text(2), a.text(3), a.text(4), a.text(5), a.text(6).trimmed(), birth,
            a.text(8).trimmed(), a.text(9).trimmed(), a.text(10).trimmed(),
            wholeAddress(d, a.text(4), a.text(5), a.text(6).trimmed()), d.serverNow()});
    // The walk-in is the department's patient under that number: every list,
    // result and printout reads a patient's name from the patient master.
    d.exec(
        QStringLiteral("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate,"
                       " CivilStatus, HouseStreet, Barangay, ZipCode, Town, Province) %1"
                       " ON CONFLICT (HospNum) DO NOTHING")
            .arg(QLatin1String(kMasterOfWalkIn)),
        {number});
    return {};
}

// Search kind ("0" last name as a clerk types a name, "1" hospital number
// by its leading characters), text: the walk-ins found, at most a page, as
// hospital number, last, first and middle name.
Result listWalkIn(Database& d, const ProcArgs& a)
{
    const QString text = a.text(1).trimmed();
    const qint64 page = listRows(a);
    const QString columns =
        QStringLiteral("SELECT c.HospNum, c.LastName, c.FirstName, c.MiddleName FROM PATIENT_DATA..tbCashPatient c");
    if (a.text(0).trimmed() == u"1") {
        const db::StartsWith number(text);
        return d.query(columns + QStringLiteral(" WHERE %1 ORDER BY c.HospNum LIMIT ?")
                                     .arg(db::StartsWith::condition(QStringLiteral("c.HospNum"))),
                       number.args() + QVariantList{page});
    }
    const NameSearch n = nameSearch(text, QStringLiteral("c"));
    return d.query(columns + QStringLiteral(" WHERE %1 AND c.HospNum IS NOT NULL"
                                            " ORDER BY c.LastName, c.FirstName, c.HospNum LIMIT ?")
                                 .arg(n.sql),
                   n.params + QVariantList{page});
}

// The rows with their Town and Province columns made one column `name` in
// Town's place, as every screen shows an address (townAndProvince).
Result townAndProvinceAs(const Result& r, const QString& name)
{
    QStringList columns = r.columnNames();
    const auto column = [&columns](const QString& name) {
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        throw db::DbError(QStringLiteral("The address rows have no %1 column").arg(name));
    };
    const int town = column(QStringLiteral("Town")), province = column(QStringLiteral("Province"));
    std::vector<QVariantList> rows;
    for (const db::Row& row : r) {
        QVariantList values;
        for (int i = 0; i < row.size(); ++i)
            if (i == town)
                values << townAndProvince(row.at(town).toString(), row.at(province).toString());
            else if (i != province)
                values << row.at(i);
        rows.push_back(values);
    }
    columns[town] = name;
    columns.removeAt(province);
    return Result::make(columns, rows);
}

// Hospital number: the walk-in's details; no row for an unknown number.
Result loadWalkIn(Database& d, const ProcArgs& a)
{
    return townAndProvinceAs(
        d.query(QStringLiteral("SELECT c.HospNum, c.LastName, c.FirstName, c.MiddleName, c.BirthDate, c.Age, c.Sex,"
                               " c.CivilStatus AS CivilStatusId, COALESCE(c.HouseStreet, c.Address) AS Address1,"
                               " c.Barangay AS Address2, a.Town, a.Province, c.ZipCode"
                               " FROM PATIENT_DATA..tbCashPatient c"
                               " LEFT JOIN PATIENT_DATA..tbAddress a ON a.ZipCode = c.ZipCode"
                               " WHERE c.HospNum = ? LIMIT 1"),
                {a.text(0).trimmed()}),
        QStringLiteral("Address3"));
}

// Hospital number, last, first and middle name, birth date ("mm/dd/yyyy" or
// empty), age, sex, civil status, house and street, barangay, zip code: the
// walk-in corrected. An empty or unknown hospital number is refused, so that
// nothing is ever written under no number, and so are names left empty.
Result updateWalkIn(Database& d, const ProcArgs& a)
{
    const QString number = a.text(0).trimmed();
    if (number.isEmpty())
        throw db::DbError(QStringLiteral("PATIENT_DATA..spGlobal_UpdateWalkIn: a hospital number is needed"));
    refuseWithoutNames(a.text(1), a.text(2));
    const QVariant birth = birthDateOf(a.value(4), "PATIENT_DATA..spGlobal_UpdateWalkIn");
    const int changed = d.exec(
        QStringLiteral("UPDATE PATIENT_DATA..tbCashPatient SET LastName = ?, FirstName = ?, MiddleName = ?,"
                       " BirthDate = ?, Age = ?, Sex = ?, CivilStatus = ?, HouseStreet = ?, Barangay = ?, ZipCode = ?,"
                       " Address = ? WHERE HospNum = ?"),
        {a.text(1), a.text(2), a.text(3), birth, a.text(5).trimmed(), a.text(6).trimmed(), a.text(7).trimmed(),
         a.text(8), a.text(9), a.text(10).trimmed(), wholeAddress(d, a.text(8), a.text(9), a.text(10).trimmed()),
         number});
    if (changed == 0)
        throw db::DbError(
            QStringLiteral("PATIENT_DATA..spGlobal_UpdateWalkIn: there is no walk-in patient %1").arg(number));
    // A walk-in the department registered keeps its patient master row in step.
    d.exec(QStringLiteral("UPDATE PATIENT_DATA..tbMaster SET (LastName, FirstName, MiddleName, Sex, BirthDate,"
                          " CivilStatus, HouseStreet, Barangay, ZipCode, Town, Province) = (SELECT c.LastName,"
                          " c.FirstName, c.MiddleName, c.Sex, c.BirthDate, c.CivilStatus, c.HouseStreet, c.Barangay,"
                          " c.ZipCode, a.Town, a.Province FROM PATIENT_DATA..tbCashPatient c"
                          " LEFT JOIN PATIENT_DATA..tbAddress a ON a.ZipCode = c.ZipCode WHERE c.HospNum = ?"
                          " AND c.IdNum = c.HospNum) WHERE HospNum = ? AND EXISTS (SELECT 1 FROM"
                          " PATIENT_DATA..tbCashPatient w WHERE w.HospNum = ? AND w.IdNum = w.HospNum)"),
           {number, number, number});
    return {};
}

// Mode ("1" one zip code, "2" the count of the list, "0" the list by the
// leading letters of the town or the zip code), text: the addresses of the
// code search's address kind, as zip code, town and province.
Result searchAddress(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    const QString text = a.text(1).trimmed();
    if (mode == u"1")
        return d.query(QStringLiteral("SELECT ZipCode AS ResultCode, Town, Province FROM PATIENT_DATA..tbAddress"
                                      " WHERE ZipCode = ?"),
                       {text});
    const db::StartsWith starts(text);
    const QString where = QStringLiteral("(%1 OR %2)")
                              .arg(db::StartsWith::condition(QStringLiteral("Town")),
                                   db::StartsWith::condition(QStringLiteral("ZipCode")));
    const QVariantList params = starts.args() + starts.args();
    if (mode == u"2")
        return d.query(QStringLiteral("SELECT COUNT(*) AS RecCount FROM PATIENT_DATA..tbAddress WHERE ") + where,
                       params);
    if (mode == u"0")
        return townAndProvinceAs(d.query(QStringLiteral("SELECT Town, Province, ZipCode AS Code"
                                                        " FROM PATIENT_DATA..tbAddress WHERE %1 ORDER BY Town, ZipCode"
                                                        " LIMIT ?")
                                             .arg(where),
                                         params + QVariantList{a.rowsWanted()}),
                                 QStringLiteral("Address"));
    throw db::DbError(QStringLiteral("Unknown search mode of the address search"));
}

// Current registrations only ("1") or all, search kind ("0" a name as a
// clerk types it, "1" the admission number's leading characters), text: the
// out-patient registrations found, at most a page. The first five columns
// are the pick list's (admission number, last, first and middle name,
// admission date); the rest describe the registration. A registration is
// current when it was made today. An out-patient visit keeps no discharge or
// billing date: both are empty, so its account reads as open.
Result registeredOPD(Database& d, const ProcArgs& a)
{
    const bool currentOnly = a.text(0).trimmed() == u"1";
    const bool byNumber = a.text(1).trimmed() == u"1";
    const QString text = a.text(2).trimmed();
    const qint64 page = listRows(a);
    const QString select =
        QStringLiteral("SELECT v.IdNum, m.LastName, m.FirstName, m.MiddleName, v.AdmDate, m.HospNum, v.AccountNum,"
                       " co.Company AS company, NULL AS DcrDate, NULL AS BillingDate, m.Sex, m.BirthDate, '' AS Age,"
                       " m.HouseStreet, m.Barangay, m.Town, m.Province, m.CivilStatus");
    const QString companyJoin = QStringLiteral(" LEFT JOIN BUILD_FILE..tbCoCompany co ON co.AccountNum = v.AccountNum");
    const QDateTime now = d.serverNow();
    QString current;
    QVariantList currentArgs;
    if (currentOnly) {
        current = QStringLiteral(" AND v.AdmDate >= ?");
        currentArgs << QDateTime(now.date(), QTime(0, 0));
    }
    QString sql;
    QVariantList params;
    if (byNumber || text.isEmpty()) {
        const db::StartsWith number(text);
        sql = select +
              QStringLiteral(" FROM PATIENT_DATA..tbOutPatient v"
                             " JOIN PATIENT_DATA..tbMaster m ON m.HospNum = v.HospNum%1 WHERE %2%3"
                             " ORDER BY %4 LIMIT ?")
                  .arg(companyJoin,
                       text.isEmpty() ? QStringLiteral("1 = 1") : db::StartsWith::condition(QStringLiteral("v.IdNum")),
                       current, text.isEmpty() ? QStringLiteral("v.AdmDate DESC") : QStringLiteral("v.IdNum"));
        params = (text.isEmpty() ? QVariantList() : number.args()) + currentArgs + QVariantList{page};
    } else if (currentOnly) {
        // Today's visits are few, and most patients of a name have none:
        // those visits are read first with their patients' names
        // (materialized, so that no planner reads every patient of the name
        // instead), and the names matched.
        const NameSearch n = nameSearch(text, QStringLiteral("c"));
        sql = QStringLiteral("WITH c AS MATERIALIZED (SELECT w.IdNum, w.HospNum, w.AdmDate, w.AccountNum, pm.LastName,"
                             " pm.FirstName FROM PATIENT_DATA..tbOutPatient w"
                             " JOIN PATIENT_DATA..tbMaster pm ON pm.HospNum = w.HospNum WHERE w.AdmDate >= ?) ") +
              select +
              QStringLiteral(" FROM (SELECT * FROM c WHERE %1 ORDER BY c.LastName, c.FirstName, c.HospNum,"
                             " c.AdmDate DESC LIMIT ?) v JOIN PATIENT_DATA..tbMaster m ON m.HospNum = v.HospNum%2"
                             " ORDER BY v.LastName, v.FirstName, v.HospNum, v.AdmDate DESC")
                  .arg(n.sql, companyJoin);
        params = currentArgs + n.params + QVariantList{page};
    } else {
        const SqlPart names = namesPage(
            nameSearch(text),
            {QStringLiteral("SELECT 1 FROM PATIENT_DATA..tbOutPatient v WHERE v.HospNum = pm.HospNum%1").arg(current),
             currentArgs},
            page);
        sql = select + QStringLiteral(" FROM %1 n CROSS JOIN PATIENT_DATA..tbMaster m CROSS JOIN"
                                      " PATIENT_DATA..tbOutPatient v%2 WHERE m.HospNum = n.HospNum"
                                      " AND v.HospNum = m.HospNum%3"
                                      " ORDER BY n.LastName, n.FirstName, n.HospNum, v.AdmDate DESC LIMIT ?")
                           .arg(names.sql, companyJoin, current);
        params = names.params + currentArgs + QVariantList{page};
    }
    // The age in whole years on the server's date.
    return withAges(d.query(sql, params), now.date(), QString());
}

// The leading digits of a stored number's digits ("099" 99, "12A" 12, "" 0).
qint64 leadingNumber(const QString& digits)
{
    qint64 n = 0;
    for (const QChar c : digits) {
        if (!c.isDigit())
            break;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// The next walk-in number (WalkInNum): the counter row's prefix letter and
// the next number of the department's counter, passing over numbers the
// walk-in master already holds; the counter row is kept equal to the number
// drawn. Run inside the save's transaction, a save that fails gives the
// number back.
Result nextWalkInNumber(Database& d, const ProcArgs&)
{
    const Result row = d.query(QStringLiteral("SELECT lastopd FROM PATIENT_DATA..tbLastWalkInNum"));
    if (row.empty())
        throw db::DbError(QStringLiteral("The walk-in number counter PATIENT_DATA..tbLastWalkInNum has no row."));
    const QString last = row.first().text(QStringLiteral("lastopd"));
    const QString prefix = last.left(1).trimmed();
    const qint64 seed = leadingNumber(last.mid(1));
    for (;;) {
        const qint64 n =
            d.nextNumber(QStringLiteral("PATIENT_DATA.tbLastWalkInNum.transnum"), [seed](Database&) { return seed; });
        const QString candidate = prefix + QString::number(n);
        d.exec(QStringLiteral("UPDATE PATIENT_DATA..tbLastWalkInNum SET lastopd = ?, transnum = ?"),
               {candidate, QString::number(n)});
        if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM PATIENT_DATA..tbCashPatient WHERE HospNum = ?"), {candidate})
                .toInt() == 0)
            return Result::make({QStringLiteral("WalkInNum")}, {{candidate}});
    }
}

} // namespace

void registerWalkInProcedures()
{
    using db::Need;
    // A walk-in is registered from the assessment's patient picker and the
    // cash list's listing, whoever opens them; the master file is right 18's.
    db::Procedures::add("PATIENT_DATA..spGlobal_NextWalkInNumber", Need::anyUser(), nextWalkInNumber);
    db::Procedures::add("RADIOLOGY..spRadio_AddCashPatient", Need::anyUser(), addCashPatient);
    db::Procedures::add("PATIENT_DATA..spGlobal_ListWalkIn", Need::reads(), listWalkIn);
    db::Procedures::add("PATIENT_DATA..spGlobal_LoadWalkIn", Need::reads(), loadWalkIn);
    db::Procedures::add("PATIENT_DATA..spGlobal_UpdateWalkIn", Need::right(kRightWalkInMaster), updateWalkIn);
    db::Procedures::add("PATIENT_DATA..spSearch_Address", Need::reads(), searchAddress);
    db::Procedures::add("RADIOLOGY..spGlobal_RegisteredOPD", Need::reads(), registeredOPD);
}

void registerWalkIn()
{
    registerWalkInSchema();
    registerWalkInProcedures();
    registerCashierProcedures();
    registerCashierSchema();
    registerCashPatientProcedures();
    registerCreditMemoProcedures();
}

} // namespace talvir::server
