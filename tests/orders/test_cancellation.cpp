#include "../requests/requests_fixture.h"
#include "orders/cancellation.h"
#include "orders/frmcancellation.h"
#include "orders/screens.h"
#include "orders/stock.h"
#include "requests/chargeaccount.h"
#include "platform/ui/screens.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "support/administrator.h"
#include "support/otherwriters.h"
#include "support/pgproxy.h"
#include "support/questionsonscreen.h"
#include "support/waiting.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <mutex>

using namespace talvir;
using namespace talvir::test;

namespace {

// The demo department's CT scan requests to cancel: PASCUAL's slip (admission
// 262001) holds a cranial CT with contrast, Dr. Reyes's fee ("MD") and the
// contrast medium issued from the pharmacy (PHR, inventory CTC01); QUIMPO's
// account (262002) was billed yesterday. The X-ray clerk works in CT scan and
// holds "Request Cancellation" (right 15) besides his demo rights.
class Cancellation : public RequestsFixture {
  protected:
    void SetUp() override
    {
        RequestsFixture::SetUp();
        db().exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = EmployeeRights || '|15'"
                  " WHERE EmployeeID = 'E1002'");
        session().gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
        orders::registerOrdersScreens();
        chooseSection("CTSCAN");
        ui_->clear();
    }

    QString requestOf(const char* admission)
    {
        return db().scalar("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE IdNum = ?", {admission}).toString();
    }
    QString slipOf(const char* admission)
    {
        return db().scalar("SELECT RefNum FROM RADIOLOGY..tbRadiologyRequests WHERE IdNum = ?", {admission}).toString();
    }

    // The clerk logs in through `proxy`, and an earlier save of his ("the
    // earlier entry") is written but its answer lost: the next save of his
    // is refused once, naming it.
    void givenAnEarlierSaveWhoseAnswerWasLost(PgProxy& proxy)
    {
        ASSERT_TRUE(logInThrough(proxy.configFor(config_), "xray"));
        const db::SaveLabel label(userDb(), {"the earlier entry", "the earlier entry"});
        proxy.cutNextCommit(PgProxy::Cut::WholeRound, true);
        EXPECT_THROW(
            {
                db::Transaction tx(userDb());
                userDb().exec("UPDATE RADIOLOGY..tbRadioCharge SET ItemID = ItemID WHERE 1 = 0");
                tx.commit();
            },
            db::CommitOutcomeUnknownError);
        proxy.setDown(false);
    }

    // The screen as the main window opens it, driven by `body` while it shows.
    void openFor(const QString& requests, const std::function<void(frmCancellation&)>& body)
    {
        ui_->onModal("frmCancellation", [&](QWidget* w) {
            body(*qobject_cast<frmCancellation*>(w));
            return 0;
        });
        ui::ScreenCall call;
        call.handOver = {{"RequestNum", requests}};
        ui::openScreen("frmCancellation", call);
    }

    static void mark(frmCancellation& f, int row)
    {
        f.grdExams->setCurrentCell(row, 1);
        pressKey(f.grdExams, Qt::Key_Space);
    }

    // What a cancellation of PASCUAL's slip leaves, line by line.
    QStringList cancelledLines()
    {
        QStringList out;
        for (const db::Row& r : db().query("SELECT ItemID FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '262001'"
                                           " AND CancelDate IS NOT NULL ORDER BY ChargeID"))
            out << r.text("ItemID");
        return out;
    }
    qint64 reversals(const QString& extra = {})
    {
        return count("SELECT COUNT(*) FROM INVENTORY..tbInvStockCard WHERE IdNum = '262001' AND Mark = '*'" + extra);
    }
    // Another patient's cancellation by the clerk: QUIMPO's exam, his
    // account's bill taken back first. Empty where it went through.
    QString cancelQuimposExam()
    {
        db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = NULL WHERE IdNum = '262002'");
        const orders::CancelLoad quimpo = orders::loadCancellation(db(), "CTSCAN", requestOf("262002"));
        auto clerk = connectAs("E1002");
        const orders::CancelOutcome o = orders::cancelItem(*clerk,
                                                           {"CTSCAN", "CT", "E1002", "E1002", "262002",
                                                            quimpo.header->hospNum, quimpo.header->refNum, "Wrong patient"},
                                                           quimpo.items.front());
        return o.cancelled ? QString() : o.problem;
    }
    qint64 negativeFees()
    {
        return count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee WHERE IdNum = '262001' AND Amount < 0");
    }
};

