#include "orders/screens.h"
#include "orders/frmmedentry.h"
#include "orders/frmrequestlab.h"
#include "orders/frmcancellation.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"

namespace talvir::orders {

namespace {

// A form built afresh for every opening, so that each starts empty.
template <class Form, class... Args> void registerFresh(const char* name, Args... args)
{
    ui::registerScreen(QLatin1String(name), [args...](ui::ScreenCall& c) {
        Form form(args..., c.owner);
        form.Form_Load();
        c.result = ui::ui().showModal(&form);
    });
}

} // namespace

void registerOrdersScreens()
{
    registerFresh<frmMedEntry>("frmPHEntry", frmMedEntry::Kind::Pharmacy);
    registerFresh<frmMedEntry>("frmCSEntry", frmMedEntry::Kind::Supply);
    registerFresh<frmRequestLab>("frmRequestLab");
    // The cancellation opens only on a request it could read, and not at all
    // on an account billing closed today.
    ui::registerScreen(QStringLiteral("frmCancellation"), [](ui::ScreenCall& c) {
        frmCancellation form(c.owner);
        ui::applyHandOver(&form, c.handOver);
        if (form.Form_Load() && form.Form_Activate())
            c.result = ui::ui().showModal(&form);
        ui::readReply(&form, c);
    });
}

} // namespace talvir::orders
