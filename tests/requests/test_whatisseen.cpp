// What the clerk sees on an entry form is what is saved. A typed cell
// reaches its line only through Enter and the cell's check and pricing;
// every other way of leaving it puts back its last accepted value; a
// refused cell shows its last accepted value; a line whose department
// changes keeps nothing of its old item; Save reads the editor that is
// open. On all four entry forms, driven by real keys and clicks with the
// event loop turning between them.
#include "entryforms_fixture.h"
#include "lookups/doctorlookups.h"
#include "platform/ui/scriptedui.h"
#include "requests/entrygrid.h"
#include "requests/frmassess.h"
#include "requests/frminpatient.h"
#include "requests/frmoutpatient.h"
#include "requests/frmreceivableentry.h"
#include "requests/walkinscreens.h"
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

using namespace talvir;
using namespace talvir::requests;
using namespace talvir::test;

namespace {

// Every request entry form refuses a typed exam of no rate in the same words,
// naming it.
constexpr const char* kSkullUnpriced = "Cannot process Zero Amount. SKULL APL. Contact EDP Department for further "
                                       "instruction.";

// The columns every entry form shares.
enum : int { Dept = 1, Code = 2, Exam = 3, Price = 4, Quantity = 5, Amount = 6 };

enum class Kind { InPatient, OutPatient, Assessment, Receivable };

// One entry form, shown, as a clerk meets it: its grid, the editors over
// the grid, its buttons.
struct Form {
    Kind kind;
    const char* name = "";
    std::unique_ptr<EntryForm> dialog;
    EntryGridModel* lines = nullptr;
    QTableView* view = nullptr;
    QLineEdit* box = nullptr;
    QComboBox* stat = nullptr;
    QPushButton* save = nullptr;
    QPushButton* close = nullptr;
    QLineEdit* total = nullptr;
    std::function<void(int, int, const QString&)> enterText;
    int statColumn = -1;     // the Stat list's column, where the form has one
    int discountColumn = -1; // the patient's discount of a line, where the form gives one
    bool statPerPiece = false;

    QString cell(int line, int column) const { return lines->cell(line, column); }
    // A line's cells, as text to compare and read.
    std::string line(int l) const
    {
        QStringList out;
        for (int c = 0; c < lines->columnCount(); ++c)
            out << lines->cell(l, c);
        return out.join(u'|').toStdString();
    }
};

// The event loop turns, as it does between a person's keys and clicks.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void clickCell(Form& f, int line, int column)
{
    const QModelIndex at = f.lines->index(line - 1, column);
    f.view->scrollTo(at);
    settle();
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, Qt::NoModifier, f.view->visualRect(at).center());
    settle();
}

void key(QWidget* w, Qt::Key k)
{
    QTest::keyClick(w, k);
    settle();
}

void clickButton(QAbstractButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
    settle();
}

double valueOf(const QString& text)
{
    return text.trimmed().isEmpty() ? 0 : pricing::valueOfText(text).toDouble();
}

QString money(double v)
{
    return QString::number(v, 'f', 2);
}

// A Stat cell of a line the clerk chose Stat for: "Stat", or the STAT
// mark-up's text ("+  100") where the form writes it.
bool chosenStat(const QString& cell)
{
    return !cell.trimmed().isEmpty() && cell != u"Routine";
}

class WhatIsSeen : public EntryFormsFixture {
  protected:
    void SetUp() override
    {
        EntryFormsFixture::SetUp();
        auto& s = session();
        // Chest PA and PA/lateral take the quantity the clerk types.
        db().exec("DELETE FROM RADIOLOGY..tbBillExamListing WHERE ItemID IN ('XR001', 'XR002') AND RevenueID = 'XR'");
        for (const char* exam : {"XR001", "XR002"})
            db().exec("INSERT INTO RADIOLOGY..tbBillExamListing (ItemID, RevenueID, FormType, OpenQuantity)"
                      " VALUES (?, 'XR', '', 1)",
                      {exam});
        s.gCodeSearch->setDoctorSearch(searchDoctorForCodeSearch);
        s.gSupplyList = std::make_shared<suite::clsListDrugs>();
        s.gSupplyNoPrice = false;
        s.gWalkIn = true;
        s.gAllowWalkInEntryText = "True";
        s.gCashRequestForm = false;
        s.gAutoPrintForms = false;
        givenTheClerkPostsReceivables();
        registerWalkInScreens();
    }

    Form open(Kind kind)
    {
        Form f;
        f.kind = kind;
        switch (kind) {
        case Kind::InPatient: {
            auto d = santosForm();
            f.name = "in-patient";
            wire(f, *d, d->txtTotal);
            f.dialog = std::move(d);
            f.statColumn = 40;
            break;
        }
        case Kind::OutPatient: {
            auto d = charge();
            f.name = "out-patient";
            wire(f, *d, d->txtTotal);
            f.dialog = std::move(d);
            f.statColumn = 40;
            f.discountColumn = 41;
            f.statPerPiece = true;
            break;
        }
        case Kind::Receivable: {
            auto d = std::make_unique<frmReceivableEntry>();
            ui::applyHandOver(d.get(), {{"txtHospNo.text", "H000001"},
                                        {"txtOPDNo.text", "260001"},
                                        {"txtAdmNo.text", "260001"},
                                        {"txtSname.text", "SANTOS"},
                                        {"txtFname.text", "JUAN"},
                                        {"Account", "ACCOUNT OF THE LIST"},
                                        {"CompanyClassID", "P"}});
            d->show();
            d->txtDoctorID->setText("DR005");
            d->txtDoctor->setText("REYES, MARIA");
            f.name = "receivable";
            wire(f, *d, d->txtTotal);
            f.dialog = std::move(d);
            break;
        }
        case Kind::Assessment: {
            auto d = std::make_unique<frmAssess>();
            d->show();
            d->chkHoliday->setChecked(false); // whatever day the test runs on
            click(d->optWalkin);
            typeInto(d->txtSname, "AGUILAR");
            pressKey(d->txtSname, Qt::Key_Return);
            typeInto(d->txtDoctorID, "DR001");
            f.name = "assessment";
            wire(f, *d, d->txtGross);
            f.dialog = std::move(d);
            break;
        }
        }
        f.dialog->resize(1400, 900);
        f.dialog->show();
        QApplication::setActiveWindow(f.dialog.get());
        settle();
        return f;
    }

