#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "platform/base/log.h"
#include "platform/base/paths.h"
#include "platform/base/workstation.h"
#include "platform/db/dbconfig.h"
#include "platform/db/departmentfile.h"
#include "platform/db/migrations.h"
#include "platform/db/pagecheck.h"
#include "platform/settings/settings.h"
#include "server/accounts.h"
#include "server/bootstrap.h"
#include "shell/frmmain.h"
#include "shell/startup.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "suite/frmlogin.h"
#include "suite/loginthrottle.h"
#include "support/databaseaway.h"
#include "support/fixture.h"
#include "support/ownserver.h"
#include "support/pgproxy.h"
#include "support/waiting.h"
#include <QScopeGuard>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEnterEvent>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <optional>
#include <pwd.h>
#include <sqlite3.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

using namespace talvir;
using namespace talvir::test;

namespace {

class StartUp : public DbFixture {
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        qputenv("USER", "ws-clerk");
    }
    void TearDown() override
    {
        main.reset();
        suite::registerStandardComponents();
        DbFixture::TearDown();
    }
    // Starts the program's main window, logging in as the given user.
    bool start(const QString& user, const QString& password = "demo")
    {
        ui_->onModal("frmLogin", logInAs(user, password));
        main = std::make_unique<frmMain>();
        return main->Form_Load();
    }
    int loginRows(const QString& employee)
    {
        return db()
            .scalar("SELECT count(*) FROM RADIOLOGY..tbRadiology_UserLogin WHERE EmployeeID = ?", {employee})
            .toInt();
    }
    std::vector<bool> sectionButtons()
    {
        std::vector<bool> on;
        for (int i = 0; i < 7; ++i)
            on.push_back(child<QRadioButton>(main.get(), QString("optRevenueID_%1").arg(i))->isEnabled());
        return on;
    }
    std::unique_ptr<frmMain> main;
};

TEST_F(StartUp, DemoClerkSeesHisSectionsAndTheMainButtonsWait)
{
    loadDemo();
    ASSERT_TRUE(start("xray"));
    EXPECT_EQ(main->windowTitle(), "TALVIR Radiology Information System  v.1.0.0"); // unified: no section title
    EXPECT_EQ(child<QLabel>(main.get(), "lblUser")->text(), "User: XDR");
    EXPECT_EQ(child<QLabel>(main.get(), "lblDate")->text(), " Today is Saturday, 12 December 2026");
    EXPECT_EQ(child<QLabel>(main.get(), "lblDefault")->text(), "No Default Revenue Code");
    EXPECT_EQ(sectionButtons(), (std::vector<bool>{true, false, false, false, false, false, false}));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(child<QPushButton>(main.get(), QString("cmdMain_%1").arg(i))->isEnabled());
    EXPECT_FALSE(child<QWidget>(main.get(), "lblRequest")->isVisibleTo(main.get()));
    EXPECT_FALSE(child<QWidget>(main.get(), "Frame3")->isHidden());
    EXPECT_TRUE(main->timersOn());

    const auto& s = session();
    EXPECT_EQ(s.gUserCode, "E1002");
    EXPECT_EQ(s.gLoginEmployeeCode, "E1002");
    EXPECT_EQ(s.gWindowsUser, "ws-clerk");
    EXPECT_EQ(s.gHospitalName, "TALVIR DEMO GENERAL HOSPITAL");
    EXPECT_EQ(s.gSiteCode, "DEMO");
    EXPECT_TRUE(s.gUnifiedSections);
    EXPECT_EQ(s.gRevenueIdOB, "WC");
    EXPECT_EQ(s.gFromPendingRequest, "0");
    EXPECT_EQ(s.gCancelByRefNum, "1");
    EXPECT_TRUE(s.gSupplyList && s.gDrugStockCard && s.gPatientSearch && s.gICD10Search && s.gPasswordDialog &&
                s.gPatientMasterSearch && s.gCodeSearch);
    EXPECT_FALSE(s.gResultSaver);
    EXPECT_FALSE(s.gCreatingPatientSearch);
    EXPECT_TRUE(main->BonziCharacter);

    // One row from the log-in, one from the first activation, both "LogIn:", consecutive.
    EXPECT_EQ(loginRows("E1002"), 1);
    main->Form_Activate();
    const auto rows =
        db().query("SELECT logsequence, Remarks FROM RADIOLOGY..tbRadiology_UserLogin ORDER BY logsequence");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toInt("logsequence"), rows[0].toInt("logsequence") + 1);
    EXPECT_EQ(rows[0].text("Remarks"), "LogIn:");
    EXPECT_EQ(rows[1].text("Remarks"), "LogIn:");
}

