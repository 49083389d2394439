/*
 * Drives result entry windows much as a user does and checks the window, the recorded messages and
 * the database rows after each step. A window is opened by its screen name with a request number
 * handed over. Drafts are saved through the button or F5; verified results go through saveVerified
 * with the window's own values and stamp, and resultSaved then tells that window about the new
 * state. Several tests keep two windows on one request, since the stamp each holds decides whether
 * its next save is taken. Answers to questions are queued before the click that raises them.
 */
#include "platform/ui/screens.h"
#include "resultentry/frmresultentry.h"
#include "resultentry_fixture.h"
#include "suite/components.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableWidget>
#include <QTextEdit>

using namespace talvir;
using namespace talvir::test;

namespace {

// Makes the screen known by name and clears away windows a test leaves open, since open() hands
// out plain pointers that no test has to delete.
class ResultForm : public ResultEntryFixture {
  protected:
    void SetUp() override
    {
        ResultEntryFixture::SetUp();
        resultentry::registerResultEntryScreens();
        // The clerk logged in by the base set-up has no verify right, so the session is given it
        // here, after that login. The 1 is the edit limit named in the message of a locked window.
        session().gRightVerifyResult = true;
        session().gResultEdit = 1;
    }
    void TearDown() override
    {
        // Windows go before the base tear-down, so none outlives the fixture it was opened on.
        // topLevelWidgets() returns a list of its own, which deleting a window does not change.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmResultEntry*>(w))
                delete w;
        ResultEntryFixture::TearDown();
    }

    // The form as the worklist opens it, by name.
    frmResultEntry* open(const QString& requestNum)
    {
        // openScreen gives back no pointer, so the new window is found by comparing the top-level
        // widgets before and after. Two windows on one request look alike; being absent from this
        // set is what tells the second from the first.
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            before.insert(w);
        ui::ScreenCall call;
        call.handOver = {{"RequestNum", requestNum}, {"RequestStatus", "X"}};
        ui::openScreen("frmResultEntry", call);
        // A result of 1 means the window opened; a request the section does not have leaves it at
        // 0.
        EXPECT_EQ(call.result, 1) << requestNum.toStdString();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmResultEntry*>(w); f && !before.contains(w))
                return f;
        // Callers check for null with ASSERT_TRUE before they touch the form.
        return nullptr;
    }
};

TEST_F(ResultForm, OpensTheRequestHandedOverWithItsPatient)
{
    frmResultEntry* f = open("1001");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->txtPatientName->text(), "SANTOS, JUAN PEREZ");
    EXPECT_EQ(f->txtHospitalNo->text(), "H0001");
    // Only the sex is compared; the age in front of the slash is left open.
    EXPECT_TRUE(f->txtAgeSex->text().endsWith(" / M")) << f->txtAgeSex->text().toStdString();
    // Street, town and province are joined; the zip code 1100 that givenPatient stores is not
    // shown.
    EXPECT_EQ(f->txtPatientAddress->text(), "45 Mabini St., Quezon City, Metro Manila");
    EXPECT_EQ(f->txtTransNum->text(), "1001");
    EXPECT_EQ(f->RequestStatus(), "X");
    EXPECT_EQ(f->windowTitle(), "SANTOS, JUAN PEREZ - [ CHEST PA ]");
    EXPECT_TRUE(f->cmdSave->isEnabled());
    EXPECT_TRUE(f->cmdPrint1->isEnabled());
    EXPECT_FALSE(f->cmdDirectPrintVerify->isEnabled());
}

TEST_F(ResultForm, ARequestTheSectionDoesNotHaveOpensNoWindow)
{
    ui::ScreenCall call;
    call.handOver = {{"RequestNum", "9999"}};
    ui::openScreen("frmResultEntry", call);
    EXPECT_EQ(call.result, 0);
    // deleteLater() waits for an event loop, which a test does not run, so the pending deletions
    // are carried out here. A window that still exists afterwards must at least be hidden.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmResultEntry*>(w) && w->isVisible());
}

