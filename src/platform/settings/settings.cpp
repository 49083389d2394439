/*
 * Reads, saves and deletes settings named by application, section and key. isSecretKey() picks the
 * route: ordinary values go to the settings file, passwords to the keyring with the secrets file
 * as fallback. Each call opens its own QSettings on the chosen file. settingsFileProblem() stands
 * apart and checks that the settings file is readable before a caller relies on it.
 */
#include "platform/settings/settings.h"
#include "platform/base/paths.h"
#include "platform/settings/secrets.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <sys/stat.h>

namespace talvir::settings {

namespace {

// The joined text, for example TALVIR/Mail/Password, names the entry in the INI files and in the
// keyring alike. Changing its form would cut the program off from values already stored.
QString groupKey(const QString& app, const QString& section, const QString& key)
{
    // QSettings treats "/" as a group separator; the original names have none.
    return app + u'/' + section + u'/' + key;
}

void restrictToOwner(const QString& path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

QString configDir()
{
    return paths::configFolder();
}
QString dataDir()
{
    return paths::dataFolder();
}
QString settingsFile()
{
    return configDir() + QStringLiteral("/registry.ini");
}
QString secretsFile()
{
    return configDir() + QStringLiteral("/secrets.ini");
}

QString settingsFileProblem()
{
    const QString file = settingsFile();
    // No file yet is the normal state before the first save, not a problem.
    if (!QFileInfo::exists(file))
        return {};
    QSettings s(file, QSettings::IniFormat);
    if (s.status() == QSettings::AccessError)
        return QStringLiteral("The settings file %1 cannot be read.").arg(QDir::toNativeSeparators(file));
    // The settings are UTF-8 text; a parser that skips lines it cannot read
    // would take a damaged file for one without the lost settings.
    bool text = s.status() == QSettings::NoError;
    if (text) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("The settings file %1 cannot be read.").arg(QDir::toNativeSeparators(file));
        const QByteArray bytes = f.readAll();
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8.decode(bytes);
        Q_UNUSED(decoded);
        // hasError() tells something only after decode() has run, which is why the text is decoded
        // and then dropped. A zero byte is valid UTF-8 and needs its own test.
        text = !utf8.hasError() && !bytes.contains('\0');
    }
    if (text)
        return {};
    return QStringLiteral("The settings file %1 is damaged: it is not a settings file any more.")
        .arg(QDir::toNativeSeparators(file));
}

// All three parts must match, without regard to case. A new password setting has to be added to
// this table, or it is written to the plain settings file.
bool isSecretKey(const QString& app, const QString& section, const QString& key)
{
    struct K {
        const char* app;
        const char* section;
        const char* key;
    };
    static const K secret[] = {
        {"ZEZAZIVOVIVUVOR", "TALVIRSETUP", "SYNGOPACSPASSWORD"},
        {"TALVIR Current User", "Connection", "Password"},
        {"TALVIR", "Mail", "Password"},
    };
    for (const auto& k : secret)
        if (app.compare(QLatin1String(k.app), Qt::CaseInsensitive) == 0 &&
            section.compare(QLatin1String(k.section), Qt::CaseInsensitive) == 0 &&
            key.compare(QLatin1String(k.key), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue)
{
    const bool secret = isSecretKey(app, section, key);
    if (secret) {
        // With no keyring, or none holding the key, the secrets file is read next; the default
        // applies only when that lacks the key too.
        if (SecretStore* store = keyring())
            if (const auto value = store->read(groupKey(app, section, key)))
                return *value;
    }
    QSettings s(secret ? secretsFile() : settingsFile(), QSettings::IniFormat);
    return s.value(groupKey(app, section, key), defaultValue).toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    paths::makePrivateFolder(configDir());
    const bool secret = isSecretKey(app, section, key);
    if (secret) {
        // In the keyring when one runs; the file then keeps no copy.
        if (SecretStore* store = keyring(); store && store->write(groupKey(app, section, key), value)) {
            // The file's copy goes only after the keyring has accepted the value. When the keyring
            // refuses, the code falls through and saves to the file instead.
            QSettings s(secretsFile(), QSettings::IniFormat);
            s.remove(groupKey(app, section, key));
            return;
        }
    }
    const QString file = secret ? secretsFile() : settingsFile();
    // The settings file is rewritten as a new file on every save: a secret one
    // must never exist, even for a moment, readable by others.
    const mode_t old = secret ? ::umask(077) : 0;
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue(groupKey(app, section, key), value);
        // The write has to happen here, while the tighter mask is in force: 077 takes group and
        // other access from a new file, so 0666 becomes 0600.
        s.sync();
    }
    // The mask belongs to the whole process, so it is put back right after the write. Setting the
    // permissions outright also narrows a file that already existed with wider ones.
    if (secret) {
        ::umask(old);
        restrictToOwner(file);
    }
}

// A password is removed from both places. If a copy stayed in the secrets file, GetSetting() would
// fall back to it and the deleted password would return.
void DeleteSetting(const QString& app, const QString& section, const QString& key)
{
    const bool secret = isSecretKey(app, section, key);
    if (secret)
        if (SecretStore* store = keyring())
            store->remove(groupKey(app, section, key));
    QSettings s(secret ? secretsFile() : settingsFile(), QSettings::IniFormat);
    s.remove(groupKey(app, section, key));
}

} // namespace talvir::settings
