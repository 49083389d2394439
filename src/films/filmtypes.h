#pragma once
#include <QString>
#include <optional>
#include <vector>

namespace talvir::db {
class Database;
}

// The film types of a section (its table of code, description and active
// flag), as the film-type master lists, adds and changes them. Codes are
// whole numbers drawn from the department's counter, so that two
// workstations adding at once never get the same code. Database errors pass
// to the caller; an unknown section code is a std::invalid_argument.
namespace talvir::films {

struct FilmType {
    QString code;
    QString description;
    bool active = true;
};

// The section's film types in the order of their codes as numbers. When none
// has both a code and a description that is not blank, the list is empty.
std::vector<FilmType> listFilmTypes(db::Database& d, const QString& sectionCode);

// The code the next film type of the section is likely to get; the save
// draws the real one.
QString proposeFilmTypeCode(db::Database& d, const QString& sectionCode);

// Whether the section has a film type of this code (as typed).
bool filmTypeExists(db::Database& d, const QString& sectionCode, const QString& code);

// Stores a new film type under the next code of the section's counter (past
// any code already taken) and answers that code, with the update log ("SAVE
// FILM", the acting user), in one transaction. The description is stored
// trimmed.
QString addFilmType(db::Database& d, const QString& sectionCode, const QString& description, bool active);

// Changes the description and active flag of a film type and writes the
// update log ("SAVE FILM", the acting user) in one transaction. False when
// the section has no film type of the code.
bool updateFilmType(db::Database& d, const QString& sectionCode, const FilmType& filmType);

// The film picker's text of the films chosen: "(2)14 X 17;(1)10 X 12", one
// "(count)description" per line whose count is not "0", in list order.
QString chosenFilmsText(const std::vector<std::pair<QString, QString>>& descriptionAndCount);

} // namespace talvir::films
