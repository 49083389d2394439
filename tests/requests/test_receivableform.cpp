#include "common/modfunc_reports.h"
#include "entryforms_fixture.h"
#include "lookups/storedprocs.h"
#include "platform/db/procedures.h"
#include "platform/reports/render.h"
#include "platform/ui/screens.h"
#include "requests/frmreceivableentry.h"
#include "requests/frmreceivablesearch.h"
#include "requests/receivablescreens.h"
#include "support/pgproxy.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <functional>

using namespace talvir;
using namespace talvir::test;

namespace {

using R = frmReceivableEntry;

class ReceivableForm : public EntryFormsFixture {
  protected:
    void SetUp() override
    {
        EntryFormsFixture::SetUp();
        givenTheClerkPostsReceivables();
    }
    // The entry as the billed-patient search hands a patient to it.
    std::unique_ptr<frmReceivableEntry> handed(const QVariantMap& patient)
    {
        auto f = std::make_unique<frmReceivableEntry>();
        EXPECT_TRUE(ui::applyHandOver(f.get(), patient));
        f->show(); // loaded, then activated: the patient is loaded
        return f;
    }
    // SANTOS, admitted in room 301-A, with the list's stale room and no doctor.
    std::unique_ptr<frmReceivableEntry> santos()
    {
        return handed({{"txtHospNo.text", "H000001"},
                       {"txtOPDNo.text", "260001"},
                       {"txtAdmNo.text", "260001"},
                       {"txtSname.text", "SANTOS"},
                       {"txtFname.text", "JUAN"},
                       {"txtRoomNo.text", "999"},
                       {"optSex_0.checked", true},
                       {"optCivil_2.checked", true},
                       {"Account", "ACCOUNT OF THE LIST"},
                       {"CompanyClassID", "P"}});
    }
    // Rosario Dela Cruz, an out-patient.
    std::unique_ptr<frmReceivableEntry> rosario()
    {
        return handed({{"txtHospNo.text", "H000002"},
                       {"txtOPDNo.text", "O260001"},
                       {"txtAdmNo.text", "O260001"},
                       {"txtSname.text", "DELA CRUZ"},
                       {"txtFname.text", "ROSARIO"},
                       {"optSex_1.checked", true},
                       {"Account", "P260001"}});
    }
};

TEST_F(ReceivableForm, TheColumnsOfAChargeLineAndTheControlsByName)
{
    auto f = rosario();
    const auto& m = f->model();
    ASSERT_EQ(m.columnCount(), 34);
    const std::pair<int, const char*> captions[] = {
        {1, "Department"},      {2, "Code"},           {3, "Exam"},          {4, "Price"},
        {5, "Quantity"},        {6, "Amount"},         {7, "Classifiction"}, {8, "Film?"},
        {9, "Can Edit?"},       {10, "Regular"},       {11, "Portable"},     {19, "FixedRate"},
        {20, "LocationID"},     {21, "InventoryCode"}, {23, "Highest Mark-up Limit"},
        {24, "Beyond Regular Hrs Mark-up"}, {25, "Company Mark-up"}, {26, "Stat Mark-up"},
        {27, "ER Patient"},     {28, "Holiday"}};
    for (auto [c, caption] : captions)
        EXPECT_EQ(m.column(c).caption, QLatin1String(caption)) << c;
    for (int c : {0, 12, 18, 22, 29, 33})
        EXPECT_TRUE(m.column(c).caption.isEmpty()) << c;
    for (int c = 1; c < 34; ++c)
        EXPECT_EQ(m.locked(c), !(c == 1 || c == 2 || c == 5)) << c;
    for (const char* name : {"lblRequestCaption", "txtHospNo", "txtOPDNo", "txtAdmNo", "txtRoomNo", "txtSname",
                             "txtFname", "txtMname", "txtBirth", "txtAge", "txtHouse", "txtBarangay", "txtTown",
                             "txtDoctorID", "txtDoctor", "cmdDoctor", "txtORNo", "lblChargeType", "lblVelmora",
                             "chkHoliday", "chkStat", "chkPortable", "chkERPatient", "Frame5", "txtDiagnosis",
                             "txtReason", "txtSurgical", "fraMsg", "Frame2", "grdTable", "txtEntry", "cmdFilm",
                             "Frame8", "grdSupplies", "txtFileNumber", "cmdFileNum", "CmdNewFileNo",
                             "cmdSaveFileNum", "txtTotal", "cmdSave", "cmdPrint", "cmdClose"})
        child<QWidget>(f.get(), name);
    EXPECT_EQ(f->lblRequestCaption->text(), "Receivable Request Entry");
    EXPECT_EQ(f->cmdClose->text(), "&Close");
}

TEST_F(ReceivableForm, TheAdmittedPatientIsTheOneOnTheFormAndAnOutPatientIsPricedByRateA)
{
    auto f = santos();
    // The admission refills the header: its room, its doctor, its account.
    EXPECT_EQ(f->txtRoomNo->text(), "301-A");
    EXPECT_EQ(f->txtDoctorID->text(), "DR005");
    EXPECT_EQ(f->roomClass(), "A");
    // Written as every box and paper writes an account: the number alone
    // where the account names no company.
    EXPECT_EQ(f->account(), "A260001");
    EXPECT_TRUE(f->optSex[0]->isChecked());

    // An out-patient: room class A, no doctor carried over from the last patient.
    auto g = rosario();
    EXPECT_EQ(g->roomClass(), "A");
    EXPECT_TRUE(g->txtDoctorID->text().isEmpty());
    EXPECT_TRUE(g->txtReason->text().isEmpty());
    EXPECT_EQ(g->lblChargeType->text(), " CHARGE RATE");
}

TEST_F(ReceivableForm, AnAccountClosedTodayIsRefusedAndOneBilledYesterdayIsNot)
{
    db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = ? WHERE IdNum = '260001'",
              {StoredProcs::GetServerDate()});
    auto f = santos();
    EXPECT_EQ(ui_->lastMessage()->text, "Cannot post charges. The patient's account has been already closed. Please "
                                        "contact billing for further instructions.");
    EXPECT_FALSE(f->isVisible());

