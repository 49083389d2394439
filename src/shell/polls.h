#pragma once
#include <QColor>
#include <QDateTime>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace talvir {

struct Session;
namespace db {
class Database;
}

// What the main window's polls read, and the rules that turn it into badges,
// blinking buttons, the idle lock and the holiday notice. Each query is one
// indexed statement; none touches a window.

// --- Queries -------------------------------------------------------------

// Waiting ward communications per section revenue id.
std::vector<std::pair<QString, int>> waitingCommunications(db::Database& d);
// Waiting ward requests of the current section, or of all sections in
// unified mode: the statement StoredProcs::GetPendingCheckSql gives.
int pendingWardRequests(db::Database& d);
bool hasPrepaidRequests(db::Database& d, const Session& s);
bool hasScheduleOn(db::Database& d, const QString& revenueId, const QDateTime& serverNow);
int waitingPackageRequests(db::Database& d);
bool hasAppointments(db::Database& d, const QString& revenueId);
int dischargeNotices(db::Database& d, const QString& revenueId);
bool hasUnprintedOpdCommunications(db::Database& d, const QString& revenueId);
// Today's holiday names (by the server's date).
QStringList holidaysToday(db::Database& d);

struct Saying {
    QString birthdays; // names of whoever has a birthday, or empty
    QString saying;
    QString verse;
};
std::optional<Saying> sayingOfTheDay(db::Database& d);
// What the two saying labels show: the greeting, or the saying with the
// character that the old code page used as a filler removed.
std::pair<QString, QString> sayingTexts(const Saying& s);

// --- Badges --------------------------------------------------------------

// The badge beside each section button (index of optRevenueID) is a pair of
// shpCount/lblCount with its own index: 0, 1, 2, 4, 5, 6, 7; badge 3 is a
// spare that is never painted.
constexpr std::array<int, 7> kBadgeOfButton = {0, 1, 2, 4, 5, 6, 7};

struct BadgeUpdate {
    std::map<int, int> counts; // badge index -> count to show
    bool rightColumn = false;  // a right-column section (mammography, OB, nuclear) was painted
};
// The rows of the badge poll, for the section buttons that are enabled. Rows
// of sections whose button is disabled, or that match no section, paint
// nothing.
BadgeUpdate badgesFor(const std::vector<std::pair<QString, int>>& rows, const Session& s,
                      const std::array<bool, 7>& buttonEnabled);

// --- Blinkers ------------------------------------------------------------

// The notice buttons blink between light grey and white.
QColor nextNoticeColour(const QColor& current);
// "Print Requests": white on odd steps of its four-step counter.
QColor printRequestColour(int counter);
// The appointment button's colour cycle; other colours stay.
QColor nextAppointmentColour(const QColor& current);
// The holiday label's twelve-step fade.
QColor holidayColour(int step);

// --- Idle lock -----------------------------------------------------------

// The idle limit in milliseconds: the leading number of the setting
// (decimals allowed) times a minute. Empty, "0" or no number: no limit.
std::optional<qint64> idleLimit(const QString& autoLockTime);
// Locks when the idle time is strictly longer than the limit.
bool idleLockDue(qint64 idleMs, const QString& autoLockTime);

// --- Failing polls -------------------------------------------------------

// A failing poll is reported once; the polls then skip ticks, doubling the
// pause after each further failure up to a few minutes, and go back to every
// tick after one succeeds.
class PollHealth {
  public:
    // True when this tick is to run.
    bool due();
    // A failure: true when it is to be reported (the first of a run).
    bool failed();
    void succeeded();
    bool failing() const { return failures_ > 0; }
    int skipping() const { return skip_; }

  private:
    int failures_ = 0;
    int skip_ = 0;
};

} // namespace talvir
