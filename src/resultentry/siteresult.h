#pragma once
#include "common/businesslog.h"
#include <QString>
#include <limits>
#include <optional>

// The site's result entry (frmResultEntry_QUOLT) as a profile of result
// entry: what is this form's own, beside the result core it shares. One
// interpretation is written for a batch of the patient's related requests,
// every verification proves who verifies, a verified result has no edit
// limit, and the six result buttons are six fixed roads through the core's
// save, identity check and print.
namespace talvir::resultentry {

struct ResultFormProfile {
    QString formName;
    // The batch chooser runs when a request without a result opens, and a
    // save writes the result for every request of the batch.
    bool batch = false;
    // Every verification proves the verifier's identity (password or
    // fingerprint), whatever the section's fingerprint setting.
    bool alwaysIdentify = false;
    // The section's limit on edits of a verified result applies.
    bool editLimit = true;
    // A request number that is not a number closes the form.
    bool numericRequestsOnly = false;
};
// The site's form.
const ResultFormProfile& siteResultProfile();
// The edit limit of a form without one.
constexpr int kNoEditLimit = std::numeric_limits<int>::max();

// --- The six roads ----------------------------------------------------------

enum class SiteRoad {
    SaveDraft,         // cmdSave "Save Draft", F5
    SavePrintDraft,    // cmdPrint "Save/&Print Draft", F6
    SaveAndVerify,     // cmdSaveVerify "Save and Verify", F3
    SaveVerifyPrint,   // cmdPrintVerify "Save/Verify/Print", F4
    PrintOnly,         // cmdPrint1 "Print &Only"
    DirectPrintVerify, // cmdDirectPrintVerify "Direct Print/Verif&y", F2
};

enum class RadiologistCheck {
    None,   // not asked
    Refuse, // "Please fill up the entry for the RADIOLOGIST." and stop
    Ask,    // asked whether to save without a radiologist
};
enum class SaveStep { None, Draft, Verified };
enum class PrintStep {
    None,
    Viewer, // the report window, whose Print releases a verified result
    AtOnce, // straight to the printer, no window
};

// One road: its steps in order (radiologist check, identity when it
// verifies, save, business log line, print, close).
struct RoadPlan {
    RadiologistCheck radiologist = RadiologistCheck::None;
    SaveStep save = SaveStep::None;
    std::optional<BusinessAction> log; // written with the save (alone for Print Only)
    PrintStep print = PrintStep::None;
    bool needsSavedResult = false; // acts on a stored result only
    bool closes = true;            // a road that got through closes the form
    bool operator==(const RoadPlan&) const = default;
};
// The road of a button. The section's formatted printout changes which
// report prints, never whether a road prints.
RoadPlan roadPlan(SiteRoad road);

// How a verifying road proves who verifies.
enum class Identity { None, Password, Fingerprint };
// Verifying roads always prove the verifier: by password when the section
// does not verify by fingerprint or when the result's radiologist is one of
// the workstation's password verifiers (the PasswordVerifiers setting),
// else by fingerprint. Draft and print-only roads prove nothing.
Identity identityOf(SiteRoad road, bool verifyByFingerprint, const QString& radiologistId);

// The messages of a refused identity.
QString passwordRefusedMessage();
QString fingerprintRefusedMessage();

// The phrase of the user action log a road leaves after it saved (empty:
// none), the hospital number appended.
QString roadActionPhrase(SiteRoad road, const QString& hospNum);

// The "|"-joined batch as the form keeps it: its request numbers, blanks dropped.
QStringList batchList(const QString& joined);

} // namespace talvir::resultentry
