#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include "platform/db/departmentfile.h"
#include "platform/db/migrations.h"
#include "platform/db/pagecheck.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
struct NotedFile;
struct FileWatch {
    QString file;
    QByteArray path;
    dev_t device = 0;
    ino_t inode = 0;
    // The file as its note names it, whose state each checkpoint records.
    const NotedFile* noted = nullptr;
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

// A file the process keeps open for as long as it runs, one descriptor per
// file (device and inode): closing a descriptor gives up every lock the
// process holds on the file, SQLite's own among them, so the department's
// file and its shared memory are never opened and closed here in passing.
struct KeptFile {
    int fd = -1;
    struct stat at {};
};

// The file now at `path`, opened once and kept; nullopt where none can be
// opened (none there, or not to be read).
std::optional<KeptFile> keptFile(const QByteArray& path)
{
    static std::mutex mutex;
    static std::map<std::pair<dev_t, ino_t>, int> kept;
    struct stat at {};
    if (::stat(path.constData(), &at) != 0)
        return std::nullopt;
    std::lock_guard lock(mutex);
    if (const auto it = kept.find({at.st_dev, at.st_ino}); it != kept.end())
        return KeptFile{it->second, at};
    int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat opened {};
    ::fstat(fd, &opened);
    if (const auto it = kept.find({opened.st_dev, opened.st_ino}); it != kept.end()) {
        // Another file took the place in between, and is kept already.
        ::close(fd);
        return KeptFile{it->second, opened};
    }
    kept.emplace(std::pair{opened.st_dev, opened.st_ino}, fd);
    return KeptFile{fd, opened};
}

// What a department file's bytes were last changed to, as far as the disk
// tells without reading them: its modification time to the nanosecond and
// its size. A copy that keeps the times (`cp -a`, `rsync -a`, most backup
// programs) keeps it; any write changes it.
struct Stamp {
    qint64 seconds = -1; // -1: not known (a checkpoint may be writing the file)
    qint64 nanoseconds = 0;
    qint64 size = 0;
    bool known() const { return seconds >= 0; }
    bool operator==(const Stamp&) const = default;
};

// What is known of a department file: the identity written in its header,
// the file system's object (inode, birth time) and its stamp. The device is
// kept only to tell that SQLite opened this very file: a disk can come back
// under another device number, so it judges nothing else.
struct FileFacts {
    quint32 identity = 0; // 0: the file carries none (made by an earlier version)
    quint64 device = 0;
    quint64 inode = 0;
    qint64 bornSeconds = 0;
    quint32 bornNanoseconds = 0;
    bool bornKnown = false;
    Stamp stamp;
};

// The identity is the header's "user version" (four bytes at 60, read as
// SQLite writes them): a number drawn when the department is made, or when a
// file of an earlier version is first opened alone, and drawn afresh for
// every backup the set-up tool makes, so that a backup is a file of its own.
// A copy of the whole file (a folder copied, a disk moved) carries it.
constexpr off_t kIdentityOffset = 60;
constexpr char kSqliteMagic[] = "SQLite format 3";

quint32 headerIdentity(int fd)
{
    unsigned char header[kIdentityOffset + 4] = {};
    if (::pread(fd, header, sizeof header, 0) != ssize_t(sizeof header) ||
        std::memcmp(header, kSqliteMagic, sizeof kSqliteMagic) != 0)
        return 0;
    return qFromBigEndian<quint32>(header + kIdentityOffset);
}

// A new identity, never 0 and never `unlike`; positive as SQLite reads it.
quint32 newIdentity(quint32 unlike)
{
    for (;;) {
        const quint32 drawn = QRandomGenerator::system()->generate() & 0x7fffffffu;
        if (drawn != 0 && drawn != unlike)
            return drawn;
    }
}

Stamp stampOf(const struct statx& x)
{
    return Stamp{qint64(x.stx_mtime.tv_sec), qint64(x.stx_mtime.tv_nsec), qint64(x.stx_size)};
}

std::optional<FileFacts> factsOf(int fd)
{
    struct statx x {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &x) != 0)
        return std::nullopt;
    FileFacts f;
    f.identity = headerIdentity(fd);
    f.device = makedev(x.stx_dev_major, x.stx_dev_minor);
    f.inode = x.stx_ino;
    if (x.stx_mask & STATX_BTIME) {
        f.bornKnown = true;
        f.bornSeconds = x.stx_btime.tv_sec;
        f.bornNanoseconds = x.stx_btime.tv_nsec;
    }
    f.stamp = stampOf(x);
    return f;
}

std::optional<FileFacts> factsOf(const QString& file)
{
    const std::optional<KeptFile> kept = keptFile(QFile::encodeName(file));
    return kept ? factsOf(kept->fd) : std::nullopt;
}

// The note beside the log (`radiology.db-logof`): which file the log
// belongs to, by the identity in the file's header and the file system's
// object, and the file's stamp as the last checkpoint of a program left it
// (not known while one may be writing it). One record, written in place at
// a fixed length, so that a record cut short never reads as another.
struct Note {
    // None: no note (a log left by a version that kept none). Earlier: the
    // previous version's (device, inode, birth time).
    enum class Form { None, Earlier, Current };
    Form form = Form::None;
    quint32 identity = 0;
    quint64 device = 0; // the earlier form's only
    quint64 inode = 0;
    qint64 bornSeconds = 0;
    quint32 bornNanoseconds = 0;
    Stamp stamp;

    static constexpr int kLength = 128;
    static constexpr const char* kMark = "talvir-log 2";

    static Note of(const FileFacts& f)
    {
        Note n;
        n.form = Form::Current;
        n.identity = f.identity;
        n.inode = f.inode;
        n.bornSeconds = f.bornSeconds;
        n.bornNanoseconds = f.bornNanoseconds;
        n.stamp = f.stamp;
        return n;
    }
    bool operator==(const Note&) const = default;

    QByteArray text() const
    {
        QByteArray t = QByteArray(kMark) + ' ' + QByteArray::number(identity) + ' ' + QByteArray::number(inode) + ' ' +
                       QByteArray::number(bornSeconds) + ' ' + QByteArray::number(bornNanoseconds) + ' ' +
                       QByteArray::number(stamp.seconds) + ' ' + QByteArray::number(stamp.nanoseconds) + ' ' +
                       QByteArray::number(stamp.size);
        t = t.leftJustified(kLength - 1, ' ');
        t += '\n';
        return t;
    }

    static Note parse(const QByteArray& text)
    {
        const QList<QByteArray> parts = text.simplified().split(' ');
        Note n;
        bool ok = true;
        const auto number = [&ok](const QByteArray& p) {
            bool good = false;
            const qint64 v = p.toLongLong(&good);
            ok = ok && good;
            return v;
        };
        if (parts.size() == 4) { // the previous version's
            n.form = Form::Earlier;
            n.device = parts[0].toULongLong(&ok);
            n.inode = quint64(number(parts[1]));
            n.bornSeconds = number(parts[2]);
            n.bornNanoseconds = quint32(number(parts[3]));
        } else if (parts.size() == 9 && parts[0] + ' ' + parts[1] == kMark) {
            n.form = Form::Current;
            n.identity = quint32(number(parts[2]));
            n.inode = quint64(number(parts[3]));
            n.bornSeconds = number(parts[4]);
            n.bornNanoseconds = quint32(number(parts[5]));
            n.stamp = Stamp{number(parts[6]), number(parts[7]), number(parts[8])};
        } else {
            return {};
        }
        return ok ? n : Note{};
    }

