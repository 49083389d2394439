#pragma once
#include <QString>

class QWidget;

// Opening the result of a request chosen in the older request list: which
// road one row takes, decided without widgets, and the road itself.
namespace talvir::inquiry {

// The chosen row as the list holds it.
struct OlderRow {
    bool selected = false;
    QString status;     // the status letter
    QString itemCode;
    QString requestNum;
    QString revenueId;  // the request's section
};

// The settings of the row's section that decide the road, and the site.
struct OpeningSettings {
    bool multipleFormat = false; // several result formats per exam: the dispatcher
    bool selectFormat = false;   // the format is chosen: the chooser
    QString siteCode;
};

struct Opening {
    enum class Kind {
        Refused,         // the message says why
        Dispatcher,      // the form of the request's format row
        Chooser,         // the format chooser, for the user to pick
        ResultEntry,     // a new result entry window
        SiteResultEntry, // a new window of the site's own result entry
        Congenital,      // the congenital anomaly scan's form
    };
    Kind kind = Kind::ResultEntry;
    QString message;
    bool operator==(const Opening&) const = default;
};

inline constexpr const char* kCancelledRequest = "The request you selected is cancelled thus cannot generate a result.";
inline constexpr const char* kNoSelection = "No data selected.";

// The road of a row: a cancelled request, or no row chosen, is refused;
// then the dispatcher where the section keeps several formats per exam, the
// chooser where it lets the format be chosen, the site's result entry at
// QUOLT, the congenital scan's form for ultrasound's congenital exams (the
// setting the worklist reads too), and result entry otherwise.
Opening openingOf(const OlderRow& row, const OpeningSettings& settings);

// Opens the row's result: the session's current request and row section are
// set, the section switches to the row's for the opening (its settings
// decide the road) and comes back when the opened form closes; a form opened
// beside the list keeps the section it opened with.
void openOlderRow(const OlderRow& row, QWidget* owner);

// The dispatcher: the request's format row in the current section decides
// the form, which is opened for the request. A request without a format row,
// and a format that opens no form, say so.
void openByFormat(const QString& requestNum, QWidget* owner);

} // namespace talvir::inquiry
