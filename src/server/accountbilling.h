#pragma once
#include "platform/base/text.h"
#include <QDate>
#include <QString>
#include <QVariant>

// How an admission's account reads what billing writes on its row
// (PATIENT_DATA..tbPatient): the charge's judge and the cancellation's
// server-side check read it alike.
namespace talvir::server {

// Whether `Latecharges`, as the row holds it, opens the account to late
// charges: 1 alone does; 0, empty or any other value does not.
inline bool opensLateCharges(const QVariant& lateCharges)
{
    if (lateCharges.isNull())
        return false;
    bool number = false;
    const double value = lateCharges.toString().trimmed().toDouble(&number);
    return number && value == 1;
}

// Whether a billing date, as written (empty: none), says the account was
// billed: the one reader of it for every road that charges an account and
// for the cancellation. 01/01/1900 is billing's "not billed", and a date the
// program cannot read counts as billed, as it closes the account to a
// charge.
inline bool billingDateMeansBilled(const QString& written)
{
    const QString t = written.trimmed();
    if (t.isEmpty())
        return false;
    const QDateTime at = text::parseDate(t);
    return !at.isValid() || at.date() != QDate(1900, 1, 1);
}

} // namespace talvir::server
