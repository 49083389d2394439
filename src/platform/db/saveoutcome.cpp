#include "platform/db/saveoutcome.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include "platform/db/database.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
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

// The moment the system started process `pid`, in clock ticks since the
// boot (the 22nd field of its stat), or 0 when no such process runs.
qint64 processStarted(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The program's name, in parentheses, may hold spaces and parentheses:
    // the fields after it are counted from its last closing one.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    constexpr int kStartTime = 22 - 3; // fields 1 and 2 are the id and the name
    return fields.size() > kStartTime ? fields[kStartTime].toLongLong() : 0;
}

QString bootId()
{
    static const QString id = [] {
        QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).trimmed() : QString();
    }();
    return id;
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
    s.programStarted = o.value(QStringLiteral("programStarted")).toString().toLongLong();
    s.boot = o.value(QStringLiteral("boot")).toString();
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

void nameThisProgram(PendingSave& save)
{
    save.programPid = ::getpid();
    save.programStarted = processStarted(save.programPid);
    save.boot = bootId();
}

bool programRuns(const PendingSave& save)
{
    if (save.programPid <= 0)
        return false;
    if (!save.boot.isEmpty() && save.boot != bootId())
        return false; // the machine started again since
    if (save.programStarted != 0)
        return processStarted(save.programPid) == save.programStarted;
    return ::kill(pid_t(save.programPid), 0) == 0 || errno == EPERM;
}

bool keepPendingSave(const PendingSave& save, QString* why)
{
    const auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!paths::makePrivateFolder(folder()))
        return fail(QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder())));
    QSaveFile file(fileOf(save));
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray text = QJsonDocument(toJson(save)).toJson();
    if (file.write(text) != text.size() || !file.commit())
        return fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    return true;
}

void forgetPendingSave(const PendingSave& save)
{
    QFile::remove(fileOf(save));
}

namespace {

// What a damaged record still says of its save: the text fields that were
// written whole, in a clerk's words.
QString readableOf(const QByteArray& raw)
{
    const QString text = QString::fromUtf8(raw);
    QStringList said;
    static const QRegularExpression field(QStringLiteral("\"(what|user|at)\"\\s*:\\s*\"((?:[^\"\\\\]|\\\\.)*)\""));
    for (auto it = field.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString value = QJsonDocument::fromJson("[\"" + m.captured(2).toUtf8() + "\"]").array().at(0).toString();
        if (value.isEmpty())
            continue;
        if (m.captured(1) == QLatin1String("what"))
            said.prepend(value);
        else if (m.captured(1) == QLatin1String("user"))
            said << QStringLiteral("by %1").arg(value);
        else
            said << QStringLiteral("at %1").arg(value);
    }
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

PendingLeft pendingSavesLeft(const QSet<QString>& openStations)
{
    PendingLeft left;
    const QDir dir(folder());
    PendingSave self;
    nameThisProgram(self);
    // Every entry named as a record, whatever it is: a folder in a record's
    // place or a link to nothing is a record that cannot be read.
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, all, QDir::Time | QDir::Reversed)) {
        QFile file(dir.filePath(name));
        QByteArray raw;
        std::optional<PendingSave> save;
        if (!QFileInfo(file.fileName()).isDir() && file.open(QIODevice::ReadOnly)) {
            raw = file.readAll();
            const QJsonDocument doc = QJsonDocument::fromJson(raw);
            if (doc.isObject())
                save = fromJson(doc.object());
            file.close();
        }
        if (!save) {
            left.damaged.push_back({readableOf(raw), QDir::toNativeSeparators(moveAside(dir, name))});
            continue;
        }
        const bool own = save->programPid == self.programPid && programRuns(*save);
        const bool ownClosed = own && !openStations.contains(save->station);
        if (ownClosed || (!own && !programRuns(*save)))
            left.saves.push_back(*save);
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

QString tellSettled(const SettledSave& settled, const QString& user)
{
    const QString save = savedAt(settled.save);
    if (settled.outcome == SaveOutcome::Unreadable)
        return QStringLiteral("A record of an unfinished save on this workstation, whose answer was lost when the "
                              "connection to the database server ended, could not be read%1, so whether that save was "
                              "written is not known. Check the saved records (the slip list, the patient's charges) "
                              "and enter it again if it is not there. The record is kept in %2.")
            .arg(settled.save.what.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(settled.save.what),
                 settled.why);
    // Told to another user than the one who saved, it names whose it was.
    const QString owner = settled.save.user.trimmed();
    const bool another = !owner.isEmpty() && !user.trimmed().isEmpty() &&
                         owner.compare(user.trimmed(), Qt::CaseInsensitive) != 0;
    const QString yours = another ? QStringLiteral("The save by user %1 of %2").arg(owner, save)
                                  : QStringLiteral("Your save of %1").arg(save);
    const QString whose = another ? QStringLiteral("the save by user %1 of %2").arg(owner, save)
                                  : QStringLiteral("your save of %1").arg(save);
    switch (settled.outcome) {
    case SaveOutcome::Written:
        return QStringLiteral("%1, whose answer was lost when the connection to the database server ended, was "
                              "written. Do not enter it again.")
            .arg(yours);
    case SaveOutcome::NotWritten:
        return QStringLiteral("%1, whose answer was lost when the connection to the database server ended, was not "
                              "written: nothing of it is in the database. Enter it again.")
            .arg(yours);
    case SaveOutcome::CannotTell:
    case SaveOutcome::Unreadable:
        break;
    }
    return QStringLiteral("Whether %1 was written cannot be learned: %2. Check the saved records (the slip list, the "
                          "patient's charges) and enter it again if it is not there.")
        .arg(whose, settled.why);
}

void createSaveMarks(Database& db)
{
    // One row per connection that saved (its station), holding the mark of
    // its last save; a connection that closes with nothing pending removes
    // its row, and one left with a pending save goes once that save's
    // outcome is learned, so the table holds about one row per open
    // connection.
    db.ddl(QStringLiteral("CREATE TABLE IF NOT EXISTS RADIOLOGY..tbSaveMarks ("
                          " Station TEXT NOT NULL PRIMARY KEY, Mark TEXT NOT NULL, SavedAt DATETIME)"));
}

} // namespace talvir::db
