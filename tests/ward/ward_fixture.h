#pragma once
#include "common/session.h"
#include "platform/db/database.h"
#include "support/fixture.h"
#include "ward/screens.h"

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace talvir::test {

// The demo department, logged in as its administrator in the X-ray section,
// with the user's open log-in row collecting the action log. The clock reads
// 12 December 2026, 09:30.
class WardFixture : public DbFixture {
  protected:
    void SetUp() override
    {
        setUpDemo();
        ASSERT_TRUE(logIn("admin", "demo"));
        auto& s = session();
        s.gUserCode = "E1001";
        s.gSectionCode = "XRAY";
        s.gSectionRevenueId = "XR";
        ward::registerWardScreens();
        db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, LoginDate)"
                  " VALUES (1, 'E1001', ?)",
                  {db().serverNow()});
        ui_->clear();
    }

    QString actionLog()
    {
        return db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE logsequence = 1").toString();
    }
    QString lastMessage() const
    {
        const auto m = ui_->lastMessage();
        return m ? m->text : QString();
    }
};

} // namespace talvir::test
