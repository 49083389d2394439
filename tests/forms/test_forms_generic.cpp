#include "common/modfunc_reports.h"
#include "common/session.h"
#include "forms/formdescription.h"
#include "forms/formrules.h"
#include "forms/frmstructuredform.h"
#include "forms/tickgroup.h"
#include "formsfixture.h"
#include "inquiry/resultformats.h"
#include "lookups/storedprocs.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "suite/components.h"
#include "support/fixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

// The older template's obstetric forms on the generic results store: what
// they do beyond their descriptions (the table tests of test_forms.cpp run
// over every description): the positions the store's reader answers, the
// two first-trimester layouts on one request, the packed ticks, the
// approver's place among the questions, the four buttons' profile and the
// reports' two parameter lists.

namespace talvir::test {

using forms::FieldKind;
using forms::FormDescription;
using forms::frmStructuredForm;

namespace {

const FormDescription& described(const char* name)
{
    const FormDescription* f = forms::describedForm(QLatin1String(name));
    if (!f)
        throw std::logic_error(name);
    return *f;
}

// Where the store's reader answers value n: its position in the row.
int readPosition(int n)
{
    return n <= 50 ? n : n + 12;
}

} // namespace

// The demo department, logged in as the sonologist (E1005, doctor DR003)
// in the ultrasound department: one waiting OB request per form.
class GenericFormsFixture : public DemoFormsFixture {
  protected:
    GenericFormsFixture() : DemoFormsFixture(kUltrasound) {}
    void SetUp() override
    {
        DemoFormsFixture::SetUp();
        session().gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
    }
    void TearDown() override
    {
        closeForms();
        ModFunc::gReport.reset();
        DbFixture::TearDown();
    }

