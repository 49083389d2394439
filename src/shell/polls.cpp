/*
 * Reads small facts from the database for the main window's polls and turns them into counts,
 * colours and yes/no answers. Each query function runs one statement on the database it is given
 * and keeps nothing between calls. The rows of waitingCommunications suit badgesFor, and the
 * result of sayingOfTheDay suits sayingTexts. PollHealth alone carries state from tick to tick:
 * due() is asked before a poll, and failed() or succeeded() records how it went.
 */
#include "shell/polls.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/base/text.h"
#include "platform/db/database.h"

namespace talvir {

namespace {
constexpr QLatin1String kCheckComm("Radiology..spRadio_CheckComm_AllSecs");
constexpr QLatin1String kCheckPrepaid("RADIOLOGY..spRadio_CheckPrepaidRequest");
constexpr QLatin1String kCheckPrepaidAll("RADIOLOGY..spRadio_CheckPrepaidRequest_AllSecs");
constexpr QLatin1String kTodaySchedule("RADIOLOGY..spRadio_GetTodaySchedule");
constexpr QLatin1String kPackages("Radiology..Radio_CheckCommPackages");
constexpr QLatin1String kAppointments("Radiology..spUltra_GetAppointment");
constexpr QLatin1String kDischargeCount("Radiology..spRadio_LoadDischargeNoticeCount");
constexpr QLatin1String kHoliday("Radiology..CheckIfHoliday");
constexpr QLatin1String kSaying("BUILD_FILE..sp_GetSayingOfTheDay");
// In SQL a NULL Printed makes the <> test unknown, not true, so the IS NULL branch is needed to
// count rows never marked.
constexpr QLatin1String kOpdCommunications("SELECT CommID FROM PATIENT_DATA..tbOPDCommunicationFile WHERE RevenueID = "
                                           "? AND (Printed <> 'Y' OR Printed IS NULL)");

// An empty result counts as 0, so callers cannot tell "no row" from a row holding zero.
int firstInt(const db::Result& r, const char* column)
{
    return r.empty() ? 0 : r.first().toInt(QString::fromLatin1(column));
}
} // namespace

std::vector<std::pair<QString, int>> waitingCommunications(db::Database& d)
{
    std::vector<std::pair<QString, int>> rows;
    for (const auto& row : d.call(kCheckComm))
        rows.emplace_back(row.text(QStringLiteral("RevenueID")), row.toInt(QStringLiteral("count")));
    return rows;
}

int pendingWardRequests(db::Database& d)
{
    const lookup::Statement pending = StoredProcs::GetPendingCheckSql();
    return firstInt(d.call(pending.procedure, pending.args), "TotalPending");
}

bool hasPrepaidRequests(db::Database& d, const Session& s)
{
    // The call for all sections takes no argument; the other is limited to the session's own
    // section.
    return !(s.gUnifiedSections ? d.call(kCheckPrepaidAll) : d.call(kCheckPrepaid, {s.gSectionRevenueId})).empty();
}

bool hasScheduleOn(db::Database& d, const QString& revenueId, const QDateTime& serverNow)
{
    return !d.call(kTodaySchedule, {revenueId, text::formatDate(serverNow, QStringLiteral("mm/dd/yyyy"))}).empty();
}

int waitingPackageRequests(db::Database& d)
{
    return firstInt(d.call(kPackages), "TotalRequests");
}

bool hasAppointments(db::Database& d, const QString& revenueId)
{
    return !d.call(kAppointments, {revenueId}).empty();
}

int dischargeNotices(db::Database& d, const QString& revenueId)
{
    return firstInt(d.call(kDischargeCount, {revenueId}), "RecCount");
}

bool hasUnprintedOpdCommunications(db::Database& d, const QString& revenueId)
{
    return !d.query(kOpdCommunications, {revenueId.trimmed()}).empty();
}

QStringList holidaysToday(db::Database& d)
{
    QStringList names;
    for (const auto& row : d.call(kHoliday))
        names << row.text(QStringLiteral("HolidayName"));
    return names;
}

std::optional<Saying> sayingOfTheDay(db::Database& d)
{
    const db::Result r = d.call(kSaying);
    if (r.empty())
        return std::nullopt;
    const db::Row& row = r.first();
    // Filled by position: the order must stay that of the struct's fields, birthdays, saying,
    // verse.
    return Saying{row.text(QStringLiteral("Bpipol")), row.text(QStringLiteral("SAYING")),
                  row.text(QStringLiteral("verse"))};
}

std::pair<QString, QString> sayingTexts(const Saying& s)
{
    // Character 236 of the Windows code page stood in the stored texts as a filler.
    const QChar filler(0x00EC);
    QString verse = s.verse;
    verse.remove(filler);
    // A birthday takes the place of the saying; the verse is returned either way. Names made only
    // of blanks count as none.
    if (!s.birthdays.trimmed().isEmpty())
        return {QStringLiteral("Happy birthday to: ") + s.birthdays, verse};
    QString saying = s.saying;
    saying.remove(filler);
    return {saying, verse};
}

BadgeUpdate badgesFor(const std::vector<std::pair<QString, int>>& rows, const Session& s,
                      const std::array<bool, 7>& buttonEnabled)
{
    BadgeUpdate update;
    for (const auto& [revenueId, count] : rows) {
        for (const auto& sec : sections()) {
            // The section table holds a pointer to a Session member, so the id compared is the one
            // this session has for that section.
            if (revenueId != s.*sec.revenueId)
                continue;
            if (buttonEnabled[sec.button]) {
                // The button index is translated to a badge index: button 3 paints badge 4, and
                // button 4 paints badge 5 and sets rightColumn. A later row for the same section
                // overwrites the earlier count.
                update.counts[kBadgeOfButton[sec.button]] = count;
                if (sec.button >= 4)
                    update.rightColumn = true;
            }
            break; // the first section that matches is the row's
        }
    }
    return update;
}

QColor nextNoticeColour(const QColor& current)
{
    // Any colour other than the light grey turns into it, so a button in its initial colour joins
    // the blinking at the first tick.
    return current == QColor(0xE0, 0xE0, 0xE0) ? QColor(Qt::white) : QColor(0xE0, 0xE0, 0xE0);
}

QColor printRequestColour(int counter)
{
    return counter % 2 == 1 ? QColor(Qt::white) : QColor(0xE0, 0xE0, 0xE0);
}

QColor nextAppointmentColour(const QColor& current)
{
    static const QColor cycle[] = {QColor(255, 128, 128), QColor(255, 128, 0), QColor(255, 192, 128),
                                   QColor(255, 192, 192)};
    for (int i = 0; i < 4; ++i)
        if (current == cycle[i])
            return cycle[(i + 1) % 4];
    return current;
}

QColor holidayColour(int step)
{
    static const int grey[12] = {0x40, 0x80, 0xC0, 0xE0, 0xFF, 0xFF, 0xFF, 0xFF, 0xE0, 0xC0, 0x80, 0x40};
    // Adding 12 before the second remainder keeps the index within 0 to 11 for negative steps too:
    // -1 becomes 11, and 13 becomes 1.
    const int g = grey[((step % 12) + 12) % 12];
    return QColor(g, g, g);
}

std::optional<qint64> idleLimit(const QString& autoLockTime)
{
    const double minutes = text::Val(autoLockTime);
    if (minutes <= 0)
        return std::nullopt;
    // Fractions count, since the cast comes after the multiplication: "1.5" gives 90000 ms, and
    // idleLockDue first answers true at 90001.
    return static_cast<qint64>(minutes * 60000.0);
}

bool idleLockDue(qint64 idleMs, const QString& autoLockTime)
{
    const auto limit = idleLimit(autoLockTime);
    return limit && idleMs > *limit;
}

bool PollHealth::due()
{
    if (skip_ == 0)
        return true;
    // The tick that is refused uses up one skip: after a first failure skip_ is 2, so two ticks
    // are passed over and the third runs.
    --skip_;
    return false;
}

bool PollHealth::failed()
{
    ++failures_;
    // The exponent stops at 5, so the pause stays at 32 ticks however long the failures go on, and
    // the shift cannot overflow.
    skip_ = 1 << std::min(failures_, 5); // 2, 4 ... 32 ticks
    return failures_ == 1;
}

void PollHealth::succeeded()
{
    // Clearing the failure count also makes the next failure a first one again, which failed()
    // reports.
    failures_ = 0;
    skip_ = 0;
}

} // namespace talvir
