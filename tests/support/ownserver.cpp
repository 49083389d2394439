/*
 * Runs a throwaway PostgreSQL cluster in a new folder under /tmp and puts it into states a test
 * asks for. The constructor only creates the cluster and writes its base settings; a server runs
 * once one of the start methods is called. These stop a running server first, then write
 * postgresql.auto.conf, which the server reads after postgresql.conf, so one state's settings
 * override the base ones and give way to the next state's. running_ tells stop() whether there is
 * a server to end, and held_ is the session that keeps a smart shutdown waiting. States that
 * pg_ctl does not report are recognised by connecting until the refusal holds the expected words.
 */
#include "support/ownserver.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QVersionNumber>
#include <chrono>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace talvir::test {

namespace {

constexpr int kPort = 5432; // the socket is in the server's own folder: no other server's

// A TCP port at 127.0.0.1 that nothing listens on now.
int freePort()
{
    // The port in the address stays 0, so bind() lets the kernel pick a free one and getsockname()
    // reads back which it was. The socket is closed before the result is checked, so the failing
    // path leaves no descriptor open either.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    const bool ok = s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0;
    if (s >= 0)
        ::close(s);
    if (!ok)
        throw std::runtime_error("no free port for the server");
    return ntohs(a.sin_port);
}

// A file of the test certificates copied into the server's folder, its
// owner's alone (the server refuses a key that others may read).
QString copyForServer(const QString& from, const QString& to, const QString& owner)
{
    // QFile::copy does not overwrite, so an earlier copy has to go first: restartShowing() puts
    // its certificate where the constructor's already lies.
    QFile::remove(to);
    if (!QFile::copy(from, to) || !QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner))
        throw std::runtime_error("the server's certificate cannot be copied");
    // A copy made by root belongs to root, and with read and write for the owner alone the
    // server's user could not open it until it is handed over.
    if (::geteuid() == 0) {
        const passwd* pw = ::getpwnam(owner.toLocal8Bit().constData());
        if (!pw || ::chown(to.toLocal8Bit().constData(), pw->pw_uid, pw->pw_gid) != 0)
            throw std::runtime_error("the server's certificate cannot be given to its owner");
    }
    return to;
}

// The newest of the server's installed versions (/usr/lib/postgresql/<n>/bin).
QString serverPrograms()
{
    QString best;
    QVersionNumber bestVersion;
    // Folder names are compared as version numbers: of 9.6 and 16 the second wins, though as text
    // "9.6" sorts after "16". A folder without initdb is passed over, and the first one that has
    // it is taken whatever its name parses to.
    for (const QString& v : QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
        const QVersionNumber version = QVersionNumber::fromString(v);
        if (QFile::exists(bin + QStringLiteral("/initdb")) && (best.isEmpty() || version > bestVersion)) {
            best = bin;
            bestVersion = version;
        }
    }
    if (best.isEmpty())
        throw std::runtime_error("PostgreSQL's server programs (initdb, pg_ctl) are not installed");
    return best;
}

} // namespace

