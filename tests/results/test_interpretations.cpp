/*
 * Covers the coded interpretations: saving and deleting them, their exam links, result tables and
 * template map, the form that maintains them, the printed list and the radiologist lookup of the
 * record class. Rules are called directly where the outcome is a value or a refusal, while form
 * tests work the widgets in a modal handler and read the database and logs after display()
 * returns. The tests that do not enter another section work on the X-ray rows in
 * tbXRInterpretation. Codes belong to a section, so the same code can stand for different
 * interpretations, and links and result tables are looked up by section as well.
 */
#include "common/modfunc_reports.h"
#include "platform/reports/render.h"
#include "results/clsinterpretation.h"
#include "results/frminterpretbuild.h"
#include "results/interpretationrules.h"
#include "results_fixture.h"
#include "support/administrator.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

class Interpretations : public ResultsFixture {
  protected:
    results::MasterContext context() const { return {session().gSectionRevenueId, session().gSectionCode, "E1001"}; }

    // Table and column names cannot be bound as SQL parameters, so they are put into the text, and
    // only the code is bound. The column fills %1 and the table %2, the reverse of this method's
    // parameter order.
    QString stored(const char* table, const QString& code, const char* column)
    {
        return db()
            .scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..%2 WHERE Code = ?").arg(column, table), {code})
            .toString();
    }

    // Counts within the session's current section, so a test has to enter the section it wrote the
    // link in before asking. A count, not a mere yes or no, also reveals a link stored twice.
    int linkCount(const QString& exam, const QString& code)
    {
        return db()
            .scalar("SELECT COUNT(*) FROM RADIOLOGY..tbBuildInterpretExamCode WHERE ItemID = ? AND"
                    " InterpretCode = ? AND RevenueID = ?",
                    {exam, code, session().gSectionRevenueId})
            .toInt();
    }
};

TEST(InterpretationRules, StoredTextsKeepApostrophesAsBackquotesAndLoseTheMarkPairs)
{
    EXPECT_EQ(results::storedInterpretationText("The patient's liver"), "The patient`s liver");
    // The mark is the pair of character 236 and a line feed. Only the pair is dropped: the plain
    // line feed between B and C stays, and so does the backquote, which this function does not
    // turn back into an apostrophe.
    const QString mark = QString(QChar(236)) + QChar(10);
    EXPECT_EQ(results::shownInterpretationText("A" + mark + "B\nC`s"), "AB\nC`s");
}

