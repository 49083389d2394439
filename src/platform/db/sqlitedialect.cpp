#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/departmentfile.h"
#include "platform/db/pagecheck.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace talvir::db {

namespace {

// Every hospital database of a workstation lives in this one file of the
// data folder (see hospitalDatabases()).
constexpr const char* kDepartmentFile = "radiology.db";

// The rows of each index that the statistics sample (see gatherStatistics).
constexpr int kAnalysisLimit = 1000;

// The write-ahead log kept bounded. A commit that leaves it over 1,000
// pages (4 MB) copies them into the file (SQLite's own checkpoint, stated
// here); once every page is copied the next writer starts the log over, and
// the file is cut back to 64 MB then. The process's last connection to the
// file copies what is left and empties the log as it closes: eight
// workstations saving for ten seconds left a log of 534 MB, which the next
// start read whole before its first statement (a second, and 3 s after a
// longer burst). SQLite's own checkpoint at the last close is skipped when
// two processes close at once, each seeing the other still open.
constexpr int kWalAutoCheckpointPages = 1000;
constexpr qint64 kWalSizeLimitBytes = 64LL * 1024 * 1024;

// Left in the data folder beside the department's file once a department
// was opened there, and never removed by the program: a folder that holds
// it (or the file's write-ahead log) and not the file lost its department,
// and a start makes no new one in its place. A new folder holds neither.
constexpr const char* kDepartmentMark = "department";
constexpr const char* kDepartmentMarkText =
    "This data folder holds a department's database, radiology.db. The program makes no new department here while "
    "that file is missing: put it back or restore it from the backup. To start afresh with the demo department, "
    "remove the whole folder.\n";

// The file a connection opened, as the file system knows it, and its place.
// SQLite keeps writing into a file removed or renamed under an open
// connection without an error, where nobody finds it again; one replaced
// by another (a restore copied over it) leaves the connection writing the
// old one. Each commit looks at the place first: one stat.
struct FileWatch {
    QString file;
    QByteArray path;
    dev_t device = 0;
    ino_t inode = 0;
    // Set by the commit hook as it refuses a commit: the failure is told as
    // the file's, wherever the file is by the time the words are made. The
    // connection's own thread sets it and reads it.
    bool refused = false;
};

// Whether the place still names the watched file: false where it names
// none or another file. A place that cannot be looked at now (a folder
// whose permission was taken away) is left to SQLite, which says so.
bool stillAtItsPlace(const FileWatch& watch)
{
    struct stat now {};
    if (::stat(watch.path.constData(), &now) != 0)
        return errno != ENOENT && errno != ENOTDIR;
    return now.st_dev == watch.device && now.st_ino == watch.inode;
}

// Every commit of the connection, a save's and a lone statement's, passes
// here while it holds the file's write lock: non-zero turns it into a
// rollback, and the statement fails (see refuseIfDepartmentFileGone).
int refuseCommitIntoAFileGone(void* watch)
{
    auto* w = static_cast<FileWatch*>(watch);
    if (stillAtItsPlace(*w))
        return 0;
    w->refused = true;
    return 1;
}

DepartmentFileGoneError fileGone(const QString& file, DepartmentFileGoneError::When when)
{
    const QString place = QDir::toNativeSeparators(file);
    return DepartmentFileGoneError(
        when == DepartmentFileGoneError::When::AtStart
            ? QStringLiteral("The database file %1 is missing from a data folder that held a department.").arg(place)
        : when == DepartmentFileGoneError::When::EarlierFileOpen
            ? QStringLiteral("The database file %1 is not the file whose log lies beside it, and programs that have "
                             "that earlier file open still run.")
                  .arg(place)
            : QStringLiteral("The database file %1 was removed, renamed or replaced while it was open.").arg(place),
        place, when);
}

// The file system's identity of a file: its device and inode, and its birth
// time where the file system keeps one (an inode number is given again to a
// file made after another was removed).
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 bornSeconds = 0;
    quint32 bornNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
    QByteArray text() const
    {
        return QByteArray::number(device) + ' ' + QByteArray::number(inode) + ' ' + QByteArray::number(bornSeconds) +
               ' ' + QByteArray::number(bornNanoseconds) + '\n';
    }
    static std::optional<FileIdentity> parse(const QByteArray& text)
    {
        const QList<QByteArray> parts = text.trimmed().split(' ');
        if (parts.size() != 4)
            return std::nullopt;
        FileIdentity id;
        bool ok[4] = {};
        id.device = parts[0].toULongLong(&ok[0]);
        id.inode = parts[1].toULongLong(&ok[1]);
        id.bornSeconds = parts[2].toLongLong(&ok[2]);
        id.bornNanoseconds = parts[3].toUInt(&ok[3]);
        if (!(ok[0] && ok[1] && ok[2] && ok[3]))
            return std::nullopt;
        return id;
    }
};

