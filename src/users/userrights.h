#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Feature rights: the catalogue of right items, the radiology sections, the
// employees of a department and each employee's rights row
// (RADIOLOGY..tbDuvidAdovRights). A stored list is "|" + code for every
// entry, with a leading bar and no closing one; codes may be of any length.
namespace talvir::users {

struct CatalogueItem {
    QString code;
    QString description;
    QString status; // "A" active, "I" inactive
};
struct RadioSection {
    QString id;
    QString name;
};
struct Employee {
    QString code;
    QString name;
    QString position;
};

// The active right items, by description.
QList<CatalogueItem> activeRights();
// The active sections, in the table's order.
QList<RadioSection> activeSections();
// The employees of the current section's department (every department
// before a section is chosen) whose code, last name or log-in name begins
// with the text.
QList<Employee> searchEmployees(const QString& text);

// The codes of a stored list: its pieces after the first, trimmed; a text of
// fewer than two characters holds none. ("|6|36" gives 6 and 36; "6|36"
// gives 36 alone.)
QStringList codesOf(const QString& stored);
// The stored form of codes: "|" before each; empty for none.
QString storedList(const QStringList& codes);

struct EmployeeRights {
    QStringList rights;
    QStringList sections;
};
// The employee's rights and sections; none without a row.
EmployeeRights loadEmployeeRights(const QString& employeeCode);

// Saves the employee's rights and sections, with the business action record
// of the rights editor, in one transaction. The record carries the approver
// when the section's log-in confirmation is on. Throws on failure, saving
// nothing.
void saveEmployeeRights(const QString& employeeCode, const QStringList& rights, const QStringList& sections);

// --- The catalogue editor ----------------------------------------------

// The items whose description holds the text, or whose code it is.
QList<CatalogueItem> searchCatalogue(const QString& text);

// How a save is sent: an edit of the item in the code box when the box
// (trimmed) is a number, else a new item with code "0".
struct CatalogueSave {
    QString mode; // "A" new, "B" edit
    QString code;
};
CatalogueSave catalogueSaveOf(const QString& codeBox);

// True when an item has the code (trimmed).
bool catalogueItemExists(const QString& code);

// Adds (mode "A") or edits (mode "B") an item, with the user who saved it
// (the approver while the section's log-in confirmation is on) and its
// business action record, in one transaction. Answers the item's code, the
// new one for an addition. Editing a code that does not exist throws,
// saving nothing.
QString saveCatalogueItem(const CatalogueSave& save, const QString& description, bool active);

} // namespace talvir::users
