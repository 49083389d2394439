#include "platform/db/saveoutcome.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <unistd.h>

namespace talvir::db {

namespace {

std::mutex describerMutex;
std::function<QString()>& describer()
{
    static std::function<QString()> d;
    return d;
}

QString folder()
{
    return paths::dataFolder() + QStringLiteral("/unfinished-saves");
}

QString fileOf(const PendingSave& save)
{
    return folder() + QStringLiteral("/%1.json").arg(save.mark);
}

bool programRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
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
    };
}

std::optional<PendingSave> fromJson(const QJsonObject& o)
{
    PendingSave s;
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
    if (s.server.isEmpty() || s.station.isEmpty() || s.mark.isEmpty())
        return std::nullopt;
    return s;
}

} // namespace

SaveLabel::SaveLabel(Database& db, SaveOf of) : db_(db), was_(std::exchange(db.saveOf_, std::move(of))) {}

SaveLabel::~SaveLabel()
{
    db_.saveOf_ = std::move(was_);
}

SideWrite::SideWrite(Database& db) : db_(db)
{
    ++db_.sideWrites_;
}

SideWrite::~SideWrite()
{
    --db_.sideWrites_;
}

void setSaveDescriber(std::function<QString()> describe)
{
    std::lock_guard lock(describerMutex);
    describer() = std::move(describe);
}

QString describeSave()
{
    std::function<QString()> d;
    {
        std::lock_guard lock(describerMutex);
        d = describer();
    }
    return d ? d() : QString();
}

void keepPendingSave(const PendingSave& save)
{
    if (!paths::makePrivateFolder(folder()))
        return;
    QSaveFile file(fileOf(save));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(toJson(save)).toJson());
    file.commit();
}

void forgetPendingSave(const PendingSave& save)
{
    QFile::remove(fileOf(save));
}

std::vector<PendingSave> pendingSavesLeft(const QSet<QString>& openStations)
{
    std::vector<PendingSave> left;
    const QDir dir(folder());
    const qint64 self = ::getpid();
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Time | QDir::Reversed)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto save = fromJson(QJsonDocument::fromJson(file.readAll()).object());
        if (!save) {
            // Not one of ours, or cut short as it was written: nothing to ask.
            file.close();
            QFile::remove(dir.filePath(name));
            continue;
        }
        const bool ownClosed = save->programPid == self && !openStations.contains(save->station);
        const bool programEnded = save->programPid != self && !programRuns(save->programPid);
        if (ownClosed || programEnded)
            left.push_back(*save);
    }
    return left;
}

QString savedAt(const PendingSave& save)
{
    const QString what = save.what.isEmpty() ? QStringLiteral("a record") : save.what;
    if (!save.at.isValid())
        return what;
    const bool today = save.at.date() == Clock::now().date();
    return QStringLiteral("%1 at %2").arg(what, save.at.toString(today ? QStringLiteral("hh:mm")
                                                                        : QStringLiteral("dd MMM yyyy hh:mm")));
}

QString tellSettled(const SettledSave& settled)
{
    const QString save = savedAt(settled.save);
    switch (settled.outcome) {
    case SaveOutcome::Written:
        return QStringLiteral("Your save of %1, whose answer was lost when the connection to the database server "
                              "ended, was written. Do not enter it again.")
            .arg(save);
    case SaveOutcome::NotWritten:
        return QStringLiteral("Your save of %1, whose answer was lost when the connection to the database server "
                              "ended, was not written: nothing of it is in the database. Enter it again.")
            .arg(save);
    case SaveOutcome::CannotTell:
        break;
    }
    return QStringLiteral("Whether your save of %1 was written cannot be learned: %2. Check the saved records (the "
                          "slip list, the patient's charges) and enter it again if it is not there.")
        .arg(save, settled.why);
}

void createSaveMarks(Database& db)
{
    // One row per connection that saved (its station), holding the mark of
    // its last save; a connection that closes with nothing pending removes
    // its row, so the table holds about one row per open connection.
    db.ddl(QStringLiteral("CREATE TABLE IF NOT EXISTS RADIOLOGY..tbSaveMarks ("
                          " Station TEXT NOT NULL PRIMARY KEY, Mark TEXT NOT NULL, SavedAt DATETIME)"));
}

} // namespace talvir::db