// The first draft creates the result, the next updates it; a draft writes
// no version.
TEST_F(ResultForm, DraftSavesCreateThenUpdateTheResult)
{
    frmResultEntry* f = open("1001");
    ASSERT_TRUE(f);
    write(f, "Both lung fields are clear.");
    f->cmdSave->click();
    EXPECT_EQ(ui_->messages().last(), "Draft result has been successfully saved!");
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 1);
    // The request came in with status X; the first saved draft turns it to Y in the window.
    EXPECT_EQ(f->RequestStatus(), "Y");
    // The window now knows that a result is stored, so its next save is an update. The row count
    // staying at 1 after F5 confirms it.
    EXPECT_TRUE(f->saveCount().exists);

    // F5 in the editor saves the draft as the button does.
    f->txtInterpretation->setPlainText("Both lung fields are clear. Heart is not enlarged.");
    // The key is sent to the editor and not to the window, as that is where the focus is while
    // typing.
    QTest::keyClick(f->txtInterpretation, Qt::Key_F5);
    EXPECT_EQ(ui_->messages().last(), "Draft result has been successfully saved!");
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 1);
    EXPECT_EQ(resultValue("1001", "PlainText").toString(), "Both lung fields are clear. Heart is not enlarged.");
    EXPECT_EQ(count("RADIOLOGY..tbXrResultHistory", "1001"), 0);
}

TEST_F(ResultForm, ADraftNeedsRadiologistTechnologistAndText)
{
    frmResultEntry* f = open("1001");
    ASSERT_TRUE(f);
    // write() fills in radiologist and technologist, so the text is the one thing missing.
    write(f, "");
    f->cmdSave->click();
    EXPECT_EQ(ui_->messages().last(),
              "No result has been inputed. Please input result and continue saving the result.");
    // With the id gone and part of a name left, the save has to ask for the radiologist and can
    // search by what was typed.
    f->txtRadioID->clear();
    f->txtRadiologist->setText("CRU");
    f->txtInterpretation->setPlainText("text");
    ui_->clear();
    f->cmdSave->click();
    // The message, then the radiologist picker with the radiologists found.
    EXPECT_EQ(ui_->messages().value(0), "Please fill up the entry for the RADIOLOGIST.");
    EXPECT_TRUE(f->pctDoctors->isVisible());
    // CRU fits CRUZ and neither LIM nor GARCIA, so the grid holds one row.
    ASSERT_EQ(f->grdDoctors->rowCount(), 1);
    f->grdDoctors->setCurrentCell(0, 1);
    // Emitting the signal stands in for a mouse double-click and needs no screen position.
    emit f->grdDoctors->cellDoubleClicked(0, 1);
    EXPECT_EQ(f->txtRadioID->text(), "DR001");
    // Picking the radiologist fills the box but does not resume the save: nothing has been stored.
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 0);
}

// Two windows on one request: the second save is refused and its text stays.
TEST_F(ResultForm, ASaveOfAnotherWindowIsNeverOverwritten)
{
    // Both windows open before either saves, so both believe that no result exists. The first save
    // makes that untrue for the second window, whose stamp is now out of date.
    frmResultEntry* a = open("1001");
    frmResultEntry* b = open("1001");
    ASSERT_TRUE(a && b && a != b);
    write(a, "From the first window.");
    a->cmdSave->click();
    write(b, "From the second window.");
    b->cmdSave->click();
    EXPECT_EQ(resultValue("1001", "PlainText").toString(), "From the first window.");
    EXPECT_EQ(b->txtInterpretation->toPlainText(), "From the second window.");
    // The wording of the refusal is left open; it just must not be the success message.
    EXPECT_NE(ui_->messages().last(), "Draft result has been successfully saved!");
}

