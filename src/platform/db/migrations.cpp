/*
 * Keeps the process's list of schema steps and brings a department's databases up to it, with a
 * row in RADIOLOGY..tbSchemaMigrations for each applied step. Steps have to be registered before
 * versions are compared: a database recorded above its highest registered step is taken for a
 * newer program's and refused. The checks judge a department by that record and by which databases
 * hold tables, while migrate creates the record where it is missing and applies what it lacks. A
 * mutex guards the list between threads; workstations share the record, so migrate reads it again
 * inside its transaction.
 */
#include "platform/db/migrations.h"
#include "platform/db/upkeep.h"
#include "platform/db/database.h"
#include <QHash>
#include <QSet>
#include <algorithm>
#include <mutex>

namespace talvir::db {

namespace {
std::mutex mutex;
// Call it with the mutex held, and copy what is needed before letting go. The list is built at
// first use, so it exists even for a step added during static initialisation.
std::vector<Migration>& registry()
{
    static std::vector<Migration> v;
    return v;
}

// The layer's own tables: the record of applied steps and the counters.
void bootstrap(Database& db)
{
    db.dialect().prepareDatabase(db);
    // This one table stands for both: they are created in one transaction, so where it exists
    // tbCounters was created too. Looking before the transaction spares an ordinary start the
    // write lock.
    if (!db.tableExists(QStringLiteral("RADIOLOGY..tbSchemaMigrations"))) {
        Transaction tx(db);
        // Another workstation starting at the same time may have been first.
        if (db.tableExists(QStringLiteral("RADIOLOGY..tbSchemaMigrations")))
            return;
        db.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..tbSchemaMigrations ("
                              " DatabaseName CITEXT NOT NULL, Version INTEGER NOT NULL,"
                              " Description TEXT, AppliedAt DATETIME,"
                              " PRIMARY KEY (DatabaseName, Version))"));
        db.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..tbCounters ("
                              " CounterName CITEXT NOT NULL PRIMARY KEY, Value BIGINT NOT NULL)"));
        tx.commit();
    }
}
} // namespace

NewerDepartmentError::NewerDepartmentError(const QString& database, int version, int known)
    : DbError(QStringLiteral("The %1 database is at version %2, newer than this program knows (%3).")
                  .arg(database)
                  .arg(version)
                  .arg(known)),
      database_(database), version_(version), known_(known)
{
}

QString NewerDepartmentError::advice() const
{
    // Whatever the login: an older program neither upgrades nor may use it.
    return QStringLiteral("The department's database was brought up to date by a newer version of the program (its "
                          "%1 database is at version %2; this program knows up to %3): this workstation needs that "
                          "newer program. Install it here, as on every workstation of the department, then start it "
                          "again. Nothing was changed.")
        .arg(database_)
        .arg(version_)
        .arg(known_);
}

// The first registration of a database and version wins, whatever the case of the name; a second
// is dropped silently, even with another apply. migrate relies on this: it does not mark steps
// done as it goes, so a duplicate would run twice.
void Migrations::add(Migration migration)
{
    std::lock_guard lock(mutex);
    auto& v = registry();
    for (const auto& m : v)
        if (m.database.compare(migration.database, Qt::CaseInsensitive) == 0 && m.version == migration.version)
            return; // registered already
    v.push_back(std::move(migration));
}

void Migrations::remove(const QString& database, int version)
{
    std::lock_guard lock(mutex);
    auto& v = registry();
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](const Migration& m) {
                               return m.database.compare(database, Qt::CaseInsensitive) == 0 && m.version == version;
                           }),
            v.end());
}

