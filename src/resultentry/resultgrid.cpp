/*
 * Reads and writes a result's measurement table through two stored procedures, one for the
 * request's own table and one for a coded interpretation's default. Loading asks for the request's
 * table first, and both kinds of row are turned into a grid by gridOfRow(). Saving always writes
 * to the request's table.
 */
#include "resultentry/resultgrid.h"
#include "platform/db/database.h"

namespace talvir::resultentry {

namespace {

constexpr QLatin1String kResultTable("Radiology..Radio_ResultTable");
constexpr QLatin1String kInterpretationTable("RADIOLOGY..Radio_InterpretationTable");
// Cells are read by position, not by name: cell 0 at column 17, cell 27 at column 44. A column
// added before them in either procedure's result would shift every value.
constexpr int kFirstCellColumn = 17;

} // namespace

ResultGrid kidneyGrid()
{
    ResultGrid g;
    g.titles = {QStringLiteral("LEFT KIDNEY"),
                QStringLiteral("RIGHT KIDNEY"),
                QStringLiteral("Patient (mm)"),
                QStringLiteral("Normal Value"),
                QStringLiteral("Patient (mm)"),
                QStringLiteral("Normal Value"),
                QStringLiteral("Length"),
                QStringLiteral("Width"),
                QStringLiteral("Thickness"),
                QStringLiteral("Cort. Thickness"),
                QString(),
                QString(),
                QString()};
    return g;
}

ResultGrid gridOfRow(const db::Row& row)
{
    ResultGrid g;
    // The stored names count from 1: titles[0] is FieldName1 and titles[12] is FieldName13.
    for (int i = 0; i < kGridTitles; ++i)
        g.titles[static_cast<size_t>(i)] = row.text(QStringLiteral("FieldName%1").arg(i + 1));
    for (int k = 0; k < kGridCells; ++k) {
        const QVariant v = row.at(kFirstCellColumn + k);
        g.cells[static_cast<size_t>(k)] = v.isNull() ? QString() : v.toString();
    }
    return g;
}

bool loadResultGrid(db::Database& d, const QString& requestNum, const QString& revenueId,
                    const QString& interpretationCode, ResultGrid& grid)
{
    const db::Result own = d.call(kResultTable, {QStringLiteral("1"), requestNum.trimmed(), revenueId});
    if (!own.empty()) {
        grid = gridOfRow(own.first());
        return true;
    }
    // Reached only when the request has no stored row. `grid` is written on a hit alone.
    const db::Result coded = d.call(kInterpretationTable, {QStringLiteral("1"), interpretationCode, revenueId});
    if (!coded.empty()) {
        grid = gridOfRow(coded.first());
        return true;
    }
    return false;
}

void saveResultGrid(db::Database& d, const QString& requestNum, const QString& revenueId, const ResultGrid& grid,
                    const QString& user)
{
    // The arguments go by position: 3 leading ones, 13 titles, 28 cells and the user, 45 in all.
    QVariantList args{QStringLiteral("0"), requestNum.trimmed(), revenueId};
    for (const QString& t : grid.titles)
        args << t;
    for (const QString& c : grid.cells)
        args << c;
    args << user;
    db::Transaction t(d);
    d.call(kResultTable, args);
    t.commit();
}

} // namespace talvir::resultentry
