#pragma once
#include <QString>

namespace talvir::db {
class Database;
}

// The shared procedure module.
namespace talvir::ModFunc {

// Section revenue ids from the given connection; fixed codes on any failure.
void LoadRevenueCodes(db::Database* connection);
// Revenue-table slots 1..20: the revenues of the logged-in user's department.
void LoadRevenueTable(bool onlyActive);
// The slot whose revenue has the given section number (1 when none).
int GetRevenueGroupType(const QString& sectionNumber, bool onlyActive);
// Ticks only the current section in the workstation's default modalities.
void SaveCurrentSectionAsDefaultModality();

// Rights: switch on what the user's rights grant; reset; one right's test.
void ApplyUserRights();
void DisableMainMenu();
bool UserHasRight(const QString& employeeCode, const QString& rightCode);
// The employee's stored rights text ("|4|12|30"); empty without a row or on failure.
QString EmployeeRightsText(const QString& employeeCode);

// Asks a user with administrator rights to confirm with a password. True when
// one did; gApproverCode then holds that user's employee code. A refusal is
// shown to the user here and leaves gApproverCode unchanged.
bool AskAdministratorPassword();

} // namespace talvir::ModFunc
