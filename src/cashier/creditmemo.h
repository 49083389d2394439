#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace talvir {
namespace db {
class Database;
class Result;
class Row;
} // namespace db
} // namespace talvir

namespace talvir::cashier {

// The credit memo: the money of paid exams given back. A receipt (OR
// number) lists its paid lines; the clerk marks the lines to credit, and the
// issue numbers the memo, records one advice per line, cancels the lines and
// keeps the memo's print rows under its number, all in one transaction.

// Whether Enter accepts the typed OR number: not empty once trimmed, and its
// first two characters, trimmed, exactly "OR" (upper case).
bool acceptsOrNumber(const QString& typed);

// The receipt's lines in the grid's order (revoked lines left out), the
// number bound as typed. Columns from 1: assessment number, admission
// number, hospital number, patient, date, receipt, quantity, item, amount,
// description, the memo that credited the line, the line's key, section.
db::Result receiptLines(db::Database& d, const QString& orNumber);

// One line of a receipt as the grid holds it.
struct CreditLine {
    QString csNum, quantity, itemId, amount, description, creditMemo, lineId, revenueId;
    QString visitNo; // the patient's visit the line was assessed for
};
CreditLine creditLineOf(const db::Row& row);
// What is said of a line credited already (the memo that credited it).
QString creditedAlready(const CreditLine& line);

// The last memo issued for the receipt (its number as printed); empty when
// none was.
QString reprintNumberOf(db::Database& d, const QString& orNumber);

// What the clerk issues.
struct CreditMemoIssue {
    QString orNumber;     // the accepted OR number
    QString patientName;  // "last, first middle"
    QString employeeCode; // the clerk
    QString approverCode; // the administrator who approved the memo's opening
    std::vector<CreditLine> marked;
};

// Why the memo may not be issued: no marked line, no approving
// administrator, or a line credited already (naming it). Nothing when it may.
std::optional<QString> creditMemoRefusal(const CreditMemoIssue& issue);

// The memo issued: the counter value drawn, each line's advice number (the
// line's section followed by the counter value, "XR57"), and the memo's
// printed number (the last marked line's advice number).
struct CreditMemoOutcome {
    qint64 counter = 0;
    QStringList adviceNumbers;
    QString memoNumber;
};

// Draws the next credit-memo number from the counter of
// BILLING..tbAssessmentNum in one statement: two workstations never get the
// same number. Throws when the counter has no row.
qint64 drawCreditMemoNumber(db::Database& d);

// Issues the memo in one transaction: the number, an advice and the
// cancellation of each marked line (with the request it was entered as and
// the cashier's paid item), and the print rows under the memo's number, with
// the clerk and the approver. Amounts are the lines' own as stored, never
// the listed ones. Refuses (throws, writing nothing and consuming no number)
// what creditMemoRefusal refuses, a line not paid under the receipt, one
// whose examination has a saved result, and a line another workstation
// credited meanwhile.
// On a server the memo first takes the rows the cashier writes too (the
// marked assessment lines and the receipt's paid items), before the
// department's writer lock: while the cashier writes one, the memo waits
// holding nothing, told so in words that name the receipt's record, and is
// judged once the cashier commits (db::RowsHeldError past the wait).
CreditMemoOutcome issueCreditMemo(db::Database& d, const CreditMemoIssue& issue);

} // namespace talvir::cashier
