#include "common/session.h"
#include "forms/formdescription.h"
#include "forms/formrules.h"
#include "forms/frmstructuredform.h"
#include "forms/packedchecks.h"
#include "inquiry/screens.h"
#include "lookups/storedprocs.h"
#include "formsfixture.h"
#include "support/fixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QLabel>
#include <QTextEdit>

// The older gynaecologic, transvaginal and sonohysterogram forms beyond
// their descriptions: the one packing rule of their tick groups, where the
// colour-flow form's values lie in the generic store, and what is never
// stored in place of what the user typed.

namespace talvir::test {

using forms::FormDescription;
using forms::frmStructuredForm;

TEST(TickGroups, OneRulePacksAndUnpacksWhatTheTextNames)
{
    EXPECT_EQ(forms::packChecks({1, 0, 2, 0}), "1|0|2|0");
    EXPECT_EQ(forms::packChecks({0}), "0");
    using S = std::optional<int>;
    const S n;
    const struct {
        QString packed;
        QList<S> states; // of three boxes
    } cases[] = {
        {QString(), {n, n, n}},              // null: nothing named
        {"", {n, n, n}},                     // empty: nothing named
        {"1|0|1", {1, 0, 1}},                // whole
        {"1", {1, n, n}},                    // short: the rest as it is
        {"0|1|0|1|1|2", {0, 1, 0}},          // long: the parts beyond are ignored
        {"2|2|2", {2, 2, 2}},                // greyed
        {"x|abc|", {0, 0, 0}},               // no leading number: clear
        {" 1|5|1.6", {1, n, 2}},             // blanks skipped; 5 is no state; to the nearest whole number
        {"-1|0.4|1x", {n, 0, 1}},            // negative is no state; 0.4 is 0; a number then text
        {"|||", {0, 0, 0}},                  // empty parts clear their boxes
    };
    for (const auto& c : cases)
        EXPECT_EQ(forms::unpackChecks(c.packed, 3), c.states) << c.packed.toStdString();
}

TEST(TickGroups, AFormStoresEachGroupAsOneTextAndShowsOnlyWhatItNames)
{
    const FormDescription& f = *forms::describedForm("frmGynecologicUS");
    QMap<int, QString> entered;
    for (const auto& field : f.fields)
        entered.insert(field.number, field.packedInto ? "0" : field.control);
    entered[forms::fieldOfNumber(f, 25)->number] = "1"; // Transvaginal
    entered[43] = "2";                                  // Transperineal / HSSG, greyed
    const QMap<int, QString> stored = forms::packedValues(f, entered);
    EXPECT_EQ(stored.keys(), forms::storedNumbers(f)); // 1 to 24: the ticks are value 23 alone
    EXPECT_EQ(stored.value(23), "1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|2");
    EXPECT_EQ(stored.value(22), "txtResult_21");
    EXPECT_EQ(stored.value(24), "txtResult_22");

    // A short text with a stray value under a box's own number: only the named boxes.
    const QMap<int, QString> shown = forms::unpackedValues(f, {{23, "1|x"}, {27, "1"}, {1, "LMP"}});
    EXPECT_EQ(shown.value(25), "1");
    EXPECT_EQ(shown.value(26), "0");
    EXPECT_FALSE(shown.contains(27));
    EXPECT_EQ(shown.value(1), "LMP");
}

// The demo department in the OB ultrasound section, logged in as the
// sonologist, with the older gynaecologic forms' requests.
class GynFormsFixture : public DemoFormsFixture {
  protected:
    GynFormsFixture() : DemoFormsFixture(kObUltrasound) {}
    QVariant generic(const QString& request, const QString& column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadioHResult WHERE RequestNum = ? AND"
                                          " SectionCode = 'OBULTRA'")
                               .arg(column),
                           {request});
    }
    // The gynaecologic forms close after a save.
    static bool closedAfterSave(const QPointer<frmStructuredForm>& w) { return gone(w); }
    QVariant general(const QString& request, const QString& column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbULWomensResultOB WHERE RequestNum = ?").arg(column),
                           {request});
    }
    static QCheckBox* tick(frmStructuredForm* w, int j) { return child<QCheckBox>(w, QStringLiteral("chkResults_%1").arg(j)); }
};

