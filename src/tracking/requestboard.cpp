#include "tracking/requestboard.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "platform/base/age.h"
#include "server/searchpatients.h"

namespace talvir::tracking {

namespace {

constexpr QLatin1String kRequestStatus("RADIOLOGY..spRadio_RequestStatus");

// A day given as a date or as the board's "mm/dd/yyyy" text.
QDate dayOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate();
    return text::parseDate(v.toString().trimmed()).date();
}

// Section revenue id (empty: every section), first day, last day, search
// text. The fields in the board's order; the state is the letter of the one
// status rule of the lists.
db::Result requestStatus(db::Database& d, const db::ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QDate from = dayOf(a.value(1));
    const QDate to = dayOf(a.value(2));
    const QString search = a.text(3).trimmed();
    if (!from.isValid() || !to.isValid())
        throw db::DbError(QStringLiteral("%1: the date range is not two dates").arg(kRequestStatus));
    QString sql = QStringLiteral(
                      "SELECT A.HospNum, A.IdNum,"
                      " COALESCE(M.LastName, '') || ', ' || COALESCE(M.FirstName, '') || ' ' ||"
                      " COALESCE(M.MiddleName, '') AS PatientName,"
                      " A.ItemID, A.Exam, A.RequestDate, %1 AS Status, A.RoomID, A.DoctorID, M.BirthDate,"
                      " '' AS Age, M.Sex, A.RefNum, A.RequestNum, A.RevenueID"
                      " FROM RADIOLOGY..tbRadiologyRequests A"
                      " LEFT JOIN PATIENT_DATA..tbMaster M ON M.HospNum = A.HospNum"
                      " WHERE A.RequestDate >= ? AND A.RequestDate < ?")
                      .arg(statusSql(QStringLiteral("A")));
    QVariantList v{from.startOfDay(), to.addDays(1).startOfDay()};
    if (!revenueId.isEmpty()) {
        sql += QStringLiteral(" AND A.RevenueID = ?");
        v << revenueId;
    }
    if (!search.isEmpty() && search.front().isDigit()) {
        // A number is the admission or the hospital number: each found
        // through its own index, as a month holds thousands of requests and
        // a patient a few (one statement with both numbers and the days lets
        // a planner walk the month instead).
        const QString where = sql.mid(sql.indexOf(QLatin1String(" WHERE ")));
        const QString select = sql.left(sql.size() - where.size());
        const QVariantList days = v;
        sql = select + where + QStringLiteral(" AND A.HospNum = ?") + QStringLiteral(" UNION ALL ") + select + where +
              QStringLiteral(" AND A.IdNum = ? AND A.HospNum <> ?");
        v = days + QVariantList{search} + days + QVariantList{search, search};
    } else if (!search.isEmpty()) {
        // The patients of the name first, then their requests of the days.
        const server::NameSearch n = server::nameSearch(search, QStringLiteral("pm"));
        sql += QStringLiteral(" AND A.HospNum IN (SELECT pm.HospNum FROM PATIENT_DATA..tbMaster pm WHERE %1)")
                   .arg(n.sql);
        v << n.params;
    }
    sql += QStringLiteral(" ORDER BY RequestDate, RequestNum");
    // The ages are the board's to work out from the birth dates, for the rows
    // it shows: a month of every section holds thousands.
    return d.query(sql, v);
}

QString cellText(const QVariant& v, int column)
{
    if (v.isNull())
        return {};
    if (column == ColTransDate || column == ColBirthDate) {
        const QDateTime at = v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate
                                 ? v.toDateTime()
                                 : text::parseDate(v.toString());
        if (at.isValid())
            return at.toString(column == ColBirthDate ? QStringLiteral("MM/dd/yyyy")
                                                      : QStringLiteral("MM/dd/yyyy hh:mm AP"));
    }
    return v.toString();
}

} // namespace

void registerBoardProcedures()
{
    db::Procedures::add(kRequestStatus, requestStatus);
}

QString boardRevenueId(const Session& s)
{
    if (s.gUnifiedSections)
        return {};
    const SectionInfo* section = sectionByCode(s.gSectionCode);
    return section ? s.*section->revenueId : QString();
}

db::Result readBoard(db::Database& d, const BoardQuery& q)
{
    return d.call(kRequestStatus, {q.revenueId, q.from, q.to, q.search});
}

std::vector<LegendEntry> boardLegend()
{
    return {{QStringLiteral("Processed"), statusColour(RequestStatus::Pending)},
            {QStringLiteral("Draft"), statusColour(RequestStatus::Draft)},
            {QStringLiteral("Result Released / Verified"), statusColour(RequestStatus::Verified)},
            {QStringLiteral("Cancelled"), statusColour(RequestStatus::Cancelled)}};
}

std::optional<QColor> boardColour(const BoardRow& row)
{
    const auto status = row.status();
    if (!status)
        return std::nullopt;
    // The board shows a released result in the colour of the verified ones.
    return statusColour(*status == RequestStatus::Released ? RequestStatus::Verified : *status);
}

RowActions rowActionsOf(const BoardRow& row)
{
    if (row.isCancelled())
        return {};
    return {true, true, !row.isCash(), true};
}

std::optional<QString> chargeSlipRefusal(const BoardRow& row)
{
    if (row.cell(ColRefNum).trimmed().isEmpty())
        return QString();
    if (row.isCancelled())
        return QStringLiteral("Can't print cancelled transaction!");
    if (row.isCash())
        return QStringLiteral("Can't print chargeslip for cash basis!");
    return std::nullopt;
}

void BoardModel::clear()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void BoardModel::append(const db::Result& rows, int from, int to, const QDate& today)
{
    to = std::min(to, rows.size());
    if (from >= to)
        return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size()) + to - from - 1);
    for (int i = from; i < to; ++i) {
        const db::Row& r = rows[i];
        BoardRow b;
        b.cells.reserve(BoardColumnCount);
        b.cells << QString();
        for (int c = 0; c < r.size() && c + 1 < BoardColumnCount; ++c)
            b.cells << cellText(r.at(c), c + 1);
        const QDate birth = QDate::fromString(b.cell(ColBirthDate), QStringLiteral("MM/dd/yyyy"));
        if (birth.isValid() && b.cells.size() > ColAge)
            b.cells[ColAge] = QString::number(ageInYears(birth, today));
        rows_.push_back(std::move(b));
    }
    endInsertRows();
}

BoardRow BoardModel::row(int r) const
{
    return r >= 0 && r < int(rows_.size()) ? rows_[size_t(r)] : BoardRow{};
}

int BoardModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int BoardModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : BoardColumnCount;
}

QVariant BoardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const BoardRow& r = rows_[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return r.cell(index.column());
    if (role == Qt::BackgroundRole && index.column() == 0)
        if (const auto colour = boardColour(r))
            return *colour;
    return {};
}

QVariant BoardModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    static const QStringList headers{QString(),
                                     QStringLiteral("Hospital #"),
                                     QStringLiteral("Admission #"),
                                     QStringLiteral("Patient Name"),
                                     QStringLiteral("Item ID"),
                                     QStringLiteral("Item Description"),
                                     QStringLiteral("Transaction Date"),
                                     QString(),
                                     QStringLiteral("Room"),
                                     QString(),
                                     QString(),
                                     QStringLiteral("Age"),
                                     QStringLiteral("Sex"),
                                     QStringLiteral("Reference #"),
                                     QStringLiteral("Request #"),
                                     QString()};
    return headers.value(section);
}

} // namespace talvir::tracking
