#include "platform/base/failure.h"
#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/joinedname.h"
#include "server/resultneeds.h"
#include "server/resultopener.h"
#include "server/schema.h"
#include "server/searchtext.h"
#include "server/sectiontables.h"

// The stored procedures of result entry. Each works on the section whose
// number ("1" CT scan ... "7" nuclear) it is given; table names come only from
// the section tables, every value is bound. None of them opens a transaction
// of its own: the result core runs a save's procedures in one.

namespace talvir::server {

using db::Database;
using db::Need;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// Where the section's tables are shared by several revenues, the condition
// that keeps a statement to the section's rows (on the table of the alias,
// or the statement's one table), its value bound after the statement's own.
QString revenueLimit(const SectionTables& s, const char* alias = nullptr)
{
    if (!s.sharedByRevenue)
        return {};
    return alias ? QStringLiteral(" AND %1.RevenueID = ?").arg(QLatin1String(alias))
                 : QStringLiteral(" AND RevenueID = ?");
}

QVariantList limited(const SectionTables& s, QVariantList values)
{
    if (s.sharedByRevenue)
        values << QLatin1String(s.sharedByRevenue);
    return values;
}

// The versions of a section's verified results.
QString historyTable(const SectionTables& s)
{
    const QLatin1String code(s.code);
    if (s.sharedByRevenue)
        return QStringLiteral("RADIOLOGY..tbResultMasterHistory");
    if (code == QLatin1String("XRAY"))
        return QStringLiteral("RADIOLOGY..tbXrResultHistory");
    if (code == QLatin1String("CTSCAN"))
        return QStringLiteral("RADIOLOGY..tbCTResultHistory");
    if (code == QLatin1String("ULTRA"))
        return QStringLiteral("RADIOLOGY..tbUltraResultHistory");
    if (code == QLatin1String("MRI"))
        return QStringLiteral("RADIOLOGY..tbMRIResultHistory");
    if (code == QLatin1String("MAMMO"))
        return QStringLiteral("RADIOLOGY..tbMAMMOResultHistory");
    if (code == QLatin1String("OBULTRA"))
        return QStringLiteral("RADIOLOGY..tbOBResultHistory");
    return QStringLiteral("RADIOLOGY..tbNucResultHistory");
}

const SectionTables& sectionOf(const ProcArgs& a, int index, const char* procedure)
{
    const SectionTables* s = sectionOfNumber(a.text(index).trimmed());
    if (!s)
        throw db::DbError(
            QStringLiteral("%1: section number '%2' is not a section").arg(QLatin1String(procedure), a.text(index)));
    return *s;
}

QString table(const char* name)
{
    return QLatin1String(name);
}

QVariant orNull(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

QVariant dateOrNull(const QVariant& v)
{
    const QDateTime d = v.toDateTime();
    return d.isValid() ? QVariant(d) : QVariant();
}

// A doctor's name as result entry shows it: "FIRST MIDDLE LAST".
QString doctorName(const char* alias)
{
    return joinedNameSql(QLatin1String(alias));
}

// An employee's or technologist's name: "LAST, FIRST MIDDLE"; "," when there
// is no such person (the name's comma alone).
QString personName(const char* alias)
{
    return QStringLiteral("TRIM(COALESCE(%1.LastName, '') || ', ' || COALESCE(%1.FirstName, '') || ' ' ||"
                          " COALESCE(%1.MiddleName, ''))")
        .arg(QLatin1String(alias));
}

// A name read beside a row by its person's code, in a look-up of its own:
// the person's table left-joined to one row, as a scalar subquery. It is one
// search of the person's key whatever the planner makes of the table's size
// (joined into the opener, PostgreSQL read the small people tables whole and
// hashed them, which cost more than the opener's every other read), and a
// code without its person gives the name the join gave.
QString nameBeside(const char* table, const char* alias, const char* key, const QString& code, const QString& name)
{
    return QStringLiteral("(SELECT %1 FROM (SELECT 1 AS One) one LEFT JOIN %2 %3 ON %3.%4 = %5)")
        .arg(name, QLatin1String(table), QLatin1String(alias), QLatin1String(key), code);
}

QString doctorBeside(const char* alias, const QString& code)
{
    return nameBeside("BUILD_FILE..tbCoDoctor", alias, "DoctorID", code, doctorName(alias));
}

// The technologist's name beside a row: the technologist's record, else the
// employee's of that code.
QString radTechBeside(const char* rt, const char* e, const QString& code)
{
    return QStringLiteral("(SELECT COALESCE(NULLIF(%1, ','), NULLIF(%2, ','), '') FROM (SELECT 1 AS One) one"
                          " LEFT JOIN RADIOLOGY..tbRadTech %3 ON %3.RadTechID = %5"
                          " LEFT JOIN PASSWORD..tbEmployeeLogin %4 ON %4.EmployeeID = %5)")
        .arg(personName(rt), personName(e), QLatin1String(rt), QLatin1String(e), code);
}

// The counter a section's first results draw their control numbers from.
QString controlCounter(const SectionTables& s)
{
    return QStringLiteral("ResultControl:") + table(s.resultTable);
}

// The request as result entry opens it; `alsoColumns` (binding no value) and
// `alsoJoins` (whose values are bound after the result's revenue and before
// the request number, see resultOpenerValues) stand after the request's own.
QString loadResultRequestSql(const SectionTables& s, const QString& alsoColumns = {}, const QString& alsoJoins = {})
{
    // ControlNum: the section's last control number, the counter's or,
    // before the section's first draw, the largest stored (the number the
    // counter will start after).
    return QStringLiteral(
               "SELECT q.RequestNum, q.HospNum, q.IdNum, q.RefNum, q.Code, q.Description, q.RequestDate AS TransDate,"
               " q.DoctorID, CASE WHEN TRIM(q.DoctorID) = '0' THEN COALESCE(r.DoctorName, '') ELSE %1 END"
               " AS DoctorName, COALESCE(q.RoomID, adm.RoomID) AS RoomID, adm.AdmDate,"
               " q.RadTech, %2 AS RadTechName, q.ExamDate,"
               " m.LastName, m.FirstName, m.MiddleName, m.Sex, m.BirthDate, m.CivilStatus, m.HouseStreet, m.Barangay,"
               " m.Town, m.Province, m.ZipCode, m.TelNum, f.FileNum, r.RevenueID,"
               " COALESCE((SELECT CAST(c.Value AS TEXT) FROM RADIOLOGY..tbCounters c WHERE c.CounterName = ?),"
               " (SELECT CAST(MAX(x.ControlNum) AS TEXT) FROM %5 x)) AS ControlNum%6"
               " FROM %3 q"
               " JOIN RADIOLOGY..tbRadiologyRequests r ON r.RequestNum = q.RequestNum"
               " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = q.HospNum"
               " LEFT JOIN PATIENT_DATA..tbPatient adm ON adm.IdNum = q.IdNum"
               " LEFT JOIN RADIOLOGY..tbRadioFileNum f ON f.RevenueID = r.RevenueID AND f.HospNum = q.HospNum%7"
               " WHERE q.RequestNum = ?%4")
        .arg(doctorBeside("doc", QStringLiteral("q.DoctorID")), radTechBeside("rt", "e", QStringLiteral("q.RadTech")),
             table(s.requestTable), revenueLimit(s, "q"), table(s.resultTable), alsoColumns, alsoJoins);
}

// Section number, request number: the request as result entry opens it,
// with its patient, requesting doctor, stored technologist and file number,
// and the section's last control number.
Result loadResultRequest(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_LoadResultRequest");
    static const SectionStatements statements([](const SectionTables& t) { return loadResultRequestSql(t); });
    return d.query(statements.of(s), limited(s, {controlCounter(s), a.text(1).trimmed()}));
}

// The saved result's columns with the names of its people, over the result
// row aliased "res": `name` prefixes every column's name, so that the
// columns can stand beside a request's.
QString savedResultColumns(const QString& name)
{
    return QStringLiteral(
               "res.RequestNum AS %1RequestNum, res.HospNum AS %1HospNum, res.IdNum AS %1IdNum,"
               " res.ControlNum AS %1ControlNum, res.Examination AS %1Examination, res.ExamID AS %1ExamID,"
               " res.TransDate AS %1TransDate, res.DoctorID AS %1DoctorID, %2 AS %1Doctor,"
               " res.RadiologistID AS %1RadiologistID, %3 AS %1Radiologist, res.FileNum AS %1FileNum,"
               " res.RoomID AS %1RoomID, res.EquipmentCode AS %1EquipmentCode, res.EquipmentUsed AS %1EquipmentUsed,"
               " res.ResultDate AS %1ResultDate, res.ExamDate AS %1ExamDate, res.TranscribedByID AS %1TranscribedByID,"
               " res.VerifyByID AS %1VerifyByID, res.VerifyDate AS %1VerifyDate, res.ResultCode AS %1ResultCode,"
               " res.CoRadiologistID AS %1CoRadiologistID, %4 AS %1CoRadiologist,"
               " res.CoRadiologistID3 AS %1CoRadiologistID3, %5 AS %1CoRadiologist3,"
               " res.CoRadiologistID4 AS %1CoRadiologistID4, %6 AS %1CoRadiologist4, res.RadTech AS %1RadTech,"
               " %7 AS %1RadTechName,"
               " res.Interpretation AS %1Interpretation, res.PlainText AS %1PlainText,"
               " res.InterpretationCode AS %1InterpretationCode, res.PrevInterpretation AS %1PrevInterpretation,"
               " COALESCE(res.EditCount, 0) AS %1EditCount, COALESCE(res.SaveCount, 0) AS %1SaveCount")
        .arg(name, doctorBeside("doc", QStringLiteral("res.DoctorID")),
             doctorBeside("rad", QStringLiteral("res.RadiologistID")),
             doctorBeside("co2", QStringLiteral("res.CoRadiologistID")),
             doctorBeside("co3", QStringLiteral("res.CoRadiologistID3")),
             doctorBeside("co4", QStringLiteral("res.CoRadiologistID4")),
             radTechBeside("rt", "e", QStringLiteral("res.RadTech")));
}

QString inquiryResultSql(const SectionTables& s)
{
    return QStringLiteral("SELECT %1 FROM %2 res WHERE res.RequestNum = ?%3 ORDER BY res.ResultID")
        .arg(savedResultColumns(QString()), table(s.resultTable), revenueLimit(s, "res"));
}

// Section number, request number: the saved result of the request with the
// names of its people (empty when the request has no result).
Result inquiryResult(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_InquiryResult");
    static const SectionStatements statements(inquiryResultSql);
    return d.query(statements.of(s), limited(s, {a.text(1).trimmed()}));
}

// The request as result entry opens it with its saved result beside, in one
// statement: the request's columns as spRadio_LoadResultRequest answers them,
// then the first result row's as spRadio_InquiryResult does, each name
// prefixed "Saved" (null without a result; SavedFound tells), then the
// visit's clinical history and the admission's diagnosis.
QString openResultRequestSql(const SectionTables& s, const QString& alsoColumns, const QString& alsoJoins)
{
    // The first result row of the request, found by the result table's
    // request index and read by its key (a condition on the request too let
    // PostgreSQL hash the row in); its revenue's value is bound in the join.
    const QString result =
        QStringLiteral(" LEFT JOIN %1 res ON res.ResultID ="
                       " (SELECT MIN(x.ResultID) FROM %1 x WHERE x.RequestNum = q.RequestNum%2)")
            .arg(table(s.resultTable), revenueLimit(s, "x"));
    // The visit's clinical history comes beside, as Rad_print_Diagnosis
    // answers it (prefixed "History"; HistoryFound tells whether there is one).
    const QString history =
        QStringLiteral(", CASE WHEN h.IdNum IS NULL THEN 0 ELSE 1 END AS HistoryFound,"
                       " h.ChiefComplaint AS HistoryChiefComplaint, h.AdmDiagnosis AS HistoryDiagnosis,"
                       " h.AdmDiagnosis AS HistoryBriefHistory, h.ImagingReason AS HistoryImagingReason,"
                       " h.SurgicalReason AS HistorySurgicalReason");
    // The admission's own diagnosis, as the wards' admission history keeps
    // it (AdmissionFound tells whether the admission has a row), by its key.
    const QString admission =
        QStringLiteral(", CASE WHEN ph.IDNum IS NULL THEN 0 ELSE 1 END AS AdmissionFound,"
                       " ph.AdmDiagnosis AS AdmissionDiagnosis");
    return loadResultRequestSql(
        s,
        QStringLiteral(", CASE WHEN res.ResultID IS NULL THEN 0 ELSE 1 END AS SavedFound, ") +
            savedResultColumns(QStringLiteral("Saved")) + history + admission + alsoColumns,
        result + QStringLiteral(" LEFT JOIN RADIOLOGY..tbRadioBriefHistory h ON h.IdNum = r.IdNum"
                                " LEFT JOIN PATIENT_DATA..tbPatientHistory ph ON ph.IDNum = r.IdNum") +
            alsoJoins);
}

// Section number, request number: the request and its saved result (see
// openResultRequestSql); no row when the section has no such request.
Result openResultRequest(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_OpenResultRequest");
    static const SectionStatements statements([](const SectionTables& t) { return openResultRequestSql(t, {}, {}); });
    return d.query(statements.of(s), resultOpenerValues(s, a.text(1)));
}

// Section number, request number, verifier code: what a save checks inside
// its transaction: whether the request has a result, its edit and save
// counts, verifier, text and radiologist; and the verifier's rights and
// doctor record.
Result resultEditState(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_ResultEditState");
    // One read, the verifier's rights and doctor record beside the stored
    // result (a save's every round trip counts on a department server).
    const QString verifier = a.text(2).trimmed();
    // The release marks standing on the result and its request come with
    // it: a save that amends the text clears them (spRadio_SaveRetrieve).
    const QString request = a.text(1).trimmed();
    QVariantList values{verifier, verifier, request};
    if (s.sharedByRevenue)
        values << QLatin1String(s.sharedByRevenue);
    values << request << request;
    if (s.sharedByRevenue)
        values << QLatin1String(s.sharedByRevenue);
    const Result read = d.query(
        QStringLiteral("SELECT CASE WHEN res.Found IS NULL THEN 0 ELSE 1 END AS HasResult, res.EditCount,"
                       " res.SaveCount, res.VerifyByID, res.PlainText, res.RadiologistID,"
                       " (SELECT EmployeeRights FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = ? LIMIT 1)"
                       " AS VerifierRights,"
                       " (SELECT CASE WHEN COUNT(*) = 1 THEN MIN(DoctorID) END FROM BUILD_FILE..tbCoDoctor"
                       " WHERE UserID = ?) AS VerifierDoctorID,"
                       " (SELECT COUNT(*) FROM %1 WHERE RequestNum = ? AND isReleased = '1'%2) AS ResultReleased,"
                       " (SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?"
                       " AND isReleased = '1') AS RequestReleased"
                       " FROM (SELECT 1 AS One) one LEFT JOIN (SELECT 1 AS Found, COALESCE(EditCount, 0) AS EditCount,"
                       " COALESCE(SaveCount, 0) AS SaveCount, VerifyByID, PlainText, RadiologistID FROM %1"
                       " WHERE RequestNum = ?%2 ORDER BY ResultID LIMIT 1) res ON 1 = 1")
            .arg(table(s.resultTable), revenueLimit(s)),
        values);
    const db::Row& r = read.first();
    const bool found = r.toInt(QStringLiteral("HasResult")) != 0;
    const QString rights = verifier.isEmpty() ? QString() : r.text(QStringLiteral("VerifierRights"));
    const QString doctorId = verifier.isEmpty() ? QString() : r.text(QStringLiteral("VerifierDoctorID"));
    const QStringList columns{"Exists",        "EditCount",      "SaveCount",        "VerifyByID",
                              "PlainText",     "RadiologistID",  "VerifierRights",   "VerifierDoctorID",
                              "ResultReleased", "RequestReleased"};
    if (!found)
        return Result::make(columns, {{0, 0, 0, QString(), QString(), QString(), rights, doctorId, 0, 0}});
    return Result::make(columns, {{1, r.toInt(QStringLiteral("EditCount")), r.toInt(QStringLiteral("SaveCount")),
                                   r.text(QStringLiteral("VerifyByID")), r.text(QStringLiteral("PlainText")),
                                   r.text(QStringLiteral("RadiologistID")), rights, doctorId,
                                   r.toInt(QStringLiteral("ResultReleased")) > 0 ? 1 : 0,
                                   r.toInt(QStringLiteral("RequestReleased")) > 0 ? 1 : 0}});
}

QVariantList valuesOf(const QStringList& requests)
{
    return QVariantList(requests.cbegin(), requests.cend());
}

// An employee's name as the request lists keep it, read inside the
// statement that writes it: the code itself when there is no such employee.
QString employeeNameOr()
{
    return QStringLiteral("COALESCE((SELECT %1 FROM PASSWORD..tbEmployeeLogin e WHERE e.EmployeeID = ?), ?)")
        .arg(personName("e"));
}

// Marks the requests' rows by their result: the all-sections list (status,
// result and verification dates and who did them, as the worklist shows
// them) and the section's own request table (a result was saved). The rows
// of a batch are marked alike, in two statements whatever their number.
void markRequests(Database& d, const SectionTables& s, const QStringList& requests, const QString& user,
                  const QString& verifier, const QVariant& resultDate, const QVariant& verifyDate, bool firstSave)
{
    const QString who = firstSave ? QStringLiteral("TranscribedBy") : QStringLiteral("EditedBy");
    if (verifier.isEmpty()) {
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'Y', ResultDate = ?,"
                              " VerifyDate = NULL, VerifiedBy = NULL, %1 = %2 WHERE %3")
                   .arg(who, employeeNameOr(), requestNumberIn(requests)),
               QVariantList{resultDate, user, user} + valuesOf(requests));
    } else {
        // The first verification is written once: the turnaround reports
        // measure to it, however often the result is verified again.
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'V', ResultDate = ?,"
                              " VerifyDate = ?, FirstVerifyDate = COALESCE(FirstVerifyDate, ?), VerifiedBy = %2,"
                              " %1 = %2 WHERE %3")
                   .arg(who, employeeNameOr(), requestNumberIn(requests)),
               QVariantList{resultDate, verifyDate, verifyDate, verifier, verifier, user, user} + valuesOf(requests));
    }
    d.exec(QStringLiteral("UPDATE %1 SET swfin = 'Y', isResultOngoing = NULL WHERE %2%3")
               .arg(table(s.requestTable), requestNumberIn(requests), revenueLimit(s)),
           limited(s, valuesOf(requests)));
}

