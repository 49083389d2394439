#pragma once
#include <QDateTime>

namespace talvir {

// The workstation clock. Tests fix it so that dates written and shown are
// known in advance; the program never fixes it.
class Clock {
  public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    static void fix(const QDateTime& at);
    static void release();
    static bool isFixed();
};

// Fixes the clock for one scope.
class FixedClock {
  public:
    explicit FixedClock(const QDateTime& at) { Clock::fix(at); }
    ~FixedClock() { Clock::release(); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

} // namespace talvir
