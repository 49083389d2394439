/*
 * Drives the structured result forms through their real windows against the demo database and
 * checks what is stored, logged, printed and shown again. Several tests loop over
 * forms::formDescriptions(), so one body covers each described form; the fixture supplies the
 * requests of its section, a typed value per field and the table its store writes to. A typical
 * case opens a window, fills it, queues the answers to coming dialogs, clicks, checks whether the
 * window closed or was cleared, and then queries the tables. Answers must be queued before the
 * click that raises the question, and requests are reused, so rows left by an earlier step matter.
 */
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "forms/formatregistry.h"
#include "forms/formdescription.h"
#include "forms/formrules.h"
#include "forms/frmstructuredform.h"
#include "forms/screens.h"
#include "forms/tickgroup.h"
#include "forms/valuestore.h"
#include "platform/ui/screens.h"
#include "resultentry/resultprinting.h"
#include "resultentry/resultrepository.h"
#include "formsfixture.h"
#include "support/fixture.h"
#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTextEdit>

namespace talvir::test {

using forms::FieldKind;
using forms::FormDescription;
using forms::frmStructuredForm;

// The demo department, logged in as the sonologist (E1005, doctor DR003, who
// may verify) in the ultrasound section: three pelvic ultrasounds, the last
// of them with a draft of the gynaecologic form.
class FormsFixture : public DemoFormsFixture {
  protected:
    // The session stays signed into the ultrasound section even while forms of other sections are
    // opened; the table lookups below therefore go by the form's own section and not by the
    // session.
    FormsFixture() : DemoFormsFixture(kUltrasound) {}
    void SetUp() override
    {
        // Runs first because the lookups below need the demo data it loads. In each list the
        // position carries the meaning, so the order of the hospital numbers must be kept: tests
        // take index 0 for a fresh request and index 2 for the one with a draft.
        DemoFormsFixture::SetUp();
        for (const char* hosp : {"H000181", "H000182", "H000183"})
            requests_ << requestOf(hosp);
        for (const char* hosp : {"H000301", "H000302", "H000303"})
            obRequests_ << requestOf(hosp);
        for (const char* hosp : {"H000521", "H000520", "H000522"})
            ctRequests_ << requestOf(hosp);
        for (const char* hosp : {"H000580", "H000581", "H000582"})
            nyRequests_ << requestOf(hosp);
    }

    // Refers to the registry's own description, so a test that needs an altered form has to copy
    // it first, as the tests with an extra field or another report file do.
    static const FormDescription& gyn() { return *forms::describedForm("frmGYNECOLOGIC"); }

    // What each kind of input is given: apostrophes everywhere, line breaks where the input keeps them.
    // A hidden input is never typed into: a new row keeps it as designed.
    static QString typedValue(const forms::FieldDescription& f)
    {
        // The same function gives the text that fill() types and the text expected on reading
        // back. Since fill() skips hidden fields, this branch has to return their untouched state:
        // 0 for a check box, empty for the other kinds.
        if (f.hidden)
            return f.kind == FieldKind::Check ? QStringLiteral("0") : QString();
        switch (f.kind) {
        case FieldKind::Line:
            return QStringLiteral("O'Brien's %1").arg(f.number);
        case FieldKind::Text:
            return QStringLiteral("It's value %1\nsecond line\n\nfourth").arg(f.number);
        case FieldKind::Check:
            // Odd numbers are ticked and even ones are not, so field 1 gives "1" and field 2 gives
            // "0", and both states get stored.
            return f.number % 2 ? QStringLiteral("1") : QStringLiteral("0");
        case FieldKind::Choice:
            // A list the database gives is not known here: a text of its own.
            if (f.codes.isEmpty())
                return QStringLiteral("typed '%1'").arg(f.number);
            // The remainder keeps the index inside the list: with three codes, field 7 takes index
            // 1. The added text makes the entry more than a bare code, so the round trip covers
            // free typing in a list with apostrophes. The empty list is handled above, which also
            // avoids a division by zero.
            return f.codes.value(f.number % f.codes.size()) + QStringLiteral(" 'typed'");
        case FieldKind::Ticks: {
            QList<bool> ticked;
            // Neighbouring boxes alternate, and the field number decides which comes first. Field
            // 3 with four codes gives ticked, clear, ticked, clear; field 4 gives the reverse. A
            // shift by one position in packing or loading would therefore show.
            for (int i = 0; i < f.codes.size(); ++i)
                ticked << ((i + f.number) % 2 == 1);
            return forms::packTicks(ticked);
        }
        }
        return {};
    }

    // Puts typedValue() into each visible field, finding the control by its described name. It
    // ends with a known doctor, so that a save is not refused for want of one; tests of a refusal
    // must change txtRadioID after this call. It leaves the older frame's rtfRemarks and second
    // doctor alone.
    static void fill(frmStructuredForm* w, const FormDescription& form)
    {
        for (const auto& f : form.fields) {
            if (f.hidden)
                continue;
            const QString v = typedValue(f);
            switch (f.kind) {
            case FieldKind::Line:
                typeInto(child<QLineEdit>(w, f.control), v);
                break;
            case FieldKind::Text:
                child<QPlainTextEdit>(w, f.control)->setPlainText(v);
                break;
            case FieldKind::Check:
                child<QCheckBox>(w, f.control)->setChecked(v == u"1");
                break;
            case FieldKind::Choice:
                child<QComboBox>(w, f.control)->setCurrentText(v);
                break;
            case FieldKind::Ticks:
                child<forms::TickGroup>(w, f.control)->setValue(v);
                break;
            }
        }
        w->txtRemarks->setPlainText("It's a remark.\nSecond line.");
        w->txtRadioID->setText("DR003");
        w->txtRadiologist->setText("LIZA TAN");
    }

    // The column is pasted into the statement, so an expression such as COALESCE(SaveCount, 0)
    // works too, while the request is bound as a parameter. A request without a result row gives a
    // null value, which the tests read as "nothing saved".
    QVariant result(const QString& request, const QString& column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbULResult WHERE RequestNum = ?").arg(column),
                           {request});
    }
    // Reads the row of field values, whereas result() reads the general result row. A save writes
    // both, so the tests of failed saves look at each of them.
    QVariant stored(const QString& request, const QString& column)
    {
        return db().scalar(
            QStringLiteral("SELECT %1 FROM RADIOLOGY..tbResultTables WHERE Requestnum = ? AND Revenueid = 'US'").arg(column),
            {request});
    }
    // Counts matching lines over the whole log, whoever wrote them, so a test has to compare the
    // count before and after its step instead of expecting a fixed number.
    int logLines(const QString& like)
    {
        return db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE ?", {like}).toInt();
    }

