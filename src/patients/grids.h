#pragma once
#include "platform/db/row.h"
#include <QString>

class QTableWidget;

namespace talvir::patients {

// The pick lists' grids were laid out in twips, 15 to a pixel.
constexpr int twips(int t)
{
    return t / 15;
}

// Shows a result's rows in a list grid, the result's fields from the grid's
// column `first` on under their own names (the columns before it stay
// empty, as a fixed column did), with redrawing suspended while it fills.
// The grid is emptied first, so a failed search never leaves earlier rows.
void fillGrid(QTableWidget* grid, const db::Result& rows, int first = 0);
// Empties a grid's rows and keeps its columns.
void clearGrid(QTableWidget* grid);
// The text of a cell, "" for an empty cell or a row or column outside the grid.
QString cellText(const QTableWidget* grid, int row, int column);
// A read-only, whole-row-selecting list grid with its headers.
void setUpListGrid(QTableWidget* grid);

} // namespace talvir::patients
