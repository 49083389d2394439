#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/searchtext.h"
#include "server/sectiontables.h"

namespace talvir::server {

namespace {

// Section code ("XRAY"), search text: the section's film types in use whose
// code or description starts with the text: section, code, description,
// active flag.
db::Result searchFilms(db::Database& d, const db::ProcArgs& a)
{
    const SectionTables* s = sectionOfCode(a.text(0));
    if (!s)
        return db::Result::make({"Section", "Code", "Description", "Active"}, {});
    const QVariantList starts = db::StartsWith(a.text(1).trimmed()).args();
    const db::Result films =
        d.query(QStringLiteral("SELECT Code, Description, Active FROM %1 WHERE Active = '1'"
                               " AND ((Code >= ? AND Code < ? AND Code LIKE ? ESCAPE '!') OR (Description >= ? AND "
                               "Description < ? AND Description LIKE ? ESCAPE '!')) ORDER BY Description")
                    .arg(QLatin1String(s->filmTable)),
                starts + starts);
    std::vector<QVariantList> rows;
    for (const db::Row& f : films)
        rows.push_back({QString::fromLatin1(s->code), f.value(QStringLiteral("Code")),
                        f.value(QStringLiteral("Description")), f.value(QStringLiteral("Active"))});
    return db::Result::make({"Section", "Code", "Description", "Active"}, rows);
}

} // namespace

void registerFilmTypeProcedures()
{
    db::Procedures::add("RADIOLOGY..spRadio_SearchFilms", searchFilms);
}

} // namespace talvir::server