TEST_F(Interpretations, CodesAreUniqueInTheirSectionAndAnEditCannotOverwriteAnotherRow)
{
    // One entry serves all cases and only its code changes. The apostrophe and the blanks around
    // the exam are there to show what saving does to them: It's is stored as It`s and the exam as
    // XR001.
    results::InterpretationEntry e;
    e.description = "ATELECTASIS";
    e.text = "Linear densities at the left base. It's atelectasis.";
    e.examId = " XR001 ";

    // The field loaded is the code of the row the user opened for editing, as opposed to code,
    // which is what the box holds at Save. The two differ when the code was changed during an
    // edit.
    struct Case {
        const char* what;
        const char* code;
        results::EntryMode mode;
        const char* loaded;
        const char* refusal; // empty: saved
        const char* savedCode;
    };
    // The cases share one table and build on each other. The section starts with codes 1, 2 and 3,
    // so NEW becomes 4, and 77 is added after it. An edit is accepted only under the code it was
    // loaded with; another code is refused with one text if it has a row and with a different one
    // if it has none.
    const Case cases[] = {
        {"new under the next free code", "NEW", results::EntryMode::New, "", "", "4"},
        {"new under a typed code", "77", results::EntryMode::New, "", "", "77"},
        {"new under a code the section has", "2", results::EntryMode::New, "", "Code already existed...", ""},
        {"an edit changed to another row's code", "2", results::EntryMode::Edit, "1", "Code already existed...", ""},
        {"an edit changed to a code without a row", "99", results::EntryMode::Edit, "1",
         "Sorry, the interpretation you selected cannot be found.", ""},
        {"an edit of the code loaded", "1", results::EntryMode::Edit, "1", "", "1"},
        {"no code", "", results::EntryMode::Edit, "1", "Please select an interpretation first.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Row 2 is the target of two refused cases, so its description is compared after every
        // case, whether saved or refused.
        const QString before = stored("tbXRInterpretation", "2", "Description");
        e.code = c.code;
        const auto saved = results::saveInterpretation(db(), e, c.mode, c.loaded, context());
        EXPECT_EQ(saved.refusal, c.refusal);
        if (saved.saved()) {
            EXPECT_EQ(saved.code, c.savedCode);
            EXPECT_EQ(stored("tbXRInterpretation", saved.code, "Description"), "ATELECTASIS");
            EXPECT_EQ(stored("tbXRInterpretation", saved.code, "Interpretation"),
                      "Linear densities at the left base. It`s atelectasis.");
            EXPECT_EQ(stored("tbXRInterpretation", saved.code, "ExamCode"), "XR001");
        }
        EXPECT_EQ(stored("tbXRInterpretation", "2", "Description"), before);
    }
    // Three rows at the start plus 4 and 77 make five. The accepted edit changed row 1 in place.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbXRInterpretation").toInt(), 5);
    // Every save was logged; refusals were not.
    EXPECT_EQ(updateLog(), (QStringList{"E1001|XRAY|SAVE NEW INTERPRETATION", "E1001|XRAY|SAVE NEW INTERPRETATION",
                                        "E1001|XRAY|SAVE EDITED INTERPRETATION"}));
    // The same code is free in another section.
    enterSection("CTSCAN");
    e.code = "2";
    // The context is built anew after enterSection, so the save goes to the new section, where
    // code 2 is not taken.
    EXPECT_TRUE(results::saveInterpretation(db(), e, results::EntryMode::New, "", context()).saved());
}

TEST_F(Interpretations, ResultEntrysTemplateSaveGetsACodeOfItsOwn)
{
    // Called without the rules above, the procedure itself replaces NEW with the next code, 4, and
    // returns it in a row. A typed code that exists, such as 3, raises an error here, where
    // saveInterpretation returns a refusal text.
    const db::Result r = db().call("RADIOLOGY..spRadio_InsertInterpret",
                                   {"US", "NEW", "MY TEMPLATE", "", "Text", "1", "US001", "DR001", "N"});
    EXPECT_EQ(r.first().text("Code"), "4");
    EXPECT_THROW(db().call("RADIOLOGY..spRadio_InsertInterpret", {"US", "3", "DUP", "", "", "0", "", "", "N"}),
                 db::DbError);
}

TEST_F(Interpretations, TheFormEditsAnInterpretationAndRefusesADuplicateCode)
{
    ui_->onModal("frmInterpretBuild", [&](QWidget* form) {
        // Qt reports children of a hidden window as not visible, and focus needs an active window.
        // Without these two lines the check of cmdResultTable would pass for the wrong reason, and
        // leaving the code box might go unnoticed.
        form->show();
        QApplication::setActiveWindow(form);
        EXPECT_EQ(child<QLabel>(form, "Label6")->text(), "Interpretation Maintenance ( X-RAY SECTION )");
        EXPECT_FALSE(child<QPushButton>(form, "cmdResultTable")->isVisible());
        auto* list = child<QTableWidget>(form, "grdTable");
        EXPECT_EQ(column(list, 0), (QStringList{"1", "3", "2"}));

        // Typing alone narrows this list, without Enter.
        typeInto(child<QLineEdit>(form, "txtSearch"), "pn");
        EXPECT_EQ(column(list, 0), QStringList{"2"});
        // Enter on the list opens the current row on the entry tab, index 1, with its code, exam,
        // section and text loaded.
        pressKey(list, Qt::Key_Return);
        auto* tabs = child<QTabWidget>(form, "tabBuild");
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(child<QLineEdit>(form, "txtCode")->text(), "2");
        EXPECT_EQ(child<QLineEdit>(form, "txtExamName")->text(), "CHEST PA");
        EXPECT_EQ(child<QLineEdit>(form, "txtSection")->text(), "X-RAY");
        EXPECT_TRUE(child<QRadioButton>(form, "optNoData")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(form, "optClassification_1")->isChecked());
        auto* text = child<QPlainTextEdit>(form, "txtInterpretation");
        EXPECT_TRUE(text->toPlainText().startsWith("Hazy densities"));
        EXPECT_TRUE(child<QPushButton>(form, "cmdSave")->isEnabled());

        text->setPlainText("The right lower lobe's pneumonia.");
        typeInto(child<QLineEdit>(form, "txtEquipment"), "BUCKY TABLE 2");
        // Replaces the optNoData choice found on loading; the stored gender becomes M, as checked
        // after the form closes.
        click(child<QRadioButton>(form, "optMale"));
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "The entry has been saved.");
        EXPECT_EQ(tabs->currentIndex(), 0);

        // A new interpretation under a code the section has: warned on leaving the box, refused at Save.
        click(child<QPushButton>(form, "cmdNew"));
        auto* code = child<QLineEdit>(form, "txtCode");
        EXPECT_EQ(code->text(), "NEW");
        // The duplicate check runs when the box loses focus, so the box must have the focus before
        // the other field takes it away.
        code->setFocus();
        typeInto(code, "1");
        child<QLineEdit>(form, "txtDescription")->setFocus();
        EXPECT_EQ(ui_->messages().last(), "Code already existed...");
        EXPECT_EQ(ui_->lastMessage()->title, "Message");
        typeInto(child<QLineEdit>(form, "txtDescription"), "DUPLICATE");
        text->setPlainText("Something.");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "Code already existed...");
        // A refused save stays on the entry tab, so nothing typed is lost, whereas the accepted
        // save above went back to the list.
        EXPECT_EQ(tabs->currentIndex(), 1);
        ui_->answer(ui::Answer::Yes);
        click(child<QPushButton>(form, "cmdCancel"));
        EXPECT_EQ(tabs->currentIndex(), 0);
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    frmInterpretBuild::display();
    EXPECT_EQ(stored("tbXRInterpretation", "2", "Interpretation"), "The right lower lobe`s pneumonia.");
    EXPECT_EQ(stored("tbXRInterpretation", "2", "Gender"), "M");
    EXPECT_EQ(stored("tbXRInterpretation", "2", "Equipment"), "BUCKY TABLE 2");
    EXPECT_EQ(stored("tbXRInterpretation", "1", "Description"), "NORMAL CHEST");
    // The save entry carries the code, 2. The refused save of the duplicate adds no entry after
    // Click Add.
    EXPECT_EQ(actionLog(), "Click Edit; Click Save 2; Click Add; ");
}

TEST_F(Interpretations, ExamLinksAreWrittenOnceAndFilterTheList)
{
    pickFirstRow();
    ui_->onModal("frmInterpretBuild", [&](QWidget* form) {
        auto* list = child<QTableWidget>(form, "grdTable");
        // The list runs 1, 3, 2, so code 2 is in row 2.
        list->setCurrentCell(2, 0); // code 2
        click(child<QPushButton>(form, "cmdEdit"));
        // Picked by the leading letters of the exam's name.
        typeInto(child<QLineEdit>(form, "txtExamID"), "chest pa/");
        // The slash matters: an exam named CHEST PA exists as well, and only with the slash do the
        // leading letters fit CHEST PA/LATERAL alone. Enter replaces the typed text with the
        // exam's code.
        pressKey(child<QLineEdit>(form, "txtExamID"), Qt::Key_Return);
        EXPECT_EQ(child<QLineEdit>(form, "txtExamID")->text(), "XR002");
        EXPECT_EQ(child<QLineEdit>(form, "txtExamName")->text(), "CHEST PA/LATERAL");
        click(child<QPushButton>(form, "cmdSaveExam"));
        // The same link is saved twice. The first click writes it and the second finds it there,
        // so the last two messages differ and the count stays at 1.
        click(child<QPushButton>(form, "cmdSaveExam"));
        EXPECT_EQ(ui_->messages().mid(ui_->messages().size() - 2),
                  (QStringList{"Data successfully saved.",
                               "The exam is linked to this interpretation already: nothing was changed."}))
            << "saved is said only when something was";
        EXPECT_EQ(linkCount("XR002", "2"), 1);
        // An interpretation not saved yet has no code to link to.
        const QString code = child<QLineEdit>(form, "txtCode")->text();
        // The box is set directly to reach the states without a saved code. The real code was kept
        // above and is put back afterwards, because the deletion further down works on the code in
        // this box.
        child<QLineEdit>(form, "txtCode")->setText("");
        click(child<QPushButton>(form, "cmdSaveExam"));
        EXPECT_EQ(ui_->messages().last(), "Please select an interpretation first.");
        child<QLineEdit>(form, "txtCode")->setText("NEW");
        click(child<QPushButton>(form, "cmdSaveExam"));
        EXPECT_EQ(ui_->messages().last(), "Please save the new interpretation first, then link its exams.");
        // Looks for links under the empty code and under NEW, so a refusal that had still written
        // a row would be noticed.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbBuildInterpretExamCode WHERE InterpretCode IN"
                              " ('', 'NEW')"),
                  0);
        child<QLineEdit>(form, "txtCode")->setText(code);

        // The exams of the third tab filter the list through their links.
        auto* tabs = child<QTabWidget>(form, "tabBuild");
        tabs->setCurrentIndex(2);
        auto* exams = child<QTableWidget>(form, "grdExams");
        EXPECT_EQ(column(exams, 0), (QStringList{"XR005", "XR001", "XR002", "XR004", "XR003"}));
        // Down from the search box goes into the list, Up from its first row back.
        auto* criteria = child<QLineEdit>(form, "txtExamCriteria");
        criteria->setFocus();
        pressKey(criteria, Qt::Key_Down);
        EXPECT_EQ(exams->currentRow(), 0);
        EXPECT_EQ(form->focusWidget(), exams);
        pressKey(exams, Qt::Key_Up);
        EXPECT_EQ(form->focusWidget(), criteria);
        // Row 2 is XR002, the exam linked above. Enter on it applies the filter and returns to the
        // list tab, where code 2 now appears through that link.
        exams->setCurrentCell(2, 0);
        pressKey(exams, Qt::Key_Return);
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_EQ(column(list, 0), (QStringList{"1", "2"}));

        tabs->setCurrentIndex(1);
        click(child<QPushButton>(form, "cmdExamDel"));
        EXPECT_EQ(ui_->messages().last(), "Data successfully deleted.");
        EXPECT_EQ(linkCount("XR002", "2"), 0);
        // Without an exam name nothing happens.
        child<QLineEdit>(form, "txtExamName")->clear();
        // Silence is tested by counting: the number of messages before the click has to be the
        // number after it.
        const int shown = int(ui_->messages().size());
        click(child<QPushButton>(form, "cmdSaveExam"));
        EXPECT_EQ(int(ui_->messages().size()), shown);
        return result(form);
    });
    frmInterpretBuild::display();
    // One save and one deletion are logged. The repeated link and the refused ones leave no entry.
    EXPECT_EQ(updateLog(),
              (QStringList{"E1001|XRAY|SAVE INTERPRETATION EXAM LINK", "E1001|XRAY|DELETE INTERPRETATION EXAM LINK"}));
}

