#pragma once
#include <QTest>
#include <functional>

namespace talvir::test {

// How long a test waits for something it started to happen: long enough for
// a machine loaded with other builds and test runs, where a window, a timer
// or a process may come seconds late. Reached only when the thing never
// happens.
inline constexpr int kLoadedMachineMs = 60000;

// Waits until `done` holds, the events processed meanwhile (timers, windows
// shown, queued work) and the thread sleeping a little between the looks;
// false when `withinMs` passed first. What a test waits for, never a fixed
// time.
inline bool waitUntil(const std::function<bool()>& done, int withinMs = kLoadedMachineMs)
{
    return QTest::qWaitFor(done, withinMs);
}

} // namespace talvir::test
