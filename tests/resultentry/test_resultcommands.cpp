/*
 * Runs the verify commands and the result editor's helpers against a test database, then checks
 * what was stored, said, printed and released. The first fixture builds a window out of callbacks,
 * and a flow made from it runs a command, proving the verifier by password, fingerprint, the
 * window's own panels, the logged-in user or a confirming administrator. Dialogs are answered by
 * handlers and answers handed to ui_ beforehand, so these have to be in place before the command
 * that opens the dialog. Session flags choose which road a command takes. The second fixture
 * supplies a text editor and a code box to the coded texts, spell check, dictation and e-mail
 * tests.
 */
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/spellcheck.h"
#include "platform/devices/mail.h"
#include "platform/devices/simulatedfingerprint.h"
#include "platform/reports/frmreport.h"
#include "platform/reports/render.h"
#include "resultentry/resultaids.h"
#include "resultentry/resultmail.h"
#include "resultentry/resultprinting.h"
#include "resultentry/verificationflow.h"
#include "server/dictionary.h"
#include "suite/components.h"
#include "suite/loginthrottle.h"
#include "support/administrator.h"
#include "support/smtpsink.h"
#include "users/identity.h"
#include "verify_fixture.h"
#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

using namespace talvir;
using namespace talvir::resultentry;
using namespace talvir::test;

namespace {

// The verify commands run over a window's values, with the identity dialogs
// or the window's panels.
class VerifyCommands : public VerifyFixture {
  protected:
    // The window of request 1001 with its radiologist and the text typed.
    VerifyWindow window(const QString& request, const QString& radiologistCode = "DR001")
    {
        // The callbacks copy request and radiologistCode but reach text, the session and the
        // database through this. A change to those made after the window is built therefore shows
        // at the next call, and the window must not outlive the fixture.
        VerifyWindow w;
        w.facts = [=, this] {
            VerifyStart f;
            f.loggedInUser = "E1001";
            f.radiologistId = radiologistCode;
            f.radTechId = "RT001";
            f.plainText = text;
            // The request is read again at each call, so a result saved by an earlier step of a
            // test supplies its verifier here. A request without a saved result gives an empty
            // previous verifier.
            const auto opened = openRequest(db(), "2", request);
            f.previousVerifier = opened && opened->saved ? opened->saved->verifyById : QString();
            f.verifyByFingerprint = session().gVerifyByFingerPrint;
            return f;
        };
        w.values = [=, this] { return valuesFor(request, text); };
        w.stamp = [=, this] { return stampOf(request); };
        w.radiologistName = [] { return QString("JOSE LIM CRUZ"); };
        w.pickRadiologist = [this] { ++radiologistPickers; };
        return w;
    }

    // The password dialog answered with a code and password.
    void passwordTyped(const QString& code, const QString& password)
    {
        // The handler returns 0 whether the password is right or wrong, so the outcome comes from
        // what Return sets off in the dialog and not from this value.
        ui_->onModal("frmDeletePassword", [=, this](QWidget* form) {
            typeInto(child<QLineEdit>(form, "txtUserID"), code);
            typeInto(child<QLineEdit>(form, "txtPassword"), password);
            pressKey(child<QLineEdit>(form, "txtPassword"), Qt::Key_Return);
            return 0;
        });
    }
    // The fingerprint dialog answered with a code and a finger of someone.
    void fingerPlaced(const QString& code, const QString& person, const QString& finger)
    {
        // The code is typed before the finger is placed, because a sample is judged against the
        // code entered. Code and person are separate arguments so that a test can offer one
        // person's code with another's finger. The value returned is the result the dialog has
        // reached by then.
        ui_->onModal("frmFingerPrintScan", [=, this](QWidget* form) {
            typeInto(child<QLineEdit>(form, "txtUserID"), code);
            reader_->placeFinger(person, finger);
            return static_cast<QDialog*>(form)->result();
        });
    }

