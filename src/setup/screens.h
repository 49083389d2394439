#pragma once

namespace talvir::setup {

// The section setup editor and the turnaround-time targets
// by their form names. Called once at start-up.
void registerSetupScreens();

} // namespace talvir::setup