    // The demo's three requests of the form's section: new, new, draft.
    const QStringList& requestsFor(const FormDescription& f) const
    {
        // A revenue that is not named here falls through to the pelvic ultrasounds. A form for a
        // further revenue needs its own list and branch, or it would be tested on requests of
        // another section.
        return f.section.revenueId == u"WC"   ? obRequests_
               : f.section.revenueId == u"CT" ? ctRequests_
               : f.section.revenueId == u"NY" ? nyRequests_
                                              : requests_;
    }
    static bool isOlder(const FormDescription& f) { return f.frame == forms::Frame::Older; }
    // A stored value of the form's store, by its number.
    // The women's results store keeps its rows by request and kind.
    static QString womensKind(const FormDescription& f)
    {
        // The last branch catches each remaining store name, so the answer means something only
        // for a form that isWomens() accepts.
        return f.store == u"spRadio_SaveResultWomens" ? QStringLiteral("T")
               : f.store == u"spOB_SaveResultWomens"  ? QStringLiteral("OB")
                                                       : QStringLiteral("O");
    }
    static bool isWomens(const FormDescription& f)
    {
        // Decides by the store's name alone: the prefix "sp" means the women's results table, with
        // the coronary store as the one exception. A new store with that prefix would be looked up
        // there as well.
        return f.store.startsWith(u"sp") && f.store != u"spRadio_SaveHResults"; // not the coronary store
    }
    QVariant storedValue(const FormDescription& f, const QString& request, int number)
    {
        // A packed check box is its part of the group's text.
        const forms::FieldDescription* field = forms::fieldOfNumber(f, number);
        // Reads the group's text by a second call with the group's number and takes one part of
        // it. With "0|1|1" stored and packedAt 2 the answer is "1"; a position past the end gives
        // an empty string. A packedInto of 0 means the box is stored under its own number.
        if (field && field->packedInto)
            return storedValue(f, request, field->packedInto).toString().split('|').value(field->packedAt);
        if (isWomens(f)) {
            // The women's values are read through the store's own load instead of by column. A
            // number missing from the loaded values gives a null value, which turns into the same
            // empty string as a value stored empty.
            const auto stored = forms::valueStore(f.store).load(db(), request, {f.section.code, f.section.revenueId});
            return stored && stored->values.contains(number) ? QVariant(stored->values.value(number)) : QVariant();
        }
        // The two frames name their columns differently: number 7 is Value7 in the older frame's
        // table and Result7 in the newer one's.
        return storedColumn(f, request, isOlder(f) ? QStringLiteral("Value%1").arg(number)
                                                   : QStringLiteral("Result%1").arg(number));
    }
    QVariant storedColumn(const FormDescription& f, const QString& request, const QString& column)
    {
        // The order of these tests matters. A form can belong to the older frame and still save to
        // a store of its own, as the coronary forms do, so the two special stores must be ruled
        // out before isOlder() picks the table.
        if (isWomens(f))
            return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbResultWomens WHERE RequestNum = ? AND Kind = ?")
                                   .arg(column),
                               {request, womensKind(f)});
        if (f.store == u"spRadio_SaveHResults")
            return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadHResults WHERE RequestNum = ? AND"
                                              " RevenueID = ?")
                                   .arg(column),
                               {request, f.section.revenueId});
        if (isOlder(f))
            return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadioHResult WHERE RequestNum = ? AND"
                                              " SectionCode = ?")
                                   .arg(column),
                               {request, f.section.code});
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbResultTables WHERE Requestnum = ? AND Revenueid = ?")
                               .arg(column),
                           {request, f.section.revenueId});
    }
    // Finds the general result row for a form of any section, since the table depends on the
    // section code. Unlike storedColumn(), it needs the request number alone as the key.
    QVariant resultOf(const FormDescription& f, const QString& request, const QString& column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..%2 WHERE RequestNum = ?")
                               .arg(column, resultentry::resultTableOf(f.section.code)),
                           {request});
    }
    // After a save: the newer frame closes; the older one stays, cleared.
    static bool savedAndDone(const FormDescription& f, const QPointer<frmStructuredForm>& w)
    {
        // Asking gone() also runs the pending deletions, without which a window that has just
        // closed would still seem to be there. After a true answer here the pointer is null and
        // must not be used.
        if (!isOlder(f) || f.older.saveCloses)
            return gone(w);
        // A window that stays must show that it was emptied: no surname, no saving and no first
        // value. The gone() test comes first, so the members are not read through a null pointer.
        return !gone(w) && w->txtSname->text().isEmpty() && !w->cmdSave->isEnabled() && w->enteredValues().value(1).isEmpty();
    }

    QStringList requests_;   // the demo's three pelvic ultrasounds: new, new, draft
    QStringList obRequests_; // the demo's three trimester scans: new, new, draft
    QStringList ctRequests_; // the demo's coronary CT scans: angiogram, calcium score alone, angiogram with a draft
    QStringList nyRequests_; // the demo's three fetal studies of the revenue "NY": new, new, draft
};

// --- The descriptions --------------------------------------------------------

TEST(FormDescriptions, AreSoundAndReachableByNameAndCode)
{
    // The lookups are compared by address, so they must lead to this very description. If two
    // forms shared a name or a code, the lookup could return just one of them and the other would
    // fail here.
    for (const FormDescription& f : forms::formDescriptions()) {
        SCOPED_TRACE(f.formName.toStdString());
        EXPECT_EQ(forms::descriptionProblems(f), QStringList());
        EXPECT_EQ(forms::describedForm(f.formName), &f);
        EXPECT_EQ(forms::formOfCode(f.formCode), &f);
        // Checks the numbers against what the store can hold, because saving a number beyond its
        // capacity throws std::out_of_range, as the failure test below shows with 201.
        for (int number : forms::storedNumbers(f))
            EXPECT_LE(number, forms::valueStore(f.store).capacity());
    }
}

// Each numbering names a code once; every described form is found again
// under its own code (what its saves write) and, for the OB-GYN chooser's
// forms, under its letter.
TEST(FormatRegistry, EveryCodeOpensOneScreenAndEveryFormIsFoundByItsOwnCode)
{
    using forms::Numbering;
    for (Numbering n : {Numbering::Template, Numbering::TemplateChoice, Numbering::Dispatch, Numbering::FormatList}) {
        // The set starts afresh for each numbering, because a code may be used again in another
        // one: "2" opens frmSonohysterogram from the dispatcher but frmObstetrics from the format
        // list.
        QSet<QString> codes;
        for (const forms::FormatEntry& e : forms::formatEntries(n)) {
            EXPECT_FALSE(codes.contains(e.code)) << e.code.toStdString();
            codes.insert(e.code);
            // Lookups compare codes exactly and do not trim them, as the case " 13" in the next
            // test shows. A padded code in the table would therefore not be found by its plain
            // form.
            EXPECT_EQ(e.code, e.code.trimmed());
            // Compares the two conditions with each other, so it fails both for an entry that
            // opens something without naming a screen and for one that names a screen but opens
            // nothing.
            EXPECT_EQ(e.screen.isEmpty(), e.opens == forms::Opens::Nothing) << e.code.toStdString();
        }
    }
    for (const FormDescription& f : forms::formDescriptions()) {
        SCOPED_TRACE(f.formName.toStdString());
        // Which numbering holds a form's own code depends on its frame. The assertion after this
        // stops the test before a missing entry would be read through a null pointer.
        const forms::FormatEntry* own = forms::formatEntry(forms::ownNumbering(f.frame), f.formCode);
        ASSERT_TRUE(own);
        EXPECT_EQ(own->screen, f.formName);
        // The letter is optional; a form without one has no entry of its own to look for in the
        // chooser's numbering.
        if (!f.formTypeLetter.isEmpty()) {
            const forms::FormatEntry* letter = forms::formatEntry(Numbering::TemplateChoice, f.formTypeLetter);
            ASSERT_TRUE(letter);
            EXPECT_EQ(letter->screen, f.formName);
        }
    }
}

