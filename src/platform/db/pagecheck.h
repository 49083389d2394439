#pragma once
#include "platform/db/database.h"
#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace talvir::db {

// A stop asked of the page check from another thread. SQLite's check walks
// the file's b-trees without calling back between pages, so a flag it looks
// at is not enough: while its statement runs the check names how that
// statement is interrupted, and stop() does it.
class StopRequest {
  public:
    // Asks the check to stop: interrupts the statement that runs and
    // returns when the check has given its reader back (at once when none
    // runs).
    void stop();
    bool stopped() const { return stopped_.load(); }
    // Whether a statement that stop() interrupts runs.
    bool interruptible() const;
    // How the running statement is interrupted; empty once it ended (before
    // its connection closes, so that stop() never touches a closed one).
    void setInterrupt(std::function<void()> interrupt);

  private:
    std::atomic<bool> stopped_{false};
    mutable std::mutex mutex_;
    std::function<void()> interrupt_;
};

// The full check of the department's pages (Dialect::checkPages): Sound when
// every page was read and found sound, Stopped when `stop` ended it first
// (no verdict then: the next start checks again).
PagesChecked checkPages(const ConnectionConfig& config, StopRequest* stop = nullptr);

// The full check of the department's pages in a thread of its own, so that
// the workstation works on meanwhile. `verdict` runs in the thread of
// `context` once every page was read: with no error when the pages are
// sound, else with the DamagedDatabaseError naming the file (or the DbError
// that kept the check from running). The context outlives this object.
class BackgroundPageCheck {
  public:
    BackgroundPageCheck(const ConnectionConfig& config, QObject* context,
                        std::function<void(std::exception_ptr error)> verdict);
    // An unfinished check stops at once (a program closed during it ends
    // without waiting for it), without a verdict.
    ~BackgroundPageCheck();
    BackgroundPageCheck(const BackgroundPageCheck&) = delete;
    BackgroundPageCheck& operator=(const BackgroundPageCheck&) = delete;

  private:
    StopRequest stop_;
    std::thread thread_;
};

} // namespace talvir::db
