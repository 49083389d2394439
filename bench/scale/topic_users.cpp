// Users and rights: employees' accounts and departments, enrolled fingers,
// with the user-log searches, the employee and finger look-ups, and the
// saves of the rights editor and the business action log.
#include "common/businesslog.h"
#include "platform/db/database.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// The login rows of the core belong to E1001 to E1400; the demo has the first seven.
constexpr int kFirstEmployee = 1008;
// Inclusive end: E1008 to E1400 makes 393 employees. The operations below pick employees with
// spread(i, 300) and by the fixed number E1204, so a shorter range could leave them reading
// numbers that this topic never fills.
constexpr int kLastEmployee = 1400;

// Turns a zero-based row index into an employee number by adding the first number: 0 gives E1008,
// 196 gives E1204 and 392 gives E1400. Nothing checks the range, so the caller keeps i below the
// count.
QString employee(qint64 i)
{
    return QStringLiteral("E%1").arg(kFirstEmployee + i);
}

// Loads three tables from the same index rule, so login, department and finger rows agree on the
// employee number without any look-up. The rows depend on i alone, which makes every fill
// identical.
void fill(db::Database&, Native& n)
{
    // Both ends belong to the range, hence the + 1: 1400 - 1008 + 1 = 393.
    const qint64 count = kLastEmployee - kFirstEmployee + 1;
    // The values streamed into r must follow the order of the column list, one for each column,
    // because nothing but position ties them together. Last names repeat every 50 employees, so
    // E1008 and E1058 are both STAFF0, while the login name stays unique to the number.
    n.bulk("PASSWORD..tbEmployeeLogin",
           {"EmployeeID", "LoginName", "LastName", "FirstName", "MiddleName", "Initial", "PasswordHash", "PasswordSalt",
            "Iterations", "Modules", "RightLetters", "CanChangeSettings", "Active", "Position"},
           count, [](qint64 i, QVariantList& r) {
               r << employee(i) << QStringLiteral("user%1").arg(kFirstEmployee + i)
                 << QStringLiteral("STAFF%1").arg(i % 50) << "ANA"
                 << ""
                 << "U"
                 << "AAAA"
                 << "AAAAAAAAAAAAAAAAAAAAAA==" << 1000 << "|IMG|"
                 << "" << 0 << 1 << "CLERK";
           });
    n.bulk("PASSWORD..tbPasswordMain", {"EmployeeID", "DepartmentID", "OriginalDepartment"}, count,
           [](qint64 i, QVariantList& r) {
               // Deals the employees out in turn to three departments, 131 to each. E1008 falls in
               // 11, E1009 in 13 and E1010 in 23; E1204, with index 196, falls in 13. The searches
               // that filter on department 11 therefore see a third of the filled employees.
               const int dept = i % 3 == 0 ? 11 : i % 3 == 1 ? 13 : 23;
               r << employee(i) << dept << QString::number(dept);
           });
    // Two rows for each employee, which is why the count is doubled: i / 2 names the employee and
    // i % 2 the finger. Rows 0 and 1 are the LI and RI of E1008, rows 2 and 3 those of E1009. The
    // print is 46 bytes of one repeated letter that changes with the row.
    n.bulk("RADIOLOGY..tbFingerPrint", {"Empnum", "Finger", "FingerPrint", "EnrolledBy", "EnrolledDate"}, count * 2,
           [](qint64 i, QVariantList& r) {
               r << employee(i / 2) << (i % 2 ? "RI" : "LI") << QByteArray(46, char('A' + i % 26)) << "E1001"
                 << "2025-01-01 08:00:00";
           });
}

// Shared start of the native user-log searches. It ends inside the WHERE clause, so a caller can
// append further AND conditions and must add its own ORDER BY. The two date parameters come first
// in the argument list, and any appended one follows them. The left join keeps a session whose
// employee has no login row.
const char* kSessions = "SELECT l.logsequence, l.EmployeeID, e.LoginName, e.LastName, e.FirstName, e.MiddleName,"
                        " l.LoginDate, l.LogOutDate, l.Remarks FROM RADIOLOGY..tbRadiology_UserLogin l"
                        " LEFT JOIN PASSWORD..tbEmployeeLogin e ON e.EmployeeID = l.EmployeeID"
                        " WHERE l.LoginDate >= ? AND l.LoginDate < ?";

