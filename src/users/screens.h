#pragma once

namespace talvir {

// Registers the users-and-rights screens that other screens open by form name.
void registerUsersScreens();

} // namespace talvir
