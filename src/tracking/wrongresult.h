#pragma once
#include "common/businesslog.h"
#include <QString>
#include <optional>

namespace talvir::db {
class Database;
}

// Deleting a result saved on the wrong request, without widgets.
namespace talvir::tracking {

// The right that lets a user delete a result (besides the administrator's
// confirmation).
inline constexpr int kCancelResultRight = 35;

// Why the typed request number cannot be looked up (empty, not a number);
// nothing for a good one.
std::optional<QString> requestNumberRefusal(const QString& typed);

// The patient of the section's request.
struct WrongResultRequest {
    QString patientName, hospNum, idNum;
    bool hasResult = false;
};
// Nothing when the request is not one of the section's.
std::optional<WrongResultRequest> findRequestPatient(db::Database& d, const QString& requestNum,
                                                     const QString& revenueId);

// The confirmation, as the screen asks it.
QString deletionQuestion(const WrongResultRequest& r, const QString& requestNum);

// Removes the request's result in the section and returns the request to
// pending, keeping the removed result with the user and the approving
// administrator, and writes the business log's line under `logUser`, in
// one transaction. The request number is used trimmed and logged as typed.
// False when the request had no result (nothing written).
// Throws db::DbError: nothing written.
bool deleteWrongResult(db::Database& d, const QString& requestNum, const QString& revenueId, const QString& user,
                       const QString& approver, LogUser logUser = LogUser::LoggedIn);

} // namespace talvir::tracking
