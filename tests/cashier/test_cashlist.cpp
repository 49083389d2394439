#include "../requests/entryforms_fixture.h"
#include "cashier/cashpatients.h"
#include "cashier/frmcashlist.h"
#include "cashier/frmcashpatient.h"
#include "cashier/screens.h"
#include "common/clsfunction.h"
#include "platform/db/database.h"
#include "platform/ui/screens.h"
#include "requests/frmcashcommunication.h"
#include "requests/frmoutpatient.h"
#include "requests/outpatientscreens.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

// The X-ray clerk at the demo department, with paid assessment lines
// waiting for the cashier's hand-over.
class CashList : public EntryFormsFixture {
  protected:
    void SetUp() override
    {
        EntryFormsFixture::SetUp();
        registerOutPatientScreens();
        cashier::registerCashierScreens();
        db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, LoginDate)"
                  " VALUES (1, 'E1002', ?)",
                  {db().serverNow()});
        ui_->clear();
    }

    // One line of an assessment, paid under the receipt when one is given.
    void givenLine(const QString& assessment, const QString& section, const QString& dept, const QString& item,
                   const QString& name, const QString& receipt, const QString& amount = "350.00", int quantity = 1)
    {
        db().exec("INSERT INTO BILLING..tbCashAssessment (refnum, SectionRevenueID, RevenueID, ItemID, Description,"
                  " Quantity, Amount, PatientName, AssessDate, UserID, IdNum, HospNum, ORNumber, PaidDate)"
                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'E1002', 'W260001', 'W260001', ?, ?)",
                  {assessment, section, dept, item, "EXAM " + item, quantity, amount, name, db().serverNow(),
                   receipt.isEmpty() ? QVariant() : QVariant(receipt), db().serverNow()});
    }

    QStringList listed(const QString& sectionNumber, const QString& search)
    {
        QStringList out;
        for (const db::Row& r : cashier::cashListRows(userDb(), sectionNumber, search))
            out << r.text("AssessNum") + "/" + r.text("ItemID");
        return out;
    }

    // The grid row listing the assessment, or -1.
    static int rowOf(const frmCashList& list, const QString& assessment)
    {
        for (int r = 0; r < list.grdResult->rowCount(); ++r)
            if (list.grdResult->item(r, 1)->text() == assessment)
                return r;
        return -1;
    }

    // Entering the line of the demo's second exam (XR97, paid under
    // OR960102), whose amount cannot be read, is refused naming it, and
    // nothing is charged.
    void expectEnteringRefused(frmCashList& list, int row)
    {
        ui_->onModal("frmCashPatient", [&](QWidget* w) {
            static_cast<frmCashPatient*>(w)->cmdDisplay_Click();
            return 1;
        });
        list.grdResult->setCurrentCell(row, 1);
        pressKey(list.grdResult, Qt::Key_Return);
        ASSERT_EQ(ui_->errors().size(), 1u) << ui_->messages().join("|").toStdString();
        EXPECT_TRUE(ui_->errors().front().text.contains("XR002 EXAM XR002 (receipt OR960102) cannot be read"))
            << ui_->errors().front().text.toStdString();
        EXPECT_EQ(ui_->modalCount("frmOutPatient"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'OR960102'"), 0);
    }

    QString actionLog()
    {
        return db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE logsequence = 1").toString();
    }
};

TEST_F(CashList, ListsTheSectionsPaidLinesWaitingAndFindsANameAsTyped)
{
    givenLine("XR90", "XR", "XR", "XR001", "O'BRIEN, LUCIA REYES", "OR900001");
    givenLine("XR90", "XR", "MD", "DR006", "O'BRIEN, LUCIA REYES", "OR900001", "500.00"); // a fee: never entered
    givenLine("XR91", "XR", "XR", "XR004", "OBRADOR, PEDRO", "OR900002");
    givenLine("XR92", "XR", "XR", "XR002", "OCAMPO, ANA", "");                            // not paid yet
    givenLine("US93", "US", "US", "US001", "O'BRIEN, LUCIA REYES", "OR900003");           // another section
    givenLine("XR94", "XR", "XR", "XR003", "O'NEIL, ROSE", "OR900004");
    db().exec("UPDATE BILLING..tbCashAssessment SET ChargedDate = ? WHERE refnum = 'XR94'", {db().serverNow()});

    const struct {
        const char* search;
        QStringList rows;
    } cases[] = {
        // The demo's paid lines waiting: XR1 and XR4 (XR6 was credited back).
        {"", {"XR1/XR001", "XR4/XR001", "XR4/XR004", "XR90/XR001", "XR91/XR004"}},
        {"  o'bri ", {"XR4/XR001", "XR4/XR004", "XR90/XR001"}},
        {"O'BRIEN, LUCIA", {"XR4/XR001", "XR4/XR004", "XR90/XR001"}},
        {"OB", {"XR91/XR004"}},
        {"O'N", {}}, // entered already
        {"'; DROP TABLE x; --", {}},
    };
    for (const auto& c : cases) {
        QStringList got = listed("2", c.search);
        got.sort();
        EXPECT_EQ(got, c.rows) << c.search;
    }
    // The section is the workstation's number, not its revenue id.
    QStringList ultrasound = listed("3", "");
    ultrasound.sort();
    EXPECT_EQ(ultrasound, (QStringList{"US5/US001", "US93/US001"}));
    EXPECT_TRUE(listed("0", "").isEmpty());
    EXPECT_TRUE(listed("XR", "").isEmpty());
}

TEST_F(CashList, FormTypesUpperCaseSearchesOnEnterAndKeepsItsRowsOnAFailure)
{
    givenLine("XR90", "XR", "XR", "XR001", "O'BRIEN, LUCIA REYES", "OR900001");
    frmCashList f;
    f.Form_Load();
    EXPECT_EQ(f.grdResult->rowCount(), 4);
    f.txtSearch->setFocus();
    QTest::keyClicks(f.txtSearch, "o'b");
    EXPECT_EQ(f.txtSearch->text(), "O'B");
    pressKey(f.txtSearch, Qt::Key_Return);
    ASSERT_EQ(f.grdResult->rowCount(), 3);
    EXPECT_EQ(f.grdResult->item(2, 1)->text(), "XR90");
    EXPECT_EQ(f.grdResult->item(2, 2)->text(), "O'BRIEN, LUCIA REYES");
    EXPECT_EQ(f.grdResult->item(2, 5)->text(), "350.00");
    EXPECT_TRUE(ui_->errors().empty());
    EXPECT_TRUE(actionLog().contains("Open Cash List Form;"));
}

TEST_F(CashList, SearchNameIsTheLastName)
{
    const struct {
        const char* name;
        const char* search;
    } cases[] = {{"O'BRIEN, LUCIA REYES", "O'BRIEN"},
                 {"DELA CRUZ, MARIA", "DELA CRUZ"},
                 {"SANTOS JUAN", "SANTOS"},
                 {"MADONNA", "MADONNA"},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(cashier::searchNameOf(c.name), c.search) << c.name;
}

// The hand-over in every section: the assessment's paid items of the
// workstation's section reach request entry, with the receipt the save
// takes, as a cash request.
TEST_F(CashList, HandOverLoadsThePaidItemsInEverySection)
{
    const struct {
        const char* section;
        const char* revenueId;
    } sections[] = {{"XRAY", "XR"},  {"CTSCAN", "CT"},  {"ULTRA", "US"},  {"MRI", "MR"},
                    {"MAMMO", "MM"}, {"OBULTRA", "WC"}, {"NUCLEAR", "NU"}};
    int n = 0;
    for (const auto& c : sections) {
        const SectionInfo* sec = sectionByCode(QLatin1String(c.section));
        ASSERT_TRUE(sec) << c.section;
        chooseSection(c.section);
        const QString assessment = QStringLiteral("%1%2").arg(QLatin1String(c.revenueId)).arg(80 + n);
        const QString receipt = QStringLiteral("OR8%1").arg(n, 5, 10, QLatin1Char('0'));
        ++n;
        givenLine(assessment, c.revenueId, c.revenueId, "EX1", "O'BRIEN, LUCIA REYES", receipt, "900.00", 2);
        const auto walkIns = cashier::walkInsNamed(userDb(), "O'BRIEN");
        ASSERT_EQ(walkIns.size(), 1u);
        QStringList seen;
        ui_->onModal("frmOutPatient", [&](QWidget* w) {
            auto* f = static_cast<frmOutPatient*>(w);
            seen << f->cell(1, 1) << f->cell(1, 2) << f->cell(1, 4) << f->cell(1, 5) << f->cell(1, 6)
                 << f->txtORNo->text() << f->txtHospNo->text() << f->txtSname->text() << f->txtTown->text()
                 << (f->property("CashRequest").toBool() ? "cash" : "not cash");
            return 0;
        });
        openCashRequest(nullptr, cashier::walkInPatient(walkIns.first()), cashier::CashPatientKind::WalkIn,
                        " " + assessment + " ");
        EXPECT_EQ(seen, (QStringList{c.revenueId, "EX1", "450.00", "2", "900.00", receipt, "W260001", "O'BRIEN",
                                     "PASIG, METRO MANILA", "cash"}))
            << c.section;
    }
}

TEST_F(CashList, AnAssessmentWithoutWaitingItemsOpensAnEmptyCashRequestOfTheWalkIn)
{
    const auto walkIns = cashier::walkInsNamed(userDb(), "dimagiba");
    ASSERT_EQ(walkIns.size(), 1u);
    int lines = -1;
    QString receipt, sex, civil;
    bool cash = false;
    ui_->onModal("frmOutPatient", [&](QWidget* w) {
        auto* f = static_cast<frmOutPatient*>(w);
        lines = 0;
        for (int l = 1; l <= f->lines(); ++l)
            lines += f->cell(l, 2).isEmpty() ? 0 : 1;
        receipt = f->txtORNo->text();
        sex = f->txtGender->text();
        civil = f->txtCivil->text();
        cash = f->property("CashRequest").toBool();
        return 0;
    });
    openCashRequest(nullptr, cashier::walkInPatient(walkIns.first()), cashier::CashPatientKind::WalkIn, "XR404");
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(receipt, "XR404");
    EXPECT_EQ(sex, "Male");
    EXPECT_EQ(civil, "Single");
    EXPECT_TRUE(cash);
}

// From the list to a saved cash request: the pick, the walk-in found by the
// last name, Display, and request entry's Save; the line then waits no more.
TEST_F(CashList, PickedLineIsEnteredAsACashRequestAndLeavesTheList)
{
    givenLine("XR90", "XR", "XR", "XR001", "O'BRIEN, LUCIA REYES", "OR900001");
    bool listingSearched = false;
    ui_->onModal("frmCashPatient", [&](QWidget* w) {
        auto* listing = static_cast<frmCashPatient*>(w);
        EXPECT_EQ(listing->txtName->text(), "O'BRIEN");
        EXPECT_EQ(listing->lblPatientName->text(), "O'BRIEN, LUCIA REYES");
        EXPECT_EQ(listing->cboSearchBy->currentText(), "Walk In");
        EXPECT_TRUE(listing->cmdAddNew->isEnabled());
        listingSearched = listing->grdOutPatient->rowCount() == 1;
        listing->cmdDisplay_Click();
        return 1;
    });
    ui_->onModal("frmOutPatient", [&](QWidget* w) {
        auto* f = static_cast<frmOutPatient*>(w);
        f->txtDoctorID->setText("DR005");
        f->txtDoctor->setText("REYES, MARIA");
        f->cmdSave_Click();
        return 1;
    });
    frmCashList list;
    list.Form_Load();
    list.txtSearch->setText("O'BRIEN");
    list.cmdSearch_Click();
    ASSERT_EQ(list.grdResult->rowCount(), 3);
    ASSERT_EQ(list.grdResult->item(2, 1)->text(), "XR90");
    list.grdResult->setCurrentCell(2, 1);
    pressKey(list.grdResult, Qt::Key_Return);
    EXPECT_TRUE(listingSearched);
    EXPECT_EQ(ui_->modalCount("frmOutPatient"), 1);
    EXPECT_TRUE(ui_->errors().empty()) << ui_->messages().join("|").toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'OR900001' AND ItemID = 'XR001'"),
              1);
    EXPECT_FALSE(listed("2", "").contains("XR90/XR001"));
    const QString log = actionLog();
    EXPECT_LT(log.indexOf("Open Cash List Form;"), log.indexOf("Open Cash Patient Listing; "));
    EXPECT_LT(log.indexOf("Click Display;"), log.indexOf("Exit Cash List Form;"));
}

// One stored amount that no sum of money holds (beyond the largest on
// SQLite, NaN on PostgreSQL) stops no list: every other row shows, the bad
// one is marked, and entering it is refused naming its line, nothing charged.
TEST_F(CashList, AnUnreadableStoredAmountIsMarkedAndRefusedNeverStopsTheList)
{
    givenLine("XR96", "XR", "XR", "XR001", "O'BRIEN, LUCIA REYES", "OR960101");
    givenLine("XR97", "XR", "XR", "XR002", "O'BRIEN, LUCIA REYES", "OR960102");
    const QVariant unreadable = db().backend() == db::Backend::SQLite ? QVariant(1e20) : QVariant(qQNaN());
    db().exec("UPDATE BILLING..tbCashAssessment SET Amount = ? WHERE refnum = 'XR97'", {unreadable});

    frmCashList list;
    ASSERT_NO_THROW(list.Form_Load());
    list.txtSearch->setText("O'BRIEN");
    ASSERT_NO_THROW(list.cmdSearch_Click());
    const int good = rowOf(list, "XR96"), bad = rowOf(list, "XR97");
    ASSERT_GE(good, 0);
    ASSERT_GE(bad, 0);
    EXPECT_EQ(list.grdResult->item(good, 5)->text(), "350.00");
    EXPECT_EQ(list.grdResult->item(bad, 5)->text(), "unreadable");
    EXPECT_FALSE(list.grdResult->item(bad, 1)->toolTip().isEmpty());
    EXPECT_TRUE(list.grdResult->item(good, 1)->toolTip().isEmpty());
    EXPECT_TRUE(ui_->errors().empty()) << ui_->messages().join("|").toStdString();

    expectEnteringRefused(list, bad);
}

// What a list reads of a stored amount: a sum of money within what pricing
// computes (92,233,720,368.54 either way), Null as nothing paid; anything
// else (beyond that, no number, a blank text) is unreadable, never 0.00 nor
// a number the pricing cannot take.
TEST(StoredAmount, ReadAsPricingCanTakeItOrUnreadable)
{
    const struct {
        QVariant stored;
        const char* shown;
    } cases[] = {
        {QVariant(), "0.00"},
        {QVariant(350.5), "350.50"},
        {QVariant(QStringLiteral("1,250.00")), "1250.00"},
        {QVariant(qlonglong(700)), "700.00"},
        {QVariant(92233720368.54), "92233720368.54"},
        {QVariant(QStringLiteral("-92233720368.54")), "-92233720368.54"},
        {QVariant(92233720368.55), "unreadable"},
        {QVariant(QStringLiteral("92233720368.55")), "unreadable"},
        {QVariant(1e12), "unreadable"},
        {QVariant(qlonglong(1000000000000)), "unreadable"},
        {QVariant(1e20), "unreadable"},
        {QVariant(qQNaN()), "unreadable"},
        {QVariant(QStringLiteral("")), "unreadable"},
        {QVariant(QStringLiteral("  ")), "unreadable"},
        {QVariant(QStringLiteral("abc")), "unreadable"},
        {QVariant(QStringLiteral("12abc")), "unreadable"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cashier::storedAmountText(c.stored).toStdString(), c.shown) << c.stored.toString().toStdString();
}

// A paid amount a sum of money holds but the pricing cannot (above
// 92,233,720,368.54) is as unreadable as one no sum holds: listed and
// marked, and entering it is refused naming its line, not failed as an
// error of the pricing.
TEST_F(CashList, APaidAmountBeyondWhatPricingComputesIsUnreadable)
{
    givenLine("XR96", "XR", "XR", "XR001", "O'BRIEN, LUCIA REYES", "OR960101", "92233720368.54");
    givenLine("XR97", "XR", "XR", "XR002", "O'BRIEN, LUCIA REYES", "OR960102", "1000000000000.00");
    frmCashList list;
    ASSERT_NO_THROW(list.Form_Load());
    list.txtSearch->setText("O'BRIEN");
    ASSERT_NO_THROW(list.cmdSearch_Click());
    const int within = rowOf(list, "XR96"), beyond = rowOf(list, "XR97");
    ASSERT_GE(within, 0);
    ASSERT_GE(beyond, 0);
    EXPECT_EQ(list.grdResult->item(within, 5)->text(), "92233720368.54");
    EXPECT_EQ(list.grdResult->item(beyond, 5)->text(), "unreadable");

    expectEnteringRefused(list, beyond);
}

TEST_F(CashList, DisplayWithoutAWalkInSaysSelectANameFirst)
{
    frmCashPatient listing;
    listing.PatientName = "NOBODY, AT ALL";
    listing.Form_Load();
    EXPECT_EQ(listing.grdOutPatient->rowCount(), 0);
    listing.cmdDisplay_Click();
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->text, "Select a name first!");
    EXPECT_EQ(ui_->lastMessage()->title, "Outpatient Listing");
    EXPECT_EQ(ui_->modalCount("frmOutPatient"), 0);
}

// What a receipt paid reaches the request as paid: a supply under its stock's
// department, issued from its stock when saved, and every line at the amount
// paid, which a mark-up ticked afterwards leaves alone.
TEST_F(CashList, PaidItemsKeepTheirKindAndTheAmountPaid)
{
    givenLine("XR95", "XR", "XR", "XR001", "O'BRIEN, LUCIA REYES", "OR910001", "100.00", 3);
    givenLine("XR95", "XR", "XRS", "31001", "O'BRIEN, LUCIA REYES", "OR910001", "24.00", 2);
    const auto walkIns = cashier::walkInsNamed(userDb(), "O'BRIEN");
    ASSERT_EQ(walkIns.size(), 1u);
    QStringList seen;
    ui_->onModal("frmOutPatient", [&](QWidget* w) {
        auto* f = static_cast<frmOutPatient*>(w);
        f->chkHoliday->setChecked(true);
        f->InitMarkUps();
        seen << f->cell(1, 1) << f->cell(1, 6) << f->cell(2, 1) << f->cell(2, 6) << f->txtTotal->text()
             << (f->cell(2, 20).isEmpty() ? "no stock location" : "stock location");
        f->txtDoctorID->setText("DR005");
        f->txtDoctor->setText("REYES, MARIA");
        f->cmdSave_Click();
        return 1;
    });
    openCashRequest(nullptr, cashier::walkInPatient(walkIns.first()), cashier::CashPatientKind::WalkIn, "XR95");
    EXPECT_EQ(seen, (QStringList{"XR", "100.00", "XRS", "24.00", "124.00", "stock location"}));
    EXPECT_TRUE(ui_->errors().empty()) << ui_->messages().join("|").toStdString();
    EXPECT_EQ(db().scalar("SELECT Amount FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'OR910001' AND ItemID = 'XR001'")
                  .toDouble(),
              100.0);
    // The supply is no X-ray request: it is issued from stock.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests WHERE ChargeSlipNum = 'OR910001'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM INVENTORY..tbInvStockCard WHERE RefNum = 'OR910001' AND ItemID = '31001'"),
              1);
    EXPECT_FALSE(listed("2", "").contains("XR95/31001"));
}

