#pragma once
#include "platform/db/database.h"
#include "support/testtls.h"
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct ssl_ctx_st;

namespace talvir::test {

// A stretch of wire between the workstation and the PostgreSQL test server,
// so that a test can lose what the server answered at a chosen moment, as a
// network that drops or a server process that dies does: the server did
// its work, the workstation never hears of it. It listens on a socket of
// its own (configFor gives the connection through it) and passes every byte
// on; the server's answers are passed on a whole round at a time (up to the
// server's "ready"), so that a round can be cut where the test asks.
// Over TLS it takes the workstation's connections at 127.0.0.1 as a
// department's server does (the test certificate authority's certificate,
// checked in full) and ends a connection as a crashed server's does, without
// TLS's closing word; it reads the workstation's statements and passes them
// on to the server's socket.
class PgProxy {
  public:
    // What happens to the next round of answers that holds a COMMIT's.
    enum class Cut {
        None,
        // The connection ends as the workstation sends the COMMIT, which never
        // reaches the server: the server undoes the transaction.
        BeforeTheCommit,
        // The connection ends before any answer of that round reaches the
        // workstation: the server committed, the workstation heard nothing.
        WholeRound,
        // The answers before the COMMIT's pass, the COMMIT's and the rest do not.
        AtTheCommit,
        // Everything up to the COMMIT's answer passes, then the connection
        // ends: the workstation read that the save committed, not the "ready".
        AfterTheCommit,
        // The COMMIT reaches the server and the connection ends at once: the
        // server process may still be committing when the workstation asks.
        AsTheCommitIsSent,
        // The workstation's side ends as it sends the COMMIT, which never
        // reaches the server, while the server's side stays open, as a
        // workstation whose network or power fails leaves it: the server
        // process sits in the transaction, holding its locks, until the
        // server ends it.
        TheWorkstationVanishes,
    };

    // Passes on to the test server's socket (TALVIR_TEST_PG_HOST and _PORT).
    PgProxy();
    // Passes on to the unix socket of `server` (its host is the socket's folder).
    explicit PgProxy(const db::ConnectionConfig& server, Wire wire = Wire::Plain);
    ~PgProxy();
    PgProxy(const PgProxy&) = delete;
    PgProxy& operator=(const PgProxy&) = delete;

    // The connection settings of `server` with the wire through here.
    db::ConnectionConfig configFor(const db::ConnectionConfig& server) const;

    // Cuts the next round that answers a COMMIT (once); with `thenDown`
    // the server cannot be reached from that moment (see setDown).
    void cutNextCommit(Cut cut, bool thenDown = false)
    {
        downAfterCut_.store(thenDown);
        cutDone_.store(false);
        cut_.store(cut);
    }
    // Whether that cut happened (since it was asked).
    bool cutDone() const { return cutDone_.load(); }
    // Runs at the moment of the next cut, on the proxy's thread, while the
    // workstation waits for answers it will never get (a server crashed and
    // restarted there); the link ends after it.
    void atNextCut(std::function<void()> step)
    {
        std::lock_guard lock(mutex_);
        atCut_ = std::move(step);
    }
    // The next connection's settings statement (the first statement of the
    // program's own on it) is answered by an error without a code that a
    // workstation would know, as a server still starting may answer (once).
    void failNextSettings() { failFirst_.store(true); }
    // While down, every new connection is closed at once and every open one
    // is ended: the server cannot be reached.
    void setDown(bool down);
    // The next connection made through here goes to the server listening at
    // `socket` (a server of the test's own, in a state the test server is
    // never put in), the ones after it to the test server again.
    void sendNextConnectionTo(const QString& socket)
    {
        std::lock_guard lock(mutex_);
        nextServer_ = socket;
    }
    // Whether the connection sendNextConnectionTo named has been made.
    bool nextConnectionMade()
    {
        std::lock_guard lock(mutex_);
        return nextServer_.isEmpty();
    }

  private:
    struct Link;
    void listen();
    void accept();
    void relay(std::shared_ptr<Link> link);
    // The cut asked is done: the server goes down where asked, and the link
    // ends (or the caller ends it once it passed what it lets through).
    void cutDone(Link& link, bool end);

    QTemporaryDir dir_;
    Wire wire_ = Wire::Plain;
    ssl_ctx_st* tls_ = nullptr; // the server's side of TLS, over TLS
    std::vector<int> held_;     // servers' sides of workstations that vanished
    QString serverSocket_;
    int port_ = 5432;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<Cut> cut_{Cut::None};
    std::atomic<bool> cutDone_{false};
    std::atomic<bool> downAfterCut_{false};
    std::atomic<bool> failFirst_{false};
    std::atomic<bool> down_{false};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::function<void()> atCut_;
    QString nextServer_; // where the next connection goes instead (sendNextConnectionTo)
    std::vector<std::shared_ptr<Link>> links_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

} // namespace talvir::test
