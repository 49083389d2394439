#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace talvir::db {
class Database;
}

// The older road's two numberings of result formats: the format type a
// request's format row names (the dispatcher's) and the code of the format
// chooser's list (the chooser's), both read from the structured forms'
// format registry (forms/formatregistry.h); a nuclear format opens the
// nuclear form of that format. What opens is named with the property that
// takes the request number; the screens are opened by name, so a form that
// is not built yet opens as "not available".
namespace talvir::inquiry {

struct FormatTarget {
    enum class Kind {
        Form,        // a result form, shown modally
        Nothing,     // the format opens no form: the user is told so
        ResultEntry, // result entry (the site's own at QUOLT), shown modally
    };
    Kind kind = Kind::ResultEntry;
    QString screen;   // the screen name
    QString property; // what takes the request number
    bool nuclear = false; // a nuclear-medicine result, opened for reading
    bool operator==(const FormatTarget&) const = default;
};

// The section whose exams open the congenital anomaly scan whatever the
// format says: ultrasound's exams of the one setting the worklist reads too
// (forms::congenitalExamCodes).
inline constexpr const char* kCongenitalRevenueId = "US";
bool isCongenitalScan(const QString& revenueId, const QString& itemCode);

// What the dispatcher opens for a request's format row: the congenital
// scan's form for ultrasound's congenital exams, else the form of the format type,
// else result entry (the site variant at site QUOLT).
FormatTarget dispatchTarget(const QString& formType, const QString& itemCode, const QString& revenueId,
                            const QString& siteCode);
// What the chooser opens for a code of its list; nothing for a code outside it.
std::optional<FormatTarget> chooserTarget(const QString& code);

// The message of a format that opens no form.
QString opensNothingMessage(const QString& code);

// The format row of a request of a section: its format type and item code,
// both trimmed; nothing when the request has no row.
struct FormatRow {
    QString formType;
    QString itemCode;
};
std::optional<FormatRow> readFormatRow(db::Database& d, const QString& revenueId, const QString& requestNum);

// The chooser's list: code and name, in the list's order.
struct ChooserLine {
    QString code;
    QString name;
};
QList<ChooserLine> readChooserList(db::Database& d);
// The lines the chooser offers in a section (its code): a format whose
// structured form cannot open that section's requests is left out.
QList<ChooserLine> chooserLinesFor(const QList<ChooserLine>& lines, const QString& sectionCode);

} // namespace talvir::inquiry
