/*
 * Checks how films used, wasted, kept in inventory and released are stored per request, first
 * through the films functions and then through the dialogs. The count dialogs are shared
 * instances: a test registers a modal handler, sets the request number and calls showDialog, and
 * the handler types counts and clicks Save or Close while the form is open. The results are then
 * read from the dialog and from the database. Site and section in the session decide which rows
 * the grid offers and whether stock lines are posted, so they are set before the dialog is shown.
 */
#include "films/filmcountgrid.h"
#include "films/filmroom.h"
#include "films/frmfilminventory.h"
#include "films/frmfilmsreleased.h"
#include "films/frmfilmsusedentry.h"
#include "films_fixture.h"
#include "platform/base/clock.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>

using namespace talvir;
using namespace talvir::test;

namespace {

class FilmRoom : public FilmsFixture {
  protected:
    // Rows are counted from 1 here, so that a row matches the film's number, and from 0 in the
    // grid. The text goes into one entry box that serves whichever cell is current, so the cell
    // must be chosen first. Row 7 with "3" ends up as element 6 of the counts.
    static void typeCount(QWidget* form, int row, int column, const QString& text)
    {
        child<QTableWidget>(form, "grdTable")->setCurrentCell(row - 1, column);
        typeInto(child<QLineEdit>(form, "txtEntry"), text);
    }
    // Takes the same row numbers from 1 as typeCount. Column 2 holds the count in the used and
    // wasted dialogs, and the inventory adds the spoiled films in column 3.
    static QString cell(QWidget* form, int row, int column = 2)
    {
        return child<QTableWidget>(form, "grdTable")->item(row - 1, column)->text();
    }
    static QString text(QWidget* form, const char* label) { return child<QLabel>(form, label)->text(); }

