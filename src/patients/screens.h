#pragma once

namespace talvir {

// The patient and request look-up's screens by their form names, and its
// lists handed to the layers below (the patient-search component's
// searches, the previous-patient list of clsFunction, the registered-patient
// list of the search facade). Called once at start-up.
void registerPatientsScreens();

} // namespace talvir
