#pragma once
#include "platform/settings/setting.h"
#include "resultentry/resultprinting.h"
#include "resultentry/resultrepository.h"
#include <QString>
#include <optional>

namespace talvir::db {
class Database;
}

// The verify commands of result entry as a state machine without widgets:
// a command starts it, the window does what each step asks (a message, a
// picker, an identity panel, the approver prompt, the fingerprint dialog)
// and hands back what happened, until the step says Continue: then the
// verification and the print run as transactions (continueVerifyPrint).
// The verifier recorded is always the identity proven: the employee whose
// password or fingerprint was accepted, the approver who confirmed, or the
// logged-in user where the section asks for nothing more.
namespace talvir::resultentry {

enum class VerifyCommand {
    SaveAndVerify,     // cmdSaveVerify, F3
    SaveVerifyPrint,   // cmdPrintVerify, F4
    DirectPrintVerify, // cmdDirectPrintVerify, F2: re-verifies by fingerprint and prints at once
};

// What the window knows when a verify command starts (after its question
// was answered Yes).
struct VerifyStart {
    VerifyCommand command = VerifyCommand::SaveAndVerify;
    QString loggedInUser;     // the logged-in employee
    QString radiologistId;    // the result's radiologist (txtRadioID)
    QString radTechId;        // txtRadTechID
    QString plainText;        // the editor's plain text
    QString previousVerifier; // the stored result's verifier (Direct Print/Verify)
    QString siteCode;
    bool verifyByFingerprint = false; // the section's VerifyByFingerPrint
    bool loginConfirms = false;       // the section's LoginID: an approver confirms each save
};

// The next thing the window does.
struct VerifyStep {
    enum Kind {
        Stop,                  // show `message` (when any); nothing was saved
        AskRadiologist,        // show `message`, then open the radiologist picker
        AskRadTech,            // show `message`, then open the technologist picker
        OpenPasswordPanel,     // pctPassword with `prefill` in the code box
        OpenFingerprintPanel,  // pctFingerPrint with `prefill` in the code box
        AskApprover,           // the administrator prompt; then approverConfirmed
        ShowFingerprintDialog, // frmFingerPrintScan; then fingerprintDialogClosed
        Continue,              // run continueVerifyPrint with verify(), print(), verifier()
    } kind = Stop;
    QString message;
    QString prefill;
};

// The confirmation question of the two save-and-verify commands.
QString verifyQuestion();
// The radiologists whose results are verified by password rather than by
// fingerprint when the section verifies by fingerprint: doctor codes
// separated by "|", kept per workstation.
inline const settings::Setting<QString> passwordVerifiers{{"RADIOLOGY", "RESULTENTRY"}, "PasswordVerifiers",
                                                          QStringLiteral("691|252|214|213|8")};
// Whether a result of this radiologist is verified by password (the code
// trimmed, compared exactly with each code of the setting).
bool verifiedByPassword(const QString& radiologistId);

class VerifyContinuation {
  public:
    // The first step of a command.
    VerifyStep start(const VerifyStart& facts);
    // The identity panels and prompts, each answering with the next step.
    VerifyStep approverConfirmed(const QString& approverCode);
    VerifyStep passwordAccepted(const QString& employeeCode);
    VerifyStep fingerprintAccepted(const QString& employeeCode);
    VerifyStep fingerprintDialogClosed(bool accepted, const QString& verifier);

    // F2 on a panel: the other panel, prefilled with the logged-in user.
    VerifyStep switchPanel(bool toFingerprint) const;

    bool pending() const { return verify_ || print_; }
    bool verify() const { return verify_; }
    bool print() const { return print_; }
    // Printed at once without the report window (Direct Print/Verify).
    bool printAtOnce() const { return command_ == VerifyCommand::DirectPrintVerify; }
    // The command ends by closing the form: it verified without a panel.
    bool closesForm() const { return closes_; }
    VerifyCommand command() const { return command_; }
    const QString& verifier() const { return verifier_; }
    // Clears the pending command, as the end of every continuation does.
    void finish();

  private:
    VerifyStep continueWith(const QString& verifier);

    VerifyCommand command_ = VerifyCommand::SaveAndVerify;
    bool verify_ = false, print_ = false, closes_ = false;
    QString loggedInUser_, verifier_;
};

// What a continuation did.
struct ContinueOutcome {
    std::optional<SaveOutcome> saved;  // when it verified
    std::optional<StagedPrint> staged; // when it staged a print
    QString printFailure;              // why a print could not be staged (the verification stays saved)
};

// The continuation's work once the verifier is known, one change in one
// transaction (the identity proved for it serves it all). Verification: the
// result saved as verified by `verification.verifierId` with the policy
// judged inside (saveVerified), the "SAVE EDITED RESULT" line and the
// command's own line (`commandLog`). Print: the stored result's print row
// staged under a savepoint of its own, under `printUser`, checked against
// the stamp the verification left (a print whose staging fails leaves the
// verification saved and says why in printFailure). Throws ResultSaveRefused
// or db::DbError when the verification itself failed; nothing was saved then.
ContinueOutcome continueVerifyPrint(db::Database& d, const VerifyContinuation& c, const ResultValues& values,
                                    const ResultStamp& known, const Verification& verification,
                                    const LogLine& commandLog, const QString& printUser);

} // namespace talvir::resultentry
