#include "platform/db/pagecheck.h"
#include <QMetaObject>
#include <chrono>
#include <thread>

namespace talvir::db {

void StopRequest::stop()
{
    stopped_ = true;
    // An interrupt that comes between the check's last look at the flag and
    // the start of its statement is forgotten as the statement starts, so
    // the statement is interrupted again until the check gives its reader
    // back: a stop never waits for a whole check.
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (!interrupt_)
                return;
            interrupt_();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool StopRequest::interruptible() const
{
    std::lock_guard lock(mutex_);
    return bool(interrupt_);
}

void StopRequest::setInterrupt(std::function<void()> interrupt)
{
    std::lock_guard lock(mutex_);
    interrupt_ = std::move(interrupt);
}

PagesChecked checkPages(const ConnectionConfig& config, StopRequest* stop)
{
    return makeDialect(config.backend)->checkPages(config, stop);
}

BackgroundPageCheck::BackgroundPageCheck(const ConnectionConfig& config, QObject* context,
                                         std::function<void(std::exception_ptr error)> verdict)
{
    thread_ = std::thread([this, config, context, verdict = std::move(verdict)] {
        std::exception_ptr error;
        try {
            if (checkPages(config, &stop_) == PagesChecked::Stopped)
                return;
        } catch (...) {
            error = std::current_exception();
        }
        // Delivered by the context's event loop; dropped if the context is gone by then.
        QMetaObject::invokeMethod(
            context, [verdict, error] { verdict(error); }, Qt::QueuedConnection);
    });
}

BackgroundPageCheck::~BackgroundPageCheck()
{
    stop_.stop();
    if (thread_.joinable())
        thread_.join();
}

} // namespace talvir::db
