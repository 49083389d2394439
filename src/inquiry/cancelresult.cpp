/*
 * Looks up one request of a section and words what is said before its result is cancelled. The
 * answer of findCancelRequest goes to cancelRefusal, and a request that passes there goes on to
 * cancelQuestion.
 */
#include "inquiry/cancelresult.h"
#include "platform/db/database.h"

namespace talvir::inquiry {

std::optional<CancelRequest> findCancelRequest(db::Database& d, const QString& requestNum, const QString& revenueId)
{
    // Both keys are trimmed, so a number typed as " 1234 " is looked up as "1234".
    const db::Result r =
        d.call(QStringLiteral("RADIOLOGY..spRadio_GetRequest"), {requestNum.trimmed(), revenueId.trimmed()});
    if (r.empty())
        return std::nullopt;
    const db::Row& row = r.first();
    CancelRequest c;
    c.refNum = row.text(QStringLiteral("RefNum"));
    c.patientName = row.text(QStringLiteral("PatientName"));
    c.exam = row.text(QStringLiteral("Description"));
    c.hospNum = row.text(QStringLiteral("HospNum"));
    c.idNum = row.text(QStringLiteral("IdNum"));
    c.transDate = row.dateTime(QStringLiteral("TransDate"));
    c.hasResult = row.toInt(QStringLiteral("HasResult")) == 1;
    return c;
}

std::optional<QString> cancelRefusal(const std::optional<CancelRequest>& request, const QString& requestNum)
{
    // This test has to come first, because the next one dereferences the request.
    if (!request)
        return QStringLiteral("Request %1 is not a request of this section. Nothing was cancelled.")
            .arg(requestNum.trimmed());
    if (!request->hasResult)
        return QStringLiteral("Request %1 of %2 has no result to cancel.")
            .arg(requestNum.trimmed(), request->patientName);
    return std::nullopt;
}

QString cancelQuestion(const CancelRequest& request, const QString& requestNum)
{
    // One arg call fills the three places in a single pass, so a "%3" inside a patient's name is
    // left as text.
    return QStringLiteral("Cancel the result of request %1?\n\n%2\n%3\n\nA new result can then be entered.")
        .arg(requestNum.trimmed(), request.patientName, request.exam);
}

} // namespace talvir::inquiry