// Loading another request leaves nothing of the first one behind.
TEST_F(ResultForm, LoadingAnotherRequestResetsEveryPieceOfRequestState)
{
    frmResultEntry* f = open("1001");
    ASSERT_TRUE(f);
    write(f, "First patient's result.");
    // These three are set because write() does not touch them, so a leftover could not be hidden
    // by the second write() further down.
    f->txtRadioID2->setText("DR002");
    f->txtFileNo->setText("XR-77");
    f->cboEquipment->setCurrentIndex(f->cboEquipment->count() - 1);
    f->cmdSave->click();
    ASSERT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 1);

    // Loads into the same window, unlike open(), which makes a new one.
    ASSERT_TRUE(f->LoadRequestByNumber("1003"));
    EXPECT_EQ(f->txtHospitalNo->text(), "H0002");
    EXPECT_EQ(f->txtPatientName->text(), "REYES, ANA");
    EXPECT_EQ(f->RequestStatus(), "X");
    EXPECT_FALSE(f->saveCount().exists);
    EXPECT_TRUE(f->txtInterpretation->toPlainText().isEmpty());
    EXPECT_TRUE(f->txtRadioID2->text().isEmpty());
    // Compared by difference, since what matters is that the first patient's number is gone,
    // whatever the box now holds.
    EXPECT_NE(f->txtFileNo->text(), "XR-77");
    // These are the values the next save would write, so a leftover that no box shows would still
    // turn up here.
    const resultentry::ResultValues v = f->resultValues();
    EXPECT_EQ(v.requestNum, "1003");
    EXPECT_EQ(v.hospNum, "H0002");
    EXPECT_TRUE(v.coRadiologistId[0].isEmpty());
    EXPECT_TRUE(v.equipmentCode.isEmpty());

    write(f, "Second patient's result.");
    f->cmdSave->click();
    // Both rows are read after the second save: it must have gone to 1003 and left 1001 as it was.
    EXPECT_EQ(resultValue("1001", "PlainText").toString(), "First patient's result.");
    EXPECT_EQ(resultValue("1003", "PlainText").toString(), "Second patient's result.");
}

TEST_F(ResultForm, ClosingAsksBeforeUnsavedTextIsDropped)
{
    frmResultEntry* f = open("1001");
    ASSERT_TRUE(f);
    // Becomes null when the window is deleted, which the plain pointer f could not show.
    QPointer<frmResultEntry> guard(f);
    write(f, "Typed, not saved.");
    // Queued before the click, because the question is answered as soon as it is raised.
    ui_->answer(ui::Answer::No);
    f->cmdClose->click();
    EXPECT_EQ(ui_->messages().last(),
              "The text typed since the last save is not saved. Do you want to exit result entry?");
    EXPECT_EQ(ui_->lastMessage()->defaultButton, ui::Answer::No) << "Enter keeps editing: nothing typed is lost";
    EXPECT_TRUE(ui_->lastMessage()->settles) << "a key typed ahead answers it";
    EXPECT_TRUE(f->isVisible());

    // Saved, then typed again: still asked.
    f->cmdSave->click();
    // The save above settled the first text; this change after it has to count as unsaved again.
    f->txtInterpretation->append("More.");
    ui_->clear();
    ui_->answer(ui::Answer::No);
    f->cmdClose->click();
    EXPECT_EQ(ui_->messages().value(0),
              "The text typed since the last save is not saved. Do you want to exit result entry?");
    EXPECT_TRUE(f->isVisible());

    // Nothing is unsaved after this, so closing raises no message and the window goes. Its
    // deletion is deferred, hence sendPostedEvents before the pointer is checked.
    f->cmdSave->click();
    ui_->clear();
    f->cmdClose->click();
    EXPECT_TRUE(ui_->messages().isEmpty());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

// The edit limit of a verified result, with two windows on it: each verify
// goes through the window's own values and stamp, as its commands do.
TEST_F(ResultForm, TheEditLimitHoldsAcrossTwoWindows)
{
    // The last number is the edit limit. Edits are taken while the count is not above it: the
    // first edit finds count 0, the second finds 1, the third finds 2 and is refused.
    resultentry::Verification byCruz{"E4001", "JOSE LIM CRUZ", false, 1};
    frmResultEntry* first = open("1001");
    ASSERT_TRUE(first);
    write(first, "Verified once.");
    // saveVerified writes the row; resultSaved hands the outcome to the window, which then holds
    // the new stamp. Without the second step the window would fall behind its own save.
    first->resultSaved(resultentry::saveVerified(db(), first->resultValues(), first->saveCount(), byCruz));
    EXPECT_EQ(first->grdVersions->rowCount(), 1);

    // Two windows open the verified result (edit count 0, limit 1).
    frmResultEntry* a = open("1001");
    frmResultEntry* b = open("1001");
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->cmdSave->isEnabled()); // no draft over a verified result
    EXPECT_TRUE(a->cmdSaveVerify->isEnabled());
    a->txtInterpretation->setPlainText("Edited in window A.");
    a->resultSaved(resultentry::saveVerified(db(), a->resultValues(), a->saveCount(), byCruz));
    b->txtInterpretation->setPlainText("Edited in window B.");
    // The count is 1 here, which the limit still allows, as A's next edit shows. B is refused
    // because A has saved since B was opened.
    EXPECT_THROW(resultentry::saveVerified(db(), b->resultValues(), b->saveCount(), byCruz),
                 resultentry::ResultSaveRefused);
    EXPECT_EQ(resultValue("1001", "PlainText").toString(), "Edited in window A.");

    // A's second edit is within the limit (count 1 = limit); the third is not.
    a->txtInterpretation->setPlainText("Edited again in window A.");
    a->resultSaved(resultentry::saveVerified(db(), a->resultValues(), a->saveCount(), byCruz));
    a->txtInterpretation->setPlainText("Once too often.");
    EXPECT_THROW(resultentry::saveVerified(db(), a->resultValues(), a->saveCount(), byCruz),
                 resultentry::ResultSaveRefused);
    // One version for the first verify and one for each of A's two accepted edits; the refused
    // saves added none.
    EXPECT_EQ(a->grdVersions->rowCount(), 3);

    // A window opened now is locked and says why.
    ui_->clear();
    frmResultEntry* late = open("1001");
    ASSERT_TRUE(late);
    // The lock is applied on opening, so the user learns of the limit before typing anything.
    EXPECT_TRUE(late->txtInterpretation->isReadOnly());
    EXPECT_FALSE(late->cmdSaveVerify->isEnabled());
    EXPECT_EQ(ui_->messages().value(0), "Cannot edit verified result more than 1 times.");
}

