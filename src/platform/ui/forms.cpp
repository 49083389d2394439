#include "platform/ui/forms.h"
#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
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

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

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
