#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace talvir::settings {

// Where the workstation's passwords (PACS, mail, the registry connection) are
// kept: the desktop's keyring when a keyring service runs in the user's
// session, the owner-only secrets file (secrets.ini) otherwise. A password
// saved to the file before a keyring ran is still read from there, and moves
// to the keyring at its next save.
class SecretStore {
  public:
    virtual ~SecretStore() = default;
    // Nothing when the store holds no such key (or cannot be read).
    virtual std::optional<QString> read(const QString& key) = 0;
    // False when the store refused the value.
    virtual bool write(const QString& key, const QString& value) = 0;
    virtual void remove(const QString& key) = 0;
};

// True when one of the session bus names (registered or startable) is a
// keyring service: the freedesktop Secret Service (GNOME Keyring, KeePassXC,
// KWallet 6) or KWallet.
bool isKeyringService(const QStringList& busNames);

// The keyring of this session; none when no keyring service runs (no session
// bus, or none of its names is a keyring's).
SecretStore* keyring();
// Puts a keyring in place of the session's (tests: no keyring runs there);
// nullptr restores the session's.
void setKeyring(SecretStore* store);

} // namespace talvir::settings
