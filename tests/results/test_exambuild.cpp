/*
 * Checks exam maintenance at three depths: the rules as plain functions, the save and list calls
 * against the test database, and the form driven by a scripted user. The database tests save an
 * entry, then read it back through the loaders or by direct query. The form tests hand a script to
 * onModal, which runs once display() opens the form, and check the stored rows after display()
 * returns. Order matters inside a test, because an accepted new exam takes the next code of its
 * section: the first in X-RAY is XR006, the second XR007.
 */
#include "lookups/clsloadexam.h"
#include "platform/base/money.h"
#include "results/exambuildrules.h"
#include "results/frmexambuild.h"
#include "results_fixture.h"
#include "support/refusal.h"
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <limits>

using namespace talvir;
using namespace talvir::test;

namespace {

// Adds to the shared fixture a save context, a ready exam entry and short readers for stored
// supplies and grid cells. Tests of the pure rules use the plain ExamBuildRules suite instead,
// since they need neither database nor form.
class ExamBuild : public ResultsFixture {
  protected:
    // The section is read from the session at each call, so a test that enters another section
    // must do so before asking for the context. E1001 is the employee the update log is then
    // expected to name.
    results::ExamSaveContext context() const { return {session().gSectionRevenueId, session().gSectionCode, "E1001"}; }

    // Builds an entry that passes every check yet carries values the save has to convert: a
    // grouped rate, a blank rate, a padded film code and fractional supply quantities. Each call
    // returns a separate copy, so a test can change its own freely.
    static results::ExamEntry newExam()
    {
        results::ExamEntry e;
        // The code NEW asks the save to draw a real one. Putting an existing code here, as the
        // edit tests do, turns the same entry into an edit.
        e.examCode = "NEW";
        e.examName = "CHEST APICOLORDOTIC";
        e.sectionId = "XR";
        // The rates run from A to E. Rate C, "1,500.50", must come back as 1500.5, and the blank
        // rate D as 0.
        e.rates = {"400", "440", "1,500.50", "", "600"};
        e.openQuantity = true;
        e.maxQty = "3";
        e.classLetter = "A";
        e.formatId = "";
        // The spaces are deliberate: the settings and the film table are both expected to hold "1"
        // after the save.
        e.filmCode = " 1 ";
        e.revenueCode = "XRS";
        e.locationId = "CSR";
        e.inventoryCode = "XRS01";
        e.supplies = {
            {"XRS", "100101", "X-RAY FILM 14 X 17", "2.5", "CSR", "XRS01"},
            {"XRS", "100104", "EXAMINATION GLOVES (PAIR)", "3.5", "CSR", "XRS01"},
            {"XRS", "", "X-RAY SUPPLIES", "1", "CSR", "XRS01"}, // no item: an empty line, left out
        };
        return e;
    }

    // Joins each stored supply into one line, such as "XRS|100101|X-RAY FILM 14 X 17|2|CSR|XRS01",
    // so that a whole list is compared at once. The order of the rows counts in that comparison,
    // and an exam without supplies gives an empty list.
    QStringList storedSupplies(const QString& revenue, const QString& exam)
    {
        QStringList rows;
        for (const auto& s : results::loadDefaultSupplies(db(), revenue, exam))
            rows << QStringList{s.department, s.code, s.name, s.quantity, s.location, s.inventoryCode}.join("|");
        return rows;
    }

