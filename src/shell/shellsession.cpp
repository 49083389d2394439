/*
 * Moves the session to another user in two steps: first the components' connections, then the user
 * itself.
 */
#include "shell/shellsession.h"
#include "common/session.h"
#include "suite/components.h"
#include "suite/currentuser.h"

namespace talvir {

void replaceCurrentUser(std::shared_ptr<suite::clsCurrentUser> user)
{
    auto& s = session();
    db::Database* c = user ? user->SqlConnection() : nullptr;
    if (s.gSupplyList)
        s.gSupplyList->connection = c;
    if (s.gDrugStockCard)
        s.gDrugStockCard->connection = c;
    if (s.gPatientSearch)
        s.gPatientSearch->InitConnection = c;
    if (s.gICD10Search)
        s.gICD10Search->ActiveConnection = c;
    if (s.gPatientMasterSearch)
        s.gPatientMasterSearch->connection = c;
    if (s.gCodeSearch)
        s.gCodeSearch->Connection = c;
    if (s.gResultSaver)
        s.gResultSaver->InitDLLConnection = c;
    // This comes last: dropping the old user may destroy it, and by now no component listed above
    // still points to its connection.
    s.gCurrentUser = std::move(user);
}

} // namespace talvir
