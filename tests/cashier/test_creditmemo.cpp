#include "../requests/entryforms_fixture.h"
#include "cashier/creditmemo.h"
#include "cashier/frmcreditmemo.h"
#include "cashier/screens.h"
#include "common/modfunc_reports.h"
#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "platform/reports/render.h"
#include "platform/ui/screens.h"
#include "requests/assessment.h"
#include "requests/outpatient.h"
#include "support/otherwriters.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <future>
#include <set>

using namespace talvir;
using namespace talvir::test;

namespace {

// While it stands, a procedure is heard with the values of every call
// before it runs as registered.
class Overheard {
  public:
    Overheard(const QString& name, std::function<void(const db::ProcArgs&)> heard) : name_(name)
    {
        original_ = *db::Procedures::find(name, &rowLocked_, &need_);
        put([original = original_, heard](db::Database& d, const db::ProcArgs& a) {
            heard(a);
            return original(d, a);
        });
    }
    ~Overheard() { put(original_); }

  private:
    void put(const db::Procedure& p)
    {
        rowLocked_ ? db::Procedures::addRowLocked(name_, need_, p) : db::Procedures::add(name_, need_, p);
    }
    QString name_;
    db::Procedure original_;
    bool rowLocked_ = false;
    db::Need need_;
};

// The X-ray clerk at the demo department. Receipt OR700001 paid two lines of
// walk-in Lucia O'Brien, an X-ray assessed as XR70 (entered as the cash
// request XR260901 since) and an ultrasound assessed as US71 (still waiting
// to be entered); the cashier's paid items of the receipt say the same.
class CreditMemo : public EntryFormsFixture {
  protected:
    void SetUp() override
    {
        EntryFormsFixture::SetUp();
        session().gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
        cashier::registerCashierScreens();
        const QDateTime now = db().serverNow();
        givenLine("XR70", "XR", "XR001", "CHEST PA", "350.00");
        givenLine("US71", "US", "US001", "WHOLE ABDOMEN", "1800.00");
        db().exec("UPDATE BILLING..tbCashAssessment SET ChargedDate = ? WHERE refnum = 'XR70'", {now});
        db().exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, IdNum, HospNum, ItemID,"
                  " Description, Quantity, Amount, ChargeDate, RequestNum) VALUES ('OR700001', 'XR', 'XR', 'W260001',"
                  " 'W260001', 'XR001', 'CHEST PA', 1, 350, ?, 'XR260901')",
                  {now});
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID,"
                  " Exam, RequestDate, Status) VALUES ('XR260901', 'XR', 'W260001', 'W260001', 'OR700001', 'XR001',"
                  " 'CHEST PA', ?, 'X')",
                  {now});
        db().exec("INSERT INTO RADIOLOGY..tbXRRequest (RequestNum, RefNum, Code, Description, HospNum, IdNum)"
                  " VALUES ('XR260901', 'OR700001', 'XR001', 'CHEST PA', 'W260001', 'W260001')");
        for (const auto& [section, item, amount, charged] :
             {std::tuple{"XR", "XR001", 350, true}, std::tuple{"US", "US001", 1800, false}})
            db().exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, IdNum, RevenueID, ItemID,"
                      " Quantity, Amount, PaidDate, ChargedDate) VALUES ('OR700001', 'W260001', 'W260001', ?, ?, 1,"
                      " ?, ?, ?)",
                      {section, item, amount, now, charged ? QVariant(now) : QVariant()});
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

    // The issue of a memo for OR700001 as the form makes it, by the clerk
    // with the administrator's approval, of the receipt's lines that `marked` takes.
    cashier::CreditMemoIssue issueOf(const std::function<bool(const db::Row&)>& marked)
    {
        cashier::CreditMemoIssue issue;
        issue.orNumber = "OR700001";
        issue.patientName = "O'BRIEN, LUCIA";
        issue.employeeCode = "E1002";
        issue.approverCode = "E1001";
        for (const db::Row& r : cashier::receiptLines(userDb(), "OR700001"))
            if (marked(r))
                issue.marked.push_back(cashier::creditLineOf(r));
        return issue;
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
        // Each opening of the memo has the administrator confirm it: the
        // approval serves that memo.
        f->approverCode = "E1001";
        userDb().setProvedApprover("E1001");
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
    // Only the memo printed again says so in its foot.
    EXPECT_TRUE(memo[0].contains("Printed ") && !memo[0].contains("REPRINT")) << memo[0].toStdString();
    EXPECT_TRUE(reprint[0].contains("REPRINT - printed again ") && !reprint[0].contains("Printed "))
        << reprint[0].toStdString();
}

