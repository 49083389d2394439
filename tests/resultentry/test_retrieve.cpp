/*
 * Checks the retrieve form from its plain rules up to whole saves. The first tests need no
 * database: they compare button states, the plan behind each button, and the text made from
 * findings and diagnoses. The fixture then stores a verified chest result and a draft spine result
 * of one admission, opens the form through the screen registry, and lets each test type, click and
 * read back the rows. A save writes the result first and the form's other rows through a hook in
 * the same transaction, so several tests look for what remains after a refusal or a failure. Forms
 * are held in a QPointer because a successful save may close and delete them.
 */
#include "platform/base/failure.h"
#include "platform/reports/export.h"
#include "platform/reports/runner.h"
#include "platform/ui/screens.h"
#include "resultentry/resultprinting.h"
#include "resultentry/frmretrieve.h"
#include "resultentry/retrieve.h"
#include "verify_fixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

using namespace talvir;
using namespace talvir::resultentry;
using namespace talvir::test;

namespace {

// --- Without a database -------------------------------------------------------------

TEST(RetrieveButtons, OneFunctionOfStatusRightsEditLimitAndVerification)
{
    struct Case {
        const char* what;
        // The values go by position: result loaded, result right, verify right, verified, edits
        // made, edit limit. With {true, true, true, true, 3, 3} a result edited three times under
        // a limit of three can still be edited once more, while 4 of 3 locks the editor.
        RetrieveFacts facts;
        RetrieveButtons buttons;
    };
    // save, print, printVisible, saveVerify, printVerify, printOnly, direct, coded, previousVisible, editorLocked
    const Case cases[] = {
        {"nothing loaded", {false, true, true, false, 0, 3}, {false, false, true, false, false, false, false, false, false, true}},
        {"draft, all rights", {true, true, true, false, 0, 3}, {true, true, true, true, true, true, true, true, false, false}},
        {"draft, no verify right of one's own", {true, true, false, false, 0, 3},
         {false, false, true, true, true, true, true, true, false, false}},
        {"draft, no result right", {true, false, true, false, 0, 3},
         {false, false, true, false, false, false, false, true, false, false}},
        {"verified, within the limit", {true, true, true, true, 2, 3},
         {false, false, false, true, true, true, true, false, true, false}},
        {"verified, edited as often as allowed still once more", {true, true, true, true, 3, 3},
         {false, false, false, true, true, true, true, false, true, false}},
        {"verified, limit passed", {true, true, true, true, 4, 3},
         {false, false, false, false, false, true, false, false, true, true}},
        {"verified, limit passed, no result right", {true, false, true, true, 4, 3},
         {false, false, false, false, false, false, false, false, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(retrieveButtons(c.facts), c.buttons) << c.what;
}

// A plan holds what a button does about a missing radiologist, how it saves and prints, and which
// action it logs. A draft merely asks about the radiologist, whereas a verification refuses to go
// on without one.
TEST(RetrieveRoads, TheSitesRoadsWithADraftThatAsksAndTheFormsOwnWords)
{
    EXPECT_EQ(retrievePlan(RetrieveButton::SaveDraft).radiologist, RadiologistCheck::Ask);
    EXPECT_EQ(retrievePlan(RetrieveButton::SaveVerify).radiologist, RadiologistCheck::Refuse);
    EXPECT_EQ(retrievePlan(RetrieveButton::SavePrint).print, PrintStep::Viewer) << "whatever the formatted setting";
    EXPECT_EQ(retrievePlan(RetrieveButton::SavePrint).log, BusinessAction::SavePrintEditedResult);
    EXPECT_EQ(retrievePlan(RetrieveButton::DirectPrintVerify).print, PrintStep::AtOnce);
    EXPECT_EQ(retrievePlan(RetrieveButton::PrintOnly).save, SaveStep::None);
    // The hospital number is given with blanks around it and appears trimmed in the phrase. A
    // button whose phrase or saved message is empty, such as Print Only here, has nothing to log
    // or say.
    EXPECT_EQ(retrieveActionPhrase(RetrieveButton::SaveVerify, " H1 "),
              "Click Save and Verify Retrieve and Inquiry Result: H1; ");
    EXPECT_EQ(retrieveActionPhrase(RetrieveButton::SavePrint, "H1"), "Click Save and Print Exam Result of H1; ");
    EXPECT_EQ(retrieveActionPhrase(RetrieveButton::PrintOnly, "H1"), "");
    EXPECT_EQ(retrieveSavedMessage(RetrieveButton::SaveDraft), "Result saved successfully.");
    EXPECT_EQ(retrieveSavedMessage(RetrieveButton::PrintVerify), "");
}

TEST(RetrieveText, FindingsAndTheDiagnosisSummary)
{
    // Findings are seven flags counted from 0, so setting index 2 puts the 1 in the third place of
    // the stored text.
    Findings two{};
    two[2] = true;
    EXPECT_EQ(findingsText(two), "0|0|1|0|0|0|0");
    EXPECT_EQ(findingsOf("0|0|1|0|0|0|0"), two);
    EXPECT_EQ(findingsOf(""), Findings{}) << "empty counts as none";
    EXPECT_EQ(findingsOf("0|0|0|1"), findingsOf("0|0|0|1|0|0|0")) << "missing parts are clear";
    // A part ticks its box just when it is exactly 1: in "2|1|x" the 2 and the x are read as clear
    // and the four missing parts are added as 0.
    EXPECT_EQ(findingsText(findingsOf("2|1|x")), "0|1|0|0|0|0|0");

    // A part that is empty or blank leaves out its label as well, so a complaint of one blank
    // gives a summary without ChiefComplaint, and three empty parts give an empty string.
    const struct {
        const char *nurse, *complaint, *diagnosis, *summary;
    } cases[] = {
        {"For chest", "Cough", "Pneumonia", "NurseRemarks: For chest; ChiefComplaint: Cough; Admission Diagnosis: Pneumonia;"},
        {"For chest", " ", "Pneumonia", "NurseRemarks: For chest; Admission Diagnosis: Pneumonia;"},
        {"", "", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(diagnosisSummary(c.nurse, c.complaint, c.diagnosis), c.summary);
}

// --- The form over the database ----------------------------------------------------

// The X-ray section: SANTOS (H0001, male, admission A100) has a verified chest
// X-ray (1001) with remarks, category 2, two diagnosis codes and procedure
// times, and a draft spine X-ray (1002) without any; the code list holds
// codes for either sex, one for women only and one for men only. The
// section verifies by fingerprint; E4001 (DR001) has enrolled fingers.
class RetrieveForm : public VerifyFixture {
  protected:
    // The order matters: the base prepares the database and session, the screens are registered
    // because open() finds the form by name, and the rights and edit limit are set before any form
    // is opened.
    void SetUp() override
    {
        VerifyFixture::SetUp();
        registerResultEntryScreens();
        auto& s = session();
        s.gRightVerifyResult = true;
        s.gVerifyByFingerPrint = true;
        s.gResultEdit = 3;
        db().exec("INSERT INTO BUILD_FILE..tbICDDiagMain (Code, Description, Sex) VALUES"
                  " ('J18.9', 'Pneumonia, unspecified organism', ''), ('R05', 'Cough', ''),"
                  " ('I10', 'Essential (primary) hypertension', ''), ('N83.20', 'Unspecified ovarian cysts', 'F'),"
                  " ('N40.0', 'Benign prostatic hyperplasia', 'M')");
        // The chest result is saved over db() with the verifier simply named, so no finger is
        // needed to prepare it. This first verification leaves the edit count at 0 and one version
        // in the history.
        Verification by;
        by.verifierId = "E4001";
        ResultValues chest = valuesFor("1001", "Patchy infiltrates, right lower lobe.");
        chest.remarks = "Compare with last year's film.";
        saveVerified(db(), chest, stampOf("1001"), by);
        db().exec("UPDATE RADIOLOGY..tbXRResult SET Findings = '0|0|1|0|0|0|0' WHERE RequestNum = '1001'");
        // Diagnosis codes belong to the admission, not to the request. Both results are of A100,
        // so the spine draft shows these codes as well.
        db().exec("INSERT INTO RADIOLOGY..tbXRICD10 (IDNum, dept, RowNo, DiagnosisID) VALUES ('A100', 'XR', 0, 'J18.9'),"
                  " ('A100', 'XR', 1, 'R05')");
        db().exec("UPDATE RADIOLOGY..tbRadioDateofProcedureDone SET StartDate = ?, DateandTime = ?"
                  " WHERE RequestNum = '1001'",
                  {QDateTime(QDate(2026, 3, 2), QTime(9, 20)), QDateTime(QDate(2026, 3, 2), QTime(9, 35))});
        saveDraft(db(), valuesFor("1002", "Spine draft."), stampOf("1002"));
        // Removes the procedure times of the draft, so that a test can see how the form shows
        // times that were not recorded.
        db().exec("DELETE FROM RADIOLOGY..tbRadioDateofProcedureDone WHERE RequestNum = '1002'");
        // Messages from the preparation are dropped, so a test sees those of its own actions.
        ui_->clear();
    }
    // Forms that a refusal or failed save kept open are deleted before the base fixture takes down
    // what they were using.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmResultEntry*>(w))
                delete w;
        VerifyFixture::TearDown();
    }

    // Returns the form this call opened, or null when the screen was refused. The windows present
    // beforehand are remembered, because an earlier form may still exist and would otherwise be
    // found in its place.
    frmRetrieve* open(const QString& requestNum)
    {
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            before.insert(w);
        ui::ScreenCall call;
        call.handOver = {{"RequestNum", requestNum}};
        ui::openScreen("frmRetrieve", call);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmRetrieve*>(w); f && !before.contains(w) && f->isVisible())
                return f;
        return nullptr;
    }

    // The code typed and the owner of the finger are given apart, so a test can offer E4001's code
    // with E4002's finger. The handler has to be set before the button that opens the scan dialog
    // is clicked.
    void fingerOf(const QString& typedCode, const QString& person, const QString& finger = "RI")
    {
        ui_->onModal("frmFingerPrintScan", [=, this](QWidget* form) {
            typeInto(child<QLineEdit>(form, "txtUserID"), typedCode);
            reader_->placeFinger(person, finger);
            return static_cast<QDialog*>(form)->result();
        });
    }

    // The codes come in row order, so a comparison checks their sequence as well as their
    // presence.
    QStringList codesOf(const QString& admission)
    {
        QStringList codes;
        for (const auto& r : db().query("SELECT DiagnosisID FROM RADIOLOGY..tbXRICD10 WHERE IDNum = ? ORDER BY RowNo",
                                        {admission}))
            codes << r.text("DiagnosisID");
        return codes;
    }
    // Each stored version of a result is one history row, so a rise of one means that a save added
    // a version.
    int versions(const QString& requestNum) { return count("RADIOLOGY..tbXrResultHistory", requestNum); }
};

TEST_F(RetrieveForm, LoadsTheSavedResultWithItsRemarksFindingsCodesAndTimes)
{
    // A chief complaint is stored as well, so that a form filling its remarks from the wrong
    // source would show "Cough for a week".
    db().exec("INSERT INTO RADIOLOGY..tbRadioBriefHistory (IdNum, ChiefComplaint, AdmDiagnosis) VALUES ('A100',"
              " 'Cough for a week', 'Pneumonia')");
    QPointer<frmRetrieve> f = open("1001");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->objectName(), "frmRetrieve");
    EXPECT_EQ(f->txtInterpretation->objectName(), "txtInterpret");
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "Patchy infiltrates, right lower lobe.");
    EXPECT_EQ(f->rtfRemarks->toPlainText(), "Compare with last year's film.") << "the stored remarks, not the complaint";
    EXPECT_TRUE(f->chkFindings[2]->isChecked());
    EXPECT_EQ(f->txtICDCode[0]->text(), "J18.9");
    EXPECT_EQ(f->txtICDDescription[1]->text(), "Cough");
    EXPECT_EQ(f->dtStartDate->dateTime(), QDateTime(QDate(2026, 3, 2), QTime(9, 20)));
    EXPECT_TRUE(f->lblRemarks->text().startsWith("Verified by: ")) << f->lblRemarks->text().toStdString();
    // These states match the table's row for a verified result within its limit: Save is disabled
    // and Print hidden, while the verify buttons stay usable.
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_FALSE(f->cmdPrint->isVisible());
    EXPECT_TRUE(f->cmdSaveVerify->isEnabled());
    EXPECT_TRUE(f->cmdDirectPrintVerify->isEnabled());

    // A version recalled brings back its text and its remarks.
    f->txtInterpretation->setPlainText("Typed over.");
    f->rtfRemarks->setPlainText("Typed over too.");
    ASSERT_EQ(f->grdVersions->rowCount(), 1);
    // The version's double-click is sent as a signal. It restores remarks as well as text, so both
    // were typed over above.
    emit f->grdVersions->cellDoubleClicked(0, 1);
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "Patchy infiltrates, right lower lobe.");
    EXPECT_EQ(f->rtfRemarks->toPlainText(), "Compare with last year's film.");

    // Another result by surname: everything of the first is reset, no time
    // is invented, the rows hold only this admission's codes (none here).
    QString searched;
    // Takes the place of the search screen: it notes the surname handed over and answers with the
    // spine request at once.
    ui::registerScreen("ModFunc.PickResultCode", [&](ui::ScreenCall& c) {
        searched = c.handOver.value("SearchCriteria").toString();
        c.reply = {{"RequestNum", "1002"}};
    });
    // Both requests share admission A100, so its codes are deleted. A code still shown after the
    // switch would then be a leftover of the first result.
    db().exec("DELETE FROM RADIOLOGY..tbXRICD10");
    // The recalled version made the editor match the stored text again, so the form changes to the
    // other result without asking about unsaved text.
    pressKey(f->txtSname, Qt::Key_Return);
    EXPECT_EQ(searched, "SANTOS");
    EXPECT_EQ(f->txtTransNo->text(), "1002");
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "Spine draft.");
    EXPECT_EQ(f->rtfRemarks->toPlainText(), "");
    EXPECT_FALSE(f->chkFindings[2]->isChecked());
    EXPECT_EQ(f->txtICDCode[0]->text(), "") << "the rows are cleared before a load";
    // A date box can't be empty, so its minimum value serves as "not recorded". Showing the
    // current time would look like a real procedure time and could be saved as one.
    EXPECT_EQ(f->dtStartDate->dateTime(), f->dtStartDate->minimumDateTime()) << "shown as not recorded";
    EXPECT_EQ(f->lblRemarks->text(), "");
    EXPECT_TRUE(f->cmdSave->isEnabled());
    EXPECT_TRUE(f->cmdPrint->isVisible());
}

