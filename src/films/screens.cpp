/*
 * Ties form names to functions that open the film screens, so a caller needs only the name and a
 * ScreenCall. The call carries the owner and the handed-over values in, and the dialog result and
 * values read from the form out. Some forms live on as one instance, others are built for a single
 * call, and the openers differ in which of these steps they take.
 */
#include "films/screens.h"
#include "films/frmborrow.h"
#include "films/frmborrowedfilmstatus.h"
#include "films/frmbuildfilms.h"
#include "films/frmfilminventory.h"
#include "films/frmfilmreports.h"
#include "films/frmfilms.h"
#include "films/frmfilmsreleased.h"
#include "films/frmfilmsusedentry.h"
#include "platform/ui/screens.h"

namespace talvir {

namespace {

// A film dialog kept as one window for the run: what the caller hands over
// is set by name, the dialog shows modally, and its values are read back.
template <class Form> ui::ScreenOpener singleWindow()
{
    // The order matters: the values are set before the modal dialog runs, and read back once it
    // has ended. As the instance outlives the call, a property the caller does not hand over keeps
    // what the form last held.
    return [](ui::ScreenCall& c) {
        Form& form = Form::instance();
        ui::applyHandOver(&form, c.handOver);
        c.result = form.showDialog(c.owner);
        ui::readReply(&form, c);
    };
}

} // namespace

void registerFilmsScreens()
{
    ui::registerScreen(QStringLiteral("frmFilms"), singleWindow<frmFilms>());
    ui::registerScreen(QStringLiteral("frmFilmsUsedEntry"), singleWindow<frmFilmsUsedEntry>());
    ui::registerScreen(QStringLiteral("frmFilmsWasteEntry"), singleWindow<frmFilmsWasteEntry>());
    ui::registerScreen(QStringLiteral("frmFilmInventory"), singleWindow<frmFilmInventory>());
    // Here display gets the owner alone; the call's result and values stay untouched.
    ui::registerScreen(QStringLiteral("frmBuildFilms"), [](ui::ScreenCall& c) { frmBuildFilms::display(c.owner); });
    // The form lives only inside this call, so its values are read before it goes out of scope.
    ui::registerScreen(QStringLiteral("frmFilmType"), [](ui::ScreenCall& c) {
        frmFilmType form(c.owner);
        c.result = form.showDialog();
        ui::readReply(&form, c);
    });
    // Takes values in but reads none back; the caller gets just the dialog result.
    ui::registerScreen(QStringLiteral("frmBorrow"), [](ui::ScreenCall& c) {
        frmBorrow form(c.owner);
        ui::applyHandOver(&form, c.handOver);
        c.result = form.showDialog();
    });
    ui::registerScreen(QStringLiteral("frmBorrowedFilmStatus"),
                       [](ui::ScreenCall& c) { frmBorrowedFilmStatus::display(c.owner); });
    ui::registerScreen(QStringLiteral("frmBorrowReport"),
                       ui::modalScreen([](QWidget* owner) { return new frmBorrowReport(owner); }));
    ui::registerScreen(QStringLiteral("frmReturnReport"),
                       ui::modalScreen([](QWidget* owner) { return new frmReturnReport(owner); }));
    ui::registerScreen(QStringLiteral("frmFilmsReleased"), [](ui::ScreenCall& c) {
        frmFilmsReleased form(c.owner);
        ui::applyHandOver(&form, c.handOver);
        c.result = form.showDialog();
    });
}

} // namespace talvir