// A draft never replaces a verified result, whatever the window thought.
TEST_F(ResultForm, ADraftOverAVerifiedResultIsRefusedAndTheTextKept)
{
    frmResultEntry* f = open("1002");
    ASSERT_TRUE(f);
    write(f, "Draft first.");
    f->cmdSave->click();
    resultentry::Verification byCruz{"E4001", "JOSE LIM CRUZ", false, 1};
    // Opened after the draft was saved, so this window loads its text and radiologist and can
    // verify without write().
    frmResultEntry* other = open("1002");
    ASSERT_TRUE(other);
    other->resultSaved(resultentry::saveVerified(db(), other->resultValues(), other->saveCount(), byCruz));
    f->txtInterpretation->setPlainText("A later draft.");
    // This window was loaded before the verify and its button still works, so the refusal has to
    // come from the save itself and not from a disabled button.
    f->cmdSave->click();
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "A later draft.");
    EXPECT_FALSE(resultValue("1002", "VerifyByID").toString().isEmpty());
    // The verified text equals the draft, because the other window verified what it had loaded.
    EXPECT_EQ(resultValue("1002", "PlainText").toString(), "Draft first.");
}

TEST_F(ResultForm, AVersionDoubleClickedReplacesTheEditorText)
{
    // A limit of 5 keeps the edit limit out of the way of the second verify.
    resultentry::Verification byCruz{"E4001", "JOSE LIM CRUZ", false, 5};
    frmResultEntry* f = open("1001");
    ASSERT_TRUE(f);
    write(f, "First wording.");
    f->resultSaved(resultentry::saveVerified(db(), f->resultValues(), f->saveCount(), byCruz));
    f->txtInterpretation->setPlainText("Second wording.");
    f->resultSaved(resultentry::saveVerified(db(), f->resultValues(), f->saveCount(), byCruz));
    ASSERT_EQ(f->grdVersions->rowCount(), 2);
    // The row is looked up by the version number in column 1, so the test does not depend on how
    // the grid is sorted.
    int firstRow = -1;
    for (int r = 0; r < 2; ++r)
        if (f->grdVersions->item(r, 1)->text() == "1")
            firstRow = r;
    ASSERT_GE(firstRow, 0);
    emit f->grdVersions->cellDoubleClicked(firstRow, 1);
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "First wording.");
}

