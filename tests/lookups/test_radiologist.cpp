/*
 * Drives the radiologist tag editor, frmRadiologist, against a demo database, and the functions
 * that read and store the tag directly. The form tests register a handler for the modal form first
 * and then call display(); the handler types, clicks and checks while the form is open, and the
 * database is usually read once it has closed. The handlers also read the session's user, section
 * and login switch, so each test sets those before opening the form. Refusals are checked from
 * both sides: the message shown, and stored rows that stay as they were.
 */
#include "common/sections.h"
#include "lookups/defaultradiologist.h"
#include "lookups/doctorlookups.h"
#include "lookups/frmradiologist.h"
#include "lookups/radiologisttag.h"
#include "lookups/storedprocs.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "support/administrator.h"
#include "support/fixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace talvir;
using namespace talvir::test;

namespace {

const QString kNoDoctor = "No doctor selected. Input search criteria in Doctor's Code text area and press Enter.";
const QString kSaved = "Data successfully saved.";

// Logs in as admin and offers readers of the stored tag and of the form's boxes, so that a test
// can compare what is shown with what is saved.
class Tag : public DbFixture {
  protected:
    void SetUp() override
    {
        // The demo data must exist before the login. The code search object is created before its
        // doctor search is attached, because it is dereferenced there. Clearing the messages comes
        // last, so exact comparisons of the message list see only what the test itself caused.
        setUpDemo();
        ASSERT_TRUE(logIn("admin", "demo"));
        auto& s = session();
        s.gUserCode = "E1001";
        s.gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
        s.gCodeSearch = suite::createObjectAs<suite::clsCodeSearch>("CodeSearchForm.clsCodeSearch");
        s.gCodeSearch->setDoctorSearch(searchDoctorForCodeSearch);
        ui_->clear();
    }

    // The doctor master's two tagged values of one doctor; "null" for a null UserID.
    QStringList doctor(const QString& id)
    {
        const db::Result r =
            db().query("SELECT UserID, Radiologist FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?", {id});
        // Anything but one row gives a single entry such as "0 rows". That can never equal a
        // two-value expectation, and the failure then prints the count.
        if (r.size() != 1)
            return {QString::number(r.size()) + " rows"};
        const db::Row& row = r.first();
        return {row.isNull("UserID") ? QString("null") : row.text("UserID"), row.text("Radiologist")};
    }

    // A snapshot of the whole table, one string per doctor such as "DR005:E1002/Y". The fixed
    // order by code lets two snapshots be compared as plain lists to show that nothing changed.
    QStringList allDoctors()
    {
        QStringList out;
        for (const db::Row& row : db().query("SELECT DoctorID FROM BUILD_FILE..tbCoDoctor ORDER BY DoctorID"))
            out << row.text("DoctorID") + ":" + doctor(row.text("DoctorID")).join('/');
        return out;
    }

    // What the form shows, in a fixed order: doctor code, name, employee code, then "ticked" or
    // "clear".
    static QStringList boxes(QWidget* form)
    {
        return {child<QLineEdit>(form, "txtDoctorID")->text(), child<QLineEdit>(form, "txtDoctorName")->text(),
                child<QLineEdit>(form, "txtEmployeeCode")->text(),
                child<QCheckBox>(form, "chkRadiologist")->isChecked() ? "ticked" : "clear"};
    }

    // Replaces the code in the box and presses Return, which runs the lookup before this returns.
    // When the text will bring up the pick list, the handler for frmSearch has to be registered
    // beforehand.
    static void search(QWidget* form, const QString& text)
    {
        auto* code = child<QLineEdit>(form, "txtDoctorID");
        code->clear();
        typeInto(code, text);
        pressKey(code, Qt::Key_Return);
    }

