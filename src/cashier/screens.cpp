#include "cashier/screens.h"
#include "platform/ui/screens.h"

namespace talvir::cashier {

void registerCashierScreens()
{
}

} // namespace talvir::cashier
