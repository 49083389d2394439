#include "platform/db/saverecords.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir::db {

namespace {

QString fileOf(const QString& mark)
{
    return unfinishedSavesFolder() + QStringLiteral("/%1.json").arg(mark);
}

QJsonObject toJson(const PendingSave& s)
{
    return QJsonObject{
        {QStringLiteral("server"), s.server},
        {QStringLiteral("station"), s.station},
        {QStringLiteral("mark"), s.mark},
        {QStringLiteral("serverProcess"), QString::number(s.process.pid)},
        {QStringLiteral("serverProcessStarted"), QString::number(s.process.startedUs)},
        {QStringLiteral("what"), s.what},
        {QStringLiteral("entry"), s.entry},
        {QStringLiteral("user"), s.user},
        {QStringLiteral("at"), s.at.toString(Qt::ISODate)},
        {QStringLiteral("serverAt"), s.serverAt.toString(Qt::ISODateWithMs)},
        {QStringLiteral("removalsSeen"), QString::number(s.removalsSeen)},
        {QStringLiteral("program"), QString::number(s.programPid)},
        {QStringLiteral("programStarted"), QString::number(s.programStarted)},
        {QStringLiteral("boot"), s.boot},
        {QStringLiteral("processTable"), s.processTable},
        {QStringLiteral("workstation"), s.workstation},
    };
}

// The record's text: the save, and what was learned of it where it was.
QByteArray recordText(const PendingSave& save, const SettledSave* settled)
{
    QJsonObject o = toJson(save);
    if (settled) {
        o.insert(QStringLiteral("outcome"), outcomeWord(settled->outcome));
        o.insert(QStringLiteral("why"), settled->why);
        if (settled->notWrittenThen)
            o.insert(QStringLiteral("notWrittenThen"), true);
    }
    return QJsonDocument(o).toJson();
}

std::optional<ClaimedRecord> fromJson(const QJsonObject& o)
{
    ClaimedRecord c;
    PendingSave& s = c.settled.save;
    s.server = o.value(QStringLiteral("server")).toString();
    s.station = o.value(QStringLiteral("station")).toString();
    s.mark = o.value(QStringLiteral("mark")).toString();
    s.process.pid = o.value(QStringLiteral("serverProcess")).toString().toLongLong();
    s.process.startedUs = o.value(QStringLiteral("serverProcessStarted")).toString().toLongLong();
    s.what = o.value(QStringLiteral("what")).toString();
    s.entry = o.value(QStringLiteral("entry")).toString();
    s.user = o.value(QStringLiteral("user")).toString();
    s.at = QDateTime::fromString(o.value(QStringLiteral("at")).toString(), Qt::ISODate);
    s.serverAt = QDateTime::fromString(o.value(QStringLiteral("serverAt")).toString(), Qt::ISODateWithMs);
    bool counted = false;
    s.removalsSeen = o.value(QStringLiteral("removalsSeen")).toString().toLongLong(&counted);
    if (!counted)
        s.removalsSeen = -1;
    s.programPid = o.value(QStringLiteral("program")).toString().toLongLong();
    s.programStarted = o.value(QStringLiteral("programStarted")).toString().toLongLong();
    s.boot = o.value(QStringLiteral("boot")).toString();
    s.processTable = o.value(QStringLiteral("processTable")).toString();
    s.workstation = o.value(QStringLiteral("workstation")).toString();
    if (s.server.isEmpty() || s.station.isEmpty() || s.mark.isEmpty())
        return std::nullopt;
    if (o.contains(QStringLiteral("outcome"))) {
        const QString word = o.value(QStringLiteral("outcome")).toString();
        c.learned = true;
        c.settled.why = o.value(QStringLiteral("why")).toString();
        c.settled.notWrittenThen = o.value(QStringLiteral("notWrittenThen")).toBool();
        if (word == QLatin1String("written"))
            c.settled.outcome = SaveOutcome::Written;
        else if (word == QLatin1String("not written"))
            c.settled.outcome = SaveOutcome::NotWritten;
        else
            c.settled.outcome = SaveOutcome::CannotTell;
    }
    return c;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes `text` whole into a new file of the folder, flushed to the disk,
// and locks it: the file's descriptor, or -1 with `why`. The file is named
// so that no program takes it for a record until it is renamed into place.
int writeLocked(const QString& temporary, const QByteArray& text, QString* why)
{
    const QByteArray name = QFile::encodeName(temporary);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(temporary), systemError(errno));
        return -1;
    }
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(name.constData());
        if (why)
            *why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(temporary), systemError(error));
        return -1;
    };
    // Every byte written and flushed before the record counts as kept: a
    // full disk refuses the write or the flush, never leaves an empty record.
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return fail(errno);
    return fd;
}