    // Returns the result the dialog already holds, so a handler passes on how the form was left
    // instead of choosing an outcome. The cast is unchecked: the widget must be a QDialog.
    static int result(QWidget* form) { return static_cast<QDialog*>(form)->result(); }
};

TEST_F(Tag, FindsADoctorShowsItsTagAndTagsItFromTheKeyboard)
{
    // Expectations inside the handler are skipped silently if the form never opens, so this flag
    // is checked after display().
    bool ran = false;
    ui_->onModal("frmRadiologist", [&](QWidget* form) {
        ran = true;
        EXPECT_EQ(form->windowTitle(), "  Radiologist");
        EXPECT_EQ(child<QLabel>(form, "Label6")->text(), "Doctor's Radiologic Info");
        child<QGroupBox>(form, "fraTagRad");
        EXPECT_EQ(child<QPushButton>(form, "cmdTagRad")->text(), "Tag");
        EXPECT_EQ(child<QPushButton>(form, "cmdCancel")->text(), "Cancel");
        EXPECT_EQ(child<QCheckBox>(form, "chkRadiologist")->text(), "Radiologist");
        // Qt reports a focus widget only for the active window, so the form is shown and activated
        // before any focus is checked.
        form->show();
        QApplication::setActiveWindow(form);
        EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(form, "txtDoctorID"));

        // An exact code: no pick list; the stored tag and employee come up and Tag takes the focus.
        search(form, "dr001");
        // The code was typed in lower case, and the box now holds it as stored.
        EXPECT_EQ(boxes(form), (QStringList{"DR001", "REYES, MARIA SANTOS", "E1004", "ticked"}));
        EXPECT_EQ(QApplication::focusWidget(), child<QPushButton>(form, "cmdTagRad"));

        // Through the pick list by last name; a doctor without a tag.
        ui_->onModal("frmSearch", [](QWidget* list) {
            click(child<QPushButton>(list, "cmdSelect"));
            return result(list);
        });
        search(form, "GAR");
        EXPECT_EQ(boxes(form), (QStringList{"DR005", "GARCIA, ANA VILLA", "", "clear"}));

        // Enter in the employee box moves on instead of tagging.
        auto* employee = child<QLineEdit>(form, "txtEmployeeCode");
        employee->clear();
        typeInto(employee, "E1002");
        employee->setFocus();
        pressKey(employee, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), child<QCheckBox>(form, "chkRadiologist"));
        // Tagging would have left the saved message, so an empty list shows that Return only moved
        // the focus.
        EXPECT_TRUE(ui_->messages().isEmpty());
        child<QCheckBox>(form, "chkRadiologist")->setChecked(true);
        click(child<QPushButton>(form, "cmdTagRad"));
        EXPECT_EQ(ui_->messages(), QStringList{kSaved});
        EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Information);
        EXPECT_TRUE(form->isVisible()); // ready for the next doctor
        EXPECT_EQ(boxes(form), (QStringList{"DR005", "GARCIA, ANA VILLA", "E1002", "ticked"}));
        pressKey(employee, Qt::Key_Escape);
        return result(form);
    });
    frmRadiologist::display();
    EXPECT_TRUE(ran);
    EXPECT_EQ(doctor("DR005"), (QStringList{"E1002", "Y"}));
    // DR001 was looked up but never tagged, so its stored values must be the ones the form showed.
    EXPECT_EQ(doctor("DR001"), (QStringList{"E1004", "Y"}));

    // The employee's own doctor record now follows the new link.
    QString employee = "E1002";
    StoredProcs::LoadUserDoctorContext(employee);
    EXPECT_EQ(session().gUserDoctorId, "DR005");
}

