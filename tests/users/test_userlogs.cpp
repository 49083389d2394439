/*
 * Drives the two user-log viewers through their widgets and checks what the grids, detail boxes,
 * printed reports, messages and action log then hold. A test first registers the work to be done
 * inside a modal form and then displays the form, so its clicks and checks run while the form is
 * open. SetUp stores a small set of sessions that differ in user, department, day and login time,
 * and the expected lists, row numbers and session counts are derived from them. A change to one of
 * those rows therefore has to be carried through the expectations of the tests.
 */
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "platform/reports/render.h"
#include "users/frmuserlogs.h"
#include "users/userlogs.h"
#include "users_fixture.h"
#include "users/frmuserlogs2.h"
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

class UserLogs : public UsersFixture {
  protected:
    // The base SetUp must run first, as it supplies the database and the administrator's session.
    // With that session, today's rows from latest to earliest are E1001, E1004 (08:30), E1005
    // (08:00), E1004 (07:00); the tests pick rows by these positions.
    void SetUp() override
    {
        UsersFixture::SetUp();
        // Today is 12/12/2026 (the fixture's clock); the administrator's row is open.
        addSession(2, "E1004", QDateTime(QDate(2026, 12, 12), QTime(7, 0)), 60,
                   "LogIn:Open Patients Requests; Exit program;");
        // The one session of the day before: it stays out of a search over today alone and shows
        // up once the start date is moved back or a report ignores the dates.
        addSession(3, "E1002", QDateTime(QDate(2026, 12, 11), QTime(8, 0)), 240, "LogIn:Click Save; Exit program;");
        addSession(4, "E1005", QDateTime(QDate(2026, 12, 12), QTime(8, 0)), 30, "LogIn:Exit program;");
        // Zero minutes leaves this session open. It is the second one of E1004 today, so the empty
        // remarks after "LogIn:" tell it from the 07:00 session.
        addSession(5, "E1004", QDateTime(QDate(2026, 12, 12), QTime(8, 30)), 0, "LogIn:");
    }
    // Stores one session lasting the given minutes. Zero minutes writes a null LogOutDate, which
    // stands for a session still open, so a closed session of no length can't be made here. The
    // values are bound in the order of the column list, where the remarks come before the dates.
    void addSession(int seq, const QString& employee, const QDateTime& in, int minutes, const QString& remarks)
    {
        db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, Remarks, LoginDate,"
                  " LogOutDate) VALUES (?, ?, ?, ?, ?)",
                  {seq, employee, remarks, in, minutes ? QVariant(in.addSecs(60LL * minutes)) : QVariant()});
    }
    // Reads one grid column from top to bottom. A cell without an item gives an empty string, so
    // the list has one entry per row and its positions match the row numbers.
    static QStringList column(QTableWidget* grid, int c)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return out;
    }
    // Opens the first viewer and runs the work inside it. The handler has to be registered before
    // display(), because the work is done from within that call; once it returns, a test can check
    // what closing the form left behind.
    void withViewer(const std::function<void(QWidget*)>& work)
    {
        ui_->onModal("frmUserLogs", [&](QWidget* form) {
            work(form);
            return 0;
        });
        frmUserLogs::display();
    }
};

