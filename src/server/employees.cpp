#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/accounts.h"
#include "server/sectiontables.h"
#include "server/users.h"
#include <QRegularExpression>

// The department's own employees: where no personnel system of the hospital
// is connected, the administrator creates the users here, with their
// departments, and, for a radiologist or a technologist, the doctor or
// technologist record the result forms pick from. Their rights and sections
// are then given in the rights editor.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::RefusalError;
using db::Result;

namespace {

const QRegularExpression kPlainCode(QStringLiteral("^[A-Za-z0-9._-]{1,20}$"));
const QRegularExpression kLoginName(QStringLiteral("^[A-Za-z0-9._-]{1,30}$"));

const char* kInsertDepartment =
    "INSERT INTO PASSWORD..tbPasswordMain (EmployeeID, DepartmentID, OriginalDepartment) VALUES (?, ?, ?)";
const char* kAccountState =
    "SELECT Active, RightLetters, LoginName FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = ?";
const char* kSectionDepartments = "SELECT DISTINCT DeptNum FROM RADIOLOGY..tbRadiologyRevenues WHERE Active = '1'";

QStringList departmentsOf(const QString& text)
{
    QStringList out;
    for (const QString& part : text.split(u'|')) {
        const QString d = part.trimmed();
        if (!d.isEmpty() && !out.contains(d))
            out << d;
    }
    return out;
}

// Employee code, log-in name, last, first and middle name, initials,
// position, departments ("|11|23", the first the employee's own), the
// password's hash, salt and rounds, "1" for an administrator and, when
// given, the sections the employee works in as the rights editor keeps them
// ("|2|3", the section numbers): a new active account working in those
// departments, with those sections (and no right yet). Refused, writing
// nothing, for a code or log-in name already taken, a name missing, a
// department the department's sections do not have, a section it does not
// have, or a password without its hash.
Result addEmployeeRow(Database& d, const ProcArgs& a)
{
    const QString code = a.text(0).trimmed();
    const QString login = a.text(1).trimmed();
    const QString last = a.text(2).trimmed();
    if (!kPlainCode.match(code).hasMatch())
        throw RefusalError(QStringLiteral("An employee code holds letters, digits, dots, dashes and underscores only "
                                          "(at most 20): \"%1\".")
                               .arg(code));
    if (!kLoginName.match(login).hasMatch())
        throw RefusalError(QStringLiteral("A log-in name holds letters, digits, dots, dashes and underscores only "
                                          "(at most 30): \"%1\".")
                               .arg(login));
    if (last.isEmpty() || a.text(3).trimmed().isEmpty())
        throw RefusalError(QStringLiteral("A user needs a last name and a first name."));
    bool roundsOk = false;
    const int rounds = a.text(10).trimmed().toInt(&roundsOk);
    if (a.text(8).trimmed().isEmpty() || a.text(9).trimmed().isEmpty() || !roundsOk || rounds <= 0)
        throw RefusalError(QStringLiteral("A user's password is kept only as its hash: none was given."));
    const QStringList departments = departmentsOf(a.text(7));
    if (departments.isEmpty())
        throw RefusalError(QStringLiteral("A user works in at least one department of the sections."));
    QStringList known;
    for (const db::Row& r : d.query(QString::fromLatin1(kSectionDepartments)))
        known << r.text(QStringLiteral("DeptNum")).trimmed();
    for (const QString& dept : departments)
        if (!known.contains(dept))
            throw RefusalError(
                QStringLiteral("No section belongs to the department %1 (the sections' departments are %2).")
                    .arg(dept, known.join(QStringLiteral(", "))));

    const QString sections = a.text(12).trimmed();
    for (const QString& section : sections.split(u'|', Qt::SkipEmptyParts))
        if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM RADIOLOGY..tbRadioSection WHERE RadioSectionID = ?"),
                     {section.trimmed()})
                .toInt() == 0)
            throw RefusalError(QStringLiteral("There is no section %1.").arg(section.trimmed()));

    db::Transaction tx(d);
    if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = ?"), {code})
            .toInt() > 0)
        throw RefusalError(QStringLiteral("The employee code %1 is taken already.").arg(code));
    if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM PASSWORD..tbEmployeeLogin WHERE LoginName = ?"), {login})
            .toInt() > 0)
        throw RefusalError(QStringLiteral("The log-in name %1 is taken already.").arg(login));
    const bool administrator = a.text(11).trimmed() == u"1";
    Account account{code,
                    login,
                    last,
                    a.text(3).trimmed(),
                    a.text(4).trimmed(),
                    a.text(5).trimmed(),
                    QStringLiteral("|IMG|"),
                    administrator ? QStringLiteral("AS") : QString(),
                    administrator};
    createAccount(d, account, PasswordHash{a.text(8).trimmed(), a.text(9).trimmed(), rounds});
    d.exec("UPDATE PASSWORD..tbEmployeeLogin SET Position = ? WHERE EmployeeID = ?", {a.text(6).trimmed(), code});
    for (const QString& dept : departments)
        d.exec(QString::fromLatin1(kInsertDepartment), {code, dept.toInt(), departments.first()});
    if (!sections.isEmpty())
        d.exec("INSERT INTO RADIOLOGY..tbDuvidAdovRights (EmployeeID, EmployeeRights, RadioSectionID) VALUES (?, '', ?)"
               " ON CONFLICT (EmployeeID) DO UPDATE SET RadioSectionID = excluded.RadioSectionID",
               {code, sections});
    tx.commit();
    return {};
}