std::optional<FileIdentity> identityOf(const QByteArray& path)
{
    struct statx x {};
    if (::statx(AT_FDCWD, path.constData(), 0, STATX_INO | STATX_BTIME, &x) != 0)
        return std::nullopt;
    FileIdentity id;
    id.device = makedev(x.stx_dev_major, x.stx_dev_minor);
    id.inode = x.stx_ino;
    if (x.stx_mask & STATX_BTIME) {
        id.bornSeconds = x.stx_btime.tv_sec;
        id.bornNanoseconds = x.stx_btime.tv_nsec;
    }
    return id;
}

// The byte of the log's shared memory (`-shm`) on which every connection
// to the file, in any process, holds a shared lock for as long as it is
// open: SQLite's own sign that the log is in use (its unix VFS looks at it
// the same way before it starts the shared memory afresh).
constexpr off_t kSharedMemoryInUseByte = 128;

// Whether a process other than this one holds a lock on the file at `path`
// over the byte `offset`. Each file is opened once and kept open while the
// process runs: closing a descriptor gives up every lock the process holds
// on the file, SQLite's own among them.
bool othersHoldALock(const QByteArray& path, off_t offset)
{
    static std::mutex mutex;
    static std::map<std::pair<dev_t, ino_t>, int> kept;
    struct stat at {};
    if (::stat(path.constData(), &at) != 0)
        return false; // no file, no holder
    std::lock_guard lock(mutex);
    int fd = -1;
    if (const auto it = kept.find({at.st_dev, at.st_ino}); it != kept.end()) {
        fd = it->second;
    } else {
        fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return true; // cannot be told: taken as held
        struct stat opened {};
        ::fstat(fd, &opened);
        kept.emplace(std::pair{opened.st_dev, opened.st_ino}, fd);
    }
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = offset;
    probe.l_len = 1;
    if (::fcntl(fd, F_GETLK, &probe) != 0)
        return true;
    return probe.l_type != F_UNLCK;
}

// SQLite pairs the department's file with its log (`-wal`) and the log's
// shared memory (`-shm`) by their names alone: a file replaced under running
// programs (a restore put in place by hand) would be read with the log of
// the file that went, and a program of either would fold, empty or remove
// the other's log. The note beside them (`radiology.db-logof`) names the
// file the log belongs to, by its identity on the disk. Every opening of the
// file takes the note's lock, and holds it until SQLite has opened the file
// and its log: where the note names another file than the one at the place,
// that file's programs still running (SQLite's lock on the shared memory)
// refuse the opening; with none running, the log is set aside, named with
// the file it belongs to, and the present file gets a log of its own. The
// programs that keep the log a file had are that file's programs only.
class LogClaim {
  public:
    LogClaim(const QString& file, bool openHere) : file_(file)
    {
        const QByteArray note = QFile::encodeName(file + QStringLiteral("-logof"));
        fd_ = ::open(note.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            throw DbError(QStringLiteral("The note of the department's log %1 cannot be opened: %2")
                              .arg(QFile::decodeName(note), QString::fromLocal8Bit(std::strerror(errno))));
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR)
                throw DbError(QStringLiteral("The note of the department's log %1 cannot be locked: %2")
                                  .arg(QFile::decodeName(note), QString::fromLocal8Bit(std::strerror(errno))));
        const std::optional<FileIdentity> present = identityOf(QFile::encodeName(file));
        if (!present)
            throw fileGone(file, DepartmentFileGoneError::When::AtStart);
        identity_ = *present;
        // This program has the file open at its place: the log is its own.
        if (openHere)
            return;
        const QString wal = file + QStringLiteral("-wal");
        const QString shm = file + QStringLiteral("-shm");
        const std::optional<FileIdentity> noted = readNote();
        const bool log = QFileInfo::exists(wal) || QFileInfo::exists(shm);
        // A log without a note was left by a program that kept none: it is
        // taken as the present file's, as it always was.
        if (log && noted && *noted != identity_) {
            if (othersHoldALock(QFile::encodeName(shm), kSharedMemoryInUseByte))
                throw fileGone(file, DepartmentFileGoneError::When::EarlierFileOpen);
            setAside(wal, shm, *noted);
        }
        if (!noted || *noted != identity_)
            writeNote();
    }
    ~LogClaim()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    LogClaim(const LogClaim&) = delete;
    LogClaim& operator=(const LogClaim&) = delete;

    const FileIdentity& identity() const { return identity_; }

  private:
    std::optional<FileIdentity> readNote() const
    {
        char text[256];
        const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
        if (n <= 0)
            return std::nullopt;
        return FileIdentity::parse(QByteArray(text, int(n)));
    }

