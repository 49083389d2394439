#pragma once
#include <QString>

// Who may do what with an opened result: the verification policy, the edit
// limit of verified results and the enabled states of the five result
// commands. Pure functions of their facts, tested with tables of cases.
namespace talvir::resultentry {

// The feature rights result entry reads ("|"-joined codes of the employee).
constexpr int kRightVerifyResult = 6;
// The worklist's right, which opens result entry.
constexpr int kRightResultEntry = 4;
constexpr int kRightResultCommands = 37;
// Whether the "|"-joined rights text holds the right (codes compare as
// numbers: "|06" holds 6).
bool holdsRight(const QString& rightsText, int right);

// A verified result may be edited while its edit count is at most the
// section's limit (a count equal to the limit still allows one more edit).
bool mayEditVerified(int editCount, int editLimit);

// What a verification is judged on. The verifier is the identity proven
// (password or fingerprint), never silently the logged-in user; the facts are
// read again inside the save's transaction.
struct VerifyFacts {
    bool verifierHoldsVerifyRight = false; // right 6 of the verifier
    bool radiologistOnly = false;          // the section's ResultUpdateOnlyByRadiologist
    QString verifierDoctorId;              // the verifier's doctor record; empty when not a doctor
    QString resultRadiologistId;           // the radiologist named on the result
    bool resultVerified = false;           // the stored result is verified already
    int editCount = 0;                     // the stored result's edit count
    int editLimit = 0;                     // the section's ResultEdit
};

enum class VerifyRefusal {
    None,
    NoVerifyRight,     // the verifier lacks right 6
    EditLimitReached,  // a verified result edited as often as the section allows
    VerifierNotDoctor, // radiologist-only section, the verifier has no doctor record
    NotTheRadiologist, // radiologist-only section, the verifier is not the result's radiologist
};

// The one rule of verification. Truth table (first matching row decides):
//   verifier lacks right 6                                 -> NoVerifyRight
//   result verified and edit count above the limit         -> EditLimitReached
//   radiologist-only and verifier has no doctor record     -> VerifierNotDoctor
//   radiologist-only and verifier's doctor != radiologist  -> NotTheRadiologist
//   otherwise                                              -> None (allowed)
VerifyRefusal verificationRefusal(const VerifyFacts& facts);

// The message a refusal shows; radiologistName names the result's radiologist.
// Save/Verify/Print (`printing`) says of a verifier who is not the radiologist
// that the two do not coincide; Save and Verify keeps the short sentence.
QString refusalMessage(VerifyRefusal refusal, const QString& radiologistName, int editLimit, bool printing = false);

// The enabled states of the five result commands, in the order
// cmdSave, cmdPrint, cmdSaveVerify, cmdPrintVerify, cmdPrint1.
struct ResultButtons {
    bool save = false, print = false, saveVerify = false, printVerify = false, printOnly = false;
    bool operator==(const ResultButtons&) const = default;
};
// At opening: right 37 opens the commands at all; the draft commands need
// right 6 and a result that is not verified.
ResultButtons resultButtons(bool holdsRight37, bool holdsRight6, const QString& status, bool verified);

// The message of the edit limit.
QString editLimitMessage(int editLimit);

} // namespace talvir::resultentry
