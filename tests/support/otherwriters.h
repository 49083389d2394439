#pragma once
#include "platform/db/database.h"
#include "platform/ui/scriptedui.h"
#include <QDeadlineTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace talvir::test {

// Another system's connection to the department (billing, the cashier): not
// a clerk's, whose transaction the server ends after a few seconds idle, but
// one whose write may stay open while a test looks at what waits for it.
inline std::unique_ptr<db::Database> otherSystemConnection(const db::Database& d)
{
    db::ConnectionConfig config = d.config();
    config.administrative = true;
    return db::Database::open(config);
}

// A writer of another system's rows called as a test's own set-up or
// probe, in a transaction of its own that declares those rows taken (none is
// held by another meanwhile), as the layer asks of every transaction.
inline db::Result callTakingOthersFirst(db::Database& d, const QString& name, const QVariantList& args)
{
    db::RowsFirst others;
    others.tables = db::otherSystemsTables();
    db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::Recoverable, others);
    db::Result r = d.call(name, args);
    tx.commit();
    return r;
}

// A clerk's connection acting as `actor`, whose save waits for another
// system longer than any test holds a row, so that what a test sees never
// turns on how fast the machine is.
inline std::unique_ptr<db::Database> patientClerkConnection(const db::Database& d, const QString& actor)
{
    db::ConnectionConfig config = d.config();
    config.lockWaitMs = 600000;
    auto own = db::Database::open(config);
    own->setActingUser(actor);
    return own;
}

// Statements of this database queued in the server for a lock another
// transaction holds, for at least `forMs` (a save's statement waiting
// there, where it should have been told that it waits and let go).
inline int statementsQueuedInTheServer(QSqlQuery& q, int forMs = 0)
{
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid"
                               " WHERE NOT l.granted AND a.datname = current_database()"
                               " AND l.waitstart <= clock_timestamp() - make_interval(secs => %1)")
                    .arg(forMs / 1000.0)) ||
        !q.next())
        return -1;
    return q.value(0).toInt();
}

// The test server's log from now on (it lies beside the server's socket):
// the lines of one process that tell an error, which a save told in words
// never leaves.
class ServerLogFromNow {
  public:
    explicit ServerLogFromNow(const db::ConnectionConfig& c) : log_(c.host + QStringLiteral("/server.log"))
    {
        if (log_.open(QIODevice::ReadOnly))
            log_.seek(log_.size());
    }
    bool available() const { return log_.isOpen(); }
    QString name() const { return log_.fileName(); }
    QStringList errorsOf(const QString& pid)
    {
        QStringList errors;
        for (const QByteArray& l : log_.readAll().split('\n'))
            if (l.contains(QByteArray("[") + pid.toLatin1() + "]") && l.contains("ERROR:"))
                errors << QString::fromUtf8(l);
        return errors;
    }

  private:
    QFile log_;
};

// A save beside another system's transaction: what it was told and what
// came of it.
struct BesideAHold {
    QString words;        // the first notice the save was given while it waited
    bool queued = false;  // one of its statements queued in the server for a row
    QString saveFailed;   // the save's failure; empty where it went through
    QString meanwhileFailed;
    QString holderFailed; // the other system's later writes or its commit
};

