#pragma once
#include <QString>

namespace talvir {

// The result format last chosen in the older road's format chooser (its
// code, "2" to "15"). The older structured forms read it when they save; the
// section's own number is never changed for it.
inline QString& gSelectedResultFormat()
{
    static QString code;
    return code;
}

} // namespace talvir