    // Counts calls of the window's pickRadiologist, which a command makes when the radiologist is
    // blank.
    int radiologistPickers = 0;
    QString text = "FINDINGS: Clear lungs.\nIMPRESSION: Normal chest.";
};

// The section verifies by fingerprint, yet radiologist code 252 brings up the password dialog,
// while DR001 in the next test brings up the fingerprint one. One flow serves all three runs, so a
// refused run must leave nothing behind that hinders the next.
TEST_F(VerifyCommands, ThePasswordDialogProvesTheVerifierAndARefusalSavesNothing)
{
    session().gVerifyByFingerPrint = true;
    VerifyFlow flow(window("1001", "252"));

    // No to the question: nothing is asked or saved.
    ui_->answer(ui::Answer::No);
    EXPECT_EQ(flow.run(VerifyCommand::SaveAndVerify).end, VerifyEnd::Nothing);
    EXPECT_EQ(ui_->modalCount("frmDeletePassword"), 0);

    // A wrong password leaves the dialog unanswered: nothing saved.
    ui_->answer(ui::Answer::Yes);
    // The code is a real verifier's and the password alone is wrong, so the empty result table
    // below is due to the failed proof.
    passwordTyped("E4002", "wrong");
    EXPECT_EQ(flow.run(VerifyCommand::SaveAndVerify).end, VerifyEnd::Nothing);
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 0);

    // Drops the messages of the two refused runs, so the success sentence found below belongs to
    // the last run.
    ui_->clear();
    ui_->answer(ui::Answer::Yes);
    // The code is typed with a blank on each side but stored as E4002, which shows that it is
    // trimmed before it becomes the verifier.
    passwordTyped(" E4002 ", "secret");
    const VerifyResult r = flow.run(VerifyCommand::SaveAndVerify);
    EXPECT_EQ(r.end, VerifyEnd::Verified) << "a verification from a panel leaves the window open";
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(resultValue("1001", "VerifyByID").toString(), "E4002") << "the code whose password was accepted";
    EXPECT_TRUE(ui_->messages().contains("Result has been successfully saved and verified!"));
    EXPECT_EQ(ui_->modalCount("frmReport"), 0) << "Save and Verify prints nothing";
    // A finished command leaves no step waiting for a panel, so a later scan or password would
    // have nothing to complete.
    EXPECT_FALSE(flow.continuation().pending());
}

