#pragma once
#include <optional>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

class QObject;
class QTableWidget;
class QWidget;

namespace talvir::db {
class Database;
class Row;
} // namespace talvir::db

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
// Every control, by form and object name, that the rights application and
// the log-off switch.
QList<std::pair<QString, QString>> RightsControls();
bool UserHasRight(const QString& employeeCode, const QString& rightCode);
// True when the logged-in user holds the right now, with the workstation
// access it needs (charging for 1, 2, 3 and 28, result entry for 4). False
// too when the rights could not be read (the server away): SayNoRight then
// says that, not that the right is missing.
bool HoldsRight(int code);
// The refusal of a command whose right HoldsRight did not find: "You have no
// right to this command.", or, where the rights could not be read, that
// failure with its advice.
void SayNoRight();
// The same for a command of a window where nothing typed waits (the main
// window), which opens the screen titled `screenTitle` (none: a command of
// its own): where the rights could not be read, it says that the screen
// could not be opened (the command not carried out), and for the server out
// of reach to try again in a moment, never that what was typed stays.
void SayNoRightToOpen(const QString& screenTitle = QString());
// The employee's stored rights text ("|4|12|30"); empty without a row or on failure.
QString EmployeeRightsText(const QString& employeeCode);
// What a control switched off for want of a right says: the right's name in
// the rights catalogue and its code ("Not available: your rights do not
// include \"Verify Results\" (right 6)."). The code alone when the catalogue
// cannot be read.
QString MissingRightNote(int code);

// Asks a user with administrator rights to confirm with a password. True when
// one did; gApproverCode then holds that user's employee code. A refusal is
// shown to the user here and leaves gApproverCode unchanged.
//
// The approval serves `screen`, the screen that asked (or, for a command
// that asks and then opens the screen it asks for, the window that opens
// it, which ends the approval when that screen has closed): the procedures
// accept its approver in the changes that screen saves, and in no change of
// another screen shown modally meanwhile. It lives until a change that names
// it is saved (or undone), or the screen abandons it: the screen hides,
// closes or is deleted, calls ForgetApproval (it takes another record), or
// the prompt is asked again, by any screen. A prompt asked anew forgets the
// earlier approval whatever its answer. Without a screen the approval serves
// only while no screen is shown modally, and its caller ends it.
bool AskAdministratorPassword(QWidget* screen);
// Ends the approval `screen` was given, if it lives: it approves nothing
// more. Another screen's approval is left alone.
void ForgetApproval(QWidget* screen);
// Where the workstation has saves confirmed (gLoginID), asks an administrator
// to confirm now, for `screen`, and answers that administrator's code;
// elsewhere answers `otherwise`. None when the confirmation was refused
// (already shown).
std::optional<QString> ApproverWhereAsked(QWidget* screen, const QString& otherwise = QString());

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

// --- Shared look-ups -----------------------------------------------------
// Each reads the current user's connection; database errors reach the
// caller unless said otherwise.

// The doctor's title; "M.D." when it is blank, the doctor is unknown, or the
// look-up fails.
QString GetDoctorTitle(const QString& doctorId);
// The executive package an admission was taken in under; empty when none.
QString GetExecutivePackage(const QString& admissionNum);
bool IsValidDoctor(const QString& doctorId);
// True for a mammography exam (section "H").
bool CheckSectionID(const QString& examId);
// The patient's film-folder number in the current section; empty when none.
QString GetFileNumber(const QString& hospNum);
// The equipment of a coded interpretation of the section of the revenue id;
// a revenue id of no section throws.
QString GetInterpretationEquipment(const QString& code, const QString& revenueId);
// A fee of the billing list of the current section for a rate class ("A" to
// "E"; any other class takes class A); 0 without a billing row.
double GetReaderFee(const QString& itemId, const QString& rateClass);
double GetProfessionalFee(const QString& itemId, const QString& rateClass);
// The fee of a rate class of a row with the columns <prefix>A .. <prefix>E:
// a null fee counts as 0; rounded to four places.
double FeeOfRateClass(const db::Row& row, const QString& feePrefix, const QString& rateClass);
// The admission has requests without a result in the current section.
bool HasPendingRequest(const QString& admissionNum);
// True when the out-patient is charged at the charge rate: a rate type other
// than "A", or no classification at all. (The receivable entry's
// IsOpdRateTypeA.)
bool IsChargeRateOpd(const QString& opdNum);
// The structured-form code of an ultrasound result; empty when none or on
// any failure.
QString GetUltrasoundFormType(const QString& requestNum);
// The PACS study of an accession number and modality; empty when none or on
// any failure.
QString GetPacsStudyID(const QString& accessionNum, const QString& modality);
// The request has images in PACS.
bool IsImageAvailable(const QString& requestNum, const QString& revenueId);
// Reads the server's date and time into gServerDateTime.
void GetServerDateTime();
// Tells the user about an unpaid balance of the patient's other accounts.
void WarnUnpaidOldAccounts(const QString& admissionNum);

// --- Duplicate checks of ward item requests ------------------------------
// Both take the admission number, the item code and the department ("PH"
// pharmacy, "CS" central supply, "LB" laboratory), trimmed, and return TRUE
// WHEN THE ITEM MUST NOT BE ADDED: the item is already waiting in the
// nursing-station log book and the user chose Cancel, or it was processed
// today and the user chose not to repeat it. The callers add an item only
// when both return false (MayAddRequestItem).
bool ConfirmIfAlreadyRequested(const QString& admissionNum, const QString& itemCode, const QString& departmentCode);
// Asked only when ConfirmIfAlreadyRequested returned false.
bool ConfirmIfPostedToday(const QString& admissionNum, const QString& itemCode, const QString& departmentCode);
// Both checks in the callers' order: true when the item may be added.
bool MayAddRequestItem(const QString& admissionNum, const QString& itemCode, const QString& departmentCode);

// --- Stock card ---------------------------------------------------------
// One line on the stock card of the suite's drug component (gDrugStockCard)
// for a supply or drug given with an exam: posted at the server's time,
// under the confirming approver while log-in confirmation is on, else under
// the logged-in user. A missing component or a failed write throws.
void AppendDrugStockCard(const QString& stockKind, const QString& hospNum, const QString& idNum, const QString& item,
                         const QString& refNum, double quantity, double amount, const QString& requester,
                         const QString& location, const QString& room);
// The returning line of a cancelled issue: posted at the workstation's time,
// always under the logged-in user, marked "*", with the two extra values.
void AppendDrugStockCardReversal(const QString& stockKind, const QString& hospNum, const QString& idNum,
                                 const QString& item, const QString& refNum, double quantity, double amount,
                                 const QString& requester, const QString& location, const QString& room,
                                 const QString& extraText, double extraNumber);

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

namespace talvir::modCDF {
// The out-patient's account is covered by the patients' assistance fund.
bool IsCdfCompany(const QString& opdNum);
} // namespace talvir::modCDF
