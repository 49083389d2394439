#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

// What the laboratory request forms decide from the laboratory exam master and
// the server's clock, without their windows.
namespace talvir::lab {

// The Routine/Stat choice of a laboratory request: which of the two may be
// chosen, and which is chosen.
struct StatChoice {
    bool routineEnabled = true;
    bool statEnabled = true;
    bool stat = false; // chosen: Stat, else Routine
    bool operator==(const StatChoice&) const = default;
};

// By the exam's stat flag: 'Y' is always stat, 'N' never; any other flag
// leaves both open and chooses Stat on the server's Saturday (the last day of
// its week) or after 17:00:00, Routine otherwise.
StatChoice statChoice(const QString& statFlag, const QDateTime& serverNow);

// The texts of the patient's programme states: transplant "0" / "1", dialysis
// "0" / "1" / "2" (blanks around them ignored). Nothing for another value.
std::optional<QString> transplantText(const QString& transplantId);
std::optional<QString> dialysisText(const QString& dialysisId);

} // namespace talvir::lab
