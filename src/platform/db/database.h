#pragma once
#include "platform/db/dberror.h"
#include "platform/db/row.h"
#include "platform/db/savekeeper.h"
#include "platform/db/saveoutcome.h"
#include "platform/db/sqlnames.h"
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

namespace talvir::db {

class Dialect;
class Need;
class ProcArgs;
class StopRequest;

// What the full check of a department's pages found (Dialect::checkPages).
enum class PagesChecked { Sound, Stopped };

// How a write transaction shares the department with other workstations'.
// OneAtATime: no other write transaction runs meanwhile, so a rule may read,
// decide and write (the default). Rows: the transaction's every read that
// decides a write is the write itself or locks its rows (UPDATE ... RETURNING,
// INSERT ... ON CONFLICT, SELECT ... FOR UPDATE), so it may run beside other
// such transactions; it still never runs beside a OneAtATime one. A
// OneAtATime transaction begun inside a Rows one makes the whole of it
// OneAtATime from there on.
enum class Writers { OneAtATime, Rows };

// What a failure inside a save does. Recoverable: a procedure called inside
// runs under a savepoint, so when it fails its own writes are undone and the
// save may go on (the default). FailTheSave: the caller lets any failure
// end the whole save, so a procedure called directly inside runs without a
// savepoint of its own, two round trips less each (a row-locked one while the
// save holds its counters); one that is not row-locked still takes its
// savepoint in a Rows transaction, which it makes OneAtATime. A nested
// transaction may be FailTheSave on its own: its savepoint undoes the whole
// of it, so the transaction around it may still go on.
enum class Failures { Recoverable, FailTheSave };

// Rows a save locks before the department's writer lock (see
// Database::begin): a save that waits for them, because another's
// transaction (a bill) writes them, waits holding nothing another save
// needs, and never holds part of them while it waits, so that no writer of
// those rows, in whatever order it writes them, meets the save in a cycle.
// `sql` is one statement that takes every row it can at once and skips a
// row another holds (SKIP LOCKED: no error, so the server's log stays
// clean), and answers one row: how many of the rows that exist it did not
// take (0: it holds them all), and whether it took the account's own turn,
// which only saves take (false: another save of the account holds it, so the
// rows are held by a save, not by billing). Empty: none (the embedded
// backend, whose save holds the one writer's lock from its start).
struct RowsFirst {
    QString sql;
    QVariantList params;
    // `sql` in its parts, where it is "WITH <ctes> SELECT <columns>" and its
    // first two columns are named c0 and c1: a save that writes its mark
    // takes the rows, the writer lock and the mark in one statement, the
    // lock only where every row was taken (Dialect::rowsLockAndMarkSql).
    QString ctes;
    QString columns;
    // What the save waits for, told while it waits ("Billing is writing
    // this patient's account."), and what the clerk is told where the rows
    // stay held past the wait: where another system holds them...
    QString waitingFor;
    QString heldAdvice;
    // ...and where another save of the same account does (its turn taken).
    QString waitingForSave;
    QString heldAdviceSave;
    // Waits in the server for the account's turn, holding nothing else: sent
    // first where a try found another save holding the turn, so that saves
    // of one account follow one another in the order they came, each taking
    // the turn as the one before commits (a try repeated after a pause
    // leaves the turn idle between saves and lets the latest comer win).
    QString turnSql;
    QVariantList turnParams;
    // A row the save must insert that another system may be inserting at
    // that moment (billing's first note of an account): it cannot be taken
    // before it exists, and an insert of the same key waits in the server
    // for the other's commit. `sql` then inserts it first, in this part of
    // its WITH list, before it tries the account's turn, so that the wait
    // holds nothing, the turn neither; one past the connection's lock wait
    // ends in the server without an error and counts as a row not taken.
    // Not empty: `sql` may wait in the server, told in `waitingFor` once it
    // has lasted a moment. `insertParams` is unused (the params are `sql`'s).
    QString insertSql;
    QVariantList insertParams;
    // Where `sql` answers more columns, each is how many rows of one more
    // group it did not take (rows of the hospital's tables other systems
    // write: the ward's requests, the cashier's lines), told in these words.
    QStringList othersWaitingFor;
    QStringList othersHeldAdvice;
    // The tables whose rows this takes (the program's names, "BILLING..
    // tbCashAssessment"), on every backend: the embedded one takes none of
    // them (its save holds the one writer's lock), but the transaction is
    // still judged by them (see otherSystemsTablesWritten).
    QStringList tables;
};

// The tables of the hospital's other systems (billing's, the cashier's,
// the ward's, the assistance fund's, the admissions' and visits' rows) that
// `sql` changes in rows that may exist already (an UPDATE, a DELETE, an
// upsert's update), as the program names them. A transaction of a clerk's
// connection writes them only where it was begun with a RowsFirst naming
// the table (RowsFirst::tables): the rows taken before the department's
// writer lock, so that a wait for that system holds nothing another save
// needs and is told in words naming it. Anything else is a fault of the
// program, refused before the statement is sent (Database::run).
QStringList otherSystemsTablesWritten(const QString& sql);
// The system that writes such a table too ("the cashier"); empty for any
// other table.
QString otherSystemOf(const QString& table);
// Every such table, as the program names it.
QStringList otherSystemsTables();

// Where a workstation's databases are. SQLite is the default: a data folder
// holding one file per hospital database. PostgreSQL serves a department: one
// database on a server, a schema per hospital database.
struct ConnectionConfig {
    Backend backend = Backend::SQLite;
    QString dataDir; // SQLite
    QString host;    // PostgreSQL
    int port = 5432;
    QString database;
    QString user;
    QString password; // held in memory only; never written to the settings file
    // TLS to the server: libpq's sslmode ("verify-full", "require", ...; empty
    // leaves it to libpq and PGSSLMODE) and the file of the root certificates
    // the server's certificate is checked against (empty: libpq's default,
    // ~/.postgresql/root.crt).
    QString sslMode;
    QString sslRootCert;
    // How long a statement waits for another workstation's write before it
    // fails with a BusyError.
    int lockWaitMs = 15000;
    // A connection of the department's own upkeep, which no clerk waits for:
    // the set-up tool's, and the one a start prepares the department on (its
    // creation, the demo, a schema upgrade). On a server its transactions
    // may sit idle between two statements far longer than a clerk's save may
    // (see the dialect), so that a machine too busy to run its program for a
    // few seconds does not have that work undone. Never written to the
    // settings: a workstation's own connections are the clerks'.
    bool administrative = false;
    QString describe() const; // the file or server, for messages; never the password
};

// One open connection. Every statement goes through here: its database names
// are mapped to the backend and every value is bound, never spliced in.
// A connection the server ended (the server restarted, or its process for
// this workstation was ended) is opened again by the next statement outside
// a transaction, as open() opened it: the same settings, every statement
// prepared afresh, the command time-out set again; who acts stays, and so
// does what was proved on it (see prove). While the server cannot be
// reached that statement fails (ConnectionLostError) and the next one tries
// again. Inside a transaction nothing is tried again: the server has undone
// the transaction, and each of its further statements fails until it is
// rolled back.
// A connection that ends while a save commits leaves the save's outcome
// open: the server may have committed it before the answer was lost. The
// connection is then opened again at once and the server asked what became
// of the save, by the mark the save wrote (see saveoutcome.h): written, the
// commit returns as any commit does; not written, it fails with
// ConnectionLostError (nothing of it is written); where that cannot be
// learned yet, it fails with CommitOutcomeUnknownError, the save is kept as
// pending by the program's keeper of unfinished saves (savekeeper.h), which
// every connection of the program shares, and the next save asks first (see
// begin).
class Database {
  public:
    // With `keeper`, the connection's saves are kept by it rather than by the
    // program's (a test's second workstation in the same process).
    static std::unique_ptr<Database> open(const ConnectionConfig& config,
                                          std::shared_ptr<SaveKeeper> keeper = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Backend backend() const { return config_.backend; }
    const ConnectionConfig& config() const { return config_; }
    bool isOpen() const;
    void close();

    // Reads rows. Placeholders are "?".
    Result query(const QString& sql, const QVariantList& params = {});
    // The same, each row's list of values made with room for `room` more:
    // a procedure that adds columns to every row of a large answer appends
    // them in place (Row::takeValues) rather than copying the row.
    Result query(const QString& sql, const QVariantList& params, int room);
    // Runs a write; returns the number of rows changed.
    int exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row, or an invalid QVariant without a row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Runs a registered stored procedure with positional arguments. With a
    // row limit, at most that many rows come back (see ProcArgs::rowLimit).
    // One that may write (its need for these arguments is not Reads),
    // called outside a transaction, writes whole: its first write begins a
    // transaction of its own (Rows where it is registered row-locked), which
    // commits as it returns and is undone where it fails, so that no
    // statement of it is kept without the others. What it reads before its
    // first write holds no writer lock: a procedure that only reads, even
    // one that asks a right, never waits for a save.
    Result call(const QString& procedure, const QVariantList& args = {}, int rowLimit = 0);

    // Runs schema text: database names mapped and the dialect's type words
    // (IDENTITY, CITEXT, DATETIME, MONEY, FLAG) replaced.
    void ddl(const QString& sql);
    // An index over the rows a condition (fixed text) keeps, when `where` is given.
    void createIndex(const QString& table, const QString& name, const QString& columns, bool unique = false,
                     const QString& where = {});
    bool tableExists(const QString& qualifiedTable);
    bool columnExists(const QString& qualifiedTable, const QString& column);

    QString mapSql(const QString& sql) const;

    // Transactions nest: the outermost begins and commits, inner ones are savepoints.
    // The outermost (but a SideWrite) first asks the program's keeper of
    // unfinished saves (SaveKeeper::beforeSave), whatever connection sent
    // them: still unknown, it fails with EarlierSaveNotKnownError; a save of
    // the same entry known written refuses it (EarlierSaveWrittenError::
    // sameEntry()), another found written refuses it once, naming it. What
    // else was learned is kept for the clerk until told.
    // With `first` (the outermost level only), the save locks those rows
    // right after its BEGIN and before the writer lock: where another's
    // transaction holds one of them, the save is undone at once (nothing of
    // it is held), told to the wait observer, and begun again a moment
    // later, until the connection's lock wait (lockWaitMs) has passed:
    // then RowsHeldError.
    void begin(Writers writers = Writers::OneAtATime, Failures failures = Failures::Recoverable,
               const RowsFirst* first = nullptr);
    void commit();
    void rollback();
    int transactionDepth() const { return depth_; }
    // The other systems' tables whose rows the open transaction took first
    // (RowsFirst::tables), which it alone of them may write.
    const QStringList& takenFirst() const { return takenFirst_; }
    // Runs the save's last write and commits (a commit whose answer was lost
    // as described for the class; where the server committed but the
    // answer of the write that went with it was lost, its rows are not
    // known: CommittedAnswerLostError). A counter's row drawn by a
    // save stays locked until the save commits, and every other save of
    // that counter waits for it: on a server, the first statement of
    // `write` that draws (see draw) is sent with the commit in one round
    // trip, so that the counters are held for that statement and the
    // commit's flush, not while the workstation reads the answer and sends
    // the commit. Nothing may be written after that statement. In an inner
    // transaction, or where the database is in the program (SQLite), the
    // write runs, then the commit.
    void commitWith(const std::function<void()>& write);

    // The statements run on this connection so far, transaction control
    // included (a statement's one-time preparation is not counted): on a
    // server each is a round trip, so a save's count is what keeps it fast
    // (tests hold it down).
    quint64 statementsSent() const { return statementsSent_; }
    // The round trips to the server so far: statements sent together
    // (a draw with its commit, see commitWith) count once.
    quint64 roundTrips() const { return roundTrips_; }

    // Draws the next number of a named counter atomically: two workstations
    // never get the same number. When the counter does not exist yet, it starts
    // after the value `seed` returns (for example the largest number already used).
    qint64 nextNumber(const QString& counter, const std::function<qint64(Database&)>& seed = {});
    // Draws `count` consecutive numbers of a counter in one statement and
    // answers the first: a save that writes several rows numbered from one
    // counter holds it for one round trip rather than one per row.
    qint64 nextNumbers(const QString& counter, int count, const std::function<qint64(Database&)>& seed = {});

    // Runs one statement that draws from a counter's row, "UPDATE t SET n =
    // n + 1 WHERE key = ?%1 RETURNING n", its last placeholder %1 taking the
    // layer's condition: workstations drawing from the same counter wait for
    // it in turn, the longest waiting first, rather than racing for the row
    // each time it is released. Outside a transaction the statement is a
    // save of its own (a Rows one), begun, drawn and committed in one round
    // trip: nothing of the workstation's runs while it holds the row.
    Result draw(const QString& counter, const QString& sql, const QVariantList& params = {});
    // A statement that draws from several counters, each condition in it
    // already (Dialect::drawSql), inside a save.
    Result draw(const QString& sql, const QVariantList& params);

    // The keeper of the unfinished saves that this connection's saves ask
    // (the program's, unless it was opened with another).
    SaveKeeper& keeper() const { return *keeper_; }
    const std::shared_ptr<SaveKeeper>& sharedKeeper() const { return keeper_; }
    // The keeper's, for the callers that hold a connection (see SaveKeeper).
    bool hasPendingSave() const { return keeper_->hasPending(); }
    bool hasPendingSaveOf(const QString& entry) const { return keeper_->hasPendingOf(entry); }
    void adoptPendingSaves() { keeper_->takeUp(*this); }
    void askPendingSaves() { keeper_->ask(*this); }
    // Every save learned and not told yet, counted as told.
    std::vector<SettledSave> takeSettledSaves() { return keeper_->takeToTell(*this); }
    // The department's database as the pending saves name it.
    QString serverKey() const;
    // This connection's own key among the saves' marks: a new one after a
    // save whose answer was lost, whose mark stays on the old one.
    const QString& station() const { return station_; }

    // Told, on the thread that saves, what a begin waits for (RowsFirst::
    // waitingFor) each time it finds the rows held, and an empty text once
    // it holds them: a window shows the wait. It must run no statement on
    // this connection. Empty to stop.
    using WaitObserver = std::function<void(const QString& waitingFor)>;
    void setWaitObserver(WaitObserver observer) { waitObserver_ = std::move(observer); }
    const WaitObserver& waitObserver() const { return waitObserver_; }

    // Limits how long one statement may run (the original's command time-out);
    // kept for the connection: a reopened one gets it again.
    void setCommandTimeout(int seconds);

    // The time of record: the server's clock (or the test clock when fixed).
    QDateTime serverNow();
    // The time of record as an expression a statement may select, so that
    // a look-up needing it reads it in its own round trip (the value
    // serverNow() would answer); empty where serverNow() costs no round
    // trip (the embedded backend, the test clock).
    QString serverNowSql() const;

    // Sees every statement that query, exec and scalar run, with its names
    // mapped and its values, before it runs: the plan test reads the plans of
    // what the program runs. Empty to stop.
    using StatementObserver = std::function<void(const QString& mappedSql, const QVariantList& params)>;
    void setStatementObserver(StatementObserver observer) { observer_ = std::move(observer); }

    // A value read once per connection from a table the program never
    // writes while it runs (the sections' revenue codes), so that a look-up
    // needing it on every call reads it once. An invalid value (nothing read)
    // is not kept; a schema change on this connection forgets every value.
    QVariant memo(const QString& key, const std::function<QVariant()>& read);
    // Whether the server removes the saves' marks past their horizon itself
    // (Dialect::forgetMarksOnServerSql); known from the opening, asked once
    // more after the schema changed.
    bool serverForgetsMarks();

    // Who acts on this connection, for the needs the procedures declare
    // (see Need). A session's connection carries its logged-in user, set at
    // the log-in; each log-in (an unlock, a log-in after a log-off) opens a
    // connection of its own. Before it, none: only what reads and the
    // log-in's own steps run. A tool of the department's own (the server
    // set-up, the demo fill, the benchmark, the tests' own connection) acts
    // as the system, whose every need is met.
    void setActingUser(const QString& employeeId);
    const QString& actingUser() const { return actingUser_; }
    void actAsSystem() { system_ = true; }
    bool actsAsSystem() const { return system_; }
    // The identities proved on this connection by a password or a finger
    // checked here: the approver whose password the administrator prompt
    // checked, the verifier whose password or finger the verify panels, the
    // fingerprint reader or the verification list accepted. A procedure's
    // approver or verifier argument may name them (see Need). Each serves
    // the change it was asked for: once a change names it (the judge
    // spends it), it is forgotten when that change ends: the outermost
    // procedure call, or the transaction around it, committed or undone.
    // `servesNow`, where given, says whether the proof may serve the change
    // being judged: an approval serves the changes of the screen that asked
    // for it and none of another. While it says no, the proof is kept but
    // serves nothing (proved answers nobody).
    // A connection the server ended and the layer opened again keeps them:
    // the password or finger was checked at this workstation, for a change
    // that its screen still holds.
    enum class Proof { Approver, Verifier };
    void prove(Proof proof, const QString& employeeId, std::function<bool()> servesNow = {});
    const QString& proved(Proof proof) const;
    void spend(Proof proof) { proofs_[int(proof)].spent = true; }
    // The panel or prompt that proved someone and closes without the change
    // it was asked for forgets the proof: it serves nothing else later.
    void forget(Proof proof) { proofs_[int(proof)] = {}; }
    void setProvedApprover(const QString& employeeId) { prove(Proof::Approver, employeeId); }
    const QString& provedApprover() const { return proved(Proof::Approver); }
    void setProvedVerifier(const QString& employeeId) { prove(Proof::Verifier, employeeId); }
    const QString& provedVerifier() const { return proved(Proof::Verifier); }
    // Judges a need of the procedure as a call of it is judged (the acting
    // user's rights, an actor, an approver), throwing NoRightError: for a
    // need that only what a procedure reads can tell, asked before it writes.
    // The system is judged by none.
    void judge(const QString& procedure, const Need& need, const ProcArgs& args);
    // Whether the mailing of a result runs (see MailRoad).
    bool onMailRoad() const { return mailRoad_ > 0; }

    // A value kept while the open transaction lasts (a user's rights read
    // once per save, a mark the save made); outside a transaction it is read
    // every time. What a savepoint level kept goes when the level is undone.
    QVariant transactionMemo(const QString& key, const std::function<QVariant()>& read);

    QSqlDatabase& qt() { return qt_; }
    const Dialect& dialect() const { return *dialect_; }

  private:
    // A prepared statement with the column table of its rows, made once
    // and shared by every result it gives. It is the client library's own,
    // on the Qt driver's connection: Qt's SQLite driver rebuilt a record of
    // every column on every run and passed every value through UTF-16, its
    // PostgreSQL driver sent every run as an EXECUTE statement with the
    // values written into its text for the server to parse.
    struct SqliteStatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    struct Prepared {
        QString mapped; // the text as the backend runs it
        std::unique_ptr<QSqlQuery> query;
        std::unique_ptr<sqlite3_stmt, SqliteStatementDeleter> sqlite;
        QByteArray pgName; // the server's name of the statement (PostgreSQL)
        std::shared_ptr<const Columns> columns;
        // The other systems' tables it changes (otherSystemsTablesWritten).
        QStringList othersWritten;
    };
    Database(ConnectionConfig config, std::unique_ptr<Dialect> dialect, QString connectionName,
             std::shared_ptr<SaveKeeper> keeper);
    // Opens the connection through the dialect and takes the driver's own
    // handle: open() and a reopening both.
    void connect();
    // Throws where the statement writes another system's table whose rows
    // the open transaction did not take first (otherSystemsTablesWritten).
    void refuseRowsNotTakenFirst(const Prepared& p) const;
    // Whether the server ended the connection (see the class comment).
    bool serverEndedConnection();
    // Reopens a connection the server ended, outside a transaction; inside
    // one throws ConnectionLostError.
    void reopenIfEnded();
    // The connection ended at the commit of the transaction: ends it here
    // and learns its outcome. Returns when it committed; otherwise throws
    // (ConnectionLostError when undone, CommitOutcomeUnknownError when not
    // known, which the next begin asks again). `technical` is the driver's
    // text of the failure.
    void settleLostCommit(const QString& technical);
    // Whether the department has the marks' table (asked once per schema).
    bool marksTable();
    // What the save begun now is (its label, else the window layer's).
    SaveOf currentSave() const;
    // Whether a failure met on a server's connection ended the connection.
    bool lostConnection(const QSqlError& error);
    // The transaction's bookkeeping once the outermost level ended, committed or not.
    void transactionEnded();
    // Locks a begin's first rows just after its BEGIN: true when held;
    // false when another's transaction holds one of them, the transaction
    // undone and waited a moment (begin again); RowsHeldError past the wait.
    // `awaitTurn`: the last try found the turn another save's, so this one
    // queues for it in the server first (set again by each try).
    // `withMark`, where not empty, is the rows' statement that writes the
    // mark and takes the writer lock too (`markValues` before the rows'):
    // held, `marked` is its answer and `markedFrom` the lock's column.
    bool lockRowsFirst(const RowsFirst& first, QElapsedTimer& waited, bool& awaitTurn, const QString& withMark = {},
                       const QVariantList& markValues = {}, std::vector<Row>* marked = nullptr,
                       qsizetype* markedFrom = nullptr);
    Prepared& prepare(const QString& sql);
    // Runs a statement: its rows when `rows` is given (each row's values
    // with room for `room` more), else only its first step.
    // With `andCommit` the statement ends the save and is sent with its
    // commit (a server's connection only).
    int run(const QString& sql, const QVariantList& params, std::vector<Row>* rows,
            std::shared_ptr<const Columns>* columns, int room = 0, bool andCommit = false);
    int runSqlite(Prepared& p, const QVariantList& params, std::vector<Row>* rows, int room);
    int runPostgres(Prepared& p, const QVariantList& params, std::vector<Row>* rows, int room, bool andCommit);
    int runQt(Prepared& p, const QVariantList& params, std::vector<Row>* rows, int room);
    void schemaChanged();
    void execUnprepared(const QString& sql); // transaction control, which cannot be prepared
    // Throws the driver's error as DbError of its kind; a damaged file's
    // names the file.
    [[noreturn]] void raise(const QSqlError& error, const QString& technical) const;
    QVariant bindable(const QVariant& v) const;

    ConnectionConfig config_;
    std::unique_ptr<Dialect> dialect_;
    QString connectionName_;
    QSqlDatabase qt_;
    // By the statement's text as written: the same few hundred statements
    // run all day, each mapped and prepared once and found by one look-up.
    std::unordered_map<QString, Prepared> statements_;
    sqlite3* sqlite_ = nullptr; // the SQLite driver's connection, when the backend is SQLite
    pg_conn* pg_ = nullptr;     // the PostgreSQL driver's connection, when the backend is PostgreSQL
    int pgStatements_ = 0;      // statements prepared on it, for their names
    std::unordered_map<QString, QVariant> memo_;
    StatementObserver observer_;
    WaitObserver waitObserver_;
    // While not empty, a statement on the server whose answer has not come
    // after a moment tells the wait observer these words (it waits for a
    // lock), and `waitTold_` records that it did.
    QString waitNotice_;
    bool waitTold_ = false;
    int depth_ = 0;
    QDateTime transactionNow_; // the open transaction's time, where the server keeps one (see serverNow)
    bool rowsOnly_ = false;    // the open transaction runs beside other Rows transactions
    bool failsWhole_ = false;  // a failure here fails the whole save (Failures::FailTheSave)
    std::vector<bool> failsWholeAround_; // failsWhole_ of the level around each open savepoint level
    quint64 statementsSent_ = 0;
    quint64 roundTrips_ = 0;
    // commitWith's write runs: its first draw carries the commit (asked),
    // and has carried it (done); nothing may run after it.
    bool commitWithDrawAsked_ = false;
    bool commitWithDrawDone_ = false;
    int oneAtATimeLevel_ = 0;  // the level whose (sub)transaction holds the lock that ended that
    QString actingUser_;
    bool system_ = false;
    struct Proved {
        QString employee;
        bool spent = false;
        std::function<bool()> servesNow;
    };
    Proved proofs_[2];
    // A change ended: the proofs it spent are forgotten.
    void changeEnded();
    int mailRoad_ = 0;
    int procedureDepth_ = 0;   // procedures running, the outermost first: only it is judged
    // A procedure that may write, called outside a transaction, writes in
    // one of its own: begun by its first write (wholeCallWriters_ as its
    // registration says), committed as it returns (see call).
    enum class WholeCall { None, Pending, Open };
    WholeCall wholeCall_ = WholeCall::None;
    Writers wholeCallWriters_ = Writers::OneAtATime;
    // Begins the pending procedure's transaction where `sql` may write.
    void beginWholeCallFor(const QString& sql);
    QString readingOnly_;      // the procedure declared as reading only that runs, if one does
    std::unordered_map<QString, QVariant> transactionMemo_;
    // The memo as each open savepoint level found it: undoing the level puts it back.
    std::vector<std::unordered_map<QString, QVariant>> memoAtSavepoint_;
    // The round of a save's last write and its commit (commitWith) whose
    // answers were lost with the connection: settled when the statement is
    // done with. `answered`: the write's own answer was read.
    struct LostRound {
        QString technical;
        bool answered = false;
    };
    std::optional<LostRound> lostRound_;
    // The server ended the connection: the next statement outside a
    // transaction reopens it (set again by a failure that ended it).
    mutable bool reopen_ = false;
    // The saves' marks: this connection's row (its station), whether the
    // department has the table, the open transaction's mark (empty when it
    // wrote none) and what it is, the server process that serves the
    // connection now (read as it opens).
    QString station_;
    std::optional<bool> marksTable_;
    std::optional<bool> markOwners_; // the marks name their owners (asked with marksTable_)
    std::optional<bool> markTold_;   // what was told of a save is kept beside its mark (asked with marksTable_)
    std::optional<bool> markCutOffs_; // the removals past the horizon are counted (asked with marksTable_)
    // The session's number, drawn as it opened or at its first mark where the
    // department had none then; asked once a session: a second draw would
    // make the session's own row another's.
    std::optional<qint64> sessionKey_;
    bool sessionKeyAsked_ = false;
    // The server removes the marks past the horizon itself (forgetMarksOnServerSql),
    // asked as the connection opens and again after the schema changed.
    std::optional<bool> serverForgets_;
    bool markedRow_ = false; // a save wrote the station's row
    QString transactionMark_;
    QDateTime transactionMarkedAt_; // the server's time its mark was written at
    qint64 transactionRemovalsSeen_ = -1; // the removals counted when it was written (-1: not counted)
    SaveOf transactionSave_;
    bool transactionSide_ = false; // the open transaction is a SideWrite's
    QStringList takenFirst_;       // the tables whose rows the open transaction took first (RowsFirst::tables)
    std::optional<QString> workstation_; // this workstation's key in the marks (read once)
    ServerProcess transactionProcess_;
    ServerProcess process_;
    std::shared_ptr<SaveKeeper> keeper_;
    SaveOf saveOf_;      // SaveLabel's
    int sideWrites_ = 0; // SideWrite's
    int commandTimeout_ = 0; // seconds (setCommandTimeout), 0 for none set
    friend class MailRoad;
    friend class AsSystem;
    friend class SaveLabel;
    friend class SideWrite;
    friend class SaveKeeper;
};

// The saves begun on `db` while it lives are of `of` (the innermost counts).
class SaveLabel {
  public:
    SaveLabel(Database& db, SaveOf of) : db_(db), was_(std::exchange(db.saveOf_, std::move(of))) {}
    ~SaveLabel() { db_.saveOf_ = std::move(was_); }
    SaveLabel(const SaveLabel&) = delete;
    SaveLabel& operator=(const SaveLabel&) = delete;

