#include "platform/db/dberror.h"
#include "platform/db/departmentfile.h"
#include "platform/db/serverproof.h"
#include "platform/db/sqlnames.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <sqlite3.h>

namespace talvir::db {

QString BusyError::advice() const
{
    return QStringLiteral("The database is busy, try again.");
}

QString UnstorableTextError::advice() const
{
    return QStringLiteral("A box holds a control character, which cannot be saved. Remove it and try again.");
}

QString ConnectionLostError::advice() const
{
    // One sentence for both ways a connection is lost: the server may have
    // ended it while it still answers (a restart, an administrator's
    // command, an idle transaction's limit), or be out of reach.
    return QStringLiteral("The connection to the department's database server was lost: the server ended it, or it "
                          "cannot be reached at the moment. The program keeps trying to reach it: what you typed "
                          "stays on the screen, so try again in a moment. If it goes on, call the department's "
                          "administrator.");
}

QString ServerNotProvenError::advice() const
{
    return proofAdvice(finding_);
}

QString CommitOutcomeUnknownError::advice() const
{
    if (asked_ == Asked::NothingTyped)
        return QStringLiteral("The connection to the department's database server ended while the program wrote its "
                              "own record of this session (the log-in row, its log-out time or the action log), so "
                              "that record may be written or not. It holds nothing you typed: nothing is to be "
                              "entered again.");
    if (asked_ == Asked::Never)
        return QStringLiteral("The connection to the department's database server ended while the save was being "
                              "written, and the server cannot tell whether it was: it may be saved or not. What you "
                              "typed stays on the screen. Check the saved records (the slip list, the patient's "
                              "charges) before you save it again.");
    const QString then = QStringLiteral(
        "The connection to the department's database server ended while the save was being written, and whether it "
        "was written cannot be learned yet: it may be saved or not. What you typed stays on the screen. When the "
        "server answers again, press Save again: the program first learns what became of this save and writes it "
        "only if it was not written. ");
    if (asked_ == Asked::LaterNotKept)
        return then + QStringLiteral("This save could not be kept on this workstation to be asked about later, so if "
                                     "you close this screen or the program first, nobody will be told what became of "
                                     "it: then check the saved records (the slip list, the patient's charges) before "
                                     "you enter it again.");
    return then + QStringLiteral("If you close this screen or the program first, the program learns it before your "
                                 "next save or at your next log-in here, and tells you.");
}

EarlierSaveNotKnownError::EarlierSaveNotKnownError(QString earlier)
    : ConnectionLostError(QStringLiteral("The outcome of the save of %1 is still not known.").arg(earlier)),
      earlier_(std::move(earlier))
{}

QString EarlierSaveNotKnownError::advice() const
{
    return QStringLiteral("This was not saved: nothing of it was sent. The earlier save of %1, whose answer was lost "
                          "when the connection to the database server ended, may be written or not, and the server "
                          "cannot tell yet; nothing is saved until it can, so that nothing is written twice. What you "
                          "typed stays on the screen: press Save again when the server answers.")
        .arg(earlier_.isEmpty() ? QStringLiteral("a record") : earlier_);
}

QString CommittedAnswerLostError::advice() const
{
    return QStringLiteral("The save was written, but the connection to the department's database server ended "
                          "before the server's answer came, so its numbers cannot be shown here. Do not save it "
                          "again: find it in the saved records (the slip list, the patient's charges) and print "
                          "its papers from there.");
}

namespace {
QString earlierWritten(const QString& earlier, bool sameEntry, const QString& saver)
{
    // Said to another user than the saver (the workstation unlocked by
    // him), it names whose save it was.
    const QString whose = saver.isEmpty() ? QStringLiteral("your last save of it")
                                          : QStringLiteral("the last save of it by %1").arg(saver);
    if (sameEntry)
        return QStringLiteral("This entry is saved: %1, whose answer was lost when the connection to the database "
                              "server ended, was written, and this Save wrote nothing more. Do not enter it again: "
                              "find it in the saved records (the slip list, the patient's charges) and print its "
                              "papers from there.")
            .arg(whose);
    const QString what = earlier.isEmpty() ? QStringLiteral("a record") : earlier;
    return QStringLiteral("%1, whose answer was lost when the connection to the database server ended, was written "
                          "after all. Nothing was saved now, so that it is not saved twice: check what that save "
                          "wrote (the slip list, the patient's charges) and save again only what is missing.")
        .arg(saver.isEmpty() ? QStringLiteral("Your save of %1").arg(what)
                             : QStringLiteral("The save by %1 of %2").arg(saver, what));
}
} // namespace

// Lives as long as the last copy of the refusal.
struct EarlierSaveWrittenError::Telling {
    std::function<void(bool)> done;
    bool shown = false;
    ~Telling()
    {
        if (done)
            done(shown);
    }
};

EarlierSaveWrittenError::EarlierSaveWrittenError(const QString& earlier, bool sameEntry, const QString& saver,
                                                 std::function<void(bool shown)> whenShown)
    : RefusalError(earlierWritten(earlier, sameEntry, saver)), sameEntry_(sameEntry)
{
    if (whenShown) {
        telling_ = std::make_shared<Telling>();
        telling_->done = std::move(whenShown);
    }
}

void EarlierSaveWrittenError::shown() const
{
    if (telling_)
        telling_->shown = true;
}

QString PasswordRefusedError::advice() const
{
    return QStringLiteral("The database server refused the password. Check the database user in the settings and the "
                          "password this workstation gives it, or ask the department's administrator.");
}

QString DamagedDatabaseError::advice() const
{
    return QStringLiteral("The database (%1) is damaged. Close the program and restore the database from the backup, "
                          "or call the department's administrator.")
        .arg(where_);
}

QString DepartmentFileGoneError::advice() const
{
    if (!advice_.isEmpty())
        return advice_;
    if (when_ == When::AtStart)
        return QStringLiteral("The department's database file (%1) is gone from its data folder, which held it: it "
                              "was removed, renamed or moved away, and no new department is made in its place. Put "
                              "the department's file back or restore it from the backup, then start the program "
                              "again, or call the department's administrator. To start afresh with the demo "
                              "department instead, remove the data folder.")
            .arg(where_);
    if (when_ == When::EarlierFileOpen)
        return QStringLiteral("The department's database file (%1) was replaced by another while programs still have "
                              "the earlier file open, and the log beside it is that earlier file's: the department is "
                              "not opened now, so that nothing saved into either file is lost. Close every program "
                              "of the department that was running when the file was replaced (each says so at its "
                              "next save), then start the program again, or call the department's administrator.")
            .arg(where_);
    return QStringLiteral("The department's database file (%1) was removed, renamed or replaced by another file while "
                          "this program had it open, so nothing more can be saved into it. Call the department's "
                          "administrator, who puts the department's file back or restores it from the backup, and "
                          "start the program again.")
        .arg(where_);
}

QString RestoreRunningError::advice() const
{
    return QStringLiteral("A restore of the department from a backup is running (the set-up tool's --restore), and "
                          "this save waited for it as long as a save may: nothing of it was saved. Save again once "
                          "the restore has ended; the department is then the backup's, so check first whether what "
                          "you enter is already in it.");
}

QString NoWriteAccessError::advice() const
{
    return QStringLiteral("This workstation's user may not write in the data folder (%1) or its database files: a "
                          "folder or file made read-only, files of another user, or a read-only disk. The database "
                          "is not damaged. Give the user permission to write there, or call the department's "
                          "administrator.")
        .arg(where_);
}

QString DiskFullError::advice() const
{
    if (where_.isEmpty())
        return QStringLiteral("The disk of the department's database server is full: nothing more can be written to "
                              "it. Call the department's administrator.");
    return QStringLiteral("The disk that holds this workstation's database (%1) is full: nothing more can be written "
                          "to it. Make room on that disk, or call the department's administrator.")
        .arg(where_);
}

QString StorageFaultError::advice() const
{
    return QStringLiteral("The disk that holds this workstation's database (%1) failed to read or write it. Call the "
                          "department's administrator: the disk may be failing or no longer attached.")
        .arg(where_);
}

QString loginRightsParagraph()
{
    return QStringLiteral("the README's paragraph \"A workstation's database login\" (under \"Running a department "
                          "on a shared server\")");
}

QString RightsRefusedError::advice() const
{
    return QStringLiteral("This workstation's database login lacks rights on the department's database: the "
                          "database server refused what the program asked of it. The department's administrator "
                          "gives the login these rights as %1 shows, or sets the workstation up with a login that "
                          "holds them.")
        .arg(loginRightsParagraph());
}

QString MissingPartError::advice() const
{
    return QStringLiteral("The database lacks a part that this program uses (%1): it may be of another version of "
                          "the program, or changed by hand. Call the department's administrator.")
        .arg(part_);
}

QString driverText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    if (t.isEmpty())
        t = e.text().trimmed();
    return t;
}