// serverPrograms() throws before a folder is made, so a machine without the server programs gets
// no leftovers. Over TLS the port is a real TCP port and has to be free; otherwise it only names
// the socket file in dir_, so several clusters can use the same number.
OwnServer::OwnServer(Durability durability, Wire wire)
    : bin_(serverPrograms()), wire_(wire), port_(wire == Wire::Tls ? freePort() : kPort)
{
    // mkdtemp() replaces the X's in place, so pattern holds the real path afterwards. The folder
    // is open to its creator alone, which is why root has to give it to the postgres user below.
    QByteArray pattern("/tmp/talvir-own.XXXXXX");
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no folder for the server");
    dir_ = QString::fromLocal8Bit(pattern);
    // initdb refuses to run as root: the cluster then belongs to the
    // `postgres` user that Debian's package creates.
    if (::geteuid() == 0) {
        const passwd* pw = ::getpwnam("postgres");
        if (!pw || ::chown(pattern.constData(), pw->pw_uid, pw->pw_gid) != 0)
            throw std::runtime_error("the folder cannot be given to the postgres user");
        owner_ = QStringLiteral("postgres");
    } else {
        owner_ = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    }
    // The superuser gets the name of the system user (-U), so owner_ serves both for running
    // programs and for logging in. Local connections need no password, and --no-sync skips
    // flushing the new files to disk.
    runAsOwner({bin_ + QStringLiteral("/initdb"), QStringLiteral("-D"), dir_ + QStringLiteral("/data"),
                QStringLiteral("-U"), owner_, QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=reject"),
                QStringLiteral("--encoding=UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")});
    // Appended, because the last line for a setting wins in postgresql.conf: these lines override
    // what initdb wrote, and the rest of its file stays.
    QFile conf(dir_ + QStringLiteral("/data/postgresql.conf"));
    if (!conf.open(QIODevice::Append))
        throw std::runtime_error("the server's settings cannot be written");
    QString tls;
    if (wire == Wire::Tls) {
        const TestCertificates& certificates = testCertificates();
        const QString data = dir_ + QStringLiteral("/data/");
        tls = QStringLiteral("ssl = on\nssl_cert_file = '%1'\nssl_key_file = '%2'\n")
                  .arg(copyForServer(certificates.serverCertificate, data + QStringLiteral("server.crt"), owner_),
                       copyForServer(certificates.serverKey, data + QStringLiteral("server.key"), owner_));
        // Replaces initdb's rules, which reject TCP. The first line that matches a connection
        // decides, and hostssl matches only TLS, so a plain TCP connection finds no line and is
        // refused.
        QFile hba(data + QStringLiteral("pg_hba.conf"));
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            hba.write(QStringLiteral("local all all trust\nhostssl all all %1/32 trust\n")
                          .arg(QLatin1String(tlsHost))
                          .toUtf8()) < 0)
            throw std::runtime_error("the server's access rules cannot be written");
    }
    // dir_ and port_ fill %1 and %2; the call with three arguments then fills %3 with the
    // durability lines, %4 with the listen address and %5 with the TLS lines, although %4 comes
    // first in the text. The file is closed when the constructor ends, before a start can read it.
    conf.write(QStringLiteral("\nlisten_addresses = '%4'\nunix_socket_directories = '%1'\nport = %2\n"
                              "shared_buffers = 16MB\nmax_connections = 20\n%3%5")
                   .arg(dir_)
                   .arg(port_)
                   .arg(durability == Durability::Durable
                            ? QStringLiteral("fsync = on\nsynchronous_commit = on\nfull_page_writes = on\n"
                                             "wal_writer_delay = 10000ms\n")
                            : QStringLiteral("fsync = off\n"),
                        wire == Wire::Tls ? QLatin1String(tlsHost) : QLatin1String(""), tls)
                   .toUtf8());
}

OwnServer::~OwnServer()
{
    // stop() throws when pg_ctl does not finish in time, and an exception leaving a destructor
    // would end the whole test program.
    try {
        stop();
    } catch (...) {
    }
    QDir(dir_).removeRecursively();
}

// Waits for the command to end in both cases, for at most 120 seconds; `wait` only decides whether
// its exit status counts. With false a failing command passes unnoticed, but one that cannot be
// started or runs too long still throws, with its output in the message.
void OwnServer::runAsOwner(const QStringList& command, bool wait, const QProcessEnvironment& env) const
{
    QProcess p;
    // A given environment replaces the inherited one completely, so callers build theirs on the
    // system's; an empty one means inherit.
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    // The postgres user may have no right to enter the directory the tests run in; the cluster's
    // folder is its own.
    p.setWorkingDirectory(dir_);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The "--" ends runuser's own options, so that the command's -D and the like reach the
    // command.
    if (::geteuid() == 0)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), owner_, QStringLiteral("--")} + command);
    else
        p.start(command.first(), command.mid(1));
    if (!p.waitForFinished(120000) || (wait && (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)))
        throw std::runtime_error(QStringLiteral("%1 failed: %2")
                                     .arg(command.join(u' '), QString::fromLocal8Bit(p.readAll()))
                                     .toStdString());
}

