/*
 * Tests the lending of film folders through the frmBorrow screen, with the user pick list and the
 * caption and mark rules checked on their own. A request number is handed to the screen, which
 * opens for borrowing, or for return when that request has an open loan; a scripted handler then
 * fills the boxes and saves. The tests share the fixture's database, session and fixed clock, and
 * read the loan row, the user log and the action log afterwards to see what was stored.
 */
#include "films/filmloans.h"
#include "films/lendingrequest.h"
#include "films/screens.h"
#include "films_fixture.h"
#include "lookups/doctorlookups.h"
#include "lookups/lookupprotocol.h"
#include "platform/base/clock.h"
#include "platform/ui/screens.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

// The lending form over the fixture's patients, with two doctors the code
// search finds.
class LendingForm : public FilmsFixture {
  protected:
    // The base set-up runs first, before session() and db() are used here. The code search is
    // given its doctor lookup, the two doctors are stored as active, and the screens are
    // registered so that they can be opened by name. The clock is fixed last, so the dates and
    // times the form fills in can be compared exactly.
    void SetUp() override
    {
        FilmsFixture::SetUp();
        auto& s = session();
        s.gCodeSearch = suite::createObjectAs<suite::clsCodeSearch>("CodeSearchForm.clsCodeSearch");
        s.gCodeSearch->setDoctorSearch(searchDoctorForCodeSearch);
        for (const QStringList& d :
             {QStringList{"DR001", "REYES", "JOSE", "LIM"}, QStringList{"DR002", "CRUZ", "MARIA", "SY"}})
            db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Active)"
                      " VALUES (?, ?, ?, ?, '1')",
                      {d[0], d[1], d[2], d[3]});
        registerFilmsScreens();
        Clock::fix(QDateTime(QDate(2026, 3, 10), QTime(14, 5)));
    }

    // Sets the handler first and then opens the screen, since the handler has to be in place when
    // the form shows. By the time this returns the form has been worked and closed, so a caller
    // can go straight on to check the database.
    void open(const QString& request, ui::ScriptedUi::FormHandler handler)
    {
        ui_->onModal("frmBorrow", std::move(handler));
        ui::ScreenCall call;
        call.handOver = {{"RequestNum", request}};
        ui::openScreen("frmBorrow", call);
    }

    // The mark flags of the exam grid, "Y" or "-" per row.
    static QString marks(QWidget* form)
    {
        // A mark shows in two places, the "Y" in column 6 and the icon in column 0. Both are read
        // for each row and must agree, so a change that updates one and forgets the other fails
        // here whatever string the caller expects.
        auto* grid = child<QTableWidget>(form, "grdExams");
        QString flags;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const bool flag = grid->item(r, 6)->text() == "Y";
            EXPECT_EQ(flag, !grid->item(r, 0)->icon().isNull()) << "row " << r;
            flags += flag ? u'Y' : u'-';
        }
        return flags;
    }

    static QString text(QWidget* form, const char* box) { return child<QLineEdit>(form, box)->text(); }

    // Reads one column without a WHERE clause, so it suits tests that hold a single loan row. With
    // no row the value is null, which is how a null LoanID shows that nothing was written. The
    // column name is pasted in because a placeholder cannot stand for one.
    QVariant loan(const QString& column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadioBorrowedFilms").arg(column));
    }
};