// The memo printed again names who issued it, as its rows keep it, never
// the user who prints it again; a line it credited is listed greyed and
// cannot be marked again, and a receipt with nothing left to credit has no
// Issue, only its Reprint.
TEST_F(CreditMemo, TheReprintNamesTheIssuerAndACreditedLineIsNotMarkedAgain)
{
    auto f = receipt();
    mark(*f, 0);
    ui_->answer(ui::Answer::Yes);
    const QStringList memo = printed([&] { click(f->cmdSave); });
    ASSERT_EQ(memo.size(), 1);
    EXPECT_TRUE(memo[0].contains("XAVIER RAMOS") && memo[0].contains("Issued by (E1002)")) << memo[0].toStdString();

    // The administrator at this workstation prints it again.
    ASSERT_TRUE(logIn("admin", "demo"));
    auto again = receipt();
    ASSERT_TRUE(again->cmdReprint->isVisibleTo(again.get()));
    const QStringList reprint = printed([&] { click(again->cmdReprint); });
    ASSERT_EQ(reprint.size(), 1);
    EXPECT_TRUE(reprint[0].contains("XAVIER RAMOS") && reprint[0].contains("Issued by (E1002)"))
        << reprint[0].toStdString();
    EXPECT_FALSE(reprint[0].contains("Issued by (E1001)")) << reprint[0].toStdString();
    // Its foot names the administrator who printed it again, not the issuer.
    const QString admin = session().gCurrentUser->employeename();
    ASSERT_FALSE(admin.isEmpty());
    EXPECT_TRUE(reprint[0].simplified().contains("REPRINT - printed again ") &&
                reprint[0].simplified().contains(" by " + admin))
        << reprint[0].toStdString();
    EXPECT_FALSE(memo[0].contains("REPRINT")) << memo[0].toStdString();

    // The chest PA credited: shown greyed, never marked; the ultrasound is.
    ASSERT_EQ(again->grdExams->rowCount(), 2);
    EXPECT_EQ(again->grdExams->item(0, 1)->foreground().color(), QColor(Qt::gray));
    EXPECT_TRUE(again->cmdSave->isEnabled());
    mark(*again, 0);
    EXPECT_EQ(again->grdExams->item(0, 0)->text(), "");
    EXPECT_EQ(again->lblMessage->text(), "CHEST PA (XR001) of this receipt was credited already by credit memo XR57.");
    mark(*again, 1);
    EXPECT_EQ(again->grdExams->item(1, 0)->text(), "*");
    EXPECT_EQ(again->lblMessage->text(), "");
    ui_->answer(ui::Answer::Yes);
    ASSERT_EQ(printed([&] { click(again->cmdSave); }).size(), 1);

    // Every line credited: nothing to issue, the last memo prints again.
    auto done = receipt();
    EXPECT_FALSE(done->cmdSave->isEnabled());
    EXPECT_EQ(done->lblMessage->text(), "Every item of OR number OR700001 was credited already.");
    EXPECT_TRUE(done->cmdReprint->isVisibleTo(done.get()));
    EXPECT_EQ(credited(), (QStringList{"US71=US58", "XR70=XR57"}));
}

// One stored amount that no sum of money holds (beyond the largest on
// SQLite, NaN on PostgreSQL) stops no receipt: its lines all show, the bad
// one marked, and an issue that marks it is refused naming it, nothing drawn.
TEST_F(CreditMemo, AnUnreadableStoredAmountIsMarkedAndItsLineIsRefused)
{
    const QVariant unreadable = db().backend() == db::Backend::SQLite ? QVariant(1e20) : QVariant(qQNaN());
    db().exec("UPDATE BILLING..tbCashAssessment SET Amount = ? WHERE refnum = 'US71'", {unreadable});
    std::unique_ptr<frmCreditMemo> f;
    ASSERT_NO_THROW(f = receipt());
    EXPECT_TRUE(ui_->errors().empty()) << ui_->messages().join("|").toStdString();
    ASSERT_EQ(f->grdExams->rowCount(), 2);
    EXPECT_EQ(f->grdExams->item(0, 9)->text(), "350.00");
    EXPECT_EQ(f->grdExams->item(1, 9)->text(), "unreadable");
    EXPECT_TRUE(f->grdExams->item(0, 10)->toolTip().isEmpty());
    EXPECT_FALSE(f->grdExams->item(1, 10)->toolTip().isEmpty());
    mark(*f, 0);
    mark(*f, 1);
    click(f->cmdSave);
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->text, "The amount of WHOLE ABDOMEN (US001) on this receipt cannot be read as a sum "
                                        "of money; it cannot be credited until it is corrected.");
    EXPECT_EQ(counter(), 57);
    EXPECT_EQ(advices(), 0);
    EXPECT_TRUE(credited().isEmpty());
}

