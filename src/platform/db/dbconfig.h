#pragma once
#include "platform/db/database.h"
#include <optional>

namespace talvir::db {

// Where this workstation's databases are, kept in the settings store under
// application "TALVIR", section "Database":
//   Backend     "sqlite" (the default) or "postgresql"
//   DataFolder  SQLite: the folder of the database files (default: the data folder)
//   Host, Port, Database, User   PostgreSQL: the department's server
// No password is ever kept there. An empty host, user or password is left to
// libpq: its defaults, the PG* environment variables and the password file
// (~/.pgpass or PGPASSFILE), or peer and certificate authentication.
ConnectionConfig workstationConfig();

// Writes the connection to the settings store; the password is not written.
void saveWorkstationConfig(const ConnectionConfig& config);

QString backendName(Backend backend); // "sqlite", "postgresql"
std::optional<Backend> backendFromName(const QString& name);

// Defaults of a department server connection.
inline constexpr int defaultServerPort = 5432;
inline constexpr const char* defaultServerDatabase = "talvir";

} // namespace talvir::db
