#include "platform/db/dbconfig.h"
#include "platform/settings/setting.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
const settings::Setting<QString> sslModeSetting{kDatabase, "SslMode"};
const settings::Setting<QString> sslRootCertSetting{kDatabase, "SslRootCert"};

// Written when the workstation is pointed at a department server, beside the
// settings file rather than in it: the file losing its backend must not take
// the record of the server with it.
QString serverMarker()
{
    return settings::configDir() + QStringLiteral("/department-server");
}

QString file()
{
    return QDir::toNativeSeparators(settings::settingsFile());
}

} // namespace

bool isSslMode(const QString& mode)
{
    static const QStringList modes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                                      QStringLiteral("prefer"),    QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes.contains(mode);
}

QString effectiveSslMode(const QString& configured, const QString& host)
{
    const QString mode = configured.trimmed().toLower();
    if (mode.isEmpty() && !host.isEmpty() && !host.startsWith(u'/'))
        return QStringLiteral("verify-full");
    return mode;
}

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
    // A settings file that cannot be read would read as "no settings": a
    // brand-new local database in place of the department's server.
    const QString problem = settings::settingsFileProblem();
    if (!problem.isEmpty())
        throw SettingsError(problem + QStringLiteral(" Restore it from the backup or correct it; remove it only on a "
                                                     "workstation that keeps its own database files."));
    // A misspelt backend is an error, never a quiet fall-back to a local
    // database that would keep the workstation's work apart from the department's.
    const QString name = backendSetting.get().trimmed();
    if (name.isEmpty() && QFileInfo::exists(serverMarker()))
        throw SettingsError(
            QStringLiteral("This workstation was set up for the department's database server, but its settings file "
                           "%1 no longer names the server. Set it up again with talvir-server-setup "
                           "--workstation-only, or set Database\\Backend=sqlite there to work with the "
                           "workstation's own files.")
                .arg(file()));
    const auto backend = backendFromName(name);
    if (!backend)
        throw SettingsError(QStringLiteral("The database backend \"%1\" in the settings (%2) is not known; "
                                           "use \"sqlite\" or \"postgresql\".")
                                .arg(name, file()));
    c.backend = *backend;
    c.dataDir = dataFolderSetting.get().trimmed();
    if (c.dataDir.isEmpty())
        c.dataDir = settings::dataDir();
    c.host = hostSetting.get().trimmed();
    const QString port = portSetting.get().trimmed();
    bool ok = true;
    c.port = port.isEmpty() ? defaultServerPort : port.toInt(&ok);
    if (!ok || c.port <= 0 || c.port > 65535)
        throw SettingsError(QStringLiteral("The database server port \"%1\" in the settings (%2) is not a port number.")
                                .arg(port, file()));
    c.database = databaseSetting.get().trimmed();
    if (c.database.isEmpty())
        c.database = QLatin1String(defaultServerDatabase);
    c.user = userSetting.get().trimmed();
    c.sslMode = effectiveSslMode(sslModeSetting.get(), c.host);
    if (!c.sslMode.isEmpty() && !isSslMode(c.sslMode))
        throw SettingsError(QStringLiteral("The TLS mode \"%1\" in the settings (%2) is not known; use disable, "
                                           "allow, prefer, require, verify-ca or verify-full.")
                                .arg(c.sslMode, file()));
    c.sslRootCert = sslRootCertSetting.get().trimmed();
    if (c.sslRootCert.contains(u';'))
        throw SettingsError(
            QStringLiteral("The root certificate file \"%1\" in the settings (%2) may not hold a semicolon.")
                .arg(c.sslRootCert, file()));
    return c;
}

void saveWorkstationConfig(const ConnectionConfig& config)
{
    backendSetting.set(backendName(config.backend));
    if (config.backend == Backend::SQLite) {
        dataFolderSetting.set(config.dataDir);
        QFile::remove(serverMarker());
        return;
    }
    hostSetting.set(config.host);
    portSetting.set(QString::number(config.port));
    databaseSetting.set(config.database);
    userSetting.set(config.user);
    sslModeSetting.set(config.sslMode);
    sslRootCertSetting.set(config.sslRootCert);
    QFile marker(serverMarker());
    if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        marker.write(QStringLiteral("This workstation uses %1 (see %2).\n").arg(config.describe(), file()).toUtf8());
}

} // namespace talvir::db