// The colour-flow form: boxes 0 to 21 are values 1 to 22, the ticks value 23
// (argument 43 of the save), box 22 value 24 (argument 44) and the vessels
// values 25 to 39; the reader answers each value at its position.
TEST_F(GynFormsFixture, TheColourFlowFormsValuesLieWhereTheReadersLookForThem)
{
    const QString request = requestOf("H000562");
    auto w = open(form("frmGynecologicWithColorFlow"), request);
    ASSERT_EQ(w->txtHospNo->text(), "H000562");
    EXPECT_TRUE(w->txtRadioID->text().isEmpty()); // picked, never filled in
    typeInto(child<QLineEdit>(w, "txtResult_21"), "box 21");
    child<QPlainTextEdit>(w, "txtResult_22")->setPlainText("box 22\nsecond line");
    typeInto(child<QLineEdit>(w, "txtResult_23"), "Right uterine artery");
    typeInto(child<QLineEdit>(w, "txtResult_37"), "last vessel's remark");
    tick(w, 0)->setChecked(true);
    tick(w, 17)->setChecked(true);
    w->txtRadioID->setText("DR003");
    w->txtRadiologist->setText("LIZA TAN");
    click(w->cmdSave);
    ASSERT_TRUE(closedAfterSave(w)) << ui_->messages().join('|').toStdString();

    EXPECT_EQ(generic(request, "Value22").toString(), "box 21");
    EXPECT_EQ(generic(request, "Value23").toString(), "1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|1");
    EXPECT_EQ(generic(request, "Value24").toString(), "box 22\nsecond line");
    EXPECT_EQ(generic(request, "Value25").toString(), "Right uterine artery");
    EXPECT_EQ(generic(request, "Value39").toString(), "last vessel's remark");
    EXPECT_TRUE(generic(request, "Value40").isNull()); // the ticks are never stored apart
    EXPECT_EQ(generic(request, "Remarks").toString(), ""); // no placeholder words
    EXPECT_EQ(generic(request, "FormCode").toString(), "16");
    EXPECT_EQ(StoredProcs::GetResultFormType(request, "WC"), "16");
    const db::Result r = db().call("RADIOLOGY..Radio_GetHResults", {request, "OBULTRA"});
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.first().at(23).toString(), "1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|1");
    EXPECT_EQ(r.first().at(24).toString(), "box 22\nsecond line");

    auto again = open(form("frmGynecologicWithColorFlow"), request);
    EXPECT_TRUE(tick(again, 0)->isChecked());
    EXPECT_FALSE(tick(again, 1)->isChecked());
    EXPECT_TRUE(tick(again, 17)->isChecked());
    EXPECT_EQ(child<QPlainTextEdit>(again, "txtResult_22")->toPlainText(), "box 22\nsecond line");
    EXPECT_EQ(again->txtRadioID->text(), "DR003");
}

// A sonologist's code typed rather than picked is the sonologist's: Enter
// looks the code up and names the doctor, and a code typed without Enter is
// named when the result is saved, so the result keeps both.
TEST_F(GynFormsFixture, ASonologistsCodeTypedIsKeptWithItsName)
{
    const QString request = requestOf("H000562");
    auto w = open(form("frmGynecologicWithColorFlow"), request);
    ASSERT_TRUE(w);
    w->txtRadioID->setFocus();
    typeInto(w->txtRadioID, "DR003");
    pressKey(w->txtRadioID, Qt::Key_Return);
    EXPECT_EQ(w->txtRadioID->text(), "DR003");
    EXPECT_FALSE(w->txtRadiologist->text().isEmpty()) << ui_->messages().join('|').toStdString();
    const QString named = w->txtRadiologist->text();

    w->txtRadioID->setText("DR003"); // typed, then straight to Save
    w->txtRadiologist->clear();
    click(w->cmdSave);
    ASSERT_TRUE(closedAfterSave(w)) << ui_->messages().join('|').toStdString();
    EXPECT_EQ(generic(request, "SONOLOGISTID").toString(), "DR003");
    EXPECT_EQ(generic(request, "SONOLOGIST").toString(), named);
}

