#pragma once

namespace talvir {

// Registers the master-data editors that other screens open by form name.
void registerResultsScreens();

} // namespace talvir
