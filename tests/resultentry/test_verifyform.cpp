/*
 * Works the result entry window through its own controls and checks what reaches the database, the
 * printer and the mail server. A test opens the window by name, writes a result, queues the
 * answers to coming questions and clicks a command; a finger, a password or a dialog then supplies
 * the verifier. Questions and dialogs run inside the click or key press that causes them, so
 * answers and onModal handlers must be in place beforehand. Session fields such as
 * gVerifyByFingerPrint choose the path and have to be set before the command is clicked.
 */
#include "common/modfunc_reports.h"
#include "common/spellcheck.h"
#include "platform/devices/simulatedfingerprint.h"
#include "platform/reports/frmreport.h"
#include "platform/reports/render.h"
#include "platform/ui/screens.h"
#include "resultentry/frmresultentry.h"
#include "resultentry/resultmail.h"
#include "resultentry/resultprinting.h"
#include "server/dictionary.h"
#include "server/users.h"
#include "support/smtpsink.h"
#include "support/waiting.h"
#include "users/identity.h"
#include "verify_fixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace talvir;
using namespace talvir::resultentry;
using namespace talvir::test;

namespace {

// The result window driven by its controls: the verify commands with the
// identity panels, the print and its release, the editor's aids.
class VerifyForm : public VerifyFixture {
  protected:
    // Registration comes before the first open(), which asks for the window by its name. The
    // verify right and the edit setting are given here so that the tests differ just in how the
    // identity is proven.
    void SetUp() override
    {
        VerifyFixture::SetUp();
        registerResultEntryScreens();
        session().gRightVerifyResult = true;
        session().gResultEdit = 1;
    }
    // Windows left over from a test are deleted before the base class takes away the fingerprint
    // reader and the report they may use. topLevelWidgets() hands back its own list, so deleting a
    // window does not disturb the loop.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmResultEntry*>(w))
                delete w;
        VerifyFixture::TearDown();
    }

    // The window as the worklist opens it, by name, with the result written.
    frmResultEntry* open(const QString& requestNum, const QString& status = "X")
    {
        // The windows present beforehand are remembered because the new one is found by
        // difference. A test may open a second result while its first window still exists, and
        // looking for the class alone could return the old one.
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            before.insert(w);
        ui::ScreenCall call;
        call.handOver = {{"RequestNum", requestNum}, {"RequestStatus", status}};
        ui::openScreen("frmResultEntry", call);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmResultEntry*>(w); f && !before.contains(w)) {
                // The window is shown and made active because the tests check visibility and
                // keyboard focus, and focus needs an active window.
                f->show();
                QApplication::setActiveWindow(f);
                return f;
            }
        // A missing window is recorded here and null is returned, so callers assert the pointer
        // before touching a control.
        ADD_FAILURE() << "no window for " << requestNum.toStdString();
        return nullptr;
    }
};

TEST_F(VerifyForm, SaveVerifyPrintOnTheFingerprintPanelPrintsAndThePrintReleases)
{
    session().gVerifyByFingerPrint = true;
    // A QPointer turns null when its window is deleted. Closing may delete the window or just hide
    // it, and the last check of the test accepts either.
    QPointer<frmResultEntry> f = open("1001");
    ASSERT_TRUE(f);
    write(f, "FINDINGS: Clear lungs.\nIMPRESSION: Normal chest.");
    // Queued before the click, since the command's question is asked and answered while the click
    // is still running.
    ui_->answer(ui::Answer::Yes);
    click(f->cmdPrintVerify);
    ASSERT_TRUE(f->pctFingerPrint->isVisible());
    EXPECT_EQ(f->txtUserID->text(), "E1001") << "the logged-in user's code to start from";
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 0) << "nothing is saved before the identity is proven";

    // Someone else's finger: refused, the panel stays.
    f->txtUserID->setText("E4001");
    reader_->placeFinger("E4002", "RI");
    EXPECT_EQ(f->lblEvents->text(), "Cannot continue to process your request. FINGERPRINT NOT ACCEPTED.");
    EXPECT_TRUE(f->pctFingerPrint->isVisible());

    // The viewer's handler goes in before the right finger is placed, because accepting that
    // finger saves, opens the report and prints in one go.
    printFromTheViewer();
    reader_->placeFinger("E4001", "RI");
    EXPECT_FALSE(f->pctFingerPrint->isVisible());
    EXPECT_EQ(resultValue("1001", "VerifyByID").toString(), "E4001");
    EXPECT_TRUE(shown.contains("Normal chest.")) << shown.toStdString();
    // The fixture's printer set-up raises this counter, so 1 means that a single print job was
    // started.
    EXPECT_EQ(prints, 1);
    EXPECT_EQ(released("1001"), "1/1");
    EXPECT_TRUE(!f || !f->isVisible()) << "verified on a panel: the window closes as without one";
}

