#include "native.h"
#include <QDir>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>
#include <stdexcept>

namespace talvir::bench {

namespace {

[[noreturn]] void fail(const QString& what)
{
    throw db::DbError(what);
}

QByteArray text(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? "1" : "0";
    return v.toString().toUtf8();
}

class SqliteNative final : public Native {
  public:
    db::Backend backend() const override { return db::Backend::SQLite; }
    explicit SqliteNative(const db::ConnectionConfig& c)
    {
        const QDir dir(c.dataDir);
        const QByteArray main = dir.filePath(QStringLiteral("radiology.db")).toUtf8();
        if (sqlite3_open_v2(main.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail(QStringLiteral("sqlite3: cannot open %1").arg(QString::fromUtf8(main)));
        sqlite3_busy_timeout(db_, 15000);
        exec(QStringLiteral("PRAGMA synchronous = FULL")); // as the layer commits
        QStringList attached;
        for (const auto& m : db::hospitalDatabases()) {
            if (m.sqliteAlias == QLatin1String("main") || attached.contains(m.sqliteAlias))
                continue;
            attached << m.sqliteAlias;
            exec(QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(dir.filePath(m.sqliteFile), m.sqliteAlias));
        }
    }
    ~SqliteNative() override
    {
        for (auto& [sql, st] : statements_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }

    int run(const QString& sql, const QVariantList& args) override
    {
        sqlite3_stmt* st = prepare(sql);
        bind(st, args);
        int rows = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++rows;
            const int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    sink_ += sqlite3_column_int64(st, i);
                    break;
                case SQLITE_FLOAT:
                    sink_ += static_cast<qint64>(sqlite3_column_double(st, i));
                    break;
                case SQLITE_NULL:
                    break;
                default:
                    sink_ += sqlite3_column_bytes(st, i) + (sqlite3_column_text(st, i) ? 1 : 0);
                }
            }
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("sqlite3: %1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(db_)), sql));
        return rows;
    }

    void exec(const QString& sql) override
    {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString e = QString::fromUtf8(err ? err : "error");
            sqlite3_free(err);
            fail(QStringLiteral("sqlite3: %1 [%2]").arg(e, sql));
        }
    }

    void bulk(const QString& table, const QStringList& columns, qint64 count,
              const std::function<void(qint64, QVariantList&)>& make) override
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        sqlite3_stmt* st = prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(table, columns.join(QStringLiteral(", ")), marks.join(u',')));
        exec(QStringLiteral("BEGIN"));
        QVariantList row;
        for (qint64 i = 0; i < count; ++i) {
            row.clear();
            make(i, row);
            bind(st, row);
            if (sqlite3_step(st) != SQLITE_DONE)
                fail(QStringLiteral("sqlite3: %1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(db_)), table));
            sqlite3_reset(st);
        }
        exec(QStringLiteral("COMMIT"));
    }

    void beginWrite() override { exec(QStringLiteral("BEGIN IMMEDIATE")); }
    QDateTime serverNow() override { return QDateTime::currentDateTime(); }

  private:
    sqlite3_stmt* prepare(const QString& sql)
    {
        auto it = statements_.find(sql);
        if (it != statements_.end())
            return it->second;
        const QByteArray mapped = db::mapSqlNames(sql, db::Backend::SQLite).toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, mapped.constData(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            fail(QStringLiteral("sqlite3: %1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(db_)), sql));
        statements_.emplace(sql, st);
        return st;
    }

    void bind(sqlite3_stmt* st, const QVariantList& args)
    {
        for (int i = 0; i < args.size(); ++i) {
            const QVariant& v = args[i];
            if (v.isNull()) {
                sqlite3_bind_null(st, i + 1);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(st, i + 1, v.toDouble());
            } else {
                const QByteArray t = text(v);
                sqlite3_bind_text(st, i + 1, t.constData(), t.size(), SQLITE_TRANSIENT);
            }
        }
    }

    sqlite3* db_ = nullptr;
    std::map<QString, sqlite3_stmt*> statements_;
    qint64 sink_ = 0;
};

class PgNative final : public Native {
  public:
    db::Backend backend() const override { return db::Backend::PostgreSQL; }
    explicit PgNative(const db::ConnectionConfig& c)
    {
        QByteArray info = "dbname='" + c.database.toUtf8() + "' application_name=talvir_bench";
        if (!c.host.isEmpty())
            info += " host='" + c.host.toUtf8() + "'";
        if (c.port > 0)
            info += " port=" + QByteArray::number(c.port);
        if (!c.user.isEmpty())
            info += " user='" + c.user.toUtf8() + "'";
        conn_ = PQconnectdb(info.constData());
        if (PQstatus(conn_) != CONNECTION_OK)
            fail(QStringLiteral("libpq: %1").arg(QString::fromUtf8(PQerrorMessage(conn_))));
        // The layer's sessions' settings that change a statement's time: no
        // plan is compiled.
        exec(QStringLiteral("SET search_path TO public; SET client_min_messages TO warning; SET jit TO off;"
                            " SET max_parallel_workers_per_gather TO 0"));
    }
    ~PgNative() override { PQfinish(conn_); }

    int run(const QString& sql, const QVariantList& args) override
    {
        const QByteArray& name = prepare(sql, args.size());
        std::vector<QByteArray> values;
        std::vector<const char*> pointers;
        values.reserve(args.size());
        for (const QVariant& v : args) {
            values.push_back(v.isNull() ? QByteArray() : text(v));
            pointers.push_back(v.isNull() ? nullptr : values.back().constData());
        }
        PGresult* r = PQexecPrepared(conn_, name.constData(), static_cast<int>(pointers.size()), pointers.data(),
                                     nullptr, nullptr, 0);
        check(r, sql);
        const int rows = PQntuples(r);
        const int cols = PQnfields(r);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                sink_ += PQgetlength(r, i, j) + (PQgetisnull(r, i, j) ? 0 : 1);
        PQclear(r);
        return rows;
    }

    void exec(const QString& sql) override
    {
        PGresult* r = PQexec(conn_, sql.toUtf8().constData());
        check(r, sql);
        PQclear(r);
    }

    void bulk(const QString& table, const QStringList& columns, qint64 count,
              const std::function<void(qint64, QVariantList&)>& make) override
    {
        const QString copy = QStringLiteral("COPY %1 (%2) FROM STDIN")
                                 .arg(db::mapSqlNames(table, db::Backend::PostgreSQL), columns.join(u','));
        PGresult* r = PQexec(conn_, copy.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COPY_IN)
            fail(QStringLiteral("libpq: %1 [%2]").arg(QString::fromUtf8(PQerrorMessage(conn_)), copy));
        PQclear(r);
        QByteArray buffer;
        QVariantList row;
        for (qint64 i = 0; i < count; ++i) {
            row.clear();
            make(i, row);
            for (int c = 0; c < row.size(); ++c) {
                if (c)
                    buffer += '\t';
                if (row[c].isNull())
                    buffer += "\\N";
                else
                    buffer += text(row[c]); // the generated values hold no tab, newline or backslash
            }
            buffer += '\n';
            if (buffer.size() > (1 << 20)) {
                if (PQputCopyData(conn_, buffer.constData(), buffer.size()) != 1)
                    fail(QStringLiteral("libpq: %1").arg(QString::fromUtf8(PQerrorMessage(conn_))));
                buffer.clear();
            }
        }
        if (!buffer.isEmpty() && PQputCopyData(conn_, buffer.constData(), buffer.size()) != 1)
            fail(QStringLiteral("libpq: %1").arg(QString::fromUtf8(PQerrorMessage(conn_))));
        if (PQputCopyEnd(conn_, nullptr) != 1)
            fail(QStringLiteral("libpq: %1").arg(QString::fromUtf8(PQerrorMessage(conn_))));
        while ((r = PQgetResult(conn_))) {
            check(r, copy);
            PQclear(r);
        }
    }

    void beginWrite() override { exec(QStringLiteral("BEGIN")); }
    QDateTime serverNow() override
    {
        run(QStringLiteral("SELECT date_trunc('second', LOCALTIMESTAMP)"), {});
        return QDateTime::currentDateTime();
    }

  private:
    const QByteArray& prepare(const QString& sql, int params)
    {
        auto it = statements_.find(sql);
        if (it != statements_.end())
            return it->second;
        const QByteArray name = "s" + QByteArray::number(static_cast<qulonglong>(statements_.size()));
        const QByteArray text = db::numberPlaceholders(db::mapSqlNames(sql, db::Backend::PostgreSQL)).toUtf8();
        PGresult* r = PQprepare(conn_, name.constData(), text.constData(), params, nullptr);
        check(r, sql);
        PQclear(r);
        return statements_.emplace(sql, name).first->second;
    }

    void check(PGresult* r, const QString& sql)
    {
        const auto s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
            const QString e = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            PQclear(r);
            fail(QStringLiteral("libpq: %1 [%2]").arg(e, sql));
        }
    }

    PGconn* conn_ = nullptr;
    std::map<QString, QByteArray> statements_;
    qint64 sink_ = 0;
};

} // namespace

std::unique_ptr<Native> Native::open(const db::ConnectionConfig& config)
{
    if (config.backend == db::Backend::SQLite)
        return std::make_unique<SqliteNative>(config);
    return std::make_unique<PgNative>(config);
}

} // namespace talvir::bench
