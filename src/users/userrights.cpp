/*
 * Reads and saves which rights and sections an employee holds, and maintains the catalogue those
 * rights come from. An employee's codes travel as string lists and are turned into barred text by
 * storedList on saving and back by codesOf on loading, so the two must agree on the format. Both
 * saves run the procedure and write the business action record on one connection inside one
 * transaction, and an exception before the commit leaves neither behind.
 */
#include "users/userrights.h"
#include "common/businesslog.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/db/database.h"

namespace talvir::users {

namespace {
const char* kActiveRights =
    "SELECT ItemID, Description, Status FROM RADIOLOGY..tbDuvidAdovSettings WHERE Status = 'A' ORDER BY Description";
const char* kActiveSections =
    "SELECT RadioSectionID, RadioSection FROM RADIOLOGY..tbRadioSection WHERE Status = 'A' ORDER BY RadioSectionID";
const char* kCatalogueItem = "SELECT COUNT(*) FROM RADIOLOGY..tbDuvidAdovSettings WHERE ItemID = ?";
const char* kRightsRow = "SELECT EmployeeRights, RadioSectionID FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = ?";

// Shared by activeRights and searchCatalogue, so the query and the procedure must both deliver
// these three columns. Code and status are trimmed for comparison; the description stays as
// stored.
CatalogueItem itemOf(const db::Row& r)
{
    return {r.text(QStringLiteral("ItemID")).trimmed(), r.text(QStringLiteral("Description")),
            r.text(QStringLiteral("Status")).trimmed()};
}
} // namespace

QList<CatalogueItem> activeRights()
{
    QList<CatalogueItem> items;
    for (const db::Row& r : userDb().query(QString::fromLatin1(kActiveRights)))
        items.append(itemOf(r));
    return items;
}

QList<RadioSection> activeSections()
{
    QList<RadioSection> sections;
    for (const db::Row& r : userDb().query(QString::fromLatin1(kActiveSections)))
        sections.append({r.text(QStringLiteral("RadioSectionID")).trimmed(), r.text(QStringLiteral("RadioSection"))});
    return sections;
}

QList<Employee> searchEmployees(const QString& text)
{
    QList<Employee> employees;
    const db::Result r =
        userDb().call(QStringLiteral("RADIOLOGY..spRadio_SearcDuvidAdovs"), {session().gSectionDeptId.trimmed(), text});
    // Rows keep the order in which the procedure delivers them.
    for (const db::Row& row : r)
        employees.append({row.text(QStringLiteral("EmployeeID")), row.text(QStringLiteral("EmployeeName")),
                          row.text(QStringLiteral("Position"))});
    return employees;
}

QStringList codesOf(const QString& stored)
{
    QStringList codes;
    if (stored.size() < 2)
        return codes;
    const QStringList pieces = stored.split(u'|');
    // Starts at 1 because the piece before the leading bar is no code. Blank pieces are dropped:
    // "|6||36|" splits into "", "6", "", "36" and "", and gives 6 and 36.
    for (qsizetype i = 1; i < pieces.size(); ++i)
        if (!pieces[i].trimmed().isEmpty())
            codes.append(pieces[i].trimmed());
    return codes;
}

QString storedList(const QStringList& codes)
{
    QString text;
    // The codes are not escaped, so one containing a bar would come back from codesOf as two.
    for (const QString& c : codes)
        text += u'|' + c;
    return text;
}

EmployeeRights loadEmployeeRights(const QString& employeeCode)
{
    const db::Result r = userDb().query(QString::fromLatin1(kRightsRow), {employeeCode.trimmed()});
    // An employee without a row is no error: both lists come back empty, just as for a row that
    // stores no codes.
    if (r.empty())
        return {};
    return {codesOf(r.first().text(QStringLiteral("EmployeeRights"))),
            codesOf(r.first().text(QStringLiteral("RadioSectionID")))};
}

void saveEmployeeRights(const QString& employeeCode, const QStringList& rights, const QStringList& sections)
{
    db::Database& d = userDb();
    db::Transaction tx(d);
    // Both lists are sent whole, not as changes, so the caller must pass what the employee keeps
    // as well as what is new.
    d.call(QStringLiteral("RADIOLOGY..spRadio_SaveUserRights"),
           {employeeCode.trimmed(), storedList(rights), storedList(sections), businessLogUser(LogUser::Approver)});
    writeBusinessLog(d, BusinessAction::SaveEditUserRights, LogUser::Approver, {employeeCode});
    tx.commit();
}

QList<CatalogueItem> searchCatalogue(const QString& text)
{
    QList<CatalogueItem> items;
    for (const db::Row& r : userDb().call(QStringLiteral("RADIOLOGY..spRadio_SearchProgramAccess"), {text.trimmed()}))
        items.append(itemOf(r));
    return items;
}

CatalogueSave catalogueSaveOf(const QString& codeBox)
{
    // "12" gives mode B with code "12", while "ABC" gives mode A with code "0". The box is trimmed
    // for the test only; the code is passed on as typed.
    if (text::IsNumeric(codeBox.trimmed()))
        return {QStringLiteral("B"), codeBox};
    return {QStringLiteral("A"), QStringLiteral("0")};
}

bool catalogueItemExists(const QString& code)
{
    bool numeric = false;
    const qint64 id = code.trimmed().toLongLong(&numeric);
    // Text that is not a whole number, an empty one included, answers false without asking the
    // database, because && stops at the first false operand.
    return numeric && userDb().scalar(QString::fromLatin1(kCatalogueItem), {id}).toInt() > 0;
}

QString saveCatalogueItem(const CatalogueSave& save, const QString& description, bool active)
{
    db::Database& d = userDb();
    db::Transaction tx(d);
    const db::Result r = d.call(QStringLiteral("RADIOLOGY..spRadio_SaveProgramSettings"),
                                {save.mode, save.code, description, active ? QStringLiteral("A") : QStringLiteral("I"),
                                 businessLogUser(LogUser::Approver)});
    // An addition is sent with code "0", so the real code has to come from the procedure's row;
    // without a row the code that was sent is used. This must precede the action record, which
    // names the item by it.
    const QString code = r.empty() ? save.code.trimmed() : r.first().text(QStringLiteral("ItemID"));
    writeBusinessLog(d, BusinessAction::SaveAccessSetting, LogUser::Approver, {code});
    tx.commit();
    return code;
}

} // namespace talvir::users