TEST_F(Cancellation, LoadsTheHeaderAndEveryItemOfTheSlip)
{
    openFor("999999|" + requestOf("262001"), [&](frmCancellation& f) {
        EXPECT_EQ(f.txtSname->text(), "PASCUAL");
        EXPECT_EQ(f.txtMname->text(), "O'NEIL");
        EXPECT_EQ(f.txtAdmNo->text(), "262001");
        EXPECT_EQ(f.txtHospNo->text(), "H000121");
        EXPECT_EQ(f.txtRoomNo->text(), "412-B");
        EXPECT_EQ(f.txtCSlip->text(), slipOf("262001"));
        EXPECT_EQ(f.txtTransNo->text(), requestOf("262001"));
        EXPECT_EQ(f.txtBirth->text(), "08/19/1961");
        EXPECT_EQ(f.txtTown->text(), "Marikina, Metro Manila") << "town and province apart";
        EXPECT_TRUE(f.optSex[0]->isChecked());
        EXPECT_TRUE(f.optCivil[2]->isChecked());
        EXPECT_TRUE(f.cmdSave->isEnabled());
        ASSERT_EQ(f.grdExams->rowCount(), 3);
        const char* const expected[3][9] = {
            {"", "CT002", "CRANIAL CT SCAN WITH CONTRAST", "6800.00", "1", "", "CT", "", ""},
            {"", "DR001", "DR. REYES, MARIA", "1200.00", "1", "", "MD", "", ""},
            {"", "200201", "IOHEXOL 350 MG/ML 50 ML", "2100.00", "1", "", "CTC", "PHR", "CTC01"},
        };
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 9; ++c) {
                const int column = c < 7 ? c : c + 1; // column 7 is the request number
                EXPECT_EQ(f.grdExams->item(r, column)->text(), expected[r][c]) << r << "," << column;
            }
        EXPECT_EQ(f.grdExams->item(0, 7)->text(), requestOf("262001"));
        // Marking by keyboard and Mark All; unchecking Mark All clears every mark.
        mark(f, 1);
        EXPECT_EQ(f.grdExams->item(1, 0)->text(), "*");
        click(f.chkMarkAll);
        click(f.chkMarkAll);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(f.grdExams->item(r, 0)->text(), "") << r;
    });
    EXPECT_EQ(ui_->modalCount("frmCancellation"), 1);
    EXPECT_TRUE(ui_->messages().isEmpty()) << ui_->messages().join("\n").toStdString();
}

// One stored amount that no sum of money holds (beyond the largest on
// SQLite, NaN on PostgreSQL) stops no slip: every item loads, the bad one
// marked, and its cancellation is refused naming it, nothing written; the
// others cancel.
TEST_F(Cancellation, AnUnreadableStoredAmountIsMarkedAndItsItemIsRefused)
{
    const QVariant unreadable = db().backend() == db::Backend::SQLite ? QVariant(1e20) : QVariant(qQNaN());
    db().exec("UPDATE RADIOLOGY..tbRadioCharge SET Amount = ? WHERE IdNum = '262001' AND ItemID = 'DR001'",
              {unreadable});
    openFor(requestOf("262001"), [&](frmCancellation& f) {
        ASSERT_EQ(f.grdExams->rowCount(), 3);
        EXPECT_EQ(f.grdExams->item(0, 3)->text(), "6800.00");
        EXPECT_EQ(f.grdExams->item(1, 3)->text(), "unreadable");
        EXPECT_FALSE(f.grdExams->item(1, 2)->toolTip().isEmpty());
        EXPECT_TRUE(f.grdExams->item(0, 2)->toolTip().isEmpty());
    });
    EXPECT_TRUE(ui_->errors().empty()) << ui_->messages().join("|").toStdString();

    const orders::CancelLoad load = orders::loadCancellation(user(), "CTSCAN", requestOf("262001"));
    ASSERT_EQ(load.items.size(), 3u);
    const orders::CancelContext context{"CTSCAN", "CT", "E1002", "E1002", "262001", "H000121", slipOf("262001"), "x"};
    const orders::CancelOutcome fee = orders::cancelItem(user(), context, load.items[1]);
    EXPECT_FALSE(fee.cancelled);
    EXPECT_TRUE(fee.problem.contains("cannot be read")) << fee.problem.toStdString();
    EXPECT_EQ(negativeFees(), 0);
    EXPECT_TRUE(cancelledLines().isEmpty());
}

