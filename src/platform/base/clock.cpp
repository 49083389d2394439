#include "platform/base/clock.h"
#include <atomic>
#include <mutex>

namespace talvir {

namespace {
std::mutex mutex;
QDateTime fixedAt;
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
