/*
 * Exercises the ward request queue window against the demo database: which requests it lists, how
 * the section boxes filter them, which buttons each row allows, and what session state the window
 * leaves behind. A test first alters the ward tables or the session, then opens the window with
 * queue(), since the rows are read as the window loads. Later steps drive its widgets and compare
 * shown() and the count label with the expected request numbers.
 */
#include "common/sections.h"
#include "platform/db/database.h"
#include "platform/ui/screens.h"
#include "ward/screens.h"
#include "ward/wardrequests.h"
#include "queue_fixture.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace talvir::test {
namespace {

using namespace ward;

class WardQueue : public QueueFixture {};

TEST_F(WardQueue, OneSectionListsItsWaitingRequestsWithTheirColumnsInPlace)
{
    // Both updates must come before queue(): five X-ray requests less one revoked and one
    // processed leave the three expected below.
    db().exec("UPDATE STATION..tbNurseCommunicationFile SET RECORDSTATUS = 'R' WHERE RequestNum = 'XR260105'");
    db().exec("UPDATE STATION..tbNurseCommunicationFile SET ProcessDate = ? WHERE RequestNum = 'XR260103'",
              {db().serverNow()});
    auto f = queue();
    // Neither the revoked nor the processed request; the rest oldest first.
    EXPECT_EQ(shown(*f), (QStringList{"XR260101", "XR260102", "XR260104"}));
    EXPECT_EQ(f->lblCount->text(), "3 requests");
    // With gUnifiedSections left alone, the section boxes are locked and only the first, X-ray, is
    // ticked.
    EXPECT_FALSE(f->picDept->isEnabled());
    EXPECT_TRUE(f->chkRev[0]->isChecked());
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(f->chkRev[i]->isChecked());
    // No row has been chosen yet, so there is nothing for these buttons to act on.
    for (QPushButton* b : {f->cmdProcess, f->cmdCancelRequest, f->cmdPrint})
        EXPECT_FALSE(b->isEnabled());
    // isHidden() reads the widget's own flag, so the check holds whether or not the window is on
    // screen.
    EXPECT_TRUE(f->cmdAccept->isHidden());

    f->chooseRow(rowOf(*f, "XR260102"));
    const auto row = f->currentRequest();
    // Stops the test here if no row is current, before the optional is dereferenced below.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->cell(ColHospNum), "H000005");
    EXPECT_EQ(row->cell(ColIdNum), "260002");
    EXPECT_EQ(row->cell(ColLastName), "NAVARRO");
    EXPECT_EQ(row->cell(ColItemID), "XR002");
    EXPECT_EQ(row->cell(ColProcedure), "CHEST PA/LATERAL");
    EXPECT_EQ(row->cell(ColCivilStatus), "3");
    EXPECT_EQ(row->cell(ColRoom), "ICU-2");
    EXPECT_EQ(row->cell(ColPatientType), "I");
    EXPECT_EQ(row->cell(ColStation), "ICU");
    EXPECT_EQ(row->cell(ColRevenueID), "XR");
    EXPECT_GT(row->cell(ColAge).toInt(), 70);
    EXPECT_EQ(f->lblPatientName->text(), "NAVARRO, PEDRO CASTRO");
    EXPECT_EQ(f->lblRoom->text(), "ICU-2 / ICU");
    EXPECT_EQ(f->lblDiagnosis->text(), "Post-intubation check");
    EXPECT_TRUE(f->cmdProcess->isEnabled());
    EXPECT_TRUE(f->cmdAccept->isHidden());

    // A credit-memo request is recognised, not processed.
    f->chooseRow(rowOf(*f, "XR260104"));
    EXPECT_FALSE(f->cmdAccept->isHidden());
    EXPECT_FALSE(f->cmdProcess->isEnabled());
    EXPECT_TRUE(f->cmdCancelRequest->isEnabled());
    EXPECT_TRUE(f->cmdPrint->isEnabled());
}

TEST_F(WardQueue, AllSectionsFilterByTheTickedSectionsWithAVisibleCount)
{
    session().gUnifiedSections = true;
    // A request for a revenue id no section has never shows.
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID,"
              " RequestDate) VALUES ('ZZ000001', '260001', 'H000001', 'ZZ', 'ZZ001', ?)",
              {db().serverNow()});
    auto f = queue();
    EXPECT_TRUE(f->picDept->isEnabled());
    const QStringList all = shown(*f);
    EXPECT_EQ(all.size(), 9) << all.join(",").toStdString();
    EXPECT_FALSE(all.contains("ZZ000001"));
    // The ZZ request is loaded and counted in the total but matches no section box, hence 9 of 10.
    EXPECT_EQ(f->lblCount->text(), "9 of 10 requests shown");

