// talvir-server-setup: creates a department's database on a PostgreSQL
// server (or the workstation's own SQLite department), brings its schema up
// to date, starts a new one with its reference data and its first
// administrator (or with the demo department, when asked), adds the
// department's users and changes them as its administrator, gives other
// workstations their access, and points this workstation at it.
#include "platform/base/paths.h"
#include "platform/base/workstation.h"
#include "platform/db/dbconfig.h"
#include "platform/db/migrations.h"
#include "platform/db/saveoutcome.h"
#include "platform/db/sqlnames.h"
#include "platform/settings/settings.h"
#include "server/accounts.h"
#include "server/bootstrap.h"
#include "server/users.h"
#include "serversetup/backup.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>
#include <utility>

using namespace talvir;

namespace {

// The terminal's two streams, each piece written through at once: what the
// tool did (on stdout) and what stopped it (on stderr) show in the order
// they happened, not as each stream's buffer happens to be emptied.
class Terminal {
  public:
    // The stream works on the C FILE handed in, which the program already has open. A Terminal
    // neither opens nor closes it, so it can live as long as the program does.
    explicit Terminal(FILE* file) : stream_(file) {}
    template <typename T>
    Terminal& operator<<(T&& piece)
    {
        // Forwarding lets one template take strings, numbers and stream manipulators such as
        // Qt::endl alike. The flush after each piece is what keeps the two streams in step:
        // without it, an error could show before the stdout line that preceded it.
        stream_ << std::forward<T>(piece) << Qt::flush;
        return *this;
    }

  private:
    QTextStream stream_;
};

// Both objects are shared by the helpers and main. Questions go to err as well as errors, so
// stdout carries only what was done, and redirecting it to a file does not hide a prompt.
Terminal out(stdout);
Terminal err(stderr);

// Database names become identifiers in CREATE DATABASE, which takes no bound
// values: only plain names are accepted, and they are quoted.
bool isPlainName(const QString& name)
{
    // One leading letter or underscore and up to 62 more characters make 63 at most, the longest
    // identifier PostgreSQL keeps whole by default. "dept_2" passes; "2dept" fails on its first
    // character and "my-dept" on its dash. With no quote possible in an accepted name, the quoting
    // in createDatabase needs no escaping.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

// Asks one question on stderr and reads one line as its answer, with the echo off while a terminal
// is being typed on. An empty line and the end of the input both come back as an empty string, so
// the callers that set a password test for that before they use it.
QString readPassword(const QString& prompt)
{
    err << prompt << Qt::flush;
    termios old{};
    // The second test both fills `old` and tells whether it can be trusted for the restore below.
    // With piped input the first test fails, the terminal calls are skipped and the line is simply
    // read.
    const bool tty = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        // Only the echo bit changes in a copy of the terminal's own settings, so line editing
        // stays as the user has it and `old` still holds what must be put back. TCSAFLUSH also
        // drops whatever was typed before the question showed.
        termios quiet = old;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    // One stream for every question: a stream reads ahead, and piped input
    // answers them all at once.
    static QTextStream in(stdin);
    // Each call takes exactly one line, so piped answers must come in the order of the questions.
    // With -W and --add-user that is four lines: the role's password, the administrator's, then
    // the new user's twice.
    const QString password = in.readLine();
    if (tty) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        // The Enter that ended the answer was not echoed either, so without this line break the
        // next message would follow the prompt on the same line.
        err << Qt::endl;
    }
    return password;
}

// Creates the department database when the server has none of that name,
// through a connection to the server's maintenance database. Returns true
// when it was created.
bool createDatabase(db::Database& server, const db::ConnectionConfig& department)
{
    // The name is a plain value here and can be bound. The comparison is exact, as is the quoted
    // name below: "Dept" and "dept" are two databases to both statements, so the check and the
    // creation agree.
    const bool exists = server
                            .scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_database WHERE datname = ?"),
                                    {department.database})
                            .toInt() > 0;
    if (exists)
        return false;
    // The name is pasted into the statement, so it must have passed isPlainName, as main sees to
    // before it connects. template0 is named because PostgreSQL lets a new database have an
    // encoding other than its template's only when it is copied from template0.
    server.ddl(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(department.database));
    return true;
}

// Whether the role may create the department's database: CREATE DATABASE
// fails for one without CREATEDB, and that is said before anything is typed.
bool mayCreateDatabases(db::Database& server)
{
    // A superuser may create databases even where its rolcreatedb is false, hence the two columns.
    // Asking about current_user covers a role libpq chose by itself, when --user was not given.
    return server
        .scalar(QStringLiteral("SELECT rolcreatedb OR rolsuper FROM pg_catalog.pg_roles WHERE rolname = current_user"))
        .toBool();
}

// Whether a department folder holds the department's file; opening one that
// does not would create it.
bool holdsDepartmentFile(const QString& folder)
{
    // The file's name comes from the database mapping, so this check looks for the same name the
    // mapping gives. The result is used at once, so the key has to be one that the mapping holds.
    const db::DatabaseMapping* main = db::findDatabase(QStringLiteral("RADIOLOGY"));
    // Only the file's presence is tested; nothing is opened and nothing is said about its
    // contents. A file that is there but holds no department still has to be told apart by
    // isEmptyInstallation after the open.
    return QFileInfo::exists(QDir(folder).filePath(main->sqliteFile));
}

// A department that has its users: its first administrator is made once.
bool hasItsUsers(db::Database& d)
{
    db::AsSystem asSystem(d);
    // The order matters: an installation with nothing in it ends the test at the first half, and
    // the question about its users is put only to one that has something to ask. Both halves must
    // hold before the department counts as having its users.
    return !db::isEmptyInstallation(d) && !server::isUnusedDepartment(d);
}

// What the administrator named with --by does in a run of the tool.
enum class Change { None, AddUser, SetPassword, Deactivate, GrantAccess, SetLetters };

QString changeWork(Change c)
{
    // Each text is the start of a sentence that the caller ends, as in "Adding a user" followed by
    // " is an administrator's work". With no default branch, a compiler that warns about switches
    // can point at a new kind of change that has no text yet.
    switch (c) {
    case Change::AddUser:
        return QStringLiteral("Adding a user");
    case Change::SetPassword:
        return QStringLiteral("Setting a user's password");
    case Change::Deactivate:
        return QStringLiteral("Deactivating a user");
    case Change::GrantAccess:
        return QStringLiteral("Giving a workstation its access");
    case Change::SetLetters:
        return QStringLiteral("Setting a user's right letters");
    case Change::None:
        break;
    }
    return {};
}

} // namespace

