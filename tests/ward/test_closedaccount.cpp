// An account closed to a charge takes none by any road a clerk can take to
// it: each road asks before its priced form shows, and the save judges again.
#include "queue_fixture.h"
#include "support/accountrules.h"
#include "requests/frmreceivableentry.h"
#include "requests/frmreceivablesearch.h"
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

// The account rules on NAVARRO's admission (260002).
class AccountRules : public ClosedAccount {
  protected:
    void impose(const AccountRule& r, bool lateCharges) { imposeAccountRule(db(), "260002", r, lateCharges); }
    void open(bool lateCharges) { openAccount(db(), "260002", lateCharges); }
    // The rule comes while the entry form is open: its Save is refused,
    // nothing charged.
    template <class Form> void refusedAtSave(Form& f, const AccountRule& r)
    {
        impose(r, false);
        const qint64 charged = charges("260002");
        ui_->clear();
        f.cmdSave_Click();
        EXPECT_EQ(ui_->messages(), QStringList{kSaveRefused + accountRuleRefusal(r, false)});
        EXPECT_EQ(charges("260002"), charged);
    }
};

// Each rule through each road of this window's reach: typed in-patient
// entry, the ward queue's Process, receivable entry's Select and out-patient
// entry of the admission number. Refused as the form would open (no priced
// form), and refused again at Save when the rule comes while the form is
// open; nothing charged, the ward's request still waiting.
TEST_F(AccountRules, EveryRoadRefusesEachRuleBeforeItsFormAndAtItsSave)
{
    for (const AccountRule& r : accountRules()) {
        SCOPED_TRACE(r.name);
        const QString entry = accountRuleRefusal(r, false), late = accountRuleRefusal(r, true);
        {
            SCOPED_TRACE("typed, as the patient is found");
            impose(r, false);
            auto f = std::make_unique<frmInPatient>();
            f->ensureLoaded();
            ui_->clear();
            f->txtSname->setText("navarro");
            f->txtSname_Validate();
            EXPECT_EQ(ui_->messages(), QStringList{entry});
            if (entry == kCashBasis) {
                EXPECT_FALSE(f->cmdSave->isEnabled());
            }
        }
        {
            SCOPED_TRACE("typed, at Save");
            open(false);
            auto f = std::make_unique<frmInPatient>();
            f->ensureLoaded();
            f->txtSname->setText("navarro");
            f->txtSname_Validate();
            ASSERT_EQ(f->txtAdmNo->text(), "260002");
            f->enterText(1, requests::ColCode, "XR001");
            refusedAtSave(*f, r);
        }
        for (bool atSave : {false, true}) {
            SCOPED_TRACE(atSave ? "ward queue, at Save" : "ward queue, at Process");
            atSave ? open(false) : impose(r, false);
            const qint64 charged = charges("260002");
            auto queued = queue();
            queued->chooseRow(rowOf(*queued, "XR260102"));
            bool opened = false;
            QStringList said;
            ui_->onModal("frmInPatient", [&](QWidget* w) {
                opened = true;
                impose(r, false);
                ui_->clear();
                static_cast<frmInPatient*>(w)->cmdSave_Click();
                said = ui_->messages();
                return int(QDialog::Rejected);
            });
            ui_->clear();
            queued->cmdProcess_Click();
            EXPECT_EQ(opened, atSave);
            EXPECT_EQ(atSave ? said : ui_->messages(), QStringList{atSave ? kSaveRefused + entry : entry});
            EXPECT_EQ(charges("260002"), charged);
            EXPECT_EQ(waiting("XR260102"), 1);
        }
        {
            SCOPED_TRACE("out-patient entry of the admission number, at Save");
            open(false);
            auto f = std::make_unique<frmOutPatient>();
            ui::applyHandOver(f.get(), {{"txtOPDNo.text", "260002"},
                                        {"txtHospNo.text", "H000005"},
                                        {"txtSname.text", "NAVARRO"},
                                        {"txtFname.text", "PEDRO"},
                                        {"txtRoomNo.text", "ICU-2"},
                                        {"txtDoctorID.text", "DR005"},
                                        {"txtDoctor.text", "REYES, MARIA"},
                                        {"HospNum", "H000005"}});
            f->ensureLoaded();
            f->enterText(1, 2, "XR001");
            refusedAtSave(*f, r);
        }
        {
            SCOPED_TRACE("receivable entry, at Select");
            impose(r, true);
            frmReceivableSearch search;
            search.txtSearch->setText("NAVARRO");
            search.SearchPatients();
            int row = 0;
            for (int i = 1; i <= search.rows(); ++i)
                if (search.listCell(i, 2) == "260002")
                    row = i;
            ASSERT_GT(row, 0);
            bool opened = false;
            ui_->onModal("frmReceivableEntry", [&](QWidget*) {
                opened = true;
                return int(QDialog::Rejected);
            });
            ui_->clear();
            search.OpenReceivableEntry(row);
            EXPECT_EQ(opened, late.isEmpty());
            EXPECT_EQ(ui_->messages(), late.isEmpty() ? QStringList{} : QStringList{late});
        }
        {
            SCOPED_TRACE("receivable entry, at Save");
            open(true);
            auto f = receivable();
            ASSERT_TRUE(f->isVisible());
            f->enterText(1, frmReceivableEntry::ColCode, "XR001");
            impose(r, true);
            const qint64 charged = charges("260002");
            ui_->clear();
            f->cmdSave_Click();
            if (late.isEmpty()) {
                EXPECT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
                EXPECT_EQ(charges("260002"), charged + 1);
            } else {
                EXPECT_EQ(ui_->messages(), QStringList{kSaveRefused + late});
                EXPECT_EQ(charges("260002"), charged);
            }
        }
    }
}

