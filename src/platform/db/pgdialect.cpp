#include "platform/db/database.h"
#include "platform/db/pgping.h"
#include "platform/db/savemarkcount.h"
#include "platform/db/serverproof.h"
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <array>
#include <libpq-fe.h>
#include <poll.h>
#include <utility>
#include <vector>

namespace talvir::db {

namespace {

// Every write transaction of a department holds this lock (per database) from
// its first statement to its end: a OneAtATime transaction alone, so that
// such saves from several workstations run one after another, as they do on
// the embedded backend, whose transactions begin by taking the write lock; a
// rule that reads, decides and writes inside one therefore never works on a
// value another workstation is changing. Rows transactions share it, running
// beside each other (their row locks keep them apart) and never beside a
// OneAtATime one. Readers are never blocked.
constexpr qint64 writerLockKey = 0x54414C564952; // "TALVIR"

// The turn of a counter (Database::draw): a lock of the counter's own,
// keyed by this class and a hash of the counter's name, taken by the
// statement that draws, just before it locks the counter's row, and held to
// the end of the save as the row lock is. The server grants such a lock to
// its waiters in the order they came, where a row released to many waiters
// goes to whichever reaches it first: under load a few saves then waited for
// hundreds of draws by others. Two counters whose names hash alike merely
// take turns with each other.
constexpr qint32 counterTurnClass = 0x54414C56; // "TALV"

// The telling of a save in doubt that a program claimed (savekeeper.h): a
// session's lock of this class, keyed by a hash of the save's mark, held by
// the claimant while it tells.
constexpr qint32 claimClass = 0x54414C43; // "TALC"

// The server's triggers that count the removals of the marks: a DELETE's,
// and a TRUNCATE's.
constexpr const char* kRemovalsTrigger = "tr_tbsavemarks_removals";
constexpr const char* kTruncateTrigger = "tr_tbsavemarks_truncated";
// And an UPDATE's that moves another's mark.
constexpr const char* kChangesTrigger = "tr_tbsavemarks_changes";
// Set by the server's own removal past the horizon while it runs (forgetDdl).
constexpr const char* kForgetting = "talvir.forgetting_marks";
// The sessions' numbers (see drawKeySql).
constexpr const char* kSessionKeys = "RADIOLOGY..sqSaveMarkSessions";

// The session's own start as its connection read it (the marks' ServerStarted
// of its own row), set as the connection opens, for the count of a
// department whose schema is not brought up to date yet (step RADIOLOGY 197's
// trigger reads it). Any session may set it: the count of the step after
// ignores it and reads the session's start from the server (countChangesDdl).
constexpr const char* kSessionStarted = "talvir.session_started";

// The trigger that counts on a table: there, and firing for this program's
// sessions (not switched off, nor set to fire in replicas only).
QString triggerFires(const QString& table, const QString& trigger)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM pg_catalog.pg_trigger WHERE tgrelid = to_regclass(%1) AND tgname = "
                          "%2 AND tgenabled IN ('O', 'A'))")
        .arg(table, trigger);
}

