#pragma once
#include <QColor>
#include <QString>
#include <optional>

// The state of a request item as every list shows it: a letter worked out
// from the request row, its text and its colour. The worklist, the status
// board and the printout all take them from here, so that a request never
// shows two states in two lists.
namespace talvir {

enum class RequestStatus { Pending, Draft, Verified, Released, Cancelled };

// "X" pending, "Y" draft, "V" verified, "Re" released, "R" cancelled.
QString statusLetter(RequestStatus status);
// The state of a letter; nothing for any other text (compared trimmed).
std::optional<RequestStatus> statusOfLetter(const QString& letter);

// The state of a request row. A cancelled item is cancelled whatever its
// result; a verified result is released only by the mark "1" and verified
// otherwise; a draft counts only while no verification date is set;
// everything else waits for its result.
RequestStatus statusOf(const QString& status, bool hasVerifyDate, const QString& isReleased, const QString& swfin);

// The same rule as an SQL expression over the request table's alias, giving
// the letter (every branch a constant: nothing to bind).
QString statusSql(const QString& alias);

// "Pending", "Draft", "Verified", "Released", "Cancelled"; " + PACS" after
// it when the item's images are in PACS and the site shows that.
QString statusText(RequestStatus status, bool withPacs = false);
// Whether a site shows the PACS mark after the status text.
bool siteShowsPacs(const QString& siteCode);

// The background of the status cell: pending light blue, draft pink,
// verified light green, released cyan, cancelled light orange.
QColor statusColour(RequestStatus status);

} // namespace talvir
