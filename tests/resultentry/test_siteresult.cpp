/*
 * Checks how the site's result entry form saves, verifies and prints radiology results, by
 * pressing its controls and then reading back the stored rows, log entries, messages and windows.
 * The first test compares fixed road plans without a database. Most others share one fixture,
 * which adds a batch of two requests, opens the form through the screen registry and removes
 * leftover windows at the end. Dialogs are answered by handlers that have to be registered before
 * the click that opens them. Several tests open two windows, or save behind an open one, to pin
 * down what happens when a result changes after a form has loaded it.
 */
#include "platform/ui/screens.h"
#include "resultentry/frmresultentry_site.h"
#include "resultentry/siteresult.h"
#include "verify_fixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>

using namespace talvir;
using namespace talvir::resultentry;
using namespace talvir::test;

namespace {

// --- The roads and the identity they ask for (no database) -------------------

TEST(SiteRoads, EachButtonIsOneFixedRoad)
{
    using R = RadiologistCheck;
    struct Case {
        SiteRoad road;
        RoadPlan plan;
    };
    // The fifth value is true just for PrintOnly and DirectPrintVerify. It cannot be the closes
    // member, because it is false in four rows while the loop below expects closes to be true for
    // all six.
    const Case cases[] = {
        {SiteRoad::SaveDraft, {R::Refuse, SaveStep::Draft, BusinessAction::SaveEditedResult, PrintStep::None, false}},
        {SiteRoad::SavePrintDraft,
         {R::Ask, SaveStep::Draft, BusinessAction::SaveEditedResult, PrintStep::Viewer, false}},
        {SiteRoad::SaveAndVerify,
         {R::Refuse, SaveStep::Verified, BusinessAction::SaveEditedResult, PrintStep::None, false}},
        {SiteRoad::SaveVerifyPrint,
         {R::Refuse, SaveStep::Verified, BusinessAction::SavePrintEditedResult, PrintStep::Viewer, false}},
        {SiteRoad::PrintOnly, {R::None, SaveStep::None, BusinessAction::SavePrintEditedResult, PrintStep::Viewer, true}},
        {SiteRoad::DirectPrintVerify,
         {R::Refuse, SaveStep::Verified, BusinessAction::SavePrintEditedResult, PrintStep::AtOnce, true}},
    };
    for (const Case& c : cases) {
        // The road is printed as its number, so a failure inside the loop can be traced to its row
        // in the table.
        EXPECT_EQ(roadPlan(c.road), c.plan) << int(c.road);
        EXPECT_TRUE(roadPlan(c.road).closes) << "every road that gets through closes the form";
    }
}

// --- The form over the database --------------------------------------------------

// The site's window as the worklist opens it, over the X-ray section: the
// patient SANTOS (H0001) has a slip of two exams (2001, 2002) still without
// results.
class SiteForm : public VerifyFixture {
  protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines after it change the session and
        // insert rows through the database it provides.
        VerifyFixture::SetUp();
        registerResultEntryScreens();
        auto& s = session();
        s.gSiteCode = "QUOLT";
        s.gRightVerifyResult = true;
        s.gResultEdit = 0; // the site has no edit limit whatever the section says
        // Both slips get the same reference, patient and admission number. The tests rely on that
        // to see them offered as one batch, written "2001|2002".
        givenSlip("2001", "XR001", "CHEST PA");
        givenSlip("2002", "XR004", "LUMBOSACRAL APL");
        // Dialog counts and messages start from nothing here, so a test can assert exact numbers
        // such as one password dialog.
        ui_->clear();
    }
    // Removes the forms a test left open, such as those whose save was refused, before the base
    // fixture takes down what they work on. The cast also matches classes derived from
    // frmResultEntry.
    void TearDown() override
    {
        // topLevelWidgets returns a list by value, so deleting a form does not change the list
        // being walked.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmResultEntry*>(w))
                delete w;
        VerifyFixture::TearDown();
    }