// Section number, the "|"-joined requests of a batch: each request of the
// section (with its patient, exam and admission) and whether it has a result,
// with its verifier and text, in one read for the whole batch. A request
// without a request row of the section gives no row.
Result batchEditState(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_BatchEditState");
    const QStringList requests = requestNumbersOf(a.text(1));
    if (requests.isEmpty())
        return {};
    const Result rows = d.query(
        QStringLiteral("SELECT q.RequestNum, q.HospNum, q.Code, q.IdNum, res.RequestNum AS ResultRequestNum,"
                       " res.VerifyByID, res.PlainText, res.isReleased, r.isReleased AS RequestReleased FROM %1 q"
                       " JOIN RADIOLOGY..tbRadiologyRequests r ON r.RequestNum = q.RequestNum"
                       " LEFT JOIN %2 res ON res.RequestNum = q.RequestNum%3 WHERE %4%5"
                       " ORDER BY q.RequestNum, res.ResultID")
            .arg(table(s.requestTable), table(s.resultTable),
                 s.sharedByRevenue ? QStringLiteral(" AND res.RevenueID = q.RevenueID") : QString(),
                 requestNumberIn(requests, QStringLiteral("q")), revenueLimit(s, "q")),
        limited(s, valuesOf(requests)));
    // The first result row of each request, as a single request's save reads
    // it, and whether a release mark stands on any of its result rows or on
    // the request.
    std::vector<QVariantList> out;
    QStringList seen;
    for (const db::Row& r : rows) {
        const QString n = r.text(QStringLiteral("RequestNum")).trimmed();
        const bool resultReleased = r.text(QStringLiteral("isReleased")).trimmed() == u"1";
        const bool requestReleased = r.text(QStringLiteral("RequestReleased")).trimmed() == u"1";
        if (const qsizetype at = seen.indexOf(n); at >= 0) {
            QVariantList& first = out[size_t(at)];
            if (resultReleased)
                first[7] = 1;
            continue;
        }
        seen << n;
        out.push_back({n, r.text(QStringLiteral("HospNum")), r.text(QStringLiteral("Code")),
                       r.text(QStringLiteral("IdNum")), r.isNull(QStringLiteral("ResultRequestNum")) ? 0 : 1,
                       r.text(QStringLiteral("VerifyByID")), r.text(QStringLiteral("PlainText")),
                       resultReleased ? 1 : 0, requestReleased ? 1 : 0});
    }
    return Result::make({QStringLiteral("RequestNum"), QStringLiteral("HospNum"), QStringLiteral("Code"),
                         QStringLiteral("IdNum"), QStringLiteral("HasResult"), QStringLiteral("VerifyByID"),
                         QStringLiteral("PlainText"), QStringLiteral("ResultReleased"),
                         QStringLiteral("RequestReleased")},
                        out);
}

