/*
 * Turns worklist lines into the cells, colours and headings of a Qt table, and sorts them.
 * cellText is the single source of a cell's text: the grid's display, cell() and the sort keys all
 * go through it. The model holds all lines in rows_ but tells the view of the first shown_ of
 * them; setRows and sortBy go back to one page, and fetchMore adds pages as the view asks. View
 * rows index rows_ directly, so the lines are replaced or reordered only inside a model reset.
 */
#include "worklist/worklistmodel.h"
#include "common/requeststatus.h"
#include <QLocale>
#include <algorithm>

namespace talvir::worklist {

namespace {

QString time(const QDateTime& t)
{
    return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
}

// "Mar 09 2026 11:00AM": the transaction date as the requests list writes it.
QString transactionText(const QDateTime& t)
{
    if (!t.isValid())
        return QString();
    // The C locale keeps the month names English whatever the workstation's language. With AP the
    // hour runs on the 12-hour clock, so 14:05 gives "2:05PM".
    return QLocale::c().toString(t, QStringLiteral("MMM dd yyyy h:mmAP"));
}

} // namespace

// The column numbers are a fixed contract with the code that reads cells by number, so a new field
// needs a new number. Numbers without a case give an empty string.
QString cellText(const WorklistRow& r, int column, const DisplayOptions& o)
{
    switch (column) {
    case 0:
    case 1:
        return r.status;
    case 2: {
        const auto status = statusOfLetter(r.status);
        // A letter that matches no known status is shown as it stands. The image mark needs both
        // the site option and an image on this line.
        return status ? statusText(*status, o.showPacs && r.imageAvailable) : r.status;
    }
    case 3:
        return r.transDate.isValid() ? r.transDate.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) : QString();
    // The leading blank is part of the text that cell() returns too; sortRows trims it away.
    case 4:
        return QStringLiteral(" ") + r.idNum;
    case 5:
        return r.hospNum;
    case 6:
        return r.patientName;
    case 7:
        return r.itemCode;
    case 8:
        return r.procedure;
    case 9:
        return transactionText(r.transDate);
    case 10:
        return r.room;
    case 11:
        return r.requestDoctor;
    case 12:
        return r.birthDate.isValid() ? r.birthDate.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    case 13:
        return r.age;
    case 14:
        return r.sex;
    case 15:
        return r.refNum;
    case 16:
    case 21:
        return r.requestNum;
    case 17:
        return r.section;
    case 18:
        return r.transcribedBy;
    case 19:
        return r.editedBy;
    case 20:
        return r.verifiedBy;
    case 22:
        return r.classification;
    case 23:
        return time(r.resultDate);
    case 24:
        return r.released ? QStringLiteral("1") : QStringLiteral("0");
    case 25:
        return time(r.verifyDate);
    case 26:
        // The digits of the date in descending units: 9 March 2026 11:00:00 gives "260309110000".
        // sortRows reads this as a number, so sorting by this column follows time within a
        // century.
        return r.transDate.isValid() ? r.transDate.toString(QStringLiteral("yyMMddHHmmss")) : QString();
    case 27:
        return r.releaseMark;
    default:
        return QString();
    }
}

void sortRows(QList<WorklistRow>& rows, int column, bool ascending, const DisplayOptions& options)
{
    // Each line's key is made once: a busy section's list sorts in one pass
    // of formatting, not one per comparison.
    struct Key {
        QString text;
        bool isNumber = false;
        double number = 0;
        qsizetype line = 0;
    };
    std::vector<Key> keys;
    keys.reserve(static_cast<size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        Key k;
        k.text = cellText(rows.at(i), column, options).trimmed();
        // Text that is not wholly a number, the empty string included, leaves isNumber false. "9"
        // therefore sorts before "10", while an age such as "25Y" sorts as text.
        k.number = k.text.toDouble(&k.isNumber);
        k.line = i;
        keys.push_back(std::move(k));
    }
    const auto less = [](const Key& a, const Key& b) {
        if (a.isNumber && b.isNumber)
            return a.number < b.number;
        if (a.isNumber != b.isNumber)
            return a.isNumber; // numbers before text
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    };
    // Descending swaps the arguments instead of negating the result. Equal keys thus stay equal,
    // as the sort requires, and keep their former order in both directions.
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const Key& a, const Key& b) { return ascending ? less(a, b) : less(b, a); });
    QList<WorklistRow> sorted;
    sorted.reserve(rows.size());
    for (const Key& k : keys)
        sorted << rows.at(k.line);
    rows = std::move(sorted);
}

WorklistModel::WorklistModel(QObject* parent) : QAbstractTableModel(parent) {}

void WorklistModel::setRows(QList<WorklistRow> rows, const DisplayOptions& options)
{
    beginResetModel();
    rows_ = std::move(rows);
    options_ = options;
    shown_ = std::min<int>(kPage, static_cast<int>(rows_.size()));
    endResetModel();
}

// Reaches every line held, including those the view has not fetched yet. A row out of range, such
// as -1 for no selection, gives an empty string.
QString WorklistModel::cell(int row, int column) const
{
    if (row < 0 || row >= rows_.size())
        return QString();
    return cellText(rows_.at(row), column, options_);
}

void WorklistModel::sortBy(int column, bool ascending)
{
    beginResetModel();
    sortRows(rows_, column, ascending, options_);
    sortedColumn_ = column;
    sortedAscending_ = ascending;
    // A reset makes the view start afresh, so the count returns to the first page.
    shown_ = std::min<int>(kPage, static_cast<int>(rows_.size()));
    endResetModel();
}

int WorklistModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : shown_;
}

int WorklistModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant WorklistModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shown_)
        return {};
    const WorklistRow& r = rows_.at(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(r, column, options_);
    case Qt::BackgroundRole:
        if (column == 2) {
            if (const auto status = statusOfLetter(r.status))
                return statusColour(*status);
            return {};
        }
        // Columns 0 and 1 get no colour, and column 2 was handled above with its status colour.
        if (column >= 3 && options_.withImageColouring && options_.showPacs && r.imageAvailable)
            return options_.imageColour;
        return {};
    case Qt::ForegroundRole:
        return column == 2 ? QVariant(QColor(Qt::black)) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant WorklistModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    QString heading = columnHeading(section);
    // The initial sortedColumn_ of -1 matches no section, so no heading is marked until sortBy has
    // run.
    if (section == sortedColumn_)
        heading = (sortedAscending_ ? QStringLiteral("> ") : QStringLiteral("< ")) + heading;
    return heading;
}

bool WorklistModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && shown_ < rows_.size();
}

void WorklistModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    // With 450 lines the view gets 200 at first, then 200, then the last 50.
    const int more = std::min<int>(kPage, static_cast<int>(rows_.size()) - shown_);
    if (more <= 0)
        return;
    // Qt takes the last row inclusively, hence the -1: the second page is announced as 200 to 399.
    // shown_ must change between the begin and end calls, or the view's row count goes wrong.
    beginInsertRows(QModelIndex(), shown_, shown_ + more - 1);
    shown_ += more;
    endInsertRows();
}

} // namespace talvir::worklist