    // Adds one waiting request as two rows with the same number, one in the department's request
    // table and one in the X-ray table. Patient, admission, reference and doctor are fixed, so
    // calls differ just in number, item and exam.
    void givenSlip(const QString& num, const QString& item, const QString& exam)
    {
        const QDateTime at(QDate(2026, 3, 3), QTime(8, 0));
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID,"
                  " Exam, RequestDate, DoctorID, Status) VALUES (?, 'XR', 'H0001', 'A100', 'CB77', ?, ?, ?, 'DR005',"
                  " 'X')",
                  {num, item, exam, at});
        // The same four parameters fit both statements because the placeholders come in the same
        // order: number, item or code, exam or description, then date.
        db().exec("INSERT INTO RADIOLOGY..tbXRRequest (RequestNum, RefNum, Code, Description, HospNum, IdNum,"
                  " DoctorID, RequestDate) VALUES (?, 'CB77', ?, ?, 'H0001', 'A100', 'DR005', ?)",
                  {num, item, exam, at});
    }

    // Opens the request by name; the batch chooser ticks every exam when `all`, else none.
    frmResultEntry_QUOLT* open(const QString& requestNum, bool all = true)
    {
        // The handler must be in place before openScreen, since the chooser appears while the form
        // is loading. A request that already has a result shows no chooser, and then the handler
        // is simply not used.
        ui_->onModal("frmSelectExam", [all](QWidget* form) {
            if (all)
                click(child<QCheckBox>(form, "chkAll"));
            click(child<QPushButton>(form, "cmdSelect"));
            return 1;
        });
        // Remembers the windows already open. Some tests keep two forms at once, and without this
        // set the search below could return the earlier one.
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            before.insert(w);
        ui::ScreenCall call;
        call.handOver = {{"RequestNum", requestNum}, {"RequestStatus", "X"}};
        ui::openScreen("frmResultEntry_QUOLT", call);
        // A form that refused its request is not visible, so the visibility test keeps it from
        // being returned as opened.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmResultEntry_QUOLT*>(w); f && !before.contains(w) && f->isVisible())
                return f;
        // Null means that no new form stayed open. Callers therefore assert the pointer before
        // using it, and the test of an invalid number expects exactly this result.
        return nullptr;
    }

    // The password dialog answered with the code and password typed.
    void passwordOf(const QString& code, const QString& password = "secret")
    {
        // Captures by value, because the handler runs later, when the verifying click opens the
        // dialog, and the arguments of passwordOf are gone by then.
        ui_->onModal("frmDeletePassword", [=](QWidget* form) {
            typeInto(child<QLineEdit>(form, "txtUserID"), code);
            typeInto(child<QLineEdit>(form, "txtPassword"), password);
            pressKey(child<QLineEdit>(form, "txtPassword"), Qt::Key_Return);
            return 0;
        });
    }

    // Counts the request's rows in the history table. A verified save adds a row there and a draft
    // adds none.
    int versions(const QString& requestNum) { return count("RADIOLOGY..tbXrResultHistory", requestNum); }
};

// Checks the choice of identity as a plain function of three inputs: the road, whether the section
// uses fingerprints, and whether the radiologist's code is on the list of password verifiers.
TEST_F(SiteForm, EveryVerificationProvesTheVerifier)
{
    // The password verifiers are the workstation's setting, not the form's literals.
    passwordVerifiers.set("252|214");
    struct Case {
        SiteRoad road;
        bool fingerprintSection;
        const char* radiologist;
        Identity identity;
    };
    // The codes probe how the list "252|214" is matched. " 252 " counts as listed, so surrounding
    // blanks are ignored; "2520" does not, so entries are compared whole and not as a prefix.
    // Roads that do not verify ask for nobody, even in a fingerprint section.
    const Case cases[] = {
        {SiteRoad::SaveDraft, true, "DR001", Identity::None},
        {SiteRoad::SavePrintDraft, false, "DR001", Identity::None},
        {SiteRoad::PrintOnly, true, "DR001", Identity::None},
        {SiteRoad::SaveAndVerify, false, "DR001", Identity::Password},
        {SiteRoad::SaveAndVerify, true, "DR001", Identity::Fingerprint},
        {SiteRoad::SaveAndVerify, true, " 252 ", Identity::Password},
        {SiteRoad::SaveVerifyPrint, true, "2520", Identity::Fingerprint},
        {SiteRoad::SaveVerifyPrint, true, "213", Identity::Fingerprint}, // not in this workstation's list
        {SiteRoad::DirectPrintVerify, false, "DR001", Identity::Password},
        {SiteRoad::DirectPrintVerify, true, "214", Identity::Password},
        {SiteRoad::DirectPrintVerify, true, "DR001", Identity::Fingerprint},
    };
    for (const Case& c : cases)
        EXPECT_EQ(identityOf(c.road, c.fingerprintSection, c.radiologist), c.identity)
            << int(c.road) << " " << c.radiologist;
}

