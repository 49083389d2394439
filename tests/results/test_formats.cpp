/*
 * Exercises the result formats of exams and the pickers for formats and coded interpretations,
 * partly through rule functions and stored procedures and partly through the forms. A form test
 * first registers a handler with ui_->onModal under the form's name and then opens the form; the
 * handler works the widgets while the form is open, and the checks after the opening call read
 * what reached the database and the logs. The pickers are reached through instance(), so the tests
 * set criteria, codes and caller tags before showing them. The session's section decides what the
 * forms list, so enterSection has to come before a form is opened.
 */
#include "platform/ui/screens.h"
#include "results/formatrules.h"
#include "results/interpretationrules.h"
#include "results/frmbuildformformats.h"
#include "results/frmsearchformformats.h"
#include "results/frmsearchinterpret.h"
#include "results/screens.h"
#include "results_fixture.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

class Formats : public ResultsFixture {
  protected:
    // Reads the session at the moment of the call, so a context taken after enterSection("ULTRA")
    // carries US and ULTRA. The section code and E1001 are what the update log later shows, as in
    // E1001|ULTRA|SAVE EDITED RESULT FORMAT.
    results::MasterContext context() const { return {session().gSectionRevenueId, session().gSectionCode, "E1001"}; }

    // The arguments go to the procedure by position: the section's revenue ID, the search text
    // and, where given, a third value. With "0" as the third value inactive formats are listed as
    // well. The order of the rows is kept, so the comparisons also check the sorting.
    QStringList listed(const QVariantList& args)
    {
        QStringList codes;
        for (const db::Row& r : db().call("RADIOLOGY..spRadio_SearchFormFormats", args))
            codes << r.text("FormType");
        return codes;
    }
};

TEST_F(Formats, FormatsAreListedPerSectionAndTheirCodesAreUniqueAcrossSections)
{
    // An empty search text lists the whole section, and "g" finds GY although the case differs.
    EXPECT_EQ(listed({"US", ""}), (QStringList{"GY", "KU", "WA"}));
    EXPECT_EQ(listed({"US", "g"}), QStringList{"GY"});
    EXPECT_EQ(listed({"WC", ""}), (QStringList{"7", "T"}));
    enterSection("ULTRA");
    // Code and description are passed with blanks around them: the row KU is still found and its
    // description is stored as KIDNEYS. The false makes the format inactive, which is what
    // separates the two listings below.
    results::updateFormat(db(), " KU ", " KIDNEYS ", false, context());
    EXPECT_EQ(listed({"US", ""}), (QStringList{"GY", "WA"}));            // the picker: active ones
    EXPECT_EQ(listed({"US", "", "0"}), (QStringList{"GY", "KU", "WA"})); // the editor: all
    EXPECT_EQ(db().scalar("SELECT FormDescription FROM RADIOLOGY..tbRadioFormFormats WHERE FormType = 'KU'").toString(),
              "KIDNEYS");

    // A code of another section exists here too, and an update finds it whatever its section.
    EXPECT_TRUE(results::formatExists(db(), "T"));
    // T belongs to section WC while the session is in ULTRA, so the clash is with another
    // section's row. The refusal arrives as a DbError, not as a return value.
    EXPECT_THROW(results::createFormat(db(), "T", "TWIN", true, context()), db::DbError);
    results::updateFormat(db(), "T", "TRANSVAGINAL SCAN", true, context());
    // The update changed the row but left it in WC, although the context named US.
    EXPECT_EQ(listed({"WC", "T"}), QStringList{"T"});
    // Two updates give two entries, and the refused create gives none. The section logged is the
    // session's, so the change to the WC format is logged under ULTRA too.
    EXPECT_EQ(updateLog(),
              (QStringList{"E1001|ULTRA|SAVE EDITED RESULT FORMAT", "E1001|ULTRA|SAVE EDITED RESULT FORMAT"}));
}

