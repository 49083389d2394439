#pragma once
#include "resultentry/verification.h"
#include <functional>

// The verify commands of result entry run to their end with the user: the
// question, the missing radiologist or technologist, the verifier's proof of
// identity through the password dialog or the fingerprint dialog (or the
// administrator's confirmation), the save as verified, and the print of what
// was stored (the report window, whose Print releases the result, or the
// printer at once). The window hands over what it shows; the flow answers how
// the command ended, and the window does what that asks (closing, locking the
// draft buttons). The verifier recorded is always the identity proven.
namespace talvir::resultentry {

// What a verify command needs of the window that runs it.
struct VerifyWindow {
    std::function<VerifyStart()> facts;       // the window's facts (the command is set by the flow)
    std::function<ResultValues()> values;     // what a save writes
    std::function<ResultStamp()> stamp;       // what the window knows of the stored result
    std::function<QString()> radiologistName; // the result's radiologist, for the refusal's sentence
    std::function<void()> pickRadiologist;    // opens the radiologist picker
    std::function<void()> pickRadTech;        // opens the technologist picker
};

enum class VerifyEnd {
    Nothing,  // not asked, stopped, refused or failed: nothing was saved (the reason has been shown)
    Verified, // verified (and printed when asked); the window stays open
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

    const VerifyContinuation& continuation() const { return continuation_; }

  private:
    VerifyResult follow(VerifyStep step);
    VerifyResult verifyAndPrint();
    void print(const StagedPrint& staged);

    VerifyWindow window_;
    VerifyContinuation continuation_;
};

} // namespace talvir::resultentry