TEST_F(ResultForm, PreviousResultsListThePatientsOtherResults)
{
    frmResultEntry* f = open("1001");
    ASSERT_TRUE(f);
    write(f, "Chest result.");
    // A draft is enough for the result to be listed; it need not be verified.
    f->cmdSave->click();
    frmResultEntry* g = open("1002");
    ASSERT_TRUE(g);
    ui_->clear();
    g->cmdPreviousresult->click();
    // Requests 1001 and 1002 belong to the same patient, and just 1001 has a result, so one row is
    // expected.
    ASSERT_EQ(g->grdList->rowCount(), 1);
    EXPECT_EQ(g->grdList->item(0, 1)->text(), "1001");
    emit g->grdList->cellDoubleClicked(0, 1);
    EXPECT_EQ(g->txtViewPrevInterpret->toPlainText(), "Chest result.");

    // Another patient has none.
    frmResultEntry* h = open("1003");
    ASSERT_TRUE(h);
    ui_->clear();
    h->cmdPreviousresult->click();
    EXPECT_EQ(h->grdList->rowCount(), 0);
    EXPECT_EQ(ui_->messages().value(0), "No data found!");
}

// The result table's boxes run row by row through the 28 cells and are
// stored with the request.
TEST_F(ResultForm, TheResultTableIsStoredWithTheRequest)
{
    frmResultEntry* f = open("1001");
    ASSERT_TRUE(f);
    f->cmdResultTable->click();
    EXPECT_TRUE(f->fraResultTable->isVisible());
    EXPECT_EQ(f->txtHead1->text(), "LEFT KIDNEY");
    EXPECT_EQ(f->findChild<QLineEdit*>("txtFieldRow1")->text(), "Length");
    // Cells count from 0 in rows of four, which makes seven rows of the 28. Row 2, column 2 is
    // therefore 1 * 4 + 1 = 5.
    f->findChild<QLineEdit*>("txtResultGrid_5")->setText("10.2");
    // This click stores the table and closes the frame; the draft itself is never saved in this
    // test.
    f->lblUpdate->click();
    EXPECT_FALSE(f->fraResultTable->isVisible());

    // A new window has to read the table from the database, so the value cannot be left over from
    // the first window's boxes.
    frmResultEntry* again = open("1001");
    ASSERT_TRUE(again);
    again->cmdResultTable->click();
    // Cell 5 is row 2, column 2.
    EXPECT_EQ(again->txtResultGrid[resultentry::gridCell(2, 2)]->text(), "10.2");
}

TEST_F(ResultForm, TheClinicalHistoryFillsTheHeader)
{
    // The history hangs on IdNum A100, which requests 1001 and 1002 share. The imaging reason is
    // left empty on purpose, to bring out the fallback.
    db().exec("INSERT INTO RADIOLOGY..tbRadioBriefHistory (IdNum, ChiefComplaint, AdmDiagnosis, ImagingReason,"
              " SurgicalReason) VALUES ('A100', 'COUGH', 'PNEUMONIA', '', 'APPENDECTOMY 2010')");
    frmResultEntry* f = open("1001");
    ASSERT_TRUE(f);
    // No imaging reason kept: the chief complaint stands in.
    EXPECT_EQ(f->txtReason->text(), "COUGH");
    EXPECT_EQ(f->txtAdmDiagnosis->text(), "PNEUMONIA");
    EXPECT_EQ(f->txtSurgical->toPlainText(), "APPENDECTOMY 2010");

    db().exec("UPDATE RADIOLOGY..tbRadioBriefHistory SET ImagingReason = 'RULE OUT PNEUMONIA'");
    // Opened after the update, as the header is filled on loading. With an imaging reason present,
    // the chief complaint is no longer used.
    frmResultEntry* again = open("1002");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->txtReason->text(), "RULE OUT PNEUMONIA");
    // Another patient's history is not shown.
    frmResultEntry* other = open("1003");
    // Request 1003 has IdNum O200 and so no history row: the reason stays empty, while the
    // surgical box shows a fixed sentence.
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->txtReason->text().isEmpty());
    EXPECT_EQ(other->txtSurgical->toPlainText(), "No Surgical History.");
}

