#pragma once
#include <QVariant>
#include <optional>

namespace talvir {

// The most of an exam one line may charge, as the section's exam listing
// keeps it (RADIOLOGY..tbBillExamListing: OpenQuantity, MaxQty): one
// without an open quantity; with it, its MaxQty read down to a whole number
// (at least one, at most what a quantity holds: storedQuantity), or nothing
// beyond what a quantity holds where the listing keeps no maximum (a null
// MaxQty). The grids' Quantity cell and the procedures that charge an exam
// judge a quantity by it alike.
std::optional<int> examMaximumQuantity(bool openQuantity, const QVariant& maxQty);

} // namespace talvir