// The flag goes two ways: pg_ctl waits for the server (-w) or returns at once (-W), and
// runAsOwner() checks the exit code or ignores it. The 60 seconds given to pg_ctl are fewer than
// runAsOwner()'s 120, so pg_ctl reports its own timeout first.
void OwnServer::pgCtl(const QStringList& args, bool wait, const QProcessEnvironment& env) const
{
    runAsOwner(QStringList{bin_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), dir_ + QStringLiteral("/data"),
                           QStringLiteral("-l"), dir_ + QStringLiteral("/server.log"), QStringLiteral("-t"),
                           QStringLiteral("60"), wait ? QStringLiteral("-w") : QStringLiteral("-W")} +
                   args,
               wait, env);
}

// Replaces the whole file, so an empty text drops what an earlier state set. ALTER SYSTEM stores
// its settings here too, so these are lost at the next start as well.
void OwnServer::writeAutoConf(const QString& text) const
{
    QFile f(dir_ + QStringLiteral("/data/postgresql.auto.conf"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0)
        throw std::runtime_error("the server's settings cannot be written");
}

QString OwnServer::socket() const
{
    // libpq's own naming: folder /tmp/talvir-own.Ab12Cd and port 5432 give
    // /tmp/talvir-own.Ab12Cd/.s.PGSQL.5432.
    return QStringLiteral("%1/.s.PGSQL.%2").arg(dir_).arg(port_);
}

db::ConnectionConfig OwnServer::config(const QString& database) const
{
    db::ConnectionConfig c;
    c.backend = db::Backend::PostgreSQL;
    c.host = dir_;
    c.port = port_;
    c.user = owner_;
    c.database = database;
    return c;
}

db::ConnectionConfig OwnServer::workstationConfig(const QString& database) const
{
    db::ConnectionConfig c = config(database);
    // verify-full compares the host name with the certificate as well as checking its issuer, so
    // the host has to be the TLS address here, not the socket's folder. Port, user and database
    // stay those of config().
    if (wire_ == Wire::Tls) {
        c.host = QLatin1String(tlsHost);
        c.sslMode = QStringLiteral("verify-full");
        c.sslRootCert = testCertificates().authority;
    }
    return c;
}

// A connection to one of the server's databases as its owner; each value
// goes to libpq as a value of its own, never through a connection string.
pg_conn* OwnServer::connect(const QString& database, bool briefly) const
{
    // The arrays below hold bare pointers into these byte arrays, which therefore have to live
    // until the connection call returns.
    const QByteArray host = dir_.toUtf8(), port = QByteArray::number(port_), user = owner_.toUtf8(),
                     dbname = database.toUtf8();
    // A null key ends the list: without `briefly` it stops after dbname, with it an attempt is
    // given up after 5 seconds. The caller has to pass the result to PQfinish() even when the
    // connection failed.
    const char* keys[] = {"host", "port", "user", "dbname", briefly ? "connect_timeout" : nullptr, nullptr};
    const char* values[] = {host.constData(), port.constData(), user.constData(), dbname.constData(),
                            briefly ? "5" : nullptr, nullptr};
    return PQconnectdbParams(keys, values, 0);
}

QString OwnServer::answer() const
{
    // Goes through the socket also for a server over TLS. The message belongs to the connection,
    // so it is copied before PQfinish() frees it.
    PGconn* c = connect(QStringLiteral("postgres"), true);
    const QString told = PQstatus(c) == CONNECTION_OK ? QString() : QString::fromUtf8(PQerrorMessage(c)).trimmed();
    PQfinish(c);
    return told;
}

void OwnServer::run(const QString& database, const QString& sql, const QStringList& values) const
{
    PGconn* c = connect(database);
    std::string failure;
    if (PQstatus(c) != CONNECTION_OK) {
        failure = PQerrorMessage(c);
    } else {
        // bytes owns the UTF-8 text that params points to, and has to outlive PQexecParams().
        std::vector<QByteArray> bytes;
        std::vector<const char*> params;
        for (const QString& v : values)
            bytes.push_back(v.toUtf8());
        for (const QByteArray& b : bytes)
            params.push_back(b.constData());
        // Takes a single statement per call, unlike PQexec(). With no types given the server
        // infers them, and all values travel as text.
        PGresult* r = PQexecParams(c, sql.toUtf8().constData(), int(params.size()), nullptr, params.data(), nullptr,
                                   nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            failure = PQerrorMessage(c);
        PQclear(r);
    }
    PQfinish(c);
    if (!failure.empty())
        throw std::runtime_error(failure);
}

void OwnServer::createDatabase(const QString& name) const
{
    // A name cannot be a bound value; libpq quotes it as an identifier.
    PGconn* c = connect(QStringLiteral("postgres"));
    const QByteArray bytes = name.toUtf8();
    // Quoting depends on the connection's encoding, so it needs a live connection. A name such as
    // a"b becomes "a""b". A null result stands for a failed connection or a name that cannot be
    // quoted, and the message of either is on the connection.
    char* quoted = PQstatus(c) == CONNECTION_OK ? PQescapeIdentifier(c, bytes.constData(), size_t(bytes.size())) : nullptr;
    const QString identifier = quoted ? QString::fromUtf8(quoted) : QString();
    PQfreemem(quoted);
    const std::string failure = quoted ? std::string() : std::string(PQerrorMessage(c));
    PQfinish(c);
    if (!failure.empty())
        throw std::runtime_error(failure);
    // CREATE DATABASE is not allowed inside a transaction block, so it goes as a statement of its
    // own.
    run(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE ") + identifier);
}

// Asks every 50 ms for about a minute, on the steady clock, so a change of the machine's time does
// not shorten the wait. A server that takes the connection gives an empty answer, which counts as
// not yet.
void OwnServer::waitUntilTold(const char* words) const
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    QString told;
    while (std::chrono::steady_clock::now() < until) {
        told = answer();
        if (told.contains(QLatin1String(words)))
            return;
        QThread::msleep(50);
    }
    throw std::runtime_error(QStringLiteral("the server never said \"%1\"; it said: %2")
                                 .arg(QLatin1String(words), told)
                                 .toStdString());
}

void OwnServer::start()
{
    stop();
    writeAutoConf({});
    // startHeldInStartUp() leaves this file behind, and its mere presence would make the server
    // come up as a standby again.
    QFile::remove(dir_ + QStringLiteral("/data/standby.signal"));
    pgCtl({QStringLiteral("start")});
    running_ = true;
}

bool OwnServer::startWithMovableClock()
{
    // Looked for before stop(), so a false return leaves a running server as it was.
    const QString library = QStringLiteral("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
    if (!QFile::exists(library))
        return false;
    stop();
    writeAutoConf({});
    // The clock file has to exist before the server starts, as its processes read it from the
    // beginning.
    setClockDays(0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), library);
    env.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), dir_ + QStringLiteral("/clock"));
    // Read at every look at the clock: a move holds from the next statement.
    env.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
    // Only the calendar time is moved; the monotonic clock, by which waits are measured, keeps
    // running true.
    env.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    pgCtl({QStringLiteral("start")}, true, env);
    running_ = true;
    return true;
}