TEST_F(Cancellation, EachKindOfItemIsReversedWithItsOwnStatements)
{
    const QString request = requestOf("262001");
    const QString slip = slipOf("262001");
    const double onHand = orders::stock::onHand(db(), "PHR", "200201");
    openFor(request, [&](frmCancellation& f) {
        click(f.chkMarkAll);
        typeInto(f.txtReason, "Patient's request");
        pressKey(f.txtReason, Qt::Key_Return); // Enter saves
    });
    EXPECT_EQ(ui_->messages().last(), "Record Successfully Cancelled.");
    // The exam: its request cancelled everywhere, its revocation with the
    // reason as typed, the business log.
    EXPECT_EQ(db().scalar("SELECT swfin FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request}), "C");
    EXPECT_EQ(db().scalar("SELECT swfin FROM RADIOLOGY..tbCTRequest WHERE RequestNum = ?", {request}), "C");
    EXPECT_EQ(db().scalar("SELECT Reason || '/' || UserID FROM RADIOLOGY..tbRadioRevokeCharges WHERE RequestNum = ?"
                          " AND RevenueID = 'CT'",
                          {request}),
              "Patient's request/E1002");
    EXPECT_EQ(count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks = ? AND UserID = 'E1002'",
                    {"CANCEL IPD REQUEST; IDNUM:262001CSNO.:" + slip}),
              1);
    // Every line of the slip cancelled once: none is credited twice.
    EXPECT_EQ(cancelledLines(), (QStringList{"CT002", "DR001", "200201"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '262001' AND Amount < 0"), 0);
    // The fee: a negative fee for the doctors' statements, quantity negated.
    const db::Result fee = db().query("SELECT Amount, Quantity, UserID, RevenueID FROM RADIOLOGY..tbRadioDoctorFee"
                                      " WHERE IdNum = '262001' AND Amount < 0");
    ASSERT_EQ(fee.size(), 1);
    EXPECT_DOUBLE_EQ(fee.first().toDouble("Amount"), -1200);
    EXPECT_EQ(fee.first().toInt("Quantity"), -1);
    EXPECT_EQ(fee.first().text("UserID"), "E1002");
    EXPECT_EQ(fee.first().text("RevenueID"), "MD");
    // The supply: back to stock by a reversing line of the logged-in user.
    EXPECT_EQ(reversals(" AND ItemID = '200201' AND Quantity = -1 AND Amount = -2100 AND StockKind = 'CTC01'"
                        " AND LocationID = 'PHR' AND EmployeeID = 'E1002' AND RefNum = '" +
                        slip + "'"),
              1);
    EXPECT_DOUBLE_EQ(orders::stock::onHand(db(), "PHR", "200201"), onHand + 1);
    // The request is gone from the list of cancellable items.
    const orders::CancelLoad again = orders::loadCancellation(user(), "CTSCAN", request);
    ASSERT_TRUE(again.header);
    EXPECT_TRUE(again.items.empty());
}

TEST_F(Cancellation, AFailingItemBetweenTwoGoodOnesIsRolledBackAndReported)
{
    // Another workstation cancels the fee while the screen shows it; the
    // approver confirms this Save.
    const orders::CancelLoad load = orders::loadCancellation(user(), "CTSCAN", requestOf("262001"));
    ASSERT_EQ(load.items.size(), 3u);
    orders::CancelContext other{"CTSCAN", "CT", "E1002", "E1002", "262001", "H000121", slipOf("262001"), "x"};
    givenAdministrator(db(), "E1001");
    session().gLoginID = true;
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    openFor(requestOf("262001"), [&](frmCancellation& f) {
        ASSERT_EQ(f.grdExams->rowCount(), 3);
        ASSERT_TRUE(orders::cancelItem(user(), other, load.items[1]).cancelled);
        ASSERT_EQ(negativeFees(), 1);
        click(f.chkMarkAll);
        typeInto(f.txtReason, "Wrong patient");
        click(f.cmdSave);
    });
    const auto closing = ui_->lastMessage();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->kind, "error");
    EXPECT_TRUE(closing->text.startsWith("2 of 3 item(s) cancelled.\n\nCancelled:\n  CT002 CRANIAL CT SCAN WITH "
                                         "CONTRAST\n  200201 IOHEXOL 350 MG/ML 50 ML\n\nNot cancelled:\n  DR001 DR. "
                                         "REYES, MARIA: This item is no longer charged"))
        << closing->text.toStdString();
    EXPECT_FALSE(ui_->messages().contains("Record Successfully Cancelled."));
    // The failed fee wrote nothing of its own; the other two stand.
    EXPECT_EQ(negativeFees(), 1);
    EXPECT_EQ(cancelledLines(), (QStringList{"CT002", "DR001", "200201"}));
    EXPECT_EQ(reversals(), 1);
    // The approver is the acting user of the exam; the stock line carries the clerk.
    EXPECT_EQ(db().scalar("SELECT UserID FROM RADIOLOGY..tbRadioRevokeCharges"), "E1001");
    EXPECT_EQ(reversals(" AND EmployeeID = 'E1002'"), 1);

    // A supply cancelled twice: the second is refused, its stock line rolled back.
    const orders::CancelOutcome twice = orders::cancelItem(user(), other, load.items[2]);
    EXPECT_FALSE(twice.cancelled);
    EXPECT_EQ(reversals(), 1);
}

// The connection ends as the first item's cancellation commits (the server
// wrote it) and the server cannot be asked what became of it: the closing
// message lists that item apart, as cancelled or not, never under "Not
// cancelled:"; the items after it, the server away, are not cancelled.
TEST_F(Cancellation, AnItemWhoseCancelMayBeWrittenIsNotListedAsNotCancelled)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file's commit has no answer to lose";
    PgProxy proxy;
    ASSERT_TRUE(logInThrough(proxy.configFor(config_), "xray"));
    openFor(requestOf("262001"), [&](frmCancellation& f) {
        ASSERT_EQ(f.grdExams->rowCount(), 3);
        click(f.chkMarkAll);
        typeInto(f.txtReason, "Wrong patient");
        proxy.cutNextCommit(PgProxy::Cut::WholeRound, true);
        click(f.cmdSave);
        ASSERT_TRUE(proxy.cutDone());
        proxy.setDown(false);
    });
    const auto closing = ui_->lastMessage();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->kind, "error");
    const QString text = closing->text;
    const qsizetype notCancelled = text.indexOf("Not cancelled:");
    ASSERT_GE(notCancelled, 0) << text.toStdString();
    EXPECT_FALSE(text.mid(notCancelled).contains("CT002")) << text.toStdString();
    EXPECT_TRUE(text.left(notCancelled).contains("CT002 CRANIAL CT SCAN WITH CONTRAST")) << text.toStdString();
    EXPECT_TRUE(text.mid(notCancelled).contains("DR001")) << text.toStdString();
    EXPECT_TRUE(text.mid(notCancelled).contains("200201")) << text.toStdString();
    EXPECT_FALSE(text.startsWith("0 of 3 item(s) cancelled.")) << text.toStdString();
    EXPECT_EQ(cancelledLines(), QStringList{"CT002"});
}

// An earlier save of the clerk's, whose answer was lost, turns out written:
// the first item's cancellation is refused once, naming it, and the others
// go on. The closing message says the refusal, and it counts as told there:
// nothing tells that save again.
TEST_F(Cancellation, ARefusalSaidInTheClosingMessageIsToldThereOnce)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file's commit has no answer to lose";
    PgProxy proxy;
    givenAnEarlierSaveWhoseAnswerWasLost(proxy);
    if (HasFatalFailure())
        return;
    openFor(requestOf("262001"), [&](frmCancellation& f) {
        ASSERT_EQ(f.grdExams->rowCount(), 3);
        click(f.chkMarkAll);
        typeInto(f.txtReason, "Wrong patient");
        click(f.cmdSave);
    });
    const auto closing = ui_->lastMessage();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->kind, "error");
    EXPECT_TRUE(closing->text.contains("Not cancelled:\n  CT002 CRANIAL CT SCAN WITH CONTRAST: Your save of the "
                                       "earlier entry"))
        << closing->text.toStdString();
    EXPECT_TRUE(closing->text.contains("was written after all")) << closing->text.toStdString();
    EXPECT_EQ(cancelledLines(), (QStringList{"DR001", "200201"}));
    EXPECT_TRUE(userDb().takeSettledSaves().empty()) << "told again";
}

