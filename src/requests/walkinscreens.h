#pragma once

namespace talvir {

// Walk-in registration (frmWalkIn: FromAssessment handed in; NewEntry and
// WalkInNumber read back) and the walk-in master file (frmWalkInUpdate).
void registerWalkInScreens();

} // namespace talvir
