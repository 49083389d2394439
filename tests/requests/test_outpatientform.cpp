#include "common/modfunc_reports.h"
#include "entryforms_fixture.h"
#include "lookups/doctorlookups.h"
#include "lookups/lookupprotocol.h"
#include "patients/screens.h"
#include "platform/reports/render.h"
#include "platform/ui/screens.h"
#include "platform/ui/scriptedui.h"
#include "requests/frmoutpatient.h"
#include "requests/frmpdaf.h"
#include "requests/outpatientscreens.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "support/ownserver.h"
#include "support/pgproxy.h"
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <functional>

using namespace talvir;
using namespace talvir::test;

namespace {

using OutPatientForm = EntryFormsFixture;

TEST_F(OutPatientForm, AnExamPricedDiscountedMarkedUpAndSaved)
{
    auto f = charge();
    EXPECT_EQ(f->lblPatientClass->text(), "Pay Patient");
    EXPECT_EQ(f->lblDiscount->text(), "Senior Citizen");
    EXPECT_EQ(f->lblVelmora->text(), "REGULAR PATIENT");

    f->enterText(1, 2, "xr001");
    EXPECT_EQ(f->cell(1, 2), "XR001");
    EXPECT_EQ(f->cell(1, 3), "CHEST PA");
    EXPECT_EQ(f->cell(1, 4), "350.00");
    EXPECT_EQ(f->cell(1, 41), "70.00");
    EXPECT_EQ(f->cell(1, 42), "280.00");
    f->enterText(1, 5, "2");
    EXPECT_EQ(f->cell(1, 6), "700.00");
    EXPECT_EQ(f->txtDiscount->text(), "140.00");
    EXPECT_EQ(f->txtNetAmount->text(), "560.00");
    // The line's Stat choice: the STAT mark-up per piece, kept on every run.
    f->setCell(1, 40, "Stat");
    f->InitMarkUps();
    EXPECT_EQ(f->cell(1, 6), "900.00");
    f->InitMarkUps();
    EXPECT_EQ(f->txtTotal->text(), "900.00");
    // The same exam on a second line is refused.
    f->enterText(2, 2, "XR001");
    EXPECT_EQ(ui_->lastMessage()->text, "Exam already selected.");
    EXPECT_TRUE(f->cell(2, 3).isEmpty());

    const qint64 before = slipCounter("XRAY");
    f->cmdSave_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    const QString slip = QStringLiteral("C%1X").arg(before);
    EXPECT_TRUE(
        ui_->messages().join("|").contains("Saving completed...ChargeSlip No. : " + slip + " Total Amount : 900.00"));
    EXPECT_DOUBLE_EQ(db().scalar("SELECT Amount FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ?", {slip}).toDouble(),
                     900);
    EXPECT_DOUBLE_EQ(
        db().scalar("SELECT Amount FROM RADIOLOGY..tbRadioDiscountSaved WHERE RefNum = ?", {slip}).toDouble(), 140);
    EXPECT_EQ(db().scalar("SELECT PriorityText FROM RADIOLOGY..tbRadiologyRequests WHERE ChargeSlipNum = ?", {slip})
                  .toString(),
              "Stat");
    EXPECT_EQ(session().gSlipNumXR, slip);
}

// The discount is worked out from the line's own price (its class's rate,
// here the emergency room's), and what is left to pay is the amount less the
// discount, mark-ups included, on the form, in the save's message and in
// what the save stores, for every kind of discount.
TEST_F(OutPatientForm, TheNetAmountIsTheTotalLessTheDiscount)
{
    auto& s = session();
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET BeyondRegHrsMarkUp = 0, ERPatientMarkUp = 0, HolidayMarkUp = 0,"
              " PMarkUp = 0, HighestMarkUpLimit = 0");
    s.gEROut = true; // an emergency-room visit is charged Rate B (1.1 x Rate A)
    const struct {
        const char* what;
        const char *opd, *hosp, *discType;
        bool er;
        const char *code, *quantity;
        const char *price, *amount, *discount, *net;
    } cases[] = {
        {"senior, regular rate", "O260001", "H000002", "SM", false, "XR001", "2", "350.00", "900.00", "140.00",
         "760.00"},
        {"senior, emergency rate", "O260001", "H000002", "SM", true, "XR004", "1", "671.00", "771.00", "134.20",
         "636.80"},
        {"social service fund, class C2", "O260002", "H000003", "QF", true, "XR004", "1", "671.00", "771.00", "335.50",
         "435.50"},
        {"social service fund, an amount for the item", "O260002", "H000003", "QF", true, "XR001", "3", "385.00",
         "1455.00", "300.00", "1155.00"},
        {"employees' discount", "O260001", "H000002", "KE", false, "XR001", "1", "350.00", "450.00", "105.00",
         "345.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui_->clear();
        db().exec("UPDATE RADIOLOGY..tbRadioPatientDiscount SET DiscType = ? WHERE HospNum = ?", {c.discType, c.hosp});
        db().exec("UPDATE PATIENT_DATA..tbOutPatient SET ERPatient = ? WHERE IdNum = ?", {c.er ? 1 : 0, c.opd});
        auto f = std::make_unique<frmOutPatient>();
        ui::applyHandOver(f.get(), {{"txtOPDNo.text", c.opd},
                                    {"txtHospNo.text", c.hosp},
                                    {"txtSname.text", "DELA CRUZ"},
                                    {"txtFname.text", "ROSARIO"},
                                    {"txtRoomNo.text", "OPD"},
                                    {"txtDoctorID.text", "DR005"},
                                    {"txtDoctor.text", "REYES, MARIA"},
                                    {"HospNum", c.hosp}});
        f->ensureLoaded();
        f->enterText(1, 2, c.code);
        f->enterText(1, 5, c.quantity);
        f->chkStat->setChecked(true); // "+ 100" a piece
        EXPECT_EQ(f->cell(1, 4), c.price);
        EXPECT_EQ(f->cell(1, 6), c.amount);
        EXPECT_EQ(f->cell(1, 41), c.discount);
        EXPECT_EQ(f->cell(1, 42), c.net);
        EXPECT_EQ(f->txtTotal->text(), c.amount);
        EXPECT_EQ(f->txtDiscount->text(), c.discount);
        EXPECT_EQ(f->txtNetAmount->text(), c.net);

        f->cmdSave_Click();
        ASSERT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join("|").toStdString();
        const QString message = ui_->messages().join("|");
        EXPECT_TRUE(message.contains(
            QStringLiteral(" Total Amount : %1 Less Discount : %2 Net Amount : %3").arg(c.amount, c.discount, c.net)))
            << message.toStdString();
        const QString slip = s.gSlipNumXR;
        const double charged =
            db().scalar("SELECT SUM(Amount) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ?", {slip}).toDouble();
        const double discounted =
            db().scalar("SELECT SUM(Amount) FROM RADIOLOGY..tbRadioDiscountSaved WHERE RefNum = ?", {slip}).toDouble();
        EXPECT_DOUBLE_EQ(charged, QString(c.amount).toDouble());
        EXPECT_DOUBLE_EQ(discounted, QString(c.discount).toDouble());
        EXPECT_NEAR(charged - discounted, QString(c.net).toDouble(), 0.001);
    }
}

// The text of every report Save/Print shows.
QString printed(ui::ScriptedUi& scripted, const std::function<void()>& print)
{
    QStringList texts;
    scripted.onModal("frmReport", [&](QWidget*) {
        texts << reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    print();
    return texts.join("\n=====\n");
}

TEST_F(OutPatientForm, SavePrintShowsTheChargeSlipOrAtZelkanTheCostCentreSlip)
{
    auto& s = session();
    s.gAutoPrintForms = false;
    s.gOPDRequestForm = false;
    auto f = charge();
    f->enterText(1, 2, "XR001");
    const qint64 before = slipCounter("XRAY");
    const QString slip = printed(*ui_, [&] { f->cmdPrint_Click(); });
    EXPECT_EQ(f->result(), QDialog::Accepted);
    SCOPED_TRACE(slip.toStdString());
    EXPECT_TRUE(slip.contains(QStringLiteral("C%1X").arg(before)));
    EXPECT_TRUE(slip.contains("DELA CRUZ, ROSARIO AQUINO"));
    EXPECT_TRUE(QRegularExpression(R"(XR001\s+CHEST PA)").match(slip).hasMatch());
    EXPECT_FALSE(slip.contains("=====")); // no request form unless the section prints it

    // With the section's request form, it follows the slip with the patient's numbers.
    s.gOPDRequestForm = true;
    auto r = charge();
    r->enterText(1, 2, "XR003");
    const QString both = printed(*ui_, [&] { r->cmdPrint_Click(); });
    SCOPED_TRACE(both.toStdString());
    const QStringList papers = both.split("\n=====\n");
    ASSERT_EQ(papers.size(), 2);
    EXPECT_TRUE(papers[1].contains("H000002"));
    EXPECT_TRUE(papers[1].contains("SKULL APL"));
    s.gOPDRequestForm = false;

    // The client's forms: the cost-centre slip of the saved lines at ZELKAN only.
    s.gClientForm = true;
    s.gSiteCode = "ZELKAN";
    auto g = charge();
    g->enterText(1, 2, "XR004");
    const QString client = printed(*ui_, [&] { g->cmdPrint_Click(); });
    SCOPED_TRACE(client.toStdString());
    EXPECT_TRUE(client.contains("RADIOLOGY COST CENTER SLIP"));
    EXPECT_TRUE(client.contains("DELA CRUZ, ROSARIO AQUINO"));
    EXPECT_TRUE(client.contains("O260001"));
    EXPECT_TRUE(client.contains("LUMBOSACRAL APL"));
    s.gSiteCode = "QRM";
    auto h = charge();
    h->enterText(1, 2, "XR002");
    EXPECT_TRUE(printed(*ui_, [&] { h->cmdPrint_Click(); }).isEmpty());
    EXPECT_EQ(h->result(), QDialog::Accepted);
}

TEST_F(OutPatientForm, RefusalsKeepTheFormOpen)
{
    auto f = charge();
    f->cmdSave_Click();
    EXPECT_EQ(ui_->lastMessage()->text, "There are no entries to be saved.");
    EXPECT_NE(f->result(), QDialog::Accepted);
    f->txtDoctorID->clear();
    f->enterText(1, 2, "XR002");
    f->cmdSave_Click();
    EXPECT_EQ(ui_->lastMessage()->text, "Pls verify the doctor code.");
    EXPECT_NE(f->result(), QDialog::Accepted);
}

// The server ends the workstation's connection during a Save (it restarted,
// or an administrator ended the process): the form says the connection was
// lost, never only that the server cannot be reached, and that the program
// keeps trying, keeps what was typed, and Save pressed again saves it under
// the next slip number.
TEST_F(OutPatientForm, ASaveCutShortByTheServerKeepsTheFormAndSavesWhenPressedAgain)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file is never disconnected";
    auto f = charge();
    f->enterText(1, 2, "xr001");
    const qint64 before = slipCounter("XRAY");
    const QVariant pid = user().scalar("SELECT pg_backend_pid()");
    bool ended = false;
    user().setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (!ended && user().transactionDepth() > 0 && sql.trimmed().startsWith("INSERT", Qt::CaseInsensitive)) {
            ended = true;
            EXPECT_TRUE(db().scalar("SELECT pg_terminate_backend(?, 10000)", {pid}).toBool());
        }
    });
    f->cmdSave_Click();
    user().setStatementObserver({});
    ASSERT_TRUE(ended);
    EXPECT_NE(f->result(), QDialog::Accepted);
    const auto errors = ui_->errors();
    ASSERT_EQ(errors.size(), 1u);
    // The server ended the connection and still answers: never told as out
    // of reach alone.
    EXPECT_TRUE(errors[0].text.startsWith("The request was not saved; nothing of it was written. The connection to "
                                          "the department's database server was lost: the server ended it, or it "
                                          "cannot be reached at the moment. The program keeps trying"))
        << errors[0].text.toStdString();
    EXPECT_EQ(f->cell(1, 2), "XR001");
    EXPECT_EQ(f->cell(1, 4), "350.00");
    EXPECT_EQ(slipCounter("XRAY"), before);

