/*
 * Drives a verify command on screen: run() asks the question and starts the continuation, and
 * follow() performs step after step until the command stops, waits or reaches verifyAndPrint().
 * When the window has identity panels of its own, follow() returns Waiting and the command resumes
 * later through passwordEntered() or fingerprintScanned(). The shared continuation_ remembers the
 * command across those calls, so each way out either leaves it pending on purpose or finishes it.
 * Every entry point ends in commandLeft(), which forgets the identity proved for the command.
 */
#include "resultentry/verificationflow.h"
#include "common/businesslog.h"
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/devices/fingerprint.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include "suite/loginthrottle.h"
#include "users/fingerprintreader.h"
#include "users/frmdeletepassword.h"
#include "users/frmfingerprintscan.h"
#include "users/identity.h"

namespace talvir::resultentry {

namespace {

void inform(const QString& message)
{
    // A Stop step may carry no message, as when a proof arrives with no command pending; it then
    // passes silently.
    if (!message.isEmpty())
        ui::MsgBox(message, ui::Buttons::OK, ui::Icon::Information);
}

// The line of the user action log each command leaves when it verified.
QString actionLogPhrase(VerifyCommand command, const QString& idNum, const QString& hospNum)
{
    // The first two phrases carry the ID number, the direct one the hospital number: ID "77" gives
    // "VERIFIED RESULT 77; ".
    switch (command) {
    case VerifyCommand::SaveAndVerify:
        return QStringLiteral("VERIFIED RESULT ") + idNum.trimmed() + QStringLiteral("; ");
    case VerifyCommand::SaveVerifyPrint:
        return QStringLiteral("VERIFIED/PRINTED RESULT ") + idNum.trimmed() + QStringLiteral("; ");
    case VerifyCommand::DirectPrintVerify:
        return QStringLiteral("Click Print and Verify Exam Result of ") + hospNum.trimmed() + QStringLiteral("; ");
    }
    return {};
}

} // namespace

namespace {

// Runs at the end of each of the flow's entry points.
struct Leaving {
    // Must hold a callable: the destructor calls it unchecked, and an exception leaving a
    // destructor ends the program.
    std::function<void()> left;
    ~Leaving() { left(); }
};

} // namespace

void VerifyFlow::commandLeft()
{
    // A panel still waiting has proved nobody yet: a proof goes on at once
    // to the verification, or it is refused.
    users::ProvedForThisCommand::forgetProved(askedApprover_);
    // Cleared only after forgetProved has been given it, so the next entry point starts as one
    // that asked no approver.
    askedApprover_ = false;
}

void VerifyFlow::cancel()
{
    // With nothing pending, a password or scan that still arrives from the panel is turned away at
    // the start of its entry point.
    continuation_.finish();
    commandLeft();
}

VerifyResult VerifyFlow::run(VerifyCommand command)
{
    // Declared first so that it runs on every exit, also after an exception. The return value is
    // computed before it, so a verification made by follow() is complete when the proof is
    // forgotten.
    const Leaving leaving{[this] { commandLeft(); }};
    // Direct Print/Verify is not questioned. For the other two, any answer but Yes leaves before
    // the continuation is started.
    if (command != VerifyCommand::DirectPrintVerify &&
        ui::MsgBox(verifyQuestion(), ui::Buttons::YesNo, ui::Icon::Warning, QString(), ui::Answer::No) !=
            ui::Answer::Yes)
        return {};
    // Read after the question, so the checks judge the form as it stands once the user has agreed.
    VerifyStart facts = window_.facts();
    facts.command = command;
    return follow(continuation_.start(facts));
}

VerifyResult VerifyFlow::follow(VerifyStep step)
{
    // Each identity proof answers with the next step, until the flow stops or continues.
    for (;;) {
        // A case either returns or assigns the next step and breaks out to the loop. For example,
        // OpenPasswordPanel with an accepted dialog becomes Continue, and the next pass verifies.
        switch (step.kind) {
        case VerifyStep::Stop:
            inform(step.message);
            continuation_.finish();
            return {};
        case VerifyStep::AskRadiologist:
            inform(step.message);
            // Finished before the picker opens: choosing a radiologist does not resume the
            // command, so the user has to start it again.
            continuation_.finish();
            if (window_.pickRadiologist)
                window_.pickRadiologist();
            return {};
        case VerifyStep::AskRadTech:
            inform(step.message);
            continuation_.finish();
            if (window_.pickRadTech)
                window_.pickRadTech();
            return {};
        case VerifyStep::OpenPasswordPanel: {
            // A window with its own panel gets the step and its prefill, and the continuation
            // stays pending for passwordEntered(). Otherwise the dialog is answered inside this
            // loop.
            if (window_.openPanel) {
                window_.openPanel(step);
                return {VerifyEnd::Waiting, {}};
            }
            frmDeletePassword& d = frmDeletePassword::instance();
            d.showDialog();
            // An unconfirmed dialog ends the command without a message.
            if (!d.OKProceed) {
                continuation_.finish();
                return {};
            }
            step = continuation_.passwordAccepted(d.VerifyID);
            break;
        }
        case VerifyStep::OpenFingerprintPanel:
        case VerifyStep::ShowFingerprintDialog: {
            // Both kinds use the same scan dialog, but the direct one does so even when the window
            // has a panel.
            const bool direct = step.kind == VerifyStep::ShowFingerprintDialog;
            if (!direct && window_.openPanel) {
                window_.openPanel(step);
                return {VerifyEnd::Waiting, {}};
            }
            frmFingerPrintScan& f = frmFingerPrintScan::instance();
            f.showDialog();
            if (direct) {
                // Called for a refusal too: the continuation judges it and returns the Stop step
                // with the message. The other path ends silently when refused.
                step = continuation_.fingerprintDialogClosed(f.OkFingerPrint, f.Verifier);
            } else if (!f.OkFingerPrint) {
                continuation_.finish();
                return {};
            } else {
                step = continuation_.fingerprintAccepted(f.Verifier);
            }
            break;
        }
        case VerifyStep::AskApprover:
            // Set before the prompt, so commandLeft() knows an approver was asked even if the
            // prompt is refused or throws.
            askedApprover_ = true;
            if (!ModFunc::AskAdministratorPassword(window_.screen)) {
                continuation_.finish();
                return {};
            }
            // The approver's code, not the logged-in user's, becomes the recorded verifier.
            step = continuation_.approverConfirmed(session().gApproverCode);
            break;
        case VerifyStep::Continue:
            return verifyAndPrint();
        }
    }
}

VerifyResult VerifyFlow::passwordEntered(const QString& employeeCode, const QString& password)
{
    const Leaving leaving{[this] { commandLeft(); }};
    // The answer to every failed attempt: the continuation stays pending and the user can try
    // again on the same panel.
    const VerifyResult waiting{VerifyEnd::Waiting, {}};
    if (!continuation_.pending())
        return {};
    if (password.trimmed().isEmpty()) {
        inform(QStringLiteral("Please provide your employee code."));
        return waiting;
    }
    users::VerifierCheck check;
    try {
        check = users::checkVerifierPassword(employeeCode, password);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The password could not be checked. Please try again."), e);
        return waiting;
    }
    // Tested before the general refusal, so that a throttled user is told how long to wait instead
    // of being told the password may be wrong.
    if (check.outcome == users::VerifierCheck::Throttled) {
        ui::MsgBox(suite::LoginThrottle::waitMessage(check.waitSeconds), ui::Buttons::OK, ui::Icon::Warning);
        return waiting;
    }
    if (check.outcome != users::VerifierCheck::Accepted) {
        inform(QStringLiteral("User Name or Password may not be valid!"));
        return waiting;
    }
    // Only an accepted check gets here; the code entered on the panel becomes the verifier.
    return follow(continuation_.passwordAccepted(employeeCode));
}

VerifyFlow::Scan VerifyFlow::fingerprintScanned(const QString& employeeCode, const QByteArray& raw)
{
    const Leaving leaving{[this] { commandLeft(); }};
    Scan scan;
    // Waiting is the starting answer, so each early return below only has to say in its status why
    // the scan did not count.
    scan.result.end = VerifyEnd::Waiting;
    if (!continuation_.pending()) {
        // No command is left to verify for, so the panel is not told to keep waiting.
        scan.result.end = VerifyEnd::Nothing;
        return scan;
    }
    // The scan is compared for one given employee, so without a code there is nothing to compare
    // it with.
    if (employeeCode.trimmed().isEmpty()) {
        scan.status = QStringLiteral("Please input first the Doctor Code then scan fingerprint.");
        return scan;
    }
    if (raw.isEmpty()) {
        scan.status = QStringLiteral("No raw sample available");
        return scan;
    }
    devices::FingerprintReader& reader = users::workstationFingerprintReader();
    // Only the scan just taken is compared.
    const auto sample = reader.convert(raw);
    if (!sample) {
        scan.status = QStringLiteral("Raw Sample Convert failed");
        return scan;
    }
    // Stored before the template is extracted, so the picture is returned even when the sample
    // yields no template.
    scan.picture = sample->picture;
    const QByteArray live = reader.extractTemplate(*sample);
    if (live.isEmpty()) {
        scan.status = QStringLiteral("No sample available");
        return scan;
    }
    const users::FingerprintComparison c =
        users::compareWithEnrolled(reader, employeeCode, live, [] { ui::ui().doEvents(); });
    scan.status = c.status;
    // A refused comparison leaves Waiting and its status, so another finger can be tried. An
    // accepted one runs the rest of the command, and its end replaces Waiting.
    if (c.accepted)
        scan.result = follow(continuation_.fingerprintAccepted(employeeCode));
    return scan;
}

SectionResultRules currentSectionRules()
{
    // Copied from the session on each call, so the result holds the section's settings as of that
    // moment and does not follow later changes.
    const Session& s = session();
    SectionResultRules r;
    r.editLimit = s.gResultEdit;
    r.radiologistOnly = s.gResultUpdateOnlyByRadiologist;
    r.formatted = s.gResultFormatted;
    r.directPrint = s.gDirectPrint;
    r.verifyByFingerprint = s.gVerifyByFingerPrint;
    r.loginConfirms = s.gLoginID;
    return r;
}

VerifyResult VerifyFlow::verifyAndPrint()
{
    const Session& s = session();
    const SectionResultRules section = this->rules();
    const VerifyCommand command = continuation_.command();
    // Taken once: the save, the log lines and the printout all use this same copy of the form.
    const ResultValues values = window_.values();

    Verification rules;
    rules.radiologistName = window_.radiologistName ? window_.radiologistName() : QString();
    rules.radiologistOnly = section.radiologistOnly;
    rules.editLimit = section.editLimit;

    // The command's own line of the business log: a verification without an
    // identity panel names its command; Direct Print/Verify its edited print.
    LogLine commandLog;
    // After an identity panel, the two save commands leave the action empty, and so does a direct
    // print in a formatted section; continueVerifyPrint() then writes no extra line.
    if (continuation_.closesForm())
        commandLog.action = command == VerifyCommand::SaveVerifyPrint ? BusinessAction::VerifiedPrintedResult
                                                                      : BusinessAction::VerifiedResult;
    else if (command == VerifyCommand::DirectPrintVerify && !section.formatted)
        commandLog.action = BusinessAction::SavePrintEditedResult;
    commandLog.values = {values.hospNum, values.idNum};

    VerifyResult result;
    ContinueOutcome out;
    try {
        // The print is staged under the user the save names.
        out = continueVerifyPrint(userDb(), continuation_, values, window_.stamp(), rules, commandLog,
                                  values.user.isEmpty() ? businessLogUser(LogUser::Approver) : values.user);
    } catch (const ResultSaveRefused& e) {
        // A refused verification changes nothing; the identity panels close.
        ui::MsgBox(e.sentence(), ui::Buttons::OK, ui::Icon::Information);
        // The command is dropped, not left waiting: after a refusal or an error the user starts
        // again and proves the identity anew.
        continuation_.finish();
        return result;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The result could not be verified. Nothing was saved."), e);
        continuation_.finish();
        return result;
    }
    // The transaction has committed by now, so trouble in the messages, action log or report below
    // does not undo the verification.
    result.saved = out.saved;
    if (out.saved) {
        if (command != VerifyCommand::DirectPrintVerify)
            ui::MsgBox(QStringLiteral("Result has been successfully saved and verified!"), ui::Buttons::OK,
                       ui::Icon::Information);
        // Written for all three commands. The line after it is added only without a panel or for
        // Direct Print/Verify, so Save and Verify through a password panel leaves this one alone.
        gFunction().Update_LogFile(s.gUserCode, QStringLiteral("Click Save and Verify Retrieve and Inquiry Result: ") +
                                                    values.hospNum.trimmed() + QStringLiteral("; "));
        if (continuation_.closesForm() || command == VerifyCommand::DirectPrintVerify)
            gFunction().Update_LogFile(s.gUserCode, actionLogPhrase(command, values.idNum, values.hospNum));
    }
    if (!out.printFailure.isEmpty())
        ui::ui().showError(QStringLiteral("The result was verified, but its printout could not be prepared."),
                           out.printFailure);
    if (continuation_.print()) {
        // The formatted report is built from the request's own numbers and takes only the birth
        // date from the staged row, a null date when none was staged. The plain report needs the
        // row itself and is skipped without it.
        if (section.formatted) {
            const QString initials = s.gCurrentUser ? s.gCurrentUser->Initial() : QString();
            showFormattedResult(values.requestNum, values.revenueId, initials, values.idNum,
                                out.staged ? out.staged->birthDate : QDate(), continuation_.printAtOnce());
        } else if (out.staged) {
            print(*out.staged, values.sectionCode);
        }
    }
    // Has to be settled before finish(), which clears the flag closesForm() reads; the print flag
    // above depends on the same order.
    if (command == VerifyCommand::DirectPrintVerify)
        result.end = VerifyEnd::Printed;
    else
        result.end = continuation_.closesForm() ? VerifyEnd::Close : VerifyEnd::Verified;
    continuation_.finish();
    return result;
}

void VerifyFlow::print(const StagedPrint& staged, const QString& sectionCode)
{
    // Direct Print/Verify goes to the printer without a window; otherwise the report window opens
    // and is given the section's directPrint setting.
    if (continuation_.printAtOnce())
        printResultReportNow(staged, sectionCode);
    else
        showResultReport(staged, sectionCode, rules().directPrint);
}

} // namespace talvir::resultentry
