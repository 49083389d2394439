/*
 * These tests drive the fetal form's window against the demo database: they open a request, type
 * into the widgets, save, verify or print, and then read the tables back. The fixture finds the
 * requests by hospital number and offers a lookup keyed by request and revenue, so a test can
 * compare two revenues' rows under one request number. Window checks and table checks are paired,
 * because a value can look right on screen and still land in the wrong column or row. The last
 * test needs neither window nor fixture and checks the worklist's choice of form as a table of
 * cases.
 */
#include "common/session.h"
#include "forms/fetalform.h"
#include "forms/formdescription.h"
#include "forms/formrules.h"
#include "forms/frmstructuredform.h"
#include "formsfixture.h"
#include "support/fixture.h"
#include "worklist/worklistopen.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextEdit>

// The fetal form of the revenue "NY": its requests and results lie in the
// master tables that other revenues share, so every statement of its open
// and save keeps to the revenue's rows; the worklist opens it for any
// request of the revenue.

namespace talvir::test {

using forms::frmStructuredForm;

// The base does the opening and the database work. This class adds the form's description, the
// requests and the row lookup that takes the revenue as well as the number.
class FetalFormFixture : public DemoFormsFixture {
  protected:
    FetalFormFixture() : DemoFormsFixture(kUltrasound) {}
    void SetUp() override
    {
        // The base is set up first because the lookups rely on what it prepares. The order of the
        // hospital numbers fixes the indexes the tests use: requests_[0] is H000580, a new study,
        // and requests_[2] is H000582, the draft.
        DemoFormsFixture::SetUp();
        for (const char* hosp : {"H000580", "H000581", "H000582"})
            requests_ << requestOf(hosp);
    }
    // The description is dereferenced at once, so frmFetal must be among the described forms
    // before a test here can run.
    static const forms::FormDescription& fetal() { return *forms::describedForm("frmFetal"); }
    QPointer<frmStructuredForm> open(const QString& request) { return DemoFormsFixture::open(fetal(), request); }
    // The master tables' row of a revenue.
    QVariant master(const char* table, const char* revenue, const QString& request, const QString& column)
    {
        // Column and table are pasted into the SQL text, while request and revenue are bound as
        // parameters. That is why a caller can pass count(*) as the column and get 0 when no row
        // matches. Pass only literals from the tests as the first two.
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..%2 WHERE RequestNum = ? AND RevenueID = ?")
                               .arg(column, QLatin1String(table)),
                           {request, QLatin1String(revenue)});
    }
    // Another revenue's request of the same number in the shared tables,
    // with a draft of its own.
    void anotherRevenuesRows(const QString& request)
    {
        // The values are chosen to differ from what the fetal save writes, so a statement that
        // forgets the revenue shows up: swfin is X here against Y, and SaveCount stays 1 against
        // 2.
        db().exec("INSERT INTO RADIOLOGY..tbRequestMaster (RequestNum, RevenueID, HospNum, Code, Description, swfin)"
                  " VALUES (?, 'P4', 'H000001', 'P4001', 'PET SCAN', 'X')",
                  {request});
        db().exec("INSERT INTO RADIOLOGY..tbResultMaster (RequestNum, RevenueID, HospNum, ItemCode, Interpretation,"
                  " PlainText, RadiologistID, Radtech, SaveCount, EditCount) VALUES (?, 'P4', 'H000001', 'P4001',"
                  " 'Their text.', 'Their text.', 'DR001', 'T01', 1, 0)",
                  {request});
    }

    QStringList requests_; // the demo's fetal studies: new, new, draft
};