    static QTableWidget* supplyGrid(QWidget* form) { return child<QTableWidget>(form, "grdSupplies"); }
    // The exam's section typed and confirmed with Enter.
    static void pickSection(QWidget* form, const QString& code)
    {
        // Enter is the step that looks the code up and fills the section's name. Typing replaces
        // whatever code the box held before, so this also works on a box already filled.
        auto* section = child<QLineEdit>(form, "txtSectionID");
        typeInto(section, code);
        pressKey(section, Qt::Key_Return);
    }
    // Rows count from 0 but columns from 1: cell(grid, 0, 2) reads item (0, 1), the supply code.
    // The grid's own setCurrentCell and currentColumn count both from 0, so the two styles must
    // not be mixed. A cell without an item reads as empty text.
    static QString cell(QTableWidget* grid, int row, int column)
    {
        const QTableWidgetItem* item = grid->item(row, column - 1);
        return item ? item->text() : QString();
    }
};

TEST(ExamBuildRules, SupplyQuantitiesGoToTheNearestWholeNumberWithHalvesToEven)
{
    // 2.5 lies halfway and goes to the even 2, while 3.5 goes to the even 4 and 0.5 to 0. Text
    // that does not begin with a number gives 0, and "12abc" keeps its leading 12.
    const std::pair<const char*, const char*> cases[] = {
        {"2.5", "2"}, {"3.5", "4"}, {"0.5", "0"}, {"1.49", "1"}, {"7", "7"}, {"", "0"}, {"abc", "0"}, {"12abc", "12"},
    };
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(results::storedSupplyQuantity(typed), stored) << typed;
}

TEST(ExamBuildRules, ASaveIsCheckedBeforeAnythingIsWritten)
{
    // This entry must pass as it stands, because each case below copies it and spoils one thing. A
    // refusal can then come only from that change. Its rates also show what is allowed: a group
    // comma, a blank, a bare ".5" and the highest amount.
    results::ExamEntry e;
    e.examCode = "XR001";
    e.sectionId = "XR";
    e.maxQty = "1";
    e.rates = {"1,250.50", "350", "", ".5", "9,999,999,999.99"};
    EXPECT_FALSE(results::checkExam(e));
    // Without an open quantity the maximum is one, whatever its box holds.
    results::ExamEntry once = e;
    once.maxQty.clear();
    EXPECT_FALSE(results::checkExam(once));

    // The change is a function rather than a finished entry, so a case states only how it differs
    // from the good one. The message is compared in full and the field on its own.
    struct Case {
        const char* what;
        std::function<void(results::ExamEntry&)> change;
        const char* message;
        results::ExamRefusal::Field field;
    };
    const Case cases[] = {
        {"nothing selected", [](auto& x) { x.examCode.clear(); }, "Please select an exam first.",
         results::ExamRefusal::None},
        {"an open quantity's empty maximum",
         [](auto& x) {
             // The quantity has to be opened first. With it closed the maximum is not checked, and
             // the empty box would pass, as the entry called once has just shown.
             x.openQuantity = true;
             x.maxQty.clear();
         },
         "Maximum Quantity should be of type NUMERIC.", results::ExamRefusal::MaxQty},
        {"an open quantity's maximum in words",
         [](auto& x) {
             // Text that is no number at all gets the NUMERIC message, the same as an empty box.
             // Input that reads as a number but is no whole count in range gets the other message,
             // which quotes what was typed.
             x.openQuantity = true;
             x.maxQty = "two";
         },
         "Maximum Quantity should be of type NUMERIC.", results::ExamRefusal::MaxQty},
        // The maximum is read as every quantity is: a whole count in digits alone.
        {"an open quantity's maximum a fraction",
         [](auto& x) {
             x.openQuantity = true;
             x.maxQty = "2.5";
         },
         "Maximum Quantity \"2.5\" should be a whole number from 0 to 32767, in digits alone.",
         results::ExamRefusal::MaxQty},
        {"an open quantity's maximum below nothing",
         [](auto& x) {
             x.openQuantity = true;
             x.maxQty = "-5";
         },
         "Maximum Quantity \"-5\" should be a whole number from 0 to 32767, in digits alone.",
         results::ExamRefusal::MaxQty},
        {"an open quantity's maximum beyond a quantity",
         [](auto& x) {
             // 1e400 is larger than a double can hold. It must still get the message about the
             // range, not the one about text that is no number.
             x.openQuantity = true;
             x.maxQty = "1e400";
         },
         "Maximum Quantity \"1e400\" should be a whole number from 0 to 32767, in digits alone.",
         results::ExamRefusal::MaxQty},
        {"an open quantity's maximum grouped",
         [](auto& x) {
             // This breaks the rule twice: the comma is not a digit, and 32768 is one past the
             // highest quantity.
             x.openQuantity = true;
             x.maxQty = "32,768";
         },
         "Maximum Quantity \"32,768\" should be a whole number from 0 to 32767, in digits alone.",
         results::ExamRefusal::MaxQty},
        {"a rate in words", [](auto& x) { x.rates[2] = "free"; }, "Rate C should be of type NUMERIC.",
         results::ExamRefusal::Rate},
        // What the money boxes refuse, a rate refuses too: never "1,2.50" saved as 12.50.
        {"a rate grouped wrongly", [](auto& x) { x.rates[0] = "1,2.50"; },
         "Rate A \"1,2.50\" is not an amount: write it as 1,250.50 (thousands in threes, at most two places, up to "
         "9,999,999,999.99).",
         results::ExamRefusal::Rate},
        {"a rate more exact than the cent", [](auto& x) { x.rates[1] = "12.345"; },
         "Rate B \"12.345\" is not an amount: write it as 1,250.50 (thousands in threes, at most two places, up to "
         "9,999,999,999.99).",
         results::ExamRefusal::Rate},
        {"a rate beyond a charge", [](auto& x) { x.rates[4] = "10,000,000,000"; },
         "Rate E \"10,000,000,000\" is not an amount: write it as 1,250.50 (thousands in threes, at most two places, "
         "up to 9,999,999,999.99).",
         results::ExamRefusal::Rate},
        {"no section", [](auto& x) { x.sectionId = " "; },
         "Please enter the exam's section: pick it with the \"...\" button.", results::ExamRefusal::Section},
        {"a name longer than its column", [](auto& x) { x.examName = QString(101, u'A'); },
         "The exam name is longer than 100 characters.", results::ExamRefusal::Name},
        {"a supply without its location",
         [](auto& x) {
             // The first supply is complete and the second has no location, so the message must
             // name the second one. That shows the check goes on past the first row and tells the
             // user which row to mend.
             x.supplies = {{"XRS", "100101", "X-RAY FILM 14 X 17", "1", "CSR", "XRS01"},
                           {"XRS", "100105", "GAUZE PAD 4 X 4", "1", "", ""}};
         },
         "The supply GAUZE PAD 4 X 4 (100105) has no stock location. Pick the item again from its location, or "
         "remove the row.",
         results::ExamRefusal::Supply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps one case's damage out of the next.
        results::ExamEntry x = e;
        c.change(x);
        const auto refusal = results::checkExam(x);
        // The refusal is dereferenced just below, so the test has to stop here if there is none.
        // The remaining cases are then not run, and the trace tells which case failed.
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(refusal->field, c.field);
    }
}

// The third argument is the number of rows in the grid. Leaving the quantity of row 0 out of 2
// leads to the department of row 1, while leaving it in row 1, the last, asks for a row to be
// appended.
TEST(ExamBuildRules, TheSuppliesGridMovesDepartmentCodeQuantityThenTheNextRow)
{
    EXPECT_EQ(results::nextSupplyCell(0, results::kDepartment, 2).column, results::kCode);
    EXPECT_EQ(results::nextSupplyCell(0, results::kCode, 2).column, results::kQuantity);
    const auto next = results::nextSupplyCell(0, results::kQuantity, 2);
    EXPECT_EQ(next.row, 1);
    EXPECT_EQ(next.column, results::kDepartment);
    EXPECT_FALSE(next.appendRow);
    EXPECT_TRUE(results::nextSupplyCell(1, results::kQuantity, 2).appendRow);

    // The filter returns the key to enter, which may differ from the one pressed, or 0 to drop it.
    // Codes are raised to capitals; a quantity takes digits and a sign but no letters.
    EXPECT_EQ(results::filterSupplyKey(results::kCode, 'a'), 'A');
    EXPECT_EQ(results::filterSupplyKey(results::kQuantity, 'x'), 0);
    EXPECT_EQ(results::filterSupplyKey(results::kQuantity, '+'), '+');
    EXPECT_EQ(results::filterSupplyKey(results::kQuantity, '7'), '7');
}

TEST_F(ExamBuild, ANewExamIsStoredUnderItsRealCodeWithItsSuppliesInOneStep)
{
    // The save returns the code it drew, and the checks below must use that one, since the entry
    // itself still says NEW.
    const QString code = results::saveExam(db(), newExam(), context());
    EXPECT_EQ(code, "XR006");

    clsLoadExam exam;
    exam.LoadExam(code);
    // Stops the test when the exam is missing, because the values compared below would then mean
    // nothing.
    ASSERT_TRUE(exam.Found());
    EXPECT_EQ(exam.Exam(), "CHEST APICOLORDOTIC");
    EXPECT_EQ(exam.Section(), "X-RAY");
    EXPECT_DOUBLE_EQ(exam.RateC(), 1500.5);
    EXPECT_DOUBLE_EQ(exam.RateD(), 0);
    EXPECT_EQ(exam.Status(), "A");
    EXPECT_FALSE(exam.FixRate());

    // Halves go to the even number; a row without an item is left out.
    EXPECT_EQ(storedSupplies("XR", code), (QStringList{"XRS|100101|X-RAY FILM 14 X 17|2|CSR|XRS01",
                                                       "XRS|100104|EXAMINATION GLOVES (PAIR)|4|CSR|XRS01"}));
    // Supplies belong under the drawn code. A row left under NEW would show that they were written
    // before the code was known and never moved.
    EXPECT_TRUE(storedSupplies("XR", "NEW").isEmpty());

    const results::ExamSettings more = results::loadExamSettings(db(), "XRAY", "XR", code);
    ASSERT_TRUE(more.found);
    EXPECT_TRUE(more.openQuantity);
    EXPECT_EQ(more.maxQuantity, "3");
    EXPECT_EQ(more.filmCode, "1");
    EXPECT_EQ(more.filmName, "14 X 17");
    // Request entry reads the open quantity from the section's listing.
    EXPECT_EQ(db().scalar("SELECT OpenQuantity FROM RADIOLOGY..tbBillExamListing WHERE ItemID = ? AND RevenueID = 'XR'",
                          {code})
                  .toInt(),
              1);
    EXPECT_EQ(db().scalar("SELECT FilmCode FROM RADIOLOGY..tbBuildInvDefaultFilm WHERE ExamID = ?", {code}).toString(),
              "1");
    // The save touches several tables but is logged once, with the employee and section taken from
    // the context.
    EXPECT_EQ(updateLog(), QStringList{"E1001|XRAY|SAVE/ADD/EDIT EXAM"});

    // The next new exam gets the next code.
    EXPECT_EQ(results::saveExam(db(), newExam(), context()), "XR007");
}

TEST_F(ExamBuild, AnEditRewritesTheExamAndAFailedSaveLeavesNothing)
{
    results::ExamEntry e = newExam();
    // An existing code makes this an edit, so the save must return the same code and draw none.
    e.examCode = "XR001";
    e.active = false;
    e.classLetter.clear();
    e.openQuantity = false;
    e.maxQty = "1";
    // One supply stands for the whole list. The check after the save expects this row alone under
    // XR001, so a save replaces an exam's supplies rather than adding to them.
    e.supplies = {{"XRS", "100102", "X-RAY FILM 10 X 12", "1", "CSR", "XRS01"}};
    EXPECT_EQ(results::saveExam(db(), e, context()), "XR001");
    EXPECT_EQ(storedSupplies("XR", "XR001"), QStringList{"XRS|100102|X-RAY FILM 10 X 12|1|CSR|XRS01"});
    clsLoadExam exam;
    exam.LoadExam("XR001");
    EXPECT_EQ(exam.Status(), "I");
    EXPECT_EQ(exam.Classification(), "A"); // no class stored reads as an exam
    EXPECT_FALSE(results::loadExamSettings(db(), "XRAY", "XR", "XR001").openQuantity);

    // An exam the master does not hold: nothing of the save stays.
    e.examCode = "XR999";
    // The entry still carries a supply here. A save that wrote supplies before finding that the
    // exam is missing, and did not take them back, would leave a row under XR999 for the next
    // check to find.
    EXPECT_THROW(results::saveExam(db(), e, context()), db::DbError);
    EXPECT_TRUE(storedSupplies("XR", "XR999").isEmpty());
    // The one line comes from the successful edit above. The failed save must leave no trace in
    // the log either.
    EXPECT_EQ(updateLog().size(), 1);
}

// The save's procedure holds what the form holds: called directly by a clerk
// holding the exam master's right alone, an exam without its section, or
// with a rate the money boxes refuse (as text, or as a number beyond a charge
// or finer than the cent), is refused, naming the section or the rate, and
// nothing is written, no exam code drawn.
TEST_F(ExamBuild, TheSaveProcedureRefusesNoSectionAndARateThatIsNoAmount)
{
    givenEmployee("E7201", "examclerk", "s3cret", {11}, "|12|");
    // The calls go through the clerk's own connection and straight to the procedure, past the form
    // and checkExam. Any refusal seen here therefore comes from the database side.
    const auto clerk = connectAs("E7201");
    // The order is the procedure's own: index 3 is the section and 4 to 8 are rates A to E, which
    // is what the argument numbers in the cases refer to. Text and numbers are mixed on purpose,
    // as the accepted save at the end must take both.
    const QVariantList exam{"XR", "NEW", "SKULL SERIES", "XR", "1250.50", 350.0, "", 0.5, "9999999999.99", "A", "A",
                            "",   "1"};
    // Takes the exam master, the billing listing and the default films as one text. Each query has
    // a fixed order, so two snapshots differ only when the data does.
    const auto stored = [&] {
        return rowsAsText(db(), {"SELECT * FROM BUILD_FILE..tbCoXrayExam ORDER BY XrayExamID",
                                 "SELECT * FROM RADIOLOGY..tbBillExamListing ORDER BY ItemID, RevenueID",
                                 "SELECT * FROM RADIOLOGY..tbBuildInvDefaultFilm ORDER BY RevenueID, ExamID"});
    };
    const std::string before = stored();
    const QString beyond = "is not an amount from 0.00 to 9,999,999,999.99, to the cent.";
    // Each case replaces one argument of the good call. An empty, a blank and a null section must
    // all give the same message, while an unknown one is named. A refused rate is quoted as the
    // procedure received it, so the number 1e10 appears as 10000000000.
    const struct {
        int argument;
        QVariant value;
        QString message;
    } cases[] = {
        {3, "", "An exam needs its section."},
        {3, "  ", "An exam needs its section."},
        {3, QVariant(), "An exam needs its section."},
        {3, "ZZ", "The section \"ZZ\" does not exist."},
        {4, "1,2.50", "Rate A \"1,2.50\" " + beyond},
        {5, "12.345", "Rate B \"12.345\" " + beyond},
        {6, "10,000,000,000", "Rate C \"10,000,000,000\" " + beyond},
        {7, "-5", "Rate D \"-5\" " + beyond},
        {8, "1e3", "Rate E \"1e3\" " + beyond},
        {8, "FREE", "Rate E \"FREE\" " + beyond},
        // A rate handed as a number holds the same: within a charge, to the cent.
        {4, 12.345, "Rate A \"12.345\" " + beyond},
        {5, -1.0, "Rate B \"-1\" " + beyond},
        {6, 1e10, "Rate C \"10000000000\" " + beyond},
        {7, std::numeric_limits<double>::quiet_NaN(), "Rate D \"nan\" " + beyond},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        QVariantList args = exam;
        args[c.argument] = c.value;
        // The full message is compared, so a call refused for some other reason, such as a missing
        // right, fails the test as well.
        EXPECT_EQ(refusalOf([&] { clerk->call("RADIOLOGY..spRadio_SaveExamBuild", args); }), c.message);
    }
    EXPECT_EQ(stored(), before);

    // Amounts as text and as numbers, to the cent, are stored as they are;
    // the refused saves drew no code.
    EXPECT_EQ(clerk->call("RADIOLOGY..spRadio_SaveExamBuild", exam).first().text("ExamID"), "XR006");
    // Read through the fixture's connection, not the clerk's, and by column name, so the test does
    // not depend on the order of the columns.
    const db::Row r = db().query("SELECT * FROM BUILD_FILE..tbCoXrayExam WHERE XrayExamID = 'XR006'").first();
    QStringList rates;
    // Money writes two places, so the blank rate C, stored as zero, reads "0.00". The highest
    // amount has twelve digits, few enough for a double to carry to the cent.
    for (const char* rate : {"RateA", "RateB", "RateC", "RateD", "RateE"})
        rates << Money::fromDouble(r.toDouble(QLatin1String(rate))).toString();
    EXPECT_EQ(rates, (QStringList{"1250.50", "350.00", "0.00", "0.50", "9999999999.99"}));
    EXPECT_EQ(r.text("SectionID"), "XR");
}

TEST_F(ExamBuild, BillingListExamsStayInTheirSection)
{
    // Must come before context() is called, which takes the section from the session at that
    // moment.
    enterSection("MRI");
    results::ExamEntry e = newExam();
    e.examName = "MRI CERVICAL SPINE";
    e.sectionId = "MR";
    e.supplies.clear();
    const QString code = results::saveExam(db(), e, context());
    EXPECT_EQ(code, "MR003");
    // The MRI listing is kept in BILLING, while the X-RAY tests find theirs in RADIOLOGY. Rows
    // there are told apart by RevenueID together with the code, so both have to match.
    EXPECT_EQ(db().scalar("SELECT RevenueID FROM BILLING..tbBillExamListing WHERE ItemID = ?", {code}).toString(),
              "MR");
    const db::Result list = db().call("RADIOLOGY..spRadio_ViewExams", {"MR", "A", "MRI C"});
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().text("Code"), "MR003");
    // The same code in another section of the list is not touched.
    db().exec(
        "INSERT INTO BILLING..tbBillExamListing (ItemID, RevenueID, Exam, Status) VALUES ('MR003', 'MM', 'X', 'A')");
    // With the drawn code in place of NEW the same entry becomes an edit. It must change the MR
    // row and leave the MM row, which has the same code, with its name X.
    e.examCode = "MR003";
    e.examName = "MRI CERVICAL SPINE PLAIN";
    results::saveExam(db(), e, context());
    EXPECT_EQ(db().scalar("SELECT Exam FROM BILLING..tbBillExamListing WHERE ItemID = 'MR003' AND RevenueID = 'MM'")
                  .toString(),
              "X");
}

TEST_F(ExamBuild, TheListFollowsTheSearchAndTheStatus)
{
    // Returns the codes in the order the procedure lists them, for X-RAY only. The arguments are
    // the status letter and the search text.
    auto codes = [&](const char* status, const char* text) {
        QStringList c;
        for (const db::Row& r : db().call("RADIOLOGY..spRadio_ViewExams", {"XR", status, text}))
            c << r.text("Code");
        return c;
    };
    // The search text may match the name, as here, or the code, as in the next check, where lower
    // case finds XR004 too.
    EXPECT_EQ(codes("A", "CHEST"), (QStringList{"XR001", "XR002"}));
    EXPECT_EQ(codes("A", "xr004"), QStringList{"XR004"});
    // The list's captions are its column names, as written on either backend.
    EXPECT_EQ(db().call("RADIOLOGY..spRadio_ViewExams", {"XR", "A", "CHEST"}).columnNames(),
              (QStringList{"Code", "Examination"}));
    // Only the exam master is changed, so the list must take its status from there. XR002 then
    // leaves the active list and is the only one in the inactive list, where an empty search text
    // finds whatever has that status.
    db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET Status = 'I' WHERE XrayExamID = 'XR002'");
    EXPECT_EQ(codes("A", "CHEST"), QStringList{"XR001"});
    EXPECT_EQ(codes("I", ""), QStringList{"XR002"});
}

TEST_F(ExamBuild, TheFormLoadsAnExamWithItsSuppliesAndSavesIt)
{
    session().gFilm = true;
    // The script is only registered here and runs inside display() below. It captures the test's
    // locals by reference, which is sound because display() is called before the test ends.
    ui_->onModal("frmExamBuild", [&](QWidget* form) {
        EXPECT_EQ(child<QLabel>(form, "Label6")->text(), "Exam Maintenance ( X-RAY SECTION )");
        auto* tabs = child<QTabWidget>(form, "tabBuild");
        EXPECT_EQ(tabs->currentIndex(), 0);
        // The tabs are the list at 0, Add / Edit at 1 and Supplies at 2. Supplies starts out
        // closed.
        EXPECT_FALSE(tabs->isTabEnabled(2));
        auto* list = child<QTableWidget>(form, "grdTable");
        EXPECT_EQ(list->rowCount(), 5);

        auto* search = child<QLineEdit>(form, "txtSearch");
        typeInto(search, "chest");
        EXPECT_EQ(search->text(), "CHEST");
        EXPECT_EQ(list->rowCount(), 2);
        // The search has cut the list to XR001 and XR002, so row 1 is XR002. Without the search
        // the row would still have to be counted in the full list.
        list->setCurrentCell(1, 0);
        click(child<QPushButton>(form, "cmdEdit"));
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(child<QLineEdit>(form, "txtExamID")->text(), "XR002");
        EXPECT_EQ(child<QLineEdit>(form, "txtRateA")->text(), "520");
        EXPECT_EQ(child<QLineEdit>(form, "txtRateB")->text(), "572");
        EXPECT_TRUE(child<QRadioButton>(form, "optClass_0")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(form, "chkQuantity")->isChecked());
        EXPECT_EQ(child<QLineEdit>(form, "txtMaxQty")->text(), "1");
        EXPECT_FALSE(child<QLineEdit>(form, "txtMaxQty")->isEnabled());
        auto* grid = supplyGrid(form);
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(cell(grid, 0, 2), "100101");
        EXPECT_EQ(cell(grid, 0, 4), "2");

        typeInto(child<QLineEdit>(form, "txtRateA"), "530.75");
        // The tick is what opens the maximum box, which has to happen before the 4 is typed.
        click(child<QCheckBox>(form, "chkQuantity"));
        EXPECT_TRUE(child<QLineEdit>(form, "txtMaxQty")->isEnabled());
        typeInto(child<QLineEdit>(form, "txtMaxQty"), "4");
        // The type buttons follow the letters: optClass_0 is A, optClass_1 is B and optClass_2 is
        // C, which the loader must return after the save.
        click(child<QRadioButton>(form, "optClass_2"));
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "The entry has been saved.");
        EXPECT_EQ(tabs->currentIndex(), 0);
        // A save ends the entry: the code box is emptied and the list tab comes back, so later
        // steps must select an exam again.
        EXPECT_TRUE(child<QLineEdit>(form, "txtExamID")->text().isEmpty());
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    frmExamBuild::display();
    EXPECT_EQ(modals("frmExamBuild"), 1);
    clsLoadExam exam;
    exam.LoadExam("XR002");
    EXPECT_DOUBLE_EQ(exam.RateA(), 530.75);
    EXPECT_EQ(exam.Classification(), "C");
    const results::ExamSettings more = results::loadExamSettings(db(), "XRAY", "XR", "XR002");
    EXPECT_TRUE(more.openQuantity);
    EXPECT_EQ(more.maxQuantity, "4");
    // The supplies were loaded but not touched, and saving must write them back unchanged, the
    // quantity 2 included.
    EXPECT_EQ(storedSupplies("XR", "XR002"), QStringList{"XRS|100101|X-RAY FILM 14 X 17|2|CSR|XRS01"});
    EXPECT_EQ(actionLog(), "Enter Exam Build Form; Click Edit; Click Save; Exit Exam Build Form; "
                           "Exit Exam Build Form; ");
}

// Open Quantity starts off, with its maximum "1" shut: a new exam is saved at
// once, charged once a line; an open quantity asks for its maximum.
TEST_F(ExamBuild, ANewExamRightAfterOpeningIsChargedOnceALineUnlessItsQuantityIsOpen)
{
    ui_->onModal("frmExamBuild", [&](QWidget* form) {
        click(child<QPushButton>(form, "cmdNew"));
        EXPECT_EQ(child<QLineEdit>(form, "txtExamID")->text(), "NEW");
        EXPECT_TRUE(child<QCheckBox>(form, "chkActive")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(form, "chkQuantity")->isChecked());
        EXPECT_EQ(child<QLineEdit>(form, "txtMaxQty")->text(), "1");
        EXPECT_FALSE(child<QLineEdit>(form, "txtMaxQty")->isEnabled());
        typeInto(child<QLineEdit>(form, "txtExam"), "SKULL SERIES");
        pickSection(form, "XR");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "The entry has been saved.");

        click(child<QPushButton>(form, "cmdNew"));
        typeInto(child<QLineEdit>(form, "txtExam"), "SKULL SERIES, EACH VIEW");
        pickSection(form, "XR");
        click(child<QCheckBox>(form, "chkQuantity"));
        child<QLineEdit>(form, "txtMaxQty")->clear();
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "Maximum Quantity should be of type NUMERIC.");
        // The refusal must come before anything is written, so no supply may be left under the
        // placeholder code.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbBuildSupplies WHERE ExamID = 'NEW'").toInt(), 0);
        // The box lets the fraction be typed and the save refuses it. The entry stays open after
        // each refusal, which lets the test correct the maximum and save without starting again.
        typeInto(child<QLineEdit>(form, "txtMaxQty"), "2.5");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(),
                  "Maximum Quantity \"2.5\" should be a whole number from 0 to 32767, in digits alone.");
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbBillExamListing WHERE MaxQty = 2.5").toInt(), 0);
        child<QLineEdit>(form, "txtMaxQty")->clear();
        typeInto(child<QLineEdit>(form, "txtMaxQty"), "4");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "The entry has been saved.");
        // Cancel with nothing selected asks nothing.
        const int asked = int(ui_->messages().size());
        click(child<QPushButton>(form, "cmdCancel"));
        EXPECT_EQ(int(ui_->messages().size()), asked);
        return result(form);
    });
    frmExamBuild::display();
    EXPECT_EQ(db().scalar("SELECT Exam FROM BUILD_FILE..tbCoXrayExam WHERE XrayExamID = 'XR006'").toString(),
              "SKULL SERIES");
    // XR006 was saved with its quantity untouched and XR007 with it open. The second code also
    // shows that the two refused saves between them used up none.
    for (const auto& [code, open, most] : {std::tuple{"XR006", false, "1"}, std::tuple{"XR007", true, "4"}}) {
        const results::ExamSettings more = results::loadExamSettings(db(), "XRAY", "XR", code);
        EXPECT_EQ(more.openQuantity, open) << code;
        EXPECT_EQ(more.maxQuantity, most) << code;
    }
}

