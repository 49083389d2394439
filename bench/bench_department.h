#pragma once
// A migrated, empty department database in a temporary folder, filled by each
// benchmark with the rows it measures against.
#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/bootstrap.h"
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace talvir::bench {

struct EmptyDepartment {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> db;

    EmptyDepartment()
    {
        server::registerAll();
        db::ConnectionConfig c;
        c.dataDir = dir.path();
        db = db::Database::open(c);
        db::migrate(*db);
    }
};

// One department of each size, filled once and kept for the run.
template <class Department> Department& cachedDepartment(int rows)
{
    static std::map<int, std::unique_ptr<Department>> cache;
    auto& d = cache[rows];
    if (!d)
        d = std::make_unique<Department>(rows);
    return *d;
}

} // namespace talvir::bench
