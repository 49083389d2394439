#pragma once

namespace talvir::nuclear {

// The four nuclear result forms, each by its form name
// (frmNucResultEntryNarrative, frmNucResultEntryGFR, frmNucResultEntryMPI,
// frmNucResultRadioImmuno): opened for the request handed over in
// RequestNum, shown modally once the request is found. Called once at
// start-up.
void registerNuclearScreens();

} // namespace talvir::nuclear
