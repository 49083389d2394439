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

QString outcomeWord(SaveOutcome outcome)
{
    switch (outcome) {
    case SaveOutcome::Written:
        return QStringLiteral("written");
    case SaveOutcome::NotWritten:
        return QStringLiteral("not written");
    case SaveOutcome::CannotTell:
    case SaveOutcome::Unreadable:
        break;
    }
    return QStringLiteral("cannot tell");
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
        {QStringLiteral("program"), QString::number(s.programPid)},
        {QStringLiteral("programStarted"), QString::number(s.programStarted)},
        {QStringLiteral("boot"), s.boot},
    };
}

// The record's text: the save, and what was learned of it where it was.
QByteArray recordText(const PendingSave& save, const SettledSave* settled)
{
    QJsonObject o = toJson(save);
    if (settled) {
        o.insert(QStringLiteral("outcome"), outcomeWord(settled->outcome));
        o.insert(QStringLiteral("why"), settled->why);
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
    s.programPid = o.value(QStringLiteral("program")).toString().toLongLong();
    s.programStarted = o.value(QStringLiteral("programStarted")).toString().toLongLong();
    s.boot = o.value(QStringLiteral("boot")).toString();
    if (s.server.isEmpty() || s.station.isEmpty() || s.mark.isEmpty())
        return std::nullopt;
    if (o.contains(QStringLiteral("outcome"))) {
        const QString word = o.value(QStringLiteral("outcome")).toString();
        c.learned = true;
        c.settled.why = o.value(QStringLiteral("why")).toString();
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

// Moves a damaged record into the "damaged" folder, under a name not taken;
// answers where it is (where it was, when it cannot be moved).
QString moveAside(const QDir& dir, const QString& name)
{
    const QString aside = dir.filePath(QStringLiteral("damaged"));
    if (!paths::makePrivateFolder(aside))
        return dir.filePath(name);
    QString to = aside + QLatin1Char('/') + name;
    for (int n = 1; QFileInfo::exists(to) || QFileInfo(to).isSymLink(); ++n)
        to = aside + QStringLiteral("/%1.%2").arg(name).arg(n);
    return QDir().rename(dir.filePath(name), to) ? to : dir.filePath(name);
}

} // namespace

QString unfinishedSavesFolder()
{
    return paths::dataFolder() + QStringLiteral("/unfinished-saves");
}

QSet<QString> stationsOfRecords()
{
    QSet<QString> stations;
    const QDir dir(unfinishedSavesFolder());
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString station =
            QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("station")).toString();
        if (!station.isEmpty())
            stations.insert(station);
    }
    return stations;
}

QString thisWorkstation()
{
    const QString folder = paths::dataFolder();
    const QString path = folder + QStringLiteral("/workstation-key");
    for (int attempt = 0; attempt < 2; ++attempt) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QString key = QString::fromLatin1(file.readAll()).trimmed();
            if (!key.isEmpty())
                return key;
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
            return QString::fromLatin1(key);
    }
    return {};
}

SaveRecord::~SaveRecord()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::unique_ptr<SaveRecord> SaveRecord::keep(const PendingSave& save, QString* why)
{
    if (!paths::makePrivateFolder(unfinishedSavesFolder())) {
        if (why)
            *why = QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(unfinishedSavesFolder()));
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

bool SaveRecord::learned(const SettledSave& settled, QString* why)
{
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

void SaveRecord::told()
{
    if (fd_ < 0)
        return;
    // Removed while still claimed: no other program takes it up meanwhile.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    fd_ = -1;
}

RecordsLeft claimRecordsLeft(const QSet<QString>& held)
{
    RecordsLeft left;
    const QDir dir(unfinishedSavesFolder());
    const qint64 self = ::getpid();
    // Every entry named as a record, whatever it is: a folder in a record's
    // place or a link to nothing is a record that cannot be read.
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, all, QDir::Time | QDir::Reversed)) {
        const QString path = dir.filePath(name);
        if (held.contains(name.chopped(5)))
            continue;
        const QByteArray encoded = QFile::encodeName(path);
        int fd = -1;
        if (!QFileInfo(path).isDir())
            fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // Held by a program that runs: its own to ask and tell.
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                continue;
            }
            // Told and removed (or written anew) by its program between the
            // look and the lock: not this one any more.
            struct stat locked {}, now {};
            if (::fstat(fd, &locked) != 0 || ::stat(encoded.constData(), &now) != 0 || locked.st_ino != now.st_ino ||
                locked.st_dev != now.st_dev) {
                ::close(fd);
                continue;
            }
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
            left.damaged.push_back({readableOf(raw), QDir::toNativeSeparators(moveAside(dir, name))});
            if (fd >= 0)
                ::close(fd);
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
        left.records.push_back(std::move(*claimed));
    }
    return left;
}

} // namespace talvir::db
