#pragma once
#include "platform/db/database.h"

namespace talvir::test {

// A PostgreSQL server of a test's own that keeps what it committed as a
// department's server does (fsync and synchronous commit on), reached only
// on a unix socket in a folder of its own, so that the test may crash it as
// a power cut or an out-of-memory kill would and let it recover. Its WAL
// writer flushes only every ten seconds, so that what a save wrote before
// its commit reaches the disk only with the commit, as it often does.
// Throws std::runtime_error (with the server's log) when it cannot start.
class DurableCluster {
  public:
    DurableCluster();
    ~DurableCluster(); // stopped at once and removed
    DurableCluster(const DurableCluster&) = delete;
    DurableCluster& operator=(const DurableCluster&) = delete;

    // Whether the server's programs (initdb, pg_ctl) are installed.
    static bool available();

    // A connection to `database` (created first by createDatabase).
    db::ConnectionConfig config(const QString& database) const;
    void createDatabase(const QString& name);
    // Runs statements as the server's owner, on `database`; throws with the server's message.
    void run(const QString& database, const QString& sql);

    // Stops the server at once, without a checkpoint ("-m immediate"): what
    // was committed comes back by crash recovery at the next start.
    void crash();
    void start();

  private:
    bool control(const QStringList& args, QString* output = nullptr) const;

    QString bindir_;
    QString dir_;
    QString owner_;
};

} // namespace talvir::test
