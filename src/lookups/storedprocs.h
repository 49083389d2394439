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
// reset and the user is told the section has no settings; a flag that holds
// no truth value resets them and throws.
void LoadSectionSetup(const QString& revenueId);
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
void EmptyProcedure();

// Opens the second connection from the workstation's registry settings.
bool OpenRegistryConnection();
// The current section's default radiologist.
void LoadDefaultRadiologist();
// The doctor record of an employee; a blank code stands for the logged-in
// user and is replaced by that user's code. The record of whoever was loaded
// before is always cleared first: an employee who is no doctor has none.
void LoadUserDoctorContext(QString& employeeCode);
void ClearUserDoctorContext();

// True when the section's request has a result that has not been released.
bool GetResultReleaseInfo(const QString& requestNum, const QString& revenueId);
// Marks the result rows of the request and patient in the named result table
// released with the server's time, together with the request itself. The
// name must be one of the sections' result tables. A failure is shown and
// nothing is written; the call returns normally either way.
void MarkResultReleased(const QString& requestNum, const QString& hospNum, const QString& resultTable);
// Makes the report window's Print button release the result it printed.
// Called once at start-up.
void InstallReleaseOnPrint();

} // namespace talvir::StoredProcs
