/*
 * Runs SQL directly through the C interfaces of SQLite and PostgreSQL, taking little more from the
 * database layer than its name mapping and placeholder numbering. A statement given to run() is
 * prepared once per SQL text, kept for the connection's life or until an index change, and its
 * result values are read into a running sum. bulk() makes rows on other threads but writes them in
 * order on the caller's connection. Between beginFill() and endFill() it first takes off a table's
 * indexes, and endFill() makes them again from their saved definitions and gathers statistics.
 * Database errors are thrown as db::DbError.
 */
#include "native.h"
#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <deque>
#include <future>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <stdexcept>
#include <thread>

namespace talvir::bench {

namespace {

// Being noreturn, it lets callers go on after a failed check without a return of their own.
[[noreturn]] void fail(const QString& what)
{
    throw db::DbError(what);
}

QByteArray text(const QVariant& v)
{
    // QVariant would turn a boolean into "true" or "false"; both backends get 1 or 0 instead.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? "1" : "0";
    return v.toString().toUtf8();
}

// Makes a bulk write's rows in chunks on a few threads while the caller
// writes the chunks made before, in order: making a row's values (numbers
// and dates turned into text) costs about as much as writing it. `make`
// reads nothing but its arguments and constants, so that chunks can be made
// at once.
constexpr qint64 kChunkRows = 2048;
// With six chunks pending and one in the caller's hands, at most 7 * 2048 = 14336 rows are held at
// once, however large the count.
constexpr size_t kChunksAhead = 6;

// A count of 5000 gives chunks of 2048, 2048 and 904 rows. An exception in `make` is kept by its
// future and comes out of get() on the caller's thread. If `take` throws, destroying the pending
// futures waits for their tasks, so what `make` refers to outlives them.
template <class Chunk>
void inChunks(qint64 count, const std::function<Chunk(qint64 first, qint64 rows)>& make,
              const std::function<void(qint64 first, Chunk& chunk)>& take)
{
    std::deque<std::future<Chunk>> pending;
    qint64 next = 0;
    const auto launch = [&] {
        const qint64 rows = std::min(kChunkRows, count - next);
        pending.push_back(std::async(std::launch::async, make, next, rows));
        next += rows;
    };
    while (next < count && pending.size() < kChunksAhead)
        launch();
    // The futures are emptied from the front, so rows are written in the order of their numbers
    // even when a later chunk is ready first. With a count of zero nothing is pending and `take`
    // is not called.
    qint64 first = 0;
    while (!pending.empty()) {
        Chunk chunk = pending.front().get();
        pending.pop_front();
        // The next chunk is started before this one is written, so that making and writing
        // overlap.
        if (next < count)
            launch();
        take(first, chunk);
        // Only the last chunk can be shorter than kChunkRows, so the full step gives the right
        // first row for each chunk that follows.
        first += kChunkRows;
    }
}

// Holds one connection with the hospital's other database files attached to it, so that one
// statement can reach tables in several files.
class SqliteNative final : public Native {
  public:
    db::Backend backend() const override { return db::Backend::SQLite; }
    explicit SqliteNative(const db::ConnectionConfig& c)
    {
        const QDir dir(c.dataDir);
        const QByteArray main = dir.filePath(QStringLiteral("radiology.db")).toUtf8();
        // Without the create flag a missing file is an error, not a new empty database.
        if (sqlite3_open_v2(main.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail(QStringLiteral("sqlite3: cannot open %1").arg(QString::fromUtf8(main)));
        // A statement that meets another connection's lock keeps trying for up to 15 seconds
        // before it fails.
        sqlite3_busy_timeout(db_, 15000);
        exec(QStringLiteral("PRAGMA synchronous = FULL")); // as the layer commits
        QStringList attached;
        // Several hospital databases may share an alias, and an alias can be attached only once;
        // "main" is the file already opened.
        for (const auto& m : db::hospitalDatabases()) {
            if (m.sqliteAlias == QLatin1String("main") || attached.contains(m.sqliteAlias))
                continue;
            attached << m.sqliteAlias;
            exec(QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(dir.filePath(m.sqliteFile), m.sqliteAlias));
            attached_ << m.sqliteAlias;
        }
    }
    ~SqliteNative() override
    {
        // sqlite3_close() refuses to close a connection that still has unfinalized statements, so
        // these go first.
        for (auto& [sql, st] : statements_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }

    // Returns the number of rows stepped through. Each value is fetched by its stored type, so the
    // time of reading a result is part of the run, not just that of finding its rows.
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
                    // Text and blobs are fetched as well as measured; a blob or text adds its byte
                    // length, and one more when there is a pointer to it.
                    sink_ += sqlite3_column_bytes(st, i) + (sqlite3_column_text(st, i) ? 1 : 0);
                }
            }
        }
        // The reset comes before the check so that a failed statement is also ready to be bound
        // again. sqlite3_reset() reports the step's error once more, so the message read below is
        // still the right one.
        sqlite3_reset(st);
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("sqlite3: %1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(db_)), sql));
        return rows;
    }