// Section number, the "|"-joined other requests of a batch whose results
// were rewritten, the edits to add (1 for a verification, else 0), "1" when
// the file number moved, the file number: each request's result gets what
// the request opened gets, its own edit count raised and the file number,
// in one statement whatever the batch's size.
Result batchEdits(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_BatchEdits");
    const QStringList requests = requestNumbersOf(a.text(1));
    if (requests.isEmpty())
        return {};
    const bool fileMoved = a.text(3).trimmed() == u"1";
    d.exec(QStringLiteral("UPDATE %1 SET EditCount = COALESCE(EditCount, 0) + ?%2 WHERE %3%4")
               .arg(table(s.resultTable), fileMoved ? QStringLiteral(", FileNum = ?") : QString(),
                    requestNumberIn(requests), revenueLimit(s)),
           limited(s, (fileMoved ? QVariantList{a.value(2).toInt(), orNull(a.text(4).trimmed())}
                                 : QVariantList{a.value(2).toInt()}) +
                          valuesOf(requests)));
    return {};
}

// The first result of a request; 33 positional values (see the result
// core's call), a 34th with the coded interpretation last inserted. Answers
// the result's control number. The first results of a batch's requests are
// written in the same call: the request number (the fourth value) is then a
// "|"-joined list, the admission numbers and exam codes (the third and fifth)
// lists of the same length in the same order, the rest shared; their control
// numbers are drawn together, in the list's order, the rows inserted and the
// requests marked in a few statements whatever the batch's size. Answers a
// row per request: RequestNum, ControlNum.
Result saveResult(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_SaveResult");
    auto listOf = [&a](int i) {
        QStringList out;
        for (const QString& part : a.text(i).split(u'|'))
            out << part.trimmed();
        return out;
    };
    QStringList requests = listOf(3);
    const QStringList idNums = listOf(2);
    const QStringList examIds = listOf(4);
    if (requests.size() != idNums.size() || requests.size() != examIds.size())
        throw db::DbError(QStringLiteral("spRadio_SaveResult: %1 requests with %2 admission numbers and %3 exam codes")
                              .arg(requests.size())
                              .arg(idNums.size())
                              .arg(examIds.size()));
    if (requests.contains(QString()) || requests.removeDuplicates() != 0)
        throw db::DbError(QStringLiteral("spRadio_SaveResult: a request of the batch is blank or repeated"));
    const QString verifier = a.text(24).trimmed();
    const QVariant savedAt = dateOrNull(a.value(25));
    const QVariant verifyDate = verifier.isEmpty() ? QVariant() : savedAt;
    // A first result without a control number draws the section's next one,
    // ten digits with leading zeros; the draw is atomic, so two first saves
    // never share a number.
    QStringList controlNums;
    if (const QString given = a.text(18).trimmed(); !given.isEmpty()) {
        if (requests.size() > 1)
            throw db::DbError(QStringLiteral("spRadio_SaveResult: a batch draws its control numbers"));
        controlNums << given;
    } else {
        const QString resultTable = table(s.resultTable);
        const qint64 first =
            d.nextNumbers(controlCounter(s), int(requests.size()), [&resultTable](Database& counterDb) {
                const QVariant last =
                    counterDb.scalar(QStringLiteral("SELECT MAX(ControlNum) FROM %1").arg(resultTable));
                return last.toString().trimmed().toLongLong();
            });
        for (qsizetype i = 0; i < requests.size(); ++i)
            controlNums << QStringLiteral("%1").arg(first + i, 10, 10, QLatin1Char('0'));
    }
    const QString marks = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                                         " 0, 1%1)")
                              .arg(s.sharedByRevenue ? QStringLiteral(", ?, ?") : QString());
    QVariantList values;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        values << requests[i] << a.text(1).trimmed() << orNull(idNums[i]) << orNull(examIds[i])
               << dateOrNull(a.value(5)) << dateOrNull(a.value(6)) << orNull(a.text(7)) << orNull(a.text(8))
               << a.text(9) << orNull(a.text(10)) << orNull(a.text(11)) << orNull(a.text(17)) << controlNums[i]
               << a.text(20) << orNull(a.text(21)) << a.text(22) << dateOrNull(a.value(23)) << orNull(verifier)
               << verifyDate << savedAt << orNull(a.text(26)) << orNull(a.text(27)) << orNull(a.text(28))
               << orNull(a.text(31)) << a.text(32) << orNull(a.text(33));
        if (s.sharedByRevenue)
            values << QLatin1String(s.sharedByRevenue) << orNull(examIds[i]);
    }
    d.exec(QStringLiteral(
               "INSERT INTO %1 (RequestNum, HospNum, IdNum, ExamID, TransDate, ResultDate, DoctorID, RadiologistID,"
               " Interpretation, RoomID, TranscribedByID, FileNum, ControlNum, Examination, CoRadiologistID,"
               " Remarks, ExamDate, VerifyByID, VerifyDate, SavedDate, CoRadiologistID3, CoRadiologistID4,"
               " ResultCode, RadTech, PlainText, InterpretationCode, EditCount, SaveCount%2) VALUES %3")
               .arg(table(s.resultTable), s.sharedByRevenue ? QStringLiteral(", RevenueID, ItemCode") : QString(),
                    QStringList(requests.size(), marks).join(QStringLiteral(", "))),
           values);
    markRequests(d, s, requests, a.text(11).trimmed(), verifier, dateOrNull(a.value(6)), verifyDate, true);
    static const auto columns =
        std::make_shared<const db::Columns>(QStringList{QStringLiteral("RequestNum"), QStringLiteral("ControlNum")});
    std::vector<QVariantList> rows;
    for (qsizetype i = 0; i < requests.size(); ++i)
        rows.push_back({requests[i], controlNums[i]});
    return Result::make(columns, rows);
}