    // The note names the present file before SQLite opens a log for it: a
    // note that cannot be written refuses the opening, for a stale note
    // would have the next start set this file's own log aside.
    void writeNote() const
    {
        const QByteArray text = identity_.text();
        if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, text.constData(), size_t(text.size()), 0) != text.size() ||
            ::fdatasync(fd_) != 0) {
            const int error = errno;
            const QString why = QString::fromLocal8Bit(std::strerror(error));
            const QString message =
                QStringLiteral("The note of the department's log %1-logof cannot be written: %2").arg(file_, why);
            if (error == ENOSPC || error == EDQUOT || error == EFBIG)
                throw DiskFullError(message, QDir::toNativeSeparators(QFileInfo(file_).path()));
            throw DbError(message);
        }
    }

    // The log of a file no longer at the place, which none of its programs
    // holds any more, keeps what they saved last: it is renamed, never
    // removed, with the identity of its file in the name, for the file's
    // administrator. An empty one, and the shared memory (SQLite starts it
    // afresh where nobody holds it), are removed.
    void setAside(const QString& wal, const QString& shm, const FileIdentity& of) const
    {
        const QFileInfo log(wal);
        if (log.exists() && log.size() > 0) {
            const QString aside =
                QStringLiteral("%1.of-file-%2-set-aside-%3")
                    .arg(wal)
                    .arg(of.inode)
                    .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
            if (std::rename(QFile::encodeName(wal).constData(), QFile::encodeName(aside).constData()) != 0)
                throw DbError(QStringLiteral("The log %1 of an earlier department file cannot be set aside: %2")
                                  .arg(wal, QString::fromLocal8Bit(std::strerror(errno))));
        } else if (log.exists() && !QFile::remove(wal)) {
            throw DbError(QStringLiteral("The empty log %1 of an earlier department file cannot be removed.").arg(wal));
        }
        if (QFileInfo::exists(shm) && !QFile::remove(shm))
            throw DbError(
                QStringLiteral("The shared memory %1 of an earlier department file cannot be removed.").arg(shm));
    }

    QString file_;
    int fd_ = -1;
    FileIdentity identity_;
};

// This process's open connections to each department file, by name, and
// the file they opened.
struct OpenFile {
    QSet<QString> connections;
    FileWatch watch;
};
std::mutex openConnectionsMutex;
QHash<QString, OpenFile>& openConnections()
{
    static QHash<QString, OpenFile> open;
    return open;
}

// How a writer waits for the file's write lock that another holds: it tries
// again every millisecond, and every quarter of one once it has waited 50 ms,
// until the connection's wait limit. SQLite's own wait sleeps longer the
// longer it has waited (up to 100 ms a try), so under many writers a writer
// that had waited long lost the lock again and again to newcomers trying
// every few milliseconds: single saves waited seconds. Here the longest
// waiting try most often.
int waitForTheWriteLock(void* limitMs, int tries)
{
    using Clock = std::chrono::steady_clock;
    thread_local Clock::time_point since; // one statement waits at a time per thread
    const Clock::time_point now = Clock::now();
    if (tries == 0)
        since = now;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - since);
    if (waited.count() >= reinterpret_cast<qintptr>(limitMs))
        return 0; // SQLITE_BUSY: the statement fails with a BusyError
    std::this_thread::sleep_for(waited < std::chrono::milliseconds(50) ? std::chrono::microseconds(1000)
                                                                       : std::chrono::microseconds(250));
    return 1;
}

// Before the first connection of the process: every page cache, the
// connections' and those of the temporary b-trees that a sort, a UNION or a
// DISTINCT makes, takes its pages one at a time. SQLite's default gives each
// new cache a block of twenty pages first (87 KB): a statement's temporary
// b-trees took theirs at the top of the heap and gave them back to the
// system as they closed, so that the next statement faulted every page in
// again, ten times the statement's own work (the revenue-code search's page,
// 0.1 ms, took 1-2 ms). Too late once another part of the process opened a
// SQLite file first; nothing changes then.
void configureSqlite()
{
    static const bool configured = [] { return sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK; }();
    (void)configured;
}

// A connection of SQLite's own to the department's file, for a check, a
// backup or a restore: opened as the program's are (see LogClaim), its log
// claimed for the file at the place, and never folding the log at its close.
// The caller closes it with sqlite3_close_v2.
sqlite3* openOwnConnection(const QString& file, int flags, int lockWaitMs, const QString& cannot)
{
    bool openHere = false;
    {
        std::lock_guard lock(openConnectionsMutex);
        openHere = openConnections().contains(file);
    }
    const LogClaim claim(file, openHere);
    sqlite3* db = nullptr;
    const auto fail = [&](const QString& why) {
        sqlite3_close_v2(db);
        return DbError(cannot.arg(file, why));
    };
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr) != SQLITE_OK)
        throw fail(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString());
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_handler(db, waitForTheWriteLock, reinterpret_cast<void*>(qintptr(std::max(0, lockWaitMs))));
    struct stat now {};
    int moved = 0;
    if (::stat(QFile::encodeName(file).constData(), &now) != 0 ||
        sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved ||
        quint64(now.st_dev) != claim.identity().device || quint64(now.st_ino) != claim.identity().inode) {
        sqlite3_close_v2(db);
        throw fileGone(file, DepartmentFileGoneError::When::WhileOpen);
    }
    // The first read opens the log, while the claim holds.
    if (const int rc = sqlite3_exec(db, "PRAGMA main.schema_version", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB) {
            sqlite3_close_v2(db);
            throw DamagedDatabaseError(QStringLiteral("The database file %1 is damaged: %2").arg(file, why), file);
        }
        throw fail(why);
    }
    return db;
}

