// The procedures of the patient and request look-up: requests of a charge
// slip, the request and patient pick lists, one patient's record with the
// file numbers of every section, the cash-basis flags of an admission, the
// previous patients of a section, a patient's requests and a batch of exams,
// and the interpretations the older system kept.
//
// Every list answers at most the rows its caller shows (a page when it says
// none), found through an index and cut at the statement by a bound LIMIT: a
// name search reads the patients whose surname starts with the typed letters
// in name order and stops after that many of them, then their rows.
#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/searchpatients.h"
#include "server/sectiontables.h"
#include <QDate>

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

QString age(const QVariant& birth, const QDate& today)
{
    const QDate b = birth.toDate();
    if (!b.isValid())
        return {};
    int years = today.year() - b.year();
    if (today.month() < b.month() || (today.month() == b.month() && today.day() < b.day()))
        --years;
    return QString::number(std::max(years, 0));
}

// The revenue id of a section in this department (tbradiorevenuecodes).
QString revenueIdOf(Database& d, const SectionTables* s)
{
    if (!s)
        return {};
    const Result codes = d.query(QStringLiteral("SELECT * FROM RADIOLOGY..tbradiorevenuecodes"));
    return codes.empty() ? QString() : codes.first().text(QString::fromLatin1(s->revenueColumn)).trimmed();
}

// ---------------------------------------------------------------------------
// Requests of a charge slip and the request picker's lists.

const char* kRequestColumns = "r.RequestNum, r.RefNum, r.HospNum, r.IdNum, r.ItemID AS ExamID, r.Exam,"
                              " r.RevenueID AS SectionID, r.DoctorID, r.Status, r.RequestDate AS TransDate";
const char* kListColumns = "r.RequestNum, r.RefNum AS SlipNum, r.IdNum AS AdmNum, m.LastName, m.FirstName,"
                           " m.MiddleName, r.ItemID AS Code, r.Exam AS Description, r.RequestDate AS TransDate,"
                           " '2' AS Ticked, r.RevenueID";

enum class Flavour { Result, Cancel, FileNum };

// What a request must be to be listed: of the section when one is named, and
// still without a result when it is to be cancelled.
struct Scope {
    QString sql;
    QVariantList params;
};
// `bySlip`: the slip number finds the rows, so the section must not steer
// the plan to the section's index (a whole section read in date order).
Scope scopeOf(const QString& revenueId, Flavour f, bool bySlip = false)
{
    Scope s;
    if (!revenueId.isEmpty()) {
        s.sql += bySlip ? QStringLiteral(" AND UPPER(r.RevenueID) = UPPER(?)") : QStringLiteral(" AND r.RevenueID = ?");
        s.params << revenueId;
    }
    if (f == Flavour::Cancel)
        s.sql += QStringLiteral(" AND r.Status = 'X'");
    return s;
}

// Mode "0": request numbers joined with "|" (taken whatever their section,
// since the picker may have chosen another section's), or else a charge slip
// of the section.
Result requestsOf(Database& d, const QString& revenueId, const QString& criteria, Flavour f, qint64 rows)
{
    QStringList numbers;
    for (const QString& part : criteria.split(u'|'))
        if (!part.trimmed().isEmpty())
            numbers << part.trimmed();
    if (numbers.isEmpty())
        return {};
    QVariantList params;
    for (const QString& n : numbers)
        params << n;
    const Scope statusOnly = scopeOf(QString(), f);
    if (numbers.size() > 1)
        return d.query(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadiologyRequests r WHERE r.RequestNum IN (%2)%3"
                                      " ORDER BY r.RequestDate, r.RequestNum LIMIT ?")
                           .arg(QLatin1String(kRequestColumns),
                                QStringList(numbers.size(), QStringLiteral("?")).join(u','), statusOnly.sql),
                       params + QVariantList{rows});
    // One number: the request of that number, or else the requests of the
    // slip of that number, in one statement.
    const Scope s = scopeOf(revenueId, f, true);
    const QString number = numbers.first();
    return d.query(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadiologyRequests r WHERE r.RequestNum = ?%2"
                                  " UNION ALL SELECT %1 FROM RADIOLOGY..tbRadiologyRequests r WHERE r.RefNum = ?%3"
                                  " AND NOT EXISTS (SELECT 1 FROM RADIOLOGY..tbRadiologyRequests x"
                                  " WHERE x.RequestNum = ?%4) ORDER BY TransDate, RequestNum LIMIT ?")
                       .arg(QLatin1String(kRequestColumns), statusOnly.sql, s.sql,
                            QString(statusOnly.sql).replace(QLatin1String(" r."), QLatin1String(" x."))),
                   QVariantList{number} + statusOnly.params + QVariantList{number} + s.params + QVariantList{number} +
                       statusOnly.params + QVariantList{rows});
}

