#include "platform/db/pagecheck.h"
#include <QMetaObject>

namespace talvir::db {

bool checkPages(const ConnectionConfig& config, const std::atomic<bool>* stop)
{
    return makeDialect(config.backend)->checkPages(config, stop);
}

BackgroundPageCheck::BackgroundPageCheck(const ConnectionConfig& config, QObject* context,
                                         std::function<void(std::exception_ptr error)> verdict)
{
    thread_ = std::thread([this, config, context, verdict = std::move(verdict)] {
        std::exception_ptr error;
        try {
            if (!checkPages(config, &stop_))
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
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

} // namespace talvir::db
