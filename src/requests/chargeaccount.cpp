#include "requests/chargeaccount.h"
#include "lookups/storedprocs.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include <QDate>

namespace talvir::requests {

QString closedAccountMessage(const QString& billingDate)
{
    const QString closed = QStringLiteral("Cannot post charges. The patient's account has been already closed. Please "
                                          "contact billing for further instructions.");
    return closed + unreadableBillingDate(billingDate);
}

QString unreadableBillingDate(const QString& billingDate)
{
    const QString written = billingDate.trimmed();
    if (written.isEmpty() || text::parseDate(written).isValid())
        return {};
    return QStringLiteral(" The billing date on the account, \"%1\", is not a date the program can read.").arg(written);
}

bool isClosedAccount(ChargeRoad road, const QString& billingDate, const QDate& today)
{
    if (billingDate.trimmed().isEmpty())
        return false;
    if (road == ChargeRoad::Entry)
        return StoredProcs::IsAccountClosedOn(billingDate, today);
    const QDateTime billed = text::parseDate(billingDate);
    return !billed.isValid() || billed.date() == today;
}

void refuseClosedAccount(db::Database& d, const QString& visitNo, ChargeRoad road)
{
    const db::Result r =
        d.query(QStringLiteral("SELECT BillingDate FROM PATIENT_DATA..tbPatient WHERE IdNum = ?"), {visitNo.trimmed()});
    if (r.empty())
        return;
    // As written: a date the reader cannot take closes the account, and the
    // clerk is told what it holds.
    const QString billed = r.first().text(QStringLiteral("BillingDate"));
    if (isClosedAccount(road, billed, d.serverNow().date()))
        throw db::RefusalError(closedAccountMessage(billed));
}

} // namespace talvir::requests