    f->cmdSave_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_TRUE(ui_->messages().join("|").contains("ChargeSlip No. : " + QStringLiteral("C%1X").arg(before)))
        << ui_->messages().join("|").toStdString();
}

// The connection the server ended (a restart) is opened again at Save and
// meets the server still starting up: the form says, as for a server away,
// that the server cannot be reached and the program keeps trying, keeps
// what was typed, and Save pressed again, the server up, saves it.
TEST_F(OutPatientForm, ASaveThatMeetsTheServerStillStartingSaysItKeepsTrying)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file has no server to start";
    OwnServer starting;
    starting.startHeldInStartUp();
    PgProxy proxy;
    suite::setConnectionConfig(proxy.configFor(config_));
    ASSERT_TRUE(logIn("xray", "demo"));
    session().gCodeSearch->Connection = &userDb();
    auto f = charge();
    f->enterText(1, 2, "xr001");
    const qint64 before = slipCounter("XRAY");
    ASSERT_TRUE(db().scalar("SELECT pg_terminate_backend(?, 10000)", {user().scalar("SELECT pg_backend_pid()")})
                    .toBool());
    proxy.sendNextConnectionTo(starting.socket());
    ui_->clear();
    f->cmdSave_Click();
    EXPECT_NE(f->result(), QDialog::Accepted);
    const auto errors = ui_->errors();
    ASSERT_EQ(errors.size(), 1u) << ui_->messages().join("|").toStdString();
    EXPECT_TRUE(errors[0].text.contains("the server ended it, or it cannot be reached at the moment. The program "
                                        "keeps trying"))
        << errors[0].text.toStdString();
    EXPECT_EQ(f->cell(1, 2), "XR001");
    EXPECT_EQ(slipCounter("XRAY"), before);

    f->cmdSave_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join("|").toStdString();
    EXPECT_TRUE(ui_->messages().join("|").contains("ChargeSlip No. : " + QStringLiteral("C%1X").arg(before)))
        << ui_->messages().join("|").toStdString();
}

