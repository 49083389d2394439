#include "server/loginthrottle.h"
#include "platform/settings/setting.h"
#include <algorithm>

namespace talvir::server {

namespace {

const settings::Section kThrottle{"TALVIR", "LoginThrottle"};
const settings::Setting<int> kFailures{kThrottle, "Failures", 0};
const settings::Setting<QString> kNotBefore{kThrottle, "NotBefore"};

constexpr int kLongestWait = 60;

QDateTime storedNotBefore()
{
    return QDateTime::fromString(kNotBefore.get(), Qt::ISODateWithMs);
}

} // namespace

int LoginThrottle::delayAfter(int failures)
{
    if (failures < 3)
        return 0;
    return std::min(kLongestWait, 1 << std::min(failures - 2, 6));
}

QString LoginThrottle::waitMessage(int seconds)
{
    return QStringLiteral("Too many wrong passwords on this workstation: wait %1 seconds and try again.").arg(seconds);
}

int LoginThrottle::failures() const
{
    return std::max(0, kFailures.get());
}

int LoginThrottle::waitSeconds(const QDateTime& now) const
{
    const QDateTime notBefore = storedNotBefore();
    if (!notBefore.isValid() || now >= notBefore)
        return 0;
    // A stored end beyond the longest wait (the clock was set back, the
    // settings were edited) never turns the wait into a lock-out.
    return static_cast<int>(std::clamp<qint64>(now.secsTo(notBefore), 1, kLongestWait));
}

void LoginThrottle::failed(const QDateTime& now)
{
    const int count = failures() + 1;
    kFailures.set(count);
    kNotBefore.set(now.addSecs(delayAfter(count)).toUTC().toString(Qt::ISODateWithMs));
}

void LoginThrottle::succeeded()
{
    if (failures() == 0 && kNotBefore.get().isEmpty())
        return;
    kFailures.remove();
    kNotBefore.remove();
}

LoginThrottle& loginThrottle()
{
    static LoginThrottle throttle;
    return throttle;
}

} // namespace talvir::server