// Follows one loan of a single request from borrowing to return. The first showing looks up the
// doctor by code and saves the loan; the second, two days later on the fixed clock, finds that
// loan open and records who brought the films back.
TEST_F(LendingForm, LendsToADoctorFoundByCodeAndTakesTheFolderBack)
{
    open("1001", [&](QWidget* form) -> int {
        EXPECT_EQ(form->windowTitle(), "Borrowed Films");
        EXPECT_FALSE(child<QGroupBox>(form, "fraReturn")->isEnabled());
        EXPECT_TRUE(child<QGroupBox>(form, "fraBorrow")->isEnabled());
        EXPECT_EQ(child<QLabel>(form, "lblFileNum")->text(), "XRay Num.");
        EXPECT_EQ(text(form, "txtName"), "SANTOS, JUAN PEREZ");
        EXPECT_EQ(text(form, "txtFileNum"), "X-0042");
        EXPECT_EQ(text(form, "txtIDNum"), "A100");
        EXPECT_EQ(text(form, "txtRequestNum"), "1001");
        EXPECT_EQ(text(form, "txtRequestDate"), "03/02/2026");
        EXPECT_EQ(text(form, "txtRequestTime"), "09:15 AM");
        EXPECT_EQ(text(form, "txtBorrowedDate"), "03/10/2026");
        EXPECT_EQ(text(form, "txtBorrowedTime"), "02:05 PM");
        EXPECT_EQ(marks(form), "--"); // the patient's two X-ray exams, none lent before

        // An unknown code changes nothing.
        typeInto(child<QLineEdit>(form, "txtBorrowerCode"), "DR999");
        click(child<QPushButton>(form, "cmdSearchA"));
        EXPECT_EQ(ui_->messages().last(), "Invalid Code.");
        EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Warning);
        EXPECT_EQ(text(form, "txtBorrowedBy"), "");
        // A code typed with blanks is searched and sent trimmed.
        typeInto(child<QLineEdit>(form, "txtBorrowerCode"), " dr001 ");
        click(child<QPushButton>(form, "cmdSearchA"));
        // The code typed as " dr001 " comes back in capitals as well as trimmed. The name is built
        // from last and first name, so the middle name LIM does not appear.
        EXPECT_EQ(text(form, "txtBorrowerCode"), "DR001");
        EXPECT_EQ(text(form, "txtBorrowedBy"), "DR. REYES, JOSE");
        // The two apostrophes would break an SQL text built by pasting the value in, so the
        // location is checked again after the save and when the loan is reopened.
        typeInto(child<QLineEdit>(form, "txtLocation"), "DR. O'NEIL'S CLINIC");
        // The focus events are sent straight to the box, so the status bar hint can be tested
        // without the window holding the real keyboard focus.
        QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
        QApplication::sendEvent(child<QLineEdit>(form, "txtBorrowedBy"), &in);
        EXPECT_EQ(child<QStatusBar>(form, "sbar")->currentMessage(),
                  "Press <F2> for list of doctors, <F3> for list of Talvir Users, or type name.");
        QApplication::sendEvent(child<QLineEdit>(form, "txtBorrowedBy"), &out);
        EXPECT_EQ(child<QStatusBar>(form, "sbar")->currentMessage(), "");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "SAVING BORROWED FILM COMPLETED.");
        EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Information);
        return result(form);
    });
    EXPECT_EQ(loan("BorrowedBy").toString(), "DR. REYES, JOSE");
    EXPECT_EQ(loan("Location").toString(), "DR. O'NEIL'S CLINIC"); // as typed
    EXPECT_EQ(loan("BorrowerCode").toString(), "DR001");
    EXPECT_EQ(loan("BorrowUser").toString(), "E1001");
    // chkAll was left unticked, so this is a loan of the one request and not of the folder.
    EXPECT_EQ(loan("ByFolder").toInt(), 0);

    // Opened again, the form takes the folder back.
    ui_->clear();
    // Moving the clock on two days keeps the two dates apart: the borrowed date must come from the
    // stored loan, 03/10, and the return date from the clock, 03/12.
    Clock::fix(QDateTime(QDate(2026, 3, 12), QTime(8, 30)));
    open("1001", [&](QWidget* form) -> int {
        EXPECT_FALSE(child<QGroupBox>(form, "fraBorrow")->isEnabled());
        EXPECT_TRUE(child<QGroupBox>(form, "fraReturn")->isEnabled());
        EXPECT_EQ(text(form, "txtBorrowedBy"), "DR. REYES, JOSE");
        EXPECT_EQ(text(form, "txtLocation"), "DR. O'NEIL'S CLINIC");
        EXPECT_EQ(text(form, "txtBorrowedDate"), "03/10/2026");
        EXPECT_EQ(text(form, "txtReturnDate"), "03/12/2026");
        EXPECT_EQ(text(form, "txtReturnTime"), "08:30 AM");
        // A loan of the request alone: the box stays unticked and no exam
        // shows marked.
        EXPECT_FALSE(child<QCheckBox>(form, "chkAll")->isChecked());
        EXPECT_EQ(marks(form), "--");
        typeInto(child<QLineEdit>(form, "txtReturnedByCode"), "DR002");
        // Return in the code box runs the same kind of lookup that the search button ran for the
        // borrower.
        pressKey(child<QLineEdit>(form, "txtReturnedByCode"), Qt::Key_Return);
        EXPECT_EQ(text(form, "txtReturnedBy"), "DR. CRUZ, MARIA");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages(), QStringList{"SAVING RETURNED FILM COMPLETED."});
        return result(form);
    });
    EXPECT_EQ(loan("ReturnedBy").toString(), "DR. CRUZ, MARIA");
    EXPECT_EQ(loan("ReturnerCode").toString(), "DR002");
    // The procedure finds open loans, so a returned one is gone from its result, while the row
    // itself stays in the table and still gives the returner's name above.
    EXPECT_TRUE(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1001"}).empty());
    const auto log = db().query("SELECT Remarks FROM BUILD_FILE..tbLogUserUpdate ORDER BY LogID");
    // Stops the test here when the number of rows differs, because the lines below index into the
    // result.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].text("Remarks"), "SAVE BORROWED FILM; IDNUM:A100");
    EXPECT_EQ(log[1].text("Remarks"), "SAVE RETURNED FILM; IDNUM:A100");
    EXPECT_EQ(actionLog(), "Open Borrowed Films; Click Save; Exit Borrowed Films; "
                           "Open Borrowed Films; Click Save; Exit Borrowed Films; ");
}

