#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/sectiontables.h"

// The credit memo's procedures: a receipt's paid lines, the memo issued,
// the advice of one credited line, and the line's cancellation. A memo
// refunds only what was paid and not done, and always the line's own
// amount.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Result;

namespace {

// Official receipt, as typed: the receipt's lines (revoked ones left out),
// in the order assessed. The memo reads them by position: 1 the assessment
// number, 7 quantity, 8 item, 9 amount, 10 description, 11 the memo that
// credited the line (empty while none), 12 the line's key, 13 the section.
Result searchRequestCancel(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT a.refnum AS CsNum, a.IdNum AS AdmNum, a.HospNum, a.PatientName,"
                                  " a.AssessDate, a.ORNumber, a.Quantity, a.ItemID, a.Amount, a.Description,"
                                  " COALESCE(a.CreditMemoNo, '') AS CreditMemo, a.TransNum AS LineID,"
                                  " a.SectionRevenueID AS RevenueID FROM BILLING..tbCashAssessment a"
                                  " WHERE a.ORNumber = ? AND a.RecordStatus = '' ORDER BY a.TransNum"),
                   {a.text(0).trimmed()});
}

// The paid line a memo credits, read by its key inside the memo's
// transaction: what is given back is always the line's own amount.
struct PaidLine {
    QString assessment, section, item, receipt, creditMemo, status;
    QVariant amount, quantity;
    bool charged = false;
};

PaidLine paidLineOf(Database& d, qint64 lineKey, const QString& item)
{
    const Result r = d.query(QStringLiteral("SELECT refnum, SectionRevenueID, ItemID, COALESCE(ORNumber, '') AS ORNumber,"
                                            " COALESCE(CreditMemoNo, '') AS CreditMemoNo, RecordStatus, Amount,"
                                            " Quantity, ChargedDate FROM BILLING..tbCashAssessment WHERE TransNum = ?"),
                             {lineKey});
    if (r.empty())
        throw db::RefusalError(QStringLiteral("Item %1 is no line of a cash assessment.").arg(item));
    const db::Row& row = r.first();
    return {row.text(QStringLiteral("refnum")).trimmed(),
            row.text(QStringLiteral("SectionRevenueID")).trimmed(),
            row.text(QStringLiteral("ItemID")).trimmed(),
            row.text(QStringLiteral("ORNumber")).trimmed(),
            row.text(QStringLiteral("CreditMemoNo")).trimmed(),
            row.text(QStringLiteral("RecordStatus")).trimmed(),
            row.value(QStringLiteral("Amount")),
            row.value(QStringLiteral("Quantity")),
            !row.isNull(QStringLiteral("ChargedDate"))};
}

// Refuses a line that is not paid under the receipt: only money taken can be
// given back.
void refuseUnpaid(const PaidLine& line, const QString& receipt)
{
    if (line.receipt.isEmpty() || line.status == u"R" || line.receipt.compare(receipt, Qt::CaseInsensitive) != 0)
        throw db::RefusalError(QStringLiteral("Item %1 of assessment %2 was not paid under receipt %3: only a paid"
                                              " item can be credited.")
                                   .arg(line.item, line.assessment, receipt));
}

// Revenue id, advice number, receipt, patient name, item, amount, quantity,
// net amount, employee, the line's key, the approving administrator: the
// advice of one line that this memo credited. The amount and the quantity
// written are the line's own, whatever the caller passed.
Result saveCreditAdvice(Database& d, const ProcArgs& a)
{
    const QString advice = a.text(1).trimmed();
    const QString receipt = a.text(2).trimmed();
    bool numeric = false;
    const qint64 lineKey = a.text(9).trimmed().toLongLong(&numeric);
    if (!numeric)
        throw db::DbError(QStringLiteral("The advice of item %1 needs the line's key.").arg(a.text(4).trimmed()));
    const PaidLine line = paidLineOf(d, lineKey, a.text(4).trimmed());
    refuseUnpaid(line, receipt);
    // The advice follows the line's credit: it names the memo that credited
    // the line, never a line left uncredited.
    if (line.creditMemo.compare(advice, Qt::CaseInsensitive) != 0)
        throw db::RefusalError(QStringLiteral("Item %1 of assessment %2 is not credited by memo %3.")
                                   .arg(line.item, line.assessment, advice));
    d.exec(QStringLiteral("INSERT INTO BILLING..tbCashCreditAdvise (RevenueID, AdviseNo, ORNumber, PatientName, ItemID,"
                          " Amount, Quantity, NetAmount, UserID, AdviseDate, AssessLine, ApproverID)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {line.section, advice, line.receipt, a.text(3), line.item, line.amount, line.quantity, line.amount,
            a.text(8).trimmed(), d.serverNow(), lineKey, a.size() > 10 ? a.text(10).trimmed() : QString()});
    return {};
}

