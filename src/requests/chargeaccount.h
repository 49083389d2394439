#pragma once
#include <QFlags>
#include <QHash>
#include <QString>
#include <QStringList>

class QDate;

namespace talvir::db {
class Database;
class Row;
struct RowsFirst;
}

// Whether an admission's account still takes a charge: the one judge of
// every road that charges an admission. It is asked where a form is opened
// on the admission (the patient typed, the ward's request or a schedule
// processed, the Charge button's patient, the billed patient picked for late
// charges), before a priced form shows, and again by the save itself, in its
// transaction, reading the admission's rows under a lock a bill being
// written holds, so that an account closed since the form was opened is
// never charged.
namespace talvir::requests {

// The road a charge takes to an admission's account.
enum class ChargeRoad {
    // Request entry, however it was opened (the last name typed, the ward
    // queue, a schedule, out-patient entry of an admission number): an
    // account billed today or earlier is closed.
    Entry,
    // Receivable entry's late charges: the bill's own day closes them, and
    // after it so does an account billing marked as taking none
    // (`Latecharges` 0 or empty).
    LateCharges,
};

// Why an admission's account takes no charge by a road, in the order they
// are judged: the bill first, then the late charges, then the section's
// cash basis.
enum class AccountBar {
    None,
    Billed,         // billing closed the account to the road
    LateChargesOff, // billed, and billing takes no late charges on it
    NotBilledYet,   // late charges on an account billing has not billed (no date, or 01/01/1900)
    CashBasis,      // a section charged has the patient under cash basis
};

// What a clerk is told of each bar (empty for None); a billing date the
// account holds that cannot be read is named, and so is the section
// (gSectionCode's code) that has the patient under cash basis.
QString accountBarMessage(AccountBar bar, const QString& billingDate = QString(),
                          const QString& sectionCode = QString());

// The judge's answer on an account: the bar, and what its message names.
struct AccountVerdict {
    AccountBar bar = AccountBar::None;
    QString billingDate; // as billingDateOf gives it
    QString sectionCode; // the section under cash basis (CashBasis)
    bool barred() const { return bar != AccountBar::None; }
    // What the clerk is told (accountBarMessage); empty when not barred.
    QString message() const { return accountBarMessage(bar, billingDate, sectionCode); }
};
// What a clerk is told of a closed account; a billing date (as the account
// holds it) that cannot be read is named.
QString closedAccountMessage(const QString& billingDate = QString());
// The words that name a billing date that cannot be read, "" for one that
// can (or none).
QString unreadableBillingDate(const QString& billingDate);

// The admission's rows as the judge reads them.
struct AccountFacts {
    bool admission = false; // the visit is an admission (PATIENT_DATA..tbPatient)
    QString billingDate;    // as billingDateOf gives it (empty: not billed)
    bool lateCharges = false;
    // Per section code, whether the section may charge the account
    // (`tbPatient2.Okey<section>` true); no tbPatient2 row: none may.
    QHash<QString, bool> sectionMayCharge;
};

// The billing date of an admission's row (its BillingDate column) as text
// isClosedAccount reads; empty when not billed. The one place the account's
// billing date is read.
QString billingDateOf(const db::Row& admission);
// Whether an admission's `Latecharges` (as the row holds it) opens the
// account to late charges: 1 alone does; 0, empty or any other value not.
bool opensLateCharges(const db::Row& admission);

// Whether an account with this billing date (as billingDateOf gives it;
// empty, or billing's "not billed" 01/01/1900: not billed, as
// server::billingDateMeansBilled reads it for every road and the
// cancellation) is closed to `road` on the server's date `today`. A billing
// date that cannot be read is taken as closed.
bool isClosedAccount(ChargeRoad road, const QString& billingDate, const QDate& today);

// The judge itself: why the account of `facts` takes no charge by `road`
// into the sections `sectionCodes` (gSectionCode's codes) on `today`. A
// visit that is no admission (an out-patient's, a walk-in's) is not judged.
AccountVerdict judgeAccount(const AccountFacts& facts, ChargeRoad road, const QStringList& sectionCodes,
                            const QDate& today);

// Reads the visit's account rows. `locked`: inside a save's transaction,
// under a lock a bill being written holds (its writer finishes first).
AccountFacts readAccount(db::Database& d, const QString& visitNo, bool locked);

// A road that opens a form on the visit asks here first: the bar by the
// server's date (None: the form may open). Errors of the database pass to
// the caller.
AccountVerdict accountBar(db::Database& d, const QString& visitNo, ChargeRoad road, const QStringList& sectionCodes);

// An out-patient visit's account on the late charges' road: billing opens
// it by the visit's `Latecharges` as it does an admission's (1 alone); a
// visit not on file takes none either (LateChargesOff). `locked` as
// readAccount's.
AccountVerdict visitLateChargesBar(db::Database& d, const QString& visitNo, bool locked);

// The save's judge, inside its transaction: refuses (db::RefusalError with
// accountBarMessage) a charge by `road` into `sectionCodes` to the visit's
// account when the judge bars it on the server's date, reading the rows
// locked. A visit that is no admission is judged on the late charges' road
// as its selection judged it (visitLateChargesBar). Errors of the database
// pass to the caller.
void refuseClosedAccount(db::Database& d, const QString& visitNo, ChargeRoad road, const QStringList& sectionCodes);

// The account's rows a save takes first (accountRowsFirst).
enum class AccountRow {
    Admission = 0x1,      // PATIENT_DATA..tbPatient
    Flags = 0x2,          // PATIENT_DATA..tbPatient2
    ReceivableNote = 0x4, // BILLING..tbReceivableOtherInfo, billing's note of new charges
    Visit = 0x8,          // PATIENT_DATA..tbOutPatient, an out-patient visit's row (its late charges)
};
Q_DECLARE_FLAGS(AccountRows, AccountRow)

// The account's lock, which a save that charges the visits (or writes
// their accounts' rows) takes first, before the department's writer lock
// (db::RowsFirst): the `rows` of each visit that exist, every one at once
// or none. While billing, credit and collections or another save write any
// of them, in whatever order, the save waits for them holding nothing, and
// is judged once they commit; once it holds them, their writers wait for it
// alone (a later save lets a waiting bill go first). `waits` and `again`
// finish the notice and the advice ("the save waits", "Save again"). None on
// the embedded backend, whose save holds the one writer's lock from its
// start.
//
// `others`: rows of the hospital's tables beside the account's that the save
// writes and other systems write too (the ward's requests, the cashier's
// paid lines, the assistance fund), taken with them the same way; where one
// of them is held, the notice and the advice name it and its writer.
struct HospitalRows {
    QString table; // qualified
    QString where; // which of its rows: constant text, a `?` for each of `params`
    QVariantList params;
    QString what;   // "the ward's request XR260101"
    QString writer; // "the ward or another workstation"
};
db::RowsFirst accountRowsFirst(db::Database& d, const QStringList& visitNos, AccountRows rows, const QString& waits,
                               const QString& again, const QList<HospitalRows>& others = {});

// A charge save's: the admission's row and its flags' row (none for a cash
// receipt's save, which charges no account), the visit's row where late
// charges are judged by it (receivable entry's out-patient visit), and
// billing's note of new charges where the save writes it (receivable
// entry's), inserted first where billing has none yet (RowsFirst::insertSql).
db::RowsFirst accountLockFirst(db::Database& d, const QString& visitNo, AccountRows rows,
                               const QList<HospitalRows>& others = {});

// The cashier side's one-row counter: the assessments' numbers and, in the
// same row, the credit memos', which the cashier side draws too. A save
// that draws from it takes the row first (cashierCounterRows), with the
// counter's own turn among saves, as an account's rows are taken: saves
// drawing from it follow one another in the order they came, and one the
// cashier side holds is waited for holding nothing, told in its words. A
// save drawing from it holds the row, so its draw asks no turn of the
// counter's (which would wait for a program that asked the turn first and
// then waits for the row).
inline constexpr QLatin1String kCashierCounter("BILLING..tbAssessmentNum");
HospitalRows cashierCounterRows();
// A save whose only rows of the hospital's are the counter's (an
// assessment, a memo number drawn alone); `waits` and `again` as
// accountRowsFirst's.
db::RowsFirst cashierCounterFirst(db::Database& d, const QString& waits, const QString& again);

// The ward's requests a ward-road save marks processed: each line's
// (item, section's revenue id, request number), of the visit, still waiting.
struct WardRequestLine {
    QString item;
    QString revenueId;
    QString requestNum;
};
QList<HospitalRows> wardRequestRows(const QString& visitNo, const QList<WardRequestLine>& lines);

} // namespace talvir::requests

Q_DECLARE_OPERATORS_FOR_FLAGS(talvir::requests::AccountRows)
