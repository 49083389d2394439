#include "support/testdb.h"
#include "platform/db/migrations.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <atomic>
#include <list>

namespace talvir::test {

using db::Backend;
using db::ConnectionConfig;
using db::Database;

db::Backend testBackend()
{
    const QString b = qEnvironmentVariable("TALVIR_TEST_BACKEND").trimmed().toLower();
    return b == QLatin1String("postgresql") || b == QLatin1String("postgres") ? Backend::PostgreSQL : Backend::SQLite;
}

ConnectionConfig testServerConfig(const QString& database)
{
    ConnectionConfig c;
    c.backend = Backend::PostgreSQL;
    c.host = qEnvironmentVariable("TALVIR_TEST_PG_HOST");
    c.port = qEnvironmentVariableIntValue("TALVIR_TEST_PG_PORT");
    if (c.port <= 0)
        c.port = 5432;
    c.user = qEnvironmentVariable("TALVIR_TEST_PG_USER");
    c.database = database;
    return c;
}

namespace {

std::atomic<int> created{0};

// Names made here from digits and hex; quoted all the same.
QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

bool serverHas(Database& server, const QString& name)
{
    return server.scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_database WHERE datname = ?"), {name})
               .toInt() > 0;
}

// One template per set of migrations (and per build of the test program, so
// a changed step is never served from an old copy).
QString templateName()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const auto& m : db::Migrations::all())
        h.addData(QStringLiteral("%1/%2/%3;").arg(m.database).arg(m.version).arg(m.description).toUtf8());
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    h.addData(exe.absoluteFilePath().toUtf8());
    h.addData(QByteArray::number(exe.lastModified().toMSecsSinceEpoch()));
    return QStringLiteral("talvir_tpl_") + QString::fromLatin1(h.result().toHex().left(16));
}

// Test processes run side by side: the first to need a template builds it
// under a lock, under a temporary name renamed when complete, so no process
// ever copies a half-migrated one.
void ensureTemplate(Database& server, const QString& name)
{
    constexpr qint64 templateLock = 0x54414C5654504C; // "TALVTPL"
    // Waiting for another process to build it may take longer than a
    // workstation's lock wait on a busy machine.
    server.ddl(QStringLiteral("SET lock_timeout TO 0"));
    server.query(QStringLiteral("SELECT pg_advisory_lock(?)"), {templateLock});
    try {
        if (!serverHas(server, name)) {
            const QString building = name + QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
            server.ddl(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(building)));
            server.ddl(QStringLiteral("CREATE DATABASE %1").arg(quoted(building)));
            {
                auto db = Database::open(testServerConfig(building));
                db::migrate(*db);
            }
            server.ddl(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoted(building), quoted(name)));
        }
    } catch (...) {
        server.query(QStringLiteral("SELECT pg_advisory_unlock(?)"), {templateLock});
        throw;
    }
    server.query(QStringLiteral("SELECT pg_advisory_unlock(?)"), {templateLock});
}

} // namespace

TestDatabase::TestDatabase(Content content)
{
    if (testBackend() == Backend::SQLite) {
        dir_ = std::make_unique<QTemporaryDir>();
        if (!dir_->isValid())
            throw db::DbError(QStringLiteral("No temporary folder for a test database."));
        config_.backend = Backend::SQLite;
        config_.dataDir = dir_->path();
        if (content == Content::Migrated) {
            auto db = open();
            db::migrate(*db);
        }
        return;
    }
    if (qEnvironmentVariableIsEmpty("TALVIR_TEST_PG_HOST"))
        throw db::DbError(QStringLiteral("No PostgreSQL test server: run ./test, or start one with "
                                         "tools/pgcluster.sh start and export what it prints."));
    auto server = Database::open(testServerConfig(QStringLiteral("postgres")));
    serverDatabase_ = QStringLiteral("talvir_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++created);
    server->ddl(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(serverDatabase_)));
    if (content == Content::Migrated) {
        const QString tpl = templateName();
        ensureTemplate(*server, tpl);
        server->ddl(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(quoted(serverDatabase_), quoted(tpl)));
    } else {
        server->ddl(QStringLiteral("CREATE DATABASE %1").arg(quoted(serverDatabase_)));
    }
    config_ = testServerConfig(serverDatabase_);
}

TestDatabase::~TestDatabase()
{
    if (serverDatabase_.isEmpty())
        return;
    try {
        // FORCE ends any connection a failed test left open.
        auto server = Database::open(testServerConfig(QStringLiteral("postgres")));
        server->ddl(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(serverDatabase_)));
    } catch (const db::DbError&) {
        // The cluster is thrown away after the run; a left-over database harms nothing.
    }
}

namespace {
std::list<std::unique_ptr<TestDatabase>>& keptForTheRun()
{
    static std::list<std::unique_ptr<TestDatabase>> kept;
    return kept;
}
// Removed while the application object still exists, before the drivers go.
void dropKept()
{
    keptForTheRun().clear();
}
} // namespace

db::ConnectionConfig TestDatabase::forTheRun(Content content)
{
    if (keptForTheRun().empty())
        qAddPostRoutine(dropKept);
    keptForTheRun().push_back(std::make_unique<TestDatabase>(content));
    return keptForTheRun().back()->config();
}

} // namespace talvir::test
