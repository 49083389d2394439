#include "platform/base/workstation.h"
#include <pwd.h>
#include <unistd.h>

namespace talvir {

QString workstationUser()
{
    QString name = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    if (name.isEmpty())
        if (const passwd* pw = ::getpwuid(::geteuid()))
            name = QString::fromLocal8Bit(pw->pw_name);
    return name;
}

} // namespace talvir
