#pragma once
#include "platform/db/database.h"
#include "platform/db/procedures.h"

namespace talvir::server {

// A need that only what a procedure reads can tell (an account billed since
// the screen was loaded, an approver named or not), judged by the same judge
// as the declared needs, before the procedure writes anything. The
// department's own tools, acting as the system, are judged by none.
inline void judgeFurther(db::Database& d, const QString& procedure, const db::Need& need, const db::ProcArgs& args)
{
    d.judge(procedure, need, args);
}

// The argument at `index` names who acts: the connection's user, or where
// the section asks for an approver, the administrator the prompt proved.
inline void judgeActorOrApprover(db::Database& d, const QString& procedure, const db::ProcArgs& args, int index)
{
    if (args.text(index).trimmed().compare(d.actingUser(), Qt::CaseInsensitive) == 0)
        return;
    judgeFurther(d, procedure, db::Need::anyUser().approvedByAdministratorAt(index), args);
}

} // namespace talvir::server