class SqliteDialect final : public Dialect {
  public:
    Backend backend() const override { return Backend::SQLite; }

    void openConnection(QSqlDatabase& db, const ConnectionConfig& config, const QString& connectionName) const override
    {
        configureSqlite();
        // The file holds password hashes and patients: only its owner may
        // read it, and the folder around it.
        if (!paths::makePrivateFolder(config.dataDir))
            throw DbError(QStringLiteral("The data folder %1 cannot be created.").arg(config.dataDir));
        const QString file = QDir(config.dataDir).filePath(QString::fromLatin1(kDepartmentFile));
        requireAccess(config.dataDir, file);
        // Another connection of this program still has the department's
        // file open, and its place names no file or another now: a new
        // connection would open (or make) that one beside the log of the
        // file that went, and pair them.
        refuseIfDepartmentFileGone(file);
        const QFileInfo info(file);
        // A department file is never empty: it is made whole before it gets
        // its name (below), so an empty one has lost its contents.
        if (info.exists() && info.size() == 0)
            throw DamagedDatabaseError(QStringLiteral("The database file %1 is empty.").arg(file), file);
        if (!info.exists()) {
            if (heldADepartment(config.dataDir, file))
                throw fileGone(file, DepartmentFileGoneError::When::AtStart);
            create(file, connectionName);
        }
        // Held until this connection has its log open (see LogClaim).
        const LogClaim claim(file, hasItOpen(file));
        db = addQtConnection(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(file);
        // Several programs may share the file; a writer waits for another
        // instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(config.lockWaitMs));
        if (!db.open())
            throw DbError(
                QStringLiteral("The database file %1 cannot be opened: %2").arg(file, driverText(db.lastError())));
        sqlite3* native = nativeOf(db);
        if (!native)
            throw DbError(QStringLiteral("The database file %1 was opened without SQLite's own connection.").arg(file));
        // Before anything is read (which opens the log): SQLite's own close
        // folds the log into the file and removes it where it sees no other
        // connection to the file, by the log's name. Only a connection
        // whose file is still at its place gives that back (beforeClose).
        sqlite3_db_config(native, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        watch(native, file, claim.identity());
        check(db, file);
        sqlite3_busy_handler(native, waitForTheWriteLock,
                             reinterpret_cast<void*>(qintptr(std::max(0, config.lockWaitMs))));
        // Write-ahead log: readers never wait for a writer nor a writer for
        // readers; a commit appends to the log and flushes it once.
        // Synchronous FULL: a commit that returned survives a power cut.
        for (const QString& pragma :
             {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("PRAGMA synchronous = FULL"),
              QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(kWalAutoCheckpointPages),
              QStringLiteral("PRAGMA journal_size_limit = %1").arg(kWalSizeLimitBytes)}) {
            QSqlQuery q(db);
            if (!q.exec(pragma))
                throwError(Backend::SQLite, q.lastError(),
                           QStringLiteral("%1 [%2]").arg(driverText(q.lastError()), pragma),
                           QDir::toNativeSeparators(file));
        }
        markDepartmentFolder(config.dataDir);
        std::lock_guard lock(openConnectionsMutex);
        OpenFile& open = openConnections()[file];
        if (open.connections.isEmpty())
            open.watch = *watch_;
        open.connections.insert(connectionName);
    }

    // SQLite plans from the statistics that ANALYZE keeps in sqlite_stat1
    // and gathers none by itself: without them it takes every table for a
    // million rows and every index for as selective as any other, and read
    // a whole section's requests where one patient's were asked for. Each
    // index is sampled (analysis_limit), as SQLite's own PRAGMA optimize
    // does in later versions: a ten-year department's file takes under two
    // seconds this way, against half a minute read whole while holding the
    // write lock. After an upgrade (a new index needs its figures beside the
    // others'), and once on a department that has none yet.
    void gatherStatistics(Database& db, bool upgraded) const override
    {
        if (!upgraded && db.scalar(QStringLiteral("SELECT count(*) FROM main.sqlite_master "
                                                  "WHERE type = 'table' AND name = 'sqlite_stat1'"))
                                 .toInt() > 0)
            return;
        db.ddl(QStringLiteral("PRAGMA analysis_limit = %1").arg(kAnalysisLimit));
        db.ddl(QStringLiteral("ANALYZE"));
    }

    // As SQLite recommends for a connection that closes: the tables it
    // queried whose statistics are missing or far behind (grown 25 times
    // since) are sampled again, so that a department that started empty
    // gets figures as it grows. Best effort: a workstation that closes
    // waits at most a moment for another's write lock and leaves the
    // statistics to a later close.
    void beforeClose(QSqlDatabase& db) const override
    {
        bool last = false;
        {
            std::lock_guard lock(openConnectionsMutex);
            auto it = openConnections().find(db.databaseName());
            if (it != openConnections().end() && it->connections.remove(db.connectionName()) &&
                it->connections.isEmpty()) {
                openConnections().erase(it);
                last = true;
            }
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA busy_timeout = 50"));
        // A file that is no longer the department's gets no statistics of
        // this program's. Its log is still emptied into it below: the log
        // this connection holds is its own file's whatever name the file has
        // now (LogClaim), and folded into it, a renamed file is whole.
        if (!watch_ || stillAtItsPlace(*watch_)) {
            q.exec(QStringLiteral("PRAGMA analysis_limit = %1").arg(kAnalysisLimit));
            q.exec(QStringLiteral("PRAGMA optimize"));
        }
        // The process's last connection to the file empties the write-ahead
        // log (see kWalSizeLimitBytes). Best effort as above: a save of
        // another workstation in progress keeps the log, and that
        // workstation's own close empties it.
        if (last)
            q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        // Every program that holds the log is this file's (LogClaim): where
        // the file is still at its place, SQLite's own close may fold the
        // log and remove it once no other connection has the file open.
        if (sqlite3* native = nativeOf(db); native && watch_ && stillAtItsPlace(*watch_))
            sqlite3_db_config(native, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }

    // A commit refused by the file's check is told as the file's, wherever
    // the file is now; any other failure where the file left its place too.
    void refuseIfFileGone(const QSqlDatabase& db) const override
    {
        if (watch_ && std::exchange(watch_->refused, false))
            throw fileGone(watch_->file, DepartmentFileGoneError::When::WhileOpen);
        refuseIfDepartmentFileGone(db.databaseName());
    }

    // One writer at a time, whatever the transaction: the file has one lock.
    QStringList beginSql(Writers) const override { return {QStringLiteral("BEGIN IMMEDIATE")}; }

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
        // Index names share the file too: an index carries its table's prefix.
        const QString object = table.mid(table.lastIndexOf(u'.') + 1);
        const QString prefix = bare.left(bare.size() - object.size());
        return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2.%3 ON %4 (%5)")
            .arg(unique ? QStringLiteral("UNIQUE ") : QString(), schema, prefix + name, bare, columns);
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
        // Every hospital database lives in the one file, its tables named
        // with its prefix; the main database's tables have none.
        QStringList others;
        QVariantList args;
        QString sql = QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'table'"
                                     " AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
        if (!m.tablePrefix.isEmpty()) {
            sql += QStringLiteral(" AND substr(name, 1, ?) = ? COLLATE NOCASE");
            args << m.tablePrefix.size() << m.tablePrefix;
        } else {
            for (const auto& other : hospitalDatabases()) {
                if (other.tablePrefix.isEmpty())
                    continue;
                sql += QStringLiteral(" AND substr(name, 1, ?) <> ? COLLATE NOCASE");
                args << other.tablePrefix.size() << other.tablePrefix;
            }
        }
        return db.scalar(sql, args).toInt() > 0;
    }

    QString location(const ConnectionConfig& config, const DatabaseMapping&) const override
    {
        return QDir::toNativeSeparators(QDir(config.dataDir).filePath(QString::fromLatin1(kDepartmentFile)));
    }

    // PRAGMA quick_check: every page of the file read, its b-trees, free
    // pages and records' shape checked (indexes against their tables are
    // left out). A connection of its own opened for reading: in
    // write-ahead-log mode a reader never holds up a writer, and it sees the
    // file as the last commit before it began left it.
    PagesChecked checkPages(const ConnectionConfig& config, StopRequest* stop) const override
    {
        configureSqlite();
        const QString file = location(config, DatabaseMapping{});
        sqlite3* reader = nullptr;
        struct Close {
            sqlite3*& db;
            ~Close() { sqlite3_close_v2(db); }
        } close{reader};
        const auto damaged = [&file](const QString& what) {
            return DamagedDatabaseError(QStringLiteral("The database file %1 is damaged: %2").arg(file, what), file);
        };
        reader = openOwnConnection(file, SQLITE_OPEN_READONLY, config.lockWaitMs,
                                   QStringLiteral("The database file %1 cannot be opened to be checked: %2"));
        // The check walks the b-trees in one step of its statement, calling
        // no progress handler meanwhile: a stop interrupts the reader
        // itself. The handler stays for a stop that comes just as the
        // statement begins (an interrupt before it is forgotten), seen in
        // the check's later steps, row by row. Declared after the reader,
        // this ends the interrupt before the reader closes.
        struct Interruptible {
            StopRequest* stop;
            ~Interruptible()
            {
                if (stop)
                    stop->setInterrupt({});
            }
        } interruptible{stop};
        if (stop) {
            sqlite3_progress_handler(
                reader, 1000, [](void* request) { return static_cast<StopRequest*>(request)->stopped() ? 1 : 0; },
                stop);
            stop->setInterrupt([reader] { sqlite3_interrupt(reader); });
            if (stop->stopped())
                return PagesChecked::Stopped;
        }
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(reader, "PRAGMA main.quick_check", -1, &statement, nullptr);
        QStringList problems;
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
                problems << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        // A check cut short gives no verdict: the pages it had not reached
        // when interrupted may read as problems ("never used").
        const bool sound = rc == SQLITE_DONE && problems == QStringList{QStringLiteral("ok")};
        if (rc == SQLITE_INTERRUPT || (stop && stop->stopped() && !sound))
            return PagesChecked::Stopped;
        if (rc != SQLITE_DONE) {
            const QString why = QString::fromUtf8(sqlite3_errmsg(reader));
            const int primary = rc & 0xff;
            // A page bad enough stops the check itself.
            if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
                throw damaged(why);
            throw DbError(QStringLiteral("The database file %1 could not be checked: %2").arg(file, why));
        }
        if (!sound)
            throw damaged(problems.mid(0, 10).join(QStringLiteral("; ")));
        return PagesChecked::Sound;
    }

  private:
    // The file this connection opened, watched at each commit.
    mutable std::unique_ptr<FileWatch> watch_;

    static sqlite3* nativeOf(const QSqlDatabase& db)
    {
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        return handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                   ? *static_cast<sqlite3* const*>(handle.constData())
                   : nullptr;
    }

    // Whether this program has connections to the file at its place.
    static bool hasItOpen(const QString& file)
    {
        std::lock_guard lock(openConnectionsMutex);
        return openConnections().contains(file);
    }

    // Takes the identity of the file the connection opened from its place,
    // as SQLite confirms it (its own look at the place against the open
    // file), and has every commit look again first. The file must be the
    // one whose log was claimed: one put at the place since is not read
    // with that log.
    void watch(sqlite3* native, const QString& file, const FileIdentity& claimed) const
    {
        auto watch = std::make_unique<FileWatch>();
        watch->file = file;
        watch->path = QFile::encodeName(file);
        struct stat now {};
        int moved = 0;
        if (::stat(watch->path.constData(), &now) != 0 ||
            sqlite3_file_control(native, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved ||
            quint64(now.st_dev) != claimed.device || quint64(now.st_ino) != claimed.inode)
            throw fileGone(file, DepartmentFileGoneError::When::WhileOpen);
        watch->device = now.st_dev;
        watch->inode = now.st_ino;
        watch_ = std::move(watch);
        sqlite3_commit_hook(native, refuseCommitIntoAFileGone, watch_.get());
    }

    // Whether the folder held a department: its mark, or the log of a file
    // that is gone (a new file beside it would be read with that log).
    static bool heldADepartment(const QString& folder, const QString& file)
    {
        return QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(kDepartmentMark))) ||
               QFileInfo::exists(file + QStringLiteral("-wal"));
    }

    // Best effort: a folder whose mark cannot be written (a full disk) only
    // loses that refusal, never the department's file.
    static void markDepartmentFolder(const QString& folder)
    {
        const QString mark = QDir(folder).filePath(QString::fromLatin1(kDepartmentMark));
        if (QFileInfo::exists(mark))
            return;
        const QString building = QStringLiteral("%1.new-%2-%3")
                                     .arg(mark)
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(quintptr(QThread::currentThreadId()));
        QFile::remove(building);
        if (!paths::makePrivateFile(building))
            return;
        QFile out(building);
        const QByteArray text(kDepartmentMarkText);
        if (out.open(QIODevice::WriteOnly) && out.write(text) == text.size() && out.flush())
            placeIfAbsent(building, mark);
        out.close();
        QFile::remove(building);
    }

    // SQLite writes its log and shared-memory files beside the database: the
    // folder must be open to this user for writing, and the files that are
    // there for reading and writing. Without that, opening fails in ways
    // that would read as a damaged file.
    static void requireAccess(const QString& folder, const QString& file)
    {
        const auto refused = [](const QString& path, int mode) {
            return ::access(QFile::encodeName(path).constData(), mode) != 0;
        };
        if (refused(folder, R_OK | W_OK | X_OK))
            throw NoWriteAccessError(QStringLiteral("The data folder %1 may not be written by this user: %2")
                                         .arg(folder, QString::fromLocal8Bit(std::strerror(errno))),
                                     folder);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            const QString path = file + QLatin1String(suffix);
            if (QFileInfo::exists(path) && refused(path, R_OK | W_OK))
                throw NoWriteAccessError(QStringLiteral("The database file %1 may not be read and written by this "
                                                        "user: %2")
                                             .arg(path, QString::fromLocal8Bit(std::strerror(errno))),
                                         folder);
        }
    }

    // A file that is not a database fails here, before anything writes to it.
    // Only SQLite's own verdict on the contents (not a database, corrupt)
    // makes it damaged; any other failure (a file it may not open, a full
    // disk) leaves the file as it is and says what went wrong.
    static void check(QSqlDatabase& db, const QString& file)
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA main.schema_version")))
            return;
        const QSqlError error = q.lastError();
        bool ok = false;
        const int primary = error.nativeErrorCode().toInt(&ok) & 0xff;
        if (ok && (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT))
            throw DamagedDatabaseError(
                QStringLiteral("The database file %1 cannot be read: %2").arg(file, driverText(error)), file);
        if (ok && (primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_CANTOPEN))
            throw NoWriteAccessError(
                QStringLiteral("The database file %1 cannot be opened for writing: %2").arg(file, driverText(error)),
                QFileInfo(file).path());
        throwError(Backend::SQLite, error,
                   QStringLiteral("The database file %1 cannot be opened: %2").arg(file, driverText(error)),
                   QDir::toNativeSeparators(file));
    }