// Renames the locked file into the record's place and flushes the folder,
// so that the rename survives a power cut.
bool putInPlace(const QString& temporary, const QString& path, QString* why)
{
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(temporary).constData());
        if (why)
            *why = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), systemError(error));
        return false;
    }
    const int dir = ::open(QFile::encodeName(unfinishedSavesFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

QString temporaryFor(const QString& mark)
{
    return unfinishedSavesFolder() +
           QStringLiteral("/%1.part-%2").arg(mark, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// What a damaged record still says of its save: the text fields that were
// written whole, in a clerk's words, the time as every message says it.
QString readableOf(const QByteArray& raw)
{
    const QString text = QString::fromUtf8(raw);
    QString what, user;
    QDateTime at;
    static const QRegularExpression field(QStringLiteral("\"(what|user|at)\"\\s*:\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
    for (auto it = field.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString value = QJsonDocument::fromJson("[\"" + m.captured(2).toUtf8() + "\"]").array().at(0).toString();
        if (m.captured(1) == QLatin1String("what"))
            what = value;
        else if (m.captured(1) == QLatin1String("user"))
            user = value;
        else
            at = QDateTime::fromString(value, Qt::ISODate);
    }
    QStringList said;
    if (!what.isEmpty())
        said << what;
    if (!user.isEmpty())
        said << QStringLiteral("by %1").arg(user);
    if (at.isValid())
        said << QStringLiteral("at %1").arg(timeOfSave(at));
    return said.join(QLatin1Char(' '));
}

// Where a record of the folder that is not taken up goes once told: `into`
// ("damaged", "other-workstations") of that folder, under a name not taken.
QString placeAside(const QDir& dir, const QString& into, const QString& name)
{
    const QString aside = dir.filePath(into);
    QString to = aside + QLatin1Char('/') + name;
    for (int n = 1; QFileInfo::exists(to) || QFileInfo(to).isSymLink(); ++n)
        to = aside + QStringLiteral("/%1.%2").arg(name).arg(n);
    return to;
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// The claim of a damaged entry that cannot be opened itself (a link to
// nothing): a file beside it that is locked in its place. Removed only once
// the entry is gone, so that two programs never hold claims on two files.
QString claimFileOf(const QDir& dir, const QString& name)
{
    return dir.filePath(QStringLiteral(".%1.claim").arg(name));
}

} // namespace

QString recordsFolderProblem()
{
    const QString folder = unfinishedSavesFolder();
    struct stat st {};
    if (::lstat(encoded(folder).constData(), &st) != 0)
        return {}; // not made yet: it is made owner-only
    const QString where = QDir::toNativeSeparators(folder);
    // Records are read back as what a clerk is told of his saves: only from
    // a folder of this user's own, where he alone writes.
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("the folder %1 is a link to another place, where unfinished saves are not kept; remove "
                              "the link (the program makes the folder again)")
            .arg(where);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("the folder %1 cannot be made: a file stands in its place").arg(where);
    if (st.st_uid != ::geteuid())
        return QStringLiteral("the folder %1 belongs to another user of this computer; remove it (the program makes "
                              "it again)")
            .arg(where);
    return {};
}

QString unfinishedSavesFolder()
{
    return paths::dataFolder() + QStringLiteral("/unfinished-saves");
}

namespace {
// The machine, as the system names it for good (its machine id), else by
// its host name.
QString thisMachine()
{
    const QByteArray id = QSysInfo::machineUniqueId();
    return id.isEmpty() ? QSysInfo::machineHostName() : QString::fromLatin1(id);
}
} // namespace

QString thisWorkstation()
{
    static const QString machine = thisMachine();
    const QString folder = paths::dataFolder();
    const QString path = folder + QStringLiteral("/workstation-key");
    const auto named = [&](const QString& key) {
        return machine.isEmpty() ? key : QStringLiteral("%1@%2").arg(key, machine);
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QString key = QString::fromLatin1(file.readAll()).trimmed();
            if (!key.isEmpty())
                return named(key);
        }
        // Made whole under another name and linked into place, so that two
        // programs starting together agree on one key.
        if (!paths::makePrivateFolder(folder))
            return {};
        const QString temporary = path + QStringLiteral(".part-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QByteArray key = QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1();
        QString why;
        const int fd = writeLocked(temporary, key, &why);
        if (fd < 0)
            return {};
        ::close(fd);
        const bool linked = ::link(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
        ::unlink(QFile::encodeName(temporary).constData());
        if (linked)
            return named(QString::fromLatin1(key));
    }
    return {};
}

namespace {
// The folder of the records as the system names it now, where it may hold
// them; false otherwise.
bool recordsFolderNow(dev_t* device, ino_t* inode)
{
    struct stat st {};
    if (!recordsFolderProblem().isEmpty() || ::lstat(encoded(unfinishedSavesFolder()).constData(), &st) != 0 ||
        !S_ISDIR(st.st_mode))
        return false;
    *device = st.st_dev;
    *inode = st.st_ino;
    return true;
}
} // namespace

SaveRecord::SaveRecord(QString path, int fd) : path_(std::move(path)), fd_(fd)
{
    recordsFolderNow(&folderDevice_, &folderInode_);
}

SaveRecord::~SaveRecord()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (claimFd_ >= 0)
        ::close(claimFd_);
}

std::unique_ptr<SaveRecord> SaveRecord::keep(const PendingSave& save, QString* why)
{
    QString problem = recordsFolderProblem();
    if (problem.isEmpty() && !paths::makePrivateFolder(unfinishedSavesFolder()))
        problem = QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(unfinishedSavesFolder()));
    if (problem.isEmpty())
        problem = recordsFolderProblem(); // made meanwhile by someone else
    if (!problem.isEmpty()) {
        if (why)
            *why = problem;
        return nullptr;
    }
    const QString temporary = temporaryFor(save.mark);
    const int fd = writeLocked(temporary, recordText(save, nullptr), why);
    if (fd < 0)
        return nullptr;
    const QString path = fileOf(save.mark);
    if (!putInPlace(temporary, path, why)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<SaveRecord>(new SaveRecord(path, fd));
}

QString SaveRecord::folderReplaced() const
{
    dev_t device = 0;
    ino_t inode = 0;
    if (recordsFolderNow(&device, &inode) && device == folderDevice_ && inode == folderInode_)
        return {};
    const QString problem = recordsFolderProblem();
    return problem.isEmpty() ? QStringLiteral("the folder %1 is no longer the one the record was kept in")
                                   .arg(QDir::toNativeSeparators(unfinishedSavesFolder()))
                             : problem;
}

bool SaveRecord::learned(const SettledSave& settled, QString* why)
{
    // Written only into the folder the record was kept in: one put in its
    // place since (a link to another place) is not written through.
    if (const QString replaced = folderReplaced(); !replaced.isEmpty()) {
        if (why)
            *why = replaced;
        return false;
    }
    const QString temporary = temporaryFor(settled.save.mark);
    const int fd = writeLocked(temporary, recordText(settled.save, &settled), why);
    if (fd < 0)
        return false;
    // The old record stays claimed until the new one stands in its place.
    if (!putInPlace(temporary, path_, why)) {
        ::close(fd);
        return false;
    }
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
    return true;
}

bool SaveRecord::told(QString* why)
{
    if (fd_ < 0 && claimFd_ < 0)
        return true;
    const auto refused = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    // Removed (or moved aside) while still claimed, so that no other program
    // takes it up meanwhile, and only from the folder it was kept in; the
    // claim goes with it. One that stays is still claimed until its keeper
    // lets go of it.
    const auto letGo = [this] {
        if (fd_ >= 0)
            ::close(fd_);
        if (claimFd_ >= 0)
            ::close(claimFd_);
        fd_ = claimFd_ = -1;
    };
    if (const QString replaced = folderReplaced(); !replaced.isEmpty())
        return refused(replaced);
    if (aside_.isEmpty()) {
        if (::unlink(encoded(path_).constData()) != 0 && errno != ENOENT)
            return refused(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path_), systemError(errno)));
        letGo();
        return true;
    }
    QString to = aside_;
    if (!paths::makePrivateFolder(QFileInfo(to).path()))
        return refused(
            QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(QFileInfo(to).path())));
    for (int n = 1; QFileInfo::exists(to) || QFileInfo(to).isSymLink(); ++n)
        to = aside_ + QStringLiteral(".%1").arg(n);
    if (::rename(encoded(path_).constData(), encoded(to).constData()) != 0)
        return refused(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path_), systemError(errno)));
    if (!claimPath_.isEmpty())
        ::unlink(encoded(claimPath_).constData()); // the entry is gone: a claim left is swept
    letGo();
    return true;
}

RecordsLeft claimRecordsLeft(const QSet<QString>& held)
{
    RecordsLeft left;
    if (!recordsFolderProblem().isEmpty())
        return left;
    // An own folder that lost its owner's rights gets them back, so that its
    // records can be told and let go.
    if (QFileInfo(unfinishedSavesFolder()).isDir())
        paths::makePrivateFolder(unfinishedSavesFolder());
    const QDir dir(unfinishedSavesFolder());
    const qint64 self = ::getpid();
    const QString here = thisWorkstation();
    // Every entry named as a record, whatever it is: a folder in a record's
    // place or a link is a record that cannot be read.
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, all, QDir::Time | QDir::Reversed)) {
        const QString path = dir.filePath(name);
        if (held.contains(name.chopped(5)))
            continue;
        // Claimed by a lock on the entry itself (a file, or a folder in a
        // record's place), else on its claim file beside it.
        const int fd = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        int claimFd = -1;
        const QString claimPath = fd >= 0 ? QString() : claimFileOf(dir, name);
        if (fd < 0) {
            claimFd = ::open(encoded(claimPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (claimFd < 0)
                continue;
        }
        const int lockFd = fd >= 0 ? fd : claimFd;
        // Held by a program that runs: its own to ask and tell.
        if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
            ::close(lockFd);
            continue;
        }
        // Told and removed (or written anew, or moved aside) by its program
        // between the look and the lock: not this one any more.
        struct stat locked {}, now {};
        const bool gone = fd >= 0 ? (::fstat(fd, &locked) != 0 || ::lstat(encoded(path).constData(), &now) != 0 ||
                                     locked.st_ino != now.st_ino || locked.st_dev != now.st_dev)
                                  : ::lstat(encoded(path).constData(), &now) != 0;
        if (gone) {
            ::close(lockFd);
            continue;
        }
        QByteArray raw;
        std::optional<ClaimedRecord> claimed;
        if (fd >= 0) {
            QFile file;
            if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
                raw = file.readAll();
                const QJsonDocument doc = QJsonDocument::fromJson(raw);
                if (doc.isObject())
                    claimed = fromJson(doc.object());
            }
        }
        if (!claimed) {
            // Kept in its place, claimed, until its message was closed: a
            // program ended with that message up tells it again.
            DamagedRecord damaged;
            damaged.record.reset(new SaveRecord(path, fd));
            damaged.record->aside_ = placeAside(dir, QStringLiteral("damaged"), name);
            damaged.record->claimPath_ = claimPath;
            damaged.record->claimFd_ = claimFd;
            damaged.readable = readableOf(raw);
            damaged.keptAt = QDir::toNativeSeparators(damaged.record->aside_);
            left.damaged.push_back(std::move(damaged));
            continue;
        }
        // A record written by a program of an earlier make that holds no
        // lock: left to that program while it runs.
        const PendingSave& save = claimed->settled.save;
        if (save.programPid != self && programRuns(save)) {
            ::close(fd);
            continue;
        }
        claimed->record.reset(new SaveRecord(path, fd));
        // Made at another workstation, whose data folder was copied here:
        // that workstation tells its clerk, and its marks are not this
        // one's to judge by (it may have told the save already).
        if (!save.workstation.isEmpty() && !here.isEmpty() && save.workstation != here) {
            claimed->record->aside_ = placeAside(dir, QStringLiteral("other-workstations"), name);
            left.madeElsewhere.push_back(std::move(*claimed));
            continue;
        }
        left.records.push_back(std::move(*claimed));
    }
    return left;
}

