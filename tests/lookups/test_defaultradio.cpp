/*
 * Drives the doctor code search, the administrator password prompt and the default radiologist
 * editor against a demo database, with scripted handlers standing in for the user. A handler is
 * registered by form name before the call that opens the form; it runs while the form is up, and
 * what it returns becomes the modal result. The tests then compare the session, the recorded
 * messages and the table rows, since a save touches all of them. Handlers can nest: leaving the
 * last name box of the editor may open the pick list inside the editor's own handler. The last
 * tests call the load, save and name rules directly, without a window.
 */
#include "common/modfunc.h"
#include "common/sections.h"
#include "lookups/defaultradiologist.h"
#include "lookups/doctorlookups.h"
#include "lookups/frmdefaultradio.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "suite/loginthrottle.h"
#include "support/administrator.h"
#include "support/fixture.h"
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace talvir;
using namespace talvir::test;

namespace {

// Every test here starts logged in as admin, user code E1001, standing in the nuclear section. The
// session is shared state that the forms read for themselves, so a test changes the session before
// it displays a form.
class Admin : public DbFixture {
  protected:
    // The order matters: demo data, then the log-in that needs it, then the session fields the
    // tests rely on. A failed log-in ends SetUp at once, and the test body is then skipped.
    void SetUp() override
    {
        setUpDemo();
        ASSERT_TRUE(logIn("admin", "demo"));
        auto& s = session();
        s.gUserCode = "E1001";
        s.gSectionCode = "NUCLEAR";
        s.gSectionTitle = "NUCLEAR SECTION";
        // Both components are created by their registered names and kept in the session, where the
        // code under test looks for them. The code search gets its doctor look-up as a function,
        // so that is set before any test calls SearchListing.
        s.gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
        s.gCodeSearch = suite::createObjectAs<suite::clsCodeSearch>("CodeSearchForm.clsCodeSearch");
        s.gCodeSearch->setDoctorSearch(searchDoctorForCodeSearch);
        // The nuclear section's own row, unlike every other section's.
        db().exec("UPDATE RADIOLOGY..tbNUDefaultRadiologist SET Code = 'DR002', LastName = 'CRUZ',"
                  " FirstName = 'JOSE', MiddleName = 'LIM'");
        // The user's open log-in row, which collects the action log.
        db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, LoginDate)"
                  " VALUES (1, 'E1001', ?)",
                  {db().serverNow()});
        // Setup may have left messages behind; clearing them last lets a test compare the whole
        // message list with exactly what it expects.
        ui_->clear();
    }

    // Each matching record adds true, which counts as 1, so the sum is the number of times the
    // named form was opened modally.
    int modals(const QString& form) const
    {
        int n = 0;
        for (const auto& c : ui_->calls())
            n += c.kind == "modal" && c.text == form;
        return n;
    }

    // Reads the one log-in row inserted in SetUp. Its remarks grow by one entry per action, each
    // ending in a semicolon and a blank, so the text shows the order of actions as well as their
    // presence.
    QString actionLog()
    {
        return db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE logsequence = 1").toString();
    }

    // Gives code, last, first and middle name of the single row. Any other row count comes back as
    // a one-item list such as "2 rows", which cannot equal four names, so every comparison also
    // checks that a save neither lost nor doubled the row.
    QStringList nuclearRow()
    {
        const db::Result r = db().query("SELECT * FROM RADIOLOGY..tbNUDefaultRadiologist");
        if (r.size() != 1)
            return {QString::number(r.size()) + " rows"};
        const db::Row& row = r.first();
        return {row.text("Code"), row.text("LastName"), row.text("FirstName"), row.text("MiddleName")};
    }

    // Sorted by LogID, so that first() is the lowest numbered entry.
    db::Result updateLog() { return db().query("SELECT * FROM BUILD_FILE..tbLogUserUpdate ORDER BY LogID"); }

    // Leaves a box by Tab, as the user does.
    static void leave(QWidget* w)
    {
        // The event is sent straight to the box, so this works on a form that is not shown and has
        // no real focus. sendEvent returns only after the box has handled it, so a test can check
        // the boxes on the next line.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }

    // Same order as nuclearRow: code, last, first, middle. One expected list can therefore
    // describe both the form and the table.
    static QStringList boxes(QWidget* form)
    {
        return {child<QLineEdit>(form, "txtCode")->text(), child<QLineEdit>(form, "txtSname")->text(),
                child<QLineEdit>(form, "txtFname")->text(), child<QLineEdit>(form, "txtMname")->text()};
    }

    // Handlers receive a plain QWidget, but the forms answered here are dialogs. A fresh dialog
    // that is still open reports 0, the same number as QDialog::Rejected, so 0 alone does not tell
    // "cancelled" from "not closed yet".
    static int result(QWidget* form) { return static_cast<QDialog*>(form)->result(); }
};

