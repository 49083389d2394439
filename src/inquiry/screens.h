#pragma once

namespace talvir::inquiry {

// The older road to results by form name: the older request list, the
// format chooser, the verification list, the result pick-lists and cancel
// result.
void registerInquiryScreens();

} // namespace talvir::inquiry