    template <class F> static void wire(Form& f, F& d, QLineEdit* total)
    {
        f.lines = &d.model();
        f.view = d.grdTable;
        f.box = d.txtEntry;
        f.stat = d.cmbType;
        f.save = d.cmdSave;
        f.close = d.cmdClose;
        f.total = total;
        f.enterText = [&d](int line, int column, const QString& text) { d.enterText(line, column, text); };
    }

    // An exam line (chest PA, two of them) and a doctor's fee of 500.00.
    static void examLine(Form& f, int line)
    {
        f.enterText(line, Code, "XR001");
        f.enterText(line, Quantity, "2");
    }
    static void feeLine(Form& f, int line)
    {
        f.enterText(line, Dept, "MD");
        f.enterText(line, Code, "DR006");
        f.enterText(line, Price, "500");
    }

    // Where what a save writes is kept, and the mark before a save.
    static bool assessed(const Form& f) { return f.kind == Kind::Assessment; }
    qint64 mark(const Form& f)
    {
        return assessed(f) ? count("SELECT COALESCE(MAX(TransNum), 0) FROM BILLING..tbCashAssessment")
                           : count("SELECT COALESCE(MAX(ChargeID), 0) FROM RADIOLOGY..tbRadioCharge");
    }
    // What was stored since the mark, one "department|code|quantity|amount" a line.
    QStringList stored(const Form& f, qint64 since)
    {
        const QString sql =
            assessed(f) ? "SELECT RevenueID, ItemID, Quantity, Amount FROM BILLING..tbCashAssessment WHERE TransNum > ?"
                          " ORDER BY ItemID"
                        : "SELECT RevenueID, ItemID, Quantity, Amount FROM RADIOLOGY..tbRadioCharge WHERE ChargeID > ?"
                          " ORDER BY ItemID";
        QStringList out;
        for (const db::Row& r : db().query(sql, {since}))
            out << QStringList{r.text("RevenueID"), r.text("ItemID"), QString::number(r.toLongLong("Quantity")),
                               money(r.value("Amount").toDouble())}
                       .join(u'|');
        out.sort(); // as `shown` gives them
        return out;
    }
    // The discount stored since the mark (out-patient entry).
    double storedDiscount(qint64 since)
    {
        return db().scalar("SELECT COALESCE(SUM(d.Amount), 0) FROM RADIOLOGY..tbRadioDiscountSaved d WHERE d.RefNum IN"
                           " (SELECT RefNum FROM RADIOLOGY..tbRadioCharge WHERE ChargeID > ?)",
                           {since})
            .toDouble();
    }
    // The coded lines as the grid shows them, as `stored` gives them.
    static QStringList shown(const Form& f)
    {
        QStringList out;
        for (int l = 1; l <= f.lines->lines(); ++l)
            if (!f.cell(l, Code).trimmed().isEmpty())
                out << QStringList{f.cell(l, Dept).trimmed(), f.cell(l, Code).trimmed(),
                                   QString::number(qint64(valueOf(f.cell(l, Quantity)))), money(valueOf(f.cell(l, Amount)))}
                           .join(u'|');
        out.sort();
        return out;
    }
    // Each line's amount is its quantity times its price, with the STAT
    // mark-up ("+ 100" a line, or a piece) of a line the clerk chose Stat
    // for; the patient's discount (a senior's 20 %) is of the same quantity.
    static void expectLinesAgree(const Form& f)
    {
        double discounts = 0;
        for (int l = 1; l <= f.lines->lines(); ++l) {
            if (f.cell(l, Code).trimmed().isEmpty())
                continue;
            SCOPED_TRACE(l);
            const double price = valueOf(f.cell(l, Price)), quantity = valueOf(f.cell(l, Quantity));
            const bool stat = f.statColumn >= 0 && chosenStat(f.cell(l, f.statColumn));
            const double mark = stat ? (f.statPerPiece ? 100 * quantity : 100) : 0;
            EXPECT_EQ(money(valueOf(f.cell(l, Amount))).toStdString(), money(price * quantity + mark).toStdString());
            if (f.discountColumn >= 0 && f.cell(l, Dept).trimmed() == u"XR") {
                EXPECT_EQ(money(valueOf(f.cell(l, f.discountColumn))).toStdString(),
                          money(0.2 * price * quantity).toStdString());
                discounts += valueOf(f.cell(l, f.discountColumn));
            }
        }
        if (f.discountColumn >= 0) {
            EXPECT_EQ(money(discounts).toStdString(),
                      money(valueOf(f.dialog->findChild<QLineEdit*>("txtDiscount")->text())).toStdString());
        }
    }
    // Save clicked: it saves, and what it stored is what the grid shows
    // (each line's amount its quantity times its price, with its STAT,
    // unless `markedUp` by another kind).
    void expectSavedAsShown(Form& f, bool markedUp = false)
    {
        const QStringList showing = shown(f);
        if (!markedUp)
            expectLinesAgree(f);
        const qint64 since = mark(f);
        double discounts = 0;
        for (int l = 1; f.discountColumn >= 0 && l <= f.lines->lines(); ++l)
            if (!f.cell(l, Code).trimmed().isEmpty())
                discounts += valueOf(f.cell(l, f.discountColumn));
        ui_->clear();
        clickButton(f.save);
        ASSERT_EQ(f.dialog->result(), QDialog::Accepted) << ui_->messages().join(" | ").toStdString();
        EXPECT_EQ(stored(f, since).join(" ; ").toStdString(), showing.join(" ; ").toStdString());
        if (f.discountColumn >= 0) {
            EXPECT_EQ(money(storedDiscount(since)).toStdString(), money(discounts).toStdString());
        }
    }

