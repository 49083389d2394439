/*
 * Gives user tests a fixed starting state and two ways to read back what the program logged. SetUp
 * logs in first and then sets the session fields the tests rely on. TearDown takes the reader out
 * before the base fixture is torn down.
 */
#pragma once
#include "common/session.h"
#include "platform/devices/simulatedfingerprint.h"
#include "suite/components.h"
#include "support/fixture.h"

namespace talvir::test {

// The demo department, the administrator logged in at the X-ray section,
// the administrator prompt created, an open log-in row collecting the
// action log, and a simulated fingerprint reader.
class UsersFixture : public DbFixture {
  protected:
    void SetUp() override
    {
        setUpDemo();
        // A failed log-in ends SetUp here, so reader_ stays null, yet TearDown still runs.
        ASSERT_TRUE(logIn("admin", "demo"));
        auto& s = session();
        s.gUserCode = "E1001";
        s.gSectionCode = "XRAY";
        s.gSectionDeptId = "11";
        s.gSectionRevenueId = "XR";
        s.gSectionNumber = "2";
        s.gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
        // Sequence 1 is the row actionLog() reads back.
        db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, LoginDate) VALUES (1, "
                  "'E1001', ?)",
                  {db().serverNow()});
        auto reader = std::make_unique<devices::SimulatedFingerprintReader>();
        // Taken before the move empties `reader`; reader_ itself owns nothing.
        reader_ = reader.get();
        devices::setFingerprintReader(std::move(reader));
        ui_->clear();
    }
    void TearDown() override
    {
        devices::setFingerprintReader(nullptr);
        DbFixture::TearDown();
    }

    QString actionLog()
    {
        return db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE logsequence = 1").toString();
    }
    // One line per row, oldest LogID first: E1001, XRAY and SAVED give "E1001 XRAY SAVED".
    QStringList updateLog()
    {
        QStringList out;
        for (const auto& r : db().query("SELECT * FROM BUILD_FILE..tbLogUserUpdate ORDER BY LogID"))
            out << r.text("UserID") + " " + r.text("Section") + " " + r.text("Remarks");
        return out;
    }

    devices::SimulatedFingerprintReader* reader_ = nullptr;
};

} // namespace talvir::test
