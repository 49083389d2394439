/*
 * Pure decisions for laboratory requests: the Routine/Stat choice from a flag and a given time,
 * and the wording of two patient states.
 */
#include "lookups/labchecks.h"

namespace talvir::lab {

StatChoice statChoice(const QString& statFlag, const QDateTime& serverNow)
{
    // Values follow StatChoice's order: routine enabled, stat enabled, stat chosen. The flag is
    // compared untrimmed.
    if (statFlag == QLatin1String("Y"))
        return {false, true, true};
    if (statFlag == QLatin1String("N"))
        return {true, false, false};
    // Up to and including 17:00:00 is still the day's routine time.
    const bool afterFive = serverNow.time() > QTime(17, 0, 0);
    // A Monday at 17:00:00 gives Routine, at 17:00:01 Stat; a Saturday at 09:00 is already Stat.
    const bool saturday = serverNow.date().dayOfWeek() == Qt::Saturday;
    return {true, true, saturday || afterFive};
}

std::optional<QString> transplantText(const QString& transplantId)
{
    const QString id = transplantId.trimmed();
    if (id == QLatin1String("0"))
        return QStringLiteral("Non_Transplant");
    if (id == QLatin1String("1"))
        return QStringLiteral("Transplant");
    // An empty id ends here too, so callers must handle having no text.
    return std::nullopt;
}

std::optional<QString> dialysisText(const QString& dialysisId)
{
    const QString id = dialysisId.trimmed();
    if (id == QLatin1String("0"))
        return QStringLiteral("None");
    if (id == QLatin1String("1"))
        return QStringLiteral("Pre-Dialysis");
    if (id == QLatin1String("2"))
        return QStringLiteral("Post-Dialysis");
    return std::nullopt;
}

} // namespace talvir::lab
