#pragma once
#include <QHash>
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

namespace talvir {

struct Session;
struct SectionInfo;
namespace db {
class Row;
}

// The section setup row as one record: every field, how it is encoded, which
// control of the setup editor shows it, what the editor shows when the
// section has no row, and the session value that carries it through the
// program. The setup editor, its save and the two loaders of the row (the
// section switch and the main window's section pick) all read this one list.

// How a field's value is written as text.
enum class SetupEncoding {
    Flag,        // "1" on, "0" off
    Boolean,     // reads back as "True" or "False"
    Number,      // digits and one decimal point, as typed; empty allowed
    Operator,    // "+", "-", "*", "/" or empty
    Text,        // free text as typed
    WholeNumber, // a whole number
    TimeOfDay,   // "hh:mm:ss", 24-hour clock
    Choice,      // one of the option values of its option group
};

// What the editor shows for a field when the section has no setup row.
enum class WhenMissing {
    Unchanged,    // what the control showed before
    Value,        // the value given with the field
    Emptied,      // an empty text
    SessionValue, // the current session value
};

// Which loader puts the field into its session value.
enum SetupLoader { NoLoader = 0, OnSwitch = 1, OnSectionPick = 2 };

struct SetupField {
    const char* name;    // field of the setup row
    SetupEncoding encoding;
    const char* control; // the editor's control (an option group's first option)
    WhenMissing missing;
    const char* missingValue;
    bool Session::*flag;    // session value of a flag or Boolean field
    QString Session::*text; // session value of a text field
    int loaders;            // SetupLoader bits
};

// Every field in the order the editor reads them.
const std::vector<SetupField>& sectionSetupFields();
const SetupField* setupField(const QString& name);

// The value of a stored column as its encoding writes it: a flag "1" or "0",
// a Boolean "True" or "False" (both from a bit, a number or text), a number
// without trailing zeros, a time of day "hh:mm:ss", other text as stored. A
// null is empty; a flag or Boolean that holds no truth value is empty too.
QString encodeSetupValue(SetupEncoding encoding, const QVariant& stored);
// Whether a text typed into a control of this encoding can be stored: an
// empty number or operator switches its mark-up off; an empty whole number
// or time of day is refused.
bool isStorableSetupText(SetupEncoding encoding, const QString& text);

// The setup row of one section, each field's value in its encoding.
struct SectionSetup {
    QHash<QString, QString> values;

    QString value(const QString& field) const { return values.value(field); }
    bool isOn(const QString& field) const;
    void set(const QString& field, const QString& text) { values.insert(field, text); }
    // Every field of the list from a row of Sp_RadioSetup mode "1".
    static SectionSetup fromRow(const db::Row& row);
    bool operator==(const SectionSetup&) const = default;
};

// --- The section orders -----------------------------------------------------
// The sections are listed in four orders, each holding exactly as here: the
// main window's section buttons (sections(), common/sections.h), the setup
// editor's section and department options, the revenue-code boxes (the
// columns of RADIOLOGY..tbradiorevenuecodes as written), and the section
// numbers ("1" CT scan, "2" X-ray, ...).

// The section of each option of optDepartment and optByDepartment.
const std::array<const SectionInfo*, 7>& setupOptionSections();
// The option index of a section code; -1 for none.
int setupOptionOf(const QString& sectionCode);
// The sections in the order of the revenue-code boxes.
const std::array<const SectionInfo*, 7>& revenueBoxSections();
// The section of a section number ("1" to "7"); nullptr for none.
const SectionInfo* sectionByNumber(const QString& number);

} // namespace talvir
