#pragma once

namespace talvir::test {

// Every test runs under the program's last guard (ui::GuardedApplication),
// and a test fails when an exception reached it: a screen let it out of a
// handler. A test of the guard itself says how many it lets reach it.
void expectLastGuardCatches(int count);

} // namespace talvir::test