// A new exam's Save shows the code it got: in the Exam Code box while the
// message says it was saved, then as the row chosen in the listings.
TEST_F(ExamBuild, ANewExamsSaveShowsTheCodeItGot)
{
    ui_->onModal("frmExamBuild", [&](QWidget* form) {
        auto* code = child<QLineEdit>(form, "txtExamID");
        QString shownUnderTheMessage;
        // The code has to be read while the message is up, because the box is emptied once the
        // save is done. A check after the click would come too late.
        ui_->watchMessages([&](const ui::ScriptedUi::Call& c) {
            if (c.text == "The entry has been saved.")
                shownUnderTheMessage = code->text();
        });
        click(child<QPushButton>(form, "cmdNew"));
        EXPECT_EQ(code->text(), "NEW");
        typeInto(child<QLineEdit>(form, "txtExam"), "SKULL SERIES");
        pickSection(form, "XR");
        click(child<QPushButton>(form, "cmdSave"));
        // The watcher refers to locals of this script, so it is removed before they go out of
        // scope.
        ui_->watchMessages({});
        EXPECT_EQ(ui_->messages().last(), "The entry has been saved.");
        EXPECT_EQ(shownUnderTheMessage, "XR006");
        auto* list = child<QTableWidget>(form, "grdTable");
        const int chosen = list->currentRow();
        // currentRow is -1 when no row is chosen, and a row may lack an item. Either gives empty
        // text here, so the check fails with a readable difference instead of crashing.
        EXPECT_EQ(chosen >= 0 && list->item(chosen, 0) ? list->item(chosen, 0)->text() : QString(), "XR006");
        return result(form);
    });
    frmExamBuild::display();
    EXPECT_EQ(db().scalar("SELECT Exam FROM BUILD_FILE..tbCoXrayExam WHERE XrayExamID = 'XR006'").toString(),
              "SKULL SERIES");
}