    // Every shown box typed "v<number>"; a tick group ticked on its first and last box.
    static void fill(frmStructuredForm* w, const FormDescription& form)
    {
        for (const auto& f : form.fields) {
            if (f.hidden)
                continue;
            if (f.kind == FieldKind::Ticks)
                child<forms::TickGroup>(w, f.control)->setValue(tickedEnds(f));
            else
                typeInto(child<QLineEdit>(w, f.control), QStringLiteral("v%1").arg(f.number));
        }
        w->txtRadioID->setText("DR003");
        w->txtRadiologist->setText("LIZA TAN");
        w->txtRemarks->setPlainText("Impression typed.");
    }
    static QString tickedEnds(const forms::FieldDescription& f)
    {
        QList<bool> t;
        for (int i = 0; i < f.codes.size(); ++i)
            t << (i == 0 || i == f.codes.size() - 1);
        return forms::packTicks(t);
    }
    db::Result storedRow(const QString& request)
    {
        return db().call("RADIOLOGY..Radio_GetHResults", {request, "OBULTRA"});
    }
    QVariant stored(const QString& request, const QString& column)
    {
        return db().scalar(
            QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadioHResult WHERE RequestNum = ? AND SectionCode = 'OBULTRA'")
                .arg(column),
            {request});
    }
    QString dispatchedForm(const QString& request)
    {
        const auto row = inquiry::readFormatRow(db(), "WC", request);
        return row ? inquiry::dispatchTarget(row->formType, row->itemCode, "WC", "ANY").screen : QString();
    }
};

// Each form's values come back from the reader at the positions the older
// readers know (value n at n up to 50, at n + 12 beyond); the older
// first-trimester layout leaves the positions it has no box for as they
// were, the biophysical profile form writes no remarks, and the three
// hidden boxes of the Doppler scoring form keep what they held.
TEST_F(GenericFormsFixture, TheReaderAnswersEachFormsValuesAtTheirPositions)
{
    const struct {
        const char* form;
        const char* hosp;
        int values; // the highest value number it writes
    } cases[] = {
        {"frmCongenitalAnomaly", "H000543", 68},
        {"frmBiophysicalScoring", "H000544", 50},
        {"frmFetoPlacentalDopplerVelocimetry", "H000545", 73},
        {"frmBPSDoppler", "H000546", 78},
        {"frmFirstTrimesterV2", "H000540", 25},
        {"frmFirstTrimesterV1", "H000541", 30},
        {"frmBiophysicalProfileScoring", "H000542", 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const FormDescription& f = described(c.form);
        const QString request = requestOf(c.hosp);
        // What another layout or an earlier save left: kept positions, hidden boxes, remarks.
        if (!stored(request, "RequestNum").isNull())
            for (int n : f.keptNumbers)
                db().exec(
                    QStringLiteral("UPDATE RADIOLOGY..tbRadioHResult SET Value%1 = ? WHERE RequestNum = ?").arg(n),
                    {QStringLiteral("kept%1").arg(n), request});
        ui_->answer(ui::Answer::Yes); // a request another form saved is replaced
        auto w = open(f, request);
        fill(w, f);
        w->rtfRemarks->setPlainText("Remarks typed.");
        click(w->cmdSave);
        ASSERT_FALSE(stored(request, "SaveCount").isNull()) << ui_->messages().join('|').toStdString();
        for (const auto& field : f.fields)
            if (field.hidden) {
                db().exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioHResult SET Value%1 = ? WHERE RequestNum = ?")
                              .arg(field.number),
                          {QStringLiteral("hidden%1").arg(field.number), request});
            }
        if (!gone(w))
            w->close();
        // A second save from a reopened window, which shows the sonologist's name as stored.
        auto again = open(f, request);
        EXPECT_EQ(again->txtRadiologist->text(), "LIZA TAN");
        click(again->cmdSave);
        const db::Result r = storedRow(request);
        ASSERT_EQ(r.size(), 1);
        const db::Row& row = r.first();
        int highest = 0;
        for (const auto& field : f.fields) {
            const QString expected = field.hidden                     ? QStringLiteral("hidden%1").arg(field.number)
                                     : field.kind == FieldKind::Ticks ? tickedEnds(field)
                                                                      : QStringLiteral("v%1").arg(field.number);
            EXPECT_EQ(row.at(readPosition(field.number)).toString(), expected) << field.control.toStdString();
            highest = std::max(highest, field.number);
        }
        EXPECT_EQ(highest, c.values);
        for (int n : f.keptNumbers)
            EXPECT_EQ(row.at(readPosition(n)).toString(), QStringLiteral("kept%1").arg(n)) << "position " << n;
        EXPECT_EQ(row.text("Remarks"), f.older.remarks ? QStringLiteral("Remarks typed.") : QString());
        EXPECT_EQ(row.text("FormCode"), f.formCode);
        if (!gone(again))
            again->close();
    }
    // The positions named for the readers.
    const QString bpsd = requestOf("H000546");
    EXPECT_EQ(storedRow(bpsd).first().at(63).toString(), "v51");
    EXPECT_EQ(storedRow(bpsd).first().at(90).toString(), "v78");
    EXPECT_EQ(storedRow(requestOf("H000541")).first().at(25).toString(), "v25");
}

// The newer and the older first-trimester layouts on one request: each
// shows only what it saved, the older keeps the newer's values it has no
// box for, its ticks come back as ticked, and the dispatcher opens the
// request in the layout that saved it last.
TEST_F(GenericFormsFixture, TheTwoFirstTrimesterLayoutsShareARequestAndEachReopensInItsOwn)
{
    const FormDescription& newer = described("frmFirstTrimesterV2");
    const FormDescription& older = described("frmFirstTrimesterV1");
    const QString request = requestOf("H000540"); // the newer layout's draft
    EXPECT_EQ(dispatchedForm(request), "frmFirstTrimesterV2");
    EXPECT_EQ(dispatchedForm(requestOf("H000541")), "frmFirstTrimesterV1"); // the older layout's draft

    auto v2 = open(newer, request);
    EXPECT_EQ(child<QLineEdit>(v2, "txtResult_18")->text(), "None");
    EXPECT_EQ(child<QLineEdit>(v2, "txtResult_24")->text(), "10/12/2027");
    EXPECT_EQ(v2->rtfRemarks->toPlainText(), "Fetal pole well seen.");
    v2->close();

    auto v1 = open(older, request);
    for (int i : {0, 3, 16, 24})
        EXPECT_TRUE(child<QLineEdit>(v1, QStringLiteral("txtResult_%1").arg(i))->text().isEmpty());
    EXPECT_TRUE(v1->rtfRemarks->toPlainText().isEmpty());
    // Enter walks a tick row box by box, then on to the next row.
    child<QCheckBox>(v1, "chkGS_0")->setFocus();
    QApplication::setActiveWindow(v1);
    for (const char* next : {"chkGS_1", "chkGS_2", "chkFetus_0"}) {
        pressKey(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(v1, next)) << next;
    }
    typeInto(child<QLineEdit>(v1, "txtResult_0"), "01/05/2027");
    v1->txtRadioID->setText("DR003");
    child<QCheckBox>(v1, "chkGS_0")->setChecked(true);
    child<QCheckBox>(v1, "chkFetus_3")->setChecked(true);
    child<QCheckBox>(v1, "chkDecidualization_1")->setChecked(true);
    ui_->answer(ui::Answer::Yes); // replace the newer layout's result
    click(v1->cmdSave);
    EXPECT_EQ(stored(request, "FormCode").toString(), "5V1");
    EXPECT_EQ(stored(request, "Value1").toString(), "01/05/2027");
    EXPECT_EQ(stored(request, "Value26").toString(), "100");
    EXPECT_EQ(stored(request, "Value27").toString(), "00010");
    EXPECT_EQ(stored(request, "Value30").toString(), "01");
    // The newer layout's values at positions the older has no box for stay.
    EXPECT_EQ(stored(request, "Value19").toString(), "None");
    EXPECT_EQ(stored(request, "Value24").toString(), "10/14/2027");
    EXPECT_EQ(dispatchedForm(request), "frmFirstTrimesterV1");
    v1->close();

    auto reopened = open(older, request);
    EXPECT_EQ(child<QLineEdit>(reopened, "txtResult_0")->text(), "01/05/2027");
    EXPECT_TRUE(child<QCheckBox>(reopened, "chkFetus_3")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(reopened, "chkDecidualization_1")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(reopened, "chkGS_1")->isChecked());
    EXPECT_FALSE(reopened->hasUnsavedEdits());
    reopened->close();
    // The newer layout now shows none of it.
    auto newerAgain = open(newer, request);
    EXPECT_TRUE(child<QLineEdit>(newerAgain, "txtResult_0")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(newerAgain, "txtResult_18")->text().isEmpty());
    // Saving the newer layout over it keeps the older one's ticks beyond its own values.
    typeInto(child<QLineEdit>(newerAgain, "txtResult_0"), "01/06/2027");
    newerAgain->txtRadioID->setText("DR003");
    ui_->answer(ui::Answer::Yes);
    click(newerAgain->cmdSave);
    EXPECT_EQ(stored(request, "FormCode").toString(), "5");
    EXPECT_EQ(stored(request, "Value1").toString(), "01/06/2027");
    EXPECT_EQ(stored(request, "Value27").toString(), "00010");
    newerAgain->close();
}

// Without a sonologist the question comes first; the approver is asked only
// when the save goes ahead (Yes, and a command a result without its
// sonologist may take: not the two that verify). Nothing is saved here: the
// approver is refused.
TEST_F(GenericFormsFixture, TheApproverIsAskedOnlyWhenTheSaveGoesAhead)
{
    session().gLoginID = true;
    ui_->onModal("frmAdminPassword", [](QWidget*) { return 0; });
    ui_->onModal("frmReport", [](QWidget*) { return 0; });
    enum Button { Save, SaveVerify, SavePrint, PrintVerify };
    const struct {
        const char* form;
        const char* hosp;
    } forms[] = {{"frmCongenitalAnomaly", "H000543"},
                 {"frmBiophysicalScoring", "H000544"},
                 {"frmFetoPlacentalDopplerVelocimetry", "H000545"},
                 {"frmBPSDoppler", "H000546"},
                 {"frmFirstTrimesterV2", "H000540"},
                 {"frmFirstTrimesterV1", "H000541"},
                 {"frmBiophysicalProfileScoring", "H000542"}};
    for (const auto& c : forms)
        for (Button b : {Save, SaveVerify, SavePrint, PrintVerify})
            for (ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
                SCOPED_TRACE(QStringLiteral("%1 button %2 answer %3")
                                 .arg(c.form)
                                 .arg(b)
                                 .arg(answer == ui::Answer::Yes ? "Yes" : "No")
                                 .toStdString());
                const QString request = requestOf(c.hosp);
                const int saves = stored(request, "COALESCE(SaveCount, 0)").toInt();
                ui_->clear();
                ui_->onModal("frmAdminPassword", [](QWidget*) { return 0; });
                auto w = open(described(c.form), request);
                w->txtRadioID->clear();
                w->txtRadiologist->clear();
                ui_->answer(answer);
                QPushButton* buttons[] = {w->cmdSave, w->cmdSaveVerify, w->cmdPrint1, w->cmdPrintVerify};
                click(buttons[b]);
                const QStringList messages = ui_->messages();
                ASSERT_FALSE(messages.isEmpty());
                EXPECT_TRUE(messages.first().startsWith("Please fill up the entry for the RADIOLOGIST."))
                    << messages.first().toStdString();
                const bool verifies = b == SaveVerify || b == PrintVerify;
                const bool goesAhead = answer == ui::Answer::Yes && !verifies;
                EXPECT_EQ(ui_->modalCount("frmAdminPassword"), goesAhead ? 1 : 0) << messages.join('|').toStdString();
                if (answer == ui::Answer::Yes && verifies) {
                    EXPECT_TRUE(messages.join('|').contains("cannot be verified")) << messages.join('|').toStdString();
                }
                EXPECT_EQ(stored(request, "COALESCE(SaveCount, 0)").toInt(), saves);
                EXPECT_EQ(ui_->modalCount("frmReport"), 0);
                if (!gone(w))
                    delete w.data();
            }
    // A confirmed approver saves, and the save names the approver.
    ui_->clear();
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    const QString request = requestOf("H000542");
    auto w = open(described("frmBiophysicalProfileScoring"), request);
    fill(w, described("frmBiophysicalProfileScoring"));
    click(w->cmdSave);
    EXPECT_EQ(ui_->modalCount("frmAdminPassword"), 1);
    EXPECT_FALSE(session().gApproverCode.isEmpty());
    EXPECT_EQ(stored(request, "SavedBy").toString(), session().gApproverCode);
}

// The four buttons' profile: the business log's line is the only log (no
// action-log lines, where the model of the frame writes them); the report
// values each print hands over; the biophysical profile form closes after
// Save and Save/Verify.
TEST_F(GenericFormsFixture, TheFourButtonsProfile)
{
    auto actionLog = [this] {
        return db()
            .scalar(
                "SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE EmployeeID = 'E1005' AND LogOutDate IS NULL"
                " ORDER BY logsequence DESC")
            .toString();
    };
    auto businessLines = [this](const QString& like) {
        return db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE ?", {like}).toInt();
    };
    // The session's log-in row, which the action log lines go to.
    db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, Remarks, LoginDate) VALUES"
              " (990001, 'E1005', 'Logged in; ', ?)",
              {db().serverNow()});
    const QString request = requestOf("H000540");
    const QString before = actionLog();
    ASSERT_EQ(before, "Logged in; ");
    auto w = open(described("frmFirstTrimesterV2"), request);
    fill(w, described("frmFirstTrimesterV2"));
    click(w->cmdSave);
    w->close();
    EXPECT_EQ(businessLines("SAVE RESULT; HOSPNUM:H000540; IDNUM:269201%"), 1);
    EXPECT_EQ(actionLog(), before) << "the profile writes no action-log lines";
    // The frame's model writes them.
    auto model = open(described("frmSecondThirdTriUS_V1"), requestOf("H000301"));
    model->close();
    EXPECT_NE(actionLog(), before);

    // What each print hands the report: one value or four.
    const struct {
        const char* form;
        int savePrint, printVerify;
    } prints[] = {
        {"frmFirstTrimesterV2", 1, 4},  {"frmFirstTrimesterV1", 1, 4},   {"frmBiophysicalProfileScoring", 1, 1},
        {"frmCongenitalAnomaly", 4, 1}, {"frmBiophysicalScoring", 1, 1}, {"frmFetoPlacentalDopplerVelocimetry", 1, 4},
        {"frmBPSDoppler", 1, 4}};
    for (const auto& p : prints) {
        SCOPED_TRACE(p.form);
        const FormDescription& f = described(p.form);
        const forms::OpenedForm opened = forms::openForm(db(), f, request);
        const QVariantList one = forms::reportValues(f, opened, "E1005", "LIZA TAN", forms::FormCommand::Preview);
        const QVariantList four = forms::reportValues(f, opened, "E1005", "LIZA TAN", forms::FormCommand::PrintVerify);
        EXPECT_EQ(one.size(), p.savePrint);
        EXPECT_EQ(four.size(), p.printVerify);
        EXPECT_EQ(one.value(0).toString(), request);
        if (four.size() == 4) {
            EXPECT_EQ(four.value(3).toString(), "OBSTETRICS & GYNECOLOGY");
        }
    }

    // Save and Save/Verify close the biophysical profile form; its window
    // starts without a sonologist and without the admission's diagnosis.
    const FormDescription& bpp = described("frmBiophysicalProfileScoring");
    session().gDefaultRadiologistId = "DR003";
    session().gDefaultRadiologistName = "LIZA TAN";
    auto b = open(bpp, requestOf("H000542"));
    EXPECT_TRUE(b->txtRadioID->text().isEmpty());
    EXPECT_FALSE(b->tabResult->isTabVisible(b->tabResult->indexOf(b->rtfRemarks)));
    EXPECT_EQ(b->tabResult->tabText(b->tabResult->indexOf(b->txtRemarks)), "Diagnosis");
    fill(b, bpp);
    click(b->cmdSave);
    EXPECT_TRUE(gone(b)) << ui_->messages().join('|').toStdString();
    auto v = open(bpp, requestOf("H000542"));
    verifierTyped();
    click(v->cmdSaveVerify);
    EXPECT_TRUE(gone(v)) << ui_->messages().join('|').toStdString();
    // The first-trimester form stays, cleared, for the next request.
    auto n = open(described("frmFirstTrimesterV2"), request);
    EXPECT_EQ(n->txtRadioID->text(), "DR003") << "the section's default sonologist";
    click(n->cmdSave);
    EXPECT_FALSE(gone(n));
    EXPECT_TRUE(n->txtSname->text().isEmpty());
}