    // Gives the built file its name only when no file has it yet, in one
    // step. A rename that found the name taken must not fall back to copying
    // over it: another program may already be writing the file of that name.
    static bool placeIfAbsent(const QString& from, const QString& to)
    {
        const QByteArray a = QFile::encodeName(from);
        const QByteArray b = QFile::encodeName(to);
        // A hard link fails when the name exists; the built file's own name
        // is removed by the caller.
        if (::link(a.constData(), b.constData()) == 0)
            return true;
        if (errno == EEXIST)
            return false;
        // A file system without hard links: a plain rename, never a copy.
        return !QFileInfo::exists(to) && std::rename(a.constData(), b.constData()) == 0;
    }

    // A new department file is made whole under another name, in its
    // write-ahead-log mode and readable by its owner only, and then renamed:
    // a start interrupted at any moment leaves either no file or one that the
    // next start completes (the schema and the demo come in one transaction).
    static void create(const QString& file, const QString& connectionName)
    {
        // Named by process and thread: two connections of one program opening
        // a new department together must not build in the same file.
        const QString building = QStringLiteral("%1.new-%2-%3")
                                     .arg(file)
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(quintptr(QThread::currentThreadId()));
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(building + QLatin1String(suffix));
        if (!paths::makePrivateFile(building))
            throw DbError(QStringLiteral("The database file %1 cannot be created.").arg(file));
        const QString name = connectionName + QStringLiteral("_new");
        QString why;
        {
            QSqlDatabase db = addQtConnection(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(building);
            if (!db.open()) {
                why = driverText(db.lastError());
            } else {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !q.next() ||
                    q.value(0).toString() != QLatin1String("wal"))
                    why = driverText(q.lastError());
            }
            db.close();
        }
        removeQtConnection(name);
        // Another program starting at the same time may have been first:
        // its file stays, and this one goes.
        const bool placed = why.isEmpty() && placeIfAbsent(building, file);
        QFile::remove(building);
        if (!placed && !QFileInfo::exists(file))
            throw DbError(QStringLiteral("The database file %1 cannot be created: %2").arg(file, why));
    }
};

} // namespace

