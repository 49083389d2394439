#pragma once
#include <QString>

namespace talvir {

// The town and province as every screen shows them ("PASIG, METRO MANILA"):
// each part without the blanks its column pads it with, and a part the
// patient's row lacks left out with its comma, so that a patient with no
// address shows nothing rather than ",".
inline QString townAndProvince(const QString& town, const QString& province)
{
    const QString t = town.trimmed(), p = province.trimmed();
    return t.isEmpty() || p.isEmpty() ? t + p : t + QStringLiteral(", ") + p;
}

// An account as its box shows it: "A200003 - BLUE CROSS HMO", or the number
// alone for an account without a company, never with a dangling " -".
inline QString accountDisplay(const QString& number, const QString& company)
{
    const QString n = number.trimmed(), c = company.trimmed();
    return c.isEmpty() ? n : n.isEmpty() ? c : n + QStringLiteral(" - ") + c;
}

} // namespace talvir
