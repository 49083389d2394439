#pragma once
#include "platform/base/money.h"
#include <QString>
#include <optional>

namespace talvir::db {
class Database;
}

// The one reader of the quantity arguments of the procedures: a line's
// quantity, a paid item's, a film count, a stock posting's, a default
// supply's. Each is read by the shared storedQuantity (0 to 32767 in digits
// alone, blanks around), the bounds of every grid, cell and dialog that
// enters a quantity or a count, so that a procedure called directly takes
// no more than its screen does.
namespace talvir::server {

// The quantity, or db::DbError naming `what` and the text given: a sign, a
// point, an exponent, "nan", a NUL among the digits, more than 32767 or an
// empty text are refused, never read as far as they look like a number.
int quantityArgument(const QString& text, const QString& what);

// As quantityArgument, but an empty text (blanks alone) gives nothing: a
// count left blank, which its caller stores as 0 or as no value.
std::optional<int> optionalQuantityArgument(const QString& text, const QString& what);

// A line's amount, a fee or a discount as the grids take it: a sum of money
// exact to the cent, from 0.00 to what a charge holds. Anything else (a
// negative amount, one beyond, one finer than the cent, a text that is no
// number) is refused (db::RefusalError) in the words the entry forms say it,
// naming `what` ("amount", "discount") of the item. The one road that writes
// a negative amount, a fee's reversal, reads its own.
Money chargeAmountArgument(const QString& text, const QString& what, const QString& item);

// Refuses (db::RefusalError naming the exam, the quantity and the maximum) a
// quantity of an exam beyond what the section's exam listing lets one line
// charge (examMaximumQuantity, as the grids' Quantity cell judges it): the
// exam of `revenueId` under `code`. An item the listing does not keep (a
// supply, a doctor's fee) is not judged here.
void refuseBeyondExamMaximum(db::Database& d, const QString& revenueId, const QString& code, qint64 quantity);

// A text as an error message shows it: characters that are not printable
// (a NUL among digits, a form feed) as \uXXXX, so that no message is cut at
// a NUL or hides what was given.
QString shownText(const QString& text);

} // namespace talvir::server
