#pragma once

namespace talvir::db {
class Database;
}

namespace talvir::server {
// The demo department's coded interpretations, result formats, film types,
// stock items and exam supplies.
void createDemoResults(db::Database& d);
} // namespace talvir::server