// Late charges are charges after a bill: an admission billing has not
// billed yet (no billing date, `Latecharges` empty) is told so on receivable
// entry's Select and as the form loads, not that its account was closed.
TEST_F(AccountRules, ReceivableEntryTellsAnAdmissionNotBilledYetSo)
{
    db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = NULL, Latecharges = NULL WHERE IdNum = '260002'");
    const QString notBilled = "The patient's account is not billed yet: its charges are posted through In-Patient "
                              "Request Entry, not as late charges.";
    {
        SCOPED_TRACE("at Select");
        frmReceivableSearch search;
        search.txtSearch->setText("NAVARRO");
        search.SearchPatients();
        int row = 0;
        for (int i = 1; i <= search.rows(); ++i)
            if (search.listCell(i, 2) == "260002")
                row = i;
        ASSERT_GT(row, 0);
        bool opened = false;
        ui_->onModal("frmReceivableEntry", [&](QWidget*) {
            opened = true;
            return int(QDialog::Rejected);
        });
        ui_->clear();
        search.OpenReceivableEntry(row);
        EXPECT_FALSE(opened);
        EXPECT_EQ(ui_->messages(), QStringList{notBilled});
    }
    {
        SCOPED_TRACE("as the form loads");
        ui_->clear();
        auto f = receivable();
        EXPECT_EQ(ui_->messages(), QStringList{notBilled});
        EXPECT_FALSE(f->isVisible());
    }
}

// An account the judge cannot read (its flags' row is not as the program
// knows it) charges nothing on the typed road: the clerk is told and the
// form closes, never left open to a Save.
TEST_F(AccountRules, AnAccountTheJudgeCannotReadClosesTheTypedForm)
{
    open(false);
    db().ddl("ALTER TABLE PATIENT_DATA..tbPatient2 DROP COLUMN OkeyNu");
    auto f = std::make_unique<frmInPatient>();
    f->show();
    ui_->clear();
    f->txtSname->setText("navarro");
    f->txtSname_Validate();
    ASSERT_EQ(ui_->errors().size(), 1u) << ui_->messages().join(" | ").toStdString();
    // The missing column is named as a part the database lacks, never as a
    // server out of reach.
    EXPECT_TRUE(ui_->errors()[0].text.startsWith("The patient's account could not be read; nothing was charged. "
                                                 "The database lacks a part that this program uses"))
        << ui_->errors()[0].text.toStdString();
    EXPECT_FALSE(f->isVisible());
    EXPECT_NE(f->result(), QDialog::Accepted);
}

} // namespace
} // namespace talvir::test