// A stored text of any shape opens as far as it names the boxes; a greyed
// box stays greyed through a save; placeholder remarks a row once carried
// are not written back.
TEST_F(GynFormsFixture, AStoredTickTextOfAnyShapeOpensAsFarAsItNamesTheBoxes)
{
    const QString request = requestOf("H000561"); // the demo's gynaecologic draft
    const FormDescription& f = form("frmGynecologicUS");
    const struct {
        QVariant packed;
        QList<int> ticked, greyed;
    } cases[] = {
        {QVariant(), {}, {}},
        {"", {}, {}},
        {"1|0|0|1|1|0|0|0|0|0|0|1|0|0|0|0|0|0|0", {0, 3, 4, 11}, {}},
        {"0|1", {1}, {}},
        {"1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, {}},
        {"2|x||5|1", {4}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.packed.toString().toStdString());
        db().exec("UPDATE RADIOLOGY..tbRadioHResult SET Value23 = ?, Remarks = 'Remarks' WHERE RequestNum = ?",
                  {c.packed, request});
        auto w = open(f, request);
        for (int j = 0; j < 19; ++j) {
            const Qt::CheckState expected = c.greyed.contains(j)   ? Qt::PartiallyChecked
                                            : c.ticked.contains(j) ? Qt::Checked
                                                                   : Qt::Unchecked;
            EXPECT_EQ(tick(w, j)->checkState(), expected) << j;
        }
        EXPECT_EQ(child<QLineEdit>(w, "txtResult_0")->text(), "11/20/2026");
        EXPECT_FALSE(w->hasUnsavedEdits());
        click(w->cmdSave);
        ASSERT_TRUE(closedAfterSave(w)) << ui_->messages().join('|').toStdString();
        QStringList parts;
        for (int j = 0; j < 19; ++j)
            parts << (c.greyed.contains(j) ? "2" : c.ticked.contains(j) ? "1" : "0");
        EXPECT_EQ(generic(request, "Value23").toString(), parts.join('|'));
        EXPECT_EQ(generic(request, "Remarks").toString(), "");
    }
}

// The two transvaginal layouts keep one row (kind "T"): each sends only its
// own positions, opens only its own result and says so when the row is the
// other's; a save after the question replaces the other's values it has a
// box for and keeps the rest.
TEST_F(GynFormsFixture, BothTransvaginalLayoutsShareTheRowAndEachSendsOnlyItsPositions)
{
    const QString request = requestOf("H000564");
    auto womens = [this, &request](const QString& column) {
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbResultWomens WHERE RequestNum = ? AND Kind = 'T'")
                               .arg(column),
                           {request});
    };
    auto typeAll = [](frmStructuredForm* w, const char* prefix) {
        for (const auto& f : w->description().fields) {
            const QString v = QStringLiteral("%1 %2").arg(QLatin1String(prefix), f.control);
            if (f.kind == forms::FieldKind::Line)
                typeInto(child<QLineEdit>(w, f.control), v);
            else if (f.kind == forms::FieldKind::Text)
                child<QPlainTextEdit>(w, f.control)->setPlainText(v);
        }
        w->txtRadioID->setText("DR003");
        w->txtRadiologist->setText("LIZA TAN");
    };
    auto otherForm = [](frmStructuredForm* w) { return child<QLabel>(w, "lblOtherForm")->text(); };

    auto first = open(form("frmTVS_V1"), request);
    EXPECT_TRUE(otherForm(first).isEmpty());
    typeAll(first, "one");
    click(first->cmdSave);
    ASSERT_TRUE(first->txtSname->text().isEmpty()) << ui_->messages().join('|').toStdString();
    EXPECT_EQ(womens("Value7").toString(), "one txtResult_6");
    EXPECT_EQ(womens("Value28").toString(), "one txtResult_27");
    EXPECT_TRUE(womens("Value29").isNull());
    EXPECT_EQ(womens("FormCode").toString(), "T");
    first->close();

    auto newer = open(form("frmTVS_V2"), request);
    EXPECT_TRUE(child<QLineEdit>(newer, "txtResult_0")->text().isEmpty()); // nothing foreign shown
    EXPECT_TRUE(newer->txtRemarks->toPlainText().isEmpty());
    EXPECT_TRUE(otherForm(newer).contains("frmTVS_V1")) << otherForm(newer).toStdString();
    typeAll(newer, "two");
    child<QCheckBox>(newer, "chkEcho_1")->setChecked(true);
    child<QCheckBox>(newer, "Check1")->setChecked(true);
    ui_->answer(ui::Answer::Yes);
    click(newer->cmdSave);
    ASSERT_TRUE(newer->txtSname->text().isEmpty()) << ui_->messages().join('|').toStdString();
    EXPECT_TRUE(ui_->messages().join('|').contains("Saving this form replaces it"));
    EXPECT_EQ(womens("Value1").toString(), "two txtResult_0");
    EXPECT_EQ(womens("Value7").toString(), "one txtResult_6"); // the first layout's, kept
    EXPECT_EQ(womens("Value20").toString(), "one txtResult_19");
    EXPECT_EQ(womens("Value21").toString(), "two txtResult_20");
    EXPECT_EQ(womens("Value29").toString(), "0|0|0|0|0|0|0|0|0|0|1|0|0|1");
    EXPECT_TRUE(womens("Value30").isNull());
    EXPECT_EQ(womens("Remarks").toString(), "");
    EXPECT_EQ(womens("FormCode").toString(), "TV2");
    newer->close();

    // Each opens its own result only.
    auto again = open(form("frmTVS_V2"), request);
    EXPECT_EQ(child<QLineEdit>(again, "txtResult_0")->text(), "two txtResult_0");
    EXPECT_TRUE(child<QCheckBox>(again, "chkEcho_1")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(again, "chkEcho_0")->isChecked());
    EXPECT_TRUE(otherForm(again).isEmpty());
    again->close();
    auto older = open(form("frmTVS_V1"), request);
    EXPECT_TRUE(child<QLineEdit>(older, "txtResult_6")->text().isEmpty());
    EXPECT_TRUE(otherForm(older).contains("frmTVS_V2"));
}

