// The saves' marks at a log-in: what a log-in (and an unlock) runs on them
// once it has taken up the records on the workstation's disk. The fill adds
// rows of the marks that other workstations' programs left, kept younger than
// their horizon; the runs of the first operation find as many past it.
#include "platform/db/database.h"
#include "platform/db/savekeeper.h"
#include "platform/db/saveoutcome.h"
#include "scale.h"
#include <QDateTime>

namespace talvir::bench {

namespace {

// The marks other workstations' programs left (killed, cut off, saves in
// doubt and what was told of them): a log-in leaves them while they are
// younger than the horizon, whatever their number.
constexpr qint64 kYoungMarks = 10000;
constexpr qint64 kOldMarks = 10000;

// The removal past the horizon as the program runs it (the cut-off counted
// and kept with it), for the bare connection: made once the department is
// open.
std::pair<QString, QVariantList>& removal()
{
    static std::pair<QString, QVariantList> statement;
    return statement;
}

// The look that comes first: whether anything is past the horizon.
std::pair<QString, QVariantList>& anythingPast()
{
    static std::pair<QString, QVariantList> statement;
    return statement;
}

void fill(db::Database&, Native& n)
{
    n.bulk("RADIOLOGY..tbSaveMarks", {"Station", "Mark", "SavedAt", "Workstation", "ServerPid", "ServerStarted"},
           sized(kYoungMarks), [](qint64 i, QVariantList& r) {
               r << QStringLiteral("left-%1").arg(i) << QStringLiteral("mark-%1").arg(i)
                 << QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(i)
                 << QStringLiteral("workstation-%1@machine-%1").arg(i % 500) << 900000 + i << 1;
           });
}

// The fill's rows dated within the horizon of the run's day (the fill is
// kept from run to run), and none past it.
void before(db::Database& d, Native& n)
{
    if (n.backend() != db::Backend::PostgreSQL)
        return;
    n.run("UPDATE RADIOLOGY..tbSaveMarks SET SavedAt = LOCALTIMESTAMP(0) - (ServerPid % 25) * INTERVAL '1 day' "
          "WHERE Station LIKE 'left-%'");
    removal() = db::marksRemoval(d);
    anythingPast() = db::marksToRemove(d);
    n.run(removal().first, removal().second);
    // The statistics of a department's young marks: none older than the
    // cut-off (the plan a removal meets every day).
    n.exec("ANALYZE radiology.tbsavemarks");
}

// Rows past the horizon, as many as a department's programs leave in a
// month or more (killed, cut off, saves in doubt long told), as the first
// log-in after an upgrade or a long pause finds them. Made before each of
// the program's runs, so that each removes them all; the bare statement,
// run before them or after the program's, finds none.
void pastTheHorizon(db::Database& d, int i)
{
    if (d.backend() != db::Backend::PostgreSQL)
        return;
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbSaveMarks (Station, Mark, SavedAt, Workstation, ServerPid, "
                          "ServerStarted) SELECT 'old-' || CAST(? AS TEXT) || '-' || g, 'mark', LOCALTIMESTAMP(0) - "
                          "(31 + g % 60) * INTERVAL '1 day', 'a workstation', 900000 + g, 1 "
                          "FROM generate_series(1, CAST(? AS INTEGER)) g"),
           {i, sized(kOldMarks)});
}

std::vector<Operation> operations()
{
    // What a log-in (and an unlock) runs on the marks once it has taken up
    // the records on the disk: a look on the marks' day, and where anything
    // is past the horizon one statement that removes it, whoever else runs.
    const auto native = [](bool removing) {
        return [removing](Native& n, int) {
            if (n.backend() == db::Backend::SQLite) {
                n.run("SELECT COUNT(*) FROM RADIOLOGY..tbSaveMarks WHERE SavedAt < ?",
                      {QDateTime::currentDateTime().addDays(-db::kSaveMarksKeptDays)});
                return;
            }
            n.run(anythingPast().first, anythingPast().second);
            if (removing)
                n.run(removal().first, removal().second);
        };
    };
    std::vector<Operation> ops;
    ops.push_back({"a log-in's removal of 10,000 marks past their horizon among 10,000 younger", Kind::Poll,
                   [](db::Database& d, int) { d.adoptPendingSaves(); }, native(true), pastTheHorizon});
    ops.push_back({"a log-in's look at the marks, none past their horizon, 10,000 younger", Kind::Poll,
                   [](db::Database& d, int) { d.adoptPendingSaves(); }, native(false)});
    return ops;
}

} // namespace

Topic saveMarksTopic()
{
    return {"savemarks", fill, 1, operations(), before};
}

} // namespace talvir::bench
