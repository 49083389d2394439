/*
 * Steps through the film room's dialogs in one pass and saves a PNG of each, plus PDFs of two
 * reports, in the folder that an environment variable names; without it the test is skipped. A
 * modal dialog holds the test until it closes, so its picture is taken by a handler registered
 * with ui_->onModal just before the dialog is shown. The steps share one database and their order
 * matters: films and loans stored early are what later dialogs have to show. The numbers in the
 * file names order the pictures, not the sequence of the code.
 */
#include "common/modfunc_reports.h"
#include "films/filmroom.h"
#include "films/frmborrow.h"
#include "films/frmborrowedfilmstatus.h"
#include "films/frmbuildfilms.h"
#include "films/frmfilminventory.h"
#include "films/frmfilmreports.h"
#include "films/frmfilms.h"
#include "films/frmfilmsreleased.h"
#include "films/frmfilmsusedentry.h"
#include "films_fixture.h"
#include "platform/reports/render.h"
#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

class FilmScreens : public FilmsFixture {};

// Pictures of the film room's screens for a person to look at; taken only
// when TALVIR_SCREENSHOT_DIR names a folder (run under a real display).
TEST_F(FilmScreens, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    // Returns a handler instead of taking the picture at once, so it can be registered for a modal
    // dialog or called directly on a form. It copies dir and name because the handler runs after
    // this call has ended.
    const auto shoot = [&](const QString& name) {
        return [dir, name](QWidget* form) {
            form->show();
            settleForGrab();
            form->grab().save(dir + "/" + name + ".png");
            form->hide();
            return 0;
        };
    };
    db().exec("INSERT INTO RADIOLOGY..tbXRFilm (Code, Description, Active) VALUES ('1', '14 X 17', '1'),"
              " ('2', '14 X 14', '1'), ('3', '10 X 12', '0')");
    films::FilmCounts c{};
    c[0] = 2;
    c[4] = 1;
    films::saveFilmsUsed(db(), "2", "1001", c, std::nullopt);
    // Runs before and after the loan of request 1001 is stored, so the same dialog is pictured in
    // two states. Each call builds a new form and thus carries nothing over.
    const auto lending = [&](const QString& request, const QString& name) {
        ui_->onModal("frmBorrow", shoot(name));
        frmBorrow form;
        form.setRequestNum(request);
        form.showDialog();
    };
    lending("1001", "films-13-lend");
    db().call("RADIOLOGY..spRadio_SaveBorrowedFilm1",
              {"XR", "0", "1001", "DR. REYES, JOSE", "WARD 3", "E1001", "DR001", "1", "1001|1002"});
    db().call("RADIOLOGY..spRadio_SaveBorrowedFilm1", {"XR", "0", "1004", "NURSE LIM", "OPD", "E1001", "", "0", ""});

    lending("1001", "films-14-return");

    ui_->onModal("frmFilms", shoot("films-01-request-films"));
    films::askRequestFilms(c);
    ui_->onModal("frmFilmsUsedEntry", shoot("films-02-films-used"));
    frmFilmsUsedEntry::instance().setRequestNum("1001");
    frmFilmsUsedEntry::instance().showDialog();
    ui_->onModal("frmFilmsWasteEntry", shoot("films-03-films-wasted"));
    frmFilmsWasteEntry::instance().setRequestNum("1001");
    frmFilmsWasteEntry::instance().showDialog();
    ui_->onModal("frmFilmInventory", shoot("films-04-inventory"));
    frmFilmInventory::instance().setRequestNum("1001");
    frmFilmInventory::instance().showDialog();
    ui_->onModal("frmFilmsReleased", shoot("films-05-released"));
    frmFilmsReleased::display("1001");
    ui_->onModal("frmBuildFilms", shoot("films-06-film-types"));
    frmBuildFilms::display();
    // Takes two pictures in one showing. The loans stored above give the list the row that
    // topLevelItem(0) needs; shoot hides the form after the first picture and shows it again for
    // the second.
    ui_->onModal("frmBorrowedFilmStatus", [&](QWidget* form) {
        auto* list = child<QTreeWidget>(form, "lvwBorrowed");
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Return);
        shoot("films-07-loan-status")(form);
        click(child<QPushButton>(form, "cmdView"));
        return shoot("films-08-loan-folder")(form);
    });
    frmBorrowedFilmStatus::display();
    frmBorrowReport borrow;
    shoot("films-09-borrow-report-options")(&borrow);
    givenHospital("TALVIR GENERAL HOSPITAL", "123 Rizal Avenue, Quezon City", "ANY");
    db().exec("INSERT INTO RADIOLOGY..tbRadiologyRevenues (RevenueID, SectionName) VALUES ('XR', 'X-RAY')");
    // The report is written out inside the handler, while its window is up, and the handler has to
    // be in place before the click that opens the report.
    ui_->onModal("frmReport", [&](QWidget*) {
        reports::writePdf(ModFunc::gReport->document(), dir + "/films-11-borrowed-films.pdf");
        return 0;
    });
    click(child<QPushButton>(&borrow, "cmdView"));
    frmReturnReport returned;
    shoot("films-10-return-report-options")(&returned);
    // Passes 1 as the second argument where the two loans passed 0, and must run before the second
    // report is opened.
    db().call("RADIOLOGY..spRadio_SaveBorrowedFilm1", {"XR", "1", "1004", "NURSE CRUZ", "", "E1001", ""});
    ui_->onModal("frmReport", [&](QWidget*) {
        reports::writePdf(ModFunc::gReport->document(), dir + "/films-12-returned-films.pdf");
        return 0;
    });
    click(child<QPushButton>(&returned, "cmdView"));
}

} // namespace