// SearchListing takes the typed text and a kind, where 1 is the doctor search, and leaves its find
// in DoctorRecord. The refused searches run after a successful one, so the record has something to
// keep and DR006 at the end proves it was not touched.
TEST_F(Admin, TheCodeSearchFindsADoctorByCodeOrThroughThePickList)
{
    auto& search = *session().gCodeSearch;
    // An exact code: no pick list.
    EXPECT_TRUE(search.SearchListing("dr005", 1));
    // Typed as "dr005" and found as DR005: the match ignores case and the record holds the code as
    // stored.
    EXPECT_EQ(search.DoctorRecord.ResultCode, "DR005");
    EXPECT_EQ(search.DoctorRecord.LastName, "GARCIA");
    EXPECT_EQ(search.DoctorRecord.FirstName, "ANA");
    EXPECT_EQ(search.DoctorRecord.MiddleName, "VILLA");
    EXPECT_EQ(modals("frmSearch"), 0);

    // Leading letters of a last name of any doctor, radiologist or not.
    ui_->onModal("frmSearch", [](QWidget* form) {
        // No row is chosen first, so Select takes the one the list already stands on; for "MEN"
        // that is DR006, MENDOZA.
        click(child<QPushButton>(form, "cmdSelect"));
        return result(form);
    });
    EXPECT_TRUE(search.SearchListing("MEN", 1));
    EXPECT_EQ(modals("frmSearch"), 1);
    EXPECT_EQ(search.DoctorRecord.ResultCode, "DR006");
    EXPECT_EQ(search.DoctorRecord.LastName, "MENDOZA");

    // Nothing matches, or the pick list is cancelled: False, the last doctor stays.
    ui_->onModal("frmSearch", [](QWidget* form) {
        // Registering a handler again for the same form replaces the answer, so from here on the
        // pick list is cancelled instead of confirmed.
        click(child<QPushButton>(form, "cmdCancel"));
        return result(form);
    });
    ui_->clear();
    EXPECT_FALSE(search.SearchListing("ZZZ", 1));
    EXPECT_EQ(ui_->messages(), QStringList{"Item \"ZZZ\" does not exist."});
    // "G" is no full code but begins GARCIA, so the pick list opens and the cancel handler answers
    // it. "ZZZ" above matches nobody and ends in a message instead.
    EXPECT_FALSE(search.SearchListing("G", 1));
    EXPECT_EQ(search.DoctorRecord.ResultCode, "DR006");

    // Other kinds are not available and say so.
    ui_->clear();
    EXPECT_FALSE(search.SearchListing("DR001", 2));
    ASSERT_EQ(ui_->messages().size(), 1);
    EXPECT_TRUE(ui_->messages().first().contains("not available"));
    EXPECT_EQ(search.DoctorRecord.ResultCode, "DR006");
}

