#include "platform/db/dbconfig.h"
#include "platform/settings/setting.h"

namespace talvir::db {

namespace {

// Where the workstation's department is: the SQLite files' folder, or the
// PostgreSQL server (host, port, database and user; the password is asked
// at log-in and never stored here).
const settings::Section kDatabase{"TALVIR", "Database"};
const settings::Setting<QString> backendSetting{kDatabase, "Backend"};
const settings::Setting<QString> dataFolderSetting{kDatabase, "DataFolder"};
const settings::Setting<QString> hostSetting{kDatabase, "Host"};
const settings::Setting<QString> portSetting{kDatabase, "Port"};
const settings::Setting<QString> databaseSetting{kDatabase, "Database"};
const settings::Setting<QString> userSetting{kDatabase, "User"};

} // namespace

QString backendName(Backend backend)
{
    return backend == Backend::PostgreSQL ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

std::optional<Backend> backendFromName(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n.isEmpty() || n == QLatin1String("sqlite"))
        return Backend::SQLite;
    if (n == QLatin1String("postgresql") || n == QLatin1String("postgres"))
        return Backend::PostgreSQL;
    return std::nullopt;
}

ConnectionConfig workstationConfig()
{
    ConnectionConfig c;
    // A misspelt backend is an error, never a quiet fall-back to a local
    // database that would keep the workstation's work apart from the department's.
    const QString name = backendSetting.get().trimmed();
    const auto backend = backendFromName(name);
    if (!backend)
        throw DbError(QStringLiteral("The database backend \"%1\" in the settings (%2) is not known; "
                                     "use \"sqlite\" or \"postgresql\".")
                          .arg(name, settings::settingsFile()));
    c.backend = *backend;
    c.dataDir = dataFolderSetting.get().trimmed();
    if (c.dataDir.isEmpty())
        c.dataDir = settings::dataDir();
    c.host = hostSetting.get().trimmed();
    const QString port = portSetting.get().trimmed();
    bool ok = true;
    c.port = port.isEmpty() ? defaultServerPort : port.toInt(&ok);
    if (!ok || c.port <= 0 || c.port > 65535)
        throw DbError(QStringLiteral("The database server port \"%1\" in the settings (%2) is not a port number.")
                          .arg(port, settings::settingsFile()));
    c.database = databaseSetting.get().trimmed();
    if (c.database.isEmpty())
        c.database = QLatin1String(defaultServerDatabase);
    c.user = userSetting.get().trimmed();
    return c;
}

void saveWorkstationConfig(const ConnectionConfig& config)
{
    backendSetting.set(backendName(config.backend));
    if (config.backend == Backend::SQLite) {
        dataFolderSetting.set(config.dataDir);
        return;
    }
    hostSetting.set(config.host);
    portSetting.set(QString::number(config.port));
    databaseSetting.set(config.database);
    userSetting.set(config.user);
}

} // namespace talvir::db
