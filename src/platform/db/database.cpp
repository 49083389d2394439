#include "platform/db/database.h"
#include "platform/base/clock.h"
#include "platform/db/procedures.h"
#include <QDir>
#include <QSqlError>
#include <QSqlRecord>
#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace talvir::db {

namespace {

std::mutex dialectMutex;
std::map<Backend, std::function<std::unique_ptr<Dialect>()>>& dialectFactories()
{
    static std::map<Backend, std::function<std::unique_ptr<Dialect>()>> m;
    return m;
}

std::atomic<int> connectionCounter{0};

} // namespace

std::unique_ptr<Dialect> makeSqliteDialect();   // sqlitedialect.cpp
std::unique_ptr<Dialect> makePostgresDialect(); // pgdialect.cpp

void registerDialect(Backend backend, std::function<std::unique_ptr<Dialect>()> factory)
{
    std::lock_guard lock(dialectMutex);
    dialectFactories()[backend] = std::move(factory);
}

QVariant Dialect::bindable(const QVariant& v) const
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                          : QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    case QMetaType::QDate:
        return v.isNull() ? QVariant(QMetaType::fromType<QString>())
                          : QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    default:
        return v;
    }
}

QString ConnectionConfig::describe() const
{
    if (backend == Backend::SQLite)
        return QStringLiteral("the database files in %1").arg(QDir::toNativeSeparators(dataDir));
    // An empty host or user is libpq's default: the local socket, the login name.
    QString text = QStringLiteral("database %1 on %2:%3")
                       .arg(database, host.isEmpty() ? QStringLiteral("the local server") : host)
                       .arg(port);
    if (!user.isEmpty())
        text += QStringLiteral(" as %1").arg(user);
    return text;
}

std::unique_ptr<Database> Database::open(const ConnectionConfig& config)
{
    std::unique_ptr<Dialect> dialect;
    if (config.backend == Backend::SQLite) {
        dialect = makeSqliteDialect();
    } else if (config.backend == Backend::PostgreSQL) {
        dialect = makePostgresDialect();
    } else {
        std::lock_guard lock(dialectMutex);
        auto it = dialectFactories().find(config.backend);
        if (it == dialectFactories().end())
            throw DbError(QStringLiteral("This program was built without the PostgreSQL backend."));
        dialect = it->second();
    }
    const QString name = QStringLiteral("talvir_%1").arg(++connectionCounter);
    std::unique_ptr<Database> db(new Database(config, std::move(dialect), name));
    try {
        db->dialect_->openConnection(db->qt_, config, name);
    } catch (...) {
        db->close();
        throw;
    }
    return db;
}

Database::Database(ConnectionConfig config, std::unique_ptr<Dialect> dialect, QString connectionName)
    : config_(std::move(config)), dialect_(std::move(dialect)), connectionName_(std::move(connectionName))
{}

Database::~Database()
{
    close();
}

bool Database::isOpen() const
{
    return qt_.isValid() && qt_.isOpen();
}

void Database::close()
{
    statements_.clear();
    memo_.clear();
    if (qt_.isValid()) {
        if (depth_ > 0 && qt_.isOpen()) {
            QSqlQuery q(qt_);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        qt_.close();
    }
    depth_ = 0;
    rowsOnly_ = false;
    qt_ = QSqlDatabase();
    if (QSqlDatabase::contains(connectionName_))
        QSqlDatabase::removeDatabase(connectionName_);
}

QString Database::mapSql(const QString& sql) const
{
    return dialect_->statement(mapSqlNames(sql, config_.backend));
}

Database::Prepared& Database::prepare(const QString& mappedSql)
{
    auto it = statements_.find(mappedSql);
    if (it != statements_.end())
        return it->second;
    if (!isOpen())
        throw ConnectionLostError(QStringLiteral("Operation is not allowed when the object is closed."));
    auto q = std::make_unique<QSqlQuery>(qt_);
    q->setForwardOnly(true);
    if (!q->prepare(mappedSql))
        throwError(backend(), q->lastError(),
                   QStringLiteral("%1 [%2]").arg(driverText(q->lastError()), mappedSql.simplified()));
    return statements_.emplace(mappedSql, Prepared{std::move(q), nullptr}).first->second;
}

void Database::schemaChanged()
{
    // A table's columns may have changed: every statement is prepared and
    // its columns read afresh ("SELECT *" included).
    statements_.clear();
    memo_.clear();
}

QVariant Database::memo(const QString& key, const std::function<QVariant()>& read)
{
    auto it = memo_.find(key);
    if (it != memo_.end())
        return it->second;
    QVariant value = read();
    if (value.isValid())
        memo_.emplace(key, value);
    return value;
}

QVariant Database::bindable(const QVariant& v) const
{
    return dialect_->bindable(v);
}

Database::Prepared& Database::run(const QString& sql, const QVariantList& params)
{
    // The same few hundred statements run all day: each is mapped once.
    auto known = mapped_.find(sql);
    if (known == mapped_.end())
        known = mapped_.emplace(sql, mapSql(sql)).first;
    const QString& mapped = known->second;
    for (int i = 0; i < params.size(); ++i)
        if (params[i].typeId() == QMetaType::QString && params[i].toString().contains(QChar(u'\0')))
            throw UnstorableTextError(
                QStringLiteral("Value %1 holds a NUL character [%2]").arg(i + 1).arg(mapped.simplified()));
    if (observer_)
        observer_(mapped, params);
    Prepared& p = prepare(mapped);
    QSqlQuery& q = *p.query;
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(params[i]));
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        q.finish();
        throwError(backend(), error, QStringLiteral("%1 [%2]").arg(driverText(error), mapped.simplified()));
    }
    return p;
}

