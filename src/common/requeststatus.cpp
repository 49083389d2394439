/*
 * Derives a request's status from its stored columns and turns it into a letter, a text or a
 * colour. The rule exists twice, as statusOf for values already fetched and as statusSql for use
 * inside a query, and a change to one must be made in the other. The query yields the letters of
 * statusLetter, which statusOfLetter turns back into the status.
 */
#include "common/requeststatus.h"

namespace talvir {

QString statusLetter(RequestStatus status)
{
    switch (status) {
    case RequestStatus::Pending:
        return QStringLiteral("X");
    case RequestStatus::Draft:
        return QStringLiteral("Y");
    case RequestStatus::Verified:
        return QStringLiteral("V");
    case RequestStatus::Released:
        return QStringLiteral("Re");
    case RequestStatus::Cancelled:
        return QStringLiteral("R");
    }
    // Reached only by a value outside the enumeration, which then counts as pending.
    return QStringLiteral("X");
}

std::optional<RequestStatus> statusOfLetter(const QString& letter)
{
    const QString l = letter.trimmed();
    // Searching through statusLetter keeps both directions in step, but a new status must be added
    // to this list. Whole texts are compared, so "R" (cancelled) is not taken for "Re" (released).
    for (RequestStatus s : {RequestStatus::Cancelled, RequestStatus::Pending, RequestStatus::Draft,
                            RequestStatus::Verified, RequestStatus::Released})
        if (l == statusLetter(s))
            return s;
    return std::nullopt;
}

RequestStatus statusOf(const QString& status, bool hasVerifyDate, const QString& isReleased, const QString& swfin)
{
    // Cancellation is tested first and outranks everything, even a verified and released result.
    if (swfin.trimmed() == u"C")
        return RequestStatus::Cancelled;
    const QString s = status.trimmed();
    // Letter and date must agree: "V" without a verify date, or "Y" with one, falls through to
    // Pending.
    if (s == u"V" && hasVerifyDate)
        return isReleased.trimmed() == u"1" ? RequestStatus::Released : RequestStatus::Verified;
    if (s == u"Y" && !hasVerifyDate)
        return RequestStatus::Draft;
    return RequestStatus::Pending;
}

QString statusSql(const QString& alias)
{
    const QString a = alias;
    // The order of the branches matters: the released case must precede the plain verified one,
    // which would match it too. The single arg() replaces every %1.
    return QStringLiteral("CASE WHEN %1.swfin = 'C' THEN 'R'"
                          " WHEN %1.Status = 'V' AND %1.VerifyDate IS NOT NULL AND %1.isReleased = '1' THEN 'Re'"
                          " WHEN %1.Status = 'V' AND %1.VerifyDate IS NOT NULL THEN 'V'"
                          " WHEN %1.Status = 'Y' AND %1.VerifyDate IS NULL THEN 'Y'"
                          " ELSE 'X' END")
        .arg(a);
}

QString statusText(RequestStatus status, bool withPacs)
{
    QString text;
    switch (status) {
    case RequestStatus::Pending:
        text = QStringLiteral("Pending");
        break;
    case RequestStatus::Draft:
        text = QStringLiteral("Draft");
        break;
    case RequestStatus::Verified:
        text = QStringLiteral("Verified");
        break;
    case RequestStatus::Released:
        text = QStringLiteral("Released");
        break;
    case RequestStatus::Cancelled:
        text = QStringLiteral("Cancelled");
        break;
    }
    return withPacs ? text + QStringLiteral(" + PACS") : text;
}

bool siteShowsPacs(const QString& siteCode)
{
    return siteCode.trimmed() == u"YQW";
}

QColor statusColour(RequestStatus status)
{
    switch (status) {
    case RequestStatus::Pending:
        return QColor(192, 192, 255);
    case RequestStatus::Draft:
        return QColor(255, 128, 255);
    case RequestStatus::Verified:
        return QColor(128, 255, 128);
    case RequestStatus::Released:
        return QColor(0, 255, 255);
    case RequestStatus::Cancelled:
        return QColor(255, 192, 128);
    }
    return QColor(Qt::white);
}

} // namespace talvir