// The same refusal as the only item marked: nothing is cancelled, the form
// stays open, and the message that says so counts the refusal as told.
TEST_F(Cancellation, ARefusalSaidWhenNothingWasCancelledIsToldThereOnce)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file's commit has no answer to lose";
    PgProxy proxy;
    givenAnEarlierSaveWhoseAnswerWasLost(proxy);
    if (HasFatalFailure())
        return;
    openFor(requestOf("262001"), [&](frmCancellation& f) {
        ASSERT_EQ(f.grdExams->rowCount(), 3);
        mark(f, 0);
        typeInto(f.txtReason, "Wrong patient");
        click(f.cmdSave);
    });
    const auto closing = ui_->lastMessage();
    ASSERT_TRUE(closing);
    EXPECT_EQ(closing->kind, "error");
    EXPECT_TRUE(closing->text.startsWith("0 of 1 item(s) cancelled.")) << closing->text.toStdString();
    EXPECT_TRUE(closing->text.contains("was written after all")) << closing->text.toStdString();
    EXPECT_TRUE(cancelledLines().isEmpty());
    EXPECT_TRUE(userDb().takeSettledSaves().empty()) << "told again";
}

TEST_F(Cancellation, OutPatientAndCashExamsAndItemsWithNothingToWrite)
{
    chooseSection("XRAY");
    // An out-patient's chest film and a cash patient's, each on a slip of its own
    // (the cash patient's charged under the receipt as the department's own
    // tools write it: the clerk charges a receipt's paid lines only).
    auto charge = [&](const char* idNum, const char* hospNum, const char* slip) {
        db::Database& by = QByteArray(slip).startsWith("OR") ? db() : user();
        QVariantList args{"2", idNum, "XR001", "CHEST PA", "1", "350.00", hospNum, "DR005", "OPD", "E1002", slip};
        for (int i = 0; i < 7; ++i)
            args << QString();
        args << "A" << "" << "XR" << "0" << "XR" << "";
        for (int i = 0; i < 9; ++i)
            args << QString();
        args << "0" << "0" << "";
        return by.call("RADIOLOGY..spRadio_SaveInCharge", args).first().text("RequestNum");
    };
    const QString opd = charge("O260001", "H000002", "C900X");
    const QString cash = charge("C260001", "H000004", "OR900001");
    const struct {
        QString request, idNum, hospNum, slip;
        qint64 revocations, logs;
    } cases[] = {{opd, "O260001", "H000002", "C900X", 1, 1}, {cash, "C260001", "H000004", "OR900001", 0, 0}};
    for (const auto& c : cases) {
        const orders::CancelLoad load = orders::loadCancellation(user(), "XRAY", c.request);
        ASSERT_EQ(load.items.size(), 1u);
        const orders::CancelContext context{"XRAY", "XR", "E1002", "E1002", c.idNum, c.hospNum, c.slip, "Duplicate"};
        EXPECT_TRUE(orders::cancelItem(user(), context, load.items[0]).cancelled) << c.slip.toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioRevokeCharges WHERE RequestNum = ?", {c.request}),
                  c.revocations);
        EXPECT_EQ(count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks = ?",
                        {"CANCEL OPD REQUEST; IDNUM:" + c.idNum + "CSNO.:" + c.slip}),
                  c.logs);
        EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RequestNum = ? AND CancelDate IS NOT NULL",
                        {c.request}),
                  1);
    }
    // SANTOS's slip: the reader's fee ("RD") is neither the section's exam,
    // a doctor's fee nor a supply: reported, nothing written.
    const QString santos = db().scalar("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE IdNum = '260001'"
                                       " AND ItemID = 'XR003'")
                               .toString();
    const orders::CancelLoad load = orders::loadCancellation(user(), "XRAY", santos);
    ASSERT_EQ(load.items.size(), 3u);
    EXPECT_EQ(orders::cancelKindOf(load.items[2], "XR"), orders::CancelKind::Other);
    const orders::CancelContext context{"XRAY", "XR", "E1002", "E1002", "260001", "H000001", load.header->refNum, "x"};
    const QString cancelled = "SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'"
                              " AND CancelDate IS NOT NULL";
    const qint64 before = count(cancelled);
    const orders::CancelOutcome other = orders::cancelItem(user(), context, load.items[2]);
    EXPECT_FALSE(other.cancelled);
    EXPECT_TRUE(other.problem.startsWith("nothing to cancel"));
    EXPECT_EQ(count(cancelled), before);
    EXPECT_EQ(orders::closingMessage({other}).left(27), "0 of 1 item(s) cancelled.\n\n");
}