Result Database::query(const QString& sql, const QVariantList& params)
{
    Prepared& p = run(sql, params);
    QSqlQuery& q = *p.query;
    if (!p.columns) {
        const QSqlRecord rec = q.record();
        QStringList names;
        names.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            names << rec.fieldName(i);
        p.columns = std::make_shared<const Columns>(names);
    }
    const std::shared_ptr<const Columns> cols = p.columns;
    const int count = int(cols->names().size());
    std::vector<Row> rows;
    while (q.next()) {
        QVariantList values;
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values << q.value(i);
        rows.emplace_back(cols, std::move(values));
    }
    const int affected = q.numRowsAffected();
    q.finish();
    return Result(cols, std::move(rows), affected < 0 ? 0 : affected);
}

int Database::exec(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = *run(sql, params).query;
    int n = q.numRowsAffected();
    q.finish();
    return n < 0 ? 0 : n;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    const Result r = query(sql, params);
    if (r.empty() || r.first().size() == 0)
        return {};
    return r.first().at(0);
}

Result Database::call(const QString& procedure, const QVariantList& args, int rowLimit)
{
    const Procedure* p = Procedures::find(procedure);
    if (!p)
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(procedure));
    Result r;
    const bool rowLocked = Procedures::rowLocked(procedure);
    if (depth_ == 0 || (failsWhole_ && rowLocked)) {
        // A row-locked procedure neither catches a failure nor changes how
        // the save shares the department: in a save that any failure ends,
        // it needs no savepoint.
        r = (*p)(*this, ProcArgs(args, rowLimit));
    } else {
        // Inside a transaction a procedure runs under a savepoint: when it
        // fails, its own writes are undone and the caller's transaction stays
        // usable (PostgreSQL refuses every further statement of a transaction
        // in which one failed). A procedure that locks what it reads keeps
        // a Rows transaction Rows. Any other procedure may catch a failure of
        // what it calls and go on, so what it calls keeps its savepoints.
        struct Restore {
            bool& flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{failsWhole_, std::exchange(failsWhole_, false)};
        Transaction tx(*this, rowLocked ? Writers::Rows : Writers::OneAtATime);
        r = (*p)(*this, ProcArgs(args, rowLimit));
        tx.commit();
    }
    if (rowLimit > 0)
        r.truncate(rowLimit);
    return r;
}

void Database::ddl(const QString& sql)
{
    schemaChanged();
    const QString text = dialect_->ddl(mapSql(sql));
    QSqlQuery q(qt_);
    if (!q.exec(text))
        throwError(backend(), q.lastError(),
                   QStringLiteral("%1 [%2]").arg(driverText(q.lastError()), text.simplified()));
}

void Database::createIndex(const QString& table, const QString& name, const QString& columns, bool unique,
                           const QString& where)
{
    QSqlQuery q(qt_);
    const QString text = dialect_->createIndexSql(table, name, columns, unique, where);
    if (!q.exec(text))
        throwError(backend(), q.lastError(),
                   QStringLiteral("%1 [%2]").arg(driverText(q.lastError()), text.simplified()));
}

bool Database::tableExists(const QString& qualifiedTable)
{
    return dialect_->tableExists(*this, qualifiedTable);
}

bool Database::columnExists(const QString& qualifiedTable, const QString& column)
{
    return dialect_->columnExists(*this, qualifiedTable, column);
}

void Database::execUnprepared(const QString& sql)
{
    QSqlQuery q(qt_);
    if (!q.exec(sql))
        throwError(backend(), q.lastError(), QStringLiteral("%1 [%2]").arg(driverText(q.lastError()), sql));
}