    static const Kind kForms[4];
};

const Kind WhatIsSeen::kForms[4] = {Kind::InPatient, Kind::OutPatient, Kind::Assessment, Kind::Receivable};

// The ways a clerk leaves a cell.
enum class Way { Enter, Tab, Escape, Arrows, OtherCell, Save, Close };

const char* nameOf(Way w)
{
    switch (w) {
    case Way::Enter:
        return "Enter";
    case Way::Tab:
        return "Tab";
    case Way::Escape:
        return "Escape";
    case Way::Arrows:
        return "arrow keys";
    case Way::OtherCell:
        return "a click on another cell";
    case Way::Save:
        return "a click on Save";
    case Way::Close:
        return "closing the form";
    }
    return "";
}

// Every way of leaving every editable cell of a line, on every form. A line
// takes what was typed only by Enter, through the cell's check and pricing;
// every other way puts the cell's last accepted value back, the editor
// closes and the line, the total and what the save stores are as before.
// Save clicked over a typed cell refuses, naming the line; closing stores
// nothing. What is saved is what the grid shows, and every line's amount is
// its quantity times its price with its mark-up, its discount of the same.
TEST_F(WhatIsSeen, EveryWayOfLeavingACellSavesWhatTheGridShows)
{
    struct Column {
        const char* name;
        int column; // -1: the form's Stat column
        const char* typed;
    };
    const Column columns[] = {{"Dept", Dept, "RD"},       {"Code", Code, "XR002"},       {"Price", Price, "400"},
                              {"Quantity", Quantity, "5"}, {"Amount", Amount, "600"}, {"Stat", -1, ""}};
    const Way ways[] = {Way::Enter, Way::Tab, Way::Escape, Way::Arrows, Way::OtherCell, Way::Save, Way::Close};
    for (const Kind kind : kForms)
        for (const Column& c : columns)
            for (const Way way : ways) [&] {
                const bool list = c.column < 0;
                if (list && (kind == Kind::Assessment || kind == Kind::Receivable))
                    return; // no Stat list on this form
                if (list && way == Way::Arrows)
                    return; // the list's arrows choose; they never leave it
                Form f = open(kind);
                const int column = list ? f.statColumn : c.column;
                SCOPED_TRACE(std::string(f.name) + ", " + c.name + ", " + nameOf(way));
                // The line edited is line 2, looked up last so that its
                // cells are the open ones: a fee's amount, or an exam's.
                if (column == Amount) {
                    examLine(f, 1);
                    feeLine(f, 2);
                } else {
                    f.enterText(1, Code, "XR004");
                    examLine(f, 2);
                }
                ASSERT_EQ(f.cell(2, Code), column == Amount ? "DR006" : "XR001");
                const std::string line1 = f.line(1), line2 = f.line(2);
                const QString total = f.total->text();
                ui_->clear();

                clickCell(f, 2, column);
                QWidget* editor = list ? static_cast<QWidget*>(f.stat) : f.box;
                ASSERT_TRUE(editor->isVisible());
                if (list)
                    key(f.stat, Qt::Key_Up); // "Stat", above "Routine"
                else
                    QTest::keyClicks(f.box, c.typed); // over the selected text
                settle();
                const QString showing = list ? f.stat->currentText() : f.box->text();
                ASSERT_EQ(showing, list ? "Stat" : c.typed);

                const qint64 since = mark(f);
                switch (way) {
                case Way::Enter:
                    key(editor, Qt::Key_Return);
                    break;
                case Way::Tab:
                    key(editor, Qt::Key_Tab);
                    break;
                case Way::Escape:
                    key(editor, Qt::Key_Escape);
                    break;
                case Way::Arrows:
                    key(editor, Qt::Key_Left);
                    key(editor, Qt::Key_Right);
                    key(editor, Qt::Key_Down);
                    break;
                case Way::OtherCell:
                    clickCell(f, 1, Exam);
                    break;
                case Way::Save:
                    clickButton(f.save);
                    break;
                case Way::Close:
                    ui_->answer(ui::Answer::Yes); // "... Exit anyway?"
                    clickButton(f.close);
                    break;
                }

                if (way == Way::Close) {
                    EXPECT_FALSE(f.dialog->isVisible());
                    EXPECT_TRUE(stored(f, since).isEmpty());
                    return;
                }
                if (way == Way::Save) {
                    // Refused, naming the line and what its editor shows; nothing stored.
                    EXPECT_NE(f.dialog->result(), QDialog::Accepted);
                    ASSERT_FALSE(ui_->messages().isEmpty());
                    const QString told = ui_->messages().first();
                    EXPECT_TRUE(told.startsWith("Line 2: its ") && told.contains("shows \"" + showing + "\""))
                        << told.toStdString();
                    EXPECT_TRUE(stored(f, since).isEmpty());
                    EXPECT_EQ(f.line(2), line2);
                    // Escape puts the line's own value back; Save then saves it.
                    key(editor, Qt::Key_Escape);
                    EXPECT_EQ(f.line(2), line2);
                    expectSavedAsShown(f);
                    return;
                }
                if (way == Way::Enter) {
                    // Confirmed through the cell's check and pricing.
                    if (column == Dept) {
                        EXPECT_EQ(f.cell(2, Dept), "RD");
                        EXPECT_TRUE(f.cell(2, Code).isEmpty()); // the exam's code is no doctor
                        EXPECT_TRUE(valueOf(f.cell(2, Amount)) == 0);
                        // The cursor on the doctor: the reader's fee typed in.
                        ASSERT_TRUE(f.box->isVisible());
                        QTest::keyClicks(f.box, "DR006");
                        key(f.box, Qt::Key_Return);
                        QTest::keyClicks(f.box, "500");
                        key(f.box, Qt::Key_Return);
                        EXPECT_EQ(f.cell(2, Code), "DR006");
                        EXPECT_EQ(valueOf(f.cell(2, Amount)), 500);
                    } else if (column == Code) {
                        EXPECT_EQ(f.cell(2, Code), "XR002");
                    } else if (list) {
                        EXPECT_TRUE(chosenStat(f.cell(2, column))) << f.cell(2, column).toStdString();
                    } else {
                        EXPECT_EQ(valueOf(f.cell(2, column)), QString(c.typed).toDouble());
                    }
                    // The cell the cursor went on to is left as it is (a
                    // quantity's box opens with "1").
                    if (f.box->isVisible())
                        key(f.box, Qt::Key_Escape);
                    if (f.stat->isVisible())
                        key(f.stat, Qt::Key_Escape);
                } else {
                    // Put back: the editor closed, the lines and the total as they were.
                    EXPECT_FALSE(editor->isVisible());
                    EXPECT_EQ(f.line(1), line1);
                    EXPECT_EQ(f.line(2), line2);
                    EXPECT_EQ(f.total->text(), total);
                }
                expectSavedAsShown(f);
            }();
}

