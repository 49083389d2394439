#include "tracking/screens.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "tracking/frmappointment.h"
#include "tracking/frmdeleteresult.h"
#include "tracking/frmscheduling.h"

namespace talvir::tracking {

void registerTrackingScreens()
{
    ui::registerLoadedScreen<frmScheduling>(QStringLiteral("frmScheduling"));
    ui::registerLoadedScreen<frmEditAppointment>(QStringLiteral("frmEditAppointment"));
    ui::registerLoadedScreen<frmRequestNumEntry>(QStringLiteral("frmRequestNumEntry"));
    ui::registerScreen(QStringLiteral("frmAppointment"), ui::modalScreen([](QWidget* owner) {
                           return new frmAppointment(owner);
                       }));
}

} // namespace talvir::tracking
