#include "serversetup/backup.h"
#include "platform/db/database.h"
#include "platform/db/departmentfile.h"
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace talvir::serversetup {

BackupOptions addBackupOptions(QCommandLineParser& parser)
{
    BackupOptions options{
        QCommandLineOption(
            QStringLiteral("backup"),
            QStringLiteral("Writes a copy of this workstation's own SQLite department (the data folder's, or the "
                           "one --folder names) to this file, through SQLite's own backup: safe while programs "
                           "save. The copy is checked before it gets its name, readable by its owner only; an "
                           "existing file is never written over."),
            QStringLiteral("file")),
        QCommandLineOption(
            QStringLiteral("restore"),
            QStringLiteral("Puts the department of this backup (checked first) in place of this workstation's own "
                           "SQLite department, through SQLite's own backup, as one step: programs that run see "
                           "the department before or after it, whole, and their next save goes into the restored "
                           "one. Everything saved after the backup was made is gone from the department."),
            QStringLiteral("file"))};
    parser.addOption(options.backup);
    parser.addOption(options.restore);
    return options;
}

std::optional<int> runBackupOrRestore(const QCommandLineParser& parser, const BackupOptions& options,
                                      const QString& folder)
{
    const bool backingUp = parser.isSet(options.backup);
    const bool restoring = parser.isSet(options.restore);
    if (!backingUp && !restoring)
        return std::nullopt;
    QTextStream out(stdout);
    QTextStream err(stderr);
    for (const QString& name : parser.optionNames()) {
        if (!options.backup.names().contains(name) && !options.restore.names().contains(name) &&
            name != QLatin1String("sqlite") && name != QLatin1String("folder")) {
            err << "--backup and --restore go only with --sqlite and --folder, each in a run of its own.\n";
            return 2;
        }
    }
    if (backingUp && restoring) {
        err << "--backup and --restore go each in a run of its own.\n";
        return 2;
    }
    db::ConnectionConfig config;
    config.backend = db::Backend::SQLite;
    config.dataDir = folder;
    config.administrative = true;
    const QString place = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("radiology.db")));
    try {
        const bool running = db::otherProgramsHaveTheDepartmentOpen(config);
        if (backingUp) {
            const QString to = QFileInfo(parser.value(options.backup)).absoluteFilePath();
            db::backUpDepartment(config, to);
            out << "The department (" << place << ") was backed up to " << QDir::toNativeSeparators(to)
                << "; the copy is sound." << Qt::endl;
            return 0;
        }
        const QString from = QFileInfo(parser.value(options.restore)).absoluteFilePath();
        db::restoreDepartment(config, from);
        out << "The department (" << place << ") was restored from " << QDir::toNativeSeparators(from) << "."
            << Qt::endl;
        if (running || db::otherProgramsHaveTheDepartmentOpen(config))
            out << "Programs had the department open: they go on with the restored department. Tell their users "
                   "that whatever was saved after the backup was made is gone, and that numbers drawn since are "
                   "drawn again."
                << Qt::endl;
        return 0;
    } catch (const db::DbError& e) {
        err << (backingUp ? "The backup was not made: " : "Nothing was restored: ") << e.message() << "\n";
        if (!e.advice().isEmpty())
            err << e.advice() << "\n";
        return 1;
    }
}

} // namespace talvir::serversetup
