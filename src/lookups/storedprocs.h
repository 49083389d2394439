#pragma once
#include "lookups/lookupprotocol.h"
#include <QDateTime>
#include <QString>
#include <optional>

class QTableWidget;
class QWidget;

namespace talvir {
struct SectionInfo;
namespace db {
class Database;
}
} // namespace talvir

// The shared stored-procedure module.
namespace talvir::StoredProcs {

// Today on the server as "mm/dd/yyyy", with leading zeros.
QString GetServerDateText();
// The server's current date and time.
QDateTime GetServerDate();
// The statement that counts the pending ward requests: of every section in
// all-sections mode, else of the current section. Runs nothing.
lookup::Statement GetPendingCheckSql();
// Whether the request's result in the section of this number ("1" to "7")
// has been verified: its verifier is not empty.
bool IsResultVerified(const QString& requestNum, const QString& sectionNumber);
// The structured result format chosen for the request of the section; empty
// when none.
QString GetResultFormType(const QString& requestNum, const QString& revenueId);

// Moves the section context to the section of a revenue id, keeping the
// previous one aside; an empty id restores the copy kept aside.
void SwitchSection(const QString& revenueId);
// Reads the section's setup row into its session values and brings the main
// window in line with the current section. Without a row the values are
// reset and the user is told the section has no settings, unless the caller
// says so itself (the section buttons, which then open the setup editor); a
// flag that holds no truth value resets them and throws.
enum class MissingSetup { Say, LeaveToCaller };
void LoadSectionSetup(const QString& revenueId, MissingSetup missing = MissingSetup::Say);
// The main window's caption (with the title given), idle-lock timer,
// appointment timer, film buttons and section title, for the current section.
void ShowSectionInMainWindow(const QString& captionTitle);
// Refreshes gCashBasis from the section's setup row (empty without one).
QString GetCashBasisSetting(const QString& revenueId);

// The next charge-slip number of the current section ("C815X"), drawn
// atomically from the section's counter; a non-empty revenue code first sets
// the section code. Empty when no section is current.
QString GetNextChargeSlip(const QString& revenueCode = QString());
// Reads and advances one section's slip counter on the given connection; the
// number the slip gets.
qint64 DrawSlipCounter(db::Database& d, const SectionInfo& section);
// Forgets the slip numbers issued during the current entry.
void ClearIssuedSlipNumbers();
// The number a section's file-number series gives next ("prefix" + number),
// only read: the series does not move. Empty when the section keeps no series.
QString ProposedFileNumber(db::Database& d, const QString& revenueId);
// What "*New" says in a section that keeps no file-number series: why it
// gives no number, and where an administrator sets the series.
QString noFileNumberSeries();
// Draws the section's next file number ("prefix" + number): the series moves
// on in the same statement, so two workstations never get the same number.
// Empty when the section keeps no series. `screenRight` is the right of the
// screen that draws, which a refusal names.
QString DrawFileNumber(db::Database& d, const QString& revenueId, int screenRight);
void EmptyProcedure();

// Opens the second connection from the workstation's registry settings;
// throws db::DbError naming the connection when it cannot be opened (the
// session then holds none).
void openRegistryConnection();
// The same, answering whether it opened.
bool OpenRegistryConnection();
// The current section's default radiologist.
void LoadDefaultRadiologist();
// The doctor record of an employee; a blank code stands for the logged-in
// user and is replaced by that user's code. The record of whoever was loaded
// before is always cleared first: an employee who is no doctor has none.
void LoadUserDoctorContext(QString& employeeCode);
void ClearUserDoctorContext();

// --- Patient, account and rate checks, by the id number of the visit (an
// admission or an out-patient visit); "trimmed" ids lose surrounding blanks.

// The HMO class of the visit's company (trimmed); empty when it is no HMO.
QString GetHmoClass(const QString& visitId);
// The special-rate code of the visit's HMO (trimmed); empty when none.
QString IsSpecialHmo(const QString& visitId);
// The HMO's rate of an item in the current section; 0 without one (the item
// keeps its ordinary price). A rate that is no number throws.
double GetSpecialHmoRate(const QString& itemId, const QString& specialHmoCode);
// The visit's account number and company, "account - company"; each alone.
QString GetAccountDisplay(const QString& visitId);
QString GetAccountNum(const QString& visitId);
QString GetAccountCompany(const QString& visitId);
// Warns (titled "WARNING!") when the visit was already charged a positive
// amount for the item in the section; stops nothing. The box is one no key
// answers (ui::DeliberateMsgBox): keys typed ahead never reach the line.
void WarnIfAlreadyCharged(const QString& visitId, const QString& revenueId, const QString& itemCode,
                          const QString& itemName);
// The visit is sponsored by the foundation (trimmed).
bool IsVelmoraPatient(const QString& visitId);
// The visit came through the emergency room (trimmed): anything but "0".
bool IsERPatient(const QString& visitId);
// The health-insurance membership of an out-patient visit, of an admission.
QString GetPhilHealthMembershipOpd(const QString& visitId);
QString GetPhilHealthMembership(const QString& visitId);
// The visit's company is an HMO of class "P" exactly.
bool GetHmoClassType(const QString& visitId);
// An account whose billing date ("mm/dd/yyyy", as the patient searches give
// it) is today on the server or earlier is closed: nothing more is charged to
// it. An empty date and billing's "not billed" 01/01/1900 are an open
// account (server::billingDateMeansBilled, the one reader of it); one that
// cannot be read is closed.
bool IsAccountClosed(const QString& billingDate);
// The same on a given day.
bool IsAccountClosedOn(const QString& billingDate, const QDate& today);

// --- Section exam rates and admission look-ups.

// The exam's ICU rate and ER rate in the current section's master; 0 when
// the rate is Null or the exam is not there. The second argument names the
// column the callers mean and changes nothing.
double GetExamIcuRate(const QString& examId, const QString& rateColumn);
double GetExamErRate(const QString& examId, const QString& rateColumn);
// The admission's room is in station "ICU", "NUR" or "PICU", exactly.
bool IsIcuStationPatient(const QString& admissionNum);
// The price factor of the company: 1.1 for an international one, else 1.0.
// Nothing when it could not be read; the failure has been shown, and the
// caller prices nothing.
std::optional<double> GetInternationalRateFactor(const QString& accountNum);
// The remarks of the patient's latest ward request of the section that has
// any, trimmed; empty when none.
QString GetNurseRequestRemarks(const QString& admissionNum, const QString& revenueId);

// --- Ward, laboratory and package checks of the laboratory request forms.

// The ward cleared the admission for the department ("LB" laboratory).
bool IsDepartmentCleared(QString& admissionNum, QString& departmentId);
// Removes the rows whose exam code (column 3) is the code; a grid of one data
// row keeps it with its columns 1 to 4 emptied.
void RemoveExamFromGrid(const QString& examCode, QTableWidget* grid);
// How many of a laboratory exam may be requested: the master's MaxQty for a
// procedure with an open quantity, 1 for every other exam and an unknown one.
double GetLabExamMaxQty(const QString& labExamId);
// Presets and locks the form's Routine (Option1_0) and Stat (Option1_1)
// options from the exam's stat flag and the server's day and hour.
void GetLabExamStatInfo(const QString& labExamId, QWidget* form);
// Stores gTransplantId and gDialysisId for the admission of the open
// laboratory request form (frmRequestLab.txtIDNum), and reads them back with
// their texts.
void UpdateNurseOtherInfo();
void LoadPatientProgramFlags();


} // namespace talvir::StoredProcs
