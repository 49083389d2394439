// The worklist with the real result entry window: Select opens the request
// there, once; closing the window refreshes the list.
#include "platform/ui/screens.h"
#include "resultentry/frmresultentry.h"
#include "resultentry/resultentry_fixture.h"
#include "worklist/frmstatuspatientlist_new.h"
#include "worklist/screens.h"
#include <QApplication>
#include <QDateEdit>
#include <QTableView>

using namespace talvir;
using namespace talvir::test;

namespace {

// Adds the two screens under test to the result entry fixture: both must be registered before
// openScreen can find them by name.
class WorklistToResultEntry : public ResultEntryFixture {
  protected:
    void SetUp() override
    {
        ResultEntryFixture::SetUp();
        resultentry::registerResultEntryScreens();
        worklist::registerWorklistScreens();
        // Both rights are given before the worklist opens, so its first load already runs with
        // them.
        session().gAccessPrevResults = session().gRightAllPrevResults = true;
    }
    void TearDown() override
    {
        // The loop walks the list this one call returned, so deleting a window does not alter the
        // list being walked.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmResultEntry*>(w))
                delete w;
        // Deleting null does nothing, so this line also serves a test in which no list exists.
        delete frmStatusPatientList_New::instance(false);
        ResultEntryFixture::TearDown();
    }
    // Counts only visible windows on the given request. A window that was closed but not yet
    // deleted is left out, and qobject_cast gives null for other widgets, so f is tested before it
    // is used.
    static int resultWindows(const QString& requestNum)
    {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmResultEntry*>(w); f && f->isVisible() && f->RequestNum() == requestNum)
                ++n;
        return n;
    }
};

TEST_F(WorklistToResultEntry, SelectOpensTheRequestOnceAndClosingRefreshesTheList)
{
    ui::openScreen("frmStatusPatientList_New");
    frmStatusPatientList_New* w = frmStatusPatientList_New::instance(false);
    ASSERT_TRUE(w);
    child<QDateEdit>(w, "dtSearchStartDate")->setDate(QDate(2026, 3, 2));
    child<QDateEdit>(w, "dtSearchEndDate")->setDate(QDate(2026, 3, 2));
    w->Search();
    ASSERT_EQ(w->lines().rows().size(), 3);
    // Column 16 holds the request number. Starting at -1 makes the ASSERT_GE below stop the test
    // when 1002 is not listed, before a wrong row is selected.
    int line = -1;
    for (int i = 0; i < 3; ++i)
        if (w->lines().cell(i, 16) == "1002")
            line = i;
    ASSERT_GE(line, 0);
    // The click handler takes no row, so the row has to be selected first.
    child<QTableView>(w, "grdRequest")->selectRow(line);
    w->cmdSelectPatient_Click();
    EXPECT_EQ(resultWindows("1002"), 1) << ui_->messages().join(" | ").toStdString();
    w->cmdSelectPatient_Click();
    EXPECT_EQ(resultWindows("1002"), 1) << "the open window comes forward";

    // A draft saved elsewhere shows once result entry closes.
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'Y' WHERE RequestNum = '1002'");
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmResultEntry*>(top); f && f->RequestNum() == "1002")
            f->close();
    // Search is not called again, so the new status can only come from the refresh on closing. If
    // 1002 drops out of the list, drafted stays false and the test fails.
    bool drafted = false;
    for (int i = 0; i < w->lines().rows().size(); ++i)
        if (w->lines().cell(i, 16) == "1002")
            drafted = w->lines().cell(i, 2) == "Draft";
    EXPECT_TRUE(drafted);
}

} // namespace
