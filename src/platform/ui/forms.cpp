/*
 * Common helpers for form windows: checks on typed input, a registry that finds forms and their
 * controls by object name, and small builders for menus, grids and button rows. A form enters the
 * registry through registerForm(); findForm() and findControl() look it up, and the functions that
 * switch controls, timers and captions by name build on those two. They return false when the name
 * leads nowhere, so callers need not know whether a form is open.
 */
#include "platform/ui/forms.h"
#include "platform/base/text.h"
#include "platform/ui/ui.h"
#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace talvir::ui {

// Call this before the window is shown, because changing a window flag hides a visible window. The
// parent may be a control inside the owner, so the flag is read from its top-level window.
void keepAboveWithOwner(QWidget* window)
{
    const QWidget* owner = window ? window->parentWidget() : nullptr;
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// Finds the name a user knows the field by: the label whose buddy it is, then the accessible name,
// then the object name. A label "&Last name :" loses the ampersand, the colon and the blanks and
// gives "Last name". A label with nothing left is passed over.
QString fieldCaption(QWidget* field)
{
    if (QWidget* form = field->window()) {
        for (QLabel* label : form->findChildren<QLabel*>()) {
            if (label->buddy() != field)
                continue;
            QString caption = label->text();
            caption.remove(u'&');
            caption = caption.trimmed();
            while (caption.endsWith(u':'))
                caption.chop(1);
            if (!caption.trimmed().isEmpty())
                return caption.trimmed();
        }
    }
    if (!field->accessibleName().isEmpty())
        return field->accessibleName();
    return field->objectName();
}

// The keypad's Enter carries the keypad modifier, so that one is masked out; with Ctrl, Shift or
// Alt held the answer is false.
bool isPlainEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool checkTypedText(QWidget* form)
{
    // Returns false so that each check below can report, move the focus and leave in one
    // statement.
    const auto refuse = [](QWidget* field) {
        MsgBox(QStringLiteral("The box \"%1\" holds a control character, which cannot be saved. Remove it and try "
                              "again.")
                   .arg(fieldCaption(field)),
               Buttons::OK, Icon::Warning);
        field->setFocus();
        return false;
    };
    // Boxes whose echo mode is not Normal, such as password boxes, are skipped. An editable combo
    // box holds a line edit of its own; the message and the focus then go to the combo box, which
    // is the field a label points to.
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        if (edit->echoMode() == QLineEdit::Normal && text::hasControlCharacter(edit->text()))
            return refuse(qobject_cast<QComboBox*>(edit->parentWidget()) ? edit->parentWidget() : edit);
    }
    for (QPlainTextEdit* edit : form->findChildren<QPlainTextEdit*>())
        if (text::hasControlCharacter(edit->toPlainText()))
            return refuse(edit);
    for (QTextEdit* edit : form->findChildren<QTextEdit*>())
        if (text::hasControlCharacter(edit->toPlainText()))
            return refuse(edit);
    return true;
}

bool checkFilled(std::initializer_list<QWidget*> boxes)
{
    for (QWidget* box : boxes) {
        // Stays empty for a widget of another type than the four below, which would then be
        // refused every time, so pass only these. Text made of blanks alone counts as empty too.
        QString typed;
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            typed = edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(box))
            typed = combo->currentText();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
            typed = plain->toPlainText();
        else if (auto* rich = qobject_cast<QTextEdit*>(box))
            typed = rich->toPlainText();
        if (!typed.trimmed().isEmpty())
            continue;
        MsgBox(QStringLiteral("Please fill in \"%1\".").arg(fieldCaption(box)), Buttons::OK, Icon::Warning);
        box->setFocus();
        return false;
    }
    return true;
}

namespace {
// The guarded pointers turn null when a form is destroyed. Its entry stays in the map, and
// findForm() then returns null just as for an unknown name.
QMap<QString, QPointer<QWidget>>& live()
{
    static QMap<QString, QPointer<QWidget>> m;
    return m;
}

} // namespace

QObject* findControl(const QString& form, const QString& name)
{
    QWidget* f = findForm(form);
    if (!f)
        return nullptr;
    // findChild() searches below the form only, so the form's own name is tested first.
    if (f->objectName() == name)
        return f;
    return f->findChild<QObject*>(name);
}

// The object name must be set before this call. A second form with the same name takes the place
// of the first.
void registerForm(QWidget* form)
{
    live()[form->objectName()] = form;
}

