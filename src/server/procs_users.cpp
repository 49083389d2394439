#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "platform/base/clock.h"
#include "server/accounts.h"
#include "server/loginthrottle.h"
#include "server/searchtext.h"
#include "server/users.h"
#include <algorithm>

namespace talvir::server {

bool sameRightCode(const QString& a, const QString& b)
{
    bool aNumeric = false, bNumeric = false;
    const qint64 x = a.trimmed().toLongLong(&aNumeric);
    const qint64 y = b.trimmed().toLongLong(&bNumeric);
    if (aNumeric || bNumeric)
        return aNumeric && bNumeric && x == y;
    return a.trimmed() == b.trimmed();
}

using db::Database;
using db::DbError;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

QString fullName(const db::Row& r)
{
    return (r.text(QStringLiteral("LastName")) + QStringLiteral(", ") + r.text(QStringLiteral("FirstName")) + u' ' +
            r.text(QStringLiteral("MiddleName")))
        .trimmed();
}

// True when one "|"-separated element of the rights text is the code.
bool holdsRight(const QString& rightsText, const QString& code)
{
    const QStringList elements = rightsText.split(u'|');
    return std::any_of(elements.begin(), elements.end(), [&](const QString& e) { return sameRightCode(e, code); });
}

const char* kEmployeeRights = "SELECT EmployeeRights FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = ?";

} // namespace

bool employeeHoldsRight(Database& d, const QString& employeeId, const QString& code)
{
    if (employeeId.trimmed().isEmpty())
        return false;
    const Result r = d.query(QString::fromLatin1(kEmployeeRights), {employeeId.trimmed()});
    return !r.empty() && holdsRight(r.first().text(QStringLiteral("EmployeeRights")), code);
}

bool isAdministrator(Database& d, const QString& employeeId)
{
    return holdsRightLetter(activeRightLetters(d, employeeId), kAdministratorLetter);
}