    // Runs the text as it stands, with no name mapping and no statement kept, so callers must give
    // names that SQLite itself knows.
    void exec(const QString& sql) override
    {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString e = QString::fromUtf8(err ? err : "error");
            sqlite3_free(err);
            fail(QStringLiteral("sqlite3: %1 [%2]").arg(e, sql));
        }
    }

    // Rows go in many to a statement: a statement's step costs as much again
    // as a short row's values.
    void bulk(const QString& table, const QStringList& columns, qint64 count,
              const std::function<void(qint64, QVariantList&)>& make) override
    {
        // This must come before any insert is prepared, because it finalizes every kept statement.
        deferIndexes(table);
        // With 10 columns the variable limit would allow 3276 rows, so 64 is used; with 600
        // columns it allows 54. The inner max() guards the division when there are no columns, and
        // the outer one keeps at least one row to a statement.
        const qint64 perStatement =
            std::max<qint64>(1, std::min<qint64>(kRowsPerInsert, kMaxVariables / std::max<qsizetype>(1, columns.size())));
        // One transaction for all the rows, so the cost of a commit is paid once and not for each
        // statement.
        exec(QStringLiteral("BEGIN"));
        using Rows = std::vector<QVariantList>;
        // Only `make` runs on the other threads; preparing, binding and stepping stay on the
        // caller's thread.
        inChunks<Rows>(
            count,
            [&make](qint64 first, qint64 rows) {
                Rows chunk(rows);
                for (qint64 k = 0; k < rows; ++k)
                    make(first + k, chunk[k]);
                return chunk;
            },
            [&](qint64 chunkFirst, Rows& chunk) {
                const qint64 size = static_cast<qint64>(chunk.size());
                for (qint64 first = 0; first < size; first += perStatement) {
                    // A full chunk of 2048 rows takes 32 statements of 64. A last chunk of 904
                    // takes 14 of them and one of 8 rows, which has its own text and so its own
                    // prepared statement.
                    const qint64 rows = std::min(perStatement, size - first);
                    sqlite3_stmt* st = prepare(insertOf(table, columns, rows));
                    for (qint64 k = 0; k < rows; ++k) {
                        const QVariantList& row = chunk[first + k];
                        // Bindings survive a reset, so a short row would silently repeat values of
                        // the statement's previous run, and a long one would spill into the next
                        // row's places.
                        if (row.size() != columns.size())
                            fail(QStringLiteral("bulk: row %1 of %2 has %3 values for %4 columns")
                                     .arg(chunkFirst + first + k)
                                     .arg(table)
                                     .arg(row.size())
                                     .arg(columns.size()));
                        // Row k starts after k * columns values: with 3 columns, the first value
                        // of row 2 is parameter 7, as SQLite counts parameters from 1.
                        bind(st, row, static_cast<int>(k * columns.size()));
                    }
                    if (sqlite3_step(st) != SQLITE_DONE)
                        fail(QStringLiteral("sqlite3: %1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(db_)), table));
                    sqlite3_reset(st);
                }
            });
        exec(QStringLiteral("COMMIT"));
    }

    void beginFill(const QStringList& keepIndexes) override
    {
        // From here until endFill(), bulk() takes off the indexes of each table it writes, except
        // those in keepIndexes. The names there must be spelled as they are passed to bulk(),
        // since they are compared before mapping.
        filling_ = true;
        keep_ = keepIndexes;
        // A page cache that holds the tables being filled and the sorts of
        // their indexes; the file need not be synced before the fill ends
        // (a fill cut off is made again).
        for (const QString& schema : schemas())
            exec(QStringLiteral("PRAGMA %1.cache_size = -262144").arg(schema));
        exec(QStringLiteral("PRAGMA synchronous = OFF"));
        // An index's sort in a few threads.
        exec(QStringLiteral("PRAGMA threads = 4"));
    }

    void endFill() override
    {
        filling_ = false;
        // The indexes are made while the large cache, the sorting threads and the relaxed syncing
        // still hold; ANALYZE comes later because it needs the finished indexes.
        for (const QString& ddl : deferred_)
            exec(ddl);
        deferred_.clear();
        deferredTables_.clear();
        exec(QStringLiteral("PRAGMA synchronous = FULL"));
        exec(QStringLiteral("PRAGMA threads = 0"));
        // The statistics a department's first start gathers (each index
        // sampled as the layer samples it): the rebuilt indexes have none.
        exec(QStringLiteral("PRAGMA analysis_limit = 1000"));
        exec(QStringLiteral("ANALYZE"));
        // A negative cache size counts KiB, so this goes from 256 MiB for each schema back to
        // SQLite's usual 2000 KiB.
        for (const QString& schema : schemas())
            exec(QStringLiteral("PRAGMA %1.cache_size = -2000").arg(schema));
    }

    // Takes the write lock at once, so a wait for another writer falls here and not on the first
    // write inside the transaction.
    void beginWrite() override { exec(QStringLiteral("BEGIN IMMEDIATE")); }
    QDateTime serverNow() override { return QDateTime::currentDateTime(); }

  private:
    sqlite3_stmt* prepare(const QString& sql)
    {
        // The key is the SQL before mapping, so a repeated statement costs neither mapping nor
        // parsing. The map owns the statement: callers reset it but must not finalize it.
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

    void bind(sqlite3_stmt* st, const QVariantList& args, int offset = 0)
    {
        // Integers and doubles keep their storage class; other values, dates and booleans among
        // them, go in as text. The offset lets bulk() place many rows in one statement.
        for (int i = 0; i < args.size(); ++i) {
            const QVariant& v = args[i];
            const int at = offset + i + 1;
            if (v.isNull()) {
                sqlite3_bind_null(st, at);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(st, at, v.toLongLong());
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(st, at, v.toDouble());
            } else {
                const QByteArray t = text(v);
                // The bytes end with this block, so SQLite must take its own copy, which
                // SQLITE_TRANSIENT asks for.
                sqlite3_bind_text(st, at, t.constData(), t.size(), SQLITE_TRANSIENT);
            }
        }
    }

    // Two columns and three rows give VALUES (?,?),(?,?),(?,?). The text depends only on table,
    // columns and row count, which lets prepare() find it again.
    static QString insertOf(const QString& table, const QStringList& columns, qint64 rows)
    {
        QStringList marks(columns.size(), QStringLiteral("?"));
        const QString one = u'(' + marks.join(u',') + u')';
        QStringList all(rows, one);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columns.join(QStringLiteral(", ")), all.join(u','));
    }

    QStringList schemas() const { return QStringList{QStringLiteral("main")} + attached_; }

    // The table's own indexes (not those SQLite keeps for its primary key or
    // unique columns, which go only with the table), taken off until
    // endFill(): their text is kept to make them again in the same file.
    void deferIndexes(const QString& table)
    {
        // A second bulk() on the same table during a fill finds its indexes already gone and
        // noted, so nothing is done twice.
        if (!filling_ || keep_.contains(table) || deferredTables_.contains(table))
            return;
        deferredTables_ << table;
        const QString mapped = db::mapSqlNames(table, db::Backend::SQLite);
        // A mapped name "a.b" means table b in schema a; a name with no dot is a table of the main
        // file.
        const QString schema = mapped.contains(u'.') ? mapped.section(u'.', 0, 0) : QStringLiteral("main");
        const QString name = mapped.section(u'.', -1);
        sqlite3_stmt* st = nullptr;
        // SQLite treats table names as equal whatever their case, but a plain comparison of
        // tbl_name does not, hence NOCASE.
        const QByteArray list = QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'index'"
                                               " AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL")
                                    .arg(schema)
                                    .toUtf8();
        if (sqlite3_prepare_v2(db_, list.constData(), -1, &st, nullptr) != SQLITE_OK)
            fail(QStringLiteral("sqlite3: %1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(db_)), table));
        const QByteArray n = name.toUtf8();
        sqlite3_bind_text(st, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
        QStringList names;
        static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+(IF\\s+NOT\\s+EXISTS\\s+)?"),
                                             QRegularExpression::CaseInsensitiveOption);
        while (sqlite3_step(st) == SQLITE_ROW) {
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            const auto m = head.match(sql);
            // Nothing of this table has been dropped yet, so an index that could not be made again
            // stops the fill with the table's indexes still in place.
            if (!m.hasMatch())
                fail(QStringLiteral("sqlite3: an index of %1 not understood: %2").arg(table, sql));
            // The stored text does not name its schema, and run as it is would look for the table
            // in the wrong file. For schema a, "CREATE UNIQUE INDEX i ON t(x)" becomes "CREATE
            // UNIQUE INDEX a.i ON t(x)"; the capture brings its own trailing space.
            sql = QStringLiteral("CREATE %1INDEX %2.").arg(m.captured(1), schema) + sql.mid(m.capturedEnd());
            deferred_ << sql;
        }
        // The listing is finished before the drops, because SQLite refuses to drop an index while
        // a statement is still reading.
        sqlite3_finalize(st);
        // Statements prepared on the table are made again after the change.
        for (auto& [text, prepared] : statements_)
            sqlite3_finalize(prepared);
        // The pointers are dead after finalizing; left in the map, prepare() would hand them out
        // again.
        statements_.clear();
        for (const QString& index : names)
            exec(QStringLiteral("DROP INDEX %1.\"%2\"").arg(schema, index));
    }

    // SQLite's limit of values in one statement, and rows enough to a
    // statement that its step is a small part of its rows' cost.
    static constexpr qint64 kMaxVariables = 32766;
    static constexpr qint64 kRowsPerInsert = 64;

    sqlite3* db_ = nullptr;
    QStringList attached_;
    bool filling_ = false;
    // keep_ and deferredTables_ hold names as callers spell them; deferred_ holds complete CREATE
    // INDEX statements with their schema.
    QStringList keep_, deferredTables_, deferred_;
    std::map<QString, sqlite3_stmt*> statements_;
    qint64 sink_ = 0;
};

// conn_ carries the caller's statements one after another; info_ is kept so that endFill() can
// open more connections to the same database.
class PgNative final : public Native {
  public:
    db::Backend backend() const override { return db::Backend::PostgreSQL; }
    explicit PgNative(const db::ConnectionConfig& c)
    {
        // Host, port and user are added only when set, which leaves libpq its own defaults for the
        // rest.
        QByteArray info = "dbname='" + c.database.toUtf8() + "' application_name=talvir_bench";
        if (!c.host.isEmpty())
            info += " host='" + c.host.toUtf8() + "'";
        if (c.port > 0)
            info += " port=" + QByteArray::number(c.port);
        if (!c.user.isEmpty())
            info += " user='" + c.user.toUtf8() + "'";
        info_ = info;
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
        // A null pointer is sent as SQL NULL, while an empty string is a pointer to no characters
        // and stays an empty string. The empty entry keeps one value for each argument.
        for (const QVariant& v : args) {
            values.push_back(v.isNull() ? QByteArray() : text(v));
            pointers.push_back(v.isNull() ? nullptr : values.back().constData());
        }
        // Parameters and results are in text format, so no lengths are passed: each parameter ends
        // at its zero byte.
        PGresult* r = PQexecPrepared(conn_, name.constData(), static_cast<int>(pointers.size()), pointers.data(),
                                     nullptr, nullptr, 0);
        check(r, sql);
        const int rows = PQntuples(r);
        const int cols = PQnfields(r);
        // The whole result is already in memory here; each value is still visited, as the SQLite
        // side does.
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
        // This must come before COPY starts: until the copy ends, the connection takes no other
        // command.
        deferIndexes(table);
        const QString copy = QStringLiteral("COPY %1 (%2) FROM STDIN")
                                 .arg(db::mapSqlNames(table, db::Backend::PostgreSQL), columns.join(u','));
        PGresult* r = PQexec(conn_, copy.toUtf8().constData());
        // check() would take the copy-in state for a failure, so the status is compared here.
        if (PQresultStatus(r) != PGRES_COPY_IN)
            fail(QStringLiteral("libpq: %1 [%2]").arg(QString::fromUtf8(PQerrorMessage(conn_)), copy));
        PQclear(r);
        inChunks<QByteArray>(
            count,
            [&make](qint64 first, qint64 rows) {
                // Makes COPY's text format: the values 7, null and true become 7, tab, \N, tab, 1,
                // newline. The number of values is not checked here; the server refuses a row with
                // too few or too many.
                QByteArray buffer;
                QVariantList row;
                for (qint64 i = first; i < first + rows; ++i) {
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
                }
                return buffer;
            },
            [this](qint64, QByteArray& buffer) {
                if (!buffer.isEmpty() && PQputCopyData(conn_, buffer.constData(), buffer.size()) != 1)
                    fail(QStringLiteral("libpq: %1").arg(QString::fromUtf8(PQerrorMessage(conn_))));
            });
        // This only sends the end of the data. The server's verdict on the rows comes in the
        // results below, which must be read until there are none before the connection can be used
        // again.
        if (PQputCopyEnd(conn_, nullptr) != 1)
            fail(QStringLiteral("libpq: %1").arg(QString::fromUtf8(PQerrorMessage(conn_))));
        while ((r = PQgetResult(conn_))) {
            check(r, copy);
            PQclear(r);
        }
    }

    void beginFill(const QStringList& keepIndexes) override
    {
        filling_ = true;
        keep_ = keepIndexes;
        // Commits on this connection no longer wait for the log to reach the disk; the connections
        // of runAtOnce() keep their own setting.
        exec(QStringLiteral("SET synchronous_commit TO off"));
    }

    // The indexes and constraints are made by a few connections at once:
    // the constraints first (each locks its table whole while it is made),
    // then the indexes, of one table at once as much as of several (an index
    // being made lets others be made beside it). Then each table's
    // statistics, and its pages marked visible as autovacuum leaves them, so
    // that index-only reads need no visit to the table: the largest first,
    // a few at once as `vacuumdb --jobs` does, then the whole database
    // vacuumed (the catalogs; the tables' pages are visible by then and
    // skipped).
    void endFill() override
    {
        filling_ = false;
        // The statements are handed out in list order, but an index may start while the last
        // constraints are still being made; if they share a table, the server's lock makes it
        // wait.
        std::vector<QString> work;
        for (const auto& [table, statements] : deferred_)
            for (const QString& sql : statements)
                if (sql.startsWith(QLatin1String("ALTER TABLE")))
                    work.push_back(sql);
        // The text tells the two kinds apart: deferIndexes() writes constraints as ALTER TABLE,
        // while an index definition begins with CREATE.
        for (const auto& [table, statements] : deferred_)
            for (const QString& sql : statements)
                if (!sql.startsWith(QLatin1String("ALTER TABLE")))
                    work.push_back(sql);
        deferred_.clear();
        runAtOnce(work);
        work.clear();
        // Largest first keeps a long vacuum from starting last and running on alone. The escaped
        // underscore leaves out only schemas whose names begin with "pg_". Names come quoted,
        // ready to be pasted into a statement.
        for (const QStringList& t :
             rowsOf(QStringLiteral("SELECT quote_ident(n.nspname) || '.' || quote_ident(c.relname)"
                                   " FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                                   " WHERE c.relkind = 'r' AND n.nspname NOT IN ('pg_catalog', 'information_schema')"
                                   " AND n.nspname NOT LIKE 'pg\\_%' ORDER BY c.relpages DESC, 1")))
            work.push_back(QStringLiteral("VACUUM (ANALYZE) ") + t[0]);
        // The first runAtOnce() has joined its threads by now, so no index build holds a lock that
        // a vacuum would wait for.
        runAtOnce(work);
        exec(QStringLiteral("SET synchronous_commit TO on"));
        // Sent as a statement by itself, because VACUUM cannot run inside a transaction block.
        exec(QStringLiteral("VACUUM"));
    }

    void beginWrite() override { exec(QStringLiteral("BEGIN")); }
    QDateTime serverNow() override
    {
        // The query makes the round trip to the server, but run() gives back only a row count; the
        // time returned is this process's clock.
        run(QStringLiteral("SELECT date_trunc('second', LOCALTIMESTAMP)"), {});
        return QDateTime::currentDateTime();
    }

  private:
    // The rows of a statement, its values bound as text ($1, $2, ...).
    std::vector<QStringList> rowsOf(const QString& sql, const QStringList& values = {})
    {
        // The pointers are collected in a second loop, once all the texts are in place. The SQL
        // goes to the server as written, so it needs $1 and not ?.
        std::vector<QByteArray> bytes;
        std::vector<const char*> params;
        for (const QString& v : values)
            bytes.push_back(v.toUtf8());
        for (const QByteArray& b : bytes)
            params.push_back(b.constData());
        PGresult* r = PQexecParams(conn_, sql.toUtf8().constData(), int(params.size()), nullptr, params.data(), nullptr,
                                   nullptr, 0);
        check(r, sql);
        std::vector<QStringList> rows(PQntuples(r));
        for (int i = 0; i < PQntuples(r); ++i)
            for (int j = 0; j < PQnfields(r); ++j)
                rows[i] << QString::fromUtf8(PQgetvalue(r, i, j));
        PQclear(r);
        return rows;
    }

    // The table's primary key and unique constraints (unless another table's
    // foreign key names the table) and its other indexes, taken off until
    // endFill(), which makes them again from their definitions.
    void deferIndexes(const QString& table)
    {
        const QString mapped = db::mapSqlNames(table, db::Backend::PostgreSQL);
        if (!filling_ || keep_.contains(table) || deferred_.count(mapped))
            return;
        // Makes the entry even when the table turns out to have no indexes, which also marks the
        // table as done.
        QStringList& again = deferred_[mapped];
        QStringList drop;
        // PostgreSQL will not drop a key that a foreign key relies on. Such a table keeps its
        // constraints, and the second query passes over their indexes too.
        const bool referenced =
            !rowsOf(QStringLiteral("SELECT 1 FROM pg_catalog.pg_constraint WHERE confrelid = CAST($1 AS regclass)"), {mapped})
                 .empty();
        if (!referenced) {
            for (const QStringList& c :
                 rowsOf(QStringLiteral("SELECT quote_ident(conname), pg_catalog.pg_get_constraintdef(oid)"
                                       " FROM pg_catalog.pg_constraint WHERE conrelid = CAST($1 AS regclass)"
                                       " AND contype IN ('p', 'u')"),
                        {mapped})) {
                again << QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3").arg(mapped, c[0], c[1]);
                drop << QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(mapped, c[0]);
            }
        }
        // An index that serves a constraint cannot be dropped by itself; it goes and comes back
        // with the constraint, so only the others are listed.
        for (const QStringList& i :
             rowsOf(QStringLiteral("SELECT CAST(i.indexrelid::regclass AS text), pg_catalog.pg_get_indexdef(i.indexrelid)"
                                   " FROM pg_catalog.pg_index i WHERE i.indrelid = CAST($1 AS regclass) AND NOT EXISTS"
                                   " (SELECT 1 FROM pg_catalog.pg_constraint c WHERE c.conindid = i.indexrelid)"),
                        {mapped})) {
            again << i[1];
            drop << QStringLiteral("DROP INDEX %1").arg(i[0]);
        }
        // Dropped only after both queries, since the catalog forgets a definition along with its
        // index.
        for (const QString& sql : drop)
            exec(sql);
    }

    // Runs the statements on a few connections of their own at once, each
    // taking the next statement when it is done with one.
    void runAtOnce(const std::vector<QString>& work)
    {
        // next++ is atomic, so each statement goes to one worker: of five statements, the fifth
        // goes to whichever of the four is free first.
        std::atomic<size_t> next{0};
        std::mutex failed;
        QString error;
        // Errors are noted and not thrown here, because an exception leaving a thread would end
        // the process. A worker stops at its first error while the others go on, and the last
        // error noted is the one thrown.
        const auto worker = [&] {
            // A libpq connection must not be used by two threads at once, so each worker opens its
            // own.
            PGconn* c = PQconnectdb(info_.constData());
            const auto run = [&](const QString& sql) {
                PGresult* r = PQexec(c, sql.toUtf8().constData());
                const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
                if (!ok) {
                    std::lock_guard lock(failed);
                    error = QStringLiteral("libpq: %1 [%2]").arg(QString::fromUtf8(PQerrorMessage(c)).trimmed(), sql);
                }
                PQclear(r);
                return ok;
            };
            if (PQstatus(c) != CONNECTION_OK) {
                std::lock_guard lock(failed);
                error = QStringLiteral("libpq: %1").arg(QString::fromUtf8(PQerrorMessage(c)));
            } else if (run(QStringLiteral("SET maintenance_work_mem TO '256MB'"))) {
                for (size_t i = next++; i < work.size(); i = next++)
                    if (!run(work[i]))
                        break;
            }
            // Also needed after a failed connect, since libpq allocates the object either way.
            PQfinish(c);
        };
        std::vector<std::thread> workers;
        for (int i = 0; i < kIndexBuilders; ++i)
            workers.emplace_back(worker);
        // `error` is read without the lock below, which is sound only once every worker has ended.
        for (auto& w : workers)
            w.join();
        if (!error.isEmpty())
            fail(error);
    }

    // Each worker may use 256 MB for an index build, so four may take about 1 GB on the server.
    static constexpr int kIndexBuilders = 4;
    QByteArray info_;
    bool filling_ = false;
    QStringList keep_;
    std::map<QString, QStringList> deferred_;

    const QByteArray& prepare(const QString& sql, int params)
    {
        auto it = statements_.find(sql);
        if (it != statements_.end())
            return it->second;
        // Entries are not removed from the map, so its size gives a new name each time: s0, s1 and
        // so on.
        const QByteArray name = "s" + QByteArray::number(static_cast<qulonglong>(statements_.size()));
        const QByteArray text = db::numberPlaceholders(db::mapSqlNames(sql, db::Backend::PostgreSQL)).toUtf8();
        // No parameter types are given, so the server infers them from the statement; the values
        // can then go as text.
        PGresult* r = PQprepare(conn_, name.constData(), text.constData(), params, nullptr);
        check(r, sql);
        PQclear(r);
        // The reference stays valid while other statements are added, because a std::map does not
        // move its entries.
        return statements_.emplace(sql, name).first->second;
    }

    // On failure it frees the result itself, after copying the message; on success the result is
    // still the caller's to clear.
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
    // The constructors connect, so a database that cannot be reached throws here. A backend other
    // than SQLite is taken as PostgreSQL.
    if (config.backend == db::Backend::SQLite)
        return std::make_unique<SqliteNative>(config);
    return std::make_unique<PgNative>(config);
}

} // namespace talvir::bench
