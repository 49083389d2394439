/*
 * Keeps the state of the pick list apart from its window, and serves the listed rows to a table
 * view. refill() runs the list query, and the count where there is one; the typing flag separates
 * the user's edits from text the program puts in the box.
 */
#include "lookups/picklist.h"
#include <algorithm>

namespace talvir::lookup {

void PickList::refill()
{
    // Emptied before any query runs, so an error cannot leave old rows beside new criteria.
    rows_ = db::Result();
    total_ = 0;
    if (query_.isEmpty())
        return;
    // Every value is bound: the text is searched as typed, O'BRIEN included.
    if (query_.countMode.isEmpty()) {
        rows_ = open(query_.withText(criteria_));
        total_ = rows_.size();
        return;
    }
    // Held locally until the count has succeeded too; if the count throws, rows_ stays empty.
    db::Result rows = open(query_.withText(criteria_), kPageRows);
    const db::Result count = open(query_.countWithText(criteria_));
    // With 500 rows listed and a count of 12000 the total is 12000; without a count row it falls
    // back to the rows listed.
    const qint64 counted = count.empty() ? 0 : count.first().toLongLong(QStringLiteral("RecCount"));
    // A row added between the two statements must not show fewer than listed.
    total_ = std::max<qint64>(counted, rows.size());
    rows_ = std::move(rows);
}

void PickList::restart()
{
    valid_ = false;
    resultCode_.clear();
    typing_ = false;
}

bool PickList::takeTyping()
{
    const bool armed = typing_;
    typing_ = false;
    return armed;
}

int PickList::rowForEnter(int currentRow, int topVisibleRow) const
{
    if (rows_.empty())
        return -1;
    if (currentRow >= 0 && currentRow < rows_.size())
        return currentRow;
    // With no current row, top row 12 of 500 gives 12; a top of -1 gives 0.
    return topVisibleRow >= 0 && topVisibleRow < rows_.size() ? topVisibleRow : 0;
}

void PickList::choose(int row)
{
    // Column 1 is the code, column 0 the text shown in the search box.
    resultCode_ = row >= 0 && row < rows_.size() ? rows_[row].at(1).toString() : QString();
    valid_ = true;
}

void PickListModel::setRows(const db::Result& rows)
{
    // The reset makes attached views drop their indexes and read rows and columns afresh, so both
    // members change inside it.
    beginResetModel();
    rows_ = rows;
    columns_ = rows.columnNames();
    endResetModel();
}

int PickListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a cell has no children.
    return parent.isValid() ? 0 : rows_.size();
}

int PickListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QString PickListModel::text(int row, int column) const
{
    return row >= 0 && row < rows_.size() ? rows_[row].at(column).toString() : QString();
}

QVariant PickListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return text(index.row(), index.column());
}

QVariant PickListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Rows are numbered from 1 in the vertical header.
    return orientation == Qt::Horizontal ? QVariant(columns_.value(section)) : QVariant(section + 1);
}

} // namespace talvir::lookup
