#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "platform/db/procedures.h"
#include "server/reportprocs.h"
#include "server/schema.h"
#include "server/searchtext.h"

// The in-patient census and the department's standard operating procedures.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Result;

QDate reportDay(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    // The census hands its day as "yyyy/mm/dd"; the launcher as "mm/dd/yyyy".
    const QDate ymd = QDate::fromString(t, QStringLiteral("yyyy/MM/dd"));
    if (ymd.isValid())
        return ymd;
    const QDateTime parsed = text::parseDate(t);
    if (!parsed.isValid())
        throw db::DbError(QStringLiteral("\"%1\" is not a date.").arg(t));
    return parsed.date();
}

ReportRange reportRange(const QVariant& first, const QVariant& last)
{
    const QDate a = reportDay(first), b = reportDay(last);
    return {QDateTime(a, QTime(0, 0)), QDateTime(b.addDays(1), QTime(0, 0))};
}

QString foldedKey(db::Backend backend, const QString& value)
{
    if (backend != db::Backend::PostgreSQL)
        return value;
    return QStringLiteral("lower(CAST(%1 AS TEXT) COLLATE \"default\") COLLATE \"C\"").arg(value);
}

namespace {

// The keys that PostgreSQL also holds folded, in an index of plain text: a
// patient's number, an admission's, a room's (an index on the folded key,
// foldedKeyIndexes) and a doctor's code (its stored folded code,
// DoctorIDKey, with the names in ix_Doctor_CodeKeyNames).
struct FoldedKey {
    const char* table;
    const char* key;
    const char* stored; // the column that keeps the folded key, or none: an index folds the key
    const char* index;  // that index
};
constexpr FoldedKey kFoldedKeys[] = {
    {"PATIENT_DATA..tbMaster", "HospNum", nullptr, "ix_Master_HospNumKey"},
    {"PATIENT_DATA..tbPatient", "IdNum", nullptr, "ix_Patient_IdNumKey"},
    {"BUILD_FILE..tbCoroom", "RoomID", nullptr, "ix_Coroom_RoomIDKey"},
    {"BUILD_FILE..tbCoDoctor", "DoctorID", "DoctorIDKey", nullptr},
};

// The indexes of folded keys of one table (PostgreSQL; none on SQLite).
void foldedKeyIndexes(Database& d, const char* table)
{
    if (d.backend() != db::Backend::PostgreSQL)
        return;
    for (const FoldedKey& f : kFoldedKeys)
        if (!f.stored && qstrcmp(f.table, table) == 0)
            d.createIndex(QLatin1String(table), QLatin1String(f.index),
                          QStringLiteral("(%1)").arg(foldedKey(d.backend(), QLatin1String(f.key))));
}

} // namespace

QString keyedJoin(db::Backend backend, const QString& table, const QString& alias, const QString& columns,
                  const QString& key, const QString& value, bool required)
{
    return keyedJoin(backend, table, alias, columns, {{key, value}}, required);
}

QString keyedJoin(db::Backend backend, const QString& table, const QString& alias, const QString& columns,
                  const QList<QPair<QString, QString>>& keys, bool required)
{
    const QString join = required ? QStringLiteral("JOIN") : QStringLiteral("LEFT JOIN");
    QStringList probe;
    for (const auto& [key, value] : keys) {
        if (backend != db::Backend::PostgreSQL) {
            probe << QStringLiteral("%1.%2 = %3").arg(alias, key, value);
            continue;
        }
        QString condition = QStringLiteral("%1 = %2").arg(key, value);
        for (const FoldedKey& f : kFoldedKeys)
            if (table == QLatin1String(f.table) && key == QLatin1String(f.key))
                condition = QStringLiteral("%1 = %2").arg(f.stored ? QString::fromLatin1(f.stored) : foldedKey(backend, key),
                                                          foldedKey(backend, value));
        probe << condition;
    }
    if (backend == db::Backend::PostgreSQL)
        return QStringLiteral("%1 LATERAL (SELECT %2 FROM %3 WHERE %4 OFFSET 0) %5 ON 1 = 1")
            .arg(join, columns, table, probe.join(QStringLiteral(" AND ")), alias);
    return QStringLiteral("%1 %2 %3 ON %4").arg(join, table, alias, probe.join(QStringLiteral(" AND ")));
}

