/*
 * Drives the user-rights editor and the rights catalogue through their widgets, then checks what
 * reached the database, the logs and the message record. An editor test hands its steps to
 * withEditor, which registers them as the handler for the modal form and then displays it, so
 * those steps work on the open form and the checks after the call see the final state. ui_ holds
 * modal handlers, prepared answers and shown messages, session() the logged-in user, and db() the
 * stored rows. The order of calls matters: handlers and answers are set before the click that
 * needs them, and later expectations build on earlier saves in the same test.
 */
#include "common/modfunc.h"
#include "platform/db/database.h"
#include "platform/ui/formopeners.h"
#include "server/users.h"
#include "shell/frmmain.h"
#include "suite/currentuser.h"
#include "support/administrator.h"
#include "users/frmprogsettings.h"
#include "users/frmuserrights.h"
#include "users/identity.h"
#include "users/userrights.h"
#include "users/users.h"
#include "users_fixture.h"
#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

// Returns the codes in row order, reading them from Qt::UserRole and not from the visible text.
// Callers that compare the rights with a fixed set sort them first; the codes are strings, so "39"
// sorts before "4".
QStringList ticked(QWidget* form, const char* list)
{
    QStringList codes;
    auto* l = child<QListWidget>(form, list);
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->checkState() == Qt::Checked)
            codes << l->item(i)->data(Qt::UserRole).toString();
    return codes;
}

// Sets the state on the item itself, going round keyboard and mouse handling. A code that is not
// in the list changes nothing and raises no failure here, so a mistyped code shows up only in a
// later check.
void tick(QWidget* form, const char* list, const QString& code, bool on)
{
    auto* l = child<QListWidget>(form, list);
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->data(Qt::UserRole).toString() == code)
            l->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Return starts the search. One match, as for "E1004", picks that employee at once; several, as
// for "E100", fill the grid and leave the pick to the caller.
void searchFor(QWidget* form, const QString& text)
{
    auto* box = child<QLineEdit>(form, "txtEmployeeID");
    typeInto(box, text);
    pressKey(box, Qt::Key_Return);
}

class RightsEditor : public UsersFixture {
  protected:
    // Reads the rights straight from the table, so it shows what was saved and not what the form
    // displays. The codes keep their stored order: "|7|24" comes back as "7", "24".
    QStringList storedRights(const QString& employee)
    {
        return users::codesOf(
            db().scalar("SELECT EmployeeRights FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = ?", {employee})
                .toString());
    }
    // Opens the editor; the handler works it and says how it ended.
    void withEditor(const std::function<void(QWidget*)>& work)
    {
        // The handler holds work by reference, so it must run before withEditor returns; that is
        // why display() follows in the same call.
        ui_->onModal("frmUserRights", [&](QWidget* form) {
            work(form);
            // A QDialog's result is 0 until it is ended, and 0 is also QDialog::Rejected. A save
            // that was refused therefore reads as 0, while a successful one reads as Accepted.
            return static_cast<QDialog*>(form)->result();
        });
        frmUserRights::display();
    }
};

// Follows one change all the way: ticks in the form, the stored row, the logs, the single-right
// lookup and finally a new log-in.
TEST_F(RightsEditor, AnAdministratorGrantsAndWithdrawsAndTheNextLogInObeys)
{
    withEditor([&](QWidget* form) {
        // Nobody is picked yet, so there is nothing to save.
        EXPECT_FALSE(child<QPushButton>(form, "cmdSave")->isEnabled());
        searchFor(form, "E1004"); // one match: picked at once
        EXPECT_EQ(child<QLineEdit>(form, "txtEmployee")->text(), "REYES, MARIA SANTOS");
        EXPECT_TRUE(child<QLineEdit>(form, "txtEmployeeID")->isReadOnly());
        QStringList held = ticked(form, "lstRights");
        held.sort();
        EXPECT_EQ(held, (QStringList{"10", "14", "34", "35", "36", "37", "39", "4", "6", "9"}));
        // One right goes and one comes, so E1004 still holds ten codes afterwards, with 25 in
        // place of 6.
        tick(form, "lstRights", "6", false);
        tick(form, "lstRights", "25", true);
        tick(form, "lstSection", "2", true);
        click(child<QPushButton>(form, "cmdSave"));
    });
    // In the list's order, which is the catalogue's order by description.
    EXPECT_EQ(storedRights("E1004"), (QStringList{"36", "35", "9", "14", "39", "25", "37", "10", "4", "34"}));
    // Sections are stored with a bar before each code, the first included: section 2 alone gives
    // "|2", sections 2 and 3 give "|2|3".
    EXPECT_EQ(
        db().scalar("SELECT RadioSectionID FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = 'E1004'").toString(),
        "|2");
    // The entry begins with the user who saved, here E1001, and ends with the employee whose
    // rights were changed.
    EXPECT_EQ(updateLog(), QStringList{"E1001 XRAY SAVE/EDIT USER RIGHTS; EMPLOYEEID:E1004"});
    EXPECT_EQ(ui_->messages(), QStringList{"User Rights Updated"});
    EXPECT_EQ(ui_->lastMessage()->title, "Message");
    EXPECT_EQ(actionLog(), "Open User Rights Form; Click Save and Exit User Rights Form; Exit User Rights Form; ");
    // Result entry's single-right test agrees.
    EXPECT_FALSE(ModFunc::UserHasRight("E1004", "6"));
    EXPECT_TRUE(ModFunc::UserHasRight("E1004", "25"));

    // The doctor's next log-in of the main window.
    session().reset();
    // The answer to the log-in form has to be registered before Form_Load, which needs a user to
    // load successfully.
    ui_->onModal("frmLogin", logInAs("drreyes", "demo"));
    auto main = std::make_unique<frmMain>();
    ASSERT_TRUE(main->Form_Load());
    main->Form_Activate(); // the first activation, as the window appears, applies the rights again
    // Code 6, "Verify Results" in the catalogue, was withdrawn above, so the new session must not
    // carry this flag. The menu entry below stands for code 25, which was granted.
    EXPECT_FALSE(session().gRightVerifyResult);
    EXPECT_TRUE(main->findChild<QAction*>("mnuPendingRequest")->isEnabled());
}