TEST_F(OutPatientForm, TheAccountButtonFindsTheCompanyByNumberOrName)
{
    lookup::installSuitePickList();
    auto f = charge();
    f->txtAccountNum->setText("P260002");
    f->cmdAccount->click();
    EXPECT_EQ(f->txtAccount->text(), "GLOBAL SHIPPING INTERNATIONAL");

    // Leading letters of a name open the list; the chosen company is taken.
    ui_->onModal("frmSearch", [](QWidget* form) {
        pressKey(child<QLineEdit>(form, "txtSearchStr"), Qt::Key_Return);
        return static_cast<QDialog*>(form)->result();
    });
    f->txtAccountNum->setText("medi");
    f->cmdAccount->click();
    EXPECT_EQ(f->txtAccountNum->text(), "A260002");
    EXPECT_EQ(f->txtAccount->text(), "MEDICARD PHILIPPINES");

    // Closing the list keeps the boxes and says nothing (least of all about
    // the requesting doctor); a number that finds nothing says nothing.
    ui_->onModal("frmSearch", [](QWidget* form) {
        click(child<QPushButton>(form, "cmdCancel"));
        return static_cast<QDialog*>(form)->result();
    });
    const int before = ui_->messages().size();
    f->txtAccountNum->setText("M");
    f->cmdAccount->click();
    EXPECT_EQ(ui_->messages().size(), before);
    EXPECT_EQ(f->txtAccountNum->text(), "M");
    EXPECT_EQ(f->txtAccount->text(), "MEDICARD PHILIPPINES");
    const int messages = ui_->messages().size();
    f->txtAccountNum->setText("ZZZ");
    f->cmdAccount->click();
    EXPECT_EQ(ui_->messages().size(), messages);
    EXPECT_EQ(ui_->modalCount("frmSearch"), 2);
}

