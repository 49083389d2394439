#pragma once
#include <QString>
#include <array>

namespace talvir::db {
class Database;
class Row;
} // namespace talvir::db

// The measurement table of a result: two headings, four column titles, seven
// row titles and 28 value cells, laid out by default for the kidneys. Every
// title is editable text, so the same table serves other measurements.
namespace talvir::resultentry {

constexpr int kGridRows = 7, kGridColumns = 4, kGridCells = kGridRows * kGridColumns, kGridTitles = 13;

// Cell k of row r (1..7) and column c (1..4): the cells run row by row, left
// to right, 0 to 27.
constexpr int gridCell(int row, int column)
{
    return kGridColumns * (row - 1) + (column - 1);
}

struct ResultGrid {
    // Heads 1 and 2, column titles 1 to 4, row titles 1 to 7, in the order of
    // the stored FieldName1 to FieldName13.
    std::array<QString, kGridTitles> titles;
    std::array<QString, kGridCells> cells;
    bool operator==(const ResultGrid&) const = default;
};

// The layout a request without a stored table starts from.
ResultGrid kidneyGrid();
// A stored row (the result's own table or a coded interpretation's), read
// as the stored procedures return it: titles by name, cell k at column
// position 17 + k.
ResultGrid gridOfRow(const db::Row& row);

// The request's stored table; else the default table of the coded
// interpretation last inserted into the result; else none (the caller keeps
// what its boxes hold).
bool loadResultGrid(db::Database& d, const QString& requestNum, const QString& revenueId,
                    const QString& interpretationCode, ResultGrid& grid);
// Stores the request's table.
void saveResultGrid(db::Database& d, const QString& requestNum, const QString& revenueId, const ResultGrid& grid,
                    const QString& user);

} // namespace talvir::resultentry