// The older worklist's dispatcher and its format list share most codes but
// not all: the same text opens another form, or nothing, in the other one.
TEST(FormatRegistry, TheDispatcherAndTheFormatListKeepTheirOwnNumbering)
{
    using forms::Numbering;
    // Keeps two outcomes apart: "(none)" means the code has no entry, while an empty string means
    // it has an entry that opens nothing. That is why "4" is expected as "" in the dispatcher but
    // "5V1" as "(none)" in the format list.
    auto screen = [](Numbering n, const char* code) {
        const forms::FormatEntry* e = forms::formatEntry(n, code);
        return e ? e->screen : QStringLiteral("(none)");
    };
    const struct {
        const char* code;
        const char* dispatched;
        const char* listed;
    } cases[] = {
        {"2", "frmSonohysterogram", "frmObstetrics"},
        {"3", "frmCongenitalAnomaly", "frmCongenitalAnomaly"},
        {"4", "", "frmBiophysical"},
        {"5", "frmFirstTrimesterV2", "frmFirstTrimesterV1"},
        {"12", "", "frmFetalAnomalies"},
        {"13", "frmSecondThirdTriUS_V1", "frmSecondThirdTriUS_V1"},
        {"14", "frmBiophysicalProfileScoring", "frmBiophysicalProfileScoring"},
        {"5V1", "frmFirstTrimesterV1", "(none)"},
        {"16", "frmGynecologicWithColorFlow", "(none)"},
        {"O", "frmObstetrics", "(none)"},
        {"E", "frmCoronaryAngiogram", "(none)"},
        {"o", "(none)", "(none)"},
        {" 13", "(none)", "(none)"},
    };
    // The last rows pin down exact matching: "O" opens frmObstetrics from the dispatcher, but the
    // small "o" is unknown, and so is " 13" with its leading blank.
    for (const auto& c : cases) {
        EXPECT_EQ(screen(Numbering::Dispatch, c.code), QLatin1String(c.dispatched)) << c.code;
        EXPECT_EQ(screen(Numbering::FormatList, c.code), QLatin1String(c.listed)) << c.code;
    }
    // The pointer is used without a test because the loop above has already expected an entry for
    // "4", one that opens nothing.
    EXPECT_EQ(forms::formatEntry(Numbering::Dispatch, "4")->opens, forms::Opens::Nothing);
    EXPECT_EQ(forms::formatEntry(Numbering::Dispatch, "2N")->opens, forms::Opens::NuclearLoader);
}

// Breaks a copy of a sound description in several separate places and expects each fault to be
// named. The faults sit in different fields so that one does not hide another.
TEST(FormDescriptions, ProblemsAreNamed)
{
    FormDescription f = forms::gynecologicForm();
    f.fields[1].number = 1;                           // twice
    f.fields[2].control = f.fields[3].control;        // a control twice
    f.fields[4].page = 5;                             // no such page
    f.fields[5].kind = FieldKind::Choice;             // without codes
    // This one box causes two of the expected messages: it is the sole member of its check group,
    // and its number 40 leaves a gap after the numbers before it.
    f.fields.append({40, FieldKind::Check, "chkLone", "X", 0, {}, "alone", {}, 0, {}});
    const QString problems = forms::descriptionProblems(f).join('|');
    for (const char* expected : {"value number 1 is stored twice", "described twice", "page 5", "no code list",
                                 "check group alone has one box", "skip to 40"})
        EXPECT_TRUE(problems.contains(QLatin1String(expected))) << expected << ": " << problems.toStdString();
}

// --- The window --------------------------------------------------------------

TEST_F(FormsFixture, EveryInputIsBuiltUnderItsNameAndEnterMovesInTheDescribedOrder)
{
    for (const FormDescription& f : forms::formDescriptions()) {
        SCOPED_TRACE(f.formName.toStdString());
        auto w = open(f, requestsFor(f)[0]);
        // Qt gives the keyboard focus to a widget in the active window, so without this the
        // setFocus() calls and the focus checks below would have nothing to go by.
        QApplication::setActiveWindow(w);
        for (int i = 0; i < f.fields.size(); ++i) {
            const auto& field = f.fields[i];
            QWidget* input = child<QWidget>(w, field.control);
            ASSERT_TRUE(input);
            // Finding a control by name is not enough. The cast also proves that the widget is of
            // the class its described kind calls for, which fill() relies on when it looks up the
            // same control.
            const bool kindMatches = (field.kind == FieldKind::Line && qobject_cast<QLineEdit*>(input)) ||
                                     (field.kind == FieldKind::Text && qobject_cast<QPlainTextEdit*>(input)) ||
                                     (field.kind == FieldKind::Check && qobject_cast<QCheckBox*>(input)) ||
                                     (field.kind == FieldKind::Choice && qobject_cast<QComboBox*>(input)) ||
                                     (field.kind == FieldKind::Ticks && qobject_cast<forms::TickGroup*>(input));
            EXPECT_TRUE(kindMatches) << field.control.toStdString();
            if (field.hidden) {
                EXPECT_FALSE(input->isVisible()) << field.control.toStdString();
                continue; // never reached
            }
            if (field.kind == FieldKind::Text)
                continue; // Enter is a new line there; Tab moves on
            input->setFocus();
            pressKey(input, Qt::Key_Return);
            // Works out where Enter should lead by stepping over hidden fields. If the fields at
            // index 3 and 4 are hidden, Enter in the field at index 2 is expected to reach index
            // 5.
            int n = i + 1;
            while (n < f.fields.size() && f.fields[n].hidden)
                ++n;
            // After the last input the focus goes on to the remarks. The older frame has its own
            // remarks box before the interpretation, but a form described without remarks goes
            // straight to txtRemarks.
            QWidget* afterLast = isOlder(f) && f.older.remarks ? static_cast<QWidget*>(w->rtfRemarks) : w->txtRemarks;
            QWidget* next = n < f.fields.size() ? child<QWidget>(w, f.fields[n].control) : afterLast;
            // A tick group takes the focus on its first box.
            EXPECT_TRUE(QApplication::focusWidget() == next || (next && next->isAncestorOf(QApplication::focusWidget())))
                << "Enter in " << field.control.toStdString();
        }
        // A text of several lines keeps Enter as a line break.
        EXPECT_FALSE(w->hasUnsavedEdits());
        // No question is expected on closing, because moving through the fields with Enter has
        // changed no value.
        w->close();
    }
}