TEST_F(OutPatientForm, TheFileNumberIsPickedOrCheckedAgainstItsOwner)
{
    registerPatientsScreens();
    auto& s = session();
    s.gPatientSearch = suite::createObjectAs<suite::clsRadioSearch>("RadioSearch.clsRadioSearch");
    s.gPatientSearch->InitConnection = &userDb();
    const QString navarro =
        db().scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR' AND HospNum = 'H000005'")
            .toString();
    ASSERT_FALSE(navarro.isEmpty());
    auto f = charge();
    const auto leave = [&] {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(f->txtFileNumber, &out);
    };

    // Another patient's folder number: No empties the box.
    f->txtFileNumber->setText(navarro);
    ui_->answer(ui::Answer::No);
    leave();
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith("The File Num. " + navarro + " is assigned to NAVARRO, PEDRO"));
    EXPECT_TRUE(f->txtFileNumber->text().isEmpty());
    // Yes proposes the series' next number instead.
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X-', 41)");
    f->txtFileNumber->setText(navarro);
    ui_->answer(ui::Answer::Yes);
    leave();
    EXPECT_EQ(f->txtFileNumber->text(), "X-42");
    // A number nobody holds passes silently.
    const int messages = ui_->messages().size();
    f->txtFileNumber->setText("XR-NEW-1");
    leave();
    EXPECT_EQ(ui_->messages().size(), messages);
    EXPECT_EQ(f->txtFileNumber->text(), "XR-NEW-1");

    // The pick list of the section's folders; closing it keeps the box.
    ui_->onModal("frmPatientListOPD", [](QWidget* form) {
        click(child<QPushButton>(form, "cmdClose"));
        return static_cast<QDialog*>(form)->result();
    });
    f->cmdFileNum->click();
    EXPECT_EQ(ui_->modalCount("frmPatientListOPD"), 1);
    EXPECT_EQ(f->txtFileNumber->text(), "XR-NEW-1");
}

