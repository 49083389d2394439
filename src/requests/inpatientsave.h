#pragma once
#include "common/businesslog.h"
#include "platform/db/dberror.h"
#include "requests/chargeaccount.h"
#include "requests/linerules.h"
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace talvir {
struct Session;
struct SectionInfo;
namespace db {
class Database;
}
} // namespace talvir

// The save of an in-patient entry: every line that carries a code becomes a
// charge of its section, a doctor's fee or a supply issue; the lines of one
// section share one charge-slip number. The whole save is one transaction,
// the business log's record included: it is written whole or not at all, and
// a save that fails consumes no number.
namespace talvir::requests {

// How the form was opened.
enum class EntryMode { Normal, Ward, Scheduled };

// The clinical fields a request carries, in the order the save procedures
// take them.
struct ClinicalFields {
    QString media, creatinine, ekg, oximeter, particular, relevant, precaution, reason, surgical;
    QStringList inOrder() const
    {
        return {media, creatinine, ekg, oximeter, particular, relevant, precaution, reason, surgical};
    }
};

struct InPatientEntry {
    EntryMode mode = EntryMode::Normal;
    QString admNo, hospNo, doctorId, doctorName, roomNo;
    QString fileNumber, lastName, firstName, middleName;
    // The file number was proposed by the section's series ("*New"): the
    // save draws the series' next number for it, so that two workstations
    // proposing the same number never both store it.
    bool fileNumberIsNew = false;
    QString remarks;
    ClinicalFields clinical;
    bool portable = false;
    std::vector<EntryLine> lines;
    // A write of the caller's own inside the save's transaction, before
    // the save's last write draws its numbers (receivable entry's billing
    // call): its failure undoes the whole save.
    std::function<void(db::Database&)> callersWrite;
    // The caller's write writes billing's note of new charges: its row is
    // taken first with the account's (accountLockFirst).
    bool receivableNote = false;
    // The road the charges take to the admission's account: the save
    // refuses an account closed to it (refuseClosedAccount).
    ChargeRoad road = ChargeRoad::Entry;
};

// The patient's file number of a section's film folders, as one of the
// entry forms stores it. A number proposed by the series (`drawn`) is drawn
// from the series of `seriesSection` here, the series moving on in the same
// statement (a number another patient took by hand meanwhile is passed
// over); a typed or picked number is stored as it is and moves no series.
// Refused (db::DbError naming the holder) when another patient holds the
// number under `fileSection`, and when the series has no row to draw from.
// The number stored. Runs in the caller's transaction.
struct FilePatient {
    QString hospNum, lastName, firstName, middleName;
};
// The refusal of a number another patient holds: its advice names the
// holder, so the clerk reads it with the failure's sentence.
class FileNumberHeld : public db::DbError {
  public:
    FileNumberHeld(const QString& fileNumber, const FilePatient& holder);
    QString advice() const override { return advice_; }