// Takes each form through a whole cycle: fill, save, compare the tables, reopen, compare the
// window, clear one line and save again. Forms of a section share the same request, so a later
// form replaces what an earlier one stored.
TEST_F(FormsFixture, ValuesRoundTripExactlyPerKindAndReopenAsSaved)
{
    for (const FormDescription& f : forms::formDescriptions()) {
        SCOPED_TRACE(f.formName.toStdString());
        const QString request = requestsFor(f)[0];
        auto w = open(f, request);
        fill(w, f);
        ui_->answer(ui::Answer::Yes); // the forms before it saved the same request
        if (isOlder(f)) {
            w->rtfRemarks->setPlainText("Remarks' own\nline.");
            w->txtRadioID2->setText("DR001");
        }
        if (!isOlder(f) || storedColumn(f, request, "FormCode").isValid())
            ui_->answer(ui::Answer::Yes); // the forms before it saved the same request
        click(w->cmdSave);
        ASSERT_TRUE(savedAndDone(f, w)) << ui_->messages().join('|').toStdString();
        // The count is read here and not assumed to be 1, since the request may have been saved by
        // forms earlier in the loop. The re-save below is then measured against it.
        const int saves = storedColumn(f, request, "SaveCount").toInt();
        for (const auto& field : f.fields)
            EXPECT_EQ(storedValue(f, request, field.number).toString(), typedValue(field))
                << field.control.toStdString();
        EXPECT_EQ(storedColumn(f, request, "FormCode").toString(), f.formCode);
        EXPECT_EQ(storedColumn(f, request, "UserID").toString(), "E1005");
        EXPECT_EQ(resultOf(f, request, "PlainText").toString(), "It's a remark.\nSecond line.");
        EXPECT_EQ(resultOf(f, request, "RadiologistID").toString(), "DR003");
        // The request carries the form's code: its opener finds the form again.
        EXPECT_EQ(StoredProcs::GetResultFormType(request, f.section.revenueId), f.formCode);
        if (isOlder(f)) {
            // A form without remarks writes none.
            if (f.store != u"spRadio_SaveHResults") { // the coronary store keeps no remarks
                EXPECT_EQ(storedColumn(f, request, "Remarks").toString(),
                      f.older.remarks ? QStringLiteral("Remarks' own\nline.") : QString());
            }
            EXPECT_EQ(storedColumn(f, request, "Interpretation").toString(), "It's a remark.\nSecond line.");
            EXPECT_EQ(storedColumn(f, request, "SONOLOGISTID").toString(), "DR003");
            EXPECT_EQ(resultOf(f, request, "CoRadiologistID").toString(), "DR001");
            // The older forms described with saveCloses have already gone, which leaves this
            // guarded pointer null; the others are still open and need closing.
            if (w)
                w->close();
        }

        // A second window has to get its values from the database, so the comparison cannot pass
        // on text that was merely left in the first one.
        auto again = open(f, request);
        for (const auto& field : f.fields)
            EXPECT_EQ(again->enteredValues().value(field.number), typedValue(field)) << field.control.toStdString();
        EXPECT_EQ(again->txtRemarks->toPlainText(), "It's a remark.\nSecond line.");
        EXPECT_EQ(again->txtRadioID->text(), "DR003");
        if (isOlder(f)) {
            EXPECT_EQ(again->rtfRemarks->toPlainText(), f.older.remarks ? "Remarks' own\nline." : "");
            EXPECT_EQ(again->txtRadioID2->text(), "DR001");
        }
        EXPECT_FALSE(again->hasUnsavedEdits());
        // Clearing a box stores it empty; a re-save keeps the first saver.
        const auto line = std::find_if(f.fields.cbegin(), f.fields.cend(),
                                       [](const auto& x) { return x.kind == FieldKind::Line && !x.hidden; });
        // Stops the test if the form has no visible line field, because the iterator is
        // dereferenced right after this.
        ASSERT_NE(line, f.fields.cend());
        child<QLineEdit>(again, line->control)->clear();
        click(again->cmdSave);
        EXPECT_EQ(storedValue(f, request, line->number).toString(), "");
        // One more save adds exactly one to the count, while the next check finds the user ID
        // unchanged.
        EXPECT_EQ(storedColumn(f, request, "SaveCount").toInt(), saves + 1);
        EXPECT_EQ(storedColumn(f, request, "UserID").toString(), "E1005");
        // On the newer frame the save has closed the window and the pointer is null, so this
        // applies to an older window that has stayed open.
        if (isOlder(f) && again)
            again->close();
    }
}

