#pragma once
#include "lookups/lookupprotocol.h"
#include "platform/db/row.h"
#include <QAbstractTableModel>

namespace talvir::lookup {

// What the shared pick list holds between its showings, without its window:
// the list query, the text typed so far, the rows listed for it, whether the
// user is typing, and the user's choice. The form shows `rows()` and hands
// the user's actions here.
class PickList {
  public:
    void setQuery(const ListQuery& query) { query_ = query; }
    void setCriteria(const QString& criteria) { criteria_ = criteria; }
    const QString& criteria() const { return criteria_; }

    // Lists the rows of the query for the criteria, bound as the query's last
    // argument exactly as typed. A pick list without a query lists nothing.
    // A query with a count mode lists its first page of rows (a text of one
    // letter can match tens of thousands) and counts them all; one without
    // lists every row. On a database error the list is left empty and the
    // error passes to the caller.
    void refill();
    const db::Result& rows() const { return rows_; }
    // How many rows match: the count, or the rows listed.
    qint64 total() const { return total_; }
    // The rows listed at most when the query can count its list.
    static constexpr int kPageRows = 500;

    // Each showing starts afresh: no choice, no code, no typing.
    void restart();

    // Typing: a key pressed in the search box arms the list, and the next
    // change of the box's text is then a search (true once, then disarmed).
    // A row's text copied into the box by moving through the list is never
    // a search, whatever keys came before.
    void keyTyped() { typing_ = true; }
    bool takeTyping();
    void rowCopied() { typing_ = false; }

    // The row Enter in the search box picks: the row the user moved to in
    // the list, otherwise the top row in view; -1 with an empty list.
    int rowForEnter(int currentRow, int topVisibleRow) const;

    // The user chose a listed row: its code is the row's second column
    // (empty when the list has only one).
    void choose(int row);
    void cancel() { valid_ = false; }

    bool valid() const { return valid_; }
    const QString& resultCode() const { return resultCode_; }

  private:
    ListQuery query_;
    QString criteria_;
    db::Result rows_;
    qint64 total_ = 0;
    QString resultCode_;
    bool valid_ = false;
    bool typing_ = false;
};

// The listed rows as a table model for the pick list's view: the cells are
// read from the rows as the view paints them, with no item per cell.
class PickListModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(const db::Result& rows);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QString text(int row, int column) const;

  private:
    db::Result rows_;
    QStringList columns_;
};

} // namespace talvir::lookup