// The hospital-wide password is known to many: typed into the fingerprint
// panel's code box it must not verify the result in the logged-in
// radiologist's name. Only the verifier's own finger does.
TEST_F(VerifyForm, TheHospitalPasswordOnTheFingerprintPanelVerifiesNobody)
{
    givenHospital("TALVIR GENERAL HOSPITAL", "123 Rizal Avenue", "ANY");
    server::setHospitalPassword(db(), "opd-secret", 1);
    // Login and user code both belong to the radiologist, the case in which a wrongly accepted
    // password would sign in that person's name.
    ASSERT_TRUE(logIn("drcruz", "secret"));
    session().gUserCode = "E4001";
    session().gVerifyByFingerPrint = true;
    frmResultEntry* f = open("1001");
    ASSERT_TRUE(f);
    write(f, "Normal chest.");
    ui_->answer(ui::Answer::Yes);
    click(f->cmdSaveVerify);
    ASSERT_TRUE(f->pctFingerPrint->isVisible());
    EXPECT_EQ(f->txtUserID->echoMode(), QLineEdit::Normal) << "the box takes a code, shown as typed";

    // Forgets the messages so far, so that the check for the success message covers just what the
    // Return key brings about.
    ui_->clear();
    typeInto(f->txtUserID, "opd-secret");
    pressKey(f->txtUserID, Qt::Key_Return);
    EXPECT_TRUE(f->pctFingerPrint->isVisible()) << "the panel waits for a finger";
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 0) << "nothing verified by the hospital password";
    EXPECT_FALSE(ui_->messages().contains("Result has been successfully saved and verified!"));
    EXPECT_EQ(f->lblEvents->text(),
              "Scan your finger to verify the result, or press F2 to verify with your own password.");
    // An empty box gets a different sentence from a filled one: first the code is asked for, then
    // the finger.
    typeInto(f->txtUserID, "");
    pressKey(f->txtUserID, Qt::Key_Return);
    EXPECT_EQ(f->lblEvents->text(), "Please input first the Doctor Code then scan fingerprint.");

    // The radiologist's own finger verifies.
    typeInto(f->txtUserID, "E4001");
    reader_->placeFinger("E4001", "RI");
    EXPECT_FALSE(f->pctFingerPrint->isVisible());
    EXPECT_EQ(resultValue("1001", "VerifyByID").toString(), "E4001");
}

