#include "requests/inpatientgrid.h"

namespace talvir::requests {

namespace {

const char* const kHeaders[kInPatientColumns] = {"",
                                                 "Dept.",
                                                 "Code",
                                                 "Exam",
                                                 "Price",
                                                 "Quantity",
                                                 "Amount",
                                                 "",
                                                 "Enter Film",
                                                 "Can Edit?",
                                                 "Regular Price",
                                                 "Portable Price",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "FixRate",
                                                 "Location",
                                                 "InventoryCode",
                                                 "Highest Mark-up Limit",
                                                 "Beyond Regular Hrs Mark-up",
                                                 "Company Mark-up",
                                                 "Stat Mark-up",
                                                 "ER Patient",
                                                 "Holiday",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "",
                                                 "Stat"};

bool isMoneyColumn(int c)
{
    return c == ColPrice || c == ColQuantity || c == ColAmount;
}

} // namespace

InPatientColumnRules InPatientColumnRules::layout(bool filmTracking)
{
    InPatientColumnRules r;
    for (int c = 0; c < kInPatientColumns; ++c)
        r.locked[size_t(c)] = true;
    for (int c : {ColFixed, ColDept, ColCode, ColPrice, ColQuantity, ColStat})
        r.locked[size_t(c)] = false;
    r.locked[ColEnterFilm] = !filmTracking;
    r.isCode[ColDept] = r.isCode[ColCode] = true;
    r.keyFilter[ColDept] = r.keyFilter[ColCode] = 1;
    r.keyFilter[ColPrice] = r.keyFilter[ColQuantity] = 3;
    return r;
}

QChar InPatientColumnRules::filter(int column, QChar typed) const
{
    switch (column >= 0 && column < kInPatientColumns ? keyFilter[size_t(column)] : 0) {
    case 1:
        return typed.toUpper();
    case 2:
        return QStringLiteral("1234567890.+-").contains(typed) ? typed : QChar();
    case 3:
        return QStringLiteral("1234567890.+").contains(typed) ? typed : QChar();
    default:
        return typed;
    }
}

QString inPatientHeader(int column)
{
    return column >= 0 && column < kInPatientColumns ? QLatin1String(kHeaders[column]) : QString();
}

int inPatientColumnWidth(int column, bool filmTracking)
{
    switch (column) {
    case ColFixed:
        return 200;
    case ColDept:
        return 1000;
    case ColCode:
        return 900;
    case ColExam:
        return 3000;
    case ColPrice:
    case ColAmount:
        return 1500;
    case ColQuantity:
    case ColStat:
        return 1000;
    case ColEnterFilm:
        return filmTracking ? 500 : 0;
    default:
        return 0;
    }
}

InPatientGridModel::InPatientGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int InPatientGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : lines();
}

int InPatientGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kInPatientColumns;
}

QVariant InPatientGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= lines())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return lines_[size_t(index.row())][size_t(index.column())];
    if (role == Qt::TextAlignmentRole && isMoneyColumn(index.column()))
        return (Qt::AlignRight | Qt::AlignVCenter).toInt();
    return {};
}

QVariant InPatientGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return inPatientHeader(section);
    return QString();
}

QString InPatientGridModel::cell(int line, int column) const
{
    if (line < 1 || line > lines() || column < 0 || column >= kInPatientColumns)
        return {};
    return lines_[size_t(line - 1)][size_t(column)];
}

void InPatientGridModel::setCell(int line, int column, const QString& text)
{
    if (line < 1 || column < 0 || column >= kInPatientColumns)
        return;
    while (line > lines())
        addLine();
    QString& c = lines_[size_t(line - 1)][size_t(column)];
    if (c == text)
        return;
    c = text;
    const QModelIndex i = index(line - 1, column);
    emit dataChanged(i, i);
}

void InPatientGridModel::addLine()
{
    beginInsertRows({}, lines(), lines());
    lines_.emplace_back();
    statChosen_.push_back(false);
    endInsertRows();
}

void InPatientGridModel::removeLine(int line)
{
    if (line < 1 || line > lines())
        return;
    beginRemoveRows({}, line - 1, line - 1);
    lines_.erase(lines_.begin() + (line - 1));
    statChosen_.erase(statChosen_.begin() + (line - 1));
    endRemoveRows();
    if (lines_.empty())
        addLine();
}

void InPatientGridModel::clear()
{
    beginResetModel();
    lines_.clear();
    statChosen_.clear();
    endResetModel();
}

void InPatientGridModel::appendLoaded(const QStringList& values)
{
    addLine();
    for (int c = 1; c < kInPatientColumns && c - 1 < values.size(); ++c)
        lines_.back()[size_t(c)] = values[c - 1];
    emit dataChanged(index(lines() - 1, 0), index(lines() - 1, kInPatientColumns - 1));
}

bool InPatientGridModel::hasCodedLine() const
{
    for (const auto& l : lines_)
        if (!l[ColCode].trimmed().isEmpty())
            return true;
    return false;
}

bool InPatientGridModel::statChosen(int line) const
{
    return line >= 1 && line <= lines() && statChosen_[size_t(line - 1)];
}

void InPatientGridModel::setStatChosen(int line, bool chosen)
{
    if (line >= 1 && line <= lines())
        statChosen_[size_t(line - 1)] = chosen;
}

} // namespace talvir::requests
