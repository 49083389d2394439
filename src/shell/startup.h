#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace talvir {

struct Session;
namespace db {
class Database;
class DbError;
struct ConnectionConfig;
} // namespace db

// What the user reads when the department's database cannot be opened at
// start-up: what is wrong and what to do, then the file, folder or server on
// a line of its own. The driver's text is not in it (it goes to the details
// and the log).
QString departmentOpenProblem(const db::DbError& error, const db::ConnectionConfig& config);
// That sentence shown in the start's box, once, with what holds beside it:
// the driver's text under the details, where it says more.
void tellDepartmentOpenProblem(const db::DbError& error, const db::ConnectionConfig& config);
// Says each log beside the department's file that the opening set aside
// (another file's, never read into the department), with its size, its
// place and what to do; written to the log file too.
void tellLogsSetAside();

// The hospital row the main window names the department by.
struct HospitalInfo {
    QString name;
    QString address;
    QString siteCode;
    QString allowWalkInEntry;
};

// The hospital row; none when the department has not got one. Database
// errors pass to the caller.
std::optional<HospitalInfo> loadHospitalInfo(db::Database& d);

// The workstation's access row (keyed by the operating-system user's login
// name): what may be done on the workstation. A workstation without a row may
// do none of the three; the session says so once (noAccessRowMessage).
struct WorkstationAccess {
    bool rowFound = false;
    bool resultEntry = false;
    bool charging = false;
    bool prevResults = false;
};
WorkstationAccess loadWorkstationAccess(db::Database& d, const QString& workstation);
QString noAccessRowMessage(const QString& workstation);

// The departments an employee may work in, as their ids in text.
QStringList employeeDepartments(db::Database& d, const QString& employeeId);

// The section buttons those departments open: a section opens when a
// department is its revenue id or its department id. Indices of the buttons,
// in the order of the departments.
std::vector<int> sectionButtonsOpenedBy(const QStringList& departments, const Session& s);

} // namespace talvir