namespace {

void radiologySop(Database& d)
{
    // The department's standard operating procedures: the clerks read them
    // while entering requests; nothing in the program writes them.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioSOP ("
          " SOPCode CITEXT NOT NULL PRIMARY KEY, DepartmentID CITEXT NOT NULL, SOPTitle CITEXT NOT NULL,"
          " QPNumber TEXT, SOPDescription TEXT, Department TEXT)");
    d.createIndex("RADIOLOGY..tbRadioSOP", "ix_RadioSOP_Title", "DepartmentID, SOPTitle");
}

// The date-range reports read a section's doctors' fees and nuclear
// medicine's requests by day.
void radiologyReportDays(Database& d)
{
    d.createIndex("RADIOLOGY..tbRadioDoctorFee", "ix_RadioDoctorFee_Day", "RevenueID, ChargeDate");
    d.createIndex("NUCLEAR..tbNucMaster", "ix_tbNucMaster_Day", "RequestDate");
}

// A patient read by number for each of a report's thousands of rows: on
// PostgreSQL through the folded number (see keyedJoin), which compares bytes
// where the key's own index folds both sides at every step. SQLite compares
// its NOCASE keys as cheaply and takes no index.
void patientDataFoldedNumbers(Database& d)
{
    foldedKeyIndexes(d, "PATIENT_DATA..tbMaster");
}

// The same for the admission of each of a report's rows.
void patientDataFoldedAdmissions(Database& d)
{
    foldedKeyIndexes(d, "PATIENT_DATA..tbPatient");
}

// The same for the room of each of a report's rows.
void buildFileFoldedRooms(Database& d)
{
    foldedKeyIndexes(d, "BUILD_FILE..tbCoroom");
}

// A doctor read by code for each of a report's rows: on PostgreSQL by the
// folded code (see keyedJoin), from an index that also holds the name and
// title the reports show, so that the read needs no row of the table.
void buildFileDoctorsByFoldedCode(Database& d)
{
    if (d.backend() == db::Backend::PostgreSQL)
        d.ddl("CREATE INDEX IF NOT EXISTS ix_Doctor_CodeKeyNames ON BUILD_FILE..tbCoDoctor (DoctorIDKey)"
              " INCLUDE (LastName, FirstName, Title)");
}