// A user is added by the set-up tool with the sections he works in: the
// editor shows them ticked, and its Save (which closes it) keeps them with
// the rights given.
TEST_F(RightsEditor, TheSectionsAUserWasAddedWithAreTicked)
{
    server::NewEmployee clerk;
    clerk.code = QStringLiteral("E5001");
    clerk.login = QStringLiteral("newclerk");
    clerk.lastName = QStringLiteral("BAUTISTA");
    clerk.firstName = QStringLiteral("LINA");
    clerk.departments = {QStringLiteral("11"), QStringLiteral("13")};
    // The set-up call takes sections by letters, while the editor works with codes: XR and US
    // appear below as the ticked codes 2 and 3.
    clerk.sections = {QStringLiteral("XR"), QStringLiteral("US")};
    auto administrator = connectAs(QStringLiteral("E1001"));
    server::addEmployee(*administrator, clerk, QStringLiteral("Lina's 1"), 1000);
    // A section the department does not have is refused, adding nobody.
    server::NewEmployee stray = clerk;
    stray.code = QStringLiteral("E5002");
    stray.login = QStringLiteral("stray");
    stray.sections = {QStringLiteral("ZZ")};
    EXPECT_THROW(server::addEmployee(*administrator, stray, QStringLiteral("Stray's 1"), 1000), db::RefusalError);
    // The count shows that the refusal left no log-in row behind, not merely that an exception was
    // thrown.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = 'E5002'").toInt(), 0);

    // Starts at a value that is neither Rejected (0) nor Accepted (1), so a handler that never ran
    // cannot pass for a closed editor.
    int ended = -1;
    withEditor([&](QWidget* form) {
        searchFor(form, "E5001");
        EXPECT_EQ(ticked(form, "lstSection"), (QStringList{"2", "3"}));
        // The new user has sections but no rights. One right is ticked and the sections are left
        // alone, so the stored "|2|3" proves that Save writes back the ticks it loaded.
        EXPECT_TRUE(ticked(form, "lstRights").isEmpty());
        tick(form, "lstRights", "1", true);
        click(child<QPushButton>(form, "cmdSave"));
        ended = static_cast<QDialog*>(form)->result();
    });
    EXPECT_EQ(ended, QDialog::Accepted) << "Save closes the editor";
    EXPECT_EQ(storedRights("E5001"), QStringList{"1"});
    EXPECT_EQ(
        db().scalar("SELECT RadioSectionID FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = 'E5001'").toString(),
        "|2|3");
}