// Whichever road a cancellation comes by, the database asks what the screen
// asks: "Request Cancellation" (15) for any charge, and "Cancel Billed
// Charges" (40) besides on a billed account, read as it stands. A refusal
// changes nothing.
TEST_F(Cancellation, TheRightsHoldOnEveryRoadAndARefusalChangesNothing)
{
    auto filmroom = connectAs("E1007"); // neither right
    const struct {
        const char* who; // the clerk E1002 holds 15 only, the administrator both
        const char* admission; // PASCUAL's open account, QUIMPO's billed one
        bool cancels;
    } cases[] = {
        {"E1007", "262001", false},
        {"E1002", "262002", false},
        {"E1002", "262001", true},
        {"E1001", "262002", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.who) + " " + c.admission);
        if (QLatin1String(c.who) == QLatin1String("E1001")) {
            ASSERT_TRUE(logIn("admin", "demo"));
        }
        db::Database& d = QLatin1String(c.who) == QLatin1String("E1007") ? *filmroom : user();
        const QString request = requestOf(c.admission);
        const orders::CancelLoad load = orders::loadCancellation(db(), "CTSCAN", request);
        ASSERT_TRUE(load.header);
        const orders::CancelItem exam = load.items.front();
        const orders::CancelContext context{"CTSCAN", "CT", c.who, c.who, c.admission, load.header->hospNum,
                                            load.header->refNum, "Wrong patient"};
        const QString cancelledLines = "SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = ?"
                                       " AND CancelDate IS NOT NULL";
        if (c.cancels) {
            EXPECT_TRUE(orders::cancelItem(d, context, exam).cancelled);
            EXPECT_EQ(count(cancelledLines, {c.admission}), 1);
            continue;
        }
        const auto state = [&] {
            return db().scalar("SELECT COALESCE(swfin, '-') FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?",
                               {request})
                .toString();
        };
        const QString before = state();
        const orders::CancelOutcome refused = orders::cancelItem(d, context, exam);
        EXPECT_FALSE(refused.cancelled);
        EXPECT_TRUE(refused.problem.startsWith("You have no right to")) << refused.problem.toStdString();
        EXPECT_THROW(d.call("RADIOLOGY..spRadio_InCancellation2", {"1", exam.requestNum, c.admission, exam.code,
                                                                   exam.amount, load.header->refNum, c.who, "CT"}),
                     db::NoRightError);
        EXPECT_THROW(d.call("RADIOLOGY..spRadio_CancelRequestOnly", {"CT", exam.requestNum, exam.chargeId}),
                     db::NoRightError);
        EXPECT_EQ(count(cancelledLines, {c.admission}), 0);
        EXPECT_EQ(state(), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioRevokeCharges WHERE RequestNum = ?", {request}), 0);
    }
}

// The account is billed for a cancellation as the charge's judge reads it:
// a billing date the program cannot read is billed, and only `Latecharges`
// 1 opens it to late charges. A clerk without "Cancel Billed Charges" is
// refused on the screen and by the database, nothing changed.
TEST_F(Cancellation, AnAccountTheJudgeHoldsClosedIsBilledForTheCancellation)
{
    const QDateTime yesterday = db().serverNow().addDays(-1);
    const struct {
        const char* what;
        QVariant billing;
        int lateCharges;
    } accounts[] = {
        {"a billing date the program cannot read", QString("infinity"), 0},
        {"billed yesterday, late charges 2", yesterday, 2},
    };
    for (const auto& a : accounts) {
        SCOPED_TRACE(a.what);
        db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = ?, Latecharges = ? WHERE IdNum = '262002'",
                  {a.billing, a.lateCharges});
        const QString request = requestOf("262002");
        const orders::CancelLoad load = orders::loadCancellation(db(), "CTSCAN", request);
        ASSERT_TRUE(load.header);
        EXPECT_TRUE(orders::isBilled(*load.header));
        ASSERT_FALSE(load.items.empty()) << "nothing left charged on the slip";
        const orders::CancelItem exam = load.items.front();
        const orders::CancelContext context{"CTSCAN", "CT", "E1002", "E1002", "262002", load.header->hospNum,
                                            load.header->refNum, "Wrong patient"};
        const orders::CancelOutcome refused = orders::cancelItem(user(), context, exam);
        EXPECT_FALSE(refused.cancelled);
        EXPECT_TRUE(refused.problem.startsWith("You have no right to")) << refused.problem.toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '262002'"
                        " AND CancelDate IS NOT NULL"),
                  0);
    }
}

// Billing writes the admission's account on its own connection. A
// cancellation begun meanwhile waits for it holding nothing, told that
// billing is writing the account, and judges the account as billing left
// it: billed, the clerk without "Cancel Billed Charges" is refused and
// nothing is cancelled; left open, the item is cancelled. Another patient's
// cancellation goes through while billing holds the account.
TEST_F(Cancellation, ABillBeingWrittenIsWaitedForHoldingNothingAndJudgedOnceItCommits)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the rows' locks exist only on a server: SQLite has one writer at a time";
    const struct {
        const char* what;
        const char* bill;
        bool cancels;
    } bills[] = {
        {"billed", "UPDATE patient_data.tbpatient SET billingdate = LOCALTIMESTAMP - interval '1 day', latecharges = 0"
                   " WHERE idnum = '262001'",
         false},
        {"left open", "UPDATE patient_data.tbpatient SET billingdate = NULL WHERE idnum = '262001'", true},
    };
    const orders::CancelLoad load = orders::loadCancellation(db(), "CTSCAN", requestOf("262001"));
    ASSERT_TRUE(load.header);
    const orders::CancelItem exam = load.items.front();
    const orders::CancelContext context{"CTSCAN", "CT", "E1002", "E1002", "262001", load.header->hospNum,
                                        load.header->refNum, "Wrong patient"};
    bool otherPatient = true;
    for (const auto& b : bills) {
        SCOPED_TRACE(b.what);
        orders::CancelOutcome outcome;
        const BesideAHold h = saveBesideAHold(
            db(), "E1002", {QString::fromLatin1(b.bill)},
            [&](db::Database& d) { outcome = orders::cancelItem(d, context, exam); },
            [&] {
                if (!std::exchange(otherPatient, false))
                    return QString();
                return cancelQuimposExam();
            });
        EXPECT_FALSE(h.queued) << "the cancellation waited in the server's queue for the account";
        EXPECT_EQ(h.words.toStdString(),
                  "Billing is writing this patient's account: the cancellation waits until it has finished.");
        EXPECT_EQ(h.meanwhileFailed.toStdString(), "") << "another patient's cancellation waited";
        EXPECT_EQ(h.holderFailed.toStdString(), "");
        EXPECT_EQ(h.saveFailed.toStdString(), "");
        EXPECT_EQ(outcome.cancelled, b.cancels) << outcome.problem.toStdString();
        if (!b.cancels) {
            EXPECT_TRUE(outcome.problem.startsWith("You have no right to")) << outcome.problem.toStdString();
        }
        EXPECT_EQ(cancelledLines(), b.cancels ? QStringList{exam.code} : QStringList{});
    }
}