TEST_F(UserLogs, SessionsOfTheTypedUserWithinTheDatesAndTheSection)
{
    withViewer([&](QWidget* form) {
        EXPECT_EQ(child<QLineEdit>(form, "txtStartDate")->text(), "12/12/2026");
        EXPECT_EQ(child<QLineEdit>(form, "txtEndDate")->text(), "12/12/2026");
        auto* grid = child<QTableWidget>(form, "gridLog");
        EXPECT_EQ(grid->rowCount(), 0) << "no search on opening";
        // The current section (X-ray, department 11): the sonologist of department 13 is not listed.
        click(child<QPushButton>(form, "cmdSearch"));
        // Department 11 leaves out E1005 at 08:00, so the two E1004 sessions of 08:30 and 07:00
        // become neighbours.
        EXPECT_EQ(column(grid, 1), (QStringList{"E1001", "E1004", "E1004"})) << "latest first";
        EXPECT_EQ(column(grid, 2), (QStringList{"admin", "drreyes", "drreyes"}));
        EXPECT_TRUE(grid->isColumnHidden(0));
        EXPECT_TRUE(grid->isColumnHidden(4));
        click(child<QRadioButton>(form, "optAllDept"));
        click(child<QPushButton>(form, "cmdSearch"));
        EXPECT_EQ(column(grid, 1), (QStringList{"E1001", "E1004", "E1005", "E1004"}));
        // Yesterday too, for one user.
        typeInto(child<QLineEdit>(form, "txtStartDate"), "12112026");
        // The user name is searched here while the grid shows the employee code. E1002 has only
        // yesterday's session, so finding it also proves that the digits 12112026 were taken as
        // 12/11/2026.
        typeInto(child<QLineEdit>(form, "txtSearch"), "xray");
        click(child<QPushButton>(form, "cmdSearch"));
        EXPECT_EQ(column(grid, 1), QStringList{"E1002"});
        // By name, as "LAST, FIRST".
        typeInto(child<QLineEdit>(form, "txtSearch"), "REYES, MA");
        click(child<QPushButton>(form, "cmdSearch"));
        EXPECT_EQ(column(grid, 1), (QStringList{"E1004", "E1004"}));
        // Details of the current row.
        grid->setCurrentCell(1, 1);
        EXPECT_EQ(child<QLineEdit>(form, "txtUserID")->text(), "drreyes");
        EXPECT_EQ(child<QLineEdit>(form, "txtName")->text(), "REYES, MARIA SANTOS");
        // Row 1 is the earlier of the two sessions: login at 07:00 plus 60 minutes gives the
        // logout at 08:00. Row 0 would show the open session of 08:30.
        EXPECT_EQ(child<QLineEdit>(form, "txtLogin")->text(), "12/12/2026 07:00:00");
        EXPECT_EQ(child<QLineEdit>(form, "txtLogout")->text(), "12/12/2026 08:00:00");
        EXPECT_EQ(child<QPlainTextEdit>(form, "txtActivities")->toPlainText(),
                  "LogIn:Open Patients Requests; Exit program;");
        click(child<QPushButton>(form, "cmdClear"));
        EXPECT_EQ(child<QLineEdit>(form, "txtUserID")->text(), "");
        // An unfinished date is said when SEARCH is pressed.
        ui_->clear();
        // Set directly instead of typed, so the box holds exactly this half date when SEARCH is
        // pressed.
        child<QLineEdit>(form, "txtEndDate")->setText("12/");
        click(child<QPushButton>(form, "cmdSearch"));
        // The two rows of the previous search are gone as well: a refused search leaves no old
        // result in the list.
        EXPECT_EQ(grid->rowCount(), 0);
        EXPECT_EQ(ui_->messages(), QStringList{"Please enter the date range as mm/dd/yyyy."});
    });
}

TEST_F(UserLogs, CommunicationListsTheNameInItsOwnColumn)
{
    withViewer([&](QWidget* form) {
        click(child<QRadioButton>(form, "optCommu"));
        click(child<QPushButton>(form, "cmdSearch"));
        auto* grid = child<QTableWidget>(form, "gridLog");
        // A failed ASSERT leaves only this lambda, not the test, which is enough to keep the row
        // access below from running on a shorter list.
        ASSERT_EQ(grid->rowCount(), 4);
        grid->setCurrentCell(1, 1); // row 0 is the administrator's own open session
        EXPECT_EQ(child<QLineEdit>(form, "txtUserID")->text(), "drreyes");
        EXPECT_EQ(child<QLineEdit>(form, "txtName")->text(), "REYES, MARIA SANTOS");
        // This session did begin at 08:30, but the communication list leaves the login box empty.
        EXPECT_EQ(child<QLineEdit>(form, "txtLogin")->text(), "");
        EXPECT_EQ(child<QPlainTextEdit>(form, "txtActivities")->toPlainText(), "LogIn:");
    });
}