// Mode "1": the requests of the patients whose name starts as typed.
Result requestsByName(Database& d, const QString& revenueId, const QString& text, Flavour f, qint64 rows)
{
    const Scope s = scopeOf(revenueId, f);
    if (f == Flavour::Cancel && !revenueId.isEmpty()) {
        // Requests still without a result are few in a section, and most
        // patients of a name have none: the section's open requests are read
        // first with their patients' names (materialized, so that no planner
        // reads every patient of the name instead), and the names matched.
        const NameSearch n = nameSearch(text, QStringLiteral("r"));
        return d.query(
            QStringLiteral(
                "WITH r AS MATERIALIZED (SELECT q.RequestNum, q.RefNum, q.IdNum, q.HospNum, q.ItemID, q.Exam,"
                " q.RequestDate, q.RevenueID, pm.LastName, pm.FirstName, pm.MiddleName"
                " FROM RADIOLOGY..tbRadiologyRequests q JOIN PATIENT_DATA..tbMaster pm"
                " ON pm.HospNum = q.HospNum WHERE 1 = 1%2)"
                " SELECT %1 FROM r WHERE %3"
                " ORDER BY r.LastName, r.FirstName, r.HospNum, r.RequestDate DESC, r.RequestNum LIMIT ?")
                .arg(QString(QLatin1String(kListColumns)).replace(QLatin1String("m."), QLatin1String("r.")),
                     QString(s.sql).replace(QLatin1String(" r."), QLatin1String(" q.")), n.sql),
            s.params + n.params + QVariantList{rows});
    }
    const SqlPart names = namesPage(
        nameSearch(text),
        {QStringLiteral("SELECT 1 FROM RADIOLOGY..tbRadiologyRequests r WHERE r.HospNum = pm.HospNum") + s.sql,
         s.params},
        rows);
    return d.query(
        QStringLiteral("SELECT %1 FROM %2 m CROSS JOIN RADIOLOGY..tbRadiologyRequests r"
                       " WHERE r.HospNum = m.HospNum%3 ORDER BY m.LastName, m.FirstName, m.HospNum, r.RequestDate DESC,"
                       " r.RequestNum LIMIT ?")
            .arg(QLatin1String(kListColumns), names.sql, s.sql),
        names.params + s.params + QVariantList{rows});
}

// Mode "2": the requests of the charge slips whose number starts as typed.
Result requestsBySlip(Database& d, const QString& revenueId, const QString& text, Flavour f, qint64 rows)
{
    const db::StartsWith slip(text.trimmed());
    const Scope s = scopeOf(revenueId, f, true);
    return d.query(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadiologyRequests r"
                                  " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = r.HospNum"
                                  " WHERE %2%3 ORDER BY r.RefNum, r.RequestNum LIMIT ?")
                       .arg(QLatin1String(kListColumns), db::StartsWith::condition(QStringLiteral("r.RefNum")), s.sql),
                   slip.args() + s.params + QVariantList{rows});
}

// The requests of the patient who holds the section's file number.
Result requestsByFileNum(Database& d, const QString& revenueId, const QString& text, Flavour f, bool list, qint64 rows)
{
    const Scope s = scopeOf(revenueId, f);
    return d.query(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadioFileNum fn"
                                  " JOIN RADIOLOGY..tbRadiologyRequests r ON r.HospNum = fn.HospNum"
                                  " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = r.HospNum"
                                  " WHERE fn.RevenueID = ? AND fn.FileNum = ?%2"
                                  " ORDER BY r.RequestDate DESC, r.RequestNum LIMIT ?")
                       .arg(QLatin1String(list ? kListColumns : kRequestColumns), s.sql),
                   QVariantList{revenueId, text.trimmed()} + s.params + QVariantList{rows});
}