// A priced exam whose department is changed to a doctor's fee code becomes
// a line of that department: nothing of the exam stays on it, and no fee is
// charged to the exam's code. A fee line whose code is not a doctor's (left
// so, or loaded so) is refused by every save, naming the line; the
// procedure that writes fees refuses it too.
TEST_F(WhatIsSeen, ADepartmentChangedToAFeeCodeChargesNoExamAsADoctor)
{
    for (const Kind kind : kForms) [&] {
        Form f = open(kind);
        SCOPED_TRACE(f.name);
        f.enterText(1, Code, "XR001");
        ASSERT_EQ(f.cell(1, Amount), "350.00");
        clickCell(f, 1, Dept);
        QTest::keyClicks(f.box, "rd");
        key(f.box, Qt::Key_Return);
        EXPECT_EQ(f.cell(1, Dept), "RD");
        EXPECT_TRUE(f.cell(1, Code).isEmpty());
        EXPECT_EQ(valueOf(f.cell(1, Price)), 0);
        EXPECT_EQ(valueOf(f.cell(1, Amount)), 0);
        EXPECT_EQ(valueOf(f.total->text()), 0);

        // The exam's code on the fee line all the same (a line loaded so).
        key(f.box, Qt::Key_Escape);
        f.lines->setCell(1, Code, "XR001");
        f.lines->setCell(1, Price, "350.00");
        f.lines->setCell(1, Quantity, "1");
        f.lines->setCell(1, Amount, "350.00");
        const qint64 since = mark(f);
        ui_->clear();
        clickButton(f.save);
        EXPECT_NE(f.dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(ui_->messages().contains(
            "Line 1: its doctor's fee (RD) is charged to XR001, which is not a doctor. Enter the doctor's code again, "
            "or remove the line."))
            << ui_->messages().join(" | ").toStdString();
        EXPECT_TRUE(stored(f, since).isEmpty());
    }();

    // The procedure that writes a doctor's fee charges only a doctor.
    InPatientEntry e = santos();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    session().gSlipNumXR.clear();
    const QString slip = saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest).lastSlip;
    ASSERT_FALSE(slip.isEmpty());
    const auto fees = [&] { return count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee WHERE RefNum = ?", {slip}); };
    const auto lines = [&] { return count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ?", {slip}); };
    EXPECT_THROW(user().call("RADIOLOGY..spRadio_DoctorCharge",
                             {"I", slip, "260001", "XR001", "350.00", "E1002", "RD", "1"}),
                 db::DbError);
    EXPECT_EQ(fees(), 0);
    EXPECT_EQ(lines(), 1);
    EXPECT_NO_THROW(
        user().call("RADIOLOGY..spRadio_DoctorCharge", {"I", slip, "260001", "DR005", "350.00", "E1002", "RD", "1"}));
    EXPECT_EQ(fees(), 1);
    EXPECT_EQ(lines(), 2);
}

// Every refusal of every cell: the message says why, the line is as it
// was, the editor stays open showing the cell's last accepted value (or
// nothing, on a fresh line), and Save is not blocked by it. On every form.
TEST_F(WhatIsSeen, EveryRefusalShowsTheCellsLastAcceptedValueAndSaveGoesOn)
{
    // An exam whose every rate is 0.
    db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET RateA = 0, RateB = 0, RateC = 0, RateD = 0, RateE = 0"
              " WHERE XrayExamID = 'XR003'");
    // A fresh line 2, the section in its department as the cursor coming
    // on to it writes it.
    const auto exam = [](Form& f) { f.lines->setCell(2, Dept, "XR"); };
    const auto fee = [](Form& f) { feeLine(f, 2); };
    const auto supply = [](Form& f) {
        f.enterText(2, Dept, "XRS");
        f.enterText(2, Code, "100102");
        f.enterText(2, Quantity, "1");
    };
    const auto largest = [](Form& f) {
        f.enterText(1, Price, "9999999950");
        f.lines->setCell(2, Dept, "XR");
    };
    struct Refusal {
        const char* what;
        std::function<void(Form&)> given; // after line 1, chest PA, one of it
        int line, column;                 // column -1: the Stat list
        const char* typed;
        const char* told; // the message's beginning
        const char* shows;
        bool statList = false;
        bool assessed = true; // the assessment refuses it at the cell too
    };
    const Refusal refusals[] = {
        {"an unknown department", exam, 2, Dept, "ZZZ", "Item \"ZZZ\" does not exist.", "XR"},
        {"an unknown exam", exam, 2, Code, "ZZ999", "", ""},
        {"an exam already on the entry", exam, 2, Code, "XR001", "Exam already selected.", ""},
        // The assessment charges the exam's rate as its master holds it;
        // its save refuses a line of no amount.
        {"a zero-priced exam on a fresh line", exam, 2, Code, "XR003", kSkullUnpriced, "", false, false},
        {"a zero-priced exam over a priced one", exam, 1, Code, "XR003", kSkullUnpriced, "XR001", false,
         false},
        {"a doctor not found", fee, 2, Code, "ZZ", "Invalid Code.", "DR006"},
        {"a supply not found", supply, 2, Code, "999999", "Supply not found on file.", "100102"},
        {"an exam beyond what a charge holds", largest, 2, Code, "XR002", "Invalid Amount!", ""},
        {"a price that is no number", exam, 1, Price, "3..5", "Invalid Price!", "350.00"},
        {"a quantity that is no whole number", exam, 1, Quantity, "1.5", "Invalid Quantity!", "1"},
        {"an amount that is no number", fee, 2, Amount, "1..2", "Invalid Amount!", "500.00"},
        {"a Stat choice beyond what a charge holds", largest, 1, -1, "", "Invalid Amount!", "Routine", true},
    };
    for (const Kind kind : kForms)
        for (const Refusal& r : refusals) [&] {
            if (r.statList && (kind == Kind::Assessment || kind == Kind::Receivable))
                return;
            if (!r.assessed && kind == Kind::Assessment)
                return;
            Form f = open(kind);
            SCOPED_TRACE(std::string(f.name) + ", " + r.what);
            f.enterText(1, Code, "XR001");
            r.given(f);
            ASSERT_EQ(f.cell(1, Code), "XR001");
            const int column = r.statList ? f.statColumn : r.column;
            clickCell(f, r.line, column);
            QWidget* editor = r.statList ? static_cast<QWidget*>(f.stat) : f.box;
            ASSERT_TRUE(editor->isVisible());
            const std::string line1 = f.line(1), line2 = f.line(2);
            const QString total = f.total->text();
            ui_->clear();
            if (r.statList)
                key(f.stat, Qt::Key_Up);
            else
                QTest::keyClicks(f.box, r.typed);
            key(editor, Qt::Key_Return);

            const QStringList told = ui_->messages();
            if (*r.told) {
                ASSERT_FALSE(told.isEmpty());
                EXPECT_TRUE(told.last().startsWith(QLatin1String(r.told))) << told.join(" | ").toStdString();
            }
            EXPECT_EQ(f.line(1), line1);
            EXPECT_EQ(f.line(2), line2);
            EXPECT_EQ(f.total->text(), total);
            EXPECT_TRUE(editor->isVisible());
            const QString shows = r.statList ? f.stat->currentText() : f.box->text();
            EXPECT_EQ(shows.toStdString(), r.shows);
            if (!r.statList) {
                EXPECT_EQ(shows, f.cell(r.line, column));
            }
            expectSavedAsShown(f);
        }();
}

// A department typed on a line (its look-up writes the department's name in
// the Exam cell), then a code refused: the line holds no item and no item's
// text, only its department, the Code cell open for the next code. Every
// form's Save then leaves the line out alike and saves the others; none
// refuses the slip over it as an item without its code.
TEST_F(WhatIsSeen, ACodeRefusedAfterATypedDepartmentLeavesTheLineEmptyAndSaveLeavesItOut)
{
    db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET RateA = 0, RateB = 0, RateC = 0, RateD = 0, RateE = 0"
              " WHERE XrayExamID = 'XR003'");
    struct Refusal {
        const char* what;
        const char* dept; // typed on line 2
        const char* typed;
        const char* told; // the message's beginning
        bool assessed = true; // the assessment refuses it at the cell too
        bool largest = false; // line 1 priced near what a charge holds
    };
    const Refusal refusals[] = {
        {"an unknown exam", "XR", "ZZ999", ""},
        {"an exam already on the entry", "XR", "XR001", "Exam already selected."},
        {"a zero-priced exam", "XR", "XR003", kSkullUnpriced, false},
        {"an exam beyond what a charge holds", "XR", "XR002", "Invalid Amount!", true, true},
        {"a doctor not found", "MD", "ZZ", "Invalid Code."},
        {"a supply not found", "XRS", "999999", "Supply not found on file."},
    };
    for (const Kind kind : kForms)
        for (const Refusal& r : refusals) [&] {
            if (!r.assessed && kind == Kind::Assessment)
                return;
            Form f = open(kind);
            SCOPED_TRACE(std::string(f.name) + ", " + r.what);
            f.enterText(1, Code, "XR001");
            if (r.largest)
                f.enterText(1, Price, "9999999950");
            f.enterText(2, Dept, r.dept);
            ASSERT_EQ(f.cell(2, Dept).toStdString(), r.dept);
            clickCell(f, 2, Code);
            ui_->clear();
            QTest::keyClicks(f.box, r.typed);
            key(f.box, Qt::Key_Return);

            const QStringList told = ui_->messages();
            if (*r.told) {
                ASSERT_FALSE(told.isEmpty());
                EXPECT_TRUE(told.last().startsWith(QLatin1String(r.told))) << told.join(" | ").toStdString();
            }
            EXPECT_EQ(f.cell(2, Dept).toStdString(), r.dept);
            EXPECT_EQ(f.cell(2, Code).toStdString(), "");
            EXPECT_EQ(f.cell(2, Exam).toStdString(), "") << f.line(2);
            EXPECT_EQ(valueOf(f.cell(2, Amount)), 0);
            EXPECT_TRUE(f.box->isVisible());
            EXPECT_EQ(f.box->text().toStdString(), "");
            expectSavedAsShown(f);
        }();
}

