/*
 * Checks the deletion of a wrongly entered result, from the rule for the typed number to the rows
 * left in the database. The fixture prepares one X-ray result and a screen with a proved
 * administrator; the tests type a number, answer the question and read the result, request,
 * archive and log tables. Some tests call the deletion function or its stored procedure directly,
 * to show that the rules hold without the screen. The right, the proof and the registered
 * procedure are state that a test changes, so the order of the steps counts.
 */
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "platform/ui/screens.h"
#include "tracking/frmdeleteresult.h"
#include "tracking/wrongresult.h"
#include "tracking_fixture.h"
#include <QLineEdit>
#include <QPushButton>

namespace talvir::test {
namespace {

using namespace tracking;

TEST(WrongResultRules, TheRequestNumberIsDigits)
{
    struct Case {
        const char* typed;
        const char* refusal; // "" none
    };
    // Blanks around the number are accepted and so are leading zeros, as in \" 00123 \", but a
    // blank between digits, as in \"12 3\", is refused. Blanks alone count as nothing entered and
    // get the first message, not the one about digits.
    for (const Case& c : {Case{"", "Please enter the request number."}, Case{"   ", "Please enter the request number."},
                          Case{"12a", "A request number is made of digits only."},
                          Case{"12 3", "A request number is made of digits only."},
                          Case{"1' OR '1'='1", "A request number is made of digits only."}, Case{" 00123 ", ""}}) {
        SCOPED_TRACE(c.typed);
        const auto refusal = requestNumberRefusal(c.typed);
        EXPECT_EQ(refusal.value_or(QString()), c.refusal);
    }
}

// The demo's X-ray draft of DELA CRUZ (O260001, XR004) and the ultrasound
// verified result of O260002; the X-ray clerk given the deletion right, the
// administrator E1001 having confirmed the opening.
class WrongResult : public TrackingFixture {
  protected:
    // The request numbers are looked up first because the rows written below are tied to the X-ray
    // one. If the demo data lacks either request, the ASSERT stops SetUp and the test body is not
    // run.
    void SetUp() override
    {
        TrackingFixture::SetUp();
        session().gSectionTitle = "X-RAY SECTION";
        xrayDraft = request("O260001", "XR004");
        ultrasound = request("O260002", "US001");
        ASSERT_FALSE(xrayDraft.isEmpty());
        ASSERT_FALSE(ultrasound.isEmpty());
        // The draft as result entry left it: its result row and the section's request.
        db().exec("INSERT INTO RADIOLOGY..tbXRResult (RequestNum, HospNum, IdNum, Interpretation, PlainText, SavedDate)"
                  " VALUES (?, 'H000002', 'O260001', 'Fracture of the radius', 'Fracture of the radius', ?)",
                  {xrayDraft, db().serverNow()});
        db().exec("UPDATE RADIOLOGY..tbXRRequest SET swfin = 'Y' WHERE RequestNum = ?", {xrayDraft});
        grantDeletion(true);
    }
    QString request(const char* idNum, const char* item)
    {
        return db().scalar("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE IdNum = ? AND ItemID = ?",
                           {idNum, item})
            .toString();
    }
    // The two lists differ just in the final 35, so a refusal after grantDeletion(false) comes
    // from that right and not from another one lost with it.
    void grantDeletion(bool on)
    {
        db().exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = ? WHERE EmployeeID = 'E1002'",
                  {on ? "|1|2|3|35" : "|1|2|3"});
    }
    std::unique_ptr<frmRequestNumEntry> screen()
    {
        // The administrator the main window's prompt proved on the session's
        // connection, handed over to the screen.
        session().gCurrentUser->SqlConnection()->setProvedApprover("E1001");
        // The form is made directly and not through openScreen, so the approver's code and
        // Form_Load have to be supplied here, the code before the load.
        auto f = std::make_unique<frmRequestNumEntry>();
        f->ApproverCode = "E1001";
        f->Form_Load();
        return f;
    }
    void deleteTyped(frmRequestNumEntry& f, const QString& number)
    {
        f.txtRequestNum->setText(number);
        click(f.cmdDelete);
    }
    qint64 results() { return count("SELECT COUNT(*) FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?", {xrayDraft}); }
    QString status() { return db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {xrayDraft}).toString(); }

