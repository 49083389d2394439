#include "server/accounts.h"
#include "platform/db/database.h"
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace talvir::server {

namespace {

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, 32);
}

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

PasswordHash hashPassword(const QString& password, int iterations)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return {QString::fromLatin1(derive(password, salt, iterations).toBase64()), QString::fromLatin1(salt.toBase64()),
            iterations};
}

bool verifyPassword(const QString& password, const PasswordHash& stored)
{
    if (stored.iterations <= 0 || stored.hash.isEmpty())
        return false;
    const QByteArray salt = QByteArray::fromBase64(stored.salt.toLatin1());
    const QByteArray want = QByteArray::fromBase64(stored.hash.toLatin1());
    return sameBytes(derive(password, salt, stored.iterations), want);
}

void createAccount(db::Database& d, const Account& a, const QString& password, int iterations)
{
    const PasswordHash h = hashPassword(password, iterations);
    d.exec(QStringLiteral(
               "INSERT INTO PASSWORD..tbEmployeeLogin (EmployeeID, LoginName, LastName, FirstName, MiddleName,"
               " Initial, PasswordHash, PasswordSalt, Iterations, Modules, RightLetters, CanChangeSettings, Active)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
           {a.employeeId, a.loginName, a.lastName, a.firstName, a.middleName, a.initial, h.hash, h.salt, h.iterations,
            a.modules, a.rightLetters, a.canChangeSettings ? 1 : 0});
}

void setPassword(db::Database& d, const QString& employeeId, const QString& password, int iterations)
{
    const PasswordHash h = hashPassword(password, iterations);
    d.exec(QStringLiteral("UPDATE PASSWORD..tbEmployeeLogin SET PasswordHash = ?, PasswordSalt = ?, Iterations = ? "
                          "WHERE EmployeeID = ?"),
           {h.hash, h.salt, h.iterations, employeeId});
}

std::optional<db::Row> authenticate(db::Database& d, const QString& loginName, const QString& password)
{
    const db::Result r =
        d.query(QStringLiteral("SELECT * FROM PASSWORD..tbEmployeeLogin WHERE LoginName = ? AND Active = 1"),
                {loginName.trimmed()});
    // Hash even when no account matches, so the answer takes as long either way.
    PasswordHash stored{QStringLiteral("AAAA"), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="), 1000};
    if (!r.empty())
        stored = {r.first().text("PasswordHash"), r.first().text("PasswordSalt"), r.first().toInt("Iterations")};
    const bool ok = verifyPassword(password, stored);
    if (r.empty() || !ok)
        return std::nullopt;
    return r.first();
}

} // namespace talvir::server