// Every report prints the same whether the command hands it the request
// number alone or with the hospital's name, address and department; it
// prints the findings of the form that saved them and no other layout's.
TEST_F(GenericFormsFixture, EachReportPrintsTheSameFromBothParameterLists)
{
    const struct {
        const char* form;
        const char* hosp;
        const char* label;  // a caption only this layout prints
        const char* absent; // a caption of the report's other layout, or of nothing here
    } cases[] = {
        {"frmCongenitalAnomaly", "H000543", "Transcerebellar Diameter", "Fetal Breathing"},
        {"frmBiophysicalScoring", "H000544", "Fetal Breathing", "Umbilical Artery"},
        {"frmFetoPlacentalDopplerVelocimetry", "H000545", "Umbilical Artery", "Fetal Breathing"},
        {"frmBPSDoppler", "H000546", "Stomach", "Extremities: Upper"},
        {"frmFirstTrimesterV2", "H000540", "Crown - Rump Length", "Decidualization"},
        {"frmFirstTrimesterV1", "H000541", "Decidualization", "Crown - Rump Length"},
        {"frmBiophysicalProfileScoring", "H000542", "Biophysical Profile Scoring", "Remarks typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const FormDescription& f = described(c.form);
        const QString request = requestOf(c.hosp);
        ui_->answer(ui::Answer::Yes);
        auto w = open(f, request);
        fill(w, f);
        w->rtfRemarks->setPlainText("Remarks typed.");
        click(w->cmdSave);
        if (!gone(w))
            w->close();
        const QString path = QCoreApplication::applicationDirPath() + u'/' + f.reportFile;
        QString printed[2];
        int i = 0;
        for (const QVariantList& values :
             {QVariantList{request},
              QVariantList{request, "TALVIR GENERAL HOSPITAL", "123 Rizal Avenue", "OBSTETRICS & GYNECOLOGY"}}) {
            ASSERT_TRUE(ModFunc::OpenReport(path, "RADIOLOGY", values)) << ui_->messages().join('|').toStdString();
            printed[i++] = reports::plainText(ModFunc::gReport->document());
            ModFunc::gReport.reset();
        }
        EXPECT_EQ(printed[0], printed[1]);
        EXPECT_TRUE(printed[0].contains(QLatin1String(c.label))) << printed[0].toStdString();
        EXPECT_FALSE(printed[0].contains(QLatin1String(c.absent))) << printed[0].toStdString();
        EXPECT_TRUE(printed[0].contains("v1")) << printed[0].toStdString();
        EXPECT_TRUE(printed[0].contains("Impression typed.")) << printed[0].toStdString();
        if (f.formCode == u"5V1") {
            EXPECT_TRUE(printed[0].contains("PRESENT  QUESTIONABLE")) << printed[0].toStdString();
        }
    }
}

} // namespace talvir::test
