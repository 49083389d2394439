#pragma once
#include <QDateTime>
#include <QString>

namespace talvir::server {

// Slows down guessing passwords at this workstation. Each account a password
// is given for has its own count of wrong passwords in a row: after a few,
// each further try for that account waits, longer each time, before it is
// checked at all. Its right password ends its own count and no other, so a
// guesser who gives his own password between guesses at another's gains
// nothing, and a doctor who mistypes once does not wait for another's
// guesses at other accounts. The workstation also counts the wrong passwords
// of the last ten minutes, whatever accounts they were for: guesses spread
// over many accounts wait too, and no right password ends that count (only
// time does). Never a lock-out: after the wait the right password is taken,
// and a stranger can make no other workstation wait.
//
// The counts and the ends of the waits live in the workstation's settings,
// not in the program: a restart does not wipe them, and every instance of the
// program on the workstation reads the same ones. An account is kept there as
// a digest, never as typed (a password typed into the name box stays out of
// the file).
class LoginThrottle {
  public:
    // The account a password is given for, as counted. A log-in name is one
    // account whatever its case and the blanks around it (the names are
    // compared without case).
    static QString loginAccount(const QString& loginName);
    // The account of an employee code (the verifier's prompt): its active
    // log-in account, named by activeLoginName(), so that guesses at the
    // prompt and at the log-in count together; a code without one counts as
    // itself.
    static QString employeeAccount(const QString& employeeCode, const QString& activeLoginName);
    // The hospital's shared password.
    static QString hospitalAccount();

    // Seconds before the next password for the account may be checked, the
    // longer of the account's wait and the workstation's; 0 when it may be
    // now. An empty account: the workstation's wait alone (a prompt that
    // has no name yet).
    int waitSeconds(const QString& account, const QDateTime& now) const;
    void failed(const QString& account, const QDateTime& now);
    // Ends the account's count and wait; the workstation's stay.
    void succeeded(const QString& account);
    // The account's wrong passwords in a row.
    int failures(const QString& account) const;
    // The workstation's wrong passwords of the last ten minutes.
    int workstationFailures(const QDateTime& now) const;
    // Every count and wait forgotten, as on a workstation that never had a
    // wrong password.
    void forgetAll();

    // An account's wait after so many wrong passwords in a row: none for the
    // first two, then 2, 4, 8 ... seconds, at most a minute.
    static int delayAfter(int failures);
    // The workstation's wait after so many wrong passwords in ten minutes:
    // none for the first nine, then 2, 4, 8 ... seconds, at most a minute.
    static int workstationDelayAfter(int failures);
    // What the user reads while a wait lasts.
    static QString waitMessage(int seconds);
};

// The workstation's: shared by the log-in, the administrator's password
// prompt, the verifier's password check and the hospital password prompts.
LoginThrottle& loginThrottle();

} // namespace talvir::server
