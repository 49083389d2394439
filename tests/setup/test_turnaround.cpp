/*
 * Checks turnaround targets at three levels: the rule that judges the typed hours and minutes, the
 * form that looks up an exam and saves its target, and the save function called directly. The form
 * tests drive the widgets by object name and then read RADIOLOGY..tbBuildTAT back, so boxes,
 * messages and the stored row are checked together. An exam is looked up with Enter before it is
 * saved, because the rule compares the code in the box with the one last looked up. The tests
 * count on a database that has an X-ray exam but no target yet.
 */
#include "setup/frmbuildtat.h"
#include "setup/turnaround.h"
#include "setup_fixture.h"
#include <QLabel>

using namespace talvir;
using namespace talvir::test;

namespace {

TEST(Turnaround, TheSaveRefusesWhatIsNoTarget)
{
    // The four times stand out before in, the reverse of the order in which the loop fills the
    // target.
    struct Case {
        const char* exam;
        const char* lookedUp;
        const char *outH, *outM, *inH, *inM;
        const char* message; // empty: accepted
        const char* control;
    };
    // The first row is refused although its two codes are equal, since an empty code is refused
    // for itself. The row with in minutes 75 and no in hours shows that minutes are judged even
    // where the hours are blank. The row 48 and 59 shows that hours may pass 24 and that 59 is the
    // highest minute taken.
    const Case cases[] = {
        {"", "", "1", "0", "2", "0", "No Data to be saved!", "txtExamID"},
        {"XR002", "XR001", "1", "0", "2", "0", "Look the exam up first: press Enter in the exam code.", "txtExamID"},
        {"XR001", "XR001", "1", "75", "2", "0", "Minutes are a whole number from 0 to 59.", "txtOutMinutes"},
        {"XR001", "XR001", "1", "0", "1.5", "0", "Hours are a whole number.", "txtInHours"},
        {"XR001", "XR001", "1", "0", "", "75", "Minutes are a whole number from 0 to 59.", "txtInMinutes"},
        {"XR001", "XR001", "48", "59", "0", "0", "", ""},
        {"XR001", "XR001", "1", "0", "2", "", "", ""}, // 2 hours
        {"XR001", "XR001", "", "", "", "", "", ""},    // no target of either kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        setup::TurnaroundTarget t;
        t.inHours = c.inH;
        t.inMinutes = c.inM;
        t.outHours = c.outH;
        t.outMinutes = c.outM;
        const auto refused = setup::targetRefusal(c.exam, c.lookedUp, t);
        // Accepted rows stop here, because the checks below dereference the refusal, which is
        // empty for them.
        if (!*c.message) {
            EXPECT_FALSE(refused);
            continue;
        }
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message, c.message);
        // Compares the characters; a plain equality check would compare two pointers.
        EXPECT_STREQ(refused->control, c.control);
    }
}

class Targets : public SetupFixture {
  protected:
    // MIN picks the same exam on each call, whatever the row order. With no exams it yields NULL,
    // which becomes an empty string.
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
    EXPECT_EQ(child<QLineEdit>(&form, "txtOutHours")->text(), ""); // no target yet
    typeInto(child<QLineEdit>(&form, "txtOutHours"), "2");
    typeInto(child<QLineEdit>(&form, "txtOutMinutes"), "30");
    typeInto(child<QLineEdit>(&form, "txtInHours"), "24");
    // Only the 5 reaches the box, so the stored row below reads 5 in minutes.
    typeInto(child<QLineEdit>(&form, "txtInMinutes"), "x5"); // the letter is not taken
    // A click toggles the box, so the stored Status of 1 also shows that the look-up had left it
    // unticked.
    click(child<QCheckBox>(&form, "chkStatus"));
    click(child<QPushButton>(&form, "cmdSave"));
    // The whole list is compared, so a second message would fail the test too.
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
    EXPECT_EQ(child<QLineEdit>(&form, "txtInHours")->text(), "");
    typeInto(child<QLineEdit>(&form, "txtExamID"), exam);
    pressKey(child<QLineEdit>(&form, "txtExamID"), Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(&form, "txtInHours")->text(), "24");

    // Minutes past 59 are refused before anything is written.
    ui_->clear();
    // The look-up above filled the form with the stored target, so these minutes are the only
    // thing changed before the second save.
    typeInto(child<QLineEdit>(&form, "txtOutMinutes"), "75");
    click(child<QPushButton>(&form, "cmdSave"));
    EXPECT_EQ(ui_->messages(), QStringList{"Minutes are a whole number from 0 to 59."});
    // The value of the first save is still there, so the refusal came before the write.
    EXPECT_EQ(db().scalar("SELECT OutMinutes FROM RADIOLOGY..tbBuildTAT WHERE itemid = ?", {exam}).toInt(), 30);
}