// The paid-items list's Process enters the receipt's assessment: the walk-in
// found by the name, Display, and the cash request holds what was paid, with
// the assessment's requesting doctor and reason.
TEST_F(CashList, PaidCashAssessmentsProcessOpensTheCashRequestOfTheReceipt)
{
    givenLine("XR96", "XR", "XR", "XR001", "O'BRIEN, LUCIA REYES", "OR960001");
    // The assessment's requesting doctor and reason, typed on the assessment.
    db().exec("UPDATE BILLING..tbCashAssessment SET DoctorID = 'DR005', DoctorName = 'REYES, MARIA',"
              " Reason = 'Fall from a ladder', Surgical = 'NONE' WHERE refnum = 'XR96'");
    db().exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, IdNum, RevenueID, ItemID, Quantity,"
              " Amount, PaidDate) VALUES ('OR960001', 'W260001', 'W260001', 'XR', 'XR001', 1, 350, ?)",
              {db().serverNow()});
    QString searched;
    QStringList entered;
    ui_->onModal("frmCashPatient", [&](QWidget* w) {
        auto* listing = static_cast<frmCashPatient*>(w);
        searched = listing->txtName->text() + "/" + listing->txtAssessNum->text();
        listing->cmdDisplay_Click();
        return 1;
    });
    ui_->onModal("frmOutPatient", [&](QWidget* w) {
        auto* f = static_cast<frmOutPatient*>(w);
        entered << f->cell(1, 2) << f->cell(1, 6) << f->txtORNo->text() << f->txtSname->text()
                << f->txtDoctorID->text() << f->txtDoctor->text() << f->txtReason->text() << f->txtSurgical->text();
        // Entered and saved: the paid item is charged.
        db().exec("UPDATE RADIOLOGY..tbRadioCashCommunication SET ChargedDate = ? WHERE ORNum = 'OR960001'",
                  {db().serverNow()});
        return 0;
    });
    frmCashCommunication list;
    auto* search = child<QLineEdit>(&list, "txtSearch");
    typeInto(search, "OR960001");
    pressKey(search, Qt::Key_Return);
    auto* grid = child<QTableWidget>(&list, "grdListing");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 1)->text(), "O'BRIEN, LUCIA");
    click(child<QPushButton>(&list, "cmdProcess"));
    EXPECT_EQ(searched, "O'BRIEN/XR96");
    EXPECT_EQ(entered, (QStringList{"XR001", "350.00", "OR960001", "O'BRIEN", "DR005", "REYES, MARIA",
                                    "Fall from a ladder", "NONE"}));
    EXPECT_TRUE(ui_->errors().empty()) << ui_->messages().join("|").toStdString();
    EXPECT_EQ(grid->rowCount(), 0) << "the item entered leaves the list at once";
}

} // namespace
