#include "platform/base/age.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "server/furtherneed.h"
#include "server/schema.h"
#include "server/searchtext.h"
#include "server/sectiontables.h"
#include <QHash>

// Discharge notices and their clearance per section, the prepaid and package
// request lists, and the emergency-room patients who were admitted later.
// Every list reads the few waiting rows through the index of the columns
// that mark them waiting.

namespace talvir::server {

using db::Database;
using db::Need;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// "LAST, FIRST MIDDLE" of the master row aliased m.
constexpr QLatin1String kPatientName("TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' ||"
                                     " COALESCE(m.MiddleName, ''))");

// The exam's name in its section's exam master; empty when unknown.
QString examName(Database& d, const QString& revenueId, const QString& itemId)
{
    const SectionTables* section = sectionOfRevenue(d, revenueId);
    if (!section)
        return QString();
    if (section->billingList)
        return d.scalar(QStringLiteral("SELECT Exam FROM BILLING..tbBillExamListing WHERE ItemID = ? AND RevenueID = ?"),
                        {itemId, revenueId})
            .toString();
    return d.scalar(QStringLiteral("SELECT Exam FROM %1 WHERE %2 = ?")
                        .arg(QLatin1String(section->examTable), QLatin1String(section->examIdColumn)),
                    {itemId})
        .toString();
}

// The names of a list's exams, each looked up once: a list of many waiting
// requests repeats few exams.
class ExamNames {
  public:
    explicit ExamNames(Database& d) : d_(d) {}
    QString operator()(const QString& revenueId, const QString& itemId)
    {
        const QString key = revenueId + QChar(0x1f) + itemId;
        auto it = known_.constFind(key);
        if (it == known_.constEnd())
            it = known_.insert(key, examName(d_, revenueId, itemId));
        return *it;
    }

  private:
    Database& d_;
    QHash<QString, QString> known_;
};

// The rows with one column replaced by the exam's name, looked up by the
// row's section and item.
Result withExamNames(Database& d, const Result& rows, const QString& examColumn, const QString& revenueColumn,
                     const QString& itemColumn)
{
    std::vector<QVariantList> out;
    const int exam = rows.columns() ? rows.columns()->indexOf(examColumn) : -1;
    if (exam < 0)
        return rows;
    ExamNames names(d);
    for (const auto& r : rows) {
        QVariantList values;
        for (int i = 0; i < r.size(); ++i)
            values << r.at(i);
        values[exam] = names(r.text(revenueColumn), r.text(itemColumn));
        out.push_back(values);
    }
    return Result::make(rows.columns(), out);
}

// Section revenue id: the open discharge notices (the patient has not left
// yet), each with the section's clearance date when it cleared the patient.
Result loadDischargeNotice(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT %1 AS PatientName, n.RoomID, n.IdNum, n.DischargeNurse, n.NoticeDate,"
                                  " c.ClearDate FROM STATION..tbDischargeNotice n"
                                  " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = n.HospNum"
                                  " LEFT JOIN RADIOLOGY..tbDischargeClearance c ON c.IdNum = n.IdNum AND c.RevenueID = ?"
                                  " WHERE n.DischargedDate IS NULL ORDER BY n.NoticeDate DESC, n.IdNum")
                       .arg(kPatientName),
                   {a.text(0).trimmed()});
}

// Admission number, section revenue id: one row with Total, the admission's
// requests of the section that wait for a result, and its ward requests of
// the section that wait to be processed.
Result checkWithPending(Database& d, const ProcArgs& a)
{
    const QString idNum = a.text(0).trimmed();
    const QString section = a.text(1).trimmed();
    return d.query(QStringLiteral("SELECT (SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests WHERE IdNum = ?"
                                  " AND RevenueID = ? AND Status = 'X' AND COALESCE(swfin, 'X') <> 'C')"
                                  " + (SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE IDNum = ?"
                                  " AND RevenueID = ? AND ProcessDate IS NULL AND COALESCE(RECORDSTATUS, '') <> 'R')"
                                  " AS Total"),
                   {idNum, section, idNum, section});
}

