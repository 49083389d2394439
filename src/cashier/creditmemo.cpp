#include "cashier/creditmemo.h"
#include "cashier/cashpatients.h"
#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "requests/chargeaccount.h"

namespace talvir::cashier {

namespace {
constexpr QLatin1String kSearch("RADIOLOGY..spRadio_SearchRequestCancel_CM");
constexpr QLatin1String kIssue("BILLING..spCash_IssueCreditMemo");
constexpr QLatin1String kDrawMemo("BILLING..spCash_DrawCreditMemoNumber");
constexpr QLatin1String kLastMemo("SELECT CmNo FROM RADIOLOGY..tbRadCreditMemo WHERE ORNum = ?"
                                  " ORDER BY PrintID DESC LIMIT 1");
} // namespace

QString creditedAlready(const CreditLine& line)
{
    return QStringLiteral("%1 (%2) of this receipt was credited already by credit memo %3.")
        .arg(line.description, line.itemId, line.creditMemo);
}

bool acceptsOrNumber(const QString& typed)
{
    return !typed.trimmed().isEmpty() && typed.left(2).trimmed() == u"OR";
}

db::Result receiptLines(db::Database& d, const QString& orNumber)
{
    return d.call(kSearch, {orNumber});
}

CreditLine creditLineOf(const db::Row& row)
{
    const auto at = [&row](int column) { return row.at(column - 1).toString().trimmed(); };
    return {at(1), at(7), at(8), storedAmountText(row.at(8)), at(10), at(11), at(12), at(13), at(2)};
}

QString reprintNumberOf(db::Database& d, const QString& orNumber)
{
    const db::Result r = d.query(kLastMemo, {orNumber.trimmed()});
    return r.empty() ? QString() : r.first().text(QStringLiteral("CmNo"));
}

std::optional<QString> creditMemoRefusal(const CreditMemoIssue& issue)
{
    if (issue.marked.empty())
        return QStringLiteral("Mark at least one item to credit: double-click the examination you want to cancel.");
    if (issue.approverCode.trimmed().isEmpty())
        return QStringLiteral("A credit memo needs the approval of an administrator: open it again with the"
                              " administrator's password.");
    for (const CreditLine& l : issue.marked) {
        if (!l.creditMemo.isEmpty())
            return creditedAlready(l);
        bool ok = false;
        Money::fromText(l.amount, &ok);
        if (!ok || l.amount.isEmpty())
            return QStringLiteral("The amount of %1 (%2) on this receipt cannot be read as a sum of money; it cannot "
                                  "be credited until it is corrected.")
                .arg(l.description, l.itemId);
    }
    return std::nullopt;
}

qint64 drawCreditMemoNumber(db::Database& d)
{
    // The counter's row is the cashier side's too: taken first, a save of
    // its own.
    db::Transaction tx(d, db::Writers::Rows, db::Failures::FailTheSave,
                       requests::cashierCounterFirst(d, QStringLiteral("the memo waits"),
                                                     QStringLiteral("Issue the memo again")));
    const qint64 drawn = d.call(kDrawMemo).first().toLongLong(QStringLiteral("Issued"));
    tx.commit();
    return drawn;
}

namespace {

// The rows the memo writes that the cashier writes too, taken before the
// department's writer lock: the marked assessment lines (their memo mark)
// and the receipt's paid items not credited yet (one of each line's item is
// marked). A memo holding one of them while it waited for another met the
// cashier, who writes a paid item and then its line, in a cycle; one
// waiting under the writer lock held every other patient's save behind it.
// The turn is the patient's visit's, which the cash request of the receipt
// takes too: a memo and that request go one after the other.
db::RowsFirst creditMemoRowsFirst(db::Database& d, const CreditMemoIssue& issue)
{
    const QString receipt = issue.orNumber.trimmed();
    QStringList visits, keys;
    QVariantList lines;
    for (const CreditLine& l : issue.marked) {
        if (!l.visitNo.isEmpty() && !visits.contains(l.visitNo))
            visits << l.visitNo;
        keys << QStringLiteral("?");
        lines << l.lineId.toLongLong();
    }
    if (visits.isEmpty())
        visits << receipt;
    const QString record = QStringLiteral("the cashier's record of receipt %1").arg(receipt);
    const QList<requests::HospitalRows> cashiers{
        {QStringLiteral("BILLING..tbCashAssessment"),
         QStringLiteral("TransNum IN (%1)").arg(keys.join(QStringLiteral(", "))), lines, record,
         QStringLiteral("the cashier")},
        {QStringLiteral("RADIOLOGY..tbRadioCashCommunication"), QStringLiteral("ORNum = ? AND CreditMemoNo IS NULL"),
         {receipt}, record, QStringLiteral("the cashier")},
        requests::cashierCounterRows()};
    // The memo's number is drawn from the cashier side's counter: its row,
    // and its turn among the saves that draw from it, beside the visits'.
    visits << QString(requests::kCashierCounter);
    db::RowsFirst first = requests::accountRowsFirst(d, visits, {}, QStringLiteral("the memo waits"),
                                                     QStringLiteral("Issue the memo again"), cashiers);
    first.waitingForSave = QStringLiteral("Another workstation is saving for this patient or drawing a number from "
                                          "the same counter: the memo waits until it has finished.");
    first.heldAdviceSave = QStringLiteral("Another workstation is still saving for this patient or drawing a number "
                                          "from the same counter. Issue the memo again in a moment.");
    return first;
}

} // namespace

CreditMemoOutcome issueCreditMemo(db::Database& d, const CreditMemoIssue& issue)
{
    if (const auto refusal = creditMemoRefusal(issue))
        throw db::DbError(*refusal);
    QVariantList args{issue.employeeCode, issue.approverCode.trimmed(), issue.orNumber.trimmed(), issue.patientName};
    for (const CreditLine& l : issue.marked)
        args << QVariant(QVariantList{l.revenueId, l.csNum, l.lineId, l.itemId});
    db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::FailTheSave, creditMemoRowsFirst(d, issue));
    const db::Result issued = d.call(kIssue, args);
    tx.commit();
    CreditMemoOutcome out;
    for (const db::Row& r : issued) {
        out.counter = r.toLongLong(QStringLiteral("Issued"));
        out.adviceNumbers << r.text(QStringLiteral("AdviceNo"));
    }
    out.memoNumber = out.adviceNumbers.value(out.adviceNumbers.size() - 1);
    return out;
}

} // namespace talvir::cashier
