#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"

namespace talvir::StoredProcs {

// The server's clock is the time of record: dates never come from the workstation.

QString GetServerDateText()
{
    return userDb().serverNow().toString(QStringLiteral("MM/dd/yyyy"));
}

QDateTime GetServerDate()
{
    return userDb().serverNow();
}

} // namespace talvir::StoredProcs