void sweepLeftovers()
{
    const QDir::Filters files = QDir::Files | QDir::System | QDir::Hidden;
    const QDir records(unfinishedSavesFolder());
    if (recordsFolderProblem().isEmpty()) {
        for (const QString& name : records.entryList({QStringLiteral("*.part-*")}, files))
            ::unlink(encoded(records.filePath(name)).constData());
        // A claim whose damaged record was moved aside, left by a program
        // that ended between the two.
        for (const QString& name : records.entryList({QStringLiteral(".*.json.claim")}, files)) {
            const QString entry = records.filePath(name.mid(1).chopped(6));
            if (!QFileInfo::exists(entry) && !QFileInfo(entry).isSymLink())
                ::unlink(encoded(records.filePath(name)).constData());
        }
    }
    const QDir data(paths::dataFolder());
    for (const QString& name : data.entryList({QStringLiteral("workstation-key.part-*")}, files))
        ::unlink(encoded(data.filePath(name)).constData());
}

namespace {
// One byte of the presence file, held shared by every running program and
// alone by one that cleans up: locks of the open file (not of the process),
// so that a program's own shared hold is changed in place, never let go
// between the two, and a lock is the program's that took it however many
// copies run in one process (the tests' workstations).
bool lockPresence(int fd, short type, bool wait)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    for (;;) {
        if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}
} // namespace

std::unique_ptr<ProgramPresence> ProgramPresence::take()
{
    const QString folder = paths::dataFolder();
    if (!paths::makePrivateFolder(folder))
        return nullptr;
    const int fd = ::open(encoded(folder + QStringLiteral("/programs-running")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    if (!lockPresence(fd, F_RDLCK, true)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<ProgramPresence>(new ProgramPresence(fd));
}

ProgramPresence::~ProgramPresence()
{
    ::close(fd_);
}

bool ProgramPresence::alone()
{
    return lockPresence(fd_, F_WRLCK, false);
}

void ProgramPresence::together()
{
    lockPresence(fd_, F_RDLCK, true);
}

} // namespace talvir::db
