#pragma once
#include <QDate>
#include <QString>
#include <optional>

namespace talvir {

namespace db {
class Database;
class Result;
} // namespace db

// A walk-in patient as registration takes it from the form's boxes.
struct WalkInEntry {
    QString lastName, firstName, middleName;
    bool male = true;
    QDate birthDate; // a real date: registration refuses any other
    QString age;     // as the box holds it
    int civilStatus = 1;
    QString houseStreet, barangay, zipCode;
};

// The birth date a clerk typed ("mm/dd/yyyy" or "yyyy-mm-dd"); an invalid
// date for any other text, a date that does not exist or one after `today`.
QDate typedBirthDate(const QString& typed, const QDate& today);

// The age box after Enter in the birth-date box: the completed years on
// `today`; nothing when the text is not a birth date (the box keeps its text).
std::optional<QString> ageOnEnter(const QString& typedBirth, const QDate& today);

// The town and province come from the address list alone: what "..." says
// when that list is empty (a new department's, until its administrator
// fills it), and what the town box says of a town that came any other way.
QString emptyAddressListText();
QString townIsPickedText();

// Draws the next walk-in number: the counter row's prefix letter and the
// next number of the department's counter, passing over numbers the walk-in
// master already holds; the counter row is kept equal to the number drawn.
// Call it inside the save's transaction: a save that fails gives the number
// back. Throws db::DbError when the counter row is missing.
QString nextWalkInNumber(db::Database& d);

// Why a walk-in cannot be registered, and the box to mend: a last or first
// name left empty (a patient record needs both; blanks alone are empty) or
// no birth date. Nothing when it can.
struct WalkInProblem {
    enum class Box { LastName, FirstName, BirthDate };
    Box box;
    QString message;
};
std::optional<WalkInProblem> walkInProblem(const WalkInEntry& e);
// The names alone, as a correction in the master file asks them (its birth
// date may be left empty).
std::optional<WalkInProblem> walkInNameProblem(const QString& lastName, const QString& firstName);

// Registers the walk-in in one transaction: the number, the master row and
// the update log. Answers the walk-in number; on any failure nothing is
// written, no number is used, and the error passes to the caller. An entry
// walkInProblem refuses is refused (std::invalid_argument) before anything
// is sent.
QString registerWalkIn(db::Database& d, const WalkInEntry& e);

// A walk-in as the master file form shows and corrects it.
struct WalkInPatient {
    QString hospNum, lastName, firstName, middleName;
    QDate birthDate; // invalid: none
    QString age;
    bool male = false;
    std::optional<int> civilStatus; // nothing: a code the list does not know
    QString address1, address2, address3, zipCode;
};

// The walk-ins of a search: kind 0 by last name as typed ("SANTOS, JU"), 1 by
// the hospital number's leading characters; columns HospNum, LastName,
// FirstName, MiddleName.
db::Result listWalkIns(db::Database& d, int kind, const QString& text);

// The walk-in of a hospital number; nothing when there is none. A stored sex
// other than "M" reads as female, an empty civil status as Single.
std::optional<WalkInPatient> loadWalkInPatient(db::Database& d, const QString& hospNum);

// Writes the correction and the update log in one transaction. A patient
// without a hospital number is refused (std::invalid_argument) before
// anything is sent; database errors pass to the caller with nothing written.
void updateWalkInPatient(db::Database& d, const WalkInPatient& p);

// The message when a picked birth date changes the age: the completed years
// differ from the number in the age box. Nothing when they agree.
std::optional<int> ageToUpdate(const QDate& birthDate, const QString& ageBox, const QDate& today);

} // namespace talvir