// What the Add / Edit and Supplies tabs show: each box's text or tick and
// whether it takes input, one line a control.
QStringList entryBoxes(QWidget* form)
{
    // Gives lines such as "txtMaxQty '1' off". The lines follow the order of the widgets, so lists
    // are meant to be compared within one form, before and after some action.
    QStringList boxes;
    auto* tabs = child<QTabWidget>(form, "tabBuild");
    for (int tab : {1, 2})
        for (QWidget* w : tabs->widget(tab)->findChildren<QWidget*>()) {
            const QString state = w->isEnabled() ? QStringLiteral("on") : QStringLiteral("off");
            // Text boxes are tried first, then buttons that can be ticked, then grids. Labels and
            // plain push buttons match none of these and add no line.
            if (auto* box = qobject_cast<QLineEdit*>(w))
                boxes << QStringLiteral("%1 '%2' %3").arg(w->objectName(), box->text(), state);
            else if (auto* tick = qobject_cast<QAbstractButton*>(w); tick && tick->isCheckable())
                boxes << QStringLiteral("%1 %2 %3").arg(w->objectName(), tick->isChecked() ? "ticked" : "clear", state);
            else if (auto* grid = qobject_cast<QTableWidget*>(w)) {
                // The cells are joined row after row, with empty text for a missing item. An added
                // blank row therefore shows as a difference too.
                QStringList cells;
                for (int r = 0; r < grid->rowCount(); ++r)
                    for (int c = 0; c < grid->columnCount(); ++c)
                        cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
                boxes << QStringLiteral("%1 [%2]").arg(w->objectName(), cells.join(u'|'));
            }
        }
    return boxes;
}

