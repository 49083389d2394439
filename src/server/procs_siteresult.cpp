#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/sectiontables.h"

// The procedures the site's result entry adds to result entry's: the batch a
// result was saved for, the exam names of a batch and the verifier columns.
// Table names come only from the section tables; every value is bound.
namespace talvir::server {

using db::Database;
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

// The request numbers of a "|"-joined batch, blanks dropped, each once.
QStringList batchOf(const QString& joined)
{
    QStringList out;
    for (const QString& part : joined.split(u'|')) {
        const QString n = part.trimmed();
        if (!n.isEmpty() && !out.contains(n))
            out << n;
    }
    return out;
}

// Section number, request number, the "|"-joined batch: stores the batch with
// the request's result.
Result saveRelRequests(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, "spRadio_SaveRelRequests");
    d.exec(QStringLiteral("UPDATE %1 SET RelRequests = ? WHERE RequestNum = ?").arg(QLatin1String(s.resultTable)),
           {a.text(2).trimmed(), a.text(1).trimmed()});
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
    std::vector<QVariantList> rows;
    for (const QString& n : batchOf(a.text(1))) {
        const QVariant exam = d.scalar(
            QStringLiteral("SELECT Exam FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ? AND RevenueID = ?"),
            {n, revenueId});
        if (exam.isValid())
            rows.push_back({exam.toString().trimmed()});
    }
    return Result::make({QStringLiteral("ExamName")}, rows);
}

// Section number, request number, first and second verifier: the verifier
// columns of the result. A column is written only with a code: an empty
// value keeps what it holds.
Result saveVerifiers(Database& d, const ProcArgs& a)
{
    const SectionTables& s = sectionOf(a, "spRadio_SaveVerifiers");
    d.exec(QStringLiteral("UPDATE %1 SET Verifier1 = COALESCE(NULLIF(?, ''), Verifier1),"
                          " Verifier2 = COALESCE(NULLIF(?, ''), Verifier2) WHERE RequestNum = ?")
               .arg(QLatin1String(s.resultTable)),
           {a.text(2).trimmed(), a.text(3).trimmed(), a.text(1).trimmed()});
    return {};
}

} // namespace

void registerSiteResultProcedures()
{
    Procedures::add("RADIOLOGY..spRadio_SaveRelRequests", saveRelRequests);
    Procedures::add("RADIOLOGY..spRadio_GetRelRequests", relRequests);
    Procedures::add("RADIOLOGY..spRadio_getBatchExamNames", batchExamNames);
    Procedures::add("RADIOLOGY..spRadio_SaveVerifiers", saveVerifiers);
}

void registerSiteResult()
{
    registerSiteResultSchema();
    registerSiteResultProcedures();
}

} // namespace talvir::server