// Rewrites the saved result of a request, or alike of each request of a
// "|"-joined batch (the second value); 17 positional values, an 18th with the
// coded interpretation last inserted, a 19th with the plain text and a 20th,
// "1" when the rewrite is an edit of a verified result that raises each row's
// edit count by one (in the same statement). A null sixth value (the
// remarks) keeps the stored remarks. Every rewrite counts one save more. A
// batch is written in a few statements whatever its size. A caller that read
// the stored results in its transaction already gives, as a 21st and a 22nd
// value, the "|"-joined requests whose results and whose request rows lose
// their release marks (see below); the results are not read again then.
Result saveRetrieve(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_SaveRetrieve");
    const QStringList requests = requestNumbersOf(a.text(1));
    if (requests.isEmpty())
        throw db::DbError(QStringLiteral("spRadio_SaveRetrieve: no request to update"));
    const QString verifier = a.text(10).trimmed();
    const QVariant savedAt = dateOrNull(a.value(11));
    const QVariant verifyDate = verifier.isEmpty() ? QVariant() : savedAt;
    // A released result whose text is amended is released no longer: the
    // paper handed out shows the earlier text, and the amendment counts as
    // released only once it is printed.
    // The release marks are read with the texts: a mark is cleared only
    // where one stands, so an amendment of nothing released writes no mark.
    const bool marksGiven = a.size() > 21;
    QStringList unreleaseResults, unreleaseRequests;
    if (marksGiven) {
        unreleaseResults = requestNumbersOf(a.text(20));
        unreleaseRequests = requestNumbersOf(a.text(21));
    } else {
        const Result stored = d.query(
            QStringLiteral("SELECT res.RequestNum, res.PlainText, res.isReleased, r.isReleased AS RequestReleased"
                           " FROM %1 res LEFT JOIN RADIOLOGY..tbRadiologyRequests r ON r.RequestNum = res.RequestNum"
                           " WHERE %2%3 ORDER BY res.ResultID")
                .arg(table(s.resultTable), requestNumberIn(requests, QStringLiteral("res")), revenueLimit(s, "res")),
            limited(s, valuesOf(requests)));
        QStringList found, amended, resultReleased, requestReleased;
        for (const db::Row& r : stored) {
            const QString n = r.text(QStringLiteral("RequestNum")).trimmed();
            if (r.text(QStringLiteral("isReleased")).trimmed() == u"1" && !resultReleased.contains(n))
                resultReleased << n;
            if (r.text(QStringLiteral("RequestReleased")).trimmed() == u"1" && !requestReleased.contains(n))
                requestReleased << n;
            if (found.contains(n))
                continue;
            found << n;
            if (r.text(QStringLiteral("PlainText")).trimmed() != a.text(18).trimmed())
                amended << n;
        }
        for (const QString& n : requests)
            if (!found.contains(n))
                throw db::DbError(QStringLiteral("spRadio_SaveRetrieve: request %1 has no result to update").arg(n));
        for (const QString& n : resultReleased)
            if (amended.contains(n))
                unreleaseResults << n;
        for (const QString& n : requestReleased)
            if (amended.contains(n))
                unreleaseRequests << n;
    }
    if (!unreleaseResults.isEmpty())
        d.exec(QStringLiteral("UPDATE %1 SET isReleased = NULL WHERE %2 AND isReleased = '1'%3")
                   .arg(table(s.resultTable), requestNumberIn(unreleaseResults), revenueLimit(s)),
               limited(s, valuesOf(unreleaseResults)));
    if (!unreleaseRequests.isEmpty())
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiologyRequests SET isReleased = NULL"
                              " WHERE %1 AND isReleased = '1'")
                   .arg(requestNumberIn(unreleaseRequests)),
               valuesOf(unreleaseRequests));
    const int rewritten =
        d.exec(QStringLiteral("UPDATE %1 SET RadiologistID = ?, DoctorID = ?, Interpretation = ?, Remarks = COALESCE(?, Remarks),"
                          " CoRadiologistID = ?, ResultDate = ?, ExamDate = ?, EditedByID = ?, VerifyByID = ?,"
                          " VerifyDate = ?, SavedDate = ?, CoRadiologistID3 = ?, CoRadiologistID4 = ?,"
                          " PrevInterpretation = ?, ResultCode = ?, RadTech = ?, InterpretationCode = ?, PlainText = ?,"
                          " SaveCount = COALESCE(SaveCount, 0) + 1%4 WHERE %2%3")
               .arg(table(s.resultTable), requestNumberIn(requests), revenueLimit(s),
                    a.text(19).trimmed() == u"1" ? QStringLiteral(", EditCount = COALESCE(EditCount, 0) + 1")
                                                 : QString()),
           limited(s, QVariantList{orNull(a.text(2)), orNull(a.text(3)), a.text(4),
                        a.value(5).isNull() ? QVariant() : QVariant(a.text(5)), orNull(a.text(6)),
                        dateOrNull(a.value(7)), dateOrNull(a.value(8)), orNull(a.text(9)), orNull(verifier),
                        verifyDate, savedAt, orNull(a.text(12)), orNull(a.text(13)), a.text(14), orNull(a.text(15)),
                        orNull(a.text(16)), orNull(a.text(17)), a.text(18)} +
                          valuesOf(requests)));
    // Without its own read, every request must have had a row to rewrite.
    if (marksGiven && rewritten < requests.size())
        throw db::DbError(QStringLiteral("spRadio_SaveRetrieve: a request of %1 has no result to update")
                              .arg(requests.join(QStringLiteral(", "))));
    markRequests(d, s, requests, a.text(9).trimmed(), verifier, dateOrNull(a.value(7)), verifyDate, false);
    return {};
}