// Picks two employees in one opening of the editor, with every right ticked for the first, to show
// that nothing of the first pick reaches the second.
TEST_F(RightsEditor, AnotherPickStartsFromThatEmployeesOwnTicks)
{
    withEditor([&](QWidget* form) {
        searchFor(form, "E100"); // several: the list shows them
        auto* grid = child<QTableWidget>(form, "grdUsers");
        ASSERT_GE(grid->rowCount(), 3);
        // The rows are looked up by the employee code in column 1, so the test does not depend on
        // the grid's order.
        int drReyes = -1, clerk = -1;
        for (int r = 0; r < grid->rowCount(); ++r) {
            drReyes = grid->item(r, 1)->text() == "E1004" ? r : drReyes;
            clerk = grid->item(r, 1)->text() == "E1002" ? r : clerk;
        }
        grid->setCurrentCell(drReyes, 1);
        pressKey(grid, Qt::Key_Return);
        EXPECT_TRUE(ticked(form, "lstRights").contains("6"));
        // These ticks are deliberately left unsaved. They make the next pick a real test, because
        // any tick carried over would show there.
        click(child<QCheckBox>(form, "chkSelectAll"));
        EXPECT_EQ(ticked(form, "lstRights").size(), child<QListWidget>(form, "lstRights")->count());
        EXPECT_TRUE(ticked(form, "lstSection").isEmpty()) << "Select All leaves the sections";

        // The search button frees the locked code for the next employee.
        click(child<QPushButton>(form, "cmdSearch"));
        EXPECT_FALSE(child<QLineEdit>(form, "txtEmployeeID")->isReadOnly());
        EXPECT_FALSE(child<QPushButton>(form, "cmdSave")->isEnabled());
        searchFor(form, "E1002");
        // Codes 6 and 35 were both ticked a moment ago for E1004. Their absence here means the
        // list was filled afresh from E1002's own row.
        QStringList clerkRights = ticked(form, "lstRights");
        clerkRights.sort();
        EXPECT_FALSE(clerkRights.contains("6"));
        EXPECT_FALSE(clerkRights.contains("35"));
        EXPECT_EQ(child<QCheckBox>(form, "chkSelectAll")->checkState(), Qt::Unchecked);
        // Saving with nothing ticked, once confirmed, stores empty lists.
        for (const QString& code : ticked(form, "lstRights"))
            tick(form, "lstRights", code, false);
        // The question is asked during the click, so the answer must be waiting before it.
        ui_->answer(ui::Answer::Yes);
        click(child<QPushButton>(form, "cmdSave"));
    });
    EXPECT_EQ(
        db().scalar("SELECT EmployeeRights FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = 'E1002'").toString(),
        "");
    EXPECT_EQ(storedRights("E1004").size(), 10) << "the first pick was never saved";
}