TEST_F(CreditMemo, ALineIsCreditedOnceAndAFailedIssueLeavesNothing)
{
    auto first = receipt();
    mark(*first, 0);
    ui_->answer(ui::Answer::Yes);
    printed([&] { click(first->cmdSave); });
    ASSERT_EQ(credited(), QStringList{"XR70=XR57"});

    // Listed again: the credited line stays listed but is not marked; the
    // form says by which memo it was credited.
    auto second = receipt();
    mark(*second, 0);
    EXPECT_EQ(second->grdExams->item(0, 0)->text(), "");
    EXPECT_EQ(second->lblMessage->text(), "CHEST PA (XR001) of this receipt was credited already by credit memo XR57.");
    click(second->cmdSave);
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith("Mark at least one item to credit"));
    EXPECT_EQ(counter(), 58);

    // Listed before the first memo (another workstation's screen): the
    // stale line fails inside the issue, after the ultrasound line was
    // written, and the whole memo is undone, its number not consumed.
    cashier::CreditMemoIssue stale = issueOf([](const db::Row&) { return true; });
    std::reverse(stale.marked.begin(), stale.marked.end()); // the ultrasound first
    stale.marked.back().creditMemo.clear();
    const qint64 before = counter();
    userDb().setProvedApprover("E1001");
    try {
        cashier::issueCreditMemo(userDb(), stale);
        ADD_FAILURE() << "the stale memo was issued";
    } catch (const db::NoRightError& e) {
        ADD_FAILURE() << e.what();
    } catch (const std::exception&) {
    }
    EXPECT_EQ(counter(), before);
    EXPECT_EQ(credited(), QStringList{"XR70=XR57"});
    EXPECT_EQ(advices(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadCreditMemo WHERE ORNum = 'OR700001'"), 1);
}

// What a memo refunds is undone everywhere in the same transaction: the
// request the line was entered as leaves the worklist, and the cashier's
// paid item is no longer offered to the cash request.
TEST_F(CreditMemo, ACreditedLineCancelsItsRequestAndItsPaidItem)
{
    ASSERT_EQ(requests::cashReceiptItems("OR700001", "US").size(), 1u);
    auto f = receipt();
    mark(*f, 0);
    mark(*f, 1);
    ui_->answer(ui::Answer::Yes);
    ASSERT_EQ(printed([&] { click(f->cmdSave); }).size(), 1);
    EXPECT_TRUE(ui_->errors().empty());
    EXPECT_EQ(db().scalar("SELECT swfin FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = 'XR260901'").toString(),
              "C");
    EXPECT_EQ(db().scalar("SELECT swfin FROM RADIOLOGY..tbXRRequest WHERE RequestNum = 'XR260901'").toString(), "C");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RequestNum = 'XR260901'"
                    " AND CancelDate IS NOT NULL"),
              1);
    // Neither paid item is offered any more, the waiting one nor the one
    // entered before.
    EXPECT_TRUE(requests::cashReceiptItems("OR700001", "US").empty());
    EXPECT_TRUE(requests::cashReceiptItems("OR700001", "XR").empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCashCommunication WHERE ORNum = 'OR700001'"
                    " AND ChargedDate IS NULL"),
              1);
    // A cash save that still names the refunded item is refused whole, and
    // told which memo refunded it.
    try {
        test::callTakingOthersFirst(userDb(), "RADIOLOGY..spRadio_CashUpdate", {"OR700001", "US001", "US", "1", "1800.00"});
        ADD_FAILURE() << "a refunded item was entered";
    } catch (const db::RefusalError& refused) {
        EXPECT_EQ(refused.message(),
                  "Item US001 of official receipt OR700001 was refunded by credit memo US57: it cannot be entered.");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCashCommunication WHERE ORNum = 'OR700001'"
                    " AND ChargedDate IS NULL"),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE refnum = 'US71' AND ChargedDate IS NULL"), 1);
}

// A result saved on the request, as a draft or verified (or as the
// section's request marks it), is a done examination, and a request another
// road cancelled while its charge was read is no longer the memo's to
// cancel: the memo refuses the line by name and writes nothing.
TEST_F(CreditMemo, ALineWhoseExamHasASavedResultIsNotRefunded)
{
    const struct {
        const char *status, *swfin;
    } cases[] = {{"Y", "X"}, {"V", "X"}, {"X", "Y"},
                 // Cancelled by another road since the memo read its charge.
                 {"X", "C"}};
    for (const auto& c : cases) {
        db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = ?, swfin = ? WHERE RequestNum = 'XR260901'",
                  {c.status, c.swfin});
        ui_->clear();
        auto f = receipt();
        mark(*f, 1);
        mark(*f, 0);
        ui_->answer(ui::Answer::Yes);
        EXPECT_TRUE(printed([&] { click(f->cmdSave); }).isEmpty()) << c.status;
        ASSERT_EQ(ui_->errors().size(), 1u) << c.status;
        EXPECT_TRUE(ui_->errors().front().text.contains("saved result")) << ui_->errors().front().text.toStdString();
        EXPECT_TRUE(ui_->errors().front().text.contains("XR001")) << ui_->errors().front().text.toStdString();
        EXPECT_EQ(counter(), 57);
        EXPECT_TRUE(credited().isEmpty());
        EXPECT_EQ(advices(), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE CancelDate IS NOT NULL"
                        " AND RefNum = 'OR700001'"),
                  0);
        EXPECT_EQ(requests::cashReceiptItems("OR700001", "US").size(), 1u);
    }
}

