/*
 * Takes verify commands from the first decision to the stored row, then covers the editor's coded
 * texts and dictation. The plain tests drive VerifyContinuation on its own: start() names the next
 * step, an identity answer supplies the verifier, and finish() ends the command. The Continuation
 * tests pass a continuation with its identity already proven to continueVerifyPrint and read the
 * result rows and the update log back. The CodedTexts tests work on the rows that givenCodedTexts
 * puts in the database.
 */
#include "resultentry/codedtext.h"
#include "resultentry/dictation.h"
#include "resultentry/verification.h"
#include "resultentry_fixture.h"

using namespace talvir;
using namespace talvir::resultentry;
using namespace talvir::test;

namespace {

using ResultEntry = ResultEntryFixture;

// Fills in the radiologist, the technologist and the text, so a case that blanks one entry is
// stopped by that entry and not by another. The flags that choose between panel and approver keep
// their defaults until a case sets them.
VerifyStart facts(VerifyCommand command, const QString& radiologist = "DR001")
{
    VerifyStart f;
    f.command = command;
    f.loggedInUser = "E1001";
    f.radiologistId = radiologist;
    f.radTechId = "RT001";
    f.plainText = "Normal chest.";
    return f;
}

TEST(VerifyContinuationSteps, CommandsOpenTheRightPanelOrContinueWithTheProvenIdentity)
{
    struct Case {
        const char* name;
        VerifyStart start;
        VerifyStep::Kind kind;
        QString message;
    };
    // Takes the facts by value, so a change made for one case cannot reach the next one.
    auto with = [](VerifyStart f, auto change) {
        change(f);
        return f;
    };
    // The radiologist's code picks the panel even though verifyByFingerprint is set in the first
    // three cases. " 252 " still counts as 252 once its blanks are dropped, while 2520, which
    // merely begins with the same digits, goes to the fingerprint panel.
    const Case cases[] = {
        {"password radiologist, blanks around",
         with(facts(VerifyCommand::SaveAndVerify, " 252 "), [](auto& f) { f.verifyByFingerprint = true; }),
         VerifyStep::OpenPasswordPanel, ""},
        {"8 by password from print-verify",
         with(facts(VerifyCommand::SaveVerifyPrint, "8"), [](auto& f) { f.verifyByFingerprint = true; }),
         VerifyStep::OpenPasswordPanel, ""},
        {"other radiologist: fingerprint",
         with(facts(VerifyCommand::SaveAndVerify, "2520"), [](auto& f) { f.verifyByFingerprint = true; }),
         VerifyStep::OpenFingerprintPanel, ""},
        {"approver confirms", with(facts(VerifyCommand::SaveVerifyPrint), [](auto& f) { f.loginConfirms = true; }),
         VerifyStep::AskApprover, ""},
        {"no radiologist (verify)", facts(VerifyCommand::SaveAndVerify, " "), VerifyStep::AskRadiologist,
         "Please fill-in the entry for the RADIOLOGIST."},
        {"no radiologist (print)", facts(VerifyCommand::SaveVerifyPrint, ""), VerifyStep::AskRadiologist,
         "Please fill up the entry for the RADIOLOGIST."},
        {"no technologist", with(facts(VerifyCommand::SaveAndVerify), [](auto& f) { f.radTechId = ""; }),
         VerifyStep::AskRadTech, "Please fill up the entry for the Radiologic Technologist."},
        {"no text", with(facts(VerifyCommand::SaveAndVerify), [](auto& f) { f.plainText = "  "; }), VerifyStep::Stop,
         "No result has been inputed. Please input result and continue saving the result."},
        {"ZELKAN skips the checks",
         with(facts(VerifyCommand::SaveAndVerify, ""),
              [](auto& f) {
                  // Radiologist and text are both empty here. With another site code either one
                  // would end in a message, so reaching Continue shows that both checks were
                  // passed over.
                  f.plainText = "";
                  f.siteCode = "ZELKAN";
              }),
         VerifyStep::Continue, ""},
        {"direct print without an earlier verifier", facts(VerifyCommand::DirectPrintVerify), VerifyStep::Stop,
         "Fingerprint is not accepted. Unable to continue verifying the result."},
        {"direct print of a verified result",
         with(facts(VerifyCommand::DirectPrintVerify), [](auto& f) { f.previousVerifier = "E4001"; }),
         VerifyStep::ShowFingerprintDialog, ""},
    };
    for (const Case& c : cases) {
        // A new continuation for each case keeps a command left pending by one row out of the
        // next.
        VerifyContinuation v;
        const VerifyStep s = v.start(c.start);
        EXPECT_EQ(s.kind, c.kind) << c.name;
        EXPECT_EQ(s.message, c.message) << c.name;
        // The code to start from matters just where a panel opens, so the other steps are not held
        // to a prefill.
        if (s.kind == VerifyStep::OpenPasswordPanel || s.kind == VerifyStep::OpenFingerprintPanel) {
            EXPECT_EQ(s.prefill, "E1001") << c.name;
        }
    }
}

// One continuation is started again and again on purpose: a new start must drop the identity
// proven for the command before it.
TEST(VerifyContinuationSteps, TheVerifierIsWhoeverProvedTheirIdentity)
{
    VerifyStart f = facts(VerifyCommand::SaveVerifyPrint, "252");
    f.verifyByFingerprint = true;
    VerifyContinuation v;
    ASSERT_EQ(v.start(f).kind, VerifyStep::OpenPasswordPanel);
    EXPECT_TRUE(v.verify());
    EXPECT_TRUE(v.print());
    EXPECT_FALSE(v.closesForm()) << "a panel verification leaves the form open";
    // Switching names the panel to show next and does not bind the answer: a password accepted
    // after the switch to the fingerprint panel still continues the command.
    EXPECT_EQ(v.switchPanel(true).kind, VerifyStep::OpenFingerprintPanel);
    EXPECT_EQ(v.passwordAccepted(" E4002 ").kind, VerifyStep::Continue);
    EXPECT_EQ(v.verifier(), "E4002") << "the code whose password was checked, not the logged-in user";
    v.finish();
    EXPECT_FALSE(v.pending());

    f.verifyByFingerprint = false;
    f.loginConfirms = true;
    ASSERT_EQ(v.start(f).kind, VerifyStep::AskApprover);
    EXPECT_TRUE(v.closesForm());
    v.approverConfirmed("E4001");
    EXPECT_EQ(v.verifier(), "E4001");

    // loginConfirms is still true from the block above, so this also shows that the fingerprint
    // panel goes before the approver question. E4001, confirmed a moment ago, must be gone after
    // the new start.
    f.verifyByFingerprint = true;
    f.radiologistId = "DR001";
    ASSERT_EQ(v.start(f).kind, VerifyStep::OpenFingerprintPanel);
    EXPECT_TRUE(v.verifier().isEmpty()) << "nobody verifies before a finger or a password was proven";

    f.command = VerifyCommand::DirectPrintVerify;
    f.previousVerifier = "E4001";
    ASSERT_EQ(v.start(f).kind, VerifyStep::ShowFingerprintDialog);
    // A refused dialog ends the command, pending() turns false, and start() has to run again
    // before the dialog's second answer counts.
    const VerifyStep refused = v.fingerprintDialogClosed(false, "E4002");
    EXPECT_EQ(refused.kind, VerifyStep::Stop);
    EXPECT_FALSE(v.pending());
    v.start(f);
    EXPECT_EQ(v.fingerprintDialogClosed(true, "E4002").kind, VerifyStep::Continue);
    EXPECT_TRUE(v.printAtOnce());
    // The dialog's code wins over previousVerifier, which is E4001 here. The earlier verifier is
    // what lets the dialog open, not who signs.
    EXPECT_EQ(v.verifier(), "E4002");
}

// Which radiologists verify by password is the workstation's setting; the
// codes the department started with are its default.
TEST_F(ResultEntry, TheRadiologistsVerifiedByPasswordAreASetting)
{
    EXPECT_TRUE(verifiedByPassword(" 252 "));
    EXPECT_FALSE(verifiedByPassword("DR001"));
    EXPECT_FALSE(verifiedByPassword(""));
    // The blank after the bar is deliberate: DR002 must be found without it.
    passwordVerifiers.set("DR001| DR002");
    EXPECT_TRUE(verifiedByPassword("DR001"));
    EXPECT_TRUE(verifiedByPassword("DR002"));
    EXPECT_FALSE(verifiedByPassword("252")) << "the setting replaces the codes";
    // start() follows the same setting, so DR002 now gets the password panel although
    // verifyByFingerprint is set.
    VerifyStart f = facts(VerifyCommand::SaveAndVerify, "DR002");
    f.verifyByFingerprint = true;
    VerifyContinuation v;
    EXPECT_EQ(v.start(f).kind, VerifyStep::OpenPasswordPanel);
}

// Supplies continuations that are past the identity step, so its tests begin where the rights are
// judged and the result is saved.
class Continuation : public ResultEntryFixture {
  protected:
    // Uses radiologist 252 because that code opens the password panel by default. The verifier
    // given is taken as proven without a look at rights, which lets a test send E1001 on to be
    // refused later by continueVerifyPrint.
    VerifyContinuation byPassword(const QString& verifier, bool print)
    {
        VerifyStart f = facts(print ? VerifyCommand::SaveVerifyPrint : VerifyCommand::SaveAndVerify, "252");
        f.verifyByFingerprint = true;
        VerifyContinuation v;
        v.start(f);
        v.passwordAccepted(verifier);
        return v;
    }
    // With radiologistOnly set, E4001 passes under this name and E4002 is refused with the name in
    // the sentence.
    Verification rules(bool radiologistOnly)
    {
        Verification r;
        r.radiologistOnly = radiologistOnly;
        r.editLimit = 2;
        r.radiologistName = "JOSE LIM CRUZ";
        return r;
    }
    // Takes an SQL LIKE pattern, so a % at the end matches whatever follows the hospital number.
    int logs(const QString& like)
    {
        return db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE ?", {like}).toInt();
    }
};

TEST_F(Continuation, VerifiesAsTheProvenVerifierLogsAndStagesThePrintOfWhatWasStored)
{
    const VerifyContinuation v = byPassword("E4001", true);
    ResultValues values = valuesFor("1001", "FINDINGS: Clear lungs.\nIMPRESSION: Normal chest.");
    const ContinueOutcome out =
        continueVerifyPrint(db(), v, values, stampOf("1001"), rules(true),
                            {BusinessAction::VerifiedPrintedResult, {values.hospNum, values.idNum}}, "E1001");
    // Both flags are asserted together because the lines below read through out.staged.
    ASSERT_TRUE(out.saved && out.staged);
    EXPECT_EQ(resultValue("1001", "VerifyByID").toString(), "E4001");
    // One call leaves two log lines, one for the save and one for the business action handed in.
    EXPECT_EQ(logs("SAVE EDITED RESULT; HOSPNUM:H0001%"), 1);
    EXPECT_EQ(logs("VERIFIED/PRINTED RESULT; HOSPNUM:H0001%"), 1);
    EXPECT_EQ(out.staged->row.text.impression, "Normal chest.");
    EXPECT_EQ(out.staged->row.values[21], "DR001") << "a verified result names its radiologist";
    EXPECT_EQ(db().scalar("SELECT VerifiedBy FROM RADIOLOGY..tbRadioResult WHERE RequestNum = '1001'").toString(),
              "JOSE LIM CRUZ, M.D.");
}

TEST_F(Continuation, ARefusedVerifierChangesNothing)
{
    struct Case {
        const char* name;
        QString verifier;
        bool radiologistOnly;
        const char* sentence;
    };
    const Case cases[] = {
        {"not the radiologist", "E4002", true, "JOSE LIM CRUZ"},
        {"no verify right", "E1001", false, "right"},
    };
    // Both cases use request 1002. That works because a refusal stores nothing, so the second case
    // meets the same empty tables as the first.
    for (const Case& c : cases) {
        const VerifyContinuation v = byPassword(c.verifier, true);
        ResultValues values = valuesFor("1002", "Text.");
        // The refusal arrives as an exception. Reaching the line after the call means the save
        // went through, which is reported as a failure with the case's name.
        try {
            continueVerifyPrint(db(), v, values, stampOf("1002"), rules(c.radiologistOnly),
                                {BusinessAction::VerifiedPrintedResult, {values.hospNum, values.idNum}}, "E1001");
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const ResultSaveRefused& e) {
            EXPECT_EQ(e.reason(), ResultSaveRefused::Reason::Verification) << c.name;
            EXPECT_TRUE(e.sentence().contains(c.sentence, Qt::CaseInsensitive)) << e.sentence().toStdString();
        }
        EXPECT_EQ(count("RADIOLOGY..tbXRResult", "1002"), 0) << c.name;
        EXPECT_EQ(count("RADIOLOGY..tbRadioResult", "1002"), 0) << c.name;
        // The leading % covers both the save line and the verified/printed line, so neither may
        // have been written before the refusal.
        EXPECT_EQ(logs("%RESULT; HOSPNUM:%"), 0) << c.name;
    }
}

class CodedTexts : public ResultEntryFixture {
  protected:
    // The base set-up runs first, and the coded texts are added to what it prepared.
    void SetUp() override
    {
        ResultEntryFixture::SetUp();
        givenCodedTexts();
    }
};

TEST_F(CodedTexts, NormalResultsFitTheExamTheRadiologistAndTheSex)
{
    struct Case {
        QString exam, radiologist, sex;
        QStringList codes;
    };
    // Code 1 fits both sexes and both radiologists, code 2 joins for F, and code 4 joins for
    // DR002. The lists are compared in order, so the sorting counts as well.
    const Case cases[] = {
        {"XR001", "DR001", "M", {"1"}},
        {"XR001", "DR001", "F", {"1", "2"}},
        {"XR001", "DR002", "M", {"1", "4"}},
        {"XR004", "DR001", "X", {"3"}}, // neither sex option: sent as "F"
    };
    for (const Case& c : cases) {
        QStringList codes;
        for (const CodedText& t : normalResults(db(), "XR", "", c.exam, c.radiologist, c.sex))
            codes << t.code;
        EXPECT_EQ(codes, c.codes) << c.exam.toStdString() << " " << c.radiologist.toStdString();
    }
    const QList<CodedText> one = normalResults(db(), "XR", "NORMAL CH", "XR001", "DR001", "M");
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].text, "The lungs are clear. The heart's size is normal.");

    // The number of fitting results decides first, then the editor's text. Blank text such as "
    // \n" counts as empty and is replaced without a question, while two results go to the picker
    // even over an empty editor.
    EXPECT_EQ(normalResultAction(0, "typed"), NormalResultAction::Nothing);
    EXPECT_EQ(normalResultAction(1, " \n"), NormalResultAction::Replace);
    EXPECT_EQ(normalResultAction(1, "typed"), NormalResultAction::AskThenReplace);
    EXPECT_EQ(normalResultAction(2, ""), NormalResultAction::Pick);
}

