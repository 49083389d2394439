#pragma once
#include "server/loginthrottle.h"

// The workstation's password throttle lives beside the password checks of
// the procedures; the log-in and the prompts reach it by these names.
namespace talvir::suite {
using server::LoginThrottle;
using server::loginThrottle;
} // namespace talvir::suite