    // The stock card's lines of a request: film code, quantity, kind, mark, user.
    QStringList stockLines(const QString& request)
    {
        // The mark follows the kind without a space, so a reversal stands out: "1 1 CS* E1001" is
        // film 1, quantity 1, kind CS, marked with a star, by user E1001.
        QStringList lines;
        for (const auto& r : db().query("SELECT * FROM INVENTORY..tbInvStockCard WHERE RequestNum = ? ORDER BY "
                                        "StockCardID",
                                        {request}))
            lines << QStringLiteral("%1 %2 %3%4 %5")
                         .arg(r.text("ItemID"))
                         .arg(r.toDouble("Quantity"))
                         .arg(r.text("StockKind"), r.text("Mark"), r.text("EmployeeID"));
        return lines;
    }
};

// Films past the end of the list stay at 0, so counts({2, 0, 1}) means two of film 1 and one of
// film 3. The list must not be longer than FilmCounts, and its values must fit 16 bits.
films::FilmCounts counts(std::initializer_list<int> values)
{
    films::FilmCounts c{};
    int i = 0;
    for (int v : values)
        c[static_cast<size_t>(i++)] = static_cast<qint16>(v);
    return c;
}

TEST_F(FilmRoom, FilmsUsedAreStoredPerRequestOfTheSectionOnly)
{
    // There are two levels of nothing: a known request without counts gives a result whose entries
    // are empty, while an unknown request gives no result at all. An empty entry is not the same
    // as 0.
    EXPECT_FALSE(films::loadFilmsUsed(db(), "1001", "XR")->at(0)); // none entered yet
    EXPECT_FALSE(films::loadFilmsUsed(db(), "9999", "XR"));
    // The header reads the request and its patient alone: it answers before
    // the film room has a row of the request, and makes none.
    const auto header = films::loadFilmRequest(db(), "2", "1001");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->lastName, "SANTOS");
    EXPECT_FALSE(header->films[0]);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioRequestFilms WHERE RequestNum = '1001'").toInt(), 0);
    // Saving writes the whole set, so the films not named become 0 and no longer count as
    // unentered, which the check on the eighth film below shows. Passing std::nullopt saves the
    // counts without any stock posting.
    films::saveFilmsUsed(db(), "2", "1001", counts({2, 0, 1}), std::nullopt);
    const auto request = films::loadFilmRequest(db(), "2", "1001");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->lastName, "SANTOS");
    EXPECT_EQ(request->code, "XR001");
    EXPECT_EQ(request->description, "CHEST PA");
    EXPECT_EQ(*request->films[0], 2);
    EXPECT_EQ(*request->films[2], 1);
    EXPECT_EQ(*films::loadFilmsUsed(db(), "1001", "XR")->at(7), 0);

    // A CT request is not an X-ray one; nothing is kept for it there.
    EXPECT_FALSE(films::loadFilmRequest(db(), "2", "1003"));
    EXPECT_THROW(films::saveFilmsUsed(db(), "2", "1003", counts({1}), std::nullopt), std::exception);
    EXPECT_THROW(films::saveFilmsUsed(db(), "2", "9999", counts({1}), std::nullopt), std::exception);
    EXPECT_TRUE(usedFilm("CT", "1003", 1).isNull());
    // The procedures take only counts that fit, and no count below 0.
    EXPECT_THROW(db().call("RADIOLOGY..spRadio_UpdateFilmsUsed",
                           {"2", "1001", " 40000", " 0", " 0", " 0", " 0", " 0", " 0", " 0"}),
                 std::exception);
    // The 40000 above is beyond 32767, the most a 16-bit count holds. Here one negative count
    // among eight is enough to refuse the call.
    EXPECT_THROW(db().call("RADIOLOGY..spRadio_UpdateFilmsUsed",
                           {"2", "1001", " 0", "-1", " 0", " 0", " 0", " 0", " 0", " 0"}),
                 std::exception);
    EXPECT_THROW(db().call("RADIOLOGY..spRadio_UpdateFilmsWasted",
                           {"2", "1001", "-2", " 0", " 0", " 0", " 0", " 0", " 0", " 0", "E1001"}),
                 std::exception);
    // This procedure takes seven counts in a row and then text arguments. The -1 sits apart as the
    // very last argument and is refused too.
    EXPECT_THROW(db().call("RADIOLOGY..spRadio_UpdateFilmsUsed_Waste", {"2", "1001", "XR001", " 0", " 0", " 0", " 0",
                                                                         " 0", " 0", " 0", "", "E1001", "", "", "",
                                                                         "-1"}),
                 std::exception);
    // The refused calls carried 0 or 40000 for film 1, so finding the 2 saved earlier shows that a
    // refused call changes nothing.
    EXPECT_EQ(usedFilm("XR", "1001", 1).toInt(), 2);
    EXPECT_EQ(usedFilm("XR", "1001", 2).toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioRequestFilms WHERE RequestNum = '1001'").toInt(), 0)
        << "no spoiled films written";
}

