#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/schema.h"

// Receivable charge entry's procedures: the billing side's note that an
// account has new charges.
namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Result;

namespace {

// Admission or out-patient number, state: the account had charges posted
// now; billing takes them up from here. One statement, so that two saves for
// the same account never lose one another's note.
Result updateReceivableOtherInfo(Database& d, const ProcArgs& a)
{
    const QString idNum = a.text(0).trimmed();
    if (idNum.isEmpty())
        throw db::DbError(QStringLiteral("The charges name no account: there is no admission or out-patient number."));
    d.exec("INSERT INTO BILLING..tbReceivableOtherInfo (IdNum, LastPosted, OtherInfo) VALUES (?, ?, ?)"
           " ON CONFLICT (IdNum) DO UPDATE SET LastPosted = excluded.LastPosted, OtherInfo = excluded.OtherInfo",
           {idNum, d.serverNow(), a.text(1).trimmed()});
    return Result();
}

} // namespace

void registerReceivableProcedures()
{
    db::Procedures::addRowLocked("Billing..sp_Pars_UpdateReceivableOtherInfo", updateReceivableOtherInfo);
}

void registerReceivable()
{
    registerReceivableSchema();
    registerReceivableProcedures();
}

} // namespace talvir::server