TEST_F(Interpretations, WithLoginIdOnMasterDataChangesNeedTheApprover)
{
    // With this flag set, the form asks for an administrator's log-in before it changes master
    // data.
    session().gLoginID = true;
    ui_->onModal("frmInterpretBuild", [&](QWidget* form) {
        click(child<QPushButton>(form, "cmdEdit"));
        child<QLineEdit>(form, "txtExamID")->setText("XR003");
        child<QLineEdit>(form, "txtExamName")->setText("SKULL APL");
        givenAdministrator(db(), "E1004");
        // The handler for the password form has to be in place before cmdSaveExam is clicked,
        // because that click opens it. The wrong password comes first, to show that a denied
        // log-in writes no link.
        ui_->onModal("frmAdminPassword", logInAs("drreyes", "wrong"));
        click(child<QPushButton>(form, "cmdSaveExam"));
        EXPECT_EQ(ui_->messages().last(), "Access denied!");
        EXPECT_EQ(linkCount("XR003", "1"), 0);
        ui_->onModal("frmAdminPassword", logInAs("drreyes", "demo"));
        click(child<QPushButton>(form, "cmdSaveExam"));
        EXPECT_EQ(linkCount("XR003", "1"), 1);
        click(child<QPushButton>(form, "cmdSave"));
        return result(form);
    });
    frmInterpretBuild::display();
    // Both entries name E1004, who approved the changes, not E1001, the user that the other logs
    // in these tests show.
    EXPECT_EQ(updateLog(),
              (QStringList{"E1004|XRAY|SAVE INTERPRETATION EXAM LINK", "E1004|XRAY|SAVE EDITED INTERPRETATION"}));
}