// A right is found in the list by typing its name, blanks and all: typing
// never ticks or unticks one. A click on a tick, or the space bar on the
// current row while no search is under way, toggles it.
TEST_F(RightsEditor, TypingARightsNameFindsItAndOnlyAClickOrTheSpaceBarTicks)
{
    // The interval belongs to the whole application, so it is remembered here and put back at the
    // end; otherwise later tests would run with this test's values.
    const int interval = QApplication::keyboardInputInterval();
    struct Case {
        const char* what;
        int inputInterval; // how long the typed letters of one search may lie apart
        std::function<void(QListWidget*)> act;
        // nullptr stands for the first row of the list, whatever its name.
        const char* current; // the row reached
        // Whatever the value, the ticks of the other rows must stay as they were.
        bool toggles;        // whether that row's tick changes
    };
    // The returned lambda keeps the pointer and not a copy of the text, so it must be given
    // strings that outlive it, as the literals below do.
    const auto typed = [](const char* keys) { return [keys](QListWidget* l) { QTest::keyClicks(l, keys); }; };
    // However slowly the machine types, the letters of a case form one search.
    const int oneSearch = 60 * 60 * 1000;
    // The long interval is an hour in milliseconds, so in those cases only a key or a click can
    // end a search. The pause case uses 1 ms to let time end it instead.
    const Case cases[] = {
        {"a name the employee holds", oneSearch, typed("Result Entry"), "Result Entry", false},
        {"a name the employee lacks", oneSearch, typed("Request Status"), "Request Status", false},
        {"a name of three words", oneSearch, typed("Charge Slip Verification"), "Charge Slip Verification", false},
        {"the space bar before any search", oneSearch, typed(" "), nullptr, true},
        {"the space bar after an arrow key ended the search", oneSearch,
         [](QListWidget* l) {
             // The last letter is left out so that the search is still open on "Result Entry". Up
             // then moves to the row above, "Request Status", and the space must toggle that row
             // and not count as another typed letter.
             QTest::keyClicks(l, "Result Entr");
             QTest::keyClick(l, Qt::Key_Up);
             QTest::keyClick(l, Qt::Key_Space);
         },
         "Request Status", true},
        // A pause longer than the interval, whatever the machine's speed.
        {"the space bar after a pause", 1,
         [](QListWidget* l) {
             // A single R reaches the first name with that letter, "Radiology Reports". Waiting 20
             // ms against an interval of 1 ms ends the search, so the space toggles.
             QTest::keyClick(l, Qt::Key_R);
             QTest::qWait(20);
             QTest::keyClick(l, Qt::Key_Space);
         },
         "Radiology Reports", true},
        // A click on a name, not its tick, makes that row current and ends
        // the search: the space bar at once toggles it.
        {"the space bar after a click on a name ended the search", oneSearch,
         [](QListWidget* l) {
             QTest::keyClicks(l, "Result Entr");
             const QList<QListWidgetItem*> status = l->findItems("Request Status", Qt::MatchExactly);
             ASSERT_EQ(status.size(), 1);
             QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(status.first()).center());
             QTest::keyClick(l, Qt::Key_Space);
         },
         "Request Status", true},
        {"a click on the tick after typing", oneSearch,
         [](QListWidget* l) {
             // The blank at the end is part of the search and must not toggle anything; the one
             // change expected in this case comes from the click.
             QTest::keyClicks(l, "Result ");
             QListWidgetItem* item = l->currentItem();
             // The position of the tick box depends on the style, so the style is asked for it.
             // The option has to describe the row as it is laid out, with its rectangle, a check
             // indicator and text, or the click could land on the name.
             QStyleOptionViewItem option;
             option.initFrom(l->viewport());
             option.rect = l->visualItemRect(item);
             option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
             option.text = item->text();
             const QRect tick = l->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, l);
             QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, tick.center());
         },
         "Result Entry", true},
    };
    // No case presses Save, so each one starts from the same stored rights of E1004.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::setKeyboardInputInterval(c.inputInterval);
        withEditor([&](QWidget* form) {
            // The form is shown so that the list can take the focus and its rows have real
            // positions for the mouse cases.
            form->show();
            searchFor(form, "E1004");
            auto* list = child<QListWidget>(form, "lstRights");
            list->setFocus();
            const QString first = list->item(0)->text();
            QStringList before = ticked(form, "lstRights");
            c.act(list);
            // An ASSERT inside a lambda leaves just that lambda. The loop goes on, and the line
            // that restores the interval is still reached.
            ASSERT_NE(list->currentItem(), nullptr);
            const QString reached = list->currentItem()->text();
            EXPECT_EQ(reached, c.current ? QString::fromLatin1(c.current) : first);
            QStringList expected = before;
            const QString code = list->currentItem()->data(Qt::UserRole).toString();
            // Works out the toggled set: a held code is removed, and if removeOne finds none the
            // code is added. "Result Entry" is held, so its click removes it; "Request Status" is
            // not, so the space bar adds it.
            if (c.toggles && !expected.removeOne(code))
                expected << code;
            // Both lists are sorted because a toggled code is appended to expected at the end,
            // while the form gives codes in row order.
            QStringList after = ticked(form, "lstRights");
            expected.sort();
            after.sort();
            EXPECT_EQ(after, expected) << reached.toStdString();
        });
    }
    QApplication::setKeyboardInputInterval(interval);

    // The sections' list searches the same way.
    QApplication::setKeyboardInputInterval(oneSearch);
    withEditor([&](QWidget* form) {
        form->show();
        searchFor(form, "E1004");
        auto* sections = child<QListWidget>(form, "lstSection");
        sections->setFocus();
        sections->setCurrentRow(0);
        const QList<QListWidgetItem*> found = sections->findItems("3: ", Qt::MatchStartsWith);
        ASSERT_EQ(found.size(), 1);
        const QString third = found.first()->text();
        // The six characters are "3: " and the first three of the name, so a blank falls in the
        // middle of the search. It must find the row without ticking it.
        QTest::keyClicks(sections, third.left(6));
        EXPECT_EQ(sections->currentItem()->text(), third);
        EXPECT_TRUE(ticked(form, "lstSection").isEmpty());
    });
    QApplication::setKeyboardInputInterval(interval);
}

// Saving an employee with no right at all takes every screen from him: the
// editor asks first, and No saves nothing and keeps the editor open.
TEST_F(RightsEditor, SavingAnEmployeeWithNoRightAtAllAsksFirst)
{
    const QStringList before = storedRights("E1004");
    // Without any rights to begin with, "nothing changed" and "everything was removed" would look
    // the same below.
    ASSERT_FALSE(before.isEmpty());
    withEditor([&](QWidget* form) {
        searchFor(form, "E1004");
        for (const QString& code : ticked(form, "lstRights"))
            tick(form, "lstRights", code, false);
        // The record is emptied first, so that the question is the one call counted below.
        ui_->clear();
        ui_->answer(ui::Answer::No);
        click(child<QPushButton>(form, "cmdSave"));
        // front() on an empty list would be undefined, so the count is an ASSERT and not an
        // EXPECT.
        ASSERT_EQ(ui_->calls().size(), 1u);
        const auto asked = ui_->calls().front();
        EXPECT_EQ(asked.buttons, ui::Buttons::YesNo);
        // With No as the default button, pressing Return without reading saves nothing.
        EXPECT_EQ(asked.defaultButton, ui::Answer::No);
        EXPECT_TRUE(asked.text.contains("REYES, MARIA SANTOS")) << asked.text.toStdString();
        EXPECT_TRUE(asked.text.contains("no rights")) << asked.text.toStdString();
        EXPECT_EQ(static_cast<QDialog*>(form)->result(), 0);
        EXPECT_EQ(storedRights("E1004"), before);
        EXPECT_TRUE(updateLog().isEmpty());

        // The same open form is saved again with its ticks still cleared, which shows that No left
        // the editor usable.
        ui_->answer(ui::Answer::Yes);
        click(child<QPushButton>(form, "cmdSave"));
    });
    EXPECT_TRUE(storedRights("E1004").isEmpty());
    EXPECT_EQ(ui_->lastMessage()->text, "User Rights Updated");
}

