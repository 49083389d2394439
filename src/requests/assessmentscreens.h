#pragma once

namespace talvir {
// The cash assessment's windows by their form names: the status list, the
// section's status view (from the status list) and the cash communication
// list (from the main window's cash commands).
void registerAssessmentScreens();
} // namespace talvir