// The assistance fund's payment of a charge is given back whole: the
// payment cancelled and its amount back on its allocation, or neither where
// a part fails. While billing writes the patient's fund, the cancellation
// waits holding nothing, told that billing is writing the fund, and another
// patient's cancellation goes through meanwhile.
TEST_F(Cancellation, TheFundsPaymentIsGivenBackWholeWaitingForBillingHoldingNothing)
{
    const auto balance = [&] {
        return db().scalar("SELECT SUM(FundBalance) FROM BILLING..tbPDAFAllocation WHERE HospNum = 'H000007'").toDouble();
    };
    const auto standing = [&] {
        return count("SELECT COUNT(*) FROM BILLING..tbPDAFPayment WHERE IdNum = 'O260003' AND RefNum = 'C900X'"
                     " AND CancelledAt IS NULL");
    };
    test::callTakingOthersFirst(user(), "BILLING..sp_PARS_SaveCompanyPayment",
                {"O260003", "H000007", "P260003", "5000.00", "C900X", "D", "XR", "PDAF000001", "E1002", "XR001"});
    ASSERT_DOUBLE_EQ(balance(), 2000);
    const orders::FundCharge charge{"O260003", "H000007", "C900X", "C", "XR", "XR001", "-5000.00", "E1002"};

    // A failure after the payment's cancellation keeps nothing of it.
    {
        const db::Procedure original = *db::Procedures::find("BILLING..sp_PARS_CancelCompanyPayment");
        const db::Need need = db::Procedures::need("BILLING..sp_PARS_CancelCompanyPayment");
        db::Procedures::add("BILLING..sp_PARS_CancelCompanyPayment", need,
                            [original](db::Database& d, const db::ProcArgs& a) -> db::Result {
                                original(d, a);
                                throw db::DbError(QStringLiteral("the server went away"));
                            });
        EXPECT_THROW(orders::cancelFundPayment(user(), charge), db::DbError);
        db::Procedures::add("BILLING..sp_PARS_CancelCompanyPayment", need, original);
        EXPECT_DOUBLE_EQ(balance(), 2000);
        EXPECT_EQ(standing(), 1);
    }

    if (db().backend() == db::Backend::PostgreSQL) {
        // Billing holding the patient's allocation, or the charge's payment
        // itself: either is waited for holding nothing.
        const char* holds[] = {
            "UPDATE billing.tbpdafallocation SET fundbalance = fundbalance WHERE hospnum = 'H000007'",
            "UPDATE billing.tbpdafpayment SET amount = amount WHERE idnum = 'O260003' AND refnum = 'C900X'"};
        bool otherPatient = true;
        for (const char* hold : holds) {
            SCOPED_TRACE(hold);
            if (standing() == 0)
                test::callTakingOthersFirst(user(), "BILLING..sp_PARS_SaveCompanyPayment", {"O260003", "H000007", "P260003", "5000.00",
                                                                    "C900X", "D", "XR", "PDAF000001", "E1002", "XR001"});
            ASSERT_DOUBLE_EQ(balance(), 2000);
            const BesideAHold h = saveBesideAHold(
                db(), "E1002", {QString::fromLatin1(hold)},
                [&](db::Database& d) {
                    if (!orders::cancelFundPayment(d, charge))
                        throw db::DbError(QStringLiteral("no payment was given back"));
                },
                [&] { return std::exchange(otherPatient, false) ? cancelQuimposExam() : QString(); });
            EXPECT_FALSE(h.queued) << "the fund's cancellation waited in the server's queue for billing's row";
            EXPECT_EQ(h.words.toStdString(),
                      "The patient's assistance fund is being written by billing: the cancellation waits until it has "
                      "finished.");
            EXPECT_EQ(h.meanwhileFailed.toStdString(), "") << "another patient's cancellation waited";
            EXPECT_EQ(h.holderFailed.toStdString(), "");
            EXPECT_EQ(h.saveFailed.toStdString(), "");
            EXPECT_DOUBLE_EQ(balance(), 7000);
        }
    } else {
        EXPECT_TRUE(orders::cancelFundPayment(user(), charge));
    }
    EXPECT_DOUBLE_EQ(balance(), 7000);
    EXPECT_EQ(standing(), 0);
    // Nothing stands any more: nothing more is given back.
    EXPECT_FALSE(orders::cancelFundPayment(user(), charge));
    EXPECT_DOUBLE_EQ(balance(), 7000);
}

