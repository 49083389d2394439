#pragma once

namespace talvir::ward {

// The ward's screens (the pending ward-request queue and its processing,
// discharge notices and clearance, prepaid and package requests, admitted
// emergency-room patients) by their form names. Called once at start-up.
void registerWardScreens();

} // namespace talvir::ward
