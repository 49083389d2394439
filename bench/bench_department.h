#pragma once
// A migrated, empty department database in a temporary folder, filled by each
// benchmark with the rows it measures against.
#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/bootstrap.h"
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <vector>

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

// What closes the departments kept for the run (see KeptDepartments).
inline std::vector<std::function<void()>>& departmentClosers()
{
    static std::vector<std::function<void()>> closers;
    return closers;
}

// One department of each size, filled once and kept for the run.
template <class Department> Department& cachedDepartment(int rows)
{
    static std::map<int, std::unique_ptr<Department>> cache;
    if (cache.empty())
        departmentClosers().push_back([] { cache.clear(); });
    auto& d = cache[rows];
    if (!d)
        d = std::make_unique<Department>(rows);
    return *d;
}

// Closes the kept departments as it goes out of scope. Made right after the
// application object, so that their connections close while it and Qt's
// registry of connections still stand: left to the program's exit, they
// closed after both, and the close crashed in Qt's SQL driver.
struct KeptDepartments {
    KeptDepartments() = default;
    KeptDepartments(const KeptDepartments&) = delete;
    KeptDepartments& operator=(const KeptDepartments&) = delete;
    ~KeptDepartments()
    {
        for (const auto& close : departmentClosers())
            close();
    }
};

} // namespace talvir::bench