// Follows one batch through its first verification and one amendment, reading both requests after
// each step to show that a single command treats them alike.
TEST_F(SiteForm, OneInterpretationIsSavedForTheBatchAndUpdatedWithItsVersions)
{
    // A QPointer becomes null when the form is destroyed, so the test can still ask about the form
    // after a command has closed it.
    QPointer<frmResultEntry_QUOLT> f = open("2001");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->objectName(), "frmResultEntry_QUOLT");
    EXPECT_EQ(f->RelRequests(), "2001|2002");
    EXPECT_EQ(f->txtExams->text(), "CHEST PA;  LUMBOSACRAL APL");
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "CHEST PA;  LUMBOSACRAL APL") << "a new result starts with its exams";
    EXPECT_EQ(f->windowTitle(), "SANTOS, JUAN PEREZ - Result Entry");
    // The apostrophes are deliberate: the text must reach the table unchanged, which would fail if
    // it were pasted unescaped into a quoted SQL string.
    write(f, "Chest and spine: no acute findings. Dr. O'Brien's note kept.");
    passwordOf("E4002");
    click(f->cmdSaveVerify);
    // Either outcome counts as closed: the form may already be destroyed, or it may just be
    // hidden.
    EXPECT_TRUE(!f || !f->isVisible()) << "the road closes the form";
    for (const char* request : {"2001", "2002"}) {
        EXPECT_EQ(resultValue(request, "VerifyByID").toString(), "E4002") << request;
        EXPECT_EQ(resultValue(request, "Verifier1").toString(), "E4002") << request;
        EXPECT_EQ(resultValue(request, "RelRequests").toString(), "2001|2002") << request;
        EXPECT_EQ(versions(request), 1) << request;
        EXPECT_TRUE(resultValue(request, "PlainText").toString().contains("O'Brien's")) << "stored as typed";
    }
    EXPECT_EQ(resultValue("2002", "ExamID").toString(), "XR004") << "each row keeps its own exam";
    // The batch shares its text and its list of requests, but each row draws a control number of
    // its own.
    EXPECT_NE(resultValue("2001", "ControlNum"), resultValue("2002", "ControlNum"));
    // Of the two requests exactly one may have a procedure date, so this count is 1 and not 2.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum IN ('2001', '2002')"
                          " AND ProcedureDate IS NOT NULL"),
              1)
        << "the procedure times once, for the request opened";
    // The log gets one entry for the command, not one for each request in the batch.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE 'SAVE EDITED RESULT;%'"),
              1);

    // Reopened from the batch's other request: the batch comes with it; an
    // update verified by another radiologist raises every request's edit
    // count once, moves each to the file number typed, versions every
    // request whose text changed, names the new verifier and leaves a second
    // verifier column alone.
    db().exec("UPDATE RADIOLOGY..tbXRResult SET Verifier2 = 'E9999'");
    QPointer<frmResultEntry_QUOLT> g = open("2002");
    ASSERT_TRUE(g);
    // The count is still 1 from the first opening, because the recorded dialogs are not cleared
    // between the two halves of the test.
    EXPECT_EQ(ui_->modalCount("frmSelectExam"), 1) << "a saved result asks for no batch";
    EXPECT_EQ(g->RelRequests(), "2001|2002");
    g->txtInterpretation->setPlainText("Amended: mild spondylosis.");
    g->txtFileNo->setText("XR-0042");
    passwordOf("E4001");
    printFromTheViewer();
    click(g->cmdPrintVerify);
    // The numbers continue from the first save: the edit count goes from 0 to 1 and the versions
    // from 1 to 2, for the request opened and for its companion alike.
    for (const char* request : {"2001", "2002"}) {
        EXPECT_EQ(resultValue(request, "EditCount").toInt(), 1) << request;
        EXPECT_EQ(resultValue(request, "FileNum").toString(), "XR-0042") << request;
        EXPECT_EQ(versions(request), 2) << request;
        EXPECT_EQ(resultValue(request, "Verifier1").toString(), "E4001") << request;
        // The value was planted by the UPDATE above. An amendment that rewrote both verifier
        // columns would erase it.
        EXPECT_EQ(resultValue(request, "Verifier2").toString(), "E9999") << request;
        EXPECT_EQ(resultValue(request, "PlainText").toString(), "Amended: mild spondylosis.") << request;
    }
    EXPECT_TRUE(shown.contains("Amended: mild spondylosis.")) << shown.toStdString();
    EXPECT_EQ(released("2002"), "1/1") << "printed from the report window: released";
    EXPECT_TRUE(!g || !g->isVisible());
}

// A new request carries the section's next control number; two windows
// opened together both expect it, and each first save draws its own at
// once. Before the section's first drawn number the last one stored counts.
TEST_F(SiteForm, ANewRequestCarriesTheNextControlNumberAndEachSaveDrawsItsOwn)
{
    // The counter's name contains the result table's name, so this test touches just the counter
    // of that table.
    const QString counter = "ResultControl:RADIOLOGY..tbXRResult";
    db().exec("DELETE FROM RADIOLOGY..tbCounters WHERE CounterName = ?", {counter});
    // With 41 as the last number drawn, the next is 42, which the form shows padded to ten digits
    // as 0000000042.
    db().exec("INSERT INTO RADIOLOGY..tbCounters (CounterName, Value) VALUES (?, 41)", {counter});
    // Nothing is ticked in the chooser, so the two windows hold separate requests. With both in
    // one batch, the first save would also write the other window's request.
    QPointer<frmResultEntry_QUOLT> f = open("2001", false);
    QPointer<frmResultEntry_QUOLT> g = open("2002", false);
    ASSERT_TRUE(f && g);
    EXPECT_EQ(f->txtControlNum->text(), "0000000042");
    EXPECT_EQ(g->txtControlNum->text(), "0000000042");
    // The window opened second saves first and gets 42. The first window still shows 42 but then
    // stores 43, which proves that the shown number is a forecast and not a reservation.
    write(g, "Mild spondylosis.");
    click(g->cmdSave);
    write(f, "Clear lungs.");
    click(f->cmdSave);
    EXPECT_EQ(resultValue("2002", "ControlNum").toString(), "0000000042");
    EXPECT_EQ(resultValue("2001", "ControlNum").toString(), "0000000043") << "drawn at the save, never the one shown";

    // With the counter row gone the form has to look at the stored results. The highest there is
    // 43, so the new request shows 44.
    db().exec("DELETE FROM RADIOLOGY..tbCounters WHERE CounterName = ?", {counter});
    givenSlip("2003", "XR001", "CHEST PA");
    QPointer<frmResultEntry_QUOLT> h = open("2003", false);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->txtControlNum->text(), "0000000044");
    QPointer<frmResultEntry_QUOLT> saved = open("2001", false);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->txtControlNum->text(), "0000000043") << "a saved result keeps its number";
}

