#include "inquiry/screens.h"
#include "inquiry/frmresultformat.h"
#include "inquiry/frmstatuspatientlist.h"
#include "platform/ui/screens.h"

namespace talvir::inquiry {

void registerInquiryScreens()
{
    // One window for the run, modeless: the result forms it opens are used beside it.
    ui::registerScreen(QStringLiteral("frmStatusPatientList"), [](ui::ScreenCall& c) {
        frmStatusPatientList::display(c.owner);
        c.result = 1;
    });
    ui::registerLoadedScreen<frmResultFormat>(QStringLiteral("frmResultFormat"));
}

} // namespace talvir::inquiry
