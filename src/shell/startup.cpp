#include "shell/startup.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/db/database.h"

namespace talvir {

namespace {

constexpr QLatin1String kSelectHospital("SELECT * FROM PATIENT_DATA..tbHospitalInfo");
constexpr QLatin1String kSelectDepartments(
    "SELECT CAST(DepartmentID AS VARCHAR(2)) AS DepartmentID FROM PASSWORD..tbPasswordMain WHERE EmployeeID = ?");

} // namespace

std::optional<HospitalInfo> loadHospitalInfo(db::Database& d)
{
    const db::Result r = d.query(kSelectHospital);
    if (r.empty())
        return std::nullopt;
    const db::Row& row = r.first();
    return HospitalInfo{row.text(QStringLiteral("Company")), row.text(QStringLiteral("Address1")),
                        row.text(QStringLiteral("ClientName")), row.text(QStringLiteral("IsAllowWalkInEntry"))};
}

QStringList employeeDepartments(db::Database& d, const QString& employeeId)
{
    QStringList departments;
    for (const auto& row : d.query(kSelectDepartments, {employeeId}))
        departments << row.text(QStringLiteral("departmentID"));
    return departments;
}

std::vector<int> sectionButtonsOpenedBy(const QStringList& departments, const Session& s)
{
    std::vector<int> buttons;
    for (const QString& dept : departments)
        for (const auto& sec : sections())
            if (dept == s.*sec.revenueId || dept == QLatin1String(sec.deptId))
                buttons.push_back(sec.button);
    return buttons;
}

} // namespace talvir