// Doctor's code, last, first and middle name, title, the employee code of
// the doctor's user account, "Y" for each of radiologist, sonologist and
// resident: a new active doctor of the build file. Refused for a code taken.
Result addDoctor(Database& d, const ProcArgs& a)
{
    const QString code = a.text(0).trimmed();
    if (!kPlainCode.match(code).hasMatch())
        throw RefusalError(QStringLiteral("A doctor's code holds letters, digits, dots, dashes and underscores only "
                                          "(at most 20): \"%1\".")
                               .arg(code));
    if (a.text(1).trimmed().isEmpty())
        throw RefusalError(QStringLiteral("A doctor needs a last name."));
    const auto yes = [&a](int i) { return a.text(i).trimmed() == u"Y" ? QStringLiteral("Y") : QString(); };
    db::Transaction tx(d);
    if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = ?"), {code}).toInt() > 0)
        throw RefusalError(QStringLiteral("The doctor's code %1 is taken already.").arg(code));
    d.exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Title, UserID, Radiologist,"
           " Sonologist, Resident, Active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '1')",
           {code, a.text(1).trimmed(), a.text(2).trimmed(), a.text(3).trimmed(), a.text(4).trimmed(),
            a.text(5).trimmed(), yes(6), yes(7), yes(8)});
    tx.commit();
    return {};
}

// Technologist's code, last, first and middle name, section revenue id: a
// new active radiologic technologist of the section.
Result addRadTech(Database& d, const ProcArgs& a)
{
    const QString code = a.text(0).trimmed();
    const QString section = a.text(4).trimmed();
    if (!kPlainCode.match(code).hasMatch())
        throw RefusalError(QStringLiteral("A technologist's code holds letters, digits, dots, dashes and underscores "
                                          "only (at most 20): \"%1\".")
                               .arg(code));
    if (a.text(1).trimmed().isEmpty())
        throw RefusalError(QStringLiteral("A technologist needs a last name."));
    if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRevenues WHERE RevenueID = ?"), {section})
            .toInt() == 0)
        throw RefusalError(QStringLiteral("There is no section %1.").arg(section));
    db::Transaction tx(d);
    if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM RADIOLOGY..tbRadTech WHERE RadTechID = ?"), {code}).toInt() > 0)
        throw RefusalError(QStringLiteral("The technologist's code %1 is taken already.").arg(code));
    d.exec("INSERT INTO RADIOLOGY..tbRadTech (RadTechID, LastName, FirstName, MiddleName, RevenueID, Active)"
           " VALUES (?, ?, ?, ?, ?, '1')",
           {code, a.text(1).trimmed(), a.text(2).trimmed(), a.text(3).trimmed(), section});
    tx.commit();
    return {};
}

// Employee code, the new password's hash, salt and rounds: the password of
// an active account, replaced (a forgotten one). Refused for no such
// account, a deactivated one, or a password without its hash.
Result setEmployeePasswordRow(Database& d, const ProcArgs& a)
{
    const QString code = a.text(0).trimmed();
    bool roundsOk = false;
    const int rounds = a.text(3).trimmed().toInt(&roundsOk);
    if (a.text(1).trimmed().isEmpty() || a.text(2).trimmed().isEmpty() || !roundsOk || rounds <= 0)
        throw RefusalError(QStringLiteral("A user's password is kept only as its hash: none was given."));
    db::Transaction tx(d);
    const db::Result r = d.query(QString::fromLatin1(kAccountState), {code});
    if (r.empty())
        throw RefusalError(QStringLiteral("There is no user with the employee code %1.").arg(code));
    if (r.first().toInt(QStringLiteral("Active")) != 1)
        throw RefusalError(QStringLiteral("%1 is deactivated: a new password would not let the user in.").arg(code));
    d.exec(
        "UPDATE PASSWORD..tbEmployeeLogin SET PasswordHash = ?, PasswordSalt = ?, Iterations = ? WHERE EmployeeID = ?",
        {a.text(1).trimmed(), a.text(2).trimmed(), rounds, code});
    tx.commit();
    return {};
}

