/*
 * Appends error entries to one text file, opened anew for each entry, with a mutex guarding both
 * its path and the writing.
 */
#include "platform/base/log.h"
#include "platform/base/clock.h"
#include "platform/base/paths.h"
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <mutex>

namespace talvir::log {

namespace {
std::mutex mutex;
QString& chosen()
{
    static QString path;
    return path;
}
} // namespace

QString file()
{
    std::lock_guard lock(mutex);
    return chosen().isEmpty() ? paths::dataFolder() + QStringLiteral("/talvir.log") : chosen();
}

void setFile(const QString& path)
{
    std::lock_guard lock(mutex);
    // An empty path brings back the default in the data folder.
    chosen() = path;
}

void append(const QString& sentence, const QString& details)
{
    // Fetched before locking, because file() takes the same non-recursive mutex and would deadlock
    // below.
    const QString path = file();
    std::lock_guard lock(mutex);
    // Made before QFile opens it, which would otherwise create a missing file with default
    // permissions.
    if (!paths::makePrivateFolder(QFileInfo(path).path()) || !paths::makePrivateFile(path))
        return;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QTextStream out(&f);
    out << Clock::now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << u' ' << sentence << u'\n';
    for (const QString& line : details.split(u'\n', Qt::SkipEmptyParts))
        out << QStringLiteral("    ") << line << u'\n';
}

} // namespace talvir::log
