#include "requests/chargeaccount.h"
#include "lookups/storedprocs.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include <QDate>

namespace talvir::requests {

QString closedAccountMessage()
{
    return QStringLiteral("Cannot post charges. The patient's account has been already closed. Please contact billing "
                          "for further instructions.");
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
    const QDateTime billed = r.first().dateTime(QStringLiteral("BillingDate"));
    if (isClosedAccount(road, billed.isValid() ? billed.toString(Qt::ISODate) : QString(), d.serverNow().date()))
        throw db::RefusalError(closedAccountMessage());
}

} // namespace talvir::requests