// Section number, request number, the new edit count of a verified result.
Result updateEditCount(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_UpdateEditCount");
    d.exec(QStringLiteral("UPDATE %1 SET EditCount = ? WHERE RequestNum = ?%2").arg(table(s.resultTable), revenueLimit(s)),
           limited(s, {a.value(2).toInt(), a.text(1).trimmed()}));
    return {};
}

// One version of a verified result, 15 positional values and a 16th with the
// plain text, then for a structured form's result its code and its findings
// as signed; numbered after the request's last version. Answers Version.
Result saveVersion(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_SaveVersion");
    const QString history = historyTable(s);
    const QString requestNum = a.text(1).trimmed();
    // Numbered in the insert itself: one statement, which the save's lock
    // keeps from racing another version of the request.
    const Result inserted = d.query(
        QStringLiteral("INSERT INTO %1 (RequestNum, Version, Radcode, DoctorID, Interpretation, Remarks, Radcode2,"
                       " ResultDate, ExamDate, UserID, VerifyByID, VerifyDate, ResultCode, Verifier1, Verifier2,"
                       " PlainText, SavedDate, FormCode, FormValues%2)"
                       " VALUES (?, (SELECT COALESCE(MAX(Version), 0) + 1 FROM %1 WHERE RequestNum = ?%4),"
                       " ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?%3) RETURNING Version")
            .arg(history, s.sharedByRevenue ? QStringLiteral(", RevenueID") : QString(),
                 s.sharedByRevenue ? QStringLiteral(", ?") : QString(), revenueLimit(s)),
        QVariantList{requestNum} + limited(s, {requestNum}) +
            limited(s, {orNull(a.text(2)), orNull(a.text(3)), a.text(4), a.text(5), orNull(a.text(6)),
                        dateOrNull(a.value(7)), dateOrNull(a.value(8)), orNull(a.text(9)), orNull(a.text(10)),
                        dateOrNull(a.value(11)), orNull(a.text(12)), orNull(a.text(13)), orNull(a.text(14)),
                        a.text(15), d.serverNow(), orNull(a.text(16)), a.size() > 17 ? a.value(17) : QVariant()}));
    const int version = inserted.first().toInt(QStringLiteral("Version"));
    return Result::make({QStringLiteral("Version")}, {{version}});
}

