#pragma once
#include <QtGlobal>

namespace talvir::db {
class Database;
}

namespace talvir::server {
// The next login sequence, drawn atomically: two workstations logging in at
// the same moment never share one.
qint64 nextLoginSequence(db::Database& d);
} // namespace talvir::server
