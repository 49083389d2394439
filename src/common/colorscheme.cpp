/*
 * Turns stored colour numbers into Qt colours and paints forms with them. Numbers are read from
 * and written to the settings on each call, without a cache, so a saved colour shows the next time
 * a form is themed. ApplyColorScheme goes from key to number to colour for each of the three keys,
 * and it is the only function here that looks at the session's scheme switch.
 */
#include "common/colorscheme.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/settings/setting.h"
#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <cmath>

namespace talvir::ModFunc {

namespace {

// The three colours, each defaulting to its sample label's colour: the
// button face, grey 128 and grey 224.
const settings::Section kFormColor{"TalvirColor", "FormColor"};
const settings::Setting<QString> kColors[] = {
    {kFormColor, "BackColor", QStringLiteral("-2147483633")},
    {kFormColor, "BandColor", QStringLiteral("8421504")},
    {kFormColor, "OtherColor", QStringLiteral("14737632")},
};

QColor systemColor(int index)
{
    const QPalette p = QApplication::palette();
    switch (index) {
    case 5: // window background
        return p.color(QPalette::Base);
    case 8: // window text
        return p.color(QPalette::Text);
    case 15: // button face
        return p.color(QPalette::Button);
    case 18: // button text
        return p.color(QPalette::ButtonText);
    default:
        return p.color(QPalette::Window);
    }
}

void paint(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

} // namespace

QColor ColorFromNumber(qint64 number)
{
    // Narrowing to 32 bits makes negative numbers testable by their top bit: -2147483633 is
    // 0x8000000F, so index 15, the button face. 8421504 is 0x808080, so 128 for red, green and
    // blue.
    const auto value = quint32(qint32(number));
    if (value & 0x80000000u)
        return systemColor(int(value & 0xff));
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

qint64 ColorSchemeNumber(const QString& key)
{
    for (const auto& setting : kColors)
        if (key.compare(setting.key(), Qt::CaseInsensitive) == 0)
            return qint64(std::llround(text::Val(setting.get())));
    // An unknown key reads as 0, black, and SaveColorSchemeNumber ignores such a key without a
    // message.
    return 0;
}

void SaveColorSchemeNumber(const QString& key, qint64 number)
{
    for (const auto& setting : kColors)
        if (key.compare(setting.key(), Qt::CaseInsensitive) == 0)
            setting.set(QString::number(number));
}

QColor ColorSchemeColor(const QString& key)
{
    return ColorFromNumber(ColorSchemeNumber(key));
}

void ApplyColorScheme(QWidget* form, const QList<QWidget*>& bands, const QList<QWidget*>& titles)
{
    if (!session().gColorScheme)
        return;
    paint(form, QPalette::Window, ColorSchemeColor(QStringLiteral("BackColor")));
    form->setAutoFillBackground(true);
    const QColor band = ColorSchemeColor(QStringLiteral("BandColor"));
    for (QWidget* b : bands) {
        // The selector names the band itself, so child widgets do not inherit the fill and border.
        // Each band therefore needs an object name.
        b->setStyleSheet(
            QStringLiteral("#%1 { background-color: %2; border: 1px solid %2; }").arg(b->objectName(), band.name()));
    }
    const QColor other = ColorSchemeColor(QStringLiteral("OtherColor"));
    for (QWidget* t : titles)
        paint(t, QPalette::WindowText, other);
}

} // namespace talvir::ModFunc
