#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/nucleartables.h"
#include "server/schema.h"

// What the nuclear section keeps of a result: the result row of the
// narrative, renal (GFR) and perfusion forms, the row of the
// radioimmunoassay form with the analytes' normal values, and on the
// section's log book (the result core's nuclear result row) the study's case
// number (NM No.) and whether the result was revoked.

namespace talvir::server {

using db::Database;

namespace {

QString columnList(const QStringList& columns, const char* type)
{
    QString text;
    for (const QString& c : columns)
        text += QStringLiteral(", %1 %2").arg(c, QLatin1String(type));
    return text;
}

void nuclearResults(Database& d)
{
    // One row per request; each form's save writes only its own columns.
    d.ddl(QStringLiteral("CREATE TABLE NUCLEAR..tbNucResult ("
                         " RequestNum CITEXT NOT NULL PRIMARY KEY, HospNum CITEXT, IdNum CITEXT, FormCode CITEXT,"
                         " UserID CITEXT, SavedDate DATETIME%1)")
              .arg(columnList(nuclearResultColumns(NuclearTable::Result), "TEXT")));
    d.ddl(QStringLiteral("CREATE TABLE NUCLEAR..tbNucRadioResult ("
                         " RequestNum CITEXT NOT NULL PRIMARY KEY, HospNum CITEXT, IdNum CITEXT, FormCode CITEXT,"
                         " UserID CITEXT, SavedDate DATETIME%1)")
              .arg(columnList(nuclearResultColumns(NuclearTable::Radio), "TEXT")));

    // The study's case number on the log book. Status "S" a saved result,
    // "R" a revoked one, whose number may be used again: no two standing
    // results share a number, whichever workstations save them.
    d.ddl("ALTER TABLE NUCLEAR..tbNucLogBook ADD COLUMN CaseNumber CITEXT");
    d.ddl("ALTER TABLE NUCLEAR..tbNucLogBook ADD COLUMN Status TEXT");
    d.createIndex("NUCLEAR..tbNucLogBook", "ux_NucLogBook_CaseNumber", "CaseNumber", true, "Status = 'S'");
}

} // namespace

void registerNuclearSchema()
{
    db::Migrations::add({"NUCLEAR", 6, "nuclear results: the forms' rows, the case number of the log book",
                         nuclearResults});
}

} // namespace talvir::server