// The Add / Edit tab opened straight after the screen opens shows what New
// shows: Active ticked, Open Quantity off with its maximum "1" shut, no type.
TEST_F(ExamBuild, TheAddEditTabRightAfterOpeningShowsANewExamsBoxes)
{
    ui_->onModal("frmExamBuild", [&](QWidget* form) {
        child<QTabWidget>(form, "tabBuild")->setCurrentIndex(1);
        const QStringList opened = entryBoxes(form);
        EXPECT_TRUE(child<QCheckBox>(form, "chkActive")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(form, "chkQuantity")->isChecked());
        EXPECT_EQ(child<QLineEdit>(form, "txtMaxQty")->text(), "1");
        EXPECT_FALSE(child<QLineEdit>(form, "txtMaxQty")->isEnabled());
        click(child<QPushButton>(form, "cmdNew"));
        QStringList fresh = entryBoxes(form);
        // New writes NEW into the code box, the one difference allowed. Swapping it for the empty
        // text lets all the other boxes be compared exactly.
        fresh.replaceInStrings("txtExamID 'NEW'", "txtExamID ''");
        EXPECT_EQ(opened, fresh);
        return result(form);
    });
    frmExamBuild::display();
}

// Cancel over an exam being edited asks before its changes are dropped, No
// the default and no key typed ahead answering it: No keeps the exam on the
// tab as it was, Yes drops it and goes back to the list.
TEST_F(ExamBuild, CancelAsksBeforeDroppingAnEditNoTheDefault)
{
    ui_->onModal("frmExamBuild", [&](QWidget* form) {
        auto* list = child<QTableWidget>(form, "grdTable");
        list->setCurrentCell(0, 0);
        click(child<QPushButton>(form, "cmdEdit"));
        auto* tabs = child<QTabWidget>(form, "tabBuild");
        EXPECT_EQ(tabs->currentIndex(), 1);
        const QString exam = child<QLineEdit>(form, "txtExamID")->text();
        EXPECT_FALSE(exam.isEmpty());
        typeInto(child<QLineEdit>(form, "txtRateA"), "999");
        // Read back from the box rather than assumed, so the check after Cancel compares with what
        // the box really held.
        const QString typed = child<QLineEdit>(form, "txtRateA")->text();
        // Forgets earlier messages, so that lastMessage can only be the question this Cancel asks.
        ui_->clear();
        click(child<QPushButton>(form, "cmdCancel")); // the default answer
        const auto asked = ui_->lastMessage();
        // With no message recorded, value_or supplies an empty call and the comparisons fail
        // instead of reading an empty optional.
        EXPECT_EQ(asked.value_or(ui::ScriptedUi::Call{}).text,
                  "Current entry will not be saved! Do you want to continue?");
        EXPECT_EQ(asked.value_or(ui::ScriptedUi::Call{}).defaultButton, ui::Answer::No) << "Enter keeps the entry";
        EXPECT_TRUE(asked.value_or(ui::ScriptedUi::Call{}).settles) << "a key typed ahead answers it";
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(child<QLineEdit>(form, "txtExamID")->text(), exam);
        EXPECT_EQ(child<QLineEdit>(form, "txtRateA")->text(), typed);

        // The answer is queued for the next question, so it must be given before the click that
        // asks it.
        ui_->answer(ui::Answer::Yes);
        click(child<QPushButton>(form, "cmdCancel"));
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_TRUE(child<QLineEdit>(form, "txtExamID")->text().isEmpty());
        return result(form);
    });
    frmExamBuild::display();
}