// The master-data editors' writes are judged as the editors are opened:
// the result formats by an administrator (only the rights editor opens
// them), the coded interpretations' exam links and templates by right 13,
// the examination master's open quantity by right 12. A refusal writes
// nothing; the holder's write goes through.
TEST_F(Formats, TheMasterDataWritesRefuseAUserWithoutTheEditorsRight)
{
    enterSection("ULTRA");
    const auto admin = connectAs("E1001");  // an administrator holding every right
    const auto ctscan = connectAs("E1003"); // no administrator, neither right 12 nor 13
    // The query in state yields one value that has to stay the same after a refused write and
    // differ after an accepted one. A new case therefore needs a write that really changes its
    // value.
    struct Case {
        const char* what;
        std::function<void(db::Database&)> write;
        const char* state;
    };
    // The order matters for the links: the unlink case removes the link of US004 to code 1 that
    // the administrator wrote in the case before it. Put first, it would have no such link to
    // delete. The open quantity is written through its procedure directly, and its query counts
    // the row only once it holds 1 and 5.
    const Case cases[] = {
        {"format", [&](db::Database& d) { results::updateFormat(d, "KU", "KIDNEYS", false, context()); },
         "SELECT FormDescription || Active FROM RADIOLOGY..tbRadioFormFormats WHERE FormType = 'KU'"},
        {"exam link", [&](db::Database& d) { results::saveExamLink(d, "US004", "PELVIC", "1", context()); },
         "SELECT COUNT(*) FROM RADIOLOGY..tbBuildInterpretExamCode WHERE ItemID = 'US004'"},
        {"exam unlink", [&](db::Database& d) { results::deleteExamLink(d, "US004", "1", context()); },
         "SELECT COUNT(*) FROM RADIOLOGY..tbBuildInterpretExamCode WHERE ItemID = 'US004'"},
        {"template", [&](db::Database& d) { results::saveTemplateMap(d, "DR002", "WA", true, context()); },
         "SELECT COUNT(*) FROM RADIOLOGY..tbTempMap WHERE DoctorID = 'DR002' AND FormType = 'WA'"},
        {"open quantity",
         [](db::Database& d) { d.call("RADIOLOGY..spRadio_SaveExamOpenQuantity", {"US004", "US", 1, 5.0}); },
         "SELECT COUNT(*) FROM RADIOLOGY..tbBillExamListing WHERE ItemID = 'US004' AND RevenueID = 'US' AND"
         " OpenQuantity = 1 AND MaxQty = 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read through the fixture's own connection, so the comparison does not depend on what
        // either of the two users may read.
        const QVariant before = db().scalar(QLatin1String(c.state));
        // The contexts passed by the rule calls name E1001 even here, so the refusal has to come
        // from the user of the connection and not from the name in the context.
        EXPECT_THROW(c.write(*ctscan), db::NoRightError);
        EXPECT_EQ(db().scalar(QLatin1String(c.state)), before);
        // The value in before still serves as the baseline, because the refused write was just
        // shown to have left it alone. An exception here would fail the test.
        c.write(*admin);
        EXPECT_NE(db().scalar(QLatin1String(c.state)), before);
    }
}

TEST_F(Formats, AnExamHasOneFormatInItsSection)
{
    enterSection("ULTRA");
    EXPECT_EQ(results::examFormat(db(), "US003", "US")->first, "GY");
    EXPECT_FALSE(results::examFormat(db(), "US004", "US"));
    // The second save replaces the first instead of adding to it: after WA and then GY, the lookup
    // gives GY alone.
    results::saveExamFormat(db(), "US004", "WA", context());
    results::saveExamFormat(db(), "US004", "GY", context());
    const auto format = results::examFormat(db(), "US004", "US");
    // Asserted, not merely expected, because the next lines dereference the result, which is empty
    // when the exam has no format in the section.
    ASSERT_TRUE(format);
    EXPECT_EQ(format->first, "GY");
    EXPECT_EQ(format->second, "GYNECOLOGIC ULTRASOUND");
    EXPECT_FALSE(results::examFormat(db(), "US004", "WC"));
    // The exam build reads the same format back.
    EXPECT_EQ(db().call("Radiology..spRadio_SearchExamSub", {"ULTRA", "US", "US004"}).first().text("FormType"), "GY");
}

TEST_F(Formats, TheEditorLinksAnExamAndKeepsTheCatalogue)
{
    enterSection("ULTRA");
    pickFirstRow();
    ui_->onModal("frmBuildFormFormats", [&](QWidget* form) {
        EXPECT_EQ(form->windowTitle(), "Result Form Formats");
        auto* examId = child<QLineEdit>(form, "txtExamID");
        typeInto(examId, "US003");
        // Enter in the exam box looks up both the exam's name and its format, so one key press
        // fills two groups of boxes.
        pressKey(examId, Qt::Key_Return);
        EXPECT_EQ(child<QLineEdit>(form, "txtExam")->text(), "PELVIC ULTRASOUND");
        EXPECT_EQ(child<QLineEdit>(form, "txtFormatID")->text(), "GY");
        // An exam without a format: Enter empties the format boxes.
        typeInto(examId, "US004");
        pressKey(examId, Qt::Key_Return);
        EXPECT_EQ(child<QLineEdit>(form, "txtFormatID")->text(), "");

        // The format picker lists the section's formats, whatever the exam build left it on.
        frmSearchFormFormats::instance().setCriteria("FILMS");
        // The inner handler has to be registered before cmdFormat is clicked, because the click
        // opens the picker and the lines after it already expect the picked values.
        ui_->onModal("frmSearchFormFormats", [&](QWidget* picker) {
            auto* grid = child<QTableWidget>(picker, "grdDispWindow");
            EXPECT_EQ(column(grid, 1), (QStringList{"GY", "KU", "WA"}));
            // Rows count from 0, so row 1 of GY, KU, WA is KU.
            grid->setCurrentCell(1, 1);
            click(child<QPushButton>(picker, "cmdSelect"));
            return result(picker);
        });
        click(child<QPushButton>(form, "cmdFormat"));
        EXPECT_EQ(child<QLineEdit>(form, "txtFormatID")->text(), "KU");
        EXPECT_EQ(child<QLineEdit>(form, "txtFormat")->text(), "KIDNEYS AND URINARY BLADDER");
        // Stores KU as the format of US004. The message is checked here and the row itself after
        // the form has closed.
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "Record Saved.");
        EXPECT_EQ(ui_->lastMessage()->title, "Message");

        // The catalogue: a new format, a refused duplicate, a change.
        click(child<QPushButton>(form, "cmdView"));
        auto* catalogue = child<QGroupBox>(form, "fmeAdd");
        EXPECT_FALSE(catalogue->isHidden());
        EXPECT_FALSE(child<QGroupBox>(form, "fraAddFormat")->isEnabled());
        auto* list = child<QTableWidget>(form, "grdExam");
        EXPECT_EQ(column(list, 1), (QStringList{"GY", "KU", "WA"}));
        click(child<QPushButton>(form, "cmdAdd"));
        EXPECT_TRUE(child<QCheckBox>(form, "chkActive")->isChecked());
        // T is not in the list shown, since it belongs to section WC. The form still refuses it,
        // so its check for duplicates has to look beyond the section's own list.
        typeInto(child<QLineEdit>(form, "txtNewFormatID"), "T");
        typeInto(child<QLineEdit>(form, "txtNewFormat"), "TWIN");
        click(child<QPushButton>(form, "cmdSave2"));
        EXPECT_EQ(ui_->messages().last(), "Format Already Exist.");
        EXPECT_EQ(ui_->lastMessage()->title, "MESSAGE");
        // Add is not clicked again: after the refusal the entry is still open, and only the code
        // and the description are replaced.
        typeInto(child<QLineEdit>(form, "txtNewFormatID"), "BR");
        typeInto(child<QLineEdit>(form, "txtNewFormat"), " BREAST REPORT ");
        click(child<QPushButton>(form, "cmdSave2"));
        EXPECT_EQ(ui_->messages().last(), "Saving Completed.");
        EXPECT_EQ(ui_->lastMessage()->title, "Notification");
        // The list is read again after saving. BR sorts first and pushes WA from row 2 to row 3,
        // the row chosen next.
        EXPECT_EQ(column(list, 1), (QStringList{"BR", "GY", "KU", "WA"}));

        list->setCurrentCell(3, 1);
        EXPECT_FALSE(child<QPushButton>(form, "cmdUpdate")->isHidden());
        // An update finds its row by the code, so the code is locked while an existing format is
        // edited.
        EXPECT_FALSE(child<QLineEdit>(form, "txtNewFormatID")->isEnabled());
        EXPECT_EQ(child<QLineEdit>(form, "txtNewFormat")->text(), "WHOLE ABDOMEN REPORT");
        // WA was active, so one click clears the box and the update stores 0.
        click(child<QCheckBox>(form, "chkActive"));
        click(child<QPushButton>(form, "cmdUpdate"));
        click(child<QPushButton>(form, "cmdCancel"));
        EXPECT_TRUE(catalogue->isHidden());
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    frmBuildFormFormats::display();
    EXPECT_EQ(results::examFormat(db(), "US004", "US")->first, "KU");
    // A new format's description keeps its surrounding blanks in the table, whereas the action log
    // below shows it without them.
    EXPECT_EQ(db().scalar("SELECT FormDescription FROM RADIOLOGY..tbRadioFormFormats WHERE FormType = 'BR'").toString(),
              " BREAST REPORT ");
    EXPECT_EQ(db().scalar("SELECT Active FROM RADIOLOGY..tbRadioFormFormats WHERE FormType = 'WA'").toString(), "0");
    EXPECT_EQ(actionLog(), "Open BUILD FILE: Result Form Formats; Click Save new format: BREAST REPORT; "
                           "Click Update format: WHOLE ABDOMEN REPORT; Cancel BUILD FILE: Result Form Formats; "
                           "Exit BUILD FILE: Result Form Formats; ");
    // One entry for the exam's format, one for BR and one for WA. The refused T leaves no trace.
    EXPECT_EQ(updateLog(), (QStringList{"E1001|ULTRA|SAVE EXAM RESULT FORMAT", "E1001|ULTRA|SAVE NEW RESULT FORMAT",
                                        "E1001|ULTRA|SAVE EDITED RESULT FORMAT"}));
}

TEST_F(Formats, ThePickerListsFilmsOrFormatsAndCancelKeepsTheCallersValues)
{
    auto& picker = frmSearchFormFormats::instance();
    struct Case {
        const char* criteria;
        QStringList codes;
    };
    // The criteria are compared with regard to case: only "FILMS" switches to the films, while
    // "films" and an empty text both lead to the formats.
    const Case cases[] = {
        {"FILMS", {"3", "2", "1", "4"}}, // the X-ray films by description
        {"films", {}},                   // formats: the X-ray section has none
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.criteria);
        QStringList shown;
        ui_->onModal("frmSearchFormFormats", [&](QWidget* form) {
            shown = column(child<QTableWidget>(form, "grdDispWindow"), 1);
            click(child<QPushButton>(form, "cmdCancel"));
            return result(form);
        });
        // The code is cleared in each round because the picker uses it as its search text, and a
        // leftover code would narrow the list.
        picker.setCriteria(c.criteria);
        picker.setFormatID("");
        picker.setFormatName("");
        picker.showPicker();
        EXPECT_EQ(shown, c.codes);
    }
    // The caller's code is the search text; Cancel hands back what came in.
    picker.setCriteria("FILMS");
    picker.setFormatID("4");
    picker.setFormatName("OLD NAME");
    ui_->onModal("frmSearchFormFormats", [&](QWidget* form) {
        EXPECT_EQ(child<QLineEdit>(form, "txtSearchStr")->text(), "4");
        // The code 4 handed in narrows the four films of the first case to one.
        EXPECT_EQ(column(child<QTableWidget>(form, "grdDispWindow"), 1), (QStringList{"4"}));
        click(child<QPushButton>(form, "cmdCancel"));
        return result(form);
    });
    picker.showPicker();
    EXPECT_EQ(picker.FormatID(), "4");
    EXPECT_EQ(picker.FormatName(), "OLD NAME");
}

// --- The coded interpretation picker ----------------------------------------------

class Picker : public ResultsFixture {
  protected:
    // The base SetUp runs first because entering a section needs the session. The target consists
    // of three callbacks: read the editor's text, write it, and receive the picked code. They
    // capture this fixture object, and the picker is reached through a shared instance, so the
    // callbacks and the request values are set again for each test.
    void SetUp() override
    {
        ResultsFixture::SetUp();
        enterSection("ULTRA");
        auto& p = frmSearchInterpret::instance();
        p.setTarget({[this] { return editor; }, [this](const QString& t) { editor = t; },
                     [this](const QString& c) { code = c; }});
        p.setCallerTag("frmRetrieve");
        p.setExamID("US001");
        p.setGender("F");
        p.setRadiologistCode("");
    }
    // Stands in for the text of the result editor that the picker reads and writes.
    QString editor;
    // Keeps the last code picked; a cancelled picker leaves it as it was.
    QString code;
};

TEST_F(Picker, ItListsWhatSuitsTheRequestAndAppendsThePickToTheResult)
{
    // The rows probe the filters for a request with gender F and radiologist DR001: 0007 has no
    // exam and gender N and is listed, 8 is for gender M and 9 belongs to DR002, so both are left
    // out. The leading zeros of 0007 show that codes are handled as text, and the backquote is the
    // stored form of an apostrophe.
    db().exec("INSERT INTO RADIOLOGY..tbULInterpretation (Code, Description, Interpretation, ExamCode, Gender, RadCode)"
              " VALUES ('0007', 'LIVER CYST', 'A simple cyst in the liver`s right lobe.', '', 'N', ''),"
              " ('8', 'PROSTATE ENLARGEMENT', 'Enlarged prostate.', '', 'M', ''),"
              " ('9', 'DR CRUZ LIVER', 'Mine.', '', 'N', 'DR002')");
    frmSearchInterpret::instance().setRadiologistCode("DR001");
    editor = "FINDINGS:";
    ui_->onModal("frmSearchInterpret", [&](QWidget* form) {
        EXPECT_EQ(form->windowTitle(), "Coded Interpretation");
        auto* grid = child<QTableWidget>(form, "grdDispWindow");
        // Its exam's and those of no exam; not a man's; not another radiologist's.
        EXPECT_EQ(column(grid, 1), (QStringList{"2", "0007", "1"}));
        EXPECT_EQ(grid->currentRow(), 0);
        EXPECT_TRUE(child<QLabel>(form, "lblPrevInter")->text().startsWith("The gallbladder"));

        auto* search = child<QLineEdit>(form, "txtSearchStr");
        typeInto(search, "liver");
        EXPECT_EQ(search->text(), "LIVER");
        EXPECT_EQ(grid->rowCount(), 3); // AutoSearch is off: typing reads nothing
        // Enter has two effects here. With LIVER, which is not the current row's text, it reads
        // the list again; further down, with the full LIVER CYST in the box, it picks the row.
        pressKey(search, Qt::Key_Return);
        EXPECT_EQ(column(grid, 1), (QStringList{"0007"}));
        // Moving in the list shows the row's text in the box and its preview.
        pressKey(search, Qt::Key_Down);
        EXPECT_EQ(search->text(), "LIVER CYST");
        EXPECT_EQ(child<QLabel>(form, "lblPrevInter")->text(), "A simple cyst in the liver's right lobe.");
        // Enter on the text of the current row picks it.
        pressKey(search, Qt::Key_Return);
        return result(form);
    });
    frmSearchInterpret::instance().showPicker();
    // The text already in the editor stays in front, followed by three line breaks and the
    // interpretation, with its backquote turned back into an apostrophe.
    EXPECT_EQ(editor, "FINDINGS:\n\n\nA simple cyst in the liver's right lobe.");
    EXPECT_EQ(code, "0007");

    // With AutoSearch on, every typed change reads the list again.
    ui_->onModal("frmSearchInterpret", [&](QWidget* form) {
        auto* grid = child<QTableWidget>(form, "grdDispWindow");
        click(child<QCheckBox>(form, "chkAutoSearch"));
        typeInto(child<QLineEdit>(form, "txtSearchStr"), "n");
        EXPECT_EQ(column(grid, 1), (QStringList{"1"}));
        click(child<QPushButton>(form, "cmdCancel"));
        return result(form);
    });
    // A known text is put in first, so that a write by the cancelled picker would show. The code
    // still holds 0007 from the earlier pick.
    editor = "KEPT";
    frmSearchInterpret::instance().setCallerTag("frmRetrieve");
    frmSearchInterpret::instance().showPicker();
    EXPECT_EQ(editor, "KEPT");
    EXPECT_EQ(code, "0007");
}

TEST_F(Picker, SelectNeedsARowAndInsertsOnlyForItsCaller)
{
    ui_->onModal("frmSearchInterpret", [&](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtSearchStr"), "zzz");
        pressKey(child<QLineEdit>(form, "txtSearchStr"), Qt::Key_Return);
        EXPECT_EQ(child<QTableWidget>(form, "grdDispWindow")->rowCount(), 0);
        click(child<QPushButton>(form, "cmdSelect"));
        EXPECT_EQ(ui_->messages().last(), "No selected data");
        // A result of 0 means that the form has not been closed, so Select without a row must not
        // end the picker.
        EXPECT_EQ(result(form), 0); // still open
        click(child<QPushButton>(form, "cmdCancel"));
        return result(form);
    });
    frmSearchInterpret::instance().showPicker();
    EXPECT_TRUE(editor.isEmpty());

    // An empty editor gets the three line breaks before the text; another
    // caller's tag inserts nothing.
    frmSearchInterpret::instance().setCallerTag("frmRetrieve");
    ui_->onModal("frmSearchInterpret", [&](QWidget* form) {
        // No row is chosen first: the picker opens with row 0 current, which is code 2 for this
        // request.
        click(child<QPushButton>(form, "cmdSelect"));
        return result(form);
    });
    frmSearchInterpret::instance().showPicker();
    EXPECT_TRUE(editor.startsWith("\n\n\nThe gallbladder"));
    EXPECT_EQ(code, "2");
    frmSearchInterpret::instance().setCallerTag("frmOther");
    editor.clear();
    frmSearchInterpret::instance().showPicker();
    EXPECT_TRUE(editor.isEmpty());
}

} // namespace

namespace {

using talvir::test::ResultsFixture;

class Screens : public ResultsFixture {};

TEST_F(Screens, TheEditorsOpenByTheirFormNames)
{
    // Registration has to come before openScreen, which finds the forms by name. A form marked as
    // a placeholder is left out of the list, so a name without its real form fails the comparison.
    registerResultsScreens();
    QStringList shown;
    for (const char* name : {"frmExamBuild", "frmInterpretBuild", "frmBuildFormFormats"}) {
        ui_->onModal(name, [&](QWidget* form) {
            if (!form->property("placeholder").toBool())
                shown << form->objectName();
            return 0;
        });
        ui::openScreen(QLatin1String(name));
    }
    EXPECT_EQ(shown, (QStringList{"frmExamBuild", "frmInterpretBuild", "frmBuildFormFormats"}));
}

} // namespace
