#pragma once
// A migrated, empty department database in a temporary folder, filled by each
// benchmark with the rows it measures against.
#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/bootstrap.h"
#include <QTemporaryDir>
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

} // namespace talvir::bench
