/*
 * Ties two form names to the code that displays each form, passing on the owner taken from the
 * caller's ScreenCall.
 */
#include "lookups/screens.h"
#include "lookups/frmdefaultradio.h"
#include "lookups/frmradiologist.h"
#include "platform/ui/screens.h"

namespace talvir {

void registerLookupsScreens()
{
    ui::registerScreen(QStringLiteral("frmDefaultRadio"), [](ui::ScreenCall& c) { frmDefaultRadio::display(c.owner); });
    ui::registerScreen(QStringLiteral("frmRadiologist"), [](ui::ScreenCall& c) { frmRadiologist::display(c.owner); });
}

} // namespace talvir
