/*
 * Opens the user and rights screens for the main window. The rights editor and the turnaround
 * builder first test the session's user and share one refusal box, while the log screen leaves its
 * check to the password form.
 */
#include "users/users.h"
#include "common/session.h"
#include "platform/ui/formopeners.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include "users/frmpassentry.h"
#include "users/frmuserrights.h"

namespace talvir::users {

namespace {
void accessDenied()
{
    ui::MsgBox(QStringLiteral("Access Denied!"), ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Message"));
}

// False when nobody is logged in: the null user is tested before the right is read.
bool administrator()
{
    const auto& user = session().gCurrentUser;
    return user && user->HAVE_RIGHTS(QStringLiteral("A"));
}
} // namespace

void showUserRights(QWidget* mainWindow)
{
    const auto& user = session().gCurrentUser;
    if (!user || !user->CheckUserSettings() || !administrator()) {
        accessDenied();
        return;
    }
    frmUserRights::display(mainWindow);
}

void showUserLogs(QWidget* mainWindow)
{
    frmPassEntry::display(mainWindow);
}

void showTurnaroundBuilder(QWidget* mainWindow)
{
    // The password comes first; a failed prompt ends in the refusal without the right being read.
    if (!frmAccess::ask(mainWindow) || !administrator()) {
        accessDenied();
        return;
    }
    if (!ui::openForm(QStringLiteral("frmBuildTAT"), mainWindow))
        ui::MsgBox(QStringLiteral("The turnaround time builder is not available in this version of the program."),
                   ui::Buttons::OK, ui::Icon::Information);
}

} // namespace talvir::users