  private:
    Database& db_;
    SaveOf was_;
};

// A write that never repeats what a user entered (the action log, the login
// row): begun while it lives, a transaction neither waits for a pending
// save's outcome nor is refused because of it, and writes no mark (its
// outcome is never asked: one lost with the connection is said as the
// program's own record of the session, CommitOutcomeUnknownError::Asked::
// NothingTyped).
class SideWrite {
  public:
    explicit SideWrite(Database& db) : db_(db) { ++db_.sideWrites_; }
    ~SideWrite() { --db_.sideWrites_; }
    SideWrite(const SideWrite&) = delete;
    SideWrite& operator=(const SideWrite&) = delete;

  private:
    Database& db_;
};

// The mailing of a result, for as long as it lasts: a procedure that lets
// the mail's print user stand for its actor accepts it only here.
class MailRoad {
  public:
    explicit MailRoad(Database& db) : db_(db) { ++db_.mailRoad_; }
    ~MailRoad() { --db_.mailRoad_; }
    MailRoad(const MailRoad&) = delete;
    MailRoad& operator=(const MailRoad&) = delete;

  private:
    Database& db_;
};

// The department's own work on a connection (filling a demo department),
// done as the system while it lasts.
class AsSystem {
  public:
    explicit AsSystem(Database& db) : db_(db), was_(db.system_) { db_.system_ = true; }
    ~AsSystem() { db_.system_ = was_; }
    AsSystem(const AsSystem&) = delete;
    AsSystem& operator=(const AsSystem&) = delete;

