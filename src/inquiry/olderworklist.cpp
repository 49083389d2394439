#include "inquiry/olderworklist.h"
#include "common/requeststatus.h"
#include "platform/db/database.h"
#include "platform/db/prefix.h"

namespace talvir::inquiry {

namespace {

using worklist::dayStart;
using worklist::placeholders;

// The radiologist read the request's result, in the result table of the
// request's own section.
QString readByCondition(const OlderWorklistFilters& f, const worklist::WorklistContext& c, const QString& doctor,
                        QVariantList& values)
{
    QStringList branches;
    for (const QString& section : f.sections) {
        const QString table = c.resultTables.value(section);
        if (table.isEmpty())
            continue;
        branches << QStringLiteral("(A.RevenueID = ? AND EXISTS (SELECT 1 FROM %1 r WHERE r.RequestNum = A.RequestNum"
                                   " AND r.RadiologistID = ?))")
                        .arg(table);
        values << section << doctor;
    }
    return branches.isEmpty() ? QStringLiteral("1 = 0")
                              : QStringLiteral("(") + branches.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

} // namespace

namespace {

// The filters' conditions after the sections and the dates: the status, the
// search, the doctor and the open work.
QString conditions(const OlderWorklistFilters& f, const worklist::WorklistContext& c, const QString& status,
                   QVariantList& v)
{
    QString sql;
    // The status, by the one rule of every list. Where the rule implies a
    // stored value, that value is asked for too, so the section's status
    // index finds the rows.
    switch (f.status) {
    case StatusFilter::All:
        break;
    case StatusFilter::Pending:
        sql += QStringLiteral(" AND %1 = 'X'").arg(status);
        break;
    case StatusFilter::Drafts:
        sql += QStringLiteral(" AND A.Status = 'Y' AND %1 = 'Y'").arg(status);
        break;
    case StatusFilter::Verified:
        sql += QStringLiteral(" AND A.Status = 'V' AND %1 IN ('V', 'Re')").arg(status);
        break;
    case StatusFilter::Cancelled:
        sql += QStringLiteral(" AND A.swfin = 'C'");
        break;
    }

    sql += worklist::requestSearchCondition(f.searchText, c.siteCode, v);

    // The doctor's results; with every status, the pending requests besides;
    // the pending list is nobody's yet and takes no doctor.
    const QString doctor = f.doctorCode.trimmed();
    if (!doctor.isEmpty() && f.status != StatusFilter::Pending) {
        if (f.status == StatusFilter::All)
            sql += QStringLiteral(" AND (") + readByCondition(f, c, doctor, v) +
                   QStringLiteral(" OR %1 = 'X')").arg(status);
        else
            sql += QStringLiteral(" AND ") + readByCondition(f, c, doctor, v);
    }

    // Without the rights to earlier work: what is still open (patients still
    // admitted, out-patient work of today, requests without a result,
    // out-patient results of today).
    if (!c.allPrevious)
        sql += QStringLiteral(" AND ") + worklist::openWorkCondition(c.today, v);
    return sql;
}

QString admissionJoin(const worklist::WorklistContext& c)
{
    return c.allPrevious ? QString() : QStringLiteral(" LEFT JOIN PATIENT_DATA..tbPatient P ON P.IdNum = A.IdNum");
}

} // namespace

worklist::Statement olderWorklistStatement(const OlderWorklistFilters& f, const worklist::WorklistContext& c)
{
    worklist::Statement s;
    QString& sql = s.sql;
    QVariantList& v = s.values;
    const QString status = statusSql(QStringLiteral("A"));

    const QString direction = f.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QString order;
    if (f.sortByName) {
        order = QStringLiteral(" ORDER BY M.LastName%1, M.FirstName%1, M.MiddleName%1").arg(direction);
        // Equal names: the newest transaction first.
        if (f.ascending)
            order += QStringLiteral(", A.RequestDate DESC");
    } else {
        order = QStringLiteral(" ORDER BY A.RequestDate") + direction;
    }
    const QString limit = QStringLiteral(" LIMIT %1").arg(kOlderWorklistRows);

    // A name searched over the dates finds thousands of requests of which
    // the list shows 100: their numbers are picked first, from the patients'
    // name index and the requests' index by patient, and only the 100 are
    // read whole. Over every date the patients come first in the join,
    // written so (SQLite keeps the order of a CROSS JOIN; PostgreSQL plans it
    // as any join): without statistics SQLite would walk the sections'
    // requests and look up each one's patient. Within dates the requests of
    // the dates come first, fewer than the patients of a common name's first
    // letters. The admission P is joined to the pick only
    // where a condition asks for it (a join that is not needed still keeps
    // the planner reading every picked request's row).
    const QString text = f.searchText.trimmed();
    const bool byName = !text.isEmpty() && !f.searchText.front().isDigit();
    // Several sections in date order: each section's newest (or oldest)
    // are picked from its own index by section and date, the picks merged.
    // In one statement over the sections both backends read every request
    // of the sections and sort them. Not the drafts: a department has few,
    // found through the status index and sorted, where a walk by date would
    // read years of a section's requests to find them.
    const bool bySection =
        !byName && !f.sortByName && f.status != StatusFilter::Drafts && f.sections.size() > 1;
    // Equal keys by request number, so that the rows picked and their
    // order are one and the same.
    if (byName || bySection)
        order += QStringLiteral(", A.RequestNum") + direction;

    if (byName) {
        const bool nameFirst = f.allDates && !worklist::splitName(text).first.isEmpty();
        QString pick = nameFirst ? QStringLiteral("SELECT A.RequestNum FROM PATIENT_DATA..tbMaster M"
                                                  " CROSS JOIN RADIOLOGY..tbRadiologyRequests A")
                                 : QStringLiteral("SELECT A.RequestNum FROM RADIOLOGY..tbRadiologyRequests A"
                                                  " LEFT JOIN PATIENT_DATA..tbMaster M ON M.HospNum = A.HospNum");
        pick += admissionJoin(c);
        pick += worklist::requestListWhere(f.sections, f.allDates, f.from, f.to, v);
        if (nameFirst)
            pick += QStringLiteral(" AND A.HospNum = M.HospNum");
        pick += conditions(f, c, status, v);
        sql = worklist::requestListOf(status, pick + order + limit) + order;
    } else if (bySection) {
        QStringList picks;
        for (qsizetype i = 0; i < f.sections.size(); ++i) {
            OlderWorklistFilters one = f;
            one.sections = {f.sections.at(i)};
            QString pick = QStringLiteral("SELECT * FROM (SELECT A.RequestNum, A.RequestDate FROM"
                                          " RADIOLOGY..tbRadiologyRequests A") +
                           admissionJoin(c);
            // The values in the order of their placeholders.
            pick += worklist::requestListWhere(one.sections, f.allDates, f.from, f.to, v);
            pick += conditions(one, c, status, v);
            picks << pick + order + limit + QStringLiteral(") AS S%1").arg(i);
        }
        // The hundred of the merged picks, before their rows are read whole
        // with their patients.
        const QString merged = QStringLiteral("SELECT RequestNum FROM (") + picks.join(QStringLiteral(" UNION ALL ")) +
                               QStringLiteral(") AS U ORDER BY RequestDate%1, RequestNum%1").arg(direction) + limit;
        sql = worklist::requestListOf(status, merged) + order;
    } else {
        sql = worklist::requestListSource(status, f.sections, f.allDates, f.from, f.to, v);
        sql += conditions(f, c, status, v) + order + limit;
    }
    return s;
}

QList<worklist::WorklistRow> readOlderWorklist(db::Database& d, const OlderWorklistFilters& f,
                                               const worklist::WorklistContext& c)
{
    const worklist::Statement s = olderWorklistStatement(f, c);
    QList<worklist::WorklistRow> rows;
    for (const db::Row& r : d.query(s.sql, s.values))
        rows << worklist::worklistRowOf(r);
    return rows;
}

StatusCell statusCell(const QString& letter)
{
    if (const auto state = statusOfLetter(letter))
        return {statusText(*state), statusColour(*state)};
    return {letter.trimmed(), QColor()};
}

bool rowSelectable(const QString& letter, const QString& requestNum)
{
    if (statusOfLetter(letter) == RequestStatus::Cancelled)
        return false;
    return !requestNum.trimmed().isEmpty();
}

} // namespace talvir::inquiry
