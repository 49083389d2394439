#pragma once
#include <QString>

namespace talvir::settings {

// Per-user application settings, keyed as the original kept them in the
// registry: application, section, key. Values live in an INI file under the
// user's configuration folder; passwords go to the desktop's keyring when one
// runs, or to a separate file that only the user can read, never to the plain
// settings file (secrets.h).
QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& app, const QString& section, const QString& key);

// True for the keys that hold a password.
bool isSecretKey(const QString& app, const QString& section, const QString& key);

// Empty when the settings file is absent or can be read; otherwise a
// sentence naming the file and what is wrong with it (it cannot be read, or
// it is not a settings file any more). Settings read from a file with a
// problem read as their defaults, so a caller to whom that matters asks first.
QString settingsFileProblem();

QString configDir(); // $XDG_CONFIG_HOME/talvir
QString dataDir();   // $XDG_DATA_HOME/talvir: the default home of the SQLite files
QString settingsFile();
QString secretsFile();

} // namespace talvir::settings
