#pragma once
#include <QString>
#include <optional>

namespace talvir {
struct Session;
namespace db {
class Database;
}
} // namespace talvir

// Turnaround-time targets: per exam of a section, the time within which its
// result should be ready, complicated (stored as In) and uncomplicated
// (stored as Out), in hours and minutes, with an active flag. The reports
// judge the admitted patients' requests by In and all others' by Out. A
// kind whose two boxes are empty is no target and is stored as none.
namespace talvir::setup {

// The code search's exam kind of a section code; 0 for none.
int examSearchKind(const QString& sectionCode);

struct TurnaroundTarget {
    QString inHours, inMinutes;
    QString outHours, outMinutes;
    // The stored active flag; nothing when the exam has no target row.
    std::optional<bool> active;
};

// The exam's stored target in the section; every box empty when it has none.
TurnaroundTarget loadTurnaroundTarget(db::Database& d, const QString& revenueId, const QString& examCode);

// What the save refuses before anything is written, with the box at fault:
// no exam, an exam not looked up (the code typed after the look-up), hours
// that are not whole numbers, minutes outside 0 to 59. Empty boxes are
// accepted: a kind left empty is no target, an empty box of a kind set is 0.
struct TargetRefusal {
    QString message;
    const char* control;
};
std::optional<TargetRefusal> targetRefusal(const QString& examCode, const QString& lookedUpCode,
                                           const TurnaroundTarget& target);

// Writes the target in one transaction, after reading the exam from the
// section's master again: an exam the section does not have is refused. A
// kind left empty is written as none, an empty box of a kind set as 0.
void saveTurnaroundTarget(db::Database& d, const Session& s, const QString& revenueId, const QString& examCode,
                          const TurnaroundTarget& target, bool active, const QString& user);

} // namespace talvir::setup