// Shows that a batch is saved as a whole or not at all, and that a refused save costs the user no
// typed text.
TEST_F(SiteForm, ABatchThatFailsMidwaySavesNothingAndKeepsTheText)
{
    QPointer<frmResultEntry_QUOLT> f = open("2001");
    ASSERT_TRUE(f);
    // Meanwhile another workstation verified the batch's second exam.
    Verification other;
    other.verifierId = "E4001";
    // This save goes past the form and happens after it has loaded, so the form's picture of
    // request 2002 is out of date when its own save begins.
    saveVerified(db(), valuesFor("2002", "Verified elsewhere."), stampOf("2002"), other);
    write(f, "Typed here.");
    click(f->cmdSave);
    EXPECT_TRUE(f && f->isVisible()) << "a failed save does not close";
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "Typed here.");
    // Request 2001 had no conflict of its own. A row for it here would mean that the batch was
    // written piece by piece.
    EXPECT_EQ(count("RADIOLOGY..tbXRResult", "2001"), 0) << "the request opened was rolled back with the batch";
    EXPECT_EQ(resultValue("2002", "PlainText").toString(), "Verified elsewhere.");
    EXPECT_TRUE(ui_->messages().last().contains("request 2002 of the batch is verified")) << ui_->messages().last().toStdString();
    // The whole log is counted, so this also shows that the direct save above, which was given no
    // business action, leaves no entry.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate"), 0) << "no log after a failed save";
}

// A draft over a batch sends the same statements (round trips to a
// department server) whatever the batch's size, its first results and its
// rewrites alike: the batch's first results draw their control numbers,
// are written and marked together. Every row still gets what a save of its
// own would write.
TEST_F(SiteForm, ADraftOverABatchSendsFewStatementsWhateverItsSize)
{
    QStringList ten;
    for (int i = 1; i <= 10; ++i) {
        // Pads the counter to two digits, giving 3001 for i = 1 and 3010 for i = 10. Odd values of
        // i get the chest exam and even ones the lumbosacral exam, so neighbouring rows differ.
        const QString n = QStringLiteral("30%1").arg(i, 2, 10, QLatin1Char('0'));
        givenRequest(n, "H0001", "A1" + n, i % 2 ? "XR001" : "XR004", i % 2 ? "CHEST PA" : "LUMBOSACRAL APL");
        ten << n;
    }
    // The section's counter of control numbers exists before the saves measured.
    saveDraft(db(), valuesFor("1003", "Another patient's result."), stampOf("1003"));
    // Saves one text over a batch and returns how many statements that took. The values and the
    // stamp are built from the batch's first request, as when a form is opened on it.
    auto draft = [&](const QStringList& batch, const QString& text) {
        ResultValues v = valuesFor(batch.first(), text);
        v.batch = batch;
        v.recordVerifier = true;
        // The stamp is read before the counter is sampled, so the queries needed to fetch it are
        // not charged to the save.
        const ResultStamp stamp = stampOf(batch.first());
        const quint64 before = db().statementsSent();
        saveDraft(db(), v, stamp, {BusinessAction::SaveEditedResult, {v.hospNum, v.idNum}});
        return db().statementsSent() - before;
    };
    const QStringList two{"2001", "2002"};
    const quint64 firstTwo = draft(two, "First of two.");
    const quint64 firstTen = draft(ten, "First of ten.");
    // Equality between two and ten requests is the real check, since a single statement per row
    // would add eight. The fixed limit below catches growth that hits both sizes equally.
    EXPECT_EQ(firstTen, firstTwo) << "a first draft of ten requests sends what one of two sends";
    EXPECT_LE(firstTen, 16u);
    const quint64 againTwo = draft(two, "Again, two.");
    const quint64 againTen = draft(ten, "Again, ten.");
    EXPECT_EQ(againTen, againTwo);
    EXPECT_LE(againTen, 12u);

    const qlonglong firstNumber = resultValue("3001", "ControlNum").toString().toLongLong();
    for (int i = 0; i < ten.size(); ++i) {
        const QString& n = ten[i];
        // The index starts at 0 here, so 3001 has the first number and 3010 has that number plus
        // 9.
        EXPECT_EQ(resultValue(n, "ControlNum").toString().toLongLong(), firstNumber + i)
            << "drawn in the batch's order: " << n.toStdString();
        // The parity is reversed against the loop that created the requests, because that one
        // counted from 1: index 0 is request 3001, which has XR001.
        EXPECT_EQ(resultValue(n, "ExamID").toString(), i % 2 ? "XR004" : "XR001") << n.toStdString();
        // The values passed in came from request 3001 alone. This check fails if its admission
        // number were copied to the other nine rows.
        EXPECT_EQ(resultValue(n, "IdNum").toString(), "A1" + n) << n.toStdString();
        EXPECT_EQ(resultValue(n, "PlainText").toString(), "Again, ten.") << n.toStdString();
        // Two saves reached each row, the first draft and its rewrite.
        EXPECT_EQ(resultValue(n, "SaveCount").toInt(), 2) << n.toStdString();
        EXPECT_EQ(resultValue(n, "TranscribedByID").toString(), "E1001") << n.toStdString();
        EXPECT_EQ(resultValue(n, "RelRequests").toString(), ten.join(u'|')) << n.toStdString();
        EXPECT_EQ(db().scalar("SELECT Status || '/' || TranscribedBy FROM RADIOLOGY..tbRadiologyRequests"
                              " WHERE RequestNum = ?",
                              {n})
                      .toString(),
                  "Y/TEST, CLERK")
            << n.toStdString();
        EXPECT_EQ(db().scalar("SELECT swfin FROM RADIOLOGY..tbXRRequest WHERE RequestNum = ?", {n}).toString(), "Y")
            << n.toStdString();
    }
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbXrResultHistory"), 0) << "a draft writes no version";
}