TEST_F(VerifyForm, ThePasswordPanelAnswersItsKeys)
{
    session().gVerifyByFingerPrint = true;
    QPointer<frmResultEntry> f = open("1002");
    ASSERT_TRUE(f);
    // Radiologist 252 verifies by password, so the password panel opens although the session asks
    // for fingerprints.
    write(f, "Normal spine.", "252");
    ui_->answer(ui::Answer::Yes);
    click(f->cmdSaveVerify);
    ASSERT_TRUE(f->pctPassword->isVisible());
    EXPECT_EQ(f->txtUserIDPword->text(), "E1001");
    EXPECT_TRUE(f->txtPassword->hasFocus());

    ui_->clear();
    // Nothing has been typed as a password at the first Return, and a wrong one is there at the
    // second. The two messages are compared as a whole list, so an extra question would fail the
    // test too.
    pressKey(f->txtPassword, Qt::Key_Return);
    typeInto(f->txtUserIDPword, "E4002");
    typeInto(f->txtPassword, "wrong");
    pressKey(f->txtPassword, Qt::Key_Return);
    EXPECT_EQ(ui_->messages(),
              (QStringList{"Please provide your employee code.", "User Name or Password may not be valid!"}));
    EXPECT_TRUE(f->pctPassword->isVisible());

    // F2 swaps the panels, each time with the logged-in user's code.
    pressKey(f->txtUserIDPword, Qt::Key_F2);
    EXPECT_TRUE(f->pctFingerPrint->isVisible());
    EXPECT_FALSE(f->pctPassword->isVisible());
    pressKey(f->txtUserID, Qt::Key_F2);
    ASSERT_TRUE(f->pctPassword->isVisible());
    EXPECT_EQ(f->txtUserIDPword->text(), "E1001");

    typeInto(f->txtUserIDPword, "E4002");
    typeInto(f->txtPassword, "secret");
    EXPECT_EQ(f->cmdEnter->parentWidget(), f->pctPassword);
    EXPECT_EQ(f->cmdEnter->text(), "&Enter");
    click(f->cmdEnter); // the panel's button checks as Enter in the password box does
    // The stored verifier is the code whose password was checked, not the E1001 that the panel
    // offered.
    EXPECT_EQ(resultValue("1002", "VerifyByID").toString(), "E4002");
    EXPECT_TRUE(ui_->messages().contains("Result has been successfully saved and verified!"));
    EXPECT_EQ(ui_->modalCount("frmReport"), 0) << "Save and Verify prints nothing";
    EXPECT_FALSE(ui_->messages().join("\n").contains("not saved")) << "a verified result asks nothing at closing";
    EXPECT_TRUE(!f || !f->isVisible()) << "verified with the password: the window closes as without a panel";

    // Esc on a panel ends the command without saving.
    f = open("1002", "V");
    ASSERT_TRUE(f);
    write(f, "Changed.", "252");
    ui_->answer(ui::Answer::Yes);
    click(f->cmdSaveVerify);
    ASSERT_TRUE(f->pctPassword->isVisible());
    pressKey(f->txtPassword, Qt::Key_Escape);
    EXPECT_FALSE(f->pctPassword->isVisible());
    // The first save does not count as an edit, so 0 here shows that the abandoned change was not
    // stored.
    EXPECT_EQ(resultValue("1002", "EditCount").toInt(), 0);
}

// A department without a fingerprint reader that verifies by thumb print or
// password: the fingerprint panel says first how to verify with the
// password, in a sentence the panel shows whole.
TEST_F(VerifyForm, WithoutAReaderTheFingerprintPanelPointsToThePassword)
{
    // Replaces the reader that the fixture installed. The fixture's reader_ pointed to that one
    // and must not be used after this line.
    devices::setFingerprintReader(std::make_unique<devices::NoFingerprintReader>());
    session().gVerifyByFingerPrint = true;
    frmResultEntry* f = open("1001");
    ASSERT_TRUE(f);
    write(f, "Normal chest.");
    ui_->answer(ui::Answer::Yes);
    click(f->cmdSaveVerify);
    ASSERT_TRUE(f->pctFingerPrint->isVisible());
    const QString said = f->lblEvents->text();
    EXPECT_TRUE(said.startsWith("No fingerprint reader is connected to this workstation: press F2 to verify with "
                                "your own password."))
        << said.toStdString();
    // Lets pending layout work finish, since the geometry read next would otherwise be that of the
    // panel before it was laid out.
    QApplication::processEvents();
    const QRect shown = f->lblEvents->geometry();
    EXPECT_TRUE(f->pctFingerPrint->rect().contains(shown)) << "the message lies inside its panel";
    // heightForWidth gives the height the wrapped text needs at the label's present width, so a
    // smaller label would hide its last lines.
    EXPECT_GE(shown.height(), f->lblEvents->heightForWidth(shown.width())) << "and is not cut off";
    pressKey(f->txtUserID, Qt::Key_F2);
    EXPECT_TRUE(f->pctPassword->isVisible());
}

