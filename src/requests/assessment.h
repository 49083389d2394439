#pragma once
#include "platform/db/row.h"
#include "requests/inpatientsave.h"
#include "requests/pricing.h"
#include <QColor>
#include <QDate>
#include <QVariantMap>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace talvir {
struct Session;
namespace db {
class Database;
}
} // namespace talvir

// The rules of cash assessment that hold no widget: the checks before a
// save, the save (one transaction: the lines, their stock-card lines, the
// numbers and the business log's record together), the assessment number,
// the revoke, the film file number and the status lists' reading.
namespace talvir::requests {

// One item line of the assessment grid, as the grid holds it.
struct AssessmentLine {
    int row = 0; // the grid row, for messages
    QString dept, code, particular, quantity, amount, location;
    std::array<QString, 7> films; // counts of film sizes 1 to 7 (X-ray)
};

struct AssessmentEntry {
    QString lastName, firstName, middleName, hospNum, idNum, doctorId, doctorName, age;
    QString reason, surgical, remarks;
    // The film file number shown as the patient's: stored with the save,
    // a proposal of the series ("*New") drawn as it is stored.
    QString fileNumber;
    bool fileNumberIsNew = false;
    bool portable = false;
    std::vector<AssessmentLine> lines;
    // "LAST, FIRST MIDDLE" as the lines store it.
    QString patientName() const;
};

// Why an assessment cannot be saved: the message, its title and the line it
// names (0: the patient or the doctor).
struct AssessmentRefusal {
    enum class Kind { NoEntries, NoName, NoDoctor, UnknownDoctor, NotADoctor, Quantity, Amount, ZeroAmount };
    Kind kind;
    int row = 0;
    QString message;
    QString title = QStringLiteral("Assessment");
};

// The checks before anything is written: a line with a code, a name, a
// requesting doctor looked up in the doctors' master (a code "0" with a
// name is the doctor typed by name), a doctor's fee charged to a doctor of
// that master, on every line other than a doctor's fee
// a whole quantity from 1 to 32767 and an amount that is not 0 (refused as
// a zero amount, the words of the exam pick; a free supply of a section that
// charges no supplies saves at 0.00), and every amount one a charge can hold.
std::optional<AssessmentRefusal> checkAssessment(const AssessmentEntry& entry, const Session& s);

// The section each line is numbered in: in all-sections mode the section of
// the line's department, a doctor's fee or a supply that of the line before
// it (the first lines the clerk's section); else the clerk's section.
std::vector<const SectionInfo*> assessmentSections(const AssessmentEntry& entry, const Session& s);

// Draws the next free assessment number of a section: its revenue id and the
// shared counter's value, drawn atomically; a value whose number is already
// on file is passed over. Runs in the caller's transaction, which took the
// counter's row first (cashierCounterFirst); called outside one, in a save
// of its own that takes it.
QString drawAssessmentNumber(db::Database& d, const QString& revenueId);

// Writes the assessment in one transaction at the server's one time: every
// line under the number of its section (numbers are drawn only for sections
// that have lines), a supply's stock-card line when the section charges no
// supplies, the patient's file number (as storeAssessmentFileNumber stores
// it; the number stored in the outcome) and the business log's record. The
// session is read, not changed. Throws db::DbError (FileNumberHeld for a
// number another patient holds): then nothing was written and no number was
// consumed.
SaveOutcome saveAssessment(db::Database& d, const AssessmentEntry& entry, const Session& s);

// Puts the numbers of a save into the session's per-section numbers, for the
// papers of Save/Print.
void recordIssuedAssessments(Session& s, const SaveOutcome& outcome);

// Whether an assessment can be revoked: it has lines, none of them is paid
// and it is not revoked already.
bool canRevokeAssessment(db::Database& d, const QString& refnum);

// Revokes every line of an assessment in one conditional transaction: none of
// its lines may be paid. The logged-in user, the approver (while the section
// asks for one) and the reason as typed are stored with the lines.
enum class RevokeOutcome { Revoked, Paid, AlreadyRevoked, NotFound };
RevokeOutcome revokeAssessment(db::Database& d, const QString& transNum, const QString& refnum,
                               const QString& revenueId, const QString& reason, const Session& s);
// The message of a revoke that was refused.
QString revokeRefusal(RevokeOutcome outcome, const QString& refnum);

// The status list of a section: lines of patients whose surname starts with
// the text (every date when `previous`, else today's), the latest first.
db::Result assessmentStatusList(db::Database& d, const QString& revenueId, const QString& lastName, bool previous,
                                int rowLimit = 0);
// The lines of an assessment for its slip.
db::Result assessmentReprintLines(db::Database& d, const QString& refnum);
// The section's status view (today's lines with their status word) and the
// cashier's paid items found by receipt, hospital number or surname.
db::Result sectionAssessmentStatus(db::Database& d, const QString& revenueId);
db::Result cashCommunicationList(db::Database& d, const QString& revenueId, const QString& text);

// A line's payment status as the status list reports it, and its colour.
// Credited: paid, and refunded since by a credit memo.
enum class LineStatus { Unpaid, Paid, Revoked, Credited, Other };
LineStatus lineStatusOf(const QString& status);
std::optional<QColor> statusListColour(LineStatus status);
// The status view's word ("Unpaid", "Paid", "Cancelled") and its text colour.
std::optional<QColor> statusWordColour(const QString& word);


// What the assessment's exam pricing consults about the patient, looked up
// for the section current at the call (a line of another section is priced
// with that section current): the section's cash basis, the patient's room
// class read anew (a patient without one has none, never an earlier
// patient's), the account's international factor and the foundation and
// emergency flags of the admission. Nothing when the factor could not be
// read (the failure has been shown).
std::optional<pricing::PricingFacts> assessmentFacts(const QString& idNum, bool outPatient, const Session& s);

// The film an exam uses by default in a section, added as the line below the
// exam where the section posts films to the stock card: the film item's
// department and code. Nothing when the exam has none.
struct DefaultFilm {
    QString revenueId, filmCode;
};
std::optional<DefaultFilm> defaultFilmOf(db::Database& d, const QString& examCode, const QString& sectionRevenueId);

// The chief complaint and admission diagnosis on file for a visit (an
// admission or an out-patient visit; a null reads as empty text). Nothing
// when the visit has no clinical summary.
struct ClinicalSummary {
    QString chiefComplaint, admDiagnosis;
};
std::optional<ClinicalSummary> clinicalSummaryOf(db::Database& d, const QString& visitNo);

// --- Papers -----------------------------------------------------------------

// The room the assessment slip names: the room an admission (a number in
// digits) lies in, as the admission system keeps it; "OPD" for a walk-in or
// an out-patient visit.
QString slipRoom(db::Database& d, const QString& idNum);

// The assessment slip's title of a section ("X-RAY ASSESSMENT NO. XR1523");
// empty for a code that names no section.
QString assessmentSlipTitle(const QString& sectionCode, const QString& number);
// The slip of a saved assessment as it was printed with the save, by the
// report's parameter names: the patient, the admission (an admitted
// patient's), the doctor, who saved it (ISSUER, his name, and USERID, the
// user or approver the lines name), the room and age it showed, the
// portable remark and the time of the save (to the minute). Empty when the
// number has no line.
QVariantMap assessmentSlipValues(db::Database& d, const QString& number);
// Opens the assessment slip (AssessSlip.rpt) with its parameters by name
// (TITLE, PATIENT, ... and REFNUM, the number whose lines it lists; PrintedBy,
// named in a reprint's foot, is the current user's), then prints it at once
// or shows it captioned "Assessment Slip " and the number.
// False when the file could not be opened (the runner said why).
bool printAssessmentSlip(const QString& number, const QVariantMap& values, bool directPrint);
// The section's cash request form of an assessment
// (RadioConsultationChargedCash.rpt): number, section, hospital name, address
// and title, and the current user (named in a reprint's foot), shown or
// printed as the section asks.
bool printCashRequestForm(const QString& number, const QString& revenueId, bool directPrint, bool reprint = false);
// The list of the day's assessments of a section (ReportAssessmentAll.rpt),
// shown captioned "LIST OF ASSESSMENTS".
void showDailyAssessments(const QString& revenueId, const QDate& day);

// The film file number of the assessment's patient: "*New" proposes the cash
// prefix followed by the section series' next number (only read); the
// number is stored under `key` in one transaction (the panel's Save; the
// assessment's own save stores it in its transaction), a proposal being
// drawn from the series as it is stored (the cash prefix before it), a typed
// or picked number moving no series. The number stored.
QString proposeAssessmentFileNumber(db::Database& d, const Session& s);
QString storeAssessmentFileNumber(db::Database& d, const Session& s, const QString& key, const QString& number,
                                  bool proposed, const FilePatient& patient);

} // namespace talvir::requests