// Another result picked by surname over text typed and not saved: the
// question names the request, No is its default and no key typed ahead
// answers it; No keeps the text and the result shown, Yes opens the other.
TEST_F(RetrieveForm, PickingAnotherResultOverUnsavedTextAsksNoTheDefault)
{
    QPointer<frmRetrieve> f = open("1001");
    ASSERT_TRUE(f);
    ui::registerScreen("ModFunc.PickResultCode", [](ui::ScreenCall& c) { c.reply = {{"RequestNum", "1002"}}; });
    f->txtInterpretation->setPlainText("Typed over, not saved.");
    // Cleared so that the last message can only come from the pick that follows. No answer is
    // queued for it, which makes the question take its default.
    ui_->clear();
    pressKey(f->txtSname, Qt::Key_Return); // the default answer
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->text, "The text typed here is not saved. Open request 1002 and drop it?");
    EXPECT_EQ(ui_->lastMessage()->defaultButton, ui::Answer::No) << "Enter keeps the text";
    EXPECT_TRUE(ui_->lastMessage()->settles) << "a key typed ahead answers it";
    EXPECT_EQ(f->txtTransNo->text(), "1001");
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "Typed over, not saved.");

    ui_->answer(ui::Answer::Yes);
    // The same key with Yes queued replaces the typed text, so the first refusal left the form
    // ready for another pick.
    pressKey(f->txtSname, Qt::Key_Return);
    EXPECT_EQ(f->txtTransNo->text(), "1002");
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "Spine draft.");
}

