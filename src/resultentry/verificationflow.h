#pragma once
#include "resultentry/verification.h"
#include <QImage>
#include <functional>

class QWidget;

// The verify commands of result entry run to their end with the user: the
// question, the missing radiologist or technologist, the verifier's proof of
// identity through the password dialog or the fingerprint dialog (or the
// administrator's confirmation), the save as verified, and the print of what
// was stored (the report window, whose Print releases the result, or the
// printer at once). The window hands over what it shows; the flow answers how
// the command ended, and the window does what that asks (closing, locking the
// draft buttons). The verifier recorded is always the identity proven.
namespace talvir::resultentry {

// The section's result settings a window opened with. A result window keeps
// them to its end: the program may switch to another section (the worklist
// opening another section's row) while the window is open.
struct SectionResultRules {
    int editLimit = 0;                // gResultEdit
    bool radiologistOnly = false;     // gResultUpdateOnlyByRadiologist
    bool formatted = false;           // gResultFormatted
    bool directPrint = false;         // gDirectPrint
    bool verifyByFingerprint = false; // gVerifyByFingerPrint
    bool loginConfirms = false;       // gLoginID: saves need the administrator's confirmation
};
// The settings of the section the program is in now.
SectionResultRules currentSectionRules();

// What a verify command needs of the window that runs it.
struct VerifyWindow {
    std::function<VerifyStart()> facts;       // the window's facts (the command is set by the flow)
    std::function<ResultValues()> values;     // what a save writes
    std::function<ResultStamp()> stamp;       // what the window knows of the stored result
    std::function<QString()> radiologistName; // the result's radiologist, for the refusal's sentence
    std::function<void()> pickRadiologist;    // opens the radiologist picker
    std::function<void()> pickRadTech;        // opens the technologist picker
    // Opens the window's identity panel of the step (the password panel or
    // the fingerprint panel, its code box holding the step's prefill); the
    // panel then answers through the flow. Without it the users' password
    // and fingerprint dialogs prove the identity.
    std::function<void(const VerifyStep&)> openPanel;
    // The section's settings the window opened with; without it, those of
    // the section the program is in.
    std::function<SectionResultRules()> rules;
    // The window the command runs in: the approval asked for it serves it.
    QWidget* screen = nullptr;
};

enum class VerifyEnd {
    Nothing,  // not asked, stopped, refused or failed: nothing was saved (the reason has been shown)
    Waiting,  // an identity panel is open; its answer goes on
    Verified, // verified (and printed when asked) on an identity panel; the window closes
    Close,    // verified without an identity panel: the command closes the window
    Printed,  // Direct Print/Verify: verified again and printed at once; the window stays open
};

struct VerifyResult {
    VerifyEnd end = VerifyEnd::Nothing;
    std::optional<SaveOutcome> saved; // the stored state after the verification
};

class VerifyFlow {
  public:
    explicit VerifyFlow(VerifyWindow window) : window_(std::move(window)) {}

    // Runs the command from its question to its end.
    VerifyResult run(VerifyCommand command);

    // The answers of the window's identity panels. A refused identity keeps
    // the panel open (Waiting) with its message shown.
    // The password panel's Enter: the employee code and the password.
    VerifyResult passwordEntered(const QString& employeeCode, const QString& password);
    // A scan on the fingerprint panel, compared with the fingers enrolled
    // for the typed code; `status` and `picture` are what the panel shows.
    struct Scan {
        VerifyResult result;
        QString status;
        QImage picture;
    };
    Scan fingerprintScanned(const QString& employeeCode, const QByteArray& raw);
    // The panel closed without an identity: the command ends.
    void cancel();

    const VerifyContinuation& continuation() const { return continuation_; }

  private:
    VerifyResult follow(VerifyStep step);
    VerifyResult verifyAndPrint();
    // The window's section names the report's title.
    void print(const StagedPrint& staged, const QString& sectionCode);

    SectionResultRules rules() const { return window_.rules ? window_.rules() : currentSectionRules(); }

    // A command that ends, verified or not, forgets the identity it proved
    // (and the approval it asked for): it signs nothing later.
    void commandLeft();

    VerifyWindow window_;
    VerifyContinuation continuation_;
    bool askedApprover_ = false;
};

} // namespace talvir::resultentry
