#include "lookups/storedprocs.h"
#include "support/fixture.h"
#include "worklist/worklistopen.h"

using namespace talvir;
using namespace talvir::test;

namespace {

// What the Templates button opens for the demo department's ultrasound
// requests: a structured form only where the request is that form's.
TEST_F(DbFixture, TheDemoUltrasoundRequestsOpenTheFormsOfTheirExams)
{
    loadDemo();
    ASSERT_TRUE(logIn("sono", "demo"));
    const db::Result requests =
        db().query("SELECT RequestNum, ItemID, HospNum FROM RADIOLOGY..tbRadiologyRequests WHERE RevenueID = 'US'");
    QMap<QString, QStringList> opened; // by exam
    for (const db::Row& r : requests) {
        const QString code = StoredProcs::GetResultFormType(r.text("RequestNum"), "US");
        const auto choice = worklist::chooseTemplate(r.text("ItemID"), QDateTime(QDate(2026, 12, 12), QTime(9, 0)),
                                                     "DEMO", code, QString());
        if (!opened[r.text("ItemID")].contains(choice.form))
            opened[r.text("ItemID")] << choice.form;
    }
    // A whole abdomen is reported in result entry, never on the gynaecologic
    // form; the pelvic scans of the OB-GYN patients open that form.
    ASSERT_TRUE(opened.contains("US001"));
    EXPECT_EQ(opened["US001"], QStringList{"frmResultEntry"});
    EXPECT_TRUE(opened["US003"].contains("frmGYNECOLOGIC"));
}

} // namespace
