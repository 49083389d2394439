#pragma once
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace talvir::test {

// A person typing on without looking at the screen. Every key is queued at
// once, each due a few milliseconds after the one before, and the event loop
// turns between them; a key goes to whatever holds the keyboard when it comes
// (the modal window up, else the focused box), as the window system delivers
// it. A step may be an action instead (a click). A step that opens a modal
// window does not hold up the steps queued after it: they come while it is up.
// When no window is active (a modal one just closed), the window manager
// gives the keyboard back to `window`, the one typed into.
class TypingAhead {
  public:
    explicit TypingAhead(QWidget* window = nullptr) : window_(window) {}
    // Steps still queued when the typist is gone (a run that was late) are dropped.
    ~TypingAhead() { *gone_ = true; }

    // Each character a key: letters and digits as typed, '\n' Enter.
    TypingAhead& type(const QString& keys)
    {
        for (QChar c : keys)
            if (c == u'\n')
                key(Qt::Key_Return);
            else
                steps_.push_back([this, c] {
                    if (QWidget* w = keyboard())
                        QTest::keyClick(w, c.toLatin1());
                });
        return *this;
    }
    TypingAhead& key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        steps_.push_back([this, k, modifiers] {
            if (QWidget* w = keyboard())
                QTest::keyClick(w, k, modifiers);
        });
        return *this;
    }
    TypingAhead& then(std::function<void()> act)
    {
        steps_.push_back(std::move(act));
        return *this;
    }

    // Takes the steps, `gapMs` apart; false when they were not all taken
    // within `limitMs` (the modal windows still up are then closed).
    bool run(int gapMs = 5, int limitMs = 20000)
    {
        auto taken = std::make_shared<size_t>(0);
        for (size_t i = 0; i < steps_.size(); ++i)
            QTimer::singleShot(int(i) * gapMs, qApp, [step = steps_[i], taken, gone = gone_] {
                if (*gone)
                    return;
                step();
                ++*taken;
            });
        QElapsedTimer clock;
        clock.start();
        bool late = false;
        // The deadline is a timer too, so that it comes within a modal window's loop.
        QTimer deadline;
        deadline.setInterval(50);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            if (clock.elapsed() < limitMs)
                return;
            late = true;
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->done(0);
        });
        deadline.start();
        while (*taken < steps_.size() && !late)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !late;
    }

    // What takes a key now: the modal window's focused control, else the
    // focused control of the program.
    QWidget* keyboard() const
    {
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal->focusWidget() ? modal->focusWidget() : modal;
        if (!QApplication::activeWindow() && window_ && window_->isVisible())
            QApplication::setActiveWindow(window_);
        return QApplication::focusWidget();
    }

  private:
    QPointer<QWidget> window_;
    std::shared_ptr<bool> gone_ = std::make_shared<bool>(false);
    std::vector<std::function<void()>> steps_;
};

} // namespace talvir::test