    // Unticking X-ray hides its rows without reading the queue again, and
    // becomes the workstation's default.
    db().exec("DELETE FROM STATION..tbNurseCommunicationFile WHERE RevenueID = 'CT'");
    // The CT request is already gone from the table, so CT260101 still being listed below proves
    // the filter works on the rows held in memory.
    f->chkRev[0]->click();
    QStringList left = shown(*f);
    EXPECT_EQ(left, (QStringList{"US260101", "CT260101", "US260102", "MM260101"}));
    // Five X-ray rows drop out of the nine; the total stays 10 because hidden rows are still held.
    EXPECT_EQ(f->lblCount->text(), "4 of 10 requests shown");
    auto again = queue();
    EXPECT_FALSE(again->chkRev[0]->isChecked());
    // A new window reads the table afresh, so the deleted CT request is now missing as well.
    EXPECT_EQ(shown(*again), (QStringList{"US260101", "US260102", "MM260101"}));

    // No box ticked: nothing shows, the grid and the buttons are off.
    for (QCheckBox* box : f->chkRev)
        if (box->isChecked())
            box->click();
    EXPECT_EQ(f->visibleRows(), 0);
    EXPECT_FALSE(f->grdRequest->isEnabled());
    EXPECT_FALSE(f->cmdProcess->isEnabled());
    EXPECT_EQ(f->lblCount->text(), "0 of 10 requests shown");
}

TEST_F(WardQueue, PrintedRowsAreColouredAndAnUnknownSectionCodeIsReported)
{
    db().exec("UPDATE STATION..tbNurseLogBook SET RequestPrintDate = ? WHERE RequestNum = 'XR260102'",
              {db().serverNow()});
    auto f = queue();
    const QAbstractItemModel* m = f->grdRequest->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const bool printed = m->index(r, ColRequestNum).data().toString() == "XR260102";
        // Comparing two booleans checks both directions: the printed row has the colour and no
        // other row does.
        EXPECT_EQ(m->index(r, ColIdNum).data(Qt::BackgroundRole).value<QColor>() == printedRowColour(), printed);
    }

    session().gSectionCode = "NOSUCH";
    // Empties the recorded messages so that the single one expected below can only come from this
    // load.
    ui_->clear();
    f->LoadPendingRequests();
    EXPECT_EQ(ui_->messages().size(), 1);
    // The failed load leaves the five X-ray rows from the first load in the grid.
    EXPECT_EQ(f->visibleRows(), 5); // what it held
}

} // namespace
} // namespace talvir::test

namespace talvir::test {
namespace {

// The in-patient save closes ward requests only while the queue is open:
// after the clerk closes it, the same exam entered from the main window
// leaves the ward's request waiting.
TEST_F(WardQueue, ClosingTheQueueLeavesTheWardRequestsToTheirOwnSaves)
{
    ward::registerWardScreens();
    ui_->onModal("frmNursingRequest", [](QWidget* w) {
        w->show(); // the queue loads as it is shown
        EXPECT_EQ(session().gFromPendingRequest, "1");
        click(child<QPushButton>(w, "cmdClose"));
        return 0;
    });
    ui::openScreen("frmNursingRequest");
    // Proves the handler ran; otherwise its expectations would have been skipped silently.
    EXPECT_EQ(ui_->modalCount("frmNursingRequest"), 1);
    EXPECT_EQ(session().gFromPendingRequest, "0");

    EXPECT_TRUE(wardsChestStaysWaitingAfterEntry());
}

TEST_F(WardQueue, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    session().gUnifiedSections = true;
    frmNursingRequest f;
    f.resize(1366, 700);
    f.show();
    settleForGrab();
    f.chooseRow(1);
    settleForGrab();
    f.grab().save(dir + "/ward-01-queue.png");
    f.chkRev[0]->click();
    f.chooseRow(0);
    // This only opens the reason frame for the picture; the request is revoked by a separate
    // confirmation.
    f.cmdCancelRequest_Click();
    settleForGrab();
    f.grab().save(dir + "/ward-02-filtered-revoke.png");
    // Ticks X-ray again, because the requests chosen next are X-ray rows that the filter would
    // hide.
    f.chkRev[0]->click();
    // Must be registered before cmdProcess_Click() opens the entry window; returning 0 ends it as
    // rejected.
    ui_->onModal("frmInPatient", [&](QWidget* w) {
        w->resize(1366, 760);
        w->show();
        settleForGrab();
        w->grab().save(dir + "/ward-03-processing.png");
        return 0;
    });
    f.chooseRow(rowOf(f, "XR260102"));
    f.cmdProcess_Click();
    // A credit memo in the way: the memo becomes the current row.
    f.chooseRow(rowOf(f, "XR260101"));
    f.cmdProcess_Click();
    settleForGrab();
    f.grab().save(dir + "/ward-04-credit-memo-first.png");
}

} // namespace
} // namespace talvir::test
