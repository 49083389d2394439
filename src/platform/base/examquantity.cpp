/*
 * Turns an exam's quantity settings into a ceiling; an unreadable maximum counts as none.
 */
#include "platform/base/examquantity.h"
#include <algorithm>
#include <cmath>

namespace talvir {

std::optional<int> examMaximumQuantity(bool openQuantity, const QVariant& maxQty)
{
    if (!openQuantity)
        return 1;
    if (!maxQty.isValid() || maxQty.isNull())
        return std::nullopt;
    bool ok = false;
    const double m = maxQty.toDouble(&ok);
    if (!ok || std::isnan(m))
        return std::nullopt;
    // Clamped while still a double, so the cast stays in range: 2.9 gives 2, 0.5 gives 1.
    return int(std::clamp(std::floor(m), 1.0, 32767.0));
}

} // namespace talvir