// The sonohysterogram's result is the request's general result, written by
// the result core in the save's transaction: new or update is decided there
// for the loaded request, whatever the request's status says and whatever
// section the user works in; the verifier is the one proven by password.
TEST_F(GynFormsFixture, TheSonohysterogramWritesTheOneGeneralResultTheRequestNeeds)
{
    const FormDescription& f = form("frmSonohysterogram");
    const QString request = requestOf("H000566");
    enum State { New, Draft, DraftStatusX };
    const struct {
        State state;
        bool verify;
        const char* section;
    } cases[] = {
        {New, false, "OBULTRA"},   {New, true, "OBULTRA"},   {Draft, false, "OBULTRA"},  {Draft, true, "ULTRA"},
        {New, false, "ULTRA"},     {DraftStatusX, false, "OBULTRA"}, {DraftStatusX, true, "OBULTRA"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        db().exec("DELETE FROM RADIOLOGY..tbULWomensResultOB WHERE RequestNum = ?", {request});
        db().exec("DELETE FROM RADIOLOGY..tbRadioHResult WHERE RequestNum = ?", {request});
        db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'X' WHERE RequestNum = ?", {request});
        session().gSectionCode = "OBULTRA";
        ui_->clear();
        if (c.state != New) {
            auto w = open(f, request);
            typeInto(child<QLineEdit>(w, "txtResult_0"), "first");
            w->txtRadioID->setText("DR003");
            w->txtRadiologist->setText("LIZA TAN");
            click(w->cmdSave);
            ASSERT_TRUE(w->txtSname->text().isEmpty()) << ui_->messages().join('|').toStdString();
            w->close();
            if (c.state == DraftStatusX) // the request's status says no result was written
                db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'X' WHERE RequestNum = ?", {request});
        }
        session().gSectionCode = c.section;
        ui_->clear();
        auto w = open(f, request);
        ASSERT_EQ(w->txtHospNo->text(), "H000566");
        EXPECT_EQ(w->txtRadioID->text(), c.state == New ? session().gDefaultRadiologistId : QString("DR003"));
        w->txtRadioID->setText("DR003");
        w->txtRadiologist->setText("LIZA TAN");
        typeInto(child<QLineEdit>(w, "txtResult_12"), "10 mL");
        child<QCheckBox>(w, "chkMorphology_1")->setChecked(true);
        child<QCheckBox>(w, "chkInstillation_9")->setChecked(true);
        w->rtfRemarks->setPlainText("Well tolerated.");
        w->txtRemarks->setPlainText("Patent tubes; normal cavity.");
        if (c.verify) {
            verifierTyped("E1005", "demo");
            ui_->answer(ui::Answer::Yes);
            click(w->cmdSaveVerify);
        } else {
            click(w->cmdSave);
        }
        ASSERT_TRUE(w->txtSname->text().isEmpty()) << ui_->messages().join('|').toStdString();
        EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbULWomensResultOB WHERE RequestNum = ?", {request})
                      .toInt(),
                  1);
        EXPECT_EQ(general(request, "PlainText").toString(), "Patent tubes; normal cavity.");
        EXPECT_EQ(general(request, "RadiologistID").toString(), "DR003");
        EXPECT_EQ(general(request, "VerifyByID").toString(), c.verify ? "E1005" : "");
        EXPECT_NE(db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request}), "X");
        EXPECT_EQ(generic(request, "Value13").toString(), "10 mL");
        EXPECT_EQ(generic(request, "Value1").toString(), c.state == New ? "" : "first");
        EXPECT_EQ(generic(request, "Value16").toString(), "0|0");
        EXPECT_EQ(generic(request, "Value18").toString(), "0|1|0|0|0|0");
        EXPECT_EQ(generic(request, "Value19").toString(), "0|0|0|0|0|0|0|0|0|1");
        EXPECT_EQ(generic(request, "Remarks").toString(), "Well tolerated.");
        EXPECT_EQ(generic(request, "FormCode").toString(), "2");
        w->close();
    }
}

