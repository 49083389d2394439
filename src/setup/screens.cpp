#include "setup/screens.h"
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "setup/frmbuildtat.h"
#include "setup/frmsetup.h"

namespace talvir::setup {

void registerSetupScreens()
{
    // The settings change how everything is priced and who may do what: the
    // administrator confirms every opening, whichever road leads here, and
    // each save is checked against that administrator again.
    // The approval serves the editor while it is open.
    ui::registerScreen(QStringLiteral("frmSetup"), [](ui::ScreenCall& call) {
        frmSetup editor(call.owner);
        if (!ModFunc::AskAdministratorPassword(&editor))
            return;
        editor.setAdministrator(session().gApproverCode);
        if (!editor.Form_Load())
            return;
        gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Open Module Settings; "));
        call.result = ui::ui().showModal(&editor);
        gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Exit Module Settings; "));
    });
    ui::registerScreen(QStringLiteral("frmBuildTAT"),
                       ui::modalScreen([](QWidget* owner) { return new frmBuildTAT(owner); }));
}

} // namespace talvir::setup