TEST_F(Tag, ADoctorWithoutAUserIdIsOfferedNoEmployeeCode)
{
    // The user's own doctor code is no employee code: a doctor without a
    // user id shows an empty box, and Tag stores what the box holds.
    const std::pair<const char*, QVariant> cases[] = {{"empty user id", QString("")}, {"null user id", QVariant()}};
    // A code that must not turn up: if the form fell back on the user's own doctor code, the
    // employee box would show DR003 instead of staying empty.
    session().gUserDoctorId = "DR003";
    for (const auto& [what, stored] : cases) {
        SCOPED_TRACE(what);
        // Set again on each pass, because the Tag click of the pass before has stored an empty
        // user id and 'N'.
        db().exec("UPDATE BUILD_FILE..tbCoDoctor SET UserID = ?, Radiologist = 'Y' WHERE DoctorID = 'DR002'", {stored});
        ui_->onModal("frmRadiologist", [&](QWidget* form) {
            // A leftover value, so that the empty box after the search proves it was cleared and
            // not merely never filled.
            child<QLineEdit>(form, "txtEmployeeCode")->setText("E1003");
            search(form, "DR002");
            EXPECT_EQ(boxes(form), (QStringList{"DR002", "CRUZ, JOSE LIM", "", "ticked"}));
            // Unticked stores 'N'.
            child<QCheckBox>(form, "chkRadiologist")->setChecked(false);
            click(child<QPushButton>(form, "cmdTagRad"));
            return result(form);
        });
        frmRadiologist::display();
        // The null case ends here too: Tag writes the empty box as an empty string, where doctor()
        // would have returned "null" for an untouched null.
        EXPECT_EQ(doctor("DR002"), (QStringList{"", "N"}));
    }
}

TEST_F(Tag, OnlyAUserWithTheRightOpensTheEditorAndEachTagIsLogged)
{
    // The film room's clerk holds no right to tag radiologists.
    ASSERT_TRUE(logIn("filmroom", "demo"));
    ui_->clear();
    // Counts openings over both logins: still 0 after the clerk's attempt, 1 after the
    // radiologist's.
    int shown = 0;
    ui_->onModal("frmRadiologist", [&](QWidget* form) {
        ++shown;
        return result(form);
    });
    frmRadiologist::display();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(ui_->messages(), QStringList{"You have no right to tag radiologists."});
    EXPECT_EQ(ui_->lastMessage()->title, "Unauthorized user");

    // The radiologist holds it; the tag and who made it are logged together.
    ASSERT_TRUE(logIn("drreyes", "demo"));
    auto& s = session();
    // These two session values are the ones expected below in the log row's UserID and Section.
    s.gUserCode = "E1004";
    s.gSectionCode = "XRAY";
    // The click is noted in the Remarks of a login row that already exists, so the user needs one
    // dated now before the form opens.
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, LoginDate) VALUES (1, 'E1004', ?)",
        {QDateTime::currentDateTime()});
    ui_->onModal("frmRadiologist", [&](QWidget* form) {
        ++shown;
        search(form, "DR006");
        // Nothing was edited after the search, yet the click still has to write one log row.
        click(child<QPushButton>(form, "cmdTagRad"));
        return result(form);
    });
    frmRadiologist::display();
    EXPECT_EQ(shown, 1);
    const db::Result log = db().query("SELECT UserID, Section, Remarks FROM BUILD_FILE..tbLogUserUpdate");
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.first().text("UserID"), "E1004");
    EXPECT_EQ(log.first().text("Section"), "XRAY");
    EXPECT_EQ(log.first().text("Remarks"), "TAG RADIOLOGIST; DOCTORID:DR006");
    EXPECT_EQ(db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE logsequence = 1").toString(),
              "Click Tag; ");
}

TEST_F(Tag, AFailedSearchStillShowsTheTagOfTheCodeLeftInTheBox)
{
    // E1007 differs from DR001's E1004, so the employee box shows whether the second search
    // reloaded the tag or left the old one.
    db().exec("UPDATE BUILD_FILE..tbCoDoctor SET Active = '0', UserID = 'E1007' WHERE DoctorID = 'DR006'");
    ui_->onModal("frmRadiologist", [&](QWidget* form) {
        search(form, "DR001");
        ui_->clear();
        // An inactive doctor is not found, but the code in the box names a row.
        search(form, "DR006");
        EXPECT_EQ(ui_->messages(), QStringList{"Item \"DR006\" does not exist."});
        // A mixed state: the name is still DR001's, while the employee and the tick come from the
        // row of DR006.
        EXPECT_EQ(boxes(form), (QStringList{"DR006", "REYES, MARIA SANTOS", "E1007", "clear"}));
        // No row: the previous doctor's name, tag and employee stay.
        search(form, "ZZZ");
        EXPECT_EQ(boxes(form), (QStringList{"ZZZ", "REYES, MARIA SANTOS", "E1007", "clear"}));
        return result(form);
    });
    frmRadiologist::display();
}

