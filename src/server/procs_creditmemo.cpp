#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "server/schema.h"

// The credit memo's procedures: a receipt's paid lines, the advice of one
// credited line, and the line's cancellation.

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

// Revenue id, advice number, receipt, patient name, item, amount, quantity,
// net amount, employee, the line's key: the advice of one credited line. A
// line already credited is refused by the advices' key.
Result saveCreditAdvice(Database& d, const ProcArgs& a)
{
    bool ok = false;
    const Money amount = Money::fromText(a.text(5), &ok);
    if (!ok)
        throw db::DbError(QStringLiteral("The amount \"%1\" of item %2 is not an amount.")
                              .arg(a.text(5).trimmed(), a.text(4).trimmed()));
    const Money net = Money::fromText(a.text(7), &ok);
    if (!ok)
        throw db::DbError(QStringLiteral("The net amount \"%1\" of item %2 is not an amount.")
                              .arg(a.text(7).trimmed(), a.text(4).trimmed()));
    d.exec(QStringLiteral("INSERT INTO BILLING..tbCashCreditAdvise (RevenueID, AdviseNo, ORNumber, PatientName, ItemID,"
                          " Amount, Quantity, NetAmount, UserID, AdviseDate, AssessLine)"
                          " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed(), a.text(3), a.text(4).trimmed(),
            amount.toVariant(), a.text(6).trimmed().toInt(), net.toVariant(), a.text(8).trimmed(), d.serverNow(),
            a.text(9).trimmed().toLongLong()});
    return {};
}

// Revenue id, assessment number, the line's key, receipt, advice number,
// item: the paid line credited (it no longer waits to be entered) and the
// line charged under the receipt in the section cancelled. A line credited
// already fails, so that its money is never given back twice.
Result cancelCreditedLine(Database& d, const ProcArgs& a)
{
    const int changed = d.exec(QStringLiteral("UPDATE BILLING..tbCashAssessment SET CreditMemoNo = ?"
                                              " WHERE TransNum = ? AND refnum = ? AND CreditMemoNo IS NULL"),
                               {a.text(4).trimmed(), a.text(2).trimmed().toLongLong(), a.text(1).trimmed()});
    if (changed != 1)
        throw db::DbError(QStringLiteral("Item %1 of assessment %2 is credited already.")
                              .arg(a.text(5).trimmed(), a.text(1).trimmed()));
    d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioCharge SET CancelDate = ?"
                          " WHERE RefNum = ? AND SectionRevenueID = ? AND ItemID = ? AND CancelDate IS NULL"),
           {d.serverNow(), a.text(3).trimmed(), a.text(0).trimmed(), a.text(5).trimmed()});
    return {};
}

} // namespace

void registerCreditMemoProcedures()
{
    db::Procedures::add("RADIOLOGY..spRadio_SearchRequestCancel_CM", searchRequestCancel);
    db::Procedures::addRowLocked("BILLING..spCash_SaveCMAdvise", saveCreditAdvice);
    db::Procedures::addRowLocked("RADIOLOGY..spRadio_CancelCMProcedure", cancelCreditedLine);
}

} // namespace talvir::server