TEST_F(FetalFormFixture, EveryStatementKeepsToTheRevenuesRowsOfTheSharedTables)
{
    const QString request = requests_[0];
    // The foreign rows go in before the window opens, so the open is tested against them as well
    // as the save.
    anotherRevenuesRows(request);
    auto w = open(request);
    EXPECT_EQ(w->txtHospitalNo->text(), "H000580");
    EXPECT_TRUE(w->txtRemarks->toPlainText().isEmpty()) << "the other revenue's result is not this request's";
    // The ampersand is part of the text Qt returns; it marks the shortcut letter.
    EXPECT_EQ(w->cmdPrint1->text(), "Verify/&Print");
    typeInto(child<QLineEdit>(w, "txtResult_0"), "24");
    typeInto(child<QLineEdit>(w, "txtResult_1"), "3");
    // Only the second box is ticked, so the two tick columns must end up different and a swap
    // between them would be noticed.
    child<QCheckBox>(w, "chkResult_1")->setChecked(true);
    w->txtRemarks->setPlainText("Normal fetal intracranial anatomy.");
    w->txtRadioID->setText("DR003");
    w->txtRadiologist->setText("LIZA TAN");
    click(w->cmdSave);
    ASSERT_TRUE(gone(w)) << ui_->messages().join('|').toStdString();

    // Verified from a new window: the verify date goes to the revenue's row alone.
    auto again = open(request);
    EXPECT_EQ(child<QLineEdit>(again, "txtResult_0")->text(), "24");
    EXPECT_TRUE(child<QCheckBox>(again, "chkResult_1")->isChecked());
    EXPECT_EQ(again->txtRemarks->toPlainText(), "Normal fetal intracranial anatomy.");
    // This has to come before the click, which needs the verifier. The row then carries E1005 as
    // VerifyByID.
    verifierTyped();
    click(again->cmdSaveVerify);
    ASSERT_TRUE(gone(again)) << ui_->messages().join('|').toStdString();

    EXPECT_EQ(master("tbResultMaster", "NY", request, "PlainText").toString(), "Normal fetal intracranial anatomy.");
    EXPECT_FALSE(master("tbResultMaster", "NY", request, "VerifyDate").isNull());
    EXPECT_EQ(master("tbResultMaster", "NY", request, "VerifyByID").toString(), "E1005");
    // The plain save and the verifying save each count, which gives 2, while the history below
    // holds one row for the two of them.
    EXPECT_EQ(master("tbResultMaster", "NY", request, "SaveCount").toInt(), 2);
    EXPECT_EQ(master("tbRequestMaster", "NY", request, "swfin").toString(), "Y");
    EXPECT_EQ(master("tbResultMasterHistory", "NY", request, "count(*)").toInt(), 1);
    // The request number is enough here, since the foreign rows were added to the two master
    // tables only.
    EXPECT_EQ(db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request}), "V");
    // The other revenue's rows stand as they were.
    EXPECT_TRUE(master("tbResultMaster", "P4", request, "VerifyDate").isNull());
    EXPECT_TRUE(master("tbResultMaster", "P4", request, "VerifyByID").isNull());
    EXPECT_EQ(master("tbResultMaster", "P4", request, "PlainText").toString(), "Their text.");
    EXPECT_EQ(master("tbResultMaster", "P4", request, "Radtech").toString(), "T01");
    EXPECT_EQ(master("tbResultMaster", "P4", request, "SaveCount").toInt(), 1);
    EXPECT_EQ(master("tbRequestMaster", "P4", request, "swfin").toString(), "X");
    EXPECT_EQ(master("tbResultMasterHistory", "P4", request, "count(*)").toInt(), 0);
    // The boxes and the two ticks, in the revenue's positional row.
    const db::Row row = db().query("SELECT Result1, Result2, Result37, Result38, FormCode FROM RADIOLOGY..tbResultTables"
                                   " WHERE Requestnum = ? AND Revenueid = 'NY'",
                                   {request})
                            .first();
    // Box names count from 0 and columns from 1, so txtResult_0 is Result1 and txtResult_1 is
    // Result2. The ticks follow the 36 values: chkResult_0 is Result37 and chkResult_1 is
    // Result38. An unticked box is stored as 0, not left empty.
    EXPECT_EQ(row.text("Result1"), "24");
    EXPECT_EQ(row.text("Result2"), "3");
    EXPECT_EQ(row.text("Result37"), "0");
    EXPECT_EQ(row.text("Result38"), "1");
    EXPECT_EQ(row.text("FormCode"), "NY");
}