TEST_F(UserLogs, EveryKeySearchesThenIsFilteredAndSelectsAhead)
{
    withViewer([&](QWidget* form) {
        click(child<QRadioButton>(form, "optAllDept"));
        auto* box = child<QLineEdit>(form, "txtSearch");
        auto* grid = child<QTableWidget>(form, "gridLog");
        // Sent key by key, since the filtering and the search both hang on the single key press.
        // Of the six keys, e, 1 and 0 survive.
        QTest::keyClicks(box, ",e?1'0");
        EXPECT_EQ(box->text(), "E10") << "a leading comma, ? and ' are dropped; letters in capitals";
        // The list holds the rows for "E1" (searched before the last key) and
        // the first row beginning "E10" is selected.
        EXPECT_EQ(grid->rowCount(), 4);
        EXPECT_EQ(grid->currentRow(), 0);
        QTest::keyClicks(box, "05");
        // The search runs on the text before the key: at the 5 the box still holds "E100", which
        // matches all four rows. A search with "E1005" would have left one row, and the selection
        // would be row 0 instead of 2.
        EXPECT_EQ(column(grid, 1), (QStringList{"E1001", "E1004", "E1005", "E1004"})) << "searched with E100";
        EXPECT_EQ(grid->currentRow(), 2) << "the first row beginning E1005";
    });
    // The searches set off by the keys add nothing to the action log.
    EXPECT_EQ(actionLog(), "Open User Logs;");
}

TEST_F(UserLogs, InUnifiedModeEachSectionIsAnOptionThatSwitchesTheSessionUntilTheViewerCloses)
{
    // The sonologist's own department (13) holds five sections; she works at ultrasound.
    ASSERT_TRUE(logIn("sono", "demo"));
    ModFunc::LoadRevenueCodes(&userDb());
    auto& s = session();
    s.gUnifiedSections = true;
    // The section is set before the viewer opens, because these four values are what it must put
    // back on closing.
    s.gSectionCode = "ULTRA";
    s.gSectionDeptId = "13";
    s.gSectionRevenueId = "US";
    s.gSectionNumber = "3";
    withViewer([&](QWidget* form) {
        QStringList shown;
        int mri = 0;
        for (int i = 1; i <= 10; ++i) {
            auto* option = child<QRadioButton>(form, QString("optDepartment_%1").arg(i));
            // Asks whether the option would show if the form did, which does not depend on the
            // form being on screen. Options without a section are hidden and skipped.
            if (!option->isVisibleTo(form))
                continue;
            shown << option->text();
            EXPECT_EQ(option->isChecked(), option->text() == "US") << "the current section is chosen";
            // Remembers the number of the MR option, so the click below does not rely on its place
            // in the row.
            mri = option->text() == "MR" ? i : mri;
        }
        EXPECT_EQ(shown, (QStringList{"MM", "MR", "NU", "US", "WC"}));
        click(child<QRadioButton>(form, QString("optDepartment_%1").arg(mri)));
        // The session changes at the click itself, before any search.
        EXPECT_EQ(session().gSectionRevenueId, "MR");
        EXPECT_EQ(session().gSectionCode, "MRI");
        // The search is then the MRI department's (13): the X-ray clerk is not in it.
        click(child<QPushButton>(form, "cmdSearch"));
        // E1005, left out when the section's department was 11, is listed now that it is 13.
        EXPECT_EQ(column(child<QTableWidget>(form, "gridLog"), 1), (QStringList{"E1001", "E1004", "E1005", "E1004"}));
        // Closing puts the section the viewer was opened in back.
        click(child<QPushButton>(form, "cmdClose"));
        // Checked inside the form too: the close button restores the section before display()
        // returns.
        EXPECT_EQ(session().gSectionCode, "ULTRA");
    });
    EXPECT_EQ(session().gSectionCode, "ULTRA");
    EXPECT_EQ(session().gSectionRevenueId, "US");
    EXPECT_EQ(session().gSectionNumber, "3");
    EXPECT_EQ(session().gSectionDeptId, "13");

    // However it closes.
    withViewer([&](QWidget* form) {
        for (int i = 1; i <= 10; ++i) {
            auto* option = child<QRadioButton>(form, QString("optDepartment_%1").arg(i));
            if (option->text() == "NU")
                click(option);
        }
        // Shows that the session really had moved to NU, so finding US afterwards means it was
        // restored without the close button.
        EXPECT_EQ(session().gSectionRevenueId, "NU");
    });
    EXPECT_EQ(session().gSectionRevenueId, "US");
}