    db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = ? WHERE IdNum = '260001'",
              {StoredProcs::GetServerDate().addDays(-1)});
    const int messages = int(ui_->messages().size());
    auto g = santos();
    EXPECT_EQ(int(ui_->messages().size()), messages);
    EXPECT_TRUE(g->isVisible());
}

// A refusal as the form opens, met as the clerk meets it from the search (the
// program's own windows, the form shown modally): after OK on the message the
// form is gone and the search is in front again, never an empty window left
// on the screen until its title bar's x is clicked.
TEST_F(ReceivableForm, AFormRefusedAsItOpensIsGoneOnceItsMessageIsAnswered)
{
    registerReceivableScreens();
    db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = ? WHERE IdNum = '260001'",
              {StoredProcs::GetServerDate()});
    const struct {
        const char* admission;
        const char* said;
    } refusals[] = {
        {"260001", "Cannot post charges. The patient's account has been already closed. Please contact billing for "
                   "further instructions."},
        {"269999", "Admission No. 269999 is not on file: no charges can be posted to it. Please pick the patient "
                   "again in the search."},
    };
    QDialog search;
    search.setObjectName("frmReceivableSearch");
    search.show();
    QApplication::setActiveWindow(&search);
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.admission);
        QString said;
        bool stayed = false;
        QElapsedTimer answered;
        // The clerk reads the message, clicks OK and waits a while.
        QTimer clerk;
        QObject::connect(&clerk, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                said = box->text();
                box->button(QMessageBox::Ok)->click();
                answered.start();
            } else if (answered.isValid() && answered.elapsed() > 1000) {
                // Still waiting in the form's loop: the form is ended by hand.
                stayed = true;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* form = qobject_cast<frmReceivableEntry*>(w)) {
                        form->show();
                        static_cast<QDialog*>(form)->done(QDialog::Rejected);
                    }
            }
        });
        clerk.start(20);
        ui::setUi(nullptr); // the program's own windows and boxes
        ui::ScreenCall call;
        call.owner = &search;
        call.handOver = {{"txtHospNo.text", "H000001"},
                         {"txtOPDNo.text", refusal.admission},
                         {"txtAdmNo.text", refusal.admission},
                         {"txtSname.text", "SANTOS"},
                         {"txtFname.text", "JUAN"},
                         {"Account", "ACCOUNT OF THE LIST"}};
        ui::openScreen("frmReceivableEntry", call);
        ui::setUi(ui_.get());
        clerk.stop();
        EXPECT_EQ(said, refusal.said);
        EXPECT_FALSE(stayed) << "the refused form stayed up after its message";
        EXPECT_NE(call.result, QDialog::Accepted);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<frmReceivableEntry*>(w) && w->isVisible());
        EXPECT_TRUE(search.isVisible());
    }
}

