#pragma once

namespace talvir {

// Registers the film-room screens that other screens open by form name.
void registerFilmsScreens();

} // namespace talvir
