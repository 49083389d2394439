#include "setup/screens.h"
#include "platform/ui/screens.h"

namespace talvir::setup {

void registerSetupScreens()
{
}

} // namespace talvir::setup
