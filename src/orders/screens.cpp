#include "orders/screens.h"
#include "platform/ui/screens.h"

namespace talvir::orders {

void registerOrdersScreens()
{
}

} // namespace talvir::orders
