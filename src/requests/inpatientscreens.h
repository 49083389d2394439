#pragma once

namespace talvir {
// In-patient request entry, by name.
void registerInPatientScreens();
} // namespace talvir