void refuseIfDepartmentFileGone(const QString& file)
{
    std::lock_guard lock(openConnectionsMutex);
    const auto it = openConnections().constFind(file);
    if (it != openConnections().cend() && !stillAtItsPlace(it->watch))
        throw fileGone(file, DepartmentFileGoneError::When::WhileOpen);
}

namespace {

QString departmentFileOf(const ConnectionConfig& config)
{
    return QDir(config.dataDir).filePath(QString::fromLatin1(kDepartmentFile));
}

struct Closing {
    sqlite3* db = nullptr;
    ~Closing() { sqlite3_close_v2(db); }
};

QString sqliteWords(sqlite3* db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
}

// The answers of a statement of one text column.
QStringList answers(sqlite3* db, const char* sql)
{
    QStringList out;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return {sqliteWords(db)};
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    if (rc != SQLITE_DONE)
        out << sqliteWords(db);
    sqlite3_finalize(statement);
    return out;
}

// Copies every page of `from` into `to` as one transaction of each, waiting
// for the write lock of `to` as a writer does (and for a reader of `from`
// never). The pages are read at one moment of `from`.
void copyPages(sqlite3* from, sqlite3* to, int lockWaitMs, const QString& what)
{
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw DbError(QStringLiteral("%1: %2").arg(what, sqliteWords(to)));
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(std::max(lockWaitMs, 1000));
    int rc;
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (Clock::now() >= until)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        const int primary = (rc != SQLITE_DONE ? rc : finished) & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            throw BusyError(QStringLiteral("%1: other programs kept the department's file busy.").arg(what));
        if (primary == SQLITE_FULL)
            throw DiskFullError(QStringLiteral("%1: %2").arg(what, sqliteWords(to)), QString());
        throw DbError(QStringLiteral("%1: %2").arg(what, sqliteWords(to)));
    }
}

