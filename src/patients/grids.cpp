/*
 * Styles, fills, empties and reads the table widgets used as pick lists. A grid is styled once
 * with setUpListGrid and then filled by fillGrid as often as its list is loaded. cellText reads
 * back the text shown, so a date comes back in its display form.
 */
#include "patients/grids.h"
#include <QHeaderView>
#include <QTableWidget>

namespace talvir::patients {

void fillGrid(QTableWidget* grid, const db::Result& rows, int first)
{
    grid->setUpdatesEnabled(false);
    // Holds back the grid's signals until the function returns, so that connected handlers do not
    // run on half-filled rows.
    const QSignalBlocker blocker(grid);
    grid->clearContents();
    const QStringList columns = rows.columnNames();
    // The column count never shrinks: a grid laid out with 12 columns keeps them for a result of 5
    // fields from column 1, which needs only 6.
    grid->setColumnCount(std::max(grid->columnCount(), first + int(columns.size())));
    for (int c = 0; c < first; ++c)
        grid->setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    for (int c = 0; c < columns.size(); ++c)
        grid->setHorizontalHeaderItem(first + c, new QTableWidgetItem(columns[c]));
    grid->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const db::Row& row = rows[r];
        for (int c = 0; c < row.size(); ++c) {
            const QVariant v = row.at(c);
            QString text = v.toString();
            // Dates read alike on both backends (SQLite keeps them as text).
            QDateTime at;
            // The text "2024-03-05 14:07:00" has 19 characters with a dash at 4 and a space at 10,
            // and is shown as 03/05/2024 02:07 PM. Text of that shape that is no date fails to
            // parse and stays as it was.
            if (v.typeId() == QMetaType::QDateTime)
                at = v.toDateTime();
            else if (text.size() == 19 && text.at(4) == u'-' && text.at(10) == u' ')
                at = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (at.isValid())
                text = at.toString(QStringLiteral("MM/dd/yyyy hh:mm AP"));
            grid->setItem(r, first + c, new QTableWidgetItem(text));
        }
    }
    grid->setUpdatesEnabled(true);
}

void clearGrid(QTableWidget* grid)
{
    const QSignalBlocker blocker(grid);
    grid->clearContents();
    grid->setRowCount(0);
}

QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void setUpListGrid(QTableWidget* grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setAlternatingRowColors(true);
    // Tab moves on to the next control instead of from cell to cell.
    grid->setTabKeyNavigation(false);
}

} // namespace talvir::patients