TEST_F(Tag, TagRefusesWhatItCannotSave)
{
    struct Case {
        const char* what;
        const char* code;
        QStringList messages;
        ui::Icon icon;
    };
    const Case cases[] = {
        {"empty code box", "", {kNoDoctor}, ui::Icon::None},
        {"blank code box", "   ", {kNoDoctor}, ui::Icon::None},
        // Nothing matched the code: nothing saved, and not reported as saved.
        {"unknown code", "ZZZ", {"No doctor has the code ZZZ; nothing was saved."}, ui::Icon::Warning},
        {"apostrophe", "O'BRIEN", {"No doctor has the code O'BRIEN; nothing was saved."}, ui::Icon::Warning},
    };
    const QStringList before = allDoctors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_->clear();
        ui_->onModal("frmRadiologist", [&](QWidget* form) {
            // The code is set without pressing Return, so no lookup runs first and Tag itself has
            // to deal with a code that names no doctor.
            child<QLineEdit>(form, "txtDoctorID")->setText(c.code);
            typeInto(child<QLineEdit>(form, "txtEmployeeCode"), "E'1");
            child<QCheckBox>(form, "chkRadiologist")->setChecked(true);
            click(child<QPushButton>(form, "cmdTagRad"));
            EXPECT_EQ(ui_->messages(), c.messages);
            EXPECT_EQ(ui_->lastMessage()->buttons, ui::Buttons::OK);
            EXPECT_EQ(ui_->lastMessage()->icon, c.icon);
            return result(form);
        });
        frmRadiologist::display();
    }
    // One comparison covers all the cases: no refused click may have changed any doctor's user id
    // or tag.
    EXPECT_EQ(allDoctors(), before);
}

TEST_F(Tag, WithLoginIdOnAnAdministratorMustApprove)
{
    session().gLoginID = true;
    ui_->onModal("frmRadiologist", [&](QWidget* form) {
        search(form, "DR004");
        child<QCheckBox>(form, "chkRadiologist")->setChecked(true);
        typeInto(child<QLineEdit>(form, "txtEmployeeCode"), "E1006");
        ui_->clear();
        givenAdministrator(db(), "E1004");
        ui_->onModal("frmAdminPassword", logInAs("drreyes", "wrong"));
        click(child<QPushButton>(form, "cmdTagRad"));
        EXPECT_EQ(ui_->messages(), QStringList{"Access denied!"});
        EXPECT_EQ(doctor("DR004"), (QStringList{"", ""}));

        // Drops "Access denied!" so the next check sees only the second attempt. The form stayed
        // open with its boxes filled, so the retry needs no new input.
        ui_->clear();
        ui_->onModal("frmAdminPassword", logInAs("drreyes", "demo"));
        click(child<QPushButton>(form, "cmdTagRad"));
        EXPECT_EQ(ui_->messages(), QStringList{kSaved});
        return result(form);
    });
    frmRadiologist::display();
    EXPECT_EQ(doctor("DR004"), (QStringList{"E1006", "Y"}));
    // The log names the approver, not the logged-in user.
    EXPECT_EQ(db().scalar("SELECT UserID FROM BUILD_FILE..tbLogUserUpdate").toString(), "E1004");
}