Result searchRequests(Database& d, const ProcArgs& a, Flavour f)
{
    const QString mode = a.text(0).trimmed();
    const QString revenueId = a.text(1).trimmed();
    const QString text = a.text(2);
    const qint64 rows = listRows(a);
    if (mode == u"0")
        return requestsOf(d, revenueId, text, f, rows);
    if (mode == u"1")
        return f == Flavour::FileNum ? requestsByFileNum(d, revenueId, text, f, false, rows)
                                     : requestsByName(d, revenueId, text, f, rows);
    if (mode == u"2")
        return requestsBySlip(d, revenueId, text, f, rows);
    if (mode == u"3") // an official-receipt (slip) number, whole
        return requestsOf(d, revenueId, text.section(u'|', 0, 0), f, rows);
    throw db::DbError(QStringLiteral("The request search has no mode '%1'").arg(mode));
}

// ---------------------------------------------------------------------------
// Patients.

// Hospital number: the patient's record, age and file numbers of every section.
Result patientInfo(Database& d, const ProcArgs& a)
{
    const Result m = d.query(
        QStringLiteral("SELECT HospNum, LastName, FirstName, MiddleName, CivilStatus, Sex, BirthDate, TelNum,"
                       " HouseStreet, Barangay, ZipCode, Town, Province FROM PATIENT_DATA..tbMaster WHERE HospNum = ?"),
        {a.text(0).trimmed()});
    if (m.empty())
        return {};
    const db::Row& p = m.first();
    // The file numbers, by the section each revenue id belongs to (the
    // sections' revenue ids are kept per connection).
    QHash<QString, QString> fileNums;
    const Result files =
        d.query(QStringLiteral("SELECT RevenueID, FileNum FROM RADIOLOGY..tbRadioFileNum WHERE HospNum = ?"),
                {p.text("HospNum")});
    if (!files.empty()) {
        static const QStringList codes = {"XRAY", "ULTRA", "CTSCAN", "MRI", "MAMMO", "OBULTRA", "NUCLEAR"};
        QStringList revenueIds;
        for (const QString& code : codes)
            revenueIds << revenueIdOfSection(d, *sectionOfCode(code));
        for (const db::Row& f : files) {
            const QString fileRevenueId = f.text("RevenueID").trimmed();
            for (int i = 0; i < codes.size(); ++i)
                if (!revenueIds[i].isEmpty() && revenueIds[i].compare(fileRevenueId, Qt::CaseInsensitive) == 0)
                    fileNums.insert(codes[i], f.text("FileNum"));
        }
    }
    const QVariant birth = p.value("BirthDate");
    const QDate birthDate = birth.toDate();
    static const auto columns = std::make_shared<const db::Columns>(
        QStringList{"HospNum", "LastName",    "FirstName", "MiddleName", "CivilStatus", "Sex",      "BirthDate",
                    "Age",     "XRayNum",     "UltraNum",  "CTNum",      "MRINum",      "MAMMONum", "OBNum",
                    "TelNum",  "HouseStreet", "Barangay",  "ZipCode",    "Town",        "Province", "NucNum"});
    return Result::make(columns,
                        {{p.value("HospNum"),
                          p.value("LastName"),
                          p.value("FirstName"),
                          p.value("MiddleName"),
                          p.value("CivilStatus"),
                          p.value("Sex"),
                          birthDate.isValid() ? QVariant(birthDate.toString(QStringLiteral("MM/dd/yyyy"))) : QVariant(),
                          age(birth, d.serverNow().date()),
                          fileNums.value("XRAY"),
                          fileNums.value("ULTRA"),
                          fileNums.value("CTSCAN"),
                          fileNums.value("MRI"),
                          fileNums.value("MAMMO"),
                          fileNums.value("OBULTRA"),
                          p.value("TelNum"),
                          p.value("HouseStreet"),
                          p.value("Barangay"),
                          p.value("ZipCode"),
                          p.value("Town"),
                          p.value("Province"),
                          fileNums.value("NUCLEAR")}});
}

// Admission or visit number: the patient's hospital number.
Result hospitalNumber(Database& d, const ProcArgs& a)
{
    const QString id = a.text(0).trimmed();
    return d.query(QStringLiteral("SELECT HospNum FROM PATIENT_DATA..tbPatient WHERE IdNum = ? UNION ALL"
                                  " SELECT HospNum FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?"),
                   {id, id});
}