// The billed admission is loaded by its number whether the patient is still
// in or was discharged: NAVARRO's room (ICU-2, class C) picks the rate of
// his chest PA (Rate C, 437.50) and his attending doctor fills the empty
// doctor boxes, and the charge is saved; billed today, the account is
// refused. An out-patient's visit is priced by Rate A, and an admission
// number found nowhere is said, nothing priced.
TEST_F(ReceivableForm, ABilledAdmissionIsPricedByItsRoomWithItsDoctorDischargedOrNot)
{
    const QDateTime today = StoredProcs::GetServerDate();
    const auto navarro = [this](const char* admission) {
        return handed({{"txtHospNo.text", "H000005"},
                       {"txtOPDNo.text", admission},
                       {"txtAdmNo.text", admission},
                       {"txtSname.text", "NAVARRO"},
                       {"txtFname.text", "PEDRO"},
                       {"Account", "ACCOUNT OF THE LIST"},
                       {"CompanyClassID", ""}});
    };
    const struct {
        const char* what;
        QVariant discharged, billed;
        bool refused;
    } accounts[] = {
        {"admitted", QVariant(), QVariant(), false},
        {"discharged, billed yesterday", today.addDays(-2), today.addDays(-1), false},
        {"discharged, billed today", today.addDays(-1), today, true},
    };
    for (const auto& a : accounts) {
        SCOPED_TRACE(a.what);
        db().exec("UPDATE PATIENT_DATA..tbPatient SET DcrDate = ?, BillingDate = ?, Latecharges = 1"
                  " WHERE IdNum = '260002'",
                  {a.discharged, a.billed});
        ui_->clear();
        auto f = navarro("260002");
        if (a.refused) {
            EXPECT_EQ(ui_->messages(), QStringList{"Cannot post charges. The patient's account has been already "
                                                   "closed. Please contact billing for further instructions."});
            EXPECT_FALSE(f->isVisible());
            continue;
        }
        EXPECT_TRUE(ui_->messages().isEmpty()) << ui_->messages().join(" | ").toStdString();
        ASSERT_TRUE(f->isVisible());
        EXPECT_EQ(f->roomClass(), "C");
        EXPECT_EQ(f->txtRoomNo->text(), "ICU-2");
        EXPECT_EQ(f->txtDoctorID->text(), "DR006");
        EXPECT_EQ(f->txtDoctor->text(), "MENDOZA, RAMON");
        f->enterText(1, R::ColCode, "XR001");
        EXPECT_EQ(f->cell(1, R::ColPrice), "437.50");
        EXPECT_EQ(f->cell(1, R::ColAmount), "437.50");
        ui_->clear();
        f->cmdSave_Click();
        EXPECT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
        EXPECT_EQ(db().scalar("SELECT Amount FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260002'"
                              " AND ItemID = 'XR001' ORDER BY ChargeID DESC LIMIT 1")
                      .toDouble(),
                  437.5);
    }

    // An out-patient's visit: Rate A.
    auto g = rosario();
    EXPECT_EQ(g->roomClass(), "A");
    g->enterText(1, R::ColCode, "XR001");
    EXPECT_EQ(g->cell(1, R::ColPrice), "350.00");

    // An admission number found nowhere.
    ui_->clear();
    auto h = navarro("269999");
    ASSERT_EQ(ui_->messages().size(), 1);
    EXPECT_TRUE(ui_->messages().first().contains("269999")) << ui_->messages().first().toStdString();
    EXPECT_FALSE(h->isVisible());
}

// Rate H is the HMO rate, no room's: an admission in a room of class H has
// no rate here, as on in-patient entry, and its exam is refused.
TEST_F(ReceivableForm, ARoomOfClassHHasNoRateAsOnInPatientEntry)
{
    db().exec("INSERT INTO BUILD_FILE..tbCoroom (RoomID, RoomClassID, StationID, Description)"
              " VALUES ('HM-1', 'H', '2W', 'A ROOM OF CLASS H')");
    db().exec("UPDATE PATIENT_DATA..tbPatient SET RoomID = 'HM-1' WHERE IdNum = '260002'");
    db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET RateH = 420 WHERE XrayExamID = 'XR001'");
    auto f = handed({{"txtHospNo.text", "H000005"},
                     {"txtOPDNo.text", "260002"},
                     {"txtAdmNo.text", "260002"},
                     {"txtSname.text", "NAVARRO"},
                     {"txtFname.text", "PEDRO"},
                     {"Account", "ACCOUNT OF THE LIST"},
                     {"CompanyClassID", ""}});
    ASSERT_TRUE(f->isVisible()) << ui_->messages().join(" | ").toStdString();
    EXPECT_EQ(f->roomClass(), "H");
    ui_->clear();
    f->enterText(1, R::ColCode, "XR001");
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith("Cannot process Zero Amount.")) << ui_->lastMessage()->text.toStdString();
    EXPECT_TRUE(f->cell(1, R::ColCode).isEmpty());
}

