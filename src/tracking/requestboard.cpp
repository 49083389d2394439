#include "tracking/requestboard.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "platform/base/age.h"
#include "requests/receivablesave.h"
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

// A hospital, admission or visit number rather than a name: one word that
// holds a digit. Admission numbers are digits (260001), visit numbers a letter
// and digits (O260001), hospital numbers digits, perhaps after letters
// (H000002); a patient's name holds no digit.
bool isNumberText(const QString& text)
{
    if (text.isEmpty() || text.contains(u','))
        return false;
    bool digit = false;
    for (const QChar c : text) {
        if (c.isSpace())
            return false;
        digit = digit || c.isDigit();
    }
    return digit;
}

// The statement of a board query: `columns` of the request A (and of its
// patient M, when `withPatient`), the rows after `after` in the board's order
// when one is given. Without ORDER BY: a caller orders or counts.
struct Statement {
    QString sql;
    QVariantList params;
};
Statement boardStatement(const QString& columns, bool withPatient, const QString& revenueId, const QDate& from,
                         const QDate& to, const QString& search, const std::optional<BoardKey>& after)
{
    db::refuseLongSearchText(search);
    const QString select =
        QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM RADIOLOGY..tbRadiologyRequests A") +
        (withPatient ? QStringLiteral(" LEFT JOIN PATIENT_DATA..tbMaster M ON M.HospNum = A.HospNum") : QString());
    // A page after a row starts at that row's date, not at the first day:
    // the index range begins there, and no page reads the ones before it again.
    QString where = QStringLiteral(" WHERE A.RequestDate >= ? AND A.RequestDate < ?");
    QVariantList v{after ? after->requestDate : QVariant(from.startOfDay()), to.addDays(1).startOfDay()};
    if (!revenueId.isEmpty()) {
        where += QStringLiteral(" AND A.RevenueID = ?");
        v << revenueId;
    }
    if (after) {
        // The request number is unique: rows of one date never fall between
        // two pages. The key is bound as the database gave it.
        where += QStringLiteral(" AND (A.RequestDate, A.RequestNum) > (?, ?)");
        v << after->requestDate << after->requestNum;
    }
    if (isNumberText(search)) {
        // A number is the hospital or the admission (or visit) number: each found
        // through its own index, as a month holds thousands of requests and
        // a patient a few (one statement with both numbers and the days lets
        // a planner walk the month instead).
        return {select + where + QStringLiteral(" AND A.HospNum = ?") + QStringLiteral(" UNION ALL ") + select + where +
                    QStringLiteral(" AND A.IdNum = ? AND A.HospNum <> ?"),
                v + QVariantList{search} + v + QVariantList{search, search}};
    }
    if (!search.isEmpty()) {
        // The patients of the name first, then their requests of the days.
        const server::NameSearch n = server::nameSearch(search, QStringLiteral("pm"));
        where += QStringLiteral(" AND A.HospNum IN (SELECT pm.HospNum FROM PATIENT_DATA..tbMaster pm WHERE %1)")
                     .arg(n.sql);
        v << n.params;
    }
    return {select + where, v};
}

// The requesting doctor of request A as the board's details name him: a
// doctor of the list as "DR. FIRST MIDDLE LAST"; an outside doctor (the code
// 0, which no doctor of the list has) or a code no longer on the list by the
// name the clerk typed with the request. Read with the row, so that the
// board never looks a code up on its own (a look-up of 0 finds nobody).
QString requestingDoctorSql()
{
    return QStringLiteral(
        "CASE WHEN TRIM(COALESCE(A.DoctorID, '')) IN ('', '0') THEN TRIM(COALESCE(A.DoctorName, ''))"
        " ELSE COALESCE((SELECT 'DR. ' || TRIM(COALESCE(D.FirstName, '') ||"
        " CASE WHEN TRIM(COALESCE(D.MiddleName, '')) = '' THEN '' ELSE ' ' || TRIM(D.MiddleName) END ||"
        " ' ' || COALESCE(D.LastName, '')) FROM BUILD_FILE..tbCoDoctor D WHERE D.DoctorID = A.DoctorID),"
        " TRIM(COALESCE(A.DoctorName, ''))) END");
}

