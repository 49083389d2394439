#pragma once
#include <QStringList>

namespace talvir::db {

class Database;

// The later steps of the server's count of the saves' marks on a
// PostgreSQL department (see postgresCountChangesDdl for the earlier ones);
// each runs again harmlessly, and does nothing on a file's database.

// The count no right gets around: every right on the count but reading it
// taken from every role but the owner (PUBLIC too, a column's rights too),
// and TRIGGER on the marks; the owner's functions that remove marks or write
// the count refuse to run, in words, while a trigger that is not the
// program's own stands on either table (a session's temporary one too); the
// server's removal past the horizon callable by the logins that remove the
// marks (their DELETE on them), no longer by everyone.
void guardSaveMarkCount(Database& db);
QStringList postgresGuardedCountDdl(const QString& horizonKey);

// The server's own removal exempted from the removals' row trigger by one
// value the server works out once a statement, where the trigger's
// condition made two calls for every row removed.
void exemptTheServersRemovalByStatement(Database& db);
QStringList postgresExemptionByStatementDdl(const QString& horizonKey);

// The server's removal reads what came before the cut-off since its first
// removal from past the latest row it removed, not through the entries of
// every row it had just removed.
void forgetPastTheLatest(Database& db);
QStringList postgresForgetPastTheLatestDdl(const QString& horizonKey);

} // namespace talvir::db
