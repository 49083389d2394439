/*
 * Picks the queue procedure for the session, reads the pending ward requests and holds them as
 * text rows for a table view. loadWardQueue takes its call from queueCallOf, and setRows turns the
 * result into cells. Column numbers are shared throughout: 0 is the empty selector and the
 * procedure's columns start at 1.
 */
#include "ward/wardqueue.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/base/text.h"
#include <QColor>

namespace talvir::ward {

namespace {

constexpr QLatin1String kQueueAllSections("RADIOLOGY..spRadio_NurseRequest_AllSecs");
constexpr QLatin1String kQueueOfSection("RADIOLOGY..spRadio_NurseRequest");

// A date column's cell as the clerk reads dates ("MM/dd/yyyy", with the time
// when it has one); other cells as they come.
QString cellText(const QVariant& v, int column)
{
    if (column != ColRequestDate && column != ColBirthDate && column != ColAdmDate)
        return v.toString();
    // Real date values are converted directly and text is parsed; what gives no valid date is
    // shown as it came.
    const QDateTime t = v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate
                            ? v.toDateTime()
                            : text::parseDate(v.toString());
    if (!t.isValid())
        return v.toString();
    // Midnight counts as having no time, so only the day is shown; 14:30 is added as "02:30 PM".
    return t.time() == QTime(0, 0) ? t.toString(QStringLiteral("MM/dd/yyyy"))
                                   : t.toString(QStringLiteral("MM/dd/yyyy hh:mm AP"));
}

} // namespace

QString QueueRow::day(int column) const
{
    const QString c = cell(column);
    // "MM/dd/yyyy" is 10 characters long, so the cut drops the time.
    return text::parseDate(c).isValid() ? c.left(10) : c;
}

std::optional<QueueCall> queueCallOf(const Session& s)
{
    if (s.gUnifiedSections)
        return QueueCall{kQueueAllSections, {}};
    const SectionInfo* section = sectionByCode(s.gSectionCode);
    if (!section)
        return std::nullopt;
    return QueueCall{kQueueOfSection, {QString::fromLatin1(section->number)}};
}

db::Result loadWardQueue(db::Database& d, const Session& s)
{
    const auto call = queueCallOf(s);
    // Turned into an error so that a wrong section code is not mistaken for an empty queue.
    if (!call)
        throw db::RefusalError(
            QStringLiteral("No section is chosen (\"%1\" is no section), so there is no queue to show.")
                .arg(s.gSectionCode));
    return d.call(call->procedure, call->args);
}

void WardQueueModel::setRows(const db::Result& rows)
{
    beginResetModel();
    // The empty first header matches the empty first cell of each row below.
    headers_ = QStringList{QString()} + rows.columnNames();
    rows_.clear();
    rows_.reserve(rows.size());
    for (const db::Row& r : rows) {
        QueueRow q;
        q.cells << QString();
        // Field 0 of the result becomes cell 1, which is ColHospNum.
        for (int i = 0; i < r.size(); ++i)
            q.cells << cellText(r.at(i), i + 1);
        rows_.push_back(std::move(q));
    }
    endResetModel();
}

QueueRow WardQueueModel::row(int r) const
{
    // A row out of range gives an empty QueueRow, whose cells read as empty text and which does
    // not count as printed.
    return r >= 0 && r < int(rows_.size()) ? rows_[size_t(r)] : QueueRow{};
}

int WardQueueModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(rows_.size());
}

int WardQueueModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant WardQueueModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The row is not range-checked, so the index must come from this model and its current rows.
    const QueueRow& r = rows_[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return r.cell(index.column());
    if (role == Qt::BackgroundRole && r.printed())
        return printedRowColour();
    return {};
}

QVariant WardQueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return headers_.value(section);
    return {};
}

QColor printedRowColour()
{
    return QColor(255, 192, 192);
}

} // namespace talvir::ward