// New starts every box as a new exam has it, the state of the screen's
// first opening, whatever was saved or loaded before: a second exam saved
// without touching Open Quantity, its maximum or the type is stored charged
// once a line, never with the first one's open quantity of 5.
TEST_F(ExamBuild, NewStartsEveryBoxAsAtTheOpeningWhateverWasSavedOrLoadedBefore)
{
    session().gFilm = true;
    ui_->onModal("frmExamBuild", [&](QWidget* form) {
        click(child<QPushButton>(form, "cmdNew"));
        // The reference for the comparisons below, taken before anything has been saved or loaded
        // in this form.
        const QStringList fresh = entryBoxes(form);
        typeInto(child<QLineEdit>(form, "txtExam"), "SKULL SERIES, EACH VIEW");
        pickSection(form, "XR");
        typeInto(child<QLineEdit>(form, "txtRateA"), "700");
        click(child<QCheckBox>(form, "chkQuantity"));
        child<QLineEdit>(form, "txtMaxQty")->clear();
        typeInto(child<QLineEdit>(form, "txtMaxQty"), "5");
        click(child<QRadioButton>(form, "optClass_1"));
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "The entry has been saved.");

        click(child<QPushButton>(form, "cmdNew"));
        EXPECT_EQ(entryBoxes(form), fresh) << "after a save";
        typeInto(child<QLineEdit>(form, "txtExam"), "CHEST LATERAL");
        pickSection(form, "XR");
        typeInto(child<QLineEdit>(form, "txtRateA"), "700");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "The entry has been saved.");

        // An exam with its type, quantity, format, film and supplies
        // loaded for editing, then New.
        auto* list = child<QTableWidget>(form, "grdTable");
        // The row is found by its code, so the test does not depend on where the list places a
        // newly saved exam.
        for (int row = 0; row < list->rowCount(); ++row)
            if (list->item(row, 0)->text() == "XR006")
                list->setCurrentCell(row, 0);
        click(child<QPushButton>(form, "cmdEdit"));
        // Makes sure the open quantity was really loaded. Otherwise New would have nothing to
        // clear and the next comparison would prove little.
        EXPECT_TRUE(child<QCheckBox>(form, "chkQuantity")->isChecked());
        click(child<QPushButton>(form, "cmdNew"));
        EXPECT_EQ(entryBoxes(form), fresh) << "after an edit";
        list->setCurrentCell(0, 0); // XR001, with its film and supplies
        click(child<QPushButton>(form, "cmdEdit"));
        click(child<QPushButton>(form, "cmdNew"));
        EXPECT_EQ(entryBoxes(form), fresh) << "after an exam with supplies";
        return result(form);
    });
    frmExamBuild::display();
    // The type is read straight from the table. clsLoadExam returns A for an exam without a stored
    // class, which would hide the empty type expected for XR007.
    const auto stored = [&](const char* exam) {
        const results::ExamSettings more = results::loadExamSettings(db(), "XRAY", "XR", exam);
        return QStringLiteral("%1 open %2 max %3 type '%4'")
            .arg(QLatin1String(exam), more.openQuantity ? "yes" : "no", more.maxQuantity,
                 db().scalar("SELECT Classification FROM BUILD_FILE..tbCoXrayExam WHERE XrayExamID = ?",
                             {QString::fromLatin1(exam)})
                     .toString());
    };
    EXPECT_EQ(stored("XR006"), "XR006 open yes max 5 type 'B'");
    EXPECT_EQ(stored("XR007"), "XR007 open no max 1 type ''");
}

