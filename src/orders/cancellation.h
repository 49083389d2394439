#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>
#include <vector>

namespace talvir::db {
class Database;
}

// The cancellation of charged request items, without widgets: what the
// screen loads (the request's header and every line still charged under its
// slip), the account rules that block a cancellation, the kind of each
// item, and the cancellation of each marked item in a transaction of its own.
namespace talvir::orders {

// The right that lets a user cancel charges on an account billing has
// closed (the question "Patient is already billed?" still comes first).
inline constexpr int kCancelBilledRight = 40;

// The section number the load procedures take: "CTSCAN" "1" to "NUCLEAR"
// "7"; empty for any other section code.
QString cancelSectionNumber(const QString& sectionCode);

// The header of the request, as the screen shows it.
struct CancelHeader {
    QString requestNum, transDate, refNum, idNum, hospNum, roomId;
    QString lastName, firstName, middleName, birthDate, age;
    QString houseStreet, barangay, townProvince; // the town followed directly by the province
    QString sex, civilStatus;
    QDate billingDate; // the account's billing date; null when it has none
    // The account holds a billing date the program cannot read: billed, as
    // the charge's judge takes it.
    bool billingDateUnreadable = false;
    bool openLateCharge = false;
};

// One line charged under the slip: the grid's columns, and the line's key
// (which a fee's or supply's cancellation names).
struct CancelItem {
    QString code, description, amount, quantity, revenueId, requestNum, location, inventoryCode, chargeId;
};

struct CancelLoad {
    std::optional<CancelHeader> header; // none when the request list finds nothing
    std::vector<CancelItem> items;      // every line of the header's slip in the section
};

// The header of the first request of the "|"-joined list that the section
// holds, and the lines of its slip (every request sharing it) in the order
// they were charged. Throws db::DbError when the database fails.
CancelLoad loadCancellation(db::Database& d, const QString& sectionCode, const QString& requestNums);

// Whether the slip is a cash request's official receipt ("OR...").
bool isCashSlip(const QString& refNum);
// A billing date that means "not billed": none, or 01/01/1900.
bool meansNotBilled(const QDate& billingDate);
// Billed: the account takes no late charges and has a billing date that
// means billed, or one that cannot be read.
bool isBilled(const CancelHeader& h);
// Closed: billed today, by the server's date. A cash request's receipt is
// never closed.
bool isClosedOn(const CancelHeader& h, const QDate& today);
// A reason other than the empty text or one blank (taken as typed).
bool isValidReason(const QString& reason);

enum class CancelKind { Exam, DoctorFee, Supply, Other };
// Exam: the section's own department; a doctor's fee: "MD"; a supply: a line
// with a stock location; anything else has nothing to cancel.
CancelKind cancelKindOf(const CancelItem& item, const QString& sectionRevenueId);

// What every item of one Save shares.
struct CancelContext {
    QString sectionCode, sectionRevenueId;
    QString actingUser;   // the approver while log-in confirmation is on, else the user
    QString employeeCode; // the logged-in user: fees and stock lines carry it
    QString admNo, hospNo, refNum, reason;
};

struct CancelOutcome {
    CancelItem item;
    bool cancelled = false;
    QString problem; // why not, in a clerk's words
    QString details; // the technical text, for the log
    // Not known: the connection ended as its cancellation committed, and the
    // server could not be asked whether it was written.
    bool unknown = false;
    // The failure itself, for the message that says it: a refusal that
    // tells an earlier save counts as told once that message was shown.
    std::exception_ptr error;
};

// Cancels one item in a transaction of its own, its stock line inside it:
// committed whole, or rolled back whole with the reason. An item of no kind
// to cancel writes nothing and is reported. `d` is the session's connection,
// on which the stock card posts. On a server the transaction first takes
// the account's rows billing writes (the admission's row and its flags'
// row, and the visit's turn), before the department's writer lock: while a
// bill is being written the cancellation waits holding nothing, told so,
// and judges the account as the bill left it.
CancelOutcome cancelItem(db::Database& d, const CancelContext& c, const CancelItem& item);
// Each item in turn; a failed item does not stop the next.
std::vector<CancelOutcome> cancelItems(db::Database& d, const CancelContext& c, const std::vector<CancelItem>& items);

// The assistance fund's payment of one charge given back: the first
// standing payment of the visit's charge (slip, department, item) cancelled
// and its amount returned to its allocation, in one transaction (nothing
// of it where it fails). On a server it first takes the fund's rows billing
// writes (the patient's allocations and the charge's payments), before the
// department's writer lock, waiting holding nothing while billing writes
// them. False where the charge has no standing payment.
struct FundCharge {
    QString visitNo, hospNo, refNum, drCr, revenueId, itemId;
    QString amount; // as the caller gives it (negative when cancelling)
    QString userId;
};
bool cancelFundPayment(db::Database& d, const FundCharge& c);

bool allCancelled(const std::vector<CancelOutcome>& outcomes);
// What the screen says after the items: "Record Successfully Cancelled."
// when all were, else the items cancelled, those whose cancellation is not
// known and those that were not, each with its reason.
QString closingMessage(const std::vector<CancelOutcome>& outcomes);

} // namespace talvir::orders
