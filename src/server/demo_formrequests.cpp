/*
 * Builds the demo rows of the structured forms through a given database handle. The section code
 * in a Request or Draft is turned into that section's tables, and insertRow assembles the INSERT
 * for the calls whose columns vary. insertRequest draws a number and returns it; insertDraft and
 * the two value stores take that number back, which ties a report to its request. The request must
 * therefore be written before its draft, because insertDraft also updates the request rows.
 */
#include "server/demo_formrequests.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "server/sectiontables.h"
#include <QDate>

namespace talvir::server::demoforms {

using db::Database;

namespace {

// Looks up the tables of a section code. An unknown code throws instead of giving a null pointer,
// so callers can use the reference without a test, and a mistyped code stops before a row is
// written under it.
const SectionTables& sectionOf(const char* code)
{
    const SectionTables* s = sectionOfCode(QLatin1String(code));
    if (!s)
        throw db::DbError(QStringLiteral("The demo names no section \"%1\".").arg(QLatin1String(code)));
    return *s;
}

// The revenue id a section's rows carry in tables several revenues share;
// null where the tables are the section's own.
QVariant sharedRevenue(const SectionTables& s)
{
    return s.sharedByRevenue ? QVariant(QLatin1String(s.sharedByRevenue)) : QVariant();
}

// An INSERT of the named columns; a null value in `optional` leaves its column out.
void insertRow(Database& d, const QString& table, QStringList columns, QVariantList values,
               const QList<QPair<QString, QVariant>>& optional = {})
{
    // Only a null QVariant drops its column. An empty string is not null and would be written as
    // it is, so callers with an empty room or surgical reason pass QVariant() instead.
    for (const auto& [column, value] : optional)
        if (!value.isNull()) {
            columns << column;
            values << value;
        }
    // One placeholder for each column, counted after the optional ones have joined: three columns
    // give "?, ?, ?". The values must stand in the same order and number as the columns. Table and
    // column names go into the text itself, since placeholders can only stand for values.
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    d.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
           values);
}

} // namespace

Rates markedUp(double rate)
{
    // A rate of 1000 gives 1000, 1100, 1250, 1400 and 1500, in the order a to e of the struct.
    return {rate, rate * 1.1, rate * 1.25, rate * 1.4, rate * 1.5};
}

// The exam needs a row in both listings, BILLING for the name and rates and RADIOLOGY for the
// format, tied by the same item and revenue ids.
void insertExam(Database& d, const char* revenue, const char* item, const char* name, const Rates& rates,
                const char* format)
{
    // The revenue id is bound twice, the second time as the last value, for ReportGroup.
    d.exec("INSERT INTO BILLING..tbBillExamListing (ItemID, RevenueID, Exam, RateA, RateB, RateC, RateD, RateE,"
           " FixRate, Status, ReportGroup, Classification) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'N', 'A', ?, 'A')",
           {item, revenue, name, rates.a, rates.b, rates.c, rates.d, rates.e, revenue});
    d.exec("INSERT INTO RADIOLOGY..tbBillExamListing (ItemID, RevenueID, FormType) VALUES (?, ?, ?)",
           {item, revenue, format});
}

void insertPatient(Database& d, const Patient& p)
{
    // The birth date must be ISO text such as "1992-02-17", since fromString gives an invalid date
    // for another layout. Barangay and telephone are written as empty strings, and the province is
    // fixed.
    d.exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, CivilStatus,"
           " HouseStreet, Barangay, Town, Province, ZipCode, TelNum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', ?,"
           " 'Metro Manila', ?, '')",
           {p.hosp, p.last, p.first, p.middle, p.sex, QDate::fromString(QLatin1String(p.birth), Qt::ISODate),
            p.civilStatus, p.street, p.town, p.zip});
}

void insertOutPatient(Database& d, const char* id, const char* hosp, const QDateTime& admitted)
{
    d.exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum, DoctorID) VALUES (?, ?, ?, ?,"
           " 'DR006')",
           {id, hosp, admitted, QStringLiteral("P") + QLatin1String(id)});
}