TEST_F(ReceivableForm, ExamsFeesAndSuppliesAreChargedMarkedUpOnEveryChangeAndRemoved)
{
    auto& s = session();
    s.gFilmStockCard = true;
    s.gSupplyList = std::make_shared<suite::clsListDrugs>();
    s.gSupplyList->InitConnection(&userDb());
    auto f = santos();
    // STAT ticked before any line: every line added afterwards carries it.
    f->chkStat->setChecked(true);
    f->enterText(1, R::ColCode, "xr001");
    EXPECT_EQ(f->cell(1, R::ColCode), "XR001");
    EXPECT_EQ(f->cell(1, R::ColExam), "CHEST PA");
    EXPECT_EQ(f->cell(1, R::ColPrice), "350.00");
    EXPECT_EQ(f->cell(1, R::ColQuantity), "1");
    EXPECT_EQ(f->cell(1, R::ColAmount), "450.00");
    EXPECT_EQ(f->cell(1, R::ColStatMarkUp), "100.00");
    // Enter in Quantity marks the line up again, per piece.
    f->enterText(1, R::ColQuantity, "2");
    EXPECT_EQ(f->cell(1, R::ColAmount), "900.00");
    // The exam's built supply is shown once the cursor moves to the next line.
    f->enterText(2, R::ColCode, "XR004");
    bool supplied = false;
    for (int r = 0; r < f->grdSupplies->rowCount(); ++r)
        supplied = supplied || (f->grdSupplies->item(r, 1) && f->grdSupplies->item(r, 1)->text() == "100101");
    EXPECT_TRUE(supplied);
    // The same exam of the same department again is refused.
    f->enterText(3, R::ColCode, "XR001");
    EXPECT_EQ(ui_->lastMessage()->text, "Exam already selected.");
    EXPECT_TRUE(f->cell(3, R::ColExam).isEmpty());
    // A quantity that is not a whole number is refused at the cell.
    f->enterText(2, R::ColQuantity, "1.5");
    EXPECT_EQ(ui_->lastMessage()->text, "Invalid Quantity!");
    EXPECT_EQ(f->cell(2, R::ColQuantity), "1");
    // A doctor's fee (charged as typed: the fee department has no mark-ups),
    // and a fee code that finds no doctor.
    bool known = true;
    s.gCodeSearch->setDoctorSearch([&](const QString&) {
        return known ? std::optional<suite::CodeSearchDoctor>(suite::CodeSearchDoctor{"DR006", "CRUZ", "JOSE", "M"})
                     : std::nullopt;
    });
    f->enterText(3, R::ColDept, "MD");
    f->enterText(3, R::ColCode, "CRUZ");
    EXPECT_EQ(f->cell(3, R::ColCode), "DR006");
    EXPECT_EQ(f->cell(3, R::ColExam), "PROF. FEE: DR. CRUZ, JOSE");
    f->enterText(3, R::ColPrice, "500");
    EXPECT_EQ(f->cell(3, R::ColAmount), "500.00");
    known = false;
    f->enterText(4, R::ColDept, "RS");
    f->enterText(4, R::ColCode, "ZZ");
    EXPECT_EQ(ui_->lastMessage()->text, "Invalid Code.");
    // A supply of the section's stock, and one not on file.
    f->enterText(4, R::ColDept, "XRS");
    f->enterText(4, R::ColCode, "100102");
    EXPECT_EQ(f->cell(4, R::ColExam), "X-RAY FILM 10 X 12");
    f->enterText(5, R::ColDept, "XRS");
    f->enterText(5, R::ColCode, "999999");
    EXPECT_EQ(ui_->lastMessage()->text, "Supply not found on file.");
    // STAT off: every line loses its STAT mark-up at once.
    f->chkStat->setChecked(false);
    EXPECT_EQ(f->cell(1, R::ColAmount), "700.00");
    EXPECT_EQ(f->cell(1, R::ColStatMarkUp), "0.00");
    EXPECT_EQ(f->cell(3, R::ColAmount), "500.00");
    // A double-click removes a line; the total follows.
    const QString before = f->txtTotal->text();
    f->grdTable_DblClick(3);
    EXPECT_EQ(f->cell(3, R::ColCode), "100102");
    EXPECT_EQ(pricing::valueOfText(f->txtTotal->text()), pricing::valueOfText(before) - pricing::valueOfText("500"));
}

// A department the section does not charge is refused, and the line keeps
// its department: a clerk's click into the cell's box and "XR" typed after
// the "XR" it held made "XRXR", which the line kept.
TEST_F(ReceivableForm, ADepartmentThatIsNoneIsRefusedAndTheLineKeepsItsOwn)
{
    auto f = santos();
    f->enterText(1, R::ColDept, "XRXR");
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->text, "Item \"XRXR\" does not exist.");
    EXPECT_EQ(f->cell(1, R::ColDept), "XR");
    ui_->clear();
    f->enterText(1, R::ColDept, "XRS");
    EXPECT_TRUE(ui_->messages().isEmpty());
    EXPECT_EQ(f->cell(1, R::ColDept), "XRS");
}

// All sections: a line of another section is priced there and Save/Print
// prints each section's slip under its own setup, and after each the
// clerk's section is the one it was.
TEST_F(ReceivableForm, AnotherSectionsLineAndItsSlipLeaveTheClerksSectionAsItWas)
{
    auto& s = session();
    s.gUnifiedSections = true;
    s.gAutoPrintForms = false;
    s.gOPDRequestForm = false;
    auto f = santos();
    f->txtDoctorID->setText("DR005");
    f->enterText(1, R::ColCode, "XR001");
    f->enterText(2, R::ColDept, "US");
    f->enterText(2, R::ColCode, "US001");
    EXPECT_EQ(f->cell(2, R::ColExam), "WHOLE ABDOMEN ULTRASOUND");
    EXPECT_FALSE(pricing::valueOfText(f->cell(2, R::ColAmount)).isZero());
    EXPECT_EQ(s.gSectionRevenueId, "XR");
    EXPECT_EQ(s.gSectionCode, "XRAY");
    // A fresh line takes the clerk's section, whatever line came before.
    f->enterText(2, R::ColQuantity, "1");
    ASSERT_EQ(f->lines(), 3);
    EXPECT_EQ(f->cell(3, R::ColDept), "XR");

    QStringList slips;
    ui_->onModal("frmReport", [&](QWidget*) {
        slips << s.gSectionRevenueId;
        return 0;
    });
    f->cmdPrint_Click();
    EXPECT_EQ(f->result(), QDialog::Accepted) << ui_->messages().join("\n").toStdString();
    slips.removeDuplicates();
    EXPECT_EQ(slips, (QStringList{"XR", "US"})) << "each section's papers under that section";
    EXPECT_EQ(s.gSectionRevenueId, "XR");
    EXPECT_EQ(s.gSectionCode, "XRAY");
}

