/*
 * Takes a wrong result off a request in three steps: requestNumberRefusal checks the typed number,
 * findRequestPatient fetches whose request it is for the confirmation text, and deleteWrongResult
 * removes the result and logs it. The steps share no state; each gets the number as typed and
 * trims it itself.
 */
#include "tracking/wrongresult.h"
#include "common/businesslog.h"
#include "platform/db/database.h"

namespace talvir::tracking {

namespace {

constexpr QLatin1String kFind("radiology..Radio_getNameInDeletion");
constexpr QLatin1String kDelete("radiology..Radio_DeleteWrongResult");

} // namespace

std::optional<QString> requestNumberRefusal(const QString& typed)
{
    const QString number = typed.trimmed();
    if (number.isEmpty())
        return QStringLiteral("Please enter the request number.");
    // Signs, points and inner blanks are refused too: " 1234 " passes after trimming, "12 34" does
    // not.
    for (const QChar c : number)
        if (!c.isDigit())
            return QStringLiteral("A request number is made of digits only.");
    return std::nullopt;
}

std::optional<WrongResultRequest> findRequestPatient(db::Database& d, const QString& requestNum,
                                                     const QString& revenueId)
{
    const db::Result r = d.call(kFind, {requestNum.trimmed(), revenueId});
    if (r.empty())
        return std::nullopt;
    const db::Row& row = r.first();
    return WrongResultRequest{row.text(QStringLiteral("PatientName")), row.text(QStringLiteral("HospNum")),
                              row.text(QStringLiteral("IdNum")), row.value(QStringLiteral("HasResult")).toInt() == 1};
}

QString deletionQuestion(const WrongResultRequest& r, const QString& requestNum)
{
    return QStringLiteral(" Name : ") + r.patientName + QStringLiteral("\n Hospital Number : ") + r.hospNum +
           QStringLiteral("\n Are you sure you want to update transaction no. ") + requestNum.trimmed() +
           QStringLiteral(" ?");
}

bool deleteWrongResult(db::Database& d, const QString& requestNum, const QString& revenueId, const QString& user,
                       const QString& approver, LogUser logUser)
{
    // Holds the deletion and its log line together; leaving before the commit keeps neither.
    db::Transaction tx(d);
    const db::Result r = d.call(kDelete, {requestNum.trimmed(), revenueId, user, approver});
    // Returns before the log is written, so a deletion that removed nothing leaves no log line.
    if (r.empty() || r.first().value(QStringLiteral("Deleted")).toInt() == 0)
        return false;
    writeBusinessLog(d, BusinessAction::CancelResult, logUser, {requestNum}); // as typed, blanks and all
    tx.commit();
    return true;
}

} // namespace talvir::tracking
