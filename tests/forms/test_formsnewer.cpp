#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "forms/congenitalexams.h"
#include "forms/formdescription.h"
#include "forms/formrules.h"
#include "forms/frmstructuredform.h"
#include "forms/packedchecks.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "formsfixture.h"
#include "support/fixture.h"
#include "worklist/worklistopen.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

// The newer template's members beyond the model: the columns their report
// files read, the "AJ" routing by the letter a save writes, one form's values
// kept from another, the 182-value save as one, inputs kept hidden, and the
// exam codes that open the congenital anomaly scan.

namespace talvir::test {

using forms::FieldKind;
using forms::FormDescription;
using forms::frmStructuredForm;

// The demo department, logged in as the sonologist in the ultrasound
// section, with the demo's request per template code.
class NewerFormsFixture : public DemoFormsFixture {
  protected:
    NewerFormsFixture() : DemoFormsFixture(kUltrasound) {}

    static void sign(frmStructuredForm* w)
    {
        w->txtRadioID->setText("DR003");
        w->txtRadiologist->setText("LIZA TAN");
    }
    QVariant stored(const QString& request, int number)
    {
        return db().scalar(QStringLiteral("SELECT Result%1 FROM RADIOLOGY..tbResultTables WHERE Requestnum = ? AND"
                                          " Revenueid = 'US'")
                               .arg(number),
                           {request});
    }
    QString letter(const QString& request)
    {
        return db().scalar("SELECT frmtype FROM RADIOLOGY..tbULResult WHERE RequestNum = ?", {request}).toString();
    }
};

// A request opens for its form in one statement (a round trip to a
// department server): the request with its saved result, its visit's
// clinical history and the form's stored values, in the positional store and
// the generic one alike. The history is the one the result core reads, the
// values are what the store reads by itself.
TEST_F(NewerFormsFixture, ARequestOpensForItsFormInOneStatement)
{
    const struct {
        const char *form, *hosp;
    } cases[] = {{"frmGYNECOLOGIC", "H000183"}, {"frmFirstTrimesterV1", "H000541"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const QString request = requestOf(c.hosp);
        const QVariant visit =
            db().scalar("SELECT IdNum FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request});
        db().exec("DELETE FROM RADIOLOGY..tbRadioBriefHistory WHERE IdNum = ?", {visit});
        for (const bool history : {false, true}) {
            if (history)
                db().exec("INSERT INTO RADIOLOGY..tbRadioBriefHistory (IdNum, ChiefComplaint, AdmDiagnosis,"
                          " ImagingReason, SurgicalReason) VALUES (?, 'Pelvic pain', 'Myoma uteri', '', 'Myomectomy')",
                          {visit});
            const quint64 before = db().statementsSent();
            const forms::OpenedForm o = forms::openForm(db(), form(c.form), request);
            EXPECT_EQ(db().statementsSent() - before, 1u);
            ASSERT_TRUE(o.request);
            const auto stored = forms::valueStore(form(c.form).store).load(db(), request,
                                                                         {o.section.code, o.section.revenueId});
            ASSERT_TRUE(stored && o.stored) << "the demo's draft of the form";
            EXPECT_EQ(o.storeVersion, stored->header.version);
            EXPECT_EQ(o.stored->header.savedBy, stored->header.savedBy);
            EXPECT_EQ(o.stored->header.sonologistName, stored->header.sonologistName);
            EXPECT_EQ(o.stored->values, forms::unpackedValues(form(c.form), stored->values));
            const resultentry::ClinicalHistory read =
                resultentry::clinicalHistory(db(), request, o.section.revenueId, QString());
            EXPECT_EQ(o.history.reason, history ? "Pelvic pain" : "");
            EXPECT_EQ(o.history.surgical, history ? "Myomectomy" : "No Surgical History.");
            EXPECT_EQ(o.history.diagnosis, history ? "Myoma uteri" : "");
            EXPECT_EQ(o.history.reason, read.reason);
            EXPECT_EQ(o.history.surgical, read.surgical);
            EXPECT_EQ(o.history.diagnosis, read.diagnosis);
        }
    }
}

// The columns the report files read, control by control.
TEST_F(NewerFormsFixture, EachControlIsStoredInTheColumnItsReportReads)
{
    const struct {
        const char *form, *control, *caption;
        int column;
    } cases[] = {
        {"frmGYNECOLOGIC", "chkResult_0", "TRANSVAGINAL", 10},
        {"frmGynWithColor", "chkResult_0", "TRANSVAGINAL", 26},
        {"frmGYNECOLOGIC_ver2", "chkResult_0", "TRANSVAGINAL", 13},
        {"frmGynecologicWithColorFlow_Ver2", "chkResult_0", "TRANSVAGINAL", 32},
        {"frmGynecologicWithColorFlow_Ver2", "txtResult_14", "", 15}, // ascites, one box for both sides
        {"frmCongenital", "txtResult_30", "", 31},                    // "  Anterior"'s comment
        {"frmCongenital", "txtResult_31", "", 32},                    // "Shape"'s comment
        {"frmCongenital", "txtResult_46", "", 47},                    // cardiothoracic ratio
        {"frmCongenital", "txtResult_47", "", 48},                    // left ventricular outflow tract
        {"frmCongenital", "txtResult_48", "", 49},                    // right ventricular outflow tract
        {"frmCongenital", "txtResult_49", "", 50},                    // cardiac axis
        {"frmCongenital", "txtResult_50", "", 51},                    // size
        {"frmCongenital", "txtResult_51", "", 52},                    // four-chamber view
        {"frmCongenital", "chkResult_8", "N", 73},                    // "Shape" stores N, NS, Ab
        {"frmCongenital", "chkResult_9", "NS", 74},
        {"frmCongenital", "chkResult_10", "Ab", 75},
        {"frmCongenital", "txtResult_64", "", 180},
        {"frmCongenital", "txtResult_65", "", 181},
        {"frmCongenital", "txtResult_66", "", 182},
        {"frmFirstTrimesterScan", "txtResultUterus", "", 27},
    };
    const QString request = requestOf("H000329");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.control);
        auto w = open(form(c.form), request);
        QWidget* input = child<QWidget>(w, c.control);
        QString expected = QStringLiteral("1");
        if (auto* box = qobject_cast<QCheckBox*>(input)) {
            EXPECT_EQ(box->text(), QLatin1String(c.caption));
            click(box);
        } else if (auto* line = qobject_cast<QLineEdit*>(input)) {
            expected = QStringLiteral("it's %1").arg(c.column);
            typeInto(line, expected);
        } else {
            expected = QStringLiteral("it's %1\nsecond line").arg(c.column);
            qobject_cast<QPlainTextEdit*>(input)->setPlainText(expected);
        }
        sign(w);
        ui_->answer(ui::Answer::Yes); // the cases before it saved another form on the request
        click(w->cmdSave);
        ASSERT_TRUE(gone(w)) << ui_->messages().join('|').toStdString();
        EXPECT_EQ(stored(request, c.column).toString(), expected);
        auto again = open(form(c.form), request);
        EXPECT_EQ(again->enteredValues().value(c.column), expected);
        again->close();
    }
}

// Every save of the three OB-GYN forms writes its letter, a preview
// included, and the worklist's "AJ" then opens that form again; before any
// save it offers the chooser. A later form's letter replaces the earlier.
TEST_F(NewerFormsFixture, TheLetterOfEverySaveRoutesAjToTheFormThatWroteIt)
{
    const QString request = requestOf("H000330");
    const QDateTime requested =
        db().scalar("SELECT RequestDate FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request})
            .toDateTime();
    auto route = [&] {
        return worklist::chooseTemplate("US003", requested, {}, "AJ", ModFunc::GetUltrasoundFormType(request));
    };
    EXPECT_EQ(route().kind, worklist::TemplateChoice::Kind::Chooser);
    const struct {
        const char* form;
        bool preview;
        const char* letter;
    } cases[] = {{"frmGynecologicWithColorFlow_Ver2", true, "A"},
                 {"frmFirstTrimesterScan", false, "B"},
                 {"frmSecondAndThirdTrimesterScan", true, "C"},
                 {"frmFirstTrimesterScan", true, "B"}};
    QString printed;
    ui_->onModal("frmReport", [&](QWidget*) {
        printed = reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    // The number's caption follows what the number is.
    const bool admission =
        db().scalar("SELECT COUNT(*) FROM PATIENT_DATA..tbPatient A JOIN RADIOLOGY..tbRadiologyRequests r"
                    " ON r.IdNum = A.IdNum WHERE r.RequestNum = ?",
                    {request})
            .toInt() > 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        auto w = open(form(c.form), request);
        sign(w);
        ui_->answer(ui::Answer::Yes);
        printed.clear();
        click(c.preview ? w->cmdPrint1 : w->cmdSave);
        ASSERT_TRUE(gone(w)) << ui_->messages().join('|').toStdString();
        if (c.preview) {
            EXPECT_TRUE(printed.contains(admission ? "Adm. No.:" : "Visit No.:")) << printed.toStdString();
            EXPECT_FALSE(printed.contains(admission ? "Visit No.:" : "Adm. No.:")) << printed.toStdString();
        }
        EXPECT_EQ(letter(request), QLatin1String(c.letter));
        EXPECT_EQ(route(), (worklist::TemplateChoice{worklist::TemplateChoice::Kind::Structured, c.form}));
    }
    // A preview changes no status: the request is still a draft, not verified.
    EXPECT_TRUE(db().scalar("SELECT VerifyDate FROM RADIOLOGY..tbULResult WHERE RequestNum = ?", {request}).isNull());
}

// The second-trimester form opened on a request saved in the first-trimester
// form shows none of its values and asks before replacing them.
TEST_F(NewerFormsFixture, OneFormsValuesAreNeitherShownNorReplacedUnaskedByAnother)
{
    const QString request = requestOf("H000325");
    auto first = open(form("frmFirstTrimesterScan"), request);
    typeInto(child<QLineEdit>(first, "txtResult_0"), "two sacs");
    child<QPlainTextEdit>(first, "txtResultUterus")->setPlainText("Anteverted, gravid");
    sign(first);
    click(first->cmdSave);
    ASSERT_TRUE(gone(first));

    auto second = open(form("frmSecondAndThirdTrimesterScan"), request);
    for (const QString& v : second->enteredValues())
        EXPECT_TRUE(v.isEmpty() || v == u"0") << v.toStdString();
    EXPECT_TRUE(second->txtRemarks->toPlainText().isEmpty());
    typeInto(child<QLineEdit>(second, "txtResult_0"), "24");
    sign(second);
    ui_->answer(ui::Answer::No);
    click(second->cmdSave);
    ASSERT_FALSE(gone(second));
    EXPECT_TRUE(ui_->lastMessage()->text.contains("First Trimester Scan")) << ui_->lastMessage()->text.toStdString();
    EXPECT_EQ(stored(request, 1).toString(), "two sacs");
    EXPECT_EQ(stored(request, 27).toString(), "Anteverted, gravid");
    EXPECT_EQ(letter(request), "B");
}

// The congenital scan's 182 values are written with the result or not at
// all: a save another workstation overtook leaves every column and the
// result row as they were; the next save writes all 182 at once.
TEST_F(NewerFormsFixture, TheCongenitalScansValuesCommitWithTheResultOrNotAtAll)
{
    const FormDescription& f = form("frmCongenital");
    ASSERT_EQ(f.fields.size(), 182);
    const QString request = requestOf("H000321");
    auto fillAll = [&](frmStructuredForm* w) {
        for (const auto& field : f.fields)
            if (field.kind == FieldKind::Check)
                child<QCheckBox>(w, field.control)->setChecked(true);
            else if (field.kind == FieldKind::Text)
                child<QPlainTextEdit>(w, field.control)->setPlainText(QStringLiteral("v%1").arg(field.number));
            else
                typeInto(child<QLineEdit>(w, field.control), QStringLiteral("v%1").arg(field.number));
        sign(w);
    };
    auto w = open(f, request);
    fillAll(w);
    db().exec("INSERT INTO RADIOLOGY..tbResultTables (Requestnum, Revenueid, UserID, FormCode, SaveCount, Result1)"
              " VALUES (?, 'US', 'E1004', 'AA', 1, 'theirs')",
              {request});
    click(w->cmdSave);
    ASSERT_FALSE(gone(w));
    EXPECT_TRUE(db().scalar("SELECT RequestNum FROM RADIOLOGY..tbULResult WHERE RequestNum = ?", {request}).isNull());
    EXPECT_EQ(stored(request, 1).toString(), "theirs");
    for (int n = 2; n <= 182; ++n)
        EXPECT_TRUE(stored(request, n).isNull()) << n;

    w->close();
    db().exec("DELETE FROM RADIOLOGY..tbResultTables WHERE Requestnum = ?", {request});
    auto again = open(f, request);
    fillAll(again);
    click(again->cmdSave);
    ASSERT_TRUE(gone(again));
    const db::Result row = db().query("SELECT * FROM RADIOLOGY..tbResultTables WHERE Requestnum = ?", {request});
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row.first().toInt(QStringLiteral("SaveCount")), 1);
    for (const auto& field : f.fields)
        EXPECT_EQ(row.first().text(QStringLiteral("Result%1").arg(field.number)),
                  field.kind == FieldKind::Check ? QStringLiteral("1") : QStringLiteral("v%1").arg(field.number))
            << field.number;
}

// A congenital draft is a few statements (round trips to a department
// server) however many of its 182 values it carries, a first save and a
// rewrite alike, and stores each value in its column.
TEST_F(NewerFormsFixture, ACongenitalDraftOverItsValuesSendsFewStatements)
{
    const FormDescription& f = form("frmCongenital");
    const QString request = requestOf("H000321");
    auto draft = [&](int values, const QString& run) {
        const forms::OpenedForm o = forms::openForm(db(), f, request);
        forms::FormEntry e;
        for (const auto& field : f.fields)
            if (field.number <= values)
                e.values.insert(field.number, field.kind == FieldKind::Check ? QStringLiteral("1")
                                                                             : QStringLiteral("%1 %2").arg(run).arg(field.number));
        e.sonologistId = "DR003";
        e.examDate = o.request->request.transDate;
        e.remarks = {resultentry::storedOfPlain("No anomaly seen."), "No anomaly seen."};
        e.user = "E1005";
        const quint64 before = db().statementsSent();
        forms::saveForm(db(), f, o, e, forms::FormCommand::Draft);
        return db().statementsSent() - before;
    };
    // The first save also makes the section's counter of control numbers.
    const quint64 firstAll = draft(182, "first");
    const quint64 againFew = draft(3, "few");
    const quint64 againAll = draft(182, "all");
    EXPECT_LE(firstAll, 25u);
    EXPECT_EQ(againAll, againFew) << "each value costs no statement of its own";
    EXPECT_LE(againAll, 16u) << "no savepoint around each procedure, the stored version checked by the write";
    for (const auto& field : f.fields)
        EXPECT_EQ(stored(request, field.number).toString(),
                  field.kind == FieldKind::Check ? QStringLiteral("1") : QStringLiteral("all %1").arg(field.number))
            << field.number;
}

// Inputs kept hidden are never shown, load their stored values and write
// them back unchanged.
TEST_F(NewerFormsFixture, HiddenInputsKeepTheirStoredValues)
{
    const struct {
        const char *form, *hosp, *code;
        QList<int> hidden;
        const char* value;
    } cases[] = {{"frmFetalDoppler", "H000322", "AC", {21, 22, 23}, "kept"},
                 {"frmPlacentalDopplers", "H000324", "AE", {24}, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const QString request = requestOf(c.hosp);
        for (int n : c.hidden) {
            db().exec(QStringLiteral("INSERT INTO RADIOLOGY..tbResultTables (Requestnum, Revenueid, UserID, FormCode,"
                                     " SaveCount) SELECT ?, 'US', 'E1004', ?, 1 WHERE NOT EXISTS (SELECT 1 FROM"
                                     " RADIOLOGY..tbResultTables WHERE Requestnum = ? AND Revenueid = 'US')"),
                      {request, c.code, request});
            db().exec(QStringLiteral("UPDATE RADIOLOGY..tbResultTables SET Result%1 = ? WHERE Requestnum = ?").arg(n),
                      {QLatin1String(c.value), request});
        }
        auto w = open(form(c.form), request);
        for (int n : c.hidden) {
            const auto* field = forms::fieldOfNumber(form(c.form), n);
            ASSERT_TRUE(field && field->hidden);
            EXPECT_FALSE(child<QWidget>(w, field->control)->isVisible());
            EXPECT_EQ(w->enteredValues().value(n), QLatin1String(c.value));
        }
        typeInto(child<QLineEdit>(w, "txtResult_1"), "typed");
        sign(w);
        click(w->cmdSave);
        ASSERT_TRUE(gone(w)) << ui_->messages().join('|').toStdString();
        EXPECT_EQ(stored(request, 2).toString(), "typed");
        for (int n : c.hidden)
            EXPECT_EQ(stored(request, n).toString(), QLatin1String(c.value)) << n;
    }
}

// The exams that open the congenital anomaly scan whatever their format:
// one setting, read as numbers.
TEST_F(NewerFormsFixture, TheCongenitalExamCodesAreOneSetting)
{
    const QDateTime after(QDate(2026, 1, 5), QTime(9, 0));
    auto opens = [&](const char* item) {
        return worklist::chooseTemplate(QLatin1String(item), after, {}, "AB", {}).form == u"frmCongenital";
    };
    EXPECT_TRUE(opens("154"));
    EXPECT_TRUE(opens(" 154"));
    EXPECT_TRUE(opens("140"));
    EXPECT_FALSE(opens("155"));
    EXPECT_FALSE(opens(""));
    forms::congenitalExamCodes.set("154");
    EXPECT_TRUE(opens("154"));
    EXPECT_FALSE(opens("140"));
    forms::congenitalExamCodes.remove();
    EXPECT_TRUE(opens("140"));
}

} // namespace talvir::test
