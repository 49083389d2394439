#pragma once
#include "films/filmloans.h"
#include <QIcon>
#include <QString>
#include <array>
#include <vector>

class QDialog;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;

// Small pieces the film-room dialogs share.
namespace talvir::films {

struct FilmRequest;

// Appends a phrase to the logged-in user's action log.
void logPhrase(const QString& phrase);
// The user the film saves record: the approver while the section's log-in
// confirmation is on, the logged-in user otherwise.
QString actingUser();

// A group of headed values: each value label sits under its heading, all in
// one row ("Patient Info": Last Name, First Name, Middle Name).
QGroupBox* makeHeadedGroup(QWidget* form, const QString& title, const QStringList& headings,
                           const QList<QLabel*>& values);
// The group "Patient Info" with the three name labels.
QGroupBox* makePatientInfo(QWidget* form, QLabel* last, QLabel* first, QLabel* middle);
// A value label under its original name, showing its placeholder until loaded.
QLabel* makeValue(QWidget* form, const char* objectName, const QString& placeholder);

// The patient's names of a request in the three name labels; a name without
// a value shows empty.
void showPatientNames(const FilmRequest& request, QLabel* last, QLabel* first, QLabel* middle);

// Opens the technologist picker for a film dialog: it lists the section's
// technologists whose code or name starts with the text and writes the
// chosen code and name into the dialog's boxes `txtRadCode` and `lblRadTech`.
// `indicator` names the dialog that receives the choice ("frmFilmsReleased";
// empty for the film inventory).
void pickRadTech(const QString& indicator, const QString& searchText);
// Enter in the technologist's code box opens the picker with the box's
// trimmed text.
void openRadTechPickerOnEnter(QLineEdit* txtRadCode, const QString& indicator);

// The exam grid of a patient's folder: column 0 carries the mark of the
// exams that went with a loan, columns 1 to 6 the folder's columns (request
// number, code, examination, request date, films, mark flag "Y"), with the
// widths given in twips (0 hides a column).
QTableWidget* makeFolderGrid(QWidget* form, const char* objectName, const std::array<int, 7>& widths);
// Fills the grid with the folder's exams, marked as they come.
void showFolderExams(QTableWidget* grid, const std::vector<FolderExam>& exams);
// Marks or unmarks one row: the mark's picture in column 0 and "Y" in
// column 6, or neither.
void setFolderMark(QTableWidget* grid, int row, bool marked);
bool isFolderMarked(const QTableWidget* grid, int row);
// The pictures of the loan states and the mark, drawn once.
QIcon loanStateIcon(LoanState state);
QIcon folderMarkIcon();

// Says that the request a film dialog was opened for is not the section's,
// so that there is nothing to save.
void sayRequestNotFound(const QString& requestNum);

} // namespace talvir::films