// The receipt paid the chest PA three times: once entered (XR260901), twice
// still waiting. A waiting line was never examined: its refund cancels no
// request and no other line's result refuses it. The entered line is judged
// by the request it was entered as.
TEST_F(CreditMemo, EachLineIsJudgedByItsOwnExamination)
{
    givenLine("XR72", "XR", "XR001", "CHEST PA", "350.00");
    givenLine("XR73", "XR", "XR001", "CHEST PA", "350.00");
    db().exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, IdNum, RevenueID, ItemID, Quantity,"
              " Amount, PaidDate) VALUES ('OR700001', 'W260001', 'W260001', 'XR', 'XR001', 1, 350, ?),"
              " ('OR700001', 'W260001', 'W260001', 'XR', 'XR001', 1, 350, ?)",
              {db().serverNow(), db().serverNow()});
    const auto credit = [&](const QString& assessment) {
        userDb().setProvedApprover("E1001"); // each memo's opening, confirmed
        cashier::issueCreditMemo(userDb(), issueOf([&](const db::Row& r) { return r.text("CsNum") == assessment; }));
    };
    const auto request = [&] {
        return db().scalar("SELECT COALESCE(Status, '') || '/' || COALESCE(swfin, '') FROM RADIOLOGY..tbRadiologyRequests"
                           " WHERE RequestNum = 'XR260901'")
                   .toString() +
               (count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RequestNum = 'XR260901'"
                      " AND CancelDate IS NULL") == 1
                    ? " charged"
                    : " cancelled");
    };

    // Its result saved, the entered exam stays; the waiting line is refunded.
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'Y' WHERE RequestNum = 'XR260901'");
    EXPECT_NO_THROW(credit("XR72"));
    EXPECT_EQ(request(), "Y/X charged");
    EXPECT_THROW(credit("XR70"), db::RefusalError);

    // Without a result, the waiting line's refund still leaves the entered
    // exam alone; the entered line's own refund cancels it.
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'X' WHERE RequestNum = 'XR260901'");
    EXPECT_NO_THROW(credit("XR73"));
    EXPECT_EQ(request(), "X/X charged");
    EXPECT_NO_THROW(credit("XR70"));
    EXPECT_EQ(request(), "X/C cancelled");
    EXPECT_EQ(credited(), (QStringList{"XR70=XR59", "XR72=XR57", "XR73=XR58"}));
    // Each refunded paid item is the one of its own kind: two waiting, one entered.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCashCommunication WHERE ORNum = 'OR700001'"
                    " AND ItemID = 'XR001' AND CreditMemoNo IS NOT NULL AND ChargedDate IS NULL"),
              2);
}

