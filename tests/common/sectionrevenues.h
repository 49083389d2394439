#pragma once
#include "common/session.h"

namespace talvir::test {

// The section revenue ids of the demo department, as start-up reads them.
inline void givenSectionRevenues()
{
    auto& s = session();
    s.gRevenueIdXR = "XR";
    s.gRevenueIdCT = "CT";
    s.gRevenueIdUS = "US";
    s.gRevenueIdMR = "MR";
    s.gRevenueIdMM = "MM";
    s.gRevenueIdOB = "WC";
    s.gRevenueIdNU = "NU";
}

} // namespace talvir::test