void Database::begin(Writers writers, Failures failures)
{
    // Cached statements must not hold read locks across the boundary.
    if (depth_ == 0) {
        for (const QString& statement : dialect_->beginSql(writers)) {
            QSqlQuery q(qt_);
            if (!q.exec(statement)) {
                const QSqlError error = q.lastError();
                // A begin that started but failed to take its lock leaves nothing open.
                QSqlQuery r(qt_);
                r.exec(QStringLiteral("ROLLBACK"));
                throwError(backend(), error,
                           QStringLiteral("Could not start a transaction: %1").arg(driverText(error)));
            }
        }
        rowsOnly_ = writers == Writers::Rows;
        failsWhole_ = failures == Failures::FailTheSave;
        oneAtATimeLevel_ = 0;
        transactionNow_ = QDateTime();
    } else {
        if (rowsOnly_ && writers == Writers::OneAtATime) {
            // A rule inside that reads, decides and writes: from here on no
            // other write transaction runs beside this one.
            const QString sql = dialect_->oneAtATimeSql();
            if (!sql.isEmpty())
                execUnprepared(sql);
            rowsOnly_ = false;
            oneAtATimeLevel_ = depth_;
        }
        execUnprepared(QStringLiteral("SAVEPOINT talvir_sp%1").arg(depth_));
    }
    ++depth_;
}

void Database::commit()
{
    if (depth_ <= 0)
        throw DbError(QStringLiteral("No transaction is active."));
    if (depth_ == 1) {
        QSqlQuery q(qt_);
        if (!q.exec(QStringLiteral("COMMIT"))) {
            const QSqlError error = q.lastError();
            QSqlQuery r(qt_);
            r.exec(QStringLiteral("ROLLBACK"));
            depth_ = 0;
            throwError(backend(), error, QStringLiteral("Could not save: %1").arg(driverText(error)));
        }
    } else {
        execUnprepared(QStringLiteral("RELEASE SAVEPOINT talvir_sp%1").arg(depth_ - 1));
        // The lock taken in this level passes to the level around it.
        if (oneAtATimeLevel_ == depth_)
            --oneAtATimeLevel_;
    }
    --depth_;
}

void Database::rollback()
{
    if (depth_ <= 0)
        return;
    if (depth_ == 1) {
        QSqlQuery q(qt_);
        q.exec(QStringLiteral("ROLLBACK"));
    } else {
        execUnprepared(QStringLiteral("ROLLBACK TO SAVEPOINT talvir_sp%1").arg(depth_ - 1));
        execUnprepared(QStringLiteral("RELEASE SAVEPOINT talvir_sp%1").arg(depth_ - 1));
        // Undoing the level that took the lock gives the lock back.
        if (oneAtATimeLevel_ == depth_) {
            rowsOnly_ = true;
            oneAtATimeLevel_ = 0;
        }
    }
    --depth_;
}

qint64 Database::nextNumber(const QString& counter, const std::function<qint64(Database&)>& seed)
{
    // The counter's row is locked by the update that reads it, and a new
    // counter's row is made at most once: draws of other counters, and other
    // such saves, need not wait. Inside a save the row stays locked until
    // the save commits, so a save draws as late as it can, and the draw
    // takes no savepoint of its own (one statement fails whole, and a draw
    // that failed fails the save).
    static const QString update =
        QStringLiteral("UPDATE RADIOLOGY..tbCounters SET Value = Value + 1 WHERE CounterName = ?%1 RETURNING Value");
    Result r = draw(counter, update, {counter});
    if (r.empty()) {
        Transaction tx(*this, Writers::Rows);
        const qint64 start = seed ? seed(*this) : 0;
        exec(QStringLiteral("INSERT INTO RADIOLOGY..tbCounters (CounterName, Value) VALUES (?, ?) "
                            "ON CONFLICT (CounterName) DO NOTHING"),
             {counter, start});
        r = draw(counter, update, {counter});
        if (r.empty())
            throw DbError(QStringLiteral("Counter %1 could not be created.").arg(counter));
        tx.commit();
    }
    return r.first().toLongLong(QStringLiteral("Value"));
}

Result Database::draw(const QString& counter, const QString& sql, const QVariantList& params)
{
    return query(sql.arg(dialect_->drawSql(counter, depth_ == 0)), params);
}

void Database::setCommandTimeout(int seconds)
{
    const QString sql = dialect_->commandTimeoutSql(seconds);
    if (!sql.isEmpty())
        execUnprepared(sql);
}

QDateTime Database::serverNow()
{
    if (Clock::isFixed())
        return Clock::now();
    // A save reads the server's time once: the rows a save writes carry the
    // time it began, and a round trip less runs while it holds a counter.
    if (depth_ > 0 && transactionNow_.isValid())
        return transactionNow_;
    const QDateTime now = dialect_->serverNow(*this);
    if (depth_ > 0 && dialect_->timeStandsInTransaction())
        transactionNow_ = now;
    return now;
}

} // namespace talvir::db
