#pragma once
#include <QString>

namespace talvir {

// The program's version as captions show it: major.minor.revision.
inline QString appVersion()
{
    return QStringLiteral("%1.%2.%3").arg(TALVIR_VERSION_MAJOR).arg(TALVIR_VERSION_MINOR).arg(TALVIR_VERSION_PATCH);
}

} // namespace talvir
