#include "common/sections.h"
#include "common/session.h"
#include "lookups/defaultradiologist.h"
#include "lookups/storedprocs.h"
#include "platform/base/personname.h"
#include "platform/db/database.h"
#include "platform/settings/setting.h"
#include "suite/currentuser.h"

namespace talvir::StoredProcs {

namespace {

// The second connection's server ("host" or "host,port"); empty for a second
// connection to the workstation's own department database.
const settings::Section kConnection{"TALVIR Current User", "Connection"};
const settings::Setting<QString> registryServer{kConnection, "Server"};
const settings::Setting<QString> registryDatabase{kConnection, "Database"};
const settings::Setting<QString> registryUser{kConnection, "User"};
const settings::Setting<QString> registryPassword{kConnection, "Password"};

} // namespace

void openRegistryConnection()
{
    auto& s = session();
    const QString server = registryServer.get();
    if (s.gRegistryConnection)
        s.gRegistryConnection->close();
    s.gRegistryConnection.reset();
    // Without a server of its own the registry connection is a second
    // connection to the workstation's department database.
    db::ConnectionConfig config = suite::connectionConfig();
    if (!server.trimmed().isEmpty()) {
        config.backend = db::Backend::PostgreSQL;
        const QStringList hostPort = server.split(u',');
        config.host = hostPort.value(0).trimmed();
        if (hostPort.size() > 1)
            config.port = hostPort.value(1).trimmed().toInt();
        config.database = registryDatabase.get();
        config.user = registryUser.get();
        config.password = registryPassword.get();
    }
    try {
        s.gRegistryConnection = std::shared_ptr<db::Database>(db::Database::open(config).release());
    } catch (const db::DbError& e) {
        throw db::DbError(QStringLiteral("The registry connection (%1) cannot be opened: %2")
                              .arg(config.describe(), e.message()));
    }
}

bool OpenRegistryConnection()
{
    try {
        openRegistryConnection();
        return true;
    } catch (...) {
        return false;
    }
}

void LoadDefaultRadiologist()
{
    auto& s = session();
    const SectionInfo* section = sectionByCode(s.gSectionCode);
    if (!section)
        return;
    const auto row = loadDefaultRadiologist(userDb(), *section);
    if (!row)
        return;
    s.gDefaultRadiologistId = row->code;
    s.gDefaultRadiologistName = joinName({row->firstName, row->middleName, row->lastName});
}

void ClearUserDoctorContext()
{
    session().gUserDoctorId.clear();
    session().gUserDoctorName.clear();
}

void LoadUserDoctorContext(QString& employeeCode)
{
    auto& s = session();
    if (employeeCode.trimmed().isEmpty())
        employeeCode = s.gCurrentUser ? s.gCurrentUser->employeecode() : QString();
    // Whoever was loaded before (a verifier, the previous user) never stays
    // behind for an employee who has no doctor record.
    ClearUserDoctorContext();
    const db::Result r = userDb().query(
        QStringLiteral(
            "SELECT DoctorID, LastName, FirstName, MiddleName, Title FROM Build_File..tbcoDoctor WHERE UserID = ? "
            "ORDER BY DoctorID LIMIT 1"),
        {employeeCode});
    if (r.size() != 1)
        return;
    const db::Row& row = r.first();
    s.gUserDoctorId = row.text(QStringLiteral("DoctorID"));
    // The doctor's display name: first, middle initial, last name and title.
    QString name = row.text(QStringLiteral("FirstName"));
    const QString middle = row.text(QStringLiteral("MiddleName")).trimmed();
    if (!middle.isEmpty())
        name += u' ' + middle.left(1) + u'.';
    name += u' ' + row.text(QStringLiteral("LastName"));
    const QString title = row.text(QStringLiteral("Title")).trimmed();
    if (!title.isEmpty())
        name += QStringLiteral(", ") + title;
    s.gUserDoctorName = name.simplified();
}

} // namespace talvir::StoredProcs