  private:
    Database& db_;
    bool was_;
};

// Rolls back unless committed: every save that changes several rows is one.
class Transaction {
  public:
    explicit Transaction(Database& db, Writers writers = Writers::OneAtATime, Failures failures = Failures::Recoverable,
                         const RowsFirst& first = {})
        : db_(db)
    {
        db_.begin(writers, failures, first.sql.isEmpty() && first.tables.isEmpty() ? nullptr : &first);
    }
    ~Transaction()
    {
        if (!done_) {
            try {
                db_.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        db_.commit();
        done_ = true;
    }
    // The save's last write and the commit (see Database::commitWith).
    void commitWith(const std::function<void()>& write)
    {
        db_.commitWith(write);
        done_ = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

  private:
    Database& db_;
    bool done_ = false;
};

// Qt's registry of named connections, with the loading of its drivers,
// entered by one thread at a time: a process whose threads opened their
// first connections together hung in Qt's clean-up of that registry as it
// ended. Every connection of the layer is added and removed through these.
QSqlDatabase addQtConnection(const QString& driver, const QString& name);
void removeQtConnection(const QString& name);

// What differs between the backends, so that callers never branch on it.
class Dialect {
  public:
    virtual ~Dialect() = default;
    virtual Backend backend() const = 0;
    virtual void openConnection(QSqlDatabase& db, const ConnectionConfig& config,
                                const QString& connectionName) const = 0;
    // The statements that begin a write transaction, run one at a time so
    // that a failure of any of them (a lock not granted) is reported there.
    virtual QStringList beginSql(Writers writers) const = 0;
    // Where a commit's answer can be lost (a server), the statement that
    // takes the place of beginSql's last: it takes the same lock and writes
    // the save's mark, its values the connection's station, the mark, this
    // workstation and the server process's id and start (see savekeeper.h).
    // Empty where no answer is ever lost.
    // `owners`: the department's marks have the columns of their owners
    // (else the mark alone is written, its values the station and the mark).
    // `removals`: the department counts the removals past the horizon (the
    // statement returns the count it saw as well, after the server's time).
    // `sessions`: the connection drew its session's number (drawSessionKey),
    // written on the mark after the process's start.
    virtual QString lockAndMarkSql(Writers writers, bool owners, bool removals = false, bool sessions = false) const
    {
        return {};
    }
    // The same, a save's rows taken first (RowsFirst's `ctes` and `columns`)
    // in the same statement, and the writer lock taken only where they all
    // were (c0 = 0, c1 not false): the rows' answer, then the lock's. Its
    // values: the mark's, then the rows'. Empty: not in one statement.
    virtual QString rowsLockAndMarkSql(Writers writers, bool owners, bool removals, const QString& ctes,
                                       const QString& columns, bool sessions) const
    {
        return {};
    }
    // What a connection just opened learns in one round trip, where a
    // commit's answer can be lost: the server process that serves it, and
    // whether the department has the saves' marks (see lockAndMarkSql).
    struct Opened {
        ServerProcess process;
        std::optional<qint64> sessionKey; // drawn (see drawSessionKey)
        std::optional<bool> serverForgets; // the server removes the marks past the horizon itself
        std::optional<bool> marks;
        std::optional<bool> markOwners; // the marks name their workstation and process
        std::optional<bool> markTold;   // what was told of a save is kept beside its mark
        std::optional<bool> markCutOffs; // the server counts the removals past the horizon
    };
    virtual Opened opened(QSqlDatabase& db) const { return {}; }
    // The number of the connection's session, drawn once a session where the
    // department has them (its marks are told its own by it, with no look at
    // the server's table of processes); none where it has not, or where the
    // session may not draw (a read-only session, a login refused it).
    virtual std::optional<qint64> drawSessionKey(Database& db) const { return {}; }
    // What the server process `process` does now, asked on another
    // connection: gone (ended, or the server restarted since), idle outside
    // a transaction, holding a transaction open and idle, or working (or
    // not to be seen by this connection's user).
    enum class ProcessState { Gone, Idle, IdleInTransaction, Working };
    virtual ProcessState processState(Database& db, const ServerProcess& process) const
    {
        return ProcessState::Gone;
    }
    // Asks the server to end that process (a transaction it holds is
    // undone, a commit it is writing is finished first).
    virtual void endProcess(Database& db, const ServerProcess& process) const {}
    // What the keeper of unfinished saves keeps beside a save's mark (see
    // savekeeper.h): the statement that writes the told row of a save, its
    // values the mark (twice: the row's key and its mark) and the word, in
    // place of a word there (`replace`), or else only where there is none,
    // changing nothing where one is (a claim: one row written, or none); and
    // the statement that removes the rows older than the days the cut-off's
    // values give, before the day of `now` (an expression of the time of
    // record, its values then the cut-off's first), and keeps the row
    // "latest cut-off of the marks" at or past it (the server counts the
    // removal, countRemovalsDdl). Its values: the cut-off's, that row's key
    // (the removal leaves that row), the key three times, the cut-off's, the
    // key twice, the cut-off's. Empty where no answer is ever lost.
    virtual QString markToldSql(bool replace) const { return {}; }
    virtual QString forgetMarksSql(const QString& now) const { return {}; }
    // Whether that removal has anything to do (a row past the cut-off, or
    // the row "latest cut-off of the marks" behind it), `now` as there. Its
    // values: the cut-off's, that row's key twice, the cut-off's.
    virtual QString marksToForgetSql(const QString& now) const { return {}; }
    // The same removal run by the server's own function, which counts what
    // it removes once (the count's triggers leave its rows to it), `now` as
    // there, its values the cut-off's; empty where the server has none.
    virtual QString forgetMarksOnServerSql(const QString& now) const { return {}; }
    // The statements that make the server count every removal of the marks
    // past their horizon, whatever program runs it (`horizonKey`: the row
    // of the latest cut-off, which is no mark), and whether it does; empty
    // and false where no answer is ever lost.
    virtual QStringList countRemovalsDdl(const QString& horizonKey) const { return {}; }
    virtual bool removalsCounted(Database& db) const { return false; }
    // The claim of a save's telling (savekeeper.h) held by this connection's
    // session while it tells: taken (true), held by another session that
    // lives (false), or none where the server keeps no sessions; and let go.
    virtual std::optional<bool> holdClaim(Database& db, const QString& mark) const { return std::nullopt; }
    virtual void letClaimGo(Database& db, const QString& mark) const {}
    // The statement that writes a claim's row naming its holder, only where
    // there is no row (one row written, or none): its values the mark twice,
    // the word, the holding program, its session's process id and start.
    virtual QString claimRowSql() const { return {}; }
    // The claim's lock taken again by its holder's new session (the old one
    // ended: the server restarted, or ended it), and its row told of that
    // session, in one statement: Taken; Busy where another session holds the
    // lock for a moment while the row still names this holder with this word
    // (another program looking at the claim: tried again); Lost where the
    // row no longer names this holder with this word (taken over: the lock
    // is then let go).
    enum class ClaimAgain { Taken, Busy, Lost };
    virtual ClaimAgain holdClaimAgain(Database& db, const QString& mark, const QString& word, const QString& holder,
                                      const ServerProcess& session) const
    {
        return ClaimAgain::Lost;
    }
    // How long a holder shows a claimed telling once it found its claim's
    // lock no longer its session's (its connection away): then it takes its
    // message away, until its connection is back.
    virtual int claimShownAwaySeconds() const { return 0; }
    // How long a claim's lock must be found free, its row naming the same
    // session, before a program of another machine takes the holder for
    // gone: longer than the holder may go on showing it (the time its side
    // takes to find its connection gone, claimShownAwaySeconds, and an
    // attempt to open it again).
    virtual int claimHolderAwaySeconds() const { return 0; }
    // The rights this connection's login lacks on what the keeper of
    // unfinished saves reads and writes, each in words ("SELECT on the table
    // radiology.tbsavemarkcutoffs"): those without which the server refuses
    // every save (the mark a save writes, the count it reads), and those
    // without which only the removal of the marks past their horizon fails;
    // none where it lacks none.
    struct KeeperRights {
        QStringList forSaves;
        QStringList forRemoval;
        bool empty() const { return forSaves.isEmpty() && forRemoval.isEmpty(); }
    };
    virtual KeeperRights keeperRightsMissing(Database& db) const { return {}; }
    // What makes an open Rows transaction OneAtATime (none where every
    // write transaction is one at a time anyway).
    virtual QString oneAtATimeSql() const { return {}; }
    // The condition of Database::draw (empty where the database has one
    // writer at a time anyway); alone: the draw is a transaction of its own
    // and takes what a Rows transaction's begin takes.
    virtual QString drawSql(const QString& counter, bool alone) const { return {}; }
    // A statement's text after its names were mapped: the backend's words for
    // what the original server understood (none by default).
    virtual QString statement(const QString& mappedSql) const { return mappedSql; }
    virtual QString ddl(const QString& mappedSql) const = 0;
    virtual QString createIndexSql(const QString& table, const QString& name, const QString& columns,
                                   bool unique) const = 0;
    QString createIndexSql(const QString& table, const QString& name, const QString& columns, bool unique,
                           const QString& where) const
    {
        const QString text = createIndexSql(table, name, columns, unique);
        return where.isEmpty() ? text : text + QStringLiteral(" WHERE ") + where;
    }
    virtual bool tableExists(Database& db, const QString& qualifiedTable) const = 0;
    virtual bool columnExists(Database& db, const QString& qualifiedTable, const QString& column) const = 0;
    // Dates and times travel as ISO text of local time (the time of record),
    // booleans as 1 and 0, as the original's bit columns held them.
    virtual QVariant bindable(const QVariant& v) const;
    virtual QDateTime serverNow(Database& db) const = 0;
    // The expression serverNow reads on the server (empty where it reads none).
    virtual QString serverNowSql() const { return {}; }
    // Whether serverNow answers the same time throughout a transaction (the
    // time it began), so that a save reads it once.
    virtual bool timeStandsInTransaction() const { return false; }
    // Makes a new database ready for the migrations (schemas, extensions);
    // called by migrate() first.
    virtual void prepareDatabase(Database& db) const {}
    // Gives the query planner statistics of the tables as they stand, where
    // the backend gathers none by itself; called by migrate() after it
    // changed the schema (`upgraded`), and at every start until there are some.
    virtual void gatherStatistics(Database& db, bool upgraded) const {}
    // Runs on the open connection just before it closes.
    virtual void beforeClose(QSqlDatabase& db) const {}
    // Throws the backend's own error where a failure of the connection is
    // its storage's having left its place (a commit it refused for that).
    virtual void refuseIfFileGone(const QSqlDatabase& db) const {}
    // How long one statement may run before the server cancels it; empty
    // where the backend has no such limit.
    virtual QString commandTimeoutSql(int seconds) const { return {}; }
    // Reads every page of the department's storage where the backend can,
    // on a connection of its own that only reads: no save waits for it,
    // though on a large department it takes seconds. Throws
    // DamagedDatabaseError naming the file. Stopped when `stop` (if given)
    // was asked before it had read every page: no verdict then.
    virtual PagesChecked checkPages(const ConnectionConfig& config, StopRequest* stop) const
    {
        return PagesChecked::Sound;
    }
    // Whether the storage of a hospital database (its file, its schema)
    // holds any table, and where that storage is, for messages.
    virtual bool holdsTables(Database& db, const DatabaseMapping& database) const = 0;
    virtual QString location(const ConnectionConfig& config, const DatabaseMapping& database) const = 0;
};

// Backends register themselves so the layer can open them by kind.
void registerDialect(Backend backend, std::function<std::unique_ptr<Dialect>()> factory);
// The dialect of a backend, as a connection to it gets it.
std::unique_ptr<Dialect> makeDialect(Backend backend);

} // namespace talvir::db
