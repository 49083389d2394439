#include "common/modfunc_reports.h"
#include "common/session.h"
#include "forms/formdescription.h"
#include "forms/formreportlines.h"
#include "forms/frmstructuredform.h"
#include "platform/db/database.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "formsfixture.h"
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

// The HSSG and the two twin forms on the women's results store's OB
// family: where each value travels and comes back from (the reader leaves
// twelve columns after value 30), the texts by name, the twins' values
// apart, the forms sharing a request's row apart, and their print commands.

namespace talvir::test {

using forms::frmStructuredForm;

// The demo's OB ultrasound section, logged in as the sonologist (E1005,
// doctor DR003): H000523 waits for an HSSG, H000524 for a twin scan (begun,
// with a draft), H000525 for a first-trimester twin scan.
class HssgTwinFixture : public DemoFormsFixture {
  protected:
    HssgTwinFixture() : DemoFormsFixture(kObUltrasound) {}
    void SetUp() override
    {
        DemoFormsFixture::SetUp();
        auto& s = session();
        s.gHospitalName = "TALVIR DEMO GENERAL HOSPITAL";
        s.gHospitalAddress = "123 Rizal Avenue, Quezon City";
        s.gDefaultRadiologistId = "DR001";
        s.gDefaultRadiologistName = "ELENA CRUZ";
        forms::registerFormReportLines();
        openLogInRow();
        requestOf_ = {{"frmHSSG", requestOf("H000523")},
                      {"frmTwin", requestOf("H000524")},
                      {"frmTwinFirstTri", requestOf("H000525")}};
    }

    // The form on the request of its own demo patient, or of another form's.
    QPointer<frmStructuredForm> open(const char* name, const char* requestOfForm = nullptr)
    {
        return DemoFormsFixture::open(form(name), requestOf_.value(QLatin1String(requestOfForm ? requestOfForm : name)));
    }
    static QLineEdit* box(QWidget* w, int i) { return child<QLineEdit>(w, QStringLiteral("txtResult_%1").arg(i)); }
    static void setBox(QWidget* w, int i, const QString& text)
    {
        QWidget* b = child<QWidget>(w, QStringLiteral("txtResult_%1").arg(i));
        if (auto* lines = qobject_cast<QPlainTextEdit*>(b))
            lines->setPlainText(text);
        else
            static_cast<QLineEdit*>(b)->setText(text);
    }
    db::Row readBack(const QString& request)
    {
        const db::Result r = db().call("RADIOLOGY..spOB_GetResultWomen", {request});
        EXPECT_EQ(r.size(), 1u);
        return r.empty() ? db::Row() : r.first();
    }
    QVariant stored(const QString& request, const char* column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbResultWomens WHERE RequestNum = ? AND Kind = 'OB'")
                               .arg(QLatin1String(column)),
                           {request});
    }
    QMap<QString, QString> requestOf_;
};

