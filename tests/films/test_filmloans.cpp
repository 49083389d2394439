/*
 * Exercises the lending and returning of film folders, from the stored procedures that keep the
 * loans up through the films functions, the status form and the two printed reports. The fixture's
 * helpers call the procedures directly, while later tests save through films::saveLoan or drive a
 * form. Days out are counted against the fixed clock, so tests that check them set it before
 * writing and again before reading. A form blocks while it is open, so its handler has to be
 * registered with onModal before the call that opens it.
 */
#include "common/modfunc_reports.h"
#include "films/filmloans.h"
#include "films/filmroom.h"
#include "films/frmfilmreports.h"
#include "films/screens.h"
#include "films_fixture.h"
#include "platform/base/clock.h"
#include "platform/base/failure.h"
#include "platform/reports/render.h"
#include "platform/ui/screens.h"
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

// The expected lists rest on the seeded requests: 1001 and 1002 lie in one X-ray folder of SANTOS,
// JUAN PEREZ, 1004 is an X-ray request of REYES, ANA, and 1003 belongs to another section. A
// change to that seed changes the results below.
class FilmLoans : public FilmsFixture {
  protected:
    // Loans and returns share one procedure, and the second argument tells them apart: "0" lends,
    // "1" takes back. The folder is a list of request numbers joined by bars, as in "1005|1002". A
    // refusal comes out of here as a Failure for the test to catch.
    void lend(const QString& request, const QString& borrower, bool byFolder = false, const QString& folder = {})
    {
        db().call("RADIOLOGY..spRadio_SaveBorrowedFilm1",
                  {"XR", "0", request, borrower, "WARD 3", "E1001", "DR001", byFolder ? "1" : "0", folder});
    }
    // Leaves out the folder flag and list, because the procedure finds the open loan from the
    // request number alone, even when that exam went out as part of a whole folder.
    void giveBack(const QString& request, const QString& returner = "NURSE CRUZ")
    {
        db().call("RADIOLOGY..spRadio_SaveBorrowedFilm1", {"XR", "1", request, returner, "", "E1001", ""});
    }
    // Request number, borrower and due of each loan the status list gives.
    QStringList status(const QString& mode = "1", const QString& criteria = {})
    {
        // The mode chooses what the criteria are matched against: 1 anything, 2 the borrower, 3
        // the patient, 4 the request number. The due text is either a number of days out or "R"
        // for a returned loan.
        QStringList rows;
        for (const auto& r : db().call("RADIOLOGY..spRadio_BorrowedFilmStatus", {"XR", mode, criteria}))
            rows << r.text("RequestNum") + " " + r.text("BorrowedBy") + " " + r.text("due");
        return rows;
    }
    // Gives the exams of the folder that holds the request, with a star on those that went out
    // with that request's own loan. The order is the procedure's and is compared exactly.
    QStringList marks(const QString& request)
    {
        QStringList rows;
        for (const auto& r : db().call("RADIOLOGY..spRadio_GetExamsPerFolder", {request, "XR"}))
            rows << r.text("RequestNum") + (r.text("Mark") == "Y" ? "*" : "");
        return rows;
    }
};