// The patient lists of cash work, by kind: 1 walk-in patients, 2 every
// patient of the master file, 3 admitted patients still in the hospital,
// 4 and 5 out-patient visits, 6 every admission, 7 a patient's current
// registrations by hospital number. Search mode 1 by name,
// 2 by number (admission or visit; hospital number for kinds 1 and 2).
// A patient without an admission shows "CASH" in its place.
Result patientList(Database& d, const ProcArgs& a)
{
    const int kind = a.text(0).trimmed().toInt();
    const bool byNumber = a.text(1).trimmed() == u"2";
    const QString text = a.text(2).trimmed();
    // A number is refused past the longest search as a name is.
    db::refuseLongSearchText(text);
    const qint64 page = listRows(a);
    // The age is worked out here, on the server's date: where reading that
    // date is a round trip of its own, the statement reads it, in the Age
    // column that the age then replaces.
    const QString nowSql = d.serverNowSql();
    const QString ageColumn = (nowSql.isEmpty() ? QStringLiteral("''") : nowSql) + QStringLiteral(" AS Age");
    const QString details =
        QStringLiteral(
            "m.ZipCode, COALESCE(m.HouseStreet, '') || ' ' || COALESCE(m.Barangay, '') AS Address, m.Sex, m.BirthDate,"
            " m.CivilStatus AS CivilStatusId, %1")
            .arg(ageColumn);
    QString sql;
    QVariantList params;
    if (kind == 1) {
        // Walk-ins keep their own names.
        const NameSearch n = nameSearch(text, QStringLiteral("c"));
        sql = QStringLiteral("SELECT 'CASH' AS IdNum, COALESCE(c.HospNum, c.IdNum) AS HospNum, c.LastName, c.FirstName,"
                             " c.MiddleName, '' AS ZipCode, c.Address, c.Sex, c.BirthDate, '' AS CivilStatusId,"
                             " %1, '' AS ReqDocID, '' AS ReqDocName FROM PATIENT_DATA..tbCashPatient c WHERE ")
                  .arg(ageColumn);
        if (byNumber) {
            sql += QStringLiteral("(c.IdNum = ? OR c.HospNum = ?)");
            params << text << text;
        } else {
            sql += n.sql;
            params = n.params;
        }
        sql += QStringLiteral(" ORDER BY c.LastName, c.FirstName, c.IdNum LIMIT ?");
        params << page;
    } else if (kind == 2) {
        sql = QStringLiteral("SELECT 'CASH' AS IdNum, m.HospNum, m.LastName, m.FirstName, m.MiddleName, %1,"
                             " '' AS ReqDocID, '' AS ReqDocName FROM PATIENT_DATA..tbMaster m WHERE ")
                  .arg(details);
        if (byNumber) {
            sql += QStringLiteral("m.HospNum = ?");
            params << text;
        } else {
            const NameSearch n = nameSearch(text, QStringLiteral("m"));
            sql += n.sql;
            params = n.params;
        }
        sql += QStringLiteral(" ORDER BY m.LastName, m.FirstName, m.HospNum LIMIT ?");
        params << page;
    } else if (kind >= 3 && kind <= 6) {
        const bool admissions = kind == 3 || kind == 6;
        const QString visits =
            admissions ? QStringLiteral("PATIENT_DATA..tbPatient") : QStringLiteral("PATIENT_DATA..tbOutPatient");
        const QString doctor = admissions ? QStringLiteral("v.AttendingDr") : QStringLiteral("v.DoctorID");
        const QString current = kind == 3 ? QStringLiteral(" AND v.DcrDate IS NULL") : QString();
        // The same conditions inside a statement's own read of the visits.
        const auto inner = [](QString text) { return text.replace(QLatin1String("v."), QLatin1String("w.")); };
        const QString select =
            QStringLiteral("SELECT v.IdNum, m.HospNum, m.LastName, m.FirstName, m.MiddleName, %1, %2 AS ReqDocID,"
                           " dr.LastName || ', ' || dr.FirstName AS ReqDocName")
                .arg(details, doctor);
        const QString doctorJoin =
            QStringLiteral(" LEFT JOIN BUILD_FILE..tbCoDoctor dr ON dr.DoctorID = %1").arg(doctor);
        if (byNumber) {
            sql = select + QStringLiteral(" FROM %1 v JOIN PATIENT_DATA..tbMaster m ON m.HospNum = v.HospNum%2"
                                          " WHERE v.IdNum = ?%3")
                               .arg(visits, doctorJoin, current);
            params << text;
        } else if (text.isEmpty()) {
            // The latest admissions or visits first: the page of visits is
            // taken first, and only its patients and doctors are read.
            sql = select + QStringLiteral(" FROM (SELECT w.IdNum, w.HospNum, w.AdmDate, %4 FROM %1 w WHERE 1 = 1%3"
                                          " ORDER BY w.AdmDate DESC LIMIT ?) v"
                                          " JOIN PATIENT_DATA..tbMaster m ON m.HospNum = v.HospNum%2"
                                          " ORDER BY v.AdmDate DESC")
                               .arg(visits, doctorJoin, inner(current), inner(doctor));
            params << page;
        } else {
            // The patients of the name in name order, each kept when it has a
            // visit, until the page is full. On PostgreSQL the admitted now,
            // when few, are read once and the names walked against them: its
            // look-up of a case-blind key costs enough that a name shared by
            // thousands took tens of milliseconds of look-ups. SQLite's
            // look-ups cost less than reading the admitted.
            const bool admittedFirst =
                kind == 3 && d.backend() == db::Backend::PostgreSQL && fewAdmittedNow(d);
            const SqlPart names =
                admittedFirst
                    ? namesPageAmong(nameSearch(text),
                                     {QStringLiteral("SELECT v.HospNum FROM %1 v WHERE 1 = 1%2").arg(visits, current), {}},
                                     page)
                    : namesPage(nameSearch(text),
                                {QStringLiteral("SELECT 1 FROM %1 v WHERE v.HospNum = pm.HospNum%2").arg(visits, current),
                                 {}},
                                page);
            sql = select + QStringLiteral(" FROM %1 n CROSS JOIN PATIENT_DATA..tbMaster m CROSS JOIN %2 v%4"
                                          " WHERE m.HospNum = n.HospNum AND v.HospNum = m.HospNum%3"
                                          " ORDER BY n.LastName, n.FirstName, n.HospNum, v.AdmDate DESC LIMIT ?")
                               .arg(names.sql, visits, current, doctorJoin);
            params = names.params + QVariantList{page};
        }
    } else if (kind == 7) {
        // The registrations of one patient, by hospital number whatever the
        // mode: admissions still in, and out-patient visits, the latest first.
        sql = QStringLiteral("SELECT v.IdNum, m.HospNum, m.LastName, m.FirstName, m.MiddleName, %1, v.Doc AS ReqDocID,"
                             " dr.LastName || ', ' || dr.FirstName AS ReqDocName FROM (SELECT IdNum, HospNum, AdmDate,"
                             " AttendingDr AS Doc FROM PATIENT_DATA..tbPatient WHERE HospNum = ? AND DcrDate IS NULL"
                             " UNION ALL SELECT IdNum, HospNum, AdmDate, DoctorID FROM PATIENT_DATA..tbOutPatient"
                             " WHERE HospNum = ?) v JOIN PATIENT_DATA..tbMaster m ON m.HospNum = v.HospNum"
                             " LEFT JOIN BUILD_FILE..tbCoDoctor dr ON dr.DoctorID = v.Doc"
                             " ORDER BY v.AdmDate DESC, v.IdNum LIMIT ?")
                  .arg(details);
        params << text << text << page;
    } else {
        throw db::DbError(QStringLiteral("There is no patient list of kind %1").arg(kind));
    }
    const Result rows = d.query(sql, params);
    if (rows.empty())
        return rows;
    const int ageAt = rows.columns()->indexOf(QStringLiteral("Age"));
    // The age on the server's date.
    const QDate today =
        ageAt < 0 ? QDate() : (nowSql.isEmpty() ? d.serverNow() : rows.first().dateTime(QStringLiteral("Age"))).date();
    std::vector<QVariantList> out;
    out.reserve(size_t(rows.size()));
    for (const db::Row& r : rows) {
        QVariantList values;
        values.reserve(r.size());
        for (int i = 0; i < r.size(); ++i)
            values << r.at(i);
        if (ageAt >= 0)
            values[ageAt] = age(r.value(QStringLiteral("BirthDate")), today);
        out.push_back(std::move(values));
    }
    return Result::make(rows.columns(), out);
}

