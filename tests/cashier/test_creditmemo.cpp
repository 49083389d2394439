#include "../requests/entryforms_fixture.h"
#include "cashier/creditmemo.h"
#include "cashier/frmcreditmemo.h"
#include "cashier/screens.h"
#include "common/modfunc_reports.h"
#include "platform/db/database.h"
#include "platform/reports/render.h"
#include "platform/ui/screens.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <set>

using namespace talvir;
using namespace talvir::test;

namespace {

// The X-ray clerk at the demo department. Receipt OR700001 paid two lines of
// walk-in Lucia O'Brien, an X-ray assessed as XR70 (entered as a cash
// request since) and an ultrasound assessed as US71.
class CreditMemo : public EntryFormsFixture {
  protected:
    void SetUp() override
    {
        EntryFormsFixture::SetUp();
        session().gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
        cashier::registerCashierScreens();
        givenLine("XR70", "XR", "XR001", "CHEST PA", "350.00");
        givenLine("US71", "US", "US001", "WHOLE ABDOMEN", "1800.00");
        db().exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, IdNum, HospNum, ItemID,"
                  " Description, Quantity, Amount, ChargeDate) VALUES ('OR700001', 'XR', 'XR', 'W260001', 'W260001',"
                  " 'XR001', 'CHEST PA', 1, 350, ?)",
                  {db().serverNow()});
        db().exec("UPDATE BILLING..tbAssessmentNum SET CMAdvisenum = 57");
        ui_->clear();
    }

    void givenLine(const QString& assessment, const QString& section, const QString& item, const QString& name,
                   const QString& amount, const QString& receipt = "OR700001")
    {
        db().exec("INSERT INTO BILLING..tbCashAssessment (refnum, SectionRevenueID, RevenueID, ItemID, Description,"
                  " Quantity, Amount, PatientName, AssessDate, UserID, IdNum, HospNum, ORNumber, PaidDate)"
                  " VALUES (?, ?, ?, ?, ?, 1, ?, 'O''BRIEN, LUCIA REYES', ?, 'E1002', 'W260001', 'W260001', ?, ?)",
                  {assessment, section, section, item, name, amount, db().serverNow(), receipt, db().serverNow()});
    }

    qint64 counter() { return count("SELECT CMAdvisenum FROM BILLING..tbAssessmentNum"); }
    qint64 advices() { return count("SELECT COUNT(*) FROM BILLING..tbCashCreditAdvise WHERE ORNumber = 'OR700001'"); }
    QStringList credited()
    {
        QStringList out;
        for (const db::Row& r : db().query("SELECT refnum, CreditMemoNo FROM BILLING..tbCashAssessment"
                                           " WHERE CreditMemoNo IS NOT NULL AND ORNumber LIKE 'OR7%'"
                                           " ORDER BY refnum"))
            out << r.text("refnum") + "=" + r.text("CreditMemoNo");
        return out;
    }

    // The form with the receipt typed and Enter pressed.
    std::unique_ptr<frmCreditMemo> receipt(const QString& orNumber = "OR700001")
    {
        auto f = std::make_unique<frmCreditMemo>();
        typeInto(f->txtCSlip, orNumber);
        pressKey(f->txtCSlip, Qt::Key_Return);
        return f;
    }
    static void mark(frmCreditMemo& f, int row)
    {
        f.grdExams->setCurrentCell(row, 1);
        f.grdExams_DblClick();
    }
    // The memos printed while the body runs, as text.
    QStringList printed(const std::function<void()>& body)
    {
        QStringList out;
        ui_->onModal("frmReport", [&](QWidget*) {
            out << reports::plainText(ModFunc::gReport->document());
            return 0;
        });
        body();
        return out;
    }
};

TEST_F(CreditMemo, OpensOnlyForTheAdministrator)
{
    ui_->onModal("frmAdminPassword", [](QWidget*) { return 0; }); // cancelled
    ui::openScreen("frmCreditMemo");
    EXPECT_EQ(ui_->modalCount("frmCreditMemo"), 0);
    EXPECT_EQ(ui_->messages().last(), "Access denied!");
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    ui::openScreen("frmCreditMemo");
    EXPECT_EQ(ui_->modalCount("frmCreditMemo"), 1);
}

TEST_F(CreditMemo, AcceptsOnlyAnOrNumber)
{
    const struct {
        const char* typed;
        bool accepted;
    } cases[] = {{"OR700001", true}, {"OR", true},     {"ORX", true},  {"OR 1 ", true}, {"or700001", false},
                 {" OR700001", false}, {"O R1", false}, {"", false},   {"   ", false}, {"XR70", false}};
    for (const auto& c : cases)
        EXPECT_EQ(cashier::acceptsOrNumber(c.typed), c.accepted) << c.typed;
}

