#pragma once
#include <QList>
#include <QString>
#include <initializer_list>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// Small pieces the users-and-rights screens share.
namespace talvir::users {

// Widths were laid out in twips, 15 to a pixel.
constexpr int twips(int t)
{
    return t / 15;
}

// A button that Enter in a box never presses by itself.
QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& caption);
// A read-only list grid: whole rows selected, no editing, no row numbers.
QTableWidget* makeGrid(QWidget* parent, const char* objectName);

// Column widths laid out in twips; a column is at least as wide as its
// heading and its rows need, and a width of 0 hides it.
void setColumnWidths(QTableWidget* grid, std::initializer_list<int> widthsInTwips);

// Shows employees in a pick grid: a narrow marker column, then code, name
// and position.
struct Employee;
void showEmployees(QTableWidget* grid, const QList<Employee>& employees);

// The user-log viewers' details of one session (`fraDetails`): user, name,
// log-in and log-out and the activities, read-only.
struct LogDetails {
    QGroupBox* frame = nullptr;
    QLineEdit *txtUserID = nullptr, *txtName = nullptr, *txtLogin = nullptr, *txtLogout = nullptr;
    QLabel* lblLogout = nullptr;
    QPlainTextEdit* txtActivities = nullptr;
};
LogDetails makeLogDetails(QWidget* parent);
// The viewers' title band (`Shape2`) with its caption (`lblTitle`).
QFrame* makeLogsTitleBand(QWidget* parent, QLabel*& title);
void clearLogDetails(const LogDetails& d);

// Appends a phrase to the logged-in user's action log.
void logPhrase(const QString& phrase);

} // namespace talvir::users
