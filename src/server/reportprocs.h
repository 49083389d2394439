#pragma once
#include <QDateTime>
#include <QVariant>

// What the report procedures share: the day a report receives ("mm/dd/yyyy"
// from the launcher, "yyyy/mm/dd" from the census) and a range of days as the
// start of the first and the start of the day after the last.
namespace talvir::server {

QDate reportDay(const QVariant& v);
struct ReportRange {
    QDateTime from, to; // [from, to)
};
ReportRange reportRange(const QVariant& first, const QVariant& last);

// The procedures of the date-range reports (procs_reports_range.cpp).
void registerRangeReportProcedures();

} // namespace talvir::server