// Both printouts carry the stored remarks and the ticked BI-RADS category
// (the plain one with apostrophes as backquotes, as its print row always
// had them); a result with the placeholder remarks and no category prints
// neither.
TEST_F(RetrieveForm, ThePrintedResultCarriesTheRemarksAndTheBiradsCategory)
{
    // The row's values go by position: 19 is the remarks and 27 the findings. The same flags are
    // also written to the print table under user E4001, where the plain report finds them.
    const StagedPrint chest = stageResultPrint(db(), "XRAY", "1001", std::nullopt, "E4001", PrintKind::Direct);
    EXPECT_EQ(chest.row.values.value(19), "Compare with last year`s film.");
    EXPECT_EQ(chest.row.values.value(27), "0|0|1|0|0|0|0");
    EXPECT_EQ(db().scalar("SELECT Flags FROM RADIOLOGY..tbRadioResult WHERE UserID = 'E4001'").toString(),
              "0|0|1|0|0|0|0");

    // The checks on the staged row above have already run, so without the tool just the reading of
    // the finished pages is skipped.
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Exports the filled report to a PDF in a temporary folder and has pdftotext write its text to
    // standard output. simplified() turns line breaks and runs of blanks into single blanks, so a
    // heading and the text below it can be matched as one phrase. The folder goes when the lambda
    // returns.
    auto printed = [&](const QString& file, const QVariantList& values) {
        QTemporaryDir dir;
        auto report = reports::openReportFile(file, db());
        reports::logOnTables(*report, "RADIOLOGY");
        reports::fillParameters(*report, values, false);
        const QString pdf = dir.filePath("result.pdf");
        reports::exportDocument(report->document(), reports::ExportFormat::Pdf, pdf);
        QProcess p;
        p.start(tool, {pdf, "-"});
        p.waitForFinished(30000);
        // The PDF's font joins "fi" and "fl" into ligatures.
        return QString::fromUtf8(p.readAllStandardOutput())
            .replace(QChar(0xFB01), "fi")
            .replace(QChar(0xFB02), "fl")
            .simplified();
    };
    // The plain report is found by the staged user and admission, so it needs stageResultPrint
    // first. The formatted one below takes the request number and is filled from the stored
    // result.
    auto plain = [&](const StagedPrint& staged) {
        return printed(resultReportPath(), {"X-RAY", "Hospital", "Address", staged.user, staged.admNum, QVariant()});
    };
    auto formatted = [&](const char* request) {
        return printed(formattedReportPath(), {request, "XR", "", "Hospital", "Address", "JLC", "A100", QVariant()});
    };
    struct Case {
        const char* what;
        QString text, remarks;
    };
    // Both texts are made here, before the spine result is staged. That staging uses the same user
    // E4001, and the plain report is looked up by user.
    const Case withBoth[] = {{"plain", plain(chest), "REMARKS Compare with last year`s film."},
                             {"formatted", formatted("1001"), "REMARKS Compare with last year's film."}};
    for (const Case& c : withBoth) {
        EXPECT_TRUE(c.text.contains(c.remarks)) << c.what << ": " << c.text.toStdString();
        EXPECT_TRUE(c.text.contains("Category 2 - Benign finding")) << c.what << ": " << c.text.toStdString();
        EXPECT_FALSE(c.text.contains("Category 1")) << c.what;
    }

    const StagedPrint spine = stageResultPrint(db(), "XRAY", "1002", std::nullopt, "E4001", PrintKind::Direct);
    // All seven flags are clear, and then the category heading must be missing too, not just its
    // value.
    EXPECT_EQ(spine.row.values.value(27), "0|0|0|0|0|0|0");
    for (const auto& [what, text] : {std::pair{"plain", plain(spine)}, std::pair{"formatted", formatted("1002")}}) {
        EXPECT_TRUE(text.contains("Spine draft.")) << what << ": " << text.toStdString();
        EXPECT_FALSE(text.contains("REMARKS")) << what << ": " << text.toStdString();
        EXPECT_FALSE(text.contains("Category")) << what << ": " << text.toStdString();
    }
}