// Returns a sorted copy, so callers can run steps without holding the mutex. Order is by database
// name, then version: a step that needs another database's table finds it only if that database
// sorts earlier or had the table before.
std::vector<Migration> Migrations::all()
{
    std::lock_guard lock(mutex);
    std::vector<Migration> v = registry();
    std::stable_sort(v.begin(), v.end(), [](const Migration& a, const Migration& b) {
        const int c = a.database.compare(b.database, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.version < b.version;
    });
    return v;
}

// Gives 0 for a database without registered steps, so any recorded version from 1 up counts as
// newer than the program. It locks through all(), and the mutex is not recursive: never call it
// with the mutex held.
int Migrations::latest(const QString& database)
{
    int best = 0;
    for (const auto& m : all())
        if (m.database.compare(database, Qt::CaseInsensitive) == 0)
            best = std::max(best, m.version);
    return best;
}

// The highest recorded version, or 0 without a record. It does not prove that the lower steps were
// applied; isUpToDate and migrate look at each step for that.
int appliedVersion(Database& db, const QString& database)
{
    if (!db.tableExists(QStringLiteral("RADIOLOGY..tbSchemaMigrations")))
        return 0;
    return db
        .scalar(QStringLiteral("SELECT COALESCE(MAX(Version), 0) FROM RADIOLOGY..tbSchemaMigrations "
                               "WHERE DatabaseName = ?"),
                {database})
        .toInt();
}

bool isUpToDate(Database& db)
{
    if (!db.tableExists(QStringLiteral("RADIOLOGY..tbSchemaMigrations")))
        return false;
    QSet<QString> done;
    QHash<QString, int> highest;
    for (const auto& r : db.query(QStringLiteral("SELECT DatabaseName, Version FROM RADIOLOGY..tbSchemaMigrations"))) {
        const QString database = r.at(0).toString().toUpper();
        const int version = r.at(1).toInt();
        done.insert(database + u'/' + QString::number(version));
        highest[database] = std::max(highest.value(database), version);
    }
    // An existing but empty record is not up to date, even if no steps are registered.
    if (done.isEmpty())
        return false;
    for (auto it = highest.constBegin(); it != highest.constEnd(); ++it)
        if (it.value() > Migrations::latest(it.key()))
            throw NewerDepartmentError(it.key(), it.value(), Migrations::latest(it.key()));
    const auto steps = Migrations::all();
    // With steps 1, 2 and 3 registered and 1 and 3 recorded, the highest version passes the check
    // above, but the missing 2 makes this false.
    return std::all_of(steps.begin(), steps.end(), [&done](const Migration& step) {
        return done.contains(step.database.toUpper() + u'/' + QString::number(step.version));
    });
}

bool isEmptyInstallation(Database& db)
{
    if (!db.tableExists(QStringLiteral("RADIOLOGY..tbSchemaMigrations")))
        return true;
    return db.scalar(QStringLiteral("SELECT count(*) FROM RADIOLOGY..tbSchemaMigrations")).toInt() == 0;
}

// Tells a fresh installation (true) from one in use (false), and throws where the record and the
// tables contradict each other.
bool checkInstallation(Database& db)
{
    const bool fresh = isEmptyInstallation(db);
    const DatabaseMapping* main = findDatabase(QStringLiteral("RADIOLOGY"));
    for (const auto& m : hospitalDatabases()) {
        const bool holds = db.dialect().holdsTables(db, m);
        const QString where = db.dialect().location(db.config(), m);
        // The main database may hold tables and still be fresh: bootstrap commits its own before
        // the upgrade, so a failed first upgrade leaves them with no step recorded. The address
        // comparison needs findDatabase to point into the list that hospitalDatabases gives.
        if (fresh && holds && &m != main) {
            // Tables of a department without the record of its versions: the
            // main database was emptied or replaced.
            const QString mainWhere = db.dialect().location(db.config(), *main);
            throw DamagedDatabaseError(
                QStringLiteral("%1 holds no record of the schema versions, but %2 holds tables.").arg(mainWhere, where),
                mainWhere);
        }
        if (!fresh && !holds && appliedVersion(db, m.name) > 0)
            throw DamagedDatabaseError(QStringLiteral("%1 holds no tables, but the %2 database is at version %3.")
                                           .arg(where, m.name)
                                           .arg(appliedVersion(db, m.name)),
                                       where);
    }
    return fresh;
}

void migrate(Database& db)
{
    bootstrap(db);
    const auto steps = Migrations::all();
    // Refuse a database written by a newer program before changing anything.
    for (const auto& m : hospitalDatabases()) {
        const int have = appliedVersion(db, m.name);
        const int known = Migrations::latest(m.name);
        if (have > known)
            throw NewerDepartmentError(m.name, have, known);
    }
    // Every step not recorded is applied, in number order: a department
    // upgraded between two landings that numbered their steps out of order
    // holds a higher step without a lower one, and still needs the lower.
    QSet<QString> done;
    const auto readDone = [&db, &done] {
        done.clear();
        for (const auto& r :
             db.query(QStringLiteral("SELECT DatabaseName, Version FROM RADIOLOGY..tbSchemaMigrations")))
            done.insert(r.at(0).toString().toUpper() + u'/' + QString::number(r.at(1).toInt()));
    };
    readDone();
    const auto isDone = [&done](const Migration& step) {
        return done.contains(step.database.toUpper() + u'/' + QString::number(step.version));
    };
    // Taken without the upgrade's transaction, so a start with nothing pending does not wait for
    // the write lock.
    if (std::all_of(steps.begin(), steps.end(), isDone)) {
        db.dialect().gatherStatistics(db, false);
        return;
    }
    // All pending steps succeed together or none stays: a failed upgrade
    // leaves the database exactly as the older program left it.
    const Upkeep upkeep;
    Transaction all(db);
    // Transactions take the write lock: the steps that a workstation which
    // started at the same time applied first are seen here, read once for
    // all of them rather than asked step by step.
    readDone();
    for (const auto& step : steps) {
        if (isDone(step))
            continue;
        const QString key = step.database.toUpper();
        try {
            // Step and record row go in together, so neither stands without the other. This commit
            // is not final: if step 4 succeeds and step 5 fails, the outer transaction undoes
            // both.
            Transaction tx(db);
            step.apply(db);
            db.exec(QStringLiteral(
                        "INSERT INTO RADIOLOGY..tbSchemaMigrations (DatabaseName, Version, Description, AppliedAt) "
                        "VALUES (?, ?, ?, ?)"),
                    {key, step.version, step.description, db.serverNow()});
            tx.commit();
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("Upgrading the %1 database to version %2 (%3) failed: %4")
                              .arg(key)
                              .arg(step.version)
                              .arg(step.description, e.message()));
        }
    }
    all.commit();
    // Reached also when the second reading found every step already applied by another
    // workstation; the flag is true then too.
    db.dialect().gatherStatistics(db, true);
}

} // namespace talvir::db
