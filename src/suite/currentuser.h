#pragma once
#include "platform/db/database.h"
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

namespace talvir::suite {

// Where the log-in component connects. The program sets it once at start-up
// from the workstation's settings; tests point it at their own database.
void setConnectionConfig(const db::ConnectionConfig& config);
const db::ConnectionConfig& connectionConfig();

// The current user: its own log-in dialog, the user's identity and the
// user's database connection, opened by the component.
class clsCurrentUser {
  public:
    clsCurrentUser();
    ~clsCurrentUser();

    // The module the user must hold ("IMG"), or in digits the department
    // the user must work in, besides holding the program's module; empty,
    // the program's module.
    QString PasswordDeptCode;
    QPointer<QWidget> hwndParentForm;

    // Shows the log-in dialog modally; returns when it closes, connected or
    // not. A server that cannot be reached as it opens (it restarts) still
    // gets the dialog, whose OK tries again; a database that refuses (a
    // password, a database missing) is said, and no dialog shows.
    void ShowMain();
    // The dialog's first step: a new connection, no one logged in on it yet
    // (throws db::DbError when the database cannot be reached). A log-in
    // without the dialog (the benchmark's session) follows it with tryLogIn.
    void OpenConnection();
    bool Connected() const { return connected_; }
    void setConnected(bool c) { connected_ = c; }

    // The open connection of the logged-in user; null before a log-in.
    db::Database* SqlConnection() const { return db_.get(); }
    db::Database* Connection() const { return db_.get(); }
    QString ConnectionStr() const;
    void CloseConnection();

    QString employeecode() const { return employeeCode_; }
    QString employeename() const { return employeeName_; }
    QString Initial() const { return initial_; }
    // Report log-on values. No password ever leaves the component: reports
    // read through the user's own connection.
    QString ServerName() const;
    QString UserID() const;
    QString serverpassword() const { return {}; }

    // Whether the user's account holds the right letter ("A", "S") as it
    // stands now, read from the database at each call (db::DbError when it
    // cannot be read); false before a log-in.
    bool HAVE_RIGHTS(const QString& letter) const;
    bool CheckUserSettings() const { return canChangeSettings_; }

    // Checks a log-in; empty text on success, else the refusal to show.
    // Throws db::DbError when the database cannot be asked (the server
    // away: the dialog says so and keeps what was typed). Opens the
    // connection first where ShowMain could not.
    QString tryLogIn(const QString& loginName, const QString& password);

  private:
    std::unique_ptr<db::Database> db_;
    bool connected_ = false;
    bool loggedIn_ = false;
    QString employeeCode_, employeeName_, initial_;
    bool canChangeSettings_ = false;
};

} // namespace talvir::suite
