/*
 * Registers the ward's dialogs under their form names, each with code that builds and runs it when
 * called. Forms that can have nothing to show are loaded first and decide themselves whether to
 * open; the others use the shared helpers.
 */
#include "ward/screens.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "ward/frmadmitteder.h"
#include "ward/frmclearpatient.h"
#include "ward/frmdischargenotice.h"
#include "ward/frmnursingrequest.h"
#include "ward/frmprepaidrequest.h"
#include "ward/frmrequestformpackage.h"

namespace talvir::ward {

void registerWardScreens()
{
    // The notices show nothing when they could not be read.
    ui::registerScreen(QStringLiteral("frmDischargeNotice"), [](ui::ScreenCall& c) {
        frmDischargeNotice form(c.owner);
        if (form.Form_Load())
            c.result = ui::ui().showModal(&form);
        // Runs even when the notices were not shown, so the form must still be alive here.
        ui::readReply(&form, c);
    });
    ui::registerLoadedScreen<frmClearPatient>(QStringLiteral("frmClearPatient"));
    ui::registerLoadedScreen<frmRequestFormPackage>(QStringLiteral("frmRequestFormPackage"));
    ui::registerLoadedScreen<frmAdmittedER>(QStringLiteral("frmAdmittedER"));
    // The package list shows itself only while it holds requests.
    ui::registerScreen(QStringLiteral("frmPrepaidRequest"), [](ui::ScreenCall& c) {
        frmPrepaidRequest form(c.owner);
        form.LoadPackageRequests();
        // Stays 0 (QDialog::Rejected) when the list never opened.
        c.result = form.result();
    });
    ui::registerScreen(QStringLiteral("frmNursingRequest"),
                       ui::modalScreen([](QWidget* owner) { return new frmNursingRequest(owner); }));
}

} // namespace talvir::ward