// A charge the save paid from two allocations (the first did not hold it
// all) is given back whole: each payment cancelled and its amount back on
// the allocation it was paid from, neither allocation credited the other's.
TEST_F(Cancellation, AChargePaidFromTwoAllocationsIsGivenBackToEach)
{
    const auto balanceOf = [&](const char* seq) {
        return db().scalar("SELECT FundBalance FROM BILLING..tbPDAFAllocation WHERE SeqNum = ?", {seq}).toDouble();
    };
    const auto pay = [&](const char* amount, const char* seq) {
        test::callTakingOthersFirst(user(), "BILLING..sp_PARS_SaveCompanyPayment",
                    {"O260003", "H000007", "P260003", amount, "C901X", "D", "XR", seq, "E1002", "XR001"});
    };
    pay("4500.00", "PDAF000001");
    pay("1200.00", "PDAF000002");
    ASSERT_DOUBLE_EQ(balanceOf("PDAF000001"), 500);
    ASSERT_DOUBLE_EQ(balanceOf("PDAF000002"), 800);
    EXPECT_TRUE(orders::cancelFundPayment(user(), {"O260003", "H000007", "C901X", "C", "XR", "XR001", "-5700.00",
                                                   "E1002"}));
    EXPECT_DOUBLE_EQ(balanceOf("PDAF000001"), 5000);
    EXPECT_DOUBLE_EQ(balanceOf("PDAF000002"), 2000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BILLING..tbPDAFPayment WHERE RefNum = 'C901X' AND CancelledAt IS NULL"), 0);
}

// The screen's Save while billing writes the account: the form says that
// the cancellation waits for billing, the bill goes through, and the items
// are cancelled once it has.
TEST_F(Cancellation, TheScreenSaysTheCancellationWaitsForBilling)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the rows' locks exist only on a server: SQLite has one writer at a time";
    const FirstWaitShown told(*ui_);
    HeldByAnotherSystem billing(db(),
                                {"UPDATE patient_data.tbpatient2 SET okeyxray = okeyxray WHERE idnum = '262001'",
                                 "UPDATE patient_data.tbpatient SET latecharges = latecharges WHERE idnum = '262001'"},
                                [&] { return told.shown(); });
    openFor(requestOf("262001"), [&](frmCancellation& f) {
        click(f.chkMarkAll);
        typeInto(f.txtReason, "Patient's request");
        pressKey(f.txtReason, Qt::Key_Return);
    });
    billing.finish();
    EXPECT_EQ(billing.failed.toStdString(), "");
    EXPECT_FALSE(billing.queued) << "the cancellation waited in the server's queue for the bill";
    EXPECT_EQ(told.text().toStdString(),
              "Billing is writing this patient's account: the cancellation waits until it has finished.");
    EXPECT_EQ(ui_->messages().last(), "Record Successfully Cancelled.");
    EXPECT_EQ(cancelledLines(), (QStringList{"CT002", "DR001", "200201"}));
}

// The cancellation of a billed account's exam asks Yes/No just before it
// writes; after Yes it waits for billing, and the notice of the wait stands
// on the screen's window, the window the clerk sees once the box has closed.
TEST_F(Cancellation, AfterYesTheNoticeOfTheWaitStandsOnTheScreen)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the rows' locks exist only on a server: SQLite has one writer at a time";
    ASSERT_TRUE(logIn("admin", "demo"));
    const QString quimpo = requestOf("262002");
    QuestionsOnTheScreen questions(*ui_);
    ui_->answer(ui::Answer::Yes);
    ui_->answer(ui::Answer::Yes);
    HeldByAnotherSystem billing(db(),
                                {"UPDATE patient_data.tbpatient2 SET okeyxray = okeyxray WHERE idnum = '262002'",
                                 "UPDATE patient_data.tbpatient SET latecharges = latecharges WHERE idnum = '262002'"},
                                [&] { return questions.waited(); });
    bool shown = false;
    openFor(quimpo, [&](frmCancellation& f) {
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f, kLoadedMachineMs));
        mark(f, 0);
        typeInto(f.txtReason, "Billed by mistake");
        click(f.cmdSave);
        shown = questions.noticeOver() == &f;
    });
    billing.finish();
    EXPECT_EQ(billing.failed.toStdString(), "");
    EXPECT_TRUE(questions.waited()) << "the cancellation never waited for billing";
    EXPECT_TRUE(shown) << "the notice of the wait was not on the screen";
    EXPECT_EQ(ui_->messages().last(), "Record Successfully Cancelled.") << ui_->messages().join("|").toStdString();
}

// Billing's "not billed", 01/01/1900, is read alike on every road whatever
// `Latecharges` holds (empty, or 0): request entry charges QUIMPO's account,
// receivable entry's late charges tell the clerk it is not billed yet (never
// that it was closed), and the cancellation takes it as not billed, so the
// clerk without "Cancel Billed Charges" cancels its exam.
TEST_F(Cancellation, BillingsNotBilledDateIsToldAlikeOnEveryRoad)
{
    db().exec("DELETE FROM PATIENT_DATA..tbPatient2 WHERE IdNum = '262002'");
    db().exec("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, OkeyXRay, OkeyCT, OkeyUltra) VALUES ('262002', 1, 1, 1)");
    const QDateTime notBilled(QDate(1900, 1, 1), QTime(0, 0));
    for (const QVariant& late : {QVariant(), QVariant(0)}) {
        SCOPED_TRACE(late.isNull() ? "Latecharges empty" : "Latecharges 0");
        db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = ?, Latecharges = ? WHERE IdNum = '262002'",
                  {notBilled, late});
        const requests::AccountVerdict entry =
            requests::accountBar(user(), "262002", requests::ChargeRoad::Entry, {"CTSCAN"});
        EXPECT_FALSE(entry.barred()) << entry.message().toStdString();
        EXPECT_EQ(requests::accountBar(user(), "262002", requests::ChargeRoad::LateCharges, {"CTSCAN"}).message(),
                  "The patient's account is not billed yet: its charges are posted through In-Patient Request "
                  "Entry, not as late charges.");
        const orders::CancelLoad load = orders::loadCancellation(db(), "CTSCAN", requestOf("262002"));
        ASSERT_TRUE(load.header);
        EXPECT_FALSE(orders::isBilled(*load.header));
        ASSERT_FALSE(load.items.empty()) << "nothing left charged on the slip";
        if (late.isNull())
            continue;
        const orders::CancelContext context{"CTSCAN", "CT", "E1002", "E1002", "262002", load.header->hospNum,
                                            load.header->refNum, "Wrong patient"};
        const orders::CancelOutcome outcome = orders::cancelItem(user(), context, load.items.front());
        EXPECT_TRUE(outcome.cancelled) << outcome.problem.toStdString();
    }
}

