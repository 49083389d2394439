#pragma once
#include "platform/db/database.h"
#include "platform/db/procedures.h"

namespace talvir::server {

// The paid assessments' right (1) opens out-patient entry only for the cash
// request of a paid receipt. A holder of none of the entry's other rights
// therefore charges only on a receipt, and only an item whose paid line of
// that receipt the save took up first (spRadio_CashUpdate), never on an
// ordinary slip: judged by the one judge for the rights, then by the
// receipt. An empty item asks for any taken-up line of the receipt (a
// discount of the receipt's slip). The department's own tools pass.
void judgeChargeOnReceipt(db::Database& d, const QString& procedure, const db::ProcArgs& args, const QString& slip,
                          const QString& item);

} // namespace talvir::server