TEST_F(RetrieveForm, ASectionOtherThanXrayCtAndUltrasoundIsRefused)
{
    // The code, number and revenue id are changed together, so the session describes one
    // consistent section when the form judges it.
    auto& s = session();
    s.gSectionCode = "MRI";
    s.gSectionNumber = "4";
    s.gSectionRevenueId = "MR";
    EXPECT_FALSE(open("1001"));
    EXPECT_TRUE(ui_->messages().join("|").contains("X-ray, CT scan and ultrasound results only"));
}

// Changes one value in each place a save writes to: text, remarks, category, diagnosis codes,
// second radiologist and end time. Reopening then shows whether the form reads back what it wrote,
// which a look at the rows alone would not prove.
TEST_F(RetrieveForm, SaveAndVerifyWritesEverythingInOneTransactionAndReadsBackTheSame)
{
    QPointer<frmRetrieve> f = open("1001");
    ASSERT_TRUE(f);
    f->txtInterpretation->setPlainText("Amended: right lower lobe pneumonia, improving.");
    f->rtfRemarks->setPlainText("Follow-up in two weeks.");
    // Category 2 is unticked first, because ticking a second one while another stands is refused.
    click(f->chkFindings[2]);
    click(f->chkFindings[3]);
    f->txtICDCode[1]->setText("I10");
    f->txtICDCode[2]->setText("J18.9"); // a repeat is kept once
    f->txtRadioID2->setText("DR002");
    f->DTEndDate->setDateTime(QDateTime(QDate(2026, 3, 2), QTime(9, 50)));
    const int before = versions("1001");
    fingerOf("E4001", "E4001");
    click(f->cmdSaveVerify);
    // A successful save closes the form, and it may already be deleted. The pointer is tested
    // first because QPointer turns null when its object goes.
    EXPECT_TRUE(!f || !f->isVisible()) << ui_->messages().join("|").toStdString();
    EXPECT_EQ(resultValue("1001", "PlainText").toString(), "Amended: right lower lobe pneumonia, improving.");
    EXPECT_EQ(resultValue("1001", "Remarks").toString(), "Follow-up in two weeks.");
    EXPECT_EQ(resultValue("1001", "Findings").toString(), "0|0|0|1|0|0|0");
    // The first verification counted 0, so this one makes 1, and the unchanged one further down
    // makes 2.
    EXPECT_EQ(resultValue("1001", "EditCount").toInt(), 1);
    EXPECT_EQ(resultValue("1001", "Verifier1").toString(), "E4001");
    EXPECT_EQ(resultValue("1001", "CoRadiologistID").toString(), "DR002");
    EXPECT_EQ(versions("1001"), before + 1) << "the text changed";
    // Three rows were filled, J18.9, I10 and J18.9 again. The repeat is dropped and the first
    // occurrence keeps its place.
    EXPECT_EQ(codesOf("A100"), QStringList({"J18.9", "I10"}));
    EXPECT_EQ(db().scalar("SELECT DateandTime FROM RADIOLOGY..tbRadioDateofProcedureDone WHERE RequestNum = '1001'")
                  .toDateTime(),
              QDateTime(QDate(2026, 3, 2), QTime(9, 50)));

    // Reopened: the same values; verified again unchanged, no version but the edit counted.
    QPointer<frmRetrieve> g = open("1001");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->rtfRemarks->toPlainText(), "Follow-up in two weeks.");
    EXPECT_TRUE(g->chkFindings[3]->isChecked());
    EXPECT_EQ(g->txtICDCode[1]->text(), "I10");
    EXPECT_EQ(g->txtRadioID2->text(), "DR002");
    EXPECT_EQ(g->DTEndDate->dateTime(), QDateTime(QDate(2026, 3, 2), QTime(9, 50)));
    fingerOf("E4001", "E4001");
    click(g->cmdSaveVerify);
    // A version records a change of the text and the edit count records each renewed verification,
    // so the two may drift apart. Here versions stay at one more while the count rises to 2.
    EXPECT_EQ(versions("1001"), before + 1) << "verified unchanged: no version";
    EXPECT_EQ(resultValue("1001", "EditCount").toInt(), 2);
    EXPECT_EQ(resultValue("1001", "Remarks").toString(), "Follow-up in two weeks.");
}

