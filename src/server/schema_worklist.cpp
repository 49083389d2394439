#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// What the request worklist filters on beyond what request entry and result
// entry keep: the X-ray number one site searches by, the resident of a
// request, the supply mark; and the indexes its searches use.

namespace talvir::server {

namespace {

void radiologyWorklist(db::Database& d)
{
    const QString requests = QStringLiteral("RADIOLOGY..tbRadiologyRequests");
    for (const auto& [column, type] :
         {std::pair{"XrayNum", "CITEXT"}, std::pair{"Resident", "CITEXT"}, std::pair{"IsSupply", "FLAG DEFAULT 0"}})
        if (!d.columnExists(requests, QLatin1String(column)))
            d.ddl(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                      .arg(requests, QLatin1String(column), QLatin1String(type)));
    // A section's requests of a day come from ix_Requests_Section, an
    // admission's from ix_Requests_Admission; this serves the X-ray number.
    d.createIndex(requests, "ix_Requests_XrayNum", "XrayNum");
}

} // namespace

void registerWorklistSchema()
{
    db::Migrations::add({"RADIOLOGY", 17, "what the request worklist searches by", radiologyWorklist});
}

} // namespace talvir::server
