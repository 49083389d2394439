/*
 * Registers five walk-in and charge-slip forms under the names used to open them. Four go through
 * the shared modal wrapper, each with a factory that builds the form for its owner; the fifth
 * spells out its steps because its load has to come between the hand-over and the display.
 */
#include "requests/walkinscreens.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "requests/frmregisteredopd.h"
#include "requests/frmreprint.h"
#include "requests/frmverifyslip.h"
#include "requests/frmwalkin.h"
#include "requests/frmwalkinupdate.h"

namespace talvir {

void registerWalkInScreens()
{
    // A new form for every opening: nothing of an earlier registration stays.
    ui::registerScreen(QStringLiteral("frmWalkIn"),
                       ui::modalScreen([](QWidget* owner) { return new frmWalkIn(owner); }));
    ui::registerScreen(QStringLiteral("frmWalkInUpdate"),
                       ui::modalScreen([](QWidget* owner) { return new frmWalkInUpdate(owner); }));
    ui::registerScreen(QStringLiteral("frmReprint"),
                       ui::modalScreen([](QWidget* owner) { return new frmReprint(owner); }));
    ui::registerScreen(QStringLiteral("frmVerifySlip"),
                       ui::modalScreen([](QWidget* owner) { return new frmVerifySlip(owner); }));
    // The first search runs with the text handed in.
    ui::registerScreen(QStringLiteral("frmRegisteredOPD"), [](ui::ScreenCall& c) {
        // The form lives on this stack frame, so its reply has to be read before the lambda
        // returns.
        frmRegisteredOPD form(c.owner);
        ui::applyHandOver(&form, c.handOver);
        form.Form_Load();
        c.result = ui::ui().showModal(&form);
        ui::readReply(&form, c);
    });
}

} // namespace talvir
