#include "platform/db/database.h"
#include "server/schema.h"

// The demo department's admitted patients as in-patient request entry needs
// them: every section may charge their accounts.

namespace talvir::server {

using db::Database;

void createDemoInPatient(Database& d)
{
    for (const char* admission : {"260001", "260002"})
        if (d.scalar("SELECT COUNT(*) FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?", {admission}).toInt() == 0)
            d.exec("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum) VALUES (?)", {admission});
}

} // namespace talvir::server
