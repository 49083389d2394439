#include "cashier/creditmemo.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"

namespace talvir::cashier {

namespace {
constexpr QLatin1String kSearch("RADIOLOGY..spRadio_SearchRequestCancel_CM");
constexpr QLatin1String kSaveAdvice("BILLING..spCash_SaveCMAdvise");
constexpr QLatin1String kCancel("RADIOLOGY..spRadio_CancelCMProcedure");
constexpr QLatin1String kDrawMemo("UPDATE BILLING..tbAssessmentNum SET CMAdvisenum = CMAdvisenum + 1"
                                  " WHERE CounterKey = 1%1 RETURNING CMAdvisenum - 1 AS Issued");
constexpr QLatin1String kLastMemo("SELECT CmNo FROM RADIOLOGY..tbRadCreditMemo WHERE ORNum = ?"
                                  " ORDER BY PrintID DESC LIMIT 1");
// The print row copies the credited line as the database holds it, never
// the values the screen listed.
constexpr QLatin1String kPrintRow("INSERT INTO RADIOLOGY..tbRadCreditMemo (UserID, CsNum, ItemID, Itemdesc, RevenueID,"
                                  " Amount, Quantity, ORNum, CmNo, PatientName, IssuedDate, ApproverID)"
                                  " SELECT ?, refnum, ItemID, Description, SectionRevenueID, Amount, Quantity, ORNumber,"
                                  " ?, ?, ?, ? FROM BILLING..tbCashAssessment WHERE TransNum = ? AND CreditMemoNo = ?");
} // namespace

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
    return {at(1), at(7), at(8), at(9), at(10), at(11), at(12), at(13)};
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
    for (const CreditLine& l : issue.marked)
        if (!l.creditMemo.isEmpty())
            return QStringLiteral("%1 (%2) of this receipt was credited already by credit memo %3.")
                .arg(l.description, l.itemId, l.creditMemo);
    return std::nullopt;
}

qint64 drawCreditMemoNumber(db::Database& d)
{
    const db::Result r = d.draw(QStringLiteral("BILLING..tbAssessmentNum"), kDrawMemo);
    if (r.size() != 1)
        throw db::DbError(QStringLiteral("The credit-memo counter BILLING..tbAssessmentNum has no row."));
    return r.first().toLongLong(QStringLiteral("Issued"));
}

CreditMemoOutcome issueCreditMemo(db::Database& d, const CreditMemoIssue& issue)
{
    if (const auto refusal = creditMemoRefusal(issue))
        throw db::DbError(*refusal);
    const QString receipt = issue.orNumber.trimmed();
    db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::FailTheSave);
    const QDateTime at = d.serverNow();
    CreditMemoOutcome out;
    out.counter = drawCreditMemoNumber(d);
    for (const CreditLine& l : issue.marked)
        out.adviceNumbers << l.revenueId + QString::number(out.counter);
    out.memoNumber = out.adviceNumbers.last();
    for (size_t i = 0; i < issue.marked.size(); ++i) {
        const CreditLine& l = issue.marked[i];
        const QString advice = out.adviceNumbers[int(i)];
        // The line first: one that another workstation credited since it
        // was listed fails here and undoes the memo.
        d.call(kCancel, {l.revenueId, l.csNum, l.lineId, receipt, advice, l.itemId});
        d.call(kSaveAdvice, {l.revenueId, advice, receipt, issue.patientName, l.itemId, l.amount, l.quantity, l.amount,
                             issue.employeeCode, l.lineId, issue.approverCode.trimmed()});
        if (d.exec(kPrintRow, {issue.employeeCode, out.memoNumber, issue.patientName, at, issue.approverCode.trimmed(),
                               l.lineId.toLongLong(), advice}) != 1)
            throw db::DbError(QStringLiteral("Item %1 of assessment %2 was not credited.").arg(l.itemId, l.csNum));
    }
    tx.commit();
    return out;
}

} // namespace talvir::cashier