TEST_F(Interpretations, TheTemplateMapSwitchesAFormTypeForADoctor)
{
    ui_->onModal("frmInterpretBuild", [&](QWidget* form) {
        click(child<QPushButton>(form, "cmdTemplates"));
        EXPECT_FALSE(child<QWidget>(form, "frmTemplate")->isHidden());
        // The name appears while the code is typed, without Enter.
        typeInto(child<QLineEdit>(form, "txtDocID"), "DR003");
        EXPECT_EQ(child<QLabel>(form, "lblDoctor")->text(), "TAN, LIZA G.");
        auto* types = child<QListWidget>(form, "lstBox");
        QStringList items;
        for (int i = 0; i < types->count(); ++i)
            items << types->item(i)->text();
        EXPECT_EQ(items,
                  (QStringList{"KU - KUB ULTRASOUND", "GY - PELVIC ULTRASOUND", "WA - WHOLE ABDOMEN ULTRASOUND"}));
        // The check box follows the selected form type for the doctor entered: GY in row 1 is
        // switched on for DR003, KU in row 0 is not.
        types->setCurrentRow(1);
        EXPECT_TRUE(child<QCheckBox>(form, "chkEnabled")->isChecked());
        types->setCurrentRow(0);
        EXPECT_FALSE(child<QCheckBox>(form, "chkEnabled")->isChecked());
        click(child<QCheckBox>(form, "chkEnabled"));
        click(child<QPushButton>(form, "cmdSaveTemp"));
        EXPECT_EQ(ui_->messages().last(), "Template Saved.");
        EXPECT_TRUE(child<QWidget>(form, "frmTemplate")->isHidden());
        // A second save of the same pair changes the row, never doubles it.
        click(child<QCheckBox>(form, "chkEnabled"));
        // The click before this one clears the box that was checked for the first save, so the
        // pair DR003 and KU goes from enabled to disabled.
        click(child<QPushButton>(form, "cmdSaveTemp"));
        // A doctor code that names nobody leaves no name behind.
        typeInto(child<QLineEdit>(form, "txtDocID"), "ZZ9");
        EXPECT_EQ(child<QLabel>(form, "lblDoctor")->text(), "");
        return result(form);
    });
    frmInterpretBuild::display();
    const db::Result rows = db().query("SELECT isEnabled FROM RADIOLOGY..tbTempMap WHERE DoctorID = 'DR003'"
                                       " AND FormType = 'KU'");
    // Asserted before first() is used: one row proves that the second save updated the first, and
    // its flag shows that the last save counts.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows.first().flag("isEnabled"));
}