namespace {

// --- Verifier check --------------------------------------------------------

const char* kVerifierTitle = "SELECT Title FROM BUILD_FILE..tbCoDoctor WHERE UserID = ?";
const char* kVerifierDepartment =
    "SELECT COUNT(*) FROM PASSWORD..tbPasswordMain WHERE EmployeeID = ? AND DepartmentID = ?";
// The right that lets an employee verify results.
const char* kVerifyRight = "6";

// Accepts an employee who belongs to the department, holds the verify right
// and gives the password of the employee's log-in account (checked as the
// log-in checks it, at the same cost whether or not the code exists). One
// row with the verifier's name when accepted, no row otherwise. An accepted
// employee is proved on the connection as the verifier of the save that
// follows (see Database::Proof). Wrong passwords count towards the wait of
// the account guessed and of the workstation, as the log-in's do: while the
// wait lasts nothing is checked, whoever calls. A right password ends its own
// account's count only.
Result checkIfCanVerify(Database& d, const ProcArgs& a)
{
    LoginThrottle& throttle = loginThrottle();
    const QString employee = a.text(1).trimmed();
    const QString login = employee.isEmpty() ? QString() : activeLoginName(d, employee);
    const QString guessed = LoginThrottle::employeeAccount(employee, login);
    if (const int wait = throttle.waitSeconds(guessed, Clock::now()))
        throw DbError(LoginThrottle::waitMessage(wait));
    const Result none = Result::make({QStringLiteral("VerifyName")}, {});
    const auto account = authenticate(d, login, a.text(2));
    if (employee.isEmpty() || login.isEmpty() || !account) {
        throttle.failed(guessed, Clock::now());
        return none;
    }
    throttle.succeeded(guessed);
    bool numeric = false;
    const int department = a.text(0).trimmed().toInt(&numeric);
    if (!numeric || d.scalar(QString::fromLatin1(kVerifierDepartment), {employee, department}).toInt() == 0)
        return none;
    if (!employeeHoldsRight(d, employee, QString::fromLatin1(kVerifyRight)))
        return none;
    const db::Row& r = *account;
    const QString middle = r.text(QStringLiteral("MiddleName")).trimmed();
    QString name = r.text(QStringLiteral("FirstName")).trimmed() + u' ';
    if (!middle.isEmpty())
        name += middle.left(1) + QStringLiteral(". ");
    name += r.text(QStringLiteral("LastName")).trimmed();
    const QString title = d.scalar(QString::fromLatin1(kVerifierTitle), {employee}).toString().trimmed();
    if (!title.isEmpty())
        name += QStringLiteral(", ") + title;
    d.setProvedVerifier(employee);
    return Result::make({QStringLiteral("VerifyName")}, {{name.trimmed()}});
}

// --- Employees and their rights --------------------------------------------

const char* kEmployeesOfDepartment =
    "SELECT e.EmployeeID, e.LastName, e.FirstName, e.MiddleName, e.Position FROM PASSWORD..tbEmployeeLogin e"
    " WHERE e.Active = 1"
    " AND EXISTS (SELECT 1 FROM PASSWORD..tbPasswordMain p WHERE p.EmployeeID = e.EmployeeID AND p.DepartmentID = ?)"
    " AND (e.EmployeeID LIKE ? ESCAPE '!' OR e.LastName LIKE ? ESCAPE '!' OR e.LoginName LIKE ? ESCAPE '!')"
    " ORDER BY e.LastName, e.FirstName, e.EmployeeID";
const char* kEmployeesOfAllDepartments =
    "SELECT e.EmployeeID, e.LastName, e.FirstName, e.MiddleName, e.Position FROM PASSWORD..tbEmployeeLogin e"
    " WHERE e.Active = 1"
    " AND (e.EmployeeID LIKE ? ESCAPE '!' OR e.LastName LIKE ? ESCAPE '!' OR e.LoginName LIKE ? ESCAPE '!')"
    " ORDER BY e.LastName, e.FirstName, e.EmployeeID";

// The active employees of a department (every department when the id is
// empty) whose code, last name or log-in name begins with the text.
Result searchEmployees(Database& d, const ProcArgs& a)
{
    const QString department = a.text(0).trimmed();
    const QString pattern = prefixPattern(a.text(1).trimmed());
    db::Result rows;
    if (department.isEmpty()) {
        rows = d.query(QString::fromLatin1(kEmployeesOfAllDepartments), {pattern, pattern, pattern});
    } else {
        bool numeric = false;
        const int id = department.toInt(&numeric);
        if (!numeric)
            return Result::make({"EmployeeID", "EmployeeName", "Position"}, {});
        rows = d.query(QString::fromLatin1(kEmployeesOfDepartment), {id, pattern, pattern, pattern});
    }
    std::vector<QVariantList> out;
    out.reserve(size_t(rows.size()));
    for (const db::Row& r : rows)
        out.push_back({r.text(QStringLiteral("EmployeeID")), fullName(r), r.text(QStringLiteral("Position"))});
    return Result::make({QStringLiteral("EmployeeID"), QStringLiteral("EmployeeName"), QStringLiteral("Position")},
                        out);
}

// The search protocol's employee list (the users of the program): mode '1'
// the employee of a code, '2' the count, '0' the list of the active
// employees whose code or last name begins with the text, by name (the code
// second, which the pick list hands back).
Result searchUsers(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    const QString text = a.text(1).trimmed();
    const QString pattern = prefixPattern(text);
    const QString columns =
        QStringLiteral("SELECT EmployeeID, LastName, FirstName, MiddleName FROM PASSWORD..tbEmployeeLogin");
    const QString matches =
        QStringLiteral(" WHERE Active = 1 AND (EmployeeID LIKE ? ESCAPE '!' OR LastName LIKE ? ESCAPE '!')");
    if (mode == QLatin1String("1"))
        return d.query(columns + QStringLiteral(" WHERE Active = 1 AND EmployeeID = ?"), {text});
    if (mode == QLatin1String("2"))
        return countResult(
            d.scalar(QStringLiteral("SELECT COUNT(*) FROM PASSWORD..tbEmployeeLogin") + matches, {pattern, pattern})
                .toLongLong());
    if (mode == QLatin1String("0"))
        // The pick list hands back the second column. A department's users
        // are a few hundred: the page is cut from them in the statement.
        return d.query(QStringLiteral("SELECT LastName, EmployeeID, FirstName, MiddleName FROM "
                                      "PASSWORD..tbEmployeeLogin") +
                           matches + QStringLiteral(" ORDER BY LastName, FirstName, EmployeeID LIMIT ?"),
                       {pattern, pattern, a.rowsWanted()});
    throw db::DbError(QStringLiteral("Unknown search mode of the user search"));
}

const char* kEmployeeExists = "SELECT COUNT(*) FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = ?";
const char* kSaveRights =
    "INSERT INTO RADIOLOGY..tbDuvidAdovRights (EmployeeID, EmployeeRights, RadioSectionID) VALUES (?, ?, ?)"
    " ON CONFLICT (EmployeeID) DO UPDATE SET EmployeeRights = excluded.EmployeeRights,"
    " RadioSectionID = excluded.RadioSectionID";
// The rights that result entry's single-right test reads are kept the same.
const char* kSaveSingleRights = "INSERT INTO RADIOLOGY..tbradiouserrights (EmployeeID, EmployeeRights) VALUES (?, ?)"
                                " ON CONFLICT (EmployeeID) DO UPDATE SET EmployeeRights = excluded.EmployeeRights";

// employee code, rights text, sections text, user: one rights row per
// employee. Who may save is declared with the registration.
Result saveUserRights(Database& d, const ProcArgs& a)
{
    const QString employee = a.text(0).trimmed();
    if (employee.isEmpty())
        throw DbError(QStringLiteral("The employee code is empty."));
    if (d.scalar(QString::fromLatin1(kEmployeeExists), {employee}).toInt() == 0)
        throw DbError(QStringLiteral("There is no employee with the code %1.").arg(employee));
    db::Transaction tx(d);
    d.exec(QString::fromLatin1(kSaveRights), {employee, a.text(1), a.text(2)});
    d.exec(QString::fromLatin1(kSaveSingleRights), {employee, a.text(1)});
    tx.commit();
    return {};
}

// --- Rights catalogue ------------------------------------------------------

const char* kSearchAccess = "SELECT ItemID, Description, Status FROM RADIOLOGY..tbDuvidAdovSettings"
                            " WHERE Description LIKE ? ESCAPE '!' OR CAST(ItemID AS TEXT) = ? ORDER BY ItemID";
const char* kAddAccess =
    "INSERT INTO RADIOLOGY..tbDuvidAdovSettings (ItemID, Description, Status, UpdatedBy, UpdatedDate)"
    " VALUES (?, ?, ?, ?, ?)";
const char* kEditAccess = "UPDATE RADIOLOGY..tbDuvidAdovSettings SET Description = ?, Status = ?, UpdatedBy = ?,"
                          " UpdatedDate = ? WHERE ItemID = ?";
const char* kLastAccessCode = "SELECT COALESCE(MAX(ItemID), 0) FROM RADIOLOGY..tbDuvidAdovSettings";

// The items whose description holds the text, or whose code it is.
Result searchProgramAccess(Database& d, const ProcArgs& a)
{
    const QString text = a.text(0).trimmed();
    const QString contains = db::Contains(text).pattern();
    return d.query(QString::fromLatin1(kSearchAccess), {contains, text});
}

// mode ("A" new, "B" edit), code, description, status ("A" or "I"), user:
// the item's code (ItemID), the new one for an addition.
Result saveProgramSettings(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    const QString status = a.text(3).trimmed();
    const QString user = a.text(4).trimmed();
    if (status != QLatin1String("A") && status != QLatin1String("I"))
        throw DbError(QStringLiteral("The status of an access setting is A or I."));
    if (user.isEmpty())
        throw DbError(QStringLiteral("An access setting is saved by a user: none was given."));
    const QDateTime now = d.serverNow();
    db::Transaction tx(d);
    qint64 code = 0;
    if (mode == QLatin1String("A")) {
        code = d.nextNumber(QStringLiteral("RADIOLOGY.tbDuvidAdovSettings.ItemID"),
                            [](Database& db) { return db.scalar(QString::fromLatin1(kLastAccessCode)).toLongLong(); });
        d.exec(QString::fromLatin1(kAddAccess), {code, a.text(2), status, user, now});
    } else if (mode == QLatin1String("B")) {
        bool numeric = false;
        code = a.text(1).trimmed().toLongLong(&numeric);
        if (!numeric || d.exec(QString::fromLatin1(kEditAccess), {a.text(2), status, user, now, code}) == 0)
            throw DbError(QStringLiteral("There is no access setting with the code %1.").arg(a.text(1).trimmed()));
    } else {
        throw DbError(QStringLiteral("RADIOLOGY..spRadio_SaveProgramSettings: unknown mode '%1'").arg(mode));
    }
    tx.commit();
    return Result::make({QStringLiteral("ItemID")}, {{code}});
}

// --- Fingerprints ----------------------------------------------------------

const char* kFingerprints =
    "SELECT Empnum, Finger, FingerPrint FROM RADIOLOGY..tbFingerPrint WHERE Empnum = ? ORDER BY Finger";
const char* kRemoveFingerprint = "DELETE FROM RADIOLOGY..tbFingerPrint WHERE Empnum = ? AND Finger = ?";
const char* kAddFingerprint = "INSERT INTO RADIOLOGY..tbFingerPrint (Empnum, Finger, FingerPrint, EnrolledBy,"
                              " EnrolledDate) VALUES (?, ?, ?, ?, ?)";

// The enrolled fingers of one employee.
Result fingerprints(Database& d, const ProcArgs& a)
{
    return d.query(QString::fromLatin1(kFingerprints), {a.text(0).trimmed()});
}

// employee code, finger code, template bytes, approving employee: replaces
// the employee's template of that finger.
Result saveFingerprint(Database& d, const ProcArgs& a)
{
    const QString employee = a.text(0).trimmed();
    const QString finger = a.text(1).trimmed().toUpper();
    const QByteArray bytes = a.value(2).toByteArray();
    if (employee.isEmpty() || finger.isEmpty() || bytes.isEmpty())
        throw DbError(QStringLiteral("A fingerprint needs an employee, a finger and a template."));
    if (d.scalar(QString::fromLatin1(kEmployeeExists), {employee}).toInt() == 0)
        throw DbError(QStringLiteral("There is no employee with the code %1.").arg(employee));
    db::Transaction tx(d);
    d.exec(QString::fromLatin1(kRemoveFingerprint), {employee, finger});
    d.exec(QString::fromLatin1(kAddFingerprint), {employee, finger, bytes, a.text(3).trimmed(), d.serverNow()});
    tx.commit();
    return {};
}

// --- Hospital password -----------------------------------------------------

const char* kHospitalPassword =
    "SELECT OPDPasswordHash, OPDPasswordSalt, OPDPasswordIterations FROM PATIENT_DATA..tbHospitalInfo";
const char* kSetHospitalPassword = "UPDATE PATIENT_DATA..tbHospitalInfo SET OPDPasswordHash = ?,"
                                   " OPDPasswordSalt = ?, OPDPasswordIterations = ?";

// The typed text against the hospital's password, exactly as typed: no row
// without a hospital row, else one row whose Matched is 1 or 0. A hospital
// without a password matches nothing.
Result checkHospitalPassword(Database& d, const ProcArgs& a)
{
    const db::Result r = d.query(QString::fromLatin1(kHospitalPassword));
    const QStringList columns{QStringLiteral("Matched")};
    if (r.empty())
        return Result::make(columns, {});
    const db::Row& row = r.first();
    const PasswordHash stored{row.text(QStringLiteral("OPDPasswordHash")), row.text(QStringLiteral("OPDPasswordSalt")),
                              row.toInt(QStringLiteral("OPDPasswordIterations"))};
    return Result::make(columns, {{verifyPassword(a.text(0), stored) ? 1 : 0}});
}

// --- User-log search -------------------------------------------------------

const char* kSessions = "SELECT l.logsequence, l.EmployeeID, e.LoginName, e.LastName, e.FirstName, e.MiddleName,"
                        " l.LoginDate, l.LogOutDate, l.Remarks"
                        " FROM RADIOLOGY..tbRadiology_UserLogin l"
                        " LEFT JOIN PASSWORD..tbEmployeeLogin e ON e.EmployeeID = l.EmployeeID"
                        " WHERE l.LoginDate >= ? AND l.LoginDate < ?";
// The employees a typed text names: by code, log-in name, last name or
// "LAST, FIRST", active or not (their old sessions are still theirs).
const char* kNamedEmployees = "SELECT EmployeeID FROM PASSWORD..tbEmployeeLogin"
                              " WHERE EmployeeID LIKE ? ESCAPE '!' OR LoginName LIKE ? ESCAPE '!'"
                              " OR LastName LIKE ? ESCAPE '!'"
                              " OR (LastName || ', ' || COALESCE(FirstName, '')) LIKE ? ESCAPE '!'";
const char* kSessionsOfNamed = " AND l.EmployeeID IN (SELECT EmployeeID FROM PASSWORD..tbEmployeeLogin"
                               " WHERE EmployeeID LIKE ? ESCAPE '!' OR LoginName LIKE ? ESCAPE '!'"
                               " OR LastName LIKE ? ESCAPE '!'"
                               " OR (LastName || ', ' || COALESCE(FirstName, '')) LIKE ? ESCAPE '!')";
const char* kSessionsOfEmployee = " AND l.EmployeeID = ?";
const char* kSectionDepartment = "SELECT DeptNum FROM RADIOLOGY..tbRadiologyRevenues WHERE RevenueID = ?";
const char* kSessionsOfDepartment = " AND EXISTS (SELECT 1 FROM PASSWORD..tbPasswordMain p"
                                    " WHERE p.EmployeeID = l.EmployeeID AND p.DepartmentID = ?)";
// Few employees named: their sessions are read through the index of each
// employee's sessions by date; many: through the dates.
constexpr int kMostEmployeesByName = 40;
const char* kSessionsOrder = " ORDER BY l.LoginDate DESC, l.logsequence DESC";
const char* kCommunication = "COMMU_MOD";

// Whole numbers of the digits at [from, from + count) of a text; -1 where
// one is not a digit. Reading dates by their digits spares the format parser,
// which costs tens of microseconds a date.
int digitsAt(const QString& text, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        if (i >= text.size() || !text[i].isDigit())
            return -1;
        n = n * 10 + text[i].digitValue();
    }
    return n;
}