    bool sameObject(const FileFacts& f) const
    {
        return inode == f.inode && bornSeconds == f.bornSeconds && bornNanoseconds == f.bornNanoseconds;
    }

    // Whether the note names this file, as the programs that have it open
    // claimed it.
    bool names(const FileFacts& f) const
    {
        if (form == Form::Earlier)
            return device == f.device && sameObject(f);
        return form == Form::Current && identity == f.identity && sameObject(f);
    }
};

// What becomes of a log that no program holds, beside a file.
enum class Verdict {
    Keep,     // the file's own: read with it
    SetAside, // surely another file's: never read into this one
    NotKnown, // cannot be told: the administrator decides
};

// A log is the file's own where the file is in the state its note recorded
// (same identity and stamp: the file itself, or a copy of it made with its
// times, as a folder copied or moved whole), or where the file is the very
// object the note names and its stamp was not known (a checkpoint cut short
// by a crash). It is surely another's where the note names a file of
// another identity. Anything else (a file of the same identity in another
// state: a copy put back alone beside a later log, or a folder copied
// without its times) cannot be told from here.
Verdict judgeLog(const Note& note, const FileFacts& f)
{
    switch (note.form) {
    case Note::Form::None:
        // Left by a version that kept no note: taken as the file's, as it
        // always was.
        return Verdict::Keep;
    case Note::Form::Earlier:
        return note.names(f) ? Verdict::Keep : Verdict::NotKnown;
    case Note::Form::Current:
        break;
    }
    // A note of a file without an identity tells nothing by it: the file may
    // have been given one since.
    if (note.identity != 0 && note.identity != f.identity)
        return Verdict::SetAside;
    if (note.stamp.known())
        return note.stamp == f.stamp ? Verdict::Keep : Verdict::NotKnown;
    return note.sameObject(f) && f.bornKnown ? Verdict::Keep : Verdict::NotKnown;
}

QString sizeInWords(qint64 bytes)
{
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

qint64 logBytes(const QString& wal)
{
    struct stat at {};
    return ::stat(QFile::encodeName(wal).constData(), &at) == 0 ? qint64(at.st_size) : 0;
}

// The note's file, locked for as long as this lives. Every opening of the
// department's file takes it (see LogClaim), and so do the set-up tool's
// decisions on a log and each checkpoint's record of the file's state.
class NoteFile {
  public:
    explicit NoteFile(const QString& file) : file_(file), path_(QFile::encodeName(file + QStringLiteral("-logof")))
    {
        fd_ = ::open(path_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            throw DbError(QStringLiteral("The note of the department's log %1 cannot be opened: %2")
                              .arg(QFile::decodeName(path_), QString::fromLocal8Bit(std::strerror(errno))));
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(fd_);
                throw DbError(QStringLiteral("The note of the department's log %1 cannot be locked: %2")
                                  .arg(QFile::decodeName(path_), QString::fromLocal8Bit(std::strerror(error))));
            }
        }
    }
    ~NoteFile() { ::close(fd_); }
    NoteFile(const NoteFile&) = delete;
    NoteFile& operator=(const NoteFile&) = delete;

    Note read() const
    {
        char text[Note::kLength + 1];
        const ssize_t n = ::pread(fd_, text, Note::kLength, 0);
        return n > 0 ? Note::parse(QByteArray(text, int(n))) : Note{};
    }

    // The note is written before SQLite reads the file with the log it
    // names, and before a checkpoint writes the file: a note that cannot be
    // written refuses what would follow, for a stale one would have a later
    // opening judge the log by a state the file is no longer in.
    void write(const Note& note, bool durable = true) const
    {
        const QByteArray text = note.text();
        if (::pwrite(fd_, text.constData(), size_t(text.size()), 0) != text.size() ||
            ::ftruncate(fd_, text.size()) != 0 || (durable && ::fdatasync(fd_) != 0)) {
            const int error = errno;
            const QString message = QStringLiteral("The note of the department's log %1 cannot be written: %2")
                                        .arg(QFile::decodeName(path_), QString::fromLocal8Bit(std::strerror(error)));
            if (error == ENOSPC || error == EDQUOT || error == EFBIG)
                throw DiskFullError(message, QDir::toNativeSeparators(QFileInfo(file_).path()));
            throw DbError(message);
        }
    }

  private:
    QString file_;
    QByteArray path_;
    int fd_ = -1;
};

// The file a connection opened, as its note names it, kept open so that its
// stamp is read from the file itself wherever it lies now. One per file for
// the process's life (the hooks of its connections point at it); what it
// says is read and changed under its lock (a later opening alone may give
// the file its identity).
struct NotedFile {
    struct Facts {
        QString file; // its place when it was opened
        FileFacts facts;
        int fd = -1;
    };
    Facts now() const
    {
        std::lock_guard lock(mutex);
        return facts;
    }
    mutable std::mutex mutex;
    Facts facts;
};

const NotedFile* notedFile(const QString& file, const FileFacts& facts, int fd)
{
    static std::mutex mutex;
    static std::map<std::pair<quint64, quint64>, std::unique_ptr<NotedFile>> noted;
    std::lock_guard lock(mutex);
    auto& entry = noted[{facts.device, facts.inode}];
    if (!entry)
        entry = std::make_unique<NotedFile>();
    std::lock_guard own(entry->mutex);
    entry->facts = NotedFile::Facts{file, facts, fd};
    return entry.get();
}

// Every checkpoint a program makes writes the department's file: the note's
// stamp of the file is marked not known (on the disk) before, and after it
// records the state the checkpoint left. Only where the note still names
// this file (another file put at the place has its own note). A program
// killed in between leaves the stamp not known: the log is then kept only
// with this very file, never with a copy.
int checkpointRecorded(sqlite3* db, int mode, const NotedFile& of, int* logFrames = nullptr)
{
    const NotedFile::Facts noted = of.now();
    // A log empty now (a connection that saved nothing, closing) has the
    // mark written but not waited for on the disk: only a frame another
    // writer appends meanwhile is copied, and a crash of the program keeps
    // what it wrote.
    const bool durable = logBytes(noted.file + QStringLiteral("-wal")) > 0;
    const auto record = [&noted, durable](bool known) {
        try {
            NoteFile note(noted.file);
            Note n = note.read();
            FileFacts now = noted.facts;
            if (known) {
                const std::optional<FileFacts> read = factsOf(noted.fd);
                if (!read)
                    return;
                now.stamp = read->stamp;
            }
            if (n.form != Note::Form::Current || n.identity != noted.facts.identity || !n.sameObject(noted.facts))
                return;
            const Stamp stamp = known ? now.stamp : Stamp{};
            if (n.stamp == stamp)
                return;
            n.stamp = stamp;
            note.write(n, !known && durable);
        } catch (const DbError&) {
            // A note that cannot be written here keeps what it said: a stamp
            // made not known stays so, and a known one no longer matches
            // the file, so no copy is judged by it.
        }
    };
    record(false);
    int log = -1;
    int copied = -1;
    const int rc = sqlite3_wal_checkpoint_v2(db, "main", mode, &log, &copied);
    record(true);
    if (logFrames)
        *logFrames = rc == SQLITE_OK ? log : -1;
    return rc;
}

