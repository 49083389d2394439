#pragma once
#include "platform/db/database.h"
#include <optional>

namespace talvir::db {

// Where this workstation's databases are, kept in the settings store under
// application "TALVIR", section "Database":
//   Backend     "sqlite" (the default) or "postgresql"
//   DataFolder  SQLite: the folder of the database files (default: the data folder)
//   Host, Port, Database, User   PostgreSQL: the department's server
//   SslMode     PostgreSQL: libpq's sslmode; "verify-full" when a host is
//               named and nothing is set (a unix socket needs no TLS)
//   SslRootCert PostgreSQL: the root certificates the server's is checked against
// No password is ever kept there. An empty host, user or password is left to
// libpq: its defaults, the PG* environment variables and the password file
// (~/.pgpass or PGPASSFILE), or peer and certificate authentication.
//
// Throws SettingsError when the settings file cannot be read, when a value
// is not one the program knows, or when a workstation that was pointed at a
// department server has lost the setting that names it: never a quiet switch
// to a local database.
ConnectionConfig workstationConfig();

// Writes the connection to the settings store; the password is not written.
// Pointing the workstation at a server is also recorded beside the settings,
// so that a settings file that later loses it is noticed.
void saveWorkstationConfig(const ConnectionConfig& config);

// A workstation setting that stops the program: the message names the file
// and says what to do.
class SettingsError : public DbError {
  public:
    using DbError::DbError;
};

// libpq's sslmode values.
bool isSslMode(const QString& mode);
// The TLS mode a connection uses: the one configured, or, when none is, a
// server's certificate checked in full for a host reached over the network
// (empty, libpq's own default, for a unix socket).
QString effectiveSslMode(const QString& configured, const QString& host);

QString backendName(Backend backend); // "sqlite", "postgresql"
std::optional<Backend> backendFromName(const QString& name);

// Defaults of a department server connection.
inline constexpr int defaultServerPort = 5432;
inline constexpr const char* defaultServerDatabase = "talvir";

} // namespace talvir::db
