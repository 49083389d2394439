#pragma once
#include "requests/pricing.h"
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

namespace talvir {
struct Session;
}

// The rules of in-patient request entry that its form applies: the admitted
// patient found by the last-name box and the refusals that end the search,
// the exam's in-patient price, the clinical history exchanged with the
// admission, and what the cost-centre slip prints.
class QLabel;
class QWidget;

namespace talvir::requests {

// An admitted patient as the search hands the form: the boxes it fills, the
// room class that prices the exams, the attending doctor, the account and
// its billing date, and the sections' cash-basis flags for CT scan, X-ray
// and ultrasound.
struct AdmittedPatient {
    QString IdNum, HospNum, LastName, FirstName, MiddleName, RoomID, AdmDate, BirthDate, Age, Sex, CivilStatus,
        HouseStreet, Barangay, Town, Province, RoomClassID, AttendingDrID, AttendingDr, AccountNum, company,
        BillingDate;
    bool OkeyCT = false, OkeyXRay = false, OkeyUltra = false;
};

// Finds an admitted patient from the typed last name (or admission number):
// the one patient it names, or the one the clerk picks from the list of
// admitted patients whose last name starts with it. Nothing when none was
// found or the clerk closed the list.
std::optional<AdmittedPatient> findAdmittedPatient(const QString& typed);
// The admission of a number, whether the patient is still in or was
// discharged (a billed account taking late charges), its room class that of
// its room; nothing when no admission has the number.
std::optional<AdmittedPatient> billedAdmission(const QString& admissionNum);

// Civil status "0" to "5" as the form shows it; empty for any other code.
QString civilStatusText(const QString& code);

// The facts of the in-patient pricing for the admission in the current
// section: rate letter, international factor, ICU station, HMO class,
// foundation and ER status, the section's company mode and switches.
pricing::PricingFacts inPatientFacts(const QString& admissionNum, const QString& roomClass, const Session& s);
// An exam of the current section as the in-patient pricing reads it: name,
// class and its rates with the ICU rate (rounded to the cent before any
// factor).
struct InPatientExam {
    QString code, name, classification;
    pricing::ExamRates rates;
    bool fixedRate = false;
};
std::optional<InPatientExam> readInPatientExam(const QString& code, const Session& s);
Money priceInPatientExam(const InPatientExam& exam, const pricing::PricingFacts& facts);

// The admission's brief history: the admission diagnosis, the reason for the
// imaging request and the surgical history, after the typed reason and
// history were kept (except for a cash admission). An entry of a ward
// request (`wardRequestNum`, empty for a typed entry) has that request's own
// reason where none is typed, before the admission's stored one, which may
// be an earlier request's; the stored reason otherwise.
struct ClinicalHistory {
    QString diagnosis, reason, surgical;
    bool found = false;
};
ClinicalHistory exchangeBriefHistory(const QString& admissionNum, const QString& typedReason,
                                     const QString& typedSurgical, const QString& wardRequestNum);

// The title of a section's cost-centre slip ("X-RAY COST CENTER SLIP"); empty
// for a code that names no section. An out-patient's X-ray slip carries the
// department's name ("RADIOLOGY COST CENTER SLIP").
QString costCenterTitle(const QString& sectionCode);
QString costCenterTitle(const QString& sectionCode, bool admitted);
// The hospital's tax-identification line that the cost-centre slip prints.
QString hospitalTaxLine();

// What one cost-centre slip prints above its foot, whoever prints it:
// Save/Print fills it from the entry form, the reprint from what the slip's
// rows keep, and costCenterSlipValues gives the report its parameters from
// it, so that a slip printed again is the paper that was printed.
struct CostCenterSlipPaper {
    QString slip;
    bool admitted = true;        // the slip of an admission, else of a visit or a walk-in
    QString lastName, firstName, middleName;
    QString account;             // the account line; empty: the hospital number stands in its place
    QString visit;               // the admission or visit number, as the paper shows it
    QString hospNum, room, doctor, age;
    QString issuer;              // who issued it, first name first
    QString userId;              // the employee code the slip's rows keep
    QDateTime chargeDate;
    bool nursingRequest = false; // saved for a ward's request: its nurse and a remarks caption
    QString requestingNurse;     // the nurse's name (or code where no employee has it)
};
// The slip's parameters by name (TITLE, PATIENT, ..., "@REFNUM"), for the
// current section.
QVariantMap costCenterSlipValues(const CostCenterSlipPaper& paper);
// Opens the cost-centre slip (ChargeSlip.rpt), fills its parameters by name
// ("@RefNum" takes the value of "@REFNUM"; PrintedBy, named in a reprint's
// foot, is the current user's) and shows it captioned "Charge Slip " and the
// slip number.
void showCostCenterSlip(const QString& slip, const QVariantMap& values);
// Whether the site's Save/Print prints a section's charges on the cost-centre
// slip (the client forms, at the one site that has them) rather than on the
// new-format charge slip: the slip a reprint prints again.
bool printsCostCenterSlip(const Session& s);

// The number the current section's file-number series gives next, for the
// "*New" button of both entry forms: only proposed (the series is drawn
// when the number is stored, so two workstations proposing the same number
// never both keep it). Empty when the section keeps no series; nothing when
// it could not be read (the failure was shown).
std::optional<QString> proposeFileNumber();

// The file-number Save button of both entry forms: stores the number of the
// box under `fileSection` in one transaction of its own (a proposal of the
// current section's series is drawn from it, a typed or picked number moves
// no series, see storeFileNumber) and says "File Number Saved!", or shows
// why not (another patient's number names its holder; a refusal of the
// clerk's right names `screenRight`, the form's own). The number stored;
// nothing when nothing was.
struct FilePatient;
std::optional<QString> saveFileNumberBox(int screenRight, const QString& fileSection, const QString& number,
                                         bool proposed, const FilePatient& patient);

// Revokes the line of a pending ward request that the clerk double-clicked
// in either entry form: it takes the cancellation right, or an
// administrator who confirms it, then a Yes to "Do you want to cancel
// request?" (No is the default). The request is revoked under the approver
// where the section asks for one, and the user log says so. True when it
// was revoked; a failure is shown. The approval is `screen`'s.
bool revokeWardRequestLine(QWidget* screen, const QString& itemCode, const QString& idNum);

// The department codes the Dept. column takes in the section, shown in the
// "Dept. Codes :" line of either entry form (one label a code, the rest
// hidden).
void showDepartmentCodes(const std::array<QLabel*, 10>& labels, const QString& sectionRevenueId);

// The films of an exam line, sizes 1 to 8, through the films dialog: it
// shows the line's counts and hands back what OK took; nothing on Cancel.
std::optional<std::array<QString, 8>> askLineFilms(const std::array<QString, 8>& counts, QWidget* owner);

// The name of the employee who filed the ward request ("LAST, FIRST MIDDLE");
// the id itself when no employee has it, empty for an empty id.
QString requestingNurseName(const QString& employeeId);

// The reason the ward gave with its request of that number; empty when there
// is none.
QString wardRequestReason(const QString& requestNum);
// A ward request's Stat mark ("Y"), nursing station and remarks; nothing
// when the request is not found.
struct WardRequestMarks {
    QString stat, stationId, remarks;
};
std::optional<WardRequestMarks> wardRequestMarks(const QString& requestNum);

} // namespace talvir::requests
