/*
 * Converts between stored civil-status digits, list positions and captions by bounds-checked
 * look-up, keeping no state between calls.
 */
#include "common/civilstatus.h"

namespace talvir {

namespace {
const char* const kCaptions[kCivilStatusCount] = {"Child", "Single", "Married", "Widow/er", "Separated", "Divorced"};
}

std::optional<int> civilStatusIndex(const QString& code)
{
    const QString c = code.trimmed();
    // Just one character may remain after trimming, so "12" gives nothing. The limit u'5' must
    // move together with kCivilStatusCount and kCaptions.
    if (c.size() != 1 || c[0] < u'0' || c[0] > u'5')
        return std::nullopt;
    return c[0].unicode() - u'0';
}

QString civilStatusCaption(int index)
{
    return index >= 0 && index < kCivilStatusCount ? QString::fromLatin1(kCaptions[index]) : QString();
}

QString civilStatusCode(int index)
{
    return index >= 0 && index < kCivilStatusCount ? QString::number(index) : QString();
}

} // namespace talvir