// Box i travels as value i + 1 and comes back from the reader's column
// i + 1 up to box 29, and from column i + 13 after it (the twin's box 30);
// the final impression is the row's Remarks, the interpretation its
// Interpretation; nothing is sent beyond the form's last box; each form
// writes its own code onto the row and the request.
TEST_F(HssgTwinFixture, EachValueComesBackFromItsColumn)
{
    struct Case {
        const char* form;
        int box;      // -1: the final impression, -2: the interpretation
        int column;   // the reader's column; by name for the texts
        int firstUnsent; // the first value number the form does not send
    };
    const Case cases[] = {
        {"frmHSSG", 0, 1, 17},          {"frmHSSG", 9, 10, 17},         {"frmHSSG", 15, 16, 17},
        {"frmHSSG", -1, 0, 17},         {"frmHSSG", -2, 0, 17},         {"frmTwin", 3, 4, 32},
        {"frmTwin", 29, 30, 32},        {"frmTwin", 30, 43, 32},        {"frmTwin", -2, 0, 32},
        {"frmTwinFirstTri", 14, 15, 22}, {"frmTwinFirstTri", 20, 21, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " box " + std::to_string(c.box));
        ui_->clear();
        auto w = open(c.form);
        // Every box of the form filled, so a value read from a wrong column shows.
        const int boxes = c.firstUnsent - 1;
        for (int i = 0; i < boxes; ++i)
            setBox(w, i, QStringLiteral("box %1").arg(i));
        const QString typed = QStringLiteral("It's the one\nsecond line ");
        if (c.box >= 0)
            setBox(w, c.box, typed);
        w->rtfRemarks->setPlainText(c.box == -1 ? typed : QStringLiteral("remarks"));
        w->txtRemarks->setPlainText(c.box == -2 ? typed : QStringLiteral("impression"));
        w->txtRadioID->setText("DR003");
        ui_->answer(ui::Answer::Yes); // the demo's draft may be another form's
        click(w->cmdSave);
        ASSERT_TRUE(w->txtTransNo->text().isEmpty()) << ui_->messages().join('|').toStdString();
        const QString request = requestOf_.value(QLatin1String(c.form));
        const db::Row row = readBack(request);
        const QString back = c.box == -1   ? row.text("Remarks")
                             : c.box == -2 ? row.text("Interpretation")
                                           : row.at(c.column).toString();
        EXPECT_EQ(back, typed);
        EXPECT_EQ(row.text("Remarks"), c.box == -1 ? typed : QString(c.form) == u"frmHSSG" ? "remarks" : "")
            << "only the HSSG form keeps remarks";
        EXPECT_TRUE(stored(request, qPrintable(QStringLiteral("Value%1").arg(c.firstUnsent))).isNull());
        const QString code = forms::describedForm(QLatin1String(c.form))->formCode;
        EXPECT_EQ(row.text("FormCode"), code);
        EXPECT_EQ(db().scalar("SELECT FormType FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request})
                      .toString(),
                  code);
        // The form opens again with what it stored.
        w->close();
        auto again = open(c.form);
        if (c.box >= 0) {
            EXPECT_EQ(again->enteredValues().value(c.box + 1), typed);
        }
        EXPECT_EQ(again->rtfRemarks->toPlainText(), c.box == -1 ? typed : QString(c.form) == u"frmHSSG" ? "remarks" : "");
        EXPECT_EQ(again->txtRemarks->toPlainText(), c.box == -2 ? typed : QStringLiteral("impression"));
        again->close();
    }
}

// The demo's begun twin scan reopens with each twin's values in its own
// column (twin B's expected date of delivery from column 43); typed values
// of twin A and twin B stay apart through a save and a reopening.
TEST_F(HssgTwinFixture, TheTwinsKeepTheirOwnValues)
{
    auto w = open("frmTwin");
    EXPECT_EQ(box(w, 3)->text(), "Cephalic");
    EXPECT_EQ(box(w, 4)->text(), "Breech");
    EXPECT_EQ(box(w, 29)->text(), "03/04/2027");
    EXPECT_EQ(box(w, 30)->text(), "03/08/2027");
    EXPECT_EQ(w->txtRadioID->text(), "DR003") << "the sonologist stored, not the section's default";
    EXPECT_EQ(w->txtRemarks->toPlainText(), "Live twin intrauterine pregnancy, diamniotic, about 28 weeks.");
    for (int i = 3; i <= 30; ++i) {
        box(w, i)->clear();
        typeInto(box(w, i), QStringLiteral("%1 %2").arg(i % 2 ? "A" : "B").arg(i));
    }
    click(w->cmdSave);
    ASSERT_TRUE(w->txtTransNo->text().isEmpty()) << ui_->messages().join('|').toStdString();
    w->close();
    auto again = open("frmTwin");
    for (int i = 3; i <= 30; ++i)
        EXPECT_EQ(box(again, i)->text(), QStringLiteral("%1 %2").arg(i % 2 ? "A" : "B").arg(i)) << "box " << i;
    const db::Row row = readBack(requestOf_.value("frmTwin"));
    EXPECT_EQ(row.at(30).toString(), "A 29");
    EXPECT_EQ(row.at(43).toString(), "B 30");
}

// Forms sharing the store keep to their own row: the first-trimester form
// opened on the twin scan's request shows none of its values, and its save
// (after the question) replaces the row whole under its own code, twin B's
// last value and any remarks gone. A new result starts without a
// sonologist (the section's default is not put in).
TEST_F(HssgTwinFixture, FormsSharingTheRowStayApart)
{
    const QString request = requestOf_.value("frmTwin");
    db().exec("UPDATE RADIOLOGY..tbResultWomens SET Remarks = 'left by another' WHERE RequestNum = ? AND Kind = 'OB'",
              {request});
    auto w = open("frmTwinFirstTri", "frmTwin");
    for (const QString& v : w->enteredValues())
        EXPECT_TRUE(v.isEmpty()) << v.toStdString();
    EXPECT_TRUE(w->txtRadioID->text().isEmpty());
    typeInto(box(w, 0), "09/20/2026");
    w->txtRadioID->setText("DR003");
    ui_->answer(ui::Answer::Yes); // replace the twin form's values
    click(w->cmdSave);
    ASSERT_TRUE(w->txtTransNo->text().isEmpty()) << ui_->messages().join('|').toStdString();
    EXPECT_EQ(stored(request, "FormCode").toString(), "9");
    EXPECT_EQ(stored(request, "Value1").toString(), "09/20/2026");
    EXPECT_TRUE(stored(request, "Value31").isNull()) << "twin B's date of delivery is not left behind";
    EXPECT_EQ(stored(request, "Remarks").toString(), "");
    w->close();
    auto twin = open("frmTwin");
    EXPECT_TRUE(box(twin, 0)->text().isEmpty());
    EXPECT_TRUE(box(twin, 30)->text().isEmpty());
}

// The print commands: Save/Print shows the form's own report, Print/Verify
// the shared women's report, both with the request number, the hospital and
// the department, printing the storing form's values under its captions
// (the HSSG form's final impression too); no action-log line; the window
// closes.
TEST_F(HssgTwinFixture, PrintCommandsByForm)
{
    struct Case {
        const char* form;
        bool verify;
        const char* report;
        const char* caption; // a caption the findings print under
        int box;
    };
    const Case cases[] = {
        {"frmHSSG", false, "RadioResultHSSG", "Partial filling", 11},
        {"frmHSSG", true, "RadioResultWomens", "Partial filling", 11},
        {"frmTwin", false, "RadioResultTwin", "Exp. Date of Delivery", 30},
        {"frmTwin", true, "RadioResultWomens", "Exp. Date of Delivery", 30},
        {"frmTwinFirstTri", false, "RadioResultTwinFirstTri", "Yolk Sac", 8},
        {"frmTwinFirstTri", true, "RadioResultWomens", "Yolk Sac", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + (c.verify ? " Print/Verify" : " Save/Print"));
        ui_->clear();
        const QString request = requestOf_.value(QLatin1String(c.form));
        const QString logBefore = actionLog();
        auto w = open(c.form);
        const QString typed = QStringLiteral("value of box %1").arg(c.box);
        setBox(w, c.box, typed);
        w->txtRadioID->setText("DR003");
        w->rtfRemarks->setPlainText("Both tubes patent.");
        w->txtRemarks->setPlainText("Findings as described.");
        QString printed, report;
        QVariantList values;
        const QString shots = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
        ui_->onModal("frmReport", [&](QWidget* window) {
            report = ModFunc::gReport->name();
            printed = reports::plainText(ModFunc::gReport->document());
            for (int i = 0; i < ModFunc::gReport->parameterCount(); ++i)
                values << ModFunc::gReport->parameterValue(i).value_or(QVariant());
            if (!shots.isEmpty()) {
                window->resize(1000, 1200);
                window->show();
                settleForGrab();
                window->grab().save(shots + u'/' + QLatin1String(c.form) + u'-' + report + ".png");
            }
            return 0;
        });
        if (c.verify)
            verifierTyped();
        click(c.verify ? w->cmdPrintVerify : w->cmdPrint1);
        EXPECT_EQ(report, QLatin1String(c.report)) << ui_->messages().join('|').toStdString();
        EXPECT_EQ(values, (QVariantList{request, "TALVIR DEMO GENERAL HOSPITAL", "123 Rizal Avenue, Quezon City",
                                        "OBSTETRICS & GYNECOLOGY"}));
        EXPECT_TRUE(printed.contains(QLatin1String(c.caption))) << printed.toStdString();
        EXPECT_TRUE(printed.contains(typed)) << printed.toStdString();
        EXPECT_TRUE(printed.contains("Findings as described."));
        EXPECT_EQ(printed.contains("Both tubes patent."), QString(c.form) == u"frmHSSG") << printed.toStdString();
        EXPECT_EQ(actionLog(), logBefore) << "these forms write no action-log lines";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull()) << "the window closes after the report";
        const QVariant verified =
            db().scalar("SELECT VerifyDate FROM RADIOLOGY..tbULWomensResultOB WHERE RequestNum = ?", {request});
        EXPECT_EQ(!verified.isNull(), c.verify);
        if (c.verify) {
            db().exec("DELETE FROM RADIOLOGY..tbULWomensResultOB WHERE RequestNum = ?", {request});
            db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'X', VerifyDate = NULL WHERE RequestNum = ?",
                      {request});
        }
    }
}

} // namespace talvir::test
