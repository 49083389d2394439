#pragma once
#include <QDateTime>
#include <QString>

namespace talvir::server {

// Slows down guessing passwords at this workstation: after a few wrong
// passwords in a row, each further try waits, longer each time, before it is
// checked at all. Never a lock-out: after the wait the right password is
// taken, and a stranger can make no other workstation wait.
//
// The count and the end of the wait live in the workstation's settings, not
// in the program: a restart does not wipe them, and every instance of the
// program on the workstation reads the same ones.
class LoginThrottle {
  public:
    // Seconds before the next try may be checked; 0 when it may be now.
    int waitSeconds(const QDateTime& now) const;
    void failed(const QDateTime& now);
    void succeeded();
    int failures() const;

    // The wait after so many wrong passwords in a row: none for the first
    // two, then 2, 4, 8 ... seconds, at most a minute.
    static int delayAfter(int failures);
    // What the user reads while a wait lasts.
    static QString waitMessage(int seconds);
};

// The workstation's: shared by the log-in, the administrator's password
// prompt and the verifier's password check.
LoginThrottle& loginThrottle();

} // namespace talvir::server
