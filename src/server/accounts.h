#pragma once
#include "platform/db/row.h"
#include <QString>
#include <optional>

namespace talvir::db {
class Database;
}

namespace talvir::server {

// Log-in accounts. A password is kept only as a salted PBKDF2-SHA256 hash.
struct PasswordHash {
    QString hash; // base64
    QString salt; // base64
    int iterations = 0;
};

// Today's guidance for PBKDF2-SHA256. Hashes with fewer rounds are upgraded
// at their account's next successful log-in.
inline constexpr int defaultPasswordIterations = 600000;
// The rounds new hashes get; tests lower it to keep fast.
int passwordIterations();
void setPasswordIterations(int iterations);
// Rounds computed by this process so far: what a log-in cost, without a clock.
quint64 passwordRoundsSpent();

PasswordHash hashPassword(const QString& password, int iterations);
bool verifyPassword(const QString& password, const PasswordHash& stored);

struct Account {
    QString employeeId, loginName, lastName, firstName, middleName, initial;
    QString modules;      // "|IMG|": the suite modules the account may open
    QString rightLetters; // one-letter rights of the suite ("A", "S")
    bool canChangeSettings = false;
};

// The suite's administrator right among an account's right letters. It is
// the account's own: no feature right of RADIOLOGY..tbDuvidAdovRights stands
// for it.
inline constexpr char16_t kAdministratorLetter = u'A';
// The letter that, with the right "Receivable Entry", opens receivable entry
// (the administrator's letter opens it too).
inline constexpr char16_t kReceivableLetter = u'S';
// True when the account's right letters hold the letter (in either case).
bool holdsRightLetter(const QString& rightLetters, QChar letter);
// The letters an account keeps for those typed: S, A, AS (or SA), in either
// case, each once, or none for an empty text (blanks around left out), in
// the order A, S. Nothing for anything else, a letter typed twice too
// ("SAS", "AAS"), so that a typo never gives the administrator's A.
std::optional<QString> rightLettersOf(const QString& typed);
// What rightLettersOf takes, said to whoever typed something else.
QString rightLettersRule();
// The right letters of the employee's active account as they stand now:
// empty for none, for a deactivated account and for no account. Read where
// a letter is judged, so that letters given or taken away count at once.
// Throws db::DbError when the database cannot be read.
QString activeRightLetters(db::Database& d, const QString& employeeId);

void createAccount(db::Database& d, const Account& a, const QString& password, int iterations);
// The same with a hash computed beforehand (the demo users').
void createAccount(db::Database& d, const Account& a, const PasswordHash& hash);
void setPassword(db::Database& d, const QString& employeeId, const QString& password, int iterations);

// The log-in name of the employee's active account; empty when there is none.
QString activeLoginName(db::Database& d, const QString& employeeId);

// True when the employee works in the department (has its row among the
// employee's departments).
bool worksInDepartment(db::Database& d, const QString& employeeId, int departmentId);

// The account's row when the log-in name and the password match an active
// account; nothing otherwise, whichever of the two was wrong. An unknown name
// costs as many rounds as a known one, so the time taken tells nothing. A
// hash with fewer rounds than passwordIterations() is replaced by a new one
// on success (when the database takes the write; else at a later log-in).
std::optional<db::Row> authenticate(db::Database& d, const QString& loginName, const QString& password);

} // namespace talvir::server