TEST_F(CreditMemo, ReceiptFillsThePatientAndTheLinesAndAnUnknownOneDisablesIssueSayingWhy)
{
    auto f = receipt();
    EXPECT_TRUE(f->cmdSave->isEnabled());
    EXPECT_FALSE(f->cmdReprint->isVisibleTo(f.get()));
    EXPECT_EQ(f->txtSname->text(), "O'BRIEN");
    EXPECT_EQ(f->txtFname->text(), "LUCIA REYES");
    EXPECT_EQ(f->txtAdmNo->text(), "W260001");
    ASSERT_EQ(f->grdExams->rowCount(), 2);
    EXPECT_EQ(f->grdExams->item(0, 1)->text(), "XR70");
    EXPECT_EQ(f->grdExams->item(0, 8)->text(), "XR001");
    EXPECT_EQ(f->grdExams->item(0, 9)->text(), "350.00");
    EXPECT_EQ(f->grdExams->item(1, 13)->text(), "US");
    EXPECT_TRUE(f->grdExams->isColumnHidden(2));

    for (const char* unknown : {"OR999999", "OR'; DELETE FROM x; --"}) {
        f->txtCSlip->clear();
        typeInto(f->txtCSlip, unknown);
        pressKey(f->txtCSlip, Qt::Key_Return);
        EXPECT_FALSE(f->cmdSave->isEnabled()) << unknown;
        EXPECT_EQ(f->lblMessage->text(), QStringLiteral("No paid item was found under OR number %1.").arg(unknown));
        EXPECT_EQ(f->grdExams->rowCount(), 0);
    }
    EXPECT_TRUE(ui_->errors().empty());
    f->txtCSlip->setText("or700001");
    pressKey(f->txtCSlip, Qt::Key_Return);
    EXPECT_FALSE(f->cmdSave->isEnabled());
}

TEST_F(CreditMemo, IssueAsksFirstWithNoAsTheDefaultAndNeedsAMarkedItem)
{
    auto f = receipt();
    // Nothing marked: refused with a message, nothing drawn.
    click(f->cmdSave);
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith("Mark at least one item to credit"));
    EXPECT_EQ(counter(), 57);
    // Marked, and the question left at its default: No.
    mark(*f, 1);
    EXPECT_EQ(f->grdExams->item(1, 0)->text(), "*");
    click(f->cmdSave);
    const auto question = ui_->lastMessage();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text, "Issue a credit memo of 1800.00 for 1 item(s) of OR number OR700001?");
    EXPECT_EQ(question->buttons, ui::Buttons::YesNo);
    EXPECT_EQ(question->defaultButton, ui::Answer::No);
    EXPECT_EQ(counter(), 57);
    EXPECT_EQ(advices(), 0);
    EXPECT_TRUE(credited().isEmpty());
    // A second double-click unmarks the line.
    mark(*f, 1);
    EXPECT_EQ(f->grdExams->item(1, 0)->text(), "");
}

TEST_F(CreditMemo, IssueCreditsTheMarkedLinesInOneMemoThatStaysReprintable)
{
    auto f = receipt();
    mark(*f, 0);
    mark(*f, 1);
    ui_->answer(ui::Answer::Yes);
    const QStringList memo = printed([&] { click(f->cmdSave); });
    ASSERT_EQ(memo.size(), 1);
    EXPECT_TRUE(memo[0].contains("US57")) << memo[0].toStdString();
    EXPECT_TRUE(memo[0].contains("2,150.00")) << memo[0].toStdString();
    EXPECT_EQ(counter(), 58);
    EXPECT_EQ(credited(), (QStringList{"US71=US57", "XR70=XR57"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BILLING..tbCashCreditAdvise WHERE ORNumber = 'OR700001'"
                          " AND AdviseNo IN ('XR57', 'US57') AND UserID = 'E1002'")
                  .toInt(),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'OR700001' AND CancelDate IS NOT NULL"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadCreditMemo WHERE CmNo = 'US57'"), 2);

    // The same clerk issues another memo for another receipt: the first one
    // still prints again, whole.
    givenLine("XR72", "XR", "XR004", "LUMBOSACRAL APL", "610.00", "OR700002");
    auto other = receipt("OR700002");
    mark(*other, 0);
    ui_->answer(ui::Answer::Yes);
    EXPECT_EQ(printed([&] { click(other->cmdSave); }).size(), 1);
    auto again = receipt();
    ASSERT_TRUE(again->cmdReprint->isVisibleTo(again.get()));
    const QStringList reprint = printed([&] { click(again->cmdReprint); });
    ASSERT_EQ(reprint.size(), 1);
    EXPECT_TRUE(reprint[0].contains("CHEST PA") && reprint[0].contains("WHOLE ABDOMEN") &&
                reprint[0].contains("2,150.00"))
        << reprint[0].toStdString();
}

