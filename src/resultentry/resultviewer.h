#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The image viewers result entry starts: the configured viewer program with
// an argument list (never through a shell), the viewer's user name and
// password handed over in its environment, so that they never show on a
// command line or in a process list.
namespace talvir::resultentry {

// The environment the viewer gets: the workstation's own, with
// TALVIR_PACS_USER and TALVIR_PACS_PASSWORD.
QProcessEnvironment viewerEnvironment(const QString& userName, const QString& password);
// Starts the viewer and returns at once; the sentence that says why it could
// not start, or empty when it started.
QString startViewer(const QString& program, const QStringList& arguments, const QString& userName,
                    const QString& password);

} // namespace talvir::resultentry
