// talvir-server-setup: creates a department's database on a PostgreSQL
// server, brings its schema up to date, loads the demo department into a new
// one, and points this workstation at it.
#include "platform/db/dbconfig.h"
#include "platform/db/migrations.h"
#include "platform/settings/settings.h"
#include "server/accounts.h"
#include "server/bootstrap.h"
#include "server/users.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

using namespace talvir;

namespace {

QTextStream out(stdout);
QTextStream err(stderr);

// Database names become identifiers in CREATE DATABASE, which takes no bound
// values: only plain names are accepted, and they are quoted.
bool isPlainName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

QString readPassword(const QString& prompt)
{
    err << prompt << Qt::flush;
    termios old{};
    const bool tty = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    // One stream for every question: a stream reads ahead, and piped input
    // answers them all at once.
    static QTextStream in(stdin);
    const QString password = in.readLine();
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        err << Qt::endl;
    }
    return password;
}

// Creates the department database when the server has none of that name.
// Returns true when it was created.
bool createDatabase(const db::ConnectionConfig& department, const QString& maintenanceDb)
{
    db::ConnectionConfig maintenance = department;
    maintenance.database = maintenanceDb;
    auto server = db::Database::open(maintenance);
    const bool exists = server
                            ->scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_database WHERE datname = ?"),
                                     {department.database})
                            .toInt() > 0;
    if (exists)
        return false;
    server->ddl(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(department.database));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvir-server-setup"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Sets up a radiology department on a shared PostgreSQL server: creates the department's "
                       "database when the server has none of that name, creates or upgrades its tables, and "
                       "loads the demo department into a new database. With --configure-workstation it also "
                       "points this workstation (this user's settings) at that database.\n\n"
                       "No password is taken on the command line or kept in the settings: libpq reads it from "
                       "~/.pgpass (or the file PGPASSFILE names), or the server uses peer or certificate "
                       "authentication; -W asks for it once on the terminal instead."));
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("Server host name, or the folder of its unix socket "
                                                 "(default: libpq's, PGHOST or the local socket)."),
                                  QStringLiteral("host"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port (default 5432)."),
                                  QStringLiteral("port"), QString::number(db::defaultServerPort));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("The department's database (default \"%1\").").arg(QLatin1String(db::defaultServerDatabase)),
        QStringLiteral("name"), QLatin1String(db::defaultServerDatabase));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("Role to connect as (default: libpq's, PGUSER or the login name). "
                                                 "Creating the database needs the CREATEDB right."),
                                  QStringLiteral("role"));
    const QCommandLineOption maintenance(QStringLiteral("maintenance-db"),
                                         QStringLiteral("Database to connect to while creating the department's "
                                                        "(default \"postgres\")."),
                                         QStringLiteral("name"), QStringLiteral("postgres"));
    const QCommandLineOption sslMode(
        QStringLiteral("sslmode"),
        QStringLiteral("TLS to the server, as libpq's sslmode: disable, allow, prefer, require, verify-ca or "
                       "verify-full (default: verify-full when --host names a machine, libpq's default for a "
                       "unix socket). Written to the workstation's settings with the connection."),
        QStringLiteral("mode"));
    const QCommandLineOption sslRootCert(QStringLiteral("sslrootcert"),
                                         QStringLiteral("File of the root certificates the server's certificate is "
                                                        "checked against (default: libpq's, "
                                                        "~/.postgresql/root.crt)."),
                                         QStringLiteral("file"));
    const QCommandLineOption askPassword({QStringLiteral("W"), QStringLiteral("password")},
                                         QStringLiteral("Ask for the password on the terminal."));
    const QCommandLineOption noDemo(QStringLiteral("no-demo"),
                                    QStringLiteral("Leave a new database empty instead of loading the demo "
                                                   "department."));
    const QCommandLineOption configure(QStringLiteral("configure-workstation"),
                                       QStringLiteral("Also point this workstation at the database: writes backend, "
                                                      "host, port, database and user to the settings (never the "
                                                      "password)."));
    const QCommandLineOption workstationOnly(QStringLiteral("workstation-only"),
                                             QStringLiteral("Only point this workstation at an existing department "
                                                            "database; creates and changes nothing on the server. "
                                                            "The settings are written after a successful connection."));
    const QCommandLineOption hospitalPassword(
        QStringLiteral("set-hospital-password"),
        QStringLiteral("Ask twice on the terminal for the hospital password (the one the program's User Log and "
                       "password prompts ask for) and keep it, as a salted hash, in the department's database. "
                       "The demo department's is \"demo\"."));
    parser.addOptions({host, port, database, user, sslMode, sslRootCert, maintenance, askPassword, noDemo, configure,
                       workstationOnly, hospitalPassword});
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        err << "Unexpected argument: " << parser.positionalArguments().first() << "\n";
        return 2;
    }

    db::ConnectionConfig config;
    config.backend = db::Backend::PostgreSQL;
    config.host = parser.value(host).trimmed();
    bool portOk = false;
    config.port = parser.value(port).toInt(&portOk);
    if (!portOk || config.port <= 0 || config.port > 65535) {
        err << "Not a port number: " << parser.value(port) << "\n";
        return 2;
    }
    config.database = parser.value(database).trimmed();
    config.user = parser.value(user).trimmed();
    config.sslMode = db::effectiveSslMode(parser.value(sslMode), config.host);
    if (!config.sslMode.isEmpty() && !db::isSslMode(config.sslMode)) {
        err << "Not a TLS mode: " << parser.value(sslMode)
            << " (use disable, allow, prefer, require, verify-ca or verify-full)\n";
        return 2;
    }
    config.sslRootCert = parser.value(sslRootCert).trimmed();
    if (config.sslRootCert.contains(u';')) {
        err << "The root certificate file's name may not hold a semicolon: " << config.sslRootCert << "\n";
        return 2;
    }
    for (const QString& name : {config.database, parser.value(maintenance)}) {
        if (!isPlainName(name)) {
            err << "Database names may hold letters, digits and underscores only (at most 63): " << name << "\n";
            return 2;
        }
    }
    if (parser.isSet(askPassword))
        config.password = readPassword(QStringLiteral("Password: "));

    // Asked before anything changes on the server, so that a typing mistake
    // leaves the department as it was.
    QString newHospitalPassword;
    if (parser.isSet(hospitalPassword)) {
        newHospitalPassword = readPassword(QStringLiteral("New hospital password: "));
        if (newHospitalPassword.isEmpty()) {
            err << "The hospital password may not be empty; nothing was changed.\n";
            return 2;
        }
        if (readPassword(QStringLiteral("The same again: ")) != newHospitalPassword) {
            err << "The two passwords differ; nothing was changed.\n";
            return 2;
        }
    }

    try {
        if (parser.isSet(workstationOnly)) {
            auto d = db::Database::open(config);
            if (db::isEmptyInstallation(*d)) {
                err << "The " << config.describe()
                    << " holds no department yet: run this tool without --workstation-only first.\n";
                return 1;
            }
        } else {
            server::registerAll();
            if (createDatabase(config, parser.value(maintenance)))
                out << "Created " << config.describe() << ".\n";
            else
                out << "Found " << config.describe() << "; its data is kept.\n";
            auto d = db::Database::open(config);
            const bool demo = server::prepareDepartment(*d, parser.isSet(noDemo) ? server::DemoWhen::Never
                                                                                 : server::DemoWhen::NewDatabase);
            out << "The tables are up to date.\n";
            if (demo) {
                out << "Loaded the demo department (users admin, xray, ctscan, drreyes, sono, cashier, filmroom; "
                       "password \"demo\").\n";
            }
        }
        if (!newHospitalPassword.isEmpty()) {
            auto d = db::Database::open(config);
            server::registerAll();
            db::Transaction t(*d);
            server::setHospitalPassword(*d, newHospitalPassword, server::passwordIterations());
            t.commit();
            out << "The hospital password is set.\n";
        }
        if (parser.isSet(configure) || parser.isSet(workstationOnly)) {
            db::saveWorkstationConfig(config);
            out << "This workstation now uses " << config.describe() << " (settings: " << settings::settingsFile()
                << ").\n";
        }
    } catch (const db::DbError& e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