// The admitted patients in the hospital on a day (admitted by its end, not
// discharged before it starts), by station and room or by name.
Result census(Database& d, const ProcArgs& a, bool byStation)
{
    const QDate day = reportDay(a.value(0));
    // Sorted by the folded texts, as their columns compare (on PostgreSQL
    // each row's folded once, not at every comparison of the sort).
    const auto folded = [&d](const char* column) { return foldedKey(d.backend(), QLatin1String(column)); };
    const QString order = byStation ? QStringList{folded("COALESCE(r.StationID, '')"), folded("p.RoomID"),
                                                  folded("m.LastName"), folded("m.FirstName")}
                                          .join(QStringLiteral(", "))
                                    : QStringList{folded("m.LastName"), folded("m.FirstName"), QStringLiteral("p.IdNum")}
                                          .join(QStringLiteral(", "));
    // Those still in, through the index of the admissions still open, and
    // those discharged on the day or after, through the one by discharge
    // date: two ranges, where one condition with OR read either index whole.
    const QDateTime start(day, QTime(0, 0));
    const QDateTime next(day.addDays(1), QTime(0, 0));
    // Each admission then looks up its patient and its doctor by key.
    // PostgreSQL sees the day's admissions in thousands (it cannot tell that
    // most of those discharged since were admitted after the day).
    const QString patient = keyedJoin(d.backend(), QStringLiteral("PATIENT_DATA..tbMaster"), QStringLiteral("m"),
                                      QStringLiteral("LastName, FirstName, MiddleName, Sex"), QStringLiteral("HospNum"),
                                      QStringLiteral("p.HospNum"));
    const QString doctor = keyedJoin(d.backend(), QStringLiteral("BUILD_FILE..tbCoDoctor"), QStringLiteral("dr"),
                                     QStringLiteral("LastName, FirstName"), QStringLiteral("DoctorID"),
                                     QStringLiteral("p.AttendingDr"));
    return d.query(
        QStringLiteral(
            "SELECT p.IdNum, p.HospNum, TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' ||"
            " COALESCE(m.MiddleName, '')) AS PatientName, m.Sex, p.AdmDate, p.RoomID, p.RoomClass,"
            " COALESCE(r.StationID, '') AS Station, TRIM(COALESCE(dr.LastName, '') || ', ' ||"
            " COALESCE(dr.FirstName, '')) AS AttendingDoctor, 1 AS Patients"
            " FROM (SELECT IdNum, HospNum, AdmDate, RoomID, RoomClass, AttendingDr FROM PATIENT_DATA..tbPatient"
            " WHERE DcrDate IS NULL AND AdmDate < ? UNION ALL"
            " SELECT IdNum, HospNum, AdmDate, RoomID, RoomClass, AttendingDr FROM PATIENT_DATA..tbPatient"
            " WHERE DcrDate >= ? AND AdmDate < ?) p %2"
            " LEFT JOIN BUILD_FILE..tbCoroom r ON r.RoomID = p.RoomID %3 ORDER BY %1")
            .arg(order, patient, doctor),
        {next, start, next});
}

// Department id, search text, mode: "1" the department's SOPs whose title or
// code starts with the text (all of them for an empty text), by title; "2"
// the one SOP of the code given as the text.
Result loadSop(Database& d, const ProcArgs& a)
{
    const QString department = a.text(0).trimmed();
    const QString search = a.text(1).trimmed();
    const QString columns = QStringLiteral("SOPTitle, SOPCode, QPNumber, SOPDescription, Department");
    if (a.text(2).trimmed() == QLatin1String("2"))
        return d.query(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadioSOP WHERE DepartmentID = ? AND SOPCode = ?")
                           .arg(columns),
                       {department, search});
    // Any part of the title or the code, as typed: the text is bound, its own
    // % and _ match themselves.
    const QString pattern = db::Contains(search).pattern();
    return d.query(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadioSOP WHERE DepartmentID = ?"
                                  " AND (SOPTitle LIKE ? ESCAPE '!' OR SOPCode LIKE ? ESCAPE '!') ORDER BY SOPTitle")
                       .arg(columns),
                   {department, pattern, pattern});
}

} // namespace

void registerReports()
{
    db::Migrations::add({"RADIOLOGY", 66, "the department's standard operating procedures", radiologySop});
    db::Migrations::add({"RADIOLOGY", 77, "the reports' days: doctors' fees by section, nuclear requests",
                         radiologyReportDays});
    db::Migrations::add({"PATIENT_DATA", 210, "the patients' numbers folded as the server compares them",
                         patientDataFoldedNumbers});
    db::Migrations::add({"BUILD_FILE", 210, "the doctors' names by their folded codes", buildFileDoctorsByFoldedCode});
    db::Migrations::add({"PATIENT_DATA", 211, "the admissions' numbers folded as the server compares them",
                         patientDataFoldedAdmissions});
    db::Migrations::add({"BUILD_FILE", 211, "the rooms' codes folded as the server compares them", buildFileFoldedRooms});
    db::Procedures::add("PATIENT_DATA..sp_adm_censusallpatient", db::Need::reads(),
                        [](Database& d, const ProcArgs& a) { return census(d, a, false); });
    db::Procedures::add("PATIENT_DATA..sp_adm_censusbystation", db::Need::reads(),
                        [](Database& d, const ProcArgs& a) { return census(d, a, true); });
    db::Procedures::add("RADIOLOGY..spRadio_LoadSOP", db::Need::reads(), loadSop);
    registerRangeReportProcedures();
}

} // namespace talvir::server
