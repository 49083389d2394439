#include "platform/base/failure.h"
#include "platform/base/log.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace talvir::ui {

QString appTitle()
{
    return QStringLiteral("TALVIR Radiology");
}

QString fileDialogFolder(const QString& dir)
{
    if (!dir.isEmpty())
        return dir;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return documents;
    return QDir::homePath();
}

namespace {

std::vector<QPointer<QWidget>>& modalScreens()
{
    static std::vector<QPointer<QWidget>> screens;
    return screens;
}

bool within(QWidget* w, QWidget* ancestor)
{
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

} // namespace

int UiService::showModal(QWidget* form)
{
    modalScreens().emplace_back(form);
    struct Pop {
        ~Pop() { modalScreens().pop_back(); }
    } pop;
    return runModal(form);
}

QWidget* innermostModalScreen()
{
    for (auto it = modalScreens().rbegin(); it != modalScreens().rend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

std::function<void()> closerOfNextBox()
{
    // The box is the modal window in front once its own event loop runs.
    auto box = std::make_shared<QPointer<QWidget>>();
    if (QCoreApplication::instance())
        QTimer::singleShot(0, [box] { *box = QApplication::activeModalWidget(); });
    return [box] {
        if (auto* dialog = qobject_cast<QDialog*>(box->data()))
            dialog->done(QDialog::Rejected);
    };
}

bool belongTogether(QWidget* window, QWidget* screen)
{
    return window && screen && (within(window, screen) || within(screen, window));
}

void UiService::showError(const QString& sentence, const std::exception& error)
{
    showError(sentence, error, ErrorLook{});
}

void UiService::showError(const QString& sentence, const std::exception& error, const ErrorLook& look)
{
    const auto* failure = dynamic_cast<const Failure*>(&error);
    const QString details = failure ? failure->technical() : QString::fromUtf8(error.what());
    const QString advice = failure ? failure->advice() : QString();
    // A save whose outcome is not "nothing written" is told by its own words.
    const QString said = failure && failure->replacesSentence() ? advice : sentence;
    log::append(said, details);
    // A refusal's technical text is its advice, said in the box already:
    // the details do not say it a second time, nor the box where the
    // sentence holds it already.
    const QString text = advice.isEmpty() || said.contains(advice) ? said : sentence + u' ' + advice;
    const QString title = look.title.isEmpty() ? appTitle() : look.title;
    if (look.aside)
        errorAside(text, details == advice ? QString() : details, title, look.icon);
    else
        errorBox(text, details == advice ? QString() : details, title, look.icon);
    if (failure)
        failure->shown();
}

void UiService::showError(const QString& sentence, const std::exception& error, const QString& whatHolds)
{
    const auto* failure = dynamic_cast<const Failure*>(&error);
    if (!failure || !failure->serverOutOfReach()) {
        showError(sentence, error);
        return;
    }
    log::append(sentence, failure->technical());
    errorBox(sentence + u' ' + whatHolds, failure->technical(), appTitle(), Icon::Critical);
}

void UiService::showError(const QString& sentence, const QString& details)
{
    showError(sentence, details, ErrorLook{});
}

void UiService::showError(const QString& sentence, const QString& details, const ErrorLook& look)
{
    log::append(sentence, details);
    const QString title = look.title.isEmpty() ? appTitle() : look.title;
    if (look.aside)
        errorAside(sentence, details, title, look.icon);
    else
        errorBox(sentence, details, title, look.icon);
}

void UiService::showError(const QString& sentence, const QString& details, const std::vector<std::exception_ptr>& told)
{
    showError(sentence, details);
    for (const std::exception_ptr& error : told) {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const Failure& failure) {
            failure.shown();
        } catch (...) {
            // Nothing waits on its being seen.
        }
    }
}

namespace {

QMessageBox::StandardButton toQt(Answer a)
{
    switch (a) {
    case Answer::OK:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Retry:
        return QMessageBox::Retry;
    case Answer::Abort:
        return QMessageBox::Abort;
    case Answer::Ignore:
        return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

Answer fromQt(int b)
{
    switch (b) {
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    default:
        return Answer::OK;
    }
}

// A window manager draws a title in a bold font of its own beside the
// window's icon and its buttons, and elides a title wider than they leave
// ("TALVI... ology"). Qt sizes a message box for its title in the
// application's font and 50 pixels, less than an icon and three buttons
// take: the box is kept as wide as the bold title and eight lines' height
// of room for them (never wider than most of the screen).
void keepTitleWhole(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int width = metrics.horizontalAdvance(box.windowTitle()) + 8 * metrics.height();
    if (const QScreen* screen = box.screen())
        width = std::min(width, screen->availableGeometry().width() * 9 / 10);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// The title, text and icon of a message box.
void describe(QMessageBox& box, const QString& text, Icon icon, const QString& title)
{
    keepAboveWithOwner(&box);
    box.setWindowTitle(title.isEmpty() ? appTitle() : title);
    box.setText(text);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::None:
        break;
    }
}

// While it lives, every key pressed in `box` is discarded, those typed
// before it opened and delivered since too. Shortcuts are taken before the
// key reaches the box, so its buttons' underlined letters (Alt+O) still
// answer it.
class KeysDiscarded final : public QObject {
  public:
    explicit KeysDiscarded(QWidget& box) : box_(box) { QCoreApplication::instance()->installEventFilter(this); }
    ~KeysDiscarded() override { QCoreApplication::instance()->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        return w && (w == &box_ || box_.isAncestorOf(w));
    }

  private:
    QWidget& box_;
};

// The time each key or click was typed, as the window system stamps the
// events it hands the program (QInputEvent::timestamp: milliseconds of its
// own clock, wrapping at 2^32; 0 on an event a program made), set against
// this program's monotonic clock. A key the program reads late still tells
// when it was typed. Installed on the application as it starts, it watches
// every key and click delivered and changes none.
class InputClock final : public QObject {
  public:
    static InputClock* instance() { return instance_; }
    static void install()
    {
        if (instance_)
            return;
        instance_ = new InputClock(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(instance_);
    }
    static qint64 now() { return QDeadlineTimer::current().deadline(); }

    // The stamp of the last key or click the program took, 0 where it had none.
    quint32 lastStamp() const { return lastStamp_; }
    // Whether any stamp was seen, so that stampAt tells something.
    bool known() const { return known_; }
    // The stamp a key typed at `local` (this program's clock) would carry,
    // or an earlier one: the least lag yet seen between a key's stamp and
    // its reading is taken for none.
    quint32 stampAt(qint64 local) const { return quint32(local) - quint32(offset_); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            break;
        default:
            return QObject::eventFilter(watched, event);
        }
        const auto stamp = quint32(static_cast<QInputEvent*>(event)->timestamp());
        lastStamp_ = stamp;
        if (stamp != 0) {
            const auto offset = qint32(quint32(now()) - stamp);
            if (!known_ || offset < offset_)
                offset_ = offset;
            known_ = true;
        }
        return false;
    }

  private:
    explicit InputClock(QObject* parent) : QObject(parent) {}
    static inline QPointer<InputClock> instance_;
    quint32 lastStamp_ = 0;
    bool known_ = false;
    qint32 offset_ = 0; // this program's clock less the stamps' clock
};

void installInputClock()
{
    InputClock::install();
}

// While it lives, every key that reaches `box` and was typed before the box
// had been on the screen for `settleMs` is discarded: those typed before it
// opened, and those pressed in the moment after it appeared, before anyone
// could have read it, however late the program reads them. A key is judged by
// when it was typed (its stamp), against the key or click that raised the
// box and against when the box showed; a key without a stamp (one a program
// made) by when it reaches the box. Its buttons' underlined letters are keys
// too: a shortcut is judged as the key that made it.
class KeysHeldBackAtFirst final : public QObject {
  public:
    KeysHeldBackAtFirst(QWidget& box, int settleMs) : box_(box), settleMs_(settleMs)
    {
        if (const InputClock* clock = InputClock::instance())
            raisedBy_ = clock->lastStamp();
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~KeysHeldBackAtFirst() override { QCoreApplication::instance()->removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
            break;
        case QEvent::Show:
            if (watched == &box_ && !shown_.isValid()) {
                shown_.start();
                shownAt_ = InputClock::now();
            }
            return false;
        default:
            return false;
        }
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || (w != &box_ && !box_.isAncestorOf(w)))
            return false;
        if (event->type() != QEvent::Shortcut)
            lastKeyEarly_ = typedTooEarly(static_cast<QKeyEvent*>(event)->timestamp());
        return !shown_.isValid() || shown_.elapsed() < settleMs_ || lastKeyEarly_;
    }

  private:
    bool typedTooEarly(quint64 timestamp) const
    {
        const auto stamp = quint32(timestamp);
        const InputClock* clock = InputClock::instance();
        if (stamp == 0 || !clock || !clock->known() || !shown_.isValid())
            return false;
        const auto before = [stamp](quint32 mark) { return qint32(stamp - mark) < 0; };
        return (raisedBy_ != 0 && before(raisedBy_ + quint32(settleMs_))) ||
               before(clock->stampAt(shownAt_) + quint32(settleMs_));
    }

    QWidget& box_;
    const int settleMs_;
    quint32 raisedBy_ = 0; // the stamp of the key or click that raised the box
    QElapsedTimer shown_;
    qint64 shownAt_ = 0;
    bool lastKeyEarly_ = false;
};

// While it lives, no push button of `box` is its default button: the
// button box makes its first accepting button the default as it shows, so
// the default is taken off once the box itself has shown.
class NoDefaultButton final : public QObject {
  public:
    explicit NoDefaultButton(QWidget& box) : box_(box)
    {
        undraw();
        box_.installEventFilter(this);
    }
    ~NoDefaultButton() override { box_.removeEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &box_ && event->type() == QEvent::Show)
            undraw();
        return false;
    }

  private:
    void undraw()
    {
        for (QPushButton* b : box_.findChildren<QPushButton*>()) {
            b->setAutoDefault(false);
            b->setDefault(false);
        }
    }
    QWidget& box_;
};

class QtUi final : public UiService {
    QPointer<QLabel> waiting_; // the notice of a waiting save (showWaiting)
    QElapsedTimer drawnWhole_; // since every window was last drawn whole under the notice
    // The window the last box stood over: right after a modal box closes the
    // program has no active window until the window system's word comes,
    // which a save that waits at once does not let in.
    QPointer<QWidget> answeredOver_;

    // A box run modally over the active window; the window it stood over is
    // kept for the notice of a save that follows its answer.
    int runBox(QMessageBox& box)
    {
        answeredOver_ = box.parentWidget() ? box.parentWidget()->window() : nullptr;
        return box.exec();
    }

    // The window the clerk sees: the active one, else the one a box has
    // just closed over, else the innermost modal screen, else the window of
    // the keyboard's widget.
    QWidget* windowInFront() const
    {
        const auto shown = [](QWidget* w) { return w && w->isVisible() ? w->window() : nullptr; };
        for (QWidget* w : {QApplication::activeWindow(), answeredOver_.data(), innermostModalScreen(),
                           QApplication::focusWidget()})
            if (QWidget* window = shown(w))
                return window;
        return nullptr;
    }

  public:
    Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
                  std::optional<Answer> defaultButton) override
    {
        QMessageBox box(QApplication::activeWindow());
        describe(box, text, icon, title);
        QMessageBox::StandardButtons set;
        switch (buttons) {
        case Buttons::OK:
            set = QMessageBox::Ok;
            break;
        case Buttons::OKCancel:
            set = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case Buttons::YesNo:
            set = QMessageBox::Yes | QMessageBox::No;
            break;
        case Buttons::YesNoCancel:
            set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        case Buttons::RetryCancel:
            set = QMessageBox::Retry | QMessageBox::Cancel;
            break;
        case Buttons::AbortRetryIgnore:
            set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
            break;
        }
        box.setStandardButtons(set);
        if (defaultButton)
            box.setDefaultButton(toQt(*defaultButton));
        keepTitleWhole(box);
        return fromQt(runBox(box));
    }

    void deliberateMsgBox(const QString& text, Icon icon, const QString& title) override
    {
        QMessageBox box(QApplication::activeWindow());
        describe(box, text, icon, title);
        // No key answers it (the keys are discarded: the box is never
        // answered by accident), so it says how it closes, and no button of
        // it is drawn as the one Enter presses.
        box.setInformativeText(QStringLiteral("Click OK or press Alt+O to go on."));
        box.setStandardButtons(QMessageBox::Ok);
        QAbstractButton* ok = box.button(QMessageBox::Ok);
        ok->setText(QStringLiteral("&OK"));
        const NoDefaultButton undrawn(box);
        keepTitleWhole(box);
        const KeysDiscarded discarded(box);
        runBox(box);
    }

    Answer discardQuestion(const QString& text, const QString& title) override
    {
        QMessageBox box(QApplication::activeWindow());
        describe(box, text, Icon::Question, title);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        keepTitleWhole(box);
        const KeysHeldBackAtFirst heldBack(box, kDiscardQuestionSettleMs);
        return fromQt(runBox(box));
    }

    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        bool ok = false;
        const QString t = QInputDialog::getText(QApplication::activeWindow(), title.isEmpty() ? appTitle() : title,
                                                prompt, QLineEdit::Normal, defaultText, &ok);
        if (!ok)
            return std::nullopt;
        return t;
    }

    QString openFileName(const QString& title, const QString& filter, const QString& dir) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, fileDialogFolder(dir), filter);
    }

    QString saveFileName(const QString& title, const QString& filter, const QString& dir) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, fileDialogFolder(dir), filter);
    }

    bool printDialog(QPrinter& printer, QWidget* parent) override
    {
        QPrintDialog dlg(&printer, parent ? parent : QApplication::activeWindow());
        return dlg.exec() == QDialog::Accepted;
    }

    int runModal(QWidget* form) override
    {
        if (auto* dlg = qobject_cast<QDialog*>(form))
            return dlg->exec();
        // A plain window shown modally: run a local loop until it closes.
        QPointer<QWidget> guard(form);
        form->setAttribute(Qt::WA_ShowModal, true);
        form->show();
        QEventLoop loop;
        QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
        while (guard && guard->isVisible())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        return 0;
    }

    void showModeless(QWidget* form) override
    {
        form->show();
        form->raise();
        form->activateWindow();
    }

    void setBusy(bool busy) override
    {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
    }

    void doEvents() override { QApplication::processEvents(); }

    void showWaiting(const QString& text) override
    {
        if (text.isEmpty()) {
            delete waiting_.data();
            return;
        }
        QWidget* window = windowInFront();
        if (!window)
            return;
        const bool placed = !waiting_ || waiting_->window() != window;
        if (placed) {
            delete waiting_.data();
            waiting_ = new QLabel(window);
            waiting_->setObjectName(QStringLiteral("lblSaveWaiting"));
            waiting_->setWordWrap(true);
            waiting_->setMargin(8);
            waiting_->setFrameShape(QFrame::Box);
            waiting_->setAutoFillBackground(true);
            QPalette palette = waiting_->palette();
            palette.setColor(QPalette::Window, QColor(255, 246, 196));
            palette.setColor(QPalette::WindowText, Qt::black);
            waiting_->setPalette(palette);
        }
        // The keys are read once the save is over, by whatever window then
        // holds the keyboard (the save's message drops those typed before
        // it showed): the clerk is told so, not left to find his typing gone.
        waiting_->setText(text + QStringLiteral("\nWhat you type or click meanwhile is not taken."));
        const int width = std::min(window->width() - 16, 520);
        waiting_->setFixedWidth(std::max(width, 200));
        waiting_->adjustSize();
        waiting_->move((window->width() - waiting_->width()) / 2, window->height() - waiting_->height() - 8);
        waiting_->show();
        waiting_->raise();
        // Painted now and sent to the display at once: no window event runs
        // under the waiting save, nor does anything else send what the
        // program drew. A box answered just before is taken down by the
        // window manager only once its closing reaches the display, and what
        // it covered is then drawn by no one: every window is drawn whole
        // when the notice is placed, again a moment later, and again as the
        // wait tells the notice anew.
        const bool display = sendToDisplay();
        const auto drawWhole = [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    w->repaint();
            sendToDisplay();
            drawnWhole_.start();
        };
        if (placed) {
            drawWhole();
            if (display)
                for (int i = 0; i < 2; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    drawWhole();
                }
        } else if (!drawnWhole_.isValid() || drawnWhole_.elapsed() >= 200) {
            drawWhole();
        }
        waiting_->repaint();
        sendToDisplay();
    }

    // Sends what the program asked of the display server (a window's
    // closing, its drawing) now, where no event loop runs to send it. False
    // where there is no such server (an offscreen run).
    static bool sendToDisplay()
    {
#if QT_CONFIG(xcb)
        if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
            if (xcb_connection_t* connection = x11->connection()) {
                xcb_flush(connection);
                return true;
            }
#endif
        return false;
    }

  protected:
    void errorBox(const QString& text, const QString& details, const QString& title, Icon icon) override
    {
        QMessageBox box(QApplication::activeWindow());
        describe(box, text, icon, title);
        if (!details.isEmpty())
            box.setDetailedText(details);
        box.setStandardButtons(QMessageBox::Ok);
        keepTitleWhole(box);
        runBox(box);
    }

    void errorAside(const QString& text, const QString& details, const QString& title, Icon icon) override
    {
        // Shown and left: no loop of its own runs while it is up, so the
        // click or key already on its way reaches the window it was meant
        // for, and the keyboard stays where the user is typing.
        auto* box = new QMessageBox(QApplication::activeWindow());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setAttribute(Qt::WA_ShowWithoutActivating);
        box->setWindowModality(Qt::NonModal);
        describe(*box, text, icon, title);
        if (!details.isEmpty())
            box->setDetailedText(details);
        box->setStandardButtons(QMessageBox::Ok);
        keepTitleWhole(*box);
        box->show();
    }
};

QtUi& qtUi()
{
    static QtUi instance;
    return instance;
}

UiService* current = nullptr;

} // namespace

// The input clock watches from the application's start, so that the key or
// click that raises a question is known when it is asked.
Q_COREAPP_STARTUP_FUNCTION(installInputClock)

UiService& ui()
{
    return current ? *current : qtUi();
}
void setUi(UiService* service)
{
    current = service;
}

} // namespace talvir::ui
