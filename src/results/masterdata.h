#pragma once
#include "platform/db/row.h"
#include <QString>
#include <exception>
#include <functional>
#include <initializer_list>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;
class QObject;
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
// True when a section is chosen; otherwise says "Please choose a section first.".
bool sectionChosen();
// Appends a phrase to the logged-in user's action log (never fails).
void logAction(const QString& phrase);
// True when nothing needs confirming, or an administrator confirmed for
// `screen`; a refusal has been shown.
bool approverConfirms(QWidget* screen);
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

// Fills a list grid with what `read` returns, sets the widths (in twips) of
// its first columns and makes the first row current. A list that cannot be
// read is shown with the sentence and leaves the grid as it was.
bool fillList(QTableWidget* grid, const std::function<db::Result()>& read, const QString& failure,
              std::initializer_list<int> widths);
// The keys of a search box over its list: Down (and Enter, when asked)
// enters the list at its top visible row; in the list, Up on the first row
// returns to the box and Enter runs the list's action. True when the key
// was one of them.
bool searchListKey(QObject* watched, const QKeyEvent* key, QLineEdit* search, QTableWidget* grid,
                   const std::function<void()>& enterInList, bool enterInBox = false);

// The look-ups the editors share; each fills the code and name boxes when
// something was chosen and leaves them otherwise.
void pickSection(QLineEdit* code, QLineEdit* name, const QString& criteria);
void pickRadiologist(QLineEdit* code, QLineEdit* name);
// The format and film picker for formats ("FORMATS") or films ("FILMS").
void pickFormatOrFilm(const QString& criteria, QLineEdit* code, QLineEdit* name);

// A search box over a list: typed letters enter in capitals and set
// `typed`, which tells the box's change that a key made it; the owner sees
// its keys first.
QLineEdit* newSearchBox(QWidget* parent, const char* name, QObject* keyOwner, bool* typed);

// Controls with their object names and captions.
QLineEdit* newLineEdit(QWidget* parent, const char* name, bool readOnly = false);
QPushButton* newButton(QWidget* parent, const char* name, const QString& caption);
// A title band with its title label inside it.
QFrame* newTitleBand(QWidget* parent, const char* bandName, const char* titleName, const QString& title,
                     QLabel** titleLabel);

} // namespace talvir::results