TEST_F(Interpretations, AResultTableBelongsToItsCodeInItsSection)
{
    enterSection("ULTRA");
    const auto table = results::readResultTable(db(), "3", "US");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->headings[0], "LEFT KIDNEY");
    EXPECT_EQ(table->headings[9], "Cort. Thickness");
    // Cells are stored row by row, four to a row, so the index is (row - 1) * 4 + (column - 1).
    // Row 1, column 2 gives 1, and row 4, column 4 gives 3 * 4 + 3 = 15.
    EXPECT_EQ(table->cells[1], "90-120"); // row 1, column 2
    EXPECT_EQ(table->cells[15], "10-20"); // row 4, column 4
    EXPECT_FALSE(results::readResultTable(db(), "3", "XR"));

    ui_->onModal("frmInterpretBuild", [&](QWidget* form) {
        auto* panel = child<QWidget>(form, "fraResultTable");
        click(child<QPushButton>(form, "cmdNew"));
        // The entry is new, but the code in the box decides which table is opened: with 3 there,
        // the stored values of code 3 appear.
        child<QLineEdit>(form, "txtCode")->setText("3");
        click(child<QPushButton>(form, "cmdResultTable"));
        EXPECT_FALSE(panel->isHidden());
        EXPECT_EQ(child<QLineEdit>(form, "txtResultGrid_1")->text(), "90-120");
        // This box is cell 0 of the table. The apostrophe comes back unchanged when the table is
        // read below, unlike that of an interpretation text, which is stored as a backquote.
        typeInto(child<QLineEdit>(form, "txtResultGrid_0"), "O'BRIEN 101");
        typeInto(child<QLineEdit>(form, "txtFieldRow5"), "Volume");
        click(child<QPushButton>(form, "lblUpdate"));
        EXPECT_TRUE(panel->isHidden());
        // Enter moves through the boxes as Tab does.
        click(child<QPushButton>(form, "cmdResultTable"));
        // Needed for hasFocus below, which can only be true in a window that is shown and active.
        form->show();
        QApplication::setActiveWindow(form);
        child<QLineEdit>(form, "txtFieldRow1")->setFocus();
        pressKey(child<QLineEdit>(form, "txtFieldRow1"), Qt::Key_Return);
        EXPECT_TRUE(child<QLineEdit>(form, "txtResultGrid_0")->hasFocus());
        // Cancel empties the boxes on the form only; the table saved before it is still complete
        // when read back after closing.
        click(child<QPushButton>(form, "lblCancelNoResult"));
        EXPECT_EQ(child<QLineEdit>(form, "txtHead1")->text(), "");
        return result(form);
    });
    frmInterpretBuild::display();
    const auto stored = results::readResultTable(db(), "3", "US");
    EXPECT_EQ(stored->cells[0], "O'BRIEN 101");
    EXPECT_EQ(stored->headings[10], "Volume");
}