// Pairs each stored procedure call with a native statement for the same task. Where a run number
// is used, both sides derive the employee from it in the same way, so that run i touches the same
// rows on each side.
std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    ops.push_back({"user logs of a day", Kind::List,
                   [](Database& d, int) {
                       d.call("Radiology..sp_Radiology_Search_User", {"1", "", "06/15/2025", "06/15/2025", "", ""});
                   },
                   [](Native& n, int) {
                       // The end of the range is exclusive, so one day runs from its own midnight
                       // to the next one, and a login at 23:59:59 still counts. logsequence
                       // settles the order of sessions with the same login time.
                       n.run(QLatin1String(kSessions) + QLatin1String(" ORDER BY l.LoginDate DESC, l.logsequence DESC"),
                             {"2025-06-15 00:00:00", "2025-06-16 00:00:00"});
                   }});
    ops.push_back(
        {"user logs of one user, a year", Kind::List,
         [](Database& d, int) {
             d.call("Radiology..sp_Radiology_Search_User", {"1", "E1204", "01/01/2025", "12/31/2025", "", ""});
         },
         [](Native& n, int) {
             // The employee's parameter is appended after the two dates, so E1204 is the third
             // argument. The year ends before midnight of 1 January 2026, which takes in the whole
             // of 31 December.
             n.run(QLatin1String(kSessions) + QLatin1String(" AND l.EmployeeID = ?"
                                                            " ORDER BY l.LoginDate DESC, l.logsequence DESC"),
                   {"2025-01-01 00:00:00", "2026-01-01 00:00:00", "E1204"});
         }});
    ops.push_back({"user logs of a section, a week", Kind::List,
                   [](Database& d, int) {
                       d.call("Radiology..sp_Radiology_Search_User", {"1", "", "06/09/2025", "06/15/2025", "", "XR"});
                   },
                   [](Native& n, int) {
                       // Department 11 stands here where the procedure is given XR. EXISTS only
                       // tests membership, so an employee with several department rows would not
                       // have a session listed twice, as a join would. The range covers seven
                       // days, 9 to 15 June.
                       n.run(QLatin1String(kSessions) +
                                 QLatin1String(" AND EXISTS (SELECT 1 FROM PASSWORD..tbPasswordMain p"
                                               " WHERE p.EmployeeID = l.EmployeeID AND p.DepartmentID = 11)"
                                               " ORDER BY l.LoginDate DESC, l.logsequence DESC"),
                             {"2025-06-09 00:00:00", "2025-06-16 00:00:00"});
                   }});
    ops.push_back(
        {"user-log details", Kind::LookUp,
         [](Database& d, int) {
             // The login name and the employee number must belong to the same person: the fill
             // gives index 196 both user1204 and E1204.
             d.call("Radiology..sp_Radiology_Search_User", {"2", "user1204", "06/15/2025", "06/15/2025", "E1204", ""});
         },
         [](Native& n, int) {
             n.run(QLatin1String(kSessions) + QLatin1String(" AND l.EmployeeID = ?"
                                                            " ORDER BY l.LoginDate DESC, l.logsequence DESC"),
                   {"2025-06-15 00:00:00", "2025-06-16 00:00:00", "E1204"});
         }});
    ops.push_back({"employees of a department", Kind::List,
                   [](Database& d, int) {
                       d.call("RADIOLOGY..spRadio_SearcDuvidAdovs", {"11", "STAFF1"});
                   },
                   [](Native& n, int) {
                       // The pattern STAFF1% takes STAFF1 and STAFF10 to STAFF19, not STAFF1
                       // alone. The employee number ends the sort because the fill repeats last
                       // names and gives everyone the same first name.
                       n.run("SELECT e.EmployeeID, e.LastName, e.FirstName, e.MiddleName, e.Position"
                             " FROM PASSWORD..tbEmployeeLogin e WHERE e.Active = 1 AND EXISTS (SELECT 1 FROM"
                             " PASSWORD..tbPasswordMain p WHERE p.EmployeeID = e.EmployeeID AND p.DepartmentID = 11)"
                             " AND e.LastName LIKE 'STAFF1%' ORDER BY e.LastName, e.FirstName, e.EmployeeID");
                   }});
    ops.push_back({"enrolled fingers of an employee", Kind::LookUp,
                   [](Database& d, int i) { d.call("RADIOLOGY..spRadio_GetFingerPrints", {employee(spread(i, 300))}); },
                   [](Native& n, int i) {
                       n.run("SELECT Empnum, Finger, FingerPrint FROM RADIOLOGY..tbFingerPrint WHERE Empnum = ?"
                             " ORDER BY Finger",
                             {employee(spread(i, 300))});
                   }});
    ops.push_back(
        {"rights of an employee with its record", Kind::Save,
         [](Database& d, int i) {
             // One transaction spans the rights and the action log, so the commit stores both
             // together. Moving the log after it could leave changed rights without a record.
             db::Transaction tx(d);
             d.call("RADIOLOGY..spRadio_SaveUserRights", {employee(spread(i, 300)), "|4|6|10", "|2", "E1001"});
             writeBusinessLog(d, BusinessAction::SaveEditUserRights, LogUser::LoggedIn, {employee(spread(i, 300))});
             tx.commit();
         },
         [](Native& n, int i) {
             const QString e = employee(spread(i, 300));
             n.beginWrite();
             // Runs can come back to an employee who already has rights, where a plain insert
             // would hit the key. The upsert overwrites that row with the proposed values, which
             // SQL names excluded, and relies on EmployeeID being unique in the table.
             n.run("INSERT INTO RADIOLOGY..tbDuvidAdovRights (EmployeeID, EmployeeRights, RadioSectionID)"
                   " VALUES (?, '|4|6|10', '|2') ON CONFLICT (EmployeeID) DO UPDATE SET"
                   " EmployeeRights = excluded.EmployeeRights, RadioSectionID = excluded.RadioSectionID",
                   {e});
             n.run("INSERT INTO RADIOLOGY..tbradiouserrights (EmployeeID, EmployeeRights) VALUES (?,"
                   " '|4|6|10') ON CONFLICT (EmployeeID) DO UPDATE SET EmployeeRights ="
                   " excluded.EmployeeRights",
                   {e});
             // The log is a plain insert: each save adds its own entry, even when the rights rows
             // were only overwritten. It stays before the commit so that it stands or falls with
             // them.
             n.run("INSERT INTO BUILD_FILE..tbLogUserUpdate (UserID, Section, Remarks, LogDate)"
                   " VALUES ('E1001', 'XRAY', ?, '2026-01-01 08:00:00')",
                   {"SAVE/EDIT USER RIGHTS; EMPLOYEEID:" + e});
             n.commit();
         }});
    return ops;
}

} // namespace

// The fill is handed over as a function to be run later, while the operations are built at once.
// Both live in the unnamed namespace, which lets other topics use the same two names without a
// clash at link time.
Topic usersTopic()
{
    return {"users", fill, 1, operations()};
}

} // namespace talvir::bench
