#pragma once

// The revenue whose requests the fetal form reports on: the worklist opens
// the form for every request of it, whatever the request's format, and the
// form's code is the revenue's id.
namespace talvir::forms {

inline constexpr const char* kFetalRevenueId = "NY";

} // namespace talvir::forms
