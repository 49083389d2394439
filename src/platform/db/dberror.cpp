#include "platform/db/dberror.h"
#include "platform/db/serverproof.h"
#include "platform/db/sqlnames.h"
#include <QSqlError>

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
    return QStringLiteral("The department's database server cannot be reached at the moment. The program keeps "
                          "trying to reach it: what you typed stays on the screen, so try again in a moment. If it "
                          "goes on, call the department's administrator.");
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
        bool ok = false;
        const int primary = code.toInt(&ok) & 0xff; // extended result codes keep the primary in the low byte
        if (ok && (primary == 5 || primary == 6))   // SQLITE_BUSY, SQLITE_LOCKED
            return DbErrorKind::Busy;
        if (ok && primary == 19) // SQLITE_CONSTRAINT
            return DbErrorKind::Constraint;
        if (ok && (primary == 11 || primary == 26)) // SQLITE_CORRUPT, SQLITE_NOTADB
            return DbErrorKind::Damaged;
        if (e.type() == QSqlError::ConnectionError)
            return DbErrorKind::ConnectionLost;
        return DbErrorKind::Other;
    }
    // PostgreSQL's SQLSTATE: lock time-out, deadlock and serialization
    // failures are worth another try; class 23 is integrity; class 08 and an
    // administrator's shutdown end the connection.
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01") || code == QLatin1String("40001"))
        return DbErrorKind::Busy;
    if (code.startsWith(QLatin1String("23")))
        return DbErrorKind::Constraint;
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
    case DbErrorKind::Other:
        break;
    }
    throw DbError(technical);
}

} // namespace talvir::db
