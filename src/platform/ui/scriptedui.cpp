/*
 * Stands in for the real dialogs: a call is recorded in calls_, then answered from a queue the
 * test filled beforehand, or with a fixed fallback when that queue is empty. Answers are used up
 * strictly in the order of the calls, so they must be queued in the order the boxes will appear.
 * All message boxes draw on one answer queue, and the open and save dialogs share one file queue.
 * Modal forms are answered by a handler looked up by object name.
 */
#include "platform/ui/scriptedui.h"
#include <QWidget>

namespace talvir::ui {

ScriptedUi::ScriptedUi()
{
    setUi(this);
}
ScriptedUi::~ScriptedUi()
{
    // Goes back to the Qt service, not to whatever was installed before this object.
    setUi(nullptr);
}

namespace {
// Deliberate boxes and discard questions count too, as both are recorded under the kind "msgBox".
bool isMessage(const ScriptedUi::Call& c)
{
    return c.kind == QLatin1String("msgBox") || c.kind == QLatin1String("error");
}
} // namespace

QStringList ScriptedUi::messages() const
{
    QStringList out;
    for (const auto& c : calls_)
        if (isMessage(c))
            out << c.text;
    return out;
}

int ScriptedUi::modalCount(const QString& objectName) const
{
    int n = 0;
    for (const auto& c : calls_)
        n += c.kind == QLatin1String("modal") && c.text == objectName;
    return n;
}

// Searches from the newest record backwards and returns a copy, which stays valid after clear().
std::optional<ScriptedUi::Call> ScriptedUi::lastMessage() const
{
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (isMessage(*it))
            return *it;
    return std::nullopt;
}

std::vector<ScriptedUi::Call> ScriptedUi::errors() const
{
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.kind == QLatin1String("error"))
            out.push_back(c);
    return out;
}

void ScriptedUi::errorBox(const QString& text, const QString& details, const QString& title, Icon icon)
{
    calls_.push_back({QStringLiteral("error"), text, title, Buttons::OK, icon, std::nullopt, details});
}

void ScriptedUi::errorAside(const QString& text, const QString& details, const QString& title, Icon icon)
{
    errorBox(text, details, title, icon);
    // errorBox has just appended its record, so back() is the one to mark.
    calls_.back().aside = true;
}

// The answer comes from the queue first, then from the default button, then from the button set:
// YesNo with neither gives Yes, OKCancel gives OK. A queued answer is not checked against the
// buttons offered.
Answer ScriptedUi::msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
                          std::optional<Answer> defaultButton)
{
    calls_.push_back({QStringLiteral("msgBox"), text, title, buttons, icon, defaultButton, {}});
    // Runs before the queue is looked at, so the watcher can still queue the answer to this very
    // box. Its reference points into calls_ and must not be kept, since a later record may move
    // the vector's storage.
    if (messageWatcher_)
        messageWatcher_(calls_.back());
    if (!answers_.empty()) {
        const Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    if (defaultButton)
        return *defaultButton;
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    case Buttons::RetryCancel:
        return Answer::Retry;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    default:
        return Answer::OK;
    }
}

void ScriptedUi::deliberateMsgBox(const QString& text, Icon icon, const QString& title)
{
    // The last value sets `deliberate`, the eighth member of Call; these lists are positional, so
    // a member inserted earlier in Call would shift them. The message watcher is not called for
    // this box.
    calls_.push_back({QStringLiteral("msgBox"), text, title, Buttons::OK, icon, std::nullopt, {}, true});
    // It has one answer, OK: an answer queued for it is spent on it.
    if (!answers_.empty())
        answers_.pop_front();
}

Answer ScriptedUi::discardQuestion(const QString& text, const QString& title)
{
    // No is passed as the default, so an empty queue answers No, where a plain YesNo box would get
    // Yes.
    const Answer a = msgBox(text, Buttons::YesNo, Icon::Question, title, Answer::No);
    // Set once msgBox has returned, so a message watcher still sees this as false.
    calls_.back().settles = true;
    return a;
}

std::optional<QString> ScriptedUi::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    calls_.push_back({QStringLiteral("inputBox"), prompt, title, Buttons::OK, Icon::None, std::nullopt, {}});
    // An empty queue accepts the default text, whereas a queued nullopt stands for a cancelled
    // box.
    if (inputs_.empty())
        return defaultText;
    const bool given = inputs_.front().has_value();
    // Copied out before pop_front destroys the queued element.
    const QString t = given ? *inputs_.front() : QString();
    inputs_.pop_front();
    if (!given)
        return std::nullopt;
    return t;
}

QString ScriptedUi::openFileName(const QString& title, const QString& filter, const QString&)
{
    // The filter is recorded as the call's text; the starting folder is not recorded.
    calls_.push_back({QStringLiteral("openFile"), filter, title, Buttons::OK, Icon::None, std::nullopt, {}});
    // With nothing queued the path is empty, as from a cancelled dialog.
    if (files_.empty())
        return {};
    const QString f = files_.front();
    files_.pop_front();
    return f;
}

QString ScriptedUi::saveFileName(const QString& title, const QString& filter, const QString&)
{
    calls_.push_back({QStringLiteral("saveFile"), filter, title, Buttons::OK, Icon::None, std::nullopt, {}});
    if (files_.empty())
        return {};
    const QString f = files_.front();
    files_.pop_front();
    return f;
}

bool ScriptedUi::printDialog(QPrinter&, QWidget*)
{
    calls_.push_back({QStringLiteral("print"), QString(), QString(), Buttons::OK, Icon::None, std::nullopt, {}});
    // Prints by default; a test must queue false to have the dialog refused. The printer itself is
    // left untouched.
    if (prints_.empty())
        return true;
    const bool ok = prints_.front();
    prints_.pop_front();
    return ok;
}

int ScriptedUi::runModal(QWidget* form)
{
    calls_.push_back(
        {QStringLiteral("modal"), form->objectName(), form->windowTitle(), Buttons::OK, Icon::None, std::nullopt, {}});
    // Called before the handler lookup, so a watcher may still install the handler for this form.
    if (watcher_)
        watcher_(form);
    auto it = handlers_.find(form->objectName());
    // Without a handler the form counts as not accepted. It is never shown here; only a handler or
    // watcher acts on it.
    if (it == handlers_.end())
        return 0;
    const FormHandler handler = it.value(); // the handler may set others
    return handler(form);
}

void ScriptedUi::showModeless(QWidget* form)
{
    calls_.push_back({QStringLiteral("modeless"),
                      form->objectName(),
                      form->windowTitle(),
                      Buttons::OK,
                      Icon::None,
                      std::nullopt,
                      {}});
    // Unlike a modal form, a modeless one really is shown.
    form->show();
}

} // namespace talvir::ui
