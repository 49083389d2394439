/*
 * Passes each event to Qt's own dispatch and catches what a handler throws, so that the exception
 * does not travel on into the event loop. A caught error is counted and described by receiver and
 * event, then logged and shown. The display's nested event loop delivers its events through the
 * same notify, so a flag sends a second error to the log alone.
 */
#include "platform/ui/lastguard.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"
#include "platform/ui/ui.h"
#include <QEvent>
#include <QMetaEnum>
#include <atomic>
#include <stdexcept>

namespace talvir::ui {

namespace {

std::atomic<int> caughtSoFar{0};

const QString kSentence = QStringLiteral("Something failed that the screen did not handle: your last step may not "
                                         "have been finished. The program goes on; check what you did last and "
                                         "do it again where needed.");

// The handler's receiver and event, for the log: where the error was met.
QString whereMet(QObject* receiver, QEvent* event)
{
    // valueToKey gives null for a type without a name, which leaves this string empty: an event of
    // type 1001 is then told by its number, "1001".
    const QString type = QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type()));
    QString where = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QStringLiteral("(none)");
    if (receiver && !receiver->objectName().isEmpty())
        where += u' ' + receiver->objectName();
    return QStringLiteral("Met by %1 handling the event %2.")
        .arg(where, type.isEmpty() ? QString::number(int(event->type())) : type);
}

} // namespace

// Runs before QApplication's constructor because this base stands first in GuardedApplication's
// base list; the order of the two bases must stay.
detail::WritesFailPastTheFileLimit::WritesFailPastTheFileLimit()
{
    paths::failWritesPastTheFileLimit();
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

int GuardedApplication::caught()
{
    return caughtSoFar.load();
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        escaped(receiver, event, &e);
    } catch (...) {
        escaped(receiver, event, nullptr);
    }
    // The event whose handler threw is reported to Qt as not handled.
    return false;
}

void GuardedApplication::escaped(QObject* receiver, QEvent* event, const std::exception* error)
{
    ++caughtSoFar;
    const QString where = whereMet(receiver, event);
    // The display runs an event loop of its own: what escapes meanwhile is
    // logged, never shown over it.
    if (showing_) {
        log::append(kSentence, where + u'\n' + (error ? QString::fromUtf8(error->what()) : QString()));
        return;
    }
    // Cleared after the catch, so a display that throws does not leave later errors logged only.
    showing_ = true;
    try {
        log::append(QStringLiteral("An error reached the program's last guard."), where);
        if (error)
            ui().showError(kSentence, *error);
        else
            ui().showError(kSentence, QStringLiteral("An exception of an unknown kind."));
    } catch (...) {
        // The display itself failed: the log has it.
    }
    showing_ = false;
}

} // namespace talvir::ui
