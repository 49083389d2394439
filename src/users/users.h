#pragma once

class QWidget;

// Where the main window reaches the users-and-rights screens. Each function
// is the whole of the main window's handler, checks included.
namespace talvir::users {

// "&User Rights": the rights editor for a user whose account may change
// settings and holds the suite's administrator right "A"; "Access Denied!"
// otherwise.
void showUserRights(QWidget* mainWindow);

// "User Log" (enabled by right 24): the hospital password prompt, which
// opens the user-log viewer.
void showUserLogs(QWidget* mainWindow);

// "Build Radiology Turn Around Time": the hospital password, then the
// turnaround builder (registered by name as "frmBuildTAT") for a user with
// the suite's right "A"; "Access Denied!" otherwise.
void showTurnaroundBuilder(QWidget* mainWindow);

} // namespace talvir::users