// Verification and release are separate steps: the result is already verified when the viewer
// opens, and the release marks follow from the viewer's Print button. The finger placed is LI,
// while other tests use RI, so either enrolled finger proves E4001.
TEST_F(VerifyCommands, AFingerprintVerifiesAndThePrintFromTheViewerReleases)
{
    session().gVerifyByFingerPrint = true;
    VerifyFlow flow(window("1001"));
    fingerPlaced("E4001", "E4001", "LI");
    QString shown;
    // This handler runs while flow.run is still under way, which lets it look at the state between
    // the save and the print. The report's text is copied out here because it belongs to the
    // viewer being shown, and is checked after the run.
    ui_->onModal("frmReport", [&](QWidget* viewer) {
        shown = reports::plainText(ModFunc::gReport->document());
        EXPECT_EQ(viewer->windowTitle(), "RADIOLOGY RESULT");
        EXPECT_EQ(released("1001"), "/") << "nothing is released before the print";
        click(child(viewer, "cmdPrint"));
        return 1;
    });
    ui_->answer(ui::Answer::Yes);
    const VerifyResult r = flow.run(VerifyCommand::SaveVerifyPrint);
    EXPECT_EQ(r.end, VerifyEnd::Verified);
    EXPECT_EQ(resultValue("1001", "VerifyByID").toString(), "E4001");
    EXPECT_TRUE(shown.contains("SANTOS, JUAN PEREZ")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Normal chest."));
    EXPECT_EQ(prints, 1);
    // The two marks are joined by a slash, the result's first and the request's second: "/" means
    // neither is set and "1/1" means both are.
    EXPECT_EQ(released("1001"), "1/1");
}

// One flow is run three times: E4002 is refused by both commands, then E4001 passes. The rule
// compares the doctor record of the person whose password was accepted with the result's
// radiologist, so neither the logged-in E1001 nor the window's code 252 decides it.
TEST_F(VerifyCommands, TheRadiologistOnlyRuleIsJudgedOnTheProvenVerifier)
{
    session().gVerifyByFingerPrint = true;
    session().gResultUpdateOnlyByRadiologist = true;
    // Kept for comparison, since judging the rule needs the verifier's doctor and the session
    // holds the logged-in user's.
    const QString doctorBefore = session().gUserDoctorId;
    VerifyFlow flow(window("1002", "252"));
    ui_->answer(ui::Answer::Yes);
    passwordTyped("E4002", "secret"); // DR002, not the result's radiologist DR001
    EXPECT_EQ(flow.run(VerifyCommand::SaveVerifyPrint).end, VerifyEnd::Nothing);
    EXPECT_TRUE(ui_->messages().join("\n").contains("JOSE LIM CRUZ")) << ui_->messages().join("\n").toStdString();
    // Save/Verify/Print says that the two do not coincide; Save and Verify
    // keeps the short sentence.
    EXPECT_EQ(ui_->messages().last(), "You are about to verify JOSE LIM CRUZ's findings. The Verifier and the "
                                      "Radiologist specified do not coincide. Unable to continue.");
    ui_->answer(ui::Answer::Yes);
    passwordTyped("E4002", "secret");
    EXPECT_EQ(flow.run(VerifyCommand::SaveAndVerify).end, VerifyEnd::Nothing);
    EXPECT_EQ(ui_->messages().last(), "You are about to verify JOSE LIM CRUZ's findings. Unable to continue.");
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1002"), 0);
    // Print staging writes to this table, so a count of zero shows that the refused
    // Save/Verify/Print stopped before it prepared a printout.
    EXPECT_EQ(count("RADIOLOGY..tbRadioResult", "1002"), 0);
    EXPECT_EQ(ui_->modalCount("frmReport"), 0);
    EXPECT_EQ(session().gUserDoctorId, doctorBefore) << "the session's doctor is left alone";

    ui_->answer(ui::Answer::Yes);
    passwordTyped("E4001", "secret");
    ui_->onModal("frmReport", [](QWidget*) { return 0; });
    EXPECT_EQ(flow.run(VerifyCommand::SaveVerifyPrint).end, VerifyEnd::Verified);
    EXPECT_EQ(resultValue("1002", "VerifyByID").toString(), "E4001");
    EXPECT_EQ(released("1002"), "/") << "a viewer closed without printing releases nothing";
}

// Without gVerifyByFingerPrint set here, the command opens no identity dialog and takes
// loggedInUser as the verifier. Three windows show the order of the checks: a blank radiologist, a
// user without the verify right, then a doctor who has it.
TEST_F(VerifyCommands, WithoutPanelsTheCommandVerifiesAsTheUserAndClosesTheWindow)
{
    // A radiologist of one blank counts as missing. The question still comes first, then the
    // request to fill in the entry, and the picker is opened once.
    VerifyFlow missing(window("1001", " "));
    ui_->answer(ui::Answer::Yes);
    EXPECT_EQ(missing.run(VerifyCommand::SaveAndVerify).end, VerifyEnd::Nothing);
    EXPECT_EQ(radiologistPickers, 1);
    EXPECT_EQ(ui_->messages(), (QStringList{verifyQuestion(), "Please fill-in the entry for the RADIOLOGIST."}));

    // The logged-in clerk lacks the verify right: refused, nothing saved.
    ui_->clear();
    VerifyFlow flow(window("1001"));
    ui_->answer(ui::Answer::Yes);
    EXPECT_EQ(flow.run(VerifyCommand::SaveAndVerify).end, VerifyEnd::Nothing);
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 0);

    // The rights belong to the login, so changing the codes alone would not do. The session's user
    // code and the window's loggedInUser are then set to the same doctor.
    ASSERT_TRUE(logIn("drcruz", "secret"));
    session().gUserCode = "E4001";
    VerifyWindow w = window("1001");
    // The capture copies the old callback before the assignment replaces it. Calling w.facts from
    // inside the new lambda instead would make it call itself without end.
    w.facts = [f = w.facts] {
        VerifyStart s = f();
        s.loggedInUser = "E4001";
        return s;
    };
    VerifyFlow byUser(w);
    ui_->answer(ui::Answer::Yes);
    // A command verified as the logged-in user ends in Close, while one proved through an identity
    // dialog or panel ends in Verified and leaves the window open. Callers have to treat the two
    // ends differently.
    EXPECT_EQ(byUser.run(VerifyCommand::SaveAndVerify).end, VerifyEnd::Close);
    EXPECT_EQ(resultValue("1001", "VerifyByID").toString(), "E4001");
    // One row after three runs: the two refused ones logged no verification.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE 'VERIFIED RESULT;%'"),
              1);
}

