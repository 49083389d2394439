#include "support/testdb.h"
#include "platform/db/migrations.h"
#include "support/filldigest.h"
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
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

// The run's folder of templates, set by ./test: every test program of the
// run comes from one build.
QString runTemplateFolder()
{
    return qEnvironmentVariable("TALVIR_TEST_TEMPLATES");
}

// One template per set of migrations, per content of the code that fills
// it (the migrations' steps, the reference data, the demo: a changed row
// makes a new template, whatever folder or server keeps the old one) and per
// key of what a template's fill depends on. Within a run of ./test every
// test program shares it; a test program run on its own (against a server
// kept between builds) has its own, per build.
QString templateName(const QString& key = QString())
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const auto& m : db::Migrations::all())
        h.addData(QStringLiteral("%1/%2/%3;").arg(m.database).arg(m.version).arg(m.description).toUtf8());
    h.addData(QByteArrayLiteral(TALVIR_FILL_DIGEST));
    if (runTemplateFolder().isEmpty()) {
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        h.addData(exe.absoluteFilePath().toUtf8());
        h.addData(QByteArray::number(exe.lastModified().toMSecsSinceEpoch()));
    }
    h.addData(key.toUtf8());
    return QStringLiteral("talvir_tpl_") + QString::fromLatin1(h.result().toHex().left(16));
}

using Fill = std::function<void(Database&)>;

// A copy of a template database. Copying its files costs the server about
// half the time of the default strategy, which writes every page to the log
// as well (PostgreSQL 15 on).
void createFromTemplate(Database& server, const QString& name, const QString& tpl)
{
    static const bool fileCopy =
        server.scalar(QStringLiteral("SELECT current_setting('server_version_num')::int >= 150000")).toBool();
    server.ddl(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3")
                   .arg(quoted(name), quoted(tpl),
                        fileCopy ? QStringLiteral(" STRATEGY = FILE_COPY") : QString()));
}

void migrateAll(Database& d)
{
    db::migrate(d);
}

// Test processes run side by side: the first to need a template builds it
// under a lock, under a temporary name renamed when complete, so no process
// ever copies a half-made one. A keyed template starts as a copy of the
// migrated one (`base`).
void ensureServerTemplate(Database& server, const QString& name, const Fill& fill, const QString& base)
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
            if (base.isEmpty())
                server.ddl(QStringLiteral("CREATE DATABASE %1").arg(quoted(building)));
            else
                createFromTemplate(server, building, base);
            {
                // The department's making, as the set-up tool makes one: a
                // test machine too busy to run this process for a few
                // seconds does not have it undone.
                ConnectionConfig making = testServerConfig(building);
                making.administrative = true;
                auto db = Database::open(making);
                db->actAsSystem();
                fill(*db);
            }
            server.ddl(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoted(building), quoted(name)));
        }
    } catch (...) {
        server.query(QStringLiteral("SELECT pg_advisory_unlock(?)"), {templateLock});
        throw;
    }
    server.query(QStringLiteral("SELECT pg_advisory_unlock(?)"), {templateLock});
}

// The server template of that key, built when missing.
QString serverTemplate(Database& server, const QString& key, const Fill& fill)
{
    const QString migrated = templateName();
    ensureServerTemplate(server, migrated, migrateAll, QString());
    if (key.isEmpty())
        return migrated;
    const QString name = templateName(key);
    ensureServerTemplate(server, name, fill, migrated);
    return name;
}

// The department file's name in a data folder.
const QString& departmentFile()
{
    static const QString name = QStringLiteral("radiology.db");
    return name;
}

// The folder of the SQLite template files: the run's (./test removes it
// after the run) or the process's own.
QString sqliteTemplateFolder()
{
    const QString shared = runTemplateFolder();
    if (!shared.isEmpty()) {
        QDir().mkpath(shared);
        return shared;
    }
    static QTemporaryDir own;
    if (!own.isValid())
        throw db::DbError(QStringLiteral("No temporary folder for the test databases' templates."));
    return own.path();
}

void removeDepartmentFiles(const QString& folder)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal", "-logof"})
        QFile::remove(QDir(folder).filePath(departmentFile() + QLatin1String(suffix)));
}

