#include "lookups/radiologisttag.h"
#include "platform/db/database.h"

namespace talvir {

namespace {

constexpr QLatin1String kSelectTag("SELECT UserID, Radiologist FROM Build_File..tbcoDoctor WHERE DoctorID = ?");
constexpr QLatin1String kUpdateTag("UPDATE Build_File..tbCoDoctor SET Radiologist = ?, UserID = ? WHERE DoctorID = ?");

} // namespace

QString doctorCodeKey(const QString& code)
{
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
    return RadiologistTag{r.first().text(QStringLiteral("UserID")),
                          r.first().text(QStringLiteral("Radiologist")) == QLatin1String("Y")};
}

bool saveRadiologistTag(db::Database& d, const QString& doctorCode, const RadiologistTag& tag)
{
    db::Transaction t(d);
    const int changed = d.exec(kUpdateTag, {tag.radiologist ? QStringLiteral("Y") : QStringLiteral("N"),
                                            tag.employeeCode, doctorCodeKey(doctorCode)});
    t.commit();
    return changed > 0;
}

} // namespace talvir