TEST_F(RightsEditor, AControlCharacterInTheSearchIsRefusedByTheBoxsCaption)
{
    withEditor([&](QWidget* form) {
        auto* box = child<QLineEdit>(form, "txtEmployeeID");
        box->setText(QString("E10") + QChar(1));
        pressKey(box, Qt::Key_Return);
        // isVisibleTo asks whether the frame would appear if the form were shown, so the check
        // also holds for a form that is not on the screen.
        EXPECT_FALSE(child<QWidget>(form, "fmeUsers")->isVisibleTo(form));
    });
    ASSERT_EQ(ui_->messages().size(), 1);
    EXPECT_TRUE(ui_->messages().first().contains("Employee No.")) << ui_->messages().first().toStdString();
}

// Uses a three-digit right and the sections 1 and 12, where one code begins with the other, so cut
// codes or partial matches would show up both in the stored text and in the ticks read back.
TEST_F(RightsEditor, RightCodesOfAnyLengthAreStoredWhole)
{
    // Both rows must exist before the editor opens, or its lists would have no such items to tick.
    db().exec("INSERT INTO RADIOLOGY..tbDuvidAdovSettings (ItemID, Description, Status) VALUES (100, 'Audit', 'A')");
    db().exec("INSERT INTO RADIOLOGY..tbRadioSection (RadioSectionID, RadioSection, departmentID, Status)"
              " VALUES ('12', 'PET', '13', 'A')");
    withEditor([&](QWidget* form) {
        searchFor(form, "E1007");
        tick(form, "lstRights", "100", true);
        tick(form, "lstSection", "12", true);
        // Section 1 is ticked after 12 but stored before it: Save follows the order of the list,
        // not the order of ticking.
        tick(form, "lstSection", "1", true);
        click(child<QPushButton>(form, "cmdSave"));
    });
    EXPECT_TRUE(storedRights("E1007").contains("100"));
    EXPECT_EQ(
        db().scalar("SELECT RadioSectionID FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = 'E1007'").toString(),
        "|1|12");
    // And they come back ticked.
    withEditor([&](QWidget* form) {
        searchFor(form, "E1007");
        EXPECT_TRUE(ticked(form, "lstRights").contains("100"));
        EXPECT_EQ(ticked(form, "lstSection"), (QStringList{"1", "12"}));
    });
}

TEST_F(RightsEditor, WithLogInConfirmationTheApproverIsRecordedOrNothingIsSaved)
{
    // With this flag set, Save asks for an administrator's password through frmAdminPassword
    // before it writes.
    session().gLoginID = true;
    givenAdministrator(db(), "E1004");
    ui_->onModal("frmAdminPassword", logInAs("drreyes", "wrong"));
    withEditor([&](QWidget* form) {
        searchFor(form, "E1007");
        tick(form, "lstRights", "24", true);
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(static_cast<QDialog*>(form)->result(), 0);
        // Replaces the wrong password for the second click. The editor is still open with its tick
        // in place, so only the confirmation has to be repeated.
        ui_->onModal("frmAdminPassword", logInAs("drreyes", "demo"));
        click(child<QPushButton>(form, "cmdSave"));
    });
    EXPECT_TRUE(storedRights("E1007").contains("24")) << ui_->messages().join(" | ").toStdString();
    // The entry names the approver E1004 and not E1001, who is logged in. It is the single entry,
    // so the attempt with the wrong password logged nothing.
    EXPECT_EQ(updateLog(), QStringList{"E1004 XRAY SAVE/EDIT USER RIGHTS; EMPLOYEEID:E1007"});
}

