#pragma once
#include "platform/db/database.h"
#include <QString>
#include <memory>

namespace talvir::server {

// Registers the schema steps and the stored procedures of every hospital
// database. Safe to call more than once.
void registerAll();

struct DemoOptions {
    // Key-derivation rounds of the demo users' password hashes; tests use few.
    int passwordIterations = 120000;
    // Fill the spell-check dictionary from the word list beside the program.
    bool dictionary = true;
};

// Fills a freshly migrated database with a department a person can try at
// once: hospital, sections, setup, exams, doctors, users, patients, requests.
void createDemoDepartment(db::Database& db, const DemoOptions& options = {});

// True when this database holds the demo department.
bool isDemoDatabase(db::Database& db);

// Opens the workstation's database, creating it on first use (SQLite) and
// bringing its schema up to date; loads the demo department into a new,
// empty installation. Throws db::DbError with a message naming the file.
std::unique_ptr<db::Database> openDepartment(const db::ConnectionConfig& config, bool demoOnFirstUse = true);

} // namespace talvir::server
