#include "platform/db/dbconfig.h"
#include "platform/settings/settings.h"

namespace talvir::db {

namespace {
const QString app = QStringLiteral("TALVIR");
const QString section = QStringLiteral("Database");

QString setting(const char* key, const QString& fallback = {})
{
    return settings::GetSetting(app, section, QLatin1String(key), fallback).trimmed();
}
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
    const QString name = setting("Backend");
    const auto backend = backendFromName(name);
    if (!backend)
        throw DbError(QStringLiteral("The database backend \"%1\" in the settings (%2) is not known; "
                                     "use \"sqlite\" or \"postgresql\".")
                          .arg(name, settings::settingsFile()));
    c.backend = *backend;
    c.dataDir = setting("DataFolder", settings::dataDir());
    if (c.dataDir.isEmpty())
        c.dataDir = settings::dataDir();
    c.host = setting("Host");
    const QString port = setting("Port");
    bool ok = true;
    c.port = port.isEmpty() ? defaultServerPort : port.toInt(&ok);
    if (!ok || c.port <= 0 || c.port > 65535)
        throw DbError(QStringLiteral("The database server port \"%1\" in the settings (%2) is not a port number.")
                          .arg(port, settings::settingsFile()));
    c.database = setting("Database", QLatin1String(defaultServerDatabase));
    if (c.database.isEmpty())
        c.database = QLatin1String(defaultServerDatabase);
    c.user = setting("User");
    return c;
}

void saveWorkstationConfig(const ConnectionConfig& config)
{
    settings::SaveSetting(app, section, QStringLiteral("Backend"), backendName(config.backend));
    if (config.backend == Backend::SQLite) {
        settings::SaveSetting(app, section, QStringLiteral("DataFolder"), config.dataDir);
        return;
    }
    settings::SaveSetting(app, section, QStringLiteral("Host"), config.host);
    settings::SaveSetting(app, section, QStringLiteral("Port"), QString::number(config.port));
    settings::SaveSetting(app, section, QStringLiteral("Database"), config.database);
    settings::SaveSetting(app, section, QStringLiteral("User"), config.user);
}

} // namespace talvir::db
