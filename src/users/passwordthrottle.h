#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>

namespace talvir::users {

// Slows down guessing at a password prompt: after a few wrong passwords in a
// row for one key (an employee code, the hospital password), each further
// try must wait, longer after every failure, up to a ceiling. A right
// password clears the key. Times come from the workstation clock.
class PasswordThrottle {
  public:
    static constexpr int kFreeTries = 3;
    static constexpr int kFirstWaitSeconds = 5;
    static constexpr int kLongestWaitSeconds = 300;

    // Seconds before the key may be tried again; 0 when it may be tried now.
    int waitSeconds(const QString& key) const;
    void failed(const QString& key);
    void succeeded(const QString& key);
    void clear() { failures_.clear(); }

    // The verifier password check's throttle, keyed by employee code.
    static PasswordThrottle& verifiers();
    // The hospital password prompts' throttle (one key).
    static PasswordThrottle& hospital();

  private:
    struct Failures {
        int count = 0;
        QDateTime last;
    };
    QHash<QString, Failures> failures_;
};

// "Too many wrong passwords. Please wait N seconds before you try again."
QString throttledMessage(int seconds);

} // namespace talvir::users
