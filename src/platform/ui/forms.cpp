#include "platform/ui/forms.h"
#include <QAction>
#include <QLabel>
#include <QMap>
#include <QTimer>

namespace talvir::ui {

namespace {
QMap<QString, QPointer<QWidget>>& live()
{
    static QMap<QString, QPointer<QWidget>> m;
    return m;
}

QObject* control(const QString& form, const QString& name)
{
    QWidget* f = findForm(form);
    if (!f)
        return nullptr;
    if (f->objectName() == name)
        return f;
    return f->findChild<QObject*>(name);
}
} // namespace

void registerForm(QWidget* form)
{
    live()[form->objectName()] = form;
}

QWidget* findForm(const QString& name)
{
    auto it = live().find(name);
    return it == live().end() ? nullptr : it.value().data();
}

bool setControlEnabled(const QString& form, const QString& name, bool enabled)
{
    QObject* c = control(form, name);
    return c && c->setProperty("enabled", enabled);
}

bool setControlVisible(const QString& form, const QString& name, bool visible)
{
    QObject* c = control(form, name);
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

bool setTimerEnabled(const QString& form, const QString& name, bool enabled)
{
    auto* t = qobject_cast<QTimer*>(control(form, name));
    if (!t)
        return false;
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
