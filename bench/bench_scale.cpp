// The ten-year scale benchmark: fills a department of ten years (kept in a
// cache folder between runs) and times every operation the program runs on
// it against the bare statement on a native connection. Run by hand through
// bench/scale.sh; see bench/README.md.
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/base/heap.h"
#include "platform/db/migrations.h"
#include "scale/scale.h"
#include "server/bootstrap.h"
#include "suite/currentuser.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <future>
#include <optional>

using namespace talvir;
using namespace talvir::bench;

namespace {

void say(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// Raised when the layer makes the same schema steps differently (the
// dialects' type words), so that cached fills are made again.
constexpr int kLayerSchema = 3;

// A fill is reused while the topics' fills are the same. Schema steps added
// since it was made are applied to it when it is opened (an index or a column
// costs seconds; filling anew costs tens of minutes and a second copy on disk).
QString fillKey()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(QByteArray::number(kLayerSchema));
    for (const auto& t : topics())
        h.addData(QStringLiteral("%1/%2;").arg(t.name).arg(t.version).toUtf8());
    if (tinyFill())
        h.addData("tiny");
    return QString::fromLatin1(h.result().toHex().left(12));
}

// What a fill holds, in fill order: the layer's schema, then each topic's
// name and version. Kept in the fill itself, so that a fill whose topics
// begin the current list can take the topics added since.
QStringList fillContents()
{
    QStringList contents = {QStringLiteral("layer/%1").arg(kLayerSchema)};
    for (const auto& t : topics())
        contents << QStringLiteral("%1/%2").arg(t.name).arg(t.version);
    return contents;
}

QStringList keptContents(db::Database& d)
{
    if (!d.tableExists(QStringLiteral("RADIOLOGY..tbBenchFillTopics")))
        return {};
    QStringList contents;
    for (const auto& row : d.query("SELECT Topic FROM RADIOLOGY..tbBenchFillTopics ORDER BY Seq"))
        contents << row.at(0).toString();
    return contents;
}

// Fills the topics from `first` on, then records what the fill holds.
void fillTopics(db::Database& d, const db::ConnectionConfig& config, size_t first)
{
    QElapsedTimer clock;
    clock.start();
    auto native = Native::open(config);
    // A fill from the start makes the tables' indexes after their rows. A
    // kept fill that takes new topics keeps its indexes: remade, those of its
    // large tables would cost more than the new topics' rows.
    // The admissions keep theirs: the fill gives each day's admissions
    // their dates by ranges of their numbers.
    const bool fresh = first == 0;
    if (fresh)
        native->beginFill({QStringLiteral("PATIENT_DATA..tbPatient")});
    for (size_t i = first; i < topics().size(); ++i) {
        QElapsedTimer topic;
        topic.start();
        topics()[i].fill(d, *native);
        say(QStringLiteral("filled %1 (%2 of %3) in %4 s")
                .arg(topics()[i].name)
                .arg(i + 1)
                .arg(topics().size())
                .arg(topic.elapsed() / 1000.0, 0, 'f', 1));
    }
    // As the server's autovacuum leaves a department's tables: planned from
    // statistics, and index-only reads that need no visit to the table.
    QElapsedTimer finish;
    finish.start();
    if (fresh)
        native->endFill();
    else if (config.backend == db::Backend::PostgreSQL)
        native->exec(QStringLiteral("VACUUM ANALYZE"));
    say(QStringLiteral("made the indexes and the statistics in %1 s").arg(finish.elapsed() / 1000.0, 0, 'f', 1));
    if (!d.tableExists(QStringLiteral("RADIOLOGY..tbBenchFillTopics")))
        d.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..tbBenchFillTopics (Seq INTEGER, Topic TEXT)"));
    db::Transaction tx(d);
    d.exec("DELETE FROM RADIOLOGY..tbBenchFillTopics");
    const QStringList contents = fillContents();
    for (int i = 0; i < contents.size(); ++i)
        d.exec("INSERT INTO RADIOLOGY..tbBenchFillTopics (Seq, Topic) VALUES (?, ?)", {i, contents[i]});
    tx.commit();
    say(QStringLiteral("filled in %1 s").arg(clock.elapsed() / 1000.0, 0, 'f', 1));
}

void fillDepartment(db::Database& d, const db::ConnectionConfig& config)
{
    db::migrate(d);
    server::createDemoDepartment(d, {1000});
    fillTopics(d, config, 0);
}

// The number of topics a kept fill holds when they begin the current list
// (and it holds fewer), or 0.
size_t extendable(db::Database& d)
{
    const QStringList kept = keptContents(d);
    const QStringList now = fillContents();
    if (kept.size() < 2 || kept.size() >= now.size() || now.mid(0, kept.size()) != kept)
        return 0;
    return static_cast<size_t>(kept.size() - 1);
}

// Applies the schema steps a kept fill lacks; then, as autovacuum leaves a
// department's tables some time after an upgrade, the server plans from fresh
// statistics and a table a step rewrote is read from its indexes alone again. Answers false when the
// fill holds a step this program makes differently (a step renumbered on
// another branch): that fill must be made anew.
bool bringUpToDate(const db::ConnectionConfig& c)
{
    auto d = db::Database::open(c);
    d->actAsSystem(); // the fill is the department's own work
    QHash<QString, QString> applied;
    for (const auto& row : d->query("SELECT DatabaseName, Version, Description FROM RADIOLOGY..tbSchemaMigrations"))
        applied.insert(row.at(0).toString().toUpper() + u'/' + row.at(1).toString(), row.at(2).toString());
    int missing = 0;
    for (const auto& m : db::Migrations::all()) {
        const auto it = applied.constFind(m.database.toUpper() + u'/' + QString::number(m.version));
        if (it == applied.constEnd())
            ++missing;
        else if (*it != m.description)
            return false;
    }
    if (missing > 0)
        say(QStringLiteral("applying %1 new schema steps to the kept fill ...").arg(missing));
    // As the program starts: the steps, and on SQLite the statistics where
    // the file has none.
    db::migrate(*d);
    if (missing > 0 && c.backend == db::Backend::PostgreSQL)
        Native::open(c)->exec(QStringLiteral("VACUUM ANALYZE"));
    return true;
}

// A fill under the current key that holds fewer topics (a run that was
// stopped while it added them) takes the rest.
void extendInPlace(const db::ConnectionConfig& c)
{
    auto d = db::Database::open(c);
    d->actAsSystem(); // the fill is the department's own work
    if (const size_t held = extendable(*d); held > 0) {
        say(QStringLiteral("adding %1 topics to the fill ...").arg(topics().size() - held));
        fillTopics(*d, c, held);
    }
}

// The benchmark's request saves (X-ray requests, made at today's date) add
// open requests to the kept fill at every run; tens of thousands of them
// would make the section's open-request lists measure the benchmark's own
// leftovers rather than a department. Every run therefore starts from the
// fill: the open requests dated after its ten years, their X-ray rows and
// their charge lines, and the charge lines of the bare saves, are removed
// first, each table's by their keys (the requests' numbers read once, then
// each table's rows of those numbers through its key's index): the charge
// lines' date and slip conditions in one statement read the whole index of
// the charge lines by section and day, 5,000,000 entries, 6 to 11 s a run.
// On PostgreSQL the removed rows stay in the tables' pages and indexes as
// dead rows until a vacuum: after some fifty runs the request table held
// 395,933 of them, and an index scan of the cancellation picker read 1,516
// pages for 286 rows (83-150 ms where the fill gives 5-7). A department
// never removes open requests by the thousand, and autovacuum keeps up with
// what it does remove; the fill's three tables are given thresholds that let
// the server's autovacuum take up a run's removals in the background as it
// would a department's, instead of a vacuum and analysis of the three
// tables in every run (20-30 s on the ten-year fill, most of it the
// analysis's sample of their pages). SQLite removes rows at once and reuses
// their pages.
void removeEarlierRunsRequests(const db::ConnectionConfig& c)
{
    const QVariant after = QStringLiteral("2026-01-01 00:00:00");
    auto d = db::Database::open(c);
    d->actAsSystem(); // the fill is the department's own work
    if (c.backend == db::Backend::PostgreSQL) {
        auto native = Native::open(c);
        for (const char* table : {"radiology.tbxrrequest", "radiology.tbradiocharge", "radiology.tbradiologyrequests"})
            native->exec(QStringLiteral("ALTER TABLE %1 SET (autovacuum_vacuum_scale_factor = 0,"
                                        " autovacuum_vacuum_threshold = 1000)")
                             .arg(QLatin1String(table)));
    }
    QElapsedTimer clock;
    clock.start();
    db::Transaction tx(*d);
    QVariantList open;
    for (const db::Row& row :
         d->query("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE RequestDate >= ? AND Status = 'X'", {after}))
        open << row.at(0);
    int removedRows = 0;
    // A few hundred numbers a statement, each bound.
    constexpr qsizetype kKeysPerStatement = 500;
    for (qsizetype first = 0; first < open.size(); first += kKeysPerStatement) {
        const QVariantList keys = open.mid(first, kKeysPerStatement);
        const QString marks = QStringList(keys.size(), QStringLiteral("?")).join(QStringLiteral(", "));
        removedRows += d->exec(QStringLiteral("DELETE FROM RADIOLOGY..tbXRRequest WHERE RequestNum IN (%1)"
                                              " AND RequestDate >= ?")
                                   .arg(marks),
                               keys + QVariantList{after});
        removedRows += d->exec(QStringLiteral("DELETE FROM RADIOLOGY..tbRadioCharge WHERE RequestNum IN (%1)"
                                              " AND ChargeDate >= ?")
                                   .arg(marks),
                               keys + QVariantList{after});
        removedRows += d->exec(QStringLiteral("DELETE FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum IN (%1)")
                                   .arg(marks),
                               keys);
    }
    // The bare saves' charge lines, by their slip.
    removedRows += d->exec("DELETE FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'CBENCH' AND ChargeDate >= ?", {after});
    tx.commit();
    if (removedRows > 0)
        say(QStringLiteral("removed %1 open requests that earlier runs saved, %2 rows in all, in %3 s")
                .arg(open.size())
                .arg(removedRows)
                .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
}

// The cached department of this backend, filled first when missing.
db::ConnectionConfig department(db::Backend backend, const QString& cache)
{
    const QString key = fillKey();
    db::ConnectionConfig c;
    c.backend = backend;
    if (backend == db::Backend::SQLite) {
        QDir dir(cache + QStringLiteral("/sqlite-") + key);
        c.dataDir = dir.path();
        if (QFile::exists(dir.filePath(QStringLiteral("filled"))) && bringUpToDate(c)) {
            extendInPlace(c);
            return c;
        }
        dir.removeRecursively();
        // A kept fill of fewer topics takes the topics added since, under
        // the new key: minutes instead of a fill from the start.
        for (const QString& other : QDir(cache).entryList({QStringLiteral("sqlite-*")}, QDir::Dirs)) {
            db::ConnectionConfig kept = c;
            kept.dataDir = cache + u'/' + other;
            if (!QFile::exists(kept.dataDir + QStringLiteral("/filled")))
                continue;
            size_t held = 0;
            {
                auto d = db::Database::open(kept);
                d->actAsSystem(); // the fill is the department's own work
                held = extendable(*d);
            }
            if (held == 0 || !bringUpToDate(kept))
                continue;
            // Renamed whole (a run stopped while it adds the topics finds
            // the fill under the new key and adds them again).
            say(QStringLiteral("adding %1 topics to the kept fill %2 ...").arg(topics().size() - held).arg(other));
            if (!QDir().rename(kept.dataDir, dir.path()))
                break;
            extendInPlace(c);
            return c;
        }
        QDir().mkpath(dir.path());
        {
            auto d = db::Database::open(c);
            d->actAsSystem(); // the fill is the department's own work
            fillDepartment(*d, c);
            // Marked before the connection closes: closing folds the
            // write-ahead log of the fill into the file, which takes a while,
            // and a run stopped then must not lose a finished fill.
            QFile marker(dir.filePath(QStringLiteral("filled")));
            marker.open(QIODevice::WriteOnly);
        }
        return c;
    }
    c.host = qEnvironmentVariable("TALVIR_BENCH_PG_HOST");
    c.port = qEnvironmentVariableIntValue("TALVIR_BENCH_PG_PORT");
    c.user = qEnvironmentVariable("TALVIR_BENCH_PG_USER");
    c.database = QStringLiteral("postgres");
    // A copy of a fill under a name of its own (CREATE DATABASE ... TEMPLATE)
    // lets a branch with schema steps of its own run beside the kept fill.
    const QString name = qEnvironmentVariableIsSet("TALVIR_BENCH_PG_DATABASE")
                             ? qEnvironmentVariable("TALVIR_BENCH_PG_DATABASE")
                             : QStringLiteral("talvir_bench_") + key;
    auto server = db::Database::open(c);
    c.database = name;
    if (server->scalar("SELECT count(*) FROM pg_catalog.pg_database WHERE datname = ?", {name}).toInt() > 0) {
        auto d = db::Database::open(c);
        d->actAsSystem(); // the fill is the department's own work
        const bool filled = d->tableExists(QStringLiteral("RADIOLOGY..tbBenchFilled"));
        d.reset();
        if (filled && bringUpToDate(c)) {
            extendInPlace(c);
            return c;
        }
    }
    server->ddl(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name));
    // A kept fill of fewer topics takes the topics added since, renamed to
    // the new key (not for a copy named by hand).
    if (!qEnvironmentVariableIsSet("TALVIR_BENCH_PG_DATABASE")) {
        for (const db::Row& row : server->query("SELECT datname FROM pg_catalog.pg_database"
                                                " WHERE left(datname, 13) = 'talvir_bench_' ORDER BY datname")) {
            db::ConnectionConfig kept = c;
            kept.database = row.at(0).toString();
            size_t held = 0;
            {
                auto d = db::Database::open(kept);
                d->actAsSystem(); // the fill is the department's own work
                held = d->tableExists(QStringLiteral("RADIOLOGY..tbBenchFilled")) ? extendable(*d) : 0;
            }
            if (held == 0 || !bringUpToDate(kept))
                continue;
            say(QStringLiteral("adding %1 topics to the kept fill %2 ...").arg(topics().size() - held).arg(kept.database));
            server->ddl(QStringLiteral("ALTER DATABASE \"%1\" RENAME TO \"%2\"").arg(kept.database, name));
            extendInPlace(c);
            return c;
        }
    }
    server->ddl(QStringLiteral("CREATE DATABASE \"%1\"").arg(name));
    auto d = db::Database::open(c);
    d->actAsSystem(); // the fill is the department's own work
    fillDepartment(*d, c);
    d->ddl(QStringLiteral("CREATE TABLE RADIOLOGY..tbBenchFilled (At DATETIME)"));
    return c;
}

// The session of a workstation after its log-in, as the program's log-in
// sets it up: the demo administrator logged in through the log-in component
// (the user's own connection, acting as that user), the log-in row written,
// the sections' revenue ids read. The operations run on that connection and
// name its user as the screens do: the procedures judge every right and
// every user a save names as at a workstation.
class LoggedIn {
  public:
    explicit LoggedIn(const db::ConnectionConfig& c)
    {
        suite::setConnectionConfig(c);
        auto user = std::make_shared<suite::clsCurrentUser>();
        user->PasswordDeptCode = QStringLiteral("IMG");
        user->OpenConnection();
        if (const QString refused = user->tryLogIn(QStringLiteral("admin"), QStringLiteral("demo")); !refused.isEmpty())
            throw db::DbError(QStringLiteral("The benchmark's log-in was refused: ") + refused);
        user->setConnected(true);
        auto& s = session();
        s.gCurrentUser = user;
        db::Database& d = *user->SqlConnection();
        d.setCommandTimeout(120);
        s.gUserCode = user->employeecode();
        s.gLoginEmployeeCode = s.gUserCode;
        const db::Result written = d.call(QStringLiteral("Radiology..SP_Radiology_UserLogin"),
                                          {QString(), s.gUserCode, QStringLiteral("LogIn:"), QString(), QString()});
        if (!written.empty())
            s.gSessionLoginRows.append(written.first().toLongLong(QStringLiteral("logsequence")));
        ModFunc::LoadRevenueCodes(&d);
        s.gFromPendingRequest = QStringLiteral("0");
        s.gSectionKnown = true;
        s.gCancelByRefNum = QStringLiteral("1");
    }
    // The exit closes the session's log-in row.
    ~LoggedIn()
    {
        auto& s = session();
        try {
            for (const qint64 row : s.gSessionLoginRows)
                userDb().call(QStringLiteral("Radiology..SP_Radiology_UserLogin_Update"), {s.gUserCode, row});
        } catch (const db::DbError&) {
        }
        s.gCurrentUser.reset();
    }
    LoggedIn(const LoggedIn&) = delete;
    LoggedIn& operator=(const LoggedIn&) = delete;
    db::Database& db() { return userDb(); }
};

struct Figures {
    double median = 0;
    double p95 = 0;
};

Figures figures(std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    const auto at = [&ms](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    return {at(0.5), at(0.95)};
}

QString goal(Kind kind, const Figures& program, double ratio)
{
    switch (kind) {
    case Kind::List:
    case Kind::Poll:
        return program.p95 < 50 ? QStringLiteral("ok") : QStringLiteral("MISSED (p95 < 50 ms)");
    case Kind::Save:
        return program.p95 < 20 ? QStringLiteral("ok") : QStringLiteral("MISSED (p95 < 20 ms)");
    case Kind::LookUp:
    case Kind::YearReport:
        return ratio <= 2 ? QStringLiteral("ok") : QStringLiteral("MISSED (within 2x)");
    case Kind::Report:
        if (program.p95 >= 500)
            return QStringLiteral("MISSED (p95 < 500 ms)");
        return ratio <= 2 ? QStringLiteral("ok") : QStringLiteral("MISSED (within 2x)");
    case Kind::StartUp:
        return program.p95 < 1000 ? QStringLiteral("ok") : QStringLiteral("MISSED (p95 < 1 s)");
    }
    return {};
}

// Answers the operations that failed (each with its error): a run with
// any fails.
// A part of the topics, "k/n": the k-th of every n in fill order (every
// topic when empty), so that the check can run them in pieces and a topic
// added later falls in one of them.
struct Part {
    int k = 1, n = 1;
    bool holds(size_t topic) const { return static_cast<int>(topic % n) == k - 1; }
};

QStringList timeOperations(const db::ConnectionConfig& c, int runs, const QString& only, const QStringList& topicNames,
                           Part part)
{
    LoggedIn session(c);
    db::Database* d = &session.db();
    auto native = Native::open(c);
    QStringList failed;
    const QString backend = c.backend == db::Backend::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    std::printf("| backend | operation | kind | median ms | p95 ms | bare median | bare p95 | ratio | goal |\n");
    std::printf("|---|---|---|---:|---:|---:|---:|---:|---|\n");
    for (size_t index = 0; index < topics().size(); ++index) {
        const Topic& t = topics()[index];
        if ((!topicNames.isEmpty() && !topicNames.contains(t.name)) || !part.holds(index))
            continue;
        bool entered = false;
        for (const auto& op : t.operations) {
            if (!only.isEmpty() && !op.name.contains(only, Qt::CaseInsensitive))
                continue;
            try {
                if (!entered && t.before)
                    t.before(*d, *native);
                entered = true;
                for (int i = 0; i < 5; ++i) { // warm the caches and the prepared statements
                    if (op.untimed)
                        op.untimed(*d, -1 - i);
                    op.program(*d, -1 - i);
                    op.native(*native, -1 - i);
                }
                std::vector<double> layer, bare;
                QElapsedTimer clock;
                // Whichever side reads a new key first pays its cold pages: reads
                // take turns at going first, so neither side always pays. Saves
                // keep their order (the bare save follows the program's on a key).
                const bool takeTurns = op.kind != Kind::Save;
                const auto timeProgram = [&](int i) {
                    if (op.untimed)
                        op.untimed(*d, i);
                    clock.start();
                    op.program(*d, i);
                    layer.push_back(clock.nsecsElapsed() / 1e6);
                };
                const auto timeBare = [&](int i) {
                    clock.start();
                    op.native(*native, i);
                    bare.push_back(clock.nsecsElapsed() / 1e6);
                };
                for (int i = 0; i < runs; ++i) {
                    if (takeTurns && i % 2 == 1) {
                        timeBare(i);
                        timeProgram(i);
                    } else {
                        timeProgram(i);
                        timeBare(i);
                    }
                }
                const Figures p = figures(layer);
                const Figures b = figures(bare);
                const double ratio = b.median > 0 ? p.median / b.median : 0;
                std::printf("| %s | %s | %s | %.3f | %.3f | %.3f | %.3f | %.1f | %s |\n", qPrintable(backend),
                            qPrintable(op.name), kindName(op.kind), p.median, p.p95, b.median, b.p95, ratio,
                            qPrintable(goal(op.kind, p, ratio)));
            } catch (const std::exception& e) {
                const QString error = QString::fromUtf8(e.what()).simplified();
                failed << QStringLiteral("%1 (%2): %3").arg(op.name, t.name, error);
                std::printf("| %s | %s | %s | | | | | | FAILED: %s |\n", qPrintable(backend), qPrintable(op.name),
                            kindName(op.kind), qPrintable(error));
            }
            std::fflush(stdout);
        }
        try {
            if (entered && t.after)
                t.after(*d, *native);
        } catch (const std::exception& e) {
            failed << QStringLiteral("the topic %1 taken back: %2").arg(t.name, QString::fromUtf8(e.what()));
        }
    }
    return failed;
}

// One workstation of the concurrency run: saves one after another for the
// given time; prints how long each took (its wait included) as one line.
// One at a time: each save inside a transaction that takes the writer lock
// whole, as every save did before row-locked saves ran beside each other.
// At a pace (seconds, 0 for none): one save every `pace` seconds at most, as
// a clerk saves; each workstation starts at a moment of the first period
// drawn from its number, as clerks do not save in step (some do at once).
// A paced workstation is one in use all day: its first save, which
// prepares its statements and reads its pages for the first time (hundreds
// of milliseconds, a twelfth of a minute's saves), is made before the clock
// starts and not counted.
int worker(const db::ConnectionConfig& c, const QStringList& saves, double seconds, bool oneAtATime, double pace,
           int number)
{
    LoggedIn session(c);
    db::Database* d = &session.db();
    std::vector<const Operation*> ops;
    for (const auto& t : topics())
        for (const auto& op : t.operations)
            if (saves.contains(op.name))
                ops.push_back(&op);
    if (ops.empty()) {
        say(QStringLiteral("No save is named %1.").arg(saves.join(QStringLiteral(", "))));
        return 1;
    }
    std::vector<double> ms;
    int failures = 0;
    QString lastError;
    if (pace > 0) {
        try {
            if (ops.front()->untimed)
                ops.front()->untimed(*d, -1);
            ops.front()->program(*d, -1);
        } catch (const std::exception& e) {
            ++failures;
            lastError = QString::fromUtf8(e.what());
        }
    }
    QElapsedTimer total, clock;
    total.start();
    const double firstMs = pace > 0 ? QRandomGenerator(quint32(number) + 1).bounded(pace * 1000) : 0;
    for (int i = 0;; ++i) {
        if (pace > 0) {
            const double due = firstMs + i * pace * 1000;
            if (due >= seconds * 1000)
                break;
            if (const double wait = due - total.nsecsElapsed() / 1e6; wait > 0)
                QThread::usleep(static_cast<unsigned long>(wait * 1000));
        } else if (total.elapsed() >= seconds * 1000) {
            break;
        }
        try {
            const Operation& op = *ops[i % ops.size()];
            // Each workstation its own patients, as a department's clerks
            // are: with the same run of keys every workstation saved the
            // same patient at the same moment.
            const int key = i + number * 7919;
            if (op.untimed)
                op.untimed(*d, key);
            clock.start();
            if (oneAtATime) {
                db::Transaction whole(*d, db::Writers::OneAtATime);
                op.program(*d, key);
                whole.commit();
            } else {
                op.program(*d, key);
            }
            ms.push_back(clock.nsecsElapsed() / 1e6);
        } catch (const std::exception& e) {
            ++failures;
            lastError = QString::fromUtf8(e.what());
        }
    }
    QStringList list;
    for (double v : ms)
        list << QString::number(v, 'f', 3);
    std::printf("%s %d %s\n", qPrintable(list.join(u',')), failures, qPrintable(lastError.simplified()));
    return 0;
}

bool oneAdmissionRun = false;

// Billing beside the workstations (`--bill-every`): one bill every `every`
// seconds on the admission the in-patient save charges first (all of them
// with `--one-admission`), each its update of the admission's row in a
// transaction of its own; what each update waited.
struct Bills {
    std::vector<double> waitsMs;
    int failures = 0;
    QString lastError;
};

Bills billBeside(const db::ConnectionConfig& c, double seconds, double every)
{
    Bills b;
    db::ConnectionConfig own = c;
    own.administrative = true;
    own.lockWaitMs = 600000;
    auto d = db::Database::open(own);
    const QString admission = inPatientSaveAdmission(0);
    QElapsedTimer total, clock;
    total.start();
    while (total.elapsed() + every * 1000 < seconds * 1000) {
        QThread::usleep(static_cast<unsigned long>(every * 1e6));
        // Billing's own transaction, not the department's: no writer lock.
        QSqlQuery q(d->qt());
        const auto failed = [&] {
            ++b.failures;
            b.lastError = q.lastError().text();
            q.exec(QStringLiteral("ROLLBACK"));
        };
        if (!q.exec(QStringLiteral("BEGIN"))) {
            failed();
            continue;
        }
        q.prepare(QStringLiteral("UPDATE patient_data.tbpatient SET latecharges = latecharges WHERE idnum = ?"));
        q.addBindValue(admission);
        clock.start();
        if (!q.exec()) {
            failed();
            continue;
        }
        b.waitsMs.push_back(clock.nsecsElapsed() / 1e6);
        if (!q.exec(QStringLiteral("COMMIT")))
            failed();
    }
    return b;
}

// Answers whether every save of every workstation (and every bill) was made.
bool concurrency(const db::ConnectionConfig& c, const QStringList& args, const QStringList& saves, int workstations,
                 double seconds, bool oneAtATime, double pace, double billEvery)
{
    std::optional<std::future<Bills>> bills;
    if (billEvery > 0)
        bills = std::async(std::launch::async, [&] { return billBeside(c, seconds, billEvery); });
    std::vector<std::unique_ptr<QProcess>> children;
    for (int w = 0; w < workstations; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 args + QStringList{"--worker", QString::number(w)});
        children.push_back(std::move(p));
    }
    std::vector<double> all;
    int failures = 0;
    QString lastError;
    for (auto& p : children) {
        if (!p->waitForFinished(static_cast<int>(seconds * 1000) + 120000) || p->exitStatus() != QProcess::NormalExit ||
            p->exitCode() != 0) {
            ++failures;
            lastError = QStringLiteral("a workstation's process ended without its figures");
        }
        const QString out = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        const QStringList parts = out.split(u' ');
        for (const QString& v : parts.value(0).split(u',', Qt::SkipEmptyParts))
            all.push_back(v.toDouble());
        failures += parts.value(1).toInt();
        if (parts.size() > 2)
            lastError = parts.mid(2).join(u' ');
        const QString err = QString::fromUtf8(p->readAllStandardError()).trimmed();
        if (!err.isEmpty())
            say(err);
    }
    const Figures f = figures(all);
    std::vector<double> sorted = all;
    std::sort(sorted.begin(), sorted.end());
    std::printf(
        "| %s | %d workstations%s%s | %s | %.0f saves/s | median %.2f ms | p95 %.2f ms | max %.1f ms | %d failed%s |\n",
        c.backend == db::Backend::SQLite ? "SQLite" : "PostgreSQL", workstations, oneAtATime ? ", one at a time" : "",
        pace > 0 ? qPrintable(QStringLiteral(", one save every %1 s each after a first one").arg(pace)) : "",
        qPrintable(saves.join(QStringLiteral(" + "))), all.size() / seconds, f.median, f.p95,
        sorted.empty() ? 0.0 : sorted.back(), failures,
        lastError.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + lastError + u')'));
    if (bills) {
        const Bills b = bills->get();
        std::vector<double> waits = b.waitsMs;
        std::sort(waits.begin(), waits.end());
        const Figures w = figures(b.waitsMs);
        std::printf("| %s | billing, one bill every %.1f s%s | %zu bills | median wait %.2f ms | max wait %.1f ms | %d "
                    "failed%s |\n",
                    c.backend == db::Backend::SQLite ? "SQLite" : "PostgreSQL", billEvery,
                    oneAdmissionRun ? " on the workstations' one admission" : " on the first save's admission",
                    waits.size(), w.median, waits.empty() ? 0.0 : waits.back(), b.failures,
                    b.lastError.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + b.lastError.simplified() + u')'));
        failures += b.failures;
    }
    return failures == 0;
}

} // namespace