// Three refusals in the order the checks are made: no radiologist, a finger that doesn't match the
// code, and a proven verifier who isn't the result's radiologist. After the last one the form
// still shows the text and the stored row is unchanged.
TEST_F(RetrieveForm, VerifyRefusalsKeepTheFormAndItsText)
{
    QPointer<frmRetrieve> f = open("1001");
    ASSERT_TRUE(f);
    f->txtInterpretation->setPlainText("Edited.");

    f->txtRadioID->clear();
    click(f->cmdPrintVerify);
    EXPECT_EQ(ui_->modalCount("frmFingerPrintScan"), 0) << "no radiologist: no fingerprint asked";
    EXPECT_TRUE(ui_->messages().contains("Please fill up the entry for the RADIOLOGIST."));

    f->txtRadioID->setText("DR001");
    fingerOf("E4001", "E4002"); // someone else's finger
    click(f->cmdDirectPrintVerify);
    EXPECT_TRUE(ui_->messages().contains("Fingerprint is not accepted. Unable to continue verifying the result."));

    session().gResultUpdateOnlyByRadiologist = true;
    f->close(); // the rule is the section's, taken when a window opens
    ui_->answer(ui::Answer::Yes);
    QPointer<frmRetrieve> g = open("1001");
    ASSERT_TRUE(g);
    g->txtInterpretation->setPlainText("Edited by Dr. Lim.");
    g->txtRadioID->setText("DR001");
    // E4002's finger is enrolled so that the proof succeeds. Otherwise the fingerprint would be
    // refused and the radiologist rule would not be reached.
    db().call("RADIOLOGY..spRadio_SaveFingerPrint",
              {"E4002", "RI", devices::SimulatedFingerprintReader::templateOf("E4002", "RI"), "E4001"});
    fingerOf("E4002", "E4002"); // a proven verifier, but not the result's radiologist
    click(g->cmdSaveVerify);
    EXPECT_TRUE(ui_->messages().last().contains("findings. Unable to continue")) << ui_->messages().last().toStdString();
    ASSERT_TRUE(g && g->isVisible());
    EXPECT_EQ(g->txtInterpretation->toPlainText(), "Edited by Dr. Lim.");
    EXPECT_EQ(resultValue("1001", "PlainText").toString(), "Patchy infiltrates, right lower lobe.");
    EXPECT_EQ(resultValue("1001", "EditCount").toInt(), 0);
}

