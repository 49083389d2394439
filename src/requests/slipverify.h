#pragma once
#include <QString>
#include <QStringList>

namespace talvir {

namespace db {
class Database;
class Result;
class Row;
} // namespace db

// The lines of a charge slip, for the cashier's slip verification: the
// number is sent exactly as typed (blanks included) and bound; no row when it
// names no slip.
db::Result verifySlipLines(db::Database& d, const QString& typedNumber);

// The fields of a slip's lines in the order the grid shows them, headed by
// these names.
QStringList slipLineFields();

// A field of a line as the grid shows it: amounts as "0.00", dates as
// "mm/dd/yyyy hh:mmAM", anything else as stored.
QString slipLineCell(const db::Row& row, const QString& field);

// The message for a number that names no slip.
QString slipNotFoundMessage(const QString& typedNumber);

} // namespace talvir
