#pragma once
#include <QString>

class QDate;

namespace talvir::db {
class Database;
}

// Whether an admission's account still takes charges: the one rule of every
// road that charges an admission, judged where it is opened (the patient
// found, the billed patient loaded) and again by the save itself, in its
// transaction, so that an account billing closed since the form was opened,
// or one a road never checked (a ward request, a schedule), is never charged.
namespace talvir::requests {

// The road a charge takes to an admission's account.
enum class ChargeRoad {
    // Request entry, however it was opened (the last name typed, the ward
    // queue, a schedule): an account billed today or earlier is closed.
    Entry,
    // Receivable entry's late charges, to an account its search found taking
    // them: only the day of its bill closes it.
    LateCharges,
};

// What a clerk is told of a closed account; a billing date (as the account
// holds it) that cannot be read is named.
QString closedAccountMessage(const QString& billingDate = QString());
// The words that name a billing date that cannot be read, "" for one that
// can (or none).
QString unreadableBillingDate(const QString& billingDate);

// Whether an account with this billing date (as the database or a look-up
// gives it; empty: not billed) is closed to `road` on the server's date
// `today`. A billing date that cannot be read is taken as closed.
bool isClosedAccount(ChargeRoad road, const QString& billingDate, const QDate& today);

// The save's judge, inside its transaction: refuses (db::RefusalError with
// closedAccountMessage()) a charge by `road` to the admission `visitNo` when
// its account is closed by the server's date. A visit that is no admission
// (an out-patient's, a walk-in's) keeps no billing date and is not judged.
// Errors of the database pass to the caller.
void refuseClosedAccount(db::Database& d, const QString& visitNo, ChargeRoad road);

} // namespace talvir::requests