// Section number, request number: the versions of the request's result,
// the latest first.
Result resultVersions(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_ResultVersions");
    return d.query(QStringLiteral("SELECT h.Version, h.VerifyDate, h.VerifyByID,"
                                  " COALESCE(NULLIF(%1, ','), h.VerifyByID) AS VerifiedBy"
                                  " FROM %2 h LEFT JOIN PASSWORD..tbEmployeeLogin e ON e.EmployeeID = h.VerifyByID"
                                  " WHERE h.RequestNum = ?%3 ORDER BY h.Version DESC")
                       .arg(personName("e"), historyTable(s), revenueLimit(s, "h")),
                   limited(s, {a.text(1).trimmed()}));
}

// Section number, request number, version: that version's text, and the
// findings a structured form signed with it.
Result resultVersion(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_ResultVersion");
    return d.query(QStringLiteral("SELECT Version, VerifyDate, Interpretation, PlainText, Remarks, Radcode, Radcode2,"
                                  " FormCode, FormValues"
                                  " FROM %1 WHERE RequestNum = ? AND Version = ?%2")
                       .arg(historyTable(s), revenueLimit(s)),
                   limited(s, {a.text(1).trimmed(), a.value(2).toInt()}));
}

// Section revenue id (empty: every section), hospital number, (unused),
// request number: the patient's results, the latest first; with a request
// number only that result.
Result listPreviousResults(Database& d, const ProcArgs& a)
{
    const QString revenue = a.text(0).trimmed();
    const QString hospNum = a.text(1).trimmed();
    const QString only = a.text(3).trimmed();
    QStringList parts;
    QVariantList args;
    for (const char* number : {"1", "2", "3", "4", "5", "6", "7"}) {
        const SectionTables* s = sectionOfNumber(QLatin1String(number));
        parts << QStringLiteral("SELECT r.RequestNum, r.RevenueID, r.Exam, res.ResultDate, res.RadiologistID,"
                                " %1 AS Radiologist, res.Interpretation, res.PlainText, res.VerifyByID"
                                " FROM RADIOLOGY..tbRadiologyRequests r JOIN %2 res ON res.RequestNum = r.RequestNum"
                                " LEFT JOIN BUILD_FILE..tbCoDoctor rad ON rad.DoctorID = res.RadiologistID"
                                " WHERE r.HospNum = ? AND r.ResultDate IS NOT NULL%3%4")
                     .arg(doctorName("rad"), table(s->resultTable),
                          revenue.isEmpty() ? QString() : QStringLiteral(" AND r.RevenueID = ?"),
                          only.isEmpty() ? QString() : QStringLiteral(" AND r.RequestNum = ?"));
        args << hospNum;
        if (!revenue.isEmpty())
            args << revenue;
        if (!only.isEmpty())
            args << only;
    }
    return d.query(parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 4 DESC, 1"), args);
}

// Mode "1" request, revenue id: the result's measurement table, shaped as
// the coded interpretations' tables (four key columns, 13 titles, 28 cells).
// Mode "0" request, revenue id, 13 titles, 28 cells, user: stores it.
Result resultTable(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    const QString requestNum = a.text(1).trimmed();
    const QString revenue = a.text(2).trimmed();
    QStringList fields;
    for (int i = 1; i <= 13; ++i)
        fields << QStringLiteral("FieldName%1").arg(i);
    for (int i = 1; i <= 28; ++i)
        fields << QStringLiteral("Cell%1").arg(i);
    if (mode == u"1")
        return d.query(QStringLiteral("SELECT RequestNum, RevenueID, UserID, SavedDate, %1"
                                      " FROM RADIOLOGY..tbRadioResultTable WHERE RequestNum = ? AND RevenueID = ?")
                           .arg(fields.join(QStringLiteral(", "))),
                       {requestNum, revenue});
    if (mode != u"0")
        throw db::DbError(QStringLiteral("Radio_ResultTable: mode '%1' is not available").arg(mode));
    QVariantList values{requestNum, revenue, orNull(a.text(44)), d.serverNow()};
    for (int i = 0; i < fields.size(); ++i)
        values << a.text(3 + i);
    d.exec(QStringLiteral("DELETE FROM RADIOLOGY..tbRadioResultTable WHERE RequestNum = ? AND RevenueID = ?"),
           {requestNum, revenue});
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioResultTable (RequestNum, RevenueID, UserID, SavedDate, %1)"
                          " VALUES (?, ?, ?, ?%2)")
               .arg(fields.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(fields.size())),
           values);
    return {};
}

