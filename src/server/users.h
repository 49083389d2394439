#pragma once
#include <QString>
#include <QStringList>

namespace talvir::db {
class Database;
}

// The users-and-rights part of the hospital databases: rights catalogue,
// rights rows, radiology sections, fingerprint templates, the hospital
// password and the user-log search.
namespace talvir::server {

void registerUsersSchema();
void registerUsersProcedures();
void registerEmployeeProcedures();

// An employee's name as "last, first"; empty where no account has the code.
QString employeeName(db::Database& d, const QString& employeeId);
// An employee as the program names users where it tells of their work
// (a save of theirs told to another user): "DELA CRUZ, JUAN (E0003)"; empty
// where no account has the code.
QString employeeNamed(db::Database& d, const QString& employeeId);

// A user the department's administrator creates: an account working in
// the departments given (the first the employee's own), and for a doctor or
// a technologist the record the result forms pick from, under the same code.
struct NewEmployee {
    QString code, login, lastName, firstName, middleName;
    QString initial; // empty: the initials of the names
    QString position;
    QStringList departments; // department numbers ("11")
    bool administrator = false;
    struct Doctor {
        enum Kind { None, Radiologist, Sonologist } kind = None;
        QString title; // "MD, FPCR"
    } doctor;
    QString technologistSection; // a section's revenue id, or empty
    // The sections the user works in, by revenue id ("XR"): kept as the
    // user's sections, which the rights editor shows ticked.
    QStringList sections;
};
// Creates the employee through the administrator's procedures, in one
// transaction; the password is kept only as its salted hash. Throws
// db::RefusalError (nothing written) for a code or log-in name taken, a
// name missing, an empty password, a department no section has.
void addEmployee(db::Database& d, const NewEmployee& e, const QString& password, int iterations);
// A forgotten password replaced by the administrator's procedure, kept only
// as its salted hash. Throws db::RefusalError (nothing written) for no such
// active account or an empty password.
void setEmployeePassword(db::Database& d, const QString& employeeId, const QString& password, int iterations);
// Closes a leaver's account: no further log-in or change in that name; the
// account's row, names and everything it wrote stay. Throws
// db::RefusalError for no active account, or the last active administrator.
void deactivateEmployee(db::Database& d, const QString& employeeId);
// Sets the account's right letters of the suite: A (administrator), S
// (receivable entry); empty takes them away. Throws db::RefusalError
// (nothing written) for another letter, no active account, or the letter A
// taken from the last active administrator.
void setRightLetters(db::Database& d, const QString& employeeId, const QString& letters);
// The next free employee code of the form "E0002".
QString nextEmployeeCode(db::Database& d);
// The department number of a section's revenue id; empty for no section.
QString sectionDepartment(db::Database& d, const QString& revenueId);

// The demo department's rights catalogue, sections, positions, hospital
// password and enrolled fingers.
void createUsersDemo(db::Database& d, int passwordIterations);

// True when two codes of a rights list name the same right: numbers compare
// as numbers ("06" and " 6" are right 6), other codes as trimmed text.
bool sameRightCode(const QString& a, const QString& b);

// Whether the employee's row of feature rights holds the right (its code as
// sameRightCode compares). Procedures that change what a right guards ask it
// of the acting user themselves.
bool employeeHoldsRight(db::Database& d, const QString& employeeId, const QString& code);
// Whether the employee is an active account holding the administrator letter.
bool isAdministrator(db::Database& d, const QString& employeeId);

// The print user of a mailed result's print log: no employee; a procedure
// accepts it for its actor only on the mail's own road (db::MailRoad).
inline const QString kMailPrintUser = QStringLiteral("AdminEmail");

// Makes the layer judge every procedure's declared need by the rights kept
// here (registered with the procedures).
void installProcedureGuard();

// Sets the hospital's shared password, kept only as a salted hash. Throws
// db::DbError when the hospital row is missing.
void setHospitalPassword(db::Database& d, const QString& password, int iterations);
struct PasswordHash;
void setHospitalPasswordHash(db::Database& d, const PasswordHash& hash);

} // namespace talvir::server