TEST_F(Cancellation, BilledAndClosedAccountRules)
{
    const QDate today = db().serverNow().date();
    const QDate yesterday = today.addDays(-1);
    const QDate notBilled(1900, 1, 1);
    const struct {
        QDate billing;
        bool lateCharge;
        const char* refNum;
        bool billed, closed;
    } cases[] = {
        {{}, false, "C5S", false, false},         {notBilled, false, "C5S", false, false},
        {yesterday, true, "C5S", false, false},   {yesterday, false, "C5S", true, false},
        {today, false, "C5S", true, true},        {today, true, "C5S", false, true},
        {today, false, "OR77", true, false},      {notBilled, false, "OR77", false, false},
    };
    for (const auto& c : cases) {
        orders::CancelHeader h;
        h.billingDate = c.billing;
        h.openLateCharge = c.lateCharge;
        h.refNum = c.refNum;
        EXPECT_EQ(orders::isBilled(h), c.billed) << c.billing.toString().toStdString() << c.lateCharge << c.refNum;
        EXPECT_EQ(orders::isClosedOn(h, today), c.closed) << c.billing.toString().toStdString() << c.refNum;
    }
    for (const auto& [reason, valid] : {std::pair{"", false}, {" ", false}, {"  ", true}, {"x", true}})
        EXPECT_EQ(orders::isValidReason(reason), valid) << '"' << reason << '"';

    // QUIMPO, billed yesterday: the clerk without the right is told and
    // cannot save.
    const QString quimpo = requestOf("262002");
    openFor(quimpo, [&](frmCancellation& f) { EXPECT_FALSE(f.cmdSave->isEnabled()); });
    EXPECT_EQ(ui_->messages(), QStringList{"Cannot cancel request if patient is already billed."});
    // The administrator holds it: Save asks, No by default, and nothing is written.
    ui_->clear();
    ASSERT_TRUE(logIn("admin", "demo"));
    openFor(quimpo, [&](frmCancellation& f) {
        EXPECT_TRUE(f.cmdSave->isEnabled());
        click(f.cmdSave); // nothing marked
        mark(f, 0);
        click(f.cmdSave); // no reason
        typeInto(f.txtReason, " ");
        click(f.cmdSave);
        f.txtReason->setText("Billed by mistake");
        click(f.cmdSave);
    });
    const QStringList said = ui_->messages();
    ASSERT_EQ(said.size(), 7) << said.join(" | ").toStdString();
    EXPECT_TRUE(said[0].startsWith("You have not yet selected item(s) to be revoked."));
    EXPECT_EQ(said[1], "Proceed with the cancellation?");
    EXPECT_EQ(said[2], "Input a valid reason before cancellation");
    EXPECT_EQ(said[4], "Input a valid reason before cancellation");
    EXPECT_EQ(said[6], "Are you sure you want to cancel charges? Patient is already billed?");
    EXPECT_EQ(ui_->lastMessage()->defaultButton, ui::Answer::No);
    EXPECT_EQ(db().scalar("SELECT swfin FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {quimpo}), "X");
    // Yes cancels it.
    ui_->answer(ui::Answer::Yes);
    ui_->answer(ui::Answer::Yes);
    openFor(quimpo, [&](frmCancellation& f) {
        mark(f, 0);
        typeInto(f.txtReason, "Billed by mistake");
        click(f.cmdSave);
    });
    EXPECT_EQ(ui_->messages().last(), "Record Successfully Cancelled.");
    EXPECT_EQ(db().scalar("SELECT swfin FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {quimpo}), "C");

    // Billed today: the account is closed and the screen does not open.
    ui_->clear();
    db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = ? WHERE IdNum = '262001'", {db().serverNow()});
    db().exec("UPDATE PATIENT_DATA..tbPatient SET Latecharges = 1 WHERE IdNum = '262001'");
    openFor(requestOf("262001"), [&](frmCancellation&) { ADD_FAILURE() << "a closed account's screen showed"; });
    EXPECT_EQ(ui_->messages(), QStringList{"Cannot cancel this request. The patient's account was already closed. "
                                           "Please contact Billing Department for further instructions."});
}

} // namespace

namespace {

TEST_F(Cancellation, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    openFor(requestOf("262001"), [&](frmCancellation& f) {
        f.resize(1366, 700);
        f.show();
        mark(f, 0);
        mark(f, 2);
        f.grdExams->setCurrentCell(1, 1);
        typeInto(f.txtReason, "Patient's request");
        settleForGrab();
        f.grab().save(dir + "/cancellation.png");
    });
}

} // namespace