// In place of SQLite's own checkpoint after a commit (which records
// nothing): the same rule, the log copied into the file once it holds
// kWalAutoCheckpointPages, through checkpointRecorded.
int checkpointPastTheLimit(void* noted, sqlite3* db, const char*, int frames)
{
    if (frames >= kWalAutoCheckpointPages)
        checkpointRecorded(db, SQLITE_CHECKPOINT_PASSIVE, *static_cast<const NotedFile*>(noted));
    return SQLITE_OK;
}

// The byte of the log's shared memory (`-shm`) on which every connection
// to the file, in any process, holds a shared lock for as long as it is
// open: SQLite's own sign that the log is in use (its unix VFS looks at it
// the same way before it starts the shared memory afresh).
constexpr off_t kSharedMemoryInUseByte = 128;

// Whether a process other than this one holds a lock on the file at `path`
// over the byte `offset` (the file kept open, see keptFile).
bool othersHoldALock(const QByteArray& path, off_t offset)
{
    struct stat at {};
    if (::stat(path.constData(), &at) != 0)
        return false; // no file, no holder
    const std::optional<KeptFile> kept = keptFile(path);
    if (!kept)
        return true; // cannot be told: taken as held
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = offset;
    probe.l_len = 1;
    if (::fcntl(kept->fd, F_GETLK, &probe) != 0)
        return true;
    return probe.l_type != F_UNLCK;
}

// What was set aside by this process's openings, each said in the
// program's words, until the program takes them to say them.
std::mutex setAsideMutex;
QStringList& logsSetAside()
{
    static QStringList said;
    return said;
}

QString toolCommand(const QString& file, const QString& option)
{
    return QStringLiteral("talvir-server-setup --sqlite --folder %1 %2")
        .arg(QDir::toNativeSeparators(QFileInfo(file).path()), option);
}

// The name a log is set aside under, beside the file, naming the inode of
// its file and the moment; its note goes beside it (`<name>-logof`).
constexpr const char* kAsideMark = ".of-file-";
constexpr const char* kAsideNoteSuffix = "-logof";

