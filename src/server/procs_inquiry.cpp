#include "platform/base/age.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/sectiontables.h"

// The older road to results: the verification list, the result pick-lists
// and the request details of cancel result. Tables come from the section's
// entry in sectiontables.h, never from a caller's text; every value is bound.

namespace talvir::server {

using db::Database;
using db::Need;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// The most rows a list hands back.
constexpr int kListRows = 500;

// The section of a revenue id, refused when the department has none.
const SectionTables& sectionOfRevenueRefused(Database& d, const QString& revenueId)
{
    const SectionTables* s = sectionOfRevenue(d, revenueId.trimmed());
    if (!s)
        throw db::RefusalError(QStringLiteral("The section %1 is not a section of the department.").arg(revenueId));
    return *s;
}

QString doctorName(const QString& alias)
{
    return QStringLiteral("TRIM(COALESCE(%1.LastName, '') || ', ' || COALESCE(%1.FirstName, ''))").arg(alias);
}

// Section number ("1" CT scan, "2" X-ray, "3" ultrasound), the last name's
// first letters, the verifier's employee code, "1" for the verified results
// (else those waiting): the results of the verifier (waiting: of the
// verifier's own doctor record as radiologist; verified: verified by the
// verifier), twenty columns in the list's order, the waiting ones oldest
// first, the verified ones newest first.
//
// The list is a work queue: at most its first 500 rows, each verification
// taking one off; the waiting ones are read through the index of waiting
// results by radiologist and saved date, so a verifier with years of
// unverified work costs the rows shown and no more.
Result verificationList(Database& d, const ProcArgs& a)
{
    static const QStringList columns{"HospNum",  "RequestNum", "LastName",  "FirstName",   "MiddleName",
                                     "ExamCode", "Exam",       "IdNum",     "TransDate",   "Films",
                                     "RoomID",   "Doctor",     "Sex",       "BirthDate",   "CivilStatus",
                                     "Age",      "AdmDate",    "VerifyDate", "ResultDate", "Radiologist"};
    const QString number = a.text(0).trimmed();
    if (number != u"1" && number != u"2" && number != u"3")
        throw db::RefusalError(
            QStringLiteral("The verification list serves the CT scan, X-ray and ultrasound sections only."));
    const SectionTables& s = *sectionOfNumber(number);
    const QString verifier = a.text(2).trimmed();
    const bool verified = a.text(3).trimmed() == u"1";
    const QString table = QLatin1String(s.resultTable);
    QVariantList values;
    QString where;
    if (verified) {
        where = QStringLiteral("r.VerifyByID = ?");
        values << verifier;
    } else {
        // The verifier's doctor records first, their results after: asked
        // in one statement, the planner cannot know how few results one
        // doctor has waiting and reads every waiting result of the section.
        QStringList marks;
        for (const db::Row& r :
             d.query(QStringLiteral("SELECT DoctorID FROM BUILD_FILE..tbCoDoctor WHERE UserID = ?"), {verifier})) {
            marks << QStringLiteral("?");
            values << r.value(QStringLiteral("DoctorID"));
        }
        if (marks.isEmpty())
            return Result::make(columns, {});
        where = QStringLiteral("r.VerifyByID IS NULL AND r.RadiologistID IN (%1)").arg(marks.join(QStringLiteral(", ")));
    }
    const QString last = a.text(1);
    if (!last.trimmed().isEmpty()) {
        where += QStringLiteral(" AND ") + db::StartsWith::condition(QStringLiteral("m.LastName"));
        values << db::StartsWith(last.trimmed()).args();
    }
    // Drafts saved in the same second keep one order from one reading to the
    // next: the request number breaks the tie.
    const QString order =
        verified ? QStringLiteral("r.VerifyDate DESC") : QStringLiteral("r.SavedDate, r.RequestNum");
    // The age is worked out here, on the server's date: where reading that
    // date is a round trip of its own, the statement reads it, in the Age
    // column that the age then replaces.
    const QString nowSql = d.serverNowSql();
    const Result rows = d.query(
        QStringLiteral("SELECT r.HospNum, r.RequestNum, m.LastName, m.FirstName, m.MiddleName, q.ItemID, q.Exam,"
                       " q.IdNum, q.RequestDate, q.Quantity, q.RoomID, q.DoctorName, m.Sex, m.BirthDate,"
                       " m.CivilStatus, %1 AS Age, p.AdmDate, r.VerifyDate, r.ResultDate, %2 AS Radiologist"
                       " FROM %3 r JOIN RADIOLOGY..tbRadiologyRequests q ON q.RequestNum = r.RequestNum"
                       " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = r.HospNum"
                       " LEFT JOIN PATIENT_DATA..tbPatient p ON p.IdNum = q.IdNum"
                       " LEFT JOIN BUILD_FILE..tbCoDoctor doc ON doc.DoctorID = r.RadiologistID"
                       " WHERE %4 ORDER BY %5 LIMIT %6")
            .arg(nowSql.isEmpty() ? QStringLiteral("''") : nowSql, doctorName(QStringLiteral("doc")), table, where,
                 order)
            .arg(kListRows),
        values);
    if (rows.empty())
        return Result::make(columns, {});
    // The columns stand in the list's order; the age replaces its column.
    constexpr int kAge = 15;
    const QDate today = (nowSql.isEmpty() ? d.serverNow() : rows.first().dateTime(QStringLiteral("Age"))).date();
    std::vector<QVariantList> out;
    out.reserve(size_t(rows.size()));
    for (const db::Row& r : rows) {
        QVariantList line;
        line.reserve(r.size());
        for (int i = 0; i < r.size(); ++i)
            line << r.at(i);
        line[kAge] = ageText(r.dateTime(QStringLiteral("BirthDate")).date(), today);
        out.push_back(std::move(line));
    }
    return Result::make(columns, out);
}

// Search kind ("0" admission, "1" last name, "2" hospital number, "3" file
// number), revenue id, text: the section's results of the patients found,
// by name, each patient's newest first.
Result resultMaster(Database& d, const ProcArgs& a)
{
    const QString kind = a.text(0).trimmed();
    const SectionTables& s = sectionOfRevenueRefused(d, a.text(1));
    const QString revenueId = a.text(1).trimmed();
    const QString text = a.text(2).trimmed();
    QVariantList values{revenueId};
    QString where;
    // By name the patients come first, then their requests of the section:
    // written as a CROSS JOIN, which SQLite keeps in that order (without
    // statistics it would walk the section's requests and look up each
    // one's patient); PostgreSQL plans it as any join.
    QString source = QStringLiteral("RADIOLOGY..tbRadiologyRequests q JOIN %1 r ON r.RequestNum = q.RequestNum"
                                    " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = q.HospNum")
                         .arg(QLatin1String(s.resultTable));
    if (kind == u"0") {
        where = QStringLiteral("q.IdNum = ?");
        values << text;
    } else if (kind == u"2") {
        where = QStringLiteral("q.HospNum = ?");
        values << text;
    } else if (kind == u"3") {
        where = QStringLiteral("q.HospNum IN (SELECT HospNum FROM RADIOLOGY..tbRadioFileNum"
                               " WHERE RevenueID = ? AND FileNum = ?)");
        values << revenueId << text;
    } else {
        source = QStringLiteral("PATIENT_DATA..tbMaster m CROSS JOIN RADIOLOGY..tbRadiologyRequests q"
                                " CROSS JOIN %1 r")
                     .arg(QLatin1String(s.resultTable));
        where = QStringLiteral("q.HospNum = m.HospNum AND r.RequestNum = q.RequestNum AND ") +
                db::StartsWith::condition(QStringLiteral("m.LastName"));
        values << db::StartsWith(text).args();
    }
    // Ordered by the name columns, whose comparison is case-blind (NOCASE,
    // citext), so that the patients are walked in the order of the master
    // file's index by last, first and middle name and only each name's own
    // results are sorted by date (the results of two patients of one name
    // interleave by date): SQLite stops at the name that holds the 500th
    // result; PostgreSQL, which often takes a name's range for a single
    // patient, may still sort all of them. Results of one name and moment by request number, so the
    // 500 are always the same. The 500 are picked from the indexes alone
    // (the patients' names, the requests by patient and section, the
    // results by request), and only their requests are read for the exam
    // and the result date.
    const QString order = QStringLiteral(" ORDER BY %1.LastName, %1.FirstName, %1.MiddleName, %2.RequestDate DESC,"
                                         " %2.RequestNum DESC");
    return d.query(
        QStringLiteral("SELECT K.RequestNum, K.LastName, K.FirstName, K.MiddleName, q.Exam, q.ResultDate FROM"
                       " (SELECT q.RequestNum, q.RequestDate, m.LastName, m.FirstName, m.MiddleName FROM %1"
                       " WHERE q.RevenueID = ? AND %2%3 LIMIT %4) K"
                       " JOIN RADIOLOGY..tbRadiologyRequests q ON q.RequestNum = K.RequestNum%5")
            .arg(source, where, order.arg(QStringLiteral("m"), QStringLiteral("q")))
            .arg(kListRows)
            .arg(order.arg(QStringLiteral("K"), QStringLiteral("K"))),
        values);
}

// Hospital number, revenue id, radiologist code (empty: any): the patient's
// results in the section, the newest first, thirteen columns; ColorCode is
// 1 for a verified result, 2 for a released one, 3 for a cancelled request,
// 0 for a draft.
Result resultFile(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOfRevenueRefused(d, a.text(1));
    QVariantList values{a.text(0).trimmed(), a.text(1).trimmed()};
    QString where = QStringLiteral("q.HospNum = ? AND q.RevenueID = ?");
    if (!a.text(2).trimmed().isEmpty()) {
        where += QStringLiteral(" AND r.RadiologistID = ?");
        values << a.text(2).trimmed();
    }
    return d.query(
        QStringLiteral("SELECT r.RequestNum, q.RequestDate AS TransDate, r.ResultDate, q.Exam, q.ItemID, r.FileNum,"
                       " %1 AS Radiologist,"
                       " CASE WHEN q.swfin = 'C' THEN 'Cancelled' WHEN r.VerifyByID IS NULL THEN 'Draft'"
                       " WHEN q.isReleased = '1' THEN 'Released' ELSE 'Verified' END AS Status,"
                       " q.DoctorName AS Doctor, r.VerifyByID AS VerifiedBy,"
                       " CASE WHEN q.swfin = 'C' THEN 3 WHEN r.VerifyByID IS NULL THEN 0"
                       " WHEN q.isReleased = '1' THEN 2 ELSE 1 END AS ColorCode,"
                       " r.RadTech, q.RoomID"
                       " FROM RADIOLOGY..tbRadiologyRequests q JOIN %2 r ON r.RequestNum = q.RequestNum"
                       " LEFT JOIN BUILD_FILE..tbCoDoctor doc ON doc.DoctorID = r.RadiologistID"
                       " WHERE %3 ORDER BY q.RequestDate DESC LIMIT %4")
            .arg(doctorName(QStringLiteral("doc")), QLatin1String(s.resultTable), where)
            .arg(kListRows),
        values);
}

// Request number, revenue id: the request of the section with its patient,
// and whether it has a result; no row when the section has no such request.
Result getRequest(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOfRevenueRefused(d, a.text(1));
    return d.query(QStringLiteral("SELECT q.RequestDate AS TransDate, q.Exam AS Description, q.RefNum,"
                                  " TRIM(COALESCE(m.LastName, '') || ', ' || COALESCE(m.FirstName, '') || ' ' ||"
                                  " COALESCE(m.MiddleName, '')) AS PatientName, q.HospNum, q.IdNum,"
                                  " CASE WHEN EXISTS (SELECT 1 FROM %1 r WHERE r.RequestNum = q.RequestNum)"
                                  " THEN 1 ELSE 0 END AS HasResult"
                                  " FROM RADIOLOGY..tbRadiologyRequests q"
                                  " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = q.HospNum"
                                  " WHERE q.RequestNum = ? AND q.RevenueID = ?")
                       .arg(QLatin1String(s.resultTable)),
                   {a.text(0).trimmed(), a.text(1).trimmed()});
}

} // namespace

void registerInquiry()
{
    registerInquirySchema();
    Procedures::add("RADIOLOGY..spRadio_VerificationList", Need::reads(), verificationList);
    Procedures::add("RADIOLOGY..spRadio_ResultMaster", Need::reads(), resultMaster);
    Procedures::add("RADIOLOGY..spRadio_ResultFile", Need::reads(), resultFile);
    Procedures::add("RADIOLOGY..spRadio_GetRequest", Need::reads(), getRequest);
}

} // namespace talvir::server