// Shows two kinds of failure: a code refused before anything is written and an error in the middle
// of writing. After each the form stays open, and the same form then completes the save once the
// cause is gone.
TEST_F(RetrieveForm, AFailureMidwaySavesNothingAndKeepsTheForm)
{
    QPointer<frmRetrieve> f = open("1002");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->txtICDCode[1]->text(), "R05") << "the admission's codes show on each of its results";
    f->txtInterpretation->setPlainText("Spine amended.");
    f->rtfRemarks->setPlainText("Remark typed.");

    // A code refused before anything is written: one for women only, SANTOS is a man.
    f->txtICDCode[0]->setText("N83.20");
    click(f->cmdSave);
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_EQ(ui_->messages().last(), "ICD Code N83.20 is only applied to female patients...");

    // The diagnosis codes fail after the result row was written: all of it rolls back.
    f->txtICDCode[0]->setText("I10");
    // The codes are written after the result row, so taking their table away makes the save fail
    // with that row already changed in the open transaction.
    db().exec("ALTER TABLE RADIOLOGY..tbXRICD10 RENAME TO tbXRICD10_away");
    ui_->clear();
    click(f->cmdSave);
    ASSERT_TRUE(f && f->isVisible()) << "a failed save does not close";
    EXPECT_FALSE(ui_->messages().contains("Result saved successfully.")) << ui_->messages().join("|").toStdString();
    EXPECT_EQ(ui_->modalCount("frmReport"), 0);
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "Spine amended.");
    EXPECT_EQ(f->rtfRemarks->toPlainText(), "Remark typed.");
    EXPECT_EQ(resultValue("1002", "PlainText").toString(), "Spine draft.") << "the result row rolled back";
    // A draft saved without remarks stores the word "Remarks". Finding it here shows that the
    // typed remark was rolled back with the text.
    EXPECT_EQ(resultValue("1002", "Remarks").toString(), "Remarks");
    EXPECT_EQ(resultValue("1002", "Findings").toString(), "");
    // The log belongs to the same all-or-nothing rule, so a save that failed leaves no entry
    // saying it took place.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate"), 0);

    db().exec("ALTER TABLE RADIOLOGY..tbXRICD10_away RENAME TO tbXRICD10");
    click(f->chkFindings[5]);
    click(f->cmdSave);
    EXPECT_TRUE(ui_->messages().contains("Result saved successfully."));
    EXPECT_EQ(resultValue("1002", "PlainText").toString(), "Spine amended.");
    EXPECT_EQ(resultValue("1002", "Remarks").toString(), "Remark typed.");
    EXPECT_EQ(resultValue("1002", "Findings").toString(), "0|0|0|0|0|1|0");
    // Row 0 was changed from J18.9 to I10 while R05 in row 1 was left alone, so the stored list
    // keeps the untouched code in its place.
    EXPECT_EQ(codesOf("A100"), QStringList({"I10", "R05"}));
    EXPECT_TRUE(!f || !f->isVisible());
}

// A verified save of the form is a few statements (round trips to a
// department server), however many diagnosis codes it keeps: the codes are
// checked in one read and written in one insert, the verifier's rights and
// doctor record come with the stored result, a version is numbered in its
// own insert and the edit count rides on the rewrite.
TEST_F(RetrieveForm, AVerifiedSaveSendsFewStatementsWhateverItsCodes)
{
    // The limit is set far above the number of saves here, so that the edit count can't be what
    // refuses one of them.
    Verification by;
    by.verifierId = "E4001";
    by.editLimit = 100;
    // Saves request 1001 with the given text and codes, as the form would, and returns the number
    // of statements it took. A refused code leaves it by exception, which the last loop relies on.
    auto save = [&](const QString& text, const QStringList& codes) {
        ResultValues v = valuesFor("1001", text);
        v.remarks = "Follow-up film in two weeks.";
        RetrieveRows rows;
        rows.sectionNumber = "2";
        rows.requestNum = "1001";
        rows.hospNum = "H0001";
        rows.idNum = "A100";
        rows.revenueId = "XR";
        rows.patientSex = "M";
        rows.user = "E1001";
        rows.findings = "0|0|0|1|0|0|0";
        rows.codes = codes;
        // The hook takes a copy of the rows and receives the saving connection, so the codes are
        // written in the result's own transaction and undone with it.
        v.alsoWrite = [rows](db::Database& d) { writeRetrieveRows(d, rows); };
        const ResultStamp stamp = stampOf("1001");
        // The count starts after the stamp has been read, so the figure covers saveVerified and
        // nothing of the preparation.
        const quint64 before = db().statementsSent();
        saveVerified(db(), v, stamp, by);
        return db().statementsSent() - before;
    };
    const int versionsBefore = versions("1001");
    const quint64 oneCode = save("Amended once.", {"J18.9"});
    // Five entries become three codes: "i10" takes the list's spelling I10, the blank is skipped,
    // R05 and J18.9 follow, and the last I10 is dropped as a repeat.
    const quint64 fourCodes = save("Amended twice.", {"i10", "", "R05", "J18.9", "I10"});
    EXPECT_EQ(fourCodes, oneCode) << "each code costs no statement of its own";
    EXPECT_LE(oneCode, 14u);
    EXPECT_EQ(codesOf("A100"), QStringList({"I10", "R05", "J18.9"})) << "in order, the list's spelling, once each";
    EXPECT_EQ(resultValue("1001", "EditCount").toInt(), 2);
    EXPECT_EQ(resultValue("1001", "PlainText").toString(), "Amended twice.");
    EXPECT_EQ(versions("1001"), versionsBefore + 2);
    EXPECT_EQ(db().scalar("SELECT MAX(Version) FROM RADIOLOGY..tbXrResultHistory WHERE RequestNum = '1001'").toInt(),
              versionsBefore + 2)
        << "numbered after the last";
    EXPECT_EQ(db().scalar("SELECT Interpretation FROM RADIOLOGY..tbXrResultHistory WHERE RequestNum = '1001'"
                          " AND Version = ?",
                          {versionsBefore + 2})
                  .toString(),
              storedOfPlain("Amended twice."));
    // A code refused by the list or by the patient's sex still refuses the whole save.
    for (const char* refused : {"Z99", "N83.20"}) {
        // Z99 isn't on the list and N83.20 is for women while the patient is a man. I10 beside
        // them is valid, yet nothing of the save remains.
        EXPECT_THROW(save("Refused.", {"I10", refused}), Failure) << refused;
        EXPECT_EQ(resultValue("1001", "PlainText").toString(), "Amended twice.") << refused;
        EXPECT_EQ(codesOf("A100"), QStringList({"I10", "R05", "J18.9"})) << refused;
    }
}