TEST_F(Tag, TheTagIsReadAndStoredByTheCodeWithoutTrailingBlanks)
{
    EXPECT_FALSE(loadRadiologistTag(db(), "ZZZ"));
    EXPECT_FALSE(saveRadiologistTag(db(), "ZZZ", {"E1006", true}, "E1001", "XRAY"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate").toInt(),
              0); // nothing saved, nothing logged
    const QStringList before = allDoctors();
    EXPECT_TRUE(saveRadiologistTag(db(), "DR004  ", {"E1006", true}, "E1001", "XRAY"));
    EXPECT_EQ(db().scalar("SELECT Remarks FROM BUILD_FILE..tbLogUserUpdate").toString(),
              "TAG RADIOLOGIST; DOCTORID:DR004");
    EXPECT_EQ(doctor("DR004"), (QStringList{"E1006", "Y"}));
    // Saved with two trailing blanks and read with one: both must reach the same row.
    const auto tag = loadRadiologistTag(db(), "DR004 ");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->employeeCode, "E1006");
    EXPECT_TRUE(tag->radiologist);
    // Only that doctor changed.
    QStringList after = allDoctors();
    // Takes out the one doctor meant to change; the colon keeps a longer code such as DR0041 from
    // matching. The rest must be one fewer than before, and each must appear unchanged in the
    // first snapshot.
    after.removeIf([](const QString& d) { return d.startsWith("DR004:"); });
    EXPECT_EQ(after.size(), before.size() - 1);
    for (const QString& d : after)
        EXPECT_TRUE(before.contains(d)) << d.toStdString();
}

TEST(RadiologistTagRules, DoctorCodesLoseTrailingBlanksOnly)
{
    // Pairs of input and expected key. Leading and inner blanks stay, a trailing tab goes as
    // blanks do, and a code of blanks alone becomes empty.
    const std::pair<QString, QString> cases[] = {{"DR001", "DR001"},     {"DR001  ", "DR001"}, {"  DR001", "  DR001"},
                                                 {"DR 001\t", "DR 001"}, {"   ", ""},          {"", ""}};
    for (const auto& [code, key] : cases)
        EXPECT_EQ(doctorCodeKey(code), key) << code.toStdString();
}

} // namespace

// The radiologist tag (right 34) and a section's default radiologist
// (right 14) are written only by a holder of their right: the film room's
// user is refused and nothing changes, whatever user the save names.
TEST_F(Tag, TheTagAndTheDefaultRadiologistRefuseAUserWithoutTheirRight)
{
    const SectionInfo& xray = *sectionByCode("XRAY");
    // Joins all that either save may touch into one string: every doctor's tag, the section's
    // default radiologist or "none", and the number of log rows. A refused save that left only a
    // log row would still show.
    const auto state = [&] {
        const auto row = loadDefaultRadiologist(db(), xray);
        return allDoctors().join(u';') + " / " + (row ? row->code + row->lastName : QString("none")) + " / " +
               db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate").toString();
    };
    struct Case {
        const char* what;
        // The user is passed apart from the connection, so a case can name someone other than the
        // user who is connected.
        std::function<void(db::Database&, const QString& user)> save;
    };
    const Case cases[] = {
        {"tag", [](db::Database& d, const QString& user) { saveRadiologistTag(d, "DR004", {"E1007", true}, user, "XRAY"); }},
        {"default radiologist",
         [&](db::Database& d, const QString& user) {
             saveDefaultRadiologist(d, xray, {"DR004", "LIM", "ROSA", ""}, user);
         }},
    };
    auto filmroom = connectAs("E1007"); // rights 7, 11, 16, 17
    auto drreyes = connectAs("E1004");  // rights 14 and 34 among hers
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, since the allowed save at the end of the case before has
        // changed the state.
        const QString before = state();
        EXPECT_THROW(c.save(*filmroom, "E1007"), db::NoRightError);
        // Names a user who holds the right, but over the clerk's connection. It must still throw,
        // so the right is judged by who is connected and not by the argument.
        EXPECT_THROW(c.save(*filmroom, "E1004"), db::NoRightError);
        EXPECT_EQ(state().toStdString(), before.toStdString());
        EXPECT_NO_THROW(c.save(*drreyes, "E1004"));
        // The same save by a holder of the right does alter the state, which proves the equality
        // check above could have noticed a change.
        EXPECT_NE(state().toStdString(), before.toStdString());
    }
}
