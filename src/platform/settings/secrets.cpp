/*
 * Stores passwords in the desktop's keyring and decides whether there is one to use. A read, write
 * or removal runs a keychain job and waits for it in a local event loop. keyring() prefers a store
 * set through setKeyring(), then the desktop's if the session bus names a known service; otherwise
 * it returns null, which callers must check for.
 */
#include "platform/settings/secrets.h"
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <mutex>
#include <qt6keychain/keychain.h>

namespace talvir::settings {

namespace {

const QString service = QStringLiteral("TALVIR");

// The desktop's keyring through qtkeychain, waited for: a password is read
// or saved once in a while, never in a loop.
class DesktopKeyring final : public SecretStore {
  public:
    std::optional<QString> read(const QString& key) override
    {
        QKeychain::ReadPasswordJob job(service);
        // The job is a local variable, so it must not delete itself when it finishes.
        job.setAutoDelete(false);
        job.setKey(key);
        run(job);
        if (job.error() != QKeychain::NoError)
            return std::nullopt;
        return job.textData();
    }
    bool write(const QString& key, const QString& value) override
    {
        QKeychain::WritePasswordJob job(service);
        job.setAutoDelete(false);
        job.setKey(key);
        job.setTextData(value);
        run(job);
        return job.error() == QKeychain::NoError;
    }
    void remove(const QString& key) override
    {
        QKeychain::DeletePasswordJob job(service);
        job.setAutoDelete(false);
        job.setKey(key);
        run(job);
    }

  private:
    // The connection is made before the start so that the end of the job cannot be missed. Other
    // events are still handled during the wait, so other slots may run before this returns.
    static void run(QKeychain::Job& job)
    {
        QEventLoop loop;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job.start();
        loop.exec();
    }
};

bool keyringInSession()
{
    // Without a session bus address there is no desktop session to ask, and
    // asking would try to start a bus of its own.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // A failed bus call yields an empty list here, which counts as no keyring.
    QStringList names = bus.interface()->registeredServiceNames().value();
    // Services that can be started count as well, since the first request brings them up.
    names += bus.interface()->activatableServiceNames().value();
    return isKeyringService(names);
}

std::mutex mutex;
SecretStore* chosen = nullptr;

} // namespace

bool isKeyringService(const QStringList& busNames)
{
    static const QStringList keyrings = {QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd5"),
                                         QStringLiteral("org.kde.kwalletd6"), QStringLiteral("org.kde.kwalletd")};
    for (const QString& name : busNames)
        if (keyrings.contains(name))
            return true;
    return false;
}

SecretStore* keyring()
{
    std::lock_guard lock(mutex);
    if (chosen)
        return chosen;
    // The bus is asked once and the answer kept until the program ends, so a keyring that appears
    // later is not picked up.
    static const bool running = keyringInSession();
    static DesktopKeyring desktop;
    return running ? &desktop : nullptr;
}

// The caller keeps ownership and must keep the store alive until another one, or null, takes its
// place.
void setKeyring(SecretStore* store)
{
    std::lock_guard lock(mutex);
    chosen = store;
}

} // namespace talvir::settings