// Whether the file is a sound department file: every page and index
// checked, and the record of its schema's versions in it.
void requireSoundDepartment(sqlite3* db, const QString& file)
{
    const QStringList problems = answers(db, "PRAGMA main.integrity_check");
    if (problems != QStringList{QStringLiteral("ok")})
        throw DamagedDatabaseError(QStringLiteral("The database file %1 is damaged: %2")
                                       .arg(file, problems.mid(0, 10).join(QStringLiteral("; "))),
                                   QDir::toNativeSeparators(file));
    if (answers(db, "SELECT count(*) FROM main.sqlite_master WHERE type = 'table' "
                    "AND name = 'tbSchemaMigrations' COLLATE NOCASE") != QStringList{QStringLiteral("1")} ||
        answers(db, "SELECT count(*) > 0 FROM main.tbSchemaMigrations") != QStringList{QStringLiteral("1")})
        throw DbError(QStringLiteral("The file %1 holds no department.").arg(file));
}

} // namespace

bool otherProgramsHaveTheDepartmentOpen(const ConnectionConfig& config)
{
    return othersHoldALock(QFile::encodeName(departmentFileOf(config) + QStringLiteral("-shm")),
                           kSharedMemoryInUseByte);
}

void backUpDepartment(const ConnectionConfig& config, const QString& to)
{
    configureSqlite();
    const QString file = departmentFileOf(config);
    if (!QFileInfo::exists(file))
        throw DbError(QStringLiteral("There is no department file %1 to back up.").arg(QDir::toNativeSeparators(file)));
    if (QFileInfo::exists(to))
        throw DbError(QStringLiteral("The file %1 exists already; a backup never writes over a file.")
                          .arg(QDir::toNativeSeparators(to)));
    Closing source{openOwnConnection(file, SQLITE_OPEN_READONLY, config.lockWaitMs,
                                     QStringLiteral("The database file %1 cannot be opened to be backed up: %2"))};
    // Made whole under another name beside it, then named: a backup cut
    // short leaves no file that looks like one.
    const QString building = QStringLiteral("%1.partial-%2").arg(to).arg(QCoreApplication::applicationPid());
    const auto removeBuilding = [&building] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(building + QLatin1String(suffix));
    };
    removeBuilding();
    if (!paths::makePrivateFile(building))
        throw DbError(QStringLiteral("The backup %1 cannot be created.").arg(QDir::toNativeSeparators(to)));
    try {
        {
            Closing copy;
            if (sqlite3_open_v2(QFile::encodeName(building).constData(), &copy.db, SQLITE_OPEN_READWRITE, nullptr) !=
                SQLITE_OK)
                throw DbError(QStringLiteral("The backup %1 cannot be written: %2")
                                  .arg(QDir::toNativeSeparators(to), sqliteWords(copy.db)));
            copyPages(source.db, copy.db, config.lockWaitMs,
                      QStringLiteral("The department could not be backed up to %1").arg(QDir::toNativeSeparators(to)));
            // The copy is a file of its own: no log beside it.
            answers(copy.db, "PRAGMA journal_mode = DELETE");
            requireSoundDepartment(copy.db, to);
        }
        QFile written(building);
        if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0)
            throw DbError(
                QStringLiteral("The backup %1 cannot be written to the disk.").arg(QDir::toNativeSeparators(to)));
        written.close();
        if (::link(QFile::encodeName(building).constData(), QFile::encodeName(to).constData()) != 0)
            throw DbError(QStringLiteral("The backup %1 cannot be given its name: %2")
                              .arg(QDir::toNativeSeparators(to), QString::fromLocal8Bit(std::strerror(errno))));
    } catch (...) {
        removeBuilding();
        throw;
    }
    removeBuilding();
}