TEST_F(OutPatientForm, ACashPatientsPaidItemsAreReadyToSave)
{
    auto f = std::make_unique<frmOutPatient>();
    ui::applyHandOver(f.get(), {{"txtOPDNo.text", "C260001"},
                                {"txtHospNo.text", "H000004"},
                                {"txtDoctorID.text", "DR005"},
                                {"txtORNo.text", "OR100231"},
                                {"CashRequest", true}});
    f->show();
    EXPECT_EQ(f->cell(1, 2), "XR001");
    EXPECT_EQ(f->cell(1, 6), "350.00");
    EXPECT_FALSE(f->cmdPrint->isEnabled());
    EXPECT_EQ(f->txtTotal->text(), "350.00");
    f->cmdSave_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(db().scalar("SELECT RefNum FROM RADIOLOGY..tbRadioCharge WHERE IdNum = 'C260001'").toString(),
              "OR100231");
    f->hide();
}

TEST_F(OutPatientForm, OpensByNameAndTheFundWindowShowsTheBalance)
{
    registerOutPatientScreens();
    EXPECT_TRUE(ui::isScreenRegistered("frmOutPatient"));
    EXPECT_TRUE(ui::isScreenRegistered("frmPDAF"));
    // With the section's fund switched on, a foundation patient's form offers the fund's window.
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET CDFEnabled = 1 WHERE RevenueID = 'XR'");
    auto f = std::make_unique<frmOutPatient>();
    ui::applyHandOver(f.get(), {{"txtOPDNo.text", "O260003"}, {"txtHospNo.text", "H000007"}});
    f->ensureLoaded();
    EXPECT_EQ(f->lblVelmora->text(), "VELMORA PATIENT");
    EXPECT_EQ(f->lblPatientClass->text(), "Service Patient");
    EXPECT_EQ(f->lblDiscount->text(), "Class: D ");
    EXPECT_FALSE(f->cmdCDF->isHidden());
    QString balance;
    ui_->onModal("frmPDAF", [&](QWidget* w) {
        static_cast<frmPDAF*>(w)->Form_Load();
        balance = w->findChild<QLineEdit*>("txtCDFBalance")->text();
        return 1;
    });
    f->cmdCDF->click();
    EXPECT_EQ(balance, "7000.00");

    // The plainer window shows what its opener hands in.
    EXPECT_TRUE(ui::isScreenRegistered("frmCdfViewing"));
    QStringList shown;
    ui_->onModal("frmCdfViewing", [&](QWidget* w) {
        static_cast<frmCdfViewing*>(w)->Form_Load();
        for (const char* box : {"txtHospBill", "txtTotalCDF", "txtCDFBalance", "txtNetHospBill"})
            shown << w->findChild<QLineEdit*>(box)->text();
        return 1;
    });
    ui::ScreenCall call;
    call.handOver = {{"HospBill", 1234.5}, {"TotalCDF", 5000.0}, {"CDFBalance", -20.0}, {"NetHospBill", 0.0}};
    ui::openScreen("frmCdfViewing", call);
    EXPECT_EQ(shown, (QStringList{"1,234.50", "5,000.00", "(20.00)", "0.00"}));
}

} // namespace

