#include "platform/base/clock.h"
#include <atomic>
#include <mutex>

namespace talvir {

namespace {
std::mutex mutex;
QDateTime fixedAt;

// The local time zone is read once. Without TZ the C library looks at
// /etc/localtime again, a file-system call, on every conversion of a local
// time: a list of 500 rows with six dates a row made 3,000 of them, on
// PostgreSQL half of what the program spent on the list beyond its statement.
// Set before main, while nothing else runs; a TZ of the user's stays as it is
// (":/etc/localtime" is the zone the library would read without one).
const bool timeZoneReadOnce = [] {
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    return true;
}();
} // namespace

QDateTime Clock::now()
{
    std::lock_guard lock(mutex);
    if (fixedAt.isValid())
        return fixedAt;
    QDateTime t = QDateTime::currentDateTime();
    return t.addMSecs(-t.time().msec()); // the original kept whole seconds
}

void Clock::fix(const QDateTime& at)
{
    std::lock_guard lock(mutex);
    fixedAt = at;
}

void Clock::release()
{
    std::lock_guard lock(mutex);
    fixedAt = QDateTime();
}

bool Clock::isFixed()
{
    std::lock_guard lock(mutex);
    return fixedAt.isValid();
}

} // namespace talvir
