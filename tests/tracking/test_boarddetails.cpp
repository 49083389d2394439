/*
 * Drives the request status board the way a clerk does and checks what its detail panels store:
 * procedure times, the reason a request has no result, and clinical details. Each test lays down
 * the day's data, opens the board on one request through boardOn(), calls the panel's handlers and
 * then reads the database, so that screen and stored row are checked apart. The section of the
 * chosen row has to decide where a value goes, which is why two tests list every section together.
 */
#include "platform/base/failure.h"
#include "tracking/boarddetails.h"
#include "tracking/frmrequeststatus.h"
#include "board_fixture.h"
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace talvir::test {
namespace {

using namespace tracking;

class BoardDetails : public BoardFixture {
  protected:
    // Chooses row after row until the request number matches, and leaves that row chosen, since
    // the click handlers called next act on it. With no match it records a failure and still
    // returns the form, never null.
    std::unique_ptr<frmRequestStatus> boardOn(const char* requestNum)
    {
        auto f = std::make_unique<frmRequestStatus>();
        f->show();
        // Both ends of the range are the fixture's day, set before LoadRequests so that the rows
        // come from that day.
        f->dtStartDate->setDate(day());
        f->DTEndDate->setDate(day());
        f->LoadRequests();
        for (int r = 0; r < f->visibleRows(); ++r) {
            f->chooseRow(r);
            if (f->currentRow()->cell(ColRequestNum) == QLatin1String(requestNum))
                return f;
        }
        ADD_FAILURE() << "no row " << requestNum;
        return f;
    }
    // Filters on the request number alone, so a row saved under the wrong deptid is still returned
    // and a second row shows in the size.
    db::Result times(const char* requestNum)
    {
        return db().query("SELECT deptid, StartDate, DateandTime FROM RADIOLOGY..tbRadioDateofProcedureDone"
                          " WHERE RequestNum = ?",
                          {requestNum});
    }
};

TEST_F(BoardDetails, ProcedureTimesAreKeptUnderTheRowsOwnSectionNumber)
{
    givenDay();
    session().gUnifiedSections = true; // the clerk works in X-ray; the row is CT's
    auto f = boardOn("TB0007");
    f->mnuDateandTime_Click();
    ASSERT_TRUE(f->frmDatetime->isVisibleTo(f.get()));
    // Nothing saved yet: the server's time in all four pickers.
    EXPECT_EQ(f->dtBeginDate->date(), QDate(2026, 12, 12));
    f->dtBeginDate->setDate(day());
    // The 33 seconds must not survive: 14:05:33 is expected back as 14:05:00, in the table and in
    // the reopened picker.
    f->dtBeginTime->setTime(QTime(14, 5, 33));
    f->dtReportDate->setDate(day());
    f->dtReportTime->setTime(QTime(14, 40));
    f->cmdOk_Click();
    EXPECT_FALSE(f->frmDatetime->isVisibleTo(f.get()));
    const db::Result r = times("TB0007");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r.first().text("deptid"), "1"); // CT scan, as result entry numbers it
    EXPECT_EQ(r.first().dateTime("StartDate"), QDateTime(day(), QTime(14, 5)));
    EXPECT_EQ(r.first().dateTime("DateandTime"), QDateTime(day(), QTime(14, 40)));

    // Opening again shows what was saved; a start after the end is refused
    // and the saved times stay.
    f->mnuDateandTime_Click();
    EXPECT_EQ(f->dtBeginTime->time(), QTime(14, 5));
    EXPECT_EQ(f->dtReportTime->time(), QTime(14, 40));
    // Only the start changes: 15:00 is past the saved end of 14:40.
    f->dtBeginTime->setTime(QTime(15, 0));
    f->cmdOk_Click();
    EXPECT_EQ(ui_->lastMessage()->text, "The procedure cannot start after it ended.");
    EXPECT_TRUE(f->frmDatetime->isVisibleTo(f.get()));
    EXPECT_EQ(times("TB0007").first().dateTime("StartDate"), QDateTime(day(), QTime(14, 5)));
    // The rule also holds without the panel: saveProcedureTimes throws by itself.
    EXPECT_THROW(saveProcedureTimes(db(), "TB0007", "1", "H000005",
                                    {QDateTime(day(), QTime(15, 0)), QDateTime(day(), QTime(14, 0))}),
                 Failure);
}

TEST_F(BoardDetails, AReasonWithoutResultGoesToTheRowsSectionAndADraftHasNone)
{
    givenDay();
    session().gUnifiedSections = true;
    auto f = boardOn("TB0007");
    f->lblNoResult_Click();
    ASSERT_TRUE(f->fraNoResult->isVisibleTo(f.get()));
    EXPECT_EQ(f->txtRefNum->text(), "C9007S");
    // The apostrophe would end a quoted SQL literal, so it has to come back intact.
    f->txtCancelReason->setText("Patient's claustrophobia");
    f->lblUpdateWoResult_Click();
    EXPECT_FALSE(f->fraNoResult->isVisibleTo(f.get()));
    EXPECT_TRUE(f->txtCancelReason->text().isEmpty());
    EXPECT_EQ(db().scalar("SELECT CancelReason FROM RADIOLOGY..tbCTRequest WHERE RequestNum = 'TB0007'").toString(),
              "Patient's claustrophobia");
    // Updating emptied the box, so the text seen now was loaded from the saved row.
    f->lblNoResult_Click();
    EXPECT_EQ(f->txtCancelReason->text(), "Patient's claustrophobia");
    f->lblCancelNoResult->click();

    // A draft result has no reason to give.
    auto g = boardOn("TB0002");
    g->lblNoResult_Click();
    EXPECT_FALSE(g->fraNoResult->isVisibleTo(g.get()));
}

TEST_F(BoardDetails, ClinicalDetailsAreKeptPerRequestAndTheLatestShows)
{
    givenDay();
    // TB0004 keeps this value to the end, as the control for the edits made to TB0001 of the same
    // patient.
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET ContrastMedia = 'Omnipaque' WHERE RequestNum = 'TB0004'");
    // Entered with the request, no correction yet: the visit's complaint
    // and history fill the empty boxes, the patient's telephone the contact.
    ClinicalDetails c = loadClinicalDetails(db(), "TB0004", "H000001", "260001");
    EXPECT_EQ(c.media, "Omnipaque");
    EXPECT_EQ(c.particular, "Cough and fever");
    EXPECT_EQ(c.relevant, "Smoker, 40 pack-years");

    auto f = boardOn("TB0001");
    f->lblOpenAddInfo_Click();
    ASSERT_TRUE(f->frmAddInfo->isVisibleTo(f.get()));
    f->frmAddInfo->txtMedia->setText("Iohexol 50 ml");
    f->frmAddInfo->txtParticular->setText("R/O pneumonia");
    // Closing the panel is what saves; no other call comes between the typing and the reload.
    f->lblCloseAddInfo_Click();
    EXPECT_FALSE(f->frmAddInfo->isVisibleTo(f.get()));
    EXPECT_EQ(loadClinicalDetails(db(), "TB0001", "H000001", "260001").media, "Iohexol 50 ml");
    // The same patient's other request keeps its own details.
    EXPECT_EQ(loadClinicalDetails(db(), "TB0004", "H000001", "260001").media, "Omnipaque");
    // A second correction replaces the first.
    f->lblOpenAddInfo_Click();
    EXPECT_EQ(f->frmAddInfo->txtParticular->text(), "R/O pneumonia");
    f->frmAddInfo->txtMedia->setText("none");
    f->lblCloseAddInfo_Click();
    EXPECT_EQ(loadClinicalDetails(db(), "TB0001", "H000001", "260001").media, "none");
    // Two saves for TB0001 leave one row, and TB0004 adds none, its media still coming from the
    // request.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioRequestFormDiag WHERE HospNum = 'H000001'"), 1);
}

} // namespace
} // namespace talvir::test
