/*
 * Asks the database for a section's issued file numbers, through one stored procedure for the last
 * number and another for the lists, trimming the identifiers and the search text first.
 */
#include "tracking/filenumbers.h"
#include "platform/db/database.h"

namespace talvir::tracking {

QStringList fileNumberDisplayTypes()
{
    return {QStringLiteral("Recent Issuance"), QStringLiteral("Sorted by File Number"),
            QStringLiteral("Search by File Number"), QStringLiteral("Search by Patient")};
}

bool displaySearches(int displayType)
{
    // 2 and 3 are positions in fileNumberDisplayTypes(), so reordering that list changes which
    // choices search.
    return displayType == 2 || displayType == 3;
}

QString lastFileNumber(db::Database& d, const QString& revenueId)
{
    const db::Result r = d.call(QStringLiteral("RADIOLOGY..spRadio_LastFileNum"), {revenueId.trimmed()});
    return r.empty() ? QString() : r.first().text(QStringLiteral("FileNum"));
}

db::Result listFileNumbers(db::Database& d, const QString& sectionNumber, int displayType, const QString& text)
{
    return d.call(QStringLiteral("RADIOLOGY..spRadio_ListFileNum"),
                  {sectionNumber.trimmed(), QString::number(displayType), text.trimmed()});
}

} // namespace talvir::tracking
