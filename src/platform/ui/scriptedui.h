#pragma once
#include "platform/ui/ui.h"
#include <QMap>
#include <QStringList>
#include <deque>
#include <vector>

namespace talvir::ui {

// A UI service for tests and headless runs: it records every call and
// answers from queues. Nothing it does waits for a person.
class ScriptedUi final : public UiService {
  public:
    struct Call {
        // "msgBox", "error", "inputBox", "openFile", "saveFile", "print", "modal", "modeless",
        // "waiting" (showWaiting; an empty text: the wait ended)
        QString kind;
        QString text; // message (an error's sentence and advice), prompt, form object name or title
        QString title;
        Buttons buttons = Buttons::OK;
        Icon icon = Icon::None;
        std::optional<Answer> defaultButton;
        QString details; // an error's technical text
        bool deliberate = false; // a message box no key answers (deliberateMsgBox)
        bool settles = false;    // a question no key typed ahead answers (discardQuestion)
        bool aside = false;      // an error shown beside the work, taking no click or key (ErrorLook::aside)
    };
    using FormHandler = std::function<int(QWidget*)>;

    ScriptedUi();           // installs itself
    ~ScriptedUi() override; // restores the Qt service

    // Answers for the next message boxes; an empty queue answers the default button, or OK.
    void answer(Answer a) { answers_.push_back(a); }
    void answerInput(std::optional<QString> t) { inputs_.push_back(std::move(t)); }
    void answerFile(const QString& path) { files_.push_back(path); }
    void answerPrint(bool ok) { prints_.push_back(ok); }
    // The answers queued and not yet given, to be queued again (a test
    // that presses the same command twice, the first press failing).
    struct Queued {
        std::deque<Answer> answers;
        std::deque<std::optional<QString>> inputs;
        std::deque<QString> files;
        std::deque<bool> prints;
    };
    Queued queued() const { return {answers_, inputs_, files_, prints_}; }
    void requeue(const Queued& q)
    {
        answers_ = q.answers;
        inputs_ = q.inputs;
        files_ = q.files;
        prints_ = q.prints;
    }
    // What happens when a form of this object name is shown modally: the
    // handler may fill and click its controls, and returns the dialog result.
    void onModal(const QString& objectName, FormHandler handler) { handlers_[objectName] = std::move(handler); }
    // Sees every form shown modally, before its own handler (a check that
    // walks the program's windows).
    void watchModals(std::function<void(QWidget*)> watcher) { watcher_ = std::move(watcher); }
    // Sees every message box as it is shown, before it is answered (what
    // the form shows beneath it).
    void watchMessages(std::function<void(const Call&)> watcher) { messageWatcher_ = std::move(watcher); }
    // Sees every notice of a waiting save as it is shown (on the thread
    // that saves: a test's other thread learns of it here).
    void watchWaiting(std::function<void(const QString&)> watcher) { waitingWatcher_ = std::move(watcher); }

    const std::vector<Call>& calls() const { return calls_; }
    QStringList messages() const; // texts of the message boxes and errors, in order
    std::optional<Call> lastMessage() const;
    int modalCount(const QString& objectName) const; // how often that form was shown modally
    std::vector<Call> errors() const;                // the errors shown
    void clear() { calls_.clear(); }

    Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
                  std::optional<Answer> defaultButton) override;
    void deliberateMsgBox(const QString& text, Icon icon, const QString& title) override;
    Answer discardQuestion(const QString& text, const QString& title) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFileName(const QString& title, const QString& filter, const QString& dir) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& dir) override;
    bool printDialog(QPrinter& printer, QWidget* parent) override;
    void showModeless(QWidget* form) override;
    void setBusy(bool) override {}
    void doEvents() override {}
    void showWaiting(const QString& text) override
    {
        Call c;
        c.kind = QStringLiteral("waiting");
        c.text = text;
        calls_.push_back(c);
        if (waitingWatcher_)
            waitingWatcher_(text);
    }

  protected:
    void errorBox(const QString& text, const QString& details, const QString& title, Icon icon) override;
    void errorAside(const QString& text, const QString& details, const QString& title, Icon icon) override;
    int runModal(QWidget* form) override;

  private:
    std::vector<Call> calls_;
    std::deque<Answer> answers_;
    std::deque<std::optional<QString>> inputs_;
    std::deque<QString> files_;
    std::deque<bool> prints_;
    QMap<QString, FormHandler> handlers_;
    std::function<void(QWidget*)> watcher_;
    std::function<void(const Call&)> messageWatcher_;
    std::function<void(const QString&)> waitingWatcher_;
};

} // namespace talvir::ui