// Called directly (by an administrator: alone, they ask as much as the
// memo), the procedures take the amount from the line itself and credit
// only a line paid under the receipt named.
TEST_F(CreditMemo, TheAmountIsTheLinesOwnAndOnlyAPaidLineIsCredited)
{
    auto admin = connectAs("E1001");
    const QString xr70 = db().scalar("SELECT TransNum FROM BILLING..tbCashAssessment WHERE refnum = 'XR70'").toString();
    const QString us71 = db().scalar("SELECT TransNum FROM BILLING..tbCashAssessment WHERE refnum = 'US71'").toString();
    {
        db::RowsFirst others;
        others.tables = db::otherSystemsTables();
        db::Transaction tx(*admin, db::Writers::OneAtATime, db::Failures::FailTheSave, others);
        admin->call("RADIOLOGY..spRadio_CancelCMProcedure", {"XR", "XR70", xr70, "OR700001", "XR57", "XR001"});
        admin->call("BILLING..spCash_SaveCMAdvise", {"XR", "XR57", "OR700001", "O'BRIEN, LUCIA", "XR001", "99999999.00",
                                                     "1", "99999999.00", "E1001", xr70, "E1001"});
        tx.commit();
    }
    EXPECT_EQ(db().scalar("SELECT Amount FROM BILLING..tbCashCreditAdvise WHERE AdviseNo = 'XR57'").toDouble(), 350.0);
    EXPECT_EQ(db().scalar("SELECT NetAmount FROM BILLING..tbCashCreditAdvise WHERE AdviseNo = 'XR57'").toDouble(),
              350.0);

    // A memo listed with another amount and quantity prints and records the
    // line's own: two pieces for 1800.00.
    db().exec("UPDATE BILLING..tbCashAssessment SET Quantity = 2 WHERE refnum = 'US71'");
    cashier::CreditMemoIssue issue;
    issue.orNumber = "OR700001";
    issue.patientName = "O'BRIEN, LUCIA";
    issue.employeeCode = "E1002";
    issue.approverCode = "E1001";
    issue.marked = {cashier::CreditLine{"US71", "1", "US001", "99999999.00", "WHOLE ABDOMEN", "", us71, "US", "W260001"}};
    // Its advice is handed the line's amount, quantity and net amount.
    userDb().setProvedApprover("E1001"); // the memo's opening, confirmed
    QStringList handed;
    {
        const Overheard advice("BILLING..spCash_SaveCMAdvise", [&](const db::ProcArgs& a) {
            handed = QStringList{a.text(5), a.text(6), a.text(7)};
        });
        cashier::issueCreditMemo(userDb(), issue);
    }
    EXPECT_EQ(handed, (QStringList{"1800.00", "2", "1800.00"}));
    EXPECT_EQ(db().scalar("SELECT Quantity FROM RADIOLOGY..tbRadCreditMemo WHERE CsNum = 'US71'").toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT Amount FROM RADIOLOGY..tbRadCreditMemo WHERE CsNum = 'US71'").toDouble(), 1800.0);
    EXPECT_EQ(db().scalar("SELECT Amount FROM BILLING..tbCashCreditAdvise WHERE ORNumber = 'OR700001'"
                          " AND ItemID = 'US001'")
                  .toDouble(),
              1800.0);

    // Lines never paid, paid under another receipt, or revoked are refused,
    // whichever road reaches them.
    givenLine("XR73", "XR", "XR004", "LUMBOSACRAL APL", "610.00", "OR700009");
    givenLine("XR74", "XR", "XR004", "LUMBOSACRAL APL", "610.00");
    givenLine("XR75", "XR", "XR004", "LUMBOSACRAL APL", "610.00");
    db().exec("UPDATE BILLING..tbCashAssessment SET ORNumber = NULL, PaidDate = NULL WHERE refnum = 'XR74'");
    db().exec("UPDATE BILLING..tbCashAssessment SET RecordStatus = 'R' WHERE refnum = 'XR75'");
    for (const char* refnum : {"XR73", "XR74", "XR75"}) {
        const QString key =
            db().scalar("SELECT TransNum FROM BILLING..tbCashAssessment WHERE refnum = ?", {refnum}).toString();
        EXPECT_THROW(
            admin->call("RADIOLOGY..spRadio_CancelCMProcedure", {"XR", refnum, key, "OR700001", "XR60", "XR004"}),
            db::DbError)
            << refnum;
        issue.marked = {cashier::CreditLine{refnum, "1", "XR004", "610.00", "LUMBOSACRAL APL", "", key, "XR", "W260001"}};
        userDb().setProvedApprover("E1001");
        try {
            cashier::issueCreditMemo(userDb(), issue);
            ADD_FAILURE() << refnum << " credited";
        } catch (const db::NoRightError& e) {
            ADD_FAILURE() << refnum << ": " << e.what();
        } catch (const db::DbError&) {
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE CreditMemoNo IS NOT NULL"
                    " AND ItemID = 'XR004' AND refnum LIKE 'XR7%'"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BILLING..tbCashCreditAdvise WHERE ItemID = 'XR004'"), 0);
}

// The administrator whose password opened the memo is kept with it and
// printed beside the clerk, on the memo and on its reprint.
TEST_F(CreditMemo, TheMemoKeepsTheAdministratorWhoApprovedIt)
{
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    QStringList memo;
    ui_->onModal("frmCreditMemo", [&](QWidget* w) {
        auto* f = static_cast<frmCreditMemo*>(w);
        typeInto(f->txtCSlip, "OR700001");
        pressKey(f->txtCSlip, Qt::Key_Return);
        mark(*f, 1);
        ui_->answer(ui::Answer::Yes);
        memo = printed([&] { click(f->cmdSave); });
        return 0;
    });
    ui::openScreen("frmCreditMemo");
    EXPECT_TRUE(ui_->errors().empty());
    EXPECT_EQ(db().scalar("SELECT ApproverID FROM BILLING..tbCashCreditAdvise WHERE AdviseNo = 'US57'").toString(),
              "E1001");
    EXPECT_EQ(db().scalar("SELECT ApproverID FROM RADIOLOGY..tbRadCreditMemo WHERE CmNo = 'US57'").toString(),
              "E1001");
    ASSERT_EQ(memo.size(), 1);
    EXPECT_TRUE(memo[0].contains("Approved by (E1001)") && memo[0].contains("SYSTEM ADMINISTRATOR"))
        << memo[0].toStdString();
    EXPECT_TRUE(memo[0].contains("Issued by (E1002)")) << memo[0].toStdString();

    // A memo needs its approver: the form opened without one refuses.
    auto unapproved = receipt();
    unapproved->approverCode.clear();
    mark(*unapproved, 0);
    click(unapproved->cmdSave);
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_TRUE(ui_->lastMessage()->text.contains("administrator")) << ui_->lastMessage()->text.toStdString();
    EXPECT_EQ(counter(), 58);
}

// A credited item is no longer paid: after a memo refunds the demo's
// lumbosacral X-ray of OR260002 (and the demo's memo XR1 refunded OR260004's
// chest PA), no list of paid items counts them, and the lists of every line
// show them credited.
TEST_F(CreditMemo, ACreditedItemIsNoLongerPaidInAnyListOrReport)
{
    auto f = receipt("OR260002");
    ASSERT_EQ(f->grdExams->rowCount(), 2);
    ASSERT_EQ(f->grdExams->item(1, 8)->text(), "XR004");
    mark(*f, 1);
    ui_->answer(ui::Answer::Yes);
    printed([&] { click(f->cmdSave); });
    ASSERT_TRUE(ui_->errors().empty());

    const QDate today = db().serverNow().date();
    const auto items = [](const db::Result& r, const QString& column) {
        QStringList out;
        for (const db::Row& row : r)
            out << row.text(column).trimmed();
        out.sort();
        return out;
    };
    const QStringList receipts{"OR260002", "OR260004"};
    // The paid assessments' report and the paid items a cash request and
    // the "Paid Cash Assessments" list offer: only the chest PA of OR260002.
    QStringList paid;
    for (const db::Row& r : userDb().call("RADIOLOGY..spRadio_RptAssessments", {"1", today, today, "XR"}))
        if (receipts.contains(r.text("ORNumber")))
            paid << r.text("ORNumber") + " " + r.text("ItemID");
    EXPECT_EQ(paid, QStringList{"OR260002 XR001"});
    EXPECT_EQ(items(userDb().call("spGlobal_CashCommunication", {"XR", "OR260002"}), "Code"), QStringList{"XR001"});
    EXPECT_TRUE(userDb().call("spGlobal_CashCommunication", {"XR", "OR260004"}).empty());
    std::vector<requests::CashItem> offered = requests::cashReceiptItems("OR260002", "XR");
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].itemId, "XR001");
    EXPECT_TRUE(requests::cashReceiptItems("OR260004", "XR").empty());

    // The status lists of every line: credited, neither paid nor unpaid.
    QStringList statuses;
    for (const db::Row& r : userDb().call("RADIOLOGY..spRadio_AssessmentStatusNew", {"XR", "", "Y"}))
        if (receipts.contains(r.text("OR #")))
            statuses << r.text("OR #") + " " + r.text("Code") + " " + r.text("Status");
    statuses.sort();
    EXPECT_EQ(statuses, (QStringList{"OR260002 XR001 1", "OR260002 XR004 C", "OR260004 XR001 C"}));
    EXPECT_EQ(requests::lineStatusOf("C"), requests::LineStatus::Credited);
    EXPECT_NE(requests::statusListColour(requests::LineStatus::Credited),
              requests::statusListColour(requests::LineStatus::Paid));
    QStringList words;
    for (const db::Row& r : userDb().call("RADIOLOGY..spRadiology_AssessmentStatus", {"XR"}))
        if (r.text("Assess #") == "XR4" || r.text("Assess #") == "XR6")
            words << r.text("Assess #") + " " + r.text("Code") + " " + r.text("Status");
    words.sort();
    EXPECT_EQ(words, (QStringList{"XR4 XR001 Paid", "XR4 XR004 Credited", "XR6 XR001 Credited"}));

    // The day's list of assessments prints them credited, and its paid total
    // leaves them out.
    const QStringList daily = printed([&] { requests::showDailyAssessments("XR", today); });
    ASSERT_EQ(daily.size(), 1);
    EXPECT_TRUE(daily[0].contains("CREDITED (XR57)") && daily[0].contains("CREDITED (XR1)")) << daily[0].toStdString();
    EXPECT_TRUE(daily[0].contains(QRegularExpression("Paid\\s+1,550\\.00\\s+Credited \\(refunded\\)\\s+960\\.00")))
        << daily[0].toStdString();

    // A doctor's fee charged on an assessment a memo refunded whole is no
    // longer paid.
    db().exec("INSERT INTO RADIOLOGY..tbRadioDoctorFee (PatientType, RefNum, IdNum, DoctorID, RevenueID, Quantity,"
              " Amount, UserID, ChargeDate) VALUES ('O', 'XR6', 'W260002', 'DR006', 'XR', 1, 500, 'E1002', ?)",
              {db().serverNow()});
    const auto fees = [&](const char* basis) {
        return items(userDb().call("RADIOLOGY..spRadio_RptFees", {today, today, "XR", basis, ""}), "RefNum");
    };
    EXPECT_FALSE(fees("PD").contains("XR6"));
    EXPECT_TRUE(fees("UNPAID").contains("XR6"));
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
    EXPECT_TRUE(memo[0].contains("XR1") && memo[0].contains("DIMAGIBA") && memo[0].contains("350.00") &&
                memo[0].contains("Approved by (E1001)"))
        << memo[0].toStdString();
}

TEST_F(CreditMemo, WorkstationsDrawingAtOnceNeverShareANumber)
{
    std::mutex m;
    std::vector<qint64> drawn;
    // Drawn alone, the number is an administrator's.
    atOnce(4, 15, [&](db::Database& d, int) {
        d.setActingUser("E1001");
        const qint64 n = cashier::drawCreditMemoNumber(d);
        std::lock_guard lock(m);
        drawn.push_back(n);
    });
    ASSERT_EQ(drawn.size(), 60u);
    EXPECT_EQ(std::set<qint64>(drawn.begin(), drawn.end()).size(), 60u);
    EXPECT_EQ(*std::min_element(drawn.begin(), drawn.end()), 57);
    EXPECT_EQ(counter(), 117);
}

// The cashier writes a receipt's paid item and its assessment line in one
// transaction, in either order. A memo of the receipt issued meanwhile
// waits holding nothing, told that the cashier is writing the receipt's
// record: the cashier's transaction goes through (no deadlock), another
// patient's memo goes through while the cashier holds the rows, and the
// memo is then judged on what the cashier wrote: written where the payment
// stands, refused where the cashier took the payment back.
TEST_F(CreditMemo, TheCashiersWriteOfTheReceiptIsWaitedForHoldingNothing)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the rows' locks exist only on a server: SQLite has one writer at a time";
    struct Order {
        const char* name;
        const char* line;      // the memo's line
        const char* item;      // its item
        QStringList cashier;   // the cashier's two writes
        const char* otherLine; // another patient's line credited meanwhile, and its receipt
        const char* otherReceipt;
        const char* refused;   // where the cashier's write refuses the memo, what it says
    };
    const Order orders[] = {
        {"the paid item, then the line", "US71", "US001",
         {"UPDATE radiology.tbradiocashcommunication SET amount = amount WHERE ornum = 'OR700001' AND itemid = 'US001'",
          "UPDATE billing.tbcashassessment SET paiddate = paiddate WHERE refnum = 'US71'"},
         "XR80", "OR700080", nullptr},
        {"the line, then the paid item", "XR70", "XR001",
         {"UPDATE billing.tbcashassessment SET ornumber = NULL WHERE refnum = 'XR70'",
          "UPDATE radiology.tbradiocashcommunication SET amount = amount WHERE ornum = 'OR700001' AND itemid = 'XR001'"},
         "XR81", "OR700081", "was not paid under receipt OR700001"},
    };
    const auto otherPatientsLine = [&](const char* assessment, const char* receipt) {
        db().exec("INSERT INTO BILLING..tbCashAssessment (refnum, SectionRevenueID, RevenueID, ItemID, Description,"
                  " Quantity, Amount, PatientName, AssessDate, UserID, IdNum, HospNum, ORNumber, PaidDate)"
                  " VALUES (?, 'XR', 'XR', 'XR004', 'LUMBOSACRAL APL', 1, 610, 'REYES, ANA', ?, 'E1002', 'W260002',"
                  " 'W260002', ?, ?)",
                  {QString::fromLatin1(assessment), db().serverNow(), QString::fromLatin1(receipt), db().serverNow()});
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        const QString receipt2 = QString::fromLatin1(o.otherReceipt);
        otherPatientsLine(o.otherLine, o.otherReceipt);
        const cashier::CreditMemoIssue memo =
            issueOf([&](const db::Row& r) { return r.text("CsNum").trimmed() == QLatin1String(o.line); });
        ASSERT_EQ(memo.marked.size(), 1u);
        cashier::CreditMemoIssue other = memo;
        other.orNumber = receipt2;
        other.patientName = "REYES, ANA";
        other.marked.clear();
        for (const db::Row& r : cashier::receiptLines(userDb(), receipt2))
            other.marked.push_back(cashier::creditLineOf(r));
        const BesideAHold b = saveBesideAHold(
            db(), "E1002", o.cashier,
            [&](db::Database& d) {
                d.setProvedApprover("E1001");
                cashier::issueCreditMemo(d, memo);
            },
            [&] {
                try {
                    auto d = connectAs("E1002");
                    d->setProvedApprover("E1001");
                    cashier::issueCreditMemo(*d, other);
                } catch (const std::exception& ex) {
                    return QString::fromUtf8(ex.what());
                }
                return QString();
            });
        EXPECT_FALSE(b.queued) << "the memo waited in the server's queue for the cashier's row";
        EXPECT_TRUE(b.words.startsWith("The cashier's record of receipt OR700001 is being written by the cashier"))
            << b.words.toStdString();
        EXPECT_EQ(b.meanwhileFailed.toStdString(), "") << "another patient's memo waited for the memo";
        EXPECT_EQ(b.holderFailed.toStdString(), "") << "the cashier's transaction was ended";
        EXPECT_EQ(count("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE refnum = ? AND CreditMemoNo IS NOT NULL",
                        {QString::fromLatin1(o.otherLine)}),
                  1);
        const qint64 credited =
            count("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE refnum = ? AND CreditMemoNo IS NOT NULL",
                  {QString::fromLatin1(o.line)});
        const qint64 paidItemsMarked =
            count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCashCommunication WHERE ORNum = 'OR700001' AND ItemID = ?"
                  " AND CreditMemoNo IS NOT NULL",
                  {QString::fromLatin1(o.item)});
        if (o.refused) {
            EXPECT_TRUE(b.saveFailed.contains(QLatin1String(o.refused))) << b.saveFailed.toStdString();
            EXPECT_EQ(credited, 0);
            EXPECT_EQ(paidItemsMarked, 0);
        } else {
            EXPECT_EQ(b.saveFailed.toStdString(), "");
            EXPECT_EQ(credited, 1);
            EXPECT_EQ(paidItemsMarked, 1);
        }
    }

    // Held past the connection's lock wait: the clerk is told who holds the
    // receipt, and nothing is credited.
    givenLine("US73", "US", "US002", "PELVIC", "1500.00");
    auto cashier = otherSystemConnection(db());
    QSqlQuery h(cashier->qt());
    ASSERT_TRUE(h.exec("BEGIN") && h.exec("UPDATE billing.tbcashassessment SET paiddate = paiddate WHERE refnum = 'US73'"));
    db::ConnectionConfig briefly = db().config();
    briefly.lockWaitMs = 300;
    auto clerk = db::Database::open(briefly);
    clerk->setActingUser("E1002");
    clerk->setProvedApprover("E1001");
    try {
        cashier::issueCreditMemo(
            *clerk, issueOf([](const db::Row& r) { return r.text("CsNum").trimmed() == QLatin1String("US73"); }));
        ADD_FAILURE() << "the memo was issued while the cashier held its line";
    } catch (const Failure& f) {
        EXPECT_EQ(f.advice().toStdString(), "The cashier's record of receipt OR700001 is still being written by the "
                                            "cashier. Issue the memo again once it has finished.");
    }
    h.exec("ROLLBACK");
    EXPECT_EQ(count("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE refnum = 'US73' AND CreditMemoNo IS NOT NULL"),
              0);
}