// Copies the template's file into a data folder; the copy keeps the
// template's owner-only permissions.
void copyTemplateFile(const QString& templateFile, const QString& folder)
{
    removeDepartmentFiles(folder);
    if (!QFile::copy(templateFile, QDir(folder).filePath(departmentFile())))
        throw db::DbError(QStringLiteral("The test database template %1 cannot be copied.").arg(templateFile));
}

QString ensureSqliteTemplate(const QString& name, const Fill& fill, const QString& base)
{
    const QDir folder(sqliteTemplateFolder());
    const QString file = folder.filePath(name + QStringLiteral(".db"));
    if (QFileInfo::exists(file))
        return file;
    QLockFile lock(folder.filePath(name + QStringLiteral(".lock")));
    // Building takes seconds on a loaded machine; a lock left by a process
    // that died is still taken over, as its process is gone.
    lock.setStaleLockTime(10 * 60 * 1000);
    if (!lock.lock())
        throw db::DbError(QStringLiteral("The test database template %1 cannot be locked.").arg(file));
    if (QFileInfo::exists(file))
        return file;
    QTemporaryDir building(folder.filePath(name + QStringLiteral("-XXXXXX")));
    if (!building.isValid())
        throw db::DbError(QStringLiteral("No folder to build the test database template %1 in.").arg(file));
    if (!base.isEmpty())
        copyTemplateFile(base, building.path());
    {
        ConnectionConfig c;
        c.backend = Backend::SQLite;
        c.dataDir = building.path();
        auto db = Database::open(c);
        db->actAsSystem();
        fill(*db);
    }
    // Closing the last connection folded the write-ahead log into the file.
    const QString built = QDir(building.path()).filePath(departmentFile());
    if (QFileInfo::exists(built + QStringLiteral("-wal")) || !QFile::rename(built, file))
        throw db::DbError(QStringLiteral("The test database template %1 cannot be completed.").arg(file));
    return file;
}

// The SQLite template file of that key, built when missing.
QString sqliteTemplate(const QString& key, const Fill& fill)
{
    const QString migrated = ensureSqliteTemplate(templateName(), migrateAll, QString());
    if (key.isEmpty())
        return migrated;
    return ensureSqliteTemplate(templateName(key), fill, migrated);
}

} // namespace

TestDatabase::TestDatabase(Content content)
{
    create(content == Content::Empty, QString(), Fill());
}

TestDatabase::TestDatabase(const QString& key, const std::function<void(db::Database&)>& fill)
{
    create(false, key, fill);
}

void TestDatabase::create(bool empty, const QString& key, const std::function<void(db::Database&)>& fill)
{
    if (testBackend() == Backend::SQLite) {
        dir_ = std::make_unique<QTemporaryDir>();
        if (!dir_->isValid())
            throw db::DbError(QStringLiteral("No temporary folder for a test database."));
        config_.backend = Backend::SQLite;
        config_.dataDir = dir_->path();
        if (!empty)
            copyTemplateFile(sqliteTemplate(key, fill), dir_->path());
        return;
    }
    if (qEnvironmentVariableIsEmpty("TALVIR_TEST_PG_HOST"))
        throw db::DbError(QStringLiteral("No PostgreSQL test server: run ./test, or start one with "
                                         "tools/pgcluster.sh start and export what it prints."));
    auto server = Database::open(testServerConfig(QStringLiteral("postgres")));
    serverDatabase_ = QStringLiteral("talvir_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++created);
    server->ddl(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(serverDatabase_)));
    if (empty)
        server->ddl(QStringLiteral("CREATE DATABASE %1").arg(quoted(serverDatabase_)));
    else
        createFromTemplate(*server, serverDatabase_, serverTemplate(*server, key, fill));
    config_ = testServerConfig(serverDatabase_);
}

void TestDatabase::resetFromTemplate(const QString& key, const std::function<void(db::Database&)>& fill)
{
    if (serverDatabase_.isEmpty()) {
        copyTemplateFile(sqliteTemplate(key, fill), dir_->path());
        return;
    }
    auto server = Database::open(testServerConfig(QStringLiteral("postgres")));
    const QString tpl = serverTemplate(*server, key, fill);
    server->ddl(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(serverDatabase_)));
    createFromTemplate(*server, serverDatabase_, tpl);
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