// Hospital number, file number, section index ("0" CT scan, "1" X-ray ...
// "6" nuclear), request number: moves the request's result and the patient
// to the file number.
Result updateFileNumber(Database& d, const ProcArgs& a)
{
    static const char* const kByIndex[] = {"1", "2", "3", "4", "5", "6", "7"};
    bool ok = false;
    const int index = a.text(2).trimmed().toInt(&ok);
    if (!ok || index < 0 || index > 6)
        throw db::DbError(
            QStringLiteral("spRadio_UpdateFileNumber: section index '%1' is not a section").arg(a.text(2)));
    const SectionTables& s = *sectionOfNumber(QLatin1String(kByIndex[index]));
    const QString hospNum = a.text(0).trimmed();
    const QString fileNum = a.text(1).trimmed();
    const QString requestNum = a.text(3).trimmed();
    d.exec(QStringLiteral("UPDATE %1 SET FileNum = ? WHERE RequestNum = ?").arg(table(s.resultTable)),
           {orNull(fileNum), requestNum});
    const QString revenue = d.scalar(QStringLiteral("SELECT RevenueID FROM RADIOLOGY..tbRadiologyRequests"
                                                    " WHERE RequestNum = ?"),
                                     {requestNum})
                                .toString();
    if (revenue.isEmpty() || hospNum.isEmpty())
        return {};
    if (fileNum.isEmpty()) {
        d.exec(QStringLiteral("DELETE FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = ? AND HospNum = ?"),
               {revenue, hospNum});
        return {};
    }
    if (d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioFileNum SET FileNum = ? WHERE RevenueID = ? AND HospNum = ?"),
               {fileNum, revenue, hospNum}) == 0)
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum) VALUES (?, ?, ?)"),
               {revenue, hospNum, fileNum});
    return {};
}

// File-number series, file number, hospital number, approver, section code:
// the patient takes the number from the patient holding it in the series,
// as the approver allowed; the holder's number is released and the taking
// written to the user-update log under the approver. Nothing happens when
// nobody else holds the number.
Result fileNumTakeOver(Database& d, const ProcArgs& a)
{
    const QString series = a.text(0).trimmed();
    const QString fileNum = a.text(1).trimmed();
    const QString hospNum = a.text(2).trimmed();
    const QString approver = a.text(3).trimmed();
    if (series.isEmpty() || fileNum.isEmpty() || hospNum.isEmpty() || approver.isEmpty())
        throw db::DbError(QStringLiteral("Taking a file number needs its series, the number, the patient and the "
                                         "approver."));
    const Result holders = d.query(QStringLiteral("SELECT HospNum FROM RADIOLOGY..tbRadioFileNum"
                                                  " WHERE RevenueID = ? AND FileNum = ? AND HospNum <> ?"),
                                   {series, fileNum, hospNum});
    for (const db::Row& h : holders) {
        const QString holder = h.text(QStringLiteral("HospNum")).trimmed();
        d.exec(QStringLiteral("DELETE FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = ? AND FileNum = ? AND"
                              " HospNum = ?"),
               {series, fileNum, holder});
        d.call(QStringLiteral("BUILD_FILE..spBuild_LogUserUpdate"),
               {approver, a.text(4).trimmed(),
                QStringLiteral("TAKE FILE NUMBER; FILENUM:%1; SERIES:%2; FROM HOSPNUM:%3; TO HOSPNUM:%4")
                    .arg(fileNum, series, holder, hospNum)});
    }
    return {};
}

// Request number, equipment code, section number, equipment name.
Result saveEquipmentUsed(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 2, "spRadio_SaveEquipmentUsed");
    const QString code = a.text(1).trimmed();
    d.exec(QStringLiteral("UPDATE %1 SET EquipmentCode = ?, EquipmentUsed = ? WHERE RequestNum = ?%2")
               .arg(table(s.resultTable), revenueLimit(s)),
           limited(s, {orNull(code), code.isEmpty() ? QVariant() : orNull(a.text(3)), a.text(0).trimmed()}));
    return {};
}

// Filter text: the equipment whose name begins with it, as "code. name".
Result getEquipments(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT EquipmentCode, Equipment, EquipmentCode || '. ' || Equipment AS Item"
                                  " FROM RADIOLOGY..tbRadioEquipment WHERE Active = '1' AND Equipment LIKE ? ESCAPE '!'"
                                  " ORDER BY Equipment"),
                   {prefixPattern(a.text(0).trimmed())});
}

// Request number, admission, hospital number, room, (unused), revenue id,
// user, printed mark: a result waiting for the print station.
Result saveCommAutoPrint(Database& d, const ProcArgs& a)
{
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioAutoPrint (RequestNum, IdNum, HospNum, RoomID, RevenueID,"
                          " UserID, Printed, RecordedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
           {orNull(a.text(0)), orNull(a.text(1)), orNull(a.text(2)), orNull(a.text(3)), orNull(a.text(5)),
            orNull(a.text(6)), a.text(7).trimmed().isEmpty() ? QStringLiteral("N") : a.text(7).trimmed(),
            d.serverNow()});
    return {};
}

// Request number, section digit, hospital number, result date, exam date:
// when the procedure was done and its result written.
// Request number, section number ("1" CT scan, "2" X-ray ...), hospital
// number, end, start: the procedure's times, kept per request and section
// (the status board reads them back) and on the request.
Result saveProcedureDates(Database& d, const ProcArgs& a)
{
    const QString requestNum = a.text(0).trimmed();
    const QString section = a.text(1).trimmed();
    if (!sectionOfNumber(section))
        throw Failure(QStringLiteral("There is no section \"%1\".").arg(section));
    const QVariant end = dateOrNull(a.value(3));
    const QVariant start = dateOrNull(a.value(4));
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioDateofProcedureDone (RequestNum, deptid, HospNum,"
                          " DateandTime, StartDate) VALUES (?, ?, ?, ?, ?)"
                          " ON CONFLICT (RequestNum, deptid) DO UPDATE SET HospNum = excluded.HospNum,"
                          " DateandTime = excluded.DateandTime, StartDate = excluded.StartDate"),
           {requestNum, section, a.text(2).trimmed(), end, start});
    d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiologyRequests SET ProcedureDate = ?, ResultDate = ?"
                          " WHERE RequestNum = ?"),
           {start, end, requestNum});
    return {};
}