// Admission or visit number: the cash-basis flags of every section. An
// admission without flags of its own answers empty flags; an out-patient
// visit has no account to keep closed and answers every flag true; an
// unknown number no row.
Result allowCashBasis(Database& d, const ProcArgs& a)
{
    const QString id = a.text(0).trimmed();
    return d.query(QStringLiteral("SELECT p.IdNum, x.OkeyXRay, x.OkeyCT, x.OkeyUltra, x.OkeyMRI, x.OkeyMammo, x.OkeyOB,"
                                  " x.OkeyNu FROM PATIENT_DATA..tbPatient p"
                                  " LEFT JOIN PATIENT_DATA..tbPatient2 x ON x.IdNum = p.IdNum WHERE p.IdNum = ?"
                                  " UNION ALL SELECT o.IdNum, 1, 1, 1, 1, 1, 1, 1 FROM PATIENT_DATA..tbOutPatient o"
                                  " WHERE o.IdNum = ?"),
                   {id, id});
}

// Section revenue id, patient type ("I" in-patients, any other out-patients
// and cash patients), option (2: one patient by admission or hospital
// number; 1: the list by name), text: the patients with requests in the
// section.
Result previousPatients(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const bool inPatients = a.text(1).trimmed() == u"I";
    const QString option = a.text(2).trimmed();
    const QString text = a.text(3).trimmed();
    db::refuseLongSearchText(text);
    const QString type =
        inPatients ? QStringLiteral("r.PatientType = 'I'") : QStringLiteral("COALESCE(r.PatientType, '') <> 'I'");
    if (option == u"2") {
        // The latest request of the section by hospital number (the first
        // of the patient's section in date order) and the one by admission
        // number (the few of the admission, sorted; the section compared so
        // that no plan walks the section's date index for it); the later of
        // the two with its patient and visit.
        const QString latest = QStringLiteral("SELECT * FROM (SELECT q.HospNum, q.IdNum, q.DoctorID, q.RequestDate"
                                              " FROM RADIOLOGY..tbRadiologyRequests q WHERE q.%1 = ?"
                                              " AND %4 AND %2 ORDER BY q.RequestDate DESC LIMIT 1) AS %3");
        const QString typeOfLatest = QString(type).replace(QLatin1String("r."), QLatin1String("q."));
        return d.query(QStringLiteral("SELECT r.HospNum, r.IdNum, p.RoomID, COALESCE(p.AccountNum, o.AccountNum) AS"
                                      " AccountNum, m.LastName || ', ' || m.FirstName AS FullName, m.LastName,"
                                      " m.FirstName, m.MiddleName, r.DoctorID AS RequestDoctor, '' AS Age"
                                      " FROM (%1 UNION ALL %2 ORDER BY RequestDate DESC LIMIT 1) r"
                                      " JOIN PATIENT_DATA..tbMaster m ON m.HospNum = r.HospNum"
                                      " LEFT JOIN PATIENT_DATA..tbPatient p ON p.IdNum = r.IdNum"
                                      " LEFT JOIN PATIENT_DATA..tbOutPatient o ON o.IdNum = r.IdNum")
                           .arg(latest.arg(QStringLiteral("HospNum"), typeOfLatest, QStringLiteral("h"),
                                           QStringLiteral("q.RevenueID = ?")),
                                latest.arg(QStringLiteral("IdNum"), typeOfLatest, QStringLiteral("a"),
                                           QStringLiteral("UPPER(q.RevenueID) = UPPER(?)"))),
                       {text, revenueId, text, revenueId});
    }
    const qint64 rows = listRows(a);
    const SqlPart names = namesPage(nameSearch(text),
                                    {QStringLiteral("SELECT 1 FROM RADIOLOGY..tbRadiologyRequests r"
                                                    " WHERE r.HospNum = pm.HospNum AND r.RevenueID = ? AND %1")
                                         .arg(type),
                                     {revenueId}},
                                    rows);
    return d.query(QStringLiteral("SELECT r.HospNum, r.IdNum, m.LastName || ', ' || m.FirstName || ' ' ||"
                                  " COALESCE(m.MiddleName, '') AS FullName, MAX(r.RequestDate) AS AdmDate"
                                  " FROM %1 m CROSS JOIN RADIOLOGY..tbRadiologyRequests r"
                                  " WHERE r.HospNum = m.HospNum AND r.RevenueID = ? AND %2"
                                  " GROUP BY r.HospNum, r.IdNum, m.LastName, m.FirstName, m.MiddleName"
                                  " ORDER BY m.LastName, m.FirstName, r.HospNum, MAX(r.RequestDate) DESC LIMIT ?")
                       .arg(names.sql, type),
                   names.params + QVariantList{revenueId, rows});
}

