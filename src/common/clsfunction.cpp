#include "common/clsfunction.h"
#include "common/session.h"
#include "platform/db/database.h"

namespace talvir {

void clsFunction::Update_LogFile(const QString& employeeCode, const QString& phrase)
{
    // One statement appends to the stored text, so a phrase written by another
    // session of the same employee is never overwritten.
    try {
        userDb().call(QStringLiteral("Radiology..sp_Radio_AppendLogRemarks"), {employeeCode, phrase});
    } catch (...) {
    }
}

clsFunction& gFunction()
{
    static clsFunction f;
    return f;
}

clsFunction& gFunctionAlt()
{
    static clsFunction f;
    return f;
}

} // namespace talvir