TEST_F(ResultForm, TheFileNumberIsStoredForThePatient)
{
    frmResultEntry* f = open("1001");
    ASSERT_TRUE(f);
    ui_->clear();
    // The patient has no number yet and the box is empty, so there is nothing to save.
    f->cmdOk->click();
    EXPECT_EQ(ui_->messages().value(0), "No file number found!");

    ui_->answer(ui::Answer::No);
    // Qt ignores click() on a disabled button, so it is enabled here to make sure the question is
    // reached.
    f->CmdNewFileNo->setEnabled(true);
    f->CmdNewFileNo->click();
    EXPECT_TRUE(ui_->messages().contains("Do you want to generate a new File Number?"));
    EXPECT_EQ(ui_->messages().last(), "User cancelled the transaction!");

    f->txtFileNo->setText("XR-1001");
    ui_->clear();
    f->cmdOk->click();
    EXPECT_EQ(ui_->messages().value(0), "File Number Saved!");
    // The number is kept by section and patient, not by request, which is why request 1002 opens
    // with it below.
    EXPECT_EQ(db().scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR' AND HospNum = 'H0001'")
                  .toString(),
              "XR-1001");
    // The next request of the patient opens with it.
    frmResultEntry* next = open("1002");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->txtFileNo->text(), "XR-1001");
}

// Two windows drawing a new file number get two numbers, none skipped; a
// number is held by one patient of the series, and a typed one moves
// nothing in the series.
TEST_F(ResultForm, FileNumbersAreDrawnOnceEachAndHeldByOnePatient)
{
    // The table keeps the last number drawn, so after 41 the next one is 42.
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'XR-', 41)");
    const auto series = [this] {
        return db().scalar("SELECT FileNumber FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'").toInt();
    };
    const auto fileNumOf = [this](const char* hosp) {
        return db()
            .scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR' AND HospNum = ?", {hosp})
            .toString();
    };
    frmResultEntry* santos = open("1001");
    frmResultEntry* reyes = open("1003");
    ASSERT_TRUE(santos && reyes);
    // Both windows draw before either saves. The draw itself must therefore move the series, 41 to
    // 42 to 43; if saving moved it, both windows would show XR-42.
    for (frmResultEntry* f : {santos, reyes}) {
        f->CmdNewFileNo->setEnabled(true);
        f->CmdNewFileNo->click();
    }
    EXPECT_EQ(santos->txtFileNo->text(), "XR-42");
    EXPECT_EQ(reyes->txtFileNo->text(), "XR-43") << "the second window draws the next number";
    for (frmResultEntry* f : {santos, reyes})
        f->cmdOk->click();
    EXPECT_EQ(fileNumOf("H0001"), "XR-42");
    EXPECT_EQ(fileNumOf("H0002"), "XR-43");
    EXPECT_EQ(series(), 43) << "each number drawn once, none skipped";

    // Santos's number typed for Reyes: refused, naming the holder.
    ui_->clear();
    // XR-42 is already stored for the other patient, so the save is refused and Reyes keeps XR-43.
    reyes->txtFileNo->setText("XR-42");
    reyes->cmdOk->click();
    EXPECT_EQ(ui_->messages().value(0), "The file number was not saved. File number XR-42 belongs to SANTOS, JUAN "
                                        "PEREZ (H0001). Give this patient another number.");
    EXPECT_EQ(fileNumOf("H0002"), "XR-43");
    // A typed number of the patient's own moves nothing in the series.
    reyes->txtFileNo->setText("XR-7");
    reyes->cmdOk->click();
    EXPECT_EQ(fileNumOf("H0002"), "XR-7");
    EXPECT_EQ(series(), 43);
    // The result's own save refuses a number held by another patient as well.
    write(santos, "Clear lungs.");
    // XR-7 now belongs to Reyes. The refusal covers the whole save: no result row appears and
    // Santos keeps XR-42.
    santos->txtFileNo->setText("XR-7");
    santos->cmdSave->click();
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 0);
    EXPECT_EQ(fileNumOf("H0001"), "XR-42");
}