// Save reads the editor that is open. The box left open over a price while
// the grid's cursor went on to another cell (the clerk clicked the grid
// below its lines and moved with the arrows) is closed by the cell that
// opens, never named by Save; the Stat list's choice not confirmed with
// Enter is named, and saved once confirmed.
TEST_F(WhatIsSeen, SaveReadsTheEditorThatIsOpen)
{
    for (const Kind kind : kForms) [&] {
        Form f = open(kind);
        SCOPED_TRACE(f.name);
        f.enterText(1, Code, "XR001");
        clickCell(f, 1, Price);
        ASSERT_TRUE(f.box->isVisible());
        ASSERT_EQ(f.box->text(), "350.00");
        QWidget* grid = f.view->viewport();
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, QPoint(5, grid->height() - 5));
        settle();
        const int target = f.statColumn >= 0 ? f.statColumn : Exam;
        for (int i = 0; i < 50 && f.view->currentIndex().column() != target; ++i)
            key(f.view, target == Exam ? Qt::Key_Left : Qt::Key_Right);
        ASSERT_EQ(f.view->currentIndex().column(), target);
        key(f.view, Qt::Key_Return);
        EXPECT_FALSE(f.box->isVisible());
        if (f.statColumn >= 0) {
            EXPECT_TRUE(f.stat->isVisible());
        }
        expectSavedAsShown(f);
    }();
    for (const Kind kind : {Kind::InPatient, Kind::OutPatient}) [&] {
        Form f = open(kind);
        SCOPED_TRACE(f.name);
        f.enterText(1, Code, "XR001");
        clickCell(f, 1, f.statColumn);
        key(f.stat, Qt::Key_Up);
        ASSERT_EQ(f.stat->currentText(), "Stat");
        ui_->clear();
        clickButton(f.save);
        EXPECT_NE(f.dialog->result(), QDialog::Accepted);
        ASSERT_FALSE(ui_->messages().isEmpty());
        EXPECT_TRUE(ui_->messages().first().startsWith("Line 1: its Stat shows \"Stat\""))
            << ui_->messages().first().toStdString();
        EXPECT_EQ(f.cell(1, f.statColumn), "Routine");
        key(f.stat, Qt::Key_Return);
        EXPECT_TRUE(chosenStat(f.cell(1, f.statColumn)));
        expectSavedAsShown(f);
    }();
}

