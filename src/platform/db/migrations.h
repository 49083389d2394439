#pragma once
#include "platform/db/dberror.h"
#include <QString>
#include <functional>
#include <vector>

namespace talvir::db {

class Database;

// One versioned step of one hospital database's schema. Steps run in order
// of version, each in its own transaction, and are recorded so that each
// runs once.
struct Migration {
    QString database; // "RADIOLOGY", "PATIENT_DATA", ...
    int version = 0;
    QString description;
    std::function<void(Database&)> apply;
};

class Migrations {
  public:
    static void add(Migration migration);
    static std::vector<Migration> all(); // sorted by database, then version
    static int latest(const QString& database);
    // Forgets a step (tests that register steps of their own).
    static void remove(const QString& database, int version);
};

// A department brought up to date by a newer program than this one: this
// program cannot use it, and the department needs no step from it. Said in
// its advice first: the version the department is at, and that this
// workstation needs the newer program.
class NewerDepartmentError : public DbError {
  public:
    NewerDepartmentError(const QString& database, int version, int known);
    QString advice() const override;

  private:
    QString database_;
    int version_;
    int known_;
};

// Brings every database up to the latest version. Throws DbError when a step
// fails (the step leaves nothing behind), NewerDepartmentError when a
// database was written by a newer program.
void migrate(Database& db);

// The version a database is at; 0 when none was applied.
int appliedVersion(Database& db, const QString& database);

// True when every step this program knows is recorded here: migrate() has
// nothing to write. Reads only. Throws NewerDepartmentError where a database
// holds a step this program does not know: no program of this version may
// use it, whoever logs in.
bool isUpToDate(Database& db);

// True when no migration was ever applied here: a new installation.
bool isEmptyInstallation(Database& db);

// Checks every hospital database before anything is written: a new
// installation holds no table anywhere; an existing one holds tables in the
// storage (file, schema) of every database it has a schema version of.
// Answers whether the installation is new; throws DamagedDatabaseError naming
// the file or schema that is empty where tables should be, or that holds
// tables where the record of the schema versions is missing.
bool checkInstallation(Database& db);

} // namespace talvir::db