// What the log-in has to tell of earlier saves (here a record that cannot
// be read) waits while another message is up at the log-in, and comes as
// soon as that message is closed, not at the next poll a minute later.
TEST_F(StartUp, WhatTheLogInTellsComesOnceTheMessageOverItCloses)
{
    loadDemo();
    const QDir records(paths::dataFolder() + "/unfinished-saves");
    ASSERT_TRUE(QDir().mkpath(records.path()));
    {
        QFile garbage(records.filePath("garbage.json"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("\x01\x02 not a record");
    }
    const auto told = [&] {
        for (const auto& c : ui_->calls())
            if (c.kind == "msgBox" && c.text.contains("could not be read"))
                return true;
        return false;
    };
    ASSERT_TRUE(start("xray"));
    ASSERT_FALSE(told()) << "told before the log-in's messages";
    QSignalSpy polled(main->tmrTimer, &QTimer::timeout);
    // A message up as the telling comes, closed after it.
    QMessageBox other(QMessageBox::Information, "TALVIR", "Another message at the log-in");
    QTimer::singleShot(0, &other, [&] {
        EXPECT_FALSE(told()) << "told over the message";
        other.accept();
    });
    other.exec();
    EXPECT_TRUE(waitUntil([&] { return told() || polled.count() > 0; }));
    EXPECT_TRUE(told());
    EXPECT_EQ(polled.count(), 0) << "told only by the poll";
}

// The window ends the program before its event loop has started: it asks
// the application for nothing, so that no request to quit stands and ends at
// once every event loop started later in the process (a screen's, a dialog's).
TEST_F(StartUp, CancelledLogInEndsWithoutRowsOrComponents)
{
    loadDemo();
    ui_->onModal("frmLogin", [](QWidget*) { return 0; });
    main = std::make_unique<frmMain>();
    EXPECT_FALSE(main->Form_Load());
    EXPECT_TRUE(main->unloaded());
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadiology_UserLogin").toInt(), 0);
    EXPECT_FALSE(session().gSupplyList);
    EXPECT_FALSE(session().gCurrentUser->Connected());

    QEventLoop loop;
    bool turned = false;
    QTimer::singleShot(0, &loop, [&] {
        turned = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(turned) << "an event loop started after the log-in was cancelled ended before it turned";
}

TEST_F(StartUp, LogInDialogWorksFromTheKeyboard)
{
    loadDemo();
    ui_->onModal("frmLogin", [](QWidget* form) {
        form->show();
        QApplication::setActiveWindow(form);
        auto* user = child<QLineEdit>(form, "txtUserName");
        EXPECT_EQ(QApplication::focusWidget(), user); // the dialog opens in the user name
        typeInto(user, "xray");
        pressKey(user, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(form, "txtPassword"));
        typeInto(QApplication::focusWidget(), "demo");
        pressKey(QApplication::focusWidget(), Qt::Key_Return); // Enter is OK
        return static_cast<QDialog*>(form)->result();
    });
    main = std::make_unique<frmMain>();
    EXPECT_TRUE(main->Form_Load());
    EXPECT_EQ(session().gUserCode, "E1002");
}

TEST_F(StartUp, WrongPasswordSaysSoWithoutNamingWhichPart)
{
    loadDemo();
    EXPECT_FALSE(start("xray", "wrong"));
    EXPECT_EQ(ui_->messages(), QStringList{"Invalid user name or password."});
    ui_->clear();
    main.reset();
    EXPECT_FALSE(start("nosuchuser", "demo"));
    EXPECT_EQ(ui_->messages(), QStringList{"Invalid user name or password."});
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadiology_UserLogin").toInt(), 0);
}

struct AccessCase {
    const char* resultEntry; // nullptr: the workstation has no access row
    bool allowed;
};
void PrintTo(const AccessCase& c, std::ostream* os)
{
    *os << (c.resultEntry ? c.resultEntry : "no row");
}

class WorkstationAccess : public StartUp, public ::testing::WithParamInterface<AccessCase> {};

// Only the text "1" allows; a workstation nobody set up may do nothing, and
// is told so once, by its name.
TEST_P(WorkstationAccess, OnlyTheTextOneAllowsAndNoRowAllowsNothing)
{
    loadDemo();
    const auto c = GetParam();
    db().exec("DELETE FROM RADIOLOGY..tbRadioAccess WHERE WindowsUser = 'ws-clerk'");
    if (c.resultEntry)
        db().call("Radiology..Sp_RadioAccess", {"1", "ws-clerk", c.resultEntry, "0", "1"});
    ASSERT_TRUE(start("xray"));
    main->Form_Activate();
    EXPECT_EQ(session().gAccessResultEntry, c.allowed);
    EXPECT_FALSE(session().gAccessCharging);
    EXPECT_EQ(session().gAccessPrevResults, c.resultEntry != nullptr);
    const QString said = "The workstation \"ws-clerk\" (the operating-system user's login name, or \"uid-\" and the "
                         "user's number where it has none) has no access set up: result entry, charging and the previous "
                         "results are closed on it. Ask the department's administrator to give it access: from his "
                         "desk with the set-up tool's --grant-access, or logged in on it, in Maintenance -> Build "
                         "File -> Settings (General tab, Unit Accessibility).";
    EXPECT_EQ(ui_->messages(), c.resultEntry ? QStringList() : QStringList{said});
}

// Without $USER (a service, a bare session) the workstation is the process's
// login name: the demo made there gives it every access, and the message
// for a workstation without a row says what names it.
TEST_F(StartUp, AWorkstationWithoutUserIsKnownByTheProcesssLoginName)
{
    qunsetenv("USER");
    qunsetenv("USERNAME");
    loadDemo();
    ASSERT_TRUE(start("xray"));
    main->Form_Activate();
    const passwd* pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(session().gWindowsUser, QString::fromLocal8Bit(pw->pw_name));
    EXPECT_TRUE(session().gAccessResultEntry);
    EXPECT_TRUE(session().gAccessPrevResults);
    EXPECT_EQ(ui_->messages(), QStringList());
    EXPECT_TRUE(noAccessRowMessage("ws-x").contains("the operating-system user's login name"));
    // A user with neither $USER nor a login name (a bare uid) is named by
    // its number: the demo and the set-up tool give that name its access.
    EXPECT_EQ(workstationNameOf("", "", 1234), "uid-1234");
    EXPECT_EQ(workstationNameOf("", "clerk", 1234), "clerk");
    EXPECT_EQ(workstationNameOf("ws-7", "clerk", 1234), "ws-7");
}

INSTANTIATE_TEST_SUITE_P(Rows, WorkstationAccess,
                         ::testing::Values(AccessCase{nullptr, false}, AccessCase{"1", true}, AccessCase{"0", false},
                                           AccessCase{"", false}, AccessCase{"True", false}));

// The rights that need the workstation's access follow its row: the controls
// they govern, Results, and the commands reached anyhow; a row changed takes
// effect at the next activation.
TEST_F(StartUp, RightsThatNeedTheWorkstationsAccessFollowItsRow)
{
    loadDemo(); // the clerk holds rights 1 to 4 and 28
    db().call("Radiology..Sp_RadioAccess", {"1", "ws-clerk", "0", "0", "1"});
    ASSERT_TRUE(start("xray"));
    QStringList opened;
    ui_->onModal("frmInPatient", [&opened](QWidget*) {
        opened << "frmInPatient";
        return 0;
    });
    click(child<QRadioButton>(main.get(), "optRevenueID_0"));
    main->Form_Activate();
    const char* governed[] = {"btnAssessment", "cmdCharge", "btnInRequest", "cmdReceivableEntry"};
    const char* menus[] = {"mnuAssessment", "mnuOutPatient", "mnuInPatient", "mnuResultEntry"};
    for (const char* name : governed)
        EXPECT_FALSE(child<QWidget>(main.get(), name)->isEnabled()) << name;
    for (const char* name : menus)
        EXPECT_FALSE(main->findChild<QAction*>(name)->isEnabled()) << name;
    // Results is offered with the section, and refuses on this workstation.
    ui_->clear();
    click(child<QPushButton>(main.get(), "cmdMain_0"));
    EXPECT_EQ(ui_->messages(), QStringList{"You have no right to this command."});
    main->findChild<QAction*>("mnuInPatient")->setEnabled(true); // reached anyhow
    main->findChild<QAction*>("mnuInPatient")->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ui_->messages().last(), "You have no right to this command.");

    db().call("Radiology..Sp_RadioAccess", {"1", "ws-clerk", "1", "1", "1"});
    main->Form_Activate();
    click(child<QRadioButton>(main.get(), "optRevenueID_0"));
    for (const char* name : governed)
        EXPECT_TRUE(child<QWidget>(main.get(), name)->isEnabled()) << name;
    for (const char* name : menus)
        EXPECT_TRUE(main->findChild<QAction*>(name)->isEnabled()) << name;
    main->findChild<QAction*>("mnuInPatient")->trigger();
    EXPECT_EQ(opened, QStringList{"frmInPatient"});
}

// Access given while the clerk is logged in (the set-up tool's
// --grant-access, from the administrator's desk) counts from his next choice
// of section, with no log-in and no other window opened and closed between.
TEST_F(StartUp, AGrantWhileLoggedInCountsFromTheNextChoiceOfSection)
{
    loadDemo();
    db().call("Radiology..Sp_RadioAccess", {"1", "ws-clerk", "0", "0", "1"});
    ASSERT_TRUE(start("xray"));
    click(child<QRadioButton>(main.get(), "optRevenueID_0"));
    main->Form_Activate();
    ASSERT_FALSE(child<QWidget>(main.get(), "cmdCharge")->isEnabled());
    db().call("Radiology..Sp_RadioAccess", {"1", "ws-clerk", "1", "1", "1"});
    click(child<QRadioButton>(main.get(), "optRevenueID_0"));
    EXPECT_TRUE(child<QWidget>(main.get(), "cmdCharge")->isEnabled());
    EXPECT_TRUE(session().gAccessResultEntry);
}

// Choosing a section offers the four main buttons whatever the user's
// rights; Results itself then refuses a user without its right.
TEST_F(StartUp, ChoosingASectionOffersResultsWhichRefusesAUserWithoutItsRight)
{
    loadDemo(); // the cashier holds no right 4
    ASSERT_TRUE(start("cashier"));
    QRadioButton* section = nullptr;
    for (int i = 0; i < 7 && !section; ++i)
        if (auto* b = child<QRadioButton>(main.get(), QString("optRevenueID_%1").arg(i)); b->isEnabled())
            section = b;
    ASSERT_TRUE(section);
    click(section);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(child<QPushButton>(main.get(), QString("cmdMain_%1").arg(i))->isEnabled()) << i;
    ui_->clear();
    click(child<QPushButton>(main.get(), "cmdMain_0"));
    EXPECT_EQ(ui_->messages(), QStringList{"You have no right to this command."});
    EXPECT_EQ(ui_->modalCount("frmStatusPatientList_New"), 0);
}

TEST_F(StartUp, RightsLookUpComparesCodesAsNumbers)
{
    givenRevenueCodes();
    givenEmployee("E1", "a", "pw", {11}, "|4|12");
    givenEmployee("E2", "b", "pw", {11}, "|04");
    givenEmployee("E3", "c", "pw", {11}, "");
    givenEmployee("E4", "d", "pw", {11}); // no rights row
    ASSERT_TRUE(start("a", "pw"));
    EXPECT_TRUE(main->GetPRights("E1", 4));
    EXPECT_TRUE(main->GetPRights("E1", 12));
    EXPECT_FALSE(main->GetPRights("E1", 1));
    EXPECT_TRUE(main->GetPRights("E2", 4));
    EXPECT_FALSE(main->GetPRights("E3", 4));
    EXPECT_FALSE(main->GetPRights("E4", 4));
    EXPECT_FALSE(main->GetPRights("E1' OR '1'='1", 4));
}

TEST_F(StartUp, DepartmentsEnableTheirSectionButtons)
{
    givenRevenueCodes();
    givenEmployee("E1", "xct", "pw", {11, 23}, "|4");
    givenEmployee("E2", "dept13", "pw", {13}, "|4");
    ASSERT_TRUE(start("xct", "pw"));
    EXPECT_EQ(sectionButtons(), (std::vector<bool>{true, true, false, false, false, false, false}));
    main.reset();
    ASSERT_TRUE(start("dept13", "pw"));
    EXPECT_EQ(sectionButtons(), (std::vector<bool>{false, false, true, true, true, true, true}));
}

TEST(StartUpRules, ADepartmentOpensTheSectionsOfItsRevenueIdOrDepartmentId)
{
    Session s;
    for (const auto& sec : sections())
        s.*sec.revenueId = QLatin1String(sec.fallbackRevenueId);
    s.gRevenueIdMR = "MI"; // a department's own revenue id
    const std::pair<QStringList, std::vector<int>> cases[] = {
        {{}, {}},
        {{"XR"}, {0}},
        {{"11", "23"}, {0, 1}},
        {{"13"}, {2, 3, 4, 5, 6}},
        {{"MI"}, {3}},
        {{"MR", "xr", "ZZ", ""}, {}}, // nothing else, and case counts
    };
    for (const auto& [departments, buttons] : cases)
        EXPECT_EQ(sectionButtonsOpenedBy(departments, s), buttons) << departments.join(',').toStdString();
}

// What a clerk reads when the department cannot be opened: one sentence with
// advice, the file or server on its own line, and no driver text.
TEST(StartUpRules, ADepartmentThatCannotBeOpenedIsExplainedInASentenceAndAPlace)
{
    QTemporaryDir dir;
    db::ConnectionConfig local;
    local.dataDir = dir.path();
    QFile junk(dir.filePath("radiology.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    std::unique_ptr<db::DbError> garbage;
    try {
        db::Database::open(local);
    } catch (const db::DamagedDatabaseError& e) {
        garbage = std::make_unique<db::DamagedDatabaseError>(e);
    }
    ASSERT_TRUE(garbage) << "a file that is not a database was opened";
    // A server that is not running: no server listens in an empty folder.
    db::ConnectionConfig stopped;
    stopped.backend = db::Backend::PostgreSQL;
    stopped.host = dir.filePath("no-server");
    stopped.port = 5999;
    stopped.database = "talvir";
    std::unique_ptr<db::DbError> away;
    try {
        db::Database::open(stopped);
    } catch (const db::ConnectionLostError& e) {
        away = std::make_unique<db::ConnectionLostError>(e);
    }
    ASSERT_TRUE(away) << "a server that is not running was not said to be away";
    db::ConnectionConfig server;
    server.backend = db::Backend::PostgreSQL;
    server.host = "db.hospital.lan";
    server.database = "talvir";
    const QString folder = QDir::toNativeSeparators(dir.path());
    struct Case {
        const db::DbError& error;
        const db::ConnectionConfig& config;
        QString says;
    };
    const Case cases[] = {
        {*garbage, local,
         "A database file of this workstation is damaged or empty. Restore it from the backup, or remove the data "
         "folder (" +
             folder + ") to start again with a new demo department.\n\n" + dir.filePath("radiology.db")},
        {db::DamagedDatabaseError("holds no tables", "schema password of database talvir on db.hospital.lan:5432"),
         server,
         "A database of the department is damaged or empty. Ask the department's administrator to restore it from "
         "the backup.\n\nschema password of database talvir on db.hospital.lan:5432"},
        {db::SettingsError("The settings file /x/registry.ini cannot be read."), local,
         "The settings file /x/registry.ini cannot be read."},
        {db::BusyError("database is locked [BEGIN IMMEDIATE]"), local,
         "The department's database cannot be opened or brought up to date.\n\n" + folder},
        {db::PasswordRefusedError("FATAL:  password authentication failed for user \"clerk\""), server,
         "The department's database server refused the password. Check the database user in the settings and the "
         "password this workstation gives it, or ask the department's administrator.\n\ndatabase talvir on "
         "db.hospital.lan:5432"},
        {db::DbError("could not connect"), server,
         "The department's database cannot be opened or brought up to date.\n\ndatabase talvir on "
         "db.hospital.lan:5432"},
        {db::ServerNotProvenError("SSL error: certificate verify failed"), server,
         "The server at the department's database address could not prove that it is the department's database "
         "server: its certificate did not pass the check against the hospital authority's certificate: it has "
         "expired or is not valid yet, or another authority signed it. Nothing was sent to it. This is no break of "
         "the network, and trying again will not mend it: call the department's administrator, who compares the "
         "dates and the signer of the server's certificate with the authority's certificate this workstation holds, "
         "and makes the server a new certificate where it is out of date.\n\ndatabase talvir on "
         "db.hospital.lan:5432"},
        {db::ServerNotProvenError("server does not support SSL, but SSL was required"), server,
         "The server at the department's database address could not prove that it is the department's database "
         "server: the server at that address does not speak TLS, and this workstation sends nothing unencrypted. "
         "Nothing was sent to it. This is no break of the network, and trying again will not mend it: call the "
         "department's administrator, who switches TLS on at the department's server (ssl = on, with its "
         "certificate), or points the workstation's settings at the department's server.\n\ndatabase talvir on "
         "db.hospital.lan:5432"},
        {*away, stopped,
         "The department's database server is not answering (is it running?). Start it or ask the department's "
         "administrator, then start the program again.\n\ndatabase talvir on " +
             dir.filePath("no-server") + ":5999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(departmentOpenProblem(c.error, c.config).toStdString(), c.says.toStdString());
}

// A data folder this user may not write in (files intact) is a permission
// to mend, never a damaged database whose folder should be removed. The
// open runs in a child process as an unprivileged user, since root may
// write anywhere.
TEST(StartUpRules, AReadOnlyDataFolderIsAPermissionProblemNotADamagedDatabase)
{
    QTemporaryDir dir;
    db::ConnectionConfig local;
    local.dataDir = dir.filePath("data");
    db::Database::open(local)->ddl("CREATE TABLE RADIOLOGY..tbKept (Code VARCHAR(5))");
    const QString file = QDir(local.dataDir).filePath("radiology.db");
    ASSERT_TRUE(QFile::exists(file));
    const auto everyone = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto enter = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(dir.path(), everyone | enter | QFile::WriteOwner);
    QFile::setPermissions(file, everyone);
    QFile::setPermissions(local.dataDir, everyone | enter); // nobody may write in it

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(out[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        QByteArray said = "opened";
        try {
            db::Database::open(local);
        } catch (const db::DbError& e) {
            // As the start shows it: the sentence, then the error's advice.
            ui::ScriptedUi shown;
            ui::ui().showError(departmentOpenProblem(e, local), e);
            said = shown.errors().empty() ? QByteArray("not shown") : shown.errors().front().text.toUtf8();
        }
        (void)!::write(out[1], said.constData(), size_t(said.size()));
        ::_exit(0);
    }
    ::close(out[1]);
    QByteArray said;
    char buffer[512];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    QFile::setPermissions(local.dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not drop its rights";

    const QString text = QString::fromUtf8(said);
    // Said once, the folder named in the sentence that says what to do.
    EXPECT_EQ(text, "The program cannot start: it may not write in its database. This workstation's user may not "
                    "write in the data folder (" +
                        QDir::toNativeSeparators(local.dataDir) +
                        ") or its database files: a folder or file made read-only, files of another user, or a "
                        "read-only disk. The database is not damaged. Give the user permission to write there, or "
                        "call the department's administrator.")
        << said.data();
    EXPECT_FALSE(text.contains("damaged or empty")) << said.data();
    EXPECT_FALSE(text.contains("remove")) << said.data();
    // The files are as they were, and the department opens once the folder is writable again.
    EXPECT_TRUE(db::Database::open(local)->tableExists("RADIOLOGY..tbKept"));
}

// A data folder that held a department and no longer holds its file (removed,
// moved away, the folder copied without it) is said so at the start, and no
// demo department is made in its place, where a clerk would go on entering
// real patients. The demo comes to a new, empty folder.
TEST(StartUpRules, AFolderThatLostItsDepartmentFileGetsNoDemoInItsPlace)
{
    if (testBackend() != db::Backend::SQLite)
        GTEST_SKIP() << "about a workstation's own data folder";
    QTemporaryDir dir;
    db::ConnectionConfig held;
    held.dataDir = dir.filePath("held");
    server::openDepartment(held, true);
    const QString file = QDir(held.dataDir).filePath("radiology.db");
    // A copy of the folder taken while a workstation wrote: the log, without the file.
    db::ConnectionConfig copied;
    copied.dataDir = dir.filePath("copied");
    {
        auto writing = db::Database::open(held);
        writing->exec("UPDATE PATIENT_DATA..tbHospitalInfo SET Address1 = Address1");
        ASSERT_TRUE(QDir().mkpath(copied.dataDir));
        ASSERT_TRUE(QFile::copy(file + "-wal", QDir(copied.dataDir).filePath("radiology.db-wal")));
    }
    ASSERT_TRUE(QFile::remove(file));
    db::ConnectionConfig fresh;
    fresh.dataDir = dir.filePath("new");
    struct Case {
        const char* name;
        const db::ConnectionConfig& config;
        bool demo;
    };
    const Case cases[] = {
        {"the department's file removed", held, false},
        {"a folder copied without its file", copied, false},
        {"a new folder", fresh, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString place = QDir::toNativeSeparators(QDir(c.config.dataDir).filePath("radiology.db"));
        try {
            auto d = server::openDepartment(c.config, true);
            EXPECT_TRUE(c.demo) << "a department was made where one went missing";
            EXPECT_TRUE(server::isDemoDatabase(*d));
        } catch (const db::DepartmentFileGoneError& e) {
            EXPECT_FALSE(c.demo) << e.message().toStdString();
            EXPECT_FALSE(QFileInfo::exists(place)) << "a file was made where the department's went missing";
            EXPECT_EQ(departmentOpenProblem(e, c.config),
                      "The department's database file (" + place +
                          ") is gone from its data folder, which held it: it was removed, renamed or moved away, and "
                          "no new department is made in its place. Put the department's file back or restore it "
                          "from the backup, then start the program again, or call the department's administrator. "
                          "To start afresh with the demo department instead, remove the data folder.");
        }
    }
}

// Overwrites the first page of each table with garbage, as a failing disk
// would leave it, and answers the department's file. The file's pages are
// written back from its log first, so that no connection reads a good copy
// from there; connections opened before keep good pages in their caches.
QString damageTables(const db::ConnectionConfig& local, std::initializer_list<const char*> tables)
{
    std::vector<qint64> roots;
    qint64 pageSize = 0;
    {
        auto d = db::Database::open(local);
        pageSize = d->scalar("PRAGMA page_size").toLongLong();
        for (const char* table : tables) {
            const QString mapped = d->mapSql(QLatin1String(table));
            roots.push_back(d->scalar("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?",
                                      {mapped.mid(mapped.indexOf(u'.') + 1)})
                                .toLongLong());
            EXPECT_GT(roots.back(), 1) << table;
        }
        d->query("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    const QString file = QDir(local.dataDir).filePath("radiology.db");
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    for (qint64 root : roots) {
        f.seek((root - 1) * pageSize);
        f.write(QByteArray(int(pageSize), '\xA5'));
    }
    return QDir::toNativeSeparators(file);
}

// The start reads only the pages it needs (every page of a ten-year file
// took fourteen seconds, holding the write lock): damaged pages elsewhere
// are found by the full check, which reads on a connection of its own while
// another workstation holds the write lock, and a statement that meets one
// stops naming the file.
TEST(StartUpRules, DamagedPagesAreFoundBesideTheWorkNotByTheStart)
{
    QTemporaryDir dir;
    db::ConnectionConfig local;
    local.dataDir = dir.filePath("data");
    server::openDepartment(local, false);
    const QString file = damageTables(
        local, {"RADIOLOGY..tbXRResult", "RADIOLOGY..tbCTResult", "RADIOLOGY..tbULResult", "RADIOLOGY..tbMRIResult"});

    std::unique_ptr<db::Database> d;
    try {
        d = server::openDepartment(local, false);
    } catch (const db::DbError& e) {
        FAIL() << "the start read the damaged pages: " << e.message().toStdString();
    }
    auto saving = db::Database::open(local);
    db::Transaction save(*saving);
    saving->exec("INSERT INTO RADIOLOGY..tbCounters (CounterName, Value) VALUES ('while checked', 1)");
    try {
        db::checkPages(local);
        ADD_FAILURE() << "a file with four damaged pages passed the check";
    } catch (const db::DamagedDatabaseError& e) {
        EXPECT_EQ(e.where(), file);
    }
    EXPECT_NO_THROW(save.commit());

    try {
        d->query("SELECT * FROM RADIOLOGY..tbXRResult");
        ADD_FAILURE() << "a damaged page was read";
    } catch (const db::DamagedDatabaseError& e) {
        EXPECT_EQ(e.where(), file);
        EXPECT_TRUE(e.advice().contains(file)) << e.advice().toStdString();
        EXPECT_TRUE(departmentOpenProblem(e, local).startsWith("A database file of this workstation is damaged"));
    }
}

// Damage the check finds page by page, with no page too bad to read (a
// free-page count the list of free pages does not hold): it lists the
// problems, and they make the file damaged as a page it cannot read does.
TEST(StartUpRules, ProblemsThePageCheckListsMakeTheFileDamaged)
{
    if (testBackend() != db::Backend::SQLite)
        GTEST_SKIP() << "pages are a SQLite file's";
    QTemporaryDir dir;
    db::ConnectionConfig local;
    local.dataDir = dir.filePath("data");
    server::openDepartment(local, false);
    EXPECT_EQ(db::checkPages(local), db::PagesChecked::Sound);
    {
        auto d = db::Database::open(local);
        ASSERT_EQ(d->scalar("PRAGMA freelist_count").toInt(), 0);
        d->query("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    const QString file = QDir(local.dataDir).filePath("radiology.db");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(36); // the header's count of free pages, four bytes
    f.write(QByteArray("\0\0\0\5", 4));
    f.close();
    try {
        db::checkPages(local);
        ADD_FAILURE() << "a file whose free pages do not add up passed the check";
    } catch (const db::DamagedDatabaseError& e) {
        EXPECT_EQ(e.where(), QDir::toNativeSeparators(file));
        EXPECT_TRUE(e.message().contains("Freelist", Qt::CaseInsensitive)) << e.message().toStdString();
    }
}

// The stop of the test below that comes as the check's statement is being
// prepared: between the check's last look at the stop and the statement's
// start, where an interrupt is forgotten once the statement starts. Every
// connection opened while `armed` gets an authorizer, which SQLite asks
// while it prepares the check's statement; there the check's thread waits
// until the stop has interrupted its reader, then goes on to run it.
namespace stopAsTheCheckBegins {
std::atomic<db::StopRequest*> armed{nullptr};
std::atomic<bool> waiting{false};

int authorize(void* reader, int action, const char*, const char*, const char*, const char*)
{
    db::StopRequest* stop = action == SQLITE_PRAGMA ? armed.exchange(nullptr) : nullptr;
    if (!stop)
        return SQLITE_OK;
    // The stop interrupts through the check's own interrupt, seen here.
    std::atomic<bool> interrupted{false};
    stop->setInterrupt([reader, &interrupted] {
        sqlite3_interrupt(static_cast<sqlite3*>(reader));
        interrupted = true;
    });
    waiting = true;
    while (!interrupted)
        std::this_thread::yield();
    stop->setInterrupt([reader] { sqlite3_interrupt(static_cast<sqlite3*>(reader)); });
    return SQLITE_OK;
}

int onOpen(sqlite3* db, char**, const sqlite3_api_routines*)
{
    if (armed.load())
        sqlite3_set_authorizer(db, authorize, db);
    return SQLITE_OK;
}
} // namespace stopAsTheCheckBegins

// A program closed during the full check stops it: SQLite's check reads the
// pages without calling back, so the stop interrupts its reader, and goes on
// interrupting it until the check gives it back: an interrupt that comes as
// the statement is being prepared is forgotten when it starts. The stop
// returns, the check ends as stopped, neither damaged nor sound, and nothing
// records it: the next start checks again. The file is large enough that
// the check still runs when stopped. Stopped at once, and as its statement
// begins.
TEST(StartUpRules, APageCheckStoppedMidwayEndsWithoutAVerdict)
{
    if (testBackend() != db::Backend::SQLite)
        GTEST_SKIP() << "pages are a SQLite file's";
    QTemporaryDir dir;
    db::ConnectionConfig local;
    local.dataDir = dir.path();
    {
        sqlite3* file = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(dir.filePath("radiology.db")).constData(), &file), SQLITE_OK);
        // A few rows of many pages each: the check reads every page, and
        // has few rows to step through, where a check of the stop between
        // its steps would see it.
        const char* fill = "CREATE TABLE t (k INTEGER PRIMARY KEY, v BLOB);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 24)"
                           " INSERT INTO t SELECT i, zeroblob(10000000) FROM n;";
        EXPECT_EQ(sqlite3_exec(file, fill, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(file);
        sqlite3_close(file);
    }
    using EntryPoint = void (*)();
    const auto entry = reinterpret_cast<EntryPoint>(&stopAsTheCheckBegins::onOpen);
    sqlite3_auto_extension(entry);
    for (const bool asItBegins : {false, true}) {
        SCOPED_TRACE(asItBegins ? "stopped as its statement begins" : "stopped at once");
        db::StopRequest stop;
        std::optional<db::PagesChecked> outcome;
        std::exception_ptr error;
        std::atomic<bool> ended{false};
        stopAsTheCheckBegins::waiting = false;
        stopAsTheCheckBegins::armed = asItBegins ? &stop : nullptr;
        std::thread check([&] {
            try {
                outcome = db::checkPages(local, &stop);
            } catch (...) {
                error = std::current_exception();
            }
            ended = true;
        });
        if (asItBegins)
            while (!stopAsTheCheckBegins::waiting && !ended)
                std::this_thread::yield();
        else
            while (!stop.interruptible() && !ended)
                std::this_thread::yield();
        stop.stop();
        check.join();
        EXPECT_FALSE(error) << "the stopped check reported an error";
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(*outcome, db::PagesChecked::Stopped);
        EXPECT_FALSE(stop.interruptible());
    }
    stopAsTheCheckBegins::armed = nullptr;
    sqlite3_cancel_auto_extension(entry);
    // Not stopped, the same file is checked to the end.
    EXPECT_EQ(db::checkPages(local), db::PagesChecked::Sound);
}

// A department written by a newer program is refused by the start, before
// anything is written to it, though every step this program knows is there:
// its first words say which version the department is at and that this
// workstation needs the newer program, whoever logs in (on a server, its
// owner, or a workstation's login that is not and could upgrade nothing).
TEST_F(StartUp, ADepartmentWrittenByANewerProgramIsRefusedAtTheStart)
{
    loadDemo();
    const int latest = db::Migrations::latest("RADIOLOGY");
    db().exec("INSERT INTO RADIOLOGY..tbSchemaMigrations (DatabaseName, Version, Description) VALUES (?, ?, ?)",
              {"RADIOLOGY", latest + 1, "a step of a newer program"});
    std::vector<db::ConnectionConfig> logins{config_};
    const QString role = QStringLiteral("talvir_older_%1").arg(QCoreApplication::applicationPid());
    const auto dropRole = qScopeGuard([&] {
        if (logins.size() < 2)
            return;
        db().ddl(QStringLiteral("DROP OWNED BY %1").arg(role));
        db().ddl(QStringLiteral("DROP ROLE %1").arg(role));
    });
    if (testBackend() == db::Backend::PostgreSQL) {
        db().ddl(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
        logins.push_back(config_);
        logins.back().user = role;
        for (const db::DatabaseMapping& m : db::hospitalDatabases()) {
            db().ddl(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(m.pgSchema, role));
            db().ddl(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2")
                         .arg(m.pgSchema, role));
        }
    }
    for (const db::ConnectionConfig& login : logins) {
        SCOPED_TRACE(login.user.toStdString());
        try {
            server::openDepartment(login, false);
            ADD_FAILURE() << "a department of a newer program was opened";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains("newer than this program knows")) << e.message().toStdString();
            ui_->clear();
            tellDepartmentOpenProblem(e, login);
            const auto shown = ui_->errors();
            ASSERT_EQ(shown.size(), 1u);
            const QString said = shown[0].text;
            EXPECT_TRUE(said.startsWith(QStringLiteral("The department's database was brought up to date by a newer "
                                                       "version of the program (its RADIOLOGY database is at version "
                                                       "%1; this program knows up to %2): this workstation needs "
                                                       "that newer program.")
                                            .arg(latest + 1)
                                            .arg(latest)))
                << said.toStdString();
            EXPECT_FALSE(said.contains("cannot be opened")) << said.toStdString();
            EXPECT_FALSE(said.contains("owner runs the set-up tool first")) << said.toStdString();
        }
    }
    EXPECT_EQ(db::appliedVersion(db(), "RADIOLOGY"), latest + 1);
}

// The server ends the session's connection (it restarted, or an
// administrator ended the workstation's process): the next poll opens it
// again, as the same user with the log-in's command time-out, and finds the
// waiting work without a word; the polling timers run on.
TEST_F(StartUp, ThePollsGoOnOnTheConnectionOpenedAgainAfterTheServerEndedIt)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file is never disconnected";
    loadDemo();
    ASSERT_TRUE(start("xray"));
    db::Database& sessions = *session().gCurrentUser->SqlConnection();
    const qint64 pid = sessions.scalar("SELECT pg_backend_pid()").toLongLong();
    ASSERT_TRUE(db().scalar("SELECT pg_terminate_backend(?, 10000)", {pid}).toBool());
    const size_t errors = ui_->errors().size();
    main->CheckTimers();
    EXPECT_EQ(ui_->errors().size(), errors);
    EXPECT_TRUE(main->timersOn());
    EXPECT_TRUE(child<QTimer>(main.get(), "tmrNotice")->isActive());
    EXPECT_TRUE(child<QTimer>(main.get(), "tmrGetRequests")->isActive());
    EXPECT_NE(sessions.scalar("SELECT pg_backend_pid()").toLongLong(), pid);
    EXPECT_EQ(sessions.actingUser(), "E1002");
    EXPECT_EQ(sessions.scalar("SELECT current_setting('statement_timeout')").toString(), "2min");
}

// A start that meets the department's server still starting up (a restart
// not finished) says the server is not answering, never that the
// department cannot be opened or brought up to date: the second look at the
// server finds it up.
TEST_F(StartUp, AStartThatMeetsTheServerStillStartingSaysItIsNotAnswering)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file has no server to start";
    loadDemo();
    OwnServer starting;
    starting.startHeldInStartUp();
    PgProxy proxy;
    const db::ConnectionConfig through = proxy.configFor(config_);
    proxy.sendNextConnectionTo(starting.socket());
    try {
        server::openDepartment(through, false);
        ADD_FAILURE() << "opened a server still starting";
    } catch (const db::DbError& e) {
        EXPECT_EQ(departmentOpenProblem(e, through).toStdString(),
                  ("The department's database server is not answering (is it running?). Start it or ask the "
                   "department's administrator, then start the program again.\n\n" +
                   through.describe())
                      .toStdString())
            << e.message().toStdString();
    }
}

// A workstation's database login that holds no right on the department's
// database is told that it lacks them, with the README's paragraph that
// gives them, never the server's text alone: at the program's start, and at
// the log-in dialog's OK.
TEST_F(StartUp, ALoginWithoutRightsIsToldItLacksThem)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file's database has no logins";
    loadDemo();
    const QString role = QStringLiteral("talvir_bare_%1").arg(QCoreApplication::applicationPid());
    db().ddl(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
    db::ConnectionConfig bare = config_;
    bare.user = role;
    const auto saysRights = [](const QString& text) {
        EXPECT_TRUE(text.contains("database login lacks rights on the department's database")) << text.toStdString();
        EXPECT_TRUE(text.contains("\"A workstation's database login\"")) << text.toStdString();
    };
    try {
        server::openDepartment(bare, false);
        ADD_FAILURE() << "opened without rights";
    } catch (const db::DbError& e) {
        // The start's box, as the program shows it: the sentence once.
        ui_->clear();
        tellDepartmentOpenProblem(e, bare);
        const auto shown = ui_->errors();
        ASSERT_EQ(shown.size(), 1u);
        saysRights(shown[0].text);
        EXPECT_EQ(shown[0].text.count("database login lacks rights on the department's database"), 1)
            << shown[0].text.toStdString();
        ui_->clear();
    }
    {
        auto clerk = db::Database::open(bare);
        suite::frmLogin form;
        form.setCheck([&](const QString& user, const QString& password) {
            return server::authenticate(*clerk, user, password) ? QString() : QStringLiteral("refused");
        });
        typeInto(child<QLineEdit>(&form, "txtUserName"), "xray");
        typeInto(child<QLineEdit>(&form, "txtPassword"), "demo");
        click(child<QAbstractButton>(&form, "cmdOK"));
        const auto errors = ui_->errors();
        ASSERT_EQ(errors.size(), 1u) << ui_->messages().join("|").toStdString();
        EXPECT_TRUE(errors[0].text.startsWith("The log-in could not be checked.")) << errors[0].text.toStdString();
        saysRights(errors[0].text);
    }
    db().ddl(QStringLiteral("DROP ROLE %1").arg(role));
}

// A department of an earlier version, reached first by a workstation whose
// login holds the rights to work in it but is not the tables' owner: the
// start says that the department's owner runs the set-up tool first, in one
// box, and nothing is changed.
TEST_F(StartUp, ADepartmentNotYetUpgradedReachedByALoginThatIsNotItsOwnerSaysWhoUpgradesIt)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file's database has no logins";
    loadDemo();
    const int latest = db::Migrations::latest("RADIOLOGY");
    db().exec("DELETE FROM RADIOLOGY..tbSchemaMigrations WHERE DatabaseName = 'RADIOLOGY' AND Version = ?", {latest});
    const QString role = QStringLiteral("talvir_later_%1").arg(QCoreApplication::applicationPid());
    db().ddl(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
    const auto dropRole = qScopeGuard([&] {
        db().ddl(QStringLiteral("DROP OWNED BY %1").arg(role));
        db().ddl(QStringLiteral("DROP ROLE %1").arg(role));
    });
    for (const db::DatabaseMapping& m : db::hospitalDatabases()) {
        db().ddl(QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(m.pgSchema, role));
        db().ddl(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2")
                     .arg(m.pgSchema, role));
    }
    db::ConnectionConfig login = config_;
    login.user = role;
    try {
        server::openDepartment(login, false);
        ADD_FAILURE() << "brought up to date by a login that is not the owner";
    } catch (const db::DbError& e) {
        ui_->clear();
        tellDepartmentOpenProblem(e, login);
        const auto shown = ui_->errors();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text.count("the department's owner runs the set-up tool first"), 1)
            << shown[0].text.toStdString();
        EXPECT_FALSE(shown[0].text.contains("cannot be opened")) << shown[0].text.toStdString();
    }
    EXPECT_EQ(db::appliedVersion(db(), "RADIOLOGY"), latest - 1);
}

// The server goes away while the log-in dialog is up (a restart): OK says
// so in one message, a sentence with the advice of a server away, the
// driver's text under the details; what was typed stays, so OK pressed
// again once the server is back logs in. On a server, a log-in that begins
// while it is away opens the dialog all the same, its OK saying the same.
TEST_F(StartUp, ALogInThatMeetsTheServerAwaySaysSoOnceAndKeepsWhatWasTyped)
{
    loadDemo();
    const auto typeAndPress = [](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtUserName"), "xray");
        typeInto(child<QLineEdit>(form, "txtPassword"), "demo");
        click(child<QAbstractButton>(form, "cmdOK"));
    };
    const auto toldOnce = [&] {
        const auto errors = ui_->errors();
        ASSERT_EQ(errors.size(), 1u) << ui_->messages().join("|").toStdString();
        EXPECT_EQ(errors[0].text, "The log-in could not be checked. " + db::ConnectionLostError(QString()).advice());
        EXPECT_FALSE(errors[0].details.isEmpty());
        EXPECT_FALSE(errors[0].text.contains(errors[0].details));
        EXPECT_EQ(ui_->messages().size(), 1) << ui_->messages().join("|").toStdString();
    };
    ui_->onModal("frmLogin", [&](QWidget* form) {
        {
            DatabaseAway away(config_, *session().gCurrentUser->SqlConnection());
            typeAndPress(form);
        }
        toldOnce();
        EXPECT_EQ(child<QLineEdit>(form, "txtUserName")->text(), "xray");
        EXPECT_EQ(child<QLineEdit>(form, "txtPassword")->text(), "demo");
        click(child<QAbstractButton>(form, "cmdOK"));
        return static_cast<QDialog*>(form)->result();
    });
    main = std::make_unique<frmMain>();
    EXPECT_TRUE(main->Form_Load());
    EXPECT_EQ(session().gUserCode, "E1002");
    main.reset();
    if (testBackend() != db::Backend::PostgreSQL)
        return;

    ui_->clear();
    const int rows = loginRows("E1002");
    std::optional<DatabaseAway> away(std::in_place, config_, db());
    ui_->onModal("frmLogin", [&](QWidget* form) {
        typeAndPress(form);
        toldOnce();
        away.reset();
        click(child<QAbstractButton>(form, "cmdOK"));
        return static_cast<QDialog*>(form)->result();
    });
    main = std::make_unique<frmMain>();
    EXPECT_TRUE(main->Form_Load());
    EXPECT_EQ(loginRows("E1002"), rows + 1);
}

// After the log-in the full check runs beside the work; a damaged file ends
// the program with the words of a start that finds one, naming the file.
TEST_F(StartUp, ADamagedFileFoundAfterTheLogInEndsTheProgramNamingTheFile)
{
    if (testBackend() != db::Backend::SQLite)
        GTEST_SKIP() << "pages are a SQLite file's";
    loadDemo();
    const QString file = damageTables(config_, {"RADIOLOGY..tbCTResult", "RADIOLOGY..tbULResult"});
    ASSERT_TRUE(start("xray"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->unloaded(); }, 30000)) << "the program went on";
    EXPECT_TRUE(main->failed());
    EXPECT_FALSE(main->isVisible());
    const auto errors = ui_->errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.startsWith("A database file of this workstation is damaged"))
        << errors[0].text.toStdString();
    EXPECT_TRUE(errors[0].text.endsWith("\n\n" + file)) << errors[0].text.toStdString();
}

// Wrong passwords in a row make the next try wait, longer each time; the try
// made too early is not even checked, and after the wait the right password
// is taken: a delay, never a lock-out.
TEST_F(StartUp, RepeatedWrongPasswordsMakeTheNextTryWaitButNeverLockOut)
{
    loadDemo();
    quint64 roundsOfTheEarlyTry = 1;
    ui_->onModal("frmLogin", [&](QWidget* form) {
        const auto attempt = [&](const char* password) {
            typeInto(child<QLineEdit>(form, "txtUserName"), "xray");
            typeInto(child<QLineEdit>(form, "txtPassword"), password);
            click(child<QAbstractButton>(form, "cmdOK"));
        };
        for (int i = 0; i < 3; ++i)
            attempt("wrong");
        const quint64 before = server::passwordRoundsSpent();
        attempt("demo");
        roundsOfTheEarlyTry = server::passwordRoundsSpent() - before;
        Clock::fix(Clock::now().addSecs(suite::LoginThrottle::delayAfter(3)));
        attempt("demo");
        return static_cast<QDialog*>(form)->result();
    });
    main = std::make_unique<frmMain>();
    EXPECT_TRUE(main->Form_Load());
    EXPECT_EQ(roundsOfTheEarlyTry, 0u);
    const QString refused = "Invalid user name or password.";
    EXPECT_EQ(ui_->messages(), QStringList({refused, refused, refused,
                                            "Too many wrong passwords on this workstation: wait 2 seconds and try "
                                            "again."}));
    EXPECT_EQ(suite::loginThrottle().failures(suite::LoginThrottle::loginAccount("xray")), 0);
}

// The waits are kept per account at the workstation. A clerk who gives his
// own password between guesses at a doctor's leaves the doctor's account
// waiting (any case of its name); a doctor who mistypes once after another's
// guesses at another account logs in without a wait; guesses spread over
// many names make every try at the workstation wait, until ten minutes
// passed without a wrong password.
TEST_F(StartUp, EachAccountGuessedWaitsOnItsOwnAndTheWorkstationOnAllOfThem)
{
    loadDemo();
    const QString refused = "Invalid user name or password.";
    const auto waitFor = [](int seconds) { return suite::LoginThrottle::waitMessage(seconds); };
    suite::clsCurrentUser clerk;
    clerk.PasswordDeptCode = "IMG";
    clerk.OpenConnection();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(clerk.tryLogIn("drreyes", "guess"), refused) << i;
        EXPECT_EQ(clerk.tryLogIn("xray", "demo"), "") << i;
    }
    EXPECT_EQ(clerk.tryLogIn(" DrReyes", "demo"), waitFor(suite::LoginThrottle::delayAfter(3)));
    EXPECT_EQ(clerk.tryLogIn("xray", "demo"), "");

    // Another's guesses at the administrator; the sonologist mistypes once,
    // at the log-in dialog, and is let in with her next try.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(clerk.tryLogIn("admin", "guess"), refused) << i;
    ui_->onModal("frmLogin", [&](QWidget* form) {
        for (const char* password : {"dmeo", "demo"}) {
            typeInto(child<QLineEdit>(form, "txtUserName"), "sono");
            typeInto(child<QLineEdit>(form, "txtPassword"), password);
            click(child<QAbstractButton>(form, "cmdOK"));
            QCoreApplication::processEvents();
        }
        return static_cast<QDialog*>(form)->result();
    });
    suite::clsCurrentUser sono;
    sono.PasswordDeptCode = "IMG";
    sono.ShowMain();
    EXPECT_TRUE(sono.Connected());
    EXPECT_EQ(ui_->messages(), QStringList{refused});

    // Names tried in turn count at the workstation: seven wrong passwords so
    // far, and after the tenth in ten minutes every try there waits.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(clerk.tryLogIn(QString("guess%1").arg(i), "guess"), refused) << i;
    EXPECT_EQ(clerk.tryLogIn("ctscan", "demo"), waitFor(suite::LoginThrottle::delayAfter(3)));
    EXPECT_EQ(clerk.tryLogIn("xray", "demo"), waitFor(suite::LoginThrottle::delayAfter(3)));
    Clock::fix(Clock::now().addSecs(suite::LoginThrottle::delayAfter(3)));
    EXPECT_EQ(clerk.tryLogIn("ctscan", "demo"), "");
    EXPECT_EQ(clerk.tryLogIn("guess3", "guess"), refused);
    EXPECT_EQ(clerk.tryLogIn("ctscan", "demo"), waitFor(suite::LoginThrottle::delayAfter(4)));
    Clock::fix(Clock::now().addSecs(10 * 60));
    EXPECT_EQ(clerk.tryLogIn("guess4", "guess"), refused);
    EXPECT_EQ(clerk.tryLogIn("ctscan", "demo"), "");
}

TEST_F(StartUp, AControlCharacterInTheUserNameIsRefusedAtItsBox)
{
    loadDemo();
    ui_->onModal("frmLogin", [&](QWidget* form) {
        child<QLineEdit>(form, "txtUserName")->setText(QString("xr") + QChar(1) + "ay"); // as pasted
        typeInto(child<QLineEdit>(form, "txtPassword"), "demo");
        click(child<QAbstractButton>(form, "cmdOK"));
        typeInto(child<QLineEdit>(form, "txtUserName"), "xray");
        typeInto(child<QLineEdit>(form, "txtPassword"), "demo");
        click(child<QAbstractButton>(form, "cmdOK"));
        return static_cast<QDialog*>(form)->result();
    });
    main = std::make_unique<frmMain>();
    EXPECT_TRUE(main->Form_Load());
    EXPECT_EQ(ui_->messages(), QStringList{"The box \"User name\" holds a control character, which cannot be saved. "
                                           "Remove it and try again."});
}

TEST(StartUpRules, TheWaitGrowsWithWrongPasswordsInARowUpToAMinute)
{
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 2}, {4, 4}, {5, 8}, {7, 32}, {8, 60}, {40, 60}};
    for (const auto& [failures, seconds] : cases)
        EXPECT_EQ(suite::LoginThrottle::delayAfter(failures), seconds) << failures;
}

struct ModeCase {
    const char* department; // nullptr: not set
    bool unified;
};
void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << '"' << (c.department ? c.department : "absent") << '"';
}

class RegistryMode : public StartUp, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(RegistryMode, BlankDepartmentMeansAllSections)
{
    loadDemo();
    const auto c = GetParam();
    settings::SaveSetting("ZEZAZIVOVIVUVOR", "LOGINSETTINGS", "DefaultModalityOnMainMenu", "1");
    if (c.department)
        settings::SaveSetting("ZEZAZIVOVIVUVOR", "LOGINSETTINGS", "RadiologyDepartment", c.department);
    ASSERT_TRUE(start("xray"));
    EXPECT_EQ(session().gUnifiedSections, c.unified);
    EXPECT_EQ(session().gDefaultModalityOnMainMenu, c.unified);
}

INSTANTIATE_TEST_SUITE_P(Values, RegistryMode,
                         ::testing::Values(ModeCase{nullptr, true}, ModeCase{"", true}, ModeCase{"   ", true},
                                           ModeCase{"XR", false}));

TEST_F(StartUp, SiteQxdHidesFilmLendingAndPacsKeysAreReadCrosswise)
{
    loadDemo();
    db().exec("UPDATE PATIENT_DATA..tbHospitalInfo SET ClientName = 'QXD'");
    settings::SaveSetting("ZEZAZIVOVIVUVOR", "TALVIRSETUP", "SYNGOPACSPATH", "/opt/pacs/launch");
    settings::SaveSetting("ZEZAZIVOVIVUVOR", "TALVIRSETUP", "SYNGOPACSPATHVBS", "/opt/pacs/view.sh");
    settings::SaveSetting("ZEZAZIVOVIVUVOR", "TALVIRSETUP", "SYNGOPACSPASSWORD", "pacs-secret");
    ASSERT_TRUE(start("xray"));
    EXPECT_TRUE(child<QWidget>(main.get(), "Frame3")->isHidden());
    EXPECT_EQ(session().gPacsPath, "/opt/pacs/view.sh");
    EXPECT_EQ(session().gPacsPathVbs, "/opt/pacs/launch");
    EXPECT_EQ(session().gPacsPassword, "pacs-secret");
    QFile plain(settings::settingsFile());
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    EXPECT_FALSE(plain.readAll().contains("pacs-secret"));
    EXPECT_EQ(QFile::permissions(settings::secretsFile()) & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(StartUp, AMissingComponentIsNamedAndTheProgramEndsWithoutIt)
{
    loadDemo();
    suite::unregisterComponent("prjListDrugs.clsListDrugs");
    EXPECT_FALSE(start("xray"));
    EXPECT_TRUE(main->unloaded());
    const QStringList m = ui_->messages();
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m[0], "prjListDrugs.dll is not properly registered.\nThe program cannot work without it and closes now.");
    // Ended as an exit ends: the log phrase written, the session's rows closed.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadiology_UserLogin WHERE LogOutDate IS NULL").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin").toString(), "LogIn:Exit program;");
}

TEST_F(StartUp, ExitAskedNoKeepsTheSessionYesClosesTheRows)
{
    loadDemo();
    ASSERT_TRUE(start("xray"));
    ui_->answer(ui::Answer::No);
    EXPECT_FALSE(main->Form_Unload());
    const auto q = ui_->lastMessage();
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->text, "Do you want to terminate the program?");
    EXPECT_EQ(q->buttons, ui::Buttons::YesNo);
    EXPECT_EQ(q->defaultButton, ui::Answer::No);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadiology_UserLogin WHERE LogOutDate IS NULL").toInt(), 1);

    ui_->answer(ui::Answer::Yes);
    EXPECT_TRUE(main->Form_Unload());
    const auto row = db().query("SELECT * FROM RADIOLOGY..tbRadiology_UserLogin").first();
    EXPECT_EQ(row.text("Remarks"), "LogIn:Exit program;");
    EXPECT_FALSE(row.isNull("LogOutDate"));
    EXPECT_TRUE(session().gUserDoctorId.isEmpty());
}

TEST_F(StartUp, RadiologistUserGetsDoctorContextAndRightsFlags)
{
    loadDemo();
    ASSERT_TRUE(start("drreyes"));
    EXPECT_EQ(session().gUserDoctorId, "DR001");
    EXPECT_EQ(session().gUserDoctorName, "MARIA S. REYES, MD, FPCR");
    EXPECT_TRUE(session().gRightVerifyResult);
    EXPECT_TRUE(session().gRightAllPrevResults);
    EXPECT_TRUE(session().gRightDictionary);
}

TEST_F(StartUp, GovernedControlsWaitForTheirRightsWhichReadAsNumbers)
{
    givenRevenueCodes();
    givenEmployee("E1", "nurse", "pw", {11}, "|4");
    givenEmployee("E2", "queue", "pw", {11}, "| 25 |06|40|2|14|38");
    db().call("Radiology..Sp_RadioAccess", {"1", "ws-clerk", "1", "1", "1"});
    ASSERT_TRUE(start("nurse", "pw"));
    main->Form_Activate();
    for (const char* name : {"cmdCharge", "btnDefault", "cmdLedger", "btnExam", "cmdPendingReq", "btnRequestStat"})
        EXPECT_FALSE(child<QWidget>(main.get(), name)->isEnabled()) << name;
    for (const char* name : {"mnuPendingRequest", "mnuOutPatient", "mnuTagRad"})
        EXPECT_FALSE(main->findChild<QAction*>(name)->isEnabled()) << name;
    EXPECT_FALSE(session().gRightVerifyResult);
    main.reset();
    ASSERT_TRUE(start("queue", "pw"));
    main->Form_Activate();
    EXPECT_TRUE(main->findChild<QAction*>("mnuPendingRequest")->isEnabled());
    EXPECT_TRUE(main->findChild<QAction*>("mnuOutPatient")->isEnabled()); // right 2, charging allowed here
    EXPECT_TRUE(child<QWidget>(main.get(), "cmdCharge")->isEnabled());
    EXPECT_TRUE(child<QWidget>(main.get(), "btnDefault")->isEnabled());
    EXPECT_TRUE(session().gRightVerifyResult); // "06" is right 6
    EXPECT_FALSE(child<QWidget>(main.get(), "cmdLedger")->isEnabled());

    // A right withdrawn takes effect at the next session setup.
    db().exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = '|25' WHERE EmployeeID = 'E2'");
    main->Form_Activate();
    EXPECT_FALSE(child<QWidget>(main.get(), "cmdCharge")->isEnabled());
    EXPECT_FALSE(session().gRightVerifyResult);
}

} // namespace

namespace {

TEST_F(StartUp, ReturningFromAFormIsAnActivationButNotFromAMessageBox)
{
    loadDemo();
    ASSERT_TRUE(start("xray"));
    main->show();
    QApplication::processEvents(); // the first activation
    const int first = loginRows("E1002");
    EXPECT_EQ(first, 2);

    QMessageBox box(main.get());
    box.setText("Hello");
    box.show();
    box.activateWindow();
    QApplication::processEvents();
    box.close();
    main->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(loginRows("E1002"), first);

    QDialog form(main.get());
    form.setObjectName("frmSomeForm");
    form.show();
    form.activateWindow();
    QApplication::processEvents();
    form.close();
    main->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(loginRows("E1002"), first + 1);
}

// The main window coming back after another window of the program sets up
// the session of whoever is at the keyboard, driven through real windows: a
// form that is gone by then, and the lock screen unlocked by another user.
// A menu opened and closed is no activation.
TEST_F(StartUp, TheMainWindowComingBackSetsUpTheSessionOfTheUserAtTheKeyboard)
{
    loadDemo();
    ASSERT_TRUE(start("admin"));
    main->show();
    QApplication::processEvents(); // the first activation
    const int first = loginRows("E1001");
    const auto comeBack = [this] {
        main->activateWindow();
        QApplication::processEvents();
    };

    QMenu* menu = main->menuBar()->actions().first()->menu();
    ASSERT_TRUE(menu);
    menu->popup(main->mapToGlobal(QPoint(20, 20)));
    QApplication::processEvents();
    menu->close();
    comeBack();
    EXPECT_EQ(loginRows("E1001"), first);

    {
        QDialog form(main.get());
        form.setObjectName("frmSomeForm");
        form.show();
        form.activateWindow();
        QApplication::processEvents();
    }
    comeBack();
    EXPECT_EQ(loginRows("E1001"), first + 1);

    // Locked by the administrator, unlocked by the X-ray clerk: the main
    // window is the clerk's once the lock has gone.
    main->optRevenueID_Click(0);
    ui_->onModal("frmStandBy", [this](QWidget* lock) {
        lock->show();
        lock->activateWindow();
        QApplication::processEvents();
        ui_->onModal("frmLogin", logInAs("xray", "demo"));
        click(child<QPushButton>(lock, "cmdOk"));
        return static_cast<QDialog*>(lock)->result();
    });
    click(child<QPushButton>(main.get(), "cmdLock"));
    QApplication::processEvents();
    EXPECT_EQ(loginRows("E1002"), 1);
    // The administrator has left the keyboard: the administrator's rows were
    // closed on the administrator's connection, each user closing only the
    // user's own.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadiology_UserLogin WHERE EmployeeID = 'E1001'"
                          " AND LogOutDate IS NULL")
                  .toInt(),
              0);
    EXPECT_TRUE(session().gSessionLoginRows.size() == 1);
    EXPECT_EQ(child<QLabel>(main.get(), "lblUser")->text(), "User: XDR");
    EXPECT_FALSE(child<QWidget>(main.get(), "btnExam")->isEnabled()); // right 12 is the administrator's
    gFunction().Update_LogFile(session().gUserCode, "Opened the worklist;");
    EXPECT_EQ(db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE EmployeeID = 'E1002'").toString(),
              "LogIn:Opened the worklist;");
}

// A log-off ends the user's session (its rows closed); the next log-in goes
// on with the program for the new user, as after start-up; nobody logging in
// ends the program with no row left open.
TEST_F(StartUp, LogOffClosesTheSessionAndTheNextUserGoesOn)
{
    loadDemo();
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(1); // CT-Scan
    const auto openRows = [this](const QString& employee) {
        return db()
            .scalar("SELECT count(*) FROM RADIOLOGY..tbRadiology_UserLogin WHERE EmployeeID = ? AND LogOutDate IS NULL",
                    {employee})
            .toInt();
    };
    // The previous user's panel and a form of his stay open until the log-off.
    click(child<QAbstractButton>(main.get(), "cmdMain_2"));
    ASSERT_EQ(main->pnlPanels->currentWidget(), main->pctMaintenance);
    auto* worklist = new QDialog(main.get());
    worklist->setObjectName("frmStatusPatientList_New");
    worklist->show();
    const QPointer<QDialog> left(worklist);
    // What the log-in dialog shows over: nothing of the user who left.
    QStringList behindTheLogIn;
    const QString leaving = session().gCurrentUser->Initial();
    ASSERT_FALSE(leaving.isEmpty());
    const auto next = logInAs("xray", "demo");
    ui_->onModal("frmLogin", [&](QWidget* w) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != w && top != main.get() && top->isVisible() && top->objectName().startsWith("frm"))
                behindTheLogIn << top->objectName();
        if (main->pnlPanels->currentWidget() != main->Picture3)
            behindTheLogIn << "the previous user's panel";
        if (child<QRadioButton>(main.get(), "optRevenueID_1")->isChecked())
            behindTheLogIn << "the previous user's section";
        if (child<QLabel>(main.get(), "lblUser")->text().contains(leaving))
            behindTheLogIn << "the previous user's initials";
        if (child<QLabel>(main.get(), "lblHint")->text() != "Pick your section on the left to begin.")
            behindTheLogIn << "the previous user's hint";
        return next(w);
    });
    click(child<QPushButton>(main.get(), "cmdLogOff"));
    EXPECT_TRUE(behindTheLogIn.isEmpty()) << behindTheLogIn.join(", ").toStdString();
    EXPECT_TRUE(left.isNull() || !left->isVisible());
    EXPECT_FALSE(main->unloaded());
    EXPECT_EQ(openRows("E1001"), 0);
    EXPECT_EQ(openRows("E1002"), 1);
    EXPECT_EQ(session().gUserCode, "E1002");
    EXPECT_EQ(child<QLabel>(main.get(), "lblUser")->text(), "User: XDR");
    EXPECT_EQ(sectionButtons(), (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_FALSE(child<QRadioButton>(main.get(), "optRevenueID_1")->isChecked());
    EXPECT_FALSE(child<QWidget>(main.get(), "cmdMain_1")->isEnabled());
    EXPECT_TRUE(main->timersOn());
    EXPECT_EQ(session().gPatientSearch->InitConnection, session().gCurrentUser->SqlConnection());

    ui_->onModal("frmLogin", [](QWidget*) { return 0; });
    click(child<QPushButton>(main.get(), "cmdLogOff"));
    EXPECT_TRUE(main->unloaded());
    EXPECT_EQ(openRows("E1001") + openRows("E1002"), 0);
}

// A log-off whose next log-in meets the server going away, as the new
// user's sections are read: that is told once, as the server out of reach,
// and the log-off finishes, the polls on for the new user. They say nothing
// more of that outage and open his sections once the server answers.
TEST_F(StartUp, ALogOffWhoseNextLogInMeetsTheServerGoingAwayIsToldAndFinishes)
{
    loadDemo();
    ASSERT_TRUE(start("admin"));
    std::optional<DatabaseAway> away;
    const auto next = logInAs("xray", "demo");
    ui_->onModal("frmLogin", [&](QWidget* w) {
        const int answer = next(w);
        // Logged in: away as his sections are read.
        session().gCurrentUser->SqlConnection()->setStatementObserver([&](const QString& sql, const QVariantList&) {
            if (!sql.contains("tbPasswordMain", Qt::CaseInsensitive))
                return;
            if (testBackend() != db::Backend::PostgreSQL)
                throw db::ConnectionLostError(QStringLiteral("The database cannot be reached [%1]").arg(sql));
            if (!away)
                away.emplace(config_, db());
        });
        return answer;
    });
    ui_->clear();
    click(child<QPushButton>(main.get(), "cmdLogOff"));
    EXPECT_FALSE(main->unloaded());
    EXPECT_EQ(session().gUserCode, "E1002");
    const auto errors = ui_->errors();
    ASSERT_EQ(errors.size(), 1u) << ui_->messages().join("|").toStdString();
    EXPECT_EQ(errors[0].text, "The sections you may open could not be read, so their buttons stay off for now. The "
                              "department's database server cannot be reached at the moment. You are logged in: the "
                              "program keeps trying, opens them once the server answers, and says nothing more until "
                              "then.");
    EXPECT_EQ(ui_->messages().size(), 1) << ui_->messages().join("|").toStdString();
    EXPECT_EQ(sectionButtons(), std::vector<bool>(7, false));
    EXPECT_TRUE(main->timersOn());
    EXPECT_TRUE(child<QTimer>(main.get(), "tmrGetRequests")->isActive());

    away.reset();
    session().gCurrentUser->SqlConnection()->setStatementObserver({});
    for (int tick = 0; tick < 3 && !sectionButtons()[0]; ++tick)
        main->tmrGetRequests_Timer();
    EXPECT_EQ(sectionButtons(), (std::vector<bool>{true, false, false, false, false, false, false}));
    EXPECT_EQ(ui_->messages().size(), 1) << ui_->messages().join("|").toStdString();
}

} // namespace

namespace {

// Whatever fails after a successful log-in ends the program before its window
// opens: one sentence for the user, the statement in the details and the log,
// and the login row, if it was written, closed.
struct AfterLogInCase {
    const char* table; // taken away before the log-in
    bool rowWritten;
};
void PrintTo(const AfterLogInCase& c, std::ostream* os)
{
    *os << c.table;
}

class FailAfterLogIn : public StartUp, public ::testing::WithParamInterface<AfterLogInCase> {};

TEST_P(FailAfterLogIn, EndsTheProgramWithOneSentenceAndClosesTheLoginRow)
{
    loadDemo();
    const auto c = GetParam();
    // The same clerk is logged in at another workstation: that session goes on.
    db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, Remarks, LoginDate) "
              "VALUES (?, ?, ?, ?)",
              {900000, "E1002", "LogIn:", db().serverNow()});
    db().ddl(QString("ALTER TABLE %1 RENAME TO tbTakenAway").arg(c.table));
    QFile::remove(log::file());
    EXPECT_FALSE(start("xray"));
    EXPECT_TRUE(main->unloaded());
    EXPECT_TRUE(main->failed());
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(main->timersOn());
    const auto errors = ui_->errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.startsWith("TALVIR could not finish logging you in and will close."));
    EXPECT_FALSE(errors[0].text.contains("SELECT") || errors[0].text.contains("INSERT"))
        << errors[0].text.toStdString();
    EXPECT_TRUE(errors[0].details.contains("SELECT") || errors[0].details.contains("INSERT"))
        << errors[0].details.toStdString();
    QFile logFile(log::file());
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(logFile.readAll()).contains(errors[0].details.section('\n', 0, 0)));
    if (c.rowWritten) {
        EXPECT_EQ(loginRows("E1002"), 2);
        const auto open =
            db().query("SELECT logsequence FROM RADIOLOGY..tbRadiology_UserLogin WHERE LogOutDate IS NULL");
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open[0].toInt("logsequence"), 900000);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, FailAfterLogIn,
                         ::testing::Values(AfterLogInCase{"RADIOLOGY..tbRadiology_UserLogin", false},
                                           AfterLogInCase{"RADIOLOGY..tbRadioAccess", true},
                                           AfterLogInCase{"PATIENT_DATA..tbHospitalInfo", true}));

