#pragma once
#include "platform/db/database.h"
#include <QString>
#include <memory>

namespace talvir::server {

// Registers the schema steps and the stored procedures of every hospital
// database. Safe to call more than once.
void registerAll();

struct DemoOptions {
    // Key-derivation rounds of the demo users' password hashes; tests use
    // few. 0: the hashes computed beforehand, with defaultPasswordIterations.
    int passwordIterations = 0;
    // Fill the spell-check dictionary from the word list beside the program.
    bool dictionary = true;
};

// Fills a freshly migrated database with a department a person can try at
// once: hospital, sections, setup, exams, doctors, users, patients, requests.
void createDemoDepartment(db::Database& db, const DemoOptions& options = {});

// True when this database holds the demo department.
bool isDemoDatabase(db::Database& db);

// The module's own reference data, which every department starts with and
// the demo builds on: the seven sections with their revenue ids, request
// tables and department codes (each section's exams, supplies and the four
// doctors' fees), the radiology sections of the rights editor, the rights
// catalogue, and a setup row per section holding what the setup editor shows
// for a section without one, with the regular hours 07:00 to 19:00.
void createReferenceData(db::Database& db);
// Every active right of the catalogue as a rights text ("|1|2|...").
QString everyRight(db::Database& db);
// The departments the sections belong to, each once.
QList<int> departmentsOfSections();

// A real department's start: its hospital row, the reference data and its
// first administrator, holding every right and working in every department
// of the sections, who then creates the users (talvir-server-setup
// --add-user) and gives them rights. No demo row.
struct NewDepartment {
    QString hospital, address;
    QString adminLogin, adminPassword;
    // The workstation given every access (the one that creates a department
    // of its own); empty for none.
    QString workstation;
};
// True when the department holds neither an account nor a hospital row.
bool isUnusedDepartment(db::Database& db);
// Fills an unused department, in one transaction; the password is kept only
// as its salted hash.
void createEmptyDepartment(db::Database& db, const NewDepartment& department, int passwordIterations);

enum class DemoWhen {
    Never,
    NewDatabase, // a database that holds no table yet
    NewOrUnused, // also one whose tables hold neither a hospital row nor an account
};

// Checks every hospital database, creates or upgrades the tables and loads
// the demo department when asked, all in one transaction under the writer
// lock; a department already up to date is only read, without it. True when the demo
// was loaded. Throws db::DamagedDatabaseError for an empty or damaged file
// (or schema), db::DbError for anything else; nothing is changed then.
bool prepareDepartment(db::Database& db, DemoWhen demo);

// Throws db::RightsRefusedError, whose advice says that the department's
// owner runs the set-up tool first, where the department's tables on a
// server are not up to date and this connection's login is not their owner,
// who alone may bring them up to date.
void checkOwnerUpgrades(db::Database& db);

// Opens the workstation's database, creating it on first use (SQLite) and
// bringing its schema up to date; loads the demo department into a new
// installation, or into one that nobody can log into yet (with
// demoOnFirstUse). Throws as prepareDepartment does, or db::DbError naming
// the file or server that cannot be opened. The connection it answers is the
// department's upkeep's (ConnectionConfig::administrative), not a clerk's.
std::unique_ptr<db::Database> openDepartment(const db::ConnectionConfig& config, bool demoOnFirstUse = true);

} // namespace talvir::server