// Runs the verifying roads through the real form and password dialog, where the earlier identity
// test just calls the function that chooses the kind of proof.
TEST_F(SiteForm, TheIdentityTableOfTheVerifyingRoads)
{
    // road x site x the radiologist-only rule x who proves to be the verifier.
    struct Case {
        const char* what;
        SiteRoad road;
        const char* site;
        bool radiologistOnly;
        const char* verifier; // typed into the password dialog; empty: the dialog is cancelled
        const char* stored;   // the verifier stored afterwards; empty: nothing verified
        // Defaults to empty so that rows without a refusal text can omit it. The loop then skips
        // the message check, as it does for the clerk without the right and for the cancelled
        // dialog.
        const char* refusal = ""; // the message of a refused verifier
    };
    // The wording depends on the road: Save/Verify/Print gives the longer text, while Save/Verify
    // and Direct Print/Verify give this one.
    const char* shortRefusal = "You are about to verify JOSE LIM CRUZ's findings. Unable to continue.";
    const char* printRefusal = "You are about to verify JOSE LIM CRUZ's findings. The Verifier and the Radiologist "
                               "specified do not coincide. Unable to continue.";
    const Case cases[] = {
        {"the radiologist verifies at the site", SiteRoad::SaveAndVerify, "QUOLT", true, "E4001", "E4001"},
        {"another radiologist, rule off", SiteRoad::SaveVerifyPrint, "QUOLT", false, "E4002", "E4002"},
        {"another radiologist, rule on", SiteRoad::SaveAndVerify, "QUOLT", true, "E4002", "", shortRefusal},
        {"Save/Verify/Print says the two do not coincide", SiteRoad::SaveVerifyPrint, "QUOLT", true, "E4002", "",
         printRefusal},
        {"the rule holds on Direct Print/Verify", SiteRoad::DirectPrintVerify, "QUOLT", true, "E4002", "",
         shortRefusal},
        {"Direct Print/Verify by the radiologist", SiteRoad::DirectPrintVerify, "QUOLT", true, "E4001", "E4001"},
        {"a clerk without the verify right", SiteRoad::SaveAndVerify, "QUOLT", false, "E1001", ""},
        {"the dialog cancelled", SiteRoad::SaveVerifyPrint, "QUOLT", false, "", ""},
        {"the other site identifies all the same", SiteRoad::SaveAndVerify, "ZTP", false, "E4002", "E4002"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh request, numbered from 3001, so a result verified in one case
        // cannot influence the next.
        const QString request = QString::number(3000 + ++n);
        givenRequest(request, "H0002", "O200", "XR001", "CHEST PA");
        auto& s = session();
        s.gSiteCode = c.site;
        s.gResultUpdateOnlyByRadiologist = c.radiologistOnly;
        if (c.road == SiteRoad::DirectPrintVerify) {
            // Direct Print/Verify acts on a stored result.
            saveDraft(db(), valuesFor(request, "Stored draft."), stampOf(request));
        }
        // Clearing comes before open, which registers the chooser's handler, and it sets the
        // dialog count back so that exactly one password dialog can be expected in each pass.
        ui_->clear();
        QPointer<frmResultEntry_QUOLT> f = open(request, false);
        ASSERT_TRUE(f);
        write(f, "Clear lungs.");
        if (QString(c.verifier).isEmpty())
            ui_->onModal("frmDeletePassword", [](QWidget* form) {
                pressKey(child<QLineEdit>(form, "txtUserID"), Qt::Key_Escape);
                return 0;
            });
        else
            passwordOf(c.verifier);
        // Roads that get as far as printing open the report window, which needs an answer even
        // though this test does not look at it.
        ui_->onModal("frmReport", [](QWidget*) { return 0; });
        // Calls the road directly, so the outcome does not depend on which button the form shows
        // for the site and the stored result.
        f->runRoad(c.road);
        EXPECT_EQ(ui_->modalCount("frmDeletePassword"), 1) << "every verification asks who verifies";
        // For a refused verifier the expected value is empty. Comparing as QString makes a null
        // value and an empty string equal, so it does not matter whether a row exists.
        EXPECT_EQ(resultValue(request, "VerifyByID").toString(), QString(c.stored));
        if (*c.refusal) {
            EXPECT_TRUE(ui_->messages().contains(QString(c.refusal))) << ui_->messages().join('|').toStdString();
        }
        if (QString(c.stored).isEmpty()) {
            EXPECT_TRUE(f && f->isVisible()) << "a refused identity keeps the form";
            EXPECT_EQ(f->txtInterpretation->toPlainText(), "Clear lungs.");
        }
        // The QPointer is null if the road has already destroyed the form, and deleting null does
        // nothing. Otherwise the refused form is removed before the next case.
        delete f;
    }
}

TEST_F(SiteForm, LoadingAnotherResultResetsTheRequestStateAndACancelledPickLoadsNothing)
{
    Verification by;
    by.verifierId = "E4001";
    saveVerified(db(), valuesFor("1003", "Reyes' chest is clear."), stampOf("1003"), by);
    QString picked, searched;
    // Takes the place of the patient picker. Both strings are captured by reference, so the test
    // can read the last search and change what the next call returns.
    ui::registerScreen("ModFunc.PickResultCode", [&](ui::ScreenCall& c) {
        searched = c.handOver.value("SearchCriteria").toString();
        c.reply = {{"RequestNum", picked}};
    });
    QPointer<frmResultEntry_QUOLT> f = open("2001");
    ASSERT_TRUE(f);
    write(f, "Typed for SANTOS.");

    // picked is still empty, so the reply names no request, which the form has to treat as a
    // cancelled search: number, batch and typed text all stay.
    pressKey(f->txtSname, Qt::Key_Return); // the picker cancelled
    EXPECT_EQ(searched, "SANTOS");
    EXPECT_EQ(f->txtTransNo->text(), "2001");
    EXPECT_EQ(f->RelRequests(), "2001|2002");
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "Typed for SANTOS.");

    picked = "1003";
    f->txtSname->setText("REYES");
    // The answer is queued before the key press, because the question about the unsaved text comes
    // up while that key is being handled.
    ui_->answer(ui::Answer::Yes); // drop the typed text
    pressKey(f->txtSname, Qt::Key_Return);
    EXPECT_EQ(searched, "REYES");
    EXPECT_EQ(f->txtTransNo->text(), "1003");
    EXPECT_EQ(f->txtHospNo->text(), "H0002");
    EXPECT_EQ(f->txtSname->text(), "REYES");
    EXPECT_EQ(f->RelRequests(), "1003") << "the batch of the result loaded, not the one before";
    EXPECT_EQ(f->RelRequestList(), QStringList{"1003"});
    EXPECT_EQ(f->txtExams->text(), "CHEST PA");
    EXPECT_EQ(f->txtInterpretation->toPlainText(), "Reyes' chest is clear.");
    EXPECT_EQ(f->RequestStatus(), "Y");
    // siteValues is what a save would be built from. A batch left over from SANTOS here would
    // write the next text to another patient's requests.
    EXPECT_EQ(f->siteValues().batch, QStringList{"1003"});
    EXPECT_EQ(f->siteValues().lastName, "REYES");
    // A verified result has no draft to print: its button is hidden, and
    // comes back with a result that is not verified.
    EXPECT_FALSE(f->cmdPrint->isVisibleTo(f));
    EXPECT_FALSE(f->cmdPrint->isEnabled());
    picked = "2001";
    f->txtSname->setText("SANTOS");
    pressKey(f->txtSname, Qt::Key_Return);
    EXPECT_EQ(f->txtTransNo->text(), "2001");
    EXPECT_TRUE(f->cmdPrint->isVisibleTo(f));
}

