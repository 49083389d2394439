#pragma once
#include "worklist/worklistquery.h"
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace talvir::db {
class Database;
}

// The older request list of result entry, without widgets: its filters, its
// one statement (every value bound, at most 100 rows, in the chosen order)
// and how a row's status shows.
namespace talvir::inquiry {

// The most requests one fill lists.
inline constexpr int kOlderWorklistRows = 100;

enum class StatusFilter { All, Pending, Drafts, Verified, Cancelled };

struct OlderWorklistFilters {
    bool allDates = false;
    QDate from;
    QDate to;
    StatusFilter status = StatusFilter::Pending;
    QString searchText; // a name "last, first", or a number when it starts with a digit
    QString doctorCode; // the radiologist who read the result
    bool sortByName = false; // else by transaction date
    bool ascending = false;
    // The revenue ids searched: the ticked sections in all-sections mode, the
    // current section's otherwise. None lists nothing.
    QStringList sections;
};

// The statement. Its rows carry the columns of worklist::worklistRowOf; the
// status is the letter of the one status rule ("X", "Y", "V", "Re", "R").
worklist::Statement olderWorklistStatement(const OlderWorklistFilters& f, const worklist::WorklistContext& c);

// Runs it; a failure throws (db::DbError), never an empty list.
QList<worklist::WorklistRow> readOlderWorklist(db::Database& d, const OlderWorklistFilters& f,
                                               const worklist::WorklistContext& c);

// How a status letter shows in the list's status column: its text and
// background (none: the letter as it stands, uncoloured).
struct StatusCell {
    QString text;
    QColor background; // invalid: uncoloured
};
StatusCell statusCell(const QString& letter);

// Whether Select may open a row: a cancelled request never, a row without a
// request number neither.
bool rowSelectable(const QString& letter, const QString& requestNum);

} // namespace talvir::inquiry