// The further values Result3 to Result36 are boxes of the second page, the
// ticks keep columns of their own after them, and the second doctor and the
// technologist are picked on rows of their own and saved with the result.
TEST_F(FetalFormFixture, ItsThirtySixValuesAndItsSecondDoctorAndTechnologistAreSaved)
{
    const QString request = requests_[0];
    auto w = open(request);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->tabResult->tabText(1), "PART II");
    // The boxes 0 to 35 stand for Result1 to Result36. A missing one stops the test here, with its
    // index in the message.
    for (int k = 0; k < 36; ++k)
        ASSERT_TRUE(w->findChild<QLineEdit*>(QString("txtResult_%1").arg(k))) << k;
    typeInto(child<QLineEdit>(w, "txtResult_0"), "24");
    typeInto(child<QLineEdit>(w, "txtResult_2"), "5.2");
    typeInto(child<QLineEdit>(w, "txtResult_35"), "normal");
    // The first box is ticked this time, the reverse of the test above, so between them both tick
    // columns are seen as 1 and as 0.
    child<QCheckBox>(w, "chkResult_0")->setChecked(true);
    w->txtRadioID->setText("DR003");
    w->txtRadiologist->setText("LIZA TAN");
    // Both rows are shown, their codes are not.
    auto* second = child<QLineEdit>(w, "txtRadTech");
    auto* tech = child<QLineEdit>(w, "txtNucTechName");
    // isVisibleTo asks whether the field would show if the window were shown, so the answer does
    // not depend on which tab page is in front.
    EXPECT_TRUE(second->isVisibleTo(w));
    EXPECT_TRUE(tech->isVisibleTo(w));
    EXPECT_FALSE(child<QLineEdit>(w, "txtRadTechID")->isVisibleTo(w));
    EXPECT_FALSE(child<QLineEdit>(w, "txtNucTechID")->isVisibleTo(w));
    // The technologist through the rad-tech picker, searched with the row's text.
    typeInto(tech, "VIL");
    // The handler is registered before the click that brings up the picker. The text VIL narrows
    // the list to one row, which is made current before it is selected.
    ui_->onModal("frmSearchRadTech", [&](QWidget* picker) {
        auto* grid = child<QTableWidget>(picker, "grdSelect");
        EXPECT_EQ(grid->rowCount(), 1);
        grid->setCurrentCell(0, 1);
        click(child<QPushButton>(picker, "cmdSelect"));
        return 1;
    });
    click(child<QPushButton>(w, "Command1"));
    EXPECT_EQ(child<QLineEdit>(w, "txtNucTechID")->text(), "RT006");
    EXPECT_EQ(tech->text(), "VILLAR, JANINE ONG");
    // The second doctor is set directly, without a picker. The code is what the later checks
    // follow; the name only has to be non-empty after reopening.
    child<QLineEdit>(w, "txtRadTechID")->setText("DR001");
    second->setText("picked");
    // A picture is taken only when the environment variable names a directory; otherwise the block
    // is skipped and the checks are the same.
    if (const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR"); !dir.isEmpty()) {
        w->resize(1366, 740);
        w->tabResult->setCurrentIndex(1);
        settleForGrab();
        w->grab().save(dir + "/fetal-01-second-page.png");
    }
    click(w->cmdSave);
    ASSERT_TRUE(gone(w)) << ui_->messages().join('|').toStdString();

    const db::Row row = db().query("SELECT Result1, Result3, Result36, Result37, Result38 FROM RADIOLOGY..tbResultTables"
                                   " WHERE Requestnum = ? AND Revenueid = 'NY'",
                                   {request})
                            .first();
    EXPECT_EQ(row.text("Result1"), "24");
    EXPECT_EQ(row.text("Result3"), "5.2");
    EXPECT_EQ(row.text("Result36"), "normal");
    EXPECT_EQ(row.text("Result37"), "1");
    EXPECT_EQ(row.text("Result38"), "0");
    // The field names and the columns run crosswise: the code in txtNucTechID is saved as Radtech,
    // and the one in txtRadTechID as CoRadiologistID.
    EXPECT_EQ(master("tbResultMaster", "NY", request, "Radtech").toString(), "RT006");
    EXPECT_EQ(master("tbResultMaster", "NY", request, "CoRadiologistID").toString(), "DR001");

    // Opened again: the values, the tick and both rows as saved.
    auto again = open(request);
    EXPECT_EQ(child<QLineEdit>(again, "txtResult_2")->text(), "5.2");
    EXPECT_EQ(child<QLineEdit>(again, "txtResult_35")->text(), "normal");
    EXPECT_TRUE(child<QCheckBox>(again, "chkResult_0")->isChecked());
    EXPECT_EQ(child<QLineEdit>(again, "txtNucTechID")->text(), "RT006");
    // The reopened name is shorter than the picked one, VILLAR, JANINE against VILLAR, JANINE ONG,
    // so the two must not be compared with each other.
    EXPECT_EQ(child<QLineEdit>(again, "txtNucTechName")->text(), "VILLAR, JANINE");
    EXPECT_EQ(child<QLineEdit>(again, "txtRadTechID")->text(), "DR001");
    EXPECT_FALSE(child<QLineEdit>(again, "txtRadTech")->text().isEmpty());
}

