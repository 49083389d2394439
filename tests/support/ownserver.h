#pragma once
#include "platform/db/database.h"
#include "support/testtls.h"
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct pg_conn;

namespace talvir::test {

// A PostgreSQL server of one test's own, made by initdb in a folder under
// /tmp and listening only on a unix socket there (as the test server does),
// so that a test can put a real server in the states the shared test server
// must never be put in: starting up, in recovery, shutting down. It is
// stopped at once and its folder removed when this goes.
// A durable one keeps what it committed as a department's server does
// (fsync and synchronous commit on), so that a test may crash it (stop) and
// let it recover (start); its WAL writer flushes only every ten seconds, so
// that what a save wrote before its commit reaches the disk only with the
// commit, as it often does.
// One over TLS takes TCP connections at 127.0.0.1 too, on a port of its own,
// over TLS only (hostssl), with a certificate of the test certificate
// authority's, as the README sets a department's server up; its owner still
// runs the test's statements through the socket.
class OwnServer {
  public:
    enum class Durability { None, Durable };
    explicit OwnServer(Durability durability = Durability::None, Wire wire = Wire::Plain);
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // Started, taking connections (the states below are left first).
    void start();
    // Started as a standby held before it has read its first record: every
    // connection is told "the database system is starting up" until
    // releaseStartUp, after which the server recovers and, hot standby off,
    // tells every connection "the database system is not accepting
    // connections".
    void startHeldInStartUp();
    void releaseStartUp();
    // Started and taking connections, then told to stop once its last
    // session ends while one session is held open: every new connection is
    // told "the database system is shutting down".
    void startShuttingDown();
    // Started with a clock of its own: libfaketime (which tools/deps.sh
    // installs) moves the server's clock, every process of it, to
    // setClockDays's days from the machine's, at once, the server running on
    // (as an administrator who sets the server's clock wrong and puts it
    // right). False, not started, where libfaketime is not installed.
    bool startWithMovableClock();
    void setClockDays(int days) const;
    // Stopped at once (as a power cut would stop it).
    void stop();
    // Over TLS, restarted showing another certificate of its key (one of
    // the test certificates'), or speaking no TLS at all: a server whose
    // certificate was left to expire, or whose TLS was switched off.
    void restartShowing(const QString& certificate);
    void restartWithoutTls();

    // The socket the server listens on (a path ending ".s.PGSQL.<port>").
    QString socket() const;
    db::ConnectionConfig config(const QString& database = QStringLiteral("postgres")) const;
    // How a workstation connects: over TLS with the server's certificate
    // checked in full (verify-full), for a server over TLS; else config().
    db::ConnectionConfig workstationConfig(const QString& database) const;
    // What a new connection is told now: empty when it is taken.
    QString answer() const;
    // A database of the server's; statements run as its owner (throws with
    // the server's message).
    void createDatabase(const QString& name) const;
    // The statement's $1, $2 ... are bound to values, in that order.
    void run(const QString& database, const QString& sql, const QStringList& values = {}) const;

  private:
    pg_conn* connect(const QString& database, bool briefly = false) const;
    void runAsOwner(const QStringList& command, bool wait = true, const QProcessEnvironment& env = {}) const;
    void pgCtl(const QStringList& args, bool wait = true, const QProcessEnvironment& env = {}) const;
    void writeAutoConf(const QString& text) const;
    void waitUntilTold(const char* words) const;

    QString dir_;     // the cluster's folder: data/, the socket, the log
    QString bin_;     // the server's programs
    QString owner_;   // the cluster's owner (postgres when the tests run as root)
    Wire wire_;
    int port_;        // the socket's, and over TLS the TCP port's too
    bool running_ = false;
    pg_conn* held_ = nullptr; // the session a smart shutdown waits for
};

} // namespace talvir::test
