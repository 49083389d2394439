#pragma once
#include <QDateTime>
#include <QString>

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

// Moves the section context to the section of a revenue id, keeping the
// previous one aside; an empty id restores the copy kept aside.
void SwitchSection(const QString& revenueId);
// Reads the section's setup row into its session values and brings the main
// window in line with the current section.
void LoadSectionSetup(const QString& revenueId);
// Refreshes gCashBasis from the section's setup row.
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
// user and is replaced by that user's code.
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