TEST_F(FormsFixture, TheDemoDraftOpensWithItsValuesAndARouteTickedPerColumn)
{
    auto w = open(gyn(), requests_[2]);
    EXPECT_EQ(w->windowTitle(), "O'BRIEN, KATHLEEN SY Result Entry");
    EXPECT_EQ(w->txtHospitalNo->text(), "H000183");
    EXPECT_EQ(w->txtReason->text(), "Follow-up of a uterine myoma");
    EXPECT_EQ(child<QLineEdit>(w, "txtResult_0")->text(), "G2P2 (2002)");
    // The clear box lies between two ticked ones, so a load that ticked them all or shifted the
    // values by one would fail.
    EXPECT_TRUE(child<QCheckBox>(w, "chkResult_0")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(w, "chkResult_1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "chkResult_2")->isChecked());
    EXPECT_EQ(w->txtRemarks->toPlainText(), "Myoma smaller than on the last scan.");
    EXPECT_EQ(w->txtRadioID->text(), "DR003");
    // A draft may still be changed, so saving stays possible; the life cycle test below expects
    // the same button to be disabled for a verified result.
    EXPECT_TRUE(w->cmdSave->isEnabled());
}

// The three states at opening against the four buttons.
TEST_F(FormsFixture, LifeCycleStateByButton)
{
    enum State { New, Draft, Verified };
    enum Button { DraftButton, VerifyButton, PreviewButton, ExitButton };
    struct Case {
        State state;
        Button button;
        // The state of the draft button right after opening, before anything is typed.
        bool draftEnabled;
        const char* after; // "none", "draft" or "verified"
        int reports;       // report windows shown
    };
    // Read {New, PreviewButton, true, "draft", 1} as: a new entry can be saved, previewing it
    // stores a draft, and one report window appears. Verified with DraftButton is left out because
    // that button is disabled there.
    const Case cases[] = {
        {New, DraftButton, true, "draft", 0},          {New, VerifyButton, true, "verified", 0},
        {New, PreviewButton, true, "draft", 1},        {New, ExitButton, true, "none", 0},
        {Draft, DraftButton, true, "draft", 0},        {Draft, VerifyButton, true, "verified", 0},
        {Draft, PreviewButton, true, "draft", 1},      {Draft, ExitButton, true, "draft", 0},
        {Verified, VerifyButton, false, "verified", 0}, {Verified, PreviewButton, false, "verified", 1},
        {Verified, ExitButton, false, "verified", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Each case on a request of its own state: the demo's first request, made a draft or verified first.
        const QString request = requests_[0];
        // Puts the request back to untouched before each case. The status and verify date stand on
        // the request itself, so deleting the two result rows would not be enough, and a case
        // would start from what the one before it left.
        db().exec("DELETE FROM RADIOLOGY..tbULResult WHERE RequestNum = ?", {request});
        db().exec("DELETE FROM RADIOLOGY..tbResultTables WHERE Requestnum = ?", {request});
        db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'X', VerifyDate = NULL WHERE RequestNum = ?",
                  {request});
        // The starting state is made by saving through the window itself, so the rows are the ones
        // a real save leaves behind and not a hand-written imitation of them.
        if (c.state != New) {
            auto w = open(gyn(), request);
            fill(w, gyn());
            if (c.state == Verified) {
                // Both answers must be waiting before the click, which runs into the password
                // dialog and then the question. Without them the verification could not go
                // through.
                verifierTyped("E1005", "demo");
                ui_->answer(ui::Answer::Yes);
            }
            click(c.state == Verified ? w->cmdSaveVerify : w->cmdSave);
            ASSERT_TRUE(gone(w)) << ui_->messages().join('|').toStdString();
        }
        const int saves = result(request, "COALESCE(SaveCount, 0)").toInt();
        // Drops what the preparation and the previous case left behind, so that the count of
        // report windows further down covers the button under test alone.
        ui_->clear();
        auto w = open(gyn(), request);
        EXPECT_EQ(w->cmdSave->isEnabled(), c.draftEnabled);
        // Only a new entry is typed. A draft or a verified result is used as it was loaded, so the
        // buttons are tested on stored values without any edits.
        if (c.state == New)
            fill(w, gyn());
        switch (c.button) {
        case DraftButton:
            click(w->cmdSave);
            break;
        case VerifyButton:
            verifierTyped("E1005", "demo");
            ui_->answer(ui::Answer::Yes);
            click(w->cmdSaveVerify);
            break;
        case PreviewButton:
            click(w->cmdPrint1);
            break;
        case ExitButton:
            // Needed by the new entry, which has typed values to abandon; the untouched draft and
            // verified windows close without asking.
            ui_->answer(ui::Answer::Yes); // abandon the typed entries
            click(w->cmdClose);
            break;
        }
        EXPECT_TRUE(gone(w)) << ui_->messages().join('|').toStdString();
        // The outcome is derived from the general result row: no row means nothing was saved, a
        // row without a verifier is a draft, and a row with one is verified.
        const QString after = result(request, "RequestNum").isNull()                ? "none"
                              : result(request, "VerifyByID").toString().isEmpty() ? "draft"
                                                                                    : "verified";
        EXPECT_EQ(after, QLatin1String(c.after));
        EXPECT_EQ(ui_->modalCount("frmReport"), c.reports);
        if (c.state == Verified && c.button == PreviewButton) {
            EXPECT_EQ(result(request, "SaveCount").toInt(), saves) << "a verified result prints as stored";
        }
        if (QLatin1String(c.after) != u"none") {
            EXPECT_EQ(stored(request, "FormCode").toString(), "AB");
        }
        ++n;
    }
}

TEST_F(FormsFixture, AFailureMidwaySavesNothingAndKeepsTheWindow)
{
    // Another workstation saves the form's values after this window opened:
    // the result row the core wrote first is rolled back with the rest.
    const QString request = requests_[0];
    // The window has to be opened before the row is inserted below. It then knows of no stored
    // values, and the row that turns up later makes its save collide.
    auto w = open(gyn(), request);
    fill(w, gyn());
    db().exec("INSERT INTO RADIOLOGY..tbResultTables (Requestnum, Revenueid, UserID, FormCode, SaveCount, Result1)"
              " VALUES (?, 'US', 'E1004', 'AB', 1, 'theirs')",
              {request});
    // Taken before the click, so the comparison afterwards shows that the failed save left no line
    // in the log either.
    const int before = logLines("Update Results RESULT%");
    click(w->cmdSave);
    ASSERT_FALSE(gone(w));
    EXPECT_TRUE(ui_->messages().join('|').contains("saved from another window")) << ui_->messages().join('|').toStdString();
    EXPECT_TRUE(result(request, "RequestNum").isNull());
    EXPECT_EQ(db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request}), "X");
    EXPECT_EQ(logLines("Update Results RESULT%"), before);
    EXPECT_EQ(stored(request, "Result1").toString(), "theirs");
    // The typed text survives the failed save and still counts as unsaved, so the user can go on
    // from it while the other workstation's value stands in the table.
    EXPECT_EQ(child<QLineEdit>(w, "txtResult_0")->text(), "O'Brien's 1");
    EXPECT_TRUE(w->cmdSave->isEnabled());
    EXPECT_TRUE(w->hasUnsavedEdits());

    // A value the store cannot hold fails the save after the result core wrote its part.
    FormDescription wide = gyn();
    wide.fields.append({201, FieldKind::Line, "txtResult_200", "X", 0, {}, {}, {}, 0, {}});
    // Calls the opening and saving functions directly, without a window, so that the exception
    // reaches the test itself and can be checked by its type.
    const forms::OpenedForm opened = forms::openForm(db(), wide, requests_[1]);
    forms::FormEntry e;
    // Pairs a number the store can hold with one it cannot. Finding Result1 empty afterwards
    // proves that the good value was not left behind by a half-finished save.
    e.values = {{1, "a"}, {201, "b"}};
    e.sonologistId = "DR003";
    e.user = "E1005";
    EXPECT_THROW(forms::saveForm(db(), wide, opened, e, forms::FormCommand::Draft), std::out_of_range);
    EXPECT_TRUE(result(requests_[1], "RequestNum").isNull());
    EXPECT_TRUE(stored(requests_[1], "Result1").isNull());
}

TEST_F(FormsFixture, AnotherFormsResultShowsNothingAndIsReplacedOnlyWhenConfirmed)
{
    const QString request = requests_[1];
    db().exec("INSERT INTO RADIOLOGY..tbResultTables (Requestnum, Revenueid, UserID, FormCode, SaveCount, Result1,"
              " Result10) VALUES (?, 'US', 'E1004', 'AG', 1, 'second trimester', '1')",
              {request});
    db().exec("INSERT INTO RADIOLOGY..tbULResult (RequestNum, HospNum, IdNum, Interpretation, PlainText, RadiologistID,"
              " SaveCount) VALUES (?, 'H000182', '265002', 'Their remarks.', 'Their remarks.', 'DR001', 1)",
              {request});
    auto w = open(gyn(), request);
    // An unticked check box reports "0" and the other inputs an empty text, so both count as blank
    // here. The other form's Result1 and Result10 must not appear under this form's fields,
    // although the numbers exist in both.
    for (const auto& v : w->enteredValues())
        EXPECT_TRUE(v.isEmpty() || v == u"0") << v.toStdString();
    EXPECT_TRUE(w->txtRemarks->toPlainText().isEmpty());
    EXPECT_TRUE(w->txtRadioID->text().isEmpty());

    fill(w, gyn());
    // Answering No must leave the window open and both rows as they were. The entries are still
    // there, so the same window can be saved again below with Yes, without typing anew.
    ui_->answer(ui::Answer::No);
    click(w->cmdSave);
    ASSERT_FALSE(gone(w));
    EXPECT_EQ(ui_->lastMessage()->defaultButton, ui::Answer::No);
    EXPECT_EQ(stored(request, "FormCode").toString(), "AG");
    EXPECT_EQ(result(request, "PlainText").toString(), "Their remarks.");

    ui_->answer(ui::Answer::Yes);
    click(w->cmdSave);
    EXPECT_TRUE(gone(w));
    // The code changes from AG to AB, which shows that the row now belongs to this form, and
    // Result1 holds the typed value in place of the other form's.
    EXPECT_EQ(stored(request, "FormCode").toString(), "AB");
    EXPECT_EQ(stored(request, "Result1").toString(), "O'Brien's 1");
}