namespace {
// The words of libpq (13 to 17) and OpenSSL (1.1 and 3) for a server whose
// certificate the workstation's authority did not sign or that names another
// host, for an authority's certificate file that is missing or unreadable,
// and for a server that will not speak TLS where the workstation requires it.
bool serverNotProven(const QString& text)
{
    for (const char* words : {"certificate verify failed", "does not match host name", "root certificate file",
                              "host name from server certificate", "SSL certificate's name",
                              "SSL certificate's address", "server does not support SSL, but SSL was required"})
        if (text.contains(QLatin1String(words)))
            return true;
    return false;
}
} // namespace

DbErrorKind classify(Backend backend, const QSqlError& e)
{
    const QString code = e.nativeErrorCode().trimmed();
    if (backend == Backend::SQLite) {
        // A file of this workstation: no server, so no connection to lose.
        // The result code says what failed, whichever step of the statement
        // (its preparing, a row, the commit) met it.
        bool ok = false;
        const int primary = code.toInt(&ok) & 0xff; // extended result codes keep the primary in the low byte
        if (!ok)
            return DbErrorKind::Other;
        switch (primary) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return DbErrorKind::Busy;
        case SQLITE_CONSTRAINT:
            return DbErrorKind::Constraint;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return DbErrorKind::Damaged;
        case SQLITE_FULL:
            return DbErrorKind::DiskFull;
        case SQLITE_IOERR:
            return DbErrorKind::StorageFault;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return DbErrorKind::NoWriteAccess;
        case SQLITE_ERROR:
            if (driverText(e).startsWith(QLatin1String("no such table")) ||
                driverText(e).startsWith(QLatin1String("no such column")))
                return DbErrorKind::MissingPart;
            break;
        default:
            break;
        }
        return DbErrorKind::Other;
    }
    // PostgreSQL's SQLSTATE: lock time-out, deadlock and serialization
    // failures are worth another try; class 23 is integrity; class 08 and an
    // administrator's shutdown end the connection.
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01") || code == QLatin1String("40001"))
        return DbErrorKind::Busy;
    if (code.startsWith(QLatin1String("23")))
        return DbErrorKind::Constraint;
    if (code == QLatin1String("53100")) // disk_full
        return DbErrorKind::DiskFull;
    if (code == QLatin1String("42P01") || code == QLatin1String("42703")) // undefined table, column
        return DbErrorKind::MissingPart;
    if (code == QLatin1String("42501")) // insufficient privilege
        return DbErrorKind::RightsRefused;
    // A refused log-in comes without a SQLSTATE when the connection is
    // opened: libpq gives the server's message ("password authentication
    // failed") or its own when no password was at hand.
    const QString text = driverText(e);
    if (code == QLatin1String("28P01") ||
        (code.isEmpty() && (text.contains(QLatin1String("password authentication failed")) ||
                            text.contains(QLatin1String("no password supplied")))))
        return DbErrorKind::PasswordRefused;
    // A server that could not prove itself over TLS: libpq's and OpenSSL's
    // words, without a SQLSTATE, at the connection's opening (the handshake
    // is its first exchange). Read before the lost connections' words
    // below, which any "SSL error:" matches.
    if (code.isEmpty() && serverNotProven(text))
        return DbErrorKind::ServerNotProven;
    // 25P03: the server ended a session whose transaction sat idle past
    // the department's limit (its workstation gone); the session is over.
    if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")) ||
        code == QLatin1String("25P03"))
        return DbErrorKind::ConnectionLost;
    if (code.isEmpty()) {
        // libpq reports a dropped connection without a SQLSTATE. Over TLS
        // (as a department's workstations connect) a server that crashed or
        // a network that broke ends the stream without TLS's closing word,
        // which libpq says in TLS's words ("SSL SYSCALL error: EOF
        // detected", "SSL error: unexpected eof while reading"): every
        // failure of TLS on a connection ends it.
        const QString t = driverText(e);
        if (e.type() == QSqlError::ConnectionError || t.contains(QLatin1String("no connection to the server")) ||
            t.contains(QLatin1String("server closed the connection")) ||
            t.contains(QLatin1String("connection to server")) || t.contains(QLatin1String("could not receive data")) ||
            t.contains(QLatin1String("could not send data")) || t.contains(QLatin1String("SSL SYSCALL error")) ||
            t.contains(QLatin1String("SSL error:")) ||
            t.contains(QLatin1String("SSL connection has been closed unexpectedly")))
            return DbErrorKind::ConnectionLost;
    }
    return DbErrorKind::Other;
}