TEST_F(ReceivableForm, TheFileNumberIsProposedAndDrawnFromItsOwnSeries)
{
    db().exec("DELETE FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'");
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X-', 41)");
    auto f = rosario();
    f->txtFileNumber->setText(" ");
    click(f->cmdSaveFileNum);
    EXPECT_EQ(ui_->lastMessage()->text, "No file number found!");
    click(f->CmdNewFileNo);
    EXPECT_EQ(f->txtFileNumber->text(), "X-42");
    // Proposed only: nothing moved until it is stored.
    EXPECT_EQ(count("SELECT FileNumber FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'"), 41);
    click(f->cmdSaveFileNum);
    EXPECT_EQ(ui_->lastMessage()->text, "File Number Saved!");
    EXPECT_EQ(count("SELECT FileNumber FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'"), 42);
    EXPECT_EQ(db().scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR' AND HospNum = 'H000002'")
                  .toString(),
              "X-42");
}

TEST_F(ReceivableForm, AZeroPriceIsRefusedAndTheDoctorCodeIsChecked)
{
    db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET RateA = 0 WHERE XrayExamID = 'XR003'");
    auto f = rosario();
    f->enterText(1, R::ColCode, "XR003");
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith("Cannot process Zero Amount."));
    EXPECT_TRUE(f->cell(1, R::ColCode).isEmpty());
    f->enterText(1, R::ColCode, "XR001");
    // A price typed 0 (a doctor's fee's, whose price is typed here) is
    // refused as its cell is confirmed, as on the other entry forms.
    session().gCodeSearch->setDoctorSearch([](const QString&) {
        return std::optional<suite::CodeSearchDoctor>(suite::CodeSearchDoctor{"DR006", "CRUZ", "JOSE", "M"});
    });
    f->enterText(2, R::ColDept, "MD");
    f->enterText(2, R::ColCode, "CRUZ");
    ASSERT_EQ(f->cell(2, R::ColCode), "DR006");
    ui_->clear();
    f->enterText(2, R::ColPrice, "0");
    EXPECT_EQ(ui_->messages(), QStringList{"Invalid Price!"});
    f->enterText(2, R::ColPrice, "500");
    EXPECT_EQ(f->cell(2, R::ColAmount), "500.00");
    // No doctor named: the save asks for one and writes nothing.
    f->txtDoctorID->setText("");
    f->cmdSave_Click();
    EXPECT_EQ(ui_->lastMessage()->text, "Pls verify the doctor code.");
    EXPECT_NE(f->result(), QDialog::Accepted);
}

// A code the look-up did not find, left on a line, is named by the save,
// never as a line without its quantity; nothing is written.
TEST_F(ReceivableForm, AnUnknownExamCodeLeftOnALineIsNamedAtSave)
{
    auto f = rosario();
    f->enterText(1, R::ColCode, "XR001");
    f->model().setCell(2, R::ColDept, "XR");
    f->model().setCell(2, R::ColCode, "XR999");
    f->txtDoctorID->setText("DR005");
    f->txtDoctor->setText("REYES, MARIA");
    const qint64 slip = slipCounter("XRAY");
    ui_->clear();
    f->cmdSave_Click();
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->text, "XR999 is not an exam of X-Ray.");
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(slipCounter("XRAY"), slip);
}

// Receivable entry closed after its Save lost its answer with the server
// away: the question says that whether it was saved is not known yet and
// that the clerk will be told, not that the data is not saved.
TEST_F(ReceivableForm, ClosingAfterASaveNotKnownYetSaysItWillBeTold)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file's commit has no answer to lose";
    test::PgProxy proxy;
    ASSERT_TRUE(logInThrough(proxy.configFor(config_), "xray"));
    auto f = rosario();
    f->enterText(1, R::ColCode, "XR001");
    f->txtDoctorID->setText("DR005");
    f->txtDoctor->setText("REYES, MARIA");
    proxy.cutNextCommit(test::PgProxy::Cut::WholeRound, true);
    f->cmdSave_Click();
    ASSERT_TRUE(ui_->lastMessage()->text.contains("may be saved or not")) << ui_->lastMessage()->text.toStdString();
    ui_->answer(ui::Answer::No);
    click(f->cmdClose);
    const QString asked = ui_->lastMessage()->text;
    EXPECT_TRUE(asked.contains("not known yet") && asked.contains("told") && asked.endsWith("Abandon current entry?"))
        << asked.toStdString();
    EXPECT_NE(f->result(), QDialog::Accepted);
}