// Lends a whole folder, where the marks decide which exams go, and saves under the name of whoever
// confirms at the password prompt. The clerk is refused first, then the chief is accepted, and the
// loan is opened again to see how it is shown.
TEST_F(LendingForm, AWholeFolderLoanTakesTheMarkedExamsUnderTheApprover)
{
    confirmedByChief();
    ui_->onModal("frmAdminPassword", logInAs("clerk", "secret")); // no right to confirm
    open("1001", [&](QWidget* form) -> int {
        auto* grid = child<QTableWidget>(form, "grdExams");
        EXPECT_EQ(grid->item(0, 1)->text(), "1002"); // newest first
        child<QCheckBox>(form, "chkAll")->setChecked(true);
        EXPECT_EQ(marks(form), "YY");
        click(grid->viewport()); // nowhere near a row: nothing changes
        // The signal is emitted directly, so the click rule runs for an exact row without working
        // out a position on the screen. From "YY", row 0 is marked and loses its mark, giving
        // "-Y".
        emit grid->cellClicked(0, 3);
        EXPECT_EQ(marks(form), "-Y"); // a marked row is unmarked
        // Row 0 is now unmarked, so it becomes the only mark and row 1 loses its own, giving "Y-".
        emit grid->cellClicked(0, 3);
        EXPECT_EQ(marks(form), "Y-"); // an unmarked one becomes the only mark
        grid->setCurrentCell(1, 3);
        // Space acts on the current row as a click does: row 1 was unmarked, so "Y-" turns into
        // "-Y".
        pressKey(grid, Qt::Key_Space);
        EXPECT_EQ(marks(form), "-Y");
        // Row 0 takes the mark back, which leaves request 1002 as the one exam marked when the
        // loan is saved.
        emit grid->cellClicked(0, 3);
        typeInto(child<QLineEdit>(form, "txtBorrowerCode"), "0");
        pressKey(child<QLineEdit>(form, "txtBorrowerCode"), Qt::Key_Return);
        typeInto(child<QLineEdit>(form, "txtBorrowedBy"), "NURSE ABAD");
        typeInto(child<QLineEdit>(form, "txtLocation"), "WARD 3");

        // Refused by the prompt: nothing is written and the form stays.
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "Access denied!");
        EXPECT_TRUE(loan("LoanID").isNull());
        // The form is still open with everything typed in it, so a second save with the chief at
        // the prompt needs no further input.
        ui_->onModal("frmAdminPassword", logInAs("chief", "secret"));
        click(child<QPushButton>(form, "cmdSave"));
        return result(form);
    });
    // The marked exam stands for the loan and is the only one it took.
    EXPECT_EQ(loan("RequestNum").toString(), "1002");
    EXPECT_EQ(loan("FolderList").toString(), "1002");
    EXPECT_EQ(loan("ByFolder").toInt(), 1);
    EXPECT_EQ(loan("BorrowUser").toString(), "E2002");
    EXPECT_EQ(db().scalar("SELECT UserID FROM BUILD_FILE..tbLogUserUpdate").toString(), "E2002");
    EXPECT_TRUE(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1001"}).empty());

    // The folder's loan comes back ticked with every exam marked; closing
    // writes nothing to the loan.
    open("1002", [&](QWidget* form) -> int {
        EXPECT_TRUE(child<QCheckBox>(form, "chkAll")->isChecked());
        // FolderList holds 1002 alone, but both rows show a mark, so the marks of a reopened
        // folder loan cannot be read as the list of exams taken.
        EXPECT_EQ(marks(form), "YY");
        EXPECT_EQ(text(form, "txtBorrowedBy"), "NURSE ABAD");
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    // The loan is still open: Close on the return side must not record a return.
    EXPECT_TRUE(loan("ReturnedDate").isNull());
    EXPECT_TRUE(actionLog().endsWith("Open Borrowed Films; Exit Borrowed Films; Exit Borrowed Films; "));
}

// A loan is refused until it names who takes the films and where they go;
// the refusal names the empty box and puts the cursor there.
TEST_F(LendingForm, ALoanNamesItsBorrowerAndWhereTheFilmsGo)
{
    open("1001", [&](QWidget* form) -> int {
        auto* name = child<QLineEdit>(form, "txtBorrowedBy");
        auto* location = child<QLineEdit>(form, "txtLocation");
        // The cases are both boxes empty, a name of blanks only, and a location of blanks only.
        // Blanks have to count as empty, or a loan could be saved without a usable name or place.
        const std::pair<QString, QString> steps[] = {{"", ""}, {"   ", "WARD 3"}, {"NURSE ABAD", " "}};
        for (const auto& [typedName, typedLocation] : steps) {
            typeInto(name, typedName);
            typeInto(location, typedLocation);
            click(child<QPushButton>(form, "cmdSave"));
            // The name is checked before the location, so when both are empty the message and the
            // cursor belong to the name box.
            const QWidget* empty = typedName.trimmed().isEmpty() ? name : location;
            EXPECT_EQ(ui_->messages().last(), empty == name ? "Please fill in \"Borrowed by\"."
                                                            : "Please fill in \"Ward/ OPD\".");
            EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Warning);
            // The form's focusWidget() gives the child that last took the focus inside it, even
            // when the window itself is not active.
            EXPECT_EQ(form->focusWidget(), empty);
            EXPECT_TRUE(loan("LoanID").isNull());
        }
        // The name box still holds NURSE ABAD from the last step, so the location is all that is
        // lacking.
        typeInto(location, "WARD 3");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "SAVING BORROWED FILM COMPLETED.");
        return result(form);
    });
    EXPECT_EQ(loan("BorrowedBy").toString(), "NURSE ABAD");
    EXPECT_EQ(loan("Location").toString(), "WARD 3");
}

