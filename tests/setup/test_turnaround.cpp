#include "setup/frmbuildtat.h"
#include "setup/turnaround.h"
#include "setup_fixture.h"

using namespace talvir;
using namespace talvir::test;

namespace {

TEST(Turnaround, TheSaveRefusesWhatIsNoTarget)
{
    struct Case {
        const char* exam;
        const char* lookedUp;
        const char *outH, *outM, *inH, *inM;
        const char* message; // empty: accepted
        const char* control;
    };
    const Case cases[] = {
        {"", "", "1", "0", "2", "0", "No Data to be saved!", "txtExamID"},
        {"XR002", "XR001", "1", "0", "2", "0", "Look the exam up first: press Enter in the exam code.", "txtExamID"},
        {"XR001", "XR001", "1", "75", "2", "0", "Minutes are a whole number from 0 to 59.", "txtOutMinutes"},
        {"XR001", "XR001", "1", "0", "1.5", "0", "Hours are a whole number.", "txtInHours"},
        {"XR001", "XR001", "1", "0", "2", "", "Minutes are a whole number from 0 to 59.", "txtInMinutes"},
        {"XR001", "XR001", "48", "59", "0", "0", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        setup::TurnaroundTarget t{c.inH, c.inM, c.outH, c.outM};
        const auto refused = setup::targetRefusal(c.exam, c.lookedUp, t);
        if (!*c.message) {
            EXPECT_FALSE(refused);
            continue;
        }
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message, c.message);
        EXPECT_STREQ(refused->control, c.control);
    }
}

class Targets : public SetupFixture {
  protected:
    QString firstXrayExam()
    {
        return db().scalar("SELECT MIN(XrayExamID) FROM BUILD_FILE..tbCoXrayExam").toString();
    }
};

TEST_F(Targets, AnExamIsLookedUpThenItsTargetsSavedAsInAndOut)
{
    const QString exam = firstXrayExam();
    ASSERT_FALSE(exam.isEmpty());
    frmBuildTAT form;
    EXPECT_EQ(form.windowTitle(), "Turnaround-Time Targets");
    typeInto(child<QLineEdit>(&form, "txtExamID"), exam);
    pressKey(child<QLineEdit>(&form, "txtExamID"), Qt::Key_Return);
    EXPECT_FALSE(child<QLineEdit>(&form, "txtExam")->text().isEmpty());
    EXPECT_EQ(child<QLineEdit>(&form, "txtOutHours")->text(), "0"); // no target yet
    typeInto(child<QLineEdit>(&form, "txtOutHours"), "2");
    typeInto(child<QLineEdit>(&form, "txtOutMinutes"), "30");
    typeInto(child<QLineEdit>(&form, "txtInHours"), "24");
    typeInto(child<QLineEdit>(&form, "txtInMinutes"), "x5"); // the letter is not taken
    click(child<QCheckBox>(&form, "chkStatus"));
    click(child<QPushButton>(&form, "cmdSave"));
    ASSERT_EQ(ui_->messages(), QStringList{"Record has been successfully saved. Press OK to continue."});
    const auto row = db().query("SELECT InHours, InMinutes, OutHours, OutMinutes, Status, UpdatedBy"
                                " FROM RADIOLOGY..tbBuildTAT WHERE itemid = ? AND revenueid = 'XR'",
                                {exam});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row.first().text("InHours") + "/" + row.first().text("InMinutes") + "/" + row.first().text("OutHours") +
                  "/" + row.first().text("OutMinutes") + "/" + row.first().text("Status"),
              "24/5/2/30/1");
    EXPECT_EQ(row.first().text("UpdatedBy"), "E1001");
    // Cleared for the next exam; looking the exam up again shows the target.
    EXPECT_EQ(child<QLineEdit>(&form, "txtExamID")->text(), "");
    EXPECT_EQ(child<QLineEdit>(&form, "txtInHours")->text(), "0");
    typeInto(child<QLineEdit>(&form, "txtExamID"), exam);
    pressKey(child<QLineEdit>(&form, "txtExamID"), Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(&form, "txtInHours")->text(), "24");

    // Minutes past 59 are refused before anything is written.
    ui_->clear();
    typeInto(child<QLineEdit>(&form, "txtOutMinutes"), "75");
    click(child<QPushButton>(&form, "cmdSave"));
    EXPECT_EQ(ui_->messages(), QStringList{"Minutes are a whole number from 0 to 59."});
    EXPECT_EQ(db().scalar("SELECT OutMinutes FROM RADIOLOGY..tbBuildTAT WHERE itemid = ?", {exam}).toInt(), 30);
}

TEST_F(Targets, AnExamOfAnotherSectionIsRefusedAtTheSave)
{
    setup::TurnaroundTarget t;
    EXPECT_ANY_THROW(setup::saveTurnaroundTarget(db(), session(), "XR", "NO-SUCH", t, true, "E1001"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbBuildTAT").toInt(), 0);
}

TEST_F(Targets, TheEditorOpensTheTargets)
{
    bool opened = false;
    ui_->onModal("frmBuildTAT", [&](QWidget*) {
        opened = true;
        return 0;
    });
    withEditor([&](frmSetup* f) { click(child<QPushButton>(f, "cmdTargets")); });
    EXPECT_TRUE(opened);
}

} // namespace