// Where the section confirms each save, the administrator who confirms a
// verification is its verifier, as the procedures judge it on the user's
// own connection. An approval is the screen's that asked for it: given to
// another screen, it signs no result once that screen has closed.
TEST_F(VerifyCommands, TheAdministratorWhoConfirmsSignsAndAnApprovalServesOnlyItsCommand)
{
    // E4002 is made an administrator and logs in below as drlim, while the window's user stays
    // E1001. The verifier stored at the end therefore tells which of the two signed.
    givenAdministrator(db(), "E4002");
    session().gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
    session().gLoginID = true;
    // The throttle is shared by the whole process, so wrong passwords counted in an earlier test
    // could otherwise make this login wait.
    suite::loginThrottle().forgetAll();
    VerifyWindow w = window("1001");
    w.facts = [f = w.facts] {
        VerifyStart s = f();
        s.loginConfirms = true;
        return s;
    };
    VerifyFlow flow(w);
    ui_->answer(ui::Answer::Yes);
    ui_->onModal("frmAdminPassword", logInAs("drlim", "secret"));
    const VerifyResult r = flow.run(VerifyCommand::SaveAndVerify);
    EXPECT_EQ(r.end, VerifyEnd::Close) << ui_->messages().join("\n").toStdString();
    EXPECT_EQ(resultValue("1001", "VerifyByID").toString(), "E4002");

    // An approval for another screen; that screen closes.
    {
        // The approval is tied to this widget as the screen that asked. The inner block closes and
        // destroys it before the save below is tried.
        QWidget other;
        other.show();
        ui_->onModal("frmAdminPassword", logInAs("drlim", "secret"));
        ASSERT_TRUE(ModFunc::AskAdministratorPassword(&other));
        other.close();
    }
    // Lets work queued by the closing screen run first, so the save meets the state that remains
    // after the close.
    QCoreApplication::processEvents();
    // Filling in a verifier by hand proves nobody. It puts the right name before the database
    // without any accepted password or approval for this save.
    Verification by;
    by.verifierId = "E4002";
    by.editLimit = 3;
    // userDb() is the user's own connection, where the verifier must have been proved. The same
    // call over db(), used in other tests to prepare verified results, asks for no such proof.
    EXPECT_THROW(saveVerified(userDb(), valuesFor("1002", text), stampOf("1002"), by), db::NoRightError);
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1002"), 0);
    session().gLoginID = false;
}

