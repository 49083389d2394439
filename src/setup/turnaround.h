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
// read them as In and Out.
namespace talvir::setup {

// The code search's exam kind of a section code; 0 for none.
int examSearchKind(const QString& sectionCode);

struct TurnaroundTarget {
    QString inHours = QStringLiteral("0"), inMinutes = QStringLiteral("0");
    QString outHours = QStringLiteral("0"), outMinutes = QStringLiteral("0");
};

// The exam's stored target in the section; all "0" when it has none.
TurnaroundTarget loadTurnaroundTarget(db::Database& d, const QString& revenueId, const QString& examCode);

// What the save refuses before anything is written, with the box at fault:
// no exam, an exam not looked up (the code typed after the look-up), hours
// that are not whole numbers, minutes outside 0 to 59.
struct TargetRefusal {
    QString message;
    const char* control;
};
std::optional<TargetRefusal> targetRefusal(const QString& examCode, const QString& lookedUpCode,
                                           const TurnaroundTarget& target);

// Writes the target in one transaction, after reading the exam from the
// section's master again: an exam the section does not have is refused.
void saveTurnaroundTarget(db::Database& d, const Session& s, const QString& revenueId, const QString& examCode,
                          const TurnaroundTarget& target, bool active, const QString& user);

} // namespace talvir::setup
