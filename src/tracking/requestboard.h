#pragma once
#include "common/requeststatus.h"
#include "platform/db/row.h"
#include <QAbstractTableModel>
#include <QDate>
#include <QStringList>
#include <optional>
#include <vector>

namespace talvir {
struct Session;
namespace db {
class Database;
}
} // namespace talvir

// The request status board without its window: the list of a date range's
// request items, each with its state, the row actions a state allows, and
// the model of the grid.
namespace talvir::tracking {

// The board's columns, read by position (column 0 carries the colour).
enum BoardColumn {
    ColHospNum = 1,
    ColIdNum = 2,
    ColPatientName = 3,
    ColItemID = 4,
    ColProcedure = 5,
    ColTransDate = 6,
    ColStatus = 7,
    ColRoom = 8,
    ColDoctor = 9,
    ColBirthDate = 10,
    ColAge = 11,
    ColSex = 12,
    ColRefNum = 13,
    ColRequestNum = 14,
    ColRevenueID = 15,
    BoardColumnCount = 16
};

// Registers the board's list, RADIOLOGY..spRadio_RequestStatus: section
// revenue id (empty: every section), first day, last day, search text (a
// number: the admission or hospital number; else a name as a clerk types it).
// The state of each item comes from the one status rule of the lists.
void registerBoardProcedures();

// What the board asks for.
struct BoardQuery {
    QString revenueId; // empty in all-sections mode
    QDate from, to;
    QString search;
};
// The revenue id the list is read for: empty in all-sections mode, else the
// current section's.
QString boardRevenueId(const Session& s);
db::Result readBoard(db::Database& d, const BoardQuery& q);

// One row of the board, its cells by column number.
struct BoardRow {
    QStringList cells;

    QString cell(int column) const { return cells.value(column); }
    // The row's state; nothing for a letter of no state.
    std::optional<RequestStatus> status() const { return statusOfLetter(cell(ColStatus)); }
    bool isCancelled() const { return status() == RequestStatus::Cancelled; }
    bool isDraft() const { return status() == RequestStatus::Draft; }
    // A cash transaction: its reference is an official receipt.
    bool isCash() const { return cell(ColRefNum).trimmed().startsWith(QLatin1String("OR")); }
};

// The legend's words and the colour of each group of states: released and
// verified results share one.
struct LegendEntry {
    QString word;
    QColor colour;
};
std::vector<LegendEntry> boardLegend();
// The colour cell of a row; nothing for a letter of no state.
std::optional<QColor> boardColour(const BoardRow& row);

// Which row actions a row offers: Print and the time of procedure for every
// state but cancelled; the charge slip only for a charged (not cash) row.
struct RowActions {
    bool print = false;
    bool time = false;
    bool chargeSlip = false;
    bool popup = false;
};
RowActions rowActionsOf(const BoardRow& row);

// Why a charge slip is not printed for the row: nothing when it may be; an
// empty text when nothing is said (a row without a reference).
std::optional<QString> chargeSlipRefusal(const BoardRow& row);

// The grid's rows. Rows are added in parts, so that a long list can be
// stopped part way.
class BoardModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void clear();
    // Adds the rows from..to-1 of a result read by readBoard, with each
    // patient's age in whole years on `today`.
    void append(const db::Result& rows, int from, int to, const QDate& today);
    BoardRow row(int r) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    std::vector<BoardRow> rows_;
};

} // namespace talvir::tracking