TEST_F(CodedTexts, CodedTextByCodeIsAppendedAndTheResultSavedAsATemplate)
{
    const auto t = codedTextByCode(db(), "XR", " 5 ");
    ASSERT_TRUE(t.has_value());
    // The last argument puts the coded text on a new line. Without it nothing is inserted between
    // the two, so the blank in "Old. Pneumonia." comes from the old text.
    EXPECT_EQ(appendCoded("Old.", t->text, true), "Old.\nPneumonia.");
    EXPECT_EQ(appendCoded("Old. ", t->text, false), "Old. Pneumonia.");
    EXPECT_FALSE(codedTextByCode(db(), "XR", "99").has_value());
    // Character 29 turns into a backtick, and an ordinary apostrophe stays as it is.
    EXPECT_EQ(cleanedOnLeave(QString("a") + QChar(29) + "b'c"), "a`b'c");

    const QString code = saveAsTemplate(db(), "XR", "MY CHEST", "Dr. Cruz's normal chest.", true, "XR001", "DR001");
    EXPECT_FALSE(code.isEmpty());
    const auto saved = codedTextByCode(db(), "XR", code);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->text, "Dr. Cruz's normal chest.");
    EXPECT_EQ(saved->description, "MY CHEST");
    // Joins two columns into one value: Normal is 1 and Gender is N.
    EXPECT_EQ(db().scalar("SELECT Normal || Gender FROM RADIOLOGY..tbXRInterpretation WHERE Code = ?", {code}), "1N");
    EXPECT_EQ(db().scalar("SELECT UserID FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks = 'SAVE NEW INTERPRETATION'"),
              "E1001");
}

TEST(DictationAid, WithoutARecogniserItSaysSoAndStaysOff)
{
    Dictation d;
    QString message;
    EXPECT_FALSE(d.toggle(&message));
    EXPECT_EQ(message, dictationNotAvailableMessage());
    EXPECT_EQ(d.caption(), "Dictate");

    // The counter is raised before the comparison, so setListening reports success on every call
    // and the caption alone shows which way the toggle went.
    struct Recogniser : DictationEngine {
        int calls = 0;
        bool setListening(bool, QString*) override { return ++calls > 0; }
    };
    // The dictation object existed before this engine was set, so toggle() must look the engine up
    // when it is pressed and not keep what it found at construction.
    setDictationEngine(std::make_unique<Recogniser>());
    EXPECT_TRUE(d.toggle(&message));
    EXPECT_EQ(d.caption(), "Stop");
    EXPECT_TRUE(d.toggle(&message));
    EXPECT_EQ(d.caption(), "Dictate");
    // The engine is shared beyond this object, so it is removed again for the tests that run later
    // in the process.
    setDictationEngine(nullptr);
}

} // namespace