// Sets the log aside by name, never removing it, with its note beside it
// (what the log's file was, for a later put-back); an empty one and the
// shared memory (which SQLite starts afresh where nobody holds it) are
// removed. Answers the name, empty where nothing was kept.
QString setLogAsideAt(const QString& file, const Note& of)
{
    const QString wal = file + QStringLiteral("-wal");
    const QString shm = file + QStringLiteral("-shm");
    QString aside;
    const qint64 bytes = logBytes(wal);
    if (bytes > 0) {
        aside = QStringLiteral("%1%2%3-set-aside-%4")
                    .arg(wal, QLatin1String(kAsideMark))
                    .arg(of.inode)
                    .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
        const QByteArray notePath = QFile::encodeName(aside + QLatin1String(kAsideNoteSuffix));
        const int fd = ::open(notePath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const QByteArray text = of.form == Note::Form::None ? QByteArray() : of.text();
        const bool written = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size() &&
                             ::fdatasync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
        if (!written || std::rename(QFile::encodeName(wal).constData(), QFile::encodeName(aside).constData()) != 0)
            throw DbError(QStringLiteral("The log %1 of another department file cannot be set aside: %2")
                              .arg(wal, QString::fromLocal8Bit(std::strerror(errno))));
    } else if (QFileInfo::exists(wal) && !QFile::remove(wal)) {
        throw DbError(QStringLiteral("The empty log %1 of another department file cannot be removed.").arg(wal));
    }
    if (QFileInfo::exists(shm) && !QFile::remove(shm))
        throw DbError(QStringLiteral("The shared memory %1 of another department file cannot be removed.").arg(shm));
    return aside;
}

// The logs set aside beside the file, each with the note of its file. Read
// at every opening that finds no log: one pass over the folder's names.
std::vector<std::pair<QString, Note>> logsAsideOf(const QString& file)
{
    const QFileInfo info(file);
    const QByteArray prefix = QFile::encodeName(info.fileName() + QStringLiteral("-wal")) + kAsideMark;
    std::vector<std::pair<QString, Note>> out;
    DIR* folder = ::opendir(QFile::encodeName(info.path()).constData());
    if (!folder)
        return out;
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (!name.startsWith(prefix) || !name.contains("-set-aside-") || name.endsWith(kAsideNoteSuffix))
            continue;
        const QString aside = QDir(info.path()).filePath(QFile::decodeName(name));
        QFile note(aside + QLatin1String(kAsideNoteSuffix));
        out.emplace_back(aside, note.open(QIODevice::ReadOnly) ? Note::parse(note.read(Note::kLength)) : Note{});
    }
    ::closedir(folder);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

// Whether the log set aside with the note `of` is this file's own, and the
// file has not changed since: the same identity, and the stamp its last
// checkpoint left.
bool ownAndUnchanged(const Note& of, const FileFacts& f)
{
    return of.form == Note::Form::Current && of.identity != 0 && of.identity == f.identity && of.stamp.known() &&
           of.stamp == f.stamp;
}

DepartmentFileGoneError logNotKnown(const QString& file, qint64 bytes)
{
    const QString place = QDir::toNativeSeparators(file);
    const QString wal = QDir::toNativeSeparators(file + QStringLiteral("-wal"));
    return DepartmentFileGoneError(
        QStringLiteral("The log %1 beside the database file %2 cannot be told to be that file's.").arg(wal, place),
        place, DepartmentFileGoneError::When::LogNotKnown,
        QStringLiteral(
            "The department's database file (%1) has a log beside it (%2, %3) holding saves not yet written into the "
            "file, and the program cannot tell whether that log is this file's own. If the data folder was copied, "
            "moved or restored whole after its programs ended without closing (a power cut, a crash), the log is the "
            "file's own and holds its last saves. If the file alone was put back from an earlier copy, the log holds "
            "later saves of the department in another state and must not be read into it. The department is not "
            "opened and the log stays where it is until the department's administrator decides with the set-up "
            "tool: %4 where the folder was copied or moved whole, or %5 where the file alone was put back (the log "
            "is then kept aside, never read into the file). Then start the program again.")
            .arg(place, wal, sizeInWords(bytes), toolCommand(file, QStringLiteral("--keep-log")),
                 toolCommand(file, QStringLiteral("--set-log-aside"))));
}

DepartmentFileGoneError ownLogAside(const QString& file, const QString& aside)
{
    const QString place = QDir::toNativeSeparators(file);
    const QFileInfo log(aside);
    return DepartmentFileGoneError(
        QStringLiteral("The database file %1 is back, and its own log lies set aside as %2.")
            .arg(place, QDir::toNativeSeparators(aside)),
        place, DepartmentFileGoneError::When::OwnLogAside,
        QStringLiteral(
            "The department's database file (%1) is back at its place, and its own log, holding its last saves "
            "(%2), lies set aside as %3 since %4: the department is not opened without it, so that no save told "
            "saved is lost and no number is drawn twice. The department's administrator puts it back with the "
            "set-up tool: %5. Then start the program again. To go on without those saves instead, move that file "
            "out of the data folder.")
            .arg(place, sizeInWords(log.size()), QDir::toNativeSeparators(aside),
                 log.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                 toolCommand(file, QStringLiteral("--put-log-back ") + QDir::toNativeSeparators(aside))));
}

QString setAsideWords(const QString& file, const QString& aside, qint64 bytes)
{
    return QStringLiteral(
               "The log that lay beside the department's database file (%1) was not this file's: it held %2 of saves "
               "of another department file that stood at this place before, and it was set aside as %3, unread. "
               "The department opens as its file holds it. If that other file is put back at its place, the set-up "
               "tool puts its log back with it: %4. Tell the department's administrator.")
        .arg(QDir::toNativeSeparators(file), sizeInWords(bytes), QDir::toNativeSeparators(aside),
             toolCommand(file, QStringLiteral("--put-log-back ") + QDir::toNativeSeparators(aside)));
}

// SQLite pairs the department's file with its log (`-wal`) and the log's
// shared memory (`-shm`) by their names alone: a file replaced under running
// programs (a restore put in place by hand) would be read with the log of
// the file that went, a program of either would fold, empty or remove the
// other's log, and a log read into a file of another state mixes the two.
// Every opening of the file takes the note's lock (NoteFile) and holds it
// until SQLite has opened the file and its log. Where programs of the log
// still run, it opens only the file they have open (else it is refused).
// Where none runs, the log is judged (judgeLog): kept, set aside by name
// and said, or, where that cannot be told, the opening is refused in words
// and the set-up tool decides. The programs that keep the log a file had
// are that file's programs only.
class LogClaim {
  public:
    // `openHere` answers whether this program has the file open at its
    // place; asked once the note is locked, since another thread's opening
    // may have ended meanwhile (the lock on the shared memory that tells
    // other programs is not seen for this one's own).
    LogClaim(const QString& file, const std::function<bool()>& openHere) : file_(file), note_(file)
    {
        const std::optional<KeptFile> kept = keptFile(QFile::encodeName(file));
        const std::optional<FileFacts> present = kept ? factsOf(kept->fd) : std::nullopt;
        if (!present)
            throw fileGone(file, DepartmentFileGoneError::When::AtStart);
        facts_ = *present;
        fd_ = kept->fd;
        // This program has the file open at its place: the log is its own.
        if (openHere())
            return;
        const QString wal = file + QStringLiteral("-wal");
        const QString shm = file + QStringLiteral("-shm");
        const Note noted = note_.read();
        if (othersHoldALock(QFile::encodeName(shm), kSharedMemoryInUseByte)) {
            // A log without a note was left by a program that kept none.
            if (noted.form == Note::Form::None || noted.names(facts_))
                return;
            throw fileGone(file, DepartmentFileGoneError::When::EarlierFileOpen);
        }
        if (const qint64 bytes = logBytes(wal); bytes > 0) {
            switch (judgeLog(noted, facts_)) {
            case Verdict::Keep:
                break;
            case Verdict::SetAside: {
                const QString aside = setLogAsideAt(file, noted);
                std::lock_guard lock(setAsideMutex);
                logsSetAside() << setAsideWords(file, aside, bytes);
                break;
            }
            case Verdict::NotKnown:
                throw logNotKnown(file, bytes);
            }
        } else {
            for (const auto& [aside, of] : logsAsideOf(file))
                if (ownAndUnchanged(of, facts_))
                    throw ownLogAside(file, aside);
            // An empty log and shared memory of another file go.
            if (!noted.names(facts_))
                setLogAsideAt(file, noted);
        }
        if (facts_.identity == 0)
            giveIdentity();
        if (const Note now = Note::of(facts_); noted != now)
            note_.write(now);
        alone_ = true;
    }
    LogClaim(const LogClaim&) = delete;
    LogClaim& operator=(const LogClaim&) = delete;

    const FileFacts& facts() const { return facts_; }
    // The file claimed, for the hooks of the connections opened under it.
    const NotedFile* noted() const { return notedFile(file_, facts_, fd_); }

    // The opening wrote the file itself (a file in another journal mode,
    // put in place by hand, is turned to the write-ahead log in its
    // header): the note records the state it left, as a checkpoint's does.
    // Only by the claim that judged the log, no other program on the file.
    void recordFileState()
    {
        if (!alone_)
            return;
        const std::optional<FileFacts> now = factsOf(fd_);
        if (!now || now->stamp == facts_.stamp)
            return;
        facts_ = *now;
        note_.write(Note::of(facts_));
    }

  private:
    // A file of an earlier version carries no identity: it gets one here,
    // where no other program has it open, written through SQLite and copied
    // into the file at once, so that the file's own bytes carry it before
    // the note names it. Best effort: a file that cannot take it now is
    // judged without it, and gets it at a later opening.
    void giveIdentity()
    {
        sqlite3* db = nullptr;
        const QByteArray path = QFile::encodeName(file_);
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_wal_autocheckpoint(db, 0);
            sqlite3_busy_timeout(db, 1000);
            const QByteArray set = "PRAGMA user_version = " + QByteArray::number(newIdentity(0));
            if (sqlite3_exec(db, set.constData(), nullptr, nullptr, nullptr) == SQLITE_OK) {
                Note during = Note::of(facts_);
                during.stamp = Stamp{};
                note_.write(during);
                sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            }
        }
        sqlite3_close_v2(db);
        if (const std::optional<FileFacts> now = factsOf(fd_))
            facts_ = *now;
    }

    QString file_;
    NoteFile note_;
    FileFacts facts_;
    int fd_ = -1;
    bool alone_ = false; // the log judged here, no other program on the file
};

// A restore of the department (restoreDepartment) holds a lock on a file
// of its own beside the department's file from its first look at the backup
// to its end: a save that waited past its limit meanwhile is told that a
// restore is running, not only that the file was busy. Ended with its
// holder, however the restore ends.
QString restoreMarkOf(const QString& file)
{
    return file + QStringLiteral("-restoring");
}