TEST_F(SiteForm, ARequestNumberThatIsNotANumberClosesTheForm)
{
    // The third character is the letter O and not a zero, so the number looks right but does not
    // parse.
    EXPECT_FALSE(open("20O1"));
    EXPECT_TRUE(ui_->messages().contains("Transaction number detected is not valid. Unable to continue"));
    // The number is rejected before the batch chooser is reached.
    EXPECT_EQ(ui_->modalCount("frmSelectExam"), 0);
}

// Both windows load the same verified result, so they start from the same stamp. The first save
// changes the row, and the second must then be refused instead of overwriting it.
TEST_F(SiteForm, TwoWindowsVerifyingTheSameResultRaiseTheEditCountOnce)
{
    Verification by;
    by.verifierId = "E4001";
    saveVerified(db(), valuesFor("1001", "Normal chest."), stampOf("1001"), by);
    QPointer<frmResultEntry_QUOLT> a = open("1001");
    QPointer<frmResultEntry_QUOLT> b = open("1001");
    ASSERT_TRUE(a && b);
    a->txtInterpretation->setPlainText("Amended in A.");
    b->txtInterpretation->setPlainText("Amended in B.");
    passwordOf("E4001");
    click(a->cmdSaveVerify);
    passwordOf("E4001");
    click(b->cmdSaveVerify);
    // The count goes from 0 to 1 through window A. A second accepted save would make it 2 and
    // replace the text.
    EXPECT_EQ(resultValue("1001", "EditCount").toInt(), 1);
    EXPECT_EQ(resultValue("1001", "PlainText").toString(), "Amended in A.");
    ASSERT_TRUE(b && b->isVisible()) << "the later window is refused and stays";
    EXPECT_EQ(b->txtInterpretation->toPlainText(), "Amended in B.");
}