// Cancels the request a credited line was entered as: the first of the
// receipt's charges of the item still standing. A line still waiting to be
// entered was never examined: it cancels nothing, whatever became of the
// receipt's other charges of the item. A request with a saved result is a
// done examination and is not refunded.
void cancelRequestOf(Database& d, const PaidLine& line)
{
    if (!line.charged)
        return;
    const Result charges = d.query(
        QStringLiteral("SELECT c.ChargeID, COALESCE(c.RequestNum, '') AS RequestNum,"
                       " CASE WHEN r.Status IN ('Y', 'V') OR r.swfin = 'Y' THEN 1 ELSE 0 END AS Resulted"
                       " FROM RADIOLOGY..tbRadioCharge c LEFT JOIN RADIOLOGY..tbRadiologyRequests r"
                       " ON r.RequestNum = c.RequestNum WHERE c.RefNum = ? AND c.SectionRevenueID = ? AND c.ItemID = ?"
                       " AND c.CancelDate IS NULL ORDER BY c.ChargeID"),
        {line.receipt, line.section, line.item});
    const db::Row* open = nullptr;
    for (const db::Row& c : charges)
        if (c.toInt(QStringLiteral("Resulted")) == 0) {
            open = &c;
            break;
        }
    if (!charges.empty() && !open)
        throw db::RefusalError(QStringLiteral("Item %1 of assessment %2 has a saved result: a done examination is not"
                                              " refunded.")
                                   .arg(line.item, line.assessment));
    if (!open)
        return;
    const QDateTime now = d.serverNow();
    d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioCharge SET CancelDate = ? WHERE ChargeID = ?"),
           {now, open->value(QStringLiteral("ChargeID"))});
    const QString request = open->text(QStringLiteral("RequestNum")).trimmed();
    if (request.isEmpty())
        return;
    // A result saved since the charge was read stops the cancellation.
    const int cancelled = d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiologyRequests SET swfin = 'C'"
                                                " WHERE RequestNum = ? AND COALESCE(Status, 'X') NOT IN ('Y', 'V')"
                                                " AND COALESCE(swfin, 'X') NOT IN ('Y', 'C')"),
                                 {request});
    if (cancelled != 1)
        throw db::RefusalError(QStringLiteral("Request %1 of item %2 has a saved result or was cancelled already.")
                                   .arg(request, line.item));
    if (const SectionTables* s = sectionOfRevenue(d, line.section))
        d.exec(QStringLiteral("UPDATE %1 SET swfin = 'C' WHERE RequestNum = ?").arg(QLatin1String(s->requestTable)),
               {request});
}

// Marks the cashier's paid item of the line with the memo, so that the cash
// request no longer offers it: one of the receipt's items of that code, an
// entered one when the line was entered, a waiting one otherwise.
void markPaidItem(Database& d, const PaidLine& line, const QString& advice)
{
    const Result items = d.query(QStringLiteral("SELECT CashID, ChargedDate FROM RADIOLOGY..tbRadioCashCommunication"
                                                " WHERE ORNum = ? AND RevenueID = ? AND ItemID = ? AND CreditMemoNo IS NULL"
                                                " ORDER BY CashID"),
                                 {line.receipt, line.section, line.item});
    const db::Row* chosen = nullptr;
    for (const db::Row& i : items)
        if (!i.isNull(QStringLiteral("ChargedDate")) == line.charged) {
            chosen = &i;
            break;
        }
    if (!chosen && !items.empty())
        chosen = &items.first();
    if (chosen)
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioCashCommunication SET CreditMemoNo = ? WHERE CashID = ?"),
               {advice, chosen->value(QStringLiteral("CashID"))});
}

// Revenue id, assessment number, the line's key, receipt, advice number,
// item: the paid line credited (it no longer waits to be entered), the
// cashier's paid item marked, and the request the line was entered as
// cancelled. Refused: a line not paid under the receipt, one credited
// already (its money is never given back twice), and one whose examination
// has a saved result.
Result cancelCreditedLine(Database& d, const ProcArgs& a)
{
    const QString receipt = a.text(3).trimmed();
    const QString advice = a.text(4).trimmed();
    bool numeric = false;
    const qint64 lineKey = a.text(2).trimmed().toLongLong(&numeric);
    if (!numeric)
        throw db::DbError(QStringLiteral("The credit of item %1 needs the line's key.").arg(a.text(5).trimmed()));
    const PaidLine line = paidLineOf(d, lineKey, a.text(5).trimmed());
    if (line.assessment.compare(a.text(1).trimmed(), Qt::CaseInsensitive) != 0)
        throw db::RefusalError(QStringLiteral("Item %1 is no line of assessment %2.")
                                   .arg(line.item, a.text(1).trimmed()));
    refuseUnpaid(line, receipt);
    if (!line.creditMemo.isEmpty())
        throw db::RefusalError(QStringLiteral("Item %1 of assessment %2 is credited already by memo %3.")
                                   .arg(line.item, line.assessment, line.creditMemo));
    cancelRequestOf(d, line);
    const int changed = d.exec(QStringLiteral("UPDATE BILLING..tbCashAssessment SET CreditMemoNo = ?"
                                              " WHERE TransNum = ? AND CreditMemoNo IS NULL"),
                               {advice, lineKey});
    if (changed != 1)
        throw db::RefusalError(QStringLiteral("Item %1 of assessment %2 is credited already.")
                                   .arg(line.item, line.assessment));
    markPaidItem(d, line, advice);
    return {};
}