bool restoreRunning(const QString& file)
{
    const int fd = ::open(QFile::encodeName(restoreMarkOf(file)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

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
sqlite3* openOwnConnection(const QString& file, int flags, int lockWaitMs, const QString& cannot,
                           const NotedFile** noted = nullptr)
{
    const LogClaim claim(file, [&file] {
        std::lock_guard lock(openConnectionsMutex);
        return openConnections().contains(file);
    });
    sqlite3* db = nullptr;
    const auto fail = [&](const QString& why) {
        sqlite3_close_v2(db);
        return DbError(cannot.arg(file, why));
    };
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr) != SQLITE_OK)
        throw fail(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString());
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_handler(db, waitForTheWriteLock, reinterpret_cast<void*>(qintptr(std::max(0, lockWaitMs))));
    // Its checkpoints record the file's state in the note, as the program's do.
    if (flags & SQLITE_OPEN_READWRITE)
        sqlite3_wal_hook(db, checkpointPastTheLimit, const_cast<NotedFile*>(claim.noted()));
    struct stat now {};
    int moved = 0;
    if (::stat(QFile::encodeName(file).constData(), &now) != 0 ||
        sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved ||
        quint64(now.st_dev) != claim.facts().device || quint64(now.st_ino) != claim.facts().inode) {
        sqlite3_close_v2(db);
        throw fileGone(file, DepartmentFileGoneError::When::WhileOpen);
    }
    if (noted)
        *noted = claim.noted();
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
        LogClaim claim(file, [&file] { return hasItOpen(file); });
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
        watch(native, file, claim);
        check(db, file);
        sqlite3_busy_handler(native, waitForTheWriteLock,
                             reinterpret_cast<void*>(qintptr(std::max(0, config.lockWaitMs))));
        // Write-ahead log: readers never wait for a writer nor a writer for
        // readers; a commit appends to the log and flushes it once.
        // Synchronous FULL: a commit that returned survives a power cut.
        for (const QString& pragma :
             {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("PRAGMA synchronous = FULL"),
              QStringLiteral("PRAGMA journal_size_limit = %1").arg(kWalSizeLimitBytes)}) {
            QSqlQuery q(db);
            if (!q.exec(pragma))
                throwError(Backend::SQLite, q.lastError(),
                           QStringLiteral("%1 [%2]").arg(driverText(q.lastError()), pragma),
                           QDir::toNativeSeparators(file));
        }
        claim.recordFileState();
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
        // log (see kWalSizeLimitBytes), its state recorded in the note.
        // Best effort as above: a save of another workstation in progress
        // keeps the log, and that workstation's own close empties it.
        sqlite3* native = nativeOf(db);
        int logFrames = -1;
        if (last && native && watch_ && watch_->noted)
            checkpointRecorded(native, SQLITE_CHECKPOINT_TRUNCATE, *watch_->noted, &logFrames);
        // Every program that holds the log is this file's (LogClaim): where
        // the file is still at its place and the log was emptied just now,
        // SQLite's own close removes it once no other connection has the
        // file open (it has nothing left to write into the file, whose
        // state the note recorded).
        if (native && watch_ && logFrames == 0 && stillAtItsPlace(*watch_))
            sqlite3_db_config(native, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    }

    // A commit refused by the file's check is told as the file's, wherever
    // the file is now; any other failure where the file left its place too.
    void refuseIfFileGone(const QSqlDatabase& db) const override
    {
        if (watch_ && std::exchange(watch_->refused, false))
            throw fileGone(watch_->file, DepartmentFileGoneError::When::WhileOpen);
        refuseIfDepartmentFileGone(db.databaseName());
        // A statement that waited for the write lock as long as it may,
        // while the set-up tool restores the department, is told so.
        if (sqlite3* native = nativeOf(db);
            native && (sqlite3_errcode(native) & 0xff) == SQLITE_BUSY && restoreRunning(db.databaseName()))
            throw RestoreRunningError(
                QStringLiteral("%1 (a restore of the department is running)")
                    .arg(QString::fromUtf8(sqlite3_errmsg(native))));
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
    void watch(sqlite3* native, const QString& file, const LogClaim& claim) const
    {
        auto watch = std::make_unique<FileWatch>();
        watch->file = file;
        watch->path = QFile::encodeName(file);
        struct stat now {};
        int moved = 0;
        if (::stat(watch->path.constData(), &now) != 0 ||
            sqlite3_file_control(native, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved ||
            quint64(now.st_dev) != claim.facts().device || quint64(now.st_ino) != claim.facts().inode)
            throw fileGone(file, DepartmentFileGoneError::When::WhileOpen);
        watch->device = now.st_dev;
        watch->inode = now.st_ino;
        watch->noted = claim.noted();
        watch_ = std::move(watch);
        sqlite3_commit_hook(native, refuseCommitIntoAFileGone, watch_.get());
        // In place of SQLite's own checkpoint after a commit (the same
        // rule), each recording the file's state in the note.
        sqlite3_wal_hook(native, checkpointPastTheLimit, const_cast<NotedFile*>(watch_->noted));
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
                // The department's identity, in its header (see LogClaim):
                // folded into the file as this connection closes.
                else if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(newIdentity(0))))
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
// never). The pages are read at one moment of `from`. A disk that fills is
// told as the disk of `toFile`'s folder; a page of `from` that cannot be read
// as `fromFile`'s damage.
void copyPages(sqlite3* from, sqlite3* to, int lockWaitMs, const QString& what, const QString& fromFile,
               const QString& toFile)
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
        const QString words = QStringLiteral("%1: %2").arg(what, sqliteWords(to));
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            throw BusyError(QStringLiteral("%1: other programs kept the department's file busy.").arg(what));
        if (primary == SQLITE_FULL || sqlite3_system_errno(to) == ENOSPC || sqlite3_system_errno(to) == EDQUOT)
            throw DiskFullError(words, QDir::toNativeSeparators(QFileInfo(toFile).path()));
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
            throw DamagedDatabaseError(words, QDir::toNativeSeparators(fromFile));
        throw DbError(words);
    }
}

// Whether every page and index of the file is sound: empty where it is,
// else the first problems.
QString problemsOf(sqlite3* db)
{
    const QStringList problems = answers(db, "PRAGMA main.integrity_check");
    return problems == QStringList{QStringLiteral("ok")} ? QString()
                                                          : problems.mid(0, 10).join(QStringLiteral("; "));
}

// Whether the file is a sound department file: every page and index
// checked, and the record of its schema's versions in it.
void requireSoundDepartment(sqlite3* db, const QString& file)
{
    if (const QString problems = problemsOf(db); !problems.isEmpty())
        throw DamagedDatabaseError(QStringLiteral("The database file %1 is damaged: %2").arg(file, problems),
                                   QDir::toNativeSeparators(file));
    if (answers(db, "SELECT count(*) FROM main.sqlite_master WHERE type = 'table' "
                    "AND name = 'tbSchemaMigrations' COLLATE NOCASE") != QStringList{QStringLiteral("1")} ||
        answers(db, "SELECT count(*) > 0 FROM main.tbSchemaMigrations") != QStringList{QStringLiteral("1")})
        throw DbError(QStringLiteral("The file %1 holds no department.").arg(file));
}

// What keeps the file from being a department of this program, in words;
// empty where it is one: the record of its schema steps, each of them a step
// this program knows (none of a later version), and its core tables, the
// layer's own (that record and the counters) and tables of every database it
// records steps of.
QString notADepartmentOfThisProgram(sqlite3* db)
{
    const std::vector<Migration> known = Migrations::all();
    if (known.empty())
        throw DbError(QStringLiteral("This program's schema steps are not registered: no backup can be judged."));
    const auto isKnown = [&known](const QString& database, int version) {
        return std::any_of(known.begin(), known.end(), [&](const Migration& m) {
            return m.database.compare(database, Qt::CaseInsensitive) == 0 && m.version == version;
        });
    };
    const auto tables = [db](const QString& prefix) {
        sqlite3_stmt* statement = nullptr;
        int count = 0;
        if (sqlite3_prepare_v2(db,
                               "SELECT count(*) FROM main.sqlite_master WHERE type = 'table' "
                               "AND substr(name, 1, length(?1)) = ?1 COLLATE NOCASE",
                               -1, &statement, nullptr) == SQLITE_OK) {
            const QByteArray p = prefix.toUtf8();
            sqlite3_bind_text(statement, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(statement) == SQLITE_ROW)
                count = sqlite3_column_int(statement, 0);
        }
        sqlite3_finalize(statement);
        return count;
    };
    QHash<QString, int> steps; // each database's highest recorded step
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT DatabaseName, Version FROM main.tbSchemaMigrations", -1, &statement,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return QStringLiteral("it holds no record of a department's schema steps");
    }
    QString unknown;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const QString database =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))).toUpper();
        const int version = sqlite3_column_int(statement, 1);
        steps[database] = std::max(steps.value(database), version);
        if (unknown.isEmpty() && version <= Migrations::latest(database) && !isKnown(database, version))
            unknown = QStringLiteral("%1 step %2").arg(database).arg(version);
    }
    sqlite3_finalize(statement);
    if (!steps.contains(QStringLiteral("RADIOLOGY")))
        return QStringLiteral("it holds no record of a department's schema steps");
    for (auto it = steps.constBegin(); it != steps.constEnd(); ++it) {
        const int latest = Migrations::latest(it.key());
        if (latest == 0)
            return QStringLiteral("it records schema steps of a database this program does not know (%1)").arg(it.key());
        if (it.value() > latest)
            return QStringLiteral("it was made by a later version of the program (its %1 database is at step %2; "
                                  "this program knows steps up to %3)")
                .arg(it.key())
                .arg(it.value())
                .arg(latest);
    }
    if (!unknown.isEmpty())
        return QStringLiteral("it records a schema step this program does not know (%1)").arg(unknown);
    if (tables(QStringLiteral("tbCounters")) == 0)
        return QStringLiteral("it lacks the department's counters (the table RADIOLOGY..tbCounters)");
    for (const DatabaseMapping& m : hospitalDatabases())
        if (steps.contains(m.name) && !m.tablePrefix.isEmpty() && tables(m.tablePrefix) == 0)
            return QStringLiteral("it holds no tables of the %1 database, whose schema steps it records").arg(m.name);
    return {};
}

