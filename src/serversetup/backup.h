#pragma once
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <optional>

namespace talvir::serversetup {

// The backup and the restore of a workstation's own SQLite department, and
// the decisions on the log beside its file that the program leaves to the
// department's administrator.
struct BackupOptions {
    QCommandLineOption backup;
    QCommandLineOption restore;
    QCommandLineOption keepLog;
    QCommandLineOption setLogAside;
    QCommandLineOption putLogBack;
};

// Adds --backup, --restore, --keep-log, --set-log-aside and --put-log-back
// to the tool's options.
BackupOptions addBackupOptions(QCommandLineParser& parser);

// Runs the backup, the restore or the decision the command line asks for,
// on the department in `folder`, and returns the tool's exit code; nothing
// where none is asked.
std::optional<int> runBackupOrRestore(const QCommandLineParser& parser, const BackupOptions& options,
                                      const QString& folder);

} // namespace talvir::serversetup
