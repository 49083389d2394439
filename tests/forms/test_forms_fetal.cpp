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
#include <QTextEdit>

// The fetal form of the revenue "NY": its requests and results lie in the
// master tables that other revenues share, so every statement of its open
// and save keeps to the revenue's rows; the worklist opens it for any
// request of the revenue.

namespace talvir::test {

using forms::frmStructuredForm;

class FetalFormFixture : public DemoFormsFixture {
  protected:
    FetalFormFixture() : DemoFormsFixture(kUltrasound) {}
    void SetUp() override
    {
        DemoFormsFixture::SetUp();
        for (const char* hosp : {"H000580", "H000581", "H000582"})
            requests_ << requestOf(hosp);
    }
    static const forms::FormDescription& fetal() { return *forms::describedForm("frmFetal"); }
    QPointer<frmStructuredForm> open(const QString& request) { return DemoFormsFixture::open(fetal(), request); }
    // The master tables' row of a revenue.
    QVariant master(const char* table, const char* revenue, const QString& request, const QString& column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..%2 WHERE RequestNum = ? AND RevenueID = ?")
                               .arg(column, QLatin1String(table)),
                           {request, QLatin1String(revenue)});
    }
    // Another revenue's request of the same number in the shared tables,
    // with a draft of its own.
    void anotherRevenuesRows(const QString& request)
    {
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
    anotherRevenuesRows(request);
    auto w = open(request);
    EXPECT_EQ(w->txtHospitalNo->text(), "H000580");
    EXPECT_TRUE(w->txtRemarks->toPlainText().isEmpty()) << "the other revenue's result is not this request's";
    EXPECT_EQ(w->cmdPrint1->text(), "Verify/&Print");
    typeInto(child<QLineEdit>(w, "txtResult_0"), "24");
    typeInto(child<QLineEdit>(w, "txtResult_1"), "3");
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
    verifierTyped();
    click(again->cmdSaveVerify);
    ASSERT_TRUE(gone(again)) << ui_->messages().join('|').toStdString();

    EXPECT_EQ(master("tbResultMaster", "NY", request, "PlainText").toString(), "Normal fetal intracranial anatomy.");
    EXPECT_FALSE(master("tbResultMaster", "NY", request, "VerifyDate").isNull());
    EXPECT_EQ(master("tbResultMaster", "NY", request, "VerifyByID").toString(), "E1005");
    EXPECT_EQ(master("tbResultMaster", "NY", request, "SaveCount").toInt(), 2);
    EXPECT_EQ(master("tbRequestMaster", "NY", request, "swfin").toString(), "Y");
    EXPECT_EQ(master("tbResultMasterHistory", "NY", request, "count(*)").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request}), "V");
    // The other revenue's rows stand as they were.
    EXPECT_TRUE(master("tbResultMaster", "P4", request, "VerifyDate").isNull());
    EXPECT_TRUE(master("tbResultMaster", "P4", request, "VerifyByID").isNull());
    EXPECT_EQ(master("tbResultMaster", "P4", request, "PlainText").toString(), "Their text.");
    EXPECT_EQ(master("tbResultMaster", "P4", request, "Radtech").toString(), "T01");
    EXPECT_EQ(master("tbResultMaster", "P4", request, "SaveCount").toInt(), 1);
    EXPECT_EQ(master("tbRequestMaster", "P4", request, "swfin").toString(), "X");
    EXPECT_EQ(master("tbResultMasterHistory", "P4", request, "count(*)").toInt(), 0);
    // The two boxes and two ticks, in the revenue's positional row.
    const db::Row row = db().query("SELECT Result1, Result2, Result3, Result4, FormCode FROM RADIOLOGY..tbResultTables"
                                   " WHERE Requestnum = ? AND Revenueid = 'NY'",
                                   {request})
                            .first();
    EXPECT_EQ(row.text("Result1"), "24");
    EXPECT_EQ(row.text("Result2"), "3");
    EXPECT_EQ(row.text("Result3"), "0");
    EXPECT_EQ(row.text("Result4"), "1");
    EXPECT_EQ(row.text("FormCode"), "NY");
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
    const forms::OpenedForm opened = forms::openForm(db(), fetal(), requests_[2]);
    const QVariantList values = forms::reportValues(fetal(), opened, "E1005", "LIZA TAN");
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
