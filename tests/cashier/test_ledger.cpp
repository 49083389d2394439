/*
 * Checks the patient ledger and the statement of account, both as functions and through the ledger
 * form. A ledger is made in two steps: a preparation stores the patient's lines and returns a
 * print key, then the report prints what is stored under that key. The tests rely on this split to
 * interleave preparations and to see which lines a print may contain. The statement is looked up
 * by hospital and admission number together. Expected balances are summed from the charge table
 * when asked for, so the moment of asking matters.
 */
#include "cashier/frmledger.h"
#include "cashier/ledger.h"
#include "cashier_fixture.h"
#include "platform/reports/report.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace talvir;
using namespace talvir::test;

namespace {

class Ledger : public CashierFixture {
  protected:
    // The demo in-patient the ledger tests share, with only the kind, admission number and
    // hospital number filled in.
    cashier::LedgerPatient admitted() const { return {"I", "260001", "H000001", {}, {}, {}, {}}; }

    // The ledger of a print key as RadioLedger.rpt prints it.
    QString ledgerText(qint64 key)
    {
        // Only the print key is passed: the text depends on the stored lines, not on the charges
        // as they are now.
        auto report = reports::Report::open(QCoreApplication::applicationDirPath() + "/Reports/RadioLedger.rpt",
                                            db());
        report->setParameterValue(report->parameterIndex("PrintKey"), key);
        return reports::plainText(report->document());
    }

    // The visit's balance in the X-ray section, as the ledger prints it.
    QString balance(const QString& idNum)
    {
        // Cancelled charges are left out here, while the ledger prints them as a charge and a
        // matching credit. Both ways give the same balance: a cancelled 300 adds nothing here and
        // 300 less 300 there. With no charges the sum is null and comes out as 0.00.
        const double v = db().scalar("SELECT SUM(Amount) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = ?"
                                     " AND SectionRevenueID = 'XR' AND CancelDate IS NULL",
                                     {idNum})
                             .toDouble();
        return QLocale(QLocale::English).toString(v, 'f', 2);
    }

    void charge(const QString& item, const QString& description, double amount, const QString& idNum = "260001",
                const QString& hospNum = "H000001")
    {
        db().exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, PatientType, IdNum,"
                  " HospNum, ItemID, Description, Quantity, Amount, UserID, ChargeDate)"
                  " VALUES ('C9100X', 'XR', 'XR', 'I', ?, ?, ?, ?, 1, ?, 'E1002', ?)",
                  {idNum, hospNum, item, description, amount, db().serverNow()});
    }
};

TEST_F(Ledger, TwoPreparationsInterleavedEachPrintOnlyTheirOwnLines)
{
    // One clerk prints the admission's ledger on two workstations, a charge
    // arriving in between, and an out-patient's ledger meanwhile: each
    // print reads only the lines of its own preparation.
    const qint64 first = cashier::prepareLedger(db(), admitted(), "XR", "E1002");
    // Taken before the new charge arrives, as the first print must still show this figure
    // afterwards.
    const QString firstBalance = balance("260001");
    const qint64 visit =
        cashier::prepareLedger(db(), {"O", "O260003", "H000007", {}, {}, {}, {}}, "XR", "E1002");
    // This raises the admission's balance by 100, so the two prints must differ both in a line and
    // in the total.
    charge("XR020", "PELVIS AP", 100);
    const qint64 second = cashier::prepareLedger(db(), admitted(), "XR", "E1002");
    EXPECT_NE(first, second);
    EXPECT_NE(first, visit);

    const QString firstText = ledgerText(first);
    const QString secondText = ledgerText(second);
    const QString visitText = ledgerText(visit);
    // The line cancelled since is a credit beside its charge.
    EXPECT_TRUE(firstText.contains(firstBalance)) << firstText.toStdString();
    EXPECT_TRUE(firstText.contains("SKULL SERIES"));
    EXPECT_FALSE(firstText.contains("PELVIS AP"));
    EXPECT_TRUE(secondText.contains("PELVIS AP"));
    EXPECT_TRUE(secondText.contains(balance("260001"))) << secondText.toStdString();
    // Asked for now, the balance includes the late charge, so finding it in the first print would
    // mean that print had read current charges.
    EXPECT_FALSE(firstText.contains(balance("260001")));
    EXPECT_TRUE(visitText.contains("610.00"));
    EXPECT_FALSE(visitText.contains("CHEST PA"));
    // The ledger procedure keeps the patient kind it was given.
    EXPECT_EQ(db().scalar("SELECT MIN(PatientType) FROM RADIOLOGY..tbRadioLedgerPrint WHERE PrintKey = ?", {visit}),
              "O");
}

