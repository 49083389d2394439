#pragma once
#include <QString>
#include <optional>

namespace talvir {

// Civil status: one digit kept as text, "0" Child, "1" Single, "2" Married,
// "3" Widow/er, "4" Separated, "5" Divorced; the entry forms' option arrays
// and lists use the same positions. Every screen that shows or picks a civil
// status reads a stored code through this one mapping.
inline constexpr int kCivilStatusCount = 6;

// The position of a stored code ("2", " 2 "); nothing for an empty or
// unknown code, so that a form ticks no option rather than a wrong one.
std::optional<int> civilStatusIndex(const QString& code);

// The caption of a position as the option arrays show it ("Widow/er"); empty
// outside 0 to 5.
QString civilStatusCaption(int index);

// The code stored for a position ("0" to "5"); empty outside them.
QString civilStatusCode(int index);

} // namespace talvir