TEST_F(FilmRoom, StockPostingsKeepARunningTotalPerRequestAndFilm)
{
    // Filled by position: the stock kind, the hospital and admission numbers, the reference that
    // appears as RefNum on the card, and the user the lines are written under.
    const films::StockPosting used{QString(films::kUsedStock), "H0001", "A100", "C100X", "E1001"};
    films::saveFilmsUsed(db(), "2", "1001", counts({2, 0, 0, 0, 1}), used);
    EXPECT_EQ(stockLines("1001"), QStringList({"1 2 CS E1001", "5 1 CS E1001"}));
    // The same films again post nothing; fewer films post a reversal, more an issue.
    films::saveFilmsUsed(db(), "2", "1001", counts({2, 0, 0, 0, 1}), used);
    films::saveFilmsUsed(db(), "2", "1001", counts({1, 0, 0, 0, 3}), used);
    // Lines hold the difference from the total posted so far. Film 1 went from 2 to 1 and gets a
    // starred line of 1; film 5 went from 1 to 3 and gets a line of 2. Quantities stay positive,
    // and the star alone marks the direction.
    EXPECT_EQ(stockLines("1001"), QStringList({"1 2 CS E1001", "5 1 CS E1001", "1 1 CS* E1001", "5 2 CS E1001"}));
    // Wasted films are their own kind; another request's films are its own.
    films::saveFilmsWasted(db(), "2", "1001", counts({1}), "E1001",
                           films::StockPosting{QString(films::kWastedStock), "H0001", "A100", "C100X", "E1001"});
    films::saveFilmsUsed(db(), "2", "1002", counts({1}), used);
    // One film 1 already stands posted as used, yet the wasted one is posted in full, because the
    // running total is kept separately for each kind.
    EXPECT_EQ(stockLines("1001").last(), "1 1 CC E1001");
    EXPECT_EQ(stockLines("1002"), QStringList({"1 1 CS E1001"}));
    // The card's lines carry the film store, the reference and the issue marks.
    const auto line = db().query("SELECT * FROM INVENTORY..tbInvStockCard WHERE RequestNum = '1001' ORDER BY "
                                 "StockCardID");
    EXPECT_EQ(line[0].text("LocationID"), "165");
    EXPECT_EQ(line[0].text("RefNum"), "C100X");
    EXPECT_EQ(line[0].text("TransType"), "PRN");
    EXPECT_EQ(line[0].text("Pos22"), "O");
    // The third line is the reversal of film 1, and it leaves Pos22 empty where the issue lines
    // carry "O".
    EXPECT_EQ(line[2].text("Pos22"), "");

    // A save that fails leaves neither the counts nor their postings.
    const int lines = stockLines("1001").size();
    EXPECT_THROW(
        films::saveFilmsUsed(db(), "2", "9999", counts({4}),
                             films::StockPosting{QString(films::kUsedStock), "H0001", "A100", "C100X", "E1001"}),
        std::exception);
    EXPECT_EQ(stockLines("9999").size(), 0);
    EXPECT_EQ(stockLines("1001").size(), lines);
}

TEST_F(FilmRoom, TheFilmsUsedDialogShowsAndStoresTheCounts)
{
    films::saveFilmsUsed(db(), "2", "1001", counts({2}), std::nullopt);
    // Saving stored 0 for film 2, so an unrecorded count has to be made by hand. The dialog must
    // show it as 0 and then save it as 0.
    db().exec("UPDATE RADIOLOGY..tbXRRequest SET Film2 = NULL");
    ui_->onModal("frmFilmsUsedEntry", [&](QWidget* form) {
        EXPECT_EQ(form->windowTitle(), "Films Used Editing");
        EXPECT_EQ(text(form, "lblLastName"), "SANTOS");
        EXPECT_EQ(text(form, "lblRequest"), "1001");
        EXPECT_EQ(text(form, "lblChargeSlip"), "C100X");
        EXPECT_EQ(text(form, "lblExam"), "CHEST PA");
        EXPECT_EQ(cell(form, 1), "2");
        EXPECT_EQ(cell(form, 2), "0"); // none recorded
        EXPECT_EQ(child<QTableWidget>(form, "grdTable")->horizontalHeaderItem(2)->text(), "Films Used");
        typeCount(form, 7, 2, "3");
        click(child<QPushButton>(form, "cmdSave"));
        return result(form);
    });
    // The instance is shared and keeps its request number between showings, so the second
    // showDialog below works on 1001 without setting it again.
    auto& dialog = frmFilmsUsedEntry::instance();
    dialog.setRequestNum("1001");
    EXPECT_EQ(dialog.showDialog(), QDialog::Accepted);
    EXPECT_TRUE(dialog.Valid());
    EXPECT_EQ(dialog.counts(), counts({2, 0, 0, 0, 0, 0, 3}));
    EXPECT_EQ(usedFilm("XR", "1001", 7).toInt(), 3);
    EXPECT_EQ(actionLog(), "Open Films Used Entry Form; Click Save and Exit Films Used Entry Form; "
                           "Exit Films Used Entry Form; ");

    // Closing hands back Valid false and no counts; Close logs its phrase
    // and the closing's.
    ui_->onModal("frmFilmsUsedEntry", [&](QWidget* form) {
        // Escape in the entry box closes the whole form, not just the edit in progress.
        pressKey(child<QLineEdit>(form, "txtEntry"), Qt::Key_Escape);
        return result(form);
    });
    EXPECT_EQ(dialog.showDialog(), QDialog::Rejected);
    EXPECT_FALSE(dialog.Valid());
    EXPECT_EQ(dialog.counts(), films::FilmCounts{});
    EXPECT_TRUE(actionLog().endsWith("Open Films Used Entry Form; Exit Films Used Entry Form; "
                                     "Exit Films Used Entry Form; "));
}

