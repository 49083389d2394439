/*
 * Creates a PostgreSQL cluster in a new folder under /tmp, starts it, and lets a test stop it
 * abruptly and start it again on the same data. The constructor runs initdb and leaves the server
 * running; after that crash() and start() take turns, and the SQL methods connect through the
 * socket in the folder. Server programs are run through control(), as the folder's owner. Settings
 * are passed on the command line at each start, so the files initdb wrote are not edited.
 */
#include "support/pgcluster.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdlib>
#include <libpq-fe.h>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace talvir::test {

namespace {

QString serverBinaries()
{
    QStringList found = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted as numbers, since as text "9" would come after "16". A name that is no whole number,
    // such as 9.6, counts as 0 and so is tried last.
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        // Both programs are needed: a version with only one of them is skipped for the next older
        // one. An empty result is how available() and the constructor learn that there is none.
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

// Names the socket file in the cluster's own folder, so clusters side by side can share the
// number.
constexpr int kPort = 5432;

} // namespace

bool DurableCluster::available()
{
    return !serverBinaries().isEmpty();
}

DurableCluster::DurableCluster() : bindir_(serverBinaries())
{
    if (bindir_.isEmpty())
        throw std::runtime_error("PostgreSQL's server programs are not installed");
    // Under /tmp whatever TMPDIR says: short enough for a socket's path, and
    // reachable by the server's own user.
    QByteArray pattern("/tmp/talvir-durable.XXXXXX");
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no folder for the cluster");
    dir_ = QString::fromLocal8Bit(pattern);
    // initdb refuses to run as root: the cluster is then the postgres user's.
    if (::getuid() == 0) {
        // mkdtemp() opens the folder to its creator alone, here root, so the postgres user could
        // not enter it before this change of owner.
        const passwd* pw = ::getpwnam("postgres");
        if (!pw || ::chown(pattern.constData(), pw->pw_uid, pw->pw_gid) != 0)
            throw std::runtime_error("the postgres user cannot own the cluster's folder");
        owner_ = QStringLiteral("postgres");
    } else {
        const passwd* pw = ::getpwuid(::getuid());
        owner_ = pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
    }
    QString output;
    if (!control({bindir_ + QStringLiteral("/initdb"), QStringLiteral("-D"), dir_ + QStringLiteral("/data"),
                  QStringLiteral("-U"), owner_, QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=reject"),
                  QStringLiteral("--encoding=UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
                 &output))
        throw std::runtime_error("initdb failed: " + output.toStdString());
    start();
}

DurableCluster::~DurableCluster()
{
    // The result is ignored, as after crash() there may be no server left to stop. With -w the
    // folder is removed only after pg_ctl has waited for the server to end.
    control({bindir_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), dir_ + QStringLiteral("/data"),
             QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    QDir(dir_).removeRecursively();
}

// False covers a program that cannot be started, one still running after 120 seconds, a crash and
// a non-zero exit code. The output, errors included, is handed over in both cases so that callers
// can put it in their message.
bool DurableCluster::control(const QStringList& args, QString* output) const
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (::getuid() == 0)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), owner_, QStringLiteral("--")} + args);
    else
        p.start(args.first(), args.mid(1));
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

void DurableCluster::start()
{
    // pg_ctl hands these on to the server, where command-line settings outrank the configuration
    // files. It starts the server through a shell, which removes the single quotes.
    const QString options =
        QStringLiteral("-c listen_addresses='' -c unix_socket_directories='%1' -c port=%2 -c fsync=on "
                       "-c synchronous_commit=on -c full_page_writes=on -c wal_writer_delay=10000ms "
                       "-c max_connections=40 -c shared_buffers=16MB")
            .arg(dir_)
            .arg(kPort);
    QString output;
    if (!control({bindir_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), dir_ + QStringLiteral("/data"),
                  QStringLiteral("-l"), dir_ + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("-t"),
                  QStringLiteral("120"), QStringLiteral("-o"), options, QStringLiteral("start")},
                 &output)) {
        // pg_ctl says little more than that the start failed; the reason stands in the server's
        // log. pg_ctl appends to that log, so lines of earlier runs appear too.
        QFile log(dir_ + QStringLiteral("/server.log"));
        log.open(QIODevice::ReadOnly);
        throw std::runtime_error("the cluster did not start: " + output.toStdString() + log.readAll().toStdString());
    }
}

void DurableCluster::crash()
{
    // Returns once the server is gone (-w), so start() can follow directly. It throws when no
    // server is running, so two calls need a start() between them.
    QString output;
    if (!control({bindir_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), dir_ + QStringLiteral("/data"),
                  QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
                 &output))
        throw std::runtime_error("the cluster did not stop: " + output.toStdString());
}

db::ConnectionConfig DurableCluster::config(const QString& database) const
{
    db::ConnectionConfig c;
    c.backend = db::Backend::PostgreSQL;
    // libpq takes a host that begins with a slash as the folder of a unix socket, and the port as
    // the end of the socket's name.
    c.host = dir_;
    c.port = kPort;
    c.user = owner_;
    c.database = database;
    return c;
}

void DurableCluster::run(const QString& database, const QString& sql)
{
    const QByteArray conninfo =
        QStringLiteral("host='%1' port=%2 user='%3' dbname='%4'").arg(dir_).arg(kPort).arg(owner_, database).toUtf8();
    PGconn* c = PQconnectdb(conninfo.constData());
    std::string failure;
    if (PQstatus(c) != CONNECTION_OK) {
        failure = PQerrorMessage(c);
    } else {
        // Several statements separated by semicolons may be sent at once. Unless they control
        // transactions themselves they run as one transaction, so an error undoes them all; CREATE
        // DATABASE, which refuses to run in one, has to come alone.
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            failure = PQerrorMessage(c);
        PQclear(r);
    }
    PQfinish(c);
    // Thrown only after the result and the connection are freed; the message was copied before
    // that.
    if (!failure.empty())
        throw std::runtime_error(failure);
}

void DurableCluster::createDatabase(const QString& name)
{
    // The quotes keep the name's capitals: "Ward" stays Ward, where an unquoted name would be
    // folded to ward. config() has to be given the same spelling.
    run(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
}

} // namespace talvir::test