QDate dateArgument(const QString& argument)
{
    const QString text = argument.trimmed();
    QDate d = text.size() == 10 && text[2] == u'/' && text[5] == u'/'
                  ? QDate(digitsAt(text, 6, 4), digitsAt(text, 0, 2), digitsAt(text, 3, 2))
                  : QDate();
    if (!d.isValid())
        d = QDate::fromString(text, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        throw DbError(QStringLiteral("The date \"%1\" is not a date written mm/dd/yyyy.").arg(text.trimmed()));
    return d;
}

// Writes a whole number of `width` digits, zeros in front, at p.
void putDigits(QChar* p, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
}

// A list of a week's sessions shows a thousand of these: the stored text
// ("yyyy-MM-dd hh:mm:ss", as SQLite keeps it) is read by its digits, and the
// shown text written digit by digit, without a format.
QString dateText(const db::Row& r, int index, const QString& column)
{
    QDate d;
    QTime h;
    const QVariant v = r.at(index);
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime t = v.toDateTime();
        if (t.isValid()) {
            d = t.date();
            h = t.time();
        }
    } else {
        const QString s = v.typeId() == QMetaType::QString ? v.toString() : QString();
        if (s.size() == 19 && s[4] == u'-' && s[7] == u'-' && s[10] == u' ' && s[13] == u':' && s[16] == u':') {
            d = QDate(digitsAt(s, 0, 4), digitsAt(s, 5, 2), digitsAt(s, 8, 2));
            h = QTime(digitsAt(s, 11, 2), digitsAt(s, 14, 2), digitsAt(s, 17, 2));
        }
    }
    if (!d.isValid() || !h.isValid()) {
        const QDateTime t = r.dateTime(column);
        if (!t.isValid())
            return {};
        d = t.date();
        h = t.time();
    }
    QString out(QStringLiteral("00/00/0000 00:00:00"));
    QChar* p = out.data();
    putDigits(p, d.month(), 2);
    putDigits(p + 3, d.day(), 2);
    putDigits(p + 6, d.year(), 4);
    putDigits(p + 11, h.hour(), 2);
    putDigits(p + 14, h.minute(), 2);
    putDigits(p + 17, h.second(), 2);
    return out;
}

