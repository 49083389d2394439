/*
 * Ties form names to small functions that open the forms, so a name must be registered before
 * another screen asks for it.
 */
#include "users/screens.h"
#include "platform/ui/screens.h"
#include "users/frmpassentry.h"
#include "users/frmprogsettings.h"
#include "users/frmuserrights.h"

namespace talvir {

void registerUsersScreens()
{
    ui::registerScreen(QStringLiteral("frmUserRights"), [](ui::ScreenCall& c) { frmUserRights::display(c.owner); });
    ui::registerScreen(QStringLiteral("frmPassEntry"), [](ui::ScreenCall& c) { frmPassEntry::display(c.owner); });
    ui::registerScreen(QStringLiteral("frmProgSettings"), [](ui::ScreenCall& c) { frmProgSettings::display(c.owner); });
    // This one also answers: the result goes into the reply under a key the calling screen must
    // spell identically.
    ui::registerScreen(QStringLiteral("frmAccess"),
                       [](ui::ScreenCall& c) { c.reply.insert(QStringLiteral("CanAccess"), frmAccess::ask(c.owner)); });
}

} // namespace talvir