// The other system begins and runs `holds`' first statement; the save runs
// on a clerk's connection of its own acting as `actor` (its wait observer
// set); once it waits (told so, or found queued in the server for two
// seconds, or through without waiting), `meanwhile` runs (its failure's text, empty where it went
// through), then the other system's remaining statements and its commit, and
// the save is waited for.
inline BesideAHold saveBesideAHold(const db::Database& d, const QString& actor, const QStringList& holds,
                                   const std::function<void(db::Database&)>& save,
                                   const std::function<QString()>& meanwhile = {})
{
    BesideAHold out;
    auto other = otherSystemConnection(d);
    QSqlQuery h(other->qt());
    if (!h.exec(QStringLiteral("BEGIN")) || !h.exec(holds.value(0))) {
        out.holderFailed = h.lastError().text();
        return out;
    }
    std::mutex m;
    std::atomic<bool> through{false};
    std::thread saving([&] {
        auto own = patientClerkConnection(d, actor);
        own->setWaitObserver([&](const QString& waitingFor) {
            std::lock_guard lock(m);
            if (out.words.isEmpty())
                out.words = waitingFor;
        });
        try {
            save(*own);
        } catch (const std::exception& ex) {
            out.saveFailed = QString::fromUtf8(ex.what());
        }
        through = true;
    });
    auto look = otherSystemConnection(d);
    QSqlQuery w(look->qt());
    QDeadlineTimer deadline(60000);
    for (;;) {
        {
            std::lock_guard lock(m);
            if (!out.words.isEmpty() || through)
                break;
        }
        if (statementsQueuedInTheServer(w) > 0)
            out.queued = true;
        if (deadline.hasExpired() || statementsQueuedInTheServer(w, 2000) > 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (meanwhile)
        out.meanwhileFailed = meanwhile();
    for (qsizetype i = 1; i < holds.size() && out.holderFailed.isEmpty(); ++i)
        if (!h.exec(holds[i]))
            out.holderFailed = h.lastError().text();
    if (out.holderFailed.isEmpty() && !h.exec(QStringLiteral("COMMIT")))
        out.holderFailed = h.lastError().text();
    if (!out.holderFailed.isEmpty())
        h.exec(QStringLiteral("ROLLBACK"));
    saving.join();
    return out;
}

// The first notice of a waiting save the program shows, while it stands.
class FirstWaitShown {
  public:
    explicit FirstWaitShown(ui::ScriptedUi& ui) : ui_(ui)
    {
        ui_.watchWaiting([this](const QString& text) {
            std::lock_guard lock(m_);
            if (text_.isEmpty())
                text_ = text;
        });
    }
    ~FirstWaitShown() { ui_.watchWaiting({}); }
    FirstWaitShown(const FirstWaitShown&) = delete;
    FirstWaitShown& operator=(const FirstWaitShown&) = delete;
    QString text() const
    {
        std::lock_guard lock(m_);
        return text_;
    }
    bool shown() const { return !text().isEmpty(); }

  private:
    ui::ScriptedUi& ui_;
    mutable std::mutex m_;
    QString text_;
};

// Another system's transaction on a thread of its own, for a save that runs
// on the test's own thread (a form's): it begins and runs `holds`' first
// statement before the constructor returns; once `waiting()` holds (the form
// told the clerk it waits), or a statement has waited in the server's queue
// past its deadlock check, or done() is called, it runs the remaining
// statements and commits. finish() waits for it.
class HeldByAnotherSystem {
  public:
    HeldByAnotherSystem(const db::Database& d, const QStringList& holds, std::function<bool()> waiting)
        : own_(otherSystemConnection(d)), look_(otherSystemConnection(d))
    {
        std::promise<void> begun;
        thread_ = std::thread([this, holds, waiting = std::move(waiting), &begun] {
            QSqlQuery q(own_->qt()), w(look_->qt());
            if (!q.exec(QStringLiteral("BEGIN")) || !q.exec(holds.value(0))) {
                failed = q.lastError().text();
                begun.set_value();
                return;
            }
            begun.set_value();
            QDeadlineTimer deadline(60000);
            while (!waiting() && !done_ && !deadline.hasExpired()) {
                if (statementsQueuedInTheServer(w) > 0)
                    queued = true;
                if (statementsQueuedInTheServer(w, 1200) > 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            for (qsizetype i = 1; i < holds.size() && failed.isEmpty(); ++i)
                if (!q.exec(holds[i]))
                    failed = q.lastError().text();
            if (failed.isEmpty() && !q.exec(QStringLiteral("COMMIT")))
                failed = q.lastError().text();
            if (!failed.isEmpty())
                q.exec(QStringLiteral("ROLLBACK"));
        });
        begun.get_future().wait();
    }
    ~HeldByAnotherSystem() { finish(); }
    HeldByAnotherSystem(const HeldByAnotherSystem&) = delete;
    HeldByAnotherSystem& operator=(const HeldByAnotherSystem&) = delete;
    // The save is through: the other system goes on, and is waited for.
    void finish()
    {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
    }

    QString failed;            // its failure (its writes or its commit); empty where it committed
    std::atomic<bool> queued{false}; // a statement queued in the server for a row it held

  private:
    std::unique_ptr<db::Database> own_, look_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace talvir::test
