/*
 * Gives a command-line tool five mutually exclusive jobs on a workstation's SQLite department:
 * back it up, restore it, or settle what becomes of the log beside its file. addBackupOptions
 * declares the options before the command line is parsed, and runBackupOrRestore takes the same
 * option objects afterwards to see which job was asked for. It checks the combination first, then
 * hands the work to the db functions, and turns the outcome into messages and an exit code.
 * Results go to standard output, refusals and failures to standard error.
 */
#include "serversetup/backup.h"
#include "platform/db/database.h"
#include "platform/db/departmentfile.h"
#include "server/bootstrap.h"
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace talvir::serversetup {

BackupOptions addBackupOptions(QCommandLineParser& parser)
{
    // The options are given by position, so their order must match the members of BackupOptions.
    // Those with the value name "file" need a value on the command line; keep-log and
    // set-log-aside have none and are plain switches.
    BackupOptions options{
        QCommandLineOption(
            QStringLiteral("backup"),
            QStringLiteral("Writes a copy of this workstation's own SQLite department (the data folder's, or the "
                           "one --folder names) to this file, through SQLite's own backup: safe while programs "
                           "save. The copy is checked before it gets its name, readable by its owner only, a file "
                           "of its own (never taken for the department's file); an existing file is never written "
                           "over."),
            QStringLiteral("file")),
        QCommandLineOption(
            QStringLiteral("restore"),
            QStringLiteral("Puts the department of this backup in place of this workstation's own SQLite "
                           "department, through SQLite's own backup, as one step: programs that run see the "
                           "department before or after it, whole, and their next save goes into the restored one "
                           "(a save that waits past its limit meanwhile is told that a restore is running). Only a "
                           "department of this program, checked before a page is copied. Everything saved after "
                           "the backup was made is gone from the department."),
            QStringLiteral("file")),
        QCommandLineOption(
            QStringLiteral("keep-log"),
            QStringLiteral("With every program of the department closed: the log beside the department's file "
                           "(radiology.db-wal) is the file's own, as where the data folder was copied, moved or "
                           "restored whole after its programs ended without closing. The program then opens the "
                           "file with every save in that log.")),
        QCommandLineOption(
            QStringLiteral("set-log-aside"),
            QStringLiteral("With every program of the department closed: the log beside the department's file is "
                           "not the file's own, as where the file alone was put back from an earlier copy. The log "
                           "is set aside under a name of its own in the data folder, never read into the file.")),
        QCommandLineOption(
            QStringLiteral("put-log-back"),
            QStringLiteral("With every program of the department closed: puts this log, set aside by the program "
                           "or the tool, back beside the department's file, where it is that file's own and the "
                           "file has not changed since."),
            QStringLiteral("file"))};
    for (const QCommandLineOption* option : {&options.backup, &options.restore, &options.keepLog,
                                             &options.setLogAside, &options.putLogBack})
        parser.addOption(*option);
    return options;
}

// Returns nullopt when none of the five options is set, so that the caller carries on with its
// other work. Otherwise the value is the exit code: 0 for done, 1 for a db::DbError, 2 for a
// combination of options that is refused before the department is touched. The parser must have
// parsed the command line already.
std::optional<int> runBackupOrRestore(const QCommandLineParser& parser, const BackupOptions& options,
                                      const QString& folder)
{
    const QCommandLineOption* const ours[] = {&options.backup, &options.restore, &options.keepLog,
                                              &options.setLogAside, &options.putLogBack};
    int asked = 0;
    // Counts different options, not occurrences: --backup given twice still counts as one, while
    // --backup with --restore makes two.
    for (const QCommandLineOption* option : ours)
        asked += parser.isSet(*option) ? 1 : 0;
    if (asked == 0)
        return std::nullopt;
    QTextStream out(stdout);
    QTextStream err(stderr);
    // optionNames holds only what was typed, so "--backup f --folder d" passes and one further
    // option of the tool ends the run with 2. Neither --sqlite nor --folder is demanded here.
    for (const QString& name : parser.optionNames()) {
        const bool mine = std::any_of(std::begin(ours), std::end(ours),
                                      [&name](const QCommandLineOption* o) { return o->names().contains(name); });
        if (!mine && name != QLatin1String("sqlite") && name != QLatin1String("folder")) {
            err << "--backup, --restore, --keep-log, --set-log-aside and --put-log-back go only with --sqlite and "
                   "--folder, each in a run of its own.\n";
            return 2;
        }
    }
    // Two of the five pass the loop above, as each is one of ours; only the count catches them.
    if (asked > 1) {
        err << "--backup, --restore, --keep-log, --set-log-aside and --put-log-back go each in a run of its own.\n";
        return 2;
    }
    // The restore judges the backup by this program's schema steps.
    server::registerAll();
    db::ConnectionConfig config;
    config.backend = db::Backend::SQLite;
    config.dataDir = folder;
    config.administrative = true;
    const QString place = QDir::toNativeSeparators(QDir(folder).filePath(QStringLiteral("radiology.db")));
    const bool backingUp = parser.isSet(options.backup);
    const bool restoring = parser.isSet(options.restore);
    // A log the tool's own opening of the department set aside is said as
    // the program says it.
    const auto tellSetAside = [&out] {
        for (const QString& said : db::takeLogsSetAside())
            out << said << Qt::endl;
    };
    try {
        // The three log jobs return before the department is asked about other programs; a failure
        // in them still reaches the outer catch.
        if (parser.isSet(options.keepLog)) {
            out << db::keepLogWithFile(config) << Qt::endl;
            return 0;
        }
        if (parser.isSet(options.setLogAside)) {
            out << db::setLogAside(config) << Qt::endl;
            return 0;
        }
        if (parser.isSet(options.putLogBack)) {
            out << db::putLogBack(config, QFileInfo(parser.value(options.putLogBack)).absoluteFilePath())
                << Qt::endl;
            return 0;
        }
        // Asked before the restore and again after it, so that a program which had the department
        // open at either moment brings the notice to its users.
        const bool running = db::otherProgramsHaveTheDepartmentOpen(config);
        if (backingUp) {
            // A relative name is taken from the current directory, and the message then shows the
            // full path.
            const QString to = QFileInfo(parser.value(options.backup)).absoluteFilePath();
            db::backUpDepartment(config, to);
            tellSetAside();
            out << "The department (" << place << ") was backed up to " << QDir::toNativeSeparators(to)
                << "; the copy is sound." << Qt::endl;
            return 0;
        }
        const QString from = QFileInfo(parser.value(options.restore)).absoluteFilePath();
        db::restoreDepartment(config, from);
        tellSetAside();
        out << "The department (" << place << ") was restored from " << QDir::toNativeSeparators(from) << "."
            << Qt::endl;
        if (running || db::otherProgramsHaveTheDepartmentOpen(config))
            out << "Programs had the department open: they go on with the restored department. Tell their users "
                   "that whatever was saved after the backup was made is gone, and that numbers drawn since are "
                   "drawn again."
                << Qt::endl;
        // A backup of an earlier version is brought up to this one at once,
        // as the program's start would: the programs that run save into it.
        try {
            // This has its own catch because the restore is already done: in the outer one, a
            // failure would be reported as "Nothing was restored".
            server::openDepartment(config, false);
        } catch (const db::DbError& e) {
            err << "The restored department could not be brought up to this version of the program: " << e.message()
                << "\n";
            if (!e.advice().isEmpty())
                err << e.advice() << "\n";
            return 1;
        }
        return 0;
    } catch (const db::DbError& e) {
        // A log may have been set aside before the failure, so it is told here too.
        tellSetAside();
        // A failed log job gets no lead-in, only the error's own message.
        err << (backingUp ? "The backup was not made: "
                : restoring ? "Nothing was restored: "
                            : "")
            << e.message() << "\n";
        if (!e.advice().isEmpty())
            err << e.advice() << "\n";
        return 1;
    }
}

} // namespace talvir::serversetup