TEST_F(FilmRoom, AtQrmTheItemRowsAreCountedAsWholeNumbers)
{
    session().gSiteCode = "QRM";
    chooseSection("CTSCAN");
    ui_->onModal("frmFilmsUsedEntry", [&](QWidget* form) {
        auto* grid = child<QTableWidget>(form, "grdTable");
        EXPECT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 1)->text(), "KODAK DRYFILM");
        // An unrecorded count stays blank here, where the X-ray dialog in the test before shows 0.
        EXPECT_EQ(cell(form, 1), ""); // nothing recorded yet
        typeCount(form, 1, 2, "4");
        click(child<QPushButton>(form, "cmdSave"));
        return result(form);
    });
    auto& dialog = frmFilmsUsedEntry::instance();
    dialog.setRequestNum("1003");
    dialog.showDialog();
    EXPECT_EQ(dialog.counts(), counts({4}));

    // Outside X-ray and CT scan the site keeps no films used: said, not shown.
    chooseSection("ULTRA");
    // Drops what the CT scan part left behind, so the counts of forms and messages below belong to
    // the ULTRA attempt alone.
    ui_->clear();
    EXPECT_EQ(dialog.showDialog(), QDialog::Rejected);
    EXPECT_EQ(ui_->modalCount("frmFilmsUsedEntry"), 0);
    EXPECT_EQ(ui_->messages().size(), 1);
}

