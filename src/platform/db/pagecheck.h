#pragma once
#include "platform/db/database.h"
#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>

namespace talvir::db {

// The full check of the department's pages (Dialect::checkPages): true when
// every page was read and found sound, false when `stop` ended it first.
bool checkPages(const ConnectionConfig& config, const std::atomic<bool>* stop = nullptr);

// The full check of the department's pages in a thread of its own, so that
// the workstation works on meanwhile. `verdict` runs in the thread of
// `context` once every page was read: with no error when the pages are
// sound, else with the DamagedDatabaseError naming the file (or the DbError
// that kept the check from running). The context outlives this object.
class BackgroundPageCheck {
  public:
    BackgroundPageCheck(const ConnectionConfig& config, QObject* context,
                        std::function<void(std::exception_ptr error)> verdict);
    // An unfinished check stops, without a verdict.
    ~BackgroundPageCheck();
    BackgroundPageCheck(const BackgroundPageCheck&) = delete;
    BackgroundPageCheck& operator=(const BackgroundPageCheck&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace talvir::db
