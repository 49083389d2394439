/*
 * Keeps the single Session, built on first use, and reaches the user's database connection through
 * it, throwing when there is none.
 */
#include "common/session.h"
#include "platform/db/database.h"
#include "suite/currentuser.h"

namespace talvir {

Session& session()
{
    static Session s;
    return s;
}

db::Database& userDb()
{
    auto& user = session().gCurrentUser;
    if (!user || !user->SqlConnection())
        throw db::DbError(QStringLiteral("Operation is not allowed when the object is closed."));
    return *user->SqlConnection();
}

} // namespace talvir