// Section number, current registrations ("1": requested in the last 30
// days), search text, radiologist code, verified results ("1": also the
// verified), patient type ("1" in-patients, "2" charged out-patients, "3"
// cash patients, empty all): the patients with requests in the section,
// each with its latest request.
Result requestMaster(Database& d, const ProcArgs& a)
{
    const SectionTables* section = sectionOfNumber(a.text(0));
    const QString revenueId = revenueIdOf(d, section);
    if (!section || revenueId.isEmpty())
        return {};
    const bool current = a.text(1).trimmed() == u"1";
    const QString text = a.text(2).trimmed();
    const QString radiologist = a.text(3).trimmed();
    const bool verified = a.text(4).trimmed() == u"1";
    const QString patientType = a.text(5).trimmed();
    const qint64 rows = listRows(a);
    QString filter = QStringLiteral(" AND r.RevenueID = ?");
    QVariantList params{revenueId};
    if (current) {
        filter += QStringLiteral(" AND r.RequestDate >= ?");
        params << d.serverNow().addDays(-30);
    }
    if (!verified)
        filter += QStringLiteral(" AND r.VerifyDate IS NULL");
    if (patientType == u"1" || patientType == u"2" || patientType == u"3") {
        filter += QStringLiteral(" AND r.PatientType = ?");
        params << (patientType == u"1" ? "I" : patientType == u"2" ? "O" : "C");
    }
    if (!radiologist.isEmpty()) {
        filter += QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 res WHERE res.RequestNum = r.RequestNum"
                                 " AND res.RadiologistID = ?)")
                      .arg(QLatin1String(section->resultTable));
        params << radiologist;
    }
    const QString columns = QStringLiteral(
        "SELECT m.HospNum AS Code, m.LastName, m.FirstName, m.MiddleName, MAX(r.RequestNum) AS RequestNum,"
        " MAX(r.RequestDate) AS LastRequest");
    if (text.isEmpty())
        // The latest requests of the section first: the patients of the
        // latest requests, five requests read for each patient listed,
        // grouped by patient before the page's patients alone are read.
        return d.query(
            QStringLiteral("SELECT m.HospNum AS Code, m.LastName, m.FirstName, m.MiddleName, r.RequestNum,"
                           " r.LastRequest FROM (SELECT lq.HospNum, MAX(lq.RequestNum) AS RequestNum,"
                           " MAX(lq.RequestDate) AS LastRequest FROM (SELECT rq.HospNum, rq.RequestNum,"
                           " rq.RequestDate FROM RADIOLOGY..tbRadiologyRequests rq WHERE 1 = 1%1"
                           " ORDER BY rq.RequestDate DESC LIMIT ?) lq GROUP BY lq.HospNum"
                           " ORDER BY MAX(lq.RequestDate) DESC LIMIT ?) r"
                           " JOIN PATIENT_DATA..tbMaster m ON m.HospNum = r.HospNum ORDER BY r.LastRequest DESC")
                .arg(QString(filter).replace(QLatin1String(" r."), QLatin1String(" rq."))),
            params + QVariantList{rows * 5, rows});
    if (current) {
        // The last month's requests of a section are few beside the name's
        // patients, most of whom have none: they are read first
        // (materialized, so that no planner walks the name's patients
        // instead) and their patients' names matched.
        const NameSearch n = nameSearch(text, QStringLiteral("m"));
        return d.query(QStringLiteral("WITH r AS MATERIALIZED (SELECT q.HospNum, q.RequestNum, q.RequestDate"
                                      " FROM RADIOLOGY..tbRadiologyRequests q WHERE 1 = 1%1) ")
                               .arg(QString(filter).replace(QLatin1String(" r."), QLatin1String(" q."))) +
                           columns +
                           QStringLiteral(" FROM r CROSS JOIN PATIENT_DATA..tbMaster m WHERE m.HospNum = r.HospNum"
                                          " AND %1 GROUP BY m.HospNum, m.LastName, m.FirstName, m.MiddleName"
                                          " ORDER BY m.LastName, m.FirstName, m.HospNum LIMIT ?")
                               .arg(n.sql),
                       params + n.params + QVariantList{rows});
    }
    const SqlPart names = namesPage(
        nameSearch(text),
        {QStringLiteral("SELECT 1 FROM RADIOLOGY..tbRadiologyRequests r WHERE r.HospNum = pm.HospNum") + filter,
         params},
        rows);
    return d.query(
        columns +
            QStringLiteral(" FROM %1 m CROSS JOIN RADIOLOGY..tbRadiologyRequests r"
                           " WHERE r.HospNum = m.HospNum%2 GROUP BY m.HospNum, m.LastName, m.FirstName, m.MiddleName"
                           " ORDER BY m.LastName, m.FirstName, m.HospNum LIMIT ?")
                .arg(names.sql, filter),
        names.params + params + QVariantList{rows});
}

