#include "tracking/screens.h"
#include "platform/ui/screens.h"

namespace talvir::tracking {

void registerTrackingScreens()
{
}

} // namespace talvir::tracking