// Admission number, section revenue id: the notice with the patient, the
// admission and the section's clearance.
Result loadDischargeNoticePatient(Database& d, const ProcArgs& a)
{
    return d.query(
        QStringLiteral("SELECT m.LastName, m.FirstName, m.MiddleName, n.HospNum, n.IdNum, p.AdmDate,"
                       " TRIM(COALESCE(dr.LastName, '') || ', ' || COALESCE(dr.FirstName, '') || ' ' ||"
                       " COALESCE(dr.MiddleName, '')) AS Doctor, COALESCE(n.RoomID, p.RoomID) AS RoomID, n.NoticeDate,"
                       " n.OrderedDate, n.DischargeNurse, n.Remarks, c.UserID, c.ClearDate, c.ClearRemarks"
                       " FROM STATION..tbDischargeNotice n"
                       " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = n.HospNum"
                       " LEFT JOIN PATIENT_DATA..tbPatient p ON p.IdNum = n.IdNum"
                       " LEFT JOIN BUILD_FILE..tbCoDoctor dr ON dr.DoctorID = p.AttendingDr"
                       " LEFT JOIN RADIOLOGY..tbDischargeClearance c ON c.IdNum = n.IdNum AND c.RevenueID = ?"
                       " WHERE n.IdNum = ?"),
        {a.text(1).trimmed(), a.text(0).trimmed()});
}

// Admission number, revenue code, user, remark: the code's clearance of the
// patient. A code that cleared the patient before keeps its first clearance;
// Cleared answers 1 when this call wrote it.
Result clearPatientForDischarge(Database& d, const ProcArgs& a)
{
    const QString idNum = a.text(0).trimmed();
    const QString code = a.text(1).trimmed();
    if (idNum.isEmpty() || code.isEmpty())
        throw db::DbError(
            QStringLiteral("Radiology..spRadio_ClearPatientForDischarge: an admission number and a code are needed"));
    judgeActorOrApprover(d, QStringLiteral("Radiology..spRadio_ClearPatientForDischarge"), a, 2);
    const int written = d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbDischargeClearance (IdNum, RevenueID, UserID,"
                                              " ClearDate, ClearRemarks) SELECT ?, ?, ?, ?, ? WHERE NOT EXISTS"
                                              " (SELECT 1 FROM RADIOLOGY..tbDischargeClearance WHERE IdNum = ?"
                                              " AND RevenueID = ?)"),
                               {idNum, code, a.text(2).trimmed(), d.serverNow(), a.text(3), idNum, code});
    return Result::make({QStringLiteral("Cleared")}, {{written}});
}

// Section revenue id: the prepaid requests the section has not recognised.
// The list's readers rely on the hospital number first and the reference
// number eighth.
Result searchPrepaidRequest(Database& d, const ProcArgs& a)
{
    const Result rows = d.query(QStringLiteral("SELECT q.HospNum AS \"Hospital #\", %1 AS \"Patient Name\", q.IdNum AS \"ID #\","
                                  " q.ItemID AS \"Code\", '' AS \"Examination\","
                                  " q.RequestDate AS \"Request Date\", q.RevenueID AS \"Section\","
                                  " q.RefNum AS \"Reference #\" FROM RADIOLOGY..tbRadioPrepaidRequest q"
                                  " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = q.HospNum"
                                  " WHERE q.RecognizedDate IS NULL AND q.RevenueID = ? ORDER BY q.RequestDate, q.RefNum")
                       .arg(kPatientName),
                   {a.text(0).trimmed()});
    return withExamNames(d, rows, QStringLiteral("Examination"), QStringLiteral("Section"), QStringLiteral("Code"));
}

// Reference number, employee code: the section recognised the prepaid
// request. Recognising it again keeps the first recognition.
Result prepaidRequestPrintStatus(Database& d, const ProcArgs& a)
{
    const int written = d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioPrepaidRequest SET RecognizedDate = ?,"
                                              " RecognizedBy = ? WHERE RefNum = ? AND RecognizedDate IS NULL"),
                               {d.serverNow(), a.text(1).trimmed(), a.text(0).trimmed()});
    return Result::make({QStringLiteral("Recognized")}, {{written}});
}

// Section revenue id, reference number, item, employee code: the package
// request's paper was printed, so that it leaves the waiting list.
Result packagePaperPrinted(Database& d, const ProcArgs& a)
{
    const int written = d.exec(QStringLiteral("UPDATE STATION..tbNurseLogBook SET RequestPrintDate = ?, RequestPrintedBy = ?"
                                              " WHERE RevenueID = ? AND ReferenceNum = ? AND ItemID = ?"),
                               {d.serverNow(), a.text(3).trimmed(), a.value(0), a.value(1), a.value(2)});
    return Result::make({QStringLiteral("Printed")}, {{written}});
}

