#include "platform/ui/screens.h"
#include "ward/discharge.h"
#include "ward/frmprepaidrequest.h"
#include "ward_fixture.h"
#include <QApplication>
#include <QTest>
#include <QTreeWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

class WardScreens : public WardFixture {};

// Pictures of the discharge screens and the request lists for a person to
// look at; taken only when TALVIR_SCREENSHOT_DIR names a folder (run under a
// real display).
TEST_F(WardScreens, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    const auto shoot = [&](const QString& name) {
        return [dir, name](QWidget* form) {
            form->show();
            settleForGrab();
            form->grab().save(dir + "/" + name + ".png");
            form->hide();
            return 0;
        };
    };
    ui_->onModal("frmDischargeNotice", shoot("ward-discharge-notices"));
    ui::openScreen("frmDischargeNotice");
    for (const auto& [idNum, name] : {std::pair{"260004", "ward-clear-patient"}, std::pair{"260005", "ward-cleared"}}) {
        ui_->onModal("frmClearPatient", shoot(name));
        ui::ScreenCall call;
        call.handOver = {{"IdNum", idNum}};
        ui::openScreen("frmClearPatient", call);
    }
    // From MRI: the patient cleared there shows cleared in its notices.
    session().gSectionCode = "MRI";
    session().gSectionRevenueId = "MR";
    ward::clearForDischarge(db(), "260004", "FILMS RELEASED");
    ui_->onModal("frmDischargeNotice", shoot("ward-discharge-notices-mri-cleared"));
    ui::openScreen("frmDischargeNotice");
    session().gSectionCode = "XRAY";
    session().gSectionRevenueId = "XR";
    ui_->onModal("frmRequestFormPackage", shoot("ward-prepaid"));
    ui::openScreen("frmRequestFormPackage");
    ui_->onModal("frmPrepaidRequest", shoot("ward-package"));
    ui::openScreen("frmPrepaidRequest");
    ui_->onModal("frmAdmittedER", shoot("ward-admitted-er"));
    ui::openScreen("frmAdmittedER");
}

} // namespace
