#pragma once
#include <QString>

namespace talvir {

// The name that identifies this workstation (its access row, the demo's
// access): the operating-system user's login name, $USER (or $USERNAME),
// and where neither is set (a service, a bare session) the login name of
// the process's own user.
QString workstationUser();

} // namespace talvir
