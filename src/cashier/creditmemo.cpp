#include "cashier/creditmemo.h"
#include "cashier/cashpatients.h"
#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"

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
    return {at(1), at(7), at(8), storedAmountText(row.at(8)), at(10), at(11), at(12), at(13)};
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
    return d.call(kDrawMemo).first().toLongLong(QStringLiteral("Issued"));
}

CreditMemoOutcome issueCreditMemo(db::Database& d, const CreditMemoIssue& issue)
{
    if (const auto refusal = creditMemoRefusal(issue))
        throw db::DbError(*refusal);
    QVariantList args{issue.employeeCode, issue.approverCode.trimmed(), issue.orNumber.trimmed(), issue.patientName};
    for (const CreditLine& l : issue.marked)
        args << QVariant(QVariantList{l.revenueId, l.csNum, l.lineId, l.itemId});
    db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::FailTheSave);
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
