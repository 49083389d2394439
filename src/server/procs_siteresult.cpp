#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/resultneeds.h"
#include "server/schema.h"
#include "server/sectiontables.h"
#include <QHash>

// The procedures the site's result entry adds to result entry's: the batch a
// result was saved for, the exam names of a batch and the verifier columns.
// Table names come only from the section tables; every value is bound.
namespace talvir::server {

using db::Database;
using db::Need;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

const SectionTables& sectionOf(const ProcArgs& a, const char* procedure)
{
    const SectionTables* s = sectionOfNumber(a.text(0).trimmed());
    if (!s)
        throw db::DbError(
            QStringLiteral("%1: section number '%2' is not a section").arg(QLatin1String(procedure), a.text(0)));
    return *s;
}

// Section number, the requests ("|"-joined: one or the whole batch), the
// "|"-joined batch: stores the batch with each request's result, in one
// statement.
Result saveRelRequests(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, "spRadio_SaveRelRequests");
    const QStringList requests = requestNumbersOf(a.text(1));
    if (requests.isEmpty())
        return {};
    d.exec(QStringLiteral("UPDATE %1 SET RelRequests = ? WHERE %2").arg(QLatin1String(s.resultTable), requestNumberIn(requests)),
           QVariantList{a.text(2).trimmed()} + QVariantList(requests.cbegin(), requests.cend()));
    return {};
}

// Section number, request number: the batch stored with the request's result
// (RelRequests; no row without a result).
Result relRequests(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, "spRadio_GetRelRequests");
    return d.query(QStringLiteral("SELECT COALESCE(RelRequests, '') AS RelRequests FROM %1 WHERE RequestNum = ?")
                       .arg(QLatin1String(s.resultTable)),
                   {a.text(1).trimmed()});
}

// Section code, the "|"-joined request numbers: the exam names, in the order
// of the numbers (ExamName); a number without a request of the section gives
// no row.
Result batchExamNames(Database& d, const ProcArgs& a)
{
    const SectionTables* s = sectionOfCode(a.text(0).trimmed());
    if (!s)
        throw db::DbError(QStringLiteral("spRadio_getBatchExamNames: '%1' is not a section").arg(a.text(0)));
    const QString revenueId = revenueIdOfSection(d, *s);
    const QStringList requests = requestNumbersOf(a.text(1));
    std::vector<QVariantList> rows;
    if (requests.isEmpty())
        return Result::make({QStringLiteral("ExamName")}, rows);
    // The batch's exams in one read by their numbers alone, then put in the
    // batch's order. The section is checked on the rows read: given the
    // section in the statement, SQLite's planner walks the section's index
    // instead of seeking each number.
    QHash<QString, QString> exams;
    for (const db::Row& r :
         d.query(QStringLiteral("SELECT RequestNum, Exam, RevenueID FROM RADIOLOGY..tbRadiologyRequests WHERE %1")
                     .arg(requestNumberIn(requests)),
                 QVariantList(requests.cbegin(), requests.cend()))) {
        if (r.text(QStringLiteral("RevenueID")).trimmed().compare(revenueId.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        const QString n = r.text(QStringLiteral("RequestNum")).trimmed();
        if (!exams.contains(n))
            exams.insert(n, r.text(QStringLiteral("Exam")).trimmed());
    }
    for (const QString& n : requests)
        if (const auto exam = exams.constFind(n); exam != exams.cend())
            rows.push_back({*exam});
    return Result::make({QStringLiteral("ExamName")}, rows);
}

// Section number, the requests ("|"-joined: one or the whole batch), first
// and second verifier: the verifier columns of each request's result. A
// column is written only with a code: an empty value keeps what it holds.
Result saveVerifiers(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, "spRadio_SaveVerifiers");
    const QStringList requests = requestNumbersOf(a.text(1));
    if (requests.isEmpty())
        return {};
    d.exec(QStringLiteral("UPDATE %1 SET Verifier1 = COALESCE(NULLIF(?, ''), Verifier1),"
                          " Verifier2 = COALESCE(NULLIF(?, ''), Verifier2) WHERE %2")
               .arg(QLatin1String(s.resultTable), requestNumberIn(requests)),
           QVariantList{a.text(2).trimmed(), a.text(3).trimmed()} + QVariantList(requests.cbegin(), requests.cend()));
    return {};
}

} // namespace

void registerSiteResultProcedures()
{
    Procedures::add("RADIOLOGY..spRadio_SaveRelRequests", resultWriter(), saveRelRequests);
    Procedures::add("RADIOLOGY..spRadio_GetRelRequests", Need::reads(), relRequests);
    Procedures::add("RADIOLOGY..spRadio_getBatchExamNames", Need::reads(), batchExamNames);
    Procedures::add("RADIOLOGY..spRadio_SaveVerifiers", resultWriter().verifierAt(2).verifierAt(3), saveVerifiers);
}

void registerSiteResult()
{
    registerSiteResultSchema();
    registerSiteResultProcedures();
}

} // namespace talvir::server
