#include "platform/db/database.h"
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace talvir::db {

namespace {

// Every write transaction of a department holds this lock (per database) from
// its first statement to its end, so that saves from several workstations run
// one after another, as they do on the embedded backend, whose transactions
// begin by taking the write lock. A rule that reads, decides and writes inside
// a transaction therefore never works on a value another workstation is
// changing. Readers are never blocked.
constexpr qint64 writerLockKey = 0x54414C564952; // "TALVIR"

// How long a statement waits for a lock held by another workstation before it
// fails with an error instead of hanging: the embedded backend's busy time-out.
constexpr const char* lockTimeout = "15s";

QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

void run(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(QStringLiteral("%1 [%2]").arg(errorText(q.lastError()), sql.simplified()));
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Rewrites whole words outside literals, quoted names and comments.
QString replaceWords(const QString& sql, const QList<QPair<QString, QString>>& words)
{
    QString out;
    out.reserve(sql.size() + 8);
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += QStringView(sql).mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            int j = sql.indexOf(u'\n', i);
            if (j < 0)
                j = n;
            out += QStringView(sql).mid(i, j - i);
            i = j;
            continue;
        }
        if (isWordChar(c) && (i == 0 || !isWordChar(sql[i - 1]))) {
            int j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            bool replaced = false;
            for (const auto& [from, to] : words) {
                if (word.compare(from, Qt::CaseInsensitive) == 0) {
                    out += to;
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                out += word;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

class PostgresDialect final : public Dialect {
public:
    Backend backend() const override { return Backend::PostgreSQL; }

    void openConnection(QSqlDatabase& db, const ConnectionConfig& config, const QString& connectionName) const override
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        if (!db.isValid())
            throw DbError(QStringLiteral("The PostgreSQL driver of Qt (QPSQL) is not installed."));
        // An empty host, port, user or password is left to libpq: its
        // defaults, the PG* environment and the password file (~/.pgpass).
        if (!config.host.isEmpty())
            db.setHostName(config.host);
        if (config.port > 0)
            db.setPort(config.port);
        db.setDatabaseName(config.database);
        if (!config.user.isEmpty())
            db.setUserName(config.user);
        if (!config.password.isEmpty())
            db.setPassword(config.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=talvir"));
        if (!db.open())
            throw DbError(QStringLiteral("The database server cannot be reached (%1): %2")
                              .arg(config.describe(), errorText(db.lastError())));
        // The extension types (citext) and their operators live in public;
        // every table is named with its schema.
        run(db, QStringLiteral("SET search_path TO public; SET client_min_messages TO warning; "
                               "SET lock_timeout TO '%1'; SET DateStyle TO 'ISO, YMD'")
                    .arg(QLatin1String(lockTimeout)));
    }

    QString beginSql() const override
    {
        return QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED; SELECT pg_advisory_xact_lock(%1)")
            .arg(writerLockKey);
    }

    QString statement(const QString& mapped) const override
    {
        // The original server compared text without case, LIKE patterns too.
        static const QList<QPair<QString, QString>> words = {{QStringLiteral("LIKE"), QStringLiteral("ILIKE")}};
        return replaceWords(mapped, words);
    }

    QString ddl(const QString& mapped) const override
    {
        static const QList<QPair<QRegularExpression, QString>> words = {
            {QRegularExpression(QStringLiteral("\\bIDENTITY\\b")),
             QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")},
            {QRegularExpression(QStringLiteral("\\bCITEXT\\b")), QStringLiteral("public.citext")},
            {QRegularExpression(QStringLiteral("\\bDATETIME\\b")), QStringLiteral("timestamp(0) without time zone")},
            {QRegularExpression(QStringLiteral("\\bMONEY\\b")), QStringLiteral("numeric(18,2)")},
            {QRegularExpression(QStringLiteral("\\bFLAG\\b")), QStringLiteral("smallint")},
            // SQLite's REAL is eight bytes; PostgreSQL's is four.
            {QRegularExpression(QStringLiteral("\\bREAL\\b")), QStringLiteral("double precision")},
            {QRegularExpression(QStringLiteral("\\bBLOB\\b")), QStringLiteral("bytea")},
        };
        QString out = mapped;
        for (const auto& [re, word] : words)
            out.replace(re, word);
        return out;
    }

    QString createIndexSql(const QString& table, const QString& name, const QString& columns,
                           bool unique) const override
    {
        return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
            .arg(unique ? QStringLiteral("UNIQUE ") : QString(), name, mapSqlNames(table, Backend::PostgreSQL),
                 columns);
    }

    bool tableExists(Database& db, const QString& qualifiedTable) const override
    {
        const auto [schema, table] = split(qualifiedTable);
        return db.scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables "
                                        "WHERE schemaname = ? AND tablename = lower(?)"),
                         {schema, table})
                   .toInt() > 0;
    }

    bool columnExists(Database& db, const QString& qualifiedTable, const QString& column) const override
    {
        const auto [schema, table] = split(qualifiedTable);
        return db.scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns "
                                        "WHERE table_schema = ? AND table_name = lower(?) AND column_name = lower(?)"),
                         {schema, table, column})
                   .toInt() > 0;
    }

    QVariant bindable(const QVariant& v) const override
    {
        // Dates and times travel as ISO text, read by the server as local
        // times of record; the driver would otherwise send a moment in UTC
        // that the server converts with its own time zone.
        switch (v.typeId()) {
        case QMetaType::QDateTime:
            return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        case QMetaType::QDate:
            return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                              : QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        case QMetaType::Bool:
            // FLAG columns are numbers, as the original's bit columns were.
            return QVariant(v.toBool() ? 1 : 0);
        default:
            return v;
        }
    }

    QString commandTimeoutSql(int seconds) const override
    {
        return QStringLiteral("SET statement_timeout TO '%1s'").arg(seconds);
    }

    QDateTime serverNow(Database& db) const override
    {
        return db.scalar(QStringLiteral("SELECT date_trunc('second', LOCALTIMESTAMP)")).toDateTime();
    }

    void prepareDatabase(Database& db) const override
    {
        // A new department database: a schema per hospital database and the
        // case-insensitive text type. Checked before created, so that a
        // workstation whose role may not create anything passes through.
        QStringList missing;
        for (const auto& m : hospitalDatabases())
            if (!missing.contains(m.pgSchema))
                missing << m.pgSchema;
        const Result present = db.query(QStringLiteral("SELECT nspname FROM pg_catalog.pg_namespace"));
        for (const Row& r : present)
            missing.removeAll(r.text(QStringLiteral("nspname")));
        const bool haveCitext =
            db.scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_extension WHERE extname = 'citext'")).toInt() >
            0;
        if (missing.isEmpty() && haveCitext)
            return;
        // Under the writer lock; IF NOT EXISTS for a workstation that got
        // here first and has committed meanwhile.
        Transaction tx(db);
        for (const QString& schema : missing)
            run(db.qt(), QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(schema));
        if (!haveCitext)
            run(db.qt(), QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext WITH SCHEMA public"));
        tx.commit();
    }

private:
    static std::pair<QString, QString> split(const QString& qualifiedTable)
    {
        const QString mapped = mapSqlNames(qualifiedTable, Backend::PostgreSQL);
        const int dot = mapped.indexOf(u'.');
        return {mapped.left(dot).toLower(), mapped.mid(dot + 1)};
    }
};

} // namespace

std::unique_ptr<Dialect> makePostgresDialect()
{
    return std::make_unique<PostgresDialect>();
}

} // namespace talvir::db
