#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// What receivable charge entry adds: the billing side's note of an account's
// late charges, whether an account takes them, and the admission's type.
namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

void billingReceivable(Database& d)
{
    // One row per account (admission or out-patient visit) that charges were
    // posted to through receivable entry: when the last posting was made, and
    // the state the posting left for billing to take up ("0": not yet taken
    // up).
    d.ddl("CREATE TABLE BILLING..tbReceivableOtherInfo (IdNum CITEXT NOT NULL PRIMARY KEY, LastPosted DATETIME,"
          " OtherInfo TEXT)");
}

// Written as a step of the radiology database, which comes after the patient
// database's own steps: the patient tables exist by then.
void radiologyReceivable(Database& d)
{
    // Whether an account still takes charges posted after its bill: true
    // takes them; false or unknown (null) refuses them.
    d.ddl("ALTER TABLE PATIENT_DATA..tbPatient ADD COLUMN Latecharges FLAG");
    d.ddl("ALTER TABLE PATIENT_DATA..tbOutPatient ADD COLUMN Latecharges FLAG");
    // The admission's type ("9" is priced by Rate F at the sites that say so).
    d.ddl("ALTER TABLE PATIENT_DATA..tbPatient2 ADD COLUMN AdmissionTypeID TEXT");
}

// The first note of an account, inserted by a receivable save before it
// takes the account's rows (requests::accountRowsFirst): where billing is
// inserting the same note, the insert waits for billing's commit, and where
// billing holds it past the connection's lock wait the function answers
// false, the lock wait caught here, so that the save is told billing holds
// the account and the server's log keeps no error of the clerk's. A server
// only: the embedded file has one writer at a time.
void billingFirstNote(Database& d)
{
    if (d.backend() != db::Backend::PostgreSQL)
        return;
    d.ddl("CREATE OR REPLACE FUNCTION BILLING..fnNoteAccountFirst(visit text) RETURNS boolean LANGUAGE plpgsql AS"
          " $body$ BEGIN"
          " INSERT INTO BILLING..tbReceivableOtherInfo (IdNum) SELECT visit::CITEXT WHERE NOT EXISTS"
          " (SELECT 1 FROM BILLING..tbReceivableOtherInfo n WHERE n.IdNum = visit::CITEXT)"
          " ON CONFLICT (IdNum) DO NOTHING;"
          " RETURN true;"
          " EXCEPTION WHEN lock_not_available THEN RETURN false;"
          " END $body$");
}

} // namespace

void registerReceivableSchema()
{
    Migrations::add({"BILLING", 14, "accounts with late charges posted", billingReceivable});
    Migrations::add({"BILLING", 213, "the first note of an account inserted without an error", billingFirstNote});
    Migrations::add({"RADIOLOGY", 27, "accounts that take late charges, admission types", radiologyReceivable});
}

} // namespace talvir::server
