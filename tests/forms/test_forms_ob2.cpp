#include "common/businesslog.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "forms/formdescription.h"
#include "forms/frmstructuredform.h"
#include "forms/valuestore.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/reports/report.h"
#include "formsfixture.h"
#include "support/fixture.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

// What the coronary CT form does beyond its description: the request's
// result format decides its pages and its reports at each opening; its
// store keeps the values by position with the revenue id last; its reports
// are labelled with the CT section.

namespace talvir::test {

using forms::FormDescription;
using forms::frmStructuredForm;

class OlderOb2Fixture : public DemoFormsFixture {
  protected:
    OlderOb2Fixture() : DemoFormsFixture(kCtScan) {}
    void SetUp() override
    {
        DemoFormsFixture::SetUp();
        auto& s = session();
        s.gHospitalName = "TALVIR DEMO GENERAL HOSPITAL";
        s.gHospitalAddress = "123 Rizal Avenue, Quezon City";
        for (const char* hosp : {"H000520", "H000521", "H000522"})
            ct_ << requestOf(hosp);
    }
    static const FormDescription& coronary() { return *forms::describedForm("frmCoronaryAngiogram"); }
    QPointer<frmStructuredForm> open(const QString& request) { return DemoFormsFixture::open(coronary(), request); }
    QVariant stored(const QString& request, const QString& column)
    {
        return db().scalar(
            QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadHResults WHERE RequestNum = ? AND RevenueID = 'CT'").arg(column),
            {request});
    }
    QLineEdit* box(QWidget* w, int i) { return child<QLineEdit>(w, QStringLiteral("txtResult_%1").arg(i)); }

    QStringList ct_; // calcium score alone ("A"), angiogram ("E"), angiogram with a draft ("E")
};

// The format read at each opening: which pages can be chosen, whether the
// conclusion starts from the admission's diagnosis, and how many reports
// Save/Print shows. Blanks around the format do not count; its case does.
TEST_F(OlderOb2Fixture, TheRequestsFormatDecidesThePagesAndTheReports)
{
    struct Case {
        const char* format; // written onto the request; nullptr: the exam's own
        int request;
        bool angiogram; // pages 1 to 3 can be chosen
        int reports;
        const char* after; // the request's format after the save, trimmed
    };
    const Case cases[] = {
        {nullptr, 0, false, 1, ""}, {nullptr, 1, true, 2, ""}, {" A ", 1, false, 1, "A"},
        {"a", 1, true, 1, "E"},     {"E", 0, true, 2, "E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format ? c.format : "(exam)") + " on request " + std::to_string(c.request));
        const QString request = ct_[c.request];
        db().exec("DELETE FROM RADIOLOGY..tbCTResult WHERE RequestNum = ?", {request});
        db().exec("DELETE FROM RADIOLOGY..tbRadHResults WHERE RequestNum = ?", {request});
        db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET FormType = ?, Status = 'X' WHERE RequestNum = ?",
                  {c.format ? QVariant(QLatin1String(c.format)) : QVariant(), request});
        // A visible conclusion starts from the admission's diagnosis (the demo's history).
        ui_->clear();
        auto w = open(request);
        QApplication::setActiveWindow(w);
        EXPECT_FALSE(w->tabResult->isTabVisible(w->tabResult->indexOf(w->rtfRemarks))) << "no remarks page";
        EXPECT_TRUE(w->tabResult->isTabEnabled(0));
        for (int p : {1, 2, w->tabResult->indexOf(w->txtRemarks)})
            EXPECT_EQ(w->tabResult->isTabEnabled(p), c.angiogram) << "page " << p;
        EXPECT_EQ(w->txtRemarks->toPlainText().isEmpty(), !c.angiogram) << "nothing hidden is saved";
        // Enter from the total goes to the angiogram, or past the pages that cannot be chosen.
        box(w, 4)->setFocus();
        pressKey(box(w, 4), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), c.angiogram ? static_cast<QWidget*>(box(w, 5)) : w->cmdSave);

        QList<QVariantList> values;
        ui_->onModal("frmReport", [&](QWidget*) {
            QVariantList v;
            for (int i = 0; i < ModFunc::gReport->parameterCount(); ++i)
                v << ModFunc::gReport->parameterValue(i).value_or(QVariant());
            values << v;
            return 0;
        });
        typeInto(box(w, 0), "12");
        w->txtRadioID->setText("DR003");
        click(w->cmdPrint1);
        EXPECT_TRUE(gone(w)) << ui_->messages().join('|').toStdString();
        ASSERT_EQ(values.size(), c.reports);
        for (const QVariantList& v : values)
            EXPECT_EQ(v, (QVariantList{request, "CT", "TALVIR DEMO GENERAL HOSPITAL", "123 Rizal Avenue, Quezon City",
                                       "CT SCAN Section"}));
        // The saved conclusion is what could be seen; the request keeps its format.
        EXPECT_EQ(stored(request, "Interpretation").toString().isEmpty(), !c.angiogram);
        EXPECT_EQ(stored(request, "Value1").toString(), "12");
        EXPECT_EQ(db().scalar("SELECT FormType FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request})
                      .toString()
                      .trimmed(),
                  QLatin1String(c.after))
            << "a format the form serves is kept";
    }
}

// The store by position: value k is column k of the reader's row and
// argument 20 + k of the save, the revenue id is the save's 96th and last
// argument; a draft reopens whole, its sonologist and the stored conclusion.
TEST_F(OlderOb2Fixture, TheStoreKeepsValuesByPositionAndTheRevenueIdLast)
{
    const QString request = ct_[1];
    auto w = open(request);
    for (int i = 0; i < 75; ++i)
        box(w, i)->setText(QStringLiteral("v%1").arg(i + 1));
    box(w, 74)->setText(" Right dominant ");
    w->txtRemarks->setPlainText("No significant stenosis.");
    w->txtRadioID->setText("DR003");
    w->txtRadiologist->setText("LIZA TAN");
    click(w->cmdSave);
    ASSERT_TRUE(w->txtSname->text().isEmpty()) << ui_->messages().join('|').toStdString();

    const db::Result row = db().call("RADIOLOGY..Radio_IfRadHResults", {request, "CT"});
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row.first().at(1).toString(), "v1");   // LM's calcium score
    EXPECT_EQ(row.first().at(41).toString(), "v41"); // segment 09's picture quality
    EXPECT_EQ(row.first().at(75).toString(), " Right dominant ") << "stored with its blanks";
    EXPECT_EQ(row.first().text("Interpretation"), "No significant stenosis.");
    EXPECT_EQ(stored(request, "RevenueID").toString(), "CT");
    EXPECT_EQ(stored(request, "FormCode").toString(), "E");
    EXPECT_EQ(stored(request, "SONOLOGIST").toString(), "LIZA TAN");

