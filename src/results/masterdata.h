#pragma once
#include "platform/db/row.h"
#include <QString>
#include <exception>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// What the master-data editors of the result forms share: the acting user,
// the two user logs, the approver prompt, error display and their list grids.
namespace talvir::results {

// Grid widths were laid out in twips, 15 to a pixel.
constexpr int twips(int t)
{
    return t / 15;
}

// The user whose code saved records and the user-update log carry: the
// approver while log-in confirmation is on, else the logged-in user.
QString actingUser();
// Appends a phrase to the logged-in user's action log (never fails).
void logAction(const QString& phrase);
// True when nothing needs confirming, or an administrator confirmed; a
// refusal has been shown.
bool approverConfirms();
// A failure the clerk reads as one sentence; the technical text follows it.
void showFailure(const QString& sentence, const std::exception& e);

// Shows rows in a list grid: one column per returned column, headed by its
// name; the grid's row headers stand for the original's selector column.
void bindGrid(QTableWidget* grid, const db::Result& rows);
// A column's width given in twips, never narrower than its heading.
void setColumnWidth(QTableWidget* grid, int column, int widthTwips);
// The text of a cell, empty when there is none.
QString cellText(const QTableWidget* grid, int row, int column);
// A list grid: whole rows selected, not edited in place.
QTableWidget* newListGrid(QWidget* parent, const char* name);

// Controls with their object names and captions.
QLineEdit* newLineEdit(QWidget* parent, const char* name, bool readOnly = false);
QPushButton* newButton(QWidget* parent, const char* name, const QString& caption);
// A title band with its title label inside it.
QFrame* newTitleBand(QWidget* parent, const char* bandName, const char* titleName, const QString& title,
                     QLabel** titleLabel);

} // namespace talvir::results