TEST_F(Interpretations, DeletingTakesTheLinksAndTheTableAlong)
{
    enterSection("ULTRA");
    // Gives code 3 a link, so that the deletion has one to take along. Without it the count of 0
    // at the end would prove nothing.
    db().exec("INSERT INTO RADIOLOGY..tbBuildInterpretExamCode (ItemID, Description, InterpretCode, RevenueID)"
              " VALUES ('US002', 'KUB', '3', 'US')");
    ui_->onModal("frmInterpretBuild", [&](QWidget* form) {
        auto* list = child<QTableWidget>(form, "grdTable");
        // The row is searched by its code, so the test does not depend on where the sorting puts
        // code 3.
        list->setCurrentCell(column(list, 0).indexOf("3"), 0);
        click(child<QPushButton>(form, "cmdEdit"));
        // The answer is set before the click, because the question is asked and answered while the
        // click runs. No comes first, then Yes for the second click, which deletes.
        ui_->answer(ui::Answer::No);
        click(child<QPushButton>(form, "cmdDelete"));
        EXPECT_EQ(ui_->lastMessage()->text, "Are you sure to Delete the Coded Result? ");
        EXPECT_EQ(ui_->lastMessage()->defaultButton, ui::Answer::Yes);
        ui_->answer(ui::Answer::Yes);
        click(child<QPushButton>(form, "cmdDelete"));
        EXPECT_EQ(ui_->messages().last(), "Record Successfully Deleted!");
        EXPECT_EQ(child<QLineEdit>(form, "txtCode")->text(), "3"); // the entry keeps its contents
        return result(form);
    });
    frmInterpretBuild::display();
    EXPECT_FALSE(results::interpretationExists(db(), "US", "3"));
    EXPECT_EQ(linkCount("US002", "3"), 0);
    EXPECT_FALSE(results::readResultTable(db(), "3", "US"));
    // Only the end is compared, since opening the entry logs as well. The code follows the word
    // Code without a blank.
    EXPECT_TRUE(actionLog().endsWith("Click Delete Code3; "));
}