TEST_F(FormsFixture, RefusalsSaveNothing)
{
    struct Case {
        const char* sonologist;
        bool verify;
        const char* message;
    };
    // An empty or unknown doctor is refused even for a draft. Code "0" is refused here for
    // verifying only; the block after the loop saves a draft with that same code.
    const Case cases[] = {
        {"", false, "Pls verify the doctor code."},
        {"DR999", false, "Pls verify the doctor code."},
        {"DR999", true, "Pls verify the doctor code."},
        {"0", true, "doctor code 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sonologist);
        // Several cases expect the same message, so the old ones are dropped first; otherwise a
        // case could pass on the text shown for the one before it.
        ui_->clear();
        auto w = open(gyn(), requests_[0]);
        fill(w, gyn());
        // Has to follow fill(), which enters a valid doctor.
        w->txtRadioID->setText(c.sonologist);
        if (c.verify) {
            verifierTyped("E1005", "demo");
            ui_->answer(ui::Answer::Yes);
        }
        click(c.verify ? w->cmdSaveVerify : w->cmdSave);
        ASSERT_FALSE(gone(w));
        EXPECT_TRUE(ui_->messages().join('|').contains(QLatin1String(c.message))) << ui_->messages().join('|').toStdString();
        EXPECT_TRUE(result(requests_[0], "RequestNum").isNull());
        EXPECT_TRUE(stored(requests_[0], "Requestnum").isNull());
        // The refused window still holds typed entries, so closing it asks whether to abandon
        // them.
        ui_->answer(ui::Answer::Yes);
        w->close();
    }

    // Doctor "0" saves a draft.
    {
        auto w = open(gyn(), requests_[0]);
        fill(w, gyn());
        w->txtRadioID->setText("0");
        click(w->cmdSave);
        EXPECT_TRUE(gone(w));
        EXPECT_EQ(result(requests_[0], "RadiologistID").toString(), "0");
    }

    // A verifier without the verify right is refused by the result core.
    givenEmployee("E7001", "clerk", "secret", {13}, "|37");
    {
        ui_->clear();
        auto w = open(gyn(), requests_[1]);
        fill(w, gyn());
        // The employee exists and the password fits, so the refusal comes from the missing right
        // and not from a failed log-in.
        verifierTyped("E7001", "secret");
        ui_->answer(ui::Answer::Yes);
        click(w->cmdSaveVerify);
        ASSERT_FALSE(gone(w));
        EXPECT_TRUE(result(requests_[1], "RequestNum").isNull());
        ui_->answer(ui::Answer::Yes);
        w->close();
    }

    // An unknown request: an empty header, no saving.
    {
        auto w = open(gyn(), "999999");
        // With no patient to name, the title is the form's own caption; a loaded request puts the
        // patient's name there, as in the draft test above.
        EXPECT_EQ(w->windowTitle(), gyn().caption);
        EXPECT_TRUE(w->txtPatientName->text().isEmpty());
        EXPECT_FALSE(w->cmdSave->isEnabled());
        EXPECT_FALSE(w->cmdSaveVerify->isEnabled());
        EXPECT_FALSE(w->cmdPrint1->isEnabled());
        w->close();
    }

    // A missing report file is refused before anything is written.
    FormDescription noReport = gyn();
    noReport.reportFile = "Reports/NoSuchReport.rpt";
    {
        ui_->clear();
        auto w = open(noReport, requests_[1]);
        fill(w, noReport);
        // Preview stores a draft before it shows the report, as the life cycle table expects.
        // Finding no result row below therefore shows that the report file is looked for ahead of
        // the save.
        click(w->cmdPrint1);
        ASSERT_FALSE(gone(w));
        EXPECT_TRUE(ui_->messages().join('|').contains("NoSuchReport.rpt"));
        EXPECT_TRUE(result(requests_[1], "RequestNum").isNull());
        ui_->answer(ui::Answer::Yes);
        w->close();
    }
}

TEST_F(FormsFixture, ClosingAsksOnlyWithUnsavedEditsAndDefaultsToNo)
{
    auto w = open(gyn(), requests_[2]);
    click(w->cmdClose);
    EXPECT_TRUE(gone(w)) << "nothing typed: nothing asked";
    EXPECT_EQ(ui_->messages(), QStringList());

    w = open(gyn(), requests_[2]);
    // Changes a field that the draft already holds, so the last check can tell the stored value
    // from the one abandoned here.
    typeInto(child<QLineEdit>(w, "txtResult_1"), "12/01/2026");
    click(w->cmdClose); // the default, No
    ASSERT_FALSE(gone(w));
    EXPECT_EQ(ui_->lastMessage()->text, "Abandon current entry?");
    EXPECT_EQ(ui_->lastMessage()->defaultButton, ui::Answer::No);
    EXPECT_TRUE(ui_->lastMessage()->settles) << "a key typed ahead answers it";
    // The same window is closed a second time, now with Yes. It goes, and the table still holds
    // the draft's value because abandoning writes nothing.
    ui_->answer(ui::Answer::Yes);
    click(w->cmdClose);
    EXPECT_TRUE(gone(w));
    EXPECT_EQ(stored(requests_[2], "Result2").toString(), "11/20/2026");
}

// --- The older frame ---------------------------------------------------------

TEST_F(FormsFixture, TheOlderModelOpensItsDraftWhole)
{
    const FormDescription& f = *forms::describedForm("frmSecondThirdTriUS_V1");
    auto w = open(f, obRequests_[2]);
    EXPECT_EQ(w->txtSname->text(), "D'SOUZA");
    EXPECT_TRUE(w->txtSname->isReadOnly());
    EXPECT_EQ(w->txtHospNo->text(), "H000303");
    EXPECT_EQ(w->txtTransNo->text(), obRequests_[2]);
    EXPECT_TRUE(w->optSex[1]->isChecked());
    EXPECT_TRUE(w->optCivil[2]->isChecked());
    EXPECT_EQ(w->txtTest->text(), "OB ULTRASOUND (2ND/3RD TRIMESTER)");
    EXPECT_EQ(child<QLineEdit>(w, "txtResult_0")->text(), "06/12/2026");
    EXPECT_EQ(child<QLineEdit>(w, "txtResult_41")->text(), "03/19/2027");
    // The older frame has two text boxes that are easily confused: rtfRemarks is stored in the
    // Remarks column and txtRemarks in the Interpretation column. The draft has a different text
    // in each, so a mix-up would show.
    EXPECT_EQ(w->rtfRemarks->toPlainText(), "Placenta clear of the os.");
    EXPECT_EQ(w->txtRemarks->toPlainText(), "Single live intrauterine pregnancy, cephalic, about 28 weeks.");
    EXPECT_EQ(w->txtRadioID->text(), "DR003");
    EXPECT_TRUE(w->cmdSave->isEnabled());
    EXPECT_FALSE(w->cmdCoded->isEnabled());
    EXPECT_FALSE(w->cmdFilms->isEnabled()) << "no films are counted from the forms in section ULTRA";
    // The remarks are the last tab but one: in a window of five tabs this reads index 3.
    EXPECT_EQ(w->tabResult->tabText(w->tabResult->count() - 2), "Remarks");
    // Filling the window from the stored draft must not count as typing, or closing an untouched
    // window would ask about abandoning it.
    EXPECT_FALSE(w->hasUnsavedEdits());
    // A blank hand-over opens an empty window that cannot save.
    auto blank = open(f, "   ");
    EXPECT_TRUE(blank->txtSname->text().isEmpty());
    EXPECT_FALSE(blank->cmdSave->isEnabled());
    EXPECT_FALSE(blank->cmdPrintVerify->isEnabled());
}

// The older frame's five buttons against the three states at opening.
TEST_F(FormsFixture, OlderLifeCycleStateByButton)
{
    const FormDescription& f = *forms::describedForm("frmSecondThirdTriUS_V1");
    enum State { New, Draft, Verified };
    enum Button { Save, SaveVerify, SavePrint, PrintVerify, Close };
    struct Case {
        State state;
        Button button;
        bool saveEnabled;
        const char* after; // "none", "draft" or "verified"
        int reports;
        bool stays; // the window stays open, cleared
    };
    // Both plain saves leave the window open and cleared, while the two printing buttons and Close
    // end it. {New, PrintVerify, true, "verified", 1, false} thus means: the entry is stored as
    // verified, one report is shown and the window closes.
    const Case cases[] = {
        {New, Save, true, "draft", 0, true},          {New, SaveVerify, true, "verified", 0, true},
        {New, SavePrint, true, "draft", 1, false},    {New, PrintVerify, true, "verified", 1, false},
        {New, Close, true, "none", 0, false},         {Draft, Save, true, "draft", 0, true},
        {Draft, SaveVerify, true, "verified", 0, true}, {Draft, PrintVerify, true, "verified", 1, false},
        {Draft, Close, true, "draft", 0, false},      {Verified, SaveVerify, false, "verified", 0, true},
        {Verified, SavePrint, false, "verified", 1, false}, {Verified, Close, false, "verified", 0, false},
    };
    const QString request = obRequests_[0];
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        // Clears the tables that the older frame writes to, which differ from those of the
        // gynaecologic form, and resets the request as in the test above.
        db().exec("DELETE FROM RADIOLOGY..tbULWomensResultOB WHERE RequestNum = ?", {request});
        db().exec("DELETE FROM RADIOLOGY..tbRadioHResult WHERE RequestNum = ?", {request});
        db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'X', VerifyDate = NULL WHERE RequestNum = ?",
                  {request});
        // Queues the password and the confirmation for one verification, so it has to be called
        // again before each click that verifies.
        auto verifying = [&] {
            verifierTyped("E1005", "demo");
            ui_->answer(ui::Answer::Yes);
        };
        if (c.state != New) {
            auto w = open(f, request);
            fill(w, f);
            if (c.state == Verified)
                verifying();
            click(c.state == Verified ? w->cmdSaveVerify : w->cmdSave);
            ASSERT_TRUE(savedAndDone(f, w)) << ui_->messages().join('|').toStdString();
            // The older window is still open after its save. It has been cleared, so it closes
            // without a question and leaves the next window as the one under test.
            w->close();
        }
        // A null count and a missing row both come out as 0 here, so a new request needs no case
        // of its own.
        const int saves = resultOf(f, request, "COALESCE(SaveCount, 0)").toInt();
        ui_->clear();
        auto w = open(f, request);
        EXPECT_EQ(w->cmdSave->isEnabled(), c.saveEnabled);
        if (c.state == New)
            fill(w, f);
        switch (c.button) {
        case Save:
            click(w->cmdSave);
            break;
        case SaveVerify:
            verifying();
            click(w->cmdSaveVerify);
            break;
        case SavePrint:
            click(w->cmdPrint1);
            break;
        case PrintVerify:
            verifying();
            click(w->cmdPrintVerify);
            break;
        case Close:
            ui_->answer(ui::Answer::Yes); // abandon the typed entries
            click(w->cmdClose);
            break;
        }
        // For a window that stays, being open is not enough: savedAndDone() also requires it to be
        // empty and unable to save.
        if (c.stays)
            EXPECT_TRUE(savedAndDone(f, w)) << ui_->messages().join('|').toStdString();
        else
            EXPECT_TRUE(gone(w)) << ui_->messages().join('|').toStdString();
        const QString after = resultOf(f, request, "RequestNum").isNull()                ? "none"
                              : resultOf(f, request, "VerifyByID").toString().isEmpty() ? "draft"
                                                                                       : "verified";
        EXPECT_EQ(after, QLatin1String(c.after));
        EXPECT_EQ(ui_->modalCount("frmReport"), c.reports);
        if (c.state == Verified && c.button == SavePrint) {
            EXPECT_EQ(resultOf(f, request, "SaveCount").toInt(), saves) << "a verified result prints as stored";
        }
        if (QLatin1String(c.after) != u"none") {
            EXPECT_EQ(storedColumn(f, request, "FormCode").toString(), "13");
        }
        // The cases that leave a cleared window open have to close it themselves before the next
        // round opens another.
        if (!gone(w))
            w->close();
    }
}

