#pragma once
#include "platform/settings/setting.h"
#include <QColor>
#include <QString>
#include <array>

// The worklist's preferences, kept per workstation: the optional search
// fields, the undated list's limit, the order, the colour coding, the
// visible columns and the automatic search.
namespace talvir::worklist {

inline const settings::Section kOptions{"ZEZAZIVOVIVUVOR", "frmStatusPatientList_New"};
inline const settings::Section kAutoSearching{"ZEZAZIVOVIVUVOR", "AUTOSEARCHING"};
inline const settings::Section kColumns{"RADIOLOGY", "RADIOLOGYMONITORINGCOLUMNS"};

// The search-field options store "vbChecked" or "vbUnchecked".
inline const settings::Setting<QString> searchByHospNum{kOptions, "SEARCHBYHOSPNUM3"};
inline const settings::Setting<QString> searchByResident{kOptions, "SEARCHBYRESIDENT3"};
inline const settings::Setting<QString> searchByAccession{kOptions, "SEARCHBYACCESSION3"};
inline const settings::Setting<QString> groupBy{kOptions, "GROUPBY"};
// The limit in force reads an absent value as 200 rows; the panel shows it as 100.
inline const settings::Setting<QString> listLimit{kOptions, "SELECTALL", QStringLiteral("C")};
inline const settings::Setting<QString> selectAll{kOptions, "SELECTALL", QStringLiteral("B")};
inline const settings::Setting<QString> orderFields{kOptions, "ORDERFIELDS", QStringLiteral("1")};
inline const settings::Setting<QString> orderBy{kOptions, "ORDERBY", QStringLiteral("1")};
inline const settings::Setting<bool> enableEmailColorCoding{kOptions, "EnableEmailColorCoding", false};
inline const settings::Setting<int> emailColor{kOptions, "EmaiColorCoding", 0xC0FFFF};
inline const settings::Setting<bool> enableWithImageColorCoding{kOptions, "EnableWithImageColorCoding", false};
inline const settings::Setting<int> withImageColor{kOptions, "WithImageColorCoding", 0xC0FFFF};
inline const settings::Setting<bool> searchByExam{kOptions, "SEARCHBYEXAM", false};
inline const settings::Setting<bool> searchByExamCode{kOptions, "SEARCHBYEXAM_CODE", true};
inline const settings::Setting<bool> myPatient{kOptions, "MYPATIENT", false};
inline const settings::Setting<bool> excludeTaggedSupply{kOptions, "EXCLUDETAGGEDSUPPLY", false};
inline const settings::Setting<bool> autoSearch{kAutoSearching, "ISENABLED", true};
inline const settings::Setting<bool> checkByInterpretation{kColumns, "CheckByInterpretation", true};

inline bool isChecked(const settings::Setting<QString>& s)
{
    return s.get() == QLatin1String("vbChecked");
}
inline void setChecked(const settings::Setting<QString>& s, bool on)
{
    s.set(on ? QStringLiteral("vbChecked") : QStringLiteral("vbUnchecked"));
}

// The colours are Windows colour numbers (red in the low byte), as stored.
QColor colorOfNumber(int bgr);
int numberOfColor(const QColor& c);

// The list's 30 columns: the heading of each and its width in pixels when
// shown (0: never shown).
constexpr int kColumnCount = 30;
QString columnHeading(int column);
int columnWidth(int column);

// The column check boxes of the settings panel: each shows one or two
// columns, by its key in the columns' store.
struct ColumnChoice {
    const char* checkBox;
    const char* caption;
    const char* key;
    int column;
    int secondColumn; // -1 for none
    bool shownWhenAbsent;
};
const std::array<ColumnChoice, 15>& columnChoices();
// Whether a column choice is on: its stored "1"/"0", or its default.
bool columnShown(const ColumnChoice& c);
// The check box of a choice shows ticked unless "0" is stored.
bool columnBoxTicked(const ColumnChoice& c);
void storeColumnChoice(const ColumnChoice& c, bool ticked);
// The width of every column from the stored choices.
std::array<int, kColumnCount> columnWidths();

// The order of the list: by transaction date (0) or by name (1), ascending
// or not; and the printout's sort code (1 to 4) for it.
struct ListOrder {
    bool byName = true;
    bool ascending = false;
};
ListOrder storedOrder();
int sortCode(const ListOrder& order);

} // namespace talvir::worklist