    // A save of 96 values writes the revenue id from the last.
    QVariantList args;
    for (int i = 1; i <= 95; ++i)
        args << QStringLiteral("a%1").arg(i);
    args[3] = "REQ-X";
    for (int date : {10, 11, 12, 13})
        args[date] = QString(); // no dates: stored empty
    args << "XR";
    db().call("RADIOLOGY..spRadio_SaveHResults", args);
    EXPECT_EQ(db().scalar("SELECT Value75 FROM RADIOLOGY..tbRadHResults WHERE RequestNum = 'REQ-X' AND RevenueID = 'XR'")
                  .toString(),
              "a95");
    args.removeLast();
    EXPECT_THROW(db().call("RADIOLOGY..spRadio_SaveHResults", args), db::DbError) << "95 values are refused";

    // The demo's begun angiogram reopens with its values, sonologist and conclusion.
    auto draft = open(ct_[2]);
    EXPECT_EQ(box(draft, 1)->text(), "46");
    EXPECT_EQ(box(draft, 10)->text(), "Present");
    EXPECT_EQ(draft->txtRadioID->text(), "DR003");
    EXPECT_EQ(draft->txtRemarks->toPlainText(), "Mild calcified plaque of the proximal LAD.");
    EXPECT_TRUE(draft->tabResult->isTabEnabled(draft->tabResult->indexOf(draft->txtRemarks)));
}

// The logs name the coronary form; one exit line per close.
TEST_F(OlderOb2Fixture, TheLogsNameTheCoronaryFormAndTheExitOnce)
{
    db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, LoginDate) VALUES (900, 'E1005',"
              " ?)",
              {db().serverNow()});
    session().gSessionLoginRows = {900};
    auto remarks = [this] {
        return db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE logsequence = 900").toString();
    };
    const QString before = remarks();
    auto w = open(ct_[0]);
    ui_->answer(ui::Answer::Yes);
    typeInto(box(w, 0), "3");
    click(w->cmdClose);
    ASSERT_TRUE(gone(w));
    const QString logged = remarks().mid(before.size());
    EXPECT_EQ(logged, "Open Coronary CT Angiogram Result Entry Form; Exit Coronary CT Angiogram Result Entry Form; ");
    EXPECT_FALSE(logged.contains("Fetal")) << logged.toStdString();
}

} // namespace talvir::test