// Runs one statement; a failure is thrown in `what`'s words, a full disk as
// the disk of `file`'s folder.
void run(sqlite3* db, const char* sql, const QString& what, const QString& file)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
        return;
    const QString words = QStringLiteral("%1: %2").arg(what, sqliteWords(db));
    if ((sqlite3_errcode(db) & 0xff) == SQLITE_FULL || sqlite3_system_errno(db) == ENOSPC)
        throw DiskFullError(words, QDir::toNativeSeparators(QFileInfo(file).path()));
    throw DbError(words);
}

// Why the backup file could not be made, in the words of its place.
DbError backupCannotBeMade(const QString& to, int error)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(to).path());
    QString why;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        why = QStringLiteral("its folder %1 does not exist").arg(folder);
        break;
    case EROFS:
        why = QStringLiteral("the disk of its folder %1 is read-only").arg(folder);
        break;
    case EACCES:
    case EPERM:
        why = QStringLiteral("this user may not write in its folder %1").arg(folder);
        break;
    default:
        why = QString::fromLocal8Bit(std::strerror(error));
        break;
    }
    return DbError(QStringLiteral("The backup %1 cannot be created: %2. The department is unchanged.")
                       .arg(QDir::toNativeSeparators(to), why));
}

DbError backupDiskFull(const QString& to)
{
    return DbError(QStringLiteral("The disk that holds the backup's folder (%1) is full: the backup %2 was not made, "
                                  "and nothing of it is left there. The department is unchanged. Make room on that "
                                  "disk, or back up onto another one.")
                       .arg(QDir::toNativeSeparators(QFileInfo(to).path()), QDir::toNativeSeparators(to)));
}

DbError notABackup(const QString& from, const QString& why)
{
    return DbError(QStringLiteral("The file %1 is not a department backup: %2. The department is unchanged. Name a "
                                  "backup that the set-up tool's --backup made.")
                       .arg(QDir::toNativeSeparators(from), why));
}

// Refuses a decision on the log while programs have the department open:
// their log is in use.
void requireNoProgramRuns(const QString& file)
{
    if (othersHoldALock(QFile::encodeName(file + QStringLiteral("-shm")), kSharedMemoryInUseByte))
        throw DbError(QStringLiteral("Programs have the department (%1) open: close every one of them first. "
                                     "Nothing was changed.")
                          .arg(QDir::toNativeSeparators(file)));
}

