/*
 * Takes the user's name from the environment, else from the account database, else makes one from
 * the uid.
 */
#include "platform/base/workstation.h"
#include <pwd.h>
#include <unistd.h>

namespace talvir {

QString workstationNameOf(const QString& environmentUser, const QString& loginName, unsigned uid)
{
    if (!environmentUser.isEmpty())
        return environmentUser;
    if (!loginName.isEmpty())
        return loginName;
    return QStringLiteral("uid-%1").arg(uid);
}

QString workstationUser()
{
    // USERNAME counts only when USER is unset; an empty USER leads to the login lookup.
    const QString environmentUser = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    // Stays empty when the uid has no account entry: 1000 then gives "uid-1000".
    QString login;
    if (environmentUser.isEmpty())
        if (const passwd* pw = ::getpwuid(::geteuid()))
            login = QString::fromLocal8Bit(pw->pw_name);
    return workstationNameOf(environmentUser, login, ::geteuid());
}

} // namespace talvir