// Pictures of an entry form after a refused cell was left with Escape, for
// a person to look at; taken only when TALVIR_SCREENSHOT_DIR names a folder.
TEST_F(WhatIsSeen, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    for (const Kind kind : {Kind::InPatient, Kind::OutPatient}) {
        Form f = open(kind);
        examLine(f, 1);
        clickCell(f, 1, Quantity);
        QTest::keyClicks(f.box, "1.5");
        key(f.box, Qt::Key_Return); // "Invalid Quantity!"
        QTest::keyClicks(f.box, "5");
        key(f.box, Qt::Key_Escape);
        settleForGrab();
        f.dialog->grab().save(dir + QStringLiteral("/entry-%1-escape-after-refusal.png").arg(f.name));
    }
}

// What a Quantity cell takes, on every form, typed and pasted: a whole
// number from 1 up to the exam's Max Qty (chest PA: 5), or up to what a
// quantity holds on a line without a maximum (a supply). A refused quantity
// (beyond the maximum, 0) is told at the cell, naming the maximum where
// the line has one, and the cell and its box keep the last accepted value,
// the line and the total as they were; an accepted one shows as it is read
// and saved.
TEST_F(WhatIsSeen, AQuantityCellTakesAWholeNumberUpToTheExamsMaximumShownAsItIsRead)
{
    db().exec("UPDATE RADIOLOGY..tbBillExamListing SET MaxQty = 5 WHERE ItemID = 'XR001' AND RevenueID = 'XR'");
    const struct {
        const char* what;
        int line; // 1: chest PA; 2: a supply
        const char* typed;
        bool pasted;
        const char* told;
        const char* shows;
    } typed[] = {
        {"beyond the exam's maximum", 1, "14", false, "Quantity should be > 0 and <=  5!", "1"},
        {"none of the exam", 1, "0", false, "Quantity should be > 0 and <=  5!", "1"},
        {"the exam's maximum pasted with zeros before it", 1, "00005", true, "", "5"},
        {"one beyond it", 1, "6", false, "Quantity should be > 0 and <=  5!", "5"},
        {"none of a supply", 2, "0", false, "Invalid Quantity!", "1"},
        {"a supply's quantity pasted between blanks", 2, " 7 ", true, "", "7"},
    };
    for (const Kind kind : kForms) [&] {
        Form f = open(kind);
        SCOPED_TRACE(f.name);
        f.enterText(1, Code, "XR001");
        f.enterText(2, Dept, "XRS");
        f.enterText(2, Code, "100101");
        f.enterText(2, Quantity, "1");
        ASSERT_EQ(f.cell(2, Exam), "X-RAY FILM 14 X 17");
        for (const auto& t : typed) {
            SCOPED_TRACE(t.what);
            clickCell(f, t.line, Quantity);
            ASSERT_TRUE(f.box->isVisible());
            const std::string other = f.line(3 - t.line);
            const std::string before = f.line(t.line);
            const QString total = f.total->text();
            ui_->clear();
            if (t.pasted) {
                QGuiApplication::clipboard()->setText(QLatin1String(t.typed));
                f.box->selectAll();
                f.box->paste();
            } else {
                QTest::keyClicks(f.box, t.typed); // over the selected text
            }
            settle();
            key(f.box, Qt::Key_Return);
            EXPECT_EQ(f.cell(t.line, Quantity).toStdString(), t.shows);
            EXPECT_EQ(f.line(3 - t.line), other);
            if (*t.told) {
                EXPECT_EQ(ui_->messages(), QStringList{QLatin1String(t.told)});
                EXPECT_TRUE(f.box->isVisible());
                EXPECT_EQ(f.box->text().toStdString(), t.shows);
                EXPECT_EQ(f.line(t.line), before);
                EXPECT_EQ(f.total->text(), total);
            } else {
                EXPECT_TRUE(ui_->messages().isEmpty()) << ui_->messages().join(" | ").toStdString();
            }
            expectLinesAgree(f);
            if (f.box->isVisible())
                key(f.box, Qt::Key_Escape);
        }
        expectSavedAsShown(f);
    }();
}

