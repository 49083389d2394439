/*
 * Finds, raises or opens the window that shows a request. No list of open windows is kept here:
 * each search walks the application's top-level widgets and compares object names and the request
 * number held in a property.
 */
#include "worklist/worklistwindows.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "worklist/frm_qplv_sel.h"
#include "worklist/worklistsettings.h"
#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace talvir::worklist {

namespace {

QString requestOf(const QWidget* w)
{
    // A valid pubRequestnum wins even when its text is empty; RequestNum is read only when the
    // widget has no such property.
    const QVariant single = w->property("pubRequestnum");
    if (single.isValid())
        return single.toString().trimmed();
    return w->property("RequestNum").toString().trimmed();
}

void bringForward(QWidget* w)
{
    // A minimized window has to leave that state first, since raising it only changes the stacking
    // order.
    if (w->isMinimized())
        w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

QWidget* openWindowOf(const QString& form)
{
    // Hidden windows don't count, and neither do those whose "placeholder" property is true; a
    // window without that property counts as real.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == form && w->isVisible() && !w->property("placeholder").toBool())
            return w;
    return nullptr;
}

QWidget* openWindowOf(const QString& form, const QString& requestNum)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == form && w->isVisible() && requestOf(w) == requestNum.trimmed())
            return w;
    return nullptr;
}

bool openForRequest(const TemplateChoice& choice, const QString& requestNum, const QString& status)
{
    using Kind = TemplateChoice::Kind;
    // This comes before the switch so that a structured form already showing this request is
    // raised, not refused below as busy.
    if (QWidget* open = openWindowOf(choice.form, requestNum)) {
        bringForward(open);
        return true;
    }
    ui::ScreenCall call;
    switch (choice.kind) {
    case Kind::ResultEntry:
    case Kind::SiteResultEntry:
        call.handOver = {{QStringLiteral("RequestNum"), requestNum}, {QStringLiteral("RequestStatus"), status}};
        ui::openScreen(choice.form, call);
        return true;
    case Kind::Structured:
        // Any window found here holds a different request, so it is brought forward unchanged and
        // the caller gets false.
        if (QWidget* other = openWindowOf(choice.form)) {
            ui::MsgBox(QStringLiteral("%1 is open for request %2. Close it before opening request %3.")
                           .arg(other->windowTitle().trimmed().isEmpty() ? choice.form : other->windowTitle().trimmed(),
                                requestOf(other), requestNum.trimmed()),
                       ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Diagnostic Imaging System"));
            bringForward(other);
            return false;
        }
        call.handOver = {{QStringLiteral("pubRequestnum"), requestNum}};
        ui::openScreen(choice.form, call);
        return true;
    case Kind::Chooser:
        frm_QPLV_sel::display(requestNum);
        return true;
    }
    return false;
}

void refreshWorklistIfAutoSearch()
{
    if (!autoSearch.get())
        return;
    // "Search" is looked up by name at run time, so renaming that method still compiles but stops
    // the refresh. Without a worklist window nothing happens.
    if (QWidget* worklist = ui::findForm(QStringLiteral("frmStatusPatientList_New")))
        QMetaObject::invokeMethod(worklist, "Search");
}

} // namespace talvir::worklist
