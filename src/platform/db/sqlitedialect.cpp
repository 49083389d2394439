#include "platform/base/clock.h"
#include "platform/db/database.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlError>

namespace talvir::db {

namespace {

class SqliteDialect final : public Dialect {
  public:
    Backend backend() const override { return Backend::SQLite; }

    void openConnection(QSqlDatabase& db, const ConnectionConfig& config, const QString& connectionName) const override
    {
        if (!QDir().mkpath(config.dataDir))
            throw DbError(QStringLiteral("The data folder %1 cannot be created.").arg(config.dataDir));
        const QDir dir(config.dataDir);
        const QString mainFile = dir.filePath(QStringLiteral("radiology.db"));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(mainFile);
        // Several workstations may share the files; a writer waits for another
        // instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(config.lockWaitMs));
        if (!db.open())
            throw DbError(
                QStringLiteral("The database file %1 cannot be opened: %2").arg(mainFile, driverText(db.lastError())));
        check(db, QStringLiteral("main"), mainFile);
        QStringList attached;
        for (const auto& m : hospitalDatabases()) {
            if (m.sqliteAlias == QLatin1String("main") || attached.contains(m.sqliteAlias))
                continue;
            const QString file = dir.filePath(m.sqliteFile);
            QSqlQuery q(db);
            q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(m.sqliteAlias));
            q.addBindValue(file);
            if (!q.exec()) {
                const QString message =
                    QStringLiteral("The database file %1 cannot be opened: %2").arg(file, driverText(q.lastError()));
                // A file that is there but cannot be attached is not a database.
                if (QFileInfo(file).isFile())
                    throw DamagedDatabaseError(message, file);
                throw DbError(message);
            }
            check(db, m.sqliteAlias, file);
            attached << m.sqliteAlias;
        }
    }

    QStringList beginSql() const override { return {QStringLiteral("BEGIN IMMEDIATE")}; }

    QString ddl(const QString& mapped) const override
    {
        static const QList<QPair<QString, QString>> words = {
            {QStringLiteral("IDENTITY"), QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")},
            {QStringLiteral("CITEXT"), QStringLiteral("TEXT COLLATE NOCASE")},
            {QStringLiteral("DATETIME"), QStringLiteral("TEXT")},
            {QStringLiteral("MONEY"), QStringLiteral("NUMERIC")},
            {QStringLiteral("FLAG"), QStringLiteral("INTEGER")},
        };
        return replaceSqlWords(mapped, words);
    }

    QString createIndexSql(const QString& table, const QString& name, const QString& columns,
                           bool unique) const override
    {
        const QString mapped = mapSqlNames(table, Backend::SQLite);
        const int dot = mapped.indexOf(u'.');
        const QString schema = mapped.left(dot);
        const QString bare = mapped.mid(dot + 1);
        return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2.%3 ON %4 (%5)")
            .arg(unique ? QStringLiteral("UNIQUE ") : QString(), schema, name, bare, columns);
    }

    bool tableExists(Database& db, const QString& qualifiedTable) const override
    {
        const QString mapped = mapSqlNames(qualifiedTable, Backend::SQLite);
        const int dot = mapped.indexOf(u'.');
        const QString sql =
            QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE")
                .arg(mapped.left(dot));
        return db.scalar(sql, {mapped.mid(dot + 1)}).toInt() > 0;
    }

    bool columnExists(Database& db, const QString& qualifiedTable, const QString& column) const override
    {
        const QString mapped = mapSqlNames(qualifiedTable, Backend::SQLite);
        const int dot = mapped.indexOf(u'.');
        const QString sql =
            QStringLiteral("SELECT count(*) FROM pragma_table_info(?, ?) WHERE name = ? COLLATE NOCASE");
        return db.scalar(sql, {mapped.mid(dot + 1), mapped.left(dot), column}).toInt() > 0;
    }

    QDateTime serverNow(Database&) const override { return Clock::now(); }

    bool holdsTables(Database& db, const DatabaseMapping& m) const override
    {
        // The alias is the layer's own fixed name, never input.
        return db.scalar(
                     QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table'").arg(m.sqliteAlias))
                   .toInt() > 0;
    }

    QString location(const ConnectionConfig& config, const DatabaseMapping& m) const override
    {
        return QDir::toNativeSeparators(QDir(config.dataDir).filePath(m.sqliteFile));
    }

  private:
    // A file that is not a database fails here, before anything writes to it.
    static void check(QSqlDatabase& db, const QString& alias, const QString& file)
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA %1.schema_version").arg(alias)))
            throw DamagedDatabaseError(
                QStringLiteral("The database file %1 cannot be read: %2").arg(file, driverText(q.lastError())), file);
    }
};

} // namespace

std::unique_ptr<Dialect> makeSqliteDialect()
{
    return std::make_unique<SqliteDialect>();
}

} // namespace talvir::db
