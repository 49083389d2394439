/*
 * Checks a department code against four fixed fee codes; null or blank text matches none.
 */
#include "platform/base/feedepartment.h"

namespace talvir {

bool isFeeDepartment(const QString& dept)
{
    const QString d = dept.trimmed();
    for (const char* fee : {"RD", "MD", "SN", "RS"})
        if (d.compare(QLatin1String(fee), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace talvir
