#include "server/receiptcharge.h"
#include "server/entryrights.h"
#include "server/furtherneed.h"

namespace talvir::server {

namespace {

// The save's taken-up lines and their charges are kept as numbered marks of
// the open transaction (which forgets them when it ends, committed or
// undone): the n-th stamp of a paid line is "<key>#n", the n-th charge of it
// "<key>=n".
int marks(db::Database& d, const QString& key)
{
    int n = 0;
    while (d.transactionMemo(key + QString::number(n), [] { return QVariant(); }).isValid())
        ++n;
    return n;
}

void mark(db::Database& d, const QString& key)
{
    d.transactionMemo(key + QString::number(marks(d, key)), [] { return QVariant(true); });
}

QString receiptKey(const QString& receipt)
{
    return QStringLiteral("receipt taken up:") + receipt.trimmed().toUpper() + u'\x1f';
}

QString itemKey(const QString& receipt, const QString& item)
{
    return receiptKey(receipt) + item.trimmed().toUpper() + u'\x1f';
}

QString paidLineKey(const QString& receipt, const QString& item, qint64 quantity, Money amount)
{
    return itemKey(receipt, item) + QString::number(quantity) + u'\x1f' + amount.toString();
}

[[noreturn]] void refuseOnReceipt(const SlipWrite& w, const QString& why)
{
    const QString what = w.kind == SlipWrite::Kind::Discount      ? QStringLiteral("a discount")
                         : w.kind == SlipWrite::Kind::FundPayment ? QStringLiteral("a fund payment of %1").arg(w.item)
                         : w.kind == SlipWrite::Kind::Fee
                             ? QStringLiteral("the fee of %1").arg(w.item)
                             : QStringLiteral("%1 (%2 for %3)").arg(w.item).arg(w.quantity).arg(w.amount.toString());
    throw db::NoRightError(
        QStringLiteral("You have no right to charge %1 on official receipt %2: %3").arg(what, w.slip, why));
}

void judgeOnReceipt(db::Database& d, const SlipWrite& w)
{
    switch (w.kind) {
    case SlipWrite::Kind::Line: {
        const QString key = paidLineKey(w.slip, w.item, w.quantity, w.amount);
        const int stamped = marks(d, key + u'#');
        const int charged = marks(d, key + u'=');
        if (charged < stamped) {
            mark(d, key + u'=');
            return;
        }
        refuseOnReceipt(w, stamped > 0 ? QStringLiteral("its paid line taken up by this save is charged already.")
                                       : QStringLiteral("a receipt's line is one of its paid lines, taken up by the "
                                                        "same save, at the quantity and amount paid."));
    }
    case SlipWrite::Kind::Fee:
        refuseOnReceipt(w, QStringLiteral("a doctor's fee is charged to the visit, never on a receipt."));
    case SlipWrite::Kind::Discount:
        if (marks(d, receiptKey(w.slip)) > 0)
            return;
        refuseOnReceipt(w, QStringLiteral("the save took up none of the receipt's paid lines."));
    case SlipWrite::Kind::FundPayment:
        if (marks(d, itemKey(w.slip, w.item)) > 0)
            return;
        refuseOnReceipt(w, QStringLiteral("the save took up no paid line of the item."));
    }
}

// An admission's number is a number; every other visit's is not.
bool isAdmission(const QString& visit)
{
    bool numeric = false;
    visit.trimmed().toLongLong(&numeric);
    return numeric;
}

} // namespace

bool isReceiptSlip(const QString& slip)
{
    return slip.trimmed().startsWith(QStringLiteral("OR"), Qt::CaseInsensitive);
}

void noteTakenUp(db::Database& d, const QString& receipt, const QString& item, qint64 quantity, Money amount)
{
    mark(d, paidLineKey(receipt, item, quantity, amount) + u'#');
    // Seen once for the receipt and the item: what a discount or a payment asks.
    d.transactionMemo(receiptKey(receipt) + u'0', [] { return QVariant(true); });
    d.transactionMemo(itemKey(receipt, item) + u'0', [] { return QVariant(true); });
}

void judgeSlipWrite(db::Database& d, const QString& procedure, const db::ProcArgs& args, const SlipWrite& write)
{
    if (d.actsAsSystem())
        return;
    if (isReceiptSlip(write.slip)) {
        judgeOnReceipt(d, write);
        return;
    }
    const int own = isAdmission(write.visit) ? kRightInPatient : kRightOutPatient;
    try {
        judgeFurther(d, procedure, db::Need::anyRight({own, kRightPendingRequests, kRightScheduling}), args);
        return;
    } catch (const db::NoRightError&) {
        // Receivable entry charges either visit, with its letter; a user
        // without its right is told of the screen's own.
        bool receivable = true;
        try {
            judgeFurther(d, procedure, db::Need::right(kRightReceivable), args);
        } catch (const db::NoRightError&) {
            receivable = false;
        }
        if (!receivable)
            throw;
    }
    judgeFurther(d, procedure, db::Need::right(kRightReceivable).withLetter(QStringLiteral("AS")), args);
}

} // namespace talvir::server
