#pragma once
#include "platform/base/townandprovince.h"
#include <QString>

namespace talvir {

// An account as its box shows it: "A200003 - BLUE CROSS HMO", or the number
// alone for an account without a company, never with a dangling " -".
inline QString accountDisplay(const QString& number, const QString& company)
{
    const QString n = number.trimmed(), c = company.trimmed();
    return c.isEmpty() ? n : n.isEmpty() ? c : n + QStringLiteral(" - ") + c;
}

} // namespace talvir
