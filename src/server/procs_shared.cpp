#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/entryrights.h"
#include "server/rateletter.h"
#include "server/schema.h"

// The stored procedures behind the shared look-ups and checks. Each takes
// its arguments in the original's order and returns the columns the callers
// read; every value is bound.
namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// Admission number: the executive package it was admitted under.
Result getExecutivePackage(Database& d, const ProcArgs& a)
{
    return d.query("SELECT Package FROM BUILD_FILE..tbExecutivePackage WHERE IdNum = ?", {a.text(0).trimmed()});
}

// Exam id: the exam's section. Exams report the section they are filed
// under; a billing-list exam filed under none reports "H" (mammography)
// when it is listed under the mammography revenue id, else its revenue id.
Result checkSectionId(Database& d, const ProcArgs& a)
{
    const QString exam = a.text(0).trimmed();
    return d.query("SELECT COALESCE(NULLIF(b.SectionID, ''),"
                   " CASE WHEN b.RevenueID = c.Mammography THEN 'H' ELSE b.RevenueID END) AS SectionID"
                   " FROM BILLING..tbBillExamListing b CROSS JOIN RADIOLOGY..tbradiorevenuecodes c WHERE b.ItemID = ?"
                   " UNION ALL SELECT SectionID FROM BUILD_FILE..tbCoXrayExam WHERE XrayExamID = ?"
                   " UNION ALL SELECT SectionID FROM BUILD_FILE..tbCoCTExam WHERE CTExamID = ?"
                   " UNION ALL SELECT SectionID FROM BUILD_FILE..tbCoUltraExam WHERE UltraExamID = ?"
                   " UNION ALL SELECT SectionID FROM BUILD_FILE..tbCoNucExam WHERE NucExamID = ?",
                   {exam, exam, exam, exam, exam});
}

// Revenue id, mode, key: the patients' film-folder numbers of a section.
// Mode "2" finds the patient's number by hospital number; mode "1" the
// patient of a file number.
Result searchFileNum(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QString mode = a.text(1).trimmed();
    const QString key = a.text(2).trimmed();
    if (mode == QLatin1String("2"))
        return d.query("SELECT FileNum, HospNum, LastName, FirstName, MiddleName FROM RADIOLOGY..tbRadioFileNum"
                       " WHERE RevenueID = ? AND HospNum = ?",
                       {revenueId, key});
    if (mode == QLatin1String("1"))
        return d.query("SELECT FileNum, HospNum, LastName, FirstName, MiddleName FROM RADIOLOGY..tbRadioFileNum"
                       " WHERE RevenueID = ? AND FileNum = ?",
                       {revenueId, key});
    throw db::DbError(QStringLiteral("Unknown search mode of the file-number look-up"));
}

// Admission number, revenue id: the admission's requests of the section that
// have no result yet and were not cancelled.
Result pendingRequestPatient(Database& d, const ProcArgs& a)
{
    return d.query("SELECT RequestNum, ItemID, Exam, RequestDate FROM RADIOLOGY..tbRadiologyRequests"
                   " WHERE IdNum = ? AND RevenueID = ? AND Status = 'X' AND COALESCE(swfin, 'X') <> 'C'",
                   {a.text(0).trimmed(), a.text(1).trimmed()});
}

// Out-patient number: the visit's rate type.
Result opdClassification(Database& d, const ProcArgs& a)
{
    return d.query("SELECT IdNum, COALESCE(RateType, '') AS RateType FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?",
                   {a.text(0).trimmed()});
}

// Out-patient number: a row when the visit's account is one the patients'
// assistance fund covers.
Result checkCdfCompany(Database& d, const ProcArgs& a)
{
    return d.query("SELECT o.IdNum, o.AccountNum, c.Company FROM PATIENT_DATA..tbOutPatient o"
                   " JOIN BILLING..tbParsCompany c ON c.AccountNum = o.AccountNum WHERE o.IdNum = ?",
                   {a.text(0).trimmed()});
}

// Admission number: one row with the unpaid balance of the patient's other
// accounts, when there is one.
Result oldAccounts(Database& d, const ProcArgs& a)
{
    const QString id = a.text(0).trimmed();
    const QVariant hosp = d.scalar("SELECT HospNum FROM PATIENT_DATA..tbPatient WHERE IdNum = ?"
                                   " UNION SELECT HospNum FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?",
                                   {id, id});
    return d.query("SELECT HospNum, SUM(Balance) AS Amount FROM PATIENT_DATA..tbPatientBalance"
                   " WHERE HospNum = ? AND IdNum <> ? AND Balance > 0 GROUP BY HospNum",
                   {hosp.toString(), id});
}

// Admission number, item, department ("PH", "CS", "LB"): the item's request
// for the admission that is still waiting in the log book.
Result checkExamStatus(Database& d, const ProcArgs& a)
{
    return d.query("SELECT RequestDate, ItemID FROM STATION..tbNurseLogBook"
                   " WHERE IdNum = ? AND ItemID = ? AND RevenueID = ? AND ProcessDate IS NULL"
                   " AND COALESCE(Status, '') <> 'C' ORDER BY RequestDate DESC",
                   {a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed()});
}