QWidget* findForm(const QString& name)
{
    auto it = live().find(name);
    return it == live().end() ? nullptr : it.value().data();
}

// Going through the property serves widgets and menu actions alike, without a cast; the result is
// false for an object that declares no such property.
bool setControlEnabled(const QString& form, const QString& name, bool enabled)
{
    QObject* c = findControl(form, name);
    return c && c->setProperty("enabled", enabled);
}

// Shows why a control is off in its tips and brings its own tips back later. With the tip "Save",
// switching off for reason A notes "Save" and shows A; a change to reason B shows B and leaves the
// note alone; switching on shows "Save" again.
void setEnabledWithReason(QObject* control, bool enabled, const QString& whyOff)
{
    if (!control)
        return;
    // The control's own tips are kept aside the first time a reason replaces them.
    static const char* const kOwnToolTip = "talvirOwnToolTip";
    static const char* const kOwnStatusTip = "talvirOwnStatusTip";
    // Tests for validity, not for text: a control whose own tip is empty is noted as an empty
    // string, which still counts as noted.
    const bool noted = control->property(kOwnToolTip).isValid();
    const QString reason = enabled ? QString() : whyOff;
    if (!reason.isEmpty() && !noted) {
        control->setProperty(kOwnToolTip, control->property("toolTip").toString());
        control->setProperty(kOwnStatusTip, control->property("statusTip").toString());
    }
    if (!reason.isEmpty()) {
        control->setProperty("toolTip", reason);
        control->setProperty("statusTip", reason);
    } else if (noted) {
        control->setProperty("toolTip", control->property(kOwnToolTip));
        control->setProperty("statusTip", control->property(kOwnStatusTip));
        // An invalid value removes the note, so the next reason records the tip the control has by
        // then.
        control->setProperty(kOwnToolTip, QVariant());
        control->setProperty(kOwnStatusTip, QVariant());
    }
    control->setProperty("enabled", enabled);
}

// Unlike the form without a reason, the result says only whether the control was found.
bool setControlEnabled(const QString& form, const QString& name, bool enabled, const QString& whyOff)
{
    QObject* c = findControl(form, name);
    setEnabledWithReason(c, enabled, whyOff);
    return c != nullptr;
}

bool setControlVisible(const QString& form, const QString& name, bool visible)
{
    QObject* c = findControl(form, name);
    return c && c->setProperty("visible", visible);
}

QLabel* makeTitleBand(QWidget* form, const QString& objectName, const QString& text)
{
    auto* band = new QLabel(text, form);
    band->setObjectName(objectName);
    band->setAlignment(Qt::AlignCenter);
    QFont f = band->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    band->setFont(f);
    return band;
}

// For example, "txtName" and 3 give "txtName_3".
QString indexed(const QString& name, int index)
{
    return name + u'_' + QString::number(index);
}

QMenu* addMenu(QMenuBar* bar, const QString& name, const QString& caption)
{
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    return menu;
}

QAction* addAction(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

// Without a caption the result is null and the field still goes into column 1, in line with the
// others. After two rows rowCount() is 2, which is the next free index. The buddy set here is what
// fieldCaption() looks for later.
QLabel* addRow(QGridLayout* grid, const QString& caption, QWidget* field)
{
    // A new grid reports one row though it holds none.
    const int row = grid->count() == 0 ? 0 : grid->rowCount();
    QLabel* label = nullptr;
    if (!caption.isEmpty()) {
        label = new QLabel(caption, field->parentWidget());
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
    }
    grid->addWidget(field, row, 1);
    return label;
}

// The leading stretch moves the buttons to the right. The layout has no parent yet, so the caller
// must add it to one.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

// Links neighbours in the order given: for a, b, c it ties a to b, then b to c.
void setTabOrder(std::initializer_list<QWidget*> widgets)
{
    QWidget* previous = nullptr;
    for (QWidget* w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

bool setTimerEnabled(const QString& form, const QString& name, bool enabled)
{
    // A name that belongs to something other than a timer gives null here, as an unknown name
    // does.
    auto* t = qobject_cast<QTimer*>(findControl(form, name));
    if (!t)
        return false;
    // Starting a timer that already runs begins its interval anew.
    if (enabled)
        t->start();
    else
        t->stop();
    return true;
}

bool setFormCaption(const QString& form, const QString& caption)
{
    QWidget* f = findForm(form);
    if (!f)
        return false;
    f->setWindowTitle(caption);
    return true;
}

} // namespace talvir::ui