QString insertRequest(Database& d, const Request& r)
{
    const SectionTables& s = sectionOf(r.section);
    // Drawn once, before both inserts, and used as RequestNum and RefNum in each. The department's
    // row and the section's row find each other by it.
    const QString num = QString::number(d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum")));
    // Status and swfin start as "X" here; insertDraft later turns both to "Y".
    insertRow(d, QStringLiteral("RADIOLOGY..tbRadiologyRequests"),
              {QStringLiteral("RequestNum"), QStringLiteral("RevenueID"), QStringLiteral("HospNum"),
               QStringLiteral("IdNum"), QStringLiteral("RefNum"), QStringLiteral("ItemID"), QStringLiteral("Exam"),
               QStringLiteral("RequestDate"), QStringLiteral("DoctorID"), QStringLiteral("PatientType"),
               QStringLiteral("Amount"), QStringLiteral("UserID"), QStringLiteral("Status"), QStringLiteral("swfin"),
               QStringLiteral("ImagingReason")},
              {num, r.revenue, r.hosp, r.id, num, r.item, r.exam, r.at, QStringLiteral("DR006"), r.patientType,
               r.amount, QStringLiteral("E1002"), QStringLiteral("X"), QStringLiteral("X"), r.reason},
              {{QStringLiteral("FormType"), r.format}});
    // Where the table is shared, the revenue id written here is also what insertDraft's update
    // matches, so both must come from the same section.
    insertRow(d, QLatin1String(s.requestTable),
              {QStringLiteral("RequestNum"), QStringLiteral("RefNum"), QStringLiteral("Code"),
               QStringLiteral("Description"), QStringLiteral("HospNum"), QStringLiteral("IdNum"),
               QStringLiteral("DoctorID"), QStringLiteral("RequestDate")},
              {num, num, r.item, r.exam, r.hosp, r.id, QStringLiteral("DR006"), r.at},
              {{QStringLiteral("RoomID"), r.room}, {QStringLiteral("RevenueID"), sharedRevenue(s)}});
    return num;
}

// Adds a brief history row for each call. For a numeric id it then adds the admission history, but
// only if that visit has none: a second call for the same id leaves the first text there. That is
// why the id is bound twice, once to be inserted and once for the test.
void insertHistory(Database& d, const QVariant& id, const QVariant& complaint, const QVariant& admDiagnosis,
                   const QVariant& reason, const QVariant& surgical, const QDateTime& at)
{
    insertRow(d, QStringLiteral("RADIOLOGY..tbRadioBriefHistory"),
              {QStringLiteral("IdNum"), QStringLiteral("ChiefComplaint"), QStringLiteral("AdmDiagnosis"),
               QStringLiteral("ImagingReason"), QStringLiteral("UpdatedAt")},
              {id, complaint, admDiagnosis, reason, at}, {{QStringLiteral("SurgicalReason"), surgical}});
    // An admission (a number) has the wards' admission history too, which
    // the structured forms start an impression from.
    if (text::IsNumeric(id.toString()))
        d.exec("INSERT INTO PATIENT_DATA..tbPatientHistory (IDNum, ChiefComplaint, AdmDiagnosis) SELECT ?, ?, ?"
               " WHERE NOT EXISTS (SELECT 1 FROM PATIENT_DATA..tbPatientHistory WHERE IDNum = ?)",
               {id, complaint, admDiagnosis, id});
}

// Expects the request to be there already, under the same section code: the updates at the end
// change existing rows and create none.
void insertDraft(Database& d, const Draft& r)
{
    const SectionTables& s = sectionOf(r.section);
    // The interpretation is bound twice, as the formatted and as the plain text, so it should be
    // text that reads the same in both. The counts 0 and 1 stand for no edits and one save.
    insertRow(d, QLatin1String(s.resultTable),
              {QStringLiteral("RequestNum"), QStringLiteral("HospNum"), QStringLiteral("IdNum"),
               QStringLiteral("ResultDate"), QStringLiteral("ExamID"), QStringLiteral("Examination"),
               QStringLiteral("DoctorID"), QStringLiteral("RadiologistID"), QStringLiteral("Interpretation"),
               QStringLiteral("PlainText"), QStringLiteral("TranscribedByID"), QStringLiteral("EditCount"),
               QStringLiteral("SaveCount")},
              {r.request, r.hosp, r.id, r.saved, r.item, r.exam, QStringLiteral("DR006"), QStringLiteral("DR003"),
               r.interpretation, r.interpretation, QStringLiteral("E1005"), 0, 1},
              {{QStringLiteral("frmtype"), r.formTypeLetter},
               {QStringLiteral("RevenueID"), sharedRevenue(s)},
               {QStringLiteral("ItemCode"), s.sharedByRevenue ? r.item : QVariant()}});
    // The department's table is matched by the request number alone.
    d.exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'Y', swfin = 'Y' WHERE RequestNum = ?", {r.request});
    // In a shared table the revenue id narrows the match as well; a section with its own table is
    // matched by number only.
    if (s.sharedByRevenue)
        d.exec(QStringLiteral("UPDATE %1 SET swfin = 'Y' WHERE RequestNum = ? AND RevenueID = ?")
                   .arg(QLatin1String(s.requestTable)),
               {r.request, sharedRevenue(s)});
    else
        d.exec(QStringLiteral("UPDATE %1 SET swfin = 'Y' WHERE RequestNum = ?").arg(QLatin1String(s.requestTable)),
               {r.request});
}

void insertGenericValues(Database& d, const QVariant& request, const QVariant& hosp, const QVariant& id,
                         const QVariant& item, const QDateTime& saved, const QVariant& remarks,
                         const QVariant& interpretation, const QVariant& formCode, const QStringList& values)
{
    // Columns and args are parallel lists of 18 entries. A column added to one needs its value at
    // the same position in the other.
    QStringList columns{
        QStringLiteral("RequestNum"),     QStringLiteral("SectionCode"),  QStringLiteral("SectionNumber"),
        QStringLiteral("HospNum"),        QStringLiteral("IdNum"),        QStringLiteral("ExamCode"),
        QStringLiteral("DoctorID"),       QStringLiteral("SONOLOGISTID"), QStringLiteral("SONOLOGIST"),
        QStringLiteral("ExamDate"),       QStringLiteral("ResultDate"),   QStringLiteral("UserID"),
        QStringLiteral("SavedBy"),        QStringLiteral("SavedAt"),      QStringLiteral("Remarks"),
        QStringLiteral("Interpretation"), QStringLiteral("FormCode"),     QStringLiteral("SaveCount")};
    QVariantList args{request,
                      QStringLiteral("OBULTRA"),
                      QStringLiteral("6"),
                      hosp,
                      id,
                      item,
                      QStringLiteral("DR006"),
                      QStringLiteral("DR003"),
                      QStringLiteral("LIZA TAN"),
                      saved,
                      saved,
                      QStringLiteral("E1005"),
                      QStringLiteral("E1005"),
                      saved,
                      remarks,
                      interpretation,
                      formCode,
                      1};
    // Columns count from 1 and the list from 0, so Value1 takes values[0]. An empty string keeps
    // its place, which stops later values from sliding into the wrong column.
    for (int k = 1; k <= values.size(); ++k) {
        columns << QStringLiteral("Value%1").arg(k);
        args << values[k - 1];
    }
    insertRow(d, QStringLiteral("RADIOLOGY..tbRadioHResult"), columns, args);
}

void insertPositionalValues(Database& d, const QVariant& request, const QVariant& revenue, const QVariant& formCode,
                            const QDateTime& saved, const QList<QPair<int, QVariant>>& values)
{
    QStringList columns{QStringLiteral("Requestnum"), QStringLiteral("Revenueid"), QStringLiteral("UserID"),
                        QStringLiteral("FormCode"),   QStringLiteral("SaveCount"), QStringLiteral("SavedBy"),
                        QStringLiteral("SavedAt")};
    QVariantList args{request, revenue, QStringLiteral("E1005"), formCode, 1, QStringLiteral("E1005"), saved};
    // Each value brings its own column number, so gaps are allowed: 3 followed by 6 leaves Result4
    // and Result5 out of the INSERT. A number must not occur twice, or the statement would name
    // its column twice.
    for (const auto& [number, value] : values) {
        columns << QStringLiteral("Result%1").arg(number);
        args << value;
    }
    insertRow(d, QStringLiteral("RADIOLOGY..tbResultTables"), columns, args);
}

} // namespace talvir::server::demoforms
