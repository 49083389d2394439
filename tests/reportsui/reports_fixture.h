#pragma once
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/reports/render.h"
#include "support/fixture.h"
#include "suite/currentuser.h"

namespace talvir::test {

// The demo department with a user logged in and a section chosen, as a
// manager runs the reports.
class ReportsFixture : public DbFixture {
  protected:
    void SetUp() override
    {
        setUpDemo();
        useUser("admin");
    }

    void useUser(const QString& login)
    {
        ASSERT_TRUE(logIn(login, "demo"));
        auto& s = session();
        s.gUserCode = s.gCurrentUser->employeecode();
        chooseSection("XRAY", "2", "XR", "X-RAY SECTION");
        s.gHospitalName = "TALVIR DEMO GENERAL HOSPITAL";
        s.gHospitalAddress = "123 Rizal Avenue, Quezon City";
        s.gRevenueIdXR = "XR";
        s.gRevenueIdCT = "CT";
        s.gRevenueIdUS = "US";
        s.gRevenueIdMR = "MR";
        s.gRevenueIdOB = "WC";
        s.gRevenueIdNU = "NU";
        s.gRevenueIdMM = "MM";
        ui_->clear();
    }

    void chooseSection(const QString& code, const QString& number, const QString& revenue, const QString& title)
    {
        auto& s = session();
        s.gSectionCode = code;
        s.gSectionNumber = number;
        s.gSectionRevenueId = revenue;
        s.gSectionTitle = title;
    }

    // The text of the next report shown, and its window's title.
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