// Section revenue id (empty: every section), first day, last day, search
// text, the request date and number of the row a page follows. The fields in
// the board's order; the state is the letter of the one status rule of the
// lists.
db::Result requestStatus(db::Database& d, const db::ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QDate from = dayOf(a.value(1));
    const QDate to = dayOf(a.value(2));
    const QString search = a.text(3).trimmed();
    if (!from.isValid() || !to.isValid())
        throw db::DbError(QStringLiteral("%1: the date range is not two dates").arg(kRequestStatus));
    std::optional<BoardKey> after;
    if (!a.text(4).isEmpty() && !a.text(5).isEmpty())
        after = BoardKey{a.value(4), a.text(5)};
    Statement st = boardStatement(
        QStringLiteral("A.HospNum, A.IdNum,"
                       " COALESCE(M.LastName, '') || ', ' || COALESCE(M.FirstName, '') || ' ' ||"
                       " COALESCE(M.MiddleName, '') AS PatientName,"
                       " A.ItemID, A.Exam, A.RequestDate, %1 AS Status, A.RoomID, A.DoctorID, M.BirthDate,"
                       " '' AS Age, M.Sex, A.RefNum, A.RequestNum, A.RevenueID, %2 AS DoctorName")
            .arg(statusSql(QStringLiteral("A")), requestingDoctorSql()),
        true, revenueId, from, to, search, after);
    // The ages are the board's to work out from the birth dates, for the rows
    // it shows.
    st.sql += QStringLiteral(" ORDER BY RequestDate, RequestNum LIMIT ?");
    st.params << a.rowsWanted();
    return d.query(st.sql, st.params);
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
    db::Procedures::add(kRequestStatus, db::Need::reads(), requestStatus);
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

db::Result readBoardPage(db::Database& d, const BoardQuery& q, const std::optional<BoardKey>& after, int rows)
{
    return d.call(kRequestStatus,
                  {q.revenueId, q.from, q.to, q.search, after ? after->requestDate : QVariant(),
                   after ? after->requestNum : QString()},
                  std::max(rows, 1));
}

std::map<QString, int> countBoard(db::Database& d, const BoardQuery& q)
{
    if (!q.from.isValid() || !q.to.isValid())
        throw db::DbError(QStringLiteral("%1: the date range is not two dates").arg(kRequestStatus));
    // Grouped as plain text, the ids as the section filter compares them
    // (cheaper than the case-blind comparison of the column).
    const Statement st = boardStatement(QStringLiteral("CAST(A.RevenueID AS TEXT) AS RevenueID"), false, q.revenueId.trimmed(), q.from, q.to,
                                        q.search.trimmed(), std::nullopt);
    std::map<QString, int> counts;
    for (const db::Row& r : d.query(QStringLiteral("SELECT u.RevenueID, COUNT(*) FROM (%1) u GROUP BY u.RevenueID")
                                        .arg(st.sql),
                                    st.params))
        counts[r.at(0).toString().trimmed()] += r.at(1).toInt();
    return counts;
}

QString idNumberCaption(const QString& idNum)
{
    const QString id = idNum.trimmed();
    return id.isEmpty() || requests::isAdmissionNumber(id) ? QStringLiteral("Admission #") : QStringLiteral("Visit #");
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
    counts_.clear();
    last_.reset();
    more_ = false;
    db_ = nullptr;
    endResetModel();
}

void BoardModel::open(db::Database& d, const BoardQuery& q, const QDate& today, int pageRows)
{
    clear();
    pageRows = std::max(pageRows, 1);
    const db::Result first = readBoardPage(d, q, std::nullopt, pageRows);
    // A list of one page is counted by its rows (most searches): the count
    // statement is read only for a longer one.
    std::map<QString, int> counts;
    if (first.size() >= pageRows)
        counts = countBoard(d, q);
    db_ = &d;
    query_ = q;
    today_ = today;
    pageRows_ = pageRows;
    counts_ = std::move(counts);
    append(first);
}

bool BoardModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && more_ && !fetching_ && db_;
}

void BoardModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    fetching_ = true;
    db::Result page;
    try {
        page = readBoardPage(*db_, query_, last_, pageRows_);
    } catch (const std::exception& e) {
        fetching_ = false;
        more_ = false;
        Q_EMIT fetchFailed(QString::fromUtf8(e.what()));
        return;
    }
    fetching_ = false;
    append(page);
}

void BoardModel::append(const db::Result& rows)
{
    // A page shorter than asked for is the last.
    more_ = rows.size() >= pageRows_;
    std::vector<BoardRow> added;
    added.reserve(size_t(rows.size()));
    for (const db::Row& r : rows) {
        BoardRow b;
        b.cells.reserve(BoardColumnCount);
        b.cells << QString();
        for (int c = 0; c < r.size() && c + 1 < BoardColumnCount; ++c)
            b.cells << cellText(r.at(c), c + 1);
        const QDate birth = QDate::fromString(b.cell(ColBirthDate), QStringLiteral("MM/dd/yyyy"));
        if (birth.isValid() && b.cells.size() > ColAge)
            b.cells[ColAge] = QString::number(ageInYears(birth, today_));
        added.push_back(std::move(b));
    }
    if (rows.size() > 0) {
        const db::Row& lastRow = rows[rows.size() - 1];
        last_ = BoardKey{lastRow.at(ColTransDate - 1), lastRow.at(ColRequestNum - 1).toString()};
    }
    if (!more_) {
        // Every row is read: the count becomes theirs, whatever other
        // workstations added or took away since it was read.
        counts_.clear();
        for (const auto* list : {&rows_, &added})
            for (const BoardRow& b : *list)
                ++counts_[b.cell(ColRevenueID).trimmed()];
    }
    if (added.empty())
        return;
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + added.size()) - 1);
    std::move(added.begin(), added.end(), std::back_inserter(rows_));
    endInsertRows();
}

int BoardModel::totalRows() const
{
    int n = 0;
    for (const auto& [id, count] : counts_)
        n += count;
    return n;
}

int BoardModel::totalRows(const QStringList& revenueIds) const
{
    int n = 0;
    for (const auto& [id, count] : counts_)
        if (!id.isEmpty() && revenueIds.contains(id))
            n += count;
    return n;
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
                                     QStringLiteral("Admission / Visit #"),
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
