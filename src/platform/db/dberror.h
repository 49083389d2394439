#pragma once
#include "platform/base/failure.h"
#include <QString>
#include <functional>
#include <memory>

class QSqlError;

namespace talvir::db {

enum class Backend;

enum class DbErrorKind {
    Other,
    Busy,            // another workstation held the database longer than a statement may wait
    Constraint,      // a key, uniqueness or not-null rule of the schema refused the change
    ConnectionLost,  // the connection is closed or the server went away
    PasswordRefused, // the server refused the user's password (or asked for one and got none)
    Damaged,         // the database file's contents are not a database's (a damaged page, a file overwritten)
    ServerNotProven, // the server could not prove over TLS that it is the department's
    DiskFull,        // the disk that holds the database has no room left
    NoWriteAccess,   // the database file or its folder may not be written (permission, a read-only disk)
    StorageFault,    // the disk failed to read or write the database file
    MissingPart,     // a table or column the statement names is not in the database
    RightsRefused,   // the server's login lacks a right the statement needs on the department's database
};

// Where the README says which rights a workstation's database login needs
// on a shared department, as every message of a right refused names it.
QString loginRightsParagraph();

// A failed database operation. The message names the statement's purpose or
// text but never the values bound to it, so nothing secret reaches a log.
// Callers catch DbError for every kind, or one of the kinds below to act on
// it; the error display shows each kind's advice after the caller's sentence.
class DbError : public Failure {
  public:
    explicit DbError(const QString& message, DbErrorKind kind = DbErrorKind::Other) : Failure(message), kind_(kind) {}
    const QString& message() const { return technical(); }
    DbErrorKind kind() const { return kind_; }

  private:
    DbErrorKind kind_;
};

class BusyError : public DbError {
  public:
    explicit BusyError(const QString& message) : DbError(message, DbErrorKind::Busy) {}
    QString advice() const override;
};

// Rows a save locks before anything else (RowsFirst) stayed held by
// another's transaction for as long as a statement may wait: nothing was
// saved; the advice says who holds them and what to do.
class RowsHeldError : public BusyError {
  public:
    RowsHeldError(const QString& message, QString advice) : BusyError(message), advice_(std::move(advice)) {}
    QString advice() const override { return advice_; }

  private:
    QString advice_;
};

class ConstraintError : public DbError {
  public:
    explicit ConstraintError(const QString& message) : DbError(message, DbErrorKind::Constraint) {}
};

// The server cannot be reached, or ended the connection: the next statement
// outside a transaction opens it again.
class ConnectionLostError : public DbError {
  public:
    explicit ConnectionLostError(const QString& message) : DbError(message, DbErrorKind::ConnectionLost) {}
    QString advice() const override;
    bool serverOutOfReach() const override { return true; }
};

// The connection ended while a save was being committed, and whether the
// server committed it could not be learned: the save may be written or not.
// Asked::Later: the server cannot be reached, or its process that held the
// save has not finished with it; the workstation asks again before its next
// save and at the next log-in (see Database::begin). Asked::LaterNotKept:
// the same, but the save could not be kept in the workstation's data folder,
// so only this program, while it runs, can ask. Asked::Never: the server
// cannot tell (the department's database holds no marks of saves).
// Asked::NothingTyped: the write was the program's own record of the session
// (the log-in row, its log-out time, the action log), which holds nothing a
// user typed and is never asked about.
class CommitOutcomeUnknownError : public ConnectionLostError {
  public:
    enum class Asked { Later, LaterNotKept, Never, NothingTyped };
    CommitOutcomeUnknownError(const QString& message, Asked asked) : ConnectionLostError(message), asked_(asked) {}
    Asked asked() const { return asked_; }
    QString advice() const override;
    // The session's own record stands beside the caller's sentence (the
    // log-out that could not be recorded), neither in its place nor as the
    // server out of reach: it may well be written.
    bool replacesSentence() const override { return asked_ != Asked::NothingTyped; }
    bool serverOutOfReach() const override { return asked_ != Asked::NothingTyped; }

  private:
    Asked asked_;
};

// A save refused before anything of it was sent: an earlier save, whose
// answer was lost with the connection, may be written or not, and that is
// still not known (the server away, or its process still holding it).
// Nothing is saved until it is, so that nothing is written twice. `earlier`
// names it ("the out-patient request of ... at 10:32").
class EarlierSaveNotKnownError : public ConnectionLostError {
  public:
    explicit EarlierSaveNotKnownError(QString earlier);
    QString advice() const override;
    bool replacesSentence() const override { return true; }