  private:
    QString advice_;
};
// A drawn number carries `drawnPrefix` before the series' own (the cash
// assessment's cash file-number prefix).
// The rights of the screens that keep a file number, as the rights catalogue
// numbers them.
constexpr int kAssessmentRight = 1;
constexpr int kOutPatientRight = 2;
constexpr int kInPatientRight = 3;
constexpr int kReceivableRight = 28;

// `screenRight` is the right of the screen that keeps the number (the
// cash assessment's, out-patient, in-patient or receivable entry's), which a
// refusal names.
//
// A proposal is drawn only for a patient who still has no number under
// `fileSection`, as his row reads in the caller's transaction (one writer at
// a time, so no other save gives him one meanwhile): one given to him at
// another workstation since the proposal was shown is his folder's, and is
// kept as it is, nothing drawn or written over it.
struct StoredFileNumber {
    QString number;
    bool alreadyHis = false; // the patient's own number, kept in place of a proposal
};
StoredFileNumber storePatientsFileNumber(db::Database& d, int screenRight, const QString& fileSection,
                                         const QString& seriesSection, const QString& number, bool drawn,
                                         const FilePatient& patient, const QString& drawnPrefix = QString());
// The number stored, as above.
QString storeFileNumber(db::Database& d, int screenRight, const QString& fileSection, const QString& seriesSection,
                        const QString& number, bool drawn, const FilePatient& patient,
                        const QString& drawnPrefix = QString());

// Why an entry cannot be saved: the message to show and the line it names
// (0: the requesting doctor).
struct SaveRefusal {
    enum class Kind { NoEntries, NoDoctor, Unpriced, ZeroQuantity, NoAmount, SupplyWithoutLocation, AmountOutOfRange };
    Kind kind;
    int row = 0;
    QString message;
    QString title; // empty: the application's
};

// The checks a save makes before it writes anything: a line that carries a
// code (an entry of nothing, or of a department alone, is no save), a
// price of its own on every exam line (unpricedExamLine), a requesting doctor
// (an empty code is refused, "0" with no name is none), a quantity (ward and
// scheduled requests) or an amount (other entries) that is not 0 on every
// line, a whole quantity up to 32767, an amount on every line of a ward or
// scheduled request too (a line the ward sent unpriced is not charged at
// nothing), a stock location on every supply line, and every amount a number from
// 0 to pricing::kLargestAmount.
std::optional<SaveRefusal> checkInPatientEntry(const InPatientEntry& entry, const Session& s);
// The refusal of an exam priced at 0 (its rate for this patient is none or
// 0), as every form says it, the exam's name after "Amount." without a blank.
QString zeroAmountMessage(const QString& exam);

// Why a line's amount, discount or fee (`what`) cannot be saved: a text that
// is no number, a negative value or one beyond pricing::kLargestAmount. Nothing
// for an empty text or an amount that can.
std::optional<QString> outOfRangeAmount(const QString& amount, const QString& what, const EntryLine& line);

// Why lines cannot be charged together: their amounts (an out-patient line's
// fees with it), added up in the lines' order, go beyond
// pricing::kLargestAmount, though each holds alone. The row of the line that
// takes the total beyond and the message naming the total so far and the
// entry (`what`: "request", "assessment"); nothing while the total holds. An
// amount that is no number counts as nothing here: its line is refused on
// its own.
struct TotalBeyond {
    int row = 0;
    QString message;
};
std::optional<TotalBeyond> totalBeyondACharge(const std::vector<std::pair<int, QStringList>>& lineAmounts,
                                              const QString& what);

// The slip numbers of a save, one per section in the order they were drawn.
struct SavedSlip {
    const SectionInfo* section = nullptr;
    QString slip;
};
struct SaveOutcome {
    std::vector<SavedSlip> slips;
    QString lastSlip;           // the slip of the section of the last line saved
    QString lastSectionRevenue; // and that section's revenue id
    QString fileNumber;         // the file number stored (the series' own for a new one)
    bool fileNumberWasHis = false; // a proposal's place taken by the number the patient already had
};

// Writes the entry in one transaction on the connection: in all-sections mode
// each exam line under its own section's slip (a doctor's fee or a supply
// under the slip of the section reached last), the ward-request updates while
// the entry comes from the pending queue, the schedule's status, the file
// number, and the business log's record (`action`, the approver's code when
// the section asks for one). An admission whose account the judge bars to
// the entry's road, or into a section charged, is refused first
// (db::RefusalError, accountBarMessage()), however the form was opened. The session is read, not changed. Throws
// db::DbError (nothing written, no number consumed); the caller checks first.
SaveOutcome saveInPatientCharges(db::Database& d, const InPatientEntry& entry, const Session& s, BusinessAction action);

// Records the slip numbers a save issued in the session's per-section values.
void recordIssuedSlips(Session& s, const SaveOutcome& outcome);

// "Saving completed...ChargeSlip No. : C815X"; in all-sections mode one line
// per section, "(XR) ", "(CT) ", "(US) ", "(MI) ", "(MM) ", "(NU) ", "(WC) ".
QString completionMessage(const SaveOutcome& outcome, bool unified);
// The numbers a save drew (its slips, or its assessments), in the order
// drawn and joined by ", ", for the message that says the save is done.
QString savedNumbers(const SaveOutcome& outcome);

// A coded line as the exam check reads it: its grid row, department and code.
struct CodedLine {
    int row = 0;
    QString dept, code;
};
template <class Lines> std::vector<CodedLine> codedLines(const Lines& lines)
{
    std::vector<CodedLine> out;
    for (const auto& l : lines)
        out.push_back({l.row, l.dept, l.code});
    return out;
}
// The first exam line (a department of one of the sections) whose code the
// section's exam master does not hold: a code the look-up did not find, left
// on the line; or doctor's fee line whose code is not a doctor's. Its row and
// the message naming the code and the section ("XR999 is not an exam of
// X-Ray.") or the line (notADoctorMessage); nothing when every exam line's
// code is an exam and every fee a doctor's. Errors of the database pass to
// the caller.
struct UnknownExam {
    int row = 0;
    QString message;
};
std::optional<UnknownExam> unknownExamLine(db::Database& d, const Session& s, const std::vector<CodedLine>& lines);
// "Line 2: its doctor's fee (RD) is charged to XR001, which is not a doctor. ..."
QString notADoctorMessage(int row, const QString& dept, const QString& code);

} // namespace talvir::requests
