#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/rateletter.h"
#include "server/schema.h"
#include "server/searchpatients.h"
#include "server/searchtext.h"

// In-patient request entry's own part of the database: an admission's billing
// date (a billed account takes no more charges) and the sections that may
// post charges to it, and the search of admitted patients that the entry
// form's last-name box runs.
namespace talvir::server {

using db::Database;
using db::Migration;
using db::Migrations;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

void patientDataInPatient(Database& d)
{
    d.ddl("ALTER TABLE PATIENT_DATA..tbPatient ADD COLUMN BillingDate DATETIME");
    // Which sections may charge the admission to its account; a section whose
    // flag is off sees the patient on cash basis.
    for (const char* flag : {"OkeyCT", "OkeyXRay", "OkeyUltra", "OkeyMRI", "OkeyMammo", "OkeyOB", "OkeyNu"})
        d.ddl(QStringLiteral("ALTER TABLE PATIENT_DATA..tbPatient2 ADD COLUMN %1 FLAG DEFAULT 1")
                  .arg(QLatin1String(flag)));
    d.createIndex("PATIENT_DATA..tbPatient", "ix_Patient_Discharge", "DcrDate, IdNum");
}

// An admission with its patient, attending doctor, account and sections'
// flags, and its rate letter by the one rule of every form that prices it.
QString admissionRow()
{
    const RateLetterSql letter = admissionRateLetterSql(QStringLiteral("p"));
    return QStringLiteral(
               "SELECT p.IdNum, p.HospNum, m.LastName, m.FirstName, m.MiddleName, p.RoomID, p.AdmDate, m.BirthDate,"
               " m.Sex, m.CivilStatus, m.HouseStreet, m.Barangay, m.Town, m.Province, %1 AS RoomClassID,"
               " p.AttendingDr AS AttendingDrID, dr.LastName AS DrLastName, dr.FirstName AS DrFirstName, p.AccountNum,"
               " c.Company AS company, p.BillingDate, x.OkeyCT, x.OkeyXRay, x.OkeyUltra"
               " FROM PATIENT_DATA..tbPatient p JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum"
               " LEFT JOIN BUILD_FILE..tbCoDoctor dr ON dr.DoctorID = p.AttendingDr"
               " LEFT JOIN BUILD_FILE..tbCoCompany c ON c.AccountNum = p.AccountNum"
               " LEFT JOIN PATIENT_DATA..tbPatient2 x ON x.IdNum = p.IdNum%2")
        .arg(letter.letter, letter.join);
}

// Mode ("1" one admission by its number, or by a last name only one admitted
// patient has; "2" the count of the list; "0" the list), text: the patients
// admitted now (not discharged) whose last name starts with the text. Mode
// "3", text an admission number: that admission whether the patient is
// still in or was discharged (a billed account that takes late charges).
Result searchAdmittedPatients(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    const QString text = a.text(1).trimmed();
    if (mode == u"3")
        return d.query(admissionRow() + QStringLiteral(" WHERE p.IdNum = ?"), {text});
    if (mode == u"1") {
        const Result byNumber =
            d.query(admissionRow() + QStringLiteral(" WHERE p.IdNum = ? AND p.DcrDate IS NULL"), {text});
        if (!byNumber.empty() || text.isEmpty())
            return byNumber;
        return d.query(admissionRow() + QStringLiteral(" WHERE m.LastName = ? AND p.DcrDate IS NULL"), {text});
    }
    // The patients admitted now are few beside ten years of admissions and
    // the whole patient master: they are taken first, then their names.
    const db::StartsWith starts(text);
    const QString admitted =
        QStringLiteral("WITH a AS MATERIALIZED (SELECT IdNum, HospNum, RoomID FROM PATIENT_DATA..tbPatient"
                       " WHERE DcrDate IS NULL) ");
    const QString where = QStringLiteral(" FROM a JOIN PATIENT_DATA..tbMaster m ON m.HospNum = a.HospNum WHERE ") +
                          db::StartsWith::condition("m.LastName");
    if (mode == u"2")
        return countResult(d.scalar(admitted + QStringLiteral("SELECT COUNT(*)") + where, starts.args()).toLongLong());
    if (mode != u"0")
        throw db::DbError(QStringLiteral("Unknown search mode of the admitted-patient search"));
    // A page at most: the list shows that much. Reading the admitted first
    // costs a look-up per admitted patient; reading the letters' patients in
    // name order and keeping the admitted costs about a page's worth of
    // patients over the share admitted (a few letters are shared by a tenth
    // of the patients). For a department of some hundred thousand patients
    // the two meet near ten thousand admitted: the count of the admitted,
    // read from their own index, chooses.
    const qint64 rows = listRows(a);
    if (fewAdmittedNow(d))
        return d.query(
            admitted +
                QStringLiteral("SELECT m.LastName || ', ' || m.FirstName || ' ' || COALESCE(m.MiddleName, '')"
                               " AS Patient, a.IdNum, a.RoomID, a.HospNum") +
                where + QStringLiteral(" ORDER BY m.LastName, m.FirstName, a.IdNum LIMIT ?"),
            starts.args() << rows);
    const SqlPart names =
        namesPage({db::StartsWith::condition(QStringLiteral("pm.LastName")), starts.args()},
                  {QStringLiteral("SELECT 1 FROM PATIENT_DATA..tbPatient v WHERE v.HospNum = pm.HospNum"
                                  " AND v.DcrDate IS NULL"),
                   {}},
                  rows);
    return d.query(QStringLiteral("SELECT n.LastName || ', ' || n.FirstName || ' ' || COALESCE(n.MiddleName, '')"
                                  " AS Patient, a.IdNum, a.RoomID, a.HospNum FROM %1 n"
                                  " CROSS JOIN PATIENT_DATA..tbPatient a WHERE a.HospNum = n.HospNum"
                                  " AND a.DcrDate IS NULL ORDER BY n.LastName, n.FirstName, a.IdNum LIMIT ?")
                       .arg(names.sql),
                   names.params + QVariantList{rows});
}

} // namespace

void registerInPatient()
{
    Migrations::add({"PATIENT_DATA", 8, "billing date and cash-basis flags of the admissions", patientDataInPatient});
    Procedures::add("RADIOLOGY..spRadio_SearchAdmittedPatients", db::Need::reads(), searchAdmittedPatients);
}

} // namespace talvir::server