namespace {

// Pictures of the form for a person to look at; taken only when
// TALVIR_SCREENSHOT_DIR names a folder (run under a real display).
TEST_F(OutPatientForm, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    auto f = charge();
    f->txtReason->setText("Low back pain for a month");
    f->txtSurgical->setText("NONE");
    f->show();
    f->enterText(1, 2, "XR001");
    f->enterText(2, 2, "XR004");
    f->enterText(2, 5, "2");
    settleForGrab();
    f->grab().save(dir + "/outpatient-01-charge.png");
    f->cmdSupplies->click();
    QCoreApplication::processEvents();
    f->grab().save(dir + "/outpatient-02-supplies.png");
    f->cmdSupplies->click();

    // The charge slip that Save/Print shows, as a PDF.
    auto& s = session();
    s.gHospitalName = "TALVIR DEMO GENERAL HOSPITAL";
    s.gHospitalAddress = "123 Rizal Avenue, Quezon City";
    s.gAutoPrintForms = false;
    s.gOPDRequestForm = false;
    s.gClientForm = false;
    ui_->onModal("frmReport", [&](QWidget*) {
        reports::writePdf(ModFunc::gReport->document(), dir + "/outpatient-03-charge-slip.pdf");
        return 0;
    });
    f->cmdPrint_Click();
    EXPECT_EQ(ui_->modalCount("frmReport"), 1);
    f->hide();
}

} // namespace