// The same arguments: the item's request processed today.
Result checkExamPosted(Database& d, const ProcArgs& a)
{
    const QDate today = d.serverNow().date();
    return d.query("SELECT ProcessDate AS processdate, ItemID FROM STATION..tbNurseLogBook"
                   " WHERE IdNum = ? AND ItemID = ? AND RevenueID = ? AND ProcessDate >= ? AND ProcessDate < ?"
                   " AND COALESCE(Status, '') <> 'C' ORDER BY ProcessDate DESC",
                   {a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed(), QDateTime(today, QTime(0, 0)),
                    QDateTime(today.addDays(1), QTime(0, 0))});
}

// Admission or out-patient number: the admission's rate letter and the room
// it lies in (no row for a number that is no admission).
Result cardioRoomClass(Database& d, const ProcArgs& a)
{
    const RateLetterSql rate = admissionRateLetterSql(QStringLiteral("p"));
    return d.query(QStringLiteral("SELECT COALESCE(%1, '') AS RoomClassID, COALESCE(p.RoomID, '') AS RoomID"
                                  " FROM PATIENT_DATA..tbPatient p%2 WHERE p.IdNum = ?")
                       .arg(rate.letter, rate.join),
                   {a.text(0).trimmed()});
}

// Thirteen values of a cardiology request item, kept by position. A row of
// nothing is refused: it would be an item of no request.
Result saveCardioRequestItems(Database& d, const ProcArgs& a)
{
    QVariantList values;
    QString marks;
    bool any = false;
    for (int i = 0; i < 13; ++i) {
        values << a.text(i);
        marks += QStringLiteral("?, ");
        any = any || !a.text(i).trimmed().isEmpty();
    }
    if (!any)
        throw db::DbError(QStringLiteral("Cardio.dbo.spHrt_SaveRequestItems: the request item has no values to save."));
    values << d.serverNow();
    d.exec(QStringLiteral("INSERT INTO CARDIO..tbHrtRequestItems (Value01, Value02, Value03, Value04, Value05,"
                          " Value06, Value07, Value08, Value09, Value10, Value11, Value12, Value13, SavedAt)"
                          " VALUES (%1?)")
               .arg(marks),
           values);
    return {};
}

// Revenue id, hospital number, request number, user code (empty to clear):
// marks the request as having its result typed by that user. The request
// table is the one the revenue row names, and only one of the sections'.
Result markResultOngoing(Database& d, const ProcArgs& a)
{
    static const char* const kTables[][2] = {
        {"tbCTRequest", "RADIOLOGY..tbCTRequest"},     {"tbXRRequest", "RADIOLOGY..tbXRRequest"},
        {"tbULRequest", "RADIOLOGY..tbULRequest"},     {"tbMRIRequest", "RADIOLOGY..tbMRIRequest"},
        {"tbMammoMaster", "RADIOLOGY..tbMammoMaster"}, {"tbOBULRequest", "RADIOLOGY..tbOBULRequest"},
        {"tbNucMaster", "NUCLEAR..tbNucMaster"},
    };
    const Result r = d.query("SELECT RequestTableName FROM RADIOLOGY..tbRadiologyRevenues WHERE RevenueID = ?",
                             {a.text(0)});
    if (r.empty())
        return {};
    const QString name = r.first().text(QStringLiteral("RequestTableName")).trimmed();
    QString table;
    for (const auto& t : kTables)
        if (name.compare(QLatin1String(t[0]), Qt::CaseInsensitive) == 0)
            table = QLatin1String(t[1]);
    if (table.isEmpty())
        throw db::DbError(
            QStringLiteral("The section %1 has no request table the program knows (\"%2\").").arg(a.text(0), name));
    const int n = d.exec(QStringLiteral("UPDATE %1 SET isResultOngoing = ? WHERE HospNum = ? AND RequestNum = ?").arg(table),
                         {a.text(3), a.text(1), a.text(2)});
    return Result(nullptr, {}, n);
}

} // namespace

void registerSharedProcedures()
{
    // The mark of a result being typed: set by any user in the user's own
    // name, cleared by any.
    Procedures::add("RADIOLOGY..spRadio_MarkResultOngoing", db::Need::anyUser().actorOrNobodyAt(3), markResultOngoing);
    Procedures::add("Build_File..sp_Build_GetExecutivePackage", db::Need::reads(), getExecutivePackage);
    Procedures::add("Radiology..spRadio_CheckSectionID", db::Need::reads(), checkSectionId);
    Procedures::add("Radiology..spRadio_SearchFileNum", db::Need::reads(), searchFileNum);
    Procedures::add("RADIOLOGY..spRadio_PendingRequestPatient", db::Need::reads(), pendingRequestPatient);
    Procedures::add("PATIENT_DATA..sp_Get_OPD_Classification", db::Need::reads(), opdClassification);
    Procedures::add("Billing..sp_Pars_CheckCompany", db::Need::reads(), checkCdfCompany);
    Procedures::add("PATIENT_DATA..sp_Adm_ComputePatientsOldAccounts", db::Need::reads(), oldAccounts);
    Procedures::add("STATION..Nurse_CheckExamStatus", db::Need::reads(), checkExamStatus);
    Procedures::add("STATION..Nurse_CheckExam_Posted", db::Need::reads(), checkExamPosted);
    Procedures::add("Cardio.dbo.Cardio_GetRoomClass", db::Need::reads(), cardioRoomClass);
    // A request's items, as request entry writes them.
    Procedures::add("Cardio.dbo.spHrt_SaveRequestItems", db::Need::anyRight({kRightOutPatient, kRightInPatient}),
                    saveCardioRequestItems);
}

} // namespace talvir::server
