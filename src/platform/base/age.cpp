/*
 * Works out ages from calendar fields rather than a day count; the text form tries years, then
 * months, then days.
 */
#include "platform/base/age.h"

namespace talvir {

int ageInYears(const QDate& birthDate, const QDate& today)
{
    if (!birthDate.isValid() || !today.isValid() || birthDate > today)
        return 0;
    int years = today.year() - birthDate.year();
    // Someone born on 29 February turns a year older on 1 March in common years.
    if (today.month() < birthDate.month() || (today.month() == birthDate.month() && today.day() < birthDate.day()))
        --years;
    return years;
}

QString ageText(const QDate& birthDate, const QDate& today)
{
    if (!birthDate.isValid() || !today.isValid() || birthDate > today)
        return {};
    if (const int years = ageInYears(birthDate, today); years >= 1)
        return QString::number(years);
    int months = (today.year() - birthDate.year()) * 12 + today.month() - birthDate.month();
    // From 31 January to 1 March the months differ by 2, but day 1 comes before 31, leaving 1.
    if (today.day() < birthDate.day())
        --months;
    if (months >= 1)
        return months == 1 ? QStringLiteral("1 month") : QStringLiteral("%1 months").arg(months);
    const qint64 days = birthDate.daysTo(today);
    return days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(days);
}

} // namespace talvir
