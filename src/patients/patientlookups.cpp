/*
 * Reads patients, visits, file numbers and walk-ins, partly through stored procedures and partly
 * through SQL built here. The two classes hold one patient's fields and are reset by each search;
 * the functions after them return rows, fill a record or answer one question. findPatient goes
 * from a number to a single record, while registeredPatients serves the browsing lists, a page of
 * rows at most. Placeholders are bound by position, so each parameter list must follow the order
 * of the ? marks in the finished text. Nothing here catches an exception, so a failed query
 * reaches the caller.
 */
#include "patients/patientlookups.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "server/rateletter.h"
#include "server/searchpatients.h"
#include "suite/components.h"
#include <QDateTime>
#include <algorithm>

namespace talvir {

namespace {

const char* kPatientInfo = "RADIOLOGY..spRadio_PatientInfo";
const char* kHospitalNumber = "Radiology.dbo.spRadio_GetHospitalNumber";
const char* kAssessmentInfo = "RADIOLOGY..Radio_CashAssessmentInfo";
const char* kCashBasis = "Radiology..Radio_CheckAllowCashBasis";

} // namespace

// Loads one patient by hospital number and tells whether there was one. The object is reset before
// the result is looked at, so a false return leaves it as newly made. Of several rows the first is
// taken.
bool clsPatientInfo::Search(const QString& hospNum)
{
    const db::Result r = userDb().call(QLatin1String(kPatientInfo), {hospNum});
    // Nothing of a patient found before may stand for the one not found.
    *this = clsPatientInfo();
    if (r.empty())
        return false;
    const db::Row& row = r.first();
    const auto t = [&row](const char* c) { return row.text(QLatin1String(c)); };
    hospNum_ = t("HospNum");
    lastName_ = t("LastName");
    firstName_ = t("FirstName");
    middleName_ = t("MiddleName");
    civilStatus_ = t("CivilStatus");
    sex_ = t("Sex");
    birthDate_ = t("BirthDate");
    age_ = t("Age");
    xRayNum_ = t("XRayNum");
    ultraNum_ = t("UltraNum");
    ctNum_ = t("CTNum");
    mriNum_ = t("MRINum");
    mammoNum_ = t("MAMMONum");
    obNum_ = t("OBNum");
    telNum_ = t("TelNum");
    houseStreet_ = t("HouseStreet");
    barangay_ = t("Barangay");
    zipCode_ = t("ZipCode");
    town_ = t("Town");
    province_ = t("Province");
    nucNum_ = t("NucNum");
    return true;
}

// The answer is never empty: a visit without a hospital number gives the word CASH, so callers
// must test for that and not for a blank.
QString clsPatientInfo::getHospNum(const QString& idNum)
{
    const db::Result r = userDb().call(QLatin1String(kHospitalNumber), {idNum});
    // A row whose number is empty says no more than no row.
    if (r.empty() || r.first().text(QStringLiteral("HospNum")).isEmpty())
        return QStringLiteral("CASH");
    return r.first().text(QStringLiteral("HospNum"));
}

// Hands back all the rows found, with both numbers sent as text. PatientInformationFound runs the
// same call but accepts a single row only.
db::Result clsAssessInfo::PatientList(int patientType, int searchMode, const QString& searchText)
{
    return userDb().call(QLatin1String(kAssessmentInfo),
                         {QString::number(patientType), QString::number(searchMode), searchText});
}

// True only when the search gives exactly one row. With none, or with two or more, the object
// stays blank, so that no patient is picked by chance from several.
bool clsAssessInfo::PatientInformationFound(int patientType, int searchMode, const QString& searchText)
{
    const db::Result r = PatientList(patientType, searchMode, searchText);
    // Nothing of a patient found before may stand for the one not found.
    *this = clsAssessInfo();
    if (r.size() != 1)
        return false;
    const db::Row& row = r.first();
    const auto t = [&row](const char* c) { return row.text(QLatin1String(c)); };
    Idnumber = t("IdNum");
    Hospnumber = t("HospNum");
    FirstName = t("FirstName");
    LastName = t("LastName");
    MiddleName = t("MiddleName");
    ZipCode = t("ZipCode");
    Barangay = t("Address");
    Sex = t("Sex");
    // A birth date that cannot be read as a date becomes blank here.
    const QDateTime birth = row.dateTime(QStringLiteral("BirthDate"));
    BirthDate = birth.isValid() ? birth.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    CivilStatus = t("CivilStatusId");
    Age = t("Age");
    ReqDocID = t("ReqDocID");
    ReqDocName = t("ReqDocName");
    return true;
}

// One object shared by the whole program and made at the first call. A search through it changes
// what every holder of the reference sees, so copy whatever must outlast the next search.
clsAssessInfo& gAssessInfo()
{
    static clsAssessInfo info;
    return info;
}

namespace patients {

// Names the result column that holds a section's mark, so CTSCAN gives OkeyCT. The match is exact,
// capitals included. An unknown code gives an empty string, which cashBasisOf answers with
// NoRecord.
QString cashBasisField(const QString& sectionCode)
{
    static const std::pair<const char*, const char*> fields[] = {
        {"XRAY", "OkeyXRay"},   {"CTSCAN", "OkeyCT"},  {"ULTRA", "OkeyUltra"}, {"MRI", "OkeyMRI"},
        {"MAMMO", "OkeyMammo"}, {"OBULTRA", "OkeyOB"}, {"NUCLEAR", "OkeyNu"}};
    for (const auto& [code, field] : fields)
        if (sectionCode == QLatin1String(code))
            return QLatin1String(field);
    return {};
}

// The cases are taken in order: no row or an unknown section is NoRecord, a null or blank mark is
// Allowed, and otherwise flag() decides. The blank test has to stay ahead of flag(), so that a
// mark nobody entered counts as allowed whatever flag() makes of a blank.
CashBasis cashBasisOf(const QString& idNum, const QString& sectionCode)
{
    const QString field = cashBasisField(sectionCode);
    const db::Result r = userDb().call(QLatin1String(kCashBasis), {idNum});
    if (r.empty() || field.isEmpty())
        return CashBasis::NoRecord;
    const QVariant v = r.first().value(field);
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return CashBasis::Allowed;
    return r.first().flag(field) ? CashBasis::Allowed : CashBasis::NotUnderCashBasis;
}

// Looks among admissions and out-patient visits, so the number is bound twice, once for each ?.
// The walk-ins of tbCashPatient are not asked, and the number is compared without trimming.
bool visitExists(const QString& idNum)
{
    return !userDb()
                .query(QStringLiteral("SELECT IdNum FROM PATIENT_DATA..tbPatient WHERE IdNum = ? UNION ALL"
                                      " SELECT IdNum FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?"),
                       {idNum, idNum})
                .empty();
}

// Joins the parts and cuts white space from the end only. Doe, Jane and no middle name give "Doe,
// Jane " at first and "Doe, Jane" after the cut; three empty parts leave just the comma.
QString displayName(const QString& last, const QString& first, const QString& middle)
{
    const QString name = last + QStringLiteral(", ") + first + u' ' + middle;
    int end = int(name.size());
    while (end > 0 && name.at(end - 1).isSpace())
        --end;
    return name.left(end);
}

namespace {

// The visit of a patient with its account and, for an admission, its room
// and doctor; "?" is the visit number.
const char* kOutpatientRecord =
    "SELECT m.HospNum, v.IdNum, m.LastName, m.FirstName, m.MiddleName, m.BirthDate, m.Sex, m.CivilStatus,"
    " m.HouseStreet, m.Barangay, m.Town, m.Province, v.AccountNum, c.Company, c.HMOClass, NULL AS BillingDate,"
    " '' AS RoomID, v.AdmDate, '' AS RoomClassID, v.DoctorID AS AttendingDrID,"
    " dr.LastName || ', ' || dr.FirstName AS AttendingDr, '' AS OkeyCT, '' AS OkeyXRay, '' AS OkeyUltra"
    " FROM PATIENT_DATA..tbOutPatient v JOIN PATIENT_DATA..tbMaster m ON m.HospNum = v.HospNum"
    " LEFT JOIN BUILD_FILE..tbCoCompany c ON c.AccountNum = v.AccountNum"
    " LEFT JOIN BUILD_FILE..tbCoDoctor dr ON dr.DoctorID = v.DoctorID WHERE v.IdNum = ?";
// The same of an admission, its rate letter by the one rule of every form
// that prices one.
QString inpatientRecord()
{
    // The rule comes in two pieces for the alias v: the letter's expression fills %1 in the select
    // list and its join fills %2. One arg() call places both, so a percent sign inside either is
    // not taken for a placeholder. The column names must stay equal to those of kOutpatientRecord
    // and kWalkInRecord, because findPatient reads all three by name.
    const server::RateLetterSql rate = server::admissionRateLetterSql(QStringLiteral("v"));
    return QStringLiteral(
               "SELECT m.HospNum, v.IdNum, m.LastName, m.FirstName, m.MiddleName, m.BirthDate, m.Sex, m.CivilStatus,"
               " m.HouseStreet, m.Barangay, m.Town, m.Province, v.AccountNum, c.Company, c.HMOClass, v.BillingDate,"
               " v.RoomID, v.AdmDate, %1 AS RoomClassID, v.AttendingDr AS AttendingDrID,"
               " dr.LastName || ', ' || dr.FirstName AS AttendingDr, x.OkeyCT, x.OkeyXRay, x.OkeyUltra"
               " FROM PATIENT_DATA..tbPatient v JOIN PATIENT_DATA..tbMaster m ON m.HospNum = v.HospNum"
               " LEFT JOIN BUILD_FILE..tbCoCompany c ON c.AccountNum = v.AccountNum%2"
               " LEFT JOIN PATIENT_DATA..tbPatient2 x ON x.IdNum = v.IdNum"
               " LEFT JOIN BUILD_FILE..tbCoDoctor dr ON dr.DoctorID = v.AttendingDr WHERE v.IdNum = ?")
        .arg(rate.letter, rate.join);
}
// A hospital number's latest visit of the kind.
const char* kLatestOutpatientVisit =
    "SELECT IdNum FROM PATIENT_DATA..tbOutPatient WHERE HospNum = ? ORDER BY AdmDate DESC LIMIT 1";
// Discharge is not tested, so a patient who has already left still resolves to the last admission.
const char* kLatestAdmission =
    "SELECT IdNum FROM PATIENT_DATA..tbPatient WHERE HospNum = ? ORDER BY AdmDate DESC LIMIT 1";
// A walk-in the department registered itself (the walk-in's number is its
// hospital number), where no registration of the hospital's is connected,
// stands as an out-patient whose visit is the walk-in's registration and
// whose account is the patient's own (a personal account): "?" is the
// walk-in's number.
const char* kWalkInRecord =
    "SELECT c.HospNum, c.IdNum, c.LastName, c.FirstName, c.MiddleName, c.BirthDate, c.Sex, c.CivilStatus,"
    " COALESCE(c.HouseStreet, c.Address) AS HouseStreet, c.Barangay, a.Town, a.Province, c.HospNum AS AccountNum,"
    " '' AS Company, '' AS HMOClass, NULL AS BillingDate, '' AS RoomID, c.VisitDate AS AdmDate, '' AS RoomClassID,"
    " '' AS AttendingDrID, '' AS AttendingDr, '' AS OkeyCT, '' AS OkeyXRay, '' AS OkeyUltra"
    " FROM PATIENT_DATA..tbCashPatient c LEFT JOIN PATIENT_DATA..tbAddress a ON a.ZipCode = c.ZipCode"
    " WHERE c.IdNum = ? AND c.HospNum = c.IdNum";

// A date in the program's own form; one the reader cannot take is handed on
// as written, never as a blank the entry form would show as no date at all.
QString dateText(const db::Row& r, const char* column, const char* format)
{
    return r.dateText(QLatin1String(column), QLatin1String(format));
}

} // namespace

// Tries the number in turn as a visit number, as a hospital number and, for out-patients, as a
// walk-in's number, and fills the record from the first that answers. A visit number therefore
// wins where a number could be either. On false the record is left blank.
bool findPatient(db::Database& d, int kind, const QString& revenueId, const QString& text,
                 suite::RadioPatientRecord& record)
{
    Q_UNUSED(revenueId);
    const bool admission = kind == suite::clsRadioSearch::kInpatient;
    const QString number = text.trimmed();
    // Nothing of a patient found before may stand for the one not found.
    record = {};
    if (number.isEmpty())
        return false;
    const QString query = admission ? inpatientRecord() : QString::fromLatin1(kOutpatientRecord);
    db::Result r = d.query(query, {number});
    if (r.empty()) {
        // A hospital number stands for the patient's latest visit.
        const db::Result latest =
            d.query(QLatin1String(admission ? kLatestAdmission : kLatestOutpatientVisit), {number});
        // The same query runs again with the visit number just found, so both routes fill the same
        // fields. The walk-in table is asked only when the hospital number has no out-patient
        // visit at all.
        if (!latest.empty())
            r = d.query(query, {latest.first().text(QStringLiteral("IdNum"))});
        else if (!admission)
            r = d.query(QLatin1String(kWalkInRecord), {number});
        if (r.empty())
            return false;
    }
    const db::Row& row = r.first();
    const auto t = [&row](const char* c) { return row.text(QLatin1String(c)); };
    const QDateTime birth = row.dateTime(QStringLiteral("BirthDate"));
    QString age;
    // Subtracts the years and takes one off if this year's birthday is still to come: born
    // 12/15/2000, on 06/10/2024, gives 24 and then 23. A birth date in the future gives 0, and an
    // unreadable one leaves the age empty.
    if (birth.isValid()) {
        const QDate today = d.serverNow().date();
        int years = today.year() - birth.date().year();
        if (today < birth.date().addYears(years))
            --years;
        age = QString::number(std::max(years, 0));
    }
    // The values go in by position, so their order must follow the fields of
    // suite::RadioPatientRecord; a field added or moved there has to be added or moved here. The
    // admission date keeps its time, while the other two dates drop it.
    record = {t("HospNum"),
              t("IdNum"),
              t("LastName"),
              t("FirstName"),
              t("MiddleName"),
              dateText(row, "BirthDate", "MM/dd/yyyy"),
              age,
              t("Sex"),
              t("CivilStatus"),
              t("HouseStreet"),
              t("Barangay"),
              t("Town"),
              t("Province"),
              t("AccountNum"),
              t("Company"),
              t("HMOClass"),
              dateText(row, "BillingDate", "MM/dd/yyyy"),
              t("RoomID"),
              dateText(row, "AdmDate", "MM/dd/yyyy hh:mm AP"),
              t("RoomClassID"),
              t("AttendingDrID"),
              t("AttendingDr"),
              t("OkeyCT"),
              t("OkeyXRay"),
              t("OkeyUltra")};
    return true;
}

// Finds a file number within one section. COALESCE works on each part of the name separately: the
// patient master's value comes first, and the one on the file number's own row is used where the
// master has none.
bool findFileNum(db::Database& d, const QString& revenueId, const QString& fileNum, suite::RadioFileNumRecord& record)
{
    const db::Result r = d.query(
        QStringLiteral("SELECT fn.FileNum, fn.HospNum, COALESCE(m.LastName, fn.LastName) AS LastName,"
                       " COALESCE(m.FirstName, fn.FirstName) AS FirstName,"
                       " COALESCE(m.MiddleName, fn.MiddleName) AS MiddleName, s.FileNumber AS ControlNum"
                       " FROM RADIOLOGY..tbRadioFileNum fn LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = fn.HospNum"
                       " LEFT JOIN RADIOLOGY..tbRadioFileNoSetup s ON s.RevenueID = fn.RevenueID"
                       " WHERE fn.RevenueID = ? AND fn.FileNum = ?"),
        {revenueId.trimmed(), fileNum.trimmed()});
    record = {};
    if (r.empty())
        return false;
    const db::Row& row = r.first();
    const auto t = [&row](const char* c) { return row.text(QLatin1String(c)); };
    // Filled by position too: the control number is second here although it is last in the select
    // list, which works because the columns are read by name.
    record = {t("FileNum"), t("ControlNum"), t("HospNum"), t("LastName"), t("FirstName"), t("MiddleName")};
    return true;
}

// Gives the list's title and the wording of its current-only limit. That wording is empty for file
// numbers, where registeredPatients does not apply currentOnly. A kind other than the two tested
// counts as out-patients.
RegisteredList registeredListOf(int kind)
{
    if (kind == suite::clsRadioSearch::kInpatient)
        return {QStringLiteral("Confined Patients"), QStringLiteral("Currently Admitted Only")};
    if (kind == suite::clsRadioSearch::kFileNum)
        return {QStringLiteral("File Numbers"), QString()};
    return {QStringLiteral("Outpatients"), QStringLiteral("Current Registration Only")};
}

namespace {
// The admissions, or the registered out-patients' visits, of the list.
db::Result admittedOrVisits(db::Database& d, bool admissions, bool currentOnly, int searchBy, const QString& text,
                            qint64 page);
// The department's walk-ins as the list shows out-patients.
db::Result walkInsAsOutPatients(db::Database& d, bool currentOnly, int searchBy, const QString& text, qint64 page);
} // namespace

// searchBy 1 looks for the start of a number and any other value for a name, while an empty text
// lists without a name search. The paths return the same columns in the same order: Code, the
// three names, AdmDate, Closed, HospNum, AccountNum, RoomID. The merge of out-patients below reads
// them by position, so a change to one select list must be made in all. revenueId matters to file
// numbers alone.
db::Result registeredPatients(db::Database& d, int kind, const QString& revenueId, bool currentOnly, int searchBy,
                              const QString& text)
{
    const qint64 page = server::kPatientPage;
    if (kind == suite::clsRadioSearch::kFileNum) {
        const QString columns = QStringLiteral(
            "SELECT fn.FileNum AS Code, m.LastName, m.FirstName, m.MiddleName, '' AS AdmDate, '' AS Closed,"
            " fn.HospNum, '' AS AccountNum, '' AS RoomID");
        if (searchBy == 1 || text.isEmpty()) {
            const db::StartsWith number(text);
            return d.query(columns + QStringLiteral(" FROM RADIOLOGY..tbRadioFileNum fn"
                                                    " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = fn.HospNum"
                                                    " WHERE fn.RevenueID = ? AND %1 ORDER BY fn.FileNum LIMIT ?")
                                         .arg(db::StartsWith::condition(QStringLiteral("fn.FileNum"))),
                           QVariantList{revenueId} + number.args() + QVariantList{page});
        }
        // The second argument ties a name to a file number of this section. Without it, patients
        // who have none could use up the page before the join below drops them.
        const server::SqlPart names = server::namesPage(
            server::nameSearch(text),
            {QStringLiteral(
                 "SELECT 1 FROM RADIOLOGY..tbRadioFileNum fn WHERE fn.HospNum = pm.HospNum AND fn.RevenueID = ?"),
             {revenueId}},
            page);
        // SQLite does not reorder the tables of a CROSS JOIN, so the page of names is read first
        // and the file numbers are looked up for each. The section is bound again because the join
        // tests it a second time. A patient may have several file numbers, hence the second LIMIT.
        return d.query(
            columns +
                QStringLiteral(
                    " FROM %1 m CROSS JOIN RADIOLOGY..tbRadioFileNum fn"
                    " WHERE fn.HospNum = m.HospNum AND fn.RevenueID = ? ORDER BY m.LastName, m.FirstName, fn.FileNum"
                    " LIMIT ?")
                    .arg(names.sql),
            names.params + QVariantList{revenueId, page});
    }
    const bool admissions = kind == suite::clsRadioSearch::kInpatient;
    if (!admissions) {
        // The registered out-patients and the department's own walk-ins, in
        // the list's order, a page at most.
        const db::Result visits = admittedOrVisits(d, false, currentOnly, searchBy, text, page);
        // Each source is asked for a full page, because the first page of the merged list may come
        // wholly from one of them. With a page of 100, up to 200 rows would be sorted and then cut
        // to 100.
        const db::Result walkIns = walkInsAsOutPatients(d, currentOnly, searchBy, text, page);
        if (walkIns.empty())
            return visits;
        std::vector<QVariantList> rows;
        for (const db::Result* r : {&visits, &walkIns})
            for (const db::Row& row : *r) {
                QVariantList values;
                for (int i = 0; i < row.size(); ++i)
                    values << row.at(i);
                rows.push_back(values);
            }
        const bool byName = searchBy != 1 && !text.isEmpty();
        // AdmDate may arrive as a date or as text; in text the space becomes a T, so "2024-03-05
        // 08:30:00" is read in the ISO form 2024-03-05T08:30:00.
        const auto when = [](const QVariant& v) {
            return v.typeId() == QMetaType::QDateTime
                       ? v.toDateTime()
                       : QDateTime::fromString(v.toString().replace(u' ', u'T'), Qt::ISODate);
        };
        // Repeats the queries' ORDER BY by position: 4 is AdmDate, newest first; 0 is Code; 1, 2
        // and 6 are last name, first name and HospNum. Codes compare as text, so "10" comes before
        // "9". The sort must be stable: rows that compare equal keep visits ahead of walk-ins, and
        // one patient's visits stay newest first as the query gave them.
        std::stable_sort(rows.begin(), rows.end(), [&](const QVariantList& a, const QVariantList& b) {
            if (text.isEmpty())
                return when(a.value(4)) > when(b.value(4));
            if (!byName)
                return a.value(0).toString() < b.value(0).toString();
            for (int i : {1, 2, 6})
                if (const int c = QString::compare(a.value(i).toString(), b.value(i).toString(), Qt::CaseInsensitive))
                    return c < 0;
            return false;
        });
        if (qint64(rows.size()) > page)
            rows.resize(size_t(page));
        return db::Result::make(visits.columnNames(), rows);
    }
    return admittedOrVisits(d, admissions, currentOnly, searchBy, text, page);
}

namespace {

db::Result walkInsAsOutPatients(db::Database& d, bool currentOnly, int searchBy, const QString& text, qint64 page)
{
    // A walk-in of the department's own bears its number as its hospital
    // number; a name's page of them is read from their own index in the
    // list's order, every column in it (ix_CashPatient_OwnWalkInNames).
    const QString columns = QStringLiteral(
        "SELECT c.IdNum AS Code, c.LastName, c.FirstName, c.MiddleName, c.VisitDate AS AdmDate, '' AS Closed,"
        " c.HospNum, c.HospNum AS AccountNum, '' AS RoomID FROM PATIENT_DATA..tbCashPatient c"
        " WHERE c.HospNum = c.IdNum");
    QString current;
    QVariantList currentArgs;
    // Current means since midnight of the day given by d.serverNow(), not by this computer's
    // clock.
    if (currentOnly) {
        current = QStringLiteral(" AND c.VisitDate >= ?");
        currentArgs << QDateTime(d.serverNow().date(), QTime(0, 0));
    }
    if (text.isEmpty())
        return d.query(columns + current + QStringLiteral(" ORDER BY c.VisitDate DESC LIMIT ?"),
                       currentArgs + QVariantList{page});
    // The number's ? stands before that of the date, so number.args() goes ahead of currentArgs.
    if (searchBy == 1) {
        const db::StartsWith number(text);
        return d.query(columns + QStringLiteral(" AND %1%2 ORDER BY c.IdNum LIMIT ?")
                                     .arg(db::StartsWith::condition(QStringLiteral("c.IdNum")), current),
                       number.args() + currentArgs + QVariantList{page});
    }
    // The alias c points the name condition at the walk-in table's own name columns, as no patient
    // master is joined here.
    const server::NameSearch n = server::nameSearch(text, QStringLiteral("c"));
    return d.query(
        columns + QStringLiteral(" AND %1%2 ORDER BY c.LastName, c.FirstName, c.HospNum LIMIT ?").arg(n.sql, current),
        n.params + currentArgs + QVariantList{page});
}

// Serves both visit tables with one of three queries: by number or without text, by name among the
// current visits, and by name among all of them.
db::Result admittedOrVisits(db::Database& d, bool admissions, bool currentOnly, int searchBy, const QString& text,
                            qint64 page)
{
    const QString visits =
        admissions ? QStringLiteral("PATIENT_DATA..tbPatient") : QStringLiteral("PATIENT_DATA..tbOutPatient");
    // Discharge and room are read for admissions alone; out-patients get empty text in those
    // places, so that the columns stay the same for both.
    const QString columns =
        QStringLiteral("SELECT v.IdNum AS Code, m.LastName, m.FirstName, m.MiddleName, v.AdmDate, %1 AS Closed,"
                       " m.HospNum, v.AccountNum, %2 AS RoomID")
            .arg(admissions ? QStringLiteral("CASE WHEN v.DcrDate IS NULL THEN '' ELSE 'CLOSED' END")
                            : QStringLiteral("''"),
                 admissions ? QStringLiteral("v.RoomID") : QStringLiteral("''"));
    QString current;
    QVariantList currentArgs;
    // The limit differs by table: an admission counts while it has no discharge date, however old
    // it is, and an out-patient visit counts from today's midnight on.
    if (currentOnly && admissions) {
        current = QStringLiteral(" AND v.DcrDate IS NULL");
    } else if (currentOnly) {
        current = QStringLiteral(" AND v.AdmDate >= ?");
        currentArgs << QDateTime(d.serverNow().date(), QTime(0, 0));
    }
    if (searchBy == 1 || text.isEmpty()) {
        // By number, or the latest visits first.
        const db::StartsWith number(text);
        const QString order = text.isEmpty() ? QStringLiteral("v.AdmDate DESC") : QStringLiteral("v.IdNum");
        // Without text, 1 = 1 stands in for the number test, so that the current condition, which
        // begins with AND, still has something to follow. number.args() is left out then to match.
        return d.query(columns + QStringLiteral(" FROM %1 v JOIN PATIENT_DATA..tbMaster m ON m.HospNum = v.HospNum"
                                                " WHERE %2%3 ORDER BY %4 LIMIT ?")
                                     .arg(visits,
                                          text.isEmpty() ? QStringLiteral("1 = 1")
                                                         : db::StartsWith::condition(QStringLiteral("v.IdNum")),
                                          current, order),
                       (text.isEmpty() ? QVariantList() : number.args()) + currentArgs + QVariantList{page});
    }
    if (currentOnly) {
        // Today's visits and the admitted patients still in are few, and most
        // patients of a name have none: those visits are read first with
        // their patients' names (materialized, so that no planner reads every
        // patient of the name instead), and the names matched.
        const server::NameSearch n = server::nameSearch(text, QStringLiteral("v"));
        // Inside the WITH part the visit table is called w, so the current condition changes from
        // v. to w.; outside it, v already carries the names, so m.LastName becomes v.LastName. The
        // replacement is plain text, so keep v. and m. out of anything else in those strings.
        // currentArgs go first here, as their ? stands inside the WITH part.
        return d.query(QStringLiteral("WITH v AS MATERIALIZED (SELECT w.*, pm.LastName, pm.FirstName, pm.MiddleName"
                                      " FROM %1 w JOIN PATIENT_DATA..tbMaster pm ON pm.HospNum = w.HospNum"
                                      " WHERE 1 = 1%2) ")
                               .arg(visits, QString(current).replace(QLatin1String("v."), QLatin1String("w."))) +
                           QString(columns).replace(QLatin1String("m."), QLatin1String("v.")) +
                           QStringLiteral(" FROM v WHERE %1 ORDER BY v.LastName, v.FirstName, v.HospNum, v.AdmDate DESC"
                                          " LIMIT ?")
                               .arg(n.sql),
                       currentArgs + n.params + QVariantList{page});
    }
    // Reached only with currentOnly false, so current and currentArgs are empty and a visit of any
    // date counts. The condition keeps names without a visit in this table from using up the page.
    const server::SqlPart names = server::namesPage(
        server::nameSearch(text),
        {QStringLiteral("SELECT 1 FROM %1 v WHERE v.HospNum = pm.HospNum%2").arg(visits, current), currentArgs}, page);
    // A patient with several visits gives a row for each, newest first, so this LIMIT counts
    // visits and not patients.
    return d.query(columns + QStringLiteral(" FROM %1 m CROSS JOIN %2 v WHERE v.HospNum = m.HospNum%3"
                                            " ORDER BY m.LastName, m.FirstName, m.HospNum, v.AdmDate DESC LIMIT ?")
                                 .arg(names.sql, visits, current),
                   names.params + currentArgs + QVariantList{page});
}

} // namespace

// Gives one row at most, the lowest DoctorID where several radiologists bear the same user code,
// and an empty result when the code belongs to none.
db::Result loggedInRadiologist(db::Database& d, const QString& employeeCode)
{
    return d.query(QStringLiteral("SELECT DoctorID, LastName, FirstName FROM BUILD_FILE..tbCoDoctor"
                                  " WHERE Radiologist = 'Y' AND UserID = ? ORDER BY DoctorID LIMIT 1"),
                   {employeeCode});
}

} // namespace patients

} // namespace talvir
