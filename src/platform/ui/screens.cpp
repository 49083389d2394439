/*
 * Keeps two process-wide maps, one from screen names to opener functions and one from screen names
 * to titles. Opening a screen looks its name up and runs the opener on the caller's ScreenCall,
 * which carries the owner and hand-over in and the result and reply out; an unknown name gets a
 * placeholder dialog. The factory helpers wrap a widget factory into such an opener. The
 * form-opener functions work on the same map, so a name set through either interface is visible to
 * both and the later registration wins.
 */
#include "platform/ui/screens.h"
#include "platform/ui/formopeners.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir::ui {

namespace {

QMap<QString, ScreenOpener>& openers()
{
    // Built on first use, so a registration made during another file's static initialisation still
    // finds a constructed map.
    static QMap<QString, ScreenOpener> m;
    return m;
}

QMap<QString, QString>& titles()
{
    static QMap<QString, QString> m;
    return m;
}

// Stands for a screen that is not built yet: it says so and does nothing
// else; nothing is logged and nothing is handed back.
class frmPlaceholder : public QDialog {
  public:
    frmPlaceholder(const QString& name, QWidget* owner) : QDialog(owner)
    {
        setObjectName(name);
        setProperty("placeholder", true);
        const QString title = screenTitle(name);
        setWindowTitle(title);
        auto* text = new QLabel(
            QStringLiteral("%1 is not available yet.\nThis screen comes with a later version of the program.")
                .arg(title),
            this);
        text->setObjectName(QStringLiteral("lblNotAvailable"));
        text->setWordWrap(true);
        auto* close = new QPushButton(QStringLiteral("&Close"), this);
        close->setObjectName(QStringLiteral("cmdClose"));
        close->setDefault(true);
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(close);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(text);
        layout->addLayout(buttons);
        setMinimumWidth(380);
    }
};

// Without a dot the key names a property of the form itself. QObject::setProperty returns false
// for an undeclared name but stores it as a dynamic property, so that case counts as success;
// false means a declared property did not take the value.
bool setOne(QWidget* form, const QString& key, const QVariant& value)
{
    const int dot = key.indexOf(u'.');
    if (dot < 0)
        return form->setProperty(key.toLatin1().constData(), value) ||
               form->metaObject()->indexOfProperty(key.toLatin1().constData()) < 0;
    // The first dot splits the key: "txtHospNo.text" has it at index 9, giving the control
    // "txtHospNo" and the property "text". Here an undeclared property does yield false.
    QObject* control = form->findChild<QObject*>(key.left(dot));
    return control && control->setProperty(key.mid(dot + 1).toLatin1().constData(), value);
}

} // namespace

void registerScreen(const QString& name, ScreenOpener opener)
{
    openers()[name] = std::move(opener);
}

void unregisterScreen(const QString& name)
{
    openers().remove(name);
}

bool isScreenRegistered(const QString& name)
{
    return openers().contains(name);
}

QStringList registeredScreens()
{
    return openers().keys();
}

void openScreen(const QString& name, ScreenCall& call)
{
    // Cleared first, so that a ScreenCall used twice carries nothing over from its earlier
    // opening.
    call.reply.clear();
    call.result = 0;
    const auto it = openers().constFind(name);
    if (it != openers().constEnd()) {
        // A copy: the opener may register screens itself.
        const ScreenOpener opener = it.value();
        opener(call);
        return;
    }
    frmPlaceholder placeholder(name, call.owner);
    ui().showModal(&placeholder);
}

void openScreen(const QString& name)
{
    ScreenCall call;
    openScreen(name, call);
}

bool applyHandOver(QWidget* form, const QVariantMap& handOver)
{
    bool all = true;
    // setOne stands left of &&, so the remaining values are still applied after one fails.
    // QVariantMap iterates in key order, not in the order the caller listed them.
    for (auto it = handOver.constBegin(); it != handOver.constEnd(); ++it)
        all = setOne(form, it.key(), it.value()) && all;
    return all;
}

void readReply(QWidget* form, ScreenCall& call)
{
    // A name the form does not have is still inserted, with an invalid QVariant.
    for (const QString& name : call.readBack)
        call.reply.insert(name, form->property(name.toLatin1().constData()));
}

ScreenOpener modalScreen(std::function<QWidget*(QWidget* owner)> factory)
{
    return [factory = std::move(factory)](ScreenCall& call) {
        std::unique_ptr<QWidget> form(factory(call.owner));
        applyHandOver(form.get(), call.handOver);
        call.result = ui().showModal(form.get());
        // Must run before the lambda ends, because the unique_ptr then destroys the form.
        readReply(form.get(), call);
    };
}

ScreenOpener modelessScreen(std::function<QWidget*(QWidget* owner)> factory)
{
    // openScreen runs a copy of the opener, so the instance is held through a shared_ptr that all
    // copies share. The QPointer turns null when the widget is destroyed, and the next opening
    // then builds a new one.
    auto instance = std::make_shared<QPointer<QWidget>>();
    return [factory = std::move(factory), instance](ScreenCall& call) {
        // The owner counts only when the form is built; later openings keep the first one's.
        if (!*instance)
            *instance = factory(call.owner);
        QWidget* form = *instance;
        applyHandOver(form, call.handOver);
        ui().showModeless(form);
        // Reads the values as they stand right after showing, not after the form closes.
        readReply(form, call);
    };
}

void setFormOpener(const QString& formName, FormOpener opener)
{
    if (!opener) {
        unregisterScreen(formName);
        return;
    }
    // The wrapped opener receives only the owner; hand-over and reply are not passed on.
    registerScreen(formName, [opener = std::move(opener)](ScreenCall& call) { opener(call.owner); });
}

bool hasFormOpener(const QString& formName)
{
    return isScreenRegistered(formName);
}

bool openForm(const QString& formName, QWidget* parent)
{
    // Checked first because openScreen would show a placeholder for an unknown name instead of
    // failing.
    if (!isScreenRegistered(formName))
        return false;
    ScreenCall call;
    call.owner = parent;
    openScreen(formName, call);
    return true;
}

void setScreenTitle(const QString& name, const QString& title)
{
    titles()[name] = title;
}

QString screenTitle(const QString& name)
{
    return titles().value(name, name);
}

} // namespace talvir::ui