namespace {

TEST_F(OutPatientForm, APendingWardRequestIsPricedForTheOutPatientAndMarkedDone)
{
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID, Stat)"
              " VALUES ('XR9001', 'O260001', 'H000002', 'XR', 'XR002', 'Y'),"
              " ('XR9002', 'O260001', 'H000002', 'XR', 'XR003', NULL)");
    session().gNurseRequestRevenueId = "XR";
    auto ward = [&] {
        auto f = std::make_unique<frmOutPatient>();
        ui::applyHandOver(f.get(), {{"txtOPDNo.text", "O260001"},
                                    {"txtHospNo.text", "H000002"},
                                    {"txtDoctorID.text", "DR005"},
                                    {"IdNum", "O260001"},
                                    {"NursingRequest", true}});
        f->ensureLoaded();
        return f;
    };
    auto f = ward();
    ASSERT_EQ(f->cell(1, 2), "XR002");
    EXPECT_EQ(f->cell(2, 2), "XR003");
    EXPECT_EQ(f->cell(1, 4), "520.00"); // the out-patient's rate, not a room class's
    EXPECT_EQ(f->cell(1, 41), "104.00");
    EXPECT_EQ(f->cell(1, 40), "Stat");
    EXPECT_TRUE(f->chkStat->isChecked());
    EXPECT_FALSE(f->grdTable->isEnabled()); // read-only unless the section lets exams be added

    f->cmdSave_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE IDNum = 'O260001'"
                    " AND ProcessDate IS NOT NULL"),
              2);

    // Double-clicking a line of a ward request cancels that request: the
    // clerk holds no cancellation right, so an administrator confirms it,
    // and No is the default of the question that follows.
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID)"
              " VALUES ('XR9003', 'O260001', 'H000002', 'XR', 'XR005')");
    session().gAddNurseRequests = true; // the grid of a ward request takes clicks
    session().gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
    const auto revoked = [&] {
        return db().scalar("SELECT RECORDSTATUS FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'XR9003'")
                   .toString() == u"R";
    };
    db().call("Radiology..SP_Radiology_UserLogin", {"", "E1002", "LogIn:", "", ""}); // the clerk's session row
    auto g = ward();
    g->show();
    g->grdTable->setCurrentIndex(g->model().index(0, 2));
    ui_->onModal("frmAdminPassword", logInAs("xray", "demo")); // the clerk is no administrator
    emit g->grdTable->doubleClicked(g->model().index(0, 2));
    EXPECT_FALSE(revoked());
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    emit g->grdTable->doubleClicked(g->model().index(0, 2)); // the question's default
    EXPECT_FALSE(revoked());
    EXPECT_EQ(ui_->modalCount("frmAdminPassword"), 2);
    ui_->answer(ui::Answer::Yes);
    emit g->grdTable->doubleClicked(g->model().index(0, 2));
    EXPECT_TRUE(revoked());
    EXPECT_EQ(g->result(), QDialog::Rejected);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadiology_UserLogin WHERE Remarks LIKE ?",
                    {"%Revoke Ward Request XR005 IDNUM:O260001; %"}),
              1);
    g->hide();
}

TEST_F(OutPatientForm, ADepartmentAloneIsNoSave)
{
    const qint64 logs = count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate");
    const qint64 slips = slipCounter("XRAY");
    auto f = charge();
    const QString department = f->Label4[0]->text().section(u'-', 0, 0); // the first the section takes
    ASSERT_FALSE(department.isEmpty());
    f->enterText(1, 1, department);
    ASSERT_FALSE(f->cell(1, 3).isEmpty()) << department.toStdString(); // the department's name, and no code
    ASSERT_TRUE(f->cell(1, 2).isEmpty());
    click(f->cmdSave);
    EXPECT_EQ(ui_->lastMessage()->text, "There are no entries to be saved.");
    EXPECT_FALSE(ui_->messages().join("|").contains("Saving completed"));
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate"), logs);
    EXPECT_EQ(slipCounter("XRAY"), slips);
}

