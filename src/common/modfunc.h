#pragma once
#include <QString>
#include <functional>

class QObject;
class QTableWidget;
class QWidget;

namespace talvir::db {
class Database;
}

// The shared procedure module.
namespace talvir::ModFunc {

// Section revenue ids from the given connection; fixed codes on any failure.
void LoadRevenueCodes(db::Database* connection);
// Revenue-table slots 1..20: the revenues of the logged-in user's department.
void LoadRevenueTable(bool onlyActive);
// The slot whose revenue has the given section number (1 when none).
int GetRevenueGroupType(const QString& sectionNumber, bool onlyActive);
// Ticks only the current section in the workstation's default modalities.
void SaveCurrentSectionAsDefaultModality();

// Rights: switch on what the user's rights grant; reset; one right's test.
void ApplyUserRights();
void DisableMainMenu();
bool UserHasRight(const QString& employeeCode, const QString& rightCode);
// The employee's stored rights text ("|4|12|30"); empty without a row or on failure.
QString EmployeeRightsText(const QString& employeeCode);

// Asks a user with administrator rights to confirm with a password. True when
// one did; gApproverCode then holds that user's employee code. A refusal is
// shown to the user here and leaves gApproverCode unchanged.
bool AskAdministratorPassword();

// --- Key filters -------------------------------------------------------
// Key codes are character codes as a key press types them (Backspace 8,
// Tab 9, Enter 13, Esc 27); a filter returns the code to use, 0 to swallow.

// The code of the key's character in upper case. Throws std::out_of_range
// for a value that is not a character code.
int UpperKeyAscii(int keyAscii);
// The key unchanged when its character, in upper case, is one of the allowed
// characters (compared in upper case), or when it is Backspace and that is
// allowed; otherwise 0.
int FilterKeyAllowed(int keyAscii, const QString& allowed, bool backspaceAllowed);
// Turns a-z into capitals in the caller's key too, then passes the key when
// it is exactly one of the allowed characters or Backspace, Tab, Enter, Esc.
int FilterKeyToCharset(const QString& allowed, int& keyAscii);
// A name search box: no leading comma or blank, and at most one comma.
int FilterSearchKey(const QString& boxText, int keyAscii);

// Runs every typed character of the box through the filter before the box
// sees it: 0 swallows the key, another code is typed in its place. Keys that
// type nothing (arrows, Delete, shortcuts) are not filtered. The returned
// object is owned by the box.
QObject* InstallKeyFilter(QWidget* box, std::function<int(int keyAscii)> filter);

// --- Text helpers ------------------------------------------------------
QString DigitChars();
QString LetterChars();
// True when the first character is a letter A-Z in either case; the rest is
// not examined. False for an empty text.
bool IsAllLetters(const QString& text);
// Without leading and trailing blanks, in upper case.
QString TrimUpper(const QString& text);
// A number, a decimal point allowed; False for a blank text.
bool IsDecimalText(const QString& text);
// A number without a decimal point; False for a blank text.
bool IsIntegerText(const QString& text);

// Focus aids for a text box (a line edit or a text edit).
void SelectAllText(QWidget* box);
void HighlightField(QWidget* box);
void UnhighlightField(QWidget* box);

// --- Header-click sort -------------------------------------------------
// Sorts the grid's rows by the column: ascending, or the other way round
// when the same column was the last one sorted (gSortColumn / gSortOrder).
// The sorted column's header gets "> " (ascending) or "< " (descending) in
// front, and the previous column loses its marker. Failures are shown.
void SortListView(int column, QTableWidget* grid);
void SortListViewUserLogs(int column, QTableWidget* grid);

// --- Modality filter of the all-sections lists -------------------------
// The form has the check boxes chkRev_0 .. chkRev_6 (X-ray, CT, ultrasound,
// mammography, MRI, OB ultrasound, nuclear) and may have the loading panel
// pctLoading with its progress bar pbLoading.

// Ticks the boxes: in all-sections mode from the workstation's default
// modalities (a missing one ticked), else the current section's box alone.
// Throws for a form without the boxes.
void LoadDefaultModalityChecks(QWidget* form);
// Stores the boxes as the workstation's default modalities.
void SaveDefaultModalityChecks(QWidget* form);
// Hides every row whose revenue id (in the given column) belongs to an
// unticked section or to no section, and shows the others. The form's Abort
// sets gAbortRequested, which stops the filter before the next row.
void FilterGridByModality(QWidget* form, QTableWidget* grid, int column);
// The rows left visible.
double CountVisibleGridRows(QTableWidget* grid);

// --- Window placement --------------------------------------------------
// A form's size, position and window state, kept per user under "PACS"
// (section: the form's caption) or "RIS" (section: a name the caller gives).
// Restoring applies only positive values, and never the size of a
// fixed-size form.
void RestoreWindowPlacementPacs(QWidget* form);
void SaveWindowPlacementPacs(QWidget* form);
void RestoreWindowPlacementRis(QWidget* form, const QString& section);
void SaveWindowPlacementRis(QWidget* form, const QString& section);

} // namespace talvir::ModFunc
