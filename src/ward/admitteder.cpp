/*
 * Runs the stored procedure behind the admitted-ER search, passing the four filters without names,
 * so their order matters.
 */
#include "ward/admitteder.h"
#include "platform/db/database.h"

namespace talvir::ward {

db::Result searchAdmittedEr(db::Database& d, const QString& criteria, const QDate& from, const QDate& to,
                            const QString& revenueId)
{
    return d.call(QStringLiteral("Radiology..Radio_CheckAdmittedER"), {criteria, from, to, revenueId});
}

} // namespace talvir::ward
