#pragma once
#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QWidget;
class QPrinter;

namespace talvir::ui {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { OK, Cancel, Yes, No, Retry, Abort, Ignore };

// The title a message box gets when the caller names none.
QString appTitle();
// The folder a file dialog opens in: the one named, else the user's
// documents folder (the home folder where there is none), never the
// folder the program happened to be started from.
QString fileDialogFolder(const QString& dir);

// Every modal interaction of the program goes through this service: message
// boxes, input boxes, file and print dialogs, and showing forms. The program
// uses the Qt dialogs; tests put a scripted service in its place that records
// every call and answers from a queue, so that no test waits on a dialog.
class UiService {
  public:
    virtual ~UiService() = default;
    virtual Answer msgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                          const QString& title = QString(), std::optional<Answer> defaultButton = std::nullopt) = 0;
    // A message that may open while the user types on without looking (a
    // line priced as its keys come): no key answers it, so that the keys
    // typed ahead of it are spent on nothing and never reach the box the
    // focus goes back to. Enter, Space, Escape, Tab, the arrows, letters and
    // digits are discarded while it is up, those already on their way when it
    // opens too; only a click on its OK button or Alt+O (its underlined
    // letter) closes it. Afterwards everything stands as before it opened.
    virtual void deliberateMsgBox(const QString& text, Icon icon = Icon::None, const QString& title = QString())
    {
        msgBox(text, Buttons::OK, icon, title);
    }
    // A question whose Yes throws away what was typed (an entry left
    // unsaved): Yes and No, No the default. Keys typed on without looking,
    // meant for the box the question opened over, answer nothing: every key
    // that reaches it before it has been on the screen for a moment
    // (kDiscardQuestionSettleMs) is discarded, those already on their way
    // when it opens too; then its keys work as any box's do.
    virtual Answer discardQuestion(const QString& text, const QString& title = QString())
    {
        return msgBox(text, Buttons::YesNo, Icon::Question, title, Answer::No);
    }
    // Empty optional when cancelled.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title = QString(),
                                            const QString& defaultText = QString()) = 0;
    virtual QString openFileName(const QString& title, const QString& filter, const QString& dir = QString()) = 0;
    virtual QString saveFileName(const QString& title, const QString& filter, const QString& dir = QString()) = 0;
    // True when the user chose to print.
    virtual bool printDialog(QPrinter& printer, QWidget* parent = nullptr) = 0;
    // Shows a form modally and returns its dialog result (1 accepted, 0 otherwise).
    // While it is up the form is the innermost modal screen (see below).
    int showModal(QWidget* form);
    virtual void showModeless(QWidget* form) = 0;
    // The hourglass pointer.
    virtual void setBusy(bool busy) = 0;
    // Lets pending window events run.
    virtual void doEvents() = 0;
    // A save that waits for another's work on what it writes (billing
    // writing the patient's account) says so on the window in front, with
    // `text`, until an empty text takes it away. Shown at once, without
    // letting window events run: nothing the clerk clicks or types meanwhile
    // acts under the waiting save.
    virtual void showWaiting(const QString& text) { (void)text; }

    // The one way to show that something failed: `sentence` says in the
    // user's words what failed (and what to do, where the caller knows); the
    // error's own advice follows it (a busy database, a lost connection); its
    // technical text (the driver's message, the statement) is shown only under
    // details. Sentence and technical text are appended to the log file.
    void showError(const QString& sentence, const std::exception& error);
    // The same where no typed entry waits on the screen (a window standing
    // idle, the program closing): for the database server out of reach,
    // `whatHolds` says what holds there in place of the error's advice,
    // which tells a command's user that what was typed stays to try again.
    void showError(const QString& sentence, const std::exception& error, const QString& whatHolds);
    // The same for a failure that is not an exception: `details` is the
    // technical text.
    void showError(const QString& sentence, const QString& details);
    // A screen's own look for the same (its title, its icon or none), where
    // its words and title are the screen's.
    struct ErrorLook {
        QString title;
        Icon icon = Icon::Critical;
        // A failure that no command of the user met (a poll in the
        // background): the box stands beside the work, never in its way. It
        // is not modal and does not take the keyboard, so the click or key
        // the user meant for a window at the moment it shows still reaches
        // that window; it closes with its OK.
        bool aside = false;
    };
    void showError(const QString& sentence, const std::exception& error, const ErrorLook& look);
    void showError(const QString& sentence, const QString& details, const ErrorLook& look);
    // A summary of several steps' failures, each said in `sentence` and its
    // technical text in `details`: the errors in `told` count as shown once
    // the box closed (Failure::shown), as if each had its own box.
    void showError(const QString& sentence, const QString& details, const std::vector<std::exception_ptr>& told);

  protected:
    // Shows the message with its details; the log is written already.
    virtual void errorBox(const QString& text, const QString& details, const QString& title, Icon icon) = 0;
    // The same box standing aside (ErrorLook::aside); where a service has no
    // such box, its own.
    virtual void errorAside(const QString& text, const QString& details, const QString& title, Icon icon)
    {
        errorBox(text, details, title, icon);
    }
    // Shows the form modally (showModal keeps the stack of modal screens).
    virtual int runModal(QWidget* form) = 0;
};

UiService& ui();
// Replaces the service (tests); nullptr restores the Qt one.
void setUi(UiService* service);

// The screen shown modally last (through showModal) and still up, or
// nullptr: while one is, only it and the windows it belongs to or that
// belong to it take the user's input, as Qt blocks the others.
QWidget* innermostModalScreen();
// Whether `window` is `screen`'s window, one it belongs to (its parents,
// across windows) or one that belongs to it.
bool belongTogether(QWidget* window, QWidget* screen);

// What takes away, unanswered, the modal box the caller opens next (once it
// is up): for a message that what the program learns while it is up takes
// back. Called from that box's own event loop; nothing where no box came.
std::function<void()> closerOfNextBox();

// Shorthand for the common message box.
inline Answer MsgBox(const QString& text, Buttons buttons = Buttons::OK, Icon icon = Icon::None,
                     const QString& title = QString(), std::optional<Answer> defaultButton = std::nullopt)
{
    return ui().msgBox(text, buttons, icon, title, defaultButton);
}

// How long a question that throws away typed work takes no key, once shown.
inline constexpr int kDiscardQuestionSettleMs = 1000;

// Shorthand for the question whose Yes throws away typed work.
inline Answer DiscardQuestion(const QString& text, const QString& title = QString())
{
    return ui().discardQuestion(text, title);
}

// Shorthand for the message that no key typed ahead answers.
inline void DeliberateMsgBox(const QString& text, Icon icon = Icon::None, const QString& title = QString())
{
    ui().deliberateMsgBox(text, icon, title);
}

} // namespace talvir::ui