TEST_F(FilmLoans, AFolderIsLentOnceAndComesBackOnce)
{
    Clock::fix(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    lend("1001", "DR. REYES, JOSE");
    EXPECT_EQ(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1001"}).first().text("BorrowedBy"),
              "DR. REYES, JOSE");
    EXPECT_TRUE(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1002"}).empty());
    // Lent again while out: refused with the reason.
    try {
        lend("1001", "DR. OTHER");
        ADD_FAILURE() << "lent twice";
    } catch (const Failure& e) {
        // The advice names the present borrower, so matching it proves that the open loan caused
        // the refusal and not some other failure.
        EXPECT_TRUE(e.advice().contains("already lent to DR. REYES, JOSE")) << e.advice().toStdString();
    }
    // A request of another section or of nobody is not lent.
    EXPECT_THROW(lend("1003", "DR. X"), Failure);
    EXPECT_THROW(giveBack("1002"), Failure); // not out

    giveBack("1001");
    EXPECT_TRUE(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1001"}).empty());
    EXPECT_THROW(giveBack("1001"), Failure);
    lend("1001", "DR. OTHER"); // back in the folder, it can go out again
    // A return closes the loan but keeps its row, so the two loans of 1001 leave two rows, and the
    // refused calls in between added none.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioBorrowedFilms").toInt(), 2);
}

TEST_F(FilmLoans, AWholeFolderLoanTakesTheMarkedExamsOnly)
{
    // Puts a third exam into the folder of 1001 and 1002, so that one can stay unmarked while two
    // go out.
    givenRequest("1005", "XR", "H0001", "A100", "C103X", "XR010", "SKULL SERIES", "2026-03-05 08:00:00");
    lend("1002", "DR. REYES", true, "1005|1002");
    EXPECT_EQ(marks("1002"), QStringList({"1005*", "1002*", "1001"}));
    EXPECT_EQ(marks("1001"), QStringList({"1005", "1002", "1001"})); // no loan of its own
    // Every exam of the loan is out; the unmarked one is not.
    EXPECT_FALSE(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1005"}).empty());
    EXPECT_TRUE(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1001"}).empty());
    // 1005 went out only as part of the loan made under 1002, yet it cannot be lent a second time
    // by itself.
    EXPECT_THROW(lend("1005", "DR. X"), Failure);
    // An exam of another patient cannot ride in this folder.
    EXPECT_THROW(lend("1001", "DR. X", true, "1001|1004"), Failure);
    EXPECT_EQ(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1002"}).first().text("byfolder"), "1");
    // Returned through any of its exams, the whole loan comes back; the
    // folder still shows what went with it.
    giveBack("1005");
    EXPECT_TRUE(db().call("RADIOLOGY..spRadio_LoadBorrowedFilm", {"XR", "1002"}).empty());
    EXPECT_EQ(marks("1002"), QStringList({"1005*", "1002*", "1001"}));
}

TEST_F(FilmLoans, TheStatusListShowsReturnedOpenAndDueLoans)
{
    Clock::fix(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    lend("1001", "DR. REYES");
    lend("1004", "DR. GARCIA");
    Clock::fix(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    lend("1002", "NURSE LIM");
    giveBack("1004");
    // Days are counted by calendar date, not by full 24 hours. At 08:00 on 4 March the loan of 1
    // March 09:00 is an hour short of three days old and still reads 3, and the one of 2 March
    // reads 2.
    Clock::fix(QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
    // Returned "R"; out three days; out two days.
    EXPECT_EQ(status(), QStringList({"1002 NURSE LIM 2", "1001 DR. REYES 3", "1004 DR. GARCIA R"}));
    EXPECT_EQ(status("2", "dr. r"), QStringList({"1001 DR. REYES 3"}));
    // The patient search ignores case and does not look at borrowers: "reyes, ana" finds 1004,
    // lent to DR. GARCIA, and not 1001, lent to DR. REYES.
    EXPECT_EQ(status("3", "reyes, ana"), QStringList({"1004 DR. GARCIA R"}));
    EXPECT_EQ(status("4", "1001"), QStringList({"1001 DR. REYES 3"}));
    EXPECT_EQ(status("1", "NURSE"), QStringList({"1002 NURSE LIM 2"}));
    EXPECT_TRUE(status("2", "nobody").isEmpty());
    // Returned more than 30 days ago, a loan leaves the opening list.
    Clock::fix(QDateTime(QDate(2026, 4, 5), QTime(8, 0)));
    // The 30 days apply to returned loans alone. 1004 came back on 2 March, 34 days before, and
    // drops out, while 1001 has been out for 35 days and stays because it is still open.
    EXPECT_EQ(status().last(), "1001 DR. REYES 35");
    EXPECT_EQ(status().size(), 2);
    const auto row = db().call("RADIOLOGY..spRadio_BorrowedFilmStatus", {"XR", "4", "1001"}).first();
    EXPECT_EQ(row.text("PatientName"), "SANTOS, JUAN PEREZ");
    // The column called Status carries the patient's film file number, which the status form shows
    // after "File No. :". Whether the loan is open is told by the due column instead.
    EXPECT_EQ(row.text("Status"), "X-0042");
    EXPECT_EQ(row.text("USER"), "TEST, CLERK");
}

} // namespace

namespace {

TEST(LoanRules, TheStateOfALoanFollowsItsAge)
{
    // The due text becomes a state by its value: 2 is still UnReturned and 2.5 is already Due, so
    // a fraction must not be cut off before the comparison. Text that is neither "R" nor a number
    // gives no state.
    const std::pair<const char*, const char*> cases[] = {
        {"R", "Returned"}, {"0", "UnReturned"}, {"2", "UnReturned"}, {"2.5", "Due"}, {"3", "Due"}, {"x", "none"},
    };
    for (const auto& [due, state] : cases) {
        const auto s = films::loanState(due);
        EXPECT_EQ(s ? films::loanStateKey(*s) : QString("none"), state) << due;
    }
    // Field names are matched with their exact case, and whatever is not recognised falls back to
    // mode 1, the search by anything. That is why "borrower" gives 1 while "Borrower" gives 2.
    for (const auto& [field, mode] : std::vector<std::pair<QString, QString>>{
             {"Borrower", "2"}, {"PatientName", "3"}, {"RequestNum", "4"}, {"", "1"}, {"borrower", "1"}})
        EXPECT_EQ(films::statusSearchMode(field), mode) << field.toStdString();
}

TEST(LoanRules, TheLastMarkedExamStandsForAWholeFolderLoan)
{
    const std::vector<std::pair<QString, bool>> rows{{"1005", true}, {"1002", false}, {"1001 ", true}};
    // Without the whole-folder flag the marks are ignored: the typed number is trimmed and stands
    // alone, even though 1005 and 1001 are marked.
    auto keys = films::loanKeys(" 1002 ", false, rows);
    EXPECT_EQ(keys.requestNum, "1002");
    EXPECT_TRUE(keys.folder.isEmpty());
    // With the flag set, the marked rows form the folder in their order, trimmed, and the last of
    // them becomes the request number. The typed 1002 is unmarked, so it gives way to 1001.
    keys = films::loanKeys("1002", true, rows);
    EXPECT_EQ(keys.requestNum, "1001");
    EXPECT_EQ(keys.folder, QStringList({"1005", "1001"}));
    // With no exam marked there is nothing to take the key from, so the typed number is kept and
    // the folder stays empty, as for a single loan.
    keys = films::loanKeys("1002", true, {{"1005", false}});
    EXPECT_EQ(keys.requestNum, "1002");
    EXPECT_TRUE(keys.folder.isEmpty());
}

TEST_F(FilmLoans, ASavedLoanWritesTheUpdateLogAndARefusedOneNothing)
{
    session().gLoginID = true;
    session().gApproverCode = "E2002";
    // The fields are filled by position. The first flag is false for a loan and true for a return,
    // which also decides the remark in the update log. The spaces around DR001 are there to show
    // that the code is trimmed on saving.
    films::LoanEntry lend{false, "1001", "DR. O'NEIL", "WARD 3", " DR001 ", false, {}, "E2002"};
    films::saveLoan(db(), "XR", lend, "A100");
    EXPECT_EQ(db().scalar("SELECT BorrowedBy FROM RADIOLOGY..tbRadioBorrowedFilms").toString(), "DR. O'NEIL");
    EXPECT_EQ(db().scalar("SELECT BorrowerCode FROM RADIOLOGY..tbRadioBorrowedFilms").toString(), "DR001");
    EXPECT_THROW(films::saveLoan(db(), "XR", lend, "A100"), Failure);
    films::LoanEntry back{true, "1001", "NURSE CRUZ", {}, {}, false, {}, "E2002"};
    films::saveLoan(db(), "XR", back, "A100");
    // Three saves were tried and the second was refused because 1001 was still out, so exactly two
    // log rows, in the order they were written, show that the refusal left none.
    const auto log = db().query("SELECT UserID, Remarks FROM BUILD_FILE..tbLogUserUpdate ORDER BY LogID");
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].text("Remarks"), "SAVE BORROWED FILM; IDNUM:A100");
    EXPECT_EQ(log[1].text("Remarks"), "SAVE RETURNED FILM; IDNUM:A100");
    EXPECT_EQ(log[1].text("UserID"), "E2002");
}

TEST_F(FilmLoans, TheStatusFormListsSearchesAndShowsALoansFolder)
{
    Clock::fix(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    lend("1002", "DR. REYES", true, "1002|1001");
    lend("1004", "DR. GARCIA");
    Clock::fix(QDateTime(QDate(2026, 3, 3), QTime(9, 0)));
    giveBack("1004");
    ui_->onModal("frmBorrowedFilmStatus", [&](QWidget* form) -> int {
        auto* list = child<QTreeWidget>(form, "lvwBorrowed");
        EXPECT_EQ(list->headerItem()->text(5), "Borrowed By");
        // Three exams were lent but there are two rows, because a whole-folder loan is listed
        // once, under the request it was made with.
        EXPECT_EQ(list->topLevelItemCount(), 2);
        // A failed EXPECT does not stop the handler, and ASSERT cannot be used in a function that
        // returns a value. Leaving here keeps the lines below from using a row that does not
        // exist.
        if (list->topLevelItemCount() != 2)
            return 0;
        EXPECT_EQ(list->topLevelItem(0)->text(0), "1002");
        EXPECT_EQ(list->topLevelItem(0)->text(6), "03/01/2026 09:00 AM");
        EXPECT_EQ(list->topLevelItem(1)->text(9), "03/03/2026 09:00 AM");
        EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull());
        EXPECT_TRUE(child<QGroupBox>(form, "fmeBorrowedFilm")->isHidden());

        // By borrower; the empty field searches by anything.
        child<QComboBox>(form, "cmbSearch")->setCurrentText("Borrower");
        typeInto(child<QLineEdit>(form, "txtSearch"), "dr. g");
        pressKey(child<QLineEdit>(form, "txtSearch"), Qt::Key_Return);
        EXPECT_EQ(list->topLevelItemCount(), 1);
        if (list->topLevelItemCount() != 1)
            return 0;
        EXPECT_EQ(list->topLevelItem(0)->text(10), "TEST, CLERK");
        child<QComboBox>(form, "cmbSearch")->setCurrentIndex(0);
        typeInto(child<QLineEdit>(form, "txtSearch"), "nobody");
        pressKey(child<QLineEdit>(form, "txtSearch"), Qt::Key_Return);
        EXPECT_EQ(list->topLevelItemCount(), 0);
        pressKey(list, Qt::Key_Return); // nothing to open
        EXPECT_TRUE(child<QGroupBox>(form, "fmeBorrowedFilm")->isHidden());

        // The details of the whole-folder loan, and its folder.
        typeInto(child<QLineEdit>(form, "txtSearch"), "1002");
        pressKey(child<QLineEdit>(form, "txtSearch"), Qt::Key_Return);
        list->setCurrentItem(list->topLevelItem(0));
        // Enter in the list opens the current row, so a row is made current first. In the empty
        // list above the same key leaves the details hidden.
        pressKey(list, Qt::Key_Return);
        EXPECT_FALSE(child<QGroupBox>(form, "fmeBorrowedFilm")->isHidden());
        EXPECT_EQ(child<QLineEdit>(form, "txtPatientName")->text(), "SANTOS, JUAN PEREZ");
        EXPECT_EQ(child<QLabel>(form, "lblFileNumber")->text(), "File No. : X-0042");
        auto* folder = child<QTableWidget>(form, "grdFolder");
        EXPECT_EQ(folder->rowCount(), 2);
        if (folder->rowCount() != 2)
            return 0;
        EXPECT_EQ(folder->item(0, 6)->text(), "Y");
        EXPECT_EQ(folder->item(1, 6)->text(), "Y");
        EXPECT_FALSE(folder->item(0, 0)->icon().isNull());
        click(child<QPushButton>(form, "cmdView"));
        click(child<QPushButton>(form, "cmdBack"));
        click(child<QPushButton>(form, "cmdClose"));
        EXPECT_TRUE(child<QGroupBox>(form, "fmeBorrowedFilm")->isHidden());
        click(child<QPushButton>(form, "cmdCloseA"));
        return result(form);
    });
    // The screen is opened by its name, so the names have to be registered before openScreen is
    // called.
    registerFilmsScreens();
    ui::openScreen("frmBorrowedFilmStatus");
    // The whole log is compared, which also shows that searching and opening a loan's details
    // leave no phrase in it.
    EXPECT_EQ(actionLog(), "Open Borrowed Films Status; Click View Folder; Close Folder; Exit Borrowed Films Status; ");
}

// Loans written before names were kept as typed hold backquotes for
// apostrophes; new ones keep the apostrophes. Both read, and are found, as typed.
TEST_F(FilmLoans, ApostrophesOfOldAndNewLoansReadAndAreFoundAsTyped)
{
    // The hospital and the section's name are needed by the report printed at the end, not by the
    // loans themselves.
    givenHospital("TALVIR GENERAL HOSPITAL", "123 Rizal Avenue", "ANY");
    db().exec("INSERT INTO RADIOLOGY..tbRadiologyRevenues (RevenueID, SectionName) VALUES ('XR', 'X-RAY')");
    Clock::fix(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    // Goes straight to the procedure with backquotes in the names, to stand for a loan of the
    // older kind. The loan after it goes through saveLoan and holds real apostrophes.
    db().call("RADIOLOGY..spRadio_SaveBorrowedFilm1",
              {"XR", "0", "1004", "DR. O`NEIL", "O`DONNELL WING", "E1001", "", "0", ""});
    Clock::fix(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    films::LoanEntry lend{false, "1001", "DR. O'NEAL", "O'DONNELL WING", "", false, {}, "E1001"};
    films::saveLoan(db(), "XR", lend, "A100");
    EXPECT_EQ(db().scalar("SELECT BorrowedBy FROM RADIOLOGY..tbRadioBorrowedFilms WHERE RequestNum = '1001'"),
              "DR. O'NEAL");

    Clock::fix(QDateTime(QDate(2026, 3, 3), QTime(9, 0)));
    EXPECT_EQ(status("2", "dr. o'ne"), QStringList({"1001 DR. O'NEAL 1", "1004 DR. O'NEIL 2"}));
    // One more letter tells the two borrowers apart, and the hit is the loan stored with a
    // backquote, so the match is made on the name as it reads and not as it is stored.
    EXPECT_EQ(status("1", "DR. O'NEI"), QStringList({"1004 DR. O'NEIL 2"}));
    EXPECT_EQ(status("2", "DR. O`NEA"), QStringList()) << "a backquote typed is a backquote";
    const auto old = films::loadOpenLoan(db(), "XR", "1004");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->borrowedBy, "DR. O'NEIL");
    EXPECT_EQ(old->location, "O'DONNELL WING");

    // The lending report shows the old loan as typed, under one heading with the new.
    QString printed;
    ui_->onModal("frmReport", [&](QWidget*) {
        printed = reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    frmBorrowReport borrow;
    click(child<QRadioButton>(&borrow, "optSort_5")); // Location
    EXPECT_EQ(borrow.sortCode(), "F");
    click(child<QPushButton>(&borrow, "cmdView"));
    EXPECT_TRUE(printed.contains("DR. O'NEIL")) << printed.toStdString();
    EXPECT_FALSE(printed.contains(u'`'));
}

TEST_F(FilmLoans, TheLendingReportsArrangeTheLoansByTheChosenKey)
{
    givenHospital("TALVIR GENERAL HOSPITAL", "123 Rizal Avenue", "ANY");
    db().exec("INSERT INTO RADIOLOGY..tbRadiologyRevenues (RevenueID, SectionName) VALUES ('XR', 'X-RAY')");
    Clock::fix(QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    // The two loans are chosen so that the sort orders disagree. By patient, REYES with 1004 comes
    // before SANTOS with 1001; by borrower, DR. ABAD with 1001 comes before DR. ZAMORA with 1004.
    // A sort button without effect would therefore fail one of the checks.
    lend("1004", "DR. ZAMORA");
    Clock::fix(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    lend("1001", "DR. ABAD");
    QString printed;
    ui_->onModal("frmReport", [&](QWidget* viewer) {
        printed = reports::plainText(ModFunc::gReport->document());
        EXPECT_EQ(viewer->windowTitle(), "Borrowed Films Report");
        return 0;
    });
    frmBorrowReport borrow;
    EXPECT_EQ(borrow.sortCode(), "A");
    click(child<QPushButton>(&borrow, "cmdView"));
    EXPECT_TRUE(printed.contains("BORROWED FILMS")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("X-RAY"));
    // By patient name: REYES before SANTOS, each under its own heading.
    EXPECT_LT(printed.indexOf("REYES, ANA"), printed.indexOf("SANTOS, JUAN PEREZ"));
    EXPECT_TRUE(printed.contains("Folders out: 2"));
    click(child<QRadioButton>(&borrow, "optSort_3")); // Borrower
    // The sort code is the letter at the button's number counted from A as 0: button 3 gives D, 5
    // gives F and 9 gives J.
    EXPECT_EQ(borrow.sortCode(), "D");
    click(child<QPushButton>(&borrow, "cmdView"));
    EXPECT_LT(printed.indexOf("DR. ABAD"), printed.indexOf("DR. ZAMORA"));

    giveBack("1001", "NURSE CRUZ");
    // Registered anew because the handler above insists on the lending report's window title, and
    // the next viewer shows the report of returns.
    ui_->onModal("frmReport", [&](QWidget*) {
        printed = reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    frmReturnReport returned;
    click(child<QRadioButton>(&returned, "optSort_9"));
    EXPECT_EQ(returned.sortCode(), "J");
    click(child<QPushButton>(&returned, "cmdView"));
    EXPECT_TRUE(printed.contains("RETURNED FILMS")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("NURSE CRUZ"));
    EXPECT_FALSE(printed.contains("DR. ZAMORA")); // still out
    EXPECT_TRUE(printed.contains("Folders returned: 1"));
    EXPECT_EQ(ui_->modalCount("frmReport"), 3);
}

} // namespace

namespace {

class FilmDemo : public DbFixture {};

TEST_F(FilmDemo, TheDemoDepartmentHasFilmsAndLoansToShow)
{
    loadDemo();
    const QString xr = "XR";
    std::vector<films::LoanStatusRow> rows = films::loanStatus(db(), xr, "1", "");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(films::loanState(rows[0].due), films::LoanState::Due);
    EXPECT_EQ(films::loanState(rows[1].due), films::LoanState::Returned);
    // Taking the lowest request number keeps the test free of any number fixed in the demo data.
    const QString request = db().scalar("SELECT MIN(RequestNum) FROM RADIOLOGY..tbXRRequest").toString();
    // The variable hides the namespace of the same name for plain use, but a name before :: is
    // looked up among namespaces and types only, so films::loadFilmRoomRow below still compiles.
    // The film room functions know X-ray as "2", where the loans use "XR".
    const auto films = films::loadFilmRequest(db(), "2", request);
    ASSERT_TRUE(films);
    EXPECT_EQ(*films->films[0], 1);
    const auto row = films::loadFilmRoomRow(db(), "2", request);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->receivedBy, "ROSARIO DELA CRUZ");
    EXPECT_EQ(*row->waste[4], 1);
}

} // namespace