void restoreDepartment(const ConnectionConfig& config, const QString& from)
{
    configureSqlite();
    const QString file = departmentFileOf(config);
    Closing backup;
    if (sqlite3_open_v2(QFile::encodeName(from).constData(), &backup.db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("The backup %1 cannot be opened: %2")
                          .arg(QDir::toNativeSeparators(from), sqliteWords(backup.db)));
    requireSoundDepartment(backup.db, from);
    if (!QFileInfo::exists(file))
        throw DbError(QStringLiteral("There is no department file %1 to restore into: with every program closed, "
                                     "copy the backup there under that name.")
                          .arg(QDir::toNativeSeparators(file)));
    refuseIfDepartmentFileGone(file);
    Closing department{openOwnConnection(file, SQLITE_OPEN_READWRITE, config.lockWaitMs,
                                         QStringLiteral("The database file %1 cannot be opened to be restored: %2"))};
    // The file keeps its place and its log: the pages come in as one
    // commit into that log, which every program of the file reads.
    copyPages(backup.db, department.db, config.lockWaitMs,
              QStringLiteral("The backup %1 could not be restored").arg(QDir::toNativeSeparators(from)));
    sqlite3_exec(department.db, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
    const QStringList problems = answers(department.db, "PRAGMA main.quick_check");
    if (problems != QStringList{QStringLiteral("ok")})
        throw DamagedDatabaseError(QStringLiteral("The database file %1 is damaged after the restore: %2")
                                       .arg(file, problems.mid(0, 10).join(QStringLiteral("; "))),
                                   QDir::toNativeSeparators(file));
}

std::unique_ptr<Dialect> makeSqliteDialect()
{
    return std::make_unique<SqliteDialect>();
}

} // namespace talvir::db
