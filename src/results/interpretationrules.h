#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace talvir::db {
class Database;
}

// What the coded interpretation maintenance decides and stores, without its
// widgets: the save of an interpretation with its code rules, its details,
// the exam links, the doctors' template map and the result tables.
namespace talvir::results {

// Where a change is made and whom the user-update log names.
struct MasterContext {
    QString sectionRevenueId;
    QString sectionCode;
    QString user; // the acting user
};

// One coded interpretation as the form holds it.
struct InterpretationEntry {
    QString code;
    QString description;
    QString sectionId;
    QString examId;
    QString radCode;
    QString gender = QStringLiteral("N"); // "M", "F", or "N" for no data
    QString normal = QStringLiteral("0"); // "1" normal template, "0" complicated
    QString text;
    QString equipment; // the equipment the interpretation is written for
};

// How the form came to its entry: New inserts, anything else updates.
enum class EntryMode { None, New, Edit };

// The text as every reader of the tables expects it: apostrophes kept as
// backquotes.
QString storedInterpretationText(const QString& typed);
// A stored text as the form shows it: without the pairs of the character
// 236 and a line feed; backquotes stay.
QString shownInterpretationText(const QString& stored);

// The messages of the code rules.
QString codeExistsMessage();   // "Code already existed..."
QString codeNotFoundMessage(); // "Sorry, the interpretation you selected cannot be found."

// True when the section has an interpretation of this code.
bool interpretationExists(db::Database& d, const QString& revenueId, const QString& code);

// The outcome of a save: the code stored, or why nothing was.
struct InterpretationSave {
    QString code;
    QString refusal;
    bool saved() const { return refusal.isEmpty(); }
};
// Saves in one transaction with its user-update log line. New inserts: the
// code "NEW" gets the section's next free code, and a code the section has
// already is refused. Otherwise the row of the code shown is rewritten: a
// code changed by hand to one the section has is refused (it would
// overwrite that interpretation), and a code without a row is reported
// rather than saved as nothing.
InterpretationSave saveInterpretation(db::Database& d, const InterpretationEntry& entry, EntryMode mode,
                                      const QString& loadedCode, const MasterContext& context);
// Removes the interpretation with its exam links and result table, and logs it.
void deleteInterpretation(db::Database& d, const QString& code, const MasterContext& context);

// What the form shows of a stored interpretation beside the search record.
struct InterpretationDetails {
    bool examFound = false; // the exam-name query found the row
    QString examName, gender, radCode, radName;
    bool rowFound = false;
    QString equipment, text;
};
InterpretationDetails loadInterpretationDetails(db::Database& d, const QString& revenueId, const QString& code);

// --- Exam links ----------------------------------------------------------

// The code search kind of the section's exams; 0 for an unknown section.
int examSearchKind(const QString& sectionCode);
// Links an exam to an interpretation code once, and logs it. False when the
// link was there already (nothing written, nothing logged).
bool saveExamLink(db::Database& d, const QString& examId, const QString& examName, const QString& code,
                  const MasterContext& context);
// Removes the link and logs it; false when there was no such link.
bool deleteExamLink(db::Database& d, const QString& examId, const QString& code, const MasterContext& context);
// Why an exam cannot be linked to (or unlinked from) the interpretation
// shown: no interpretation saved yet, or no exam picked. Empty when it can.
QString examLinkRefusal(const QString& examId, const QString& code);

// --- The doctors' template map --------------------------------------------

// "LAST, FIRST M." of a doctor; nothing when no doctor has the code.
std::optional<QString> templateDoctorName(db::Database& d, const QString& doctorId);
// The ultrasound exams with a two-character result format: "FT - EXAM NAME".
QStringList templateFormTypes(db::Database& d, const QString& ultrasoundRevenueId);
// Whether the doctor has the form type switched on; nothing without a row.
std::optional<bool> templateEnabled(db::Database& d, const QString& doctorId, const QString& formType);
// Writes the doctor's row for the form type (inserted or changed), and logs it.
void saveTemplateMap(db::Database& d, const QString& doctorId, const QString& formType, bool enabled,
                     const MasterContext& context);

// --- Result tables -------------------------------------------------------

// Thirteen headings (two heads, four sub-heads, seven row labels) and 28
// cells, row by row: cell n is in row n / 4 + 1, column n % 4 + 1.
struct ResultTable {
    std::array<QString, 13> headings;
    std::array<QString, 28> cells;
};
// The headings a new table starts from: the kidney measurements.
const std::array<QString, 13>& defaultResultTableHeadings();
std::optional<ResultTable> readResultTable(db::Database& d, const QString& code, const QString& revenueId);
void storeResultTable(db::Database& d, const QString& code, const QString& revenueId, const ResultTable& table,
                      const QString& user);

} // namespace talvir::results