// After a save the window is cleared; F1 then loads another request whole,
// and nothing of the entry before reaches it.
TEST_F(FormsFixture, F1CarriesNoFindingsIntoTheNextRequest)
{
    const FormDescription& f = *forms::describedForm("frmSecondThirdTriUS_V1");
    auto w = open(f, obRequests_[2]);
    // The second doctor is filled in on purpose: it is one of the entries that could be carried
    // over, and it is looked for again after F1 and in the row stored for the next request.
    w->txtRadioID2->setText("DR001");
    w->txtRadio2->setText("ELENA CRUZ");
    click(w->cmdSave);
    ASSERT_TRUE(savedAndDone(f, w)) << ui_->messages().join('|').toStdString();
    for (QLineEdit* e : {w->txtRadioID, w->txtRadioID2, w->txtDoctorID, w->txtXrayNo})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_TRUE(w->rtfRemarks->toPlainText().isEmpty());
    EXPECT_TRUE(w->txtRemarks->toPlainText().isEmpty());

    typeInto(w->txtSname, obRequests_[0]); // a request number finds it at once (a name opens the picker)
    pressKey(w->txtSname, Qt::Key_F1);
    EXPECT_EQ(w->txtHospNo->text(), "H000301");
    EXPECT_EQ(w->txtTransNo->text(), obRequests_[0]);
    // Read after F1 has loaded the new request, so a value found here could only have come from
    // the entry saved before.
    for (const auto& v : w->enteredValues())
        EXPECT_TRUE(v.isEmpty()) << v.toStdString();
    EXPECT_TRUE(w->rtfRemarks->toPlainText().isEmpty());
    EXPECT_TRUE(w->txtRadioID2->text().isEmpty());
    EXPECT_TRUE(w->cmdSave->isEnabled());
    // A loaded window keeps its request: F1 says so and loads nothing.
    typeInto(child<QLineEdit>(w, "txtResult_0"), "07/01/2026");
    w->txtRadioID->setText("DR003");
    pressKey(w->txtSname, Qt::Key_F1);
    EXPECT_TRUE(ui_->lastMessage()->text.contains(obRequests_[0])) << ui_->lastMessage()->text.toStdString();
    EXPECT_EQ(child<QLineEdit>(w, "txtResult_0")->text(), "07/01/2026");
    // The doctor was entered just above, so this save does not stop at the question about a
    // missing sonologist.
    click(w->cmdSave);
    EXPECT_EQ(storedValue(f, obRequests_[0], 1).toString(), "07/01/2026");
    EXPECT_EQ(storedValue(f, obRequests_[0], 5).toString(), "");
    EXPECT_TRUE(storedColumn(f, obRequests_[0], "CoSonologistID").toString().isEmpty());
    // The last checks look at field 5 on both sides: empty for the new request, still "Cephalic"
    // for the first. So nothing was carried forward, and the second save did not touch the first
    // request.
    EXPECT_EQ(storedValue(f, obRequests_[2], 5).toString(), "Cephalic");
}

