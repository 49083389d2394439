#pragma once
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace talvir::db {
class Database;
}

// What the exam build decides and stores, without its widgets: the entry of
// one exam, the checks before a save, the save itself (one transaction), and
// the rules of the default supplies grid.
namespace talvir::results {

// One row of an exam's default supplies.
struct SupplyRow {
    QString department; // the stock-card revenue code that issues the item
    QString code;       // item code
    QString name;       // the department's name, then the item's name
    QString quantity;
    QString location;
    QString inventoryCode;
};

// The exam as the form holds it. The code is empty when nothing is
// selected, "NEW" for a new exam, else the code of the exam loaded.
struct ExamEntry {
    QString examCode;
    QString examName;
    QString sectionId, sectionName;
    std::array<QString, 5> rates; // A to E, as typed
    bool openQuantity = false;
    QString maxQty;
    bool active = true;
    QString classLetter; // "A" exam, "B" professional fee, "C" other charges, "" none
    QString formatId, formatName;
    QString filmCode, filmName;
    QString revenueCode, revenueName, locationId, inventoryCode;
    QList<SupplyRow> supplies;
};

// The longest exam name the masters take: the name box holds no more, and a
// save refuses a longer one.
constexpr int kExamNameLength = 100;

// What a rate box takes as it is typed: digits, commas and points (no
// letters, no sign); every keystroke of those stays as typed. A save reads
// the rate as every money box does and refuses what that refuses.
QString ratePattern();

// Why a save is refused, and which box takes the focus.
struct ExamRefusal {
    enum Field { None, MaxQty, Rate, Supply, Name, Section };
    QString message;
    Field field = None;
    int rate = -1; // 0..4 for a rate; the row for a supply
};

// The checks a save makes before anything is written. Nothing selected
// comes first; then the name must fit its column; then the maximum quantity
// of an open quantity must be a whole count (0 to 32767, digits alone) and
// the rates must be numbers (an empty rate counts as 0); then every supply
// row with an item needs its
// stock location (a row without an item is an empty line and is skipped).
std::optional<ExamRefusal> checkExam(const ExamEntry& entry);

// The name of a section by its exact code (the section list's revenue id);
// empty when no section has it. Errors pass to the caller.
QString sectionNameOf(db::Database& d, const QString& sectionId);
// A section code typed that names no section refuses the save; an empty one
// is allowed (the exam then has none).
std::optional<ExamRefusal> checkExamSection(db::Database& d, const ExamEntry& entry);
// The message of a section code that names no section.
QString unknownSectionMessage(const QString& sectionId);

// Where a save runs: the section and the user it is recorded under.
struct ExamSaveContext {
    QString sectionRevenueId;
    QString sectionCode;
    QString user; // the acting user of the user-update log
};

// Stores the exam after the checks passed, in one transaction: the master
// row (a new exam gets its code here), the result format, the default
// supplies, the open quantity with its maximum, the default film, and the
// user-update log. Answers the exam's code. A database error leaves nothing
// written and passes to the caller.
QString saveExam(db::Database& d, const ExamEntry& entry, const ExamSaveContext& context);

// The quantity a default supply is stored with: the number the text starts
// with, to the nearest whole number (halves to the even one), as plain text.
QString storedSupplyQuantity(const QString& typed);

// A stored number as the form shows it: plain decimal text, no grouping and
// no fixed decimals ("350", "575.5").
QString plainNumber(const QVariant& value);

// What the exam build reads of one exam besides its master row.
struct ExamSettings {
    bool found = false; // the exam has further settings
    bool openQuantity = false;
    QString maxQuantity, formatId, formatName, filmCode, filmName;
};
ExamSettings loadExamSettings(db::Database& d, const QString& sectionCode, const QString& revenueId,
                              const QString& examCode);
QList<SupplyRow> loadDefaultSupplies(db::Database& d, const QString& revenueId, const QString& examCode);

// The stock-card revenue codes active for the section that issue central
// supply; the revenue box fills itself when there is exactly one.
QList<std::pair<QString, QString>> stockRevenueCodes(db::Database& d, const QString& revenueId);

// --- The default supplies grid -----------------------------------------

// Columns of the grid (0 is the row selector).
enum SupplyColumn { kDepartment = 1, kCode = 2, kExam = 3, kQuantity = 4, kLocation = 5, kInventoryCode = 6 };
constexpr int kSupplyColumns = 7;

struct SupplyColumnRule {
    bool locked;   // not editable
    bool lookup;   // Enter runs a look-up
    int keyFilter; // 0 none, 1 upper case, 3 digits with "." and "+"
};
const std::array<SupplyColumnRule, kSupplyColumns>& supplyColumnRules();

// The character a typed key becomes in a column, 0 when it is dropped. Keys
// up to the blank pass unchanged.
int filterSupplyKey(int column, int keyAscii);

// The next editable cell after (row, column): to the right, else the first
// editable column of the next row, appending a row after the last one.
struct SupplyCell {
    int row;
    int column;
    bool appendRow;
};
SupplyCell nextSupplyCell(int row, int column, int rowCount);

} // namespace talvir::results