// A password the command accepted and then did not use (the verification
// refused) signs nothing later. The check itself counts wrong passwords
// towards the workstation's wait, whoever calls it.
TEST_F(VerifyCommands, AVerifierProvedForARefusedCommandSignsNothingAndGuessesWait)
{
    // The password is accepted and the radiologist rule refuses afterwards, so for a moment a
    // proof exists that no save used. The direct save below would succeed if that proof were still
    // held.
    session().gVerifyByFingerPrint = true;
    session().gResultUpdateOnlyByRadiologist = true;
    VerifyFlow flow(window("1002", "252"));
    ui_->answer(ui::Answer::Yes);
    passwordTyped("E4002", "secret"); // accepted, then refused: not the result's radiologist
    EXPECT_EQ(flow.run(VerifyCommand::SaveAndVerify).end, VerifyEnd::Nothing);
    Verification by;
    by.verifierId = "E4002";
    by.editLimit = 3;
    EXPECT_THROW(saveVerified(userDb(), valuesFor("1002", text), stampOf("1002"), by), db::NoRightError);
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1002"), 0);

    // The clock is shared, so both its time and whether it was fixed are kept in order to put it
    // back at the end.
    const QDateTime now = Clock::now();
    const bool fixed = Clock::isFixed();
    // With the time fixed at 9:00, the three wrong guesses and the right password after them fall
    // in the same instant, however slowly the test runs.
    Clock::fix(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    suite::loginThrottle().forgetAll();
    const QVariantList guess{"11", "E4002", "guess"}, right{"11", "E4002", "secret"};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(userDb().call("RADIOLOGY..spRadio_CheckIfCanVerify", guess).empty());
    // A wrong password returns no rows, but during the wait even the right one throws. Callers can
    // so tell a refusal from a wait.
    EXPECT_THROW(userDb().call("RADIOLOGY..spRadio_CheckIfCanVerify", right), db::DbError) << "the wait lasts";
    // Two minutes later, at 9:02, the same right password is accepted, so the wait after three
    // guesses lasts two minutes at most.
    Clock::fix(QDateTime(QDate(2026, 12, 15), QTime(9, 2)));
    EXPECT_FALSE(userDb().call("RADIOLOGY..spRadio_CheckIfCanVerify", right).empty());
    // The accepted check leaves a proof of the verifier on this connection, which is dropped so
    // that no later save can use it.
    userDb().forget(db::Database::Proof::Verifier);
    if (fixed)
        Clock::fix(now);
    else
        Clock::release();
}

// This command works on a result that already has a verifier. It asks for a finger although this
// test does not set gVerifyByFingerPrint, then saves and prints without the viewer.
TEST_F(VerifyCommands, DirectPrintVerifyReverifiesByFingerprintAndPrintsAtOnceWithoutRelease)
{
    VerifyFlow flow(window("1001"));
    // A result never verified is refused before anything is shown.
    EXPECT_EQ(flow.run(VerifyCommand::DirectPrintVerify).end, VerifyEnd::Nothing);
    EXPECT_EQ(ui_->modalCount("frmFingerPrintScan"), 0);

    Verification by;
    by.verifierId = "E4001";
    by.editLimit = 3;
    // Saved over db(), which asks for no proof, to give the request a previous verifier. The
    // window's facts read it from the stored result at their next call.
    saveVerified(db(), valuesFor("1001", text), stampOf("1001"), by);
    const int edits = resultValue("1001", "EditCount").toInt();

    fingerPlaced("E4001", "E4002", "RI"); // someone else's finger
    EXPECT_EQ(flow.run(VerifyCommand::DirectPrintVerify).end, VerifyEnd::Nothing);
    EXPECT_EQ(ui_->lastMessage()->text, "Fingerprint is not accepted. Unable to continue verifying the result.");
    EXPECT_EQ(prints, 0);

    fingerPlaced("E4001", "E4001", "RI");
    EXPECT_EQ(flow.run(VerifyCommand::DirectPrintVerify).end, VerifyEnd::Printed);
    // Verifying again counts as one edit even though the text is unchanged. The run refused before
    // it added nothing, or the count would be higher by two.
    EXPECT_EQ(resultValue("1001", "EditCount").toInt(), edits + 1);
    EXPECT_EQ(prints, 1) << "printed at once";
    EXPECT_EQ(ui_->modalCount("frmReport"), 0);
    EXPECT_EQ(released("1001"), "/");
}

// With openPanel set, run() returns Waiting in place of opening a dialog, and the command is
// completed later by fingerprintScanned or passwordEntered. A refused attempt leaves the command
// waiting, so the user can try again without a new run.
TEST_F(VerifyCommands, TheWindowsPanelsProveTheVerifierAndStayOpenOnARefusal)
{
    session().gVerifyByFingerPrint = true;
    // Declared before both windows because their openPanel lambdas add to it by reference.
    std::vector<VerifyStep> panels;
    VerifyWindow w = window("1001");
    w.openPanel = [&](const VerifyStep& s) { panels.push_back(s); };
    VerifyFlow flow(w);
    QByteArray raw;
    // placeFinger delivers its sample before it returns, so raw already holds the finger just
    // placed when the next line passes it to the flow.
    QObject::connect(reader_, &devices::FingerprintReader::sampleAcquired, [&](const QByteArray& r) { raw = r; });

    ui_->answer(ui::Answer::Yes);
    EXPECT_EQ(flow.run(VerifyCommand::SaveAndVerify).end, VerifyEnd::Waiting);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0].kind, VerifyStep::OpenFingerprintPanel);
    // The panel is offered the logged-in user's code, E1001, as its starting entry, not the
    // radiologist's code.
    EXPECT_EQ(panels[0].prefill, "E1001");

    reader_->placeFinger("E4002", "RI");
    // Without a code there is nobody to compare the sample with, so the scan only brings a request
    // for the code.
    VerifyFlow::Scan scan = flow.fingerprintScanned("", raw);
    EXPECT_EQ(scan.status, "Please input first the Doctor Code then scan fingerprint.");
    // The sample is still E4002's while the code says E4001. The refusal carries a picture of the
    // finger all the same, so the panel can show what was scanned.
    scan = flow.fingerprintScanned("E4001", raw);
    EXPECT_EQ(scan.result.end, VerifyEnd::Waiting) << "someone else's finger";
    EXPECT_EQ(scan.status, "Cannot continue to process your request. FINGERPRINT NOT ACCEPTED.");
    EXPECT_FALSE(scan.picture.isNull());
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1001"), 0);

    reader_->placeFinger("E4001", "RI");
    scan = flow.fingerprintScanned("E4001", raw);
    EXPECT_EQ(scan.result.end, VerifyEnd::Verified);
    EXPECT_EQ(scan.status, "Fingerprint Accepted.");
    EXPECT_EQ(resultValue("1001", "VerifyByID").toString(), "E4001");
    // The same code and sample were accepted a moment ago. Success ends the waiting command, so a
    // repeated scan cannot save a second time.
    EXPECT_EQ(flow.fingerprintScanned("E4001", raw).result.end, VerifyEnd::Nothing) << "nothing waits any more";

    // The password panel of a password-verified radiologist.
    VerifyWindow pw = window("1002", "213");
    pw.openPanel = [&](const VerifyStep& s) { panels.push_back(s); };
    VerifyFlow byPassword(pw);
    ui_->answer(ui::Answer::Yes);
    EXPECT_EQ(byPassword.run(VerifyCommand::SaveAndVerify).end, VerifyEnd::Waiting);
    EXPECT_EQ(panels.back().kind, VerifyStep::OpenPasswordPanel);
    // Removes the earlier question, because the list compared below must hold exactly one message
    // for each failed attempt.
    ui_->clear();
    // A password of one blank counts as not entered and gets a different sentence from a wrong
    // one.
    EXPECT_EQ(byPassword.passwordEntered("E4002", " ").end, VerifyEnd::Waiting);
    EXPECT_EQ(byPassword.passwordEntered("E4002", "wrong").end, VerifyEnd::Waiting);
    EXPECT_EQ(ui_->messages(),
              (QStringList{"Please provide your employee code.", "User Name or Password may not be valid!"}));
    // Both the code and the password are accepted with blanks around them.
    EXPECT_EQ(byPassword.passwordEntered(" E4002 ", " secret ").end, VerifyEnd::Verified);
    EXPECT_EQ(resultValue("1002", "VerifyByID").toString(), "E4002");
}

