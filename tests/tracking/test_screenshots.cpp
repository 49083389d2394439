/*
 * Drives the board through a plain day, a search by visit number and a long paged list, then opens
 * the printing and file number screens, saving a picture of each. A handler built by shoot does
 * the sizing, showing and grabbing, and takes an optional step that fills the form first. The data
 * must be loaded before the opening that shows it, so the large month comes after the two
 * single-day pictures.
 */
#include "platform/ui/screens.h"
#include "board_fixture.h"
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace talvir::test {
namespace {

class TrackingScreens : public BoardFixture {};

// Pictures of the board and the out-patient printing screen for a person to
// look at; taken only when TALVIR_SCREENSHOT_DIR names a folder.
TEST_F(TrackingScreens, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    givenDay();
    session().gUnifiedSections = true;
    // The optional step runs after show(), because the mouse click in one of them needs rows with
    // a position on screen, and before the grab, so that its outcome is in the picture. An empty
    // function, passed as {}, is skipped.
    const auto shoot = [&](const QString& name, std::function<void(QWidget*)> before) {
        return [dir, name, before](QWidget* form) {
            form->resize(1366, 740);
            form->show();
            if (before)
                before(form);
            settleForGrab();
            form->grab().save(dir + "/" + name + ".png");
            form->hide();
            return 0;
        };
    };
    ui_->onModal("frmRequestStatus", shoot("tracking-board", [this](QWidget* f) {
        f->findChild<QDateEdit*>("dtStartDate")->setDate(day());
        f->findChild<QDateEdit*>("DTEndDate")->setDate(day());
        QMetaObject::invokeMethod(f->findChild<QWidget*>("Command1"), "click");
    }));
    ui::openScreen("frmRequestStatus");
    // Searched by a visit number, its row chosen: the number captioned a visit's.
    ui_->onModal("frmRequestStatus", shoot("tracking-board-visit", [this](QWidget* f) {
        f->findChild<QDateEdit*>("dtStartDate")->setDate(day());
        f->findChild<QDateEdit*>("DTEndDate")->setDate(day());
        f->findChild<QLineEdit*>("txtSearch")->setText("O260001");
        QMetaObject::invokeMethod(f->findChild<QWidget*>("Command1"), "click");
        auto* grid = f->findChild<QTableView*>("grdRequest");
        grid->setCurrentIndex(grid->model()->index(0, 3));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 3)).center());
    }));
    ui::openScreen("frmRequestStatus");
    // A month of 250 requests, scrolled past the first page.
    givenMonth(250, 5);
    ui_->onModal("frmRequestStatus", shoot("tracking-board-paged", [this](QWidget* f) {
        f->findChild<QDateEdit*>("dtStartDate")->setDate(day());
        f->findChild<QDateEdit*>("DTEndDate")->setDate(day().addDays(27));
        QMetaObject::invokeMethod(f->findChild<QWidget*>("Command1"), "click");
        auto* grid = f->findChild<QTableView*>("grdRequest");
        // One round reaches the end of the rows loaded so far and lets pending events run; the
        // second goes on to the end of rows added meanwhile. The last row is looked up only after
        // that.
        for (int i = 0; i < 2; ++i) {
            grid->scrollToBottom();
            QCoreApplication::processEvents();
        }
        grid->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, 3));
    }));
    ui::openScreen("frmRequestStatus");
    ui_->onModal("frmRequestPrinting", shoot("tracking-opd-printing", {}));
    ui::openScreen("frmRequestPrinting");
    ui_->onModal("frmFileNumbers", shoot("tracking-file-numbers", {}));
    ui::openScreen("frmFileNumbers");
}

} // namespace
} // namespace talvir::test
