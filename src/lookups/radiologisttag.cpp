/*
 * Reads and writes a doctor's radiologist tag and employee code. Both paths trim the doctor code
 * the same way, and a save puts the tag and its log entry in one transaction.
 */
#include "lookups/radiologisttag.h"
#include "platform/db/database.h"

namespace talvir {

namespace {

constexpr QLatin1String kSelectTag("SELECT UserID, Radiologist FROM Build_File..tbcoDoctor WHERE DoctorID = ?");
constexpr QLatin1String kTagRadiologist("Build_File..spBuild_TagRadiologist");
constexpr QLatin1String kLogUserUpdate("BUILD_FILE..spBuild_LogUserUpdate");

} // namespace

QString doctorCodeKey(const QString& code)
{
    // Cuts trailing blanks only: " AB  " becomes " AB".
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1).isSpace())
        --n;
    return code.left(n);
}

std::optional<RadiologistTag> loadRadiologistTag(db::Database& d, const QString& doctorCode)
{
    const db::Result r = d.query(kSelectTag, {doctorCodeKey(doctorCode)});
    if (r.empty())
        return std::nullopt;
    // Any value but "Y" reads as not tagged, blank included.
    return RadiologistTag{r.first().text(QStringLiteral("UserID")),
                          r.first().text(QStringLiteral("Radiologist")) == QLatin1String("Y")};
}

bool saveRadiologistTag(db::Database& d, const QString& doctorCode, const RadiologistTag& tag, const QString& user,
                        const QString& sectionCode)
{
    const QString code = doctorCodeKey(doctorCode);
    // Leaving without commit() undoes the work, also when a call below throws.
    db::Transaction t(d);
    const int changed =
        d.call(kTagRadiologist, {code, tag.radiologist ? QStringLiteral("Y") : QStringLiteral("N"), tag.employeeCode})
            .first()
            .toInt(QStringLiteral("Changed"));
    if (changed == 0)
        return false; // rolled back: nothing to log
    // Logged before the commit, so a tag change is never kept without its log entry.
    d.call(kLogUserUpdate, {user, sectionCode, radiologistTagLogText(code)});
    t.commit();
    return true;
}

QString radiologistTagLogText(const QString& doctorCode)
{
    // Trimming again changes nothing for saveRadiologistTag, but lets other callers pass a raw
    // code.
    return QStringLiteral("TAG RADIOLOGIST; DOCTORID:") + doctorCodeKey(doctorCode);
}

} // namespace talvir