// The database judges who saves rights, whatever door opened the editor
// (the hidden User Settings command opens it without the gate's checks).
TEST_F(RightsEditor, OnlyAnAdministratorsSaveIsTakenByTheDatabase)
{
    ASSERT_TRUE(logIn("xray", "demo")); // E1002, no administrator
    // Taken after the log-in and before the editor opens, to compare with the row once the save
    // has been refused.
    const QStringList before = storedRights("E1007");
    withEditor([&](QWidget* form) {
        searchFor(form, "E1007");
        tick(form, "lstRights", "24", true);
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(static_cast<QDialog*>(form)->result(), 0);
    });
    EXPECT_EQ(storedRights("E1007"), before);
    EXPECT_EQ(ui_->messages(), QStringList{"The user rights could not be saved. You have no right to do this: it is "
                                           "an administrator's work."});
    EXPECT_TRUE(updateLog().isEmpty());

    // The same call on an administrator's connection, naming him, is taken.
    auto admin = connectAs("E1001");
    // The arguments are the employee, the rights, the sections and the user who answers for the
    // save. With that last one empty, the call below is refused even on the administrator's
    // connection.
    admin->call("RADIOLOGY..spRadio_SaveUserRights", {"E1007", "|7|24", "|1", "E1001"});
    EXPECT_EQ(storedRights("E1007"), (QStringList{"7", "24"}));
    EXPECT_THROW(admin->call("RADIOLOGY..spRadio_SaveUserRights", {"E1007", "|7", "|1", ""}), db::RefusalError);
}

namespace {

// Every row of the tables of rights, the catalogue and the enrolled fingers.
std::string rightsTables(db::Database& d)
{
    // Each query has a fixed order, so two snapshots differ only when the rows do. Selecting all
    // columns also catches a change to any of them.
    return test::rowsAsText(d, {"SELECT * FROM RADIOLOGY..tbDuvidAdovRights ORDER BY EmployeeID",
                                "SELECT * FROM RADIOLOGY..tbradiouserrights ORDER BY EmployeeID",
                                "SELECT * FROM RADIOLOGY..tbDuvidAdovSettings ORDER BY ItemID",
                                "SELECT * FROM RADIOLOGY..tbFingerPrint ORDER BY Empnum, Finger"});
}

} // namespace

// The rights, the catalogue of rights and the enrolled fingers are an
// administrator's. A clerk is refused whether he names himself or an
// administrator who gave no password on his connection, by the procedure
// and by the writer the screens call, and nothing changes; an
// administrator's save is taken.
TEST_F(RightsEditor, RightsCatalogueAndFingersRefuseAClerkAndWriteNothing)
{
    auto clerk = connectAs("E1002");
    auto admin = connectAs("E1001");
    const QByteArray finger("a template of the clerk's own finger");
    struct Call {
        const char* procedure;
        QVariantList args;
        // An index into args. That place is left empty in the table below and filled in for each
        // attempt.
        int userAt; // the user or approver the save names
    };
    const Call calls[] = {
        {"RADIOLOGY..spRadio_SaveUserRights", {"E1007", "|7|24", "|1", ""}, 3},
        {"RADIOLOGY..spRadio_SaveProgramSettings", {"A", "0", "CLERK'S OWN RIGHT", "A", ""}, 4},
        {"RADIOLOGY..spRadio_SaveFingerPrint", {"E1004", "RI", finger, ""}, 3},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.procedure);
        // Taken anew for each procedure, because the administrator's accepted save at the end of a
        // round changes the tables.
        const std::string before = rightsTables(db());
        // First the clerk's own code, then the administrator's: putting E1001 in the argument must
        // not help on the clerk's connection.
        for (const char* named : {"E1002", "E1001"}) {
            QVariantList args = c.args;
            args[c.userAt] = QLatin1String(named);
            EXPECT_THROW(clerk->call(QLatin1String(c.procedure), args), db::NoRightError) << named;
            EXPECT_EQ(rightsTables(db()), before);
        }
        QVariantList args = c.args;
        args[c.userAt] = QStringLiteral("E1001");
        EXPECT_NO_THROW(admin->call(QLatin1String(c.procedure), args));
        // Also proves that the snapshot covers what this procedure writes; without that, the equal
        // snapshots after the refusals would mean little.
        EXPECT_NE(rightsTables(db()), before);
    }

    // The writers the screens call, on the clerk's session.
    ASSERT_TRUE(logIn("xray", "demo"));
    // Confirmation is switched off, so the clerk himself is the one who saves and no approver
    // takes his place.
    session().gLoginID = false;
    const std::string before = rightsTables(db());
    EXPECT_THROW(users::saveEmployeeRights("E1007", {"7"}, {"1"}), db::NoRightError);
    EXPECT_THROW(users::saveCatalogueItem({"A", "0"}, "CLERK'S OWN RIGHT", true), db::NoRightError);
    EXPECT_THROW(users::enrolFinger("E1004", "RI", finger, "E1002"), db::NoRightError);
    EXPECT_EQ(rightsTables(db()), before);
}