// A click into the Quantity box already open over its cell, the cursor
// moved in it, selects the box's text, as entering the cell does: the 4
// typed after it replaces the "1", never makes 14 of it.
TEST_F(WhatIsSeen, AClickIntoTheOpenQuantityBoxSelectsItsTextSoThatTypingReplacesIt)
{
    db().exec("UPDATE RADIOLOGY..tbBillExamListing SET MaxQty = 5 WHERE ItemID = 'XR001' AND RevenueID = 'XR'");
    for (const Kind kind : kForms) [&] {
        Form f = open(kind);
        SCOPED_TRACE(f.name);
        f.enterText(1, Code, "XR001");
        clickCell(f, 1, Quantity);
        ASSERT_TRUE(f.box->isVisible());
        ASSERT_EQ(f.box->text(), "1");
        ASSERT_TRUE(f.box->hasFocus());
        // The clerk moved the cursor in the box first: nothing is selected
        // any more when the click comes.
        key(f.box, Qt::Key_End);
        ASSERT_FALSE(f.box->hasSelectedText());
        QTest::mouseClick(f.box, Qt::LeftButton, Qt::NoModifier, f.box->rect().center());
        settle();
        QTest::keyClicks(f.box, "4");
        settle();
        EXPECT_EQ(f.box->text().toStdString(), "4");
        ui_->clear();
        key(f.box, Qt::Key_Return);
        EXPECT_TRUE(ui_->messages().isEmpty()) << ui_->messages().join(" | ").toStdString();
        EXPECT_EQ(f.cell(1, Quantity), "4");
        expectSavedAsShown(f);
    }();
}

// What each cell of a line takes is decided by the line itself, never by
// the line looked up last: a doctor's fee counts once and is typed as its
// price or amount; a supply's quantity is typed at the stock card's price;
// a fixed-rate exam whose quantity is not open (lumbosacral APL, 610.00)
// takes nothing typed; chest PA (an open rate and quantity) takes its price
// and quantity, its amount priced. In every order of the four lines on
// every form, each cell of each line opens (or not) by its own line: the
// price, quantity and amount as the line's kind says, every other cell the
// same whatever the order. The cells that open take what is typed, and
// what is saved is what the grid shows.
TEST_F(WhatIsSeen, EveryCellOpensByItsOwnLineInEveryOrder)
{
    db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET FixRate = 'Y' WHERE XrayExamID = 'XR004'");
    enum Line { Fee, Supply, Fixed, Open };
    const char* const names[] = {"fee", "supply", "fixed exam", "open exam"};
    // Whether the price, quantity and amount open, by the kind of line.
    const bool opens[4][3] = {{true, false, true}, {false, true, false}, {false, false, false}, {true, true, false}};
    const auto type = [](Form& f, int line, Line kind) {
        switch (kind) {
        case Fee:
            f.enterText(line, Dept, "MD");
            f.enterText(line, Code, "DR006");
            f.enterText(line, Price, "500");
            break;
        case Supply:
            f.enterText(line, Dept, "XRS");
            f.enterText(line, Code, "100101");
            f.enterText(line, Quantity, "1");
            break;
        case Fixed:
            f.enterText(line, Code, "XR004");
            break;
        case Open:
            f.enterText(line, Code, "XR001");
            break;
        }
    };
    // What a cell that opens is typed, and what the line's price, quantity
    // and amount are afterwards (the supply at its price).
    const std::pair<int, const char*> typed[] = {{Price, "400"}, {Quantity, "3"}, {Amount, "450"}};
    for (const Kind kind : kForms) {
        // Whether a cell other than the price, quantity and amount opened,
        // by the kind of line and the column, as the first order found it.
        std::map<std::pair<int, int>, bool> others;
        std::array<Line, 4> order{Fee, Supply, Fixed, Open};
        do [&] {
            Form f = open(kind);
            std::string named = f.name;
            for (Line l : order)
                named += std::string(", ") + names[l];
            SCOPED_TRACE(named);
            for (int i = 0; i < 4; ++i)
                type(f, i + 1, order[size_t(i)]);
            for (int i = 0; i < 4; ++i) {
                const Line l = order[size_t(i)];
                SCOPED_TRACE(names[l]);
                const int line = i + 1;
                for (int c = 1; c < f.lines->columnCount(); ++c) {
                    if (f.view->isColumnHidden(c) || f.view->columnWidth(c) <= 0)
                        continue;
                    SCOPED_TRACE(f.lines->column(c).caption.toStdString());
                    clickCell(f, line, c);
                    const bool here = f.view->currentIndex() == f.lines->index(line - 1, c);
                    const bool opened =
                        here && (f.box->isVisible() || f.stat->isVisible() ||
                                 f.dialog->findChild<QPushButton*>("cmdFilm")->isVisible());
                    const auto t = std::find_if(std::begin(typed), std::end(typed),
                                                [c](const auto& p) { return p.first == c; });
                    if (t == std::end(typed)) {
                        const auto seen = others.emplace(std::make_pair(int(l), c), opened);
                        EXPECT_EQ(opened, seen.first->second);
                    } else {
                        EXPECT_EQ(opened, opens[l][c - Price]);
                        if (opened) {
                            QTest::keyClicks(f.box, t->second);
                            key(f.box, Qt::Key_Return);
                        }
                    }
                    for (QWidget* w : {static_cast<QWidget*>(f.box), static_cast<QWidget*>(f.stat)})
                        if (w->isVisible())
                            key(w, Qt::Key_Escape);
                }
            }
            for (int i = 0; i < 4; ++i) {
                const Line l = order[size_t(i)];
                SCOPED_TRACE(names[l]);
                const int line = i + 1;
                EXPECT_EQ(f.cell(line, Quantity), l == Supply || l == Open ? "3" : "1");
                const QString price = money(valueOf(f.cell(line, Price)));
                if (l == Fee) {
                    EXPECT_EQ(price, "450.00");
                }
                if (l == Open) {
                    EXPECT_EQ(price, "400.00");
                }
                if (l == Fixed) {
                    EXPECT_EQ(price, "610.00");
                    EXPECT_EQ(money(valueOf(f.cell(line, Amount))), "610.00");
                }
            }
            expectSavedAsShown(f);
        }();
        while (std::next_permutation(order.begin(), order.end()));
    }
}

