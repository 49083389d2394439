#include "lookups/defaultradiologist.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/db/database.h"

namespace talvir {

namespace {

// %1 is the section's table, taken from the fixed section table, never from
// input; every value is bound.
constexpr QLatin1String kSelectRow("SELECT * FROM %1");
constexpr QLatin1String kSaveRow("RADIOLOGY..spRadio_SaveDefaultRadiologist");
constexpr QLatin1String kLogUserUpdate("BUILD_FILE..spBuild_LogUserUpdate");

QString sectionSql(QLatin1String sql, const SectionInfo& section)
{
    return QString(sql).arg(QLatin1String(section.defaultRadiologistTable));
}

} // namespace

std::optional<DefaultRadiologist> loadDefaultRadiologist(db::Database& d, const SectionInfo& section)
{
    const db::Result r = d.query(sectionSql(kSelectRow, section));
    if (r.empty())
        return std::nullopt;
    const db::Row& row = r.first();
    return DefaultRadiologist{row.text(QStringLiteral("Code")), row.text(QStringLiteral("LastName")),
                              row.text(QStringLiteral("FirstName")), row.text(QStringLiteral("MiddleName"))};
}

void saveDefaultRadiologist(db::Database& d, const SectionInfo& section, const DefaultRadiologist& row,
                            const QString& user)
{
    db::Transaction t(d);
    // The section keeps one row; a table left without one gets it there.
    d.call(kSaveRow, {QLatin1String(section.code), row.code, row.lastName, row.firstName, row.middleName});
    d.call(kLogUserUpdate, {user, QLatin1String(section.code), QStringLiteral("SAVE DEFAULT RADIOLOGIST")});
    t.commit();
}

void proposeSavedRadiologist(Session& s, const DefaultRadiologist& row)
{
    s.gDefaultRadiologistId = row.code.trimmed();
    s.gDefaultRadiologistName = row.firstName.trimmed() + u' ' + row.lastName.trimmed();
}

} // namespace talvir
