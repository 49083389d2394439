#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace talvir::db {
class Database;
}

// Cancelling a request's result so that a new one can be written, without
// widgets. The cancellation itself is the one of a result on a wrong
// request (tracking/wrongresult.h): the result is kept aside with the user
// and the approving administrator, the request returns to pending, and the
// business log's line is written, in one transaction.
namespace talvir::inquiry {

// The right that cancels a result.
inline constexpr int kCancelResultRight = 35;

// The section's request as the details show it.
struct CancelRequest {
    QString refNum, patientName, exam, hospNum, idNum;
    QDateTime transDate;
    bool hasResult = false;
};
// Nothing when the section has no such request.
std::optional<CancelRequest> findCancelRequest(db::Database& d, const QString& requestNum, const QString& revenueId);

// Why a request cannot be cancelled (not the section's, no result); nothing
// when it can.
std::optional<QString> cancelRefusal(const std::optional<CancelRequest>& request, const QString& requestNum);

// The question asked before cancelling.
QString cancelQuestion(const CancelRequest& request, const QString& requestNum);

} // namespace talvir::inquiry