TEST_F(CreditMemo, ALineIsCreditedOnceAndAFailedIssueLeavesNothing)
{
    auto first = receipt();
    mark(*first, 0);
    ui_->answer(ui::Answer::Yes);
    printed([&] { click(first->cmdSave); });
    ASSERT_EQ(credited(), QStringList{"XR70=XR57"});

    // Listed again: the credited line is refused by name.
    auto second = receipt();
    mark(*second, 0);
    click(second->cmdSave);
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->text, "CHEST PA (XR001) of this receipt was credited already by credit memo XR57.");

    // Listed before the first memo (another workstation's screen): the
    // stale line fails inside the issue, after the ultrasound line was
    // written, and the whole memo is undone, its number not consumed.
    cashier::CreditMemoIssue stale;
    stale.orNumber = "OR700001";
    stale.patientName = "O'BRIEN, LUCIA";
    stale.employeeCode = "E1002";
    for (const db::Row& r : cashier::receiptLines(userDb(), "OR700001"))
        stale.marked.push_back(cashier::creditLineOf(r));
    std::reverse(stale.marked.begin(), stale.marked.end()); // the ultrasound first
    stale.marked.back().creditMemo.clear();
    const qint64 before = counter();
    EXPECT_THROW(cashier::issueCreditMemo(userDb(), stale), std::exception);
    EXPECT_EQ(counter(), before);
    EXPECT_EQ(credited(), QStringList{"XR70=XR57"});
    EXPECT_EQ(advices(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadCreditMemo WHERE ORNum = 'OR700001'"), 1);
}

// The demo department's memo of an earlier day prints again from its receipt.
TEST_F(CreditMemo, DemoMemoPrintsAgain)
{
    auto f = receipt("OR260004");
    ASSERT_TRUE(f->cmdReprint->isVisibleTo(f.get()));
    ASSERT_EQ(f->grdExams->rowCount(), 1);
    EXPECT_EQ(f->grdExams->item(0, 11)->text(), "XR1");
    const QStringList memo = printed([&] { click(f->cmdReprint); });
    ASSERT_EQ(memo.size(), 1);
    EXPECT_TRUE(memo[0].contains("XR1") && memo[0].contains("DIMAGIBA") && memo[0].contains("350.00"))
        << memo[0].toStdString();
}

TEST_F(CreditMemo, WorkstationsDrawingAtOnceNeverShareANumber)
{
    std::mutex m;
    std::vector<qint64> drawn;
    atOnce(4, 15, [&](db::Database& d, int) {
        const qint64 n = cashier::drawCreditMemoNumber(d);
        std::lock_guard lock(m);
        drawn.push_back(n);
    });
    ASSERT_EQ(drawn.size(), 60u);
    EXPECT_EQ(std::set<qint64>(drawn.begin(), drawn.end()).size(), 60u);
    EXPECT_EQ(*std::min_element(drawn.begin(), drawn.end()), 57);
    EXPECT_EQ(counter(), 117);
}

} // namespace

#include "cashier/frmcashlist.h"
#include "cashier/frmcashpatient.h"
#include "requests/frmoutpatient.h"
#include <QCoreApplication>

namespace {

// Pictures of the cashier's screens and of the memo for a person to look
// at; taken only when TALVIR_SCREENSHOT_DIR names a folder (run under a real
// display).
TEST_F(CreditMemo, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    const auto settle = [] {
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    };
    db().exec("UPDATE BILLING..tbCashAssessment SET ChargedDate = NULL");
    frmCashList list;
    list.Form_Load();
    list.show();
    settle();
    list.grab().save(dir + "/cash-01-list.png");

    frmCashPatient listing;
    listing.PatientName = "O'BRIEN, LUCIA REYES";
    listing.setAssessmentNumber("XR70");
    listing.Form_Load();
    listing.show();
    settle();
    listing.grab().save(dir + "/cash-02-listing.png");
    ui_->onModal("frmOutPatient", [&](QWidget* w) {
        w->show();
        settle();
        w->grab().save(dir + "/cash-03-outpatient.png");
        return 0;
    });
    listing.cmdDisplay_Click();

    auto memo = receipt();
    memo->show();
    mark(*memo, 0);
    mark(*memo, 1);
    settle();
    memo->grab().save(dir + "/cash-04-memo.png");
    ui_->answer(ui::Answer::Yes);
    ui_->onModal("frmReport", [&](QWidget*) {
        reports::renderPage(ModFunc::gReport->document(), 0, 96).save(dir + "/cash-05-memo-paper.png");
        return 0;
    });
    click(memo->cmdSave);
}

} // namespace