TEST_F(UserLogs, PrintShowsTheReportAndCancelIsLogged)
{
    QString printed;
    ui_->onModal("frmReport", [&](QWidget*) {
        // The text is taken while the report form is open and kept for the checks after both forms
        // have ended.
        printed = reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    withViewer([&](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtSearch"), "E1004");
        click(child<QPushButton>(form, "cmdPrint"));
        click(child<QPushButton>(form, "cmdClose"));
    });
    EXPECT_EQ(ui_->modalCount("frmReport"), 1);
    EXPECT_TRUE(printed.contains("USER LOGS")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("REYES, MARIA SANTOS"));
    // Both of E1004's sessions today, at 08:30 and 07:00. SEARCH was not pressed before PRINT.
    EXPECT_TRUE(printed.contains("Sessions: 2"));
    EXPECT_FALSE(printed.contains("ADMINISTRATOR"));
    EXPECT_EQ(actionLog(), "Open User Logs;Click print User Logs; Cancel;");
}

// The second viewer, opened from the first: by employee code and user text
// over date pickers set to the server's day, searched at load and on Enter.
TEST_F(UserLogs, SecondViewerSearchesByEmployeeCodeAndUserOverItsDatePickers)
{
    // Without this flag the test would pass with none of its inner checks run if the second viewer
    // never opened.
    bool opened = false;
    ui_->onModal("frmUserLogs2", [&](QWidget* form) {
        opened = true;
        auto* grid = child<QTableWidget>(form, "gridLog");
        EXPECT_EQ(child<QDateEdit>(form, "dtStartDate")->date(), QDate(2026, 12, 12));
        EXPECT_EQ(child<QDateEdit>(form, "DTEndDate")->date(), QDate(2026, 12, 12));
        // Column 1 holds the user name here, not the employee code as in the first viewer. The
        // sonologist of department 13 is included, so the list is not held to the current section.
        EXPECT_EQ(column(grid, 1), (QStringList{"admin", "drreyes", "sono", "drreyes"})) << "searched at load";
        EXPECT_TRUE(grid->isColumnHidden(0));
        EXPECT_TRUE(grid->isEnabled());
        // The employee code, with Enter.
        auto* code = child<QLineEdit>(form, "txtEmployeeCode");
        typeInto(code, "E1004");
        QTest::keyClick(code, Qt::Key_Return);
        EXPECT_EQ(column(grid, 1), (QStringList{"drreyes", "drreyes"}));
        EXPECT_EQ(column(grid, 2), (QStringList{"REYES, MARIA SANTOS", "REYES, MARIA SANTOS"}));
        // Details follow the current row, read by its sequence.
        grid->setCurrentCell(1, 1);
        EXPECT_EQ(child<QLineEdit>(form, "txtUserID")->text(), "drreyes");
        EXPECT_EQ(child<QLineEdit>(form, "txtName")->text(), "REYES, MARIA SANTOS");
        EXPECT_EQ(child<QLineEdit>(form, "txtLogin")->text(), "12/12/2026 07:00:00");
        EXPECT_EQ(child<QLineEdit>(form, "txtLogout")->text(), "12/12/2026 08:00:00");
        EXPECT_EQ(child<QPlainTextEdit>(form, "txtActivities")->toPlainText(),
                  "LogIn:Open Patients Requests; Exit program;");
        // Typing empties the details.
        QTest::keyClicks(code, "0");
        // Otherwise the boxes would go on describing a session that no longer fits the text being
        // typed.
        EXPECT_EQ(child<QLineEdit>(form, "txtUserID")->text(), "");
        // The user text over yesterday too; nothing found disables the list.
        code->clear();
        child<QDateEdit>(form, "dtStartDate")->setDate(QDate(2026, 12, 11));
        auto* user = child<QLineEdit>(form, "txtSearch");
        typeInto(user, "xray");
        QTest::keyClick(user, Qt::Key_Return);
        EXPECT_EQ(column(grid, 1), QStringList{"xray"});
        typeInto(user, "nobody");
        click(child<QPushButton>(form, "cmdSearch"));
        EXPECT_EQ(grid->rowCount(), 0);
        EXPECT_FALSE(grid->isEnabled());
        click(child<QPushButton>(form, "cmdClose"));
        return 0;
    });
    // The handler for the second viewer is already registered, so this click runs it nested inside
    // the first one.
    withViewer([&](QWidget* form) { click(child<QPushButton>(form, "cmdUserLogs2")); });
    EXPECT_TRUE(opened);
    // One opening entry per viewer, and one Cancel from the second viewer's close button; the
    // first viewer ends without its button and logs none.
    EXPECT_EQ(actionLog(), "Open User Logs;Open User Logs; Cancel;");
}

// PRINT shows the printing options; each option prints its own sessions or
// is refused with its own message.
TEST_F(UserLogs, SecondViewerPrintsThroughItsOptionsWithTheirRefusals)
{
    QStringList printed;
    ui_->onModal("frmReport", [&](QWidget*) {
        printed << reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    ui_->onModal("frmUserLogs2", [&](QWidget* form) {
        auto* options = child<QGroupBox>(form, "fraPrint");
        auto* grid = child<QTableWidget>(form, "gridLog");
        EXPECT_FALSE(options->isVisibleTo(form));
        // One full pass through PRINT: open the options, choose one, confirm. The options must
        // close again after a refusal too, or the next pass would not start from the same state.
        const auto print = [&](const char* option) {
            click(child<QPushButton>(form, "cmdPrint"));
            EXPECT_TRUE(options->isVisibleTo(form));
            click(child<QRadioButton>(form, option));
            click(child<QPushButton>(form, "cmdPrintOptions"));
            EXPECT_FALSE(options->isVisibleTo(form)) << option;
        };
        // Refusals: no row chosen, no user typed.
        print("optPrintSelected");
        print("optPrintUser");
        EXPECT_EQ(ui_->messages(), (QStringList{"Cannot Print Your Request because you did not choose any user.",
                                                "Cannot Print Your Request because the User ID is blank."}));
        EXPECT_TRUE(printed.isEmpty());
        // The selected session; the typed user's sessions on every day; every session.
        grid->setCurrentCell(2, 1); // sono
        print("optPrintSelected");
        typeInto(child<QLineEdit>(form, "txtSearch"), "xray");
        print("optPrintUser");
        print("optPrintAll");
        return 0;
    });
    frmUserLogs2::display();
    // Stops the test here if a report is missing, as the indexes below would run past the list.
    ASSERT_EQ(printed.size(), 3);
    EXPECT_TRUE(printed[0].contains("Sessions: 1")) << printed[0].toStdString();
    EXPECT_TRUE(printed[0].contains("sono"));
    EXPECT_TRUE(printed[1].contains("Sessions: 1")) << printed[1].toStdString();
    EXPECT_TRUE(printed[1].contains("xray")) << "yesterday's session too";
    // The administrator's session plus the four from SetUp, yesterday's included, although the
    // date pickers stand at today.
    EXPECT_TRUE(printed[2].contains("Sessions: 5")) << printed[2].toStdString();
    // Five presses of PRINT give five "Print User Logs" entries, but only the last three are
    // followed by "Click print User Logs": the two refusals log no printing.
    EXPECT_EQ(actionLog(), "Open User Logs; Print User Logs; Print User Logs; Print User Logs;Click print User Logs;"
                           " Print User Logs;Click print User Logs; Print User Logs;Click print User Logs;");
}

// Pictures of both viewers for a person to look at; taken only when
// TALVIR_SCREENSHOT_DIR names a folder.
TEST_F(UserLogs, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    // Registered first because the click at the end of the first viewer's work opens this form. A
    // row is selected and the printing options are left open so that both appear in the picture.
    ui_->onModal("frmUserLogs2", [&](QWidget* form) {
        child<QTableWidget>(form, "gridLog")->setCurrentCell(1, 1);
        click(child<QPushButton>(form, "cmdPrint"));
        settleForGrab();
        form->grab().save(dir + "/userlogs-02-second-viewer.png");
        return 0;
    });
    withViewer([&](QWidget* form) {
        click(child<QRadioButton>(form, "optAllDept"));
        click(child<QPushButton>(form, "cmdSearch"));
        settleForGrab();
        form->grab().save(dir + "/userlogs-01-first-viewer.png");
        click(child<QPushButton>(form, "cmdUserLogs2"));
    });
}

} // namespace
