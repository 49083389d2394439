/*
 * Builds the viewer's environment and starts the viewer detached, answering each failure as a
 * sentence for the user.
 */
#include "resultentry/resultviewer.h"
#include <QFileInfo>
#include <QProcess>

namespace talvir::resultentry {

QProcessEnvironment viewerEnvironment(const QString& userName, const QString& password)
{
    // This is a copy: the insertions replace variables of the same name for the viewer only.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TALVIR_PACS_USER"), userName);
    env.insert(QStringLiteral("TALVIR_PACS_PASSWORD"), password);
    return env;
}

QString startViewer(const QString& program, const QStringList& arguments, const QString& userName,
                    const QString& password)
{
    const QString path = program.trimmed();
    if (path.isEmpty())
        return QStringLiteral("No image viewer is set up on this workstation.");
    // QFileInfo resolves a bare program name against the current directory, not along PATH.
    if (!QFileInfo(path).isExecutable())
        return QStringLiteral("The image viewer %1 cannot be started.").arg(path);
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    process.setProcessEnvironment(viewerEnvironment(userName, password));
    // The detached viewer outlives this local QProcess.
    if (!process.startDetached())
        return QStringLiteral("The image viewer %1 cannot be started.").arg(path);
    return {};
}

} // namespace talvir::resultentry
