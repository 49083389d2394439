#include "common/modfunc_reports.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "ward/wardrequests.h"
#include "queue_fixture.h"
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace talvir::test {
namespace {

using namespace ward;

class WardRevoke : public QueueFixture {
  protected:
    void revoke(frmNursingRequest& f, const char* request, const char* reason)
    {
        f.chooseRow(rowOf(f, request));
        f.cmdCancelRequest_Click();
        f.txtReason->setText(reason);
        f.cmdOkRevoke_Click();
    }
};

TEST_F(WardRevoke, TheReasonIsKeptWhenTheRemarksWereEmptyAndTheApproverIsLogged)
{
    ASSERT_TRUE(wardValue("Remarks", "XR260101").isNull());
    auto f = queue();
    // The X-ray clerk holds no cancellation right: an administrator confirms.
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    ui_->answer(ui::Answer::Yes);
    revoke(*f, "XR260101", "  Duplicate order ");
    EXPECT_TRUE(ui_->messages().contains("Nurse Request Cancelled.")) << ui_->messages().join("|").toStdString();
    EXPECT_EQ(wardValue("RECORDSTATUS", "XR260101").toString(), "R");
    EXPECT_EQ(wardValue("Remarks", "XR260101").toString(), "Revoke Reason: Duplicate order");
    EXPECT_EQ(wardValue("Revoke_UserID", "XR260101").toString(), "E1002");
    EXPECT_EQ(wardValue("RevokeApprover", "XR260101").toString(), "E1001");
    const db::Result book = db().query(
        "SELECT ProcessBy, Remarks FROM STATION..tbNurseLogBook WHERE RequestNum = 'XR260101'");
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(book.first().text("ProcessBy"), "E1002");
    EXPECT_EQ(book.first().text("Remarks"), "Revoke Reason: Duplicate order");
    EXPECT_TRUE(f->frRevokeReason->isHidden());
    EXPECT_EQ(rowOf(*f, "XR260101"), -1);

    // Remarks already there: the reason follows them.
    ui_->answer(ui::Answer::Yes);
    revoke(*f, "XR260102", "Patient transferred");
    EXPECT_TRUE(wardValue("Remarks", "XR260102").toString().endsWith("Revoke Reason: Patient transferred"));
    EXPECT_GT(wardValue("Remarks", "XR260102").toString().size(), QString("Revoke Reason: Patient transferred").size());
}

TEST_F(WardRevoke, RefusedWithoutAReasonWithoutTheRightOrWithoutAYes)
{
    auto f = queue();
    const auto untouched = [&] {
        EXPECT_TRUE(wardValue("RECORDSTATUS", "XR260101").isNull());
        EXPECT_TRUE(wardValue("Remarks", "XR260101").isNull());
    };
    // Blanks are no reason; the frame stays open.
    revoke(*f, "XR260101", "   ");
    EXPECT_TRUE(ui_->messages().contains("Please type a valid reason."));
    EXPECT_FALSE(f->frRevokeReason->isHidden());
    untouched();
    // No administrator confirms (the prompt is cancelled).
    ui_->onModal("frmAdminPassword", [](QWidget*) { return 0; });
    revoke(*f, "XR260101", "Duplicate order");
    untouched();
    // Confirmed, but No is the default answer.
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    revoke(*f, "XR260101", "Duplicate order");
    untouched();
    EXPECT_FALSE(f->frRevokeReason->isHidden());
    EXPECT_EQ(f->txtReason->text(), "Duplicate order");
    EXPECT_GE(rowOf(*f, "XR260101"), 0);
}

TEST_F(WardRevoke, ARequestHandledElsewhereMeanwhileIsNotRevokedAgain)
{
    auto f = queue();
    db().exec("UPDATE STATION..tbNurseCommunicationFile SET RECORDSTATUS = 'R', Remarks = 'Revoke Reason: first'"
              " WHERE RequestNum = 'XR260101'");
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    ui_->answer(ui::Answer::Yes);
    revoke(*f, "XR260101", "second");
    EXPECT_EQ(wardValue("Remarks", "XR260101").toString(), "Revoke Reason: first");
    EXPECT_TRUE(db().scalar("SELECT Remarks FROM STATION..tbNurseLogBook WHERE RequestNum = 'XR260101'").isNull());
}

TEST_F(WardRevoke, ACreditMemoIsRecognisedWithTheApproverAndLeavesTheQueue)
{
    auto f = queue();
    f->chooseRow(rowOf(*f, "XR260104"));
    ASSERT_FALSE(f->cmdAccept->isHidden());
    // No administrator: nothing happens.
    ui_->onModal("frmAdminPassword", [](QWidget*) { return 0; });
    f->cmdAccept_Click();
    EXPECT_TRUE(wardValue("ProcessDate", "XR260104").isNull());
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    ui_->answer(ui::Answer::Yes);
    f->cmdAccept_Click();
    EXPECT_TRUE(ui_->messages().contains("Credit memo is successfully recognized!"));
    EXPECT_FALSE(wardValue("ProcessDate", "XR260104").isNull());
    EXPECT_EQ(wardValue("CreditMemoBy", "XR260104").toString(), "E1002");
    EXPECT_EQ(wardValue("CreditMemoApprover", "XR260104").toString(), "E1001");
    EXPECT_EQ(rowOf(*f, "XR260104"), -1);
}

// Whichever road a revocation comes by, it needs the queue's right, and
// besides either "Request Cancellation" or an administrator proved on the
// connection; a refusal changes nothing.
TEST_F(WardRevoke, TheRevocationNeedsTheCancellationRightOrAProvedAdministrator)
{
    auto f = queue();
    f->chooseRow(rowOf(*f, "XR260101"));
    const QueueRow row = *f->currentRequest();
    auto filmroom = connectAs("E1007"); // no queue right
    auto clerk = connectAs("E1002");    // the queue's right, no cancellation right
    const struct {
        db::Database* d;
        Actor who;
        bool proved, revokes;
        const char* what;
    } cases[] = {
        {filmroom.get(), {"E1007", "E1001"}, true, false, "without the queue's right"},
        {clerk.get(), {"E1002", ""}, false, false, "without the cancellation right or an approver"},
        {clerk.get(), {"E1002", "E1001"}, false, false, "an approver who gave no password here"},
        {clerk.get(), {"E1001", "E1001"}, true, false, "as another user"},
        {clerk.get(), {"E1002", "E1001"}, true, true, "approved by the administrator he proved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.d->setProvedApprover(c.proved ? "E1001" : "");
        if (c.revokes) {
            EXPECT_EQ(revokeWardRequest(*c.d, row, "Duplicate", c.who), HandlingOutcome::Done);
            EXPECT_EQ(wardValue("RevokeApprover", "XR260101").toString(), "E1001");
            continue;
        }
        EXPECT_THROW(revokeWardRequest(*c.d, row, "Duplicate", c.who), db::NoRightError);
        EXPECT_TRUE(wardValue("RECORDSTATUS", "XR260101").isNull());
        EXPECT_TRUE(wardValue("Remarks", "XR260101").isNull());
    }
}

TEST_F(WardRevoke, TheRequestFormPrintsThePatientsWardRequestsAndABlankReferenceIsRefused)
{
    session().gHospitalName = "TALVIR GENERAL HOSPITAL";
    auto f = queue();
    f->chooseRow(rowOf(*f, "XR260102"));
    const QueueRow chosen = *f->currentRequest();
    QString printed;
    ui_->onModal("frmReport", [&](QWidget*) {
        printed = reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    f->cmdPrint_Click();
    SCOPED_TRACE(printed.toStdString());
    EXPECT_TRUE(printed.contains("TALVIR GENERAL HOSPITAL"));
    EXPECT_TRUE(printed.contains("NAVARRO, PEDRO"));
    EXPECT_TRUE(printed.contains("CHEST PA/LATERAL"));
    EXPECT_TRUE(printed.contains("ABDOMEN SUPINE/UPRIGHT"));
    EXPECT_TRUE(printed.contains("Post-intubation check"));

    printed.clear();
    f->PrintRequestFormByNumber("XR260102");
    SCOPED_TRACE((printed + ui_->messages().join("|")).toStdString());
    EXPECT_TRUE(printed.contains("CHEST PA/LATERAL"));
    EXPECT_FALSE(printed.contains("ABDOMEN SUPINE/UPRIGHT"));

    ui_->clear();
    printed.clear();
    f->PrintRequestFormByNumber("  ");
    EXPECT_EQ(ui_->messages(), QStringList{"Request not valid for printing."});
    EXPECT_TRUE(printed.isEmpty());
    QueueRow blank = chosen;
    blank.cells[ColIdNum] = " ";
    EXPECT_FALSE(requestFormValues(blank, session()));
}

TEST_F(WardRevoke, TheChiefComplaintGoesToTheVisitsOwnHistory)
{
    EXPECT_EQ(updateChiefComplaint(db(), "260001", " Chest pain "), 1);
    EXPECT_EQ(db().scalar("SELECT ChiefComplaint FROM PATIENT_DATA..tbPatientHistory WHERE IDNum = '260001'")
                  .toString(),
              "Chest pain");
    EXPECT_EQ(updateChiefComplaint(db(), "O260001", "Pelvic pain, worse"), 1);
    EXPECT_EQ(db().scalar("SELECT ChiefComplaints FROM PATIENT_DATA..tbOutPatientHistory WHERE IDNum = 'O260001'")
                  .toString(),
              "Pelvic pain, worse");
    // A visit without a history row is left alone.
    EXPECT_EQ(updateChiefComplaint(db(), "O260003", "Breast lump"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PATIENT_DATA..tbOutPatientHistory WHERE IDNum = 'O260003'"), 0);
}

} // namespace
} // namespace talvir::test
