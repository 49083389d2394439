/*
 * Drives the medicine and supply request form through its widgets, as a clerk would, and checks
 * the grid, the messages and the rows that reach the log book. The tests open a form, pick a
 * patient, which unlocks the entry box and Save, and then feed values to the single entry box. A
 * value goes to whichever cell is current and moves the cursor on when it is accepted, so the
 * order of the enter calls matters; makeCurrent jumps elsewhere. Messages gather in ui_, which is
 * cleared before a step whose exact list is checked.
 */
#include "orders/frmmedentry.h"
#include "orders/ordergrid.h"
#include "orders_fixture.h"
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace talvir::test {
namespace {

using orders::frmMedEntry;

// Holds the steps the tests share. The test owns the form through the unique_ptr from form(); the
// other helpers only borrow it by reference.
class MedEntry : public OrdersFixture {
  protected:
    std::unique_ptr<frmMedEntry> form(frmMedEntry::Kind kind)
    {
        auto f = std::make_unique<frmMedEntry>(kind);
        f->Form_Load();
        f->show();
        return f;
    }

    // Picks a patient of the kind by the text typed into the name box.
    static void pick(frmMedEntry& f, const char* option, const QString& text)
    {
        // The option is ticked before Return is pressed, because Return starts the lookup and the
        // kind ticked at that moment is the one that counts.
        child<QRadioButton>(&f, option)->setChecked(true);
        auto* name = child<QLineEdit>(&f, "txtPname");
        typeInto(name, text);
        pressKey(name, Qt::Key_Return);
    }
    // The number in the option's name decides the kind: 2 is an admitted patient, 1 an
    // out-patient.
    static void pickAdmitted(frmMedEntry& f, const QString& text) { pick(f, "optType_2", text); }
    static void pickOutPatient(frmMedEntry& f, const QString& text) { pick(f, "optType_1", text); }

    static QLineEdit* box(frmMedEntry& f) { return child<QLineEdit>(&f, "txtEntry"); }
    static QPushButton* save(frmMedEntry& f) { return child<QPushButton>(&f, "cmdMedOption_0"); }
    static QString cell(frmMedEntry& f, int line, int column) { return f.grid().cell(line, column); }
    // Line first, then column, the same order as the pairs the tests compare it with.
    static std::pair<int, int> cursor(frmMedEntry& f) { return {f.grid().line(), f.grid().column()}; }
};

TEST_F(MedEntry, PharmacyGridWalksItsColumnsAndKeepsOneNumberedBlankLine)
{
    auto f = form(frmMedEntry::Kind::Pharmacy);
    EXPECT_EQ(child<QLabel>(f.get(), "Label6")->text(), "Request Entry") << "a request, not a result";
    EXPECT_FALSE(box(*f)->isEnabled()) << "locked until a patient is accepted";
    EXPECT_FALSE(save(*f)->isEnabled());
    pickAdmitted(*f, "261001");
    ASSERT_EQ(f->patient().idNum, "261001");
    // The box took the admission's number and now shows the name found for it.
    EXPECT_EQ(child<QLineEdit>(f.get(), "txtPname")->text(), "ESPIRITU, ROLANDO BAUTISTA");
    EXPECT_EQ(child<QLineEdit>(f.get(), "txtRoomNo")->text(), "B");
    EXPECT_TRUE(save(*f)->isEnabled());

    // Code -> Freq. (the description now skipped) -> Quantity -> Remarks
    // (the amount skipped) -> the next line's Code.
    enter(box(*f), "21001");
    EXPECT_EQ(cell(*f, 1, frmMedEntry::kDescription), "PARACETAMOL 500 MG TABLET");
    // The price of one, 5, stands as the amount before any quantity is typed.
    EXPECT_EQ(cell(*f, 1, frmMedEntry::kAmount), "5");
    // Column 0 holds the line's number, 1 the code, 2 the description, 3 the dosage, 4 the
    // quantity, 5 the amount and 6 the remarks. The cursor stops on 1, 3, 4 and 6.
    EXPECT_EQ(cursor(*f), std::pair(1, 3));
    enter(box(*f), "bid");
    EXPECT_EQ(cell(*f, 1, frmMedEntry::kDosage), "BID");
    // BID proposes 2, so the amount follows at once: 2 x 5 = 10.
    EXPECT_EQ(cell(*f, 1, frmMedEntry::kQuantity), "2") << "the dosage proposes its frequency";
    EXPECT_EQ(cell(*f, 1, frmMedEntry::kAmount), "10");
    EXPECT_EQ(cursor(*f), std::pair(1, 4));
    enter(box(*f), "6");
    // The typed 6 replaces the proposed 2, and the amount is worked out again from the price: 6 x
    // 5 = 30.
    EXPECT_EQ(cell(*f, 1, frmMedEntry::kAmount), "30");
    EXPECT_EQ(cursor(*f), std::pair(1, 6));
    EXPECT_EQ(f->grid().lines(), 2) << "a complete line gets a blank one below";
    EXPECT_EQ(cell(*f, 2, 0), "2");
    enter(box(*f), "after meals");
    EXPECT_EQ(cell(*f, 1, frmMedEntry::kRemarks), "AFTER MEALS");
    EXPECT_EQ(cursor(*f), std::pair(2, 1));
    EXPECT_EQ(f->grid().lines(), 2) << "never a second blank line";

    // Keys: Home and End over the columns not skipped, Up and Down over the
    // lines; what was typed and not confirmed is dropped.
    struct Move {
        Qt::Key key;
        int line, column;
    };
    // Starts on the quantity, so that Home has two stops to its left and End one to its right.
    f->grid().makeCurrent(1, 4);
    // Each entry starts where the one before ended. Home goes 4, 3, 1 and then stays; End goes 1,
    // 3, 4, 6 and then stays. Down and Up keep column 6 and stop at the last and first line.
    const Move moves[] = {{Qt::Key_Home, 1, 3}, {Qt::Key_Home, 1, 1}, {Qt::Key_Home, 1, 1}, {Qt::Key_End, 1, 3},
                          {Qt::Key_End, 1, 4},  {Qt::Key_End, 1, 6},  {Qt::Key_End, 1, 6},  {Qt::Key_Down, 2, 6},
                          {Qt::Key_Down, 2, 6}, {Qt::Key_Up, 1, 6},   {Qt::Key_Up, 1, 6}};
    for (const Move& m : moves) {
        // A key that wrongly posted the box would leave X in a cell; the check of the remarks
        // after the loop would show it.
        typeInto(box(*f), "X");
        pressKey(box(*f), m.key);
        EXPECT_EQ(cursor(*f), std::pair(m.line, m.column)) << "key " << m.key;
    }
    EXPECT_EQ(cell(*f, 1, frmMedEntry::kRemarks), "AFTER MEALS");
    typeInto(box(*f), "GARBLED");
    pressKey(box(*f), Qt::Key_Left);
    EXPECT_EQ(box(*f)->text(), "AFTER MEALS") << "Left gives the cell's text back";
}

TEST_F(MedEntry, BadItemsDosagesAndQuantitiesAreRefusedOnTheirCell)
{
    auto f = form(frmMedEntry::Kind::Pharmacy);
    pickAdmitted(*f, "261001");
    enter(box(*f), "21001");
    enter(box(*f), "OD");
    enter(box(*f), "1");
    // Remarks may be blank; the empty entry still moves the cursor to the next line's code.
    enter(box(*f), "");
    ASSERT_EQ(cursor(*f), std::pair(2, 1));

    struct Case {
        const char* what;
        int column; // where the cursor is put first
        const char* typed;
        const char* message;
    };
    // The fraction gets the same answer as zero: readNumber takes 1/2 as 1 but not as a plain
    // number, so validQuantity turns it down.
    const Case cases[] = {
        {"unknown code", 1, "99999", "Code Not Exists!"},
        {"inactive item", 1, "21003", "Record is inactive...please reenter..."},
        {"the same medicine as line 1", 1, "21001", "Can't Request the Same Medicine!"},
        {"unknown dosage", 3, "ZZZ", "Dosage Code Does not Exist !"},
        {"zero", 4, "0", "Quantity should be greater than zero!"},
        {"a fraction", 4, "1/2", "Quantity should be greater than zero!"},
        {"blank", 4, "", "Quantity should be greater than zero!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_->clear();
        // The cursor is placed anew for each case, since a refusal leaves it on the cell of the
        // case before.
        f->grid().makeCurrent(2, c.column);
        enter(box(*f), c.typed);
        ASSERT_EQ(ui_->messages(), QStringList{c.message});
        EXPECT_EQ(cursor(*f), std::pair(2, c.column)) << "the cursor stays on the cell";
        EXPECT_TRUE(cell(*f, 2, frmMedEntry::kQuantity).isEmpty()) << "nothing posted as text";
    }

    // The stock of the line's own item: none on the shelf, or fewer than asked.
    ui_->clear();
    // The stock check needs an item on the line, so the code goes in first and the cursor then
    // jumps over the dosage to the quantity.
    f->grid().makeCurrent(2, 1);
    enter(box(*f), "21004");
    f->grid().makeCurrent(2, 4);
    enter(box(*f), "1");
    // One message in all: the code of an item with an empty shelf was accepted silently, and the
    // stock is checked only when the quantity is entered.
    EXPECT_EQ(ui_->messages(), QStringList{"No stock available for this code!"});
    f->grid().makeCurrent(2, 1);
    // Typing another code on the same line replaces its item, so the next quantities are measured
    // against the stock of 21002.
    enter(box(*f), "21002");
    f->grid().makeCurrent(2, 4);
    ui_->clear();
    enter(box(*f), "250");
    EXPECT_EQ(ui_->messages(), QStringList{"No stock available for this code!"});
    // Unlike a bad number, which is never posted, a quantity that is merely too large for the
    // stock remains in its cell.
    EXPECT_EQ(cell(*f, 2, frmMedEntry::kQuantity), "250") << "the refused quantity stays shown";
    ui_->clear();
    enter(box(*f), "150");
    EXPECT_TRUE(ui_->messages().isEmpty());
    // The shelf covers 150 though not 250, and the price is 12: 150 x 12 = 1800.
    EXPECT_EQ(cell(*f, 2, frmMedEntry::kAmount), "1800");
}

TEST_F(MedEntry, RowsAreRemovedAndRenumbered)
{
    auto f = form(frmMedEntry::Kind::Pharmacy);
    pickAdmitted(*f, "261001");
    // Each pass ends with blank remarks, which puts the cursor on the next line's code, ready for
    // the next item.
    for (const char* item : {"21001", "21002"}) {
        enter(box(*f), item);
        enter(box(*f), "OD");
        enter(box(*f), "1");
        enter(box(*f), "");
    }
    // A quantity the dosage proposed completes the line as it stands.
    enter(box(*f), "21004");
    enter(box(*f), "OD");
    // Three complete lines and the blank one below them.
    ASSERT_EQ(f->grid().lines(), 4);
    // The Delete button asks, removes the current line and numbers the lines again.
    f->grid().makeCurrent(2, 1);
    // The answer is set before the click, because the question comes up while the click is being
    // handled.
    ui_->answer(ui::Answer::Yes);
    click(child<QPushButton>(f.get(), "cmdMedOption_2"));
    ASSERT_EQ(f->grid().lines(), 3);
    EXPECT_EQ(cell(*f, 2, frmMedEntry::kCode), "21004");
    EXPECT_EQ(QStringList({cell(*f, 1, 0), cell(*f, 2, 0), cell(*f, 3, 0)}), QStringList({"1", "2", "3"}));
    // A blank line cannot be deleted.
    ui_->clear();
    f->grid().makeCurrent(3, 1);
    click(child<QPushButton>(f.get(), "cmdMedOption_2"));
    EXPECT_EQ(ui_->messages(), QStringList{"Row cannot be deleted because there are no entries yet."});
    // F3 on line 1 empties it, elsewhere removes the line without a question.
    ui_->clear();
    f->grid().makeCurrent(1, 1);
    pressKey(box(*f), Qt::Key_F3);
    EXPECT_TRUE(cell(*f, 1, frmMedEntry::kCode).isEmpty());
    EXPECT_EQ(f->grid().lines(), 3);
    f->grid().makeCurrent(2, 1);
    pressKey(box(*f), Qt::Key_F3);
    EXPECT_EQ(f->grid().lines(), 2);
    EXPECT_TRUE(ui_->messages().isEmpty());
}

TEST_F(MedEntry, SaveWritesEveryCompleteLineInOneTransactionAtOneTime)
{
    auto f = form(frmMedEntry::Kind::Pharmacy);
    pickAdmitted(*f, "261001");
    enter(box(*f), "21001");
    enter(box(*f), "BID");
    enter(box(*f), "2");
    // The apostrophe shows that a remark reaches the database whole, quote marks included.
    enter(box(*f), "PATIENT'S OWN CUP");
    enter(box(*f), "21002");
    enter(box(*f), "TID");
    // A quantity may be below 1 and start with the point; it replaces the one TID proposed.
    enter(box(*f), ".5");
    enter(box(*f), "");
    // The kind picked stands, whatever option is ticked at Save.
    child<QRadioButton>(f.get(), "optType_1")->setChecked(true);
    ui_->clear();
    click(save(*f));
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(ui_->messages(), QStringList{"Request(s) has been successfully saved!"}) << "the clerk is told";
    const db::Result rows = logBook("PH");
    // The grid also has a blank third line, which must not become a row. The test stops here on a
    // wrong count, since the rows are read by index below.
    ASSERT_EQ(rows.size(), 2);
    for (const db::Row& r : rows) {
        EXPECT_EQ(r.text("IdNum"), "261001");
        EXPECT_EQ(r.text("HospNum"), "H000101");
        EXPECT_EQ(r.text("PatientType"), "I");
        EXPECT_EQ(r.text("AttendingDr"), "DR005");
        EXPECT_EQ(r.text("UserID"), session().gCurrentUser->employeecode());
        EXPECT_EQ(r.text("RequestingSection"), "XR");
        EXPECT_EQ(r.text("SectionID"), "PH");
        EXPECT_EQ(r.text("Stat"), "N");
        // Equal to the first row's time, so the time is taken once for the whole save and not for
        // each line.
        EXPECT_EQ(r.value("RequestDate"), rows[0].value("RequestDate"));
    }
    EXPECT_EQ(rows[0].text("Remarks"), "PATIENT'S OWN CUP") << "stored as typed";
    EXPECT_EQ(rows[0].text("DosageID"), "BID");
    EXPECT_DOUBLE_EQ(rows[0].toDouble("Amount"), 10);
    EXPECT_DOUBLE_EQ(rows[1].toDouble("Quantity"), 0.5);
    // Half of the price of 12.
    EXPECT_DOUBLE_EQ(rows[1].toDouble("Amount"), 6);
}

TEST_F(MedEntry, AFailedOrEmptySaveKeepsTheFormAndWritesNothing)
{
    auto f = form(frmMedEntry::Kind::Pharmacy);
    pickAdmitted(*f, "261001");
    // Only an incomplete line: refused before anything is written.
    enter(box(*f), "21001");
    f->grid().makeCurrent(1, 3);
    // Written straight into the grid, past the checks of the entry box, so that the line has a
    // code but no quantity.
    f->grid().setCell(1, frmMedEntry::kQuantity, "");
    click(save(*f));
    EXPECT_EQ(ui_->messages().size(), 1);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(logBook("PH").size(), 0);

    // The second of three rows refused: the first is undone with it.
    f->grid().makeCurrent(1, 3);
    enter(box(*f), "OD");
    enter(box(*f), "1");
    enter(box(*f), "");
    for (const char* item : {"21002", "21004"}) {
        enter(box(*f), item);
        enter(box(*f), "OD");
        f->grid().setCell(f->grid().line(), frmMedEntry::kQuantity, "1");
        // The last line is the blank one, so the next item goes there.
        f->grid().makeCurrent(f->grid().lines(), 1);
    }
    ui_->clear();
    // Makes the second append fail, after the first row has already been written inside the
    // transaction.
    failAppendAt(2);
    click(save(*f));
    // One message for the whole save, not one for each row.
    ASSERT_EQ(ui_->messages().size(), 1);
    EXPECT_TRUE(ui_->messages().first().startsWith("Error While Saving Pharmacy Requests: nothing of them was saved."));
    EXPECT_EQ(logBook("PH").size(), 0);
    EXPECT_EQ(user().transactionDepth(), 0) << "no transaction left open";
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(cell(*f, 3, frmMedEntry::kCode), "21004") << "the rows stay to save again";
}

TEST_F(MedEntry, RefusedPicksKeepTheLastAcceptedPatient)
{
    struct Case {
        const char* what;
        frmMedEntry::Kind kind;
        bool outPatient;
        const char* text;
        const char* message;
    };
    // Each refusal is tried twice: on a fresh form, where nothing may be accepted, and after
    // 261001 was accepted, where that patient must stay.
    const Case cases[] = {
        {"revoked registration", frmMedEntry::Kind::Pharmacy, true, "O261002", "Patient's Registration is Revoked."},
        {"supply: admission under cash basis", frmMedEntry::Kind::Supply, false, "261002",
         "Patient's account has been placed under cash basis."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_->clear();
        auto f = form(c.kind);
        c.outPatient ? pickOutPatient(*f, c.text) : pickAdmitted(*f, c.text);
        EXPECT_EQ(ui_->messages(), QStringList{c.message});
        EXPECT_FALSE(save(*f)->isEnabled()) << "nothing accepted yet";
        EXPECT_TRUE(child<QLineEdit>(f.get(), "txtIDNum")->text().isEmpty());

        pickAdmitted(*f, "261001");
        ASSERT_TRUE(save(*f)->isEnabled());
        c.outPatient ? pickOutPatient(*f, c.text) : pickAdmitted(*f, c.text);
        // The box and patient() must agree; otherwise the clerk would see one patient and save for
        // another.
        EXPECT_EQ(child<QLineEdit>(f.get(), "txtIDNum")->text(), "261001");
        EXPECT_EQ(f->patient().idNum, "261001");
    }
}

TEST_F(MedEntry, ASupplysAmountIsItsPriceTimesTheQuantityOnce)
{
    struct Case {
        const char* what;
        bool outPatient;
        const char* patient;
        const char* amount; // 3 of item 31001, then 2
        const char* again;
    };
    // Item 31001 costs 8 inside and 10 outside: 3 x 8 = 24 and 2 x 8 = 16, against 30 and 20.
    const Case cases[] = {
        {"admitted: the inside price", false, "261001", "24", "16"},
        {"out-patient: the outside price", true, "O261001", "30", "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = form(frmMedEntry::Kind::Supply);
        c.outPatient ? pickOutPatient(*f, c.patient) : pickAdmitted(*f, c.patient);
        ASSERT_TRUE(f->patient().valid());
        enter(box(*f), "31001");
        EXPECT_EQ(cursor(*f), std::pair(1, 4)) << "no dosage on the supply form";
        enter(box(*f), "3");
        EXPECT_EQ(cell(*f, 1, frmMedEntry::kAmount), c.amount);
        // Enters the quantity a second time on the same line. The amount must come from the price
        // again; multiplying the amount shown would give 24 x 2 = 48.
        f->grid().makeCurrent(1, 4);
        enter(box(*f), "2");
        EXPECT_EQ(cell(*f, 1, frmMedEntry::kAmount), c.again);
        f->grid().makeCurrent(1, 4);
        // From the quantity Home goes straight to the code, since the dosage is skipped on this
        // form.
        pressKey(box(*f), Qt::Key_Home);
        EXPECT_EQ(cursor(*f), std::pair(1, 1));
        click(save(*f));
        ASSERT_EQ(f->result(), QDialog::Accepted);
    }
    const db::Result rows = logBook("CS");
    // One row for each case, in the order of the cases, so rows[1] is the out-patient's.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].text("PatientType"), "O");
    EXPECT_EQ(rows[1].text("IdNum"), "O261001");
    EXPECT_DOUBLE_EQ(rows[1].toDouble("Amount"), 20);
}

} // namespace
} // namespace talvir::test