int main(int argc, char** argv)
{
    heap::keepFreedMemory(); // as the program runs
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Times the program's operations on a ten-year department."));
    cli.addHelpOption();
    cli.addOption({"backend", "sqlite or postgresql (then TALVIR_BENCH_PG_HOST, _PORT, _USER).", "name", "sqlite"});
    cli.addOption(
        {"cache", "Folder of the kept fills.", "folder", QDir::homePath() + QStringLiteral("/.cache/talvir-bench")});
    cli.addOption({"runs", "Runs per operation.", "n", "200"});
    cli.addOption({"only", "Only operations whose name contains this.", "text"});
    cli.addOption({"topics", "Only the operations of these topics, separated by commas.", "names"});
    cli.addOption({"workstations", "Concurrency run: this many processes saving at once.", "n"});
    cli.addOption({"seconds", "Length of a concurrency run.", "s", "10"});
    cli.addOption({"saves", "Saves of a concurrency run, separated by commas (or semicolons).", "names",
                   "login row,charge-slip number"});
    cli.addOption({"one-at-a-time", "Concurrency run: every save takes the writer lock whole."});
    cli.addOption({"pace", "Concurrency run: each workstation saves once every this many seconds at most.", "s", "0"});
    cli.addOption({"one-admission", "Concurrency run: every in-patient save charges one admission."});
    cli.addOption({"bill-every",
                   "Concurrency run: billing writes the in-patient save's admission every this many "
                   "seconds beside the workstations, and its waits are shown.",
                   "s", "0"});
    cli.addOption({"part", "Only the k-th of every n topics in fill order (k/n).", "k/n", "1/1"});
    cli.addOption({"fill-only", "Make (or bring up to date) the fill and time nothing."});
    cli.addOption({"worker", "(internal) one workstation of a concurrency run, by its number.", "n"});
    cli.process(app);

    server::registerAll();
    const db::Backend backend =
        cli.value("backend").startsWith(QLatin1String("p")) ? db::Backend::PostgreSQL : db::Backend::SQLite;
    try {
        const db::ConnectionConfig c = department(backend, cli.value("cache"));
        // Names holding a comma are separated by semicolons.
        const QString names = cli.value("saves");
        const QStringList saves = names.split(names.contains(u';') ? u';' : u',');
        oneAdmissionRun = cli.isSet("one-admission");
        saveOnOneAdmission(oneAdmissionRun);
        if (cli.isSet("worker"))
            return worker(c, saves, cli.value("seconds").toDouble(), cli.isSet("one-at-a-time"),
                          cli.value("pace").toDouble(), cli.value("worker").toInt());
        if (cli.isSet("fill-only"))
            return 0;
        removeEarlierRunsRequests(c);
        if (cli.isSet("workstations")) {
            QStringList args = app.arguments().mid(1);
            return concurrency(c, args, saves, cli.value("workstations").toInt(), cli.value("seconds").toDouble(),
                               cli.isSet("one-at-a-time"), cli.value("pace").toDouble(),
                               cli.value("bill-every").toDouble())
                       ? 0
                       : 1;
        }
        const QStringList kn = cli.value("part").split(u'/');
        Part part;
        if (kn.size() == 2)
            part = {kn[0].toInt(), kn[1].toInt()};
        if (part.n < 1 || part.k < 1 || part.k > part.n) {
            say(QStringLiteral("--part takes k/n with 1 <= k <= n, not %1.").arg(cli.value("part")));
            return 1;
        }
        const QStringList failed = timeOperations(c, cli.value("runs").toInt(), cli.value("only"),
                                                  cli.value("topics").split(u',', Qt::SkipEmptyParts), part);
        if (!failed.isEmpty()) {
            say(QStringLiteral("%1 operations failed:").arg(failed.size()));
            for (const QString& f : failed)
                say(QStringLiteral("  ") + f);
            return 1;
        }
    } catch (const std::exception& e) {
        say(QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