TEST_F(VerifyForm, WithoutPanelsTheWindowClosesAndPrintOnlyReleasesFromTheViewer)
{
    // With gVerifyByFingerPrint left alone no panel opens, and the logged-in radiologist's code
    // E4001 becomes the verifier.
    ASSERT_TRUE(logIn("drcruz", "secret"));
    session().gUserCode = "E4001";
    QPointer<frmResultEntry> f = open("1001");
    ASSERT_TRUE(f);
    write(f, "FINDINGS: Clear lungs.\nIMPRESSION: Normal chest.");
    ui_->answer(ui::Answer::Yes);
    click(f->cmdSaveVerify);
    EXPECT_TRUE(!f || !f->isVisible()) << "verified without a panel: the window closes";
    EXPECT_EQ(resultValue("1001", "VerifyByID").toString(), "E4001");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE 'VERIFIED RESULT;%'"),
              1);

    // Print Only is tried on a second window, since the first one closed itself after verifying.
    QPointer<frmResultEntry> again = open("1001", "Y");
    ASSERT_TRUE(again);
    printFromTheViewer();
    click(again->cmdPrint1);
    EXPECT_TRUE(shown.contains("JOSE LIM CRUZ")) << shown.toStdString();
    EXPECT_EQ(released("1001"), "1/1");
    EXPECT_EQ(db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE 'PRINTED RESULT;%'"), 1);
    EXPECT_TRUE(!again || !again->isVisible()) << "Print Only closes the window";
}

TEST_F(VerifyForm, DirectPrintVerifyReverifiesByTheFingerprintDialogAndPrintsAtOnce)
{
    // The result is stored as verified first, because the direct print command stops when there is
    // no earlier verifier to confirm.
    Verification by;
    by.verifierId = "E4001";
    by.editLimit = 3;
    saveVerified(db(), valuesFor("1001", "Normal chest."), stampOf("1001"), by);
    frmResultEntry* f = open("1001", "Y");
    ASSERT_TRUE(f);
    // Plays the person at the dialog: the code, then the matching finger. The dialog's own result
    // is returned, so the window sees the outcome the dialog reached and not one made up by the
    // test.
    ui_->onModal("frmFingerPrintScan", [this](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtUserID"), "E4001");
        reader_->placeFinger("E4001", "RI");
        return static_cast<QDialog*>(form)->result();
    });
    // A click on a disabled button does nothing, so the button is enabled by hand and the test
    // does not depend on the state the window gave it.
    f->cmdDirectPrintVerify->setEnabled(true);
    click(f->cmdDirectPrintVerify);
    // Verifying again counts as an edit, which takes EditCount from 0 to 1.
    EXPECT_EQ(resultValue("1001", "EditCount").toInt(), 1);
    EXPECT_EQ(prints, 1);
    // One print job and no report window together mean that the report went to the printer without
    // the viewer.
    EXPECT_EQ(ui_->modalCount("frmReport"), 0);
    EXPECT_EQ(released("1001"), "/") << "a print at once does not release";
    EXPECT_TRUE(f->isVisible());
}