// The header shows what the request holds.
TEST_F(ResultForm, TheHeaderShowsWhatTheRequestHolds)
{
    // A doctor from outside the list: code "0" and the name written on the request.
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET DoctorName = 'DR. PEDRO OUTSIDE' WHERE RequestNum = '1003'");
    // The code and the name sit in different tables, so both rows of the request are changed.
    db().exec("UPDATE RADIOLOGY..tbXRRequest SET DoctorID = '0' WHERE RequestNum = '1003'");
    // Two separate cases: no status at all selects an option, while a status that is not in the
    // list selects none.
    db().exec("UPDATE PATIENT_DATA..tbMaster SET CivilStatus = NULL WHERE HospNum = 'H0002'");
    db().exec("UPDATE PATIENT_DATA..tbMaster SET CivilStatus = '7' WHERE HospNum = 'H0001'");
    frmResultEntry* outside = open("1003");
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->txtRefPhysician->text(), "DR. PEDRO OUTSIDE");
    EXPECT_TRUE(outside->optCivil[1]->isChecked()) << "no civil status: single";
    frmResultEntry* unknown = open("1001");
    ASSERT_TRUE(unknown);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(unknown->optCivil[size_t(i)]->isChecked()) << "a code the list does not know: none, " << i;
    EXPECT_EQ(unknown->optCivil[3]->text(), "Widow/er");

    // A new result gets the section's next control number, ten digits:
    // both windows expect the first, the save draws each its own and the
    // window then carries the number drawn.
    EXPECT_EQ(outside->txtControlNum->text(), "0000000001");
    EXPECT_EQ(unknown->txtControlNum->text(), "0000000001");
    write(outside, "Normal chest.");
    outside->cmdSave->click();
    // This window also showed number 1 when it opened, but 1003 was saved first and took it, so
    // this save draws 2.
    write(unknown, "Normal chest.");
    unknown->cmdSave->click();
    EXPECT_EQ(resultValue("1003", "ControlNum").toString(), "0000000001");
    EXPECT_EQ(resultValue("1001", "ControlNum").toString(), "0000000002");
    EXPECT_EQ(outside->txtControlNum->text(), "0000000001");
    EXPECT_EQ(unknown->txtControlNum->text(), "0000000002");
}

// A window keeps its section's settings while the program switches to
// another section: a save the section has the administrator confirm is
// confirmed even after the worklist opened a row of a section that does not.
TEST_F(ResultForm, TheWindowKeepsItsSectionsSettings)
{
    // Set up before the loop, so that a save which has to be confirmed finds its dialog in the
    // session.
    session().gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
    // Both directions are tried, so a window that merely read the current session setting would
    // fail in each turn.
    for (const bool openedWithConfirmation : {true, false}) {
        SCOPED_TRACE(openedWithConfirmation ? "opened confirming saves" : "opened without confirmation");
        // Each turn judges by whether a result exists, so it must start without one.
        db().exec("DELETE FROM RADIOLOGY..tbXRResult");
        // Set before opening, because the window takes the setting over at that moment; the flip
        // after open() must not reach it.
        session().gLoginID = openedWithConfirmation;
        frmResultEntry* f = open("1001");
        ASSERT_TRUE(f);
        session().gLoginID = !openedWithConfirmation; // the other section's setting
        bool asked = false;
        ui_->onModal("frmAdminPassword", [&asked](QWidget*) {
            asked = true;
            return 0; // cancelled
        });
        write(f, "Normal chest.");
        f->cmdSave->click();
        EXPECT_EQ(asked, openedWithConfirmation) << ui_->messages().join("\n").toStdString();
        // The dialog is cancelled, so a window that asks stores nothing and PlainText is null; one
        // that does not ask stores its text.
        EXPECT_EQ(resultValue("1001", "PlainText").isNull(), openedWithConfirmation);
        // Each turn ends with its window gone, so the next one is opened under the setting then in
        // force.
        delete f;
    }
    // The last turn opened with false and flipped the setting to true, so it is put back.
    session().gLoginID = false;
}