// Bad data is refused at the box: a name longer than its column does not fit,
// letters never reach a rate, and a section code that names no section is
// said so on Enter and refuses the save.
TEST_F(ExamBuild, TheBoxesRefuseALongNameLettersInARateAndAnUnknownSection)
{
    ui_->onModal("frmExamBuild", [&](QWidget* form) {
        click(child<QPushButton>(form, "cmdNew"));
        typeInto(child<QLineEdit>(form, "txtMaxQty"), "1");
        auto* name = child<QLineEdit>(form, "txtExam");
        typeInto(name, QString(120, u'S'));
        EXPECT_EQ(name->text(), QString(100, u'S'));
        // The box filters single keys, not the finished text. Letters and the minus sign are
        // dropped, so "-40" leaves 40, while digits, commas and points stay, even in "3.2.1",
        // which is left for the save to judge.
        const std::pair<const char*, const char*> rates[] = {
            {"12a.5b", "12.5"}, {"1,500.75", "1,500.75"}, {"-40", "40"}, {"FREE", ""}, {"3.2.1", "3.2.1"}};
        for (const auto& [typed, held] : rates) {
            typeInto(child<QLineEdit>(form, "txtRateA"), typed);
            EXPECT_EQ(child<QLineEdit>(form, "txtRateA")->text(), held) << typed;
        }
        // Replaces the last sample, "3.2.1", with a proper amount, so that the saves below turn on
        // the section alone.
        typeInto(child<QLineEdit>(form, "txtRateA"), "450");

        auto* section = child<QLineEdit>(form, "txtSectionID");
        typeInto(section, "ZZ");
        pressKey(section, Qt::Key_Return);
        EXPECT_EQ(ui_->messages().last(), "The section \"ZZ\" does not exist. Pick a section with the \"...\" button.");
        EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Warning);
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "The section \"ZZ\" does not exist. Pick a section with the \"...\" button.");
        // The refusal puts the user back in the box that needs correcting.
        EXPECT_EQ(form->focusWidget(), section);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbCoXrayExam").toInt(), 5);

        // A section picked, then its code edited by hand, is no longer that section.
        typeInto(section, "XR");
        pressKey(section, Qt::Key_Return);
        EXPECT_EQ(child<QLineEdit>(form, "txtSection")->text(), "X-RAY");
        // No Enter follows this time. Typing alone must clear the old name, and the save must
        // judge the code now in the box, not the section found earlier.
        typeInto(section, "XQ");
        EXPECT_EQ(child<QLineEdit>(form, "txtSection")->text(), "");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "The section \"XQ\" does not exist. Pick a section with the \"...\" button.");

        typeInto(section, "XR");
        pressKey(section, Qt::Key_Return);
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "The entry has been saved.");
        return result(form);
    });
    frmExamBuild::display();
    EXPECT_EQ(db().scalar("SELECT Exam FROM BUILD_FILE..tbCoXrayExam WHERE XrayExamID = 'XR006'").toString(),
              QString(100, u'S'));
    EXPECT_EQ(db().scalar("SELECT SectionID FROM BUILD_FILE..tbCoXrayExam WHERE XrayExamID = 'XR006'").toString(),
              "XR");
}

