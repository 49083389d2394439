/*
 * Splits a span of seconds into hours, minutes and seconds and formats the parts for the chosen
 * display mode; Elapsed only measures the span up to Clock::now() and passes it on.
 */
#include "common/elapsetimer.h"
#include "platform/base/clock.h"
#include <cmath>

namespace talvir {

namespace {
QString twoDigits(qint64 n)
{
    return n < 0 ? QStringLiteral("-%1").arg(-n, 2, 10, QLatin1Char('0'))
                 : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

QString ElapseTimer::Elapsed(const QDateTime& tmrStartTime, int timeDisPlay) const
{
    return formatElapsed(tmrStartTime.secsTo(Clock::now()), timeDisPlay);
}

QString ElapseTimer::formatElapsed(qint64 s, int timeDisPlay)
{
    // Rounding down keeps r within 0 to 59 even when the start lies in the future: -5 seconds give
    // m = -1 and r = 55.
    const auto m = qint64(std::floor(double(s) / 60.0));
    const qint64 r = s - 60 * m;
    switch (timeDisPlay) {
    case 1:
        return twoDigits(r);
    case 2:
        return m == 60 ? QStringLiteral("00") : QString::number(m);
    case 3:
        return QString::number(m / 60);
    case 4: {
        if (s < 60)
            return twoDigits(s);
        if (m < 60)
            return QString::number(m) + QStringLiteral(" min ") + twoDigits(r);
        // For 3725 seconds m is 62 and r is 5, so h = 1 and n = 2.
        const qint64 h = m / 60;
        const qint64 n = m - 60 * h;
        return QString::number(h) + QStringLiteral(" hr ") + QString::number(n) + QStringLiteral(" min ") +
               twoDigits(r);
    }
    default:
        return {};
    }
}

} // namespace talvir