TEST_F(VerifyForm, TheEditorsAidsOnTheWindow)
{
    givenCodedTexts();
    frmResultEntry* f = open("1003"); // a woman's chest
    ASSERT_TRUE(f);
    write(f, "Typed.");

    // Two normal results fit: the picker lists them; the choice asks before replacing.
    click(f->cmdNormalResult);
    ASSERT_TRUE(f->pctInterpretations->isVisible());
    // The exam has one normal text for everybody and one for women, so the click has to open the
    // picker and cannot replace the text directly.
    EXPECT_EQ(f->grdInterpretations->rowCount(), 2);
    EXPECT_FALSE(f->txtInterpretSearch->isVisible());
    ui_->answer(ui::Answer::Yes);
    // Down moves from the first row to the second, the women's text, and Return takes it.
    pressKey(f->grdInterpretations, Qt::Key_Down);
    pressKey(f->grdInterpretations, Qt::Key_Return);
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "Normal female chest.");
    EXPECT_FALSE(f->pctInterpretations->isVisible());

    // Insert Template: searched, double-clicked onto a new line, its code kept.
    click(f->cmdCoded);
    ASSERT_TRUE(f->pctInterpretations->isVisible());
    typeInto(f->txtInterpretSearch, "PNE");
    ASSERT_EQ(f->grdInterpretations->rowCount(), 1);
    // The signal is emitted directly, which spares the test from working out where the cell lies
    // on the screen.
    emit f->grdInterpretations->cellDoubleClicked(0, 1);
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "Normal female chest.\nPneumonia.");
    EXPECT_EQ(f->txtInterpretationCode->text(), "5");

    // Save as Template.
    click(f->cmdSaveAsNormal);
    ASSERT_TRUE(f->pctBuildTemplate->isVisible());
    EXPECT_EQ(f->txtTemplate->toPlainText(), "Normal female chest.\nPneumonia.");
    // The title is filled in from the exam, and the row looked for below was saved under this
    // unchanged title.
    EXPECT_EQ(f->txtTemplateTitle->text(), "CHEST PA");
    f->chkNormal->setChecked(true);
    click(f->cmdSaveTemplate);
    EXPECT_EQ(ui_->lastMessage()->text, "Template has been successfully created!");
    EXPECT_FALSE(f->pctBuildTemplate->isVisible());
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbXRInterpretation WHERE Description = 'CHEST PA' AND"
                          " Normal = '1'"),
              1);

    // Spell Check starts after tmrStartSpell; the flagged word alone is replaced.
    spell::SpellDictionary::shared().forget();
    server::dictionary::insertMissing(db(), {"normal", "female", "chest", "pneumonia"});
    spell::SpellDictionary::shared().forget();
    // The misspelled word stands here twice. The first is replaced and the second is left with
    // Esc, so a replacement that touched all occurrences would show in the final text.
    f->txtInterpretation->setPlainText("Normal femal chest. femal");
    int asked = 0;
    // The handler serves both words and tells them apart by counting: the first call replaces, the
    // later ones press Esc. It holds asked by reference, so that variable must live for as long as
    // the check can run.
    ui_->onModal("frmSpellCheckWord", [&](QWidget* form) {
        form->show();
        QApplication::setActiveWindow(form);
        auto* replace = child<QLineEdit>(form, "txtReplace");
        if (++asked == 1) {
            typeInto(replace, "female");
            pressKey(replace, Qt::Key_Return);
        } else {
            pressKey(replace, Qt::Key_Escape);
        }
        return static_cast<QDialog*>(form)->result();
    });
    click(f->Spellcheck);
    auto* timer = f->findChild<QTimer*>("tmrStartSpell");
    ASSERT_TRUE(timer && timer->isActive());
    EXPECT_EQ(timer->interval(), 200);
    // The check is started by a timer and not by the click itself, so the event loop has to run
    // until the second word has been asked about.
    waitUntil([&] { return asked >= 2; });
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "Normal female chest. femal");
    spell::SpellDictionary::shared().forget();

    // Dictation without a recogniser.
    f->cmdDictate->setEnabled(true);
    click(f->cmdDictate);
    EXPECT_EQ(ui_->lastMessage()->text, dictationNotAvailableMessage());
    EXPECT_EQ(f->cmdDictate->text(), "Dictate");
}

