#pragma once
#include "platform/db/procedures.h"

namespace talvir::server {

// What a writer of results needs: results are written by result entry's
// commands (right 37) and by the forms, the nuclear result and the other
// result screens that result entry's own right (4) opens.
inline db::Need resultWriter()
{
    return db::Need::anyRight({4, 37});
}

} // namespace talvir::server