FileFacts requireDepartmentFile(const QString& file)
{
    const std::optional<FileFacts> facts = factsOf(file);
    if (!facts)
        throw DbError(QStringLiteral("There is no department file %1.").arg(QDir::toNativeSeparators(file)));
    return *facts;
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
    const NotedFile* noted = nullptr;
    Closing source{openOwnConnection(file, SQLITE_OPEN_READONLY, config.lockWaitMs,
                                     QStringLiteral("The database file %1 cannot be opened to be backed up: %2"),
                                     &noted)};
    // Made whole under another name beside it, then named: a backup cut
    // short leaves no file that looks like one.
    const QString building = QStringLiteral("%1.partial-%2").arg(to).arg(QCoreApplication::applicationPid());
    const auto removeBuilding = [&building] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(building + QLatin1String(suffix));
    };
    removeBuilding();
    if (const int fd = ::open(QFile::encodeName(building).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        fd >= 0) {
        ::close(fd);
    } else {
        const int error = errno;
        if (error == ENOSPC || error == EDQUOT)
            throw backupDiskFull(to);
        throw backupCannotBeMade(to, error);
    }
    try {
        {
            Closing copy;
            if (sqlite3_open_v2(QFile::encodeName(building).constData(), &copy.db, SQLITE_OPEN_READWRITE, nullptr) !=
                SQLITE_OK)
                throw DbError(QStringLiteral("The backup %1 cannot be written: %2")
                                  .arg(QDir::toNativeSeparators(to), sqliteWords(copy.db)));
            const QString what = QStringLiteral("The department could not be backed up to %1");
            copyPages(source.db, copy.db, config.lockWaitMs, what.arg(QDir::toNativeSeparators(to)), file, building);
            // The copy is a file of its own: an identity of its own (so that
            // it is never taken for the department's file, whose log a later
            // one is), and no log beside it.
            const QByteArray identity =
                "PRAGMA user_version = " + QByteArray::number(newIdentity(noted ? noted->now().facts.identity : 0));
            run(copy.db, identity.constData(), what.arg(QDir::toNativeSeparators(to)), building);
            run(copy.db, "PRAGMA journal_mode = DELETE", what.arg(QDir::toNativeSeparators(to)), building);
            requireSoundDepartment(copy.db, to);
        }
        QFile written(building);
        if (!written.open(QIODevice::ReadWrite) || ::fsync(written.handle()) != 0) {
            if (errno == ENOSPC || errno == EDQUOT)
                throw backupDiskFull(to);
            throw DbError(
                QStringLiteral("The backup %1 cannot be written to the disk.").arg(QDir::toNativeSeparators(to)));
        }
        written.close();
        if (::link(QFile::encodeName(building).constData(), QFile::encodeName(to).constData()) != 0)
            throw DbError(QStringLiteral("The backup %1 cannot be given its name: %2")
                              .arg(QDir::toNativeSeparators(to), QString::fromLocal8Bit(std::strerror(errno))));
    } catch (const DiskFullError&) {
        removeBuilding();
        throw backupDiskFull(to);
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
    struct stat backupAt {};
    if (::stat(QFile::encodeName(from).constData(), &backupAt) != 0)
        throw DbError(QStringLiteral("The backup %1 cannot be read: %2")
                          .arg(QDir::toNativeSeparators(from), QString::fromLocal8Bit(std::strerror(errno))));
    struct stat fileAt {};
    if (::stat(QFile::encodeName(file).constData(), &fileAt) != 0)
        throw DbError(QStringLiteral("There is no department file %1 to restore into: with every program closed, "
                                     "copy the backup there under that name.")
                          .arg(QDir::toNativeSeparators(file)));
    if (backupAt.st_dev == fileAt.st_dev && backupAt.st_ino == fileAt.st_ino)
        throw DbError(QStringLiteral("The file %1 named to restore from is the department's own database file: "
                                     "there is nothing to restore from it. Name a backup that the set-up tool's "
                                     "--backup made.")
                          .arg(QDir::toNativeSeparators(from)));
    refuseIfDepartmentFileGone(file);
    // Held to the end (see restoreRunning); one restore at a time.
    struct Mark {
        QByteArray path;
        int fd = -1;
        ~Mark()
        {
            if (fd >= 0) {
                ::unlink(path.constData());
                ::close(fd);
            }
        }
    } mark{QFile::encodeName(restoreMarkOf(file))};
    mark.fd = ::open(mark.path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (mark.fd < 0 || ::flock(mark.fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (mark.fd >= 0)
            ::close(mark.fd);
        mark.fd = -1;
        throw DbError(error == EWOULDBLOCK
                          ? QStringLiteral("Another restore of the department (%1) is running.")
                                .arg(QDir::toNativeSeparators(file))
                          : QStringLiteral("The department (%1) cannot be marked as being restored: %2")
                                .arg(QDir::toNativeSeparators(file), QString::fromLocal8Bit(std::strerror(error))));
    }
    // The backup is read once, into a copy of the restore's own beside the
    // department's file: what is checked is what is copied in, whatever
    // becomes of the backup meanwhile, and the copy takes the department
    // file's page size and identity (the file stays itself: its log is its
    // own before and after).
    const QString copyFile = QStringLiteral("%1.restoring-%2").arg(file).arg(QCoreApplication::applicationPid());
    struct Remove {
        QString file;
        ~Remove()
        {
            for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                QFile::remove(file + QLatin1String(suffix));
        }
    } removeCopy{copyFile};
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(copyFile + QLatin1String(suffix));
    if (!paths::makePrivateFile(copyFile))
        throw DbError(QStringLiteral("The restore's copy %1 cannot be made: %2")
                          .arg(QDir::toNativeSeparators(copyFile), QString::fromLocal8Bit(std::strerror(errno))));
    Closing copy;
    if (sqlite3_open_v2(QFile::encodeName(copyFile).constData(), &copy.db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        throw DbError(QStringLiteral("The restore's copy %1 cannot be opened: %2")
                          .arg(QDir::toNativeSeparators(copyFile), sqliteWords(copy.db)));
    {
        Closing backup;
        if (sqlite3_open_v2(QFile::encodeName(from).constData(), &backup.db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK)
            throw notABackup(from, QStringLiteral("it cannot be opened as a database (%1)").arg(sqliteWords(backup.db)));
        if (const int rc = sqlite3_exec(backup.db, "PRAGMA main.schema_version", nullptr, nullptr, nullptr);
            rc != SQLITE_OK)
            throw notABackup(from, (rc & 0xff) == SQLITE_NOTADB ? QStringLiteral("it is not a database file")
                                   : (rc & 0xff) == SQLITE_CORRUPT
                                       ? QStringLiteral("it is damaged or cut short (%1)").arg(sqliteWords(backup.db))
                                       : QStringLiteral("it cannot be read (%1)").arg(sqliteWords(backup.db)));
        try {
            copyPages(backup.db, copy.db, config.lockWaitMs,
                      QStringLiteral("The backup %1 could not be read").arg(QDir::toNativeSeparators(from)), from,
                      copyFile);
        } catch (const DamagedDatabaseError& e) {
            throw notABackup(from, QStringLiteral("it is damaged or cut short (%1)").arg(e.message()));
        }
    }
    const QString what = QStringLiteral("The backup %1 could not be restored").arg(QDir::toNativeSeparators(from));
    run(copy.db, "PRAGMA journal_mode = DELETE", what, copyFile);
    run(copy.db, "PRAGMA synchronous = OFF", what, copyFile);
    if (const QString problems = problemsOf(copy.db); !problems.isEmpty())
        throw notABackup(from, QStringLiteral("it is damaged or cut short (%1)").arg(problems));
    if (const QString wrong = notADepartmentOfThisProgram(copy.db); !wrong.isEmpty())
        throw notABackup(from, wrong);
    const NotedFile* noted = nullptr;
    Closing department{openOwnConnection(file, SQLITE_OPEN_READWRITE, config.lockWaitMs,
                                         QStringLiteral("The database file %1 cannot be opened to be restored: %2"),
                                         &noted)};
    const QStringList pageSize = answers(department.db, "PRAGMA main.page_size");
    if (pageSize.size() == 1 && answers(copy.db, "PRAGMA main.page_size") != pageSize) {
        const QByteArray resize = "PRAGMA main.page_size = " + pageSize.first().toLatin1();
        run(copy.db, resize.constData(), what, copyFile);
        run(copy.db, "VACUUM", what, copyFile);
    }
    const QByteArray identity =
        "PRAGMA user_version = " + QByteArray::number(noted ? noted->now().facts.identity : 0);
    run(copy.db, identity.constData(), what, copyFile);
    // The file keeps its place and its log: the pages come in as one
    // commit into that log, which every program of the file reads.
    copyPages(copy.db, department.db, config.lockWaitMs, what, copyFile, file);
    if (noted)
        checkpointRecorded(department.db, SQLITE_CHECKPOINT_PASSIVE, *noted);
    const QStringList problems = answers(department.db, "PRAGMA main.quick_check");
    if (problems != QStringList{QStringLiteral("ok")})
        throw DamagedDatabaseError(QStringLiteral("The database file %1 is damaged after the restore: %2")
                                       .arg(file, problems.mid(0, 10).join(QStringLiteral("; "))),
                                   QDir::toNativeSeparators(file));
}

QStringList takeLogsSetAside()
{
    std::lock_guard lock(setAsideMutex);
    return std::exchange(logsSetAside(), {});
}

namespace {
// What the tool's decision on the log beside the department's file starts
// from: the file, its note locked, and a log with content, every program of
// the department closed.
struct LogToDecide {
    LogToDecide(const ConnectionConfig& config, const QString& none)
        : file(departmentFileOf(config)), note(file), facts(requireDepartmentFile(file)),
          wal(file + QStringLiteral("-wal"))
    {
        requireNoProgramRuns(file);
        bytes = logBytes(wal);
        if (bytes == 0)
            throw DbError(QStringLiteral("There is no log beside the department's file %1 %2. Nothing was changed.")
                              .arg(QDir::toNativeSeparators(file), none));
    }
    QString file;
    NoteFile note;
    FileFacts facts;
    QString wal;
    qint64 bytes = 0;
};
} // namespace

QString keepLogWithFile(const ConnectionConfig& config)
{
    const LogToDecide log(config, QStringLiteral("to decide on: the program opens the file as it is"));
    const auto& [file, note, facts, wal, bytes] = log;
    if (judgeLog(note.read(), facts) == Verdict::SetAside)
        throw DbError(QStringLiteral("The log %1 is another department file's (its note names a file of another "
                                     "identity): it is never read into %2. Set it aside with --set-log-aside. "
                                     "Nothing was changed.")
                          .arg(QDir::toNativeSeparators(wal), QDir::toNativeSeparators(file)));
    note.write(Note::of(facts));
    return QStringLiteral("The log %1 (%2) is kept with the department's file %3: the program opens the file with "
                          "it, and every save in it is the department's.")
        .arg(QDir::toNativeSeparators(wal), sizeInWords(bytes), QDir::toNativeSeparators(file));
}

QString setLogAside(const ConnectionConfig& config)
{
    const LogToDecide log(config, QStringLiteral("to set aside"));
    const auto& [file, note, facts, wal, bytes] = log;
    const Note noted = note.read();
    // A log that is surely the file's own (the file in the very state its
    // last checkpoint left) holds saves of this department: never dropped.
    if (noted.form == Note::Form::Current && judgeLog(noted, facts) == Verdict::Keep)
        throw DbError(QStringLiteral("The log %1 is the department file's own, and the file is in the state its "
                                     "programs last left it: the program opens the file with it. Nothing was set "
                                     "aside.")
                          .arg(QDir::toNativeSeparators(wal)));
    const QString aside = setLogAsideAt(file, noted);
    note.write(Note::of(facts));
    return QStringLiteral("The log beside the department's file %1 was set aside as %2 (%3): it is never read into "
                          "the file, and the program opens the file as it is. Keep it for the department's "
                          "administrator.")
        .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(aside), sizeInWords(bytes));
}

QString putLogBack(const ConnectionConfig& config, const QString& asideGiven)
{
    const QString file = departmentFileOf(config);
    const QFileInfo aside(asideGiven);
    const QString prefix = QFileInfo(file).fileName() + QStringLiteral("-wal") + QLatin1String(kAsideMark);
    if (!aside.isFile() || aside.absolutePath() != QFileInfo(file).absolutePath() ||
        !aside.fileName().startsWith(prefix) || !aside.fileName().contains(QLatin1String("-set-aside-")) ||
        aside.fileName().endsWith(QLatin1String(kAsideNoteSuffix)))
        throw DbError(QStringLiteral("%1 is not a log set aside beside the department's file %2. Nothing was put "
                                     "back.")
                          .arg(QDir::toNativeSeparators(asideGiven), QDir::toNativeSeparators(file)));
    const NoteFile note(file);
    const FileFacts facts = requireDepartmentFile(file);
    requireNoProgramRuns(file);
    const QString wal = file + QStringLiteral("-wal");
    if (const qint64 bytes = logBytes(wal); bytes > 0)
        throw DbError(QStringLiteral("A log lies beside the department's file already (%1, %2): decide on it first "
                                     "(--keep-log or --set-log-aside). Nothing was put back.")
                          .arg(QDir::toNativeSeparators(wal), sizeInWords(bytes)));
    QFile ofFile(aside.filePath() + QLatin1String(kAsideNoteSuffix));
    const Note of = ofFile.open(QIODevice::ReadOnly) ? Note::parse(ofFile.read(Note::kLength)) : Note{};
    ofFile.close();
    if (of.form != Note::Form::Current || of.identity == 0 || of.identity != facts.identity)
        throw DbError(QStringLiteral("The log %1 is not the department file's own: it was set aside from a department "
                                     "file of another identity (or one its note does not name), and is never read "
                                     "into %2. Nothing was put back.")
                          .arg(QDir::toNativeSeparators(aside.filePath()), QDir::toNativeSeparators(file)));
    if (!ownAndUnchanged(of, facts))
        throw DbError(QStringLiteral("The department's file %1 has changed since the log %2 was set aside, or cannot "
                                     "be told unchanged (its programs ended while writing it): read into the file "
                                     "now, that log would mix two states of the department. Nothing was put back; "
                                     "keep the log for the department's administrator.")
                          .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(aside.filePath())));
    note.write(Note::of(facts));
    for (const QString& stale : {wal, file + QStringLiteral("-shm")})
        if (QFileInfo::exists(stale) && !QFile::remove(stale))
            throw DbError(QStringLiteral("%1 cannot be removed to put the log back. Nothing was put back.")
                              .arg(QDir::toNativeSeparators(stale)));
    if (std::rename(QFile::encodeName(aside.filePath()).constData(), QFile::encodeName(wal).constData()) != 0)
        throw DbError(QStringLiteral("The log %1 cannot be put back as %2: %3")
                          .arg(QDir::toNativeSeparators(aside.filePath()), QDir::toNativeSeparators(wal),
                               QString::fromLocal8Bit(std::strerror(errno))));
    QFile::remove(ofFile.fileName());
    return QStringLiteral("The log %1 (%2) was put back beside the department's file %3: the program opens the "
                          "department with every save in it.")
        .arg(QDir::toNativeSeparators(aside.filePath()), sizeInWords(QFileInfo(wal).size()),
             QDir::toNativeSeparators(file));
}

std::unique_ptr<Dialect> makeSqliteDialect()
{
    return std::make_unique<SqliteDialect>();
}

} // namespace talvir::db