TEST_F(RightsEditor, FunctionKeysOpenTheOtherScreensInsteadOfTheEditor)
{
    struct Case {
        Qt::Key key;
        bool inEmployeeBox;
        const char* target;
    };
    bool opened = false;
    // Stands in for the set-up screen and merely notes that it was opened.
    ui::setFormOpener("frmSetup", [&](QWidget*) { opened = true; });
    for (const Case c : {Case{Qt::Key_F12, true, "frmProgSettings"}, Case{Qt::Key_F12, false, "frmProgSettings"},
                         Case{Qt::Key_F3, true, "frmRegFingerPrint"}}) {
        // The counts are compared with exactly one opening, so those of the previous key must be
        // cleared.
        ui_->clear();
        withEditor([&](QWidget* form) {
            pressKey(c.inEmployeeBox ? child<QWidget>(form, "txtEmployeeID") : child<QWidget>(form, "lstRights"),
                     c.key);
        });
        EXPECT_EQ(ui_->modalCount(c.target), 1) << c.target;
        EXPECT_EQ(ui_->modalCount("frmUserRights"), 1);
    }
    withEditor([&](QWidget* form) { pressKey(child<QWidget>(form, "lstSection"), Qt::Key_F2); });
    EXPECT_TRUE(opened);
    ui_->clear();
    withEditor([&](QWidget* form) {
        // F10 leads to no other screen: it gives a message, and the editor stays open with result
        // 0.
        pressKey(child<QWidget>(form, "lstRights"), Qt::Key_F10);
        EXPECT_EQ(static_cast<QDialog*>(form)->result(), 0);
    });
    ASSERT_EQ(ui_->messages().size(), 1);
    EXPECT_TRUE(ui_->messages().first().contains("not available"));
    // The opener refers to the local variable opened, so it must be removed before the test
    // returns.
    ui::setFormOpener("frmSetup", nullptr);
}

// Both conditions are needed: the permission to change settings and the letter A among the rights
// letters. The letter counts in either case and at any place, so "sa" opens the editor while "S"
// does not.
TEST_F(RightsEditor, OnlyAnAdministratorWhoMayChangeSettingsGetsIn)
{
    struct Case {
        bool mayChangeSettings;
        const char* rightLetters;
        bool opens;
    };
    // The clerk's account, given each pair of the two conditions.
    for (const Case c : {Case{true, "A", true}, Case{true, "sa", true}, Case{true, "S", false}, Case{true, "", false},
                         Case{false, "A", false}}) {
        SCOPED_TRACE(c.rightLetters);
        // The account is changed before the log-in, so that the new session is built from these
        // values.
        db().exec("UPDATE PASSWORD..tbEmployeeLogin SET CanChangeSettings = ?, RightLetters = ? WHERE EmployeeID = ?",
                  {c.mayChangeSettings ? 1 : 0, c.rightLetters, "E1002"});
        ASSERT_TRUE(logIn("xray", "demo"));
        ui_->clear();
        // Goes through the gate that checks the user; withEditor calls display() and passes it by.
        users::showUserRights(nullptr);
        EXPECT_EQ(ui_->modalCount("frmUserRights"), c.opens ? 1 : 0);
        EXPECT_EQ(ui_->messages(), c.opens ? QStringList{} : QStringList{"Access Denied!"});
    }
}

// --- The rights catalogue ---------------------------------------------------

class Catalogue : public UsersFixture {
  protected:
    // Takes columns 1 to 3, which hold the code, the description and the status letter.
    static QStringList row(QTableWidget* grid, int r)
    {
        return {grid->item(r, 1)->text(), grid->item(r, 2)->text(), grid->item(r, 3)->text()};
    }
};