// The second viewer's calls and the report it prints, told from the first
// viewer's by their arguments: a search of five ('1', employee code, user
// text, two dates), one session's details by its sequence ('2', sequence)
// and the report's modes without dates ('1' a user's sessions, '2' one
// session by its sequence, '3' every session).
Result searchUserLogsByEmployee(Database& d, const ProcArgs& a);

// Mode '1': the sessions of the users the text names (every user when it is
// empty) that began within the dates; mode '2': the sessions of the one
// employee named by the fifth argument. The sixth argument narrows them to
// the employees of a section's department (a revenue id), or asks for the
// communication layout ('COMMU_MOD', every section). Columns: 0 sequence,
// 1 employee code, 2 user id (log-in name), 3 name, 4 log-in, 5 log-out,
// 6 activities; the communication layout has the name in 4 and the log-in
// in 3.
Result searchUserLogs(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    const bool undated = a.text(2).trimmed().isEmpty() && a.text(3).trimmed().isEmpty();
    if ((mode == QLatin1String("1") && a.size() == 5) || (mode == QLatin1String("2") && a.size() <= 3) ||
        (mode == QLatin1String("3") && undated) || (mode == QLatin1String("2") && undated))
        return searchUserLogsByEmployee(d, a);
    if (mode != QLatin1String("1") && mode != QLatin1String("2"))
        throw DbError(QStringLiteral("Radiology..sp_Radiology_Search_User: mode '%1' is not available").arg(mode));
    if (mode == QLatin1String("1") && undated)
        return searchUserLogsByEmployee(d, a);
    const QDate from = dateArgument(a.text(2));
    const QDate to = dateArgument(a.text(3));
    const QString section = a.text(5).trimmed();
    const bool communication = section.compare(QLatin1String(kCommunication), Qt::CaseInsensitive) == 0;

    QString sql = QString::fromLatin1(kSessions);
    // The days' bounds as the layer binds a date and time, written digit by digit.
    const auto dayStart = [](const QDate& d) {
        if (d.year() < 1 || d.year() > 9999)
            return QString::asprintf("%04d-%02d-%02d 00:00:00", d.year(), d.month(), d.day());
        QString text(QStringLiteral("0000-00-00 00:00:00"));
        putDigits(text.data(), d.year(), 4);
        putDigits(text.data() + 5, d.month(), 2);
        putDigits(text.data() + 8, d.day(), 2);
        return text;
    };
    QVariantList values{dayStart(from), dayStart(to.addDays(1))};
    if (mode == QLatin1String("2")) {
        sql += QLatin1String(kSessionsOfEmployee);
        values << a.text(4).trimmed();
    } else if (const QString user = a.text(1).trimmed(); !user.isEmpty()) {
        const QString pattern = prefixPattern(user);
        const QVariantList patterns{pattern, pattern, pattern, pattern};
        QVariantList codes{user}; // a code without an account row any more
        for (const db::Row& r : d.query(QString::fromLatin1(kNamedEmployees), patterns))
            codes << r.text(QStringLiteral("EmployeeID"));
        if (codes.size() <= kMostEmployeesByName) {
            // One placeholder per code: fixed text, every value bound.
            QStringList marks;
            for (int i = 0; i < codes.size(); ++i)
                marks << QStringLiteral("?");
            sql += QStringLiteral(" AND l.EmployeeID IN (%1)").arg(marks.join(QStringLiteral(", ")));
            values << codes;
        } else {
            sql += QLatin1String(kSessionsOfNamed);
            values << patterns;
        }
    }
    if (!section.isEmpty() && !communication) {
        bool numeric = false;
        const int department =
            d.scalar(QString::fromLatin1(kSectionDepartment), {section}).toString().trimmed().toInt(&numeric);
        sql += QLatin1String(kSessionsOfDepartment);
        values << (numeric ? department : -1);
    }
    sql += QLatin1String(kSessionsOrder);

    std::vector<QVariantList> out;
    // The columns are read where the statement lists them (kSessions).
    const auto textAt = [](const db::Row& r, int i) {
        const QVariant v = r.at(i);
        return v.isNull() ? QString() : v.toString();
    };
    for (const db::Row& r : d.query(sql, values)) {
        const QVariant seq = r.at(0).toLongLong();
        const QString code = textAt(r, 1);
        const QString login = textAt(r, 2);
        const QString last = textAt(r, 3);
        const QString name =
            last.isEmpty() ? QString() : (last + QStringLiteral(", ") + textAt(r, 4) + u' ' + textAt(r, 5)).trimmed();
        const QString in = dateText(r, 6, QStringLiteral("LoginDate"));
        const QString outAt = dateText(r, 7, QStringLiteral("LogOutDate"));
        const QString remarks = textAt(r, 8);
        if (communication)
            out.push_back({seq, code, login, in, name, outAt, remarks});
        else
            out.push_back({seq, code, login, name, in, outAt, remarks});
    }
    static const auto communicationColumns = std::make_shared<const db::Columns>(
        QStringList{"LogSequence", "EmployeeID", "UserID", "LoginDate", "UserName", "LogoutDate", "Activities"});
    static const auto columns = std::make_shared<const db::Columns>(
        QStringList{"LogSequence", "EmployeeID", "UserID", "UserName", "LoginDate", "LogoutDate", "Activities"});
    return Result::make(communication ? communicationColumns : columns, out);
}

