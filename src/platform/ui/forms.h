#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

namespace talvir::ui {

// The live instance of each single-instance form, by its name. Code that
// switches another form's controls (the rights application, for one) finds
// the form here and its controls by their object names.
void registerForm(QWidget* form); // under its objectName; forgotten when destroyed
QWidget* findForm(const QString& name);

// Sets `enabled` (and, when asked, `visible`) of a control or menu action by
// object name; answers false when the form or the control does not exist.
bool setControlEnabled(const QString& form, const QString& control, bool enabled);
bool setControlVisible(const QString& form, const QString& control, bool visible);
// A form's title band: a centred, bold label a little larger than the text,
// which the colour scheme paints with the band colours.
QLabel* makeTitleBand(QWidget* form, const QString& objectName, const QString& text);

// Starts or stops a form's timer by object name.
bool setTimerEnabled(const QString& form, const QString& timer, bool enabled);
// Sets a form's caption.
bool setFormCaption(const QString& form, const QString& caption);

} // namespace talvir::ui