// The next credit-memo number (Issued), drawn from the counter of
// BILLING..tbAssessmentNum in one statement: two workstations never get the
// same number. The row is the cashier side's, which draws from it too:
// every road here took it first (the layer refuses one that did not), so
// the draw waits for no one and asks no turn of the counter's.
Result drawCreditMemoNumber(Database& d, const ProcArgs&)
{
    const Result r = d.draw(QStringLiteral("UPDATE BILLING..tbAssessmentNum SET CMAdvisenum = CMAdvisenum + 1"
                                           " WHERE CounterKey = 1 RETURNING CMAdvisenum - 1 AS Issued"),
                            QVariantList{});
    if (r.size() != 1)
        throw db::DbError(QStringLiteral("The credit-memo counter BILLING..tbAssessmentNum has no row."));
    return r;
}

// Employee, approving administrator, receipt, patient name, then one value
// per marked line (its revenue id, assessment number, key and item): the
// memo issued. It draws its number, and for each line cancels it
// (spRadio_CancelCMProcedure), records its advice (spCash_SaveCMAdvise) and
// keeps its print row, which copies the credited line as the database holds
// it. Answers the counter value drawn (Issued) and each line's advice number
// (AdviceNo), in the lines' order; the memo is printed under the last.
Result issueCreditMemo(Database& d, const ProcArgs& a)
{
    const QString employee = a.text(0).trimmed();
    const QString approver = a.text(1).trimmed();
    const QString receipt = a.text(2).trimmed();
    const QString patient = a.text(3);
    if (a.size() < 5)
        throw db::DbError(QStringLiteral("A credit memo needs at least one marked line."));
    const QDateTime at = d.serverNow();
    const qint64 counter = drawCreditMemoNumber(d, {}).first().toLongLong(QStringLiteral("Issued"));
    std::vector<QVariantList> rows;
    for (int i = 4; i < a.size(); ++i) {
        const ProcArgs line(a.value(i).toList());
        rows.push_back({counter, line.text(0) + QString::number(counter)});
    }
    const QString memo = rows.back().value(1).toString();
    for (int i = 4; i < a.size(); ++i) {
        const ProcArgs line(a.value(i).toList());
        const QString revenueId = line.text(0), csNum = line.text(1), lineId = line.text(2), itemId = line.text(3);
        const QString advice = rows[i - 4].value(1).toString();
        // The line first: one that another workstation credited since it
        // was listed fails here and undoes the memo.
        d.call(QStringLiteral("RADIOLOGY..spRadio_CancelCMProcedure"),
               {revenueId, csNum, lineId, receipt, advice, itemId});
        // The advice is handed the line's own amount, quantity and net
        // amount, as the line holds them once credited.
        const PaidLine credited = paidLineOf(d, lineId.toLongLong(), itemId);
        const QString amount = Money::fromDouble(credited.amount.toDouble()).toString();
        d.call(QStringLiteral("BILLING..spCash_SaveCMAdvise"),
               {revenueId, advice, receipt, patient, itemId, amount, QString::number(credited.quantity.toLongLong()),
                amount, employee, lineId, approver});
        if (d.exec(
                QStringLiteral("INSERT INTO RADIOLOGY..tbRadCreditMemo (UserID, CsNum, ItemID, Itemdesc, RevenueID,"
                               " Amount, Quantity, ORNum, CmNo, PatientName, IssuedDate, ApproverID)"
                               " SELECT ?, refnum, ItemID, Description, SectionRevenueID, Amount, Quantity, ORNumber,"
                               " ?, ?, ?, ? FROM BILLING..tbCashAssessment WHERE TransNum = ? AND CreditMemoNo = ?"),
                {employee, memo, patient, at, approver, lineId.toLongLong(), advice}) != 1)
            throw db::DbError(QStringLiteral("Item %1 of assessment %2 was not credited.").arg(itemId, csNum));
    }
    return Result::make({QStringLiteral("Issued"), QStringLiteral("AdviceNo")}, rows);
}

} // namespace

void registerCreditMemoProcedures()
{
    using db::Need;
    db::Procedures::add("RADIOLOGY..spRadio_SearchRequestCancel_CM", Need::reads(), searchRequestCancel);
    // A credit memo gives money back: the clerk issues it in their own name
    // with the administrator whose password opened it. Its parts run under
    // the memo's need; called alone, they ask as much.
    db::Procedures::add("BILLING..spCash_IssueCreditMemo", Need::anyUser().actorAt(0).approvedByAdministratorAt(1),
                        issueCreditMemo);
    db::Procedures::addRowLocked("BILLING..spCash_SaveCMAdvise",
                                 Need::anyUser().actorAt(8).approvedByAdministratorAt(10), saveCreditAdvice);
    db::Procedures::addRowLocked("RADIOLOGY..spRadio_CancelCMProcedure", Need::administrator(), cancelCreditedLine);
    db::Procedures::add("BILLING..spCash_DrawCreditMemoNumber", Need::administrator(), drawCreditMemoNumber);
}

} // namespace talvir::server