TEST_F(FilmRoom, ARefusedApproverLeavesTheWastedFilmsUnsavedAndNotValid)
{
    confirmedByChief();
    // The password form opens from inside the Save click of the waste form, so both handlers must
    // be in place before showDialog.
    ui_->onModal("frmAdminPassword", logInAs("clerk", "secret")); // no right to confirm
    ui_->onModal("frmFilmsWasteEntry", [&](QWidget* form) {
        typeCount(form, 1, 2, "2");
        click(child<QPushButton>(form, "cmdSave"));
        EXPECT_EQ(ui_->messages().last(), "Access denied!");
        // The close box after a refusal.
        QCloseEvent close;
        // Sends the event that a window's close box would send. The form is still open after the
        // refusal, and leaving it this way must not turn the refused entry into a valid one.
        QApplication::sendEvent(form, &close);
        return result(form);
    });
    auto& dialog = frmFilmsWasteEntry::instance();
    dialog.setRequestNum("1001");
    dialog.showDialog();
    EXPECT_FALSE(dialog.Valid());
    // An invalid value, not a 0, shows that the refused save stored nothing for the request.
    EXPECT_FALSE(filmRow("1001", "FilmWaste1").isValid());

    // Confirmed, the wasted films are stored at every site and handed back;
    // the next showing shows them.
    ui_->onModal("frmAdminPassword", logInAs("chief", "secret"));
    ui_->onModal("frmFilmsWasteEntry", [&](QWidget* form) {
        EXPECT_EQ(form->windowTitle(), "Films Wasted Entry");
        typeCount(form, 1, 2, "2");
        click(child<QPushButton>(form, "cmdSave"));
        return result(form);
    });
    dialog.showDialog();
    EXPECT_TRUE(dialog.Valid());
    EXPECT_EQ(dialog.Film1(), 2);
    EXPECT_EQ(filmRow("1001", "FilmWaste1").toInt(), 2);
    // The wasted films are recorded under the code of the approver who logged in, not under the
    // clerk whose session it is.
    EXPECT_EQ(filmRow("1001", "WasteUserCode").toString(), "E2002");
    EXPECT_TRUE(stockLines("1001").isEmpty()); // only FJZ keeps film stock

    ui_->onModal("frmFilmsWasteEntry", [&](QWidget* form) {
        EXPECT_EQ(cell(form, 1), "2");
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    dialog.showDialog();
}

TEST_F(FilmRoom, AtFjzEachSavePostsTheDifferenceUnderTheApprover)
{
    session().gSiteCode = "FJZ";
    confirmedByChief();
    ui_->onModal("frmFilmsUsedEntry", [&](QWidget* form) {
        typeCount(form, 1, 2, "2");
        typeCount(form, 3, 2, "1");
        click(child<QPushButton>(form, "cmdSave"));
        return result(form);
    });
    auto& dialog = frmFilmsUsedEntry::instance();
    dialog.setRequestNum("1001");
    dialog.showDialog();
    // The same handler runs again and types the same counts. The difference from the posted total
    // is then 0 for each film, so the stock card gains no line.
    dialog.showDialog(); // saved again unchanged
    // Film 2 was left at 0 and has no line. The user on the lines is the approver E2002 and not
    // the session's own E1001.
    EXPECT_EQ(stockLines("1001"), QStringList({"1 2 CS E2002", "3 1 CS E2002"}));
}

TEST_F(FilmRoom, TheInventoryShowsWhatIsStoredAndSavesItTogether)
{
    films::saveFilmsUsed(db(), "2", "1001", counts({2}), std::nullopt);
    // This save also creates the film room row that the UPDATE below fills in. Saving films used
    // creates none, so without the wasted films the UPDATE would touch nothing.
    films::saveFilmsWasted(db(), "2", "1001", counts({0, 1}), "E1001", std::nullopt);
    db().exec("UPDATE RADIOLOGY..tbRadioRequestFilms SET Location = 'BR', RadTechCode = 'RT01',"
              " WastageCause = 'MOTION'");
    ui_->onModal("frmFilmInventory", [&](QWidget* form) {
        auto* grid = child<QTableWidget>(form, "grdTable");
        EXPECT_EQ(form->windowTitle(), "Film Inventory ");
        EXPECT_EQ(grid->columnCount(), 4);
        EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "Spoiled");
        EXPECT_EQ(cell(form, 1, 2), "2");
        EXPECT_EQ(cell(form, 2, 2), "0");
        EXPECT_EQ(cell(form, 2, 3), "1");
        EXPECT_EQ(text(form, "lblFileNum"), "X-0042");
        EXPECT_TRUE(child<QRadioButton>(form, "optLocation_2")->isChecked()); // BR - Borrowed
        EXPECT_EQ(child<QLineEdit>(form, "txtRadCode")->text(), "RT01");
        EXPECT_EQ(text(form, "lblRadTech"), "LIM, ROSA");
        // No date done yet: the request's date.
        EXPECT_EQ(child<QDateEdit>(form, "dtDateDone")->date(), QDate(2026, 3, 2));
        EXPECT_EQ(child<QTimeEdit>(form, "dtTimeDone")->time(), QTime(9, 15));
        typeCount(form, 1, 3, "1");
        typeInto(child<QLineEdit>(form, "txtRemarks"), "O'BRIEN MOVED");
        click(child<QRadioButton>(form, "optLocation_3"));
        // The code is typed without Enter, so no picker opens, and it is stored just as typed.
        typeInto(child<QLineEdit>(form, "txtRadCode"), "RT09");
        child<QTimeEdit>(form, "dtTimeDone")->setTime(QTime(14, 30));
        click(child<QPushButton>(form, "cmdSave"));
        return result(form);
    });
    auto& dialog = frmFilmInventory::instance();
    dialog.setRequestNum("1001");
    dialog.showDialog();
    EXPECT_TRUE(dialog.Valid());
    EXPECT_EQ(dialog.Location(), "F");
    EXPECT_EQ(dialog.RadTech(), "RT09");
    EXPECT_EQ(dialog.Code(), "XR001");
    EXPECT_EQ(dialog.WasteFilm1(), 1);
    // Only the time box was changed, so the date is still the request's 2 March. The two boxes are
    // joined into one value, with 14:30 written on the 12-hour clock.
    EXPECT_EQ(dialog.XrayDateTime(), "03/02/2026 02:30:00 PM");
    EXPECT_EQ(filmRow("1001", "WastageCause").toString(), "O'BRIEN MOVED");
    EXPECT_EQ(filmRow("1001", "Location").toString(), "F");
    EXPECT_EQ(filmRow("1001", "RadTechCode").toString(), "RT09");
    EXPECT_EQ(filmRow("1001", "FilmWaste1").toInt(), 1);
    EXPECT_EQ(usedFilm("XR", "1001", 1).toInt(), 2);
    EXPECT_EQ(db().query("SELECT DateDone FROM RADIOLOGY..tbRadioRequestFilms WHERE RequestNum = '1001'")
                  .first()
                  .dateTime("DateDone"),
              QDateTime(QDate(2026, 3, 2), QTime(14, 30)));

    // The two writes are one: a failure of the second keeps the first out.
    films::FilmInventory broken = dialog.saved();
    broken.used = counts({7});
    // A null character in the remarks makes the second write fail after the films used were
    // written. Without a common transaction film 1 would read 7 here; the check expects the
    // earlier 2.
    broken.remarks = QString(QChar(0));
    EXPECT_THROW(films::saveFilmInventory(db(), "2", "1001", broken, "E1001"), std::exception);
    EXPECT_EQ(usedFilm("XR", "1001", 1).toInt(), 2);
}

TEST_F(FilmRoom, CtScanKeepsItsTechnologistAsTheFilmsUserAndOtherSectionsKeepNoInventory)
{
    chooseSection("CTSCAN");
    ui_->onModal("frmFilmInventory", [&](QWidget* form) {
        EXPECT_EQ(child<QTableWidget>(form, "grdTable")->rowCount(), 1);
        // No films entered with the request; nothing spoiled recorded yet.
        EXPECT_EQ(child<QTableWidget>(form, "grdTable")->horizontalHeaderItem(2)->text(), "Used");
        EXPECT_EQ(cell(form, 1, 2), "0");
        EXPECT_EQ(child<QTableWidget>(form, "grdTable")->horizontalHeaderItem(3)->text(), "Spoiled");
        typeInto(child<QLineEdit>(form, "txtRadCode"), "RT01");
        typeCount(form, 1, 2, "5");
        click(child<QPushButton>(form, "cmdSave"));
        return result(form);
    });
    auto& dialog = frmFilmInventory::instance();
    dialog.setRequestNum("1003");
    dialog.showDialog();
    EXPECT_EQ(dialog.Film1(), 5);
    // For X-ray the typed code went to RadTechCode, as the test before shows. For CT scan the same
    // box is stored as FilmsUserCode, and RadTechCode stays null.
    EXPECT_EQ(filmRow("1003", "FilmsUserCode").toString(), "RT01");
    EXPECT_TRUE(filmRow("1003", "RadTechCode").isNull());
    // The film room functions know CT scan as "1" and X-ray as "2". The row gives the
    // technologist's name looked up from the code RT01.
    const auto row = films::loadFilmRoomRow(db(), "1", "1003");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->filmsUser, "LIM, ROSA");

    chooseSection("ULTRA");
    ui_->clear();
    EXPECT_EQ(dialog.showDialog(), QDialog::Rejected);
    EXPECT_EQ(ui_->messages(), QStringList{"The film inventory is kept for X-ray and CT scan only."});
}

