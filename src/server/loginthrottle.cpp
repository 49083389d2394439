#include "server/loginthrottle.h"
#include "platform/settings/setting.h"
#include <QCryptographicHash>
#include <QList>
#include <algorithm>
#include <optional>

namespace talvir::server {

namespace {

const settings::Section kThrottle{"TALVIR", "LoginThrottle"};
// The workstation's: the end of its wait, and the times of its wrong
// passwords of the last ten minutes (milliseconds since 1970, by blanks).
const settings::Setting<QString> kNotBefore{kThrottle, "NotBefore"};
const settings::Setting<QString> kRecent{kThrottle, "Recent"};
// The accounts' counts: "digest/count/end" by blanks, the end of the wait
// in milliseconds since 1970. No commas: the settings file reads a value
// with commas as a list.
const settings::Setting<QString> kAccounts{kThrottle, "Accounts"};

constexpr int kLongestWait = 60;
constexpr qint64 kWorkstationWindowMs = 10 * 60 * 1000;
// The workstation's wait starts after nine wrong passwords, where an
// account's starts after two.
constexpr int kWorkstationAllowance = 7;
// No more than this many wrong passwords of the window are kept: the wait
// is at its longest long before.
constexpr int kRecentKept = 32;
// The accounts with a count that are kept. Once full, a new account drops
// the one whose wait ended first: to push an account out, a guesser first
// makes this many wrong guesses at others, which the workstation's own wait
// spreads over most of an hour.
constexpr int kAccountsKept = 64;

struct AccountCount {
    QString digest;
    int failures = 0;
    qint64 notBefore = 0; // ms since 1970
};

QString digestOf(const QString& account)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(account.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

// Entries that cannot be read are dropped: a damaged value never locks out.
QList<AccountCount> readAccounts()
{
    QList<AccountCount> out;
    for (const QString& entry : kAccounts.get().split(u' ', Qt::SkipEmptyParts)) {
        const QStringList f = entry.split(u'/');
        bool countOk = false, endOk = false;
        AccountCount c{f.value(0), f.value(1).toInt(&countOk), f.value(2).toLongLong(&endOk)};
        if (f.size() == 3 && countOk && endOk && c.failures > 0 && !c.digest.isEmpty())
            out.append(c);
    }
    return out;
}

void writeAccounts(const QList<AccountCount>& counts)
{
    if (counts.isEmpty()) {
        kAccounts.remove();
        return;
    }
    QStringList entries;
    for (const AccountCount& c : counts)
        entries << QStringLiteral("%1/%2/%3").arg(c.digest).arg(c.failures).arg(c.notBefore);
    kAccounts.set(entries.join(u' '));
}

std::optional<AccountCount> countOf(const QString& account)
{
    const QString digest = digestOf(account);
    for (const AccountCount& c : readAccounts())
        if (c.digest == digest)
            return c;
    return std::nullopt;
}

// The workstation's wrong passwords of the ten minutes before `now`.
QList<qint64> recentFailures(const QDateTime& now)
{
    const qint64 from = now.toMSecsSinceEpoch() - kWorkstationWindowMs;
    QList<qint64> out;
    for (const QString& text : kRecent.get().split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 at = text.toLongLong(&ok);
        if (ok && at > from)
            out.append(at);
    }
    return out;
}

// Seconds from now to the end of a wait. A stored end beyond the longest
// wait (the clock was set back, the settings were edited) never turns the
// wait into a lock-out.
int secondsUntil(const QDateTime& notBefore, const QDateTime& now)
{
    if (!notBefore.isValid() || now >= notBefore)
        return 0;
    return static_cast<int>(std::clamp<qint64>(now.secsTo(notBefore), 1, kLongestWait));
}

} // namespace

QString LoginThrottle::loginAccount(const QString& loginName)
{
    return QStringLiteral("login:") + loginName.trimmed().toCaseFolded();
}

QString LoginThrottle::employeeAccount(const QString& employeeCode, const QString& activeLoginName)
{
    return activeLoginName.trimmed().isEmpty() ? QStringLiteral("employee:") + employeeCode.trimmed().toCaseFolded()
                                               : loginAccount(activeLoginName);
}

QString LoginThrottle::hospitalAccount()
{
    return QStringLiteral("hospital");
}

int LoginThrottle::delayAfter(int failures)
{
    if (failures < 3)
        return 0;
    return std::min(kLongestWait, 1 << std::min(failures - 2, 6));
}

int LoginThrottle::workstationDelayAfter(int failures)
{
    return delayAfter(failures - kWorkstationAllowance);
}

QString LoginThrottle::waitMessage(int seconds)
{
    return QStringLiteral("Too many wrong passwords on this workstation: wait %1 seconds and try again.").arg(seconds);
}

int LoginThrottle::failures(const QString& account) const
{
    const auto c = countOf(account);
    return c ? c->failures : 0;
}

int LoginThrottle::workstationFailures(const QDateTime& now) const
{
    return static_cast<int>(recentFailures(now).size());
}

int LoginThrottle::waitSeconds(const QString& account, const QDateTime& now) const
{
    int wait = secondsUntil(QDateTime::fromString(kNotBefore.get(), Qt::ISODateWithMs), now);
    if (!account.isEmpty())
        if (const auto c = countOf(account))
            wait = std::max(wait, secondsUntil(QDateTime::fromMSecsSinceEpoch(c->notBefore), now));
    return wait;
}

void LoginThrottle::failed(const QString& account, const QDateTime& now)
{
    // The account's count.
    QList<AccountCount> counts = readAccounts();
    const QString digest = digestOf(account);
    auto it = std::find_if(counts.begin(), counts.end(), [&](const AccountCount& c) { return c.digest == digest; });
    if (it == counts.end()) {
        if (counts.size() >= kAccountsKept)
            counts.erase(std::min_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                return a.notBefore < b.notBefore;
            }));
        counts.append({digest, 0, 0});
        it = counts.end() - 1;
    }
    it->failures += 1;
    it->notBefore = now.addSecs(delayAfter(it->failures)).toMSecsSinceEpoch();
    writeAccounts(counts);

    // The workstation's, whatever the account.
    QList<qint64> recent = recentFailures(now);
    recent.append(now.toMSecsSinceEpoch());
    if (recent.size() > kRecentKept)
        recent = recent.mid(recent.size() - kRecentKept);
    QStringList times;
    for (const qint64 at : recent)
        times << QString::number(at);
    kRecent.set(times.join(u' '));
    kNotBefore.set(
        now.addSecs(workstationDelayAfter(static_cast<int>(recent.size()))).toUTC().toString(Qt::ISODateWithMs));
}

void LoginThrottle::succeeded(const QString& account)
{
    QList<AccountCount> counts = readAccounts();
    const QString digest = digestOf(account);
    if (counts.removeIf([&](const AccountCount& c) { return c.digest == digest; }) > 0)
        writeAccounts(counts);
}

void LoginThrottle::forgetAll()
{
    kNotBefore.remove();
    kRecent.remove();
    kAccounts.remove();
}

LoginThrottle& loginThrottle()
{
    static LoginThrottle throttle;
    return throttle;
}

} // namespace talvir::server
