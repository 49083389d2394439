#pragma once

namespace talvir::tracking {

// Following requests after entry: the request status board, procedure
// times, exam schedules, out-patient request forms, ultrasound appointments,
// file numbers and the deletion of a wrong result
// by their form names. Called once at start-up.
void registerTrackingScreens();

} // namespace talvir::tracking
