#pragma once
#include "support/waiting.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace talvir::test {

// Now on the clock the window system stamps input events with (milliseconds
// of the monotonic clock), as a key typed now would carry it.
inline qint64 inputClockNow()
{
    return QDeadlineTimer::current().deadline();
}

// Delivers a key press and its release to `w` as QTest::keyClick does,
// stamped with the time it was typed (`typedAt`, on inputClockNow's clock),
// as the window system stamps the keys it reads.
inline void keyClickTypedAt(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text,
                            qint64 typedAt)
{
    QPointer<QWidget> to(w);
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        if (!to)
            return;
        QKeyEvent e(type, key, modifiers, text);
        e.setTimestamp(quint64(typedAt));
        QSpontaneKeyEvent::setSpontaneous(&e);
        if (type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(to, ulong(typedAt), key, modifiers, text))
            continue;
        qApp->notify(to, &e);
    }
}

// A person typing on without looking at the screen. Every key is queued at
// once, each due a few milliseconds after the one before, and the event loop
// turns between them; a key goes to whatever holds the keyboard when it comes
// (the modal window up, else the focused box), as the window system delivers
// it. A step may be an action instead (a click). A step that opens a modal
// window does not hold up the steps queued after it: they come while it is up.
// When no window is active (a modal one just closed), the window manager
// gives the keyboard back to `window`, the one typed into. Each key carries
// the time it was typed, as the window system stamps it, whenever the
// program reads it.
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
                stroke(QTest::asciiToKey(c.toLatin1()), Qt::NoModifier, QString(c));
        return *this;
    }
    TypingAhead& key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const char ascii = QTest::keyToAscii(k);
        return stroke(k, modifiers, ascii ? QString(QChar::fromLatin1(ascii)) : QString());
    }
    TypingAhead& then(std::function<void()> act)
    {
        push([act = std::move(act)](qint64) { act(); });
        return *this;
    }
    // The typist stops `ms` before typing on: the steps after this come, and
    // are stamped, that much later.
    TypingAhead& pause(int ms)
    {
        pausedMs_ += ms;
        return *this;
    }
    // The program is busy from here: it reads the steps after this one
    // `ms` later than they come (counted from when it reads this one),
    // though they were typed at the same pace, each stamped with its time.
    TypingAhead& readLate(int ms)
    {
        lateAfter_.push_back({steps_.size(), ms});
        push([](qint64) {});
        return *this;
    }

    // Takes the steps, `gapMs` apart; false when they were not all taken
    // within `limitMs` (the modal windows still up are then closed).
    bool run(int gapMs = 5, int limitMs = kLoadedMachineMs)
    {
        auto taken = std::make_shared<size_t>(0);
        const qint64 typingStarts = inputClockNow();
        schedule(0, gapMs, typingStarts, taken);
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
    // When step `i` is typed, in milliseconds from the first: `gapMs` after
    // the one before, and the pauses before it.
    qint64 typedAfter(size_t i, int gapMs) const { return qint64(i) * gapMs + pausedBefore_[i]; }

    // Queues the steps from `first` on (up to the next late reading), due
    // from now on as far apart as they were typed, each stamped with when it
    // was typed.
    void schedule(size_t first, int gapMs, qint64 typingStarts, const std::shared_ptr<size_t>& taken)
    {
        for (size_t i = first; i < steps_.size(); ++i) {
            const auto late =
                std::find_if(lateAfter_.begin(), lateAfter_.end(), [i](const auto& l) { return l.first == i; });
            const int delay = late != lateAfter_.end() ? late->second : -1;
            QTimer::singleShot(int(typedAfter(i, gapMs) - typedAfter(first, gapMs)), qApp,
                               [this, i, gapMs, typingStarts, taken, delay, gone = gone_] {
                                   if (*gone)
                                       return;
                                   steps_[i](typingStarts + typedAfter(i, gapMs));
                                   ++*taken;
                                   if (delay >= 0)
                                       QTimer::singleShot(delay, qApp, [this, i, gapMs, typingStarts, taken, gone] {
                                           if (!*gone)
                                               schedule(i + 1, gapMs, typingStarts, taken);
                                       });
                               });
            if (delay >= 0)
                return;
        }
    }

    TypingAhead& stroke(Qt::Key k, Qt::KeyboardModifiers modifiers, const QString& text)
    {
        push([this, k, modifiers, text](qint64 typedAt) {
            if (QWidget* w = keyboard())
                keyClickTypedAt(w, k, modifiers, text, typedAt);
        });
        return *this;
    }

    void push(std::function<void(qint64)> step)
    {
        steps_.push_back(std::move(step));
        pausedBefore_.push_back(pausedMs_);
    }

    QPointer<QWidget> window_;
    std::shared_ptr<bool> gone_ = std::make_shared<bool>(false);
    // Each step is handed the time it was typed.
    std::vector<std::function<void(qint64)>> steps_;
    // The typist's pauses before each step, all told, and so far.
    std::vector<int> pausedBefore_;
    int pausedMs_ = 0;
    // Steps after which the program reads the rest late, and by how much.
    std::vector<std::pair<size_t, int>> lateAfter_;
};

} // namespace talvir::test
