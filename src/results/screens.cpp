/*
 * Ties three form names to callbacks that display the matching editor for the calling screen's
 * owner. Registration has to run before a screen asks for one of these names, which must match
 * exactly.
 */
#include "results/screens.h"
#include "platform/ui/screens.h"
#include "results/frmbuildformformats.h"
#include "results/frmexambuild.h"
#include "results/frminterpretbuild.h"

namespace talvir {

void registerResultsScreens()
{
    ui::registerScreen(QStringLiteral("frmExamBuild"), [](ui::ScreenCall& c) { frmExamBuild::display(c.owner); });
    ui::registerScreen(QStringLiteral("frmInterpretBuild"),
                       [](ui::ScreenCall& c) { frmInterpretBuild::display(c.owner); });
    ui::registerScreen(QStringLiteral("frmBuildFormFormats"),
                       [](ui::ScreenCall& c) { frmBuildFormFormats::display(c.owner); });
}

} // namespace talvir
