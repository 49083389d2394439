#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"
#include "server/setupwrite.h"

// The setup row's fields that only the setup editor reads, who saved it and
// when; the background picture; the turnaround-time targets of the exams.

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

void radiologySetup(Database& d)
{
    for (const char* column : {"Bonzi FLAG DEFAULT 0", "MERLIN FLAG DEFAULT 0", "PAcs FLAG", "FileNoSetup FLAG",
                               "Signature FLAG DEFAULT 0", "UnifiedSections FLAG DEFAULT 0", "ChargeSlipSetup TEXT",
                               "UpdatedBy CITEXT", "UpdatedDate DATETIME"})
        d.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..tbRadioSetup ADD COLUMN %1").arg(QLatin1String(column)));
    // One picture for the whole installation; its row exists from the start,
    // so that storing a picture only ever replaces it.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadBG (BGKey INTEGER NOT NULL PRIMARY KEY CHECK (BGKey = 1), BGImage BLOB)");
    d.exec("INSERT INTO RADIOLOGY..tbRadBG (BGKey) VALUES (1)");
}

void radiologyTurnaround(Database& d)
{
    // The target time of an exam's result, complicated (In) and uncomplicated
    // (Out), per section.
    d.ddl("CREATE TABLE RADIOLOGY..tbBuildTAT ("
          " itemid CITEXT NOT NULL, revenueid CITEXT NOT NULL, InHours INTEGER, InMinutes INTEGER,"
          " OutHours INTEGER, OutMinutes INTEGER, Status TEXT, UpdatedBy CITEXT, UpdatedDate DATETIME,"
          " PRIMARY KEY (itemid, revenueid))");
}

} // namespace

void registerSetupSchema()
{
    Migrations::add({"RADIOLOGY", 50, "the setup editor's own settings and the background picture", radiologySetup});
    Migrations::add({"RADIOLOGY", 51, "turnaround-time targets", radiologyTurnaround});
}

} // namespace talvir::server
