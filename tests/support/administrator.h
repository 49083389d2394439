#pragma once
#include "platform/db/database.h"

namespace talvir::test {

// Gives the employee's log-in account the suite's administrator right "A",
// the right the administrator prompt asks for.
inline void givenAdministrator(db::Database& d, const QString& employeeId)
{
    d.exec("UPDATE PASSWORD..tbEmployeeLogin SET RightLetters = COALESCE(RightLetters, '') || 'A' WHERE EmployeeID = ?",
           {employeeId});
}

} // namespace talvir::test