// Writes an offset with its sign: 3 gives "+3d", 0 gives "+0d" and -2 gives "-2d", the minus
// coming from the number. Others may read the file, because root writes it when the server runs as
// postgres.
void OwnServer::setClockDays(int days) const
{
    QFile clock(dir_ + QStringLiteral("/clock"));
    if (!clock.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        clock.write(QStringLiteral("%1%2d\n").arg(days < 0 ? QString() : QStringLiteral("+")).arg(days).toLatin1()) < 0 ||
        !clock.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther))
        throw std::runtime_error("the server's clock cannot be set");
}

// The key file stays, so the certificate has to be one made for that same key. start() then brings
// up a server that reads the new one.
void OwnServer::restartShowing(const QString& certificate)
{
    copyForServer(certificate, dir_ + QStringLiteral("/data/server.crt"), owner_);
    start();
}

void OwnServer::restartWithoutTls()
{
    stop();
    // Overrides the "ssl = on" of postgresql.conf until the next start() empties this file. The
    // hostssl rule then matches nothing, while the socket still lets the owner in.
    writeAutoConf(QStringLiteral("ssl = off\n"));
    pgCtl({QStringLiteral("start")});
    running_ = true;
}

void OwnServer::startHeldInStartUp()
{
    stop();
    // A standby reads its first record from the archive first: the archive's
    // command waits at a gate the test opens (at most a minute).
    const QString gate = dir_ + QStringLiteral("/gate.sh");
    // stop() creates this file each time it ends a server, and one left over would open the new
    // gate at once.
    QFile::remove(dir_ + QStringLiteral("/released"));
    QFile script(gate);
    // 600 rounds of 0.1 seconds make the minute. Exit code 1 tells the server that the archive
    // lacks the file, so it goes on with the log in its own data folder.
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        script.write(QStringLiteral("i=0\nwhile [ ! -f '%1/released' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); "
                                    "done\nexit 1\n")
                         .arg(dir_)
                         .toUtf8()) < 0)
        throw std::runtime_error("the gate cannot be written");
    script.close();
    writeAutoConf(QStringLiteral("hot_standby = off\nrestore_command = 'sh %1'\n").arg(gate));
    QFile signal(dir_ + QStringLiteral("/data/standby.signal"));
    if (!signal.open(QIODevice::WriteOnly))
        throw std::runtime_error("the standby's signal cannot be written");
    signal.close();
    // Not waited for: a server held at the gate is not ready, so the message polled for below
    // marks the state instead.
    pgCtl({QStringLiteral("start")}, false);
    // Set before the wait, so that stop() ends the server even when the expected words never come.
    running_ = true;
    waitUntilTold("the database system is starting up");
}

