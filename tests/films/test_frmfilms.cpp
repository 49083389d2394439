#include "films/filmcountgrid.h"
#include "films/frmfilms.h"
#include "films/screens.h"
#include "platform/ui/screens.h"
#include "support/fixture.h"
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

using namespace talvir;
using namespace talvir::test;

namespace {

class RequestFilms : public DbFixture {
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        session().gSiteCode = "ANY";
        session().gSectionCode = "XRAY";
        form_ = &frmFilms::instance();
        for (int code = 1; code <= 8; ++code)
            form_->setFilm(code, 0);
    }

    // Types a count into a row of the grid through the entry box.
    static void typeCount(QWidget* form, int row, const QString& text)
    {
        auto* grdTable = child<QTableWidget>(form, "grdTable");
        grdTable->setCurrentCell(row - 1, 2);
        typeInto(child<QLineEdit>(form, "txtEntry"), text);
    }
    static QString cell(QWidget* form, int row)
    {
        return child<QTableWidget>(form, "grdTable")->item(row - 1, 2)->text();
    }

    // The window's close box.
    static void closeBox(QWidget* form)
    {
        QCloseEvent close;
        QApplication::sendEvent(form, &close);
    }

    frmFilms* form_ = nullptr;
};

TEST_F(RequestFilms, OkInsistsOnAPositiveCountAndHandsTheCountsBack)
{
    bool stayedOpen = false;
    ui_->onModal("frmFilms", [&](QWidget* form) {
        // Nothing positive: refused, the dialog stays.
        static_cast<QDialog*>(form)->setResult(-1);
        click(child<QPushButton>(form, "cmdSave"));
        stayedOpen = static_cast<QDialog*>(form)->result() == -1;
        EXPECT_EQ(ui_->messages(), QStringList{"You have to enter the film sizes."});
        EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Critical);
        typeCount(form, 5, "3");
        typeCount(form, 1, "2");
        click(child<QPushButton>(form, "cmdSave"));
        return static_cast<QDialog*>(form)->result();
    });
    const films::FilmCounts back = films::askRequestFilms(films::FilmCounts{});
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ui_->messages().size(), 1);
    EXPECT_EQ(back, (films::FilmCounts{2, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(form_->property("Film5").toInt(), 3);
}

TEST_F(RequestFilms, CancelDropsWhatWasTypedAndTheEighthSizeStaysBetweenShowings)
{
    // Cancel and the close box hand back the counts the dialog was given.
    for (const auto& close : std::vector<std::function<void(QWidget*)>>{
             [](QWidget* form) { click(child<QPushButton>(form, "cmdClose")); }, closeBox,
             [](QWidget* form) { pressKey(child<QLineEdit>(form, "txtEntry"), Qt::Key_Escape); }}) {
        ui_->onModal("frmFilms", [&](QWidget* form) {
            EXPECT_EQ(cell(form, 2), "4");
            typeCount(form, 5, "3"); // the 14x17 row
            typeCount(form, 2, "1");
            typeCount(form, 8, "6");
            close(form);
            return static_cast<QDialog*>(form)->result();
        });
        films::FilmCounts row{};
        row[1] = 4;
        EXPECT_EQ(films::askRequestFilms(row), row);
        EXPECT_TRUE(ui_->messages().isEmpty());
    }

    // OK hands back the eighth count too, and the next showing shows it as
    // it was left; the others are the new exam row's.
    ui_->onModal("frmFilms", [&](QWidget* form) {
        typeCount(form, 5, "3");
        typeCount(form, 8, "6"); // SCF, which no request form sets
        click(child<QPushButton>(form, "cmdSave"));
        return static_cast<QDialog*>(form)->result();
    });
    EXPECT_EQ(films::askRequestFilms(films::FilmCounts{}), (films::FilmCounts{0, 0, 0, 0, 3, 0, 0, 6}));
    ui_->onModal("frmFilms", [&](QWidget* form) {
        EXPECT_EQ(cell(form, 8), "6");
        EXPECT_EQ(cell(form, 5), "0");
        closeBox(form);
        return static_cast<QDialog*>(form)->result();
    });
    EXPECT_EQ(films::askRequestFilms(films::FilmCounts{}), (films::FilmCounts{0, 0, 0, 0, 0, 0, 0, 6}));
}

TEST_F(RequestFilms, AtQuoltNoWayOfClosingPassesWithoutAPositiveCount)
{
    session().gSiteCode = "QUOLT";
    ui_->onModal("frmFilms", [&](QWidget* form) {
        auto* dialog = static_cast<QDialog*>(form);
        dialog->setResult(-1);
        click(child<QPushButton>(form, "cmdClose"));
        EXPECT_EQ(ui_->messages().size(), 1);
        closeBox(form);
        EXPECT_EQ(ui_->messages().size(), 2);
        pressKey(child<QLineEdit>(form, "txtEntry"), Qt::Key_Escape);
        EXPECT_EQ(dialog->result(), -1); // still open
        EXPECT_EQ(ui_->messages(), QStringList(3, "You have to enter the film sizes."));
        // Cancel drops what was typed, so a typed size does not let it close.
        typeCount(form, 3, "1");
        click(child<QPushButton>(form, "cmdClose"));
        EXPECT_EQ(dialog->result(), -1);
        click(child<QPushButton>(form, "cmdSave"));
        return dialog->result();
    });
    const films::FilmCounts back = films::askRequestFilms(films::FilmCounts{});
    EXPECT_EQ(back[2], 1);
    EXPECT_EQ(ui_->messages().size(), 4);

    // Given a size, Cancel closes and hands it back.
    ui_->onModal("frmFilms", [&](QWidget* form) {
        typeCount(form, 3, "0");
        click(child<QPushButton>(form, "cmdClose"));
        return static_cast<QDialog*>(form)->result();
    });
    EXPECT_EQ(films::askRequestFilms(back), back);
    EXPECT_EQ(ui_->messages().size(), 4);
}

TEST_F(RequestFilms, TheEntryBoxMovesWithTheArrowsAndTakesWholeCountsOnly)
{
    session().gSiteCode = "ZELKAN";
    ui_->onModal("frmFilms", [&](QWidget* form) {
        auto* entry = child<QLineEdit>(form, "txtEntry");
        auto* grid = child<QTableWidget>(form, "grdTable");
        // The dialog opens in the first count cell.
        EXPECT_EQ(grid->currentRow(), 0);
        EXPECT_EQ(grid->currentColumn(), 2);
        EXPECT_FALSE(entry->isHidden());
        // Up in row 1 stays.
        pressKey(entry, Qt::Key_Up);
        EXPECT_EQ(grid->currentRow(), 0);
        // Letters, signs, points and counts too large are not typed.
        typeInto(entry, "2x.-5");
        EXPECT_EQ(cell(form, 1), "25");
        typeInto(entry, "40000");
        EXPECT_EQ(cell(form, 1), "4000");
        // Enter moves down as Down does; the box selects the new cell's text.
        pressKey(entry, Qt::Key_Return);
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(entry->selectedText(), "0");
        for (int i = 0; i < 10; ++i)
            pressKey(entry, Qt::Key_Down);
        EXPECT_EQ(grid->currentRow(), 7); // the last row keeps the box
        // At ZELKAN the sixth row is labelled 17x24 and is film code 6.
        EXPECT_EQ(grid->item(5, 1)->text(), "17x24");
        typeCount(form, 6, "9");
        // Clicking a fixed cell enters the count cell of its row.
        grid->setCurrentCell(2, 0);
        EXPECT_EQ(grid->currentColumn(), 2);
        EXPECT_EQ(grid->currentRow(), 2);
        click(child<QPushButton>(form, "cmdSave"));
        return static_cast<QDialog*>(form)->result();
    });
    const films::FilmCounts back = films::askRequestFilms(films::FilmCounts{});
    EXPECT_EQ(back, (films::FilmCounts{4000, 0, 0, 0, 0, 9, 0, 0}));
}

} // namespace

namespace {

TEST_F(RequestFilms, OtherScreensOpenTheDialogByNameWithTheCountsHandedOver)
{
    registerFilmsScreens();
    ui_->onModal("frmFilms", [&](QWidget* form) {
        EXPECT_EQ(cell(form, 3), "2");
        typeCount(form, 4, "1");
        click(child<QPushButton>(form, "cmdSave"));
        return static_cast<QDialog*>(form)->result();
    });
    ui::ScreenCall call;
    call.handOver = {{"Film3", 2}};
    call.readBack = {"Film3", "Film4"};
    ui::openScreen("frmFilms", call);
    EXPECT_EQ(call.result, QDialog::Accepted);
    EXPECT_EQ(call.reply.value("Film3").toInt(), 2);
    EXPECT_EQ(call.reply.value("Film4").toInt(), 1);
}

} // namespace