TEST_F(Ledger, TheTitleFollowsTheSection)
{
    // CARDIO and the empty code stand for sections without a title of their own and get the
    // general one. The comparison is exact, including the backquote in WOMEN`S and the mixed case
    // of Radiology.
    const std::pair<const char*, const char*> cases[] = {
        {"XRAY", "PATIENT'S X-RAY LEDGER"},
        {"MAMMO", "PATIENT'S MAMMOGRAPHY LEDGER"},
        {"OBULTRA", "PATIENT'S WOMEN`S CENTER LEDGER"},
        {"CARDIO", "PATIENT'S Radiology LEDGER"},
        {"", "PATIENT'S Radiology LEDGER"},
    };
    for (const auto& [code, title] : cases)
        EXPECT_EQ(cashier::ledgerTitle(code), title) << code;
}

TEST_F(Ledger, TheStatementRowJoinsTheAddressWithoutATrailingBlank)
{
    // Only the street is given and the middle name is null, so a careless join would leave blanks
    // or a comma behind. The doubled quote is SQL escaping; the stored name has one apostrophe.
    db().exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, HouseStreet)"
              " VALUES ('H000090', 'O''BRIEN', 'ANA', NULL, '9 Luna St.')");
    db().exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, DcrDate, RoomID, AccountNum)"
              " VALUES ('260090', 'H000090', ?, ?, '301-A', 'A260090')",
              {QDateTime(QDate(2026, 3, 1), QTime(14, 5)), QDateTime(QDate(2026, 3, 4), QTime(9, 30))});
    // Both copies of the statement must give the same values from the same rows.
    for (const char* copy : {cashier::kRadiologyCopy, cashier::kHemodialysisCopy}) {
        // The blanks around the hospital number are deliberate: the lookup has to find the patient
        // in spite of them.
        const auto soa = cashier::statementOfAccount(db(), copy, " H000090 ", "260090");
        ASSERT_TRUE(soa.found) << copy;
        EXPECT_EQ(soa.PatientName, "O'BRIEN, ANA");
        EXPECT_EQ(soa.addressLine(), "9 Luna St.");
        EXPECT_EQ(soa.AdmDate, "03/01/2026");
        // Times are printed on a twelve-hour clock with two-digit hours, so 14:05 becomes 02:05
        // PM.
        EXPECT_EQ(soa.AdmTime, "02:05 PM");
        EXPECT_EQ(soa.DcrDate, "03/04/2026");
        EXPECT_EQ(soa.DcrTime, "09:30 AM");
    }
    // With the address complete, the street is followed by a blank and the town by a comma, which
    // shows that the short address above lost only its separators.
    const auto demo = cashier::statementOfAccount(db(), cashier::kRadiologyCopy, "H000001", "260001");
    EXPECT_EQ(demo.addressLine(), "45 Mabini St. Quezon City, Metro Manila");
    // Another patient's admission number finds nothing: every value empty.
    const auto none = cashier::statementOfAccount(db(), cashier::kRadiologyCopy, "H000002", "260001");
    EXPECT_FALSE(none.found);
    EXPECT_TRUE(none.PatientName.isEmpty() && none.addressLine().isEmpty());
}

