/*
 * Appends an exam's default supplies to a grid and later blanks them, finding them by the request
 * line's number kept as text in the last column.
 */
#include "requests/examsuppliesgrid.h"
#include "platform/ui/ui.h"
#include "requests/outpatient.h"
#include <QTableWidget>

namespace talvir {

namespace {
constexpr int kColumns = 8;
constexpr int kLineColumn = 7;
} // namespace

void loadExamSupplies(QTableWidget* grid, const QString& examCode, const QString& revenueId, int line)
{
    // The look-up finishes before the first row is inserted, so a failure there leaves the grid as
    // it was.
    try {
        for (const requests::BuildSupply& b : requests::buildSupplies(examCode, revenueId)) {
            const int r = grid->rowCount();
            grid->insertRow(r);
            const QString values[kColumns] = {b.revenueId, b.itemId,        b.description, b.quantity,
                                              b.location,  b.inventoryCode, examCode,      QString::number(line)};
            for (int c = 0; c < kColumns; ++c)
                grid->setItem(r, c, new QTableWidgetItem(values[c]));
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The exam's default supplies could not be listed."), e);
    }
}

void clearExamSupplies(QTableWidget* grid, int line)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, kLineColumn) && grid->item(r, kLineColumn)->text() == QString::number(line))
            for (int c = 0; c < kColumns; ++c)
                grid->setItem(r, c, new QTableWidgetItem);
}

} // namespace talvir
