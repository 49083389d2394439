#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/searchtext.h"

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// The exam masters of the code search's exam kinds. The other-revenue kind
// reads the billing list, within one section when the caller names it.
struct ExamKind {
    int kind;
    const char* table;
    const char* idColumn;
    bool billingList;
};

const ExamKind kExamKinds[] = {
    {29, "BUILD_FILE..tbCoXrayExam", "XrayExamID", false},   {14, "BUILD_FILE..tbCoCTExam", "CTExamID", false},
    {27, "BUILD_FILE..tbCoUltraExam", "UltraExamID", false}, {20, "BUILD_FILE..tbCoNucExam", "NucExamID", false},
    {21, "BILLING..tbBillExamListing", "ItemID", true},
};

// Kind, section revenue id (other revenues only; empty for every section),
// mode ("1" one code, "2" the count of the list, "0" the list by leading
// letters of the name or the code), text. Active exams only.
Result searchExams(Database& d, const ProcArgs& a)
{
    const int kind = a.text(0).trimmed().toInt();
    const QString section = a.text(1).trimmed();
    const QString mode = a.text(2).trimmed();
    const QString text = a.text(3).trimmed();
    const ExamKind* k = nullptr;
    for (const auto& e : kExamKinds)
        if (e.kind == kind)
            k = &e;
    if (!k)
        throw db::DbError(QStringLiteral("The code search has no exam list of kind %1").arg(kind));
    const QString table = QLatin1String(k->table);
    const QString id = QLatin1String(k->idColumn);
    // Active exams, among the rows the name or code finds.
    QString scope = QStringLiteral("COALESCE(m.Status, '') = 'A'");
    QVariantList scopeArgs;
    if (k->billingList && !section.isEmpty()) {
        scope += QStringLiteral(" AND m.RevenueID = ?");
        scopeArgs << section;
    }
    const Condition found = nameOrCodeStarts(QStringLiteral("Exam"), id, text);
    const QString matches = QStringLiteral(" WHERE %1 AND %2").arg(found.sql, scope);
    const QString sectionId = k->billingList ? QStringLiteral("COALESCE(NULLIF(m.SectionID, ''), m.RevenueID)")
                                             : QStringLiteral("m.SectionID");
    if (mode == QLatin1String("1"))
        return d.query(QStringLiteral("SELECT m.%2 AS ResultCode, m.Exam, %3 AS SectionID, m.Classification, m.RateA,"
                                      " m.RateB, m.RateC, m.RateD, m.RateE FROM %1 m WHERE %4 AND m.%2 = ?")
                           .arg(table, id, sectionId, scope),
                       scopeArgs + QVariantList{text});
    if (mode == QLatin1String("2"))
        return countResult(
            d.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 m").arg(table) + matches, found.params + scopeArgs)
                .toLongLong());
    if (mode == QLatin1String("0")) {
        // The rows the pick list shows: the first exams by name and the first
        // by code, each read in its index's order and stopping there, merged.
        // The codes' part sorts by the name written as an expression, so that
        // no backend walks the name index for it.
        const QVariantList starts = db::StartsWith(text).args();
        const QString columns =
            QStringLiteral("SELECT m.Exam, m.%2 AS Code FROM %1 m WHERE %3 AND ").arg(table, id, scope);
        const QVariant page = a.rowsWanted();
        return d.query(QStringLiteral("SELECT * FROM (SELECT * FROM (%1%2 ORDER BY m.Exam, m.%4 LIMIT ?) AS n"
                                      " UNION SELECT * FROM (%1%3 ORDER BY LOWER(m.Exam), m.%4 LIMIT ?) AS c) AS p"
                                      " ORDER BY Exam, Code LIMIT ?")
                           .arg(columns, db::StartsWith::condition(QStringLiteral("m.Exam")),
                                db::StartsWith::condition(QStringLiteral("m.") + id), id),
                       scopeArgs + starts + QVariantList{page} + scopeArgs + starts + QVariantList{page, page});
    }
    throw db::DbError(QStringLiteral("Unknown search mode of the exam search"));
}

// Stock location, kind ("S" supplies, "D" drugs), mode, text: the active
// items of the location by code ("1"), the count of the list ("2"), and the
// list by leading letters of the name or the code ("0").
Result searchStockItems(Database& d, const ProcArgs& a)
{
    const QString location = a.text(0).trimmed();
    const QString kind = a.text(1).trimmed();
    const QString mode = a.text(2).trimmed();
    const QString text = a.text(3).trimmed();
    const QString scope = QStringLiteral("m.LocationID = ? AND m.Active = 1 AND m.Kind = ?");
    const QVariantList scopeArgs{location, kind};
    const Condition found = nameOrCodeStarts(QStringLiteral("ItemName"), QStringLiteral("ItemID"), text);
    const QString matches = QStringLiteral(" WHERE %1 AND %2").arg(scope, found.sql);
    if (mode == QLatin1String("1"))
        return d.query(QStringLiteral("SELECT m.ItemID, m.ItemName, m.SellingPriceIn, m.SellingPriceOut, m.LocationID"
                                      " FROM BUILD_FILE..tbInvItem m WHERE %1 AND m.ItemID = ?")
                           .arg(scope),
                       scopeArgs + QVariantList{text});
    if (mode == QLatin1String("2"))
        return countResult(
            d.scalar(QStringLiteral("SELECT COUNT(*) FROM BUILD_FILE..tbInvItem m") + matches, scopeArgs + found.params)
                .toLongLong());
    if (mode == QLatin1String("0")) {
        // The rows the pick list shows: the first items by name, read from
        // the location's name index, and the first by code, from its key,
        // each stopping there, merged. The codes' part sorts by an
        // expression, so that no backend walks the name index for it.
        const QVariantList starts = db::StartsWith(text).args();
        const QString columns =
            QStringLiteral("SELECT m.ItemName, m.ItemID FROM BUILD_FILE..tbInvItem m WHERE %1 AND ").arg(scope);
        const QVariant page = a.rowsWanted();
        return d.query(QStringLiteral("SELECT * FROM (SELECT * FROM (%1%2 ORDER BY m.ItemName, m.ItemID LIMIT ?) AS n"
                                      " UNION SELECT * FROM (%1%3 ORDER BY LOWER(m.ItemName), m.ItemID LIMIT ?) AS c)"
                                      " AS p ORDER BY LOWER(ItemName), ItemID LIMIT ?")
                           .arg(columns, db::StartsWith::condition(QStringLiteral("m.ItemName")),
                                db::StartsWith::condition(QStringLiteral("m.ItemID"))),
                       scopeArgs + starts + QVariantList{page} + scopeArgs + starts + QVariantList{page, page});
    }
    throw db::DbError(QStringLiteral("Unknown search mode of the stock item search"));
}

} // namespace

void registerSuiteSearchProcedures()
{
    Procedures::add("BUILD_FILE..spSearch_Exams", db::Need::reads(), searchExams);
    Procedures::add("BUILD_FILE..spSearch_StockItems", db::Need::reads(), searchStockItems);
}

} // namespace talvir::server