Result searchUserLogsByEmployee(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    const bool search = mode == QLatin1String("1") && a.size() == 5;
    const bool details = mode == QLatin1String("2") && a.size() <= 3;
    QString sql = QString::fromLatin1(kSessions);
    QVariantList values;
    // Without dates every session is read: the first condition is then always true.
    if (search) {
        const QDate from = dateArgument(a.text(3));
        const QDate to = dateArgument(a.text(4));
        values << from.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))
               << to.addDays(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    } else {
        sql.replace(QLatin1String("l.LoginDate >= ? AND l.LoginDate < ?"), QLatin1String("1 = 1"));
    }
    const QString user = search ? a.text(2).trimmed() : a.text(1).trimmed();
    if (search && !a.text(1).trimmed().isEmpty()) {
        sql += QLatin1String(kSessionsOfEmployee);
        values << a.text(1).trimmed();
    }
    if (mode == QLatin1String("2")) {
        bool numeric = false;
        const qlonglong sequence = a.text(1).trimmed().toLongLong(&numeric);
        sql += QLatin1String(" AND l.logsequence = ?");
        values << (numeric ? sequence : -1);
    } else if (mode == QLatin1String("1") && !user.isEmpty()) {
        const QString pattern = prefixPattern(user);
        sql += QLatin1String(" AND (l.EmployeeID = ? OR ") + QString::fromLatin1(kSessionsOfNamed).mid(5) + u')';
        values << user << pattern << pattern << pattern << pattern;
    }
    sql += QLatin1String(kSessionsOrder);

    const auto textAt = [](const db::Row& r, int i) {
        const QVariant v = r.at(i);
        return v.isNull() ? QString() : v.toString();
    };
    std::vector<QVariantList> out;
    for (const db::Row& r : d.query(sql, values)) {
        const QString last = textAt(r, 3);
        const QString name =
            last.isEmpty() ? QString() : (last + QStringLiteral(", ") + textAt(r, 4) + u' ' + textAt(r, 5)).trimmed();
        const QVariant seq = r.at(0).toLongLong();
        const QString in = dateText(r, 6, QStringLiteral("LoginDate"));
        const QString outAt = dateText(r, 7, QStringLiteral("LogOutDate"));
        if (details)
            out.push_back({textAt(r, 2), name, in, outAt, textAt(r, 8)});
        else if (search)
            out.push_back({seq, textAt(r, 2), name, in, outAt, textAt(r, 8)});
        else
            out.push_back({seq, textAt(r, 1), textAt(r, 2), name, in, outAt, textAt(r, 8)});
    }
    if (details)
        return Result::make(QStringList{"UserID", "Name", "LoginDate", "LogoutDate", "Remarks"}, out);
    if (search)
        return Result::make(QStringList{"LogSequence", "UserID", "Name", "LoginDate", "LogoutDate", "Activities"}, out);
    return Result::make(
        QStringList{"LogSequence", "EmployeeID", "UserID", "UserName", "LoginDate", "LogoutDate", "Activities"}, out);
}

} // namespace

