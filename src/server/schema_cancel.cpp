#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// What cancelling charged request items keeps: the revocation of each exam
// with its reason, and the index that finds an exam's line on its slip.

namespace talvir::server {

namespace {

void radiologyCancel(db::Database& d)
{
    // Each exam revoked by a cancellation, with who revoked it and why.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioRevokeCharges ("
          " RevokeID IDENTITY, RevenueID CITEXT NOT NULL, RequestNum CITEXT NOT NULL, UserID CITEXT, Reason TEXT,"
          " RevokeDate DATETIME)");
    d.createIndex("RADIOLOGY..tbRadioRevokeCharges", "ix_RadioRevokeCharges_Request", "RequestNum");
    // An exam's charge line is cancelled by its request number.
    d.createIndex("RADIOLOGY..tbRadioCharge", "ix_RadioCharge_Request", "RequestNum");
}

} // namespace

void registerCancelSchema()
{
    db::Migrations::add({"RADIOLOGY", 36, "revoked charges of cancelled request items", radiologyCancel});
}

} // namespace talvir::server
