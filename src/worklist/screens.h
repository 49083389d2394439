#pragma once

namespace talvir::worklist {

// The worklist and its chooser by their form names, and the procedure the
// printout's report reads. Called once at start-up.
void registerWorklistScreens();

} // namespace talvir::worklist
