#pragma once
#include <QDateTime>
#include <QString>

// What the worklist decides before it opens a request: whether the chosen
// line may be opened, and which form the Templates button opens for it.
namespace talvir::worklist {

enum class RowRefusal {
    None,
    Cancelled,   // "This Request is Cancelled."
    NoSelection, // "No data selected."
};
// A selected line (-1: none) with its status letter.
RowRefusal rowRefusal(int selectedRow, const QString& statusLetter);
QString refusalMessage(RowRefusal refusal);

// The form the Templates button opens.
struct TemplateChoice {
    enum class Kind {
        ResultEntry,     // a new result entry window for the request
        SiteResultEntry, // a new window of the site's own result entry
        Structured,      // a structured report form (one window of its kind)
        Chooser,         // the three-form chooser of the OB-GYN template
    };
    Kind kind = Kind::ResultEntry;
    QString form;
    bool operator==(const TemplateChoice&) const = default;
};

// The day from which requests open the newer structured templates.
inline constexpr int kTemplateCutOver = 20220615;

// The choice for a request: a request of the revenue "NY" opens the fetal
// form whatever its format; the congenital anomaly scan's exam codes
// (forms::congenitalExamCodes) always open its form; requests before the
// cut-over day open result entry; at site QUOLT every later request opens
// the site's result entry; otherwise the template code of the request's
// result format decides (compared exactly, in the format registry), "AJ" by
// the form an earlier save fixed (empty: the chooser); a format code of a
// described form of the older template opens that form. Anything else, and
// a date that cannot be read, open result entry.
TemplateChoice chooseTemplate(const QString& itemCode, const QDateTime& transDate, const QString& siteCode,
                              const QString& templateCode, const QString& ultrasoundFormType,
                              const QString& revenueId = {});

// The form each button of the three-form chooser opens (0 to 2).
QString chooserForm(int index);

} // namespace talvir::worklist
