#pragma once
#include <QString>

// The shared stored-procedure module.
namespace talvir::StoredProcs {

// Opens the second connection from the workstation's registry settings.
bool OpenRegistryConnection();
// The current section's default radiologist.
void LoadDefaultRadiologist();
// The doctor record of an employee; a blank code stands for the logged-in
// user and is replaced by that user's code.
void LoadUserDoctorContext(QString& employeeCode);
void ClearUserDoctorContext();

} // namespace talvir::StoredProcs
