#pragma once
#include <memory>

namespace talvir {

namespace suite {
class clsCurrentUser;
}

// Makes a newly logged-in user the session's user (an unlock by another log-in).
// The suite components were handed the previous user's connection at
// start-up; they move to the new one, so that none keeps a connection that
// closes with the previous user.
void replaceCurrentUser(std::shared_ptr<suite::clsCurrentUser> user);

} // namespace talvir
