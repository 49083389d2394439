#pragma once

namespace talvir::cashier {

// The cashier's screens (cash patients and their hand-over, ledgers, daily
// reports, credit memos) by their form names. Called once at start-up.
void registerCashierScreens();

} // namespace talvir::cashier