TEST_F(Catalogue, AddEditAndDeactivate)
{
    ui_->onModal("frmProgSettings", [&](QWidget* form) {
        auto* grid = child<QTableWidget>(form, "grdAccess");
        // The catalogue starts with the codes 1 to 40 in order, so code 6 is in row 5 and the
        // added item becomes code 41 in row 40.
        EXPECT_EQ(grid->rowCount(), 40);
        EXPECT_FALSE(child<QWidget>(form, "fmeProperties")->isEnabled());
        click(child<QPushButton>(form, "cmdAdd"));
        EXPECT_EQ(child<QLineEdit>(form, "txtCode")->text(), "(NEW)");
        typeInto(child<QLineEdit>(form, "txtDescription"), "Print Worklist");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(grid->rowCount(), 41);
        EXPECT_EQ(row(grid, 40), (QStringList{"41", "Print Worklist", "A"}));
        EXPECT_FALSE(child<QPushButton>(form, "cmdSave")->isEnabled());
        EXPECT_EQ(child<QLineEdit>(form, "txtCode")->text(), "41") << "the saved item shows its code";
        EXPECT_EQ(grid->currentRow(), 40);

        // Edit the right "Verify Results" into an inactive one.
        grid->setCurrentCell(5, 1);
        EXPECT_EQ(child<QLineEdit>(form, "txtCode")->text(), "6");
        click(child<QPushButton>(form, "cmdEdit"));
        typeInto(child<QLineEdit>(form, "txtDescription"), "Verify Results (old)");
        click(child<QCheckBox>(form, "chkStatus"));
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(row(grid, 5), (QStringList{"6", "Verify Results (old)", "I"}));

        // A code that does not exist is not reported as saved.
        ui_->clear();
        // Editing item 6 and typing 77 over its code makes Save look for item 77. None exists, so
        // the screen must say so instead of reporting success.
        click(child<QPushButton>(form, "cmdEdit"));
        typeInto(child<QLineEdit>(form, "txtCode"), "77");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages(), QStringList{"There is no access setting with the code 77."});

        // A search that matches nothing keeps the rows.
        typeInto(child<QLineEdit>(form, "txtSearchText"), "zzz");
        click(child<QPushButton>(form, "cmdSearch"));
        EXPECT_EQ(grid->rowCount(), 41);
        typeInto(child<QLineEdit>(form, "txtSearchText"), "report");
        click(child<QPushButton>(form, "cmdSearch"));
        EXPECT_EQ(grid->rowCount(), 3) << "census, radiology and financial reports";
        return 0;
    });
    frmProgSettings::display();
    QStringList active;
    // activeRights leaves out items with status I, so the new code 41 is listed and the
    // deactivated 6 is gone.
    for (const auto& item : users::activeRights())
        active << item.code;
    EXPECT_TRUE(active.contains("41"));
    EXPECT_FALSE(active.contains("6"));
    // The Add click leaves no entry, which is why Save follows the opening directly. Only the
    // start is compared, up to the Edit before the save of code 77.
    EXPECT_TRUE(actionLog().startsWith("Open Access Settings Form; Click Save; Click Edit; Click Save; Click Edit; "));
}

TEST_F(Catalogue, ANumberOverNewIsRefusedAndEverySaveCarriesItsUser)
{
    // Queries the table on each call, so it can be used before, during and after the form's work.
    // An empty list means there is no such item.
    const auto item = [&](int code) {
        const db::Result r = db().query(
            "SELECT Description, Status, UpdatedBy FROM RADIOLOGY..tbDuvidAdovSettings WHERE ItemID = ?", {code});
        return r.empty() ? QStringList{} : QStringList{r.first().text("Description"), r.first().text("UpdatedBy")};
    };
    const QStringList sixBefore = item(6);
    ui_->onModal("frmProgSettings", [&](QWidget* form) {
        auto* code = child<QLineEdit>(form, "txtCode");
        click(child<QPushButton>(form, "cmdAdd"));
        // Typing 6 over "(NEW)" must not turn an addition into a change of item 6. The save is
        // refused and the box goes back to "(NEW)".
        typeInto(code, "6");
        typeInto(child<QLineEdit>(form, "txtDescription"), "Print Worklist");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().size(), 1);
        EXPECT_TRUE(ui_->messages().value(0).startsWith("A new access setting gets its code when it is saved"));
        EXPECT_EQ(code->text(), "(NEW)");
        EXPECT_EQ(item(6), sixBefore) << "the item with that code is untouched";

        // The description typed before the refusal is still there, so a second click is enough to
        // add the item.
        ui_->clear();
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages(), QStringList{"Record Successfully Added"});

        // An edit says so, and is confirmed by the approver while the section asks for one.
        givenAdministrator(db(), "E1004");
        // From here a save needs the approver's password, and the approver's code is what ends up
        // in UpdatedBy.
        session().gLoginID = true;
        ui_->onModal("frmAdminPassword", logInAs("drreyes", "demo"));
        ui_->clear();
        child<QTableWidget>(form, "grdAccess")->setCurrentCell(5, 1);
        click(child<QPushButton>(form, "cmdEdit"));
        typeInto(child<QLineEdit>(form, "txtDescription"), "Verify Results (old)");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages(), QStringList{"Record Successfully Updated"});
        session().gLoginID = false;
        return 0;
    });
    frmProgSettings::display();
    EXPECT_EQ(item(41), (QStringList{"Print Worklist", "E1001"}));
    EXPECT_EQ(item(6), (QStringList{"Verify Results (old)", "E1004"}));
    // Two entries for three attempts: the refused save of the typed 6 left none.
    EXPECT_EQ(updateLog(), (QStringList{"E1001 XRAY SAVE/EDIT ACCESS SETTING; CODE:41",
                                        "E1004 XRAY SAVE/EDIT ACCESS SETTING; CODE:6"}));
}

} // namespace
