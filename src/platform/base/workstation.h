#pragma once
#include <QString>

namespace talvir {

// The name that identifies this workstation (its access row, the demo's
// access): the operating-system user's login name, $USER (or $USERNAME),
// and where neither is set (a service, a bare session) the login name of
// the process's own user; a user with no login name at all (a container's
// bare uid) is "uid-" and its number, never an empty name.
QString workstationUser();
// The rule itself, from what the process found.
QString workstationNameOf(const QString& environmentUser, const QString& loginName, unsigned uid);

} // namespace talvir