// A verifier whose password the window's command accepted signs nothing
// once that command is refused (the result moved on since the window
// opened): the command forgets him, and a later change naming him as the
// verifier is refused.
TEST_F(SiteForm, AVerifierProvedForARefusedCommandSignsNothingAfterIt)
{
    Verification by;
    by.verifierId = "E4001";
    saveVerified(db(), valuesFor("1001", "Normal chest."), stampOf("1001"), by);
    QPointer<frmResultEntry_QUOLT> a = open("1001");
    QPointer<frmResultEntry_QUOLT> b = open("1001");
    ASSERT_TRUE(a && b);
    a->txtInterpretation->setPlainText("Verified in A.");
    b->txtInterpretation->setPlainText("Verified in B.");
    passwordOf("E4001");
    click(a->cmdSaveVerify);
    ASSERT_EQ(resultValue("1001", "PlainText").toString(), "Verified in A.");
    passwordOf("E4002");
    click(b->cmdSaveVerify);
    ASSERT_TRUE(b && b->isVisible()) << "refused: the result moved on";
    // Runs whatever events are still queued before the database is asked directly.
    QCoreApplication::processEvents();
    // Calls the procedure without the form, naming the verifier who has just given his password in
    // window B. The refusal therefore has to come from the database side, not from a check in the
    // window.
    EXPECT_THROW(userDb().call("RADIOLOGY..spRadio_SaveVerifiers", {"2", "1001", "E4002", ""}), db::NoRightError);
    EXPECT_EQ(resultValue("1001", "Verifier1").toString(), "E4001");
}

TEST_F(SiteForm, PrintOnlyAsksBeforeDroppingUnsavedText)
{
    saveDraft(db(), valuesFor("1001", "Stored draft."), stampOf("1001"));
    QPointer<frmResultEntry_QUOLT> f = open("1001");
    ASSERT_TRUE(f);
    f->txtInterpretation->setPlainText("Typed, not saved.");
    // Answering No must leave the form open and print nothing. The same button is then pressed
    // again with Yes, so the two halves differ just in the answer.
    ui_->answer(ui::Answer::No);
    click(f->cmdPrint1);
    EXPECT_TRUE(f && f->isVisible());
    EXPECT_EQ(ui_->modalCount("frmReport"), 0);
    printFromTheViewer();
    ui_->answer(ui::Answer::Yes);
    click(f->cmdPrint1);
    EXPECT_TRUE(shown.contains("Stored draft.")) << "what is stored prints" << ui_->messages().join("|").toStdString();
    // Print only does not save: agreeing to drop the text prints the stored draft and loses what
    // was typed.
    EXPECT_FALSE(shown.contains("Typed, not saved."));
    EXPECT_TRUE(!f || !f->isVisible());
}


// "Show Options" opens the site's options frame: the previous interpretation
// and the coded picker are reached there, and the frame goes as it came.
TEST_F(SiteForm, ShowOptionsOpensTheOptionsFrameWithThePreviousInterpretation)
{
    QPointer<frmResultEntry_QUOLT> f = open("2001");
    ASSERT_TRUE(f);
    f->resize(1366, 740);
    auto* options = f->findChild<QFrame*>("fraOptions");
    auto* previous = child<QPushButton>(f, "cmdPrevious");
    auto* previousFrame = f->findChild<QWidget*>("fraPrevious");
    ASSERT_TRUE(options && previousFrame);
    EXPECT_FALSE(options->isVisible());
    click(f->cmdOptions);
    EXPECT_TRUE(options->isVisible());
    EXPECT_EQ(f->cmdOptions->text(), "Hide Options");
    // isVisible is false while a parent is hidden, so this proves that the button can really be
    // seen and not merely that it was never hidden itself.
    EXPECT_TRUE(previous->isVisible());
    EXPECT_TRUE(child<QPushButton>(f, "Command1")->isVisible());
    click(previous);
    EXPECT_TRUE(previousFrame->isVisible()) << "the previous interpretation is shown over the form";
    // The button works as a toggle, so a second click has to put the previous interpretation away
    // again.
    click(previous);
    EXPECT_FALSE(previousFrame->isVisible());
    click(f->cmdOptions);
    EXPECT_FALSE(options->isVisible());
    EXPECT_EQ(f->cmdOptions->text(), "Show Options");
    // Coded opens the coded interpretations and puts the frame away.
    click(f->cmdOptions);
    click(child<QPushButton>(f, "Command1"));
    EXPECT_TRUE(f->findChild<QWidget*>("pctInterpretations")->isVisible());
    EXPECT_FALSE(options->isVisible());
}