// Section number, request number, technologist code: the request's
// technologist of record.
Result updateRequestRadTech(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_UpdateRequestRadTech");
    d.exec(QStringLiteral("UPDATE %1 SET RadTech = ? WHERE RequestNum = ?%2").arg(table(s.requestTable), revenueLimit(s)),
           limited(s, {orNull(a.text(2)), a.text(1).trimmed()}));
    return {};
}

// Section number, request number, exam date and time.
Result updateRequestExamDate(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, 0, "spRadio_UpdateRequestExamDate");
    const QDateTime at = a.value(2).toDateTime();
    d.exec(QStringLiteral("UPDATE %1 SET ExamDate = ? WHERE RequestNum = ?%2").arg(table(s.requestTable), revenueLimit(s)),
           limited(s, {at.isValid() ? QVariant(at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))) : QVariant(),
                       a.text(1).trimmed()}));
    return {};
}

// Request number, section revenue id: the clinical history of the
// request's visit.
Result printDiagnosis(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT h.ChiefComplaint, h.AdmDiagnosis AS Diagnosis, '' AS Finding,"
                                  " h.AdmDiagnosis AS BriefHistory, h.ImagingReason, h.SurgicalReason"
                                  " FROM RADIOLOGY..tbRadiologyRequests r"
                                  " JOIN RADIOLOGY..tbRadioBriefHistory h ON h.IdNum = r.IdNum"
                                  " WHERE r.RequestNum = ?"),
                   {a.text(0).trimmed()});
}

// Employee code: the employee's name parts and initials.
Result getUserName(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT LastName, FirstName, MiddleName, Initial FROM PASSWORD..tbEmployeeLogin"
                                  " WHERE EmployeeID = ?"),
                   {a.text(0).trimmed()});
}

} // namespace

SectionStatements::SectionStatements(const std::function<QString(const SectionTables&)>& make)
{
    for (int n : {1, 2, 3, 4, 5, 6, 7, 12})
        if (const SectionTables* s = sectionOfNumber(QString::number(n)))
            made_.emplace(s, make(*s));
}

QString resultOpenerSql(const SectionTables& s, const QString& alsoColumns, const QString& alsoJoins)
{
    return openResultRequestSql(s, alsoColumns, alsoJoins);
}

QVariantList resultOpenerValues(const SectionTables& s, const QString& requestNum, const QVariantList& joinValues)
{
    QVariantList values{controlCounter(s)};
    if (s.sharedByRevenue)
        values << QLatin1String(s.sharedByRevenue); // the result's revenue, in its join
    values << joinValues << requestNum.trimmed();
    return limited(s, values);
}

void registerResultEntryProcedures()
{
    Procedures::add("RADIOLOGY..spRadio_LoadResultRequest", Need::reads(), loadResultRequest);
    Procedures::add("RADIOLOGY..spRadio_InquiryResult", Need::reads(), inquiryResult);
    Procedures::add("RADIOLOGY..spRadio_OpenResultRequest", Need::reads(), openResultRequest);
    Procedures::add("RADIOLOGY..spRadio_ResultEditState", Need::reads(), resultEditState);
    Procedures::add("RADIOLOGY..spRadio_BatchEditState", Need::reads(), batchEditState);
    Procedures::add("RADIOLOGY..spRadio_BatchEdits", resultWriter(), batchEdits);
    // A save names its typist (the approver where saves are confirmed) and
    // its verifier, whom the verifier's proof names (see Need::verifierAt).
    Procedures::add("RADIOLOGY..spRadio_SaveResult", resultWriter().actorOrApproverAt(11).verifierAt(24), saveResult);
    Procedures::add("RADIOLOGY..spRadio_SaveRetrieve", resultWriter().actorOrApproverAt(9).verifierAt(10),
                    saveRetrieve);
    Procedures::add("RADIOLOGY..spRadio_UpdateEditCount", resultWriter(), updateEditCount);
    Procedures::add("RADIOLOGY..spRadio_SaveVersion",
                    resultWriter().actorOrApproverAt(9).verifierAt(10).verifierAt(13).verifierAt(14), saveVersion);
    Procedures::add("RADIOLOGY..spRadio_ResultVersions", Need::reads(), resultVersions);
    Procedures::add("RADIOLOGY..spRadio_ResultVersion", Need::reads(), resultVersion);
    Procedures::add("Radiology..spRadio_ListPreviousResults", Need::reads(), listPreviousResults);
    Procedures::add("Radiology..Radio_ResultTable", resultWriter().actorOrApproverAt(44).readsWhen(0, {"1"}),
                    resultTable);
    Procedures::add("Radiology..spRadio_UpdateFileNumber", resultWriter(), updateFileNumber);
    // The holder's number is taken as the administrator the prompt proved allowed.
    Procedures::add("RADIOLOGY..spRadio_FileNumTakeOver", resultWriter().approvedByAdministratorAt(3), fileNumTakeOver);
    Procedures::add("Radiology..spRadio_SaveEquipmentUsed", resultWriter(), saveEquipmentUsed);
    Procedures::add("Radiology..spRadio_GetEquipments", Need::reads(), getEquipments);
    Procedures::add("RADIOLOGY..spRadio_SaveComm_AutoPrint", resultWriter().actorOrApproverAt(6), saveCommAutoPrint);
    Procedures::add("Radiology..sp_saveDateandtimeofProcedure", Need::anyRight({4, 37, 30}), saveProcedureDates);
    Procedures::add("Radiology..spRadio_UpdateRequestRadTech", resultWriter(), updateRequestRadTech);
    Procedures::add("Radiology..spRadio_UpdateRequestExamDate", resultWriter(), updateRequestExamDate);
    Procedures::add("RADIOLOGY..Rad_print_Diagnosis", Need::reads(), printDiagnosis);
    Procedures::add("PASSWORD..spPass_GetUserName", Need::reads(), getUserName);
}

void registerResultEntry()
{
    registerResultEntrySchema();
    registerResultEntryProcedures();
}

} // namespace talvir::server
