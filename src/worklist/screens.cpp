#include "worklist/screens.h"
#include "platform/ui/screens.h"
#include "worklist/frm_qplv_sel.h"
#include "worklist/frmstatuspatientlist_new.h"
#include "worklist/worklistprint.h"

namespace talvir::worklist {

void registerWorklistScreens()
{
    registerPrintoutRows();
    // One window for the run, modeless: opening it again brings it forward.
    ui::registerScreen(QStringLiteral("frmStatusPatientList_New"), [](ui::ScreenCall& c) {
        frmStatusPatientList_New::display(c.owner);
        c.result = 1;
    });
    ui::registerScreen(QStringLiteral("frm_QPLV_sel"), [](ui::ScreenCall& c) {
        frm_QPLV_sel::display(c.handOver.value(QStringLiteral("pubRequestnum")).toString());
        c.result = 1;
    });
}

} // namespace talvir::worklist