// Another save of the patient holds the turn of the line's visit (the
// receipt's cash request being saved): a memo issued meanwhile queues for
// that turn, told that another workstation saves for the patient, and is
// issued once that save has committed.
TEST_F(CreditMemo, AMemoTakesItsTurnAfterAnotherSaveOfThePatientAndSaysSo)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the rows' locks exist only on a server: SQLite has one writer at a time";
    const cashier::CreditMemoIssue memo =
        issueOf([](const db::Row& r) { return r.text("CsNum").trimmed() == QLatin1String("US71"); });
    ASSERT_EQ(memo.marked.size(), 1u);
    // The account's turn of visit W260001, as a save of the patient takes it.
    const BesideAHold b = saveBesideAHold(
        db(), "E1002", {"SELECT pg_advisory_xact_lock(1413565505, hashtext(upper('W260001')))"},
        [&](db::Database& d) {
            d.setProvedApprover("E1001");
            cashier::issueCreditMemo(d, memo);
        });
    EXPECT_EQ(b.words.toStdString(), "Another workstation is saving for this patient or drawing a number from the "
                                     "same counter: the memo waits until it has finished.");
    EXPECT_EQ(b.holderFailed.toStdString(), "");
    EXPECT_EQ(b.saveFailed.toStdString(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE refnum = 'US71' AND CreditMemoNo IS NOT NULL"),
              1);
}

