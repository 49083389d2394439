#pragma once

namespace talvir {

// Walk-in registration (frmWalkIn: FromAssessment handed in; NewEntry and
// WalkInNumber read back), the walk-in master file (frmWalkInUpdate) and the
// registered out-patients' pick list (frmRegisteredOPD: PatientRecord handed
// in; Valid and ResultCode read back); the cashier's slip verification
// (frmVerifySlip) and the charge-slip reprint (frmReprint).
void registerWalkInScreens();

} // namespace talvir