TEST_F(ReceivableForm, TheWardAndCashModesLockTheChargesAndNothingOpensThem)
{
    // The cash-request mode locks the charges' columns at the first activation.
    auto c = handed({{"txtHospNo.text", "H000002"},
                     {"txtOPDNo.text", "O260001"},
                     {"txtAdmNo.text", "O260001"},
                     {"CashRequest", true}});
    for (int col = 1; col <= 6; ++col)
        EXPECT_TRUE(c->model().locked(col)) << col;

    // The ward-request mode loads the patient's pending ward requests,
    // priced for the patient, STAT from the request itself; the save marks
    // them processed.
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID, Stat)"
              " VALUES ('XR9001', 'O260001', 'H000002', 'XR', 'XR002', 'Y'),"
              " ('XR9002', 'O260001', 'H000002', 'XR', 'XR003', NULL)");
    session().gNurseRequestRevenueId = "XR";
    session().gCurrentRequestNum = "ZZ0000"; // a request an earlier screen left behind
    auto w = handed({{"txtHospNo.text", "H000002"},
                     {"txtOPDNo.text", "O260001"},
                     {"txtAdmNo.text", "O260001"},
                     {"txtDoctorID.text", "DR005"},
                     {"IdNum", "O260001"},
                     {"NursingRequest", true}});
    ASSERT_EQ(w->cell(1, R::ColCode), "XR002");
    EXPECT_EQ(w->cell(2, R::ColCode), "XR003");
    EXPECT_EQ(w->cell(1, R::ColStatFlag), "Y");
    EXPECT_EQ(w->cell(1, R::ColPrice), "520.00");
    EXPECT_TRUE(w->chkStat->isChecked());
    EXPECT_EQ(session().gCurrentRequestNum, "XR9001");
    EXPECT_FALSE(w->grdTable->isEnabled());
    for (int col = 1; col <= 6; ++col)
        EXPECT_TRUE(w->model().locked(col)) << col;
    w->cmdSave_Click();
    EXPECT_EQ(w->result(), QDialog::Accepted) << ui_->messages().join("\n").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE IDNum = 'O260001'"
                    " AND ProcessDate IS NOT NULL"),
              2);

    // The default form is in neither mode.
    auto g = rosario();
    EXPECT_FALSE(g->nursingRequest());
    EXPECT_FALSE(g->cashRequest());
}

} // namespace

namespace {

// The billed patients of the demo department as the list's columns, while the
// department's own procedure is not registered: SANTOS, admitted, and Rosario
// Dela Cruz, an out-patient, in the list's 19 value columns.
class ReceivableSearch : public ReceivableForm {
  protected:
    void SetUp() override
    {
        ReceivableForm::SetUp();
        if (!db::Procedures::find("RADIOLOGY..spGlobal_BilledPatients")) {
            standIn_ = true;
            db::Procedures::add("RADIOLOGY..spGlobal_BilledPatients", db::Procedures::need("RADIOLOGY..spGlobal_BilledPatients"), [](db::Database& d, const db::ProcArgs& a) {
                return d.query(
                    "SELECT HospNum, IdNum, LastName, FirstName, MiddleName, Room, AdmDate, DcrDate, '' AS x,"
                    " Civil, Sex, BirthDate, 0 AS Age, House, Barangay, Town, Province, Account, ClassId FROM ("
                    " SELECT 'H000001' AS HospNum, '260001' AS IdNum, 'SANTOS' AS LastName, 'JUAN' AS FirstName,"
                    " 'PEREZ' AS MiddleName, '301-A' AS Room, '01/02/2026' AS AdmDate, '' AS DcrDate, '2' AS Civil,"
                    " 'M' AS Sex, '03/14/1958' AS BirthDate, '45 Mabini St.' AS House, '' AS Barangay,"
                    " 'Quezon City' AS Town, '' AS Province, 'A1' AS Account, '' AS ClassId"
                    " UNION ALL SELECT 'H000002', 'O260001', 'DELA CRUZ', 'ROSARIO', 'AQUINO', 'OPD', '', '', '0',"
                    " 'F', '', '', '', '', '', 'P260001', 'P') t WHERE LastName LIKE ?",
                    {a.text(0).trimmed() + "%"});
            });
        }
        // Every account of the demo takes late charges unless a test says otherwise.
        for (const char* table : {"PATIENT_DATA..tbPatient", "PATIENT_DATA..tbOutPatient"})
            try {
                db().ddl(QStringLiteral("ALTER TABLE %1 ADD COLUMN Latecharges FLAG DEFAULT 1").arg(table));
            } catch (const std::exception&) {
                // the department's schema has it already
            }
        db().exec("UPDATE PATIENT_DATA..tbPatient SET Latecharges = 1");
        db().exec("UPDATE PATIENT_DATA..tbOutPatient SET Latecharges = 1");
    }
    void TearDown() override
    {
        if (standIn_)
            db::Procedures::remove("RADIOLOGY..spGlobal_BilledPatients");
        ReceivableForm::TearDown();
    }
    bool standIn_ = false;
};

TEST_F(ReceivableSearch, ABilledPatientIsHandedOverAndTheClerkComesBackToTheSameList)
{
    registerReceivableScreens();
    frmReceivableSearch search;
    search.show();
    EXPECT_FALSE(search.chkCurrent->isVisible());
    EXPECT_EQ(search.cmbSearch->currentText(), "Last Name");
    // Other demo patients' names start with "S" too; "san" finds SANTOS alone.
    typeInto(search.txtSearch, "san");
    EXPECT_EQ(search.txtSearch->text(), "SAN");
    pressKey(search.txtSearch, Qt::Key_Return);
    ASSERT_EQ(search.rows(), 1);
    EXPECT_EQ(search.listCell(1, 3), "SANTOS");
    // The admission date as the clerk reads dates, not as the database stores them.
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}$").match(search.listCell(1, 7)).hasMatch())
        << search.listCell(1, 7).toStdString();
    EXPECT_TRUE(search.cmdSelect->isEnabled());
    EXPECT_EQ(search.grdTable->columnCount(), 20);