void setHospitalPassword(Database& d, const QString& password, int iterations)
{
    setHospitalPasswordHash(d, hashPassword(password, iterations));
}

void setHospitalPasswordHash(Database& d, const PasswordHash& h)
{
    if (d.exec(QString::fromLatin1(kSetHospitalPassword), {h.hash, h.salt, h.iterations}) == 0)
        throw DbError(QStringLiteral("The hospital row is missing: its password cannot be set."));
}

void registerUsersProcedures()
{
    using db::Need;
    // The verifier's password check may upgrade the stored hash of that
    // password, as the log-in does: a write, by whoever verifies.
    Procedures::add("RADIOLOGY..spRadio_CheckIfCanVerify", Need::anyUser().provesAt(1), checkIfCanVerify);
    Procedures::add("RADIOLOGY..spRadio_SearcDuvidAdovs", Need::reads(), searchEmployees);
    Procedures::add("RADIOLOGY..spRadio_SearchUsers", Need::reads(), searchUsers);
    // The rights, the catalogue of rights and the enrolled fingers are an
    // administrator's, and the user each save names (the approver while
    // saves are confirmed) is the administrator who saves or whose password
    // the prompt just checked.
    Procedures::add("RADIOLOGY..spRadio_SaveUserRights", Need::administrator().aboutUserAt(0).approvedByAdministratorAt(3),
                    saveUserRights);
    Procedures::add("RADIOLOGY..spRadio_SearchProgramAccess", Need::reads(), searchProgramAccess);
    Procedures::add("RADIOLOGY..spRadio_SaveProgramSettings", Need::administrator().approvedByAdministratorAt(4),
                    saveProgramSettings);
    Procedures::add("RADIOLOGY..spRadio_GetFingerPrints", Need::reads(), fingerprints);
    Procedures::add("RADIOLOGY..spRadio_SaveFingerPrint", Need::administrator().aboutUserAt(0).approvedByAdministratorAt(3),
                    saveFingerprint);
    Procedures::add("PATIENT_DATA..spHospital_CheckOPDPassword", Need::reads(), checkHospitalPassword);
    Procedures::add("Radiology..sp_Radiology_Search_User", Need::reads(), searchUserLogs);
}

} // namespace talvir::server
