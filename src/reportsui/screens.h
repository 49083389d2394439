#pragma once

namespace talvir::reportsui {

// The reports: the report browser, the date-range launcher, the older report
// menu, the in-patient census and the SOP documents, by their form names.
// Called once at start-up.
void registerReportsScreens();

} // namespace talvir::reportsui
