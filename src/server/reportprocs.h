#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "platform/db/sqlnames.h"

// What the report procedures share: the day a report receives ("mm/dd/yyyy"
// from the launcher, "yyyy/mm/dd" from the census) and a range of days as the
// start of the first and the start of the day after the last.
namespace talvir::server {

QDate reportDay(const QVariant& v);
struct ReportRange {
    QDateTime from, to; // [from, to)
};
ReportRange reportRange(const QVariant& first, const QVariant& last);

// A report row's look-up of one row of another table by its key (its
// patient, its doctor, its result), joined as `alias` with `columns`:
// "LEFT JOIN ... alias" matching `key` to `value`, an expression of the
// row. On PostgreSQL a read the planner may not flatten (LATERAL ...
// OFFSET 0) keeps it to a probe of the key's index for each row, the keys
// met before kept (Memoize): for a month's thousands of rows the planner
// would read the ten-year table whole to hash it, which folds the case of
// every key in it (citext) and took three times the probes. SQLite probes
// the key as it is.
//
// On PostgreSQL a citext comparison folds both sides' case at each step of
// an index's descent (some twenty of them a probe): a patient's number and a
// doctor's code are probed by their folded text instead (foldedKey), through
// an index that holds it, which compares bytes; citext compares the folded
// texts byte for byte, so the same rows match.
// With `required`, a row without one is left out ("JOIN"), the row still
// read by its key.
QString keyedJoin(db::Backend backend, const QString& table, const QString& alias, const QString& columns,
                  const QString& key, const QString& value, bool required = false);
// The same by a key of several columns, each matched to its value.
QString keyedJoin(db::Backend backend, const QString& table, const QString& alias, const QString& columns,
                  const QList<QPair<QString, QString>>& keys, bool required = false);

// A text as PostgreSQL's citext compares it: folded with the server's
// collation, as plain text compared byte for byte (the value itself on
// SQLite, whose NOCASE columns fold as they compare). Ordering by it orders
// as the citext does, each row folded once rather than at every comparison
// of the sort.
QString foldedKey(db::Backend backend, const QString& value);

// The procedures of the date-range reports (procs_reports_range.cpp).
void registerRangeReportProcedures();

} // namespace talvir::server