// The two rows say whose requests the reports judge by them, an exam
// without a target shows none, and a save writes only the row the user set:
// the other stays unset, never a target of 0 hours 0 minutes. A stored
// target shows as stored, its active flag too.
TEST_F(Targets, ARowLeftEmptyIsNoTarget)
{
    const QString exam = firstXrayExam();
    frmBuildTAT form;
    EXPECT_TRUE(child<QLabel>(&form, "lblUncomplicated")->text().contains("not admitted"));
    EXPECT_TRUE(child<QLabel>(&form, "lblComplicated")->text().contains("admitted patients"));
    const auto lookUp = [&] {
        typeInto(child<QLineEdit>(&form, "txtExamID"), exam);
        pressKey(child<QLineEdit>(&form, "txtExamID"), Qt::Key_Return);
    };
    // Joins out hours, out minutes, in hours and in minutes with slashes: a form with four empty
    // boxes gives "///", and an out target of 2 hours gives "2/0//".
    const auto boxes = [&] {
        QStringList texts;
        for (const char* name : {"txtOutHours", "txtOutMinutes", "txtInHours", "txtInMinutes"})
            texts << child<QLineEdit>(&form, name)->text();
        return texts.join('/');
    };
    // Reads the row in the same order as the boxes, with Status added. "none" stands for no row
    // and "null" for a NULL column, so an unset time can't pass for a stored 0 or an empty text.
    const auto stored = [&] {
        const auto row = db().query("SELECT InHours, InMinutes, OutHours, OutMinutes, Status FROM"
                                    " RADIOLOGY..tbBuildTAT WHERE itemid = ? AND revenueid = 'XR'",
                                    {exam});
        if (row.empty())
            return QString("none");
        QStringList texts;
        for (const char* c : {"OutHours", "OutMinutes", "InHours", "InMinutes", "Status"})
            texts << (row.first().isNull(c) ? "null" : row.first().text(c));
        return texts.join('/');
    };
    EXPECT_EQ(boxes(), "///") << "a new form";
    lookUp();
    EXPECT_EQ(boxes(), "///") << "an exam without a target";
    typeInto(child<QLineEdit>(&form, "txtOutHours"), "2");
    child<QCheckBox>(&form, "chkStatus")->setChecked(true);
    click(child<QPushButton>(&form, "cmdSave"));
    ASSERT_EQ(ui_->messages(), QStringList{"Record has been successfully saved. Press OK to continue."});
    EXPECT_EQ(stored(), "2/0/null/null/1") << "the minutes of a row set are 0, the other row is unset";
    EXPECT_EQ(boxes(), "///");

    // The stored flag is turned off behind the form and the box ticked by hand, so only the
    // look-up can untick it.
    db().exec("UPDATE RADIOLOGY..tbBuildTAT SET Status = '0' WHERE itemid = ?", {exam});
    child<QCheckBox>(&form, "chkStatus")->setChecked(true);
    lookUp();
    EXPECT_EQ(boxes(), "2/0//");
    EXPECT_FALSE(child<QCheckBox>(&form, "chkStatus")->isChecked()) << "the stored flag";
    ui_->clear();
    click(child<QPushButton>(&form, "cmdSave"));
    // Saving what the look-up showed must write the empty in boxes back as NULL, not as 0.
    EXPECT_EQ(stored(), "2/0/null/null/0") << "saved unchanged";
}

TEST_F(Targets, AnExamOfAnotherSectionIsRefusedAtTheSave)
{
    setup::TurnaroundTarget t;
    // The save itself must throw for an exam it does not find in the section, since no form stands
    // before it here. The count below covers the whole table, which works because it starts empty.
    EXPECT_ANY_THROW(setup::saveTurnaroundTarget(db(), session(), "XR", "NO-SUCH", t, true, "E1001"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbBuildTAT").toInt(), 0);
}

TEST_F(Targets, TheEditorOpensTheTargets)
{
    bool opened = false;
    // The handler runs in place of the modal form, so it has to be set before the click that opens
    // it.
    ui_->onModal("frmBuildTAT", [&](QWidget*) {
        opened = true;
        return 0;
    });
    withEditor([&](frmSetup* f) { click(child<QPushButton>(f, "cmdTargets")); });
    EXPECT_TRUE(opened);
}

} // namespace