// A quantity the line kept when its code changes to another exam stays
// while the new exam takes it, its maximum included, and becomes 1 beyond
// it. (Out-patient entry keeps the line's quantity for the new exam; the
// other forms count a new exam once.)
TEST_F(WhatIsSeen, AQuantityKeptForANewExamStaysUpToItsMaximum)
{
    db().exec("UPDATE RADIOLOGY..tbBillExamListing SET MaxQty = 5 WHERE ItemID = 'XR001' AND RevenueID = 'XR'");
    db().exec("UPDATE RADIOLOGY..tbBillExamListing SET MaxQty = 3 WHERE ItemID = 'XR002' AND RevenueID = 'XR'");
    Form f = open(Kind::OutPatient);
    const struct {
        const char* from;
        const char* quantity;
        const char* to;
        const char* kept;
    } changes[] = {
        {"XR001", "3", "XR002", "3"}, // the new exam's maximum
        {"XR002", "2", "XR001", "2"},
        {"XR001", "4", "XR002", "1"}, // one beyond it
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(std::string(c.from) + " x " + c.quantity + " to " + c.to);
        f.enterText(1, Code, c.from);
        f.enterText(1, Quantity, c.quantity);
        ASSERT_EQ(f.cell(1, Quantity), c.quantity);
        f.enterText(1, Code, c.to);
        ASSERT_EQ(f.cell(1, Code), c.to);
        EXPECT_EQ(f.cell(1, Quantity).toStdString(), c.kept);
        expectLinesAgree(f);
    }
    expectSavedAsShown(f);
}

// One setup row gives every form the same beyond-regular-hours rate, a
// fraction as it stands: chest PA (350.00) posted before the section's
// hours is charged and stored alike on the four forms.
TEST_F(WhatIsSeen, EveryFormChargesTheSameFractionalBeyondHoursRate)
{
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET Markup = 0, ERPatientMarkUp = 0, HolidayMarkUp = 0, PMarkUp = 0,"
              " HighestMarkUpLimit = 0, BeyondRegHrsMarkUpOperator = '*', BeyondRegHrsFrom = '08:00:00',"
              " BeyondRegHrsTo = '17:00:00' WHERE RevenueID = 'XR'");
    db().exec("DELETE FROM BUILD_FILE..tbCoHolidays");
    const FixedClock early(QDateTime(QDate(2026, 12, 11), QTime(7, 30))); // a Friday
    const struct {
        const char* rate;
        const char* amount;
    } rates[] = {{"0.25", "437.50"}, {"0.75", "612.50"}, {"1.5", "875.00"}};
    for (const auto& r : rates) {
        SCOPED_TRACE(r.rate);
        db().exec("UPDATE RADIOLOGY..tbRadioSetup SET BeyondRegHrsMarkUp = ? WHERE RevenueID = 'XR'",
                  {QString::fromLatin1(r.rate).toDouble()});
        for (const Kind kind : kForms) [&] {
            Form f = open(kind);
            SCOPED_TRACE(f.name);
            f.enterText(1, Code, "XR001");
            EXPECT_EQ(f.cell(1, Price), "350.00");
            EXPECT_EQ(f.cell(1, Amount).toStdString(), r.amount);
            expectSavedAsShown(f, true);
        }();
    }
}

// A quantity the cell took that the exam's maximum no longer allows (the
// exam build lowered its Max Qty meanwhile) is refused by every form's
// save, through the procedure that charges it: nothing is written, the form
// stays open as typed, and the quantity typed again within the maximum is
// saved.
TEST_F(WhatIsSeen, EverySaveRefusesAQuantityBeyondTheExamsMaximum)
{
    for (const Kind kind : kForms) [&] {
        db().exec("UPDATE RADIOLOGY..tbBillExamListing SET MaxQty = 5 WHERE ItemID = 'XR001' AND RevenueID = 'XR'");
        Form f = open(kind);
        SCOPED_TRACE(f.name);
        f.enterText(1, Code, "XR001");
        clickCell(f, 1, Quantity);
        QTest::keyClicks(f.box, "5");
        key(f.box, Qt::Key_Return);
        ASSERT_EQ(f.cell(1, Quantity), "5");
        if (f.box->isVisible())
            key(f.box, Qt::Key_Escape);
        db().exec("UPDATE RADIOLOGY..tbBillExamListing SET MaxQty = 3 WHERE ItemID = 'XR001' AND RevenueID = 'XR'");
        const qint64 since = mark(f);
        ui_->clear();
        clickButton(f.save);
        EXPECT_NE(f.dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(stored(f, since).isEmpty());
        EXPECT_TRUE(ui_->messages().join(" | ").contains("Exam XR001 takes a quantity of at most 3"))
            << ui_->messages().join(" | ").toStdString();
        EXPECT_EQ(f.cell(1, Quantity), "5");
        clickCell(f, 1, Quantity);
        QTest::keyClicks(f.box, "3");
        key(f.box, Qt::Key_Return);
        if (f.box->isVisible())
            key(f.box, Qt::Key_Escape);
        expectSavedAsShown(f);
    }();
}

} // namespace