TEST_F(OutPatientForm, TheRequestingDoctorIsPickedFromTheListAndCheckedOnSave)
{
    lookup::installSuitePickList();
    session().gCodeSearch->setDoctorSearch(searchDoctorForCodeSearch);
    auto f = charge();
    f->enterText(1, 2, "XR001");
    // A code nobody has is refused by Save.
    f->txtDoctorID->setText("DR999");
    click(f->cmdSave);
    EXPECT_EQ(ui_->lastMessage()->text, "Pls verify the doctor code.");
    EXPECT_NE(f->result(), QDialog::Accepted);
    // "..." with "0" in the box opens the whole list; the doctor chosen is taken.
    ui_->onModal("frmSearch", [&](QWidget* form) {
        pressKey(child<QLineEdit>(form, "txtSearchStr"), Qt::Key_Return);
        return static_cast<QDialog*>(form)->result();
    });
    f->txtDoctorID->setText("0");
    f->txtDoctor->clear();
    click(f->cmdDoctor);
    EXPECT_EQ(ui_->modalCount("frmSearch"), 1);
    EXPECT_NE(f->txtDoctorID->text(), "0");
    EXPECT_FALSE(f->txtDoctor->text().trimmed().isEmpty());
    click(f->cmdSave);
    EXPECT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join("|").toStdString();
}

TEST_F(OutPatientForm, PrintedPapersKeepTheEntryOrderTheServersTimeAndTheDiscount)
{
    auto& s = session();
    s.gAutoPrintForms = false;
    s.gOPDRequestForm = true;
    const FixedClock clock(QDateTime(QDate(2026, 5, 4), QTime(14, 30)));
    // The save's request numbers cross into a longer number: 9998, 9999, 10000.
    db().exec("UPDATE RADIOLOGY..tbCounters SET Value = 9997"
              " WHERE CounterName = 'RADIOLOGY.tbRadiologyRequests.RequestNum'");
    auto f = charge();
    f->enterText(1, 2, "XR001");
    f->enterText(2, 2, "XR003");
    f->enterText(3, 2, "XR004");
    const QStringList papers = printed(*ui_, [&] { f->cmdPrint_Click(); }).split("\n=====\n");
    ASSERT_EQ(papers.size(), 2);
    SCOPED_TRACE(papers.join("\n=====\n").toStdString());
    // The senior citizen's slip: the discount and what is left to pay.
    EXPECT_TRUE(QRegularExpression(R"(LESS DISCOUNT\s+[\d,]+\.\d\d)").match(papers[0]).hasMatch());
    EXPECT_TRUE(QRegularExpression(R"(NET AMOUNT\s+[\d,]+\.\d\d)").match(papers[0]).hasMatch());
    // The request form: the exams as entered, the time of the save in full.
    const QString& form = papers[1];
    EXPECT_LT(form.indexOf("XR001"), form.indexOf("XR003"));
    EXPECT_LT(form.indexOf("XR003"), form.indexOf("XR004"));
    EXPECT_TRUE(form.contains("05/04/2026 02:30 PM"));

    // The client's cost-centre slip carries the server's time too.
    s.gOPDRequestForm = false;
    s.gClientForm = true;
    s.gSiteCode = "ZELKAN";
    auto g = charge();
    g->enterText(1, 2, "XR001");
    const QString client = printed(*ui_, [&] { g->cmdPrint_Click(); });
    EXPECT_TRUE(client.contains("05/04/2026 02:30 PM")) << client.toStdString();
    EXPECT_TRUE(client.contains("NET AMOUNT"));
}

TEST_F(OutPatientForm, AWardRequestTakenMeanwhileOpensAnEmptyUsableForm)
{
    session().gNurseRequestRevenueId = "XR";
    session().gAddNurseRequests = false;
    auto f = std::make_unique<frmOutPatient>();
    ui::applyHandOver(f.get(), {{"txtOPDNo.text", "O260001"},
                                {"txtHospNo.text", "H000002"},
                                {"txtDoctorID.text", "DR005"},
                                {"IdNum", "O260001"},
                                {"NursingRequest", true}});
    f->show();
    QApplication::processEvents();
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->text, "The patient has no waiting request in the section.");
    EXPECT_TRUE(f->grdTable->isEnabled());
    f->enterText(1, 2, "XR001");
    EXPECT_EQ(f->cell(1, 3), "CHEST PA");
    f->hide();
}

} // namespace
