#pragma once
#include <QString>

namespace talvir::db {
class Database;
}

namespace talvir::server {

// The most of a laboratory exam one request may ask for: its MaxQty where the
// exam is a procedure of open quantity, else 1 (an unknown exam too). The
// laboratory order grid and the nursing station's log book both hold a row
// to it.
double labExamLargestQuantity(db::Database& d, const QString& labExamId);

} // namespace talvir::server
