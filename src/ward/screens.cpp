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

namespace {

// A form that reads its rows before it shows: built afresh for every
// opening, handed its values, loaded, shown, and read back.
template <class Form> void registerLoaded(const char* name)
{
    ui::registerScreen(QLatin1String(name), [](ui::ScreenCall& c) {
        Form form(c.owner);
        ui::applyHandOver(&form, c.handOver);
        form.Form_Load();
        c.result = ui::ui().showModal(&form);
        ui::readReply(&form, c);
    });
}

} // namespace

void registerWardScreens()
{
    // The notices show nothing when they could not be read.
    ui::registerScreen(QStringLiteral("frmDischargeNotice"), [](ui::ScreenCall& c) {
        frmDischargeNotice form(c.owner);
        if (form.Form_Load())
            c.result = ui::ui().showModal(&form);
        ui::readReply(&form, c);
    });
    registerLoaded<frmClearPatient>("frmClearPatient");
    registerLoaded<frmRequestFormPackage>("frmRequestFormPackage");
    registerLoaded<frmAdmittedER>("frmAdmittedER");
    // The package list shows itself only while it holds requests.
    ui::registerScreen(QStringLiteral("frmPrepaidRequest"), [](ui::ScreenCall& c) {
        frmPrepaidRequest form(c.owner);
        form.LoadPackageRequests();
        c.result = form.result();
    });
    ui::registerScreen(QStringLiteral("frmNursingRequest"),
                       ui::modalScreen([](QWidget* owner) { return new frmNursingRequest(owner); }));
}

} // namespace talvir::ward
