#pragma once
#include <QVariant>
#include <optional>
#include <vector>

namespace talvir::db {
class Database;
}

// The stock card of the hospital's drugs and supplies: one row per movement
// posted by the suite's drug component, keeping the values the component
// was given by position, so that issues and their reversals can be read
// back and reconciled. INVENTORY..tbInvStockCard holds:
//   1 HospNum, 2 IdNum, 3 ItemID, 4 TransDate (the posting's date and time
//   as the caller wrote it), 5 RefNum, 6 Quantity, 7 Pos07, 8 Amount,
//   9 EmployeeID, 10 TransType ("PRN"), 11 Requester, 12 LocationID,
//   13 Pos13, 14 RoomID, 15 Pos15, 16 StockKind, 17 StockKind2,
//   18 Mark ("" an issue, "*" a reversal, else the revenue id of a pharmacy
//   or central-supply issue), 19 Pos19, 20 Pos20, 21 RequestNum,
//   22 Pos22 ("O" for an issue), 23..30 Pos23..Pos30, 31 Pos31,
// with ArgCount (how many positions were passed) and PostedAt (the
// server's time of the row). A position passed as omitted, or not passed,
// is NULL.
namespace talvir::server::stockcard {

// One value per position from 1; std::nullopt marks an omitted position.
using Values = std::vector<std::optional<QVariant>>;

constexpr int kPositions = 31;

// Writes one stock-card line, and moves the stock on hand of its location's
// item (INVENTORY..tbInvStockBalance) by the line's quantity: an issue lowers
// it, a reversal's negative quantity raises it. Throws db::DbError for more positions than
// the card holds, or when the write fails.
void append(db::Database& d, const Values& values);

} // namespace talvir::server::stockcard
