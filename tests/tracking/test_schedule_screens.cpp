/*
 * Opens the schedule, appointment and result-deletion screens in turn and saves a picture of each
 * state it brings them to. A handler is registered under a screen's name before that screen is
 * opened; it drives, grabs and hides the form. The session's section, mode and title are set
 * before the opening they belong to, so the order of the statements matters. Nothing is asserted.
 */
#include "platform/ui/screens.h"
#include "tracking/frmappointment.h"
#include "tracking/frmscheduling.h"
#include "tracking_fixture.h"
#include <QApplication>
#include <QTabWidget>
#include <QTest>

namespace talvir::test {
namespace {

class ScheduleScreens : public TrackingFixture {};

// Pictures of the scheduling, appointment and result-deletion screens for a
// person to look at; taken only when TALVIR_SCREENSHOT_DIR names a folder
// (run under a real display).
TEST_F(ScheduleScreens, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    const auto grab = [&](QWidget* form, const QString& name) {
        form->show();
        settleForGrab();
        form->grab().save(dir + "/" + name + ".png");
    };
    // Builds a handler that runs after this call has returned, so it holds its own copies of the
    // name and of grab. The folder is still reached by reference and lives until the test ends.
    const auto shoot = [&](const QString& name) {
        return [grab, name](QWidget* form) {
            grab(form, name);
            form->hide();
            return 0;
        };
    };
    ui_->onModal("frmScheduling", [&](QWidget* form) {
        auto* f = static_cast<frmScheduling*>(form);
        f->chooseRow(1);
        grab(f, "tracking-schedules");
        f->cmdAdd_Click();
        grab(f, "tracking-schedule-entry");
        f->hide();
        return 0;
    });
    ui::openScreen("frmScheduling");
    chooseSection("ULTRA");
    session().gAppointmentMode = "SHOW";
    ui_->onModal("frmEditAppointment", shoot("tracking-appointments"));
    ui::openScreen("frmEditAppointment");
    session().gAppointmentMode = "EDIT";
    ui_->onModal("frmEditAppointment", [&](QWidget* form) {
        auto* f = static_cast<frmEditAppointment*>(form);
        f->Init_Grid();
        grab(f, "tracking-appointment-search");
        // Registered before the click on Edit below, so that the handler is in place when the edit
        // form comes up on top of the search.
        ui_->onModal("frmAppointment", shoot("tracking-appointment-edit"));
        f->chooseRow(0);
        f->cmdEdit_Click();
        f->hide();
        return 0;
    });
    ui::openScreen("frmEditAppointment");
    session().gSectionTitle = "ULTRASOUND SECTION";
    ui_->onModal("frmRequestNumEntry", shoot("tracking-delete-result"));
    ui::openScreen("frmRequestNumEntry");
}

} // namespace
} // namespace talvir::test