// --- The editor's aids -----------------------------------------------------

class EditorAids : public ResultEntryFixture {
  protected:
    // The base fixture goes first, since the coded texts are added to the database it prepares.
    void SetUp() override
    {
        ResultEntryFixture::SetUp();
        givenCodedTexts();
    }
    // Section XR and radiologist DR001 stay the same throughout, so a test chooses which coded
    // texts fit through the exam and the patient's sex.
    CodedFilter filter(const QString& exam, const QString& sex) { return {"XR", "", exam, "DR001", sex}; }
    QTextEdit editor;
    QLineEdit codeBox;
};

// Covers the three sizes of match: none does nothing, one is loaded, several go to pick. The
// return value is true just when text was put into the editor, so a caller can't tell none from
// several by it.
TEST_F(EditorAids, TheNormalResultAsksBeforeItReplacesTypedText)
{
    QList<CodedText> listed;
    const auto pick = [&](const QList<CodedText>& texts) { listed = texts; };
    // None fits: nothing changes.
    editor.setPlainText("Typed.");
    EXPECT_FALSE(loadNormalResult(&editor, filter("XR999", "M"), pick));
    EXPECT_EQ(editor.toPlainText(), "Typed.");

    // One fits: No keeps the typed text, Yes replaces it, and Undo brings it back.
    ui_->answer(ui::Answer::No);
    EXPECT_FALSE(loadNormalResult(&editor, filter("XR004", "M"), pick));
    EXPECT_EQ(editor.toPlainText(), "Typed.");
    EXPECT_EQ(ui_->lastMessage()->text, replaceTypedTextQuestion());
    EXPECT_TRUE(ui_->lastMessage()->settles) << "a key typed ahead answers it";
    ui_->answer(ui::Answer::Yes);
    EXPECT_TRUE(loadNormalResult(&editor, filter("XR004", "M"), pick));
    EXPECT_EQ(editor.toPlainText(), "Normal spine.");
    // Undo works because the text is replaced as an edit of the document. QTextEdit's setPlainText
    // would clear the undo history and the typed text would be lost.
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), "Typed.");

    // An empty editor takes it without a question.
    ui_->clear();
    editor.clear();
    EXPECT_TRUE(loadNormalResult(&editor, filter("XR004", "M"), pick));
    EXPECT_TRUE(ui_->messages().isEmpty());

    // Several fit (a female patient's chest): they are handed on to be listed.
    EXPECT_FALSE(loadNormalResult(&editor, filter("XR001", "F"), pick));
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[1].text, "Normal female chest.");
    EXPECT_EQ(editor.toPlainText(), "Normal spine.");
}

