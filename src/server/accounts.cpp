/*
 * Keeps log-in accounts: hashes and verifies passwords, writes account rows and answers questions
 * about rights and departments. hashPassword and verifyPassword both go through derive, and each
 * stored hash carries its own salt and round count, so older hashes still verify after the target
 * changes. authenticate uses that to raise an old hash to the current target after a successful
 * log-in. The target and the count of rounds spent are process-wide atomics, so threads can share
 * them.
 */
#include "server/accounts.h"
#include "platform/db/database.h"
#include <QRandomGenerator>
#include <atomic>
#include <openssl/evp.h>

namespace talvir::server {

namespace {

std::atomic<int> targetIterations{defaultPasswordIterations};
std::atomic<quint64> roundsSpent{0};

// PBKDF2-HMAC-SHA256 through OpenSSL: several times faster than a hash
// computed round by round, which buys the rounds today's guidance asks for.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    // Counted before the work, so a derivation that fails is included in the total.
    roundsSpent += static_cast<quint64>(iterations);
    const QByteArray secret = password.toUtf8();
    QByteArray key(32, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), static_cast<int>(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(key.size()),
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    return key;
}

// Looks at every byte and gathers the differences instead of stopping at the first, so the time
// does not tell where two keys part. Empty input never matches, which also turns the empty result
// of a failed derive into a refusal.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return false;
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

const char* kInsertAccount =
    "INSERT INTO PASSWORD..tbEmployeeLogin (EmployeeID, LoginName, LastName, FirstName, MiddleName,"
    " Initial, PasswordHash, PasswordSalt, Iterations, Modules, RightLetters, CanChangeSettings, Active)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)";
const char* kUpdatePassword = "UPDATE PASSWORD..tbEmployeeLogin SET PasswordHash = ?, PasswordSalt = ?, Iterations = ? "
                              "WHERE EmployeeID = ?";
const char* kSelectAccount = "SELECT * FROM PASSWORD..tbEmployeeLogin WHERE LoginName = ? AND Active = 1";
const char* kActiveLogin = "SELECT LoginName FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = ? AND Active = 1";
const char* kCountDepartment =
    "SELECT COUNT(*) FROM PASSWORD..tbPasswordMain WHERE EmployeeID = ? AND DepartmentID = ?";

} // namespace

int passwordIterations()
{
    return targetIterations;
}

void setPasswordIterations(int iterations)
{
    // Zero or a negative number restores the default, so the target stays positive.
    targetIterations = iterations > 0 ? iterations : defaultPasswordIterations;
}

quint64 passwordRoundsSpent()
{
    return roundsSpent;
}

// A fresh random salt makes two hashes of one password differ. It is 16 bytes, filled as four
// 32-bit numbers, so its size must stay a multiple of 4. The 32-byte key becomes 44 Base64
// characters and the salt 24.
PasswordHash hashPassword(const QString& password, int iterations)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return {QString::fromLatin1(derive(password, salt, iterations).toBase64()), QString::fromLatin1(salt.toBase64()),
            iterations};
}

bool verifyPassword(const QString& password, const PasswordHash& stored)
{
    // A row without a hash or a positive round count cannot match, and nothing is derived for it.
    if (stored.iterations <= 0 || stored.hash.isEmpty())
        return false;
    const QByteArray salt = QByteArray::fromBase64(stored.salt.toLatin1());
    const QByteArray want = QByteArray::fromBase64(stored.hash.toLatin1());
    return sameBytes(derive(password, salt, stored.iterations), want);
}

void createAccount(db::Database& d, const Account& a, const QString& password, int iterations)
{
    createAccount(d, a, hashPassword(password, iterations));
}

void createAccount(db::Database& d, const Account& a, const PasswordHash& h)
{
    d.exec(QLatin1String(kInsertAccount),
           {a.employeeId, a.loginName, a.lastName, a.firstName, a.middleName, a.initial, h.hash, h.salt, h.iterations,
            a.modules, a.rightLetters, a.canChangeSettings ? 1 : 0});
}

// Hash, salt and rounds are replaced in one statement because a hash verifies only with the salt
// and rounds it was made with.
void setPassword(db::Database& d, const QString& employeeId, const QString& password, int iterations)
{
    const PasswordHash h = hashPassword(password, iterations);
    d.exec(QLatin1String(kUpdatePassword), {h.hash, h.salt, h.iterations, employeeId});
}

bool holdsRightLetter(const QString& rightLetters, QChar letter)
{
    return letter.isLetter() && rightLetters.contains(letter, Qt::CaseInsensitive);
}

// Gathers the permitted letters that occur exactly once, then compares lengths to catch anything
// else. "sa" gives "AS"; "SS" gathers nothing and "AX" only one letter, so both are refused. Blank
// input gives an empty string, meaning no rights, and not nullopt.
std::optional<QString> rightLettersOf(const QString& typed)
{
    const QString upper = typed.trimmed().toUpper();
    QString letters;
    for (const QChar c : {QChar(kAdministratorLetter), QChar(kReceivableLetter)})
        if (upper.count(c) == 1)
            letters += c;
    if (letters.size() != upper.size())
        return std::nullopt;
    return letters;
}

QString rightLettersRule()
{
    return QStringLiteral("S (receivable entry), A (administrator, which opens receivable entry too) or AS, each "
                          "letter once");
}

QString activeRightLetters(db::Database& d, const QString& employeeId)
{
    if (employeeId.trimmed().isEmpty())
        return {};
    const db::Result r = d.query(
        QStringLiteral("SELECT RightLetters FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = ? AND Active = 1"),
        {employeeId.trimmed()});
    return r.empty() ? QString() : r.first().text(QStringLiteral("RightLetters"));
}

std::optional<db::Row> authenticate(db::Database& d, const QString& loginName, const QString& password)
{
    // Only active accounts are selected, so an inactive one is answered like an unknown name.
    const db::Result r = d.query(QLatin1String(kSelectAccount), {loginName.trimmed()});
    const int target = passwordIterations();
    // Hash even when no account matches, with the rounds of a current hash,
    // so the answer takes as long either way.
    PasswordHash stored{QStringLiteral("AAAA"), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="), target};
    if (!r.empty())
        stored = {r.first().text("PasswordHash"), r.first().text("PasswordSalt"), r.first().toInt("Iterations")};
    const bool ok = verifyPassword(password, stored);
    // The row is tested as well as the password, since the stand-by hash belongs to no account.
    if (r.empty() || !ok)
        return std::nullopt;
    // The typed password is at hand only during a log-in, so this is where a hash can be redone.
    // With a target of 200000, one stored at 100000 is replaced and one at 300000 is left alone.
    if (stored.iterations < target) {
        try {
            db::Transaction tx(d);
            setPassword(d, r.first().text("EmployeeID"), password, target);
            tx.commit();
        } catch (const db::DbError&) {
            // The log-in stands; the hash is upgraded at a later one.
        }
    }
    // This row was read before any upgrade, so its hash, salt and rounds may be older than those
    // now in the table.
    return r.first();
}

QString activeLoginName(db::Database& d, const QString& employeeId)
{
    return d.scalar(QLatin1String(kActiveLogin), {employeeId.trimmed()}).toString();
}

bool worksInDepartment(db::Database& d, const QString& employeeId, int departmentId)
{
    return d.scalar(QString::fromLatin1(kCountDepartment), {employeeId, departmentId}).toInt() > 0;
}

} // namespace talvir::server