// Search text (a last name's first letters; empty for all): the package
// requests of the log book whose request form or charge slip was not printed
// yet. The list reads its columns by position: hospital number, admission,
// last, first and middle name, item, exam, reference, request number,
// request date, room, age, birth date, sex, package name, package code,
// status, section.
Result packageSearchRequest(Database& d, const ProcArgs& a)
{
    const QString search = a.text(0).trimmed();
    QVariantList params;
    QString nameCondition;
    if (!search.isEmpty()) {
        nameCondition = QStringLiteral(" AND (SELECT m.LastName FROM PATIENT_DATA..tbMaster m"
                                       " WHERE m.HospNum = l.HospNum) LIKE ? ESCAPE '!'");
        params << prefixPattern(search);
    }
    // The waiting packages are found by the one expression that an index
    // (with its own statistics) holds: by the print date and the package
    // code a planner expects tens of thousands where a few wait, hashes
    // every patient and admission for them and compiles the plan. The
    // patient's, the room's and the package's columns are looked up row by
    // row.
    const auto master = [](const char* column) {
        return QStringLiteral("(SELECT m.%1 FROM PATIENT_DATA..tbMaster m WHERE m.HospNum = l.HospNum) AS %1")
            .arg(QLatin1String(column));
    };
    const Result rows = d.query(
        QStringLiteral("SELECT l.HospNum, l.IdNum, %1, %2, %3, l.ItemID, l.ReferenceNum, l.RequestNum, l.RequestDate,"
                       " COALESCE((SELECT p.RoomID FROM PATIENT_DATA..tbPatient p WHERE p.IdNum = l.IdNum), '')"
                       " AS RoomID, %4, %5, COALESCE((SELECT k.Package FROM BUILD_FILE..tbCoAdmPackage k"
                       " WHERE k.PackageID = l.PackageCode), '') AS Package, l.PackageCode,"
                       " COALESCE(l.Status, '') AS Status, l.RevenueID FROM STATION..tbNurseLogBook l"
                       " WHERE (CASE WHEN l.RequestPrintDate IS NULL THEN l.PackageCode END) > ''%6"
                       " ORDER BY l.RequestDate, l.LogID")
            .arg(master("LastName"), master("FirstName"), master("MiddleName"), master("BirthDate"), master("Sex"),
                 nameCondition),
        params);
    // The age beside the birth date, as the day's headers show it.
    const QDate today = d.serverNow().date();
    ExamNames names(d);
    std::vector<QVariantList> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
        const QDate birth = r.dateTime(QStringLiteral("BirthDate")).date();
        out.push_back({r.value("HospNum"), r.value("IdNum"), r.value("LastName"), r.value("FirstName"),
                       r.value("MiddleName"), r.value("ItemID"), names(r.text("RevenueID"), r.text("ItemID")),
                       r.value("ReferenceNum"),
                       r.value("RequestNum"), r.value("RequestDate"), r.value("RoomID"), ageText(birth, today),
                       r.value("BirthDate"), r.value("Sex"), r.value("Package"), r.value("PackageCode"),
                       r.value("Status"), r.value("RevenueID")});
    }
    return Result::make({"HospNum", "IdNum", "LastName", "FirstName", "MiddleName", "ItemID", "Exam", "ReferenceNum",
                         "RequestNum", "RequestDate", "RoomID", "Age", "BirthDate", "Sex", "Package", "PackageCode",
                         "Status", "RevenueID"},
                        out);
}

