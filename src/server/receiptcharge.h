#pragma once
#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/db/procedures.h"

namespace talvir::server {

// Whether a slip number is an official receipt's ("OR..."): a cash request
// charges the receipt's paid lines under it.
bool isReceiptSlip(const QString& slip);

// A paid line of the receipt (item, quantity and amount as paid) that the
// open save stamped as entered (spRadio_CashUpdate): one charge of it may
// follow in the same save.
void noteTakenUp(db::Database& d, const QString& receipt, const QString& item, qint64 quantity, Money amount);

// What is written on a slip.
struct SlipWrite {
    enum class Kind {
        Line,        // a line the slip charges: an exam, a supply
        Fee,         // a doctor's fee, or the request's details on its line
        Discount,    // the slip's discount
        FundPayment, // the assistance fund's payment of one of its lines
    };
    Kind kind = Kind::Line;
    QString slip;
    QString visit; // the admission (a number) or the out-patient visit charged
    QString item;
    qint64 quantity = 0;
    Money amount;
};

// Judges a write on a slip before anything of it is written, whatever
// procedure writes it. Under an official receipt it is the receipt's, for
// any caller: a line is one of the receipt's paid lines that the same save
// took up, at its paid quantity and amount, each taken up line charged once;
// a discount or a fund payment follows a line the save took up (of the item,
// for a payment); a doctor's fee is never charged on a receipt (the cashier
// takes it with the receipt). Any other slip is judged by the rights of the screens that
// charge the visit: "In-Patient Request Entry" (3) for an admission,
// "Out-Patient Request Entry" (2) for any other visit, the ward request
// queue (25) and the scheduling board (32) for either, and receivable entry
// (28) with the account's letter A or S. The paid assessments' right (1)
// therefore charges receipts only. Refuses with db::NoRightError, through
// the one judge of the rights; the department's own tools pass.
void judgeSlipWrite(db::Database& d, const QString& procedure, const db::ProcArgs& args, const SlipWrite& write);

} // namespace talvir::server
