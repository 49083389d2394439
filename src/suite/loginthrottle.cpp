/*
 * Counts wrong passwords in one shared object and sets a wait from the count, until a success
 * clears both.
 */
#include "suite/loginthrottle.h"
#include <algorithm>

namespace talvir::suite {

int LoginThrottle::delayAfter(int failures)
{
    if (failures < 3)
        return 0;
    // Three failures give 2 seconds, seven give 32, and eight give 64, cut to 60; the inner limit
    // keeps the shift from overflowing.
    return std::min(60, 1 << std::min(failures - 2, 6));
}

QString LoginThrottle::waitMessage(int seconds)
{
    return QStringLiteral("Too many wrong passwords on this workstation: wait %1 seconds and try again.").arg(seconds);
}

int LoginThrottle::waitSeconds(const QDateTime& now) const
{
    if (!notBefore_.isValid() || now >= notBefore_)
        return 0;
    // Less than a second left still counts as 1, since 0 means free to try.
    return static_cast<int>(std::max<qint64>(1, now.secsTo(notBefore_)));
}

void LoginThrottle::failed(const QDateTime& now)
{
    ++failures_;
    notBefore_ = now.addSecs(delayAfter(failures_));
}

void LoginThrottle::succeeded()
{
    failures_ = 0;
    notBefore_ = QDateTime();
}

LoginThrottle& loginThrottle()
{
    static LoginThrottle throttle;
    return throttle;
}

} // namespace talvir::suite