    QString xrayDraft, ultrasound;
};

// Goes through the same deletion twice, first declined and then confirmed. The declined round must
// leave the result row alone, as the second round needs it; a new screen is made for that round
// because the first has ended.
TEST_F(WrongResult, TheResultIsRemovedKeptWithItsApproverLoggedAndTheRequestPending)
{
    auto f = screen();
    EXPECT_EQ(f->windowTitle(), "Delete Result - [ X-RAY SECTION ]");
    ASSERT_EQ(results(), 1);
    deleteTyped(*f, xrayDraft); // unanswered: the default, No
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->title, "RequestNum Update");
    EXPECT_EQ(ui_->lastMessage()->defaultButton, ui::Answer::No);
    EXPECT_TRUE(ui_->lastMessage()->text.contains("Are you sure you want to update transaction no. " + xrayDraft));
    EXPECT_TRUE(ui_->lastMessage()->text.contains("DELA CRUZ, ROSARIO"));
    EXPECT_EQ(results(), 1);
    EXPECT_EQ(f->result(), QDialog::Rejected) << "No closes the screen";

    // Typed with blanks around: the log keeps the number as it was typed.
    f = screen();
    ui_->answer(ui::Answer::Yes);
    deleteTyped(*f, " " + xrayDraft + "  ");
    EXPECT_EQ(ui_->lastMessage()->text, "Result has been successfully deleted!");
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(results(), 0);
    // The request itself stays and goes back to 'X', in the common table and in the section's own,
    // while the archived row below keeps the 'Y' that went with the result.
    EXPECT_EQ(status(), "X");
    EXPECT_EQ(db().scalar("SELECT swfin FROM RADIOLOGY..tbXRRequest WHERE RequestNum = ?", {xrayDraft}).toString(), "X");
    const db::Result kept = db().query("SELECT DeletedBy, ApprovedBy, HospNum, ResultStatus, PlainText FROM"
                                       " RADIOLOGY..tbRadioDeletedResult WHERE RequestNum = ?",
                                       {xrayDraft});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().text("DeletedBy"), "E1002");
    EXPECT_EQ(kept.first().text("ApprovedBy"), "E1001");
    EXPECT_EQ(kept.first().text("HospNum"), "H000002");
    EXPECT_EQ(kept.first().text("ResultStatus"), "Y");
    EXPECT_EQ(kept.first().text("PlainText"), "Fracture of the radius");
    // With 123 as the number, the typed text is \" 123  \" and the remark begins \"CANCEL RESULT (
    // 123  )\", one blank before and two after. The % lets further text follow.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE ?",
                    {"CANCEL RESULT ( " + xrayDraft + "  )%"}),
              1);
}

TEST_F(WrongResult, AFailureRollsTheWholeDeletionBack)
{
    // A copy of the registered procedure, needed twice: the replacement calls it, and it is
    // registered again afterwards.
    const db::Procedure keep = *db::Procedures::find("radiology..Radio_DeleteWrongResult");
    const db::Need need = db::Procedures::need("radiology..Radio_DeleteWrongResult");
    // The real deletion runs to its end before the error is thrown, so the rows have already been
    // changed and just a rollback can bring them back. The return is never reached; it gives the
    // lambda its result type.
    db::Procedures::add("radiology..Radio_DeleteWrongResult", need, [keep](db::Database& d, const db::ProcArgs& a) {
        keep(d, a);
        throw db::DbError("disk full");
        return db::Result();
    });
    auto f = screen();
    ui_->answer(ui::Answer::Yes);
    deleteTyped(*f, xrayDraft);
    // The registry is shared by the whole test program, so the real procedure goes back before the
    // checks.
    db::Procedures::add("radiology..Radio_DeleteWrongResult", need, keep);
    EXPECT_EQ(ui_->errors().size(), 1u);
    EXPECT_EQ(results(), 1) << "the result is still there";
    EXPECT_EQ(status(), "Y") << "and the request keeps its result status";
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioDeletedResult"), 0);
    EXPECT_NE(f->result(), QDialog::Accepted);
}