// A radiologist's laptop (1366x768 less a task bar) shows the whole window
// with its buttons.
TEST_F(ResultForm, TheWindowFitsALaptopScreen)
{
    // The room left is 768 - 70 = 698 pixels high.
    const QSize room(1366, 768 - 70);
    frmResultEntry* f = open("1001");
    ASSERT_TRUE(f);
    // Lets pending layout and show events run, so that the sizes measured are the final ones.
    QCoreApplication::processEvents();
    // The minimum size is checked besides the current one: a window whose layout needs more room
    // could not be made to fit by hand.
    EXPECT_LE(f->minimumSizeHint().height(), room.height());
    EXPECT_LE(f->minimumSizeHint().width(), room.width());
    EXPECT_LE(f->height(), room.height());
    EXPECT_LE(f->width(), room.width());
    // The lower edge of each button is mapped into window coordinates, which also holds for
    // buttons nested in frames.
    for (QPushButton* b : {f->cmdSave, f->cmdSaveVerify, f->cmdClose})
        EXPECT_LE(b->mapTo(f, QPoint(0, b->height())).y(), room.height()) << b->objectName().toStdString();
}

// Pictures of result entry for a person to look at; taken only when
// TALVIR_SCREENSHOT_DIR names a folder (run under a real display).
TEST_F(ResultForm, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    // GTEST_SKIP returns from the test, so an ordinary run opens no window here.
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    // Lets the window settle before the grab, then saves it under the given name as a png in the
    // folder.
    const auto shoot = [&](QWidget* form, const QString& name) {
        settleForGrab();
        form->grab().save(dir + "/" + name + ".png");
    };
    // Gives the patient a stored result on 1001, so that the list of previous results opened from
    // 1002 has a row to show.
    frmResultEntry* earlier = open("1001");
    ASSERT_TRUE(earlier);
    write(earlier, "Both lung fields are clear.\nThe heart is not enlarged.\n\nIMPRESSION:\nNormal chest.");
    earlier->cmdSave->click();
    earlier->close();

    frmResultEntry* f = open("1002");
    ASSERT_TRUE(f);
    // A fixed size keeps the pictures comparable from run to run.
    f->resize(1180, 690);
    write(f, "The lumbar vertebrae are of normal height and alignment.\nThe disc spaces are preserved.\n\n"
             "IMPRESSION:\nNormal lumbosacral spine.");
    shoot(f, "result-01-entry");
    f->cmdOptions->click();
    shoot(f, "result-02-options");
    // A second click on the same button puts the options away again. The panels are likewise
    // hidden after their picture, so that they do not cover the next one.
    f->cmdOptions->click();
    f->cmdPreviousresult->click();
    shoot(f, "result-03-previous-results");
    emit f->grdList->cellDoubleClicked(0, 1);
    shoot(f, "result-04-previous-result");
    f->pctPreviousResults->hide();
    f->cmdResultTable->click();
    shoot(f, "result-05-result-table");
    f->fraResultTable->hide();
    f->txtRadiologist->setText("C");
    f->cmdRadiologist->click();
    shoot(f, "result-06-radiologist-picker");
    f->pctDoctors->hide();
    f->txtRadTech->setText("");
    f->cmdRadCode->click();
    shoot(f, "result-07-radtech-picker");
    f->pctDoctors->hide();
    f->txtRadiologist->setFocus();
    // Pressing Control in the radiologist's box brings up the panel for additional radiologists.
    QTest::keyClick(f->txtRadiologist, Qt::Key_Control);
    shoot(f, "result-08-additional-radiologists");
    f->picAdditionalRad->hide();
    f->cmdOptions->click();
    f->cmdSupplies->click();
    shoot(f, "result-09-supplies");
}

} // namespace
