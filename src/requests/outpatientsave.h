#pragma once
#include "platform/base/money.h"
#include "requests/inpatientsave.h"

// The save of an out-patient or cash entry, on the in-patient save's shapes:
// every line that carries a code becomes a charge of its section, a doctor's
// fee or a supply issue. A charge entry writes each section's lines under
// that section's charge-slip number; a cash request (official receipt "OR...")
// writes every line, of every section, under its receipt number. The whole
// save is one transaction with the business log's record, the discount total
// of each section's slip, the cash receipt's updates and the file number: it
// is written whole or not at all, and a save that fails consumes no number.
namespace talvir::requests {

struct OutPatientLine : EntryLine {
    QString readerCode, readerFee, pfCode, pfFee; // an exam's reader and professional fee
    QString discount;                             // the line's discount (the grid's Discount column)
};

struct OutPatientEntry {
    EntryMode mode = EntryMode::Normal;
    QString orNumber; // as typed: a cash request when it begins with "OR"
    QString opdNo, hospNo, doctorId, doctorName, roomNo, accountNum;
    QString fileNumber, lastName, firstName, middleName;
    // The file number was proposed by the section's series ("*New"): the
    // save takes the series' next number for it, so that two workstations
    // proposing the same number never both store it.
    bool fileNumberIsNew = false;
    QString remarks;
    ClinicalFields clinical;
    bool portable = false;
    QString discountType; // the patient's, saved with each section's discount total
    // The section pays the patient's charges from the assistance fund (its
    // switch is on and the patient's account is the fund's): each charge is
    // paid from the patient's allocations as it is written.
    bool assistanceFund = false;
    std::vector<OutPatientLine> lines; // every grid line that holds anything
    // A write of the caller's own inside the save's transaction, before
    // the save's last write draws its numbers (receivable entry's billing
    // call): its failure undoes the whole save.
    std::function<void(db::Database&)> callersWrite;
    // The caller's write writes billing's note of new charges: its row is
    // taken first with the account's (accountLockFirst).
    bool receivableNote = false;
    // The road of charges to the visit: the save refuses an admission's
    // account closed to it, and on the late charges' road an out-patient
    // visit billing closed to them (refuseClosedAccount); a cash request's
    // receipt is paid, never charged to the account.
    ChargeRoad road = ChargeRoad::Entry;
};

struct OutPatientRefusal {
    enum class Kind {
        NoEntries,
        ZeroQuantity,
        NoAmount,
        SupplyWithoutLocation,
        FeeOnCashReceipt,
        AmountOutOfRange,
        Unpriced
    };
    Kind kind;
    int row = 0;
    QString message;
    QString title; // empty: the application's
};

// The checks before anything is written: at least one line with a coded exam
// or item, no doctor's fee on a cash request (a fee line, or an exam's reader
// or professional fee), a price of its own on every exam line whatever a
// mark-up added (unpricedExamLine; a cash receipt's paid lines excepted),
// and on every coded line an amount (for ward and
// scheduled requests a quantity as well) that is not 0 unless the entry is a
// cash request, a whole quantity up to 32767, a stock location on every supply
// line, and every amount, discount and fee a number from 0 to
// pricing::kLargestAmount.
std::optional<OutPatientRefusal> checkOutPatientEntry(const OutPatientEntry& entry, const Session& s);

struct OutPatientSaveOutcome : SaveOutcome {
    bool cash = false;
    Money fundPaid, fundUnpaid; // what the assistance fund paid, and what it could not
};

// Writes the entry in one transaction (see above). An exam line without a
// price of its own is refused first (db::RefusalError), whoever calls. The
// session is read, not changed. Throws db::DbError (nothing written, no
// number consumed); the caller checks first.
OutPatientSaveOutcome saveOutPatientCharges(db::Database& d, const OutPatientEntry& entry, const Session& s,
                                            BusinessAction action);

// "Saving completed...ChargeSlip No. : C815X Total Amount : 350.00"; in
// all-sections mode one line per section ("(XR) ", "(CT) ", "(US) ", "(MI) ",
// "(MM) ", "(WC) ", "(NU) " in that order), then " Total Amount : ".
QString outPatientCompletionMessage(const OutPatientSaveOutcome& outcome, bool unified, const QString& total);

} // namespace talvir::requests
