#pragma once

namespace talvir {
// Out-patient request entry and the assistance fund's balance window, by name.
void registerOutPatientScreens();
} // namespace talvir