// The picker fills the grid from a lister or from a fixed list, previews the current row and hands
// the choice to insert. The flag passed to insert says whether the text starts a new line: a
// double-click asks for one, Enter does not.
TEST_F(EditorAids, ThePickerListsSearchesPreviewsAndInsertsByItsKeys)
{
    QWidget panel;
    auto* search = new QLineEdit(&panel);
    auto* grid = new QTableWidget(0, 3, &panel);
    auto* preview = new QTextEdit(&panel);
    // A child widget counts as visible only while its parent is shown, and the search box's
    // visibility is checked further down.
    panel.show();
    CodedPicker picker(search, grid, preview);
    int closed = 0;
    picker.closed = [&] { ++closed; };
    const CodedFilter f = filter("XR001", "M");
    // The filter is captured by value, as the picker calls the lister again whenever the search
    // text changes.
    const auto lister = [this, f](const QString& text) {
        return codedInterpretations(db(), f.revenueId, text, f.examId, f.radiologistId, f.sex);
    };
    const auto insert = [&](const CodedText& coded, bool onNewLine) {
        insertCoded(&editor, &codeBox, coded, onNewLine);
    };
    editor.setPlainText("Old text.");

    picker.open(lister, {}, "XR", insert);
    EXPECT_EQ(grid->rowCount(), 2) << "the chest's texts for either sex or the patient's";
    EXPECT_EQ(preview->toPlainText(), "The lungs are clear. The heart's size is normal.");
    typeInto(search, "PNE");
    ASSERT_EQ(grid->rowCount(), 1);
    // The third column holds the code. The double-click below lands on column 1, so the whole row
    // is chosen whichever cell is hit.
    EXPECT_EQ(grid->item(0, 2)->text(), "5");
    emit grid->cellDoubleClicked(0, 1);
    EXPECT_EQ(editor.toPlainText(), "Old text.\nPneumonia.");
    EXPECT_EQ(codeBox.text(), "5");
    EXPECT_EQ(closed, 1);

    // Enter puts the text straight after the result's text.
    search->clear();
    picker.open(lister, {}, "XR", insert);
    EXPECT_TRUE(picker.key(grid, Qt::Key_Return, Qt::NoModifier));
    EXPECT_EQ(editor.toPlainText(), "Old text.\nPneumonia.The lungs are clear. The heart's size is normal.");
    EXPECT_EQ(codeBox.text(), "1");

    // A fixed short list hides the search box; Esc closes without a choice.
    picker.open({}, {{"9", "X", "Fixed."}}, "XR", insert);
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(preview->toPlainText(), "Fixed.");
    EXPECT_TRUE(picker.key(grid, Qt::Key_Escape, Qt::NoModifier));
    // One close each for the double-click, Enter and Esc. Esc counts as a close too, although it
    // leaves the code box at 1.
    EXPECT_EQ(closed, 3);
    EXPECT_EQ(codeBox.text(), "1");

    // By code.
    EXPECT_TRUE(insertCodedByCode(&editor, &codeBox, "XR", "5", true));
    EXPECT_TRUE(editor.toPlainText().endsWith("normal.\nPneumonia."));
    // An unknown code gives a message and leaves the code box at 5, the last code that was
    // inserted.
    EXPECT_FALSE(insertCodedByCode(&editor, &codeBox, "XR", "77", true));
    EXPECT_EQ(ui_->lastMessage()->text, "There is no coded interpretation 77 in this section.");
    EXPECT_EQ(codeBox.text(), "5");
}

