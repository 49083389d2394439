#pragma once
#include "platform/db/database.h"
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace talvir::test {

// The backend this test process runs on: TALVIR_TEST_BACKEND, "sqlite" (the
// default) or "postgresql". CTest runs the database and procedure tests once
// on each.
db::Backend testBackend();

// The test server's connection (TALVIR_TEST_PG_HOST, _PORT, _USER) to one of
// its databases; ./test starts a throwaway cluster and sets them.
db::ConnectionConfig testServerConfig(const QString& database);

// A database of one test's own on the selected backend, removed with it: a
// temporary data folder on SQLite, a new database on the test server on
// PostgreSQL (PostgreSQL selected without a test server is an error, not a
// skipped test). A migrated one is copied from a template that is migrated
// once per set of registered migrations and per content of the code that
// fills templates (its digest, made at build): a template database on the server,
// a template file on SQLite, kept for the whole run in TALVIR_TEST_TEMPLATES
// (./test sets it) or else for the test process. That keeps each test's
// start fast.
class TestDatabase {
  public:
    enum class Content { Empty, Migrated };
    explicit TestDatabase(Content content = Content::Empty);
    // A copy of the template that `fill` made from a migrated database (see
    // resetFromTemplate).
    TestDatabase(const QString& key, const std::function<void(db::Database&)>& fill);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const db::ConnectionConfig& config() const { return config_; }
    std::unique_ptr<db::Database> open() const { return db::Database::open(config_); }

    // A database kept until the test program ends.
    static db::ConnectionConfig forTheRun(Content content = Content::Empty);

    // Starts this database afresh as a copy of a template that `fill` made
    // from a migrated database, the same connection settings kept. `key`
    // names everything the fill's rows depend on (the clock, the
    // environment): one template is made per key, per set of migrations and
    // per content of the code that fills it.
    // Every connection to this database must be closed first.
    void resetFromTemplate(const QString& key, const std::function<void(db::Database&)>& fill);

  private:
    void create(bool empty, const QString& key, const std::function<void(db::Database&)>& fill);

    std::unique_ptr<QTemporaryDir> dir_;
    QString serverDatabase_;
    db::ConnectionConfig config_;
};

} // namespace talvir::test