// Whichever road the deletion comes by, it needs "Cancel Result" (35), is
// made in the connection's user's name and is approved by an administrator
// proved on the connection; a refusal deletes nothing.
TEST_F(WrongResult, TheDeletionNeedsItsRightItsOwnUserAndAProvedAdministrator)
{
    auto filmroom = connectAs("E1007"); // without the right
    auto clerk = connectAs("E1002");    // holds it here
    const struct {
        db::Database* d;
        const char *user, *approver;
        bool proved, deletes;
        const char* what;
    } cases[] = {
        {filmroom.get(), "E1007", "E1001", true, false, "without the right"},
        {clerk.get(), "E1002", "E1001", false, false, "an approver who gave no password here"},
        {clerk.get(), "E1002", "E1002", false, false, "the clerk approving himself"},
        {clerk.get(), "E1001", "E1001", true, false, "the clerk deleting as another user"},
        {clerk.get(), "E1002", "E1001", true, true, "the holder, approved"},
    };
    // The accepted case has to stay last: it removes the result row that the refused cases before
    // it still expect to count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case because the clerk's connection serves several of them, and an
        // empty code takes away a proof given earlier.
        c.d->setProvedApprover(c.proved ? "E1001" : "");
        if (c.deletes) {
            EXPECT_TRUE(deleteWrongResult(*c.d, xrayDraft, "XR", c.user, c.approver));
            EXPECT_EQ(results(), 0);
            continue;
        }
        EXPECT_THROW(deleteWrongResult(*c.d, xrayDraft, "XR", c.user, c.approver), db::NoRightError);
        // The same request made straight to the stored procedure must fail with the same error, so
        // the rule does not depend on callers going through deleteWrongResult.
        EXPECT_THROW(c.d->call("radiology..Radio_DeleteWrongResult", {xrayDraft, "XR", c.user, c.approver}),
                     db::NoRightError);
        EXPECT_EQ(results(), 1);
        EXPECT_EQ(status(), "Y");
        EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioDeletedResult"), 0);
    }
}

// The right is taken away after the screen has been loaded, so the refusal shows that it is
// checked when Delete is clicked. One screen then serves all the tries.
TEST_F(WrongResult, RefusedWithoutTheRightForBadNumbersAndForAnotherSectionsRequest)
{
    auto f = screen();
    grantDeletion(false);
    // Yes is ready beforehand, so that a confirmation, if it were asked, would not be what stops
    // the deletion.
    ui_->answer(ui::Answer::Yes);
    deleteTyped(*f, xrayDraft);
    EXPECT_EQ(ui_->lastMessage()->text, "You have no right to this command.");
    EXPECT_EQ(results(), 1);
    grantDeletion(true);

    for (const QString& typed : {QString("12a"), QString(), xrayDraft + "' OR '1'='1"}) {
        // Cleared before each try, so the count of one below means one message for this number and
        // no question after it.
        ui_->clear();
        deleteTyped(*f, typed);
        EXPECT_EQ(ui_->messages().size(), 1);
        EXPECT_TRUE(ui_->lastMessage()->text.startsWith("Please enter") ||
                    ui_->lastMessage()->text.startsWith("A request number"))
            << ui_->lastMessage()->text.toStdString();
    }
    ui_->clear();
    deleteTyped(*f, ultrasound); // the ultrasound section's request, from X-ray
    EXPECT_EQ(ui_->lastMessage()->text, " No patient Found !");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbULResult WHERE RequestNum = ?", {ultrasound}), 1);
    EXPECT_EQ(results(), 1);
    EXPECT_EQ(f->result(), 0) << "the screen stays open";
}

} // namespace
} // namespace talvir::test