// The same misspelling stands twice in the text, so replacing the first must not touch the second.
// Correcting by word and not by position would change both.
TEST_F(EditorAids, TheSpellCheckReplacesOnlyTheFlaggedWord)
{
    spell::SpellDictionary::shared().forget();
    server::dictionary::insertMissing(db(), {"the", "lungs", "are", "clear", "lung"});
    // The dictionary is shared and kept in memory, so it is dropped again after the words are
    // added and the next check reads them from the database.
    spell::SpellDictionary::shared().forget();
    editor.setPlainText("The lugns are clear, lugns");
    int asked = 0;
    ui_->onModal("frmSpellCheckWord", [&](QWidget* form) {
        form->show();
        QApplication::setActiveWindow(form);
        auto* replace = child<QLineEdit>(form, "txtReplace");
        // The form opens once for each flagged place: the first time the word is corrected, the
        // second time Esc leaves it.
        if (++asked == 1) {
            typeInto(replace, "lungs");
            pressKey(replace, Qt::Key_Return);
        } else {
            pressKey(replace, Qt::Key_Escape); // the second one stays as typed
        }
        return static_cast<QDialog*>(form)->result();
    });
    QCheckBox stop;
    QLineEdit word;
    spellCheckResult(&editor, &stop, &word);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(editor.toPlainText(), "The lungs are clear, lugns");
    EXPECT_TRUE(word.text().isEmpty());
    EXPECT_TRUE(stop.isHidden());
    spell::SpellDictionary::shared().forget();
}

// The same button starts and stops dictation, and its caption shows the state. Without an engine a
// press gives a message and the caption stays as it was.
TEST_F(EditorAids, DictationSaysItIsNotAvailableWithoutARecogniser)
{
    struct Recogniser : DictationEngine {
        bool setListening(bool, QString*) override { return true; }
    };
    Dictation dictation;
    QPushButton button("Dictate");
    pressDictate(dictation, &button);
    EXPECT_EQ(ui_->lastMessage()->text, dictationNotAvailableMessage());
    EXPECT_EQ(button.text(), "Dictate");
    EXPECT_FALSE(dictation.dictating());

    setDictationEngine(std::make_unique<Recogniser>());
    pressDictate(dictation, &button);
    EXPECT_EQ(button.text(), "Stop");
    pressDictate(dictation, &button);
    EXPECT_EQ(button.text(), "Dictate");
    // The engine is set for the whole program, so it is removed again and later tests start
    // without one.
    setDictationEngine(nullptr);
}

// Uses one verified and one draft request of the same patient, so the verification alone decides
// which is mailed. A successful mail also marks the request as released.
TEST_F(EditorAids, AVerifiedResultIsEMailedThroughTheMailServerAndReleased)
{
    Verification by;
    by.verifierId = "E4001";
    saveVerified(db(), valuesFor("1001", "Normal chest."), stampOf("1001"), by);
    saveDraft(db(), valuesFor("1002", "Draft."), stampOf("1002"));
    db().exec("INSERT INTO RADIOLOGY..tbRISPatientEmailAddresses (HospNum, EmailAddress, SortOrder) VALUES"
              " ('H0001', 'juan@mail.test', 1)");
    installResultEmail();
    SmtpSink sink;
    configureMail(sink.port());

    EXPECT_FALSE(emailResult("2", "H0001", "1002", "A100")) << "a draft is not mailed";
    EXPECT_EQ(ui_->lastMessage()->text,
              "The result of this request is not verified yet: only a verified result is e-mailed.");

    ASSERT_TRUE(emailResult("2", "H0001", "1001", "A100")) << ui_->messages().join("\n").toStdString();
    EXPECT_EQ(ui_->lastMessage()->text, resultEmailedMessage());
    EXPECT_TRUE(sink.commands().contains("RCPT TO:<juan@mail.test>"));
    EXPECT_TRUE(sink.data().contains("filename="));
    EXPECT_EQ(db().scalar("SELECT isReleased FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = '1001'"), "1");
    // installResultEmail leaves its lookup and its follow-up action in ModFunc, so both are
    // emptied for the tests that come after.
    ModFunc::setResultEmailLookup({});
    ModFunc::setResultEmailedAction({});
}

} // namespace
