#pragma once
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "support/testdb.h"
#include <QString>
#include <memory>

namespace talvir::test {

// The department's database away for a while, as each backend can be away:
// on PostgreSQL the server refuses the test's database and ends every
// connection to it, as a restart in progress does (its neighbours on the same
// server go on); on SQLite, whose file never goes away, every statement of
// the workstation's connection fails as a lost connection does. Back when
// this goes.
class DatabaseAway {
  public:
    DatabaseAway(const db::ConnectionConfig& config, db::Database& workstation) : workstation_(workstation)
    {
        if (config.backend != db::Backend::PostgreSQL) {
            workstation_.setStatementObserver([](const QString& sql, const QVariantList&) {
                throw db::ConnectionLostError(QStringLiteral("The database cannot be reached [%1]").arg(sql));
            });
            return;
        }
        server_ = db::Database::open(testServerConfig(QStringLiteral("postgres")));
        allow_ = QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2").arg(config.database);
        server_->ddl(allow_.arg(u"false"));
        server_->query(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity"
                                      " WHERE datname = ? AND pid <> pg_backend_pid()"),
                       {config.database});
    }
    ~DatabaseAway()
    {
        if (server_)
            server_->ddl(allow_.arg(u"true"));
        else
            workstation_.setStatementObserver({});
    }
    DatabaseAway(const DatabaseAway&) = delete;
    DatabaseAway& operator=(const DatabaseAway&) = delete;

  private:
    db::Database& workstation_;
    std::unique_ptr<db::Database> server_;
    QString allow_;
};

} // namespace talvir::test
