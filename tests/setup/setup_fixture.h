/*
 * Prepares a demo database, an administrator's session and the setup screens for tests that open
 * the setup editor. SetUp fills the shared session, and enter points it at one section and loads
 * that section's setup. withEditor queues a password answer through approveAs, then a handler for
 * the editor, and opens the screen last, because both must be waiting when the modal forms appear.
 * setupValue reads the stored row directly, so a test can check the database instead of the form.
 */
#pragma once
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/ui/screens.h"
#include "setup/frmsetup.h"
#include "setup/screens.h"
#include "suite/components.h"
#include "suite/loginthrottle.h"
#include "support/fixture.h"
#include <QCheckBox>
#include <QGroupBox>
#include "platform/settings/settings.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace talvir::test {

// The demo department with the administrator logged in on workstation
// "ws-admin", X-ray current, the setup screens registered.
class SetupFixture : public DbFixture {
  protected:
    void SetUp() override
    {
        setUpDemo();
        // A failed login returns from here, and GoogleTest then skips the test body, so no test
        // runs on a half-filled session.
        ASSERT_TRUE(logIn("admin", "demo"));
        auto& s = session();
        s.gUserCode = "E1001";
        s.gWindowsUser = "ws-admin";
        s.gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
        s.gCodeSearch = suite::createObjectAs<suite::clsCodeSearch>("CodeSearchForm.clsCodeSearch");
        s.gCodeSearch->Connection = &userDb();
        ModFunc::LoadRevenueCodes(nullptr);
        enter("XR");
        setup::registerSetupScreens();
        ui_->clear();
    }
    static void enter(const QString& revenueId)
    {
        const SectionInfo* sec = sectionByRevenueId(session(), revenueId);
        auto& s = session();
        s.gSectionCode = QLatin1String(sec->code);
        s.gSectionNumber = QLatin1String(sec->number);
        s.gSectionRevenueId = revenueId;
        s.gSectionDeptId = QLatin1String(sec->deptId);
        StoredProcs::LoadSectionSetup(revenueId);
    }
    // The administrator's password prompt answered by this login.
    void approveAs(const QString& login)
    {
        suite::loginThrottle().forgetAll();
        ui_->onModal("frmAdminPassword", logInAs(login, "demo"));
    }
    // Opens the editor by its screen name and runs `work` while it shows.
    void withEditor(const std::function<void(frmSetup*)>& work, const QString& approver = "admin")
    {
        approveAs(approver);
        // Expectations inside work run only if the editor appears; without this flag a refused
        // opening would pass unnoticed.
        bool shown = false;
        ui_->onModal("frmSetup", [&](QWidget* form) {
            shown = true;
            work(static_cast<frmSetup*>(form));
            return 0;
        });
        ui::openScreen("frmSetup");
        ASSERT_TRUE(shown) << "the editor did not open";
    }
    QVariant setupValue(const QString& revenueId, const QString& column)
    {
        // A placeholder binds values, not column names, so column is spliced into the text.
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadioSetup WHERE RevenueID = ?").arg(column),
                           {revenueId});
    }
};

} // namespace talvir::test
