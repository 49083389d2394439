/*
 * Binds the tracking windows to the form names they are opened by, and registers the request
 * board's list in the same call. Three windows are registered by their type alone through
 * registerLoadedScreen; the other four go through modalScreen, each with a small factory that
 * creates the window under the owner it is given.
 */
#include "tracking/screens.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "tracking/frmappointment.h"
#include "tracking/frmdeleteresult.h"
#include "tracking/frmfilenumbers.h"
#include "tracking/frmrequestprinting.h"
#include "tracking/frmrequeststatus.h"
#include "tracking/frmscheduling.h"
#include "tracking/requestboard.h"

namespace talvir::tracking {

void registerTrackingScreens()
{
    ui::registerLoadedScreen<frmScheduling>(QStringLiteral("frmScheduling"));
    ui::registerLoadedScreen<frmEditAppointment>(QStringLiteral("frmEditAppointment"));
    ui::registerLoadedScreen<frmRequestNumEntry>(QStringLiteral("frmRequestNumEntry"));
    ui::registerScreen(QStringLiteral("frmAppointment"), ui::modalScreen([](QWidget* owner) {
                           return new frmAppointment(owner);
                       }));
    // Registered together with the screens, so that the single start-up call leaves the status
    // board with its list procedure in place.
    registerBoardProcedures();
    ui::registerScreen(QStringLiteral("frmRequestStatus"),
                       ui::modalScreen([](QWidget* owner) { return new frmRequestStatus(owner); }));
    ui::registerScreen(QStringLiteral("frmRequestPrinting"),
                       ui::modalScreen([](QWidget* owner) { return new frmRequestPrinting(owner); }));
    ui::registerScreen(QStringLiteral("frmFileNumbers"),
                       ui::modalScreen([](QWidget* owner) { return new frmFileNumbers(owner); }));
}

} // namespace talvir::tracking