namespace {
// The folder of a database file (as the error display names it).
QString folderOf(const QString& file)
{
    return file.isEmpty() ? file : QDir::toNativeSeparators(QFileInfo(file).path());
}

// A table's name as the backend spells it ("main.station_tbNurse...",
// "station.tbnurse...") in the program's own spelling, "STATION..tbNurse...":
// the database's prefix on SQLite, its schema on PostgreSQL.
QString programTableName(QString name)
{
    name.remove(u'"');
    const int dot = int(name.indexOf(u'.'));
    const QString schema = dot < 0 ? QString() : name.left(dot);
    const QString table = dot < 0 ? name : name.mid(dot + 1);
    const auto named = [](const DatabaseMapping& m, const QString& rest) { return m.name + QStringLiteral("..") + rest; };
    // PostgreSQL: a schema per database.
    if (!schema.isEmpty() && schema.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0) {
        for (const DatabaseMapping& m : hospitalDatabases())
            if (schema.compare(m.pgSchema, Qt::CaseInsensitive) == 0)
                return named(m, table);
        return name;
    }
    // SQLite: the database's prefix in the one file; RADIOLOGY's is none.
    for (const DatabaseMapping& m : hospitalDatabases())
        if (!m.tablePrefix.isEmpty() && table.startsWith(m.tablePrefix, Qt::CaseInsensitive))
            return named(m, table.mid(m.tablePrefix.size()));
    return named(*findDatabase(QStringLiteral("RADIOLOGY")), table);
}

// What the database says is missing, named in the program's words: the
// table or column alone, never the driver's sentence around it (SQLite's "no
// such table: main.x", PostgreSQL's "relation ... does not exist" with the
// statement and a caret under the name), which is for the log.
QString missingPartOf(const QString& text)
{
    QString first = text.section(u'\n', 0, 0).trimmed();
    if (first.startsWith(QLatin1String("ERROR:")))
        first = first.mid(6).trimmed();
    static const QRegularExpression state(QStringLiteral("\\s*\\([0-9A-Z]{5}\\)$"));
    first.remove(state);
    static const QRegularExpression sqliteTable(QStringLiteral("^no such table: (\\S+)"));
    static const QRegularExpression pgTable(QStringLiteral("^relation (\\S+) does not exist"));
    static const QRegularExpression sqliteColumn(QStringLiteral("^no such column: (\\S+)"));
    static const QRegularExpression pgColumn(QStringLiteral("^column (\\S+) (?:of relation \\S+ )?does not exist"));
    for (const QRegularExpression* table : {&sqliteTable, &pgTable})
        if (const auto m = table->match(first); m.hasMatch())
            return QStringLiteral("the table %1").arg(programTableName(m.captured(1)));
    for (const QRegularExpression* column : {&sqliteColumn, &pgColumn})
        if (const auto m = column->match(first); m.hasMatch())
            return QStringLiteral("the column %1").arg(m.captured(1).remove(u'"'));
    return first;
}
} // namespace

