#pragma once

namespace talvir {

// Registers the look-ups' screens that other screens open by form name:
// the default-radiologist editor and the radiologist tag editor.
void registerLookupsScreens();

} // namespace talvir