TEST_F(VerifyForm, TheVerifiedResultIsEMailedFromTheWindow)
{
    Verification by;
    by.verifierId = "E4001";
    saveVerified(db(), valuesFor("1001", "Normal chest."), stampOf("1001"), by);
    // The mail goes to the address stored for the patient's hospital number, so H0001 needs a row
    // here before the button is pressed.
    db().exec("INSERT INTO RADIOLOGY..tbRISPatientEmailAddresses (HospNum, EmailAddress, SortOrder) VALUES"
              " ('H0001', 'juan@mail.test', 1)");
    installResultEmail();
    // Receives the mail inside the test. Its port is handed to the mail settings, so the sink has
    // to exist before they are written.
    SmtpSink sink;
    configureMail(sink.port());
    frmResultEntry* draft = open("1002");
    ASSERT_TRUE(draft);
    EXPECT_FALSE(child(draft, "cmdEmailResult")->isEnabled()) << "only a verified result is mailed";
    frmResultEntry* f = open("1001", "Y");
    ASSERT_TRUE(f);
    auto* email = child<QPushButton>(f, "cmdEmailResult");
    ASSERT_TRUE(email->isEnabled());
    // The worklist has meanwhile opened a CT row: the mail still marks the
    // window's own X-ray result.
    session().gSectionNumber = "1";
    session().gSectionCode = "CTSCAN";
    click(email);
    EXPECT_EQ(ui_->lastMessage()->text, resultEmailedMessage()) << ui_->messages().join("\n").toStdString();
    EXPECT_TRUE(sink.commands().contains("RCPT TO:<juan@mail.test>"));
    EXPECT_EQ(released("1001"), "1/1");
    // Both callbacks live outside this test, so they are emptied again once the mail has been
    // checked.
    ModFunc::setResultEmailLookup({});
    ModFunc::setResultEmailedAction({});
}

} // namespace

namespace {

// The window's verification panels and picker as a person sees them; run with
// TALVIR_SCREENSHOT_DIR set (under Xvfb) to write the pictures there.
TEST_F(VerifyForm, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    // Waits for the window to settle before grabbing it, so that a panel opened by the last key is
    // already drawn.
    const auto shoot = [&](QWidget* w, const QString& name) {
        settleForGrab();
        w->grab().save(dir + "/" + name + ".png");
    };
    givenCodedTexts();
    session().gVerifyByFingerPrint = true;
    // Request 1003 has two fitting normal results, which makes the click further down open the
    // picker that is to be pictured.
    frmResultEntry* f = open("1003");
    ASSERT_TRUE(f);
    write(f, "FINDINGS: The lungs are clear.\nIMPRESSION: Normal chest.");
    ui_->answer(ui::Answer::Yes);
    click(f->cmdPrintVerify);
    shoot(f, "resultentry-verify-fingerprint");
    pressKey(f->txtUserID, Qt::Key_F2);
    shoot(f, "resultentry-verify-password");
    // Esc ends the verification and puts its panel away before the picker is opened for the next
    // picture.
    pressKey(f->txtPassword, Qt::Key_Escape);
    click(f->cmdNormalResult);
    shoot(f, "resultentry-normal-results");
    pressKey(f->grdInterpretations, Qt::Key_Escape);
    click(f->cmdCoded);
    shoot(f, "resultentry-coded-picker");

    // Without a reader, the fingerprint panel points to the password.
    devices::setFingerprintReader(std::make_unique<devices::NoFingerprintReader>());
    frmResultEntry* g = open("1001");
    ASSERT_TRUE(g);
    write(g, "Normal chest.");
    ui_->answer(ui::Answer::Yes);
    click(g->cmdSaveVerify);
    shoot(g, "resultentry-verify-no-reader");
}

} // namespace