  private:
    QString earlier_;
};

// The save was committed, but the connection ended before the server's
// answer came, so what the save's last statement answered (the numbers it
// drew) is not known here. Nothing is to be saved again.
class CommittedAnswerLostError : public DbError {
  public:
    explicit CommittedAnswerLostError(const QString& message) : DbError(message) {}
    QString advice() const override;
    bool replacesSentence() const override { return true; }
};

// The database server refused the log-in of the connection's user: a wrong
// password, or none where the server asks for one. Nothing was lost; the
// connection never began.
class PasswordRefusedError : public DbError {
  public:
    explicit PasswordRefusedError(const QString& message) : DbError(message, DbErrorKind::PasswordRefused) {}
    QString advice() const override;
};

// Why a server could not prove over TLS that it is the department's, as far
// as it can be told (see serverproof.h): each has its own mend.
enum class ProofFailure {
    NotKnown,                // nothing tells which of the others it is
    CertificateNotVerified,  // its certificate failed the check: expired, not valid yet or another authority's
    CertificateExpired,      // detail: the date it expired
    CertificateNotYetValid,  // detail: the date it is valid from
    AnotherHost,             // detail: the name the certificate is for
    NoTlsAtServer,
    AuthorityNotTrusted,     // detail: the authority's certificate file this workstation checks with
    NoAuthorityFile,         // detail: the file
    AuthorityFileUnreadable, // detail: the file
    AuthorityFileNotPem,     // detail: the file, read but holding no certificate in PEM form
    AuthorityFileDamaged,    // detail: the file, read and holding a certificate begun but cut short or damaged
};
struct ProofFinding {
    ProofFailure failure = ProofFailure::NotKnown;
    QString detail;
    // An expired (or not yet valid) certificate is the authority's own, not
    // the server's.
    bool authorityCertificate = false;
};
// What the driver's words (libpq's and OpenSSL's) tell of it.
ProofFinding proofFindingOfWords(const QString& driverText);

// The server at the department's address could not prove, over TLS, that it
// is the department's: its certificate has expired or is not valid yet, is
// not signed by the authority this workstation trusts (the hospital's), or
// names another host; or the authority's certificate file this workstation
// checks it with is missing, unreadable or holds no certificate in the form
// libpq reads; or the server would not speak TLS.
// Nothing of the user was sent to it (the log-in goes only over a proved
// connection). Not an outage: no wait mends it, so nothing tries it again as
// one; an administrator does, and the advice says which of these it is and
// what the administrator does about it.
class ServerNotProvenError : public DbError {
  public:
    explicit ServerNotProvenError(const QString& message)
        : ServerNotProvenError(message, proofFindingOfWords(message))
    {}
    ServerNotProvenError(const QString& message, ProofFinding finding)
        : DbError(message, DbErrorKind::ServerNotProven), finding_(std::move(finding))
    {}
    const ProofFinding& finding() const { return finding_; }
    QString advice() const override;

  private:
    ProofFinding finding_;
};

// The database server answered, but has no database of the name the
// connection asks for: a department not set up there yet, or a misspelt name.
class NoSuchDatabaseError : public DbError {
  public:
    NoSuchDatabaseError(const QString& message, QString database) : DbError(message), database_(std::move(database)) {}
    const QString& database() const { return database_; }

  private:
    QString database_;
};

// A change a rule of the database refuses (a right the acting user lacks, a
// row another workstation changed first): the message is the sentence the
// user reads, so it is the advice too.
class RefusalError : public DbError {
  public:
    explicit RefusalError(const QString& sentence) : DbError(sentence) {}
    QString advice() const override { return message(); }
};

// A save refused because an earlier save, whose outcome was not known when
// the connection ended at its commit, turned out to be written: saving again
// would write it twice. `sameEntry`: the save begun is the same entry's
// (SaveOf::entry), which is saved already, refused however often it is
// pressed; otherwise another save, refused once, and the next goes on.
// `earlier` names the earlier save ("the out-patient request of ... at 10:32").
// `saver`: the user whose save it was, as the program names users, where
// that is not the user who pressed Save (empty: his own).
// The refusal tells an outcome that its keeper holds until a user saw it:
// `whenShown` (if given) learns, as the last copy of the error goes, whether
// its message was shown.
class EarlierSaveWrittenError : public RefusalError {
  public:
    EarlierSaveWrittenError(const QString& earlier, bool sameEntry, const QString& saver = {},
                            std::function<void(bool shown)> whenShown = {});
    bool sameEntry() const { return sameEntry_; }
    // The same entry's says that it is saved, not that it was not.
    bool replacesSentence() const override { return sameEntry_; }
    void shown() const override;

