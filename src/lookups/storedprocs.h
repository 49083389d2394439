#pragma once
#include <QString>

// The shared stored-procedure module.
namespace talvir::StoredProcs {

// Moves the section context to the section of a revenue id, keeping the
// previous one aside; an empty id restores the copy kept aside.
void SwitchSection(const QString& revenueId);
// Reads the section's setup row into its session values and brings the main
// window in line with the current section.
void LoadSectionSetup(const QString& revenueId);
// Refreshes gCashBasis from the section's setup row.
QString GetCashBasisSetting(const QString& revenueId);

// Opens the second connection from the workstation's registry settings.
bool OpenRegistryConnection();
// The current section's default radiologist.
void LoadDefaultRadiologist();
// The doctor record of an employee; a blank code stands for the logged-in
// user and is replaced by that user's code.
void LoadUserDoctorContext(QString& employeeCode);
void ClearUserDoctorContext();

} // namespace talvir::StoredProcs
