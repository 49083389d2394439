#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/sectiontables.h"

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// Section revenue id, exam id: the exam of that section's master with its
// section and report-group names. No row when the section or exam is unknown.
Result loadExamEntry(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QString examId = a.text(1).trimmed();
    const SectionTables* m = sectionOfRevenue(d, revenueId);
    if (!m)
        return Result::make({"ExamID", "Exam", "SectionID", "Section", "RateA", "RateB", "RateC", "RateD", "RateE",
                             "Status", "ReportGroup", "ReportGroupName", "Classification", "FixRate"},
                            {});
    // An exam's section is one of the radiology sections; an exam of the
    // billing list without one of its own belongs to the list's section.
    const QString section = m->billingList ? QStringLiteral("COALESCE(NULLIF(m.SectionID, ''), m.RevenueID)")
                                           : QStringLiteral("m.SectionID");
    QString sql =
        QStringLiteral("SELECT m.%2 AS ExamID, m.Exam, %3 AS SectionID, r.SectionName AS Section, m.RateA, m.RateB,"
                       " m.RateC, m.RateD, m.RateE, m.Status, m.ReportGroup, g.ReportGroupName, m.Classification,"
                       " m.FixRate FROM %1 m"
                       " LEFT JOIN RADIOLOGY..tbRadiologyRevenues r ON r.RevenueID = %3"
                       " LEFT JOIN BUILD_FILE..tbCoReportGroup g ON g.ReportGroupID = m.ReportGroup"
                       " WHERE m.%2 = ?")
            .arg(QLatin1String(m->examTable), QLatin1String(m->examIdColumn), section);
    QVariantList params = {examId};
    if (m->billingList) {
        sql += QStringLiteral(" AND m.RevenueID = ?");
        params.append(revenueId);
    }
    return d.query(sql, params);
}

} // namespace

void registerExamProcedures()
{
    Procedures::add("RADIOLOGY..spRadio_LoadExamEntry", db::Need::reads(), loadExamEntry);
}

} // namespace talvir::server