// The registry connection that cannot be opened is an error that ends the
// start-up, never a quiet switch to the fixed revenue ids.
TEST_F(StartUp, ARegistryConnectionThatCannotBeOpenedEndsTheStartUp)
{
    loadDemo();
    db().exec("UPDATE RADIOLOGY..tbradiorevenuecodes SET MRI = 'MI'");
    settings::SaveSetting("TALVIR Current User", "Connection", "Server", "127.0.0.1,1");
    EXPECT_FALSE(start("xray"));
    EXPECT_TRUE(main->failed());
    EXPECT_NE(session().gRevenueIdMR, "MR"); // never the fixed id
    const auto errors = ui_->errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.startsWith("TALVIR could not finish logging you in and will close."));
    EXPECT_TRUE(errors[0].details.contains("The registry connection (")) << errors[0].details.toStdString();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadiology_UserLogin WHERE LogOutDate IS NULL").toInt(), 0);
}

// The login sequence is drawn in the transaction that writes the row: a row
// that could not be written leaves no gap.
TEST_F(StartUp, AFailedLoginRowLeavesNoGapInTheSequence)
{
    loadDemo();
    ASSERT_TRUE(start("xray"));
    main.reset();
    db().ddl("ALTER TABLE RADIOLOGY..tbRadiology_UserLogin RENAME TO tbTakenAway");
    EXPECT_FALSE(start("xray"));
    db().ddl("ALTER TABLE RADIOLOGY..tbTakenAway RENAME TO tbRadiology_UserLogin");
    main.reset();
    ui_->clear();
    ASSERT_TRUE(start("xray"));
    const auto rows = db().query("SELECT logsequence FROM RADIOLOGY..tbRadiology_UserLogin ORDER BY logsequence");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toInt("logsequence"), rows[0].toInt("logsequence") + 1);
}