// Hospital number, section revenue id: the patient's requests, newest first.
Result requestFile(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT r.RequestNum, r.RefNum AS SlipNum, r.RequestDate, r.Status, r.Exam"
                                  " FROM RADIOLOGY..tbRadiologyRequests r WHERE r.HospNum = ? AND r.RevenueID = ?"
                                  " ORDER BY r.RequestDate DESC, r.RequestNum LIMIT ?"),
                   {a.text(0).trimmed(), a.text(1).trimmed(), listRows(a, kPatientPage * 5)});
}

// Request number, section revenue id: the exams of the same patient's slip
// in the section still without a result (the request itself always).
Result examsOfBatch(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT b.RequestNum, b.ItemID AS Code, b.Exam, b.RequestDate, '' AS Ticked"
                                  " FROM RADIOLOGY..tbRadiologyRequests a"
                                  " JOIN RADIOLOGY..tbRadiologyRequests b ON b.RefNum = a.RefNum"
                                  " AND b.HospNum = a.HospNum AND b.RevenueID = ?"
                                  " WHERE a.RequestNum = ? AND (b.Status = 'X' OR b.RequestNum = a.RequestNum)"
                                  " ORDER BY b.RequestNum LIMIT ?"),
                   {a.text(1).trimmed(), a.text(0).trimmed(), listRows(a)});
}