// Saving without a sonologist asks first (No by default); such a result
// saves as a draft naming none and never verifies. A save over values
// another workstation stored meanwhile writes nothing.
TEST_F(FormsFixture, OlderRefusalsAndAFailureMidwaySaveNothing)
{
    const FormDescription& f = *forms::describedForm("frmSecondThirdTriUS_V1");
    const QString request = obRequests_[1];
    auto w = open(f, request);
    fill(w, f);
    // Must come after fill(), which enters a doctor; the empty box is what raises the question.
    w->txtRadioID->clear();
    ui_->answer(ui::Answer::No);
    click(w->cmdSave);
    EXPECT_EQ(ui_->lastMessage()->defaultButton, ui::Answer::No);
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith("Please fill up the entry for the RADIOLOGIST."));
    EXPECT_TRUE(resultOf(f, request, "RequestNum").isNull());
    // Declining leaves the entry as typed, so the same window serves for the next two attempts.
    EXPECT_TRUE(w->hasUnsavedEdits());

    ui_->answer(ui::Answer::Yes); // save without a sonologist: then it cannot verify
    click(w->cmdSaveVerify);
    EXPECT_TRUE(ui_->messages().join('|').contains("doctor code 0")) << ui_->messages().join('|').toStdString();
    EXPECT_TRUE(resultOf(f, request, "RequestNum").isNull());

    // Another workstation stored this request's values after the window read them.
    db().exec("INSERT INTO RADIOLOGY..tbRadioHResult (RequestNum, SectionCode, FormCode, SaveCount, Value1)"
              " VALUES (?, 'OBULTRA', '13', 1, 'theirs')",
              {request});
    // With a valid doctor in place again, the row inserted above is the one thing left that can
    // stop the save.
    w->txtRadioID->setText("DR003");
    click(w->cmdSave);
    EXPECT_TRUE(ui_->messages().join('|').contains("saved from another window")) << ui_->messages().join('|').toStdString();
    // The general result row must be missing and the request's status unchanged even though the
    // values row exists, since that row came from the other workstation and not from this save.
    EXPECT_TRUE(resultOf(f, request, "RequestNum").isNull());
    EXPECT_EQ(db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request}), "X");
    EXPECT_EQ(storedValue(f, request, 1).toString(), "theirs");
    EXPECT_EQ(child<QLineEdit>(w, "txtResult_0")->text(), "O'Brien's 1");
    EXPECT_TRUE(w->cmdSave->isEnabled());

    // Without a sonologist, confirmed: a draft naming none.
    db().exec("DELETE FROM RADIOLOGY..tbRadioHResult WHERE RequestNum = ?", {request});
    ui_->answer(ui::Answer::Yes); // abandon
    w->close();
    auto again = open(f, request);
    fill(again, f);
    again->txtRadioID->clear();
    ui_->answer(ui::Answer::Yes);
    click(again->cmdSave);
    ASSERT_TRUE(savedAndDone(f, again)) << ui_->messages().join('|').toStdString();
    // A missing sonologist is stored as the code "0", the same code that the verification was
    // refused for above.
    EXPECT_EQ(resultOf(f, request, "RadiologistID").toString(), "0");
    EXPECT_TRUE(resultOf(f, request, "VerifyByID").toString().isEmpty());
}

TEST_F(FormsFixture, TheWorklistOpensEachFormByItsName)
{
    // The screens have to be registered before openScreen() can find them by name.
    forms::registerFormsScreens();
    for (const FormDescription& f : forms::formDescriptions()) {
        EXPECT_TRUE(ui::isScreenRegistered(f.formName));
        ui::ScreenCall call;
        // The two frames expect the request under different names: ResultRequestNum for the older
        // one and pubRequestnum for the newer. The call is kept and used again for the modal
        // round.
        call.handOver = {{isOlder(f) ? "ResultRequestNum" : "pubRequestnum", requestsFor(f)[2]}};
        ui::openScreen(f.formName, call);
        // Opening a screen by name gives no pointer back here, so the window is looked up among
        // the top-level widgets by its object name, which has to equal the form's name.
        frmStructuredForm* w = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
                if (t->objectName() == f.formName)
                    w = qobject_cast<frmStructuredForm*>(t);
        ASSERT_TRUE(w);
        EXPECT_EQ(isOlder(f) ? w->txtHospNo->text() : w->txtHospitalNo->text(),
                  db().scalar("SELECT HospNum FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?",
                              {requestsFor(f)[2]})
                      .toString());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(ui_->modalCount(f.formName), 0) << "the worklist's form stays beside it";
        w->close();
        // Asked for a modal window (the older road), the form waits to close.
        QString shownFor;
        // Runs while the modal window is up and must close it, or openScreen() would not return.
        // The hospital number is copied out because the window may be gone by the time it is
        // checked; a widget of another class leaves it empty and fails the test.
        ui_->onModal(f.formName, [&](QWidget* form) {
            auto* m = qobject_cast<frmStructuredForm*>(form);
            shownFor = m ? (isOlder(f) ? m->txtHospNo->text() : m->txtHospitalNo->text()) : QString();
            form->close();
            return 1;
        });
        call.modal = true;
        ui::openScreen(f.formName, call);
        EXPECT_EQ(ui_->modalCount(f.formName), 1);
        EXPECT_FALSE(shownFor.isEmpty()) << "loaded before it shows";
    }
    // The demo's OB-GYN requests carry the gynaecologic form's code.
    EXPECT_EQ(StoredProcs::GetResultFormType(requests_[0], "US"), gyn().formCode);
}

} // namespace talvir::test

namespace talvir::test {

TEST_F(FormsFixture, Screenshots)
{
    // Pictures are for a person to look at, so an ordinary run without a folder skips this test.
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    for (const FormDescription& f : forms::formDescriptions()) {
        auto w = open(f, requestsFor(f)[2]);
        // A fixed size keeps the pictures of the different forms comparable.
        w->resize(1366, 740);
        if (f.formName != gyn().formName)
            fill(w, f); // the demo draft is the model's: the others show typed values
        for (int page = 0; page < w->tabResult->count(); ++page) {
            w->tabResult->setCurrentIndex(page);
            settleForGrab();
            // The last tab is saved under "-remarks" and the others are numbered from 1, so a
            // window with three tabs gives page1, page2 and remarks.
            w->grab().save(dir + "/" + f.formName + (page + 1 == w->tabResult->count()
                                                         ? QStringLiteral("-remarks.png")
                                                         : QStringLiteral("-page%1.png").arg(page + 1)));
        }
        // Has to be registered before the print button is clicked below, since the report window
        // appears during that click. It also captures dir and f by reference, which holds because
        // it runs within the same round of the loop.
        ui_->onModal("frmReport", [&](QWidget* report) {
            report->resize(1000, 740);
            report->show();
            settleForGrab();
            report->grab().save(dir + "/" + f.formName + "-report.png");
            return 0;
        });
        ui_->answer(ui::Answer::Yes); // the request's values are another form's
        click(w->cmdPrint1);
    }
}

} // namespace talvir::test
