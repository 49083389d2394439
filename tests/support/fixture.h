#pragma once
#include "common/session.h"
#include "platform/base/clock.h"
#include "platform/db/database.h"
#include "platform/ui/scriptedui.h"
#include "support/testdb.h"
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class QProcess;

namespace talvir::test {

// A fresh, empty department database of its own for each call, on the backend
// the environment selects (see testdb.h): a temporary folder of SQLite files
// or a new database on the PostgreSQL test server.
db::ConnectionConfig freshConfig();

// Builds a fresh database with every migration, resets the session and the
// settings, fixes the clock, and installs the scripted UI service.
class DbFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    // SetUp, the database a copy of the demo department (as loadDemo gives).
    void setUpDemo();
    void TearDown() override;

    db::Database& db() { return *db_; }
    // The demo department, with cheap password hashes. The database starts
    // afresh as a copy of the demo: call it before writing to the database
    // and before opening another connection to it.
    void loadDemo();
    // A user logged in through the log-in dialog, without the main window:
    // the session's current user holds the connection. False when refused.
    bool logIn(const QString& login, const QString& password);
    // The same through another road to the database (a proxy that cuts the
    // wire): the workstation's settings name it, the user logs in (password
    // "demo"), and the session's components take the new connection, as an
    // unlock hands it to them.
    bool logInThrough(const db::ConnectionConfig& road, const QString& login);
    // Another connection to the test's database acting as the employee, as
    // a session's connection does after that employee's log-in: the
    // procedures judge it by that employee's rights.
    std::unique_ptr<db::Database> connectAs(const QString& employeeId) const;

    // Small rows a test names.
    void givenHospital(const QString& name, const QString& address, const QString& siteCode);
    void givenRevenueCodes(); // XR, CT, US, MR, WC, NU, MM
    void givenEmployee(const QString& employeeId, const QString& login, const QString& password,
                       const QList<int>& departments, const QVariant& rights = QVariant(),
                       const QString& initial = "TST");

    void setUpWith(bool demo);
    // The test's own connection (db()): a tool of its own beside the program.
    std::unique_ptr<db::Database> ownConnection() const;

    std::unique_ptr<TestDatabase> store_;
    db::ConnectionConfig config_;
    std::unique_ptr<db::Database> db_;
    std::unique_ptr<ui::ScriptedUi> ui_;
    std::unique_ptr<FixedClock> clock_;
};

// The department set-up tool (talvir-server-setup, beside the test program)
// run as a person runs it: a process with the settings and data folders of
// `home`, on the workstation "ws-setup" unless `workstation` names another,
// with what is typed on its terminal. Its exit code (-1 when it crashed) and
// everything it printed.
struct ToolRun {
    int exitCode = -1;
    QString output;
};
ToolRun runSetupTool(const QStringList& args, const QByteArray& typed, const QTemporaryDir& home,
                     const QString& workstation = QStringLiteral("ws-setup"));
// The same tool started and left running, what is typed written: a test that
// holds it in the middle waits for it itself.
std::unique_ptr<QProcess> startSetupTool(const QStringList& args, const QByteArray& typed, const QTemporaryDir& home,
                                         const QString& workstation = QStringLiteral("ws-setup"));

// Answers the log-in dialog by typing the user name and password and pressing OK.
ui::ScriptedUi::FormHandler logInAs(const QString& user, const QString& password);

// Every row the statements read, its values joined by "|", one row a line:
// what tables hold, to compare before and after a refused change.
std::string rowsAsText(db::Database& d, std::initializer_list<const char*> statements);

// Controls by object name; fails the test when absent.
template <class T = QWidget> T* child(QObject* root, const QString& name)
{
    T* w = root->objectName() == name ? qobject_cast<T*>(root) : root->findChild<T*>(name);
    if (!w)
        ADD_FAILURE() << "no control named " << name.toStdString();
    return w;
}

void typeInto(QWidget* w, const QString& text);
void click(QWidget* w);
void pressKey(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Lets a shown window finish its layout and painting before it is grabbed
// for a screenshot.
void settleForGrab();

} // namespace talvir::test