// Film file number: the interpretations the older system kept.
Result dosInterpretations(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT Interpretation, ResultDate FROM RADIOLOGY..tbDOSInterpretation"
                                  " WHERE FileNum = ? ORDER BY ResultDate, EntryID LIMIT ?"),
                   {a.text(0).trimmed(), a.rowsWanted()});
}

} // namespace

void registerPatientProcedures()
{
    Procedures::add("RADIOLOGY..spRadio_SearchRequest", db::Need::reads(),
                    [](Database& d, const ProcArgs& a) { return searchRequests(d, a, Flavour::Result); });
    Procedures::add("RADIOLOGY..spRadio_SearchRequestCancel", db::Need::reads(),
                    [](Database& d, const ProcArgs& a) { return searchRequests(d, a, Flavour::Cancel); });
    Procedures::add("RADIOLOGY..spRadio_SearchRequestFileNum", db::Need::reads(),
                    [](Database& d, const ProcArgs& a) { return searchRequests(d, a, Flavour::FileNum); });
    Procedures::add("RADIOLOGY..spRadio_PatientInfo", db::Need::reads(), patientInfo);
    Procedures::add("Radiology.dbo.spRadio_GetHospitalNumber", db::Need::reads(), hospitalNumber);
    Procedures::add("RADIOLOGY..Radio_CashAssessmentInfo", db::Need::reads(), patientList);
    Procedures::add("Radiology..Radio_CheckAllowCashBasis", db::Need::reads(), allowCashBasis);
    Procedures::add("Radiology.dbo.Radio_SearchPreviousPatient", db::Need::reads(), previousPatients);
    Procedures::add("RADIOLOGY..spRadio_RequestMaster", db::Need::reads(), requestMaster);
    Procedures::add("RADIOLOGY..spRadio_RequestFile", db::Need::reads(), requestFile);
    Procedures::add("RADIOLOGY..spRadio_GetPatientExamsbyBatch", db::Need::reads(), examsOfBatch);
    Procedures::add("Radiology..sp_get_DOS_Interpretation", db::Need::reads(), dosInterpretations);
}

} // namespace talvir::server
