#include "platform/db/database.h"
#include "platform/db/upkeep.h"
#include "platform/base/clock.h"
#include "platform/db/departmentfile.h"
#include "platform/db/procedures.h"
#include "platform/db/saverecords.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <libpq-fe.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <sqlite3.h>
#include <string>
#include <utility>

namespace talvir::db {

namespace {

// A procedure's own whole transaction on PostgreSQL is begun with its first
// statement, in the same round trip (see beginWholeCallFor): its BEGIN waits
// here, for the connection that began it, until that statement goes; a
// statement that cannot take it along sends it alone first. It never
// outlives the statement after it on the same thread, as the whole call runs
// on the thread that called the procedure.
struct PendingBegin {
    const void* connection = nullptr;
    QByteArray sql;
};
thread_local PendingBegin pendingBegin;

bool beginPendingOn(const void* connection)
{
    return pendingBegin.connection == connection && !pendingBegin.sql.isEmpty();
}

// Sends the begin pending on `qt`'s connection alone; false, and `error`,
// where it failed.
bool sendBeginAlone(QSqlDatabase& qt, QSqlError& error)
{
    const QString begin = QString::fromUtf8(std::exchange(pendingBegin, {}).sql);
    QSqlQuery q(qt);
    if (q.exec(begin))
        return true;
    error = q.lastError();
    return false;
}


std::mutex dialectMutex;
std::map<Backend, std::function<std::unique_ptr<Dialect>()>>& dialectFactories()
{
    static std::map<Backend, std::function<std::unique_ptr<Dialect>()>> m;
    return m;
}

std::atomic<int> connectionCounter{0};

// Whether a statement changes rows: its first word is a write's (a write
// inside WITH is not looked for: the procedures write plainly).
bool writesData(const QString& sql)
{
    int i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    static const char* const kWrites[] = {"INSERT", "UPDATE", "DELETE", "REPLACE", "MERGE", "CREATE", "DROP", "ALTER"};
    for (const char* w : kWrites) {
        const QLatin1String word(w);
        if (sql.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The tables of the hospital's other systems whose rows the department's
// programs write too, and who writes them there.
struct OtherSystemTable {
    QLatin1String table;
    QLatin1String writer;
};
constexpr OtherSystemTable kOtherSystemsTables[] = {
    // The cashier side's one counter row: its credit-memo number beside the
    // assessments' number, drawn by the cashier side as by the department.
    {QLatin1String("BILLING..tbAssessmentNum"), QLatin1String("the cashier side")},
    {QLatin1String("BILLING..tbCashAssessment"), QLatin1String("the cashier")},
    {QLatin1String("RADIOLOGY..tbRadioCashCommunication"), QLatin1String("the cashier")},
    {QLatin1String("BILLING..tbPDAFAllocation"), QLatin1String("the assistance fund")},
    {QLatin1String("BILLING..tbPDAFPayment"), QLatin1String("the assistance fund")},
    {QLatin1String("BILLING..tbReceivableOtherInfo"), QLatin1String("billing")},
    {QLatin1String("PATIENT_DATA..tbPatient"), QLatin1String("billing")},
    {QLatin1String("PATIENT_DATA..tbPatient2"), QLatin1String("credit and collections")},
    {QLatin1String("PATIENT_DATA..tbOutPatient"), QLatin1String("billing")},
    {QLatin1String("STATION..tbNurseCommunicationFile"), QLatin1String("the ward")},
    {QLatin1String("STATION..tbNurseLogBook"), QLatin1String("the ward")},
};

} // namespace

namespace {
thread_local int upkeepScopes = 0;
} // namespace

Upkeep::Upkeep()
{
    ++upkeepScopes;
}

Upkeep::~Upkeep()
{
    --upkeepScopes;
}

QString otherSystemOf(const QString& table)
{
    for (const OtherSystemTable& t : kOtherSystemsTables)
        if (table.compare(t.table, Qt::CaseInsensitive) == 0)
            return t.writer;
    return {};
}

QStringList otherSystemsTables()
{
    QStringList tables;
    for (const OtherSystemTable& t : kOtherSystemsTables)
        tables << t.table;
    return tables;
}

QStringList otherSystemsTablesWritten(const QString& sql)
{
    // An UPDATE or a DELETE, also inside a WITH, and an insert that updates
    // the row it meets (ON CONFLICT ... DO UPDATE). A plain INSERT makes a
    // row of its own key, which no other system is writing (billing's first
    // note, which it may be, is inserted before the rows are taken:
    // RowsFirst::insertSql).
    static const QRegularExpression target(
        QStringLiteral("\\b(?:UPDATE|DELETE\\s+FROM)\\s+([\\w.]+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression upsert(QStringLiteral("\\bINSERT\\s+INTO\\s+([\\w.]+)[^;]*\\bDO\\s+UPDATE\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    const auto take = [&](const QString& name) {
        for (const OtherSystemTable& t : kOtherSystemsTables)
            if (name.compare(t.table, Qt::CaseInsensitive) == 0 && !tables.contains(t.table))
                tables << t.table;
    };
    for (auto m = target.globalMatch(sql); m.hasNext();)
        take(m.next().captured(1));
    for (auto m = upsert.globalMatch(sql); m.hasNext();)
        take(m.next().captured(1));
    return tables;
}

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

std::unique_ptr<Dialect> makeDialect(Backend backend)
{
    if (backend == Backend::SQLite)
        return makeSqliteDialect();
    if (backend == Backend::PostgreSQL)
        return makePostgresDialect();
    std::lock_guard lock(dialectMutex);
    auto it = dialectFactories().find(backend);
    if (it == dialectFactories().end())
        throw DbError(QStringLiteral("This program was built without the PostgreSQL backend."));
    return it->second();
}

std::unique_ptr<Database> Database::open(const ConnectionConfig& config, std::shared_ptr<SaveKeeper> keeper)
{
    std::unique_ptr<Dialect> dialect = makeDialect(config.backend);
    const QString name = QStringLiteral("talvir_%1").arg(++connectionCounter);
    std::unique_ptr<Database> db(
        new Database(config, std::move(dialect), name, keeper ? std::move(keeper) : SaveKeeper::program()));
    try {
        db->connect();
    } catch (...) {
        db->close();
        throw;
    }
    return db;
}

void Database::connect()
{
    dialect_->openConnection(qt_, config_, connectionName_);
    // Statements run on the driver's own connection (see Prepared).
    const QVariant handle = qt_.driver()->handle();
    if (config_.backend == Backend::SQLite && handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        sqlite_ = *static_cast<sqlite3* const*>(handle.constData());
    if (config_.backend == Backend::PostgreSQL && handle.isValid() &&
        (qstrcmp(handle.typeName(), "PGconn*") == 0 || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        pg_ = *static_cast<PGconn* const*>(handle.constData());
    const Dialect::Opened opened = dialect_->opened(qt_);
    process_ = opened.process;
    sessionKey_ = opened.sessionKey;
    sessionKeyAsked_ = opened.process.known(); // the opening's statement asked for it
    serverForgets_ = opened.serverForgets;
    if (opened.marks)
        marksTable_ = opened.marks;
    if (opened.markOwners)
        markOwners_ = opened.markOwners;
    if (opened.markTold)
        markTold_ = opened.markTold;
    if (opened.markCutOffs)
        markCutOffs_ = opened.markCutOffs;
}

bool Database::serverEndedConnection()
{
    if (reopen_)
        return true;
    if (!pg_)
        return false;
    // A server process that ended while the connection was idle (the server
    // restarted, or an administrator ended it) left its last message and
    // the end of the stream on the socket: reading what waits there, which
    // costs no round trip, tells the connection it is gone before a
    // statement is sent on it.
    if (PQstatus(pg_) == CONNECTION_OK && !PQisBusy(pg_)) {
        pollfd waiting{PQsocket(pg_), POLLIN, 0};
        for (int i = 0; i < 4 && ::poll(&waiting, 1, 0) > 0 && PQconsumeInput(pg_) == 1; ++i) {
        }
    }
    reopen_ = PQstatus(pg_) == CONNECTION_BAD;
    return reopen_;
}

void Database::reopenIfEnded()
{
    if (!serverEndedConnection())
        return;
    if (depth_ > 0)
        throw ConnectionLostError(QStringLiteral("The connection to the database server ended during the save; the "
                                                 "server undid the whole of it."));
    // The statements prepared were the ended server process's, and so were
    // its settings: the connection is opened as open() opens it, and what
    // the session set on it since is set again. Who acts is the
    // workstation's and stays, and so do the identities proved here: a
    // password or a finger was checked at this workstation for a change that
    // a screen still holds, and they end as that change or screen ends.
    statements_.clear();
    memo_.clear();
    transactionMemo_.clear();
    sqlite_ = nullptr;
    pg_ = nullptr;
    if (qt_.isValid())
        qt_.close();
    qt_ = QSqlDatabase();
    removeQtConnection(connectionName_);
    // While the server cannot be reached this throws, and the next
    // statement tries again.
    connect();
    reopen_ = false;
    // The row the ended session marked is no longer this connection's own:
    // the server counts a change of another session's mark (an UPDATE of it
    // would tell the saves in doubt of its day "cannot tell"). The later
    // saves mark a row of their own; that one goes past its horizon.
    if (markedRow_) {
        station_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        markedRow_ = false;
    }
    if (commandTimeout_ > 0)
        setCommandTimeout(commandTimeout_);
    // The claims of tellings that the ended session held are the program's,
    // not the session's: taken again at once.
    if (keeper_)
        keeper_->reopened(*this);
}

bool Database::lostConnection(const QSqlError& error)
{
    if (!pg_)
        return false;
    return classify(backend(), error) == DbErrorKind::ConnectionLost || PQstatus(pg_) == CONNECTION_BAD;
}

QString Database::serverKey() const
{
    if (config_.backend == Backend::SQLite)
        return QStringLiteral("sqlite|%1").arg(QDir::cleanPath(config_.dataDir));
    return QStringLiteral("postgresql|%1|%2|%3").arg(config_.host).arg(config_.port).arg(config_.database);
}

bool Database::marksTable()
{
    if (!marksTable_) {
        marksTable_ = dialect_->lockAndMarkSql(Writers::OneAtATime, false).isEmpty()
                          ? false
                          : tableExists(QStringLiteral("RADIOLOGY..tbSaveMarks"));
        markOwners_.reset();
        markTold_.reset();
        markCutOffs_.reset();
    }
    if (*marksTable_ && !markOwners_)
        markOwners_ = columnExists(QStringLiteral("RADIOLOGY..tbSaveMarks"), QStringLiteral("Workstation"));
    if (*marksTable_ && !markTold_)
        markTold_ = columnExists(QStringLiteral("RADIOLOGY..tbSaveMarks"), QStringLiteral("Told"));
    if (*marksTable_ && !markCutOffs_)
        markCutOffs_ = tableExists(QStringLiteral("RADIOLOGY..tbSaveMarkCutOffs")) && dialect_->removalsCounted(*this);
    if (*marksTable_ && *markOwners_ && !sessionKeyAsked_) {
        sessionKey_ = dialect_->drawSessionKey(*this);
        sessionKeyAsked_ = true;
    }
    return *marksTable_;
}

SaveOf Database::currentSave() const
{
    SaveOf of = saveOf_;
    if (of.what.isEmpty())
        of.what = describeSave();
    return of;
}

void Database::refuseRowsNotTakenFirst(const Prepared& p) const
{
    for (const QString& table : p.othersWritten) {
        const bool taken = std::any_of(takenFirst_.cbegin(), takenFirst_.cend(), [&](const QString& t) {
            return t.compare(table, Qt::CaseInsensitive) == 0;
        });
        // Written without its rows taken first, it would wait for the other
        // system under the department's writer lock (every other save
        // behind it) or in the server unseen, and the clerk told nothing.
        if (!taken)
            throw DbError(QStringLiteral("The program wrote %1, rows %2 writes too, in a transaction that did not take "
                                         "them first; nothing of it was written [%3]")
                              .arg(table, otherSystemOf(table), p.mapped.simplified()));
    }
}

void Database::transactionEnded()
{
    depth_ = 0;
    if (pendingBegin.connection == this)
        pendingBegin = {};
    takenFirst_.clear();
    transactionMemo_.clear();
    memoAtSavepoint_.clear();
    transactionMark_.clear();
    changeEnded();
}

void Database::settleLostCommit(const QString& technical)
{
    const QString mark = transactionMark_;
    const SaveOf of = transactionSave_;
    const bool side = transactionSide_;
    transactionEnded();
    // The connection is gone: it is opened again now, to ask.
    reopen_ = true;
    if (side)
        throw CommitOutcomeUnknownError(technical, CommitOutcomeUnknownError::Asked::NothingTyped);
    if (mark.isEmpty())
        throw CommitOutcomeUnknownError(technical, CommitOutcomeUnknownError::Asked::Never);
    PendingSave save;
    save.server = serverKey();
    save.station = station_;
    save.mark = mark;
    save.process = transactionProcess_;
    save.what = of.what;
    save.entry = of.entry;
    save.user = actingUser_;
    save.at = Clock::now();
    save.serverAt = transactionMarkedAt_;
    save.removalsSeen = transactionRemovalsSeen_;
    nameThisProgram(save);
    try {
        keeper_->commitLost(*this, std::move(save), technical);
    } catch (const CommitOutcomeUnknownError& e) {
        // The save is kept, judged by its mark: the connection's later saves
        // mark a row of their own, so that its mark stays for as long as
        // it may be asked about (see savekeeper.h).
        if (e.asked() == CommitOutcomeUnknownError::Asked::Later ||
            e.asked() == CommitOutcomeUnknownError::Asked::LaterNotKept) {
            station_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
            markedRow_ = false;
        }
        throw;
    }
}

namespace {
std::mutex qtConnectionsMutex;
} // namespace

QSqlDatabase addQtConnection(const QString& driver, const QString& name)
{
    std::lock_guard lock(qtConnectionsMutex);
    return QSqlDatabase::addDatabase(driver, name);
}

void removeQtConnection(const QString& name)
{
    std::lock_guard lock(qtConnectionsMutex);
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
}

Database::Database(ConnectionConfig config, std::unique_ptr<Dialect> dialect, QString connectionName,
                   std::shared_ptr<SaveKeeper> keeper)
    : config_(std::move(config)), dialect_(std::move(dialect)), connectionName_(std::move(connectionName)),
      station_(QUuid::createUuid().toString(QUuid::WithoutBraces)), keeper_(std::move(keeper))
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
    if (keeper_)
        keeper_->closing(*this);
    // The connection's row of the saves' marks goes with it (a save in doubt
    // left its mark on a row the connection no longer uses); never a
    // reopening for it.
    if (markedRow_ && depth_ == 0 && pg_ && !reopen_ && PQstatus(pg_) == CONNECTION_OK) {
        try {
            exec(QStringLiteral("DELETE FROM RADIOLOGY..tbSaveMarks WHERE Station = ?"), {station_});
        } catch (const DbError&) {
        }
    }
    markedRow_ = false;
    reopen_ = false;
    statements_.clear(); // finalized before the connection closes
    sqlite_ = nullptr;
    pg_ = nullptr;
    memo_.clear();
    if (qt_.isValid()) {
        if (depth_ > 0 && !beginPendingOn(this) && qt_.isOpen()) {
            QSqlQuery q(qt_);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        if (qt_.isOpen())
            dialect_->beforeClose(qt_);
        qt_.close();
    }
    depth_ = 0;
    rowsOnly_ = false;
    failsWholeAround_.clear();
    memoAtSavepoint_.clear();
    transactionMark_.clear();
    qt_ = QSqlDatabase();
    removeQtConnection(connectionName_);
}

void Database::raise(const QSqlError& error, const QString& technical) const
{
    // A failure that ended the server's connection: the next statement
    // outside a transaction opens it again, whatever state the ended one
    // was left in (a round of statements cut short).
    if (pg_ && classify(backend(), error) == DbErrorKind::ConnectionLost)
        reopen_ = true;
    // A commit refused because the file is no longer the department's
    // reads as a constraint to the driver; any failure then is told as what
    // it is.
    dialect_->refuseIfFileGone(qt_);
    throwError(backend(), error, technical, dialect_->location(config_, DatabaseMapping{}));
}

QString Database::mapSql(const QString& sql) const
{
    return dialect_->statement(mapSqlNames(sql, config_.backend));
}

namespace {

// Whether a value binds as NULL: an invalid one, or a null text, byte array,
// date or time (Qt's drivers bound these as NULL, and callers rely on it).
bool bindsAsNull(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate:
        return !static_cast<const QDate*>(v.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime*>(v.constData())->isValid();
    default:
        return false;
    }
}

// A failure as Qt's PostgreSQL driver reported it: the server's message
// with its SQLSTATE, the SQLSTATE as the native code.
QSqlError postgresError(PGconn* conn, const PGresult* r, const QString& what)
{
    QString text = QString::fromUtf8(PQerrorMessage(conn));
    QString code;
    if (r) {
        code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        text += QStringLiteral("(%1)").arg(code);
    }
    return QSqlError(QStringLiteral("QPSQL: ") + what, text, QSqlError::StatementError, code);
}

// A value as text for the server, which reads it as the statement's
// parameter type (as it read the literals Qt's driver wrote).
QByteArray postgresText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->toUtf8();
    case QMetaType::QByteArray:
        return "\\x" + static_cast<const QByteArray*>(v.constData())->toHex();
    case QMetaType::Bool:
        return v.toBool() ? "TRUE" : "FALSE";
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (qIsNaN(d))
            return "NaN";
        if (qIsInf(d))
            return d < 0 ? "-Infinity" : "Infinity";
        return v.toString().toUtf8();
    }
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toUtf8();
    default:
        return v.toString().toUtf8();
    }
}

// The type a column of a server type reads as, as Qt's driver read it.
QMetaType postgresType(Oid type)
{
    switch (type) {
    case 16: // bool
        return QMetaType::fromType<bool>();
    case 20: // int8
        return QMetaType::fromType<qlonglong>();
    case 21: // int2
    case 23: // int4
    case 24: // regproc
    case 26: // oid
    case 28: // xid
    case 29: // cid
        return QMetaType::fromType<int>();
    case 700:  // float4
    case 701:  // float8
    case 1700: // numeric
        return QMetaType::fromType<double>();
    case 702:  // abstime
    case 703:  // reltime
    case 1082: // date
        return QMetaType::fromType<QDate>();
    case 1083: // time
    case 1266: // timetz
        return QMetaType::fromType<QTime>();
    case 1114: // timestamp
    case 1184: // timestamptz
        return QMetaType::fromType<QDateTime>();
    case 17: // bytea
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// The texts of a statement's columns, row after row. A column often holds
// the same text as in the row before (the slip, patient, type and section of
// a slip's lines): the row then shares the text made for the row before
// instead of making it again, and a large answer holds a fraction of the
// texts it read.
class RepeatedTexts {
  public:
    explicit RepeatedTexts(int columns) : last_(size_t(columns)) {}
    const QString& text(int column, const char* utf8, int size)
    {
        Last& last = last_[size_t(column)];
        if (!last.read || last.bytes.size() != size_t(size) ||
            (size > 0 && std::memcmp(last.bytes.data(), utf8, size_t(size)) != 0)) {
            last.bytes.assign(utf8, size_t(size));
            last.text = QString::fromUtf8(utf8, size);
            last.read = true;
        }
        return last.text;
    }

  private:
    struct Last {
        std::string bytes;
        QString text;
        bool read = false;
    };
    std::vector<Last> last_;
};

QVariant postgresValue(const PGresult* r, int row, int column, QMetaType type)
{
    if (PQgetisnull(r, row, column))
        return QVariant(type, nullptr);
    const char* val = PQgetvalue(r, row, column);
    const int length = PQgetlength(r, row, column);
    switch (type.id()) {
    case QMetaType::Bool:
        return QVariant(val[0] == 't');
    case QMetaType::QString:
        return QString::fromUtf8(val, length);
    case QMetaType::LongLong: {
        // Whole numbers of eight bytes: unsigned unless negative, as Qt's driver gave them.
        const QByteArray text = QByteArray::fromRawData(val, length);
        return val[0] == '-' ? QVariant(text.toLongLong()) : QVariant(text.toULongLong());
    }
    case QMetaType::Int:
        return QVariant(atoi(val));
    case QMetaType::Double: {
        bool ok = false;
        double d = QByteArray::fromRawData(val, length).toDouble(&ok);
        if (!ok) {
            if (qstricmp(val, "NaN") == 0)
                d = qQNaN();
            else if (qstricmp(val, "Infinity") == 0)
                d = qInf();
            else if (qstricmp(val, "-Infinity") == 0)
                d = -qInf();
            else
                return QVariant();
        }
        return QVariant(d);
    }
    case QMetaType::QDate: {
        // A value the server holds that is no calendar date the program
        // can take (infinity, a year past 9999, a date BC) comes as the
        // server's text, as SQLite gives a text it cannot read: a reader
        // sees what is written, never an empty date. The ISO reader takes
        // the year, month and day alone and would read "2026-12-16 BC" as
        // the same day AD: a date is its ten characters and nothing after.
        const QString written = QString::fromLatin1(val, length);
        const QDate d = written.size() == 10 ? QDate::fromString(written, Qt::ISODate) : QDate();
        return d.isValid() ? QVariant(d) : QVariant(written);
    }
    case QMetaType::QTime:
        return QVariant(QTime::fromString(QString::fromLatin1(val, length), Qt::ISODate));
    case QMetaType::QDateTime: {
        // Local time; a time with a zone is converted to local time. One
        // the program cannot take comes as the server's text, as a date.
        const QString written = QString::fromLatin1(val, length);
        const QDateTime t = QDateTime::fromString(written, Qt::ISODate);
        if (!t.isValid())
            return QVariant(written);
        return QVariant(t.timeSpec() == Qt::LocalTime ? t : t.toLocalTime());
    }
    case QMetaType::QByteArray: {
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(val), &size);
        const QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return QVariant(out);
    }
    default:
        return QVariant();
    }
}

} // namespace

void Database::SqliteStatementDeleter::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

Database::Prepared& Database::prepare(const QString& sql)
{
    auto it = statements_.find(sql);
    if (it != statements_.end())
        return it->second;
    if (!isOpen())
        throw ConnectionLostError(QStringLiteral("Operation is not allowed when the object is closed."));
    Prepared p;
    p.mapped = mapSql(sql);
    p.othersWritten = otherSystemsTablesWritten(sql);
    if (sqlite_) {
        const QByteArray text = p.mapped.toUtf8();
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        const int rc = sqlite3_prepare_v2(sqlite_, text.constData(), int(text.size()) + 1, &statement, &tail);
        p.sqlite.reset(statement);
        // The errors Qt's driver gave, so that callers see the same.
        if (rc != SQLITE_OK) {
            const QSqlError error(QStringLiteral("Unable to execute statement"),
                                  QString::fromUtf8(sqlite3_errmsg(sqlite_)), QSqlError::StatementError,
                                  QString::number(rc));
            raise(error, QStringLiteral("%1 [%2]").arg(driverText(error), p.mapped.simplified()));
        }
        if (tail && !QByteArray(tail).trimmed().isEmpty()) {
            const QSqlError error(QStringLiteral("Unable to execute multiple statements at a time"),
                                  QString::fromUtf8(sqlite3_errmsg(sqlite_)), QSqlError::StatementError,
                                  QString::number(SQLITE_MISUSE));
            raise(error, QStringLiteral("%1 [%2]").arg(driverText(error), p.mapped.simplified()));
        }
        // Column names without double quotes, as Qt's driver gave them.
        const int count = sqlite3_column_count(statement);
        QStringList names;
        names.reserve(count);
        for (int i = 0; i < count; ++i)
            names << QString::fromUtf8(sqlite3_column_name(statement, i)).remove(u'"');
        p.columns = std::make_shared<const Columns>(names);
    } else if (pg_) {
        // Placeholders numbered; the values' types are the server's to
        // infer, as they were when Qt's driver prepared the statement.
        p.pgName = "talvir_" + QByteArray::number(++pgStatements_);
        const QByteArray text = numberPlaceholders(p.mapped).toUtf8();
        PGresult* r = PQprepare(pg_, p.pgName.constData(), text.constData(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const QSqlError error = ok ? QSqlError() : postgresError(pg_, r, QStringLiteral("Unable to prepare statement"));
        PQclear(r);
        if (!ok)
            raise(error, QStringLiteral("%1 [%2]").arg(driverText(error), p.mapped.simplified()));
    } else {
        p.query = std::make_unique<QSqlQuery>(qt_);
        p.query->setForwardOnly(true);
        if (!p.query->prepare(p.mapped))
            raise(p.query->lastError(),
                  QStringLiteral("%1 [%2]").arg(driverText(p.query->lastError()), p.mapped.simplified()));
    }
    return statements_.emplace(sql, std::move(p)).first->second;
}

void Database::schemaChanged()
{
    // A table's columns may have changed: every statement is prepared and
    // its columns read afresh ("SELECT *" included).
    if (pg_)
        for (const auto& [sql, p] : statements_)
            if (!p.pgName.isEmpty())
                PQclear(PQexec(pg_, "DEALLOCATE " + p.pgName));
    statements_.clear();
    memo_.clear();
    marksTable_.reset();
    markOwners_.reset();
    markTold_.reset();
    markCutOffs_.reset();
    // A session that drew none (the department had no numbers yet) may draw
    // now; one that drew keeps its number.
    if (!sessionKey_)
        sessionKeyAsked_ = false;
    serverForgets_.reset();
}

bool Database::serverForgetsMarks()
{
    if (dialect_->forgetMarksOnServerSql(QStringLiteral("LOCALTIMESTAMP")).isEmpty())
        return false;
    if (!serverForgets_)
        serverForgets_ = scalar(QStringLiteral("SELECT to_regprocedure(?) IS NOT NULL"),
                                {mapSqlNames(QStringLiteral("RADIOLOGY..fnForgetSaveMarks"), config_.backend) +
                                 QStringLiteral("(timestamp)")})
                             .toBool();
    return *serverForgets_;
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

int Database::run(const QString& sql, const QVariantList& params, std::vector<Row>* rows,
                  std::shared_ptr<const Columns>* columns, int room, bool andCommit)
{
    if (commitWithDrawDone_)
        throw DbError(QStringLiteral("The save ran a statement after its last draw, which committed it [%1]")
                          .arg(sql.simplified()));
    if (!readingOnly_.isEmpty() && writesData(sql))
        throw DbError(
            QStringLiteral("%1 is declared as reading only, yet it writes [%2]").arg(readingOnly_, sql.simplified()));
    if (wholeCall_ == WholeCall::Pending && depth_ == 0)
        beginWholeCallFor(sql);
    if (beginPendingOn(this) && serverEndedConnection()) {
        // Nothing of the transaction has gone to the server yet: it begins
        // on the connection opened again, as a begin sent alone would.
        const int depth = std::exchange(depth_, 0);
        const PendingBegin begin = std::exchange(pendingBegin, {});
        reopenIfEnded();
        depth_ = depth;
        pendingBegin = begin;
    }
    reopenIfEnded();
    Prepared& p = prepare(sql);
    if (!p.othersWritten.isEmpty() && depth_ > 0 && !config_.administrative && upkeepScopes == 0)
        refuseRowsNotTakenFirst(p);
    for (int i = 0; i < params.size(); ++i)
        if (params[i].typeId() == QMetaType::QString && params[i].toString().contains(QChar(u'\0')))
            throw UnstorableTextError(
                QStringLiteral("Value %1 holds a NUL character [%2]").arg(i + 1).arg(p.mapped.simplified()));
    if (observer_)
        observer_(p.mapped, params);
    ++statementsSent_;
    ++roundTrips_;
    const int affected = p.sqlite              ? runSqlite(p, params, rows, room)
                         : !p.pgName.isEmpty() ? runPostgres(p, params, rows, room, andCommit)
                                               : runQt(p, params, rows, room);
    if (columns)
        *columns = p.columns;
    if (lostRound_) {
        // Settled here, where nothing holds the statement any longer: the
        // connection is opened again to ask.
        const LostRound lost = *std::exchange(lostRound_, std::nullopt);
        settleLostCommit(lost.technical);
        if (!lost.answered)
            throw CommittedAnswerLostError(lost.technical);
    }
    return affected < 0 ? 0 : affected;
}

int Database::runSqlite(Prepared& p, const QVariantList& params, std::vector<Row>* rows, int room)
{
    sqlite3_stmt* st = p.sqlite.get();
    // Resets the statement however this ends: no read stays open across a
    // transaction's boundary.
    struct Reset {
        sqlite3_stmt* st;
        ~Reset() { sqlite3_reset(st); }
    } reset{st};
    const auto fail = [&](const QString& what, QSqlError::ErrorType type, int code) {
        const QSqlError error(what, QString::fromUtf8(sqlite3_errmsg(sqlite_)), type, QString::number(code));
        raise(error, QStringLiteral("%1 [%2]").arg(driverText(error), p.mapped.simplified()));
    };
    if (sqlite3_bind_parameter_count(st) != params.size()) {
        const QSqlError error(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError);
        raise(error, QStringLiteral("%1 [%2]").arg(driverText(error), p.mapped.simplified()));
    }
    for (int i = 0; i < params.size(); ++i) {
        const QVariant v = bindable(params[i]);
        int rc;
        if (bindsAsNull(v)) {
            rc = sqlite3_bind_null(st, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::QByteArray: {
                const QByteArray* bytes = static_cast<const QByteArray*>(v.constData());
                rc = sqlite3_bind_blob(st, i + 1, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::Int:
            case QMetaType::Bool:
                rc = sqlite3_bind_int(st, i + 1, v.toInt());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(st, i + 1, v.toDouble());
                break;
            case QMetaType::UInt:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
                break;
            case QMetaType::QDateTime: {
                const QByteArray text = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
                rc = sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QTime: {
                const QByteArray text = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toUtf8();
                rc = sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            fail(QStringLiteral("Unable to bind parameters"), QSqlError::StatementError, rc);
    }
    const int count = int(p.columns->names().size());
    RepeatedTexts texts(rows ? count : 0);
    int rc = sqlite3_step(st);
    while (rc == SQLITE_ROW && rows) {
        QVariantList values;
        values.reserve(count + room);
        for (int i = 0; i < count; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                values.emplace_back(qint64(sqlite3_column_int64(st, i)));
                break;
            case SQLITE_FLOAT:
                values.emplace_back(sqlite3_column_double(st, i));
                break;
            case SQLITE_NULL:
                values.emplace_back(QMetaType::fromType<QString>());
                break;
            case SQLITE_BLOB: {
                const char* blob = static_cast<const char*>(sqlite3_column_blob(st, i));
                values.emplace_back(QByteArray(blob, sqlite3_column_bytes(st, i)));
                break;
            }
            default: {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                values.emplace_back(texts.text(i, text, sqlite3_column_bytes(st, i)));
                break;
            }
            }
        }
        rows->emplace_back(p.columns, std::move(values));
        rc = sqlite3_step(st);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        // A failed step is reported with the code that resetting the
        // statement gives (the specific one). It is the statement's failure
        // (a full disk, a read-only file, a table gone), never a connection
        // lost: a file has no connection to lose. Its code tells which.
        fail(QStringLiteral("Unable to fetch row"), QSqlError::StatementError,
             rc == SQLITE_ERROR || rc == SQLITE_CONSTRAINT ? sqlite3_reset(st) : rc);
    return sqlite3_changes(sqlite_);
}

namespace {

// The pending begin and a prepared statement in one pipeline, one round
// trip. `unsure`: the connection's state is not known after it.
PGresult* beginAndRunPostgres(PGconn* pg, const QByteArray& begin, const QByteArray& statement, int count,
                              const char* const* values, bool& unsure)
{
    // The begin and the statement in one pipeline, one round trip: a begin
    // that fails leaves the statement unrun (the pipeline is aborted), and
    // the statement's failure leaves the transaction open for the caller's
    // rollback, as after a begin of its own.
    const bool sent = PQenterPipelineMode(pg) == 1 &&
                      PQsendQueryParams(pg, begin.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
                      PQsendQueryPrepared(pg, statement.constData(), count, values, nullptr, nullptr, 0) == 1 &&
                      PQpipelineSync(pg) == 1;
    // Each answer is its result, then a null; the sync's comes last.
    const auto next = [pg] {
        PGresult* r = PQgetResult(pg);
        if (r && PQresultStatus(r) != PGRES_PIPELINE_SYNC)
            PQclear(PQgetResult(pg));
        return r;
    };
    PGresult* begun = sent ? next() : nullptr;
    PGresult* ran = sent && begun && PQresultStatus(begun) != PGRES_PIPELINE_SYNC ? next() : nullptr;
    bool synced = false;
    if (ran && PQresultStatus(ran) != PGRES_PIPELINE_SYNC) {
        PGresult* sync = PQgetResult(pg);
        synced = PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        PQclear(sync);
    }
    if (PQpipelineStatus(pg) != PQ_PIPELINE_OFF && (!synced || PQexitPipelineMode(pg) != 1))
        unsure = true; // opened again before it is used
    if (begun && PQresultStatus(begun) != PGRES_COMMAND_OK) {
        // The begin's own failure is the one told (the statement was not run).
        PQclear(ran);
        return begun;
    }
    PQclear(begun);
    return ran;
}

} // namespace

int Database::runPostgres(Prepared& p, const QVariantList& params, std::vector<Row>* rows, int room, bool andCommit)
{
    const int count = int(params.size());
    std::vector<QByteArray> texts(static_cast<size_t>(count));
    std::vector<const char*> values(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        const QVariant v = bindable(params[i]);
        if (!bindsAsNull(v)) {
            texts[size_t(i)] = postgresText(v);
            values[size_t(i)] = texts[size_t(i)].constData();
        }
    }
    struct Clear {
        PGresult* r = nullptr;
        ~Clear() { PQclear(r); }
    } clear, commit;
    // The statement that waits and tells, and the one sent with the commit,
    // go in rounds of their own: a begin waiting for them goes before.
    if ((andCommit || (!waitNotice_.isEmpty() && waitObserver_)) && beginPendingOn(this)) {
        ++statementsSent_;
        ++roundTrips_;
        QSqlError error;
        if (!sendBeginAlone(qt_, error))
            raise(error, QStringLiteral("Could not start a transaction: %1").arg(driverText(error)));
    }
    if (beginPendingOn(this)) {
        bool unsure = false;
        ++statementsSent_;
        clear.r = beginAndRunPostgres(pg_, std::exchange(pendingBegin, {}).sql, p.pgName, count, values.data(), unsure);
        if (unsure)
            reopen_ = true;
    } else if (!andCommit && !waitNotice_.isEmpty() && waitObserver_ &&
        PQsendQueryPrepared(pg_, p.pgName.constData(), count, values.data(), nullptr, nullptr, 0) == 1) {
        // A statement that answers at once unless it waits for a lock: one
        // whose answer has not come after a moment is waiting, and the
        // clerk is told for what while it does.
        constexpr int noticeAfterMs = 100;
        pollfd answer{PQsocket(pg_), POLLIN, 0};
        while (PQisBusy(pg_)) {
            const int ready = ::poll(&answer, 1, waitTold_ ? -1 : noticeAfterMs);
            if (ready == 0) {
                waitTold_ = true;
                waitObserver_(waitNotice_);
                continue;
            }
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0 || PQconsumeInput(pg_) != 1)
                break;
        }
        clear.r = PQgetResult(pg_);
        while (PGresult* more = PQgetResult(pg_))
            PQclear(more);
    } else if (!andCommit) {
        clear.r = PQexecPrepared(pg_, p.pgName.constData(), count, values.data(), nullptr, nullptr, 0);
    } else {
        // The statement and the commit in one pipeline, one round trip: the
        // server commits as soon as the statement ran. A statement that
        // fails leaves the commit undone (the pipeline is aborted) and the
        // transaction open, for the caller's rollback.
        ++statementsSent_;
        bool sent = PQenterPipelineMode(pg_) == 1 &&
                    PQsendQueryPrepared(pg_, p.pgName.constData(), count, values.data(), nullptr, nullptr, 0) == 1 &&
                    PQsendQueryParams(pg_, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
                    PQpipelineSync(pg_) == 1;
        // Each answer is its result, then a null; the sync's comes last.
        const auto next = [this] {
            PGresult* r = PQgetResult(pg_);
            if (r && PQresultStatus(r) != PGRES_PIPELINE_SYNC)
                PQclear(PQgetResult(pg_));
            return r;
        };
        bool synced = false;
        if (sent) {
            clear.r = next();
            commit.r = next();
            PGresult* sync = PQgetResult(pg_);
            synced = PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
            PQclear(sync);
        }
        const bool whole = sent && synced && PQexitPipelineMode(pg_) == 1;
        const ExecStatusType ran = clear.r ? PQresultStatus(clear.r) : PGRES_FATAL_ERROR;
        const bool statementRan = ran == PGRES_TUPLES_OK || ran == PGRES_COMMAND_OK;
        const bool committed = commit.r && PQresultStatus(commit.r) == PGRES_COMMAND_OK;
        if (!whole && !(statementRan && committed)) {
            // The connection ended with the round: the server may have
            // committed before the answer was lost. Nothing is said
            // before it is asked, once this statement is done with (run).
            commitWithDrawDone_ = true;
            lostRound_ = LostRound{
                QStringLiteral("%1 [%2]").arg(QString::fromUtf8(PQerrorMessage(pg_)).trimmed(), p.mapped.simplified()),
                statementRan};
            if (!statementRan)
                return 0;
        } else if (!whole) {
            // The save committed and its answers were read; only the
            // server's "ready" after them was lost with the connection.
            reopen_ = true;
        }
    }
    PGresult* r = clear.r;
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const QSqlError error = postgresError(pg_, r, QStringLiteral("Unable to create query"));
        raise(error, QStringLiteral("%1 [%2]").arg(driverText(error), p.mapped.simplified()));
    }
    if (andCommit && !lostRound_) {
        // The statement ran; a commit that failed has ended the transaction.
        const bool committed = PQresultStatus(commit.r) == PGRES_COMMAND_OK;
        transactionEnded();
        commitWithDrawDone_ = true;
        if (!committed) {
            const QSqlError error = postgresError(pg_, commit.r, QStringLiteral("Unable to commit"));
            raise(error, QStringLiteral("Could not save: %1").arg(driverText(error)));
        }
    }
    if (rows) {
        const int columns = PQnfields(r);
        if (!p.columns) {
            QStringList names;
            names.reserve(columns);
            for (int c = 0; c < columns; ++c)
                names << QString::fromUtf8(PQfname(r, c));
            p.columns = std::make_shared<const Columns>(names);
        }
        std::vector<QMetaType> types(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c)
            types[size_t(c)] = postgresType(PQftype(r, c));
        const int count = PQntuples(r);
        rows->reserve(size_t(count));
        RepeatedTexts texts(columns);
        for (int row = 0; row < count; ++row) {
            QVariantList values;
            values.reserve(columns + room);
            for (int c = 0; c < columns; ++c) {
                if (types[size_t(c)].id() == QMetaType::QString && !PQgetisnull(r, row, c))
                    values.emplace_back(texts.text(c, PQgetvalue(r, row, c), PQgetlength(r, row, c)));
                else
                    values.emplace_back(postgresValue(r, row, c, types[size_t(c)]));
            }
            rows->emplace_back(p.columns, std::move(values));
        }
    }
    return QByteArray(PQcmdTuples(r)).toInt();
}

int Database::runQt(Prepared& p, const QVariantList& params, std::vector<Row>* rows, int room)
{
    QSqlQuery& q = *p.query;
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, bindable(params[i]));
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        q.finish();
        raise(error, QStringLiteral("%1 [%2]").arg(driverText(error), p.mapped.simplified()));
    }
    if (rows) {
        if (!p.columns) {
            const QSqlRecord rec = q.record();
            QStringList names;
            names.reserve(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                names << rec.fieldName(i);
            p.columns = std::make_shared<const Columns>(names);
        }
        const int count = int(p.columns->names().size());
        while (q.next()) {
            QVariantList values;
            values.reserve(count + room);
            for (int i = 0; i < count; ++i)
                values << q.value(i);
            rows->emplace_back(p.columns, std::move(values));
        }
        // A row that failed to arrive ends the statement as a failure, never as a shorter result.
        if (const QSqlError error = q.lastError(); error.isValid()) {
            q.finish();
            raise(error, QStringLiteral("%1 [%2]").arg(driverText(error), p.mapped.simplified()));
        }
    }
    const int affected = q.numRowsAffected();
    q.finish();
    return affected;
}

Result Database::query(const QString& sql, const QVariantList& params)
{
    return query(sql, params, 0);
}

Result Database::query(const QString& sql, const QVariantList& params, int room)
{
    std::vector<Row> rows;
    std::shared_ptr<const Columns> columns;
    const int affected = run(sql, params, &rows, &columns, room);
    return Result(std::move(columns), std::move(rows), affected);
}

int Database::exec(const QString& sql, const QVariantList& params)
{
    return run(sql, params, nullptr, nullptr);
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    const Result r = query(sql, params);
    if (r.empty() || r.first().size() == 0)
        return {};
    return r.first().at(0);
}

void Database::setActingUser(const QString& employeeId)
{
    actingUser_ = employeeId.trimmed();
    // What was proved for one user is not another's.
    for (Proved& p : proofs_)
        p = {};
    transactionMemo_.clear();
}

void Database::prove(Proof proof, const QString& employeeId, std::function<bool()> servesNow)
{
    proofs_[int(proof)] = {employeeId.trimmed(), false, std::move(servesNow)};
}

const QString& Database::proved(Proof proof) const
{
    static const QString nobody;
    const Proved& p = proofs_[int(proof)];
    return !p.servesNow || p.servesNow() ? p.employee : nobody;
}

void Database::changeEnded()
{
    for (Proved& p : proofs_)
        if (p.spent)
            p = {};
}

QVariant Database::transactionMemo(const QString& key, const std::function<QVariant()>& read)
{
    if (depth_ == 0)
        return read();
    auto it = transactionMemo_.find(key);
    if (it != transactionMemo_.end())
        return it->second;
    QVariant value = read();
    if (value.isValid())
        transactionMemo_.emplace(key, value);
    return value;
}

void Database::judge(const QString& procedure, const Need& need, const ProcArgs& args)
{
    if (system_)
        return;
    const Procedures::Guard& guard = Procedures::guard();
    if (!guard)
        throw NoRightError(QStringLiteral("You have no right to run %1: no rights are known here.").arg(procedure));
    guard(*this, procedure, need, args);
}

Result Database::call(const QString& procedure, const QVariantList& args, int rowLimit)
{
    bool rowLocked = false;
    Need declared;
    const Procedure* p = Procedures::find(procedure, &rowLocked, &declared);
    if (!p)
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(procedure));
    const Need need = declared.of(ProcArgs(args));
    // The outermost procedure is judged by what it declares, before it runs
    // and inside the caller's transaction where there is one; what it calls
    // runs under its declaration. Nothing has been written when it refuses.
    // A call outside a transaction is a change of its own: what it proved
    // to the judge is spent when it ends, whether it ran or was refused.
    struct Change {
        Database& d;
        bool own;
        ~Change()
        {
            if (own)
                d.changeEnded();
        }
    } change{*this, procedureDepth_ == 0 && depth_ == 0};
    if (procedureDepth_ == 0 && need.asksTheUser())
        judge(procedure, need, ProcArgs(args, rowLimit));
    struct Running {
        Database& d;
        bool readOnly;
        Running(Database& db, const Need& n, const QString& name) : d(db), readOnly(false)
        {
            ++d.procedureDepth_;
            if (n.kind() == Need::Kind::Reads && d.readingOnly_.isEmpty()) {
                d.readingOnly_ = name;
                readOnly = true;
            }
        }
        ~Running()
        {
            --d.procedureDepth_;
            if (readOnly)
                d.readingOnly_.clear();
        }
    } running(*this, need, procedure);
    // Outside a transaction, a procedure that may write writes in one of
    // its own, begun by its first write (beginWholeCallFor): each statement
    // committed on its own left half a change wherever a later one failed
    // (a lock held past the wait, a connection lost).
    struct WholeCallGuard {
        Database& d;
        bool owns;
        ~WholeCallGuard()
        {
            if (!owns)
                return;
            const bool open = d.wholeCall_ == WholeCall::Open;
            d.wholeCall_ = WholeCall::None;
            if (open && d.depth_ > 0) {
                try {
                    while (d.depth_ > 0)
                        d.rollback();
                } catch (...) {
                }
            }
        }
    } wholeCall{*this, procedureDepth_ == 1 && depth_ == 0 && need.kind() != Need::Kind::Reads};
    if (wholeCall.owns) {
        wholeCall_ = WholeCall::Pending;
        wholeCallWriters_ = rowLocked ? Writers::Rows : Writers::OneAtATime;
    }
    Result r;
    if (depth_ == 0 || (failsWhole_ && rowLocked)) {
        // A row-locked procedure neither catches a failure nor changes how
        // the save shares the department: in a save that any failure ends,
        // it needs no savepoint.
        r = (*p)(*this, ProcArgs(args, rowLimit));
    } else if (failsWhole_ && !rowsOnly_) {
        // In a save that any failure ends and that already runs one at a
        // time, the save's own rollback undoes what a failed procedure wrote:
        // it needs no savepoint. What it calls keeps theirs, as it may catch.
        struct Restore {
            bool& flag;
            bool value;
            ~Restore() { flag = value; }
        } restore{failsWhole_, std::exchange(failsWhole_, false)};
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
    if (wholeCall.owns && wholeCall_ == WholeCall::Open) {
        wholeCall_ = WholeCall::None;
        if (depth_ == 1)
            commit();
    }
    if (rowLimit > 0)
        r.truncate(rowLimit);
    return r;
}

// The next begin on this thread is a procedure's own whole transaction,
// which takes no writer lock (see beginWholeCallFor).
thread_local bool beginsUnlocked = false;

void Database::beginWholeCallFor(const QString& sql)
{
    // Any statement that changes rows or locks them, also inside a WITH:
    // taking a transaction for a statement that only reads costs a begin,
    // missing one that writes loses the change's wholeness.
    static const QRegularExpression changes(QStringLiteral("\\b(INSERT|UPDATE|DELETE|REPLACE|MERGE)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!writesData(sql) && !changes.match(sql).hasMatch())
        return;
    // As such a write was before it was whole: it neither waits for a
    // pending save's outcome nor is refused because of it (a form's opening
    // writes the visit's brief history so), and writes no mark. A screen's
    // save that must be settled by its mark begins its own transaction.
    // Nor does it take the department's writer lock, which such a write
    // never took: one that waits for a row another system holds waits
    // holding nothing the department's saves need. A transaction begun
    // inside it that is one at a time takes the lock from there on.
    const SideWrite side(*this);
    const struct Unlocked {
        Unlocked() { beginsUnlocked = true; }
        ~Unlocked() { beginsUnlocked = false; }
    } unlocked;
    begin(Writers::Rows);
}

void Database::ddl(const QString& sql)
{
    reopenIfEnded();
    schemaChanged();
    const QString text = dialect_->ddl(mapSql(sql));
    QSqlQuery q(qt_);
    if (!q.exec(text))
        raise(q.lastError(), QStringLiteral("%1 [%2]").arg(driverText(q.lastError()), text.simplified()));
}

void Database::createIndex(const QString& table, const QString& name, const QString& columns, bool unique,
                           const QString& where)
{
    reopenIfEnded();
    QSqlQuery q(qt_);
    const QString text = dialect_->createIndexSql(table, name, columns, unique, where);
    if (!q.exec(text))
        raise(q.lastError(), QStringLiteral("%1 [%2]").arg(driverText(q.lastError()), text.simplified()));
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
    reopenIfEnded();
    if (beginPendingOn(this)) {
        ++statementsSent_;
        ++roundTrips_;
        QSqlError error;
        if (!sendBeginAlone(qt_, error))
            raise(error, QStringLiteral("Could not start a transaction: %1").arg(driverText(error)));
    }
    ++statementsSent_;
    ++roundTrips_;
    QSqlQuery q(qt_);
    if (!q.exec(sql))
        raise(q.lastError(), QStringLiteral("%1 [%2]").arg(driverText(q.lastError()), sql));
}

bool Database::lockRowsFirst(const RowsFirst& first, QElapsedTimer& waited, bool& awaitTurn, const QString& withMark,
                             const QVariantList& markValues, std::vector<Row>* marked, qsizetype* markedFrom)
{
    depth_ = 1;
    bool bySave = false;
    qsizetype heldOther = -1; // which of the hospital's other rows are held, if billing's are not
    QElapsedTimer inserting;
    waitTold_ = false;
    try {
        if (awaitTurn && !first.turnSql.isEmpty()) {
            // Nothing is held yet: the wait in the server's queue keeps no
            // other writer out, and the turn comes the moment the save
            // before commits. Past the connection's lock wait it ends as a
            // busy lock, and the clerk is told another save holds it.
            bySave = true;
            run(first.turnSql, first.turnParams, nullptr, nullptr);
            bySave = false;
        }
        awaitTurn = false;
        std::vector<Row> answer;
        {
            // Where the statement inserts a row another system may be
            // inserting (RowsFirst::insertSql), it may wait in the server
            // for the other's commit, holding nothing: told to the clerk
            // once it has waited a moment.
            struct Notice {
                Database& d;
                ~Notice() { d.waitNotice_.clear(); }
            } notice{*this};
            if (!first.insertSql.isEmpty()) {
                waitNotice_ = first.waitingFor;
                inserting.start();
            }
            if (withMark.isEmpty())
                run(first.sql, first.params, &answer, nullptr);
            else
                run(withMark, markValues + first.params, &answer, nullptr);
            if (waitTold_ && inserting.isValid() && !waited.isValid())
                waited = inserting;
        }
        depth_ = 0;
        // Held: every row taken, and the account's turn too where there is
        // one. (A turn another save holds keeps the rows from being taken:
        // c0 may be 0 where the account has none of them, a visit.)
        const bool taken = !answer.empty() && answer.front().at(0).toLongLong() == 0 &&
                           (answer.front().size() < 2 || answer.front().at(1).isNull() || answer.front().at(1).toBool());
        if (taken) {
            if (waited.isValid() && waitObserver_)
                waitObserver_(QString());
            if (!withMark.isEmpty()) {
                *markedFrom = 2 + first.othersWaitingFor.size();
                *marked = std::move(answer);
            }
            return true;
        }
        // A row skipped: another's transaction holds it. Held by another
        // save of the account where that save has the account's turn.
        bySave = !answer.empty() && answer.front().size() > 1 && !answer.front().at(1).isNull() &&
                 !answer.front().at(1).toBool();
        // The hospital's other rows named only where billing's are all taken.
        if (!bySave && !answer.empty()) {
            const Row& r = answer.front();
            qint64 othersShort = 0;
            for (qsizetype g = 0; g < first.othersWaitingFor.size() && g + 2 < r.size(); ++g) {
                othersShort += r.at(g + 2).toLongLong();
                if (heldOther < 0 && r.at(g + 2).toLongLong() > 0)
                    heldOther = g;
            }
            if (othersShort != r.at(0).toLongLong())
                heldOther = -1;
        }
    } catch (const BusyError&) {
        // Another's transaction holds one of the rows: this one lets go of
        // whatever it took and waits, holding nothing.
    } catch (...) {
        if (!serverEndedConnection()) {
            QSqlQuery r(qt_);
            r.exec(QStringLiteral("ROLLBACK"));
        }
        transactionEnded();
        throw;
    }
    {
        ++statementsSent_;
        ++roundTrips_;
        QSqlQuery r(qt_);
        r.exec(QStringLiteral("ROLLBACK"));
    }
    transactionEnded();
    // A wait in the server for the other's insert counts from its start.
    if (!waited.isValid())
        waited = waitTold_ && inserting.isValid() ? inserting : QElapsedTimer();
    if (!waited.isValid())
        waited.start();
    const bool saveWords = bySave && !first.waitingForSave.isEmpty();
    if (waited.elapsed() >= config_.lockWaitMs) {
        if (waitObserver_)
            waitObserver_(QString());
        throw RowsHeldError(QStringLiteral("The rows a save locks first stayed held by another transaction."),
                            saveWords      ? first.heldAdviceSave
                            : heldOther >= 0 ? first.othersHeldAdvice.at(heldOther)
                                             : first.heldAdvice);
    }
    if (waitObserver_)
        waitObserver_(saveWords      ? first.waitingForSave
                      : heldOther >= 0 ? first.othersWaitingFor.at(heldOther)
                                       : first.waitingFor);
    if (bySave && !first.turnSql.isEmpty()) {
        // Another save of the account: the next try queues for its turn.
        awaitTurn = true;
        return false;
    }
    // Short enough that the save follows the bill's commit closely, long
    // enough that a wait of seconds costs the server little. Another save
    // of the account holds it for a save's time: the next try comes sooner.
    QThread::msleep(saveWords ? 10 : 50);
    return false;
}

void Database::begin(Writers writers, Failures failures, const RowsFirst* first)
{
    if (commitWithDrawDone_)
        throw DbError(QStringLiteral("The save began a transaction after its last draw, which committed it."));
    reopenIfEnded();
    // The transaction of a procedure called outside one (see call): begun
    // by its first write, or by its own first transaction, whose commit then
    // waits for the procedure's return. Not pending while it begins: what
    // the begin itself writes (the keeper's notes, the mark) is not the
    // procedure's.
    struct WholeCallBegins {
        Database& d;
        bool begins;
        bool begun = false;
        ~WholeCallBegins()
        {
            if (begins)
                d.wholeCall_ = begun ? WholeCall::Open : WholeCall::Pending;
        }
    } wholeCallBegins{*this, depth_ == 0 && wholeCall_ == WholeCall::Pending};
    if (wholeCallBegins.begins)
        wholeCall_ = WholeCall::None;
    bool retriedBegin = false;
    if (depth_ == 0) {
        // A save whose commit lost its answer may be written or not: a
        // save now might write the same again (SideWrites write nothing a
        // user entered, and do not wait for it).
        if (sideWrites_ == 0)
            keeper_->beforeSave(*this, currentSave());
        transactionSave_ = currentSave();
        transactionSide_ = sideWrites_ > 0;
        transactionProcess_ = process_;
        transactionMark_.clear();
        transactionMarkedAt_ = QDateTime();
        transactionRemovalsSeen_ = -1;
        // Where a commit's answer can be lost, the begin's lock writes the
        // save's mark as well, in the same round trip. A SideWrite writes
        // none: it may run while a save of this connection is pending, whose
        // mark it would replace (then that save, written, would be told not
        // written), and what it writes is never entered again.
        const QString lockAndMark =
            sideWrites_ == 0 && marksTable() ? dialect_->lockAndMarkSql(writers, *markOwners_, markCutOffs_.value_or(false),
                                                                        sessionKey_.has_value())
                                             : QString();
        QStringList statements = dialect_->beginSql(writers);
        if (!lockAndMark.isEmpty() || (beginsUnlocked && statements.size() > 1))
            statements.removeLast();
        // A procedure's own whole transaction begins with the statement that
        // made it begin, sent with it in one round trip (runPostgres).
        if (pg_ && beginsUnlocked && lockAndMark.isEmpty() && !first && statements.size() == 1)
            pendingBegin = {this, statements.takeFirst().toUtf8()};
        // The mark's values; where the save takes rows first, the rows, the
        // writer lock and the mark go in one statement (one round trip less
        // while the save holds its account's turn).
        const QString mark = lockAndMark.isEmpty() ? QString() : QUuid::createUuid().toString(QUuid::WithoutBraces);
        QVariantList markValues;
        if (!lockAndMark.isEmpty()) {
            markValues = {station_, mark};
            if (*markOwners_) {
                if (!workstation_)
                    workstation_ = thisWorkstation();
                markValues << (workstation_->isEmpty() ? QVariant(QMetaType::fromType<QString>()) : *workstation_)
                           << process_.pid << process_.startedUs;
                if (sessionKey_)
                    markValues << *sessionKey_;
            }
        }
        const QString rowsAndMark =
            !lockAndMark.isEmpty() && first && !first->ctes.isEmpty()
                ? dialect_->rowsLockAndMarkSql(writers, *markOwners_, markCutOffs_.value_or(false), first->ctes,
                                               first->columns, sessionKey_.has_value())
                : QString();
        std::vector<Row> marked;
        qsizetype markedFrom = -1;
        QElapsedTimer waited;
        bool awaitTurn = false;
        for (qsizetype i = 0; i < statements.size(); ++i) {
            ++statementsSent_;
            ++roundTrips_;
            QSqlQuery q(qt_);
            if (!q.exec(statements[i])) {
                const QSqlError error = q.lastError();
                // The server ended the connection a moment before the save
                // began (after the look for it above): its first statement
                // opened nothing there, so the connection is opened again and
                // the save begun on it, as any statement outside a save is.
                if (i == 0 && !retriedBegin && lostConnection(error)) {
                    retriedBegin = true;
                    reopen_ = true;
                    reopenIfEnded();
                    i = -1;
                    continue;
                }
                // A begin that started but failed to take its lock leaves nothing open.
                QSqlQuery r(qt_);
                r.exec(QStringLiteral("ROLLBACK"));
                raise(error, QStringLiteral("Could not start a transaction: %1").arg(driverText(error)));
            }
            // The rows first, then the writer lock: see RowsFirst.
            if (i == 0 && first && !first->sql.isEmpty() &&
                !lockRowsFirst(*first, waited, awaitTurn, rowsAndMark, markValues, &marked, &markedFrom))
                i = -1;
        }
        if (!lockAndMark.isEmpty()) {
            // Inside the transaction just begun: a connection lost here is
            // not opened again under it.
            depth_ = 1;
            try {
                if (markedFrom < 0) {
                    run(lockAndMark, markValues, &marked, nullptr);
                    markedFrom = 0;
                }
                const qsizetype at = markedFrom;
                transactionMarkedAt_ = marked.empty() ? QDateTime() : marked.front().at(at + 1).toDateTime();
                if (!marked.empty() && marked.front().size() > at + 2)
                    transactionRemovalsSeen_ =
                        marked.front().at(at + 2).isNull() ? 0 : marked.front().at(at + 2).toLongLong();
            } catch (...) {
                if (!serverEndedConnection()) {
                    QSqlQuery r(qt_);
                    r.exec(QStringLiteral("ROLLBACK"));
                }
                transactionEnded();
                throw;
            }
            depth_ = 0;
            transactionMark_ = mark;
            markedRow_ = true;
        }
        rowsOnly_ = writers == Writers::Rows;
        // Set once begun: a try that found the rows held ended its
        // transaction and this with it.
        takenFirst_ = first ? first->tables : QStringList();
        failsWhole_ = failures == Failures::FailTheSave;
        failsWholeAround_.clear();
        memoAtSavepoint_.clear();
        oneAtATimeLevel_ = 0;
        transactionNow_ = QDateTime();
        // The server's clock stands still in a transaction: the save's time
        // is its mark's, to the second, and costs no round trip more while
        // the save holds its account's turn and its counters.
        if (transactionMarkedAt_.isValid() && dialect_->timeStandsInTransaction() && !Clock::isFixed()) {
            const QTime t = transactionMarkedAt_.time();
            transactionNow_ = transactionMarkedAt_;
            transactionNow_.setTime(QTime(t.hour(), t.minute(), t.second()));
        }
        transactionMemo_.clear();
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
        // A level that any failure ends is undone whole by its savepoint.
        failsWholeAround_.push_back(failsWhole_);
        // What the level marks in the memo (a paid line stamped) goes with
        // it when it is undone.
        memoAtSavepoint_.push_back(transactionMemo_);
        if (failures == Failures::FailTheSave)
            failsWhole_ = true;
    }
    ++depth_;
    wholeCallBegins.begun = true;
}

void Database::commit()
{
    if (depth_ <= 0)
        throw DbError(QStringLiteral("No transaction is active."));
    // A procedure's own transaction, called outside one, commits as the
    // procedure returns: what it runs after its commit is a part of it.
    if (depth_ == 1 && wholeCall_ == WholeCall::Open && procedureDepth_ > 0)
        return;
    if (depth_ == 1 && beginPendingOn(this)) {
        // Nothing of it went to the server: there is nothing to commit.
        transactionEnded();
        return;
    }
    reopenIfEnded();
    if (depth_ == 1) {
        ++statementsSent_;
        ++roundTrips_;
        QSqlError error;
        {
            QSqlQuery q(qt_);
            if (q.exec(QStringLiteral("COMMIT"))) {
                transactionEnded();
                return;
            }
            error = q.lastError();
        }
        if (lostConnection(error)) {
            // The server may have committed before the connection ended.
            settleLostCommit(QStringLiteral("Could not save: %1").arg(driverText(error)));
            return;
        }
        QSqlQuery r(qt_);
        r.exec(QStringLiteral("ROLLBACK"));
        transactionEnded();
        raise(error, QStringLiteral("Could not save: %1").arg(driverText(error)));
    }
    execUnprepared(QStringLiteral("RELEASE SAVEPOINT talvir_sp%1").arg(depth_ - 1));
    // The lock taken in this level passes to the level around it.
    if (oneAtATimeLevel_ == depth_)
        --oneAtATimeLevel_;
    failsWhole_ = failsWholeAround_.back();
    failsWholeAround_.pop_back();
    memoAtSavepoint_.pop_back();
    --depth_;
}

void Database::rollback()
{
    if (depth_ <= 0)
        return;
    // A connection the server ended took the whole transaction with it:
    // each level is only unwound here, so that the next statement outside
    // the transaction may open the connection again.
    if (depth_ == 1) {
        if (!beginPendingOn(this) && !serverEndedConnection()) {
            ++statementsSent_;
            ++roundTrips_;
            QSqlQuery q(qt_);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        transactionEnded();
        // A procedure that goes on after its transaction was undone writes
        // whole again from its next write.
        if (wholeCall_ == WholeCall::Open)
            wholeCall_ = WholeCall::Pending;
        return;
    } else {
        try {
            if (!serverEndedConnection()) {
                execUnprepared(QStringLiteral("ROLLBACK TO SAVEPOINT talvir_sp%1").arg(depth_ - 1));
                execUnprepared(QStringLiteral("RELEASE SAVEPOINT talvir_sp%1").arg(depth_ - 1));
            }
        } catch (const DbError&) {
            if (!serverEndedConnection())
                throw;
        }
        // Undoing the level that took the lock gives the lock back.
        if (oneAtATimeLevel_ == depth_) {
            rowsOnly_ = true;
            oneAtATimeLevel_ = 0;
        }
        failsWhole_ = failsWholeAround_.back();
        failsWholeAround_.pop_back();
        transactionMemo_ = std::move(memoAtSavepoint_.back());
        memoAtSavepoint_.pop_back();
    }
    --depth_;
}

qint64 Database::nextNumber(const QString& counter, const std::function<qint64(Database&)>& seed)
{
    return nextNumbers(counter, 1, seed);
}

qint64 Database::nextNumbers(const QString& counter, int count, const std::function<qint64(Database&)>& seed)
{
    if (count < 1)
        throw DbError(QStringLiteral("Counter %1: %2 numbers cannot be drawn.").arg(counter).arg(count));
    // The counter's row is locked by the update that reads it, and a new
    // counter's row is made at most once: draws of other counters, and other
    // such saves, need not wait. Inside a save the row stays locked until
    // the save commits, so a save draws as late as it can, and the draw
    // takes no savepoint of its own (one statement fails whole, and a draw
    // that failed fails the save).
    static const QString update =
        QStringLiteral("UPDATE RADIOLOGY..tbCounters SET Value = Value + ? WHERE CounterName = ?%1 RETURNING Value");
    Result r = draw(counter, update, {count, counter});
    if (r.empty()) {
        Transaction tx(*this, Writers::Rows);
        const qint64 start = seed ? seed(*this) : 0;
        exec(QStringLiteral("INSERT INTO RADIOLOGY..tbCounters (CounterName, Value) VALUES (?, ?) "
                            "ON CONFLICT (CounterName) DO NOTHING"),
             {counter, start});
        r = draw(counter, update, {count, counter});
        if (r.empty())
            throw DbError(QStringLiteral("Counter %1 could not be created.").arg(counter));
        tx.commit();
    }
    return r.first().toLongLong(QStringLiteral("Value")) - count + 1;
}

Result Database::draw(const QString& counter, const QString& sql, const QVariantList& params)
{
    // A procedure's draw outside a transaction is a part of its change.
    if (wholeCall_ == WholeCall::Pending && depth_ == 0)
        beginWholeCallFor(sql);
    return draw(sql.arg(dialect_->drawSql(counter, depth_ == 0)), params);
}

Result Database::draw(const QString& sql, const QVariantList& params)
{
    std::vector<Row> rows;
    std::shared_ptr<const Columns> columns;
    // The save's own level only: a draw inside a savepoint cannot end the save.
    const bool andCommit = commitWithDrawAsked_ && depth_ == 1;
    if (andCommit)
        commitWithDrawAsked_ = false;
    const int affected = run(sql, params, &rows, &columns, 0, andCommit);
    return Result(std::move(columns), std::move(rows), affected);
}

void Database::commitWith(const std::function<void()>& write)
{
    if (depth_ != 1 || !pg_ || wholeCall_ == WholeCall::Open) {
        write();
        commit();
        return;
    }
    struct Asked {
        Database& d;
        ~Asked() { d.commitWithDrawAsked_ = d.commitWithDrawDone_ = false; }
    } asked{*this};
    commitWithDrawAsked_ = true;
    write();
    if (!commitWithDrawDone_) {
        commitWithDrawAsked_ = false;
        commit();
    }
}

void Database::setCommandTimeout(int seconds)
{
    commandTimeout_ = seconds;
    const QString sql = dialect_->commandTimeoutSql(seconds);
    if (!sql.isEmpty())
        execUnprepared(sql);
}

QString Database::serverNowSql() const
{
    return Clock::isFixed() ? QString() : dialect_->serverNowSql();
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
