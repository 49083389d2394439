#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// What receivable charge entry adds: the billing side's note of an account's
// late charges.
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

} // namespace

void registerReceivableSchema()
{
    Migrations::add({"BILLING", 14, "accounts with late charges posted", billingReceivable});
}

} // namespace talvir::server