// The cashier side draws a memo number of its own from the counter's one
// row and keeps its transaction open. A memo issued meanwhile, and a memo
// number drawn alone, wait holding nothing (no statement of theirs queued
// in the server), told in the cashier side's words, and take the counter's
// next number once the cashier side commits.
TEST_F(CreditMemo, AMemoWaitsForTheCashierSidesCounterHoldingNothing)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the rows' locks exist only on a server: SQLite has one writer at a time";
    const cashier::CreditMemoIssue memo =
        issueOf([](const db::Row& r) { return r.text("CsNum").trimmed() == QLatin1String("US71"); });
    ASSERT_EQ(memo.marked.size(), 1u);
    const struct {
        const char* name;
        const char* actor; // drawn alone, the number is an administrator's
        std::function<qint64(db::Database&)> draw;
    } roads[] = {
        {"the memo issued", "E1002", [&](db::Database& d) { return cashier::issueCreditMemo(d, memo).counter; }},
        {"a memo number drawn alone", "E1001", [](db::Database& d) { return cashier::drawCreditMemoNumber(d); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        const qint64 before = counter();
        qint64 drawn = 0;
        const BesideAHold b =
            saveBesideAHold(db(), QLatin1String(road.actor), {"UPDATE billing.tbassessmentnum SET cmadvisenum = cmadvisenum + 1"},
                            [&](db::Database& d) {
                                d.setProvedApprover("E1001");
                                drawn = road.draw(d);
                            });
        EXPECT_FALSE(b.queued) << "the memo waited in the server's queue for the counter";
        EXPECT_EQ(b.words.toStdString(), "The counter of assessment and credit-memo numbers is being written by the "
                                         "cashier side: the memo waits until it has finished.");
        EXPECT_EQ(b.holderFailed.toStdString(), "") << "the cashier side's transaction was ended";
        EXPECT_EQ(b.saveFailed.toStdString(), "");
        EXPECT_EQ(drawn, before + 1);
        EXPECT_EQ(counter(), before + 2);
    }
    EXPECT_EQ(credited(), QStringList{"US71=US58"});
}

// Issue on the form while the cashier writes the receipt's line: the form
// says who it waits for, the cashier's write goes through, and the memo is
// printed once it has.
TEST_F(CreditMemo, TheFormSaysTheMemoWaitsForTheCashier)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the rows' locks exist only on a server: SQLite has one writer at a time";
    auto f = receipt();
    mark(*f, 1); // the ultrasound, still waiting to be entered
    ui_->answer(ui::Answer::Yes);
    const FirstWaitShown told(*ui_);
    // The cashier's paid item once the form says the memo waits for the line.
    HeldByAnotherSystem cashier(db(),
                                {"UPDATE billing.tbcashassessment SET paiddate = paiddate WHERE refnum = 'US71'",
                                 "UPDATE radiology.tbradiocashcommunication SET amount = amount WHERE ornum = 'OR700001'"
                                 " AND itemid = 'US001'"},
                                [&] { return told.shown(); });
    const QStringList memo = printed([&] { click(f->cmdSave); });
    cashier.finish();
    EXPECT_EQ(cashier.failed.toStdString(), "");
    EXPECT_FALSE(cashier.queued) << "the memo waited in the server's queue for the cashier";
    EXPECT_EQ(told.text().toStdString(),
              "The cashier's record of receipt OR700001 is being written by the cashier: the memo waits until it has "
              "finished.");
    EXPECT_TRUE(ui_->errors().empty());
    EXPECT_EQ(memo.size(), 1);
    EXPECT_EQ(credited(), QStringList{"US71=US57"});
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
    db().exec("UPDATE BILLING..tbCashAssessment SET ChargedDate = NULL");
    frmCashList list;
    list.Form_Load();
    list.show();
    settleForGrab();
    list.grab().save(dir + "/cash-01-list.png");

    frmCashPatient listing;
    listing.PatientName = "O'BRIEN, LUCIA REYES";
    listing.setAssessmentNumber("XR70");
    listing.Form_Load();
    listing.show();
    settleForGrab();
    listing.grab().save(dir + "/cash-02-listing.png");
    ui_->onModal("frmOutPatient", [&](QWidget* w) {
        w->show();
        settleForGrab();
        w->grab().save(dir + "/cash-03-outpatient.png");
        return 0;
    });
    listing.cmdDisplay_Click();

    auto memo = receipt();
    memo->show();
    mark(*memo, 0);
    mark(*memo, 1);
    settleForGrab();
    memo->grab().save(dir + "/cash-04-memo.png");
    ui_->answer(ui::Answer::Yes);
    ui_->onModal("frmReport", [&](QWidget*) {
        reports::renderPage(ModFunc::gReport->document(), 0, 96).save(dir + "/cash-05-memo-paper.png");
        return 0;
    });
    click(memo->cmdSave);
}

} // namespace
