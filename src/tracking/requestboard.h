#pragma once
#include "common/requeststatus.h"
#include "platform/db/row.h"
#include <QAbstractTableModel>
#include <QDate>
#include <QStringList>
#include <map>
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
    // The requesting doctor's name as the board shows it: the doctor list's
    // for a code on it, the name the clerk typed for an outside doctor (0).
    ColDoctorName = 16,
    BoardColumnCount = 17
};

// Registers the board's list, RADIOLOGY..spRadio_RequestStatus: section
// revenue id (empty: every section), first day, last day, search text (a
// number: the admission or hospital number; else a name as a clerk types it),
// and where a page starts: the request date and request number of the last
// row of the page before (both empty: from the first row). The rows come in
// the board's order, request date then request number (unique), so that a
// page is a range of the order's index and no row falls between two pages;
// the call's row limit is the page's size. The state of each item comes from
// the one status rule of the lists.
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
// Every row of a query, in one read.
db::Result readBoard(db::Database& d, const BoardQuery& q);

// Where a page of the board starts: just after the row of this request date
// and request number, as the database gave them.
struct BoardKey {
    QVariant requestDate;
    QString requestNum;
};
// At most `rows` rows of a query after `after` (nothing: from the first).
db::Result readBoardPage(db::Database& d, const BoardQuery& q, const std::optional<BoardKey>& after, int rows);
// How many rows a query lists, by section revenue id: one cheap statement
// over the index, none of the patients read.
std::map<QString, int> countBoard(db::Database& d, const BoardQuery& q);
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

// The caption of a row's admission or visit number, by what it holds: an
// admission's number is digits alone, a visit's is not (O260001).
QString idNumberCaption(const QString& idNum);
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

// The grid's rows, read in pages: a month of every section holds thousands
// of requests, each with its patient, and the clerk looks at a screenful.
// Opening reads the first page and, when more follow, the count; each further page is read
// when the grid asks for it (as the clerk scrolls) or the board does (to fill
// its screen under the section filter). The count is the whole list's.
class BoardModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // Rows of a page: the first one fills the board's screen.
    static constexpr int kPageRows = 50;

    // Drops the rows held and reads a query's first page and count from
    // `d` (kept for the later pages), each patient's age in whole years on
    // `today`. Throws when a read fails; the model is then empty.
    void open(db::Database& d, const BoardQuery& q, const QDate& today, int pageRows = kPageRows);
    void clear();
    BoardRow row(int r) const;

    // Whether rows of the list remain unread.
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    // Reads the next page. A failure ends the paging and is told by
    // fetchFailed (the grid calls this, where nothing may be thrown).
    void fetchMore(const QModelIndex& parent = {}) override;
    // Rows the whole list holds, and those of the sections of these revenue
    // ids (read or not).
    int totalRows() const;
    int totalRows(const QStringList& revenueIds) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  Q_SIGNALS:
    void fetchFailed(const QString& error);

  private:
    void append(const db::Result& rows);

    std::vector<BoardRow> rows_;
    db::Database* db_ = nullptr;
    BoardQuery query_;
    QDate today_;
    int pageRows_ = kPageRows;
    std::optional<BoardKey> last_; // the last row read
    bool more_ = false;
    bool fetching_ = false;
    std::map<QString, int> counts_; // rows by revenue id
};

} // namespace talvir::tracking