// The department's active administrators but the employee.
int otherActiveAdministrators(Database& d, const QString& code)
{
    int administrators = 0;
    for (const db::Row& other :
         d.query(QStringLiteral("SELECT RightLetters FROM PASSWORD..tbEmployeeLogin WHERE Active = 1 AND EmployeeID <> ?"),
                 {code}))
        if (holdsRightLetter(other.text(QStringLiteral("RightLetters")), kAdministratorLetter))
            ++administrators;
    return administrators;
}

// Employee code: the account of a user who left can no longer log in or
// act; the account, its names and everything it wrote stay, so that the
// rows that name the user still show who it was. Refused for no such
// account, one deactivated already, and the department's last active
// administrator (nobody could add or change a user after him).
Result deactivateEmployeeRow(Database& d, const ProcArgs& a)
{
    const QString code = a.text(0).trimmed();
    db::Transaction tx(d);
    const db::Result r = d.query(QString::fromLatin1(kAccountState), {code});
    if (r.empty())
        throw RefusalError(QStringLiteral("There is no user with the employee code %1.").arg(code));
    if (r.first().toInt(QStringLiteral("Active")) != 1)
        throw RefusalError(QStringLiteral("%1 is deactivated already.").arg(code));
    if (holdsRightLetter(r.first().text(QStringLiteral("RightLetters")), kAdministratorLetter)) {
        if (otherActiveAdministrators(d, code) == 0)
            throw RefusalError(QStringLiteral("%1 (employee code %2) is the department's last active administrator: "
                                              "nobody could add or change a user without one. Nothing was changed.")
                                   .arg(r.first().text(QStringLiteral("LoginName")), code));
    }
    d.exec("UPDATE PASSWORD..tbEmployeeLogin SET Active = 0 WHERE EmployeeID = ?", {code});
    tx.commit();
    return {};
}

// Employee code, right letters: the account's letters of the suite become
// those given (rightLettersOf: each once, in the order A, S; an empty text
// takes them away). Refused, changing nothing, for a letter the program
// does not know or one given twice, no such account, a deactivated one, and
// taking the letter A from the department's last active administrator
// (nobody could add or change a user without one).
Result setRightLettersRow(Database& d, const ProcArgs& a)
{
    const QString code = a.text(0).trimmed();
    const std::optional<QString> given = rightLettersOf(a.text(1));
    if (!given)
        throw RefusalError(QStringLiteral("\"%1\" are no right letters: the letters are %2, or none. Nothing was "
                                          "changed.")
                               .arg(a.text(1).trimmed(), rightLettersRule()));
    const QString letters = *given;
    db::Transaction tx(d);
    const db::Result r = d.query(QString::fromLatin1(kAccountState), {code});
    if (r.empty())
        throw RefusalError(QStringLiteral("There is no user with the employee code %1.").arg(code));
    if (r.first().toInt(QStringLiteral("Active")) != 1)
        throw RefusalError(QStringLiteral("%1 is deactivated: the account no longer logs in.").arg(code));
    if (holdsRightLetter(r.first().text(QStringLiteral("RightLetters")), kAdministratorLetter) &&
        !holdsRightLetter(letters, kAdministratorLetter) && otherActiveAdministrators(d, code) == 0)
        throw RefusalError(QStringLiteral("%1 (employee code %2) is the department's last active administrator: "
                                          "nobody could add or change a user without the letter A. Nothing was "
                                          "changed.")
                               .arg(r.first().text(QStringLiteral("LoginName")), code));
    d.exec("UPDATE PASSWORD..tbEmployeeLogin SET RightLetters = ? WHERE EmployeeID = ?", {letters, code});
    tx.commit();
    return {};
}

} // namespace

QString employeeName(Database& d, const QString& employeeId)
{
    const Result r = d.query(
        QStringLiteral("SELECT LastName, FirstName FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = ?"), {employeeId});
    if (r.empty())
        return {};
    return r.first().text(QStringLiteral("LastName")) + QStringLiteral(", ") +
           r.first().text(QStringLiteral("FirstName"));
}

QString employeeNamed(Database& d, const QString& employeeId)
{
    const QString name = employeeName(d, employeeId).trimmed();
    return name.isEmpty() ? QString() : QStringLiteral("%1 (%2)").arg(name, employeeId.trimmed());
}

QString sectionDepartment(Database& d, const QString& revenueId)
{
    return d
        .scalar(QStringLiteral("SELECT DeptNum FROM RADIOLOGY..tbRadiologyRevenues WHERE RevenueID = ?"),
                {revenueId.trimmed()})
        .toString()
        .trimmed();
}

