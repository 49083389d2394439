#pragma once

namespace talvir::orders {

// The ward's pharmacy, central-supply and laboratory requests, and the
// cancellation of charged request items
// by their form names. Called once at start-up.
void registerOrdersScreens();

} // namespace talvir::orders
