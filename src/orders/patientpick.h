#pragma once
#include "orders/orderrules.h"
#include <optional>

namespace talvir::orders {

// The admitted patient the patient search finds or lets the clerk choose for
// the text; nothing when none was chosen.
std::optional<OrderPatient> pickAdmission(const QString& text);

// The registered out-patient found or chosen for the text; nothing when none
// was, or when the account is closed (said with the "Closed Bill" message).
std::optional<OrderPatient> pickRegisteredOutPatient(const QString& text);

// A pick refused by an account check: its message shown (title "Message");
// false for an empty refusal.
bool refusePick(const QString& refusal);

} // namespace talvir::orders