QString nextEmployeeCode(Database& d)
{
    int highest = 0;
    for (const db::Row& r :
         d.query(QStringLiteral("SELECT EmployeeID FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID LIKE 'E%'"))) {
        bool ok = false;
        const int n = r.text(QStringLiteral("EmployeeID")).mid(1).toInt(&ok);
        if (ok)
            highest = std::max(highest, n);
    }
    return QStringLiteral("E%1").arg(highest + 1, 4, 10, QLatin1Char('0'));
}

void addEmployee(Database& d, const NewEmployee& e, const QString& password, int iterations)
{
    if (password.isEmpty())
        throw RefusalError(QStringLiteral("A user's password may not be empty."));
    const PasswordHash h = hashPassword(password, iterations);
    QString departments;
    for (const QString& dept : e.departments)
        departments += u'|' + dept.trimmed();
    const QString initial =
        e.initial.isEmpty()
            ? (e.firstName.trimmed().left(1) + e.middleName.trimmed().left(1) + e.lastName.trimmed().left(1)).toUpper()
            : e.initial;
    // The sections as the rights editor keeps them: their numbers, in the
    // order of its list.
    QStringList numbers;
    for (const QString& revenueId : e.sections) {
        const SectionTables* section = sectionOfRevenue(d, revenueId.trimmed());
        if (!section)
            throw RefusalError(QStringLiteral("There is no section %1.").arg(revenueId.trimmed()));
        if (!numbers.contains(QLatin1String(section->number)))
            numbers << QLatin1String(section->number);
    }
    numbers.sort();
    const QString sections = numbers.isEmpty() ? QString() : u'|' + numbers.join(u'|');
    db::Transaction tx(d);
    d.call(QStringLiteral("PASSWORD..spPassword_AddEmployee"),
           {e.code, e.login, e.lastName, e.firstName, e.middleName, initial, e.position, departments, h.hash, h.salt,
            QString::number(h.iterations), e.administrator ? QStringLiteral("1") : QStringLiteral("0"), sections});
    if (e.doctor.kind != NewEmployee::Doctor::None)
        d.call(QStringLiteral("BUILD_FILE..spBuild_AddDoctor"),
               {e.code, e.lastName, e.firstName, e.middleName, e.doctor.title, e.code,
                e.doctor.kind == NewEmployee::Doctor::Radiologist ? QStringLiteral("Y") : QString(),
                e.doctor.kind == NewEmployee::Doctor::Sonologist ? QStringLiteral("Y") : QString(), QString()});
    if (!e.technologistSection.isEmpty())
        d.call(QStringLiteral("RADIOLOGY..spRadio_AddRadTech"),
               {e.code, e.lastName, e.firstName, e.middleName, e.technologistSection});
    tx.commit();
}

void setEmployeePassword(Database& d, const QString& employeeId, const QString& password, int iterations)
{
    if (password.isEmpty())
        throw RefusalError(QStringLiteral("A user's password may not be empty."));
    const PasswordHash h = hashPassword(password, iterations);
    db::Transaction tx(d);
    d.call(QStringLiteral("PASSWORD..spPassword_SetPassword"),
           {employeeId, h.hash, h.salt, QString::number(h.iterations)});
    tx.commit();
}

void deactivateEmployee(Database& d, const QString& employeeId)
{
    db::Transaction tx(d);
    d.call(QStringLiteral("PASSWORD..spPassword_Deactivate"), {employeeId});
    tx.commit();
}

void setRightLetters(Database& d, const QString& employeeId, const QString& letters)
{
    db::Transaction tx(d);
    d.call(QStringLiteral("PASSWORD..spPassword_SetRightLetters"), {employeeId, letters});
    tx.commit();
}

void registerEmployeeProcedures()
{
    using db::Need;
    // The department's employees and its doctors and technologists are an
    // administrator's: whatever road the change comes by.
    // The code an employee or a doctor record is added under names the user
    // the change is about.
    db::Procedures::add("PASSWORD..spPassword_AddEmployee", Need::administrator().aboutUserAt(0), addEmployeeRow);
    db::Procedures::add("BUILD_FILE..spBuild_AddDoctor", Need::administrator().aboutUserAt(5), addDoctor);
    db::Procedures::add("RADIOLOGY..spRadio_AddRadTech", Need::administrator(), addRadTech);
    // A forgotten password replaced, and a leaver's account closed: the
    // employee code names the user the change is about.
    db::Procedures::add("PASSWORD..spPassword_SetPassword", Need::administrator().aboutUserAt(0),
                        setEmployeePasswordRow);
    db::Procedures::add("PASSWORD..spPassword_Deactivate", Need::administrator().aboutUserAt(0), deactivateEmployeeRow);
    // The suite's letters of an account: the administrator's own (A) and
    // receivable entry's (S), which no rights row holds.
    db::Procedures::add("PASSWORD..spPassword_SetRightLetters", Need::administrator().aboutUserAt(0),
                        setRightLettersRow);
}

} // namespace talvir::server