TEST_F(Admin, OnlyAnAccountWithTheAdministratorRightApproves)
{
    // The clerk and the CT technologist hold feature right 30 ("Request
    // Status"); only the administrator's own right "A" confirms.
    givenAdministrator(db(), "E1005"); // the sonologist becomes a second administrator
    // Takes away all of E1005's rows in this table, so the approval of "sono" below cannot rest on
    // any feature right held there.
    db().exec("DELETE FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = 'E1005'");
    struct Case {
        const char* login;
        const char* approver; // empty: refused
    };
    const Case cases[] = {
        {"admin", "E1001"}, {"xray", ""}, {"ctscan", ""}, {"drreyes", ""}, {"sono", "E1005"}, {"cashier", ""},
    };
    // One prompt per account, all with the right password, so that a refusal can only come from
    // missing rights.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        // Refused attempts of one case must not count against the next, so the throttle starts
        // empty each time.
        suite::loginThrottle().forgetAll();
        // E9999 belongs to none of the cases. It must survive a refusal and be replaced on
        // approval, which shows both that the code is written and that it is left alone.
        session().gApproverCode = "E9999";
        ui_->clear();
        QString title;
        // The title is copied out while the form exists. If the prompt never opened, the title
        // would stay empty and the check below would fail.
        ui_->onModal("frmAdminPassword", [&](QWidget* form) {
            title = form->windowTitle();
            return logInAs(c.login, "demo")(form);
        });
        const bool approved = ModFunc::AskAdministratorPassword(nullptr);
        EXPECT_EQ(title, "Administrator Rights Only");
        // Looks at the first character: an empty approver starts with the terminating zero, so the
        // case expects a refusal.
        EXPECT_EQ(approved, *c.approver != 0);
        EXPECT_EQ(session().gApproverCode, *c.approver ? c.approver : "E9999");
        EXPECT_EQ(ui_->messages(), *c.approver ? QStringList{} : QStringList{"Access denied!"});
    }
}

// Calls check on the component itself, without the prompt. Department, right and employee right
// code are plain fields that the caller sets before each check, and all of them count towards the
// answer.
TEST_F(Admin, TheAdministratorsConfirmationIsCodeThirtyReadAsANumber)
{
    auto& dialog = *session().gPasswordDialog;
    const auto d = db::Database::open(suite::connectionConfig());
    dialog.PasswordDeptCode = "00";
    dialog.PasswordRightCode = "1";
    // The code is compared by value, not by spelling: " 030" reads as 30 and passes, while "3" is
    // a different number and the empty text is not 30 either.
    for (const auto& [code, accepted] : {std::pair{"30", true}, std::pair{" 030", true}, std::pair{"3", false},
                                         std::pair{"4", false}, std::pair{"", false}}) {
        dialog.employeerightcode = code;
        EXPECT_EQ(dialog.check(*d, "admin", "demo").has_value(), accepted) << code;
    }
    dialog.employeerightcode = "30";
    // The employee right code is back at the accepted 30, so this refusal comes from the
    // department alone.
    dialog.PasswordDeptCode = "11";
    EXPECT_FALSE(dialog.check(*d, "admin", "demo"));
}

// However the prompt fails, the user sees the same message, so the text does not tell a wrong
// password from an unknown user or a missing right.
TEST_F(Admin, ARefusedPromptSaysAccessDeniedOnlyAndKeepsTheApprover)
{
    struct Case {
        const char* what;
        ui::ScriptedUi::FormHandler answer;
        const char* rightLeftBefore; // a code another caller left on the component
    };
    const Case cases[] = {
        {"wrong password", logInAs("admin", "nope"), ""},
        {"unknown user", logInAs("nobody", "demo"), ""},
        {"a holder of feature right 30", logInAs("xray", "demo"), "4"},
        {"cancelled",
         [](QWidget* form) {
             click(child<QPushButton>(form, "cmdCancel"));
             return result(form);
         },
         ""},
    };
    // Set once, outside the loop, because no case may change it: a single overwrite would show up
    // in every later case as well.
    session().gApproverCode = "E1003";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        suite::loginThrottle().forgetAll();
        ui_->clear();
        // The component is shared, so another caller may have left its own code on it. The prompt
        // has to set 30 itself each time; with a leftover "4" it would otherwise check the wrong
        // right.
        session().gPasswordDialog->employeerightcode = c.rightLeftBefore;
        ui_->onModal("frmAdminPassword", c.answer);
        EXPECT_FALSE(ModFunc::AskAdministratorPassword(nullptr));
        // An ASSERT, because the lines below read through lastMessage() and need a message to be
        // there.
        ASSERT_EQ(ui_->messages(), QStringList{"Access denied!"});
        EXPECT_EQ(ui_->lastMessage()->title, "Unauthorized user");
        EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Information);
        EXPECT_EQ(session().gApproverCode, "E1003");
        EXPECT_EQ(session().gPasswordDialog->employeerightcode, "30");
    }
}