// A rate typed as the money reader refuses it and an exam without its
// section are refused by the save, the box named and focused, nothing
// written.
TEST_F(ExamBuild, ASaveRefusesARateThatIsNoAmountAndAnExamWithoutItsSection)
{
    const int exams = db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbCoXrayExam").toInt();
    ui_->onModal("frmExamBuild", [&](QWidget* form) {
        click(child<QPushButton>(form, "cmdNew"));
        typeInto(child<QLineEdit>(form, "txtMaxQty"), "1");
        typeInto(child<QLineEdit>(form, "txtExam"), "CHEST LORDOTIC");
        auto* section = child<QLineEdit>(form, "txtSectionID");
        typeInto(section, "XR");
        pressKey(section, Qt::Key_Return);
        auto* rateA = child<QLineEdit>(form, "txtRateA");
        typeInto(rateA, "1,2.50"); // typed: the box keeps every key, the save refuses
        EXPECT_EQ(rateA->text(), "1,2.50");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_TRUE(ui_->messages().last().startsWith("Rate A \"1,2.50\" is not an amount"))
            << ui_->messages().last().toStdString();
        EXPECT_EQ(form->focusWidget(), rateA);

        // With the rate now a proper amount, the empty section is the only thing left to refuse.
        rateA->setText("1,250.50");
        section->clear();
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "Please enter the exam's section: pick it with the \"...\" button.");
        EXPECT_EQ(form->focusWidget(), section);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbCoXrayExam").toInt(), exams);
        return result(form);
    });
    frmExamBuild::display();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbCoXrayExam").toInt(), exams);
}

TEST_F(ExamBuild, TheSuppliesGridWorksFromTheKeyboard)
{
    ui_->onModal("frmExamBuild", [&](QWidget* form) {
        // Qt gives focus only to a visible widget in the active window. The steps below depend on
        // focus events and on the editor being visible, so the form is shown and activated first.
        form->show();
        QApplication::setActiveWindow(form);
        click(child<QPushButton>(form, "cmdNew"));
        auto* tabs = child<QTabWidget>(form, "tabBuild");
        tabs->setCurrentIndex(2);
        // The section has one stock revenue code: the box fills itself.
        child<QLineEdit>(form, "txtRevenueID")->setFocus();
        EXPECT_EQ(child<QLineEdit>(form, "txtRevenueID")->text(), "XRS");
        EXPECT_EQ(child<QLineEdit>(form, "txtRevenue")->text(), "X-RAY SUPPLIES");

        auto* grid = supplyGrid(form);
        grid->setFocus();
        // The grid reports a change only when the current cell really changes. Going to column 1
        // first makes the move to column 0 count even if that cell was already current.
        grid->setCurrentCell(0, 1);
        grid->setCurrentCell(0, 0);
        auto* editor = child<QLineEdit>(form, "txtEntry");
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(cell(grid, 0, 1), "XRS");
        // Enter on the department fills in its name and location and moves on to the code, the
        // step nextSupplyCell describes.
        pressKey(editor, Qt::Key_Return);
        EXPECT_EQ(cell(grid, 0, 3), "X-RAY SUPPLIES");
        EXPECT_EQ(cell(grid, 0, 5), "CSR");
        EXPECT_EQ(grid->currentColumn(), 1); // the code
        typeInto(editor, "100103");
        pressKey(editor, Qt::Key_Return);
        EXPECT_EQ(cell(grid, 0, 3), "X-RAY FILM 8 X 10");
        EXPECT_EQ(grid->currentColumn(), 3); // the quantity, set to 1
        EXPECT_EQ(cell(grid, 0, 4), "1");
        // The x is dropped by the key filter and the 2 reaches the cell at once, before Enter is
        // pressed.
        typeInto(editor, "x2");
        EXPECT_EQ(cell(grid, 0, 4), "2");
        // Row 0 is the last row, so Enter on its quantity appends a row and carries the department
        // XRS into it.
        pressKey(editor, Qt::Key_Return);
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(cell(grid, 1, 1), "XRS");

        // A name is looked up through the supply list of the department's location.
        pressKey(editor, Qt::Key_Return);
        // The choice is prepared before the name is entered, since the supply list opens during
        // the Enter that follows.
        pickFirstRow();
        typeInto(editor, "gau");
        pressKey(editor, Qt::Key_Return);
        EXPECT_EQ(cell(grid, 1, 2), "100105");
        EXPECT_EQ(cell(grid, 1, 3), "GAUZE PAD 4 X 4");
        // An unknown numeric code is refused and the editor stays.
        grid->setCurrentCell(0, 1);
        typeInto(editor, "999999");
        pressKey(editor, Qt::Key_Return);
        EXPECT_EQ(ui_->messages().last(), "Supply not found on file.");
        EXPECT_EQ(grid->currentColumn(), 1);
        typeInto(editor, "100103");
        pressKey(editor, Qt::Key_Escape);
        EXPECT_FALSE(editor->isVisible());

        tabs->setCurrentIndex(1);
        typeInto(child<QLineEdit>(form, "txtExam"), "PORTABLE CHEST");
        typeInto(child<QLineEdit>(form, "txtMaxQty"), "1");
        pickSection(form, "XR");
        click(child<QPushButton>(form, "cmdSave"));
        return result(form);
    });
    frmExamBuild::display();
    // Both rows are stored in grid order. The first keeps its quantity 2 despite the refused code,
    // and the second has the 1 set when its item was picked.
    EXPECT_EQ(storedSupplies("XR", "XR006"),
              (QStringList{"XRS|100103|X-RAY FILM 8 X 10|2|CSR|XRS01", "XRS|100105|GAUZE PAD 4 X 4|1|CSR|XRS01"}));
}

} // namespace
