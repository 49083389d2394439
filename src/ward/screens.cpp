#include "ward/screens.h"
#include "platform/ui/screens.h"

namespace talvir::ward {

void registerWardScreens()
{
}

} // namespace talvir::ward
