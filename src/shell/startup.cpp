#include "shell/startup.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/db/dbconfig.h"
#include "platform/db/departmentfile.h"
#include "platform/db/migrations.h"
#include "platform/ui/ui.h"
#include <QDir>

namespace talvir {

namespace {

constexpr QLatin1String kSelectHospital("SELECT * FROM PATIENT_DATA..tbHospitalInfo");
constexpr QLatin1String kSelectDepartments(
    "SELECT CAST(DepartmentID AS VARCHAR(2)) AS DepartmentID FROM PASSWORD..tbPasswordMain WHERE EmployeeID = ?");

} // namespace

QString departmentOpenProblem(const db::DbError& error, const db::ConnectionConfig& config)
{
    if (dynamic_cast<const db::SettingsError*>(&error))
        return error.message();
    const bool local = config.backend == db::Backend::SQLite;
    if (dynamic_cast<const db::PasswordRefusedError*>(&error))
        return QStringLiteral("The department's database server refused the password. Check the database user in "
                              "the settings and the password this workstation gives it, or ask the department's "
                              "administrator.\n\n%1")
            .arg(config.describe());
    // Not an outage: the server at the address is not proved to be the
    // department's, and no restart or wait mends that; the error says why,
    // and what the administrator does about it.
    if (const auto* notProven = dynamic_cast<const db::ServerNotProvenError*>(&error))
        return notProven->advice() + QStringLiteral("\n\n") + config.describe();
    if (!local && dynamic_cast<const db::ConnectionLostError*>(&error))
        return QStringLiteral("The department's database server is not answering (is it running?). Start it or ask "
                              "the department's administrator, then start the program again.\n\n%1")
            .arg(config.describe());
    // The error's advice, said after this sentence, names the folder and
    // what to do about it.
    if (dynamic_cast<const db::NoWriteAccessError*>(&error))
        return QStringLiteral("The program cannot start: it may not write in its database.");
    if (const auto* damaged = dynamic_cast<const db::DamagedDatabaseError*>(&error)) {
        if (local)
            return QStringLiteral("A database file of this workstation is damaged or empty. Restore it from the "
                                  "backup, or remove the data folder (%1) to start again with a new demo "
                                  "department.\n\n%2")
                .arg(QDir::toNativeSeparators(config.dataDir), damaged->where());
        return QStringLiteral("A database of the department is damaged or empty. Ask the department's administrator "
                              "to restore it from the backup.\n\n%1")
            .arg(damaged->where());
    }
    // The department's file went from a folder that held it: its words name
    // the file and what to do, and no new department was made.
    if (const auto* gone = dynamic_cast<const db::DepartmentFileGoneError*>(&error))
        return gone->advice();
    // A newer program upgraded the department: this one can do nothing
    // with it, and no wait mends that; the workstation takes the new program.
    if (const auto* newer = dynamic_cast<const db::NewerDepartmentError*>(&error))
        return newer->advice() + QStringLiteral("\n\n") +
               (local ? QDir::toNativeSeparators(config.dataDir) : config.describe());
    // The server answered and refused: no wait or restart mends a right
    // the workstation's login lacks.
    if (const auto* refused = dynamic_cast<const db::RightsRefusedError*>(&error))
        return refused->advice() + QStringLiteral("\n\n") + config.describe();
    return QStringLiteral("The department's database cannot be opened or brought up to date.\n\n%1")
        .arg(local ? QDir::toNativeSeparators(config.dataDir) : config.describe());
}

void tellDepartmentOpenProblem(const db::DbError& e, const db::ConnectionConfig& config)
{
    // A settings problem is its own sentence, and so are a refused
    // password, a server that does not answer, a damaged file, a
    // department's file gone from its folder, a login's missing rights and a
    // department of a newer program (the sentence says the advice already:
    // it is not said again after it),
    // with the driver's text in the details; anything else keeps the
    // driver's text for the details and the log.
    if (dynamic_cast<const db::SettingsError*>(&e))
        ui::ui().showError(departmentOpenProblem(e, config), QString());
    else if (dynamic_cast<const db::PasswordRefusedError*>(&e) || dynamic_cast<const db::ConnectionLostError*>(&e) ||
             dynamic_cast<const db::ServerNotProvenError*>(&e) || dynamic_cast<const db::DamagedDatabaseError*>(&e) ||
             dynamic_cast<const db::DepartmentFileGoneError*>(&e) || dynamic_cast<const db::RightsRefusedError*>(&e) ||
             dynamic_cast<const db::NewerDepartmentError*>(&e))
        ui::ui().showError(departmentOpenProblem(e, config), e.message());
    else
        ui::ui().showError(departmentOpenProblem(e, config), e);
}

void tellLogsSetAside()
{
    for (const QString& said : db::takeLogsSetAside())
        ui::ui().showError(said, QString(),
                           ui::UiService::ErrorLook{QStringLiteral("A log set aside"), ui::Icon::Warning, false});
}

std::optional<HospitalInfo> loadHospitalInfo(db::Database& d)
{
    const db::Result r = d.query(kSelectHospital);
    if (r.empty())
        return std::nullopt;
    const db::Row& row = r.first();
    return HospitalInfo{row.text(QStringLiteral("Company")), row.text(QStringLiteral("Address1")),
                        row.text(QStringLiteral("ClientName")), row.text(QStringLiteral("IsAllowWalkInEntry"))};
}

WorkstationAccess loadWorkstationAccess(db::Database& d, const QString& workstation)
{
    WorkstationAccess access;
    const db::Result r = d.call(QStringLiteral("Radiology..Sp_RadioAccess"), {QStringLiteral("2"), workstation});
    if (r.empty())
        return access;
    // Only the text "1" allows.
    const db::Row& row = r.first();
    access.rowFound = true;
    access.resultEntry = row.text(QStringLiteral("ResultEntry")) == QLatin1String("1");
    access.charging = row.text(QStringLiteral("Charging")) == QLatin1String("1");
    access.prevResults = row.text(QStringLiteral("PrevResults")) == QLatin1String("1");
    return access;
}

QString noAccessRowMessage(const QString& workstation)
{
    return QStringLiteral("The workstation \"%1\" (the operating-system user's login name, or \"uid-\" and the "
                          "user's number where it has none) has no access set up: "
                          "result entry, charging and the previous "
                          "results are closed on it. Ask the department's administrator to give it access: from his "
                          "desk with the set-up tool's --grant-access, or logged in on it, in Maintenance -> Build "
                          "File -> Settings (General tab, Unit Accessibility).")
        .arg(workstation);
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
