#pragma once
#include "platform/settings/settings.h"
#include <QString>
#include <type_traits>
#include <utility>

namespace talvir::settings {

// Where a group of settings lives: the application and section names the
// original kept them under.
struct Section {
    const char* app;
    const char* name;
};

// One workstation setting, declared once, typed, beside the code that reads
// it (several declarations can share a Section):
//
//     const settings::Section kLogin{"ZEZAZIVOVIVUVOR", "LOGINSETTINGS"};
//     const settings::Setting<bool> defaultModalityOnMainMenu{kLogin, "DefaultModalityOnMainMenu", false};
//     ...
//     if (defaultModalityOnMainMenu.get()) ...
//
// Values are stored as text, as the original stored them: a QString as it
// stands, a bool as "1" or "0" (any other text reads as false), an int as
// its digits (text that is not a whole number reads as the default). A key
// that is not stored reads as the default. Secret keys (passwords) go to the
// secrets file whatever declares them (settings.h).
template <class T> class Setting {
    static_assert(std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, int>,
                  "a setting is text, a flag or a whole number");

  public:
    Setting(Section section, const char* key, T defaultValue = T())
        : section_(section), key_(key), default_(std::move(defaultValue))
    {}

    T get() const { return fromText(GetSetting(app(), section(), key(), toText(default_))); }
    void set(const T& value) const { SaveSetting(app(), section(), key(), toText(value)); }
    void remove() const { DeleteSetting(app(), section(), key()); }

    QString app() const { return QLatin1String(section_.app); }
    QString section() const { return QLatin1String(section_.name); }
    QString key() const { return QLatin1String(key_); }
    const T& defaultValue() const { return default_; }

  private:
    static QString toText(const QString& v) { return v; }
    static QString toText(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
    static QString toText(int v) { return QString::number(v); }

    T fromText(const QString& text) const
    {
        if constexpr (std::is_same_v<T, bool>) {
            return text == QLatin1String("1");
        } else if constexpr (std::is_same_v<T, int>) {
            bool ok = false;
            const int v = text.trimmed().toInt(&ok);
            return ok ? v : default_;
        } else {
            return text;
        }
    }

    Section section_;
    const char* key_;
    T default_;
};

} // namespace talvir::settings
