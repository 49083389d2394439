#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/schema.h"

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// Where each section keeps its exams: the column of the section's revenue id
// in RADIOLOGY..tbradiorevenuecodes, the master table and its id column. The
// billing list holds several sections' exams, told apart by revenue id.
struct ExamMaster {
    const char* revenueColumn;
    const char* table;
    const char* idColumn;
    bool billingList;
};

const ExamMaster kExamMasters[] = {
    {"XRay", "BUILD_FILE..tbCoXrayExam", "XrayExamID", false},
    {"CTScan", "BUILD_FILE..tbCoCTExam", "CTExamID", false},
    {"Ultrasound", "BUILD_FILE..tbCoUltraExam", "UltraExamID", false},
    {"Nuclear", "BUILD_FILE..tbCoNucExam", "NucExamID", false},
    {"Mammography", "BILLING..tbBillExamListing", "ItemID", true},
    {"OBUltraSound", "BILLING..tbBillExamListing", "ItemID", true},
    {"MRI", "BILLING..tbBillExamListing", "ItemID", true},
};

const ExamMaster* masterOfRevenue(Database& d, const QString& revenueId)
{
    const Result codes = d.query(QStringLiteral("SELECT * FROM RADIOLOGY..tbradiorevenuecodes"));
    if (codes.empty())
        return nullptr;
    const db::Row& row = codes.first();
    for (const auto& m : kExamMasters) {
        const QString id = row.text(QString::fromLatin1(m.revenueColumn)).trimmed();
        if (!id.isEmpty() && id.compare(revenueId, Qt::CaseInsensitive) == 0)
            return &m;
    }
    return nullptr;
}

// Section revenue id, exam id: the exam of that section's master with its
// section and report-group names. No row when the section or exam is unknown.
Result loadExamEntry(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QString examId = a.text(1).trimmed();
    const ExamMaster* m = masterOfRevenue(d, revenueId);
    if (!m)
        return Result::make({"ExamID", "Exam", "SectionID", "Section", "RateA", "RateB", "RateC", "RateD", "RateE",
                             "Status", "ReportGroup", "ReportGroupName", "Classification", "FixRate"},
                            {});
    // The billing list has no section column of its own: its revenue id is the section.
    QString sql =
        QStringLiteral("SELECT m.%2 AS ExamID, m.Exam, m.%3 AS SectionID, r.SectionName AS Section, m.RateA, m.RateB,"
                       " m.RateC, m.RateD, m.RateE, m.Status, m.ReportGroup, g.ReportGroupName, m.Classification,"
                       " m.FixRate FROM %1 m"
                       " LEFT JOIN RADIOLOGY..tbRadiologyRevenues r ON r.RevenueID = ?"
                       " LEFT JOIN BUILD_FILE..tbCoReportGroup g ON g.ReportGroupID = m.ReportGroup"
                       " WHERE m.%2 = ?")
            .arg(QLatin1String(m->table), QLatin1String(m->idColumn),
                 m->billingList ? QStringLiteral("RevenueID") : QStringLiteral("SectionID"));
    QVariantList params = {revenueId, examId};
    if (m->billingList) {
        sql += QStringLiteral(" AND m.RevenueID = ?");
        params.append(revenueId);
    }
    return d.query(sql, params);
}

} // namespace

void registerExamProcedures()
{
    Procedures::add("RADIOLOGY..spRadio_LoadExamEntry", loadExamEntry);
}

} // namespace talvir::server
