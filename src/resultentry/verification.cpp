/*
 * Decides, without any window, what a verify command needs next, and then carries out the
 * verification and print in one database transaction. start() checks the facts and sets the
 * pending flags, the panel and prompt answers all pass through continueWith(), and a Continue step
 * means that continueVerifyPrint() may run. The flags and the verifier live in the continuation
 * between these calls, so finish() must not come before the work has read them.
 */
#include "resultentry/verification.h"
#include "platform/db/database.h"
#include "platform/settings/setting.h"

namespace talvir::resultentry {

namespace {

VerifyStep step(VerifyStep::Kind kind, const QString& message = {}, const QString& prefill = {})
{
    VerifyStep s;
    s.kind = kind;
    s.message = message;
    s.prefill = prefill;
    return s;
}

} // namespace

QString verifyQuestion()
{
    return QStringLiteral("You are about to verify / release this result. Continue?");
}

bool verifiedByPassword(const QString& radiologistId)
{
    const QString code = radiologistId.trimmed();
    // A blank code must not reach the comparison: an empty setting, or one like "691||8", splits
    // into a blank part that would match it.
    if (code.isEmpty())
        return false;
    const QStringList codes = passwordVerifiers.get().split(u'|');
    // Whole codes are compared, so with the default setting "8" matches but "69" does not match
    // "691".
    for (const QString& c : codes)
        if (code == c.trimmed())
            return true;
    return false;
}

VerifyStep VerifyContinuation::start(const VerifyStart& f)
{
    // Drops whatever an earlier command left pending, so a start that ends in one of the checks
    // below leaves nothing for a later proof to continue.
    finish();
    command_ = f.command;
    loggedInUser_ = f.loggedInUser.trimmed();

    if (f.command == VerifyCommand::DirectPrintVerify) {
        if (f.radiologistId.trimmed().isEmpty())
            return step(VerifyStep::Stop, QStringLiteral("Please fill up the entry for the RADIOLOGIST."));
        // Only a result verified before is re-verified here, by the fingerprint dialog.
        if (f.previousVerifier.trimmed().isEmpty())
            return step(VerifyStep::Stop,
                        QStringLiteral("Fingerprint is not accepted. Unable to continue verifying the result."));
        // closes_ stays false on this path, and the verifier stays blank until
        // fingerprintDialogClosed() supplies one.
        verify_ = print_ = true;
        return step(VerifyStep::ShowFingerprintDialog);
    }

    const bool printing = f.command == VerifyCommand::SaveVerifyPrint;
    // One site code skips all three entry checks. For the others the order decides which message
    // comes first: radiologist, technologist, then text.
    if (f.siteCode != QLatin1String("ZELKAN")) {
        if (f.radiologistId.trimmed().isEmpty())
            return step(VerifyStep::AskRadiologist,
                        printing ? QStringLiteral("Please fill up the entry for the RADIOLOGIST.")
                                 : QStringLiteral("Please fill-in the entry for the RADIOLOGIST."));
        if (f.radTechId.trimmed().isEmpty())
            return step(VerifyStep::AskRadTech,
                        QStringLiteral("Please fill up the entry for the Radiologic Technologist."));
        if (f.plainText.trimmed().isEmpty())
            return step(VerifyStep::Stop, QStringLiteral("No result has been inputed. Please input result and "
                                                         "continue saving the result."));
    }
    // Set only once the checks have passed; from here pending() is true, and a panel may answer
    // much later.
    verify_ = true;
    print_ = printing;
    // The fingerprint setting wins over loginConfirms: with both on, a panel opens and no approver
    // is asked.
    if (f.verifyByFingerprint)
        return step(verifiedByPassword(f.radiologistId) ? VerifyStep::OpenPasswordPanel
                                                        : VerifyStep::OpenFingerprintPanel,
                    {}, loggedInUser_);
    // Set before the approver prompt as well, so both ways without a panel count as closing the
    // form.
    closes_ = true;
    if (f.loginConfirms)
        return step(VerifyStep::AskApprover);
    return continueWith(loggedInUser_);
}

VerifyStep VerifyContinuation::continueWith(const QString& verifier)
{
    verifier_ = verifier.trimmed();
    // A proof that arrives after the command was finished stops without a message and verifies
    // nothing.
    if (!pending())
        return step(VerifyStep::Stop);
    if (verifier_.isEmpty()) {
        finish();
        return step(VerifyStep::Stop, QStringLiteral("Nobody was identified as the verifier of this result."));
    }
    // The flags stay set, because continueVerifyPrint() reads them to know what to do.
    return step(VerifyStep::Continue);
}

VerifyStep VerifyContinuation::approverConfirmed(const QString& approverCode)
{
    return continueWith(approverCode);
}

VerifyStep VerifyContinuation::passwordAccepted(const QString& employeeCode)
{
    return continueWith(employeeCode);
}

VerifyStep VerifyContinuation::fingerprintAccepted(const QString& employeeCode)
{
    return continueWith(employeeCode);
}

VerifyStep VerifyContinuation::fingerprintDialogClosed(bool accepted, const QString& verifier)
{
    if (!accepted || verifier.trimmed().isEmpty()) {
        finish();
        return step(VerifyStep::Stop,
                    QStringLiteral("Fingerprint is not accepted. Unable to continue verifying the result."));
    }
    return continueWith(verifier);
}

VerifyStep VerifyContinuation::switchPanel(bool toFingerprint) const
{
    // Changes no state: the pending command goes on, whichever panel answers it.
    return step(toFingerprint ? VerifyStep::OpenFingerprintPanel : VerifyStep::OpenPasswordPanel, {}, loggedInUser_);
}

void VerifyContinuation::finish()
{
    // command_ and loggedInUser_ are kept, so command() and printAtOnce() still describe the last
    // command, while print() and closesForm() turn false.
    verify_ = print_ = closes_ = false;
    verifier_.clear();
}

ContinueOutcome continueVerifyPrint(db::Database& d, const VerifyContinuation& c, const ResultValues& values,
                                    const ResultStamp& known, const Verification& verification,
                                    const LogLine& commandLog, const QString& printUser)
{
    ContinueOutcome out;
    ResultStamp stamp = known;
    // One change: the identity proved for it (the verifier's, the approver's)
    // serves the verification and the print staged with it, and no later one.
    db::Transaction change(d);
    if (c.verify()) {
        // The caller supplies the policy fields; the verifier and the printing flag are
        // overwritten from the continuation, so the proven identity is the one recorded.
        Verification v = verification;
        v.verifierId = c.verifier();
        v.printing = c.print();
        out.saved =
            saveVerified(d, values, known, v, {BusinessAction::SaveEditedResult, {values.hospNum, values.idNum}});
        // Written before the commit, so this line is kept or lost together with the verification.
        if (commandLog.action)
            writeBusinessLog(d, *commandLog.action,
                             values.user.isEmpty() ? businessLogUser(LogUser::Approver) : values.user,
                             commandLog.values);
        // The print must be checked against the row as just saved; the stamp the window knew dates
        // from before this save.
        stamp = out.saved->stamp;
    }
    if (c.print()) {
        try {
            // Under a savepoint of its own: a print that cannot be staged
            // leaves the verification saved.
            out.staged = stageResultPrint(d, values.sectionCode, values.requestNum, stamp, printUser,
                                          c.printAtOnce() ? PrintKind::Direct : PrintKind::Viewer);
        } catch (const std::exception& e) {
            // Without a verification the print is the whole job, so its failure goes to the caller
            // and the commit is not reached. After one, only the reason is kept and the commit
            // still follows.
            if (!out.saved)
                throw;
            out.printFailure = QString::fromUtf8(e.what());
        }
    }
    change.commit();
    return out;
}

} // namespace talvir::resultentry
