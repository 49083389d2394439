/*
 * Keeps a count of failures and the time of the last one per key, and works out from them how long
 * the next try must wait.
 */
#include "users/passwordthrottle.h"
#include "platform/base/clock.h"
#include <algorithm>

namespace talvir::users {

int PasswordThrottle::waitSeconds(const QString& key) const
{
    const auto it = failures_.constFind(key);
    if (it == failures_.constEnd() || it->count < kFreeTries)
        return 0;
    // The third failure gives 5 seconds, the fourth 10, the fifth 20; the ninth would give 320 and
    // is cut to 300. Limiting the doublings to 16 keeps the shift within 64 bits however high the
    // count climbs.
    const int doublings = std::min(it->count - kFreeTries, 16);
    const qint64 wait = std::min<qint64>(qint64(kFirstWaitSeconds) << doublings, kLongestWaitSeconds);
    const qint64 passed = it->last.secsTo(Clock::now());
    // A clock set back gives a negative elapsed time, which counts as 0, so the wait cannot exceed
    // its full length.
    return passed >= wait ? 0 : int(wait - std::max<qint64>(passed, 0));
}

void PasswordThrottle::failed(const QString& key)
{
    Failures& f = failures_[key];
    ++f.count;
    f.last = Clock::now();
}

void PasswordThrottle::succeeded(const QString& key)
{
    failures_.remove(key);
}

PasswordThrottle& PasswordThrottle::verifiers()
{
    static PasswordThrottle t;
    return t;
}

PasswordThrottle& PasswordThrottle::hospital()
{
    static PasswordThrottle t;
    return t;
}

QString throttledMessage(int seconds)
{
    return QStringLiteral("Too many wrong passwords. Please wait %1 seconds before you try again.").arg(seconds);
}

} // namespace talvir::users
