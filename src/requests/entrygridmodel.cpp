/*
 * Keeps an entry grid's lines as text cells plus named values, and tells attached views of each
 * cell or row change. Callers number lines from 1 while Qt's rows start at 0, hence the `line - 1`
 * at each crossing. New lines get one cell per column in `addLine`, and the unchecked column
 * indexing elsewhere relies on that size. A line's own locks sit among its named values, so they
 * are copied, restored and removed with it.
 */
#include "requests/entrygridmodel.h"

namespace talvir::requests {

QChar filterKey(KeyFilter filter, QChar typed)
{
    switch (filter) {
    case KeyFilter::UpperCase:
        return typed.toUpper();
    case KeyFilter::Signed:
        return QStringLiteral("1234567890.+-").contains(typed) ? typed : QChar();
    case KeyFilter::Unsigned:
        return QStringLiteral("1234567890.+").contains(typed) ? typed : QChar();
    case KeyFilter::Any:
        break;
    }
    return typed;
}

EntryGridModel::EntryGridModel(EntryColumns columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns))
{
}

int EntryGridModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and a cell has no rows beneath it.
    return parent.isValid() ? 0 : lines();
}

int EntryGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant EntryGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= lines() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QString& kept = lines_[size_t(index.row())].cells[size_t(index.column())];
        const EntryColumn& column = columns_[size_t(index.column())];
        return role == Qt::DisplayRole && column.shown ? column.shown(kept) : kept;
    }
    if (role == Qt::TextAlignmentRole && columns_[size_t(index.column())].rightAligned)
        return (Qt::AlignRight | Qt::AlignVCenter).toInt();
    return {};
}

QVariant EntryGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columnCount() ? columns_[size_t(section)].caption : QString();
    return lineNumbers_ ? QString::number(section + 1) : QString();
}

void EntryGridModel::setColumnTable(EntryColumns columns)
{
    // Existing lines keep the cell count of the old table, so a larger one would make indexing run
    // past their cells. The new table brings its own column locks; locks held by lines stay.
    Q_ASSERT(columns.size() == columns_.size());
    columns_ = std::move(columns);
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void EntryGridModel::setLocked(int c, bool locked)
{
    if (c >= 0 && c < columnCount())
        columns_[size_t(c)].locked = locked;
}

QChar EntryGridModel::filter(int c, QChar typed) const
{
    return filterKey(c >= 0 && c < columnCount() ? columns_[size_t(c)].keys : KeyFilter::Any, typed);
}

QString EntryGridModel::cell(int line, int column) const
{
    if (line < 1 || line > lines() || column < 0 || column >= columnCount())
        return {};
    return lines_[size_t(line - 1)].cells[size_t(column)];
}

void EntryGridModel::setCell(int line, int column, const QString& text)
{
    if (line < 1 || column < 0 || column >= columnCount())
        return;
    while (line > lines())
        addLine();
    QString& c = lines_[size_t(line - 1)].cells[size_t(column)];
    if (c == text)
        return;
    c = text;
    const QModelIndex i = index(line - 1, column);
    emit dataChanged(i, i);
}

void EntryGridModel::addLine()
{
    beginInsertRows({}, lines(), lines());
    lines_.push_back({std::vector<QString>(columns_.size()), {}});
    endInsertRows();
}

void EntryGridModel::removeLine(int line)
{
    if (line < 1 || line > lines())
        return;
    beginRemoveRows({}, line - 1, line - 1);
    lines_.erase(lines_.begin() + (line - 1));
    endRemoveRows();
    // Runs after the removal is closed, since the insertion announces itself with its own begin
    // and end pair.
    if (lines_.empty())
        addLine();
}

void EntryGridModel::restoreLine(int line, const Line& kept)
{
    if (line < 1 || line > lines() || kept.cells.size() != columns_.size())
        return;
    lines_[size_t(line - 1)] = kept;
    emit dataChanged(index(line - 1, 0), index(line - 1, columnCount() - 1));
}

void EntryGridModel::clear()
{
    // Unlike `removeLine`, this leaves no line at all.
    beginResetModel();
    lines_.clear();
    endResetModel();
}

void EntryGridModel::appendLoaded(const QStringList& values)
{
    addLine();
    // With three columns, values a, b, c put a in column 1 and b in column 2, and c is dropped;
    // missing values leave blank cells.
    for (int c = 1; c < columnCount() && c - 1 < values.size(); ++c)
        lines_.back().cells[size_t(c)] = values[c - 1];
    emit dataChanged(index(lines() - 1, 0), index(lines() - 1, columnCount() - 1));
}

QVariant EntryGridModel::lineValue(int line, const QString& name) const
{
    return line >= 1 && line <= lines() ? lines_[size_t(line - 1)].values.value(name) : QVariant();
}

void EntryGridModel::setLineValue(int line, const QString& name, const QVariant& value)
{
    // No line is added here and no view is notified, unlike `setCell`.
    if (line >= 1 && line <= lines())
        lines_[size_t(line - 1)].values.insert(name, value);
}

namespace {

QString lineLockName(int c)
{
    return QStringLiteral("locked:") + QString::number(c);
}

} // namespace

void EntryGridModel::setLineLocked(int line, int c, bool locked)
{
    setLineValue(line, lineLockName(c), locked);
}

bool EntryGridModel::locked(int line, int c) const
{
    const QVariant own = lineValue(line, lineLockName(c));
    // A stored false is still a valid value, so it opens a column whose table entry is locked. A
    // column out of range falls through to the column check, which answers locked.
    return own.isValid() && c >= 0 && c < int(columns_.size()) ? own.toBool() : locked(c);
}

} // namespace talvir::requests
