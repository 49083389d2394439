#include "results/screens.h"
#include "platform/ui/screens.h"
#include "results/frmexambuild.h"

namespace talvir {

void registerResultsScreens()
{
    ui::registerScreen(QStringLiteral("frmExamBuild"), [](ui::ScreenCall& c) { frmExamBuild::display(c.owner); });
}

} // namespace talvir
