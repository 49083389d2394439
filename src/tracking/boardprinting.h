#pragma once
#include "tracking/requestboard.h"

// The status board's papers of a row: its request form and its charge slip,
// each printed in the row's section. The section the clerk works in is put
// back afterwards, whatever happened on the way.
namespace talvir::tracking {

// The request form: in all-sections mode under the row's section; the
// site's form (RadioConsultation_Version2.rpt at ZELKAN,
// RadioConsultationCharged.rpt elsewhere, with its charged items at QRM).
void printRequestForm(const BoardRow& row);
// The charge slip (ChargeSlip_NewFormat.rpt) under the row's section; a
// cancelled or cash row is refused with its message, a row without a
// reference prints nothing.
void printChargeSlip(const BoardRow& row);

} // namespace talvir::tracking