// A save reads the stored result once, inside its transaction: the read
// that checks the window's stamp and the verifier also decides the release
// marks (an amended result is released no more, one saved unchanged keeps
// its marks), and a mark is cleared only where one stands.
TEST_F(RetrieveForm, ASaveReadsTheStoredResultOnceAndUnreleasesOnlyAnAmendment)
{
    Verification by;
    by.verifierId = "E4001";
    by.editLimit = 100;
    // The word boundary at the end keeps reads of tbXrResultHistory out of the count, since there
    // the name goes on after "Result".
    const QRegularExpression readsTheResult(QStringLiteral("FROM\\s+\\S*tbXRResult\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The rows build on each other. The first save changes the text and loses its marks, the
    // second repeats that text and keeps 1/1, the third changes an unreleased result and the
    // fourth repeats it, both with no marks to clear. Reordering them would change what counts as
    // an amendment.
    const struct {
        const char* text;
        bool released;
        const char* marks; // the result's and the request's after the save
    } cases[] = {
        {"Amended once.", true, "/"},
        {"Amended once.", true, "1/1"},
        {"Amended twice.", false, "/"},
        {"Amended twice.", false, "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.released ? " released" : ""));
        // Both the result and its request carry a release mark, so both are set or cleared to give
        // each case a known start.
        for (const char* table : {"RADIOLOGY..tbXRResult", "RADIOLOGY..tbRadiologyRequests"})
            db().exec(QStringLiteral("UPDATE %1 SET isReleased = ? WHERE RequestNum = '1001'").arg(table),
                      {c.released ? QVariant(QStringLiteral("1")) : QVariant()});
        ResultValues v = valuesFor("1001", c.text);
        v.remarks = "Follow-up film in two weeks.";
        // Read after the marks are set and before the observer is installed, so the stamp fits the
        // row as it stands and its own read isn't counted.
        const ResultStamp stamp = stampOf("1001");
        int reads = 0;
        db().setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (readsTheResult.match(sql).hasMatch())
                ++reads;
        });
        saveVerified(db(), v, stamp, by);
        // Removed before the checks below read the same table, and before the counter it refers to
        // goes out of scope.
        db().setStatementObserver({});
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(released("1001"), c.marks);
        EXPECT_EQ(resultValue("1001", "PlainText").toString(), c.text);
    }
}

TEST_F(RetrieveForm, TheDiagnosisRowsAndCategoriesCheckWhatIsTyped)
{
    QPointer<frmRetrieve> f = open("1002");
    ASSERT_TRUE(f);
    // The patient is male. A code that isn't listed or is for women stays in its box, in upper
    // case, with no description, while N40.0, for men, fills in its description.
    const struct {
        const char *typed, *message, *code, *description;
    } cases[] = {
        {"z99", "Item does not exists.\nICD-10 code Z99 is not on the code list.", "Z99", ""},
        {"n83.20", "ICD Code N83.20 is only applied to female patients...", "N83.20", ""},
        {"n40.0", "N40.0 - Benign prostatic hyperplasia", "N40.0", "Benign prostatic hyperplasia"},
    };
    for (const auto& c : cases) {
        ui_->clear();
        // Row 3 is used again for each case, so it is emptied first and the typed text isn't added
        // to the code before.
        f->txtICDCode[3]->clear();
        typeInto(f->txtICDCode[3], c.typed);
        pressKey(f->txtICDCode[3], Qt::Key_Return);
        EXPECT_EQ(ui_->messages().value(0), c.message) << c.typed;
        EXPECT_EQ(f->txtICDCode[3]->text(), c.code) << "typed upper case";
        EXPECT_EQ(f->txtICDDescription[3]->text(), c.description) << c.typed;
    }
    ui_->clear();
    click(f->chkFindings[4]);
    // With category 4 ticked, a click on 2 is undone and answered with a message. The first choice
    // stays, so a category has to be unticked before another can be chosen.
    click(f->chkFindings[2]);
    EXPECT_EQ(ui_->messages(), QStringList{"Choose only One"});
    EXPECT_TRUE(f->chkFindings[4]->isChecked());
    EXPECT_FALSE(f->chkFindings[2]->isChecked());
    click(f->chkIncludeFindings);
    EXPECT_FALSE(f->chkFindings[4]->isEnabled());
    EXPECT_TRUE(f->chkFindings[4]->isChecked()) << "greyed, still ticked";
}

// F7 is keyed to "Prev. Interpretation" and runs the previous results
// whatever the state of "Prev. Result"; F11 in a code box shows the row's
// whole description, which entering a description box toggles and leaving
// either box hides.
TEST_F(RetrieveForm, F7FollowsPrevInterpretationAndF11ShowsTheCodesDescription)
{
    QPointer<frmRetrieve> f = open("1001");
    ASSERT_TRUE(f);
    // The two buttons are set to opposite states, first one way and then the other, so the result
    // shows which of them F7 obeys.
    f->cmdPrevious->setEnabled(false);
    f->cmdPreviousresult->setEnabled(true);
    pressKey(f->txtInterpretation, Qt::Key_F7);
    EXPECT_TRUE(f->pctPreviousResults->isHidden()) << "Prev. Interpretation disabled: nothing";
    f->cmdPrevious->setEnabled(true);
    f->cmdPreviousresult->setEnabled(false);
    pressKey(f->txtInterpretation, Qt::Key_F7);
    EXPECT_FALSE(f->pctPreviousResults->isHidden()) << "Prev. Interpretation enabled: the previous results";

    const QString layout = f->cmdExpand->text();
    pressKey(f->txtICDCode[0], Qt::Key_F11);
    // isHidden() tells whether the widget itself was hidden, while isVisible() also depends on
    // every parent, such as a tab that isn't in front.
    EXPECT_FALSE(f->frmICD->isHidden());
    EXPECT_EQ(f->lblICD->text(), "Pneumonia, unspecified organism");
    EXPECT_EQ(f->cmdExpand->text(), layout) << "the layout stays";
    // Sends the focus event straight to the box, so the test doesn't depend on the desktop making
    // the window active.
    auto send = [](QWidget* w, QEvent::Type type) {
        QFocusEvent e(type);
        QApplication::sendEvent(w, &e);
    };
    send(f->txtICDCode[0], QEvent::FocusOut);
    EXPECT_TRUE(f->frmICD->isHidden());
    // Row 1 is entered here after row 0 was shown above, so the label must change to Cough and not
    // keep the earlier description.
    send(f->txtICDDescription[1], QEvent::FocusIn);
    EXPECT_FALSE(f->frmICD->isHidden());
    EXPECT_EQ(f->lblICD->text(), "Cough");
    send(f->txtICDDescription[1], QEvent::FocusOut);
    EXPECT_TRUE(f->frmICD->isHidden());
}

// The coded text chosen goes after three line breaks, by Enter or a double-click alike.
TEST_F(RetrieveForm, TheCodedTextGoesAfterThreeLineBreaks)
{
    // The texts have to be in the database before the form lists them.
    givenCodedTexts();
    QPointer<frmRetrieve> f = open("1002"); // a draft: a verified result takes no coded text
    ASSERT_TRUE(f);
    f->txtInterpretation->setPlainText("Typed.");
    click(f->cmdCoded);
    ASSERT_TRUE(f->pctInterpretations->isVisible());
    typeInto(f->txtInterpretSearch, "NORMAL SP");
    // The search must narrow the list to one row, because both the double-click and Enter below
    // act on the first row.
    ASSERT_EQ(f->grdInterpretations->rowCount(), 1);
    emit f->grdInterpretations->cellDoubleClicked(0, 1);
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "Typed.\n\n\nNormal spine.");
    EXPECT_EQ(f->txtInterpretationCode->text(), "3");
    click(f->cmdCoded);
    typeInto(f->txtInterpretSearch, "NORMAL SP");
    pressKey(f->grdInterpretations, Qt::Key_Return);
    // The second text follows the first after another three breaks, so the gap is put before each
    // inserted text whatever the editor already ends with.
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "Typed.\n\n\nNormal spine.\n\n\nNormal spine.");
}