qint32 counterTurnKey(const QString& counter)
{
    // FNV-1a: the same on every workstation (qHash is seeded per process).
    quint32 h = 2166136261u;
    for (const char c : counter.toUpper().toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return qint32(h);
}

// A workstation that vanishes (its network or its power gone) leaves its
// server process behind: in the middle of a save, it holds the writer lock
// and the counters the save drew, and every other workstation's save waits
// for them until its own wait ends in "busy". Each connection therefore
// tells the server to end its session once a transaction sits idle this
// long: a save never waits for a person inside its transaction (what it asks,
// a password, a confirmation, is asked before it begins), and its
// statements follow each other within milliseconds, so only a workstation
// that is gone leaves one idle for seconds. Well inside the lock wait
// (ConnectionConfig::lockWaitMs), so that a save that waited for the lock
// goes on. A save cut so is undone whole, and its workstation, back, learns
// it by its mark (see saveoutcome.h).
constexpr int idleInTransactionSeconds = 5;

// The department's own upkeep (ConnectionConfig::administrative: its
// creation, the demo, a schema upgrade, the set-up tool's changes) holds no
// clerk, and its long transactions do work of the program's own between
// statements (the demo's password hashes, its thousands of rows): on a
// machine too busy to run that program for a few seconds, a department's
// creation was undone by the clerks' limit. Its limit is far above any such
// pause, and still lets the writer lock go, within minutes, should that
// program be stopped in the middle (suspended at its terminal) while the
// department's workstations work.
constexpr int administrativeIdleSeconds = 10 * 60;

// A workstation or server that vanishes between statements sends nothing
// more: TCP keep-alive on both ends (a probe after 20 s of silence, then
// every 10 s, three unanswered ending the connection) and a limit on data
// left unacknowledged let each side notice within a minute, where the
// system's default takes some two hours. The server's side is set per
// session, as the workstation's is in libpq's options; neither applies to a
// unix socket.
constexpr int keepAliveIdleSeconds = 20;
constexpr int keepAliveIntervalSeconds = 10;
constexpr int keepAliveCount = 3;
constexpr int unacknowledgedMs = (keepAliveIdleSeconds + keepAliveIntervalSeconds * keepAliveCount) * 1000;

void run(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throwError(Backend::PostgreSQL, q.lastError(),
                   QStringLiteral("%1 [%2]").arg(driverText(q.lastError()), sql.simplified()));
}

// A value in libpq's connection string: quoted, so that blanks and quotes in
// a path keep their meaning. The driver separates options by ";", which no
// value may hold (the settings refuse it).
QString conninfoValue(const QString& v)
{
    QString quoted = v;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + quoted + u'\'';
}

QString connectOptions(const ConnectionConfig& config)
{
    QStringList options = {QStringLiteral("connect_timeout=10"),
                           QStringLiteral("application_name=talvir"),
                           QStringLiteral("keepalives=1"),
                           QStringLiteral("keepalives_idle=%1").arg(keepAliveIdleSeconds),
                           QStringLiteral("keepalives_interval=%1").arg(keepAliveIntervalSeconds),
                           QStringLiteral("keepalives_count=%1").arg(keepAliveCount),
                           QStringLiteral("tcp_user_timeout=%1").arg(unacknowledgedMs)};
    if (!config.sslMode.isEmpty())
        options << QStringLiteral("sslmode=") + conninfoValue(config.sslMode);
    if (!config.sslRootCert.isEmpty())
        options << QStringLiteral("sslrootcert=") + conninfoValue(config.sslRootCert);
    return options.join(u';');
}

// The connection's options as libpq's keywords, those left empty left to
// libpq's defaults (the PG* environment, the password file); the texts are
// held here as long as the arrays point at them.
class LibpqOptions {
  public:
    explicit LibpqOptions(const ConnectionConfig& config)
        : texts_{config.host.toUtf8(),     config.port > 0 ? QByteArray::number(config.port) : QByteArray(),
                 config.database.toUtf8(), config.user.toUtf8(),
                 config.sslMode.toUtf8(),  config.sslRootCert.toUtf8()}
    {
        static const char* const names[] = {"host", "port", "dbname", "user", "sslmode", "sslrootcert"};
        keys_ = {"connect_timeout"};
        values_ = {"10"};
        for (size_t i = 0; i < texts_.size(); ++i) {
            if (texts_[i].isEmpty())
                continue;
            keys_.push_back(names[i]);
            values_.push_back(texts_[i].constData());
        }
        keys_.push_back(nullptr);
        values_.push_back(nullptr);
    }
    LibpqOptions(const LibpqOptions&) = delete;
    LibpqOptions& operator=(const LibpqOptions&) = delete;
    const char* const* keys() const { return keys_.data(); }
    const char* const* values() const { return values_.data(); }

  private:
    std::array<QByteArray, 6> texts_;
    std::vector<const char*> keys_, values_;
};

// Whether the connection fails in its TLS handshake: a server took the
// connection and answered the request for TLS, and the handshake that must
// prove it failed (or the server would not speak TLS where the workstation
// requires it). Read from the step libpq fails in, not from its words: the
// connection is opened step by step, as libpq's ping cannot tell it (it
// takes a failed handshake for no answer). A workstation that prefers TLS
// without requiring it goes on without TLS instead, and fails no handshake.
bool failsInTlsHandshake(const LibpqOptions& options)
{
    PGconn* conn = PQconnectStartParams(options.keys(), options.values(), 0);
    if (!conn)
        return false;
    const auto finish = qScopeGuard([conn] { PQfinish(conn); });
    if (PQstatus(conn) == CONNECTION_BAD)
        return false;
    // As the connection's own connect_timeout, which libpq enforces only
    // for a connection it opens in one call.
    const QDeadlineTimer deadline(10000);
    PostgresPollingStatusType step = PGRES_POLLING_WRITING;
    while (step == PGRES_POLLING_READING || step == PGRES_POLLING_WRITING) {
        pollfd ready{PQsocket(conn), short(step == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || ::poll(&ready, 1, int(left)) <= 0)
            return false;
        const ConnStatusType before = PQstatus(conn);
        step = PQconnectPoll(conn);
        if (step == PGRES_POLLING_FAILED)
            return before == CONNECTION_SSL_STARTUP;
    }
    return false;
}

} // namespace

ServerAnswer pingServer(const ConnectionConfig& config)
{
    const LibpqOptions options(config);
    if (failsInTlsHandshake(options))
        return ServerAnswer::NotProven;
    switch (PQpingParams(options.keys(), options.values(), 0)) {
    case PQPING_OK:
        return ServerAnswer::Answered;
    case PQPING_REJECT:
        return ServerAnswer::NotNow;
    case PQPING_NO_RESPONSE:
        return ServerAnswer::None;
    case PQPING_NO_ATTEMPT:
        break;
    }
    return ServerAnswer::BadOptions;
}

namespace {

// What the failure of a connection's opening says of the server, read from
// the failure itself: a second look afterwards (the ping below) may find a
// server that has finished starting meanwhile, and call "refused" what was
// "not yet". libpq gives no SQLSTATE for a failure at the log-in, so the
// server's own words are read (in English; in another language they are not
// recognised, and the ping decides); where a SQLSTATE is given, it decides.
enum class OpenFailure { NotNow, NoAnswer, Other };
OpenFailure readOpenFailure(const QSqlError& error)
{
    const QString code = error.nativeErrorCode().trimmed();
    // 57P03: the server is starting up, in recovery or shutting down; 57P01
    // and 57P02: it ended the connection as it stops; 53300: every connection
    // taken.
    if (code.startsWith(QLatin1String("57P")) || code == QLatin1String("53300"))
        return OpenFailure::NotNow;
    if (code.startsWith(QLatin1String("08")))
        return OpenFailure::NoAnswer;
    const QString text = driverText(error);
    // A database closed to connections for a while, or a server with every
    // connection taken, takes connections again later too.
    for (const char* notNow :
         {"the database system is starting up", "the database system is not yet accepting connections",
          "the database system is not accepting connections", "the database system is in recovery mode",
          "the database system is shutting down", "is not currently accepting connections", "too many clients",
          "remaining connection slots are reserved"})
        if (text.contains(QLatin1String(notNow)))
            return OpenFailure::NotNow;
    // libpq's own words: nothing listens at the address ("... failed:
    // Connection refused. Is the server running ..."), the wait ran out, or
    // the server's process ended before it answered the log-in, in plain
    // words or, during the TLS handshake, in TLS's (a stream ended without
    // TLS's closing word is no proof that the server is a stranger).
    for (const char* noAnswer :
         {"Is the server running", "timeout expired", "server closed the connection unexpectedly", "SSL SYSCALL error",
          "unexpected eof", "SSL connection has been closed unexpectedly"})
        if (text.contains(QLatin1String(noAnswer)))
            return OpenFailure::NoAnswer;
    return OpenFailure::Other;
}

// A connection that could not be opened, said as what happened: the server
// refused the password, could not prove over TLS that it is the
// department's, never answered, takes no connections just now (starting, in
// recovery, stopping, full), has no such database, or refused the connection
// otherwise. The program keeps trying a server that cannot be reached or
// takes no connections yet (ConnectionLostError); the others are for a
// person to mend.
[[noreturn]] void throwOpenFailure(const ConnectionConfig& config, const QSqlError& error)
{
    const QString where = config.describe();
    const QString text = driverText(error);
    // libpq's words say which proof failed, but for a certificate that failed
    // its check: the look at it says why (expired, not valid yet, another
    // authority's), the likeliest being a server's certificate left to expire.
    const auto notProven = [&] {
        ProofFinding finding = proofFindingOfWords(text);
        if (finding.failure == ProofFailure::NotKnown || finding.failure == ProofFailure::CertificateNotVerified)
            if (ProofFinding looked = lookAtServerCertificate(config); looked.failure != ProofFailure::NotKnown)
                finding = looked;
        return ServerNotProvenError(
            QStringLiteral("The database server could not be proved to be the department's (%1): %2").arg(where, text),
            finding);
    };
    switch (classify(Backend::PostgreSQL, error)) {
    case DbErrorKind::PasswordRefused:
        throw PasswordRefusedError(QStringLiteral("The database server refused the log-in (%1): %2").arg(where, text));
    case DbErrorKind::ServerNotProven:
        throw notProven();
    default:
        break;
    }
    const auto notNow = [&] {
        return ConnectionLostError(
            QStringLiteral("The database server takes no connections at the moment (%1): %2").arg(where, text));
    };
    const auto noAnswer = [&] {
        return ConnectionLostError(QStringLiteral("The database server cannot be reached (%1): %2").arg(where, text));
    };
    switch (readOpenFailure(error)) {
    case OpenFailure::NotNow:
        throw notNow();
    case OpenFailure::NoAnswer:
        throw noAnswer();
    case OpenFailure::Other:
        break;
    }
    // Words not recognised: whether a server answers at the address tells a
    // server away from one that refused.
    switch (pingServer(config)) {
    case ServerAnswer::NotProven:
        throw notProven();
    case ServerAnswer::None:
        throw noAnswer();
    case ServerAnswer::NotNow:
        throw notNow();
    case ServerAnswer::BadOptions:
        throw DbError(
            QStringLiteral("The connection to the database server could not be made (%1): %2").arg(where, text));
    case ServerAnswer::Answered:
        break;
    }
    const QString& database = config.database;
    if (!database.isEmpty() && text.contains(QStringLiteral("database \"%1\" does not exist").arg(database)))
        throw NoSuchDatabaseError(
            QStringLiteral("The database server has no database %1 (%2): %3").arg(database, where, text), database);
    throw DbError(QStringLiteral("The database server refused the connection (%1): %2").arg(where, text));
}

class PostgresDialect final : public Dialect {
  public:
    Backend backend() const override { return Backend::PostgreSQL; }

    void openConnection(QSqlDatabase& db, const ConnectionConfig& config, const QString& connectionName) const override
    {
        db = addQtConnection(QStringLiteral("QPSQL"), connectionName);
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
        db.setConnectOptions(connectOptions(config));
        if (!db.open())
            throwOpenFailure(config, db.lastError());
        // The extension types (citext) and their operators live in public;
        // every table is named with its schema. No plan is compiled: the
        // compiler starts on a plan's estimated cost, and a month report's
        // estimate, far off on a department's data, made it spend hundreds of
        // milliseconds on statements that run in tens. No statement starts
        // parallel workers: each is a new server process, which pays for
        // its first touch of every shared page (about 0.06 ms a page, some
        // ten times a warm probe's key), so a short list spent 75 ms before
        // its first row and the month reports ran slower with workers than
        // without (bench/README.md).
        // The settings are fixed text that a server takes once it is ready:
        // a connection the server accepted while it was still starting (or
        // already stopping) fails here, however the failure reads, and the
        // server is not back yet.
        // The session's end of a transaction left idle and its keep-alive
        // are set here too (see idleInTransactionSeconds and
        // administrativeIdleSeconds).
        const QString settings =
            QStringLiteral("SET search_path TO public; SET client_min_messages TO warning; "
                           "SET lock_timeout TO '%1ms'; SET DateStyle TO 'ISO, YMD'; "
                           "SET jit TO off; SET max_parallel_workers_per_gather TO 0; "
                           "SET idle_in_transaction_session_timeout TO '%2s'; SET tcp_keepalives_idle TO %3; "
                           "SET tcp_keepalives_interval TO %4; SET tcp_keepalives_count TO %5; "
                           "SET tcp_user_timeout TO %6")
                .arg(config.lockWaitMs)
                .arg(config.administrative ? administrativeIdleSeconds : idleInTransactionSeconds)
                .arg(keepAliveIdleSeconds)
                .arg(keepAliveIntervalSeconds)
                .arg(keepAliveCount)
                .arg(unacknowledgedMs);
        QSqlQuery q(db);
        if (!q.exec(settings))
            throw ConnectionLostError(QStringLiteral("The database server is not ready yet (%1): %2 [%3]")
                                          .arg(config.describe(), driverText(q.lastError()), settings));
    }

    QStringList beginSql(Writers writers) const override
    {
        return {QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"), QStringLiteral("SELECT %1").arg(lock(writers))};
    }

    QString lockAndMarkSql(Writers writers, bool owners, bool removals, bool sessions) const override
    {
        // The save's mark is written on the connection's own row, which no
        // other workstation touches, before the lock is granted or after:
        // either way it commits with the save or not at all. Its day (the
        // rows' horizon counts days) changes once a day, so that the index on
        // it leaves the row's update in place (a heap-only update). A department
        // whose marks do not name their owners yet (its schema not brought
        // up to date) is marked without them. Where the department counts the
        // removals past the horizon, the save reads how many it has seen: a
        // removal counted later is one that may have come after its mark.
        return QStringLiteral("WITH %1 SELECT %2, LOCALTIMESTAMP%3 FROM marked")
            .arg(markCte(owners, sessions), lock(writers), seenCutOffs(owners, removals));
    }

    QString rowsLockAndMarkSql(Writers writers, bool owners, bool removals, const QString& ctes, const QString& columns,
                               bool sessions) const override
    {
        // The mark is written whatever the rows' answer (a save that did not
        // take them all rolls back); the writer lock is asked only once the
        // rows are held, so that no save waits for it holding part of them.
        return QStringLiteral("WITH %1, %2, rows_first AS (SELECT %3) SELECT rows_first.*, CASE WHEN rows_first.c0 = 0 "
                              "AND rows_first.c1 IS NOT FALSE THEN %4 IS NOT NULL END, LOCALTIMESTAMP%5 "
                              "FROM rows_first, marked")
            .arg(markCte(owners, sessions), ctes, columns, lock(writers), seenCutOffs(owners, removals));
    }

    static QString seenCutOffs(bool owners, bool removals)
    {
        return owners && removals ? QStringLiteral(", (SELECT MAX(Generation) FROM RADIOLOGY..tbSaveMarkCutOffs)")
                                  : QString();
    }

    static QString markCte(bool owners, bool sessions)
    {
        if (owners && sessions)
            return QStringLiteral("marked AS (INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, "
                                  "Workstation, ServerPid, ServerStarted, SessionKey) "
                                  "VALUES (?, ?, date_trunc('day', LOCALTIMESTAMP), ?, ?, ?, ?) ON CONFLICT (Station) "
                                  "DO UPDATE SET Mark = EXCLUDED.Mark, SavedAt = EXCLUDED.SavedAt, Workstation = "
                                  "EXCLUDED.Workstation, ServerPid = EXCLUDED.ServerPid, ServerStarted = "
                                  "EXCLUDED.ServerStarted, SessionKey = EXCLUDED.SessionKey RETURNING 1)");
        if (!owners)
            return QStringLiteral("marked AS (INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt) "
                                  "VALUES (?, ?, date_trunc('day', LOCALTIMESTAMP)) ON CONFLICT (Station) DO UPDATE "
                                  "SET Mark = EXCLUDED.Mark, SavedAt = EXCLUDED.SavedAt RETURNING 1)");
        return QStringLiteral("marked AS (INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, "
                              "Workstation, ServerPid, ServerStarted) "
                              "VALUES (?, ?, date_trunc('day', LOCALTIMESTAMP), ?, ?, ?) ON CONFLICT (Station) DO "
                              "UPDATE SET Mark = EXCLUDED.Mark, SavedAt = EXCLUDED.SavedAt, Workstation = "
                              "EXCLUDED.Workstation, ServerPid = EXCLUDED.ServerPid, ServerStarted = "
                              "EXCLUDED.ServerStarted RETURNING 1)");
    }

    Opened opened(QSqlDatabase& db) const override
    {
        // The moment it started names the process along with its id, which
        // the system gives again to a later process.
        const QString marks = mapSqlNames(QStringLiteral("RADIOLOGY..tbSaveMarks"), Backend::PostgreSQL);
        const QString cutOffs = mapSqlNames(QStringLiteral("RADIOLOGY..tbSaveMarkCutOffs"), Backend::PostgreSQL);
        QSqlQuery q(db);
        // The removals are counted where the server counts every one (its
        // trigger, schema step RADIOLOGY 196, firing), not merely where the
        // table is. The session's start is kept in the session for the count.
        if (!q.exec(QStringLiteral("WITH me AS (SELECT %1 AS started FROM pg_catalog.pg_stat_activity "
                                   "WHERE pid = pg_backend_pid()) "
                                   "SELECT pg_backend_pid(), (SELECT started FROM me), to_regclass('%2') IS NOT NULL, "
                                   "EXISTS (SELECT 1 FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass('%2') "
                                   "AND attname = 'workstation' AND NOT attisdropped), "
                                   "EXISTS (SELECT 1 FROM pg_catalog.pg_attribute WHERE attrelid = to_regclass('%2') "
                                   "AND attname = 'told' AND NOT attisdropped), to_regclass('%3') IS NOT NULL AND %4, "
                                   "set_config('%5', COALESCE(CAST((SELECT started FROM me) AS TEXT), ''), false), %6, "
                                   "to_regprocedure('%7') IS NOT NULL")
                        .arg(QLatin1String(kStartedUs), marks, cutOffs,
                             triggerFires(QStringLiteral("'%1'").arg(marks),
                                          QStringLiteral("'%1'").arg(QLatin1String(kRemovalsTrigger))),
                             QLatin1String(kSessionStarted), drawKeySql(), forgetFunction())) ||
            !q.next())
            return {};
        return {{q.value(0).toLongLong(), q.value(1).toLongLong()},
                q.value(7).isNull() ? std::nullopt : std::optional<qint64>(q.value(7).toLongLong()),
                q.value(8).toBool(),
                q.value(2).toBool(),
                q.value(3).toBool(),
                q.value(4).toBool(),
                q.value(5).toBool()};
    }

    std::optional<qint64> drawSessionKey(Database& db) const override
    {
        const QVariant key = db.scalar(QStringLiteral("SELECT %1").arg(drawKeySql()));
        return key.isNull() ? std::nullopt : std::optional<qint64>(key.toLongLong());
    }

    // The session's number drawn from the department's sequence of them,
    // where it has one and the session may draw (its login may, and it is
    // not read-only); else nothing. A session keeps the last it drew
    // (currval), which no other session can set: the count's triggers judge
    // a row the session's own by it.
    static QString drawKeySql()
    {
        const QString sequence = mapSqlNames(QLatin1String(kSessionKeys), Backend::PostgreSQL);
        return QStringLiteral("CASE WHEN to_regclass('%1') IS NOT NULL AND "
                              "pg_catalog.has_sequence_privilege(to_regclass('%1'), 'USAGE') AND "
                              "pg_catalog.current_setting('transaction_read_only') = 'off' "
                              "THEN pg_catalog.nextval(to_regclass('%1')) END")
            .arg(sequence);
    }

    ProcessState processState(Database& db, const ServerProcess& process) const override
    {
        const Result r = db.query(QStringLiteral("SELECT state, %1 AS started FROM pg_catalog.pg_stat_activity "
                                                 "WHERE pid = ?")
                                      .arg(QLatin1String(kStartedUs)),
                                  {process.pid});
        if (r.empty())
            return ProcessState::Gone;
        const Row& row = r.first();
        // Another user's process shows neither; this connection's user is
        // the one that held the save, so this is rare: it is waited for.
        if (row.isNull(QStringLiteral("started")))
            return ProcessState::Working;
        if (row.toLongLong(QStringLiteral("started")) != process.startedUs)
            return ProcessState::Gone;
        const QString state = row.text(QStringLiteral("state"));
        if (state == QLatin1String("idle"))
            return ProcessState::Idle;
        if (state.startsWith(QLatin1String("idle in transaction")))
            return ProcessState::IdleInTransaction;
        return ProcessState::Working;
    }

    void endProcess(Database& db, const ServerProcess& process) const override
    {
        db.query(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_catalog.pg_stat_activity "
                                "WHERE pid = ? AND %1 = ?")
                     .arg(QLatin1String(kStartedUs)),
                 {process.pid, process.startedUs});
    }

    QString markToldSql(bool replace) const override
    {
        return QStringLiteral("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, Told) "
                              "VALUES (?, ?, LOCALTIMESTAMP(0), ?) ON CONFLICT (Station) DO %1")
            .arg(replace ? QStringLiteral("UPDATE SET Told = EXCLUDED.Told") : QStringLiteral("NOTHING"));
    }

    QString forgetMarksSql(const QString& now) const override
    {
        // The cut-off is a day's start (the marks write their day). The
        // server counts the removal itself (countRemovalsDdl), as it counts
        // any program's. The row "latest cut-off of the marks" is kept for
        // the programs of the version before, which read it: made again where
        // a removal of the version before that took it, and moved forward
        // where it lies behind, found by its key, so that a log-in that finds
        // it up to date takes no lock. (No common table of the cut-off: its
        // join costs the statement several times over.)
        const QString cut = QStringLiteral("(date_trunc('day', %1) - CAST(? AS INTEGER) * INTERVAL '1 day')").arg(now);
        return QStringLiteral(
                   "WITH removed AS (DELETE FROM RADIOLOGY..tbSaveMarks WHERE SavedAt < %1 AND Station <> ?) "
                   "INSERT INTO RADIOLOGY..tbSaveMarks AS m (Station, Mark, SavedAt, Told) "
                   "SELECT ?, ?, GREATEST(%1, (SELECT MAX(CutOff) FROM RADIOLOGY..tbSaveMarkCutOffs)), ? "
                   "WHERE NOT EXISTS (SELECT 1 FROM RADIOLOGY..tbSaveMarks WHERE Station = ? AND SavedAt >= %1) "
                   "ON CONFLICT (Station) DO UPDATE SET SavedAt = EXCLUDED.SavedAt WHERE m.SavedAt < EXCLUDED.SavedAt")
            .arg(cut);
    }

    // The server's own removal, as to_regprocedure names it.
    static QString forgetFunction()
    {
        return mapSqlNames(QStringLiteral("RADIOLOGY..fnForgetSaveMarks"), Backend::PostgreSQL) +
               QStringLiteral("(timestamp)");
    }

    QString forgetMarksOnServerSql(const QString& now) const override
    {
        return QStringLiteral("SELECT RADIOLOGY..fnForgetSaveMarks(CAST(date_trunc('day', %1) - CAST(? AS INTEGER) * "
                              "INTERVAL '1 day' AS TIMESTAMP))")
            .arg(now);
    }

    QString marksToForgetSql(const QString& now) const override
    {
        // The removal's own conditions, on the index of the marks' day and
        // on the key of the latest cut-off's row: anything past the cut-off,
        // or that row behind it.
        const QString cut = QStringLiteral("(date_trunc('day', %1) - CAST(? AS INTEGER) * INTERVAL '1 day')").arg(now);
        return QStringLiteral(
                   "SELECT EXISTS (SELECT 1 FROM RADIOLOGY..tbSaveMarks WHERE SavedAt < %1 AND Station <> ?) "
                   "OR NOT EXISTS (SELECT 1 FROM RADIOLOGY..tbSaveMarks WHERE Station = ? AND SavedAt >= %1)")
            .arg(cut);
    }

    QStringList countRemovalsDdl(const QString& horizonKey) const override
    {
        // Every statement that removes a row of the marks is counted by the
        // server, whatever program, session or hand runs it: a new
        // generation, whose cut-off lies past the day of every row it
        // removed. Left out are the row of the latest cut-off, which is no
        // mark, and the young row a connection removes as it closes, its
        // own (its session's process and start, kSessionStarted): that
        // connection learned the outcome of every save it marked there. So
        // this version's removal, the version before's (which counted
        // nothing), the plain DELETE by age of the one before that, an
        // administrator's DELETE of young marks and a replica's applying a
        // removal are each counted, and a connection that closes counts
        // nothing. A row past the horizon (its day 29 days behind the
        // server's clock: no removal of any version takes a younger one
        // while that clock is right) is counted whoever's it was. A TRUNCATE
        // is counted before it empties the table, past every row there. A
        // DELETE's trigger fires once a statement: one look at the rows it
        // removed. The triggers fire in every session, a replica's too
        // (ENABLE ALWAYS), and run with their owner's rights, so that a
        // workstation's login needs none on the count to be counted. Two
        // removals at once keep one generation, with the later cut-off.
        const QString key = QStringLiteral("'%1'").arg(QString(horizonKey).replace(u'\'', QStringLiteral("''")));
        QStringList ddl{
            QStringLiteral("CREATE OR REPLACE FUNCTION RADIOLOGY..fnCountSaveMarkRemovals() RETURNS trigger "
                           "LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $body$ "
                           "DECLARE reached timestamp; "
                           "BEGIN "
                           "IF TG_OP = 'TRUNCATE' THEN "
                           "SELECT date_trunc('day', MAX(SavedAt)) + INTERVAL '1 day' INTO reached "
                           "FROM RADIOLOGY..tbSaveMarks WHERE Station <> %1; "
                           "ELSE "
                           "SELECT date_trunc('day', MAX(SavedAt)) + INTERVAL '1 day' INTO reached FROM removed "
                           "WHERE Station <> %1 AND (SavedAt < date_trunc('day', LOCALTIMESTAMP) - INTERVAL '29 days' "
                           "OR ServerPid IS DISTINCT FROM pg_backend_pid() OR CAST(ServerStarted AS TEXT) IS "
                           "DISTINCT FROM current_setting('%2', true)); "
                           "END IF; "
                           "IF reached IS NOT NULL THEN "
                           "INSERT INTO RADIOLOGY..tbSaveMarkCutOffs AS c (Generation, CutOff) "
                           "SELECT COALESCE(MAX(Generation), 0) + 1, reached FROM RADIOLOGY..tbSaveMarkCutOffs "
                           "ON CONFLICT (Generation) DO UPDATE SET CutOff = GREATEST(c.CutOff, EXCLUDED.CutOff); "
                           "END IF; "
                           "RETURN NULL; "
                           "END $body$")
                .arg(key, QLatin1String(kSessionStarted)),
            QStringLiteral("REVOKE ALL ON FUNCTION RADIOLOGY..fnCountSaveMarkRemovals() FROM PUBLIC"),
        };
        const QString removals = QLatin1String(kRemovalsTrigger);
        const QString truncated = QLatin1String(kTruncateTrigger);
        for (const QString& trigger : {removals, truncated})
            ddl << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON RADIOLOGY..tbSaveMarks").arg(trigger);
        ddl << QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON RADIOLOGY..tbSaveMarks REFERENCING OLD TABLE AS "
                              "removed FOR EACH STATEMENT EXECUTE FUNCTION RADIOLOGY..fnCountSaveMarkRemovals()")
                   .arg(removals)
            << QStringLiteral("CREATE TRIGGER %1 BEFORE TRUNCATE ON RADIOLOGY..tbSaveMarks FOR EACH STATEMENT "
                              "EXECUTE FUNCTION RADIOLOGY..fnCountSaveMarkRemovals()")
                   .arg(truncated);
        for (const QString& trigger : {removals, truncated})
            ddl << QStringLiteral("ALTER TABLE RADIOLOGY..tbSaveMarks ENABLE ALWAYS TRIGGER %1").arg(trigger);
        return ddl;
    }

    static QStringList countChangesDdl(const QString& horizonKey, bool sessions, bool forgets = false)
    {
        // A connection's own row is the one whose process and process start
        // are the server's own of the deleting session: read from the
        // server's table of its processes, which no session writes, by a
        // plain SQL function that runs as the session's login (every login
        // sees its own process's start); a setting of the session's, which
        // any session may set to anything, counts for nothing. A row only
        // moves to a session by an UPDATE of its process, which is counted
        // where the row was another's mark; so is any UPDATE of another's
        // row that changes its station, its mark or its day: what a save in
        // doubt looks for is gone either way. A claim's row (its word set)
        // passes from a holder gone to the program that tells it, changing
        // its word and holder, never its station, mark or day.
        //
        // The triggers fire for each row, and only where their condition
        // holds, so a statement that removes or changes nothing counted
        // never calls the counting function: a connection's close, which
        // removes its own young row, loads no procedural language. The rows
        // of one transaction keep one generation, with the latest cut-off.
        //
        // The count is the server's alone: every login's rights to write it
        // are taken (an older README gave them with the rest), the owner
        // keeps his.
        const QString key = QStringLiteral("'%1'").arg(QString(horizonKey).replace(u'\'', QStringLiteral("''")));
        //
        // Where the sessions draw numbers (schema step RADIOLOGY 199), a row
        // that carries one is the session's own only where it is the number
        // the session drew last, which no session can set (the sequence's
        // UPDATE right, its setval, is the owner's alone): one comparison,
        // where the server's table of processes is copied whole for each
        // statement that reads it. A session that drew no number and removes
        // a row naming its process and a number is refused by the server
        // (it cannot be that row's session: its process id is a later one's
        // of the same value). A row without one (written before the step, or
        // by a session that may not draw) is judged by the process's start.
        const QString notOwn = notTheSessionsOwn(sessions);
        const QString keyMoved =
            sessions ? QStringLiteral(" OR NEW.SessionKey IS DISTINCT FROM OLD.SessionKey") : QString();
        const QString removals = QLatin1String(kRemovalsTrigger);
        const QString truncated = QLatin1String(kTruncateTrigger);
        const QString changes = QLatin1String(kChangesTrigger);
        QStringList ddl;
        if (sessions)
            ddl << QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1").arg(QLatin1String(kSessionKeys))
                << QStringLiteral("REVOKE ALL ON SEQUENCE %1 FROM PUBLIC").arg(QLatin1String(kSessionKeys))
                << revokeFromEveryLogin(QLatin1String(kSessionKeys), {QStringLiteral("UPDATE")}, true)
                << QStringLiteral("GRANT USAGE ON SEQUENCE %1 TO PUBLIC").arg(QLatin1String(kSessionKeys));
        ddl << QStringList{
            QStringLiteral("CREATE OR REPLACE FUNCTION RADIOLOGY..fnSaveMarkSession() RETURNS bigint LANGUAGE sql "
                           "STABLE SET search_path = pg_catalog, pg_temp AS $body$ "
                           "SELECT %1 FROM pg_catalog.pg_stat_get_activity(pg_catalog.pg_backend_pid()) $body$")
                .arg(QLatin1String(kStartedUs)),
            countFunctionDdl(key, false),
            QStringLiteral("REVOKE ALL ON FUNCTION RADIOLOGY..fnCountSaveMarkChange() FROM PUBLIC"),
        };
        for (const QString& trigger : {removals, truncated, changes})
            ddl << QStringLiteral("DROP TRIGGER IF EXISTS %1 ON RADIOLOGY..tbSaveMarks").arg(trigger);
        ddl << QStringLiteral("DROP FUNCTION IF EXISTS RADIOLOGY..fnCountSaveMarkRemovals()");
        // Removed: any row but the latest cut-off's and a session's own young
        // mark (its word unset). Where the server removes the marks past the
        // horizon itself (forgetDdl), the rows its function removes are
        // counted by it, once for them all: a removal runs as the schema's
        // owner only within the owner's functions (or by the owner), and only
        // that function sets its setting for the time it runs; a session that
        // sets it is counted as before.
        // (Asked first: the server's removal meets one false condition a row.)
        const QString byTheServer =
            forgets ? QStringLiteral("NOT (pg_catalog.current_setting('%1', true) IS NOT DISTINCT FROM 'on' AND "
                                     "CURRENT_USER = %2) AND ")
                          .arg(QLatin1String(kForgetting), QStringLiteral("%%OWNER%%"))
                    : QString();
        const QString removalTrigger = removalTriggerDdl(key, notOwn, byTheServer);
        if (forgets)
            ddl << forgetDdl(key)
                << QStringLiteral(
                       "DO $do$ BEGIN EXECUTE replace(%1, '%%OWNER%%', quote_literal(CURRENT_USER)); END $do$")
                       .arg(dollarQuoted(mapSqlNames(removalTrigger, Backend::PostgreSQL)));
        else
            ddl << removalTrigger;
        ddl << QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON RADIOLOGY..tbSaveMarks FOR EACH ROW WHEN "
                              "(OLD.Station <> %2 AND (NEW.Station IS DISTINCT FROM OLD.Station OR NEW.Mark IS "
                              "DISTINCT FROM OLD.Mark OR NEW.SavedAt IS DISTINCT FROM OLD.SavedAt OR (OLD.Told IS "
                              "NULL AND (NEW.Told IS NOT NULL OR NEW.ServerPid IS DISTINCT FROM OLD.ServerPid OR "
                              "NEW.ServerStarted IS DISTINCT FROM OLD.ServerStarted%4))) AND %3) "
                              "EXECUTE FUNCTION RADIOLOGY..fnCountSaveMarkChange()")
                   .arg(changes, key, notOwn, keyMoved)
            << QStringLiteral("CREATE TRIGGER %1 BEFORE TRUNCATE ON RADIOLOGY..tbSaveMarks FOR EACH STATEMENT "
                              "EXECUTE FUNCTION RADIOLOGY..fnCountSaveMarkChange()")
                   .arg(truncated);
        for (const QString& trigger : {removals, truncated, changes})
            ddl << QStringLiteral("ALTER TABLE RADIOLOGY..tbSaveMarks ENABLE ALWAYS TRIGGER %1").arg(trigger);
        ddl << revokeFromEveryLogin(
            QStringLiteral("RADIOLOGY..tbSaveMarkCutOffs"),
            {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("TRUNCATE")},
            false);
        return ddl;
    }

    // A removal's count, in a counting function's body (its variables
    // `reached`, `latest`, `kept`, `ours`): the rows of one transaction keep
    // one generation, whose cut-off reaches the latest row's next day; another
    // transaction's removal makes a generation of its own.
    static QString countReached()
    {
        return QStringLiteral(
            "SELECT Generation, CutOff, xmin = CAST(pg_current_xact_id() AS xid) INTO latest, kept, ours "
            "FROM RADIOLOGY..tbSaveMarkCutOffs ORDER BY Generation DESC LIMIT 1; "
            "IF ours THEN "
            "IF kept < reached THEN "
            "UPDATE RADIOLOGY..tbSaveMarkCutOffs SET CutOff = reached WHERE Generation = latest; "
            "END IF; "
            "ELSE "
            "INSERT INTO RADIOLOGY..tbSaveMarkCutOffs AS c (Generation, CutOff) "
            "SELECT COALESCE(MAX(Generation), 0) + 1, reached FROM RADIOLOGY..tbSaveMarkCutOffs "
            "ON CONFLICT (Generation) DO UPDATE SET CutOff = GREATEST(c.CutOff, EXCLUDED.CutOff); "
            "END IF; ");
    }

    // The removal past the horizon as the server's own function, under its
    // setting for the time it runs (set in its body: a role that is not a
    // superuser may not name a setting of no module in a function's SET
    // clause), put back as it was before it returns: it removes
    // the rows older than `cut` (but the latest cut-off's), counts them once
    // at the day after the latest of them, as the count's function counts a
    // row, and keeps the row "latest cut-off of the marks" at or past the
    // cut-off, as the program's statement did. It runs with its owner's
    // rights; what any login may call it to remove it counts, as the
    // triggers count that login's own removal.
    //
    // `now`: as this version makes it (schema step RADIOLOGY 201). It does
    // nothing while a stranger's trigger stands (strangersRefused), and
    // learns the latest row it removes from the index of the marks' day
    // rather than from every row removed: the latest row before the cut-off
    // is read first, everything up to it removed, then what came before the
    // cut-off since (a row written or moved there meanwhile, seldom any)
    // removed with its day returned. Every row removed lies at or before a
    // day counted, and a row that another removal took meanwhile only
    // counts a day it may have had. Returning each of 10,000 rows to the
    // count cost as much as the trigger's look at them. What came since is
    // read from the index past the latest row (schema step RADIOLOGY 203):
    // read from its start, it went through the entries of every row the
    // first removal had just taken, each a visit to its row, which made the
    // removal of 10,000 marks dearer than the previous version's. A row
    // written at or before the latest one since the first removal began is
    // left to the next log-in's removal, as a removal in one statement
    // leaves a row written after it began.
    static QStringList forgetDdl(const QString& key, bool now = false)
    {
        const QString removed =
            now ? QStringLiteral("SELECT MAX(SavedAt) INTO seen FROM RADIOLOGY..tbSaveMarks WHERE SavedAt < cut AND "
                                 "Station <> %1; "
                                 "IF seen IS NOT NULL THEN "
                                 "DELETE FROM RADIOLOGY..tbSaveMarks WHERE SavedAt <= seen AND Station <> %1; "
                                 "IF FOUND THEN reached := date_trunc('day', seen) + INTERVAL '1 day'; END IF; "
                                 "END IF; "
                                 "WITH removed AS (DELETE FROM RADIOLOGY..tbSaveMarks WHERE SavedAt > "
                                 "COALESCE(seen, '-infinity') AND SavedAt < cut AND Station <> %1 RETURNING SavedAt) "
                                 "SELECT GREATEST(reached, date_trunc('day', MAX(SavedAt)) + INTERVAL '1 day') INTO "
                                 "reached FROM removed; ")
                      .arg(key)
                : QStringLiteral(
                      "WITH removed AS (DELETE FROM RADIOLOGY..tbSaveMarks WHERE SavedAt < cut AND Station "
                      "<> %1 RETURNING SavedAt) "
                      "SELECT date_trunc('day', MAX(SavedAt)) + INTERVAL '1 day' INTO reached FROM removed; ")
                      .arg(key);
        return {
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION RADIOLOGY..fnForgetSaveMarks(cut timestamp) RETURNS void "
                "LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $body$ "
                "DECLARE reached timestamp; latest bigint; kept timestamp; ours boolean; before text; "
                "strangers text; seen timestamp; "
                "BEGIN "
                "%4"
                "before := current_setting('%2', true); "
                "PERFORM set_config('%2', 'on', true); "
                "%5"
                "IF reached IS NOT NULL THEN %3END IF; "
                "INSERT INTO RADIOLOGY..tbSaveMarks AS m (Station, Mark, SavedAt, Told) "
                "SELECT %1, %1, GREATEST(cut, (SELECT MAX(CutOff) FROM RADIOLOGY..tbSaveMarkCutOffs)), %1 "
                "WHERE NOT EXISTS (SELECT 1 FROM RADIOLOGY..tbSaveMarks WHERE Station = %1 AND SavedAt >= cut) "
                "ON CONFLICT (Station) DO UPDATE SET SavedAt = EXCLUDED.SavedAt WHERE m.SavedAt < EXCLUDED.SavedAt; "
                "PERFORM set_config('%2', COALESCE(before, ''), true); "
                "END $body$")
                .arg(key, QLatin1String(kForgetting), countReached(), now ? strangersRefused() : QString(), removed),
        };
    }

    // A connection's own row (countChangesDdl): its process, and the number
    // its session drew where it carries one (`sessions`), else that
    // process's start.
    static QString notTheSessionsOwn(bool sessions)
    {
        if (!sessions)
            return QStringLiteral("(OLD.ServerPid IS DISTINCT FROM pg_catalog.pg_backend_pid() OR "
                                  "OLD.ServerStarted IS DISTINCT FROM RADIOLOGY..fnSaveMarkSession())");
        return QStringLiteral("(OLD.ServerPid IS DISTINCT FROM pg_catalog.pg_backend_pid() OR CASE WHEN "
                              "OLD.SessionKey IS NULL THEN OLD.ServerStarted IS DISTINCT FROM "
                              "RADIOLOGY..fnSaveMarkSession() ELSE OLD.SessionKey <> "
                              "pg_catalog.currval(CAST('%1' AS regclass)) END)")
            .arg(mapSqlNames(QLatin1String(kSessionKeys), Backend::PostgreSQL));
    }

    // The count's function that the triggers call for a row counted (see
    // countChangesDdl), `guarded` as the server's removal is (strangersRefused).
    static QString countFunctionDdl(const QString& key, bool guarded)
    {
        return QStringLiteral("CREATE OR REPLACE FUNCTION RADIOLOGY..fnCountSaveMarkChange() RETURNS trigger "
                              "LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $body$ "
                              "DECLARE reached timestamp; latest bigint; kept timestamp; ours boolean; "
                              "strangers text; "
                              "BEGIN "
                              "IF TG_OP = 'TRUNCATE' THEN "
                              "SELECT date_trunc('day', MAX(SavedAt)) + INTERVAL '1 day' INTO reached "
                              "FROM RADIOLOGY..tbSaveMarks WHERE Station <> %1; "
                              "ELSE "
                              "reached := date_trunc('day', OLD.SavedAt) + INTERVAL '1 day'; "
                              "END IF; "
                              "IF reached IS NULL THEN RETURN NULL; END IF; "
                              "%3%2"
                              "RETURN NULL; "
                              "END $body$")
            .arg(key, countReached(), guarded ? strangersRefused() : QString());
    }

    // The removals' trigger: a removed row is counted where its condition
    // holds (countChangesDdl); `byTheServer` is what exempts the server's
    // own removal, asked first.
    static QString removalTriggerDdl(const QString& key, const QString& notOwn, const QString& byTheServer)
    {
        return QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON RADIOLOGY..tbSaveMarks FOR EACH ROW WHEN "
                              "(%4OLD.Station <> %2 AND (OLD.Told IS NOT NULL OR OLD.SavedAt < date_trunc('day', "
                              "LOCALTIMESTAMP) - INTERVAL '29 days' OR %3)) "
                              "EXECUTE FUNCTION RADIOLOGY..fnCountSaveMarkChange()")
            .arg(QLatin1String(kRemovalsTrigger), key, notOwn, byTheServer);
    }

    // In a body of the owner's functions that write the count or remove
    // marks (a variable `strangers text`): nothing more is done while a
    // trigger that is not the program's own stands on the marks or the
    // count, a session's temporary one included. Such a trigger runs inside
    // these functions with the owner's rights, whoever made it (a login
    // given TRIGGER on them), and could leave a removal uncounted or give
    // the login the count to write. Their tables are taken first, as the
    // function's own statements take them (the catalogue then changes no
    // more under it: a trigger's making waits for them); the server's own
    // triggers (a foreign key's) run no login's code and are left alone.
    static QString strangersRefused()
    {
        const QString marks = mapSqlNames(QStringLiteral("RADIOLOGY..tbSaveMarks"), Backend::PostgreSQL);
        const QString cutOffs = mapSqlNames(QStringLiteral("RADIOLOGY..tbSaveMarkCutOffs"), Backend::PostgreSQL);
        return QStringLiteral(
                   "LOCK TABLE %1, %2 IN ROW EXCLUSIVE MODE; "
                   "SELECT string_agg(pg_catalog.format('%I on %s', t.tgname, CAST(t.tgrelid AS regclass)), ', ' "
                   "ORDER BY t.tgname) INTO strangers FROM pg_catalog.pg_trigger t "
                   "WHERE t.tgrelid IN (CAST('%1' AS regclass), CAST('%2' AS regclass)) AND NOT t.tgisinternal "
                   "AND NOT (t.tgrelid = CAST('%1' AS regclass) AND t.tgname IN ('%3', '%4', '%5') AND t.tgfoid = "
                   "CAST('%6()' AS regprocedure)); "
                   "IF strangers IS NOT NULL THEN "
                   "RAISE EXCEPTION 'The saves'' marks are neither removed nor counted while a trigger that is not "
                   "the program''s own stands on their tables: %. The department''s owner removes it (DROP "
                   "TRIGGER); a trigger of a session goes with the session.', strangers "
                   "USING ERRCODE = 'object_not_in_prerequisite_state'; "
                   "END IF; ")
            .arg(marks, cutOffs, QLatin1String(kRemovalsTrigger), QLatin1String(kChangesTrigger),
                 QLatin1String(kTruncateTrigger),
                 mapSqlNames(QStringLiteral("RADIOLOGY..fnCountSaveMarkChange"), Backend::PostgreSQL));
    }

    // A count no right gets around, as the owner makes it (schema step
    // RADIOLOGY 201): every right on the count but reading it taken from
    // every role but the owner (PUBLIC too, its columns' rights too), and
    // TRIGGER on the marks; the owner's functions refuse to run while a
    // stranger's trigger stands (strangersRefused); the server's removal
    // no longer anyone's to call, but the logins' that remove the marks
    // (each role given DELETE on them, as the README's grants give it; a
    // right everyone was given names no login).
    static QStringList guardedCountDdl(const QString& horizonKey)
    {
        const QString key = QStringLiteral("'%1'").arg(QString(horizonKey).replace(u'\'', QStringLiteral("''")));
        const QString marks = mapSqlNames(QStringLiteral("RADIOLOGY..tbSaveMarks"), Backend::PostgreSQL);
        return QStringList{countFunctionDdl(key, true)}
               << forgetDdl(key, true) << QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(forgetFunction())
               << QStringLiteral("DO $do$ DECLARE r record; BEGIN "
                                 "FOR r IN SELECT DISTINCT a.grantee FROM pg_catalog.pg_class c, "
                                 "pg_catalog.aclexplode(c.relacl) a "
                                 "WHERE c.oid = CAST('%1' AS regclass) AND a.grantee NOT IN (c.relowner, 0) AND "
                                 "a.privilege_type = 'DELETE' LOOP "
                                 "EXECUTE format('GRANT EXECUTE ON FUNCTION %2 TO %s', "
                                 "quote_ident(pg_catalog.pg_get_userbyid(r.grantee))); "
                                 "END LOOP; END $do$")
                      .arg(marks, forgetFunction())
               << takeRights(QStringLiteral("RADIOLOGY..tbSaveMarkCutOffs"),
                             QStringLiteral("a.privilege_type <> 'SELECT'"))
               << takeRights(QStringLiteral("RADIOLOGY..tbSaveMarks"), QStringLiteral("a.privilege_type = 'TRIGGER'"));
    }

    // The server's removal exempted from the removals' row trigger by one
    // value a statement (schema step RADIOLOGY 202): RADIOLOGY..fnForgettingMarks
    // answers whether the statement runs under the removal's setting as the
    // schema's owner (the owner of the removal, whose rights it runs with),
    // and is declared immutable so that the server works it out once, as
    // it readies the trigger's condition for the statement, where a
    // condition of calls asked them again for every row removed. What it
    // reads holds for the whole statement: the role a statement runs as
    // changes only inside a function's own statements, which ready their
    // conditions anew, and the setting only by a trigger, none of which but
    // the program's own may stand while the removal runs (strangersRefused).
    // Every login calls it (PUBLIC keeps EXECUTE): a login's removal is
    // asked it as any other, and is counted. Its body names every operator
    // and type by its schema, so that no session's search path turns it;
    // kept parsed where the server can (a SQL function's RETURN, version
    // 14 on), since a body read anew at each statement costs a connection's
    // close some of its time.
    static QStringList exemptionByStatementDdl(const QString& horizonKey)
    {
        const QString key = QStringLiteral("'%1'").arg(QString(horizonKey).replace(u'\'', QStringLiteral("''")));
        const QString function = mapSqlNames(QStringLiteral("RADIOLOGY..fnForgettingMarks"), Backend::PostgreSQL);
        const QString removals = QLatin1String(kRemovalsTrigger);
        return {
            QStringLiteral(
                "DO $do$ DECLARE test text; BEGIN "
                "test := replace($test$COALESCE(pg_catalog.current_setting('%1', true) OPERATOR(pg_catalog.=) "
                "CAST('on' AS pg_catalog.text), false) AND CURRENT_USER OPERATOR(pg_catalog.=) CAST(%%OWNER%% AS "
                "pg_catalog.name)$test$, '%%OWNER%%', quote_literal((SELECT pg_catalog.pg_get_userbyid(proowner) "
                "FROM pg_catalog.pg_proc WHERE oid = CAST('%2' AS regprocedure)))); "
                "IF CAST(current_setting('server_version_num') AS integer) >= 140000 THEN "
                "EXECUTE 'CREATE OR REPLACE FUNCTION %3() RETURNS boolean LANGUAGE sql IMMUTABLE RETURN ' || test; "
                "ELSE "
                "EXECUTE 'CREATE OR REPLACE FUNCTION %3() RETURNS boolean LANGUAGE sql IMMUTABLE AS ' || "
                "quote_literal('SELECT ' || test); "
                "END IF; END $do$")
                .arg(QLatin1String(kForgetting), forgetFunction(), function),
            QStringLiteral("DROP TRIGGER IF EXISTS %1 ON RADIOLOGY..tbSaveMarks").arg(removals),
            removalTriggerDdl(key, notTheSessionsOwn(true), QStringLiteral("NOT RADIOLOGY..fnForgettingMarks() AND ")),
            QStringLiteral("ALTER TABLE RADIOLOGY..tbSaveMarks ENABLE ALWAYS TRIGGER %1").arg(removals),
        };
    }

    // The server's removal as this version makes it, alone (schema step
    // RADIOLOGY 203): made anew, it keeps its owner and who may call it.
    static QStringList forgetPastTheLatestDdl(const QString& horizonKey)
    {
        const QString key = QStringLiteral("'%1'").arg(QString(horizonKey).replace(u'\'', QStringLiteral("''")));
        return forgetDdl(key, true);
    }

    // Takes from whoever was given them (PUBLIC included) but the table's
    // owner the rights on a table that `which` (a condition on
    // `a.privilege_type`) names, on the table and on its columns (a table's
    // right taken takes the same right on each column), with what those
    // given them with the right to give them gave in turn: as the owner runs
    // it.
    static QString takeRights(const QString& table, const QString& which)
    {
        return QStringLiteral(
                   "DO $do$ DECLARE r record; BEGIN "
                   "FOR r IN SELECT DISTINCT a.grantee, a.privilege_type FROM pg_catalog.pg_class c, LATERAL "
                   "(SELECT c.relacl AS acl UNION ALL SELECT attacl FROM pg_catalog.pg_attribute WHERE attrelid = "
                   "c.oid AND attacl IS NOT NULL) x, pg_catalog.aclexplode(x.acl) a "
                   "WHERE c.oid = CAST('%1' AS regclass) AND a.grantee <> c.relowner AND %2 LOOP "
                   "EXECUTE format('REVOKE %s ON %1 FROM %s CASCADE', r.privilege_type, "
                   "CASE WHEN r.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_catalog.pg_get_userbyid(r.grantee)) "
                   "END); "
                   "END LOOP; END $do$")
            .arg(mapSqlNames(table, Backend::PostgreSQL), which);
    }

    static QString dollarQuoted(const QString& text) { return QStringLiteral("$trigger$%1$trigger$").arg(text); }

    // Takes `rights` on a table or sequence from whoever was given them
    // (PUBLIC included) but its owner, as the server's administrator runs
    // it: as the owner.
    static QString revokeFromEveryLogin(const QString& relation, const QStringList& rights, bool sequence)
    {
        QStringList quoted;
        for (const QString& right : rights)
            quoted << QStringLiteral("'%1'").arg(right);
        return QStringLiteral(
                   "DO $do$ DECLARE r record; BEGIN "
                   "FOR r IN SELECT DISTINCT a.grantee FROM pg_catalog.pg_class c, pg_catalog.aclexplode(c.relacl) a "
                   "WHERE c.oid = CAST('%1' AS regclass) AND a.grantee <> c.relowner "
                   "AND a.privilege_type IN (%2) LOOP "
                   "EXECUTE format('REVOKE %3 ON %4%1 FROM %s', "
                   "CASE WHEN r.grantee = 0 THEN 'PUBLIC' ELSE quote_ident(pg_catalog.pg_get_userbyid(r.grantee)) "
                   "END); "
                   "END LOOP; END $do$")
            .arg(mapSqlNames(relation, Backend::PostgreSQL), quoted.join(QStringLiteral(", ")),
                 rights.join(QStringLiteral(", ")), sequence ? QStringLiteral("SEQUENCE ") : QString());
    }

    bool removalsCounted(Database& db) const override
    {
        return db
            .scalar(QStringLiteral("SELECT %1").arg(triggerFires(QStringLiteral("?"), QStringLiteral("?"))),
                    {mapSqlNames(QStringLiteral("RADIOLOGY..tbSaveMarks"), Backend::PostgreSQL),
                     QLatin1String(kRemovalsTrigger)})
            .toBool();
    }

    std::optional<bool> holdClaim(Database& db, const QString& mark) const override
    {
        // Held by the claimant's session for as long as it tells: the server
        // lets it go however that session ends (the program killed, the
        // workstation gone: the connection's keepalives end it within a
        // minute), so one free is a claim whose holder is gone.
        return db.scalar(QStringLiteral("SELECT pg_try_advisory_lock(%1, ?)").arg(claimClass), {counterTurnKey(mark)})
            .toBool();
    }

    void letClaimGo(Database& db, const QString& mark) const override
    {
        db.scalar(QStringLiteral("SELECT pg_advisory_unlock(%1, ?)").arg(claimClass), {counterTurnKey(mark)});
    }

    QString claimRowSql() const override
    {
        return QStringLiteral("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, Told, Workstation, "
                              "ServerPid, ServerStarted) VALUES (?, ?, LOCALTIMESTAMP(0), ?, ?, ?, ?) "
                              "ON CONFLICT (Station) DO NOTHING");
    }

    ClaimAgain holdClaimAgain(Database& db, const QString& mark, const QString& word, const QString& holder,
                              const ServerProcess& session) const override
    {
        // One statement: a session that ends between taking the lock and
        // naming itself on the row names nothing, and a copy that finds the
        // row naming an older session knows the holder had none since.
        // A session-level lock stays taken whatever becomes of the statement.
        // A lock held elsewhere while the row still names this holder is
        // another program's look at the claim (it holds the lock for the
        // moment it looks): the holder tries again, as that look lets go or
        // takes the claim over.
        const Row r =
            db.query(QStringLiteral("WITH held AS (SELECT pg_try_advisory_lock(%1, ?) AS h), "
                                    "moved AS (UPDATE RADIOLOGY..tbSaveMarks SET ServerPid = ?, "
                                    "ServerStarted = ? FROM held WHERE held.h AND Station = ? AND "
                                    "Told = ? AND Workstation = ? RETURNING 1) "
                                    "SELECT h, (SELECT COUNT(*) FROM moved), EXISTS (SELECT 1 FROM "
                                    "RADIOLOGY..tbSaveMarks WHERE Station = ? AND Told = ? AND "
                                    "Workstation = ?) FROM held")
                         .arg(claimClass),
                     {counterTurnKey(mark), session.pid, session.startedUs, mark, word, holder, mark, word, holder})
                .first();
        const bool held = r.at(0).toBool();
        if (held && r.at(1).toInt() == 1)
            return ClaimAgain::Taken;
        if (held)
            letClaimGo(db, mark);
        return !held && r.at(2).toBool() ? ClaimAgain::Busy : ClaimAgain::Lost;
    }

    int claimShownAwaySeconds() const override { return 15; }

    int claimHolderAwaySeconds() const override
    {
        // The holder's side finds its connection gone at most some 50 s
        // into a cut (its keepalives and its limit on data unacknowledged),
        // then shows its message claimShownAwaySeconds more, and an attempt
        // to open its connection (10 s) may hold it up as long; a margin for
        // its clock running against the server's.
        return unacknowledgedMs / 1000 + claimShownAwaySeconds() + 10 + 15;
    }

    KeeperRights keeperRightsMissing(Database& db) const override
    {
        // What the keeper of unfinished saves reads and writes at every
        // save, log-in and log-off, asked as the server judges this login,
        // in one statement: a table's rights only where the schema may be
        // used, and only for a table that is there.
        const QString marks = mapSqlNames(QStringLiteral("RADIOLOGY..tbSaveMarks"), Backend::PostgreSQL);
        const QString cutOffs = mapSqlNames(QStringLiteral("RADIOLOGY..tbSaveMarkCutOffs"), Backend::PostgreSQL);
        const QString schema = marks.section(QLatin1Char('.'), 0, 0);
        // A save writes its mark and reads the count; only the removal of
        // the marks past their horizon (and of a connection's own row as it
        // closes) deletes. The count's triggers call functions as the
        // session's login where they are there: the one that reads a
        // session's start in an UPDATE's condition (a save's mark on its
        // row) and a DELETE's, the one that tells the server's own removal
        // in a DELETE's; and a log-in's removal past the horizon is the
        // server's function.
        struct Wanted {
            QString object;
            QString right;
            bool forRemoval;
        };
        const QList<Wanted> wanted = {
            {marks, QStringLiteral("SELECT"), false},
            {marks, QStringLiteral("INSERT"), false},
            {marks, QStringLiteral("UPDATE"), false},
            {marks, QStringLiteral("DELETE"), true},
            {cutOffs, QStringLiteral("SELECT"), false},
            {mapSqlNames(QStringLiteral("RADIOLOGY..fnSaveMarkSession"), Backend::PostgreSQL) + QStringLiteral("()"),
             QStringLiteral("EXECUTE"), false},
            {forgetFunction(), QStringLiteral("EXECUTE"), true},
            {mapSqlNames(QStringLiteral("RADIOLOGY..fnForgettingMarks"), Backend::PostgreSQL) + QStringLiteral("()"),
             QStringLiteral("EXECUTE"), true},
        };
        QString sql = QStringLiteral("SELECT has_schema_privilege(?, 'USAGE')");
        QVariantList values{schema};
        for (const Wanted& w : wanted) {
            sql +=
                w.right == QLatin1String("EXECUTE")
                    ? QStringLiteral(", CASE WHEN has_schema_privilege(?, 'USAGE') THEN CASE WHEN "
                                     "to_regprocedure(?) IS NOT NULL THEN has_function_privilege(to_regprocedure(?), "
                                     "?) ELSE true END ELSE true END")
                    : QStringLiteral(", CASE WHEN has_schema_privilege(?, 'USAGE') THEN CASE WHEN to_regclass(?) IS "
                                     "NOT NULL THEN has_table_privilege(?, ?) ELSE true END ELSE true END");
            values << schema << w.object << w.object << w.right;
        }
        const Row r = db.query(sql, values).first();
        if (!r.at(0).toBool())
            return {{QStringLiteral("USAGE on the schema %1").arg(schema)}, {}};
        KeeperRights missing;
        for (int i = 0; i < wanted.size(); ++i)
            if (!r.at(i + 1).toBool())
                (wanted[i].forRemoval ? missing.forRemoval : missing.forSaves)
                    << QStringLiteral("%1 on the %2 %3")
                           .arg(wanted[i].right,
                                wanted[i].right == QLatin1String("EXECUTE") ? QStringLiteral("function")
                                                                            : QStringLiteral("table"),
                                wanted[i].object.toLower());
        return missing;
    }

    QString oneAtATimeSql() const override
    {
        return QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(writerLockKey);
    }

    QString drawSql(const QString& counter, bool alone) const override
    {
        // Conditions of equal cost are checked in the order written: the
        // writer lock before the counter's turn, as a save takes them.
        const QString turn = QStringLiteral(" AND pg_advisory_xact_lock(%1, %2) IS NOT NULL")
                                 .arg(counterTurnClass)
                                 .arg(counterTurnKey(counter));
        if (!alone)
            return turn;
        return QStringLiteral(" AND pg_advisory_xact_lock_shared(%1) IS NOT NULL").arg(writerLockKey) + turn;
    }

    QString statement(const QString& mapped) const override
    {
        // The original server compared text without case, LIKE patterns too.
        static const QList<QPair<QString, QString>> words = {{QStringLiteral("LIKE"), QStringLiteral("ILIKE")}};
        return replaceSqlWords(mapped, words);
    }

    QString ddl(const QString& mapped) const override
    {
        static const QList<QPair<QString, QString>> words = {
            {QStringLiteral("IDENTITY"), QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")},
            // Folded text compared in code-point order, as SQLite's NOCASE
            // compares it, whatever the server's locale: both backends sort
            // names alike, and a search by leading letters is a range on
            // that order that the column's index serves.
            {QStringLiteral("CITEXT"), QStringLiteral("public.citext COLLATE \"C\"")},
            {QStringLiteral("DATETIME"), QStringLiteral("timestamp(0) without time zone")},
            {QStringLiteral("MONEY"), QStringLiteral("numeric(18,2)")},
            {QStringLiteral("FLAG"), QStringLiteral("smallint")},
            // SQLite's REAL is eight bytes; PostgreSQL's is four.
            {QStringLiteral("REAL"), QStringLiteral("double precision")},
            {QStringLiteral("BLOB"), QStringLiteral("bytea")},
        };
        return replaceSqlWords(mapped, words);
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
        // Read from the catalogue itself: the standard's view of columns
        // costs the planner some ten milliseconds a question, and a new
        // department's tables ask it hundreds of times.
        const auto [schema, table] = split(qualifiedTable);
        return db.scalar(QStringLiteral(
                             "SELECT count(*) FROM pg_catalog.pg_attribute a"
                             " JOIN pg_catalog.pg_class c ON c.oid = a.attrelid"
                             " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                             " WHERE n.nspname = ? AND c.relname = lower(?) AND c.relkind IN ('r', 'p', 'v', 'f')"
                             " AND a.attname = lower(?) AND a.attnum > 0 AND NOT a.attisdropped"),
                         {schema, table, column})
                   .toInt() > 0;
    }

    QString commandTimeoutSql(int seconds) const override
    {
        return QStringLiteral("SET statement_timeout TO '%1s'").arg(seconds);
    }

    QDateTime serverNow(Database& db) const override
    {
        return db.scalar(QStringLiteral("SELECT ") + serverNowSql()).toDateTime();
    }

    QString serverNowSql() const override { return QStringLiteral("date_trunc('second', LOCALTIMESTAMP)"); }

    // LOCALTIMESTAMP is the time the transaction began.
    bool timeStandsInTransaction() const override { return true; }

    bool holdsTables(Database& db, const DatabaseMapping& m) const override
    {
        return db.scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = ?"), {m.pgSchema})
                   .toInt() > 0;
    }

    QString location(const ConnectionConfig& config, const DatabaseMapping& m) const override
    {
        return QStringLiteral("schema %1 of the %2").arg(m.pgSchema, config.describe());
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
    // A server process's start, in whole microseconds since the epoch.
    static constexpr const char* kStartedUs = "(extract(epoch FROM backend_start) * 1000000)::bigint";

    static QString lock(Writers writers)
    {
        return writers == Writers::Rows ? QStringLiteral("pg_advisory_xact_lock_shared(%1)").arg(writerLockKey)
                                        : QStringLiteral("pg_advisory_xact_lock(%1)").arg(writerLockKey);
    }

    static std::pair<QString, QString> split(const QString& qualifiedTable)
    {
        const QString mapped = mapSqlNames(qualifiedTable, Backend::PostgreSQL);
        const int dot = mapped.indexOf(u'.');
        return {mapped.left(dot).toLower(), mapped.mid(dot + 1)};
    }
};

} // namespace

QStringList postgresCountChangesDdl(const QString& horizonKey, bool sessions, bool forgets)
{
    return PostgresDialect::countChangesDdl(horizonKey, sessions, forgets);
}

QStringList postgresGuardedCountDdl(const QString& horizonKey)
{
    return PostgresDialect::guardedCountDdl(horizonKey);
}

QStringList postgresExemptionByStatementDdl(const QString& horizonKey)
{
    return PostgresDialect::exemptionByStatementDdl(horizonKey);
}

QStringList postgresForgetPastTheLatestDdl(const QString& horizonKey)
{
    return PostgresDialect::forgetPastTheLatestDdl(horizonKey);
}

std::unique_ptr<Dialect> makePostgresDialect()
{
    return std::make_unique<PostgresDialect>();
}

} // namespace talvir::db