// Pictures of the form, its panels and both printouts for a person to look
// at; taken only when TALVIR_SCREENSHOT_DIR names a folder.
TEST_F(SiteForm, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    // Skipping ends the test here, before a form is opened, so ordinary runs do not pay for the
    // pictures.
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    const auto shoot = [&](QWidget* w, const QString& name) {
        settleForGrab();
        w->grab().save(dir + "/" + name + ".png");
    };
    QPointer<frmResultEntry_QUOLT> f = open("2001");
    ASSERT_TRUE(f);
    f->resize(1366, 740);
    write(f, "CHEST PA;  LUMBOSACRAL APL\n\nFINDINGS: The lungs are clear. Mild spondylosis of L4-L5.\n"
             "IMPRESSION: No acute cardiopulmonary disease.");
    shoot(f, "siteresult-01-form");
    click(f->cmdOptions);
    shoot(f, "siteresult-02-options");
    click(f->cmdResultTable);
    shoot(f, "siteresult-03-result-table");
    f->fraResultTable->hide();
    passwordOf("E4001");
    // Registers a handler that photographs the report window while it is open. It is called before
    // each printing click, because the window exists just during that click.
    const auto grabReport = [&](const QString& name) {
        ui_->onModal("frmReport", [=](QWidget* viewer) {
            viewer->resize(1000, 740);
            shoot(viewer, name);
            return 0;
        });
    };
    grabReport("siteresult-04-plain-printout");
    click(f->cmdPrintVerify);
    session().gResultFormatted = true;
    // Request 2002 was verified with its batch by the click above, so this window opens without
    // the chooser and has a version to show.
    QPointer<frmResultEntry_QUOLT> g = open("2002");
    ASSERT_TRUE(g);
    g->resize(1366, 740);
    click(g->cmdView);
    shoot(g, "siteresult-05-versions");
    grabReport("siteresult-06-formatted-printout");
    click(g->cmdPrint1);
}

} // namespace

namespace {

// The demo department at the site: Dela Paz's waiting slip opens as one batch
// of three, Mendoza's result reported together comes with its batch.
class SiteDemo : public DbFixture {};

TEST_F(SiteDemo, TheDemoBatchesOpenInTheSitesForm)
{
    loadDemo();
    ASSERT_TRUE(logIn("drreyes", "demo"));
    auto& s = session();
    // These session values are set after the login and by hand, since this fixture does not do the
    // site set-up of SiteForm.
    s.gUserCode = "E1004";
    s.gSiteCode = "QUOLT";
    s.gSectionCode = "XRAY";
    s.gSectionNumber = "2";
    s.gSectionRevenueId = "XR";
    registerResultEntryScreens();
    // Finds a request by patient and item, so the test does not depend on the numbers the demo
    // data gives its requests.
    const auto requestOf = [&](const char* hosp, const char* item) {
        return db()
            .scalar("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE HospNum = ? AND ItemID = ?",
                    {hosp, item})
            .toString();
    };
    ui_->onModal("frmSelectExam", [](QWidget* form) {
        click(child<QCheckBox>(form, "chkAll"));
        click(child<QPushButton>(form, "cmdSelect"));
        return 1;
    });
    const QString waiting = requestOf("H000201", "XR002");
    // The form is created and loaded directly, without the screen registry, so the test owns it
    // and deletes it at the end.
    auto* f = new frmResultEntry_QUOLT;
    f->setRequestNum(waiting);
    ASSERT_TRUE(f->Form_Load());
    EXPECT_EQ(f->RelRequestList().size(), 3);
    EXPECT_EQ(f->txtExams->text(), "CHEST PA/LATERAL;  LUMBOSACRAL APL;  ABDOMEN SUPINE/UPRIGHT");
    const QString reported = requestOf("H000202", "XR003");
    // Loads the second patient into the same form. The batch must shrink from three requests to
    // two, which shows that the new list replaces the old one.
    ASSERT_TRUE(f->LoadRequestByNumber(reported));
    EXPECT_EQ(f->RequestStatus(), "Y");
    EXPECT_EQ(f->RelRequestList().size(), 2);
    EXPECT_EQ(f->txtExams->text(), "CHEST PA;  SKULL APL");
    EXPECT_TRUE(f->txtInterpretation->toPlainText().contains("Normal chest and skull."));
    delete f;
}

} // namespace
