#pragma once
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/reports/render.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "support/fixture.h"

namespace talvir::test {

// The demo department (its X-ray charges of yesterday and today, its
// admissions and visits), the X-ray clerk logged in with the X-ray section
// chosen, and the master patient search connected.
class CashierFixture : public DbFixture {
  protected:
    void SetUp() override
    {
        setUpDemo();
        ASSERT_TRUE(logIn("xray", "demo")); // employee E1002
        auto& s = session();
        s.gUserCode = "E1002";
        s.gSectionCode = "XRAY";
        s.gSectionNumber = "2";
        s.gSectionRevenueId = "XR";
        s.gHospitalName = "TALVIR GENERAL HOSPITAL";
        s.gHospitalAddress = "123 Rizal Avenue";
        s.gPatientMasterSearch = suite::createObjectAs<suite::clsPatientSearch>("MasterSearch.clsPatientSearch");
        s.gPatientMasterSearch->InitConnection(s.gCurrentUser->SqlConnection(), QString());
        ui_->clear();
    }

    // The text of the next report shown in the report window, and its title.
    void capturePrint(QString* text, QString* title = nullptr)
    {
        ui_->onModal("frmReport", [text, title](QWidget* viewer) {
            *text = reports::plainText(ModFunc::gReport->document());
            if (title)
                *title = viewer->windowTitle();
            return 0;
        });
    }
};

} // namespace talvir::test