// F3 in a name box lists the program's users; the one picked is written as
// last name, first name and middle name.
TEST_F(LendingForm, TheUsersListGivesThePickedUsersName)
{
    auto& s = session();
    s.gPatientSearch = suite::createObjectAs<suite::clsRadioSearch>("RadioSearch.clsRadioSearch");
    // The search object is given the address of the user database connection, so the names come
    // from there and that connection has to stay alive while the search is used.
    s.gPatientSearch->InitConnection = &userDb();
    lookup::installSuitePickList();
    // Gives one user a known name that sorts to the top, because the handler presses Select
    // without choosing a row.
    db().exec("UPDATE PASSWORD..tbEmployeeLogin SET LastName = 'ABAD', FirstName = 'LUZ', MiddleName = 'CRUZ'"
              " WHERE EmployeeID = 'E2002'");
    QStringList listed;
    ui_->onModal("frmSearch", [&](QWidget* form) {
        auto* grid = form->findChild<QAbstractItemView*>();
        if (grid && grid->model())
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                listed << grid->model()->index(r, 0).data().toString();
        click(child<QPushButton>(form, "cmdSelect"));
        return static_cast<QDialog*>(form)->result();
    });
    const auto name = films::pickEmployeeName();
    // The result is empty when nobody was picked, so it must be checked before the name is taken
    // from it.
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, "ABAD, LUZ CRUZ"); // the first by last name
    EXPECT_TRUE(listed.contains("ABAD")) << listed.join(',').toStdString();

    ui_->onModal("frmSearch", [](QWidget* form) {
        click(child<QPushButton>(form, "cmdCancel"));
        return static_cast<QDialog*>(form)->result();
    });
    // Cancel gives no value at all, which a caller can tell apart from an empty name.
    EXPECT_FALSE(films::pickEmployeeName());
}

TEST(LoanRules, TheFormsCaptionsAndMarks)
{
    const std::pair<const char*, const char*> captions[] = {
        {"XRAY", "XRay Num."},   {"CTSCAN", "CT Num."},  {"ULTRA", "Ultra Num."},     {"MRI", "MRI Num."},
        {"MAMMO", "Mammo Num."}, {"OBULTRA", "OB Num."}, {"NUCLEAR", "Nuclear Num."}, {"DENTAL", "File #:"}};
    // Each section has its own caption, and DENTAL is the one here that does not end in "Num.".
    for (const auto& [section, caption] : captions)
        EXPECT_EQ(films::fileNumCaption(section), caption) << section;

    using Marks = std::vector<bool>;
    // Clicking a marked row clears that row alone, so with three marks and a click on row 1 the
    // outer two stay.
    EXPECT_EQ(films::marksAfterClick({true, true, true}, 1), (Marks{true, false, true}));
    // Clicking an unmarked row makes it the only mark, so rows 0 and 2 are cleared.
    EXPECT_EQ(films::marksAfterClick({true, false, true}, 1), (Marks{false, true, false}));
    EXPECT_EQ(films::marksAfterClick({false, false}, 0), (Marks{true, false}));
    // Row 5 lies past the end of a two-row list, and the marks come back unchanged.
    EXPECT_EQ(films::marksAfterClick({true, false}, 5), (Marks{true, false}));

}

} // namespace
