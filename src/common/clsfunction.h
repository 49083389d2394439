#pragma once
#include <QString>

namespace talvir {

// Shared utility class. Exactly two instances exist: gFunction (every call of
// the user action log) and gFunctionAlt (the patient look-up fields).
class clsFunction {
  public:
    // Appends a phrase to the remarks of the employee's open log-in row. It
    // never disturbs the user's work: failures are swallowed.
    void Update_LogFile(const QString& employeeCode, const QString& phrase);

    QString AccountNum, HospNum, IdNum, RoomID, FullName, LastName, FirstName, MiddleName, RequestDoctor, Age;
};

clsFunction& gFunction();
clsFunction& gFunctionAlt();

} // namespace talvir