// Covers one full save: load the row, find another doctor by name, save, then check row, log and
// session. Both handlers are registered before display(), since the pick list opens while the
// editor is still running.
TEST_F(Admin, TheEditorLoadsAndSavesTheNuclearSectionsRow)
{
    ui_->onModal("frmSearch", [](QWidget* form) {
        click(child<QPushButton>(form, "cmdSelect"));
        return result(form);
    });
    ui_->onModal("frmDefaultRadio", [&](QWidget* form) {
        EXPECT_EQ(form->windowTitle(), "Default Radiologist ( NUCLEAR SECTION )");
        EXPECT_EQ(child<QLabel>(form, "Label6")->text(), "Default Radiologist ( NUCLEAR SECTION )");
        EXPECT_EQ(child<QPushButton>(form, "cmdOk")->text(), "&Save");
        EXPECT_EQ(boxes(form), (QStringList{"DR002", "CRUZ", "JOSE", "LIM"}));
        auto* lastName = child<QLineEdit>(form, "txtSname");
        // Typing "garcia" shows GARCIA at once; the other three boxes change only when the box is
        // left.
        typeInto(lastName, "garcia");
        EXPECT_EQ(lastName->text(), "GARCIA");
        leave(lastName);
        EXPECT_EQ(modals("frmSearch"), 1);
        // GARCIA is a name and not a code, so the search goes through the pick list, and the
        // chosen doctor fills all four boxes, including the code.
        EXPECT_EQ(boxes(form), (QStringList{"DR005", "GARCIA", "ANA", "VILLA"}));
        click(child<QPushButton>(form, "cmdOk"));
        return result(form);
    });
    frmDefaultRadio::display();
    EXPECT_EQ(modals("frmDefaultRadio"), 1);
    EXPECT_EQ(nuclearRow(), (QStringList{"DR005", "GARCIA", "ANA", "VILLA"}));
    // The X-ray section keeps its own table and row, so a save in the nuclear section must leave
    // DR001 there.
    EXPECT_EQ(db().scalar("SELECT Code FROM RADIOLOGY..tbXRDefaultRadiologist").toString(), "DR001");
    const db::Result log = updateLog();
    // One save writes one log entry. The check stops the test here if there is none, because
    // first() needs a row.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.first().text("UserID"), "E1001");
    EXPECT_EQ(log.first().text("Section"), "NUCLEAR");
    EXPECT_EQ(log.first().text("Remarks"), "SAVE DEFAULT RADIOLOGIST");
    EXPECT_EQ(actionLog(), "Open Default Radiologist form; Click Save; Exit Default Radiologist form; ");

    // The saved name is first and last name; the next load adds the middle name.
    EXPECT_EQ(session().gDefaultRadiologistId, "DR005");
    EXPECT_EQ(session().gDefaultRadiologistName, "ANA GARCIA");
    StoredProcs::LoadDefaultRadiologist();
    EXPECT_EQ(session().gDefaultRadiologistName, "ANA VILLA GARCIA");
}