TEST_F(FilmRoom, AReleaseIsStoredAndAReceivedOneKeepsItsTime)
{
    // The seconds are set on purpose: the time box must take over 15:45:12 in full and not round
    // it to the minute.
    Clock::fix(QDateTime(QDate(2026, 3, 5), QTime(15, 45, 12)));
    // A new release: the user and the server's time.
    ui_->onModal("frmFilmsReleased", [&](QWidget* form) {
        EXPECT_EQ(child<QLineEdit>(form, "txtRadCode")->text(), "E1001");
        EXPECT_EQ(child<QDateEdit>(form, "dtFilmsDate")->date(), QDate(2026, 3, 5));
        EXPECT_EQ(child<QTimeEdit>(form, "dtFilmsTime")->time(), QTime(15, 45, 12));
        EXPECT_TRUE(child<QDateEdit>(form, "dtFilmsDate")->isEnabled());
        EXPECT_EQ(text(form, "lblHospital"), "H0001");
        typeInto(child<QLineEdit>(form, "txtReceivedBy"), "MARIA D'ANGELO");
        click(child<QCheckBox>(form, "chkFilmResult"));
        click(child<QPushButton>(form, "cmdSave"));
        return result(form);
    });
    frmFilmsReleased::display("1001");
    EXPECT_EQ(filmRow("1001", "FilmsReceivedBy").toString(), "MARIA D'ANGELO");
    EXPECT_EQ(filmRow("1001", "FilmResult").toString(), "1");
    // The box that was not ticked is stored as "0" and not left empty.
    EXPECT_EQ(filmRow("1001", "FilmOnly").toString(), "0");
    EXPECT_EQ(filmRow("1001", "FilmsUserCode").toString(), "E1001");

    // Opened again later: what was stored, the time locked.
    Clock::fix(QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
    ui_->onModal("frmFilmsReleased", [&](QWidget* form) {
        EXPECT_EQ(child<QLineEdit>(form, "txtReceivedBy")->text(), "MARIA D'ANGELO");
        EXPECT_TRUE(child<QCheckBox>(form, "chkFilmResult")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(form, "chkFilmOnly")->isChecked());
        EXPECT_FALSE(child<QDateEdit>(form, "dtFilmsDate")->isEnabled());
        // The clock now stands at 9 March, so 5 March can only have come from the stored release.
        EXPECT_EQ(child<QDateEdit>(form, "dtFilmsDate")->date(), QDate(2026, 3, 5));
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    frmFilmsReleased::display("1001");
    EXPECT_TRUE(actionLog().endsWith("Open Film Released Form; Exit Film Released Form; Exit Film Released Form; "));
}

} // namespace

namespace {

TEST_F(FilmRoom, EnterInTheTechnologistsCodeOpensThePickerThatFillsTheDialog)
{
    // Adds a second name beginning with L to the technologist list. With two matches the test has
    // to choose a row, and the code that comes back tells which one was taken.
    db().exec("INSERT INTO RADIOLOGY..tbRadTech (RadTechID, LastName, FirstName, MiddleName, RevenueID) VALUES "
              "('RT02', 'LOPEZ', 'MARK', 'DIAZ', 'XR')");
    QString code, name, radTech;
    ui_->onModal("frmSearchRadTech", [&](QWidget* picker) {
        auto* grid = child<QTableWidget>(picker, "grdSelect");
        EXPECT_EQ(grid->rowCount(), 2); // LIM and LOPEZ start with L
        // Moves to the second row, LOPEZ, so a picker that returned its first row regardless would
        // give RT01 and fail.
        grid->setCurrentCell(1, 1);
        click(child<QPushButton>(picker, "cmdSelect"));
        return result(picker);
    });
    ui_->onModal("frmFilmInventory", [&](QWidget* form) {
        auto* box = child<QLineEdit>(form, "txtRadCode");
        // The spaces around the letter must be ignored, or the search would find no name starting
        // with L.
        typeInto(box, " L ");
        // Enter opens the picker and does not return until it is closed, so the lines below
        // already see the chosen technologist in the form.
        pressKey(box, Qt::Key_Return);
        code = box->text();
        name = text(form, "lblRadTech");
        // Read while the form is still open and before it is closed without saving, so the choice
        // alone has set the property.
        radTech = form->property("RadTech").toString();
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    auto& dialog = frmFilmInventory::instance();
    dialog.setRequestNum("1001");
    dialog.showDialog();
    EXPECT_EQ(code, "RT02");
    EXPECT_EQ(name, "LOPEZ, MARK DIAZ");
    EXPECT_EQ(radTech, "RT02");
}

} // namespace