TEST_F(FetalFormFixture, TheDemoDraftOpensAndPreviewsWithTheRevenue)
{
    auto w = open(requests_[2]);
    EXPECT_EQ(w->txtHospitalNo->text(), "H000582");
    EXPECT_EQ(child<QLineEdit>(w, "txtResult_0")->text(), "24");
    EXPECT_EQ(child<QLineEdit>(w, "txtResult_1")->text(), "3");
    EXPECT_TRUE(child<QCheckBox>(w, "chkResult_0")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(w, "chkResult_1")->isChecked());
    EXPECT_EQ(w->txtRadioID->text(), "DR003");
    EXPECT_EQ(w->txtRemarks->toPlainText(), "Middle cerebral artery Doppler within normal limits for age.");
    // The report values are built from the database without the window, and before the print
    // click, so they come from the draft as it was stored.
    const forms::OpenedForm opened = forms::openForm(db(), fetal(), requests_[2]);
    const QVariantList values = forms::reportValues(fetal(), opened, "E1005", "LIZA TAN");
    // The size is asserted first because the next lines index into the list.
    ASSERT_EQ(values.size(), 5);
    EXPECT_EQ(values[1].toString(), requests_[2]);
    EXPECT_EQ(values[3].toString(), "NY");
    click(w->cmdPrint1);
    EXPECT_TRUE(gone(w)) << ui_->messages().join('|').toStdString();
    EXPECT_EQ(ui_->modalCount("frmReport"), 1);
    EXPECT_EQ(master("tbResultMaster", "NY", requests_[2], "SaveCount").toInt(), 2);
}

// The worklist opens the fetal form for any request of the revenue, before
// its other rules; a request of another revenue follows them.
TEST(FetalFormOpening, TheWorklistOpensItForEveryRequestOfTheRevenue)
{
    using Kind = worklist::TemplateChoice::Kind;
    const QDateTime after(QDate(2023, 1, 5), QTime(9, 0));
    const QDateTime before(QDate(2020, 1, 5), QTime(9, 0));
    struct Case {
        const char* item;
        QDateTime date;
        const char* site;
        const char* templateCode;
        const char* revenue;
        worklist::TemplateChoice choice;
    };
    // The NY cases vary one thing at a time: blanks around the revenue, another item with template
    // code AB, and an early date with another site. The US cases show the contrast: AB leads to
    // the gynecologic form, the template code NY still reaches the fetal form, and an empty code
    // falls to plain result entry.
    const Case cases[] = {
        {"NY001", after, "ANY", "", "NY", {Kind::Structured, "frmFetal"}},
        {"NY001", after, "ANY", "", " NY ", {Kind::Structured, "frmFetal"}},
        {"154", after, "ANY", "AB", "NY", {Kind::Structured, "frmFetal"}},
        {"NY001", before, "QUOLT", "", "NY", {Kind::Structured, "frmFetal"}},
        {"US003", after, "ANY", "AB", "US", {Kind::Structured, "frmGYNECOLOGIC"}},
        {"US003", after, "ANY", "NY", "US", {Kind::Structured, "frmFetal"}},
        {"US003", after, "ANY", "", "US", {Kind::ResultEntry, "frmResultEntry"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + "/" + c.revenue);
        EXPECT_EQ(worklist::chooseTemplate(QLatin1String(c.item), c.date, QLatin1String(c.site),
                                           QLatin1String(c.templateCode), {}, QLatin1String(c.revenue)),
                  c.choice);
    }
}

} // namespace talvir::test