// What cannot be saved is refused at its box, by name, before anything goes
// to the database; a save that meets a busy database says so and keeps what
// was typed for the next try.
TEST_F(Admin, ControlCharactersAreRefusedAtTheBoxAndABusyDatabaseKeepsTheTyping)
{
    db::ConnectionConfig impatient = config_;
    // The blocked save below waits for the lock, so a wait of 50 ms lets it give up quickly. The
    // log-in is repeated after the change to work under the new settings.
    impatient.lockWaitMs = 50;
    suite::setConnectionConfig(impatient);
    ASSERT_TRUE(logIn("admin", "demo"));
    // A second connection, opened with the unchanged settings, plays the other user who holds the
    // lock.
    auto other = db::Database::open(config_);
    ui_->clear();
    ui_->onModal("frmDefaultRadio", [&](QWidget* form) {
        auto* lastName = child<QLineEdit>(form, "txtSname");
        // The null character is joined in as a QChar, because a plain string literal would end at
        // it and the box would receive only "GAR".
        lastName->setText(QString("GAR") + QChar(0) + "CIA"); // as pasted
        click(child<QPushButton>(form, "cmdOk"));
        EXPECT_EQ(ui_->messages(), QStringList{"The box \"Last Name\" holds a control character, which cannot be "
                                               "saved. Remove it and try again."});
        EXPECT_EQ(nuclearRow(), (QStringList{"DR002", "CRUZ", "JOSE", "LIM"}));

        lastName->setText("GARCIA");
        {
            db::Transaction saving(*other);
            // Code = Code changes no value, but it is a write, and it stays open until commit().
            // That is enough to block the save, although it touches the X-ray table and the save
            // goes to the nuclear one.
            other->exec("UPDATE RADIOLOGY..tbXRDefaultRadiologist SET Code = Code");
            click(child<QPushButton>(form, "cmdOk"));
            // The lock must be gone before the second click on Save, which is expected to succeed
            // with the typing that was kept.
            saving.commit();
        }
        const auto errors = ui_->errors();
        EXPECT_EQ(errors.size(), 1u);
        // Looping over the errors reads nothing when the list is empty, whereas first() would need
        // an entry.
        for (const auto& e : errors)
            EXPECT_EQ(e.text, "The default radiologist could not be saved. The database is busy, try again.");
        EXPECT_EQ(boxes(form), (QStringList{"DR002", "GARCIA", "JOSE", "LIM"}));
        EXPECT_EQ(result(form), QDialog::Rejected); // still open

        click(child<QPushButton>(form, "cmdOk"));
        return result(form);
    });
    frmDefaultRadio::display();
    // The last name was set without leaving its box, so no search ran and code DR002 stays beside
    // GARCIA.
    EXPECT_EQ(nuclearRow(), (QStringList{"DR002", "GARCIA", "JOSE", "LIM"}));
}

TEST_F(Admin, AnEmptyMiddleNameIsSavedAsTextAndLoadsWithOneBlank)
{
    ui_->onModal("frmDefaultRadio", [&](QWidget* form) {
        child<QLineEdit>(form, "txtMname")->clear();
        click(child<QPushButton>(form, "cmdOk"));
        return result(form);
    });
    frmDefaultRadio::display();
    // In SQL a Null is not equal to '', so a count of 1 proves that the middle name was stored as
    // empty text.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbNUDefaultRadiologist WHERE MiddleName = ''").toInt(), 1);
    EXPECT_EQ(session().gDefaultRadiologistName, "JOSE CRUZ");
    // Joining all three parts blindly would give two blanks between JOSE and CRUZ; the load has to
    // skip the empty middle name.
    StoredProcs::LoadDefaultRadiologist();
    EXPECT_EQ(session().gDefaultRadiologistName, "JOSE CRUZ");
}

// A search without a find is no obstacle to saving: the typed name goes into the row as it stands,
// next to the code and names loaded before.
TEST_F(Admin, ADoctorSearchThatFindsNothingLeavesTheBoxesAsTheyStand)
{
    ui_->onModal("frmDefaultRadio", [&](QWidget* form) {
        auto* lastName = child<QLineEdit>(form, "txtSname");
        typeInto(lastName, "zzz");
        leave(lastName);
        EXPECT_EQ(ui_->messages(), QStringList{"Item \"ZZZ\" does not exist."}) << "as the box holds it";
        EXPECT_EQ(boxes(form), (QStringList{"DR002", "ZZZ", "JOSE", "LIM"}));
        // An empty box searches nothing.
        lastName->clear();
        leave(lastName);
        // Still the one message from "ZZZ", so the empty box neither searched nor complained.
        EXPECT_EQ(ui_->messages().size(), 1);
        typeInto(lastName, "zzz");
        // Clicked without leaving the box first, so ZZZ is saved beside the old code DR002 with no
        // further search.
        click(child<QPushButton>(form, "cmdOk"));
        return result(form);
    });
    frmDefaultRadio::display();
    EXPECT_EQ(nuclearRow(), (QStringList{"DR002", "ZZZ", "JOSE", "LIM"}));
}

