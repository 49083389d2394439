#include "platform/base/paths.h"
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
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
    const QString target = QDir::cleanPath(path);
    // The program's own folders (the data and settings folders and what is
    // in them) are private whichever of them is made first: a record made
    // before its data folder must not leave that folder open to others.
    // Folders above them (~/.local/share) get the usual mode.
    const QString own[] = {QDir::cleanPath(dataFolder()), QDir::cleanPath(configFolder())};
    const auto isOwn = [&](const QString& folder) {
        for (const QString& o : own)
            if (folder == o || folder.startsWith(o + QLatin1Char('/')))
                return true;
        return folder == target;
    };
    if (QFileInfo(target).isDir()) {
        // One an earlier version made open to others (755) is closed now,
        // and one that lost its owner's rights (a write bit taken away) gets
        // them back, with the program's folders above it, where they are
        // this user's to change; another user's is left as it is.
        for (QString folder = target; isOwn(folder) && folder != QFileInfo(folder).path();
             folder = QFileInfo(folder).path()) {
            struct stat st {};
            const QByteArray name = QFile::encodeName(folder);
            if (::stat(name.constData(), &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 0777) != 0700)
                ::chmod(name.constData(), 0700);
            if (folder == own[0] || folder == own[1])
                break;
        }
        return true;
    }
    const QString parent = QFileInfo(target).path();
    if (parent != target && !QFileInfo(parent).isDir()) {
        if (isOwn(parent) ? !makePrivateFolder(parent) : !QDir().mkpath(parent))
            return false;
    }
    if (::mkdir(QFile::encodeName(target).constData(), isOwn(target) ? 0700 : 0777) == 0)
        return true;
    return QFileInfo(target).isDir(); // another process made it meanwhile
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

void failWritesPastTheFileLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace talvir::paths
