// An account billing closed takes no charge by any road a clerk can take to
// it: the save judges it, however its form was opened.
#include "queue_fixture.h"
#include "requests/frmreceivableentry.h"
#include "requests/inpatientgrid.h"
#include <QLineEdit>
#include <QPushButton>

namespace talvir::test {
namespace {

class ClosedAccount : public QueueFixture {
  protected:
    void SetUp() override
    {
        QueueFixture::SetUp();
        givenTheClerkPostsReceivables();
    }

    // Receivable entry as the billed-patient search hands him to it.
    std::unique_ptr<frmReceivableEntry> receivable()
    {
        auto f = std::make_unique<frmReceivableEntry>();
        EXPECT_TRUE(ui::applyHandOver(f.get(), {{"txtHospNo.text", "H000005"},
                                                {"txtOPDNo.text", "260002"},
                                                {"txtAdmNo.text", "260002"},
                                                {"txtSname.text", "NAVARRO"},
                                                {"txtFname.text", "PEDRO"},
                                                {"Account", "A260002"}}));
        f->show();
        return f;
    }

    const QString refused = "The request was not saved; nothing of it was written. Cannot post charges. The "
                            "patient's account has been already closed. Please contact billing for further "
                            "instructions.";
};

// In-patient entry typed from the main window, with the account billed after
// the patient was found; in-patient entry from his ward's request, billed
// before it was processed (the ward's hand-over checks no account); each
// Save says the account is closed, keeps the form and charges nothing, and
// the ward's request still waits.
TEST_F(ClosedAccount, InPatientEntryTypedOrFromTheWardChargesNothingToAClosedAccount)
{
    const QDateTime now = db().serverNow();
    {
        SCOPED_TRACE("typed");
        billed(QVariant());
        auto f = std::make_unique<frmInPatient>();
        f->ensureLoaded();
        f->txtSname->setText("navarro");
        f->txtSname_Validate();
        ASSERT_EQ(f->txtAdmNo->text(), "260002");
        f->enterText(1, requests::ColCode, "XR001");
        billed(now);
        const qint64 charged = charges("260002");
        ui_->clear();
        click(f->cmdSave);
        EXPECT_EQ(ui_->messages(), QStringList{refused});
        EXPECT_NE(f->result(), QDialog::Accepted);
        EXPECT_EQ(f->cell(1, requests::ColCode), "XR001");
        EXPECT_EQ(charges("260002"), charged);
    }
    for (const QDateTime& at : {now, now.addDays(-1)}) {
        SCOPED_TRACE(at == now ? "from the ward, billed today" : "from the ward, billed yesterday");
        billed(at);
        const qint64 charged = charges("260002");
        EXPECT_EQ(savedFromTheQueue("XR260102"), QStringList{refused});
        EXPECT_EQ(charges("260002"), charged);
        EXPECT_EQ(waiting("XR260102"), 1);
    }
}

// Late charges stay receivable entry's road: an account billed yesterday
// takes them; one billing closes today, after the form was opened, is
// refused at Save.
TEST_F(ClosedAccount, ReceivableEntryPostsLateChargesUntilTheDayOfTheBill)
{
    const QDateTime now = db().serverNow();
    billed(now.addDays(-1));
    auto f = receivable();
    ASSERT_TRUE(f->isVisible());
    f->enterText(1, frmReceivableEntry::ColCode, "XR001");
    billed(now);
    const qint64 charged = charges("260002");
    ui_->clear();
    f->cmdSave_Click();
    EXPECT_EQ(ui_->messages(), QStringList{refused});
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(charges("260002"), charged);

    billed(now.addDays(-1));
    ui_->clear();
    f->cmdSave_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
    EXPECT_EQ(charges("260002"), charged + 1);
}

} // namespace
} // namespace talvir::test