void throwError(Backend backend, const QSqlError& error, const QString& technical, const QString& where)
{
    switch (classify(backend, error)) {
    case DbErrorKind::Busy:
        throw BusyError(technical);
    case DbErrorKind::Constraint:
        throw ConstraintError(technical);
    case DbErrorKind::ConnectionLost:
        throw ConnectionLostError(technical);
    case DbErrorKind::PasswordRefused:
        throw PasswordRefusedError(technical);
    case DbErrorKind::ServerNotProven:
        throw ServerNotProvenError(technical);
    case DbErrorKind::Damaged:
        throw DamagedDatabaseError(where.isEmpty() ? technical : QStringLiteral("%1: %2").arg(where, technical), where);
    case DbErrorKind::DiskFull:
        // The workstation's own file is told by its folder; a server's disk
        // is the server's administrator's.
        throw DiskFullError(technical, backend == Backend::SQLite ? folderOf(where) : QString());
    case DbErrorKind::NoWriteAccess:
        throw NoWriteAccessError(technical, folderOf(where));
    case DbErrorKind::StorageFault:
        throw StorageFaultError(technical, where);
    case DbErrorKind::MissingPart:
        throw MissingPartError(technical, missingPartOf(driverText(error)));
    case DbErrorKind::RightsRefused:
        throw RightsRefusedError(technical);
    case DbErrorKind::Other:
        break;
    }
    throw DbError(technical);
}

} // namespace talvir::db
