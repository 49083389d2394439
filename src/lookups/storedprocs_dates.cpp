#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"

namespace talvir::StoredProcs {

namespace {
constexpr QLatin1String kCheckPending("RADIOLOGY..spRadio_CheckPending");
constexpr QLatin1String kCheckPendingAllSections("RADIOLOGY..spRadio_CheckPending_AllSecs");
constexpr QLatin1String kIsResultVerified("Radiology..spRadio_IsResultVerified");
constexpr QLatin1String kGetResultFormat("RADIOLOGY..spRadio_GetResultFormat");
} // namespace

// The server's clock is the time of record: dates never come from the workstation.

QString GetServerDateText()
{
    return userDb().serverNow().toString(QStringLiteral("MM/dd/yyyy"));
}

QDateTime GetServerDate()
{
    return userDb().serverNow();
}

lookup::Statement GetPendingCheckSql()
{
    const auto& s = session();
    if (s.gUnifiedSections)
        return {kCheckPendingAllSections, {}};
    return {kCheckPending, {s.gSectionRevenueId}};
}

bool IsResultVerified(const QString& requestNum, const QString& sectionNumber)
{
    const db::Result r = userDb().call(kIsResultVerified, {requestNum, sectionNumber});
    // Any verifier at all, even a blank one, counts; Null and empty do not.
    return !r.empty() && !r.first().text(QStringLiteral("VerifyByID")).isEmpty();
}

QString GetResultFormType(const QString& requestNum, const QString& revenueId)
{
    // The procedure takes the revenue id first.
    const db::Result r = userDb().call(kGetResultFormat, {revenueId, requestNum.trimmed()});
    return r.empty() ? QString() : r.first().text(QStringLiteral("FormType")).trimmed();
}

} // namespace talvir::StoredProcs