  private:
    struct Telling;
    bool sameEntry_;
    std::shared_ptr<Telling> telling_;
};

// A procedure the connection's user may not run: the sentence says which
// right it needs ("You have no right to ..."). Nothing was written.
class NoRightError : public RefusalError {
  public:
    explicit NoRightError(const QString& sentence, int right = 0) : RefusalError(sentence), right_(right) {}
    // The right of the rights catalogue it needs; 0 for an administrator's
    // work, a log-in or an approval.
    int right() const { return right_; }

  private:
    int right_;
};

// A value that no database may be given: text holding a NUL character, which
// PostgreSQL refuses and SQLite's tools cut text at. Forms refuse such text
// where it is typed (ui::checkTypedText); this is the last guard.
class UnstorableTextError : public DbError {
  public:
    explicit UnstorableTextError(const QString& message) : DbError(message) {}
    QString advice() const override;
};

// A database file or schema that is empty where a department's tables should
// be, or that is not a database at all; or a statement that met a damaged
// page of the file.
class DamagedDatabaseError : public DbError {
  public:
    DamagedDatabaseError(const QString& message, QString where)
        : DbError(message, DbErrorKind::Damaged), where_(std::move(where))
    {}
    // The file (or the server's database) at fault.
    const QString& where() const { return where_; }
    QString advice() const override;

  private:
    QString where_;
};

// A database file or its folder that this user may not read or write (a
// folder made read-only, files of another user, a read-only disk): nothing
// is damaged, and the permission is what to mend.
class NoWriteAccessError : public DbError {
  public:
    NoWriteAccessError(const QString& message, QString where)
        : DbError(message, DbErrorKind::NoWriteAccess), where_(std::move(where))
    {}
    // The folder (or file) without the permission.
    const QString& where() const { return where_; }
    QString advice() const override;

  private:
    QString where_;
};

// The disk that holds the database has no room left: the statement wrote
// nothing (a save's transaction is undone whole). `where` names the data
// folder of a workstation's own file, or is empty for the server's disk.
class DiskFullError : public DbError {
  public:
    DiskFullError(const QString& message, QString where)
        : DbError(message, DbErrorKind::DiskFull), where_(std::move(where))
    {}
    const QString& where() const { return where_; }
    QString advice() const override;

  private:
    QString where_;
};

// The disk reported a fault reading or writing the database file (a failing
// or removed disk, a network share gone): nothing says the file is damaged.
class StorageFaultError : public DbError {
  public:
    StorageFaultError(const QString& message, QString where)
        : DbError(message, DbErrorKind::StorageFault), where_(std::move(where))
    {}
    const QString& where() const { return where_; }
    QString advice() const override;

  private:
    QString where_;
};

// A table or column the statement names is not in the database: a database
// of another version of the program, or one a person changed by hand.
// `part` is the database's own words for what is missing.
class MissingPartError : public DbError {
  public:
    MissingPartError(const QString& message, QString part)
        : DbError(message, DbErrorKind::MissingPart), part_(std::move(part))
    {}
    const QString& part() const { return part_; }
    QString advice() const override;

  private:
    QString part_;
};

// The server refused the statement a right on the department's database:
// the workstation's database login lacks it (given as the README says).
class RightsRefusedError : public DbError {
  public:
    explicit RightsRefusedError(const QString& message) : DbError(message, DbErrorKind::RightsRefused) {}
    QString advice() const override;
};

// The kind of a driver's error on a backend: SQLite's result code or
// PostgreSQL's SQLSTATE, and the driver's own connection errors.
DbErrorKind classify(Backend backend, const QSqlError& error);

// The driver's text of an error: the database's own message when it gave one.
QString driverText(const QSqlError& error);

// Throws the error of the driver's kind with the technical text given;
// `where` names the file (or server) that a damaged database is.
[[noreturn]] void throwError(Backend backend, const QSqlError& error, const QString& technical,
                             const QString& where = {});

} // namespace talvir::db
