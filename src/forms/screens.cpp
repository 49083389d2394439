#include "forms/screens.h"
#include "platform/ui/screens.h"

namespace talvir::forms {

void registerFormsScreens()
{
}

} // namespace talvir::forms