    // The entry form opens with the patient; closing it leaves the list as it was.
    QStringList seen;
    ui_->onModal("frmReceivableEntry", [&](QWidget* w) {
        auto* f = qobject_cast<frmReceivableEntry*>(w);
        seen << f->txtSname->text() << f->txtRoomNo->text() << f->txtTown->text() << f->txtAge->text()
             << (f->optCivil[2]->isChecked() ? "Married" : "?");
        return int(QDialog::Rejected);
    });
    click(search.cmdSelect);
    ASSERT_EQ(seen.size(), 5);
    EXPECT_EQ(seen[0], "SANTOS");
    EXPECT_EQ(seen[1], "301-A");
    EXPECT_EQ(seen[2], "Quezon City, Metro Manila");
    EXPECT_NE(seen[3], "0"); // the age of the birth date
    EXPECT_EQ(seen[4], "Married");
    EXPECT_EQ(search.rows(), 1);
    EXPECT_EQ(search.listCell(1, 3), "SANTOS");

    // A billed account that takes no late charges is refused and says why.
    db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = ?, Latecharges = 0 WHERE IdNum = '260001'",
              {db().serverNow().addDays(-1)});
    seen.clear();
    EXPECT_FALSE(search.OpenReceivableEntry(1));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith("Patient`s account has already been closed."));
    EXPECT_EQ(ui_->lastMessage()->title, "Message");

    // A hand-over that fails says why instead of ending silently.
    typeInto(search.txtSearch, "DELA");
    pressKey(search.txtSearch, Qt::Key_Return);
    ASSERT_EQ(search.listCell(1, 2), "O260001");
    db().ddl("DROP TABLE PATIENT_DATA..tbOutPatient");
    EXPECT_FALSE(search.OpenReceivableEntry(1));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(ui_->messages().join("|").contains("The patient could not be handed to receivable entry."));
}

} // namespace

namespace {

TEST_F(ReceivableSearch, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    auto& s = session();
    s.gFilmStockCard = true;
    s.gSupplyList = std::make_shared<suite::clsListDrugs>();
    s.gSupplyList->InitConnection(&userDb());
    frmReceivableSearch search;
    search.show();
    typeInto(search.txtSearch, "");
    pressKey(search.txtSearch, Qt::Key_Return);
    settleForGrab();
    search.grab().save(dir + "/receivable-01-search.png");

    auto f = santos();
    f->resize(1366 - 40, 768 - 60);
    f->txtReason->setText("Cough for two weeks");
    f->txtSurgical->setText("NONE");
    f->chkStat->setChecked(true);
    f->enterText(1, R::ColCode, "XR001");
    f->enterText(1, R::ColQuantity, "1");
    f->enterText(2, R::ColCode, "XR004");
    f->enterText(2, R::ColQuantity, "2");
    f->enterText(3, R::ColDept, "XRS");
    f->enterText(3, R::ColCode, "100102");
    f->enterText(3, R::ColQuantity, "3");
    settleForGrab();
    f->grab().save(dir + "/receivable-02-entry.png");

    // The charge slip and the request form that Save/Print shows, as PDFs.
    s.gHospitalName = "TALVIR DEMO GENERAL HOSPITAL";
    s.gHospitalAddress = "123 Rizal Avenue, Quezon City";
    s.gAutoPrintForms = false;
    s.gOPDRequestForm = true;
    int paper = 0;
    ui_->onModal("frmReport", [&](QWidget*) {
        reports::writePdf(ModFunc::gReport->document(),
                          dir + QStringLiteral("/receivable-%1-paper.pdf").arg(3 + paper++, 2, 10, QChar(u'0')));
        return 0;
    });
    f->cmdPrint_Click();
    EXPECT_EQ(paper, 2);
    f->hide();

    // A late charge of RAMIREZ, discharged and billed yesterday: the header,
    // the doctor and the rate are those of her admission (room 205-B).
    auto r = handed({{"txtHospNo.text", "H000007"},
                     {"txtOPDNo.text", "260006"},
                     {"txtAdmNo.text", "260006"},
                     {"txtSname.text", "RAMIREZ"},
                     {"Account", "A260006"}});
    r->resize(1366 - 40, 768 - 60);
    r->enterText(1, R::ColCode, "XR001");
    settleForGrab();
    r->grab().save(dir + "/receivable-05-discharged.png");
    EXPECT_EQ(r->roomClass(), "B");
    EXPECT_EQ(r->cell(1, R::ColPrice), "385.00");
    r->hide();
}

} // namespace