// The work goes in stages: check the command line, connect, refuse what can be refused, ask for
// passwords, and only then make the change and write the settings. Exit code 2 stands for a wrong
// or incomplete command line or a badly typed new password, 1 for a refusal or a database error,
// and 0 for success; a backup or restore returns its own code.
int main(int argc, char** argv)
{
    // Before anything can write: a write past the user's file-size limit
    // fails as a full disk's does, and the system does not end the tool.
    paths::failWritesPastTheFileLimit();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvir-server-setup"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Sets up a radiology department on a shared PostgreSQL server: creates the department's "
                       "database when the server has none of that name, creates or upgrades its tables, and "
                       "starts a new department: its hospital row, its sections with their department codes and "
                       "setup, the rights catalogue and its first administrator (--admin; the password is asked "
                       "twice on the terminal), and gives this workstation every access. --demo loads the demo "
                       "department instead, to try the program. --add-user adds a user to a department that has "
                       "its administrator; the administrator then gives the user rights and sections in the "
                       "rights editor. --set-password, --deactivate and --grant-access are the administrator's "
                       "other changes of the department's people and workstations, and --set-letters gives a user "
                       "the right letters (S for receivable entry). Each of these five names the "
                       "administrator with --by, whose password is asked first. With --sqlite the same is done "
                       "for this workstation's own SQLite department. With --configure-workstation it also points "
                       "this workstation (this user's settings) at that database.\n\n"
                       "No password is taken on the command line or kept in the settings: libpq reads it from "
                       "~/.pgpass (or the file PGPASSFILE names), or the server uses peer or certificate "
                       "authentication; -W asks for it once on the terminal instead. The connection is opened "
                       "before any other password is asked, and what can be refused without a password is "
                       "refused before any is asked."));
    parser.addHelpOption();
    // No default value is given, so an option left out reads as an empty string. That empty host
    // is passed on as it is, and libpq then picks its own. The user and the TLS options work the
    // same way.
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("Server host name, or the folder of its unix socket "
                                                 "(default: libpq's, PGHOST or the local socket)."),
                                  QStringLiteral("host"));
    // The default is held as text, so the port goes through the same number check further down
    // whether it was typed or not.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Server port (default 5432)."),
                                  QStringLiteral("port"), QString::number(db::defaultServerPort));
    const QCommandLineOption database(
        QStringLiteral("database"),
        QStringLiteral("The department's database (default \"%1\").").arg(QLatin1String(db::defaultServerDatabase)),
        QStringLiteral("name"), QLatin1String(db::defaultServerDatabase));
    const QCommandLineOption user(QStringLiteral("user"),
                                  QStringLiteral("Role to connect as (default: libpq's, PGUSER or the login name). "
                                                 "Creating the database needs the CREATEDB right."),
                                  QStringLiteral("role"));
    const QCommandLineOption maintenance(QStringLiteral("maintenance-db"),
                                         QStringLiteral("Database to connect to while creating the department's "
                                                        "(default \"postgres\")."),
                                         QStringLiteral("name"), QStringLiteral("postgres"));
    const QCommandLineOption sslMode(
        QStringLiteral("sslmode"),
        QStringLiteral("TLS to the server, as libpq's sslmode: disable, allow, prefer, require, verify-ca or "
                       "verify-full (default: verify-full when --host names a machine, libpq's default for a "
                       "unix socket). Written to the workstation's settings with the connection."),
        QStringLiteral("mode"));
    const QCommandLineOption sslRootCert(QStringLiteral("sslrootcert"),
                                         QStringLiteral("File of the root certificates the server's certificate is "
                                                        "checked against (default: libpq's, "
                                                        "~/.postgresql/root.crt)."),
                                         QStringLiteral("file"));
    // Two names for one option, which takes no value: the password itself is never an argument,
    // where a process list or a shell's history would show it. It is the database role's password,
    // not that of a user of the department.
    const QCommandLineOption askPassword({QStringLiteral("W"), QStringLiteral("password")},
                                         QStringLiteral("Ask for the password on the terminal."));
    const QCommandLineOption noDemo(QStringLiteral("no-demo"),
                                    QStringLiteral("Start a new department without the demo (the default)."));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Load the demo department into a new database (users with "
                                                       "the password \"demo\"): to try the program, never for a "
                                                       "real department."));
    const QCommandLineOption admin(QStringLiteral("admin"),
                                   QStringLiteral("The log-in name of a new department's first administrator; the "
                                                  "password is asked twice on the terminal and kept only as its "
                                                  "hash."),
                                   QStringLiteral("login"));
    const QCommandLineOption hospital(QStringLiteral("hospital"),
                                      QStringLiteral("A new department's hospital name (its hospital row)."),
                                      QStringLiteral("name"));
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("A new department's hospital address."), QStringLiteral("text"));
    const QCommandLineOption addUser(QStringLiteral("add-user"),
                                     QStringLiteral("Adds a user with this log-in name to the department; the "
                                                    "password is asked twice on the terminal and kept only as its "
                                                    "hash. Needs --last-name, --first-name and --section."),
                                     QStringLiteral("login"));
    const QCommandLineOption setPassword(QStringLiteral("set-password"),
                                         QStringLiteral("Sets a new password for the user of this log-in name (a "
                                                        "forgotten one): it is asked twice on the terminal and kept "
                                                        "only as its hash; the old one no longer logs in."),
                                         QStringLiteral("login"));
    const QCommandLineOption deactivate(QStringLiteral("deactivate"),
                                        QStringLiteral("Deactivates the user of this log-in name (one who left): the "
                                                       "user can no longer log in; the account, its names and "
                                                       "everything the user entered stay."),
                                        QStringLiteral("login"));
    const QCommandLineOption grantAccess(
        QStringLiteral("grant-access"),
        QStringLiteral("Gives the workstation of this operating-system user name (its $USER) every access: result "
                       "entry, charging and previous results, as the workstation that set the department up has; "
                       "Maintenance -> Build File -> Settings -> Unit Accessibility on that workstation narrows "
                       "it."),
        QStringLiteral("workstation"));
    const QCommandLineOption setLetters(
        QStringLiteral("set-letters"),
        QStringLiteral("Sets the right letters of the user of this log-in name to those --letters gives: S lets a "
                       "user who holds \"Receivable Entry\" (in the rights editor) into receivable entry, A makes "
                       "the user one of the department's administrators, which opens receivable entry too; "
                       "--letters \"\" takes them away. The last active administrator keeps A."),
        QStringLiteral("login"));
    // An empty value is a real answer here, meaning no letters, so the code below has to tell
    // "given but empty" from "not given" with isSet and not by looking at the value.
    const QCommandLineOption letters(QStringLiteral("letters"),
                                     QStringLiteral("With --set-letters: the letters the user holds (S, A or AS, "
                                                    "each letter once, or \"\" for none)."),
                                     QStringLiteral("letters"));
    const QCommandLineOption by(QStringLiteral("by"),
                                QStringLiteral("With --add-user, --set-password, --deactivate, --grant-access or "
                                               "--set-letters: the "
                                               "log-in name of the department's administrator who makes the change; "
                                               "the tool asks for that administrator's password and makes the "
                                               "change as the administrator's."),
                                QStringLiteral("login"));
    const QCommandLineOption code(QStringLiteral("code"),
                                  QStringLiteral("With --add-user: the employee code (default: the next free "
                                                 "E0002, E0003, ...)."),
                                  QStringLiteral("code"));
    const QCommandLineOption lastName(QStringLiteral("last-name"), QStringLiteral("With --add-user: the last name."),
                                      QStringLiteral("name"));
    const QCommandLineOption firstName(QStringLiteral("first-name"), QStringLiteral("With --add-user: the first name."),
                                       QStringLiteral("name"));
    const QCommandLineOption middleName(QStringLiteral("middle-name"),
                                        QStringLiteral("With --add-user: the middle name."), QStringLiteral("name"));
    const QCommandLineOption position(QStringLiteral("position"),
                                      QStringLiteral("With --add-user: the position the employee lists show "
                                                     "(\"X-RAY CLERK\")."),
                                      QStringLiteral("text"));
    // This is the one option read with values(), which keeps every occurrence in the order typed.
    // For an option read with value(), a repeat simply replaces the one before it.
    const QCommandLineOption section(QStringLiteral("section"),
                                     QStringLiteral("With --add-user: a section the user works in, by its code: "
                                                    "XR X-Ray, CT CT-Scan, US Ultrasound, MR MRI, MM Mammography, "
                                                    "WC OB Ultrasound, NU Nuclear Medicine. Repeat it for several; "
                                                    "the user gets the sections' departments, the first the "
                                                    "user's own."),
                                     QStringLiteral("code"));
    const QCommandLineOption radiologist(QStringLiteral("radiologist"),
                                         QStringLiteral("With --add-user: the user is a radiologist; a doctor record "
                                                        "under the employee code is made for the result forms."));
    const QCommandLineOption sonologist(QStringLiteral("sonologist"),
                                        QStringLiteral("With --add-user: the user is a sonologist (a doctor record, "
                                                       "as --radiologist)."));
    const QCommandLineOption title(QStringLiteral("title"),
                                   QStringLiteral("With --radiologist or --sonologist: the doctor's title "
                                                  "(\"MD, FPCR\")."),
                                   QStringLiteral("text"));
    const QCommandLineOption technologist(QStringLiteral("technologist"),
                                          QStringLiteral("With --add-user: the user is the radiologic technologist "
                                                         "of the first section given, under the employee code."));
    const QCommandLineOption sqlite(QStringLiteral("sqlite"),
                                    QStringLiteral("Set up this workstation's own SQLite department instead of a "
                                                   "server's (in the data folder, or the one --folder names)."));
    const QCommandLineOption folder(QStringLiteral("folder"),
                                    QStringLiteral("With --sqlite: the folder of the department's files."),
                                    QStringLiteral("folder"));
    const QCommandLineOption configure(QStringLiteral("configure-workstation"),
                                       QStringLiteral("Also point this workstation at the database: writes backend, "
                                                      "host, port, database and user to the settings (never the "
                                                      "password)."));
    const QCommandLineOption workstationOnly(QStringLiteral("workstation-only"),
                                             QStringLiteral("Only point this workstation at an existing department "
                                                            "database; creates and changes nothing on the server. "
                                                            "The settings are written after a successful connection."));
    // The option takes no value, so the new password is read from the terminal and does not stand
    // on the command line.
    const QCommandLineOption hospitalPassword(
        QStringLiteral("set-hospital-password"),
        QStringLiteral("Ask twice on the terminal for the hospital password (the one the program's User Log and "
                       "password prompts ask for) and keep it, as a salted hash, in the department's database. "
                       "The demo department's is \"demo\"."));
    // An option has to be in this list, or added by addBackupOptions, before the command line is
    // processed. One left out would be rejected as unknown when typed, and asking for it later
    // would find it unset.
    parser.addOptions({host,
                       port,
                       database,
                       user,
                       sslMode,
                       sslRootCert,
                       maintenance,
                       askPassword,
                       noDemo,
                       demoOption,
                       admin,
                       hospital,
                       address,
                       addUser,
                       setPassword,
                       deactivate,
                       grantAccess,
                       setLetters,
                       letters,
                       by,
                       code,
                       lastName,
                       firstName,
                       middleName,
                       position,
                       section,
                       radiologist,
                       sonologist,
                       title,
                       technologist,
                       sqlite,
                       folder,
                       configure,
                       workstationOnly,
                       hospitalPassword});
    const serversetup::BackupOptions backupOptions = serversetup::addBackupOptions(parser);
    // For --help and for an unknown option, process() prints its text and ends the program itself,
    // so the code below sees only a command line that parsed.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        err << "Unexpected argument: " << parser.positionalArguments().first() << "\n";
        return 2;
    }
    // A backup, a restore or a decision on the log ends the run here, before the checks of the
    // set-up options and before any connection is made by main. The folder is chosen the same way
    // as for --sqlite below: the one named, or else the data folder.
    if (const auto done = serversetup::runBackupOrRestore(
            parser, backupOptions, parser.isSet(folder) ? parser.value(folder).trimmed() : settings::dataDir()))
        return *done;

    const bool demo = parser.isSet(demoOption);
    const QString adminLogin = parser.value(admin).trimmed();
    const bool adding = parser.isSet(addUser);
    // --no-demo is the default and changes nothing by itself; it is looked at only here, to refuse
    // a command line that asks for both. After this check a demo run has no administrator's
    // log-in, so it asks for no administrator's password.
    if (demo && (parser.isSet(admin) || parser.isSet(noDemo))) {
        err << "Choose either the demo (--demo) or a department of your own (--admin).\n";
        return 2;
    }
    // The administrator's changes, each in a run of its own.
    Change change = Change::None;
    int changes = 0;
    // The loop both finds the change asked for and counts how many were named. With two of them
    // `change` holds the later one in this list, which means nothing; the count refuses that case
    // straight after. One option given twice counts once, and its last value is used.
    for (const auto& [option, kind] :
         {std::pair{&addUser, Change::AddUser}, std::pair{&setPassword, Change::SetPassword},
          std::pair{&deactivate, Change::Deactivate}, std::pair{&grantAccess, Change::GrantAccess},
          std::pair{&setLetters, Change::SetLetters}}) {
        if (parser.isSet(*option)) {
            change = kind;
            ++changes;
        }
    }
    const bool byAdministrator = change != Change::None;
    // A first administrator, the demo, --workstation-only and the hospital password belong to the
    // other kind of run, which acts as the system. Keeping them out here is what lets the code
    // below treat byAdministrator as excluding them.
    if (changes > 1 || (byAdministrator && (demo || parser.isSet(admin) || parser.isSet(workstationOnly) ||
                                            parser.isSet(hospitalPassword)))) {
        err << "--add-user, --set-password, --deactivate, --grant-access and --set-letters change a department "
               "that has its administrator, each in a run of its own.\n";
        return 2;
    }
    // The value is tested trimmed, and trimmed again where it is used, so what passed is what is
    // used. An empty --admin fails too, since at least one character is needed; from here on, an
    // empty adminLogin means that --admin was not given.
    static const QRegularExpression loginName(QStringLiteral("^[A-Za-z0-9._-]{1,30}$"));
    for (const QCommandLineOption* o : {&admin, &addUser, &setPassword, &deactivate, &setLetters, &by}) {
        if (parser.isSet(*o) && !loginName.match(parser.value(*o).trimmed()).hasMatch()) {
            err << "A log-in name holds letters, digits, dots, dashes and underscores only (at most 30): "
                << parser.value(*o) << "\n";
            return 2;
        }
    }
    // A workstation's name is its operating-system user's.
    static const QRegularExpression workstationName(QStringLiteral("^[A-Za-z0-9._@$-]{1,64}$"));
    const QString workstation = parser.value(grantAccess).trimmed();
    // The pattern needs at least one character, so a name of blanks only is refused as well: it is
    // empty once trimmed. For other runs the value is empty and is not looked at.
    if (change == Change::GrantAccess && !workstationName.match(workstation).hasMatch()) {
        err << "A workstation's user name holds letters, digits, dots, dashes, underscores, @ and $ only (at most "
               "64): "
            << parser.value(grantAccess) << "\n";
        return 2;
    }
    // The letters the program knows, before anything is asked.
    if (change == Change::SetLetters && !parser.isSet(letters)) {
        err << "Name the letters the user is to hold with --letters: " << server::rightLettersRule()
            << ", or \"\" for none.\n";
        return 2;
    }
    // Refused and not ignored, so nobody believes that letters were set in a run that does
    // something else.
    if (change != Change::SetLetters && parser.isSet(letters)) {
        err << "--letters goes with --set-letters.\n";
        return 2;
    }
    // This check also guards the later write, which takes the parsed letters out of the result
    // without testing it again. The two have to read the same option in the same way.
    if (change == Change::SetLetters && !server::rightLettersOf(parser.value(letters))) {
        err << "The right letters are " << server::rightLettersRule() << ", or \"\" for none: "
            << parser.value(letters) << "\n";
        return 2;
    }
    // The name is only required here. Whether it belongs to an administrator, and whether the
    // password is right, can be told only once the department is open.
    if (byAdministrator && !parser.isSet(by)) {
        err << changeWork(change)
            << " is the department's administrator's change: name the administrator's log-in with --by.\n";
        return 2;
    }
    // Filled only for --add-user. In every other run it keeps its default values and is not used.
    server::NewEmployee employee;
    if (adding) {
        employee.login = parser.value(addUser).trimmed();
        employee.code = parser.value(code).trimmed();
        // Names and position are stored in capitals, so "Cruz" becomes "CRUZ", while the log-in
        // name and the code keep the case in which they were typed.
        employee.lastName = parser.value(lastName).trimmed().toUpper();
        employee.firstName = parser.value(firstName).trimmed().toUpper();
        employee.middleName = parser.value(middleName).trimmed().toUpper();
        employee.position = parser.value(position).trimmed().toUpper();
        // Tested after trimming, so a name of blanks counts as missing. Requiring a section here
        // is also what allows the first one to be taken further down without asking whether there
        // is one.
        if (employee.lastName.isEmpty() || employee.firstName.isEmpty() || parser.values(section).isEmpty()) {
            err << "A new user needs --last-name, --first-name and at least one --section.\n";
            return 2;
        }
        if (parser.isSet(radiologist) && parser.isSet(sonologist)) {
            err << "A user is a radiologist (--radiologist) or a sonologist (--sonologist), not both.\n";
            return 2;
        }
        // With neither option the kind keeps its default. The check above has ruled out both
        // together, so the order of the two branches does not decide anything.
        if (parser.isSet(radiologist))
            employee.doctor.kind = server::NewEmployee::Doctor::Radiologist;
        else if (parser.isSet(sonologist))
            employee.doctor.kind = server::NewEmployee::Doctor::Sonologist;
        employee.doctor.title = parser.value(title).trimmed();
    } else {
        // Each of these is read only for a new user. Typed in another run it would have no effect,
        // so it is refused by name, which the option's first name gives: "--code goes with
        // --add-user".
        for (const QCommandLineOption* o : {&code, &lastName, &firstName, &middleName, &position, &section,
                                            &radiologist, &sonologist, &title, &technologist}) {
            if (parser.isSet(*o)) {
                err << "--" << o->names().first() << " goes with --add-user.\n";
                return 2;
            }
        }
        if (!byAdministrator && parser.isSet(by)) {
            err << "--by goes with --add-user, --set-password, --deactivate, --grant-access or --set-letters.\n";
            return 2;
        }
    }

    // The server's options are read and checked first, even with --sqlite, which then replaces the
    // whole configuration. A wrong --port is therefore refused in either case.
    db::ConnectionConfig config;
    config.backend = db::Backend::PostgreSQL;
    config.host = parser.value(host).trimmed();
    bool portOk = false;
    // Text that is no number clears portOk, and a number still has to lie from 1 to 65535: "abc"
    // fails the first test, "0" and "70000" the range.
    config.port = parser.value(port).toInt(&portOk);
    if (!portOk || config.port <= 0 || config.port > 65535) {
        err << "Not a port number: " << parser.value(port) << "\n";
        return 2;
    }
    config.database = parser.value(database).trimmed();
    config.user = parser.value(user).trimmed();
    // What was typed and the host together decide the mode, since a machine's name and a unix
    // socket have different defaults. An empty result is let through the check below and leaves
    // the choice to libpq; the error message shows the text as typed.
    config.sslMode = db::effectiveSslMode(parser.value(sslMode), config.host);
    if (!config.sslMode.isEmpty() && !db::isSslMode(config.sslMode)) {
        err << "Not a TLS mode: " << parser.value(sslMode)
            << " (use disable, allow, prefer, require, verify-ca or verify-full)\n";
        return 2;
    }
    config.sslRootCert = parser.value(sslRootCert).trimmed();
    if (config.sslRootCert.contains(u';')) {
        err << "The root certificate file's name may not hold a semicolon: " << config.sslRootCert << "\n";
        return 2;
    }
    // Both names are checked although only the department's goes into CREATE DATABASE. The
    // maintenance name is not trimmed, so one with a blank around it is refused here.
    for (const QString& name : {config.database, parser.value(maintenance)}) {
        if (!isPlainName(name)) {
            err << "Database names may hold letters, digits and underscores only (at most 63): " << name << "\n";
            return 2;
        }
    }
    if (parser.isSet(sqlite)) {
        // Starting from a fresh configuration drops the host, port, user and TLS settings gathered
        // above, so none of them can follow the SQLite department into the workstation's settings.
        // What holds for both kinds of database has to be set after this point, as the line below
        // the block does.
        config = db::ConnectionConfig{};
        config.backend = db::Backend::SQLite;
        config.dataDir = parser.isSet(folder) ? parser.value(folder).trimmed() : settings::dataDir();
    }
    // Every connection of the tool is the department's upkeep, which no
    // clerk waits for: a machine too busy to run the tool for a few seconds
    // between two statements does not undo a department's creation halfway.
    config.administrative = true;
    if (parser.isSet(askPassword) && !parser.isSet(sqlite)) {
        // The server's role's, not a user's of the department: libpq's
        // default role where none is named.
        QString role = config.user;
        // PGUSER comes before USER, as libpq has it: with PGUSER=dept and USER=ana the prompt
        // names dept. The name found serves the prompt only; config.user stays empty and libpq
        // still makes the choice itself.
        for (const char* variable : {"PGUSER", "USER"})
            if (role.isEmpty())
                role = qEnvironmentVariable(variable);
        config.password = readPassword(QStringLiteral("Password of the database server's role %1: ").arg(role));
    }

    try {
        server::registerAll();
        // The connection first: a server that refuses it (its TLS, a wrong
        // host, the role's password) is known before anything else is typed.
        // A workstation's own folder is only checked: a database file made
        // before a mistyped password would be a department nobody set up.
        std::unique_ptr<db::Database> d;
        // At most one of the two connections is open after the branches below. A run on an
        // existing department fills `d`, a set-up on a server fills this one, and a set-up with
        // SQLite leaves both empty until the passwords are in. Code that uses either has to sit
        // behind the matching condition.
        std::unique_ptr<db::Database> serverConnection;
        // True where the department must exist already: it is then opened at once and is not
        // created when missing. False means a set-up run, which may create it.
        const bool toDepartment = parser.isSet(workstationOnly) || byAdministrator;
        if (config.backend == db::Backend::SQLite) {
            // A department is changed where there is one: opening a folder
            // without one would leave an empty database file behind.
            if (toDepartment && !holdsDepartmentFile(config.dataDir)) {
                err << "There is no department in " << QDir::toNativeSeparators(config.dataDir)
                    << ": start one there with --sqlite --admin (or --demo) first; nothing was changed.\n";
                return 1;
            }
            // Checked before any question, so that a folder that cannot be used does not come to
            // light only after the passwords were typed. The message is truthful as it stands
            // because no database has been opened at this point.
            if (!paths::makePrivateFolder(config.dataDir) || !QFileInfo(config.dataDir).isWritable()) {
                err << "The folder " << config.dataDir << " cannot be written; nothing was changed.\n";
                return 1;
            }
            if (toDepartment)
                d = db::Database::open(config);
        } else if (toDepartment) {
            d = db::Database::open(config);
        } else {
            // The department's database may not exist yet, and PostgreSQL accepts a connection
            // only to a database that does. The copy differs from the department's configuration
            // in the database name alone, so host, role and TLS are tried out just as they will be
            // used.
            db::ConnectionConfig maintenanceConfig = config;
            maintenanceConfig.database = parser.value(maintenance);
            serverConnection = db::Database::open(maintenanceConfig);
        }
        if (d) {
            // The department's own set-up is the system's; the
            // administrator's changes are his, judged as the program judges
            // them.
            if (!byAdministrator)
                d->actAsSystem();
            db::AsSystem asSystem(*d);
            // Being able to connect does not prove that a department was ever set up: on a server,
            // an empty database answers too. The rest of the run reads the department's tables, so
            // it stops here if there are none.
            if (db::isEmptyInstallation(*d)) {
                if (config.backend == db::Backend::SQLite)
                    err << "There is no department in " << QDir::toNativeSeparators(config.dataDir) << " yet";
                else
                    err << "The " << config.describe() << " holds no department yet";
                err << ": run this tool with --admin (or --demo) first; nothing was changed.\n";
                return 1;
            }
            // A workstation is pointed at the department only where its
            // program will start and save there: the tables up to date or
            // brought up to date by this login, and the rights the log-in
            // asks for, asked as it asks them.
            if (parser.isSet(workstationOnly)) {
                server::checkOwnerUpgrades(*d);
                // The rights are looked up and reported as lists, those for saving and those for
                // removal, each joined with commas. The text comes from tellSettled, the same
                // function for any settled save, so only the outcome and the two lists are filled
                // in here.
                if (const auto missing = d->dialect().keeperRightsMissing(*d); !missing.empty()) {
                    db::SettledSave lacking;
                    lacking.outcome = db::SaveOutcome::RightsMissing;
                    lacking.why = missing.forSaves.join(QStringLiteral(", "));
                    lacking.lacksForRemoval = missing.forRemoval.join(QStringLiteral(", "));
                    err << db::tellSettled(lacking) << "\nNothing was changed.\n";
                    return 1;
                }
            }
        }

        // What can be refused without a password is refused before any is
        // typed: a first administrator for a department that has its users,
        // a database the role may not create.
        if (!toDepartment && !adminLogin.isEmpty() && config.backend == db::Backend::SQLite &&
            holdsDepartmentFile(config.dataDir) && hasItsUsers(*db::Database::open(config))) {
            err << "The department has its users already: add more with --add-user; nothing was added.\n";
            return 1;
        }
        if (serverConnection) {
            // The same question as in createDatabase, asked early and without creating anything.
            // It separates two refusals: a missing database that the role may not create, and an
            // existing one that already has its users.
            const bool exists =
                serverConnection
                    ->scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_database WHERE datname = ?"),
                             {config.database})
                    .toInt() > 0;
            if (!exists && !mayCreateDatabases(*serverConnection)) {
                err << "The server has no database " << config.database << ", and the role "
                    << serverConnection->scalar(QStringLiteral("SELECT current_user")).toString()
                    << " may not create one (it lacks CREATEDB): give the role the right (ALTER ROLE ... CREATEDB) "
                       "or have the database created for it; nothing was changed.\n";
                return 1;
            }
            // Only an existing database can be opened for this question, hence the test of
            // `exists` first. A database that is there but empty or unused passes, so a set-up
            // that stopped halfway can be run again with --admin.
            if (exists && !adminLogin.isEmpty() && hasItsUsers(*db::Database::open(config))) {
                err << "The department has its users already: add more with --add-user; nothing was added.\n";
                return 1;
            }
        }

        // The user an administrator's change is about, read before any
        // password is typed.
        QString subject;      // the employee code
        QString subjectLogin; // as the department spells it
        if (byAdministrator) {
            db::AsSystem asSystem(*d);
            // The same preparation as in a set-up run, and without the demo. It comes ahead of the
            // lookups below, so they read the department as this step leaves it.
            server::prepareDepartment(*d, server::DemoWhen::Never);
            if (server::isUnusedDepartment(*d)) {
                err << "The department has no administrator yet: run this tool with --admin first.\n";
                return 1;
            }
        }
        if (adding) {
            db::AsSystem asSystem(*d);
            // Sections keep the order typed, and a department that serves two of them is listed
            // once, at the first. With "--section xr --section ct" the sections become XR and CT,
            // and XR's department leads the list. One unknown code ends the run before anything is
            // written.
            for (const QString& s : parser.values(section)) {
                const QString department = server::sectionDepartment(*d, s.trimmed().toUpper());
                if (department.isEmpty()) {
                    err << "There is no section " << s << " (the sections are XR, CT, US, MR, MM, WC and NU).\n";
                    return 2;
                }
                if (!employee.departments.contains(department))
                    employee.departments << department;
                employee.sections << s.trimmed().toUpper();
            }
            // The first section has passed the loop above, so its code is known to exist.
            if (parser.isSet(technologist))
                employee.technologistSection = parser.values(section).first().trimmed().toUpper();
            // Filled in before the two checks below, so a code chosen by the tool is tested in the
            // same way as one that was typed.
            if (employee.code.isEmpty())
                employee.code = server::nextEmployeeCode(*d);
            // The procedure refuses them again, in its transaction.
            const auto taken = [&](const char* column, const QString& value) {
                // The column name cannot be a bound value, so it is put into the text; it comes
                // from the two literals below and not from the command line. The value looked for
                // is bound.
                return d->scalar(QStringLiteral("SELECT COUNT(*) FROM PASSWORD..tbEmployeeLogin WHERE %1 = ?")
                                     .arg(QLatin1String(column)),
                                 {value})
                           .toInt() > 0;
            };
            if (taken("LoginName", employee.login)) {
                err << "The log-in name " << employee.login << " is taken already; nothing was changed.\n";
                return 1;
            }
            if (taken("EmployeeID", employee.code)) {
                err << "The employee code " << employee.code << " is taken already; nothing was changed.\n";
                return 1;
            }
        } else if (change == Change::SetPassword || change == Change::Deactivate || change == Change::SetLetters) {
            db::AsSystem asSystem(*d);
            // The option that holds the log-in name depends on the change. The last case can only
            // be --set-letters, because the condition around this block lets in no more than these
            // three.
            const QCommandLineOption& named = change == Change::SetPassword ? setPassword
                                              : change == Change::Deactivate ? deactivate
                                                                             : setLetters;
            const QString login = parser.value(named).trimmed();
            const db::Result r = d->query(QStringLiteral("SELECT EmployeeID, LoginName, Active FROM"
                                                         " PASSWORD..tbEmployeeLogin WHERE LoginName = ?"),
                                          {login});
            if (r.empty()) {
                err << "The department has no user " << login << "; nothing was changed.\n";
                return 1;
            }
            // The name is taken back from the row and used in the messages that follow, in place
            // of the one typed.
            subject = r.first().text(QStringLiteral("EmployeeID"));
            subjectLogin = r.first().text(QStringLiteral("LoginName"));
            // A deactivated account is refused for all three changes, each with its own reason.
            // Nothing has been asked yet, so the administrator does not type a password for a
            // change that would have no use.
            if (r.first().toInt(QStringLiteral("Active")) != 1) {
                err << subjectLogin << " is deactivated"
                    << (change == Change::Deactivate  ? " already"
                        : change == Change::SetLetters ? ": the account no longer logs in"
                                                       : ": a new password would not let the user in")
                    << "; nothing was changed.\n";
                return 1;
            }
        }

        // The administrator who makes the change proves it first; the change
        // is then made in the administrator's name.
        QString administrator;
        if (byAdministrator) {
            const QString byLogin = parser.value(by).trimmed();
            // The password is read while the arguments are worked out, so the question shows
            // before the account is checked. It is kept in no variable of its own and is gone once
            // the call has returned.
            const auto account =
                server::authenticate(*d, byLogin, readPassword(QStringLiteral("Password of %1: ").arg(byLogin)));
            if (!account) {
                // One message for an unknown name and for a wrong password: it does not tell which
                // of the two it was.
                err << "The log-in name or the password of " << byLogin << " is wrong; nothing was changed.\n";
                return 1;
            }
            administrator = account->text(QStringLiteral("EmployeeID"));
            // Said before a new password is typed; the procedures refuse it
            // whatever the road.
            if (!server::isAdministrator(*d, administrator)) {
                err << changeWork(change) << " is an administrator's work, and " << byLogin
                    << " is no administrator; nothing was changed.\n";
                return 1;
            }
            // Set only after both the password and the administrator's right were proved. The
            // changes below are made through this connection, so this has to stand before the
            // first of them.
            d->setActingUser(administrator);
        }

        // The passwords, asked before anything changes, so that a typing
        // mistake leaves nothing behind.
        QString newPassword;
        // The three cases cannot meet, because the checks above refuse them together, so one
        // variable serves them all. The prompt names the account whose password is being set,
        // which matters where the administrator's own was asked just before.
        if (parser.isSet(admin) || adding || change == Change::SetPassword) {
            const QString prompt = adding ? QStringLiteral("Password of %1: ").arg(employee.login)
                                   : change == Change::SetPassword
                                       ? QStringLiteral("New password of %1: ").arg(subjectLogin)
                                       : QStringLiteral("Password of %1: ").arg(adminLogin);
            newPassword = readPassword(prompt);
            // The end of piped input arrives here as an empty password too, so a script with too
            // few lines stops before anything is changed.
            if (newPassword.isEmpty()) {
                err << "The password may not be empty; nothing was changed.\n";
                return 2;
            }
            // The second answer is compared exactly, with no trimming: a blank at the end of one
            // of them makes the two differ.
            if (readPassword(QStringLiteral("The same again: ")) != newPassword) {
                err << "The two passwords differ; nothing was changed.\n";
                return 2;
            }
        }
        // Stays empty unless --set-hospital-password was given, since an empty answer ends the
        // run. That is why the test for "not empty" further down is enough to know that it is to
        // be set.
        QString newHospitalPassword;
        if (parser.isSet(hospitalPassword)) {
            newHospitalPassword = readPassword(QStringLiteral("New hospital password: "));
            if (newHospitalPassword.isEmpty()) {
                err << "The hospital password may not be empty; nothing was changed.\n";
                return 2;
            }
            if (readPassword(QStringLiteral("The same again: ")) != newHospitalPassword) {
                err << "The two passwords differ; nothing was changed.\n";
                return 2;
            }
        }

        if (adding) {
            // A failure in this call, or in those of the other branches, is thrown and caught at
            // the end of main, so the message after a change is printed only when the call came
            // back.
            server::addEmployee(*d, employee, newPassword, server::passwordIterations());
            out << "Added the user " << employee.login << " (employee code " << employee.code
                << "). Give the user rights and sections in the program: Maintenance -> Other Options -> User "
                   "Rights, employee code "
                << employee.code << ".\n";
        } else if (change == Change::SetPassword) {
            server::setEmployeePassword(*d, subject, newPassword, server::passwordIterations());
            out << "The password of " << subjectLogin << " is set; the old one no longer logs in.\n";
        } else if (change == Change::Deactivate) {
            server::deactivateEmployee(*d, subject);
            out << subjectLogin << " (employee code " << subject
                << ") can no longer log in; what the user entered keeps the user's name.\n";
        } else if (change == Change::SetLetters) {
            // The letters were parsed once before the connection, and an unusable value ended the
            // run there, so there is a result to take out here.
            server::setRightLetters(*d, subject, *server::rightLettersOf(parser.value(letters)));
            // Read back from the account after the write, so the message tells what the department
            // now holds and not what was typed.
            const QString held = d->scalar(QStringLiteral("SELECT RightLetters FROM PASSWORD..tbEmployeeLogin"
                                                          " WHERE EmployeeID = ?"),
                                           {subject})
                                     .toString();
            QStringList works;
            // The administrator's letter opens both kinds of work, so A alone gives both phrases
            // and S alone only the second. With neither letter the list stays empty and the
            // message says what the user cannot do.
            if (server::holdsRightLetter(held, server::kAdministratorLetter))
                works << QStringLiteral("is one of the department's administrators");
            if (server::holdsRightLetter(held, server::kReceivableLetter) ||
                server::holdsRightLetter(held, server::kAdministratorLetter))
                works << QStringLiteral("opens receivable entry with the right \"Receivable Entry\" of the rights "
                                        "editor");
            out << subjectLogin << " (employee code " << subject << ") holds "
                << (held.isEmpty() ? QStringLiteral("no right letter") : QStringLiteral("the right letters ") + held)
                << (works.isEmpty() ? QStringLiteral(": no receivable entry, no administrator's work")
                                    : QStringLiteral(": ") + works.join(QStringLiteral(", and ")))
                << ".\n";
        } else if (change == Change::GrantAccess) {
            // The setup editor's own write of a workstation's access row,
            // approved by the administrator who makes it.
            db::Transaction t(*d);
            // What the workstation had: its own settings may have narrowed
            // it, and the administrator is told what this widens.
            const db::Result before =
                d->call(QStringLiteral("Radiology..Sp_RadioAccess"), {QStringLiteral("2"), workstation});
            // The first argument tells the two calls apart: "2" fetched the row above and "1"
            // writes it, with "1" for each of the three accesses and the administrator's code. The
            // fetch has to come first, or it would show the new access and no widening could be
            // reported.
            d->call(QStringLiteral("Radiology..Sp_RadioAccess"),
                    {QStringLiteral("1"), workstation, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                     administrator});
            t.commit();
            // Collects, in the words of the message, each access whose column did not hold "1"
            // before. It also stays empty when there was no earlier row, so that case is tested by
            // itself first; otherwise a new workstation would be told that it had every access
            // already.
            QStringList lacked;
            if (!before.empty())
                for (const auto& [column, work] : {std::pair{"ResultEntry", "enter results"}, std::pair{"Charging", "charge"},
                                                   std::pair{"PrevResults", "open previous results"}})
                    if (before.first().text(QLatin1String(column)) != QLatin1String("1"))
                        lacked << QLatin1String(work);
            const QString narrowedWhere =
                QStringLiteral("Maintenance -> Build File -> Settings -> Unit Accessibility");
            if (before.empty()) {
                out << "The workstation " << workstation
                    << " may enter results, charge and open previous results; it is narrowed on that workstation in "
                    << narrowedWhere << ".\n";
            } else if (lacked.isEmpty()) {
                out << "The workstation " << workstation
                    << " had every access already: it may enter results, charge and open previous results; it is "
                       "narrowed on that workstation in "
                    << narrowedWhere << ".\n";
            } else {
                // The last item is taken off so that it can be joined with "or". Three items give
                // "enter results, charge or open previous results", two give "enter results or
                // charge", and a single one stands alone.
                const QString last = lacked.takeLast();
                const QString works = lacked.isEmpty() ? last : lacked.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
                out << "The workstation " << workstation
                    << " may enter results, charge and open previous results: this widens the access its own "
                       "settings had narrowed, as it could not "
                    << works << " before; it is narrowed again on that workstation in " << narrowedWhere << ".\n";
            }
        } else if (!parser.isSet(workstationOnly)) {
            // Here the set-up run begins to change things, after every question has been answered.
            // The order of the branches matters: with --sqlite there is no server connection, and
            // createDatabase must not be reached.
            if (parser.isSet(sqlite))
                out << "The department's files are in " << config.dataDir << ".\n";
            else if (createDatabase(*serverConnection, config))
                out << "Created " << config.describe() << ".\n";
            else
                out << "Found " << config.describe() << "; its data is kept.\n";
            // The maintenance connection has done its work once the database exists, and is closed
            // before the department's own is opened. For SQLite there was none, and the reset does
            // nothing.
            serverConnection.reset();
            d = db::Database::open(config);
            d->actAsSystem(); // the department's own set-up
            // Brings the department's tables up to date and returns whether the demo was loaded.
            // The demo is asked for only where the department is new or unused; without --demo it
            // is never loaded.
            const bool loaded =
                server::prepareDepartment(*d, demo ? server::DemoWhen::NewOrUnused : server::DemoWhen::Never);
            out << "The tables are up to date.\n";
            if (loaded) {
                out << "Loaded the demo department (users admin, xray, ctscan, drreyes, sono, cashier, filmroom; "
                       "password \"demo\").\n";
            } else if (server::isUnusedDepartment(*d)) {
                if (adminLogin.isEmpty()) {
                    // The database and its tables stay as they are when the run ends here. Running
                    // again with --admin finds the database, sees that it has no users yet, and
                    // goes on from there.
                    err << "A new department needs its first administrator: run again with --admin and a log-in "
                           "name (or --demo to try the demo department).\n";
                    return 2;
                }
                server::NewDepartment n;
                n.hospital = parser.value(hospital).trimmed();
                n.address = parser.value(address).trimmed();
                n.adminLogin = adminLogin;
                // A log-in given with --admin means that its password was asked and confirmed
                // above, so this one is not empty.
                n.adminPassword = newPassword;
                // The workstation that sets the department up may do
                // everything on it; the others get theirs with
                // --grant-access or in the settings.
                n.workstation = workstationUser();
                server::createEmptyDepartment(*d, n, server::passwordIterations());
                out << "Started the department with its administrator " << adminLogin << ", and gave this "
                    << "workstation (" << n.workstation << ") every access. Add the users with --add-user.\n";
                // The one setting whose default prices one form apart from the others.
                out << "Review each section's \"Cash Basis Set-up\" (Maintenance -> Build File -> Settings, General "
                       "tab): a new section has \"OPD Rate\", which charges an admitted patient's cash assessment "
                       "Rate A; \"Socialized Rate\" charges his room's class, as in-patient and receivable entry "
                       "do, and \"Cash Rate\" the exam's Rate G.\n";
            } else if (!adminLogin.isEmpty()) {
                // Asked again because the earlier check lies before the password questions:
                // another run may have given the department its first administrator in the
                // meantime. Without --admin, a department that has its users simply passes
                // through, its tables brought up to date.
                err << "The department has its users already: add more with --add-user; nothing was added.\n";
                return 1;
            }
        }
        // `d` is open on every road that leads here with a hospital password, since the set-up
        // branch opened it and a run with --workstation-only did so at the start. The
        // administrator's changes were refused together with this option.
        if (!newHospitalPassword.isEmpty()) {
            db::Transaction t(*d);
            server::setHospitalPassword(*d, newHospitalPassword, server::passwordIterations());
            t.commit();
            out << "The hospital password is set.\n";
        }
        // The settings come last, so a run that was refused or failed before this point leaves the
        // workstation pointed where it was. --workstation-only implies it; a set-up or an
        // administrator's change needs --configure-workstation.
        if (parser.isSet(configure) || parser.isSet(workstationOnly)) {
            db::saveWorkstationConfig(config);
            out << "This workstation now uses " << config.describe() << " (settings: " << settings::settingsFile()
                << ").\n";
        }
    } catch (const db::PasswordRefusedError& e) {
        // The server's own message comes first, then the advice, which depends on where the
        // password came from: typed with -W, not given at all, or read from the password file. The
        // middle case is known only by libpq's wording, so it depends on that text staying as it
        // is.
        err << e.message() << "\n";
        // libpq looks for the role's password in ~/.pgpass; without one,
        // or with a wrong one, its message alone does not say where it goes.
        if (parser.isSet(askPassword))
            err << "The server refused the password typed for the role; nothing was changed.\n";
        else if (e.message().contains(QLatin1String("no password supplied")))
            err << "The server asks for the role's password, and none was given: put it in ~/.pgpass (or the "
                   "file PGPASSFILE names), readable only by you, as the README's \"Point each workstation at the "
                   "server\" shows, or give -W to type it; nothing was changed.\n";
        else
            err << "The server refused the role's password from ~/.pgpass (or the file PGPASSFILE names): correct "
                   "it there, or give -W to type it; nothing was changed.\n";
        return 1;
    } catch (const db::NoSuchDatabaseError& e) {
        // The server answered: it was reached, and the database is what is missing.
        err << e.message() << "\n";
        // The maintenance database is opened only in a set-up run, so the advice to name another
        // one is given only there. In the other runs the missing database is the department's,
        // even if both options hold the same name, and the advice is to set it up.
        if (e.database() == parser.value(maintenance) && !parser.isSet(workstationOnly) && change == Change::None)
            err << "Name a database of the server that the role may connect to with --maintenance-db; nothing was "
                   "changed.\n";
        else
            err << "The department is set up on the server first: run this tool with --admin (or --demo to try the "
                   "program) and the same connection options; nothing was changed.\n";
        return 1;
    } catch (const db::RightsRefusedError& e) {
        // The message says what failed and the advice what to do about it, so both are printed,
        // each on its own line.
        err << e.message() << "\n" << e.advice() << "\n";
        return 1;
    } catch (const db::NewerDepartmentError& e) {
        err << e.advice() << "\n";
        return 1;
    } catch (const db::DbError& e) {
        // C++ takes the first handler that fits, so this general one must stay last. A handler for
        // a more specific kind of DbError put below it would not be reached.
        err << e.message() << "\n";
        return 1;
    }
    // Reached when no check returned and nothing was thrown. This includes a set-up run on a
    // department that had its users already, as long as --admin was not given.
    return 0;
}