// The script sees the file within a tenth of a second and fails, which lets recovery begin; the
// call returns once the refusal has changed its words.
void OwnServer::releaseStartUp()
{
    QFile released(dir_ + QStringLiteral("/released"));
    if (!released.open(QIODevice::WriteOnly))
        throw std::runtime_error("the gate cannot be opened");
    released.close();
    waitUntilTold("the database system is not accepting connections");
}

void OwnServer::startShuttingDown()
{
    start();
    // Opened before the stop is asked for, since a smart shutdown refuses new sessions but lets
    // existing ones go on. running_ stays true, so stop() later closes this session and ends the
    // server.
    held_ = connect(QStringLiteral("postgres"));
    if (PQstatus(held_) != CONNECTION_OK)
        throw std::runtime_error(std::string("no session to hold: ") + PQerrorMessage(held_));
    pgCtl({QStringLiteral("-m"), QStringLiteral("smart"), QStringLiteral("stop")}, false);
    waitUntilTold("the database system is shutting down");
}

void OwnServer::stop()
{
    if (held_) {
        PQfinish(held_);
        held_ = nullptr;
    }
    if (!running_)
        return;
    // A gate still closed is opened, so that its wait ends with the server.
    QFile released(dir_ + QStringLiteral("/released"));
    if (released.open(QIODevice::WriteOnly))
        released.close();
    // Built here and not through pgCtl(), because it combines what that method keeps apart: pg_ctl
    // waits until the server is gone (-w), while a failure, say of a server that has already
    // ended, is ignored.
    runAsOwner({bin_ + QStringLiteral("/pg_ctl"), QStringLiteral("-D"), dir_ + QStringLiteral("/data"),
                QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
               false);
    running_ = false;
}

} // namespace talvir::test