// Pictures of the form and its tabs for a person to look at; taken only when
// TALVIR_SCREENSHOT_DIR names a folder.
TEST_F(RetrieveForm, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    // Lets the form settle before it is drawn, then saves it under the given name in the chosen
    // folder.
    const auto shoot = [&](QWidget* w, const QString& name) {
        settleForGrab();
        w->grab().save(dir + "/" + name + ".png");
    };
    QPointer<frmRetrieve> f = open("1001");
    ASSERT_TRUE(f);
    f->resize(1366, 740);
    shoot(f, "retrieve-01-form");
    f->tabResult->setCurrentIndex(1);
    shoot(f, "retrieve-02-remarks");
    f->tabResult->setCurrentIndex(2);
    shoot(f, "retrieve-03-diagnosis");
    f->tabResult->setCurrentIndex(0);
    click(f->cmdOptions);
    shoot(f, "retrieve-04-options");

    // Both printouts of the result, as PDFs.
    const StagedPrint staged = stageResultPrint(db(), "XRAY", "1001", std::nullopt, "E4001", PrintKind::Direct);
    const std::pair<QString, QVariantList> papers[] = {
        {resultReportPath(), {"X-RAY", "Hospital", "Address", staged.user, staged.admNum, QVariant()}},
        {formattedReportPath(), {"1001", "XR", "", "Hospital", "Address", "JLC", "A100", QDate(1958, 3, 14)}}};
    // The four pictures above used 01 to 04. The number is raised before use and padded to two
    // digits, so the printouts become 05 and 06.
    int n = 4;
    for (const auto& [file, values] : papers) {
        auto report = reports::openReportFile(file, db());
        reports::logOnTables(*report, "RADIOLOGY");
        reports::fillParameters(*report, values, false);
        reports::exportDocument(report->document(), reports::ExportFormat::Pdf,
                                QStringLiteral("%1/retrieve-%2-printout.pdf").arg(dir).arg(++n, 2, 10, QChar('0')));
    }
}

} // namespace
