#pragma once
#include <QAnyStringView>
#include <QPointer>
#include <QString>
#include <QWidget>

class QKeyEvent;
#include <initializer_list>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QMenuBar;

namespace talvir::ui {

// The live instance of each single-instance form, by its name. Code that
// switches another form's controls (the rights application, for one) finds
// the form here and its controls by their object names.
void registerForm(QWidget* form); // under its objectName; forgotten when destroyed
QWidget* findForm(const QString& name);

// A control (widget, menu command or timer) of a live form by its object
// name; the form itself by its own name. Null when either is missing.
QObject* findControl(const QString& form, const QString& name);
// Sets `enabled` (and, when asked, `visible`) of a control or menu action by
// object name; answers false when the form or the control does not exist.
bool setControlEnabled(const QString& form, const QString& control, bool enabled);
bool setControlVisible(const QString& form, const QString& control, bool visible);
// Switches a control (a widget or a menu command) on or off and says why it is
// off: whyOff becomes its tooltip and status tip while it is off (a control
// the user cannot use tells them what would open it, such as a right they do
// not hold); switched on, or off with an empty reason, it gets back the tips
// it had of its own.
void setEnabledWithReason(QObject* control, bool enabled, const QString& whyOff);
bool setControlEnabled(const QString& form, const QString& control, bool enabled, const QString& whyOff);
// A form's title band: a centred, bold label a little larger than the text,
// which the colour scheme paints with the band colours.
QLabel* makeTitleBand(QWidget* form, const QString& objectName, const QString& text);

// Building a form in code, so that its constructor reads like its layout:
//
//     txtCode = ui::make<QLineEdit>(this, "txtCode");
//     cmdOk = ui::make<QPushButton>(this, "cmdOk", "&Save");
//     auto* grid = new QGridLayout;
//     ui::addRow(grid, "Doctors Code", txtCode);
//     layout->addLayout(ui::buttonRow({cmdOk, cmdClose}));
//     ui::setTabOrder({txtCode, cmdOk, cmdClose});
//
// A control (or timer) of a form under its original control name, which
// other code and the tests find it by.
template <class T, class Parent> T* make(Parent* parent, QAnyStringView name)
{
    auto* control = new T(parent);
    control->setObjectName(name.toString());
    return control;
}
// The same with its caption: a button's or label's text, a frame's title.
template <class T, class Parent> T* make(Parent* parent, QAnyStringView name, const QString& caption)
{
    auto* control = new T(caption, parent);
    control->setObjectName(name.toString());
    return control;
}
// The name of one control of a control array: "cmdMain_0".
QString indexed(const QString& name, int index);
// A menu of the menu bar, and a command of a menu, under their original names.
QMenu* addMenu(QMenuBar* bar, const QString& name, const QString& caption);
QAction* addAction(QMenu* menu, const QString& name, const QString& caption);
// Adds a row to a two-column grid: the caption's label, buddy of the field so
// that the caption's mnemonic moves there, and the field. An empty caption
// leaves the label's cell empty (and gives nullptr).
QLabel* addRow(QGridLayout* grid, const QString& caption, QWidget* field);
// The buttons at the foot of a form, set to the right.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);
// Tab moves through the widgets in the order given.
void setTabOrder(std::initializer_list<QWidget*> widgets);

// The caption a user knows a box by: its label's text (the label whose buddy
// it is), else its accessible name, else its object name.
QString fieldCaption(QWidget* field);
// Checks what was typed or pasted into a form's boxes before any of it goes
// to the database: a box holding a control character (other than a tab or a
// line break) is named in a message and gets the cursor, and the answer is
// false. Password boxes are not checked (a password is never stored).
bool checkTypedText(QWidget* form);

// True for Enter or the keypad's Enter pressed alone: the key that moves on,
// searches or chooses in the forms' boxes and lists.
bool isPlainEnter(const QKeyEvent* key);

// Checks that each box holds more than blanks before a save: the first empty
// one is named in a message (its caption) and gets the cursor, and the answer
// is false.
bool checkFilled(std::initializer_list<QWidget*> boxes);

// Starts or stops a form's timer by object name.
bool setTimerEnabled(const QString& form, const QString& timer, bool enabled);
// Sets a form's caption.
bool setFormCaption(const QString& form, const QString& caption);

// A window that belongs to one kept above all the others (the lock screen)
// is kept above them too: a window manager stacks a window by its own hint,
// and would put it beneath its owner, out of sight. Called before the window
// first shows.
void keepAboveWithOwner(QWidget* window);

} // namespace talvir::ui