TEST_F(Ledger, TheFormPrintsTheSectionLedgerWithTheAdmissionsDatesAndCloses)
{
    // The discharge is written before the form looks the admission up. Its 16:45 is expected in
    // the print as 04:45 PM.
    db().exec("UPDATE PATIENT_DATA..tbPatient SET DcrDate = ? WHERE IdNum = '260001'",
              {QDateTime(QDate(2026, 12, 31), QTime(16, 45))});
    frmLedger form;
    form.show();
    auto* view = child<QPushButton>(&form, "cmdView");
    // View stays disabled until a patient has been found, and the failed search below must not
    // enable it.
    EXPECT_FALSE(view->isEnabled());
    auto* number = child<QLineEdit>(&form, "txtIDNum");

    typeInto(number, "999999"); // no such admission
    pressKey(number, Qt::Key_Return);
    EXPECT_FALSE(view->isEnabled());

    number->clear();
    typeInto(number, "260001");
    pressKey(number, Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(&form, "txtHospNum")->text(), "H000001");
    EXPECT_EQ(child<QLineEdit>(&form, "txtLastname")->text(), "SANTOS");
    // Fatal because a click on a disabled button does nothing, and the checks after it would then
    // fail for a misleading reason.
    ASSERT_TRUE(view->isEnabled());

    QString printed, title;
    capturePrint(&printed, &title);
    click(view);
    // The window has a general title; the section's name appears in the printed heading instead.
    EXPECT_EQ(title, "PATIENT'S LEDGER");
    EXPECT_TRUE(printed.contains("PATIENT'S X-RAY LEDGER")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("SANTOS, JUAN PEREZ"));
    EXPECT_TRUE(printed.contains("Quezon City Metro Manila")); // the master search's town and province
    EXPECT_TRUE(printed.contains("12/31/2026 04:45 PM"));      // the discharge it has
    EXPECT_TRUE(printed.contains("CHEST PA"));
    EXPECT_TRUE(printed.contains(balance("260001")));
    EXPECT_FALSE(form.isVisible()) << "the ledger closes the form";
}

TEST_F(Ledger, ViewPaymentsPrintsTheStatementAndKeepsTheFormOpen)
{
    // Gives the out-patient a known amount, which the statement is later expected to print as
    // 600.00.
    charge("XR004", "LUMBOSACRAL APL", 600, "O260001", "H000002");
    frmLedger form;
    form.show();
    auto* kind = child<QComboBox>(&form, "cmbPatientCode");
    // The letter key selects the entry starting with O, as a clerk would at the keyboard. The kind
    // is chosen before the number is looked up.
    pressKey(kind, Qt::Key_O);
    EXPECT_EQ(kind->currentText(), "Outpatient");
    auto* number = child<QLineEdit>(&form, "txtIDNum");
    typeInto(number, "o260001"); // typed lower case, entered upper case
    EXPECT_EQ(number->text(), "O260001");
    pressKey(number, Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(&form, "txtHospNum")->text(), "H000002");

    // The box decides what View prints: the statement while it is ticked, the ledger otherwise.
    // The second click on it further down switches back.
    click(child<QCheckBox>(&form, "chkPayment"));
    QString printed, title;
    capturePrint(&printed, &title);
    click(child<QPushButton>(&form, "cmdView"));
    EXPECT_TRUE(title.startsWith("Patient Ledger")) << title.toStdString();
    EXPECT_TRUE(printed.contains("STATEMENT OF ACCOUNT")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("DELA CRUZ, ROSARIO AQUINO"));
    EXPECT_TRUE(printed.contains("HOSPITAL BILL"));
    EXPECT_TRUE(printed.contains("MEDICAL FEES"));
    EXPECT_TRUE(printed.contains("600.00"));
    EXPECT_TRUE(form.isVisible()) << "the statement leaves the form open";

    // Its ledger goes to the ledger procedure as an out-patient's.
    capturePrint(&printed);
    click(child<QCheckBox>(&form, "chkPayment"));
    click(child<QPushButton>(&form, "cmdView"));
    // The charge added above was stored as type I, so the O here has to come from the kind chosen
    // on the form, not from that line.
    EXPECT_EQ(db().scalar("SELECT PatientType FROM RADIOLOGY..tbRadioLedgerPrint WHERE IdNum = 'O260001'"), "O");
}

TEST_F(Ledger, ViewWithoutAPatientAsksForOne)
{
    frmLedger form;
    // The handler is called directly because the button is disabled without a patient and a click
    // would never reach it.
    form.cmdView_Click();
    EXPECT_EQ(ui_->messages(), QStringList{"Select a name first!"});
    // No stored lines means the handler stopped before preparing a ledger.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioLedgerPrint").toInt(), 0);
}

} // namespace