TEST_F(Admin, TheEditorWorksFromTheKeyboard)
{
    ui_->onModal("frmDefaultRadio", [&](QWidget* form) {
        // Real focus is needed here. Without a shown and active window focusWidget() would not
        // report the box and the key handling could not be followed.
        form->show();
        QApplication::setActiveWindow(form);
        auto* lastName = child<QLineEdit>(form, "txtSname");
        EXPECT_EQ(QApplication::focusWidget(), lastName); // the editor opens in the last name
        typeInto(lastName, "dr006");
        // Return moves on to the first name and the doctor is filled in. "dr006" is a full code,
        // so no pick list opens and no handler for one is needed.
        pressKey(lastName, Qt::Key_Return);
        EXPECT_TRUE(child<QLineEdit>(form, "txtFname")->hasFocus());
        EXPECT_EQ(boxes(form), (QStringList{"DR006", "MENDOZA", "RAMON", "PEREZ"}));
        // Escape leaves without saving: the row keeps CRUZ, and the log shows neither a save nor a
        // close entry.
        pressKey(child<QLineEdit>(form, "txtFname"), Qt::Key_Escape);
        return result(form);
    });
    frmDefaultRadio::display();
    EXPECT_EQ(nuclearRow(), (QStringList{"DR002", "CRUZ", "JOSE", "LIM"}));
    EXPECT_EQ(actionLog(), "Open Default Radiologist form; Exit Default Radiologist form; ");

    // Close says so before the form goes.
    ui_->onModal("frmDefaultRadio", [&](QWidget* form) {
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    frmDefaultRadio::display();
    // Compared from the end, because both openings write to the same log row and the entries of
    // the first are still in front.
    EXPECT_TRUE(actionLog().endsWith("Open Default Radiologist form; Close Default Radiologist form; "
                                     "Exit Default Radiologist form; "));
    EXPECT_TRUE(updateLog().empty());
}

// With gLoginID set, Save first asks for an administrator. The same editor handler serves both
// openings: the first is refused, the second approved.
TEST_F(Admin, WithLoginIdOnTheApproverIsLoggedAndARefusalWritesNothing)
{
    session().gLoginID = true;
    // Neither Accepted nor Rejected has this value, so a handler that never ran cannot pass for a
    // result.
    int closedWith = -1;
    ui_->onModal("frmDefaultRadio", [&](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtFname"), "JOSEPH");
        click(child<QPushButton>(form, "cmdOk"));
        closedWith = result(form);
        return result(form);
    });

    givenAdministrator(db(), "E1004");
    ui_->onModal("frmAdminPassword", logInAs("drreyes", "wrong"));
    frmDefaultRadio::display();
    EXPECT_EQ(ui_->messages(), QStringList{"Access denied!"});
    EXPECT_EQ(closedWith, 0); // still open after the refusal
    EXPECT_EQ(nuclearRow(), (QStringList{"DR002", "CRUZ", "JOSE", "LIM"}));
    EXPECT_TRUE(updateLog().empty());

    ui_->onModal("frmAdminPassword", logInAs("drreyes", "demo"));
    // Opens the editor anew from the unchanged row, and the handler types JOSEPH again.
    frmDefaultRadio::display();
    EXPECT_EQ(closedWith, int(QDialog::Accepted));
    EXPECT_EQ(nuclearRow(), (QStringList{"DR002", "CRUZ", "JOSEPH", "LIM"}));
    const db::Result log = updateLog();
    ASSERT_EQ(log.size(), 1u);
    // The entry carries E1004, who approved the save, and not E1001, who is logged in.
    EXPECT_EQ(log.first().text("UserID"), "E1004");
}

TEST_F(Admin, TheEditorNeedsASectionAndGivesAnEmptyTableItsRow)
{
    // The section decides which table is read, so without one the editor only shows a message and
    // never opens.
    session().gSectionCode.clear();
    frmDefaultRadio::display();
    EXPECT_EQ(ui_->messages(), QStringList{"Please choose a section first."});
    EXPECT_EQ(modals("frmDefaultRadio"), 0);

    session().gSectionCode = "NUCLEAR";
    // With no row to load the editor still opens, with empty boxes, and the save has to insert
    // instead of update; nuclearRow then finds exactly one row.
    db().exec("DELETE FROM RADIOLOGY..tbNUDefaultRadiologist");
    ui_->onModal("frmDefaultRadio", [&](QWidget* form) {
        EXPECT_EQ(boxes(form), (QStringList{"", "", "", ""}));
        typeInto(child<QLineEdit>(form, "txtSname"), "dr003");
        leave(child<QLineEdit>(form, "txtSname"));
        click(child<QPushButton>(form, "cmdOk"));
        return result(form);
    });
    frmDefaultRadio::display();
    EXPECT_EQ(nuclearRow(), (QStringList{"DR003", "TAN", "LIZA", "GO"}));
}

// The editor's load and save without the window.
class DefaultRadiologistRow : public DbFixture {
  protected:
    // No log-in is made: load and save get the database, the section and the user code as
    // arguments.
    void SetUp() override
    {
        setUpDemo();
    }
    static const SectionInfo& nuclear() { return *sectionByCode("NUCLEAR"); }
    // A missing row comes back as the one-item list "none", which differs from a row whose four
    // fields are empty.
    QStringList rowOf(const SectionInfo& section)
    {
        const auto row = loadDefaultRadiologist(db(), section);
        return row ? QStringList{row->code, row->lastName, row->firstName, row->middleName} : QStringList{"none"};
    }
    int logRows() { return db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate").toInt(); }
};

TEST_F(DefaultRadiologistRow, SavesTheSectionsOneRowAndItsLogInOneTransaction)
{
    // Read before the save, to compare with the same row afterwards.
    const QStringList xray = rowOf(*sectionByCode("XRAY"));
    saveDefaultRadiologist(db(), nuclear(), {"DR005", "GARCIA", "ANA", "VILLA"}, "E1001");
    EXPECT_EQ(rowOf(nuclear()), (QStringList{"DR005", "GARCIA", "ANA", "VILLA"}));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbNUDefaultRadiologist").toInt(), 1);
    EXPECT_EQ(rowOf(*sectionByCode("XRAY")), xray); // other sections keep theirs
    const db::Row log = db().query("SELECT * FROM BUILD_FILE..tbLogUserUpdate").first();
    EXPECT_EQ(log.text("UserID"), "E1001");
    EXPECT_EQ(log.text("Section"), "NUCLEAR");

    // A table without its row gets one.
    db().exec("DELETE FROM RADIOLOGY..tbNUDefaultRadiologist");
    EXPECT_EQ(rowOf(nuclear()), QStringList{"none"});
    saveDefaultRadiologist(db(), nuclear(), {"DR003", "TAN", "LIZA", ""}, "E1002");
    EXPECT_EQ(rowOf(nuclear()), (QStringList{"DR003", "TAN", "LIZA", ""}));

    // A log that cannot be written leaves the row as it was.
    db().ddl("DROP TABLE BUILD_FILE..tbLogUserUpdate");
    // The row and its log entry stand or fall together. With the log table gone the save throws,
    // and DR003 must still be there instead of DR001.
    EXPECT_THROW(saveDefaultRadiologist(db(), nuclear(), {"DR001", "X", "Y", "Z"}, "E1001"), db::DbError);
    EXPECT_EQ(rowOf(nuclear()), (QStringList{"DR003", "TAN", "LIZA", ""}));
}

TEST(DefaultRadiologistRules, TheSessionProposesTheSavedCodeAndFirstAndLastName)
{
    struct Case {
        DefaultRadiologist row;
        QString id, name;
    };
    // Outer blanks are trimmed and the middle name is left out: "  ANA" and " GARCIA " give "ANA
    // GARCIA". The joining blank is always put in, so an empty first name gives " GARCIA" with a
    // blank in front.
    const Case cases[] = {
        {{"DR005", "GARCIA", "ANA", "VILLA"}, "DR005", "ANA GARCIA"},
        {{" DR005 ", " GARCIA ", "  ANA", ""}, "DR005", "ANA GARCIA"},
        {{"", "GARCIA", "", ""}, "", " GARCIA"},
    };
    for (const Case& c : cases) {
        // A new session for each case, so no id or name is carried over from the one before.
        Session s;
        proposeSavedRadiologist(s, c.row);
        EXPECT_EQ(s.gDefaultRadiologistId, c.id);
        EXPECT_EQ(s.gDefaultRadiologistName, c.name);
    }
}

} // namespace