namespace {

// The text of every report a Save/Print shows, in order.
QStringList printedPapers(ui::ScriptedUi& scripted, const std::function<void()>& print)
{
    QStringList texts;
    scripted.onModal("frmReport", [&](QWidget*) {
        texts << reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    print();
    return texts;
}

TEST_F(ReceivableSearch, ChargesAreSavedPrintedAndTheClerkIsBackInTheSearch)
{
    auto& s = session();
    s.gAutoPrintForms = false;
    s.gOPDRequestForm = true;
    s.gHospitalName = "TALVIR DEMO GENERAL HOSPITAL";
    s.gSupplyList = std::make_shared<suite::clsListDrugs>();
    s.gSupplyList->InitConnection(&userDb());
    registerReceivableScreens();
    frmReceivableSearch search;
    search.show();
    typeInto(search.txtSearch, "SANTOS");
    pressKey(search.txtSearch, Qt::Key_Return);
    ASSERT_EQ(search.listCell(1, 2), "260001");

    const qint64 before = slipCounter("XRAY");
    const QString slip = QStringLiteral("C%1X").arg(before);
    QStringList papers;
    ui_->onModal("frmReceivableEntry", [&](QWidget* w) {
        auto* f = qobject_cast<frmReceivableEntry*>(w);
        f->show(); // loaded and activated as the modal showing does
        f->chkStat->setChecked(true);
        f->enterText(1, R::ColCode, "XR001");
        f->enterText(2, R::ColDept, "XRS");
        f->enterText(2, R::ColCode, "100102");
        f->enterText(2, R::ColQuantity, "2");
        papers = printedPapers(*ui_, [&] { f->cmdPrint_Click(); });
        return f->result();
    });
    EXPECT_TRUE(search.OpenReceivableEntry(1)) << ui_->messages().join("\n").toStdString();
    // The clerk is told the slip his charges went under.
    EXPECT_TRUE(ui_->messages().contains("Requests have been saved.\nCharge Slip No. : " + slip))
        << ui_->messages().join("\n").toStdString();
    // Back in the search with the same list.
    EXPECT_EQ(search.listCell(1, 3), "SANTOS");

    // Posted: the exam marked up and the supply, under one slip, on the admission.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ? AND IdNum = '260001'", {slip}), 2);
    EXPECT_DOUBLE_EQ(
        db().scalar("SELECT SUM(Amount) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ?", {slip}).toDouble(), 590);
    // The slip, then the request form with all its parameters: the issuer and the hospital number too.
    ASSERT_EQ(papers.size(), 2);
    SCOPED_TRACE(papers.join("\n=====\n").toStdString());
    EXPECT_TRUE(papers[0].contains(slip));
    EXPECT_TRUE(papers[0].contains("CHEST PA"));
    EXPECT_TRUE(papers[0].contains("X-RAY FILM 10 X 12"));
    EXPECT_TRUE(papers[1].contains("CHEST PA"));
    EXPECT_TRUE(papers[1].contains("H000001"));
    EXPECT_TRUE(papers[1].contains(s.gCurrentUser->employeename()));
}

// The civil status stored with the patient is the one ticked: Child as
// Child; Single only for a code of no option or none at all.
TEST_F(ReceivableSearch, TheStoredCivilStatusIsTheOneTicked)
{
    registerReceivableScreens();
    frmReceivableSearch search;
    search.show();
    typeInto(search.txtSearch, "san");
    pressKey(search.txtSearch, Qt::Key_Return);
    ASSERT_EQ(search.rows(), 1);
    const QString patient = search.listCell(1, 1);
    const struct {
        const char* stored;
        int ticked;
    } cases[] = {{"0", 0}, {"1", 1}, {"5", 5}, {" 3 ", 3}, {"M", 1}, {"", 1}, {"9", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored \"") + c.stored + "\"");
        db().exec("UPDATE PATIENT_DATA..tbMaster SET CivilStatus = ? WHERE HospNum = ?", {c.stored, patient});
        pressKey(search.txtSearch, Qt::Key_Return);
        ASSERT_EQ(search.rows(), 1);
        int ticked = -1;
        ui_->onModal("frmReceivableEntry", [&](QWidget* w) {
            auto* f = qobject_cast<frmReceivableEntry*>(w);
            for (int i = 0; i < int(f->optCivil.size()); ++i)
                if (f->optCivil[size_t(i)]->isChecked())
                    ticked = ticked == -1 ? i : 99;
            return int(QDialog::Rejected);
        });
        search.OpenReceivableEntry(1);
        EXPECT_EQ(ticked, c.ticked);
    }
}

} // namespace
