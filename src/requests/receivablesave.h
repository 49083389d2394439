#pragma once
#include "requests/inpatientsave.h"

// The save of receivable charge entry: the charges of the form's grid posted
// straight to an admitted patient's or an out-patient's account under a
// charge-slip number. It is a policy of the in-patient save (an admission,
// numeric) and of the out-patient save (any other account): the same rows,
// slips and stock-card lines, in one transaction that also tells the billing
// side the account has new charges (Billing..sp_Pars_UpdateReceivableOtherInfo).
// It is written whole or not at all, and a save that fails consumes no number.
//
// The form calls, in this order: checkReceivableEntry (show the refusal, put
// the cursor on its row, stop), saveReceivableCharges inside writeEntry
// (entrysave.h), then recordIssuedSlips (inpatientsave.h) and the message
// kReceivableSaved. No SQL is needed on the form's side.
namespace talvir::requests {

// "Requests have been saved." (information icon, the application's title),
// with the charge slip's number on a second line: shown by the form after a
// save that committed, and only then.
inline constexpr QLatin1String kReceivableSaved("Requests have been saved.");

// One grid line that holds anything, as the form reads its cells: `dept`
// column 1, `code` 2, `exam` 3, `quantity` 5, `amount` 6, `films` the counts
// of sizes 1 to 7 (columns 12 to 18), `location` 20, `inventoryCode` 21; in
// the ward-request mode `wardRef` the ward request's reference. A line with
// nothing in it is left out.
using ReceivableLine = EntryLine;

struct ReceivableEntry {
    // Normal, or Ward: the lines are a ward's pending requests, each marked
    // processed by the save (no screen opens the form so).
    EntryMode mode = EntryMode::Normal;
    // The official receipt box: a text beginning "OR" is the receipt mode, in
    // which every line is posted under the receipt number and taken up from
    // the cashier's paid items (no screen fills the box).
    QString orNumber;
    QString admNo; // txtOPDNo: digits alone are an admission, anything else an out-patient visit
    QString hospNo, roomNo, doctorId, doctorName;
    ClinicalFields clinical;
    bool portable = false;
    std::vector<ReceivableLine> lines;
};

// An admission number made of digits alone: its charges are an admitted
// patient's.
bool isAdmissionNumber(const QString& admNo);

// How the save posts a line, decided by its department (column 1): an exam of
// the current section, in all-sections mode of any section; a doctor's fee
// ("MD", "RS", "RD", "SN"); a supply, a department with a stock location; or
// none of these: such a line cannot be posted, and the save refuses it.
enum class ReceivableRowKind { Exam, DoctorFee, Supply, Unpostable };
ReceivableRowKind receivableRowKind(const ReceivableLine& line, const Session& s);

struct ReceivableRefusal {
    enum class Kind { NoEntries, ZeroAmount, AmountOutOfRange, NoCode, Unpostable, FeeOnReceipt, Unpriced };
    Kind kind;
    int row = 0; // the grid row the cursor goes back to (column 5); 0 for none
    QString message;
    QString title; // empty: the application's
    bool exclamation = false; // the exclamation icon, else information
};

// The checks before anything is written: a line that names an item ("There
// are no entries to be saved."); on every line with a code an amount that is
// not 0 ("Please indicate the quantity for the exam '...'.", the receipt mode
// excepted) and a whole quantity up to 32767, every amount one a charge can
// hold, a price of its own on every exam line whatever a mark-up added
// (unpricedExamLine, the receipt mode excepted); and no line the save could not post: a line that names an item but
// carries no code, a line whose department is neither an exam nor a fee nor a
// supply with its stock location, and a doctor's fee in the receipt mode
// (paid at the cashier, never on the receipt). Each refusal names its line,
// so "Requests have been saved." never covers a line left out.
std::optional<ReceivableRefusal> checkReceivableEntry(const ReceivableEntry& entry, const Session& s);

// Writes the entry in one transaction: each line by its kind (an exam of an
// admission through spRadio_SaveInCharge(s), of any other account through
// spRadio_SaveOutCharge(s); a fee through spRadio_DoctorCharge 'I' or 'O'; a
// supply's stock-card line and its request line), each section's lines under
// that section's slip drawn from its counter (in all-sections mode one slip
// per section reached), the business log's record (`action`:
// BusinessAction::SaveOpdRequest or SavePrintOpdRequest) and, last, the
// billing call for the account. The session is read, not changed. Throws
// db::DbError: nothing written, no number consumed. The caller checks first.
SaveOutcome saveReceivableCharges(db::Database& d, const ReceivableEntry& entry, const Session& s,
                                  BusinessAction action);

} // namespace talvir::requests
