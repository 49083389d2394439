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

PasswordHash hashPassword(const QString& password, int iterations);
bool verifyPassword(const QString& password, const PasswordHash& stored);

struct Account {
    QString employeeId, loginName, lastName, firstName, middleName, initial;
    QString modules;      // "|IMG|": the suite modules the account may open
    QString rightLetters; // one-letter rights of the suite ("A", "S")
    bool canChangeSettings = false;
};

void createAccount(db::Database& d, const Account& a, const QString& password, int iterations);
void setPassword(db::Database& d, const QString& employeeId, const QString& password, int iterations);

// The account's row when the log-in name and the password match an active
// account; nothing otherwise, whichever of the two was wrong.
std::optional<db::Row> authenticate(db::Database& d, const QString& loginName, const QString& password);

} // namespace talvir::server