// A start that finds its department installed and up to date writes nothing:
// it neither waits for another workstation's save nor holds it up (the
// check and the upgrade took the writer lock at every start, so that a start
// beside a long save failed as busy).
TEST_F(StartUp, AStartBesideASaveInProgressNeitherWaitsForItNorFails)
{
    loadDemo();
    db::ConnectionConfig impatient = config_;
    impatient.lockWaitMs = 50;
    auto other = db::Database::open(config_);
    db::Transaction saving(*other);
    other->exec("UPDATE PATIENT_DATA..tbHospitalInfo SET Address1 = Address1");
    try {
        server::openDepartment(impatient, config_.backend == db::Backend::SQLite);
    } catch (const db::DbError& e) {
        ADD_FAILURE() << "the start waited for the save: " << e.message().toStdString();
    }
    EXPECT_NO_THROW(saving.commit());
}

// Another workstation saving for longer than a log-in waits: the user may try
// again or give up; giving up ends the program with nothing half written.
TEST_F(StartUp, ABusyDatabaseAtLogInOffersAnotherTry)
{
    loadDemo();
    db::ConnectionConfig impatient = config_;
    impatient.lockWaitMs = 50;
    suite::setConnectionConfig(impatient);
    auto other = db::Database::open(config_);
    {
        db::Transaction saving(*other);
        other->exec("UPDATE PATIENT_DATA..tbHospitalInfo SET Address1 = Address1");
        ui_->answer(ui::Answer::Retry);
        ui_->answer(ui::Answer::Cancel);
        EXPECT_FALSE(start("xray"));
        const QStringList m = ui_->messages();
        ASSERT_EQ(m.size(), 3);
        EXPECT_EQ(m[0], "Logging you in could not finish. The database is busy, try again.");
        EXPECT_EQ(m[1], m[0]);
        EXPECT_TRUE(m[2].startsWith("TALVIR could not finish logging you in"));
        EXPECT_EQ(ui_->calls()[1].buttons, ui::Buttons::RetryCancel);
        saving.commit();
    }
    EXPECT_EQ(loginRows("E1002"), 0);
    main.reset();
    ui_->clear();
    ASSERT_TRUE(start("xray"));
    EXPECT_EQ(loginRows("E1002"), 1);
}

} // namespace
