#pragma once
#include <QColor>
#include <QList>
#include <QString>

class QWidget;

// The workstation's colour scheme: three colours kept per user under
// TalvirColor / FormColor (BackColor, BandColor, OtherColor), used by forms
// only while the section setting ColorScheme is on.
namespace talvir::ModFunc {

// A stored colour number as the original kept it: red + 256 green + 65536
// blue, or, with the top bit set, a system colour by its index.
QColor ColorFromNumber(qint64 number);
// The colour of a key: the stored value (not a number reads as 0, black),
// or the default sample colour when the key is absent.
QColor ColorSchemeColor(const QString& key);

// The stored colour number of a key (the default when absent), and a new one
// kept for the key.
qint64 ColorSchemeNumber(const QString& key);
void SaveColorSchemeNumber(const QString& key, qint64 number);

// The rule of every themed form, when the scheme is on: BackColor to the
// form's background, BandColor to the fill and border of its title bands,
// OtherColor to the text of its titles. Does nothing when it is off.
void ApplyColorScheme(QWidget* form, const QList<QWidget*>& bands, const QList<QWidget*>& titles);

} // namespace talvir::ModFunc
