#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

namespace talvir::server {

namespace {

// The film types of each section: a whole-number code, a description and an
// active flag ("1" in use, "0" not).
void radiologyFilmTypesV1(db::Database& d)
{
    for (const char* t : {"tbXRFilm", "tbCTFilm", "tbULFilm", "tbMRblnfilm", "tbMAMMOFilm", "tbOBULFilm", "tbNUCFilm"})
        d.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..%1 (Code CITEXT NOT NULL PRIMARY KEY, Description CITEXT,"
                             " Active TEXT DEFAULT '1')")
                  .arg(QLatin1String(t)));
}

} // namespace

void registerFilmTypesSchema()
{
    db::Migrations::add({"RADIOLOGY", 6, "film types of the sections", radiologyFilmTypesV1});
}

void registerFilmTypes()
{
    registerFilmTypesSchema();
    registerFilmTypeProcedures();
}

} // namespace talvir::server
