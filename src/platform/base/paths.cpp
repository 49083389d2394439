#include "platform/base/paths.h"
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvir::paths {

namespace {
QString xdg(const char* var, const QString& fallback)
{
    const QString v = qEnvironmentVariable(var);
    return v.isEmpty() ? QDir::homePath() + fallback : v;
}
} // namespace

QString dataFolder()
{
    return xdg("XDG_DATA_HOME", QStringLiteral("/.local/share")) + QStringLiteral("/talvir");
}

QString configFolder()
{
    return xdg("XDG_CONFIG_HOME", QStringLiteral("/.config")) + QStringLiteral("/talvir");
}

bool makePrivateFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return true;
    // Parents get the usual mode; only the folder itself holds private files.
    const QString parent = QFileInfo(QDir::cleanPath(path)).path();
    if (!QDir().mkpath(parent))
        return false;
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
        return true;
    return QFileInfo(path).isDir(); // another process made it meanwhile
}

bool makePrivateFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == EEXIST;
}

} // namespace talvir::paths
