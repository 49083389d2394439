/*
 * Ties five form names to functions that build the forms, each with the owner it is given as
 * parent; no form is built at registration.
 */
#include "reportsui/screens.h"
#include "platform/ui/screens.h"
#include "reportsui/frmcensus.h"
#include "reportsui/frmdaterange.h"
#include "reportsui/frmreportbrowser.h"

namespace talvir::reportsui {

void registerReportsScreens()
{
    // The browser alone is modeless, so it does not block the other windows while open; the four
    // forms registered after it are modal.
    ui::registerScreen(QStringLiteral("frmReportBrowser"),
                       ui::modelessScreen([](QWidget* owner) { return new frmReportBrowser(owner); }));
    // A new launcher for every opening: nothing of an earlier button stays.
    ui::registerScreen(QStringLiteral("frmDateRange"),
                       ui::modalScreen([](QWidget* owner) { return new frmDateRange(owner); }));
    ui::registerScreen(QStringLiteral("frmMammoRep"),
                       ui::modalScreen([](QWidget* owner) { return new frmMammoRep(owner); }));
    ui::registerScreen(QStringLiteral("frmCensus"),
                       ui::modalScreen([](QWidget* owner) { return new frmCensus(owner); }));
    ui::registerScreen(QStringLiteral("frmSOP"), ui::modalScreen([](QWidget* owner) { return new frmSOP(owner); }));
}

} // namespace talvir::reportsui