TEST_F(Interpretations, TheListPrintsTheSectionsInterpretationsOrTheOneShown)
{
    enterSection("ULTRA");
    frmInterpretBuild* form = nullptr;
    ui_->onModal("frmInterpretBuild", [&](QWidget* f) {
        form = static_cast<frmInterpretBuild*>(f);
        const QString path = QCoreApplication::applicationDirPath() + "/Reports/CodedInterpretation.rpt";
        // The values passed are the heading's name and address, the section and a code. An empty
        // code prints the whole section, three entries here, and a code such as 2 prints that one
        // alone.
        EXPECT_TRUE(form->OpenMainReport1(path, {"TALVIR DEMO GENERAL HOSPITAL", "123 Rizal Avenue", "US", ""}));
        QString all = reports::plainText(ModFunc::gReport->document());
        EXPECT_TRUE(all.contains("LIST OF CODED INTERPRETATIONS"));
        EXPECT_TRUE(all.contains("ULTRASOUND"));
        EXPECT_TRUE(all.contains("CHOLELITHIASIS"));
        EXPECT_TRUE(all.contains("NORMAL KIDNEYS"));
        EXPECT_TRUE(all.contains("3 coded interpretation(s)"));
        // NORMAL CHEST is an X-ray interpretation, so its absence shows that the list is limited
        // to the section.
        EXPECT_FALSE(all.contains("NORMAL CHEST"));
        EXPECT_TRUE(form->OpenMainReport1(path, {"TALVIR DEMO GENERAL HOSPITAL", "123 Rizal Avenue", "US", "2"}));
        all = reports::plainText(ModFunc::gReport->document());
        EXPECT_TRUE(all.contains("CHOLELITHIASIS"));
        EXPECT_FALSE(all.contains("NORMAL KIDNEYS"));
        // Drops the report opened directly, so that the Print button below starts without one left
        // over.
        ModFunc::gReport.reset();

        // The Print button shows the list of the code shown in the report window.
        click(child<QPushButton>(f, "cmdNew"));
        // The blanks around the code check that printing copes with an untrimmed box.
        child<QLineEdit>(f, "txtCode")->setText(" 2 ");
        click(child<QPushButton>(f, "cmdPrint"));
        EXPECT_EQ(modals("frmReport"), 1);
        return result(f);
    });
    frmInterpretBuild::display();
}

TEST_F(Interpretations, TheRecordClassLooksUpARadiologist)
{
    clsInterpretation record;
    EXPECT_EQ(record.Code(), "");
    EXPECT_EQ(record.SectionName(), "");
    EXPECT_TRUE(record.result().empty());
    record.setSectionID("XR");
    EXPECT_EQ(record.SectionID(), "XR");
    EXPECT_TRUE(record.Validate("DR002"));
    EXPECT_EQ(record.LastName(), "CRUZ");
    // An unknown code returns false and shows a message, but the record keeps the radiologist
    // found before, so DoctorID is still DR002. Callers have to look at the return value, not at
    // the fields.
    EXPECT_FALSE(record.Validate("ZZZ"));
    EXPECT_EQ(ui_->messages(), QStringList{"Item \"ZZZ\" does not exist."});
    EXPECT_EQ(record.DoctorID(), "DR002");
}

} // namespace
