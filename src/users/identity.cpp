/*
 * Decides whether a person has proved who they are, by password or by enrolled finger. Both
 * password checks ask the login throttle first and do not send the password to the database while
 * a wait lasts. Their result starts as Refused and changes only on a definite answer. A matching
 * finger is recorded as a proof on the database connection, and forgetProved removes it when the
 * command that needed it ends. Database exceptions raised by the reads in compareWithEnrolled come
 * back inside its result; the password checks let them through to the caller.
 */
#include "users/identity.h"
#include "common/clsfunction.h"
#include "common/session.h"
#include "platform/base/clock.h"
#include "platform/db/database.h"
#include "platform/devices/fingerprint.h"
#include "server/accounts.h"
#include "suite/currentuser.h"
#include "suite/loginthrottle.h"

namespace talvir::users {

VerifierCheck checkVerifierPassword(const QString& employeeCode, const QString& password)
{
    // The trimmed code goes into both the throttle account and the database call, so the wait and
    // the check concern the same employee.
    const QString code = employeeCode.trimmed();
    suite::LoginThrottle& throttle = suite::loginThrottle();
    VerifierCheck check;
    const QString account = suite::LoginThrottle::employeeAccount(code, server::activeLoginName(userDb(), code));
    if (const int wait = throttle.waitSeconds(account, Clock::now())) {
        check.outcome = VerifierCheck::Throttled;
        check.waitSeconds = wait;
        return check;
    }
    // The check counts a wrong password towards the wait itself.
    const db::Result r = userDb().call(QStringLiteral("RADIOLOGY..spRadio_CheckIfCanVerify"),
                                       {session().gSectionDeptId, code, password.trimmed()});
    // No row means the password was not accepted: the outcome keeps its default of Refused, and
    // waitSeconds stays 0 because the next call asks the throttle afresh.
    if (r.empty())
        return check;
    check.outcome = VerifierCheck::Accepted;
    check.verifyName = r.first().text(QStringLiteral("VerifyName"));
    return check;
}

void ProvedForThisCommand::forgetProved(bool approverToo)
{
    // With nobody logged in, or no connection, there is no proof to drop. The destructor of
    // ProvedForThisCommand calls this, and destructors are noexcept by default, so an exception
    // escaping from here would end the program.
    const auto& user = session().gCurrentUser;
    db::Database* d = user ? user->SqlConnection() : nullptr;
    if (!d)
        return;
    d->forget(db::Database::Proof::Verifier);
    if (approverToo)
        d->forget(db::Database::Proof::Approver);
}

HospitalPasswordCheck checkHospitalPassword(const QString& typed)
{
    suite::LoginThrottle& throttle = suite::loginThrottle();
    const QString account = suite::LoginThrottle::hospitalAccount();
    HospitalPasswordCheck check;
    if (const int wait = throttle.waitSeconds(account, Clock::now())) {
        check.outcome = HospitalPasswordCheck::Throttled;
        check.waitSeconds = wait;
        return check;
    }
    const db::Result r = userDb().call(QStringLiteral("PATIENT_DATA..spHospital_CheckOPDPassword"), {typed});
    // Without a row nothing was compared, so the try is counted neither as a failure nor as a
    // success.
    if (r.empty()) {
        check.outcome = HospitalPasswordCheck::NoHospitalRow;
        return check;
    }
    // Unlike the verifier check, this one keeps the count itself: a mismatch must reach failed()
    // and a match succeeded(), or the next wait would be wrong.
    if (r.first().toInt(QStringLiteral("Matched")) != 1) {
        throttle.failed(account, Clock::now());
        return check;
    }
    throttle.succeeded(account);
    check.outcome = HospitalPasswordCheck::Accepted;
    return check;
}

QList<EnrolledFinger> enrolledFingers(const QString& employeeCode)
{
    QList<EnrolledFinger> fingers;
    const db::Result r = userDb().call(QStringLiteral("RADIOLOGY..spRadio_GetFingerPrints"), {employeeCode.trimmed()});
    for (const db::Row& row : r)
        fingers.append({row.text(QStringLiteral("Finger")), row.value(QStringLiteral("FingerPrint")).toByteArray()});
    return fingers;
}

void enrolFinger(const QString& employeeCode, const QString& finger, const QByteArray& templateBytes,
                 const QString& approverCode)
{
    db::Database& d = userDb();
    db::Transaction tx(d);
    d.call(QStringLiteral("RADIOLOGY..spRadio_SaveFingerPrint"),
           {employeeCode.trimmed(), finger, templateBytes, approverCode});
    tx.commit();
    // Logged after the commit, so an enrolment that throws leaves no entry claiming it was saved.
    gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Save Finger Print of %1 (%2) approved by %3; ")
                                                        .arg(employeeCode.trimmed(), finger, approverCode));
}

FingerprintComparison compareWithEnrolled(devices::FingerprintReader& reader, const QString& employeeCode,
                                          const QByteArray& live, const std::function<void()>& between)
{
    FingerprintComparison result;
    QList<EnrolledFinger> fingers;
    bool active = false;
    try {
        // A finger proves an active account only, as a password does: one
        // that left proves nobody, whatever fingers it had enrolled.
        active = !userDb().call(QStringLiteral("RADIOLOGY..spRadio_SearchUsers"), {QStringLiteral("1"),
                                                                                  employeeCode.trimmed()})
                      .empty();
        fingers = enrolledFingers(employeeCode);
    } catch (const std::exception&) {
        result.status = QStringLiteral("The registered fingerprints could not be read. Try again in a moment.");
        // Keeps the original exception alive past the handler, so that the caller can rethrow it
        // or read its message.
        result.failure = std::current_exception();
        return result;
    }
    // Tested before the account state, so an inactive employee without fingers gets this message
    // and not the one about the account.
    if (fingers.isEmpty()) {
        result.status = QLatin1String(kNoFingerprintEnrolled);
        return result;
    }
    if (!active) {
        result.status =
            QStringLiteral("Cannot continue to process your request: %1 is no active user.").arg(employeeCode.trimmed());
        return result;
    }
    for (const EnrolledFinger& f : fingers) {
        // The callback is optional, and calling an empty std::function would throw.
        if (between)
            between();
        // An unreadable template leaves the status as it stands: empty at the first finger, the
        // refusal text when an earlier finger was already compared.
        if (!reader.importTemplate(f.templateBytes))
            return result;
        if (live.isEmpty()) {
            result.status = QStringLiteral("No verification template available");
            return result;
        }
        if (reader.verify(f.templateBytes, live)) {
            result.accepted = true;
            result.status = QLatin1String(kFingerprintAccepted);
            // The finger proves the verifier on the workstation's connection,
            // for the save it was scanned for.
            userDb().setProvedVerifier(employeeCode);
            return result;
        }
        // Provisional: a later finger that matches overwrites it, and it remains when the loop
        // runs out of fingers.
        result.status = QLatin1String(kFingerprintRefused);
    }
    return result;
}

} // namespace talvir::users
