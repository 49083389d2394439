// The saves' marks at a log-in: what a log-in (and an unlock) runs on them
// once it has taken up the records on the workstation's disk. The fill adds
// the marks of saves that other workstations' programs left.
#include "platform/db/database.h"
#include "scale.h"
#include <QDateTime>

namespace talvir::bench {

namespace {

// The marks of saves other workstations' programs left, killed or cut off
// (their server processes gone): a log-in leaves them, whatever their number.
constexpr qint64 kMarksOfOthers = 10000;

void fill(db::Database&, Native& n)
{
    n.bulk("RADIOLOGY..tbSaveMarks", {"Station", "Mark", "SavedAt", "Workstation", "ServerPid", "ServerStarted"},
           sized(kMarksOfOthers), [](qint64 i, QVariantList& r) {
               r << QStringLiteral("left-%1").arg(i) << QStringLiteral("mark-%1").arg(i)
                 << QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(i)
                 << QStringLiteral("workstation-%1@machine-%1").arg(i % 500) << 900000 + i << 1;
           });
}

std::vector<Operation> operations()
{
    std::vector<Operation> ops;
    // What a log-in (and an unlock) runs on the marks once it has taken up
    // the records on the disk: where no other program runs here, one
    // statement removes what this workstation's ended programs left.
    ops.push_back({"a log-in's clean-up of the marks its workstation's ended programs left", Kind::Poll,
                   [](db::Database& d, int) { d.adoptPendingSaves(); },
                   [](Native& n, int) {
                       if (n.backend() == db::Backend::SQLite) {
                           n.run("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks WHERE Workstation = ?",
                                 {QStringLiteral("this workstation")});
                           return;
                       }
                       n.run("DELETE FROM RADIOLOGY..tbSaveMarks WHERE Workstation = ? AND ServerPid > 0 AND "
                             "ServerStarted <> 0 AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_stat_activity a WHERE "
                             "a.pid = ServerPid AND (a.backend_start IS NULL OR "
                             "(extract(epoch FROM a.backend_start) * 1000000)::bigint = ServerStarted)) AND Station "
                             "NOT IN (?)",
                             {QStringLiteral("this workstation"), QStringLiteral("this connection")});
                   }});
    return ops;
}

} // namespace

Topic saveMarksTopic()
{
    return {"savemarks", fill, 1, operations()};
}

} // namespace talvir::bench