// A save that fails after the result core wrote its part leaves no general
// result behind.
TEST_F(GynFormsFixture, ASonohysterogramSaveFailingMidwayLeavesNoGeneralResult)
{
    const QString request = requestOf("H000566");
    auto w = open(form("frmSonohysterogram"), request);
    typeInto(child<QLineEdit>(w, "txtResult_0"), "mine");
    w->txtRemarks->setPlainText("Patent tubes.");
    w->txtRadioID->setText("DR003");
    w->txtRadiologist->setText("LIZA TAN");
    // Another workstation saves the values first.
    db().exec("INSERT INTO RADIOLOGY..tbRadioHResult (RequestNum, SectionCode, FormCode, SaveCount, Value1)"
              " VALUES (?, 'OBULTRA', '2', 1, 'theirs')",
              {request});
    click(w->cmdSave);
    EXPECT_TRUE(ui_->messages().join('|').contains("saved from another window")) << ui_->messages().join('|').toStdString();
    EXPECT_TRUE(general(request, "RequestNum").isNull());
    EXPECT_EQ(db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request}), "X");
    EXPECT_EQ(generic(request, "Value1").toString(), "theirs");
    EXPECT_EQ(child<QLineEdit>(w, "txtResult_0")->text(), "mine");
}

// F1 in the last name of the forms that offer the section's result list:
// the list searches the form's own section (whatever the session's), a
// result taken there loads its request whole; the list left with Escape
// leaves the window as it was and the request search runs on the name.
TEST_F(GynFormsFixture, F1OffersTheSectionsResultListFirst)
{
    inquiry::registerInquiryScreens();
    const QString shots = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    const struct {
        const char* form;
        const char* search; // typed in the list
        const char* hosp;   // the result taken: the first row
        const char* value;  // box 0 as the window then shows it
    } cases[] = {
        {"frmGynecologicUS", "MACARAEG", "H000561", "11/20/2026"},
        {"frmGynecologicWithColorFlow", "PAGDANGANAN", "H000563", "11/28/2026"},
        {"frmBiophysicalProfileScoring", "LACSON", "H000540", ""}, // another form's result: shown nowhere here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        session().gSectionRevenueId = "US"; // the list keeps to the form's section
        auto w = open(form(c.form), QString());
        QApplication::setActiveWindow(w);
        QStringList listed;
        ui_->onModal("frmResultMaster", [&](QWidget* list) {
            auto* grid = child<QTableWidget>(list, "grdTable");
            EXPECT_EQ(grid->rowCount(), 0) << "a showing starts without the rows found before";
            typeInto(child<QLineEdit>(list, "txtSearch"), QString::fromLatin1(c.search).toLower());
            pressKey(child<QLineEdit>(list, "txtSearch"), Qt::Key_Return);
            for (int r = 0; r < grid->rowCount(); ++r)
                listed << grid->item(r, 0)->text() + u' ' + grid->item(r, 1)->text();
            if (!shots.isEmpty()) {
                list->show();
                settleForGrab();
                list->grab().save(shots + "/frmResultMaster-" + c.form + ".png");
                list->hide();
            }
            pressKey(grid, Qt::Key_Return);
            return 1;
        });
        pressKey(w->txtSname, Qt::Key_F1);
        const QString request = requestOf(c.hosp);
        EXPECT_EQ(listed, QStringList{request + u' ' + c.search});
        EXPECT_EQ(w->txtTransNo->text(), request);
        EXPECT_EQ(w->txtHospNo->text(), c.hosp);
        EXPECT_EQ(child<QLineEdit>(w, "txtResult_0")->text(), c.value);
        EXPECT_EQ(QApplication::focusWidget(), w->txtXrayNo);
        EXPECT_TRUE(w->cmdSaveVerify->isEnabled());
        w->close();

        // Escape: nothing taken, nothing loaded, the name kept for the search.
        w = open(form(c.form), QString());
        ui_->clear();
        ui_->onModal("frmResultMaster", [](QWidget* list) {
            pressKey(list, Qt::Key_Escape);
            return 0;
        });
        typeInto(w->txtSname, "NOBODYOFTHATNAME");
        pressKey(w->txtSname, Qt::Key_F1);
        EXPECT_EQ(ui_->modalCount("frmResultMaster"), 1);
        EXPECT_TRUE(w->txtTransNo->text().isEmpty());
        EXPECT_TRUE(w->txtHospNo->text().isEmpty());
        EXPECT_EQ(w->txtSname->text(), "NOBODYOFTHATNAME");
        EXPECT_FALSE(w->cmdSaveVerify->isEnabled());
        EXPECT_FALSE(w->hasUnsavedEdits());
        EXPECT_TRUE(ui_->errors().empty()) << ui_->messages().join('|').toStdString();
        w->close();
    }
    // A form without the list goes straight to the request search.
    auto w = open(form("frmSonohysterogram"), QString());
    ui_->clear();
    typeInto(w->txtSname, "NOBODYOFTHATNAME");
    pressKey(w->txtSname, Qt::Key_F1);
    EXPECT_EQ(ui_->modalCount("frmResultMaster"), 0);
    w->close();
}

} // namespace talvir::test
