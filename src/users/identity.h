#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <exception>
#include <functional>

namespace talvir::devices {
class FingerprintReader;
}

// Identity checks: who verifies a result (password or fingerprint) and the
// hospital's shared password. Every check is made by the database against
// salted hashes or enrolled templates, with the values bound; a failure of
// the database throws db::DbError and never counts as a passed check.
namespace talvir::users {

// --- Verifier password -------------------------------------------------

struct VerifierCheck {
    enum Outcome { Accepted, Refused, Throttled } outcome = Refused;
    QString verifyName;  // the verifier's name when accepted
    int waitSeconds = 0; // when throttled
};

// Whether the employee may verify results for the current section's
// department with that password (both trimmed). Wrong passwords count
// towards the wait of the employee's account and of the workstation before
// the next password is checked (suite::loginThrottle(), shared with the
// log-in); while it lasts nothing is checked.
VerifierCheck checkVerifierPassword(const QString& employeeCode, const QString& password);

// A verifier's password or finger proves him on the session's connection
// for the command that asked for it. The command holds one of these while
// it runs: when it ends, saved or not (a panel closed, a refusal, a
// confirmation declined), what it proved is forgotten and signs nothing
// later. With `approverToo` the approval the command asked for goes too.
class ProvedForThisCommand {
  public:
    explicit ProvedForThisCommand(bool approverToo = false) : approverToo_(approverToo) {}
    ~ProvedForThisCommand() { forgetProved(approverToo_); }
    // Forgets at once the verifier (and the approver) proved on the
    // session's connection, if any.
    static void forgetProved(bool approverToo);
    // The command asked for an approval of its own: it goes too.
    void alsoTheApprover() { approverToo_ = true; }
    ProvedForThisCommand(const ProvedForThisCommand&) = delete;
    ProvedForThisCommand& operator=(const ProvedForThisCommand&) = delete;

  private:
    bool approverToo_;
};

// --- Hospital password -------------------------------------------------

struct HospitalPasswordCheck {
    enum Outcome { NoHospitalRow, Accepted, Refused, Throttled } outcome = Refused;
    int waitSeconds = 0;
};

// The typed text against the hospital's password, exactly as typed (case
// and blanks count). Wrong tries count towards the wait of the hospital
// password, as one account, and of the workstation, as the verifier's do.
HospitalPasswordCheck checkHospitalPassword(const QString& typed);

// --- Fingerprints ------------------------------------------------------

struct EnrolledFinger {
    QString finger; // "LT" ... "RP", or whatever code the row holds
    QByteArray templateBytes;
};

// The enrolled fingers of an employee (the code trimmed), in finger order.
QList<EnrolledFinger> enrolledFingers(const QString& employeeCode);

// Replaces the employee's template of one finger in one transaction,
// recording who approved it; the action log of the logged-in user gets the
// enrolment. Throws on failure, leaving the earlier template in place.
void enrolFinger(const QString& employeeCode, const QString& finger, const QByteArray& templateBytes,
                 const QString& approverCode);

// The outcome of comparing one live scan with an employee's enrolled fingers.
struct FingerprintComparison {
    bool accepted = false;
    QString status; // the status line to show; empty: leave it as it is
    // The enrolled fingers could not be read (the server away): nothing
    // was compared, and the caller says why, not that the finger was refused.
    std::exception_ptr failure;
};

inline const char* const kFingerprintAccepted = "Fingerprint Accepted.";
inline const char* const kFingerprintRefused = "Cannot continue to process your request. FINGERPRINT NOT ACCEPTED.";
inline const char* const kNoFingerprintEnrolled = "No registered fingerprint found!";

// Compares the live template with the employee's enrolled templates, in
// their order, until one matches; a match proves the employee on the
// session's connection as the verifier of the save that follows. An
// employee whose account is not active is compared with nothing and proves
// nobody; the status says so. `between`
// runs before each template (the screen lets its events run). A template the
// reader cannot read ends the search silently; a database failure compares
// nothing and is given back as `failure`.
FingerprintComparison compareWithEnrolled(devices::FingerprintReader& reader, const QString& employeeCode,
                                          const QByteArray& live, const std::function<void()>& between = {});

} // namespace talvir::users