// Criteria ("LASTNAME, FIRSTNAME M."; empty for every name), first and last
// request day (dates), section revenue id (empty for every section): the
// radiology requests made for an emergency-room visit whose patient was
// admitted from it, one row per request.
Result checkAdmittedEr(Database& d, const ProcArgs& a)
{
    const QDate from = a.value(1).toDate();
    const QDate to = a.value(2).toDate();
    if (!from.isValid() || !to.isValid())
        throw db::DbError(QStringLiteral("Radiology..Radio_CheckAdmittedER: the first and the last day are dates"));
    QString where = QStringLiteral("r.RequestDate >= ? AND r.RequestDate < ?");
    QVariantList params{QDateTime(from, QTime(0, 0)), QDateTime(to.addDays(1), QTime(0, 0))};
    const QString section = a.text(3).trimmed();
    if (!section.isEmpty()) {
        where += QStringLiteral(" AND r.RevenueID = ?");
        params << section;
    }
    const QString criteria = a.text(0).trimmed();
    if (!criteria.isEmpty()) {
        const int comma = criteria.indexOf(u',');
        const QString last = (comma < 0 ? criteria : criteria.left(comma)).trimmed();
        const QString first = comma < 0 ? QString() : criteria.mid(comma + 1).trimmed();
        if (!last.isEmpty()) {
            where += QStringLiteral(" AND m.LastName LIKE ? ESCAPE '!'");
            params << prefixPattern(last);
        }
        if (!first.isEmpty()) {
            where += QStringLiteral(" AND m.FirstName LIKE ? ESCAPE '!'");
            params << prefixPattern(first.section(u' ', 0, 0));
        }
    }
    // Each request of the days looks up the admissions of its visit by ER
    // number. PostgreSQL otherwise merge-joins the days' requests with every
    // admission that has an ER number, walked in ER-number order from the
    // first: years of admissions for a week's requests. A lateral read that
    // it may not flatten (OFFSET 0) keeps it to one probe a request; SQLite
    // probes the index as it is. The requesting doctor is looked up for the
    // rows listed only (a missing one reads ",", as an outer join gave).
    const QString admissions =
        d.backend() == db::Backend::PostgreSQL
            ? QStringLiteral("CROSS JOIN LATERAL (SELECT IdNum, ERNum, HospNum, AdmDate, RoomID"
                             " FROM PATIENT_DATA..tbPatient WHERE ERNum = r.IdNum OFFSET 0) p")
            : QStringLiteral("JOIN PATIENT_DATA..tbPatient p ON p.ERNum = r.IdNum");
    return d.query(QStringLiteral("SELECT %1 AS PatientName, p.IdNum AS \"Admission #\", p.ERNum, r.Exam AS Itemdesc,"
                                  " r.RequestDate AS DateRequest, r.Amount, COALESCE(NULLIF(r.DoctorName, ''),"
                                  " (SELECT TRIM(COALESCE(dr.LastName, '') || ', ' || COALESCE(dr.FirstName, ''))"
                                  " FROM BUILD_FILE..tbCoDoctor dr WHERE dr.DoctorID = r.DoctorID), ',') AS DRName,"
                                  " p.AdmDate, p.RoomID, COALESCE(r.Priority, '') AS Stat"
                                  " FROM RADIOLOGY..tbRadiologyRequests r %3"
                                  " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum"
                                  " WHERE %2 AND COALESCE(r.swfin, 'X') <> 'C'"
                                  " ORDER BY m.LastName, m.FirstName, r.RequestDate, r.RequestNum")
                       .arg(kPatientName, where, admissions),
                   params);
}

} // namespace

void registerDischargeProcedures()
{
    Procedures::add("Radiology..spRadio_LoadDischargeNotice", Need::reads(), loadDischargeNotice);
    Procedures::add("LABORATORY..Lab_CheckWithPending", Need::reads(), checkWithPending);
    Procedures::add("Radiology..spRadio_LoadDischargeNoticePatient", Need::reads(), loadDischargeNoticePatient);
    // No right opens the clearance: any user clears, in his own name or in
    // that of the administrator who approved it where the section asks (the
    // procedure judges which).
    Procedures::add("Radiology..spRadio_ClearPatientForDischarge", Need::anyUser().actorOrApproverAt(2),
                    clearPatientForDischarge);
    Procedures::add("RADIOLOGY..spRadio_SearchPrepaidRequest", Need::reads(), searchPrepaidRequest);
    Procedures::add("Radiology..spRadio_PrepaidRequestPrintStatus", Need::anyUser().actorAt(1),
                    prepaidRequestPrintStatus);
    Procedures::add("Radiology..Radio_Package_SearchRequest", Need::reads(), packageSearchRequest);
    Procedures::add("STATION..spRadio_PackagePaperPrinted", Need::anyUser().actorAt(3), packagePaperPrinted);
    Procedures::add("Radiology..Radio_CheckAdmittedER", Need::reads(), checkAdmittedEr);
}

void registerDischarge()
{
    registerDischargeSchema();
    registerDischargeProcedures();
}

} // namespace talvir::server
