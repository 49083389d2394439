#pragma once
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <optional>

namespace talvir::serversetup {

// The backup and the restore of a workstation's own SQLite department.
struct BackupOptions {
    QCommandLineOption backup;
    QCommandLineOption restore;
};

// Adds --backup and --restore to the tool's options.
BackupOptions addBackupOptions(QCommandLineParser& parser);

// Runs the backup or the restore the command line asks for, of the
// department in `folder`, and returns the tool's exit code; nothing where
// neither is asked.
std::optional<int> runBackupOrRestore(const QCommandLineParser& parser, const BackupOptions& options,
                                      const QString& folder);

} // namespace talvir::serversetup
