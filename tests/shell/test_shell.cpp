#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/frmcolorscheme.h"
#include "common/sections.h"
#include "platform/base/clock.h"
#include "platform/db/procedures.h"
#include "platform/reports/frmreport.h"
#include "platform/settings/settings.h"
#include "platform/ui/screens.h"
#include "server/schema.h"
#include "server/users.h"
#include "shell/chargelaunch.h"
#include "resultentry/frmresultentry.h"
#include "shell/frmintro.h"
#include "shell/frmmain.h"
#include "shell/polls.h"
#include "shell/roads.h"
#include "shell/screennames.h"
#include "shell/sectionsettings.h"
#include "suite/agent.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "support/administrator.h"
#include "support/accountrules.h"
#include "support/databaseaway.h"
#include "support/fixture.h"
#include "support/pgproxy.h"
#include "support/waiting.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeySequence>
#include <QMenuBar>
#include <QMessageBox>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QPixmap>
#include <QPointer>
#include <QPainter>
#include <QVBoxLayout>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <thread>

using namespace talvir;
using namespace talvir::test;

namespace {

// The main window of a logged-in user of the demo department.
class Shell : public DbFixture {
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        qputenv("USER", "ws-shell");
        registerAllScreens();
        loadDemo();
        // Each test states the waiting work it needs.
        for (const char* t :
             {"STATION..tbNurseCommunicationFile", "STATION..tbNurseLogBook", "STATION..tbDischargeNotice",
              "RADIOLOGY..tbRadioPrepaidRequest", "RADIOLOGY..tbUltraAppointment"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
    void TearDown() override
    {
        main.reset();
        for (const QString& name : testScreens)
            ui::unregisterScreen(name);
        DbFixture::TearDown();
    }
    bool start(const QString& user)
    {
        ui_->onModal("frmLogin", logInAs(user, "demo"));
        main = std::make_unique<frmMain>();
        return main->Form_Load();
    }
    // A stand-in for a screen that is not built yet: it records what it was handed.
    void fakeScreen(const QString& name, QVariantMap reply = {})
    {
        testScreens << name;
        ui::registerScreen(name, [this, name, reply](ui::ScreenCall& c) {
            opened << name;
            handedOver[name] = c.handOver;
            c.reply = reply;
        });
    }
    QPushButton* button(const char* name) { return child<QPushButton>(main.get(), name); }
    // Receivable Entry pressed and refused: nothing opens, one message says so.
    void expectReceivableEntryRefused()
    {
        ui_->clear();
        opened.clear();
        button("cmdReceivableEntry")->click();
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(ui_->messages().size(), 1);
        EXPECT_TRUE(ui_->messages().first().startsWith("Unauthorized Access."))
            << ui_->messages().first().toStdString();
    }
    QAction* action(const char* name) { return main->findChild<QAction*>(name); }
    void wardRequest(const QString& requestNum, const QString& revenueId)
    {
        db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, RevenueID, ItemID, RequestDate)"
                  " VALUES (?, '1001', ?, 'X1', ?)",
                  {requestNum, revenueId, db().serverNow()});
    }
    // The workstation reaches the server through `proxy`, which cuts the
    // wire where the test asks, and the clerk's entries (saveShellEntry) have
    // their table.
    void throughAProxyToTheEntries(PgProxy& proxy)
    {
        suite::setConnectionConfig(proxy.configFor(config_));
        db().ddl("CREATE TABLE RADIOLOGY..tbShellEntries (K INTEGER NOT NULL)");
    }
    QStringList placeholders() const
    {
        QStringList shown;
        for (const auto& c : ui_->calls())
            if (c.kind == "modal" && c.text != "frmLogin")
                shown << c.text;
        return shown;
    }

    std::unique_ptr<frmMain> main;
    QStringList testScreens;
    QStringList opened;
    QMap<QString, QVariantMap> handedOver;
};

// --- Opening screens by name --------------------------------------------

TEST_F(Shell, AScreenNobodyRegisteredOpensAPlaceholderThatSaysSoAndLogsNothing)
{
    ASSERT_TRUE(start("admin"));
    ui::unregisterScreen("frmCensus"); // as though the census were not built
    const QString before = db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin").toString();
    QString text;
    ui_->onModal("frmCensus", [&text](QWidget* form) {
        EXPECT_TRUE(form->property("placeholder").toBool());
        text = child<QLabel>(form, "lblNotAvailable")->text();
        return 0;
    });
    main->optRevenueID_Click(0);
    main->Form_Activate();
    click(button("cmdCensus"));
    EXPECT_EQ(text.section('\n', 0, 0), "The in-patient census is not available yet.");
    EXPECT_EQ(db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin ORDER BY logsequence").toString(),
              before);

    // A registered screen replaces the placeholder without the main window knowing.
    fakeScreen("frmCensus");
    click(button("cmdCensus"));
    EXPECT_EQ(opened, QStringList{"frmCensus"});
}

TEST_F(Shell, BuiltScreensOpenFromWhereTheOriginalReachesThem)
{
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(0);
    main->Form_Activate();
    ui_->onModal("frmDefaultRadio", [](QWidget* form) {
        EXPECT_FALSE(form->property("placeholder").toBool());
        return 0;
    });
    ui_->onModal("frmRadiologist", [](QWidget* form) {
        EXPECT_FALSE(form->property("placeholder").toBool());
        return 0;
    });
    ui_->onModal("frmExamBuild", [](QWidget* form) {
        EXPECT_FALSE(form->property("placeholder").toBool());
        return 0;
    });
    click(button("btnDefault"));
    action("mnuTagRad")->trigger();
    click(button("btnExam"));
    EXPECT_EQ(placeholders(), (QStringList{"frmDefaultRadio", "frmRadiologist", "frmExamBuild"}));
}

TEST_F(Shell, ScreensGetTheirHandOverAndGiveTheirAnswersBack)
{
    ASSERT_TRUE(start("admin"));
    fakeScreen("frmDischargeNotice", {{"Valid", true}, {"IdNum", "A-77"}});
    fakeScreen("frmClearPatient");
    main->OpenDischargeNotice();
    EXPECT_EQ(opened, (QStringList{"frmDischargeNotice", "frmClearPatient"}));
    EXPECT_EQ(handedOver["frmClearPatient"].value("IdNum").toString(), "A-77");
    EXPECT_TRUE(child<QTimer>(main.get(), "tmrNotice")->isActive()); // polled again at once

    // The control writes of a hand-over reach the form's controls by name.
    QWidget form;
    auto* edit = new QPushButton(&form);
    edit->setObjectName("cmdEdit");
    EXPECT_TRUE(ui::applyHandOver(&form, {{"cmdEdit.visible", false}, {"RequestNum", "R1"}}));
    EXPECT_TRUE(edit->isHidden());
    EXPECT_EQ(form.property("RequestNum").toString(), "R1");
    EXPECT_FALSE(ui::applyHandOver(&form, {{"cmdNone.visible", false}}));
}

// --- Section choice ------------------------------------------------------

TEST_F(Shell, EachSectionButtonSetsItsContextAndOpensTheMainButtons)
{
    ASSERT_TRUE(start("admin"));
    for (const auto& sec : sections()) {
        main->optRevenueID_Click(sec.button);
        const auto& s = session();
        EXPECT_EQ(s.gSectionCode, sec.code);
        EXPECT_EQ(s.gSectionNumber, sec.number);
        EXPECT_EQ(s.gSectionDeptId, sec.deptId);
        EXPECT_EQ(s.gSectionTitle, sec.title);
        EXPECT_EQ(s.gSectionRevenueId, s.*sec.revenueId);
        EXPECT_EQ(child<QLabel>(main.get(), "lblDefault")->text(), sec.title);
    }
    EXPECT_EQ(session().gSectionNumber, "7");
    main->optRevenueID_Click(1);
    EXPECT_EQ(session().gSectionNumber, "1"); // CT scan is "1", X-ray "2"
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(child<QPushButton>(main.get(), QString("cmdMain_%1").arg(i))->isEnabled());
    // The setup row of the demo: the idle lock is off, the film buttons follow X-ray.
    EXPECT_FALSE(child<QTimer>(main.get(), "tmrIdle")->isActive());
    EXPECT_FALSE(button("btnAdjust")->isEnabled());
    EXPECT_EQ(session().gResultEdit, 3);
}

// The settings the reader keeps, beyond the ones the section loader reloads.
QStringList readerOnlySettings(const Session& s)
{
    return {QString::number(s.gVelmoraIn), QString::number(s.gERCash), QString::number(s.gOutsideDoctors),
            QString::number(s.gLoginID),   QString::number(s.gCompanyBasis3), s.gHMOFileNum,
            QString::number(s.gResultEdit), QString::number(s.gAllowChargePersonal)};
}

TEST_F(Shell, SetupReaderTakesTheWholeRowOrClearsEverySetting)
{
    ASSERT_TRUE(logIn("admin", "demo"));
    auto& s = session();
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET Dictation = 1, LoginID = 1, company = '3', AutoLockTime = '5', "
              "VelmoraIn = 1, ERCash = 1, OutsideDoctors = 1, HMOFileNum = 'H', isAllowChargePersonal = 1 WHERE "
              "RevenueID = 'CT'");
    EXPECT_EQ(readSectionSettings(db(), "CT", s), SetupRow::One);
    EXPECT_TRUE(s.gDictation);
    EXPECT_EQ(s.gAutoLockTime, "5");
    const QStringList ct{"1", "1", "1", "1", "1", "H", "3", "1"};
    EXPECT_EQ(readerOnlySettings(s), ct);

    // No row: nothing of the section before stays.
    const QStringList none{"0", "0", "0", "0", "0", "", "0", "0"};
    EXPECT_EQ(readSectionSettings(db(), "ZZ", s), SetupRow::None);
    EXPECT_FALSE(s.gDictation);
    EXPECT_EQ(s.gAutoLockTime, "");
    EXPECT_EQ(readerOnlySettings(s), none);

    // A value that cannot be read: no part of the row either, before or after it.
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET Dictation = 1, VelmoraIn = NULL, OutsideDoctors = 1 WHERE RevenueID "
              "= 'US'");
    ASSERT_EQ(readSectionSettings(db(), "CT", s), SetupRow::One);
    EXPECT_THROW(readSectionSettings(db(), "US", s), Failure);
    EXPECT_FALSE(s.gDictation);
    EXPECT_EQ(readerOnlySettings(s), none);
}

TEST_F(Shell, ASectionWithoutSetupAsksForItAndCanBeLeft)
{
    ASSERT_TRUE(start("admin"));
    db().exec("DELETE FROM RADIOLOGY..tbRadioSetup WHERE RevenueID = 'MR'");
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET LoginID = 1, VelmoraIn = 1, ERCash = 1, OutsideDoctors = 1, company "
              "= '3', HMOFileNum = 'H', isAllowChargePersonal = 1, AutoLock = 1 WHERE RevenueID = 'CT'");
    click(child<QRadioButton>(main.get(), "optRevenueID_1"));
    ASSERT_EQ(readerOnlySettings(session()), (QStringList{"1", "1", "1", "1", "1", "H", "3", "1"}));
    // The setup editor asks for the administrator, who does not confirm here.
    ui_->answer(ui::Answer::OK); // the message
    ui_->answer(ui::Answer::No); // do not open the setup again
    click(child<QRadioButton>(main.get(), "optRevenueID_3"));
    EXPECT_EQ(ui_->messages().first(), "Settings for Revenue Code has not yet been set.");
    EXPECT_EQ(ui_->messages().count("Settings for Revenue Code has not yet been set."), 1); // said once
    EXPECT_EQ(ui_->messages().count("Access denied!"), 1);
    EXPECT_TRUE(button("cmdMain_1")->isEnabled()); // the pick still completes
    // Nothing of CT's settings stays with MRI.
    EXPECT_EQ(readerOnlySettings(session()), (QStringList{"0", "0", "0", "0", "0", "", "0", "0"}));
    EXPECT_FALSE(child<QTimer>(main.get(), "tmrIdle")->isActive());

    // A setting that cannot be read is said, and nothing of the row is taken.
    ui_->clear();
    click(child<QRadioButton>(main.get(), "optRevenueID_1"));
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET LoginID = 1, VelmoraIn = 1, ERIn = NULL WHERE RevenueID = 'US'");
    click(child<QRadioButton>(main.get(), "optRevenueID_2"));
    ASSERT_EQ(ui_->errors().size(), 1u);
    EXPECT_TRUE(ui_->errors()[0].text.startsWith("The section's settings could not be read"));
    EXPECT_TRUE(ui_->errors()[0].details.contains("ERIn"));
    EXPECT_EQ(readerOnlySettings(session()), (QStringList{"0", "0", "0", "0", "0", "", "0", "0"}));
    EXPECT_FALSE(child<QTimer>(main.get(), "tmrIdle")->isActive());

    // Once the setup saves a row, the pick goes on with it.
    ui_->clear();
    testScreens << "frmSetup";
    ui::registerScreen("frmSetup", [this](ui::ScreenCall&) {
        db().exec("INSERT INTO RADIOLOGY..tbRadioSetup (RevenueID, AutoLock, AutoLockTime) VALUES ('MR', 1, '10')");
    });
    main->optRevenueID_Click(3);
    EXPECT_TRUE(session().gAutoLock);
    EXPECT_TRUE(child<QTimer>(main.get(), "tmrIdle")->isActive());
}

// --- Rights --------------------------------------------------------------

TEST_F(Shell, AGovernedCommandChecksTheRightAgainWhenReachedDirectly)
{
    ASSERT_TRUE(start("ctscan")); // rights 2 3 4 6 15 30: no ledger, no default radiologist
    main->optRevenueID_Click(1);
    fakeScreen("frmLedger");
    action("mnuPatientLedger")->setEnabled(true); // reached anyhow
    action("mnuPatientLedger")->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ui_->messages().last(), "You have no right to this command.");
}

// Receivable entry asks the right letter S (or A) of the account besides its
// right: a clerk who holds the right and no letter is told what is missing
// and who gives it, and nothing opens; with the letter it opens. The letters
// are read where they are judged: given or taken away while the clerk is
// logged in, they count at his next press.
TEST_F(Shell, ReceivableEntryWithoutTheLetterSaysWhichAndWhoGivesIt)
{
    ASSERT_TRUE(start("xray")); // right 28, no letter
    main->optRevenueID_Click(0);
    fakeScreen("frmReceivableSearch");
    ui_->clear();
    button("cmdReceivableEntry")->click();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(ui_->messages().size(), 1);
    const QString said = ui_->messages().first();
    EXPECT_TRUE(said.startsWith("Unauthorized Access.")) << said.toStdString();
    for (const char* part : {"\"Receivable Entry\" (28)", "right letter S", "administrator", "--set-letters"})
        EXPECT_TRUE(said.contains(QLatin1String(part))) << part << ": " << said.toStdString();

    for (const char* letters : {"S", "A"}) {
        SCOPED_TRACE(letters);
        db().exec("UPDATE PASSWORD..tbEmployeeLogin SET RightLetters = ? WHERE EmployeeID = 'E1002'", {letters});
        ui_->clear();
        opened.clear();
        button("cmdReceivableEntry")->click();
        EXPECT_EQ(opened, QStringList{"frmReceivableSearch"});
        EXPECT_TRUE(ui_->messages().isEmpty()) << ui_->messages().join("|").toStdString();
    }
    db().exec("UPDATE PASSWORD..tbEmployeeLogin SET RightLetters = '' WHERE EmployeeID = 'E1002'");
    expectReceivableEntryRefused();

    main.reset();
    db().exec("UPDATE PASSWORD..tbEmployeeLogin SET RightLetters = 'S' WHERE EmployeeID = 'E1002'");
    ASSERT_TRUE(start("xray"));
    main->optRevenueID_Click(0);
    ui_->clear();
    button("cmdReceivableEntry")->click();
    EXPECT_EQ(opened, QStringList{"frmReceivableSearch"});
    EXPECT_TRUE(ui_->messages().isEmpty()) << ui_->messages().join("|").toStdString();
}

// The letters count while the account is active: an administrator whom
// another administrator deactivates while he is logged in is refused
// receivable entry at his next press, though his rights row still holds it.
TEST_F(Shell, ReceivableEntryRefusesAnAdministratorDeactivatedWhileLoggedIn)
{
    ASSERT_TRUE(start("admin")); // right 28, the letters A and S
    main->optRevenueID_Click(0);
    fakeScreen("frmReceivableSearch");
    button("cmdReceivableEntry")->click();
    ASSERT_EQ(opened, QStringList{"frmReceivableSearch"});

    givenAdministrator(db(), "E1002");
    server::deactivateEmployee(*connectAs("E1002"), "E1001");
    expectReceivableEntryRefused();
}

// The demo's radiologists do a radiologist's work; a user without a right
// sees its commands off, each saying which right it lacks.
TEST_F(Shell, DemoRadiologistsSaveResultsAndACommandOffNamesTheRightItLacks)
{
    const QString request =
        db().scalar("SELECT MIN(RequestNum) FROM RADIOLOGY..tbRadiologyRequests WHERE RevenueID = 'XR'"
                    " AND COALESCE(Status, 'X') = 'X'")
            .toString();
    ASSERT_FALSE(request.isEmpty());
    const auto openResult = [&]() -> frmResultEntry* {
        ui::ScreenCall call;
        call.handOver = {{"RequestNum", request}, {"RequestStatus", "X"}};
        ui::openScreen("frmResultEntry", call);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<frmResultEntry*>(w))
                return f;
        return nullptr;
    };
    struct Windows {
        ~Windows()
        {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<frmResultEntry*>(w))
                    delete w;
        }
    } windows;

    ASSERT_TRUE(start("drreyes"));
    main->optRevenueID_Click(0);
    frmResultEntry* f = openResult();
    ASSERT_TRUE(f);
    for (QPushButton* b : {f->cmdSave, f->cmdPrint, f->cmdSaveVerify, f->cmdPrintVerify, f->cmdPrint1}) {
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(b->toolTip(), "") << b->objectName().toStdString();
    }
    delete f;
    main.reset();

    // The X-ray clerk may open results but not write drafts (no right 6).
    ASSERT_TRUE(start("xray"));
    main->optRevenueID_Click(0);
    f = openResult();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->cmdSave->isEnabled());
    EXPECT_EQ(f->cmdSave->toolTip(), "Not available: your rights do not include \"Verify Results\" (right 6).");
    EXPECT_EQ(f->cmdPrint->toolTip(), f->cmdSave->toolTip());
    EXPECT_TRUE(f->cmdPrint1->isEnabled());
    EXPECT_EQ(f->cmdPrint1->toolTip(), "");
    // The main window's commands say the same of theirs.
    EXPECT_FALSE(button("btnCancellation")->isEnabled());
    EXPECT_EQ(button("btnCancellation")->toolTip(),
              "Not available: your rights do not include \"Request Cancellation\" (right 15).");
    EXPECT_EQ(action("mnuRequestCancellation")->statusTip(), button("btnCancellation")->toolTip());
    EXPECT_TRUE(button("btnInRequest")->isEnabled());
    EXPECT_EQ(button("btnInRequest")->toolTip(), "");
}

TEST_F(Shell, ScreensWithoutARightOfTheirOwnAskForTheAdministrator)
{
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(0);
    ui_->onModal("frmAdminPassword", [](QWidget*) { return 0; }); // cancelled
    action("mnuCreditMemo")->trigger();
    EXPECT_EQ(ui_->modalCount("frmCreditMemo"), 0);
    EXPECT_EQ(ui_->messages().last(), "Access denied!");
}

// A screen whose opening asks for the administrator keeps that approval for
// what it saves later: the clerk's click comes from the screen's own event
// loop, which turns between the opening and the save, and a server restart
// that ended the session's connection meanwhile leaves it (the connection is
// opened again by the save). Once the screen has closed, saved or not, the
// approval approves nothing. The X-ray clerk holds
// the deletion right (35) and the letter A that the setup editor and the
// credit memo ask of him; the administrator E1001 approves.
TEST_F(Shell, AnApprovalGivenAtAScreensOpeningServesItsSaveAndEndsWithIt)
{
    db().exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = EmployeeRights || '|35' WHERE EmployeeID ="
              " 'E1002'");
    givenAdministrator(db(), "E1002");
    const db::Result results = db().query("SELECT x.RequestNum FROM RADIOLOGY..tbXRResult x JOIN"
                                          " RADIOLOGY..tbRadiologyRequests r ON r.RequestNum = x.RequestNum"
                                          " WHERE r.RevenueID = 'XR' ORDER BY x.RequestNum");
    ASSERT_GE(results.size(), 2);
    // The section's first and last results, of two patients.
    const QString first = results[0].text("RequestNum"), second = results[results.size() - 1].text("RequestNum");
    ASSERT_TRUE(start("xray"));
    main->optRevenueID_Click(0);
    ASSERT_EQ(session().gSectionCode, "XRAY");
    struct Case {
        const char* command;
        const char* screen;
        std::function<void(QWidget*)> save;
        const char* written;
    };
    const auto deleting = [this](const QString& request) {
        return [this, request](QWidget* w) {
            child<QLineEdit>(w, "txtRequestNum")->setText(request);
            ui_->answer(ui::Answer::Yes);
            click(child<QPushButton>(w, "cmdDelete"));
        };
    };
    const Case cases[] = {
        {"btnSettings", "frmSetup",
         [this](QWidget* w) {
             typeInto(child<QLineEdit>(w, "txtMarkupRate"), "42");
             ui_->answer(ui::Answer::Yes);
             click(child<QPushButton>(w, "cmdSave"));
         },
         "SELECT COUNT(*) FROM RADIOLOGY..tbRadioSetup WHERE RevenueID = 'XR' AND Markup = 42"},
        {"mnuCreditMemo", "frmCreditMemo",
         [this](QWidget* w) {
             auto* slip = child<QLineEdit>(w, "txtCSlip");
             typeInto(slip, "OR260002");
             pressKey(slip, Qt::Key_Return);
             auto* grid = child<QTableWidget>(w, "grdExams");
             grid->setCurrentCell(0, 1);
             pressKey(grid, Qt::Key_Space);
             ui_->answer(ui::Answer::Yes);
             click(child<QPushButton>(w, "cmdSave"));
         },
         "SELECT COUNT(*) FROM BILLING..tbCashCreditAdvise"},
        {"mnuInquiryCancel", "frmCancelResult", deleting(first),
         "SELECT COUNT(*) FROM RADIOLOGY..tbRadioDeletedResult"},
        {"mnuCancelResult", "frmRequestNumEntry", deleting(second),
         "SELECT COUNT(*) FROM RADIOLOGY..tbRadioDeletedResult"},
    };
    for (const Case& c : cases)
        for (bool saving : {false, true}) {
            // On a server, the save comes after a restart (a file is never disconnected).
            const bool restart = saving && testBackend() == db::Backend::PostgreSQL;
            SCOPED_TRACE(std::string(c.command) + (saving ? " saved" : " closed") + (restart ? " after a restart" : ""));
            ui_->clear();
            const qint64 before = db().scalar(c.written).toLongLong();
            ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
            // The screen runs a loop of its own while it is up, as a modal
            // window does, and the clerk's click comes from it.
            ui_->onModal(c.screen, [this, &c, restart, saving](QWidget* w) {
                w->show();
                if (restart) {
                    EXPECT_TRUE(db().scalar("SELECT pg_terminate_backend(?, 10000)",
                                            {userDb().scalar("SELECT pg_backend_pid()")})
                                    .toBool());
                }
                QEventLoop loop;
                QTimer::singleShot(0, &loop, [&] {
                    if (saving)
                        c.save(w);
                    loop.quit();
                });
                loop.exec();
                w->hide();
                return 0;
            });
            if (QAction* a = action(c.command))
                a->trigger();
            else
                click(button(c.command));
            EXPECT_EQ(ui_->modalCount("frmAdminPassword"), 1);
            ASSERT_EQ(ui_->modalCount(c.screen), 1);
            QStringList said = ui_->messages();
            for (const auto& e : ui_->errors())
                said << e.details;
            EXPECT_EQ(db().scalar(c.written).toLongLong(), before + (saving ? 1 : 0)) << said.join('|').toStdString();
            EXPECT_TRUE(ui_->errors().empty()) << said.join('|').toStdString();
            // Saved or not, the screen has closed: the connection holds no approver.
            EXPECT_EQ(userDb().proved(db::Database::Proof::Approver), "");
        }
}

// --- Action log and login rows --------------------------------------------

TEST_F(Shell, ActionLogWritesToThisSessionsRowAsTyped)
{
    ASSERT_TRUE(start("xray"));
    // Another workstation of the same employee has a newer open row.
    db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, Remarks) VALUES (900, 'E1002', "
              "'LogIn:')");
    gFunction().Update_LogFile("E1002", "Click Save of O'Brien; ");
    EXPECT_EQ(db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE logsequence = ?",
                          {session().gSessionLoginRows.last()})
                  .toString(),
              "LogIn:Click Save of O'Brien; ");
    EXPECT_EQ(db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE logsequence = 900").toString(),
              "LogIn:");

    // Exit closes this session's rows and leaves the other workstation's open.
    main->Form_Activate();
    ui_->answer(ui::Answer::Yes);
    EXPECT_TRUE(main->Form_Unload());
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadiology_UserLogin WHERE LogOutDate IS NULL").toInt(), 1);
    EXPECT_TRUE(
        db().scalar("SELECT LogOutDate FROM RADIOLOGY..tbRadiology_UserLogin WHERE logsequence = 900").isNull());
}

TEST_F(Shell, AppendsFromTwoWorkstationsAtOnceLoseNothing)
{
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, Remarks) VALUES (1, 'E1002', '')");
    constexpr int workers = 3, phrases = 20;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([this, w] {
            // Each workstation's connection, the user logged in on it.
            auto own = connectAs("E1002");
            for (int i = 0; i < phrases; ++i)
                own->call("Radiology..sp_Radio_AppendLogRemarks", {"E1002", QString("w%1-%2;").arg(w).arg(i), 1});
        });
    for (auto& t : threads)
        t.join();
    const QString remarks = db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin").toString();
    EXPECT_EQ(remarks.count(';'), workers * phrases);
}

TEST_F(Shell, TheLogInTimeIsTheServers)
{
    Clock::fix(QDateTime(QDate(2026, 12, 12), QTime(8, 5, 0)));
    ASSERT_TRUE(start("xray"));
    EXPECT_EQ(db().query("SELECT LoginDate FROM RADIOLOGY..tbRadiology_UserLogin").first().dateTime("LoginDate"),
              QDateTime(QDate(2026, 12, 12), QTime(8, 5, 0)));
}

// --- Polls and notices ----------------------------------------------------

// A notice showing up or going never moves the buttons under the clerk's
// pointer: the notice row keeps its room while empty.
TEST_F(Shell, TheMainButtonsKeepTheirPlaceWhenANoticeAppears)
{
    ASSERT_TRUE(start("xray"));
    main->optRevenueID_Click(0);
    main->resize(1024, 700);
    main->show();
    QApplication::processEvents();
    const auto places = [this] {
        QApplication::processEvents();
        QList<QPoint> at;
        for (const char* name : {"cmdMain_0", "cmdMain_3", "cmdExit"})
            at << button(name)->mapTo(main.get(), QPoint());
        return at;
    };
    const QList<QPoint> before = places();
    wardRequest("XR0001", "XR");
    main->tmrTimer_Timer();
    ASSERT_FALSE(button("cmdPendingReq")->isHidden());
    EXPECT_EQ(places(), before);
}

TEST_F(Shell, WardRequestsLightTheNoticeAndTheBadgesOfOpenSections)
{
    ASSERT_TRUE(start("xray")); // X-ray only
    main->optRevenueID_Click(0);
    main->Form_Activate();
    EXPECT_TRUE(button("cmdPendingReq")->isHidden());
    wardRequest("XR0001", "XR");
    wardRequest("XR0002", "XR");
    wardRequest("US0001", "US"); // a section this user cannot open
    main->tmrTimer_Timer();
    EXPECT_FALSE(button("cmdPendingReq")->isHidden());
    EXPECT_TRUE(action("mnuPendingRequest")->isEnabled());
    EXPECT_TRUE(child<QTimer>(main.get(), "tmrLight")->isActive());
    main->tmrGetRequests_Timer();
    EXPECT_FALSE(child<QWidget>(main.get(), "shpCount_0")->isHidden());
    EXPECT_EQ(child<QLabel>(main.get(), "lblCount_0")->text(), "2");
    EXPECT_TRUE(child<QWidget>(main.get(), "shpCount_2")->isHidden()); // ultrasound: disabled for this user
    // The pending-request character announces it.
    ASSERT_TRUE(main->BonziCharacter);
    main->BonziCharacter->flush();
    EXPECT_TRUE(main->BonziCharacter->visible());
    EXPECT_EQ(main->BonziCharacter->lastSpoken(), "Check your pending request list!");

    // Processed: the notice goes, the character hides.
    db().exec("UPDATE STATION..tbNurseCommunicationFile SET ProcessDate = ?", {db().serverNow()});
    main->tmrTimer_Timer();
    EXPECT_TRUE(button("cmdPendingReq")->isHidden());
    EXPECT_FALSE(action("mnuPendingRequest")->isEnabled());
    main->BonziCharacter->flush();
    EXPECT_FALSE(main->BonziCharacter->visible());
}

// The character that announces ward requests opens the ward queue on a
// double-click: only for a holder of right 25, as the button and the menu.
TEST_F(Shell, DoubleClickingTheWardRequestCharacterNeedsTheRightOfTheQueue)
{
    for (const char* user : {"ctscan", "xray"}) { // without right 25, then with it
        SCOPED_TRACE(user);
        main.reset();
        opened.clear();
        ui_->clear();
        ASSERT_TRUE(start(user));
        fakeScreen("frmNursingRequest");
        click(child<QRadioButton>(main.get(), QLatin1String(user) == QLatin1String("xray") ? "optRevenueID_0"
                                                                                            : "optRevenueID_1"));
        wardRequest(QString("R%1").arg(QLatin1String(user)), QLatin1String(user) == QLatin1String("xray") ? "XR" : "CT");
        main->tmrTimer_Timer();
        ASSERT_TRUE(main->BonziCharacter);
        main->BonziCharacter->flush();
        ASSERT_TRUE(main->BonziCharacter->window());
        QTest::mouseDClick(main->BonziCharacter->window(), Qt::LeftButton);
        if (QLatin1String(user) == QLatin1String("xray")) {
            EXPECT_EQ(opened, QStringList{"frmNursingRequest"});
        } else {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(ui_->messages().last(), "You have no right to this command.");
        }
    }
}

TEST_F(Shell, SiteMGetsNoBadges)
{
    db().exec("UPDATE PATIENT_DATA..tbHospitalInfo SET ClientName = 'M'");
    ASSERT_TRUE(start("admin"));
    wardRequest("XR0001", "XR");
    main->tmrGetRequests_Timer();
    EXPECT_TRUE(child<QWidget>(main.get(), "shpCount_0")->isHidden());
}

TEST(BadgeRules, EnabledSectionsOnlyFirstMatchAndTheRightColumn)
{
    Session s;
    for (const auto& sec : sections())
        s.*sec.revenueId = QLatin1String(sec.fallbackRevenueId);
    const std::array<bool, 7> all{true, true, true, true, true, true, true};
    const std::array<bool, 7> noCt{true, false, true, true, true, true, true};
    auto u = badgesFor({{"XR", 3}, {"CT", 1}, {"MR", 2}, {"ZZ", 9}}, s, noCt);
    EXPECT_EQ(u.counts, (std::map<int, int>{{0, 3}, {4, 2}})); // MRI is badge 4: badge 3 is the spare
    EXPECT_FALSE(u.rightColumn);
    u = badgesFor({{"NU", 5}, {"MM", 1}}, s, all);
    EXPECT_EQ(u.counts, (std::map<int, int>{{5, 1}, {7, 5}}));
    EXPECT_TRUE(u.rightColumn);
}

TEST_F(Shell, DischargeNoticesCallTheWizardUntilCleared)
{
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(0);
    db().exec("INSERT INTO STATION..tbDischargeNotice (IdNum, HospNum, NoticeDate) VALUES ('5001', 'H1', ?)",
              {db().serverNow()});
    main->tmrNotice_Timer();
    auto merlin = main->agent().Character("merlin");
    ASSERT_TRUE(merlin);
    merlin->flush();
    EXPECT_TRUE(merlin->visible());
    EXPECT_EQ(merlin->lastSpoken(), "Double Click on the wizard.");
    EXPECT_TRUE(child<QTimer>(main.get(), "tmrMerlin")->isActive());
    // The notices also have a button of their own, which opens the same list.
    auto* notices = child<QPushButton>(main.get(), "cmdDischargeNotice");
    EXPECT_FALSE(notices->isHidden());
    fakeScreen("frmDischargeNotice", {{"Valid", false}});
    click(notices);
    EXPECT_EQ(opened, (QStringList{"frmDischargeNotice"}));
    db().exec("INSERT INTO RADIOLOGY..tbDischargeClearance (IdNum, RevenueID, UserID, ClearDate) VALUES ('5001', 'XR', "
              "'E1001', ?)",
              {db().serverNow()});
    main->tmrNotice_Timer();
    merlin->flush();
    EXPECT_FALSE(merlin->visible());
    EXPECT_FALSE(child<QTimer>(main.get(), "tmrMerlin")->isActive());
    EXPECT_TRUE(notices->isHidden());
}

TEST_F(Shell, AFailingPollIsReportedOnceAndThePollsBackOff)
{
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(0);
    ui_->clear();
    session().gCurrentUser->CloseConnection(); // the connection is gone
    for (int i = 0; i < 10; ++i)
        main->tmrPackage_Timer();
    EXPECT_EQ(ui_->errors().size(), 1u);
    EXPECT_FALSE(child<QLabel>(main.get(), "lblCaption")->text().isEmpty());
}

// A poll that fails while the clerk is in a form or reading a message (a
// window of the program modal) says so on the status line only: its error
// box never comes over the form, whose own save says what went wrong. Once
// no window is modal, the next poll that fails shows it, once.
TEST_F(Shell, AFailingPollNeverShowsItsErrorOverAnOpenForm)
{
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(0);
    ui_->clear();
    session().gCurrentUser->CloseConnection(); // the connection is gone
    {
        QDialog form(main.get());
        form.setWindowModality(Qt::ApplicationModal);
        form.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &form);
        for (int i = 0; i < 10; ++i)
            main->tmrPackage_Timer();
        EXPECT_TRUE(ui_->errors().empty()) << ui_->messages().join("|").toStdString();
        EXPECT_FALSE(child<QLabel>(main.get(), "lblCaption")->text().isEmpty());
    }
    for (int i = 0; i < 40; ++i)
        main->tmrPackage_Timer();
    EXPECT_EQ(ui_->errors().size(), 1u);
}

// The program closed (or the user logged out) while a save's outcome was not
// known: at the next log-in at the workstation the server is asked, and the
// user is told what became of each such save, once; a message over an open
// form waits for the poll once the form is gone.
TEST_F(Shell, ASaveWhoseAnswerWasLostIsToldAtTheNextLogIn)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file's commit has no answer to lose";
    PgProxy proxy;
    const db::ConnectionConfig through = proxy.configFor(config_);
    // The program before: two saves whose answers were lost while the
    // server went away, one written and one not.
    for (const bool written : {true, false}) {
        // Each an ended program of its own.
        auto earlier = db::Database::open(through, std::make_shared<db::SaveKeeper>());
        earlier->actAsSystem();
        const db::SaveLabel label(*earlier, {written ? "the out-patient request of DELA CRUZ, ROSARIO (O260001)"
                                                     : "the in-patient request of SANTOS, JUAN (260001)",
                                             "entry"});
        proxy.cutNextCommit(written ? PgProxy::Cut::WholeRound : PgProxy::Cut::BeforeTheCommit, true);
        EXPECT_THROW(
            {
                db::Transaction tx(*earlier);
                earlier->exec("UPDATE PATIENT_DATA..tbHospitalInfo SET Company = Company");
                tx.commit();
            },
            db::CommitOutcomeUnknownError);
        proxy.setDown(false);
    }
    suite::setConnectionConfig(through);
    ASSERT_TRUE(start("xray"));
    QCoreApplication::processEvents();
    QStringList told;
    for (const auto& c : ui_->calls())
        if (c.kind == "msgBox" && c.text.startsWith("Your save of"))
            told << c.text;
    ASSERT_EQ(told.size(), 2) << ui_->messages().join(" | ").toStdString();
    EXPECT_TRUE(told.join(" ").contains("DELA CRUZ, ROSARIO (O260001) at "));
    for (const QString& t : told)
        EXPECT_TRUE(t.contains("DELA CRUZ") ? t.contains("was written.") : t.contains("was not written"))
            << t.toStdString();
    // Told once: the next activation says nothing of them.
    ui_->clear();
    main->Form_Activate();
    main->tmrTimer_Timer();
    QCoreApplication::processEvents();
    for (const auto& c : ui_->calls())
        EXPECT_FALSE(c.text.startsWith("Your save of")) << c.text.toStdString();
}

// A clerk's entry of key k saved through the session's connection, labelled
// as the entry forms label theirs.
void saveShellEntry(int k)
{
    const db::SaveLabel label(userDb(), {QStringLiteral("the test entry %1").arg(k), QString::number(k)});
    db::Transaction tx(userDb());
    userDb().exec("INSERT INTO RADIOLOGY..tbShellEntries (K) VALUES (?)", {k});
    tx.commit();
}

// A clerk's save loses its answer with the server away; the server comes
// back and the program writes on before it asks (a screen opened writes the
// action log line; a lock, an unlock and a log-off close and write the
// session's rows): asked by the poll, at an unlock by another user (whose
// connection replaces the clerk's) or at a log-off, the save is told truly;
// to another user as the saver's, named as the program names users, with
// what is to be entered again passed on.
TEST_F(Shell, ASaveWhoseAnswerWasLostIsToldTrulyWhateverTheProgramWroteMeanwhile)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file's commit has no answer to lose";
    PgProxy proxy;
    throughAProxyToTheEntries(proxy);
    const auto entries = [&](int k) {
        return db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbShellEntries WHERE K = ?", {k}).toInt();
    };
    ASSERT_TRUE(start("xray"));
    int k = 0;
    enum class Asked { ByThePoll, AtAnUnlockByAnotherUser, AtALogOff };
    for (const Asked asked : {Asked::ByThePoll, Asked::AtAnUnlockByAnotherUser, Asked::AtALogOff}) {
        const bool toAnother = asked == Asked::AtAnUnlockByAnotherUser;
        for (const bool written : {true, false}) {
            SCOPED_TRACE(std::string(asked == Asked::ByThePoll  ? "by the poll"
                                     : toAnother               ? "at an unlock by another user"
                                                               : "at a log-off") +
                         (written ? ", written" : ", not written"));
            ++k;
            proxy.cutNextCommit(written ? PgProxy::Cut::WholeRound : PgProxy::Cut::BeforeTheCommit, true);
            EXPECT_THROW(saveShellEntry(k), db::CommitOutcomeUnknownError);
            proxy.setDown(false);
            ui_->clear();
            if (toAnother) {
                // xray locks the workstation; admin unlocks it (the unlock
                // closes xray's rows and writes admin's).
                ui_->onModal("frmStandBy", [this](QWidget* lock) {
                    ui_->onModal("frmLogin", logInAs("admin", "demo"));
                    click(child<QPushButton>(lock, "cmdOk"));
                    return static_cast<QDialog*>(lock)->result();
                });
                action("mnuLock")->trigger();
                ASSERT_NE(session().gUserCode, "E1002");
            } else if (asked == Asked::AtALogOff) {
                // xray logs off (the session's row closed first); admin logs in.
                ui_->onModal("frmLogin", logInAs("admin", "demo"));
                main->Logout(false);
                ASSERT_NE(session().gUserCode, "E1002");
            } else {
                // A section chosen and a screen opened: the screen writes its
                // line in the user's action log, as every screen does.
                main->optRevenueID_Click(0);
                gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Open Request Entry; "));
                main->tmrTimer_Timer();
            }
            QCoreApplication::processEvents();
            QStringList told;
            for (const auto& c : ui_->calls())
                if (c.kind == "msgBox" && c.text.contains(QStringLiteral("the test entry %1 at").arg(k)))
                    told << c.text;
            ASSERT_EQ(told.size(), 1) << ui_->messages().join(" | ").toStdString();
            // Told to another user, the saver is named as the program names
            // users, and what is to be entered again passed on.
            // A log-off tells the clerk herself before she goes.
            EXPECT_TRUE(told.front().startsWith(toAnother ? "The save by " : "Your save of"))
                << told.front().toStdString();
            EXPECT_EQ(told.front().contains("(E1002) of"), toAnother) << told.front().toStdString();
            EXPECT_EQ(told.front().contains("pass this on"), toAnother && !written) << told.front().toStdString();
            EXPECT_TRUE(told.front().contains(written ? "was written." : "was not written")) << told.front().toStdString();
            // Entered again as told: once.
            if (!written)
                saveShellEntry(k);
            EXPECT_EQ(entries(k), 1) << "written twice, or lost";
            if (asked != Asked::ByThePoll) {
                ui_->onModal("frmLogin", logInAs("xray", "demo"));
                main->Logout(false);
            }
        }
    }
}

// A copy of the program at this workstation ends (switched off, killed)
// while the workstation is locked, leaving a save whose answer was lost: the
// unlock takes it up and tells whoever unlocks what became of it at once,
// before any poll of the main window's.
TEST_F(Shell, TheUnlockTellsWhatAProgramThatEndedLeftBeforeAnyPoll)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file's commit has no answer to lose";
    PgProxy proxy;
    throughAProxyToTheEntries(proxy);
    ASSERT_TRUE(start("xray"));
    int polls = 0;
    for (QTimer* t : main->findChildren<QTimer*>())
        QObject::connect(t, &QTimer::timeout, [&polls] { ++polls; });
    ui_->onModal("frmStandBy", [&](QWidget* lock) {
        {
            auto ended = db::Database::open(proxy.configFor(config_), std::make_shared<db::SaveKeeper>());
            ended->actAsSystem();
            const db::SaveLabel label(*ended, {"the entry of the program that ended", "ended"});
            proxy.cutNextCommit(PgProxy::Cut::WholeRound, true);
            EXPECT_THROW(
                {
                    db::Transaction tx(*ended);
                    ended->exec("INSERT INTO RADIOLOGY..tbShellEntries (K) VALUES (1)");
                    tx.commit();
                },
                db::CommitOutcomeUnknownError);
        }
        proxy.setDown(false);
        ui_->clear();
        ui_->onModal("frmLogin", logInAs("admin", "demo"));
        click(child<QPushButton>(lock, "cmdOk"));
        return static_cast<QDialog*>(lock)->result();
    });
    action("mnuLock")->trigger();
    ASSERT_EQ(session().gUserCode, "E1001");
    QCoreApplication::processEvents();
    EXPECT_EQ(polls, 0) << "a poll ran first";
    QStringList told;
    for (const auto& c : ui_->calls())
        if (c.kind == "msgBox" && c.text.contains("the entry of the program that ended at"))
            told << c.text;
    ASSERT_EQ(told.size(), 1) << ui_->messages().join(" | ").toStdString();
    EXPECT_TRUE(told.front().contains("was written.")) << told.front().toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbShellEntries").toInt(), 1);
}

// A save not written, whose answer was lost, is learned by the clerk's next
// save, and she logs off (or the program closes) before the poll told her:
// she is told as she leaves, or the next log-in is, never nobody.
TEST_F(Shell, AnOutcomeLearnedByTheNextSaveIsToldBeforeALogOffLeaves)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file's commit has no answer to lose";
    PgProxy proxy;
    throughAProxyToTheEntries(proxy);
    ASSERT_TRUE(start("xray"));
    proxy.cutNextCommit(PgProxy::Cut::BeforeTheCommit, true);
    EXPECT_THROW(saveShellEntry(1), db::CommitOutcomeUnknownError);
    proxy.setDown(false);
    saveShellEntry(2); // learns that the first was not written
    ui_->clear();
    ui_->onModal("frmLogin", logInAs("admin", "demo"));
    main->Logout(false);
    QCoreApplication::processEvents();
    QStringList told;
    for (const auto& c : ui_->calls())
        if (c.kind == "msgBox" && c.text.contains("the test entry 1 at"))
            told << c.text;
    ASSERT_EQ(told.size(), 1) << ui_->messages().join(" | ").toStdString();
    EXPECT_TRUE(told.front().contains("was not written")) << told.front().toStdString();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbShellEntries WHERE K = 1").toInt(), 0);
}

// The server away while the main window stands idle: the poll says once
// that waiting work cannot be checked and that the program keeps trying,
// nothing of what was typed (nothing was), the driver's text under the
// details. Its note on the status line is that session's: the next user
// logs in over an empty status line, and his polls run at once.
TEST_F(Shell, APollThatMeetsTheServerAwaySaysSoInItsOwnWordsForItsSessionOnly)
{
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(0);
    ui_->clear();
    auto* caption = child<QLabel>(main.get(), "lblCaption");
    {
        DatabaseAway away(config_, userDb());
        main->tmrPackage_Timer();
    }
    const auto errors = ui_->errors();
    ASSERT_EQ(errors.size(), 1u) << ui_->messages().join("|").toStdString();
    EXPECT_TRUE(errors[0].text.startsWith("Waiting work cannot be checked")) << errors[0].text.toStdString();
    EXPECT_TRUE(errors[0].text.contains("keeps trying")) << errors[0].text.toStdString();
    EXPECT_FALSE(errors[0].text.contains("typed")) << errors[0].text.toStdString();
    EXPECT_FALSE(errors[0].details.isEmpty());
    EXPECT_TRUE(errors[0].aside) << "the poll's box stands in the clerk's way";
    EXPECT_FALSE(caption->text().isEmpty());

    wardRequest("XR0001", "XR");
    ui_->onModal("frmLogin", logInAs("xray", "demo"));
    main->Logout(false);
    EXPECT_EQ(session().gUserCode, "E1002");
    EXPECT_EQ(caption->text(), "");
    EXPECT_FALSE(button("cmdPendingReq")->isHidden()) << "the new user's polls ran";
    EXPECT_EQ(ui_->errors().size(), 1u);
}

// A poll whose statement fails at the database, not on the way to it (here
// the table it reads is gone, on the README's single workstation as on a
// server): the box says what failed, in words a clerk reads, never that a
// server cannot be reached, and it stands aside like every poll's box.
TEST_F(Shell, APollWhoseStatementFailsSaysWhatFailedNotThatTheServerIsAway)
{
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(0);
    main->tmrPackage_Timer(); // its statement prepared: the next one fails as it runs
    ui_->clear();
    db().ddl("DROP TABLE STATION..tbNurseLogBook");
    main->tmrPackage_Timer();
    const auto errors = ui_->errors();
    ASSERT_EQ(errors.size(), 1u) << ui_->messages().join("|").toStdString();
    const std::string said = errors[0].text.toStdString();
    EXPECT_TRUE(errors[0].text.startsWith("Waiting work could not be checked.")) << said;
    EXPECT_TRUE(errors[0].text.contains("The database lacks a part that this program uses")) << said;
    EXPECT_TRUE(errors[0].text.contains("tbnurselogbook", Qt::CaseInsensitive)) << said;
    EXPECT_FALSE(errors[0].text.contains("server")) << said;
    EXPECT_FALSE(errors[0].text.contains("cannot be reached")) << said;
    EXPECT_FALSE(errors[0].text.contains("SELECT")) << "the statement is for the log: " << said;
    EXPECT_TRUE(errors[0].aside) << "the poll's box stands in the clerk's way";
}

// The server away, the poll's box comes just as the clerk clicks a button
// of the main window, his click on its way. The box does not take the
// click: the click does what it was meant for, and the box stands aside,
// saying it, until its OK.
TEST_F(Shell, ThePollsBoxTakesNoClickMeantForAButton)
{
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(0);
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), kLoadedMachineMs));
    auto* target = new QPushButton("Open", main->centralWidget());
    target->setGeometry(10, 10, 120, 30);
    target->show();
    int clicks = 0;
    QObject::connect(target, &QPushButton::clicked, [&] { ++clicks; });
    bool clicked = false, modalAtTheClick = false;
    {
        DatabaseAway away(config_, userDb());
        ui::setUi(nullptr); // the program's own box, as the clerk meets it
        // The poll's timer first, then the click the window system had
        // already read: both wait in the event queue.
        QTimer::singleShot(0, main.get(), [this] { main->tmrPackage_Timer(); });
        QTimer::singleShot(0, main.get(), [&] {
            QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {},
                              target->mapTo(main.get(), target->rect().center()));
            modalAtTheClick = QApplication::activeModalWidget() != nullptr;
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->done(0);
            clicked = true;
        });
        waitUntil([&] { return clicked; });
        ui::setUi(ui_.get());
    }
    EXPECT_FALSE(modalAtTheClick) << "the box shut the main window out";
    EXPECT_EQ(clicks, 1) << "the poll's box took the click";
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
            box = b;
    ASSERT_TRUE(box) << "the poll said nothing";
    EXPECT_TRUE(box->text().startsWith("Waiting work cannot be checked")) << box->text().toStdString();
    const QPointer<QMessageBox> up(box);
    click(box->button(QMessageBox::Ok));
    waitUntil([&] { return !up; });
    EXPECT_FALSE(up) << "OK left the box up";
}

// The server away where nothing typed waits on the screen: the main window
// coming back (its session brought up to date) and the program closing (its
// log-out recorded) each say what holds there, never a command's advice
// that what was typed stays on the screen to try again.
TEST_F(Shell, TheServerAwayAtAnActivationOrTheExitSaysWhatHoldsThere)
{
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(0);
    ui_->clear();
    {
        DatabaseAway away(config_, userDb());
        main->Form_Activate();
    }
    {
        DatabaseAway away(config_, userDb());
        ui_->answer(ui::Answer::Yes); // "Do you want to terminate the program?"
        EXPECT_TRUE(main->Form_Unload());
    }
    const auto errors = ui_->errors();
    ASSERT_EQ(errors.size(), 2u) << ui_->messages().join("|").toStdString();
    const struct {
        const char* sentence;
        const char* holds;
    } said[] = {
        {"Your session could not be brought up to date.", "come back to it"},
        {"Your log-out could not be recorded; the program closes all the same.", "log-out time"},
    };
    for (size_t i = 0; i < 2; ++i) {
        const QString& text = errors[i].text;
        EXPECT_TRUE(text.startsWith(QLatin1String(said[i].sentence))) << text.toStdString();
        EXPECT_TRUE(text.contains("cannot be reached")) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(said[i].holds))) << text.toStdString();
        EXPECT_FALSE(text.contains("typed")) << text.toStdString();
        EXPECT_FALSE(text.contains("try again")) << text.toStdString();
        EXPECT_FALSE(errors[i].details.isEmpty());
    }
}

// The department's file moved away from the data folder while the program
// ran: its close, which records the log-out, says so and what to do, never
// that the log-out was recorded into a file nobody finds again.
TEST_F(Shell, TheDepartmentsFileGoneAtTheExitIsSaid)
{
    if (testBackend() != db::Backend::SQLite)
        GTEST_SKIP() << "about a workstation's own file";
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(0);
    const QString file = QDir(config_.dataDir).filePath("radiology.db");
    ASSERT_TRUE(QFile::rename(file, file + ".moved"));
    ui_->clear();
    ui_->answer(ui::Answer::Yes); // "Do you want to terminate the program?"
    EXPECT_TRUE(main->Form_Unload());
    const auto errors = ui_->errors();
    ASSERT_EQ(errors.size(), 1u) << ui_->messages().join("|").toStdString();
    EXPECT_EQ(errors[0].text, "Your log-out could not be recorded; the program closes all the same. The department's "
                              "database file (" +
                                  QDir::toNativeSeparators(file) +
                                  ") was removed, renamed or replaced by another file while this program had it "
                                  "open, so nothing more can be saved into it. Call the department's administrator, "
                                  "who puts the department's file back or restores it from the backup, and start "
                                  "the program again.");
    ASSERT_TRUE(QFile::rename(file + ".moved", file));
}

// A screen opened from the main window with the server away: its rights
// cannot be read, so it does not open. The one message says which screen
// could not be opened and why, in the words of an opening: nothing was typed
// on the main window, so never that what was typed stays on the screen.
TEST_F(Shell, AScreenThatCannotOpenWithTheServerAwaySaysSoInTheWordsOfAnOpening)
{
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(0);
    const struct {
        const char* button;
        const char* screen; // the first screen its road opens
        const char* title;
    } roads[] = {
        {"btnInRequest", "frmInPatient", "In-patient request entry"},
        {"btnAssessment", "frmAssess", "Assessment entry"},
        {"cmdCharge", "RadioSearch.PatientListing", "Out-patient request entry"},
        {"cmdReceivableEntry", "frmReceivableSearch", "Receivable entry"},
    };
    for (const auto& road : roads)
        fakeScreen(QString::fromLatin1(road.screen));
    for (const auto& road : roads) {
        SCOPED_TRACE(road.button);
        ui_->clear();
        {
            DatabaseAway away(config_, userDb());
            button(road.button)->click();
        }
        EXPECT_TRUE(opened.isEmpty()) << opened.join(",").toStdString();
        const auto errors = ui_->errors();
        ASSERT_EQ(errors.size(), 1u) << ui_->messages().join("|").toStdString();
        const QString& text = errors[0].text;
        EXPECT_TRUE(text.startsWith(QLatin1String(road.title) + " could not be opened")) << text.toStdString();
        EXPECT_TRUE(text.contains("cannot be reached")) << text.toStdString();
        EXPECT_TRUE(text.contains("in a moment")) << text.toStdString();
        EXPECT_FALSE(text.contains("typed")) << text.toStdString();
        EXPECT_FALSE(text.contains("nothing was done")) << text.toStdString();
        EXPECT_FALSE(errors[0].details.isEmpty());
    }
    if (const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR"); !dir.isEmpty()) {
        // The message over the main window, as the clerk meets it.
        main->show();
        settleForGrab(); // its activation done while the server answers
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/opening-refused-server-away.png");
                box->done(QMessageBox::Ok);
            }
        });
        reader.start(500);
        const DatabaseAway away(config_, userDb());
        ui::setUi(nullptr);
        button("btnInRequest")->click();
        ui::setUi(ui_.get());
    }
}

TEST(PollHealthRules, SkipsMoreTicksAfterEachFailureAndResetsOnSuccess)
{
    PollHealth h;
    EXPECT_TRUE(h.due());
    EXPECT_TRUE(h.failed()); // reported
    EXPECT_FALSE(h.due());
    EXPECT_FALSE(h.due());
    EXPECT_TRUE(h.due());
    EXPECT_FALSE(h.failed()); // not reported again
    EXPECT_EQ(h.skipping(), 4);
    h.succeeded();
    EXPECT_TRUE(h.due());
}

TEST(BlinkRules, NoticeAppointmentAndHolidayColours)
{
    EXPECT_EQ(nextNoticeColour(QColor(0xE0, 0xE0, 0xE0)), QColor(Qt::white));
    EXPECT_EQ(nextNoticeColour(QColor(0xEE, 0xEE, 0xEE)), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(printRequestColour(1), QColor(Qt::white));
    EXPECT_EQ(printRequestColour(2), QColor(0xE0, 0xE0, 0xE0));
    QColor c(255, 128, 128);
    for (int i = 0; i < 4; ++i)
        c = nextAppointmentColour(c);
    EXPECT_EQ(c, QColor(255, 128, 128)); // a four-colour cycle
    EXPECT_EQ(nextAppointmentColour(QColor(0xEE, 0xEE, 0xEE)), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(holidayColour(0), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(holidayColour(5), QColor(Qt::white));
    EXPECT_EQ(holidayColour(12), holidayColour(0));
}

// --- Holiday and saying ---------------------------------------------------

TEST_F(Shell, HolidayMarkUpOnWithItsNameAndOffOnRequest)
{
    db().exec("INSERT INTO BUILD_FILE..tbCoHolidays (HolidayDate, Description) VALUES (?, 'Rizal Day')",
              {QDateTime(db().serverNow().date(), QTime(0, 0))});
    ASSERT_TRUE(start("admin"));
    EXPECT_TRUE(session().gHolidayToday);
    auto* label = child<QLabel>(main.get(), "lblHoliday");
    EXPECT_EQ(label->text(), "Today is Rizal Day.");
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(child<QTimer>(main.get(), "tmrHolidayNotice")->isActive());

    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    ui_->answer(ui::Answer::No);
    QCoreApplication::sendEvent(label, &dbl);
    EXPECT_TRUE(session().gHolidayToday);
    // Pricing without the mark-up is the administrator's to decide, even
    // where saves ask no approver (no section chosen: LoginID off).
    ASSERT_FALSE(session().gLoginID);
    ui_->answer(ui::Answer::Yes);
    ui_->onModal("frmAdminPassword", logInAs("filmroom", "demo")); // no administrator
    QCoreApplication::sendEvent(label, &dbl);
    EXPECT_TRUE(session().gHolidayToday);
    EXPECT_FALSE(label->isHidden());
    ui_->answer(ui::Answer::Yes);
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    QCoreApplication::sendEvent(label, &dbl);
    EXPECT_FALSE(session().gHolidayToday);
    EXPECT_TRUE(label->isHidden());
    EXPECT_FALSE(child<QTimer>(main.get(), "tmrHolidayNotice")->isActive());
    EXPECT_TRUE(db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin ORDER BY logsequence DESC")
                    .toString()
                    .endsWith("Disable Holiday Mark-up; "));
}

TEST_F(Shell, TheNextDayWithoutAHolidayEndsTheMarkUp)
{
    db().exec("INSERT INTO BUILD_FILE..tbCoHolidays (HolidayDate, Description) VALUES (?, 'A'), (?, 'B')",
              {QDateTime(db().serverNow().date(), QTime(0, 0)), QDateTime(db().serverNow().date(), QTime(9, 0))});
    ASSERT_TRUE(start("admin"));
    EXPECT_TRUE(session().gHolidayToday); // two rows are a holiday too
    main->tmrTimer_Timer();
    Clock::fix(QDateTime(db().serverNow().date().addDays(1), QTime(0, 1)));
    main->tmrTimer_Timer();
    EXPECT_FALSE(session().gHolidayToday);
    EXPECT_TRUE(child<QLabel>(main.get(), "lblHoliday")->isHidden());
}

TEST(SayingRules, GreetingOrSayingWithoutTheFiller)
{
    const QString filler(QChar(0x00EC));
    EXPECT_EQ(sayingTexts({"Ana, Ben", "Saying" + filler, "v" + filler}),
              (std::pair<QString, QString>{"Happy birthday to: Ana, Ben", "v"}));
    EXPECT_EQ(sayingTexts({"   ", "Be" + filler + " kind", "v"}), (std::pair<QString, QString>{"Be kind", "v"}));
}

// --- Lock ----------------------------------------------------------------

TEST(IdleRules, LocksOnlyWhenTheIdleTimeIsLongerThanTheLimit)
{
    EXPECT_FALSE(idleLockDue(299999, "5"));
    EXPECT_FALSE(idleLockDue(300000, "5"));
    EXPECT_TRUE(idleLockDue(300001, "5"));
    EXPECT_TRUE(idleLockDue(90001, " 1.5 minutes"));
    EXPECT_FALSE(idleLockDue(1'000'000'000, "")); // no limit: no auto-lock
    EXPECT_FALSE(idleLockDue(1'000'000'000, "0"));
    EXPECT_FALSE(idleLockDue(1'000'000'000, "abc"));
}

TEST_F(Shell, IdleLockStopsThePollsAndAnotherUserUnlocks)
{
    ASSERT_TRUE(start("xray"));
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET AutoLock = 1, AutoLockTime = '5' WHERE RevenueID = 'XR'");
    main->optRevenueID_Click(0);
    qint64 idle = 299000;
    main->setIdleSource([&idle] { return idle; });
    main->tmrIdle_Timer();
    EXPECT_FALSE(placeholders().contains("frmStandBy")); // not idle long enough

    bool timersOffWhileLocked = false, idleOffWhileLocked = false;
    int loginDialogs = 0;
    ui_->onModal("frmStandBy", [&](QWidget* lock) {
        timersOffWhileLocked = !main->timersOn();
        idleOffWhileLocked = !child<QTimer>(main.get(), "tmrIdle")->isActive();
        EXPECT_EQ(child<QLabel>(lock, "lblUser")->text(), "Current User Initials: XDR");
        // A wrong log-in leaves the lock; the administrator then unlocks.
        ui_->onModal("frmLogin", logInAs("admin", "wrong"));
        click(child<QPushButton>(lock, "cmdOk"));
        ++loginDialogs;
        EXPECT_TRUE(lock->isVisible() || static_cast<QDialog*>(lock)->result() == 0);
        ui_->onModal("frmLogin", logInAs("admin", "demo"));
        click(child<QPushButton>(lock, "cmdOk"));
        ++loginDialogs;
        return static_cast<QDialog*>(lock)->result();
    });
    idle = 300001;
    main->tmrIdle_Timer();
    EXPECT_TRUE(timersOffWhileLocked);
    EXPECT_TRUE(idleOffWhileLocked);
    EXPECT_EQ(loginDialogs, 2);
    EXPECT_EQ(session().gUserCode, "E1001");
    EXPECT_EQ(session().gLoginEmployeeCode, "E1001");
    EXPECT_EQ(child<QLabel>(main.get(), "lblUser")->text(), " USER : ADM");
    EXPECT_TRUE(main->timersOn());
    EXPECT_TRUE(child<QTimer>(main.get(), "tmrIdle")->isActive());
    EXPECT_FALSE(main->findChild<QAction*>("mnuLock")->isChecked());
    // The components moved to the new user's connection.
    EXPECT_EQ(session().gPatientSearch->InitConnection, session().gCurrentUser->SqlConnection());
    // The activation that follows writes the new user's login row.
    main->Form_Activate();
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadiology_UserLogin WHERE EmployeeID = 'E1001'").toInt(),
              1);
}

TEST_F(Shell, ExitFromTheLockScreenClosesTheSessionsRows)
{
    ASSERT_TRUE(start("xray"));
    ui_->onModal("frmStandBy", [this](QWidget* lock) {
        ui_->answer(ui::Answer::Yes);
        click(child<QPushButton>(lock, "cmdExit"));
        return 0;
    });
    action("mnuLock")->trigger();
    EXPECT_TRUE(main->unloaded());
    EXPECT_EQ(db().scalar("SELECT count(*) FROM RADIOLOGY..tbRadiology_UserLogin WHERE LogOutDate IS NULL").toInt(), 0);
    // Nobody logged in at the lock screen: nothing is written in the user's log.
    EXPECT_FALSE(db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin").toString().contains("Exit"));
}

// While locked nothing of the work shows: the lock covers the screen, the
// other windows and the assistant characters are hidden, and all come back
// with the unlock.
TEST_F(Shell, TheLockHidesEveryWindowOfTheProgram)
{
    ASSERT_TRUE(start("xray"));
    main->show();
    main->optRevenueID_Click(0);
    click(button("cmdMain_0")); // the worklist, owned by the main window
    auto* worklist = main->findChild<QWidget*>("frmStatusPatientList_New");
    ASSERT_TRUE(worklist);
    ASSERT_TRUE(worklist->isVisible());
    worklist->showNormal();
    worklist->setGeometry(0, 0, 400, 300); // room for the character
    wardRequest("XR0001", "XR");
    main->tmrTimer_Timer(); // the character announces it
    main->BonziCharacter->flush();
    ASSERT_TRUE(main->BonziCharacter->window() && main->BonziCharacter->window()->isVisible());

    bool worklistShown = true, characterShown = true;
    QRect covered;
    ui_->onModal("frmStandBy", [&](QWidget* lock) {
        lock->show();
        QApplication::processEvents();
        worklistShown = worklist->isVisible();
        characterShown = main->BonziCharacter->window() && main->BonziCharacter->window()->isVisible();
        covered = lock->geometry();
        ui_->onModal("frmLogin", logInAs("xray", "demo"));
        click(child<QPushButton>(lock, "cmdOk"));
        return static_cast<QDialog*>(lock)->result();
    });
    click(button("cmdLock"));
    EXPECT_FALSE(worklistShown);
    EXPECT_FALSE(characterShown);
    EXPECT_EQ(covered, main->screen()->geometry());
    EXPECT_TRUE(worklist->isVisible());
    EXPECT_TRUE(main->BonziCharacter->window() && main->BonziCharacter->window()->isVisible());
}

// Ctrl+L locks with an entry form open as it does over the main window; a
// form that gives Ctrl+L a command of its own keeps it. Only Ctrl+L: the
// same letter with Shift or Alt as well locks nothing from a form.
TEST_F(Shell, CtrlLLocksWithAnEntryFormOpen)
{
    ASSERT_TRUE(start("xray"));
    main->show();
    main->optRevenueID_Click(0);
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool formsOwn; // the form gives Ctrl+L a command of its own
        bool locks;
    } cases[] = {
        {"Ctrl+L on an entry form", Qt::ControlModifier, false, true},
        {"Ctrl+L on a form with a Ctrl+L of its own", Qt::ControlModifier, true, false},
        {"Ctrl+Shift+L on an entry form", Qt::ControlModifier | Qt::ShiftModifier, false, false},
        {"Ctrl+Alt+L on an entry form", Qt::ControlModifier | Qt::AltModifier, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int locks = 0, ownCommand = 0;
        ui_->clear();
        ui_->onModal("frmStandBy", [&](QWidget* lock) {
            ++locks;
            ui_->onModal("frmLogin", logInAs("xray", "demo"));
            click(child<QPushButton>(lock, "cmdOk"));
            return static_cast<QDialog*>(lock)->result();
        });
        ui_->onModal("frmInPatient", [&](QWidget* form) {
            // Shown as the program shows it: modal over the main window.
            form->setWindowModality(Qt::ApplicationModal);
            if (c.formsOwn) {
                auto* own = new QAction(form);
                own->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
                QObject::connect(own, &QAction::triggered, [&] { ++ownCommand; });
                form->addAction(own);
            }
            form->show();
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form, kLoadedMachineMs));
            QWidget* at = QApplication::focusWidget();
            EXPECT_TRUE(at && at->window() == form);
            pressKey(at ? at : form, Qt::Key_L, c.modifiers);
            EXPECT_TRUE(form->isVisible()) << "the form waits under the lock";
            form->hide();
            return int(QDialog::Rejected);
        });
        click(button("btnInRequest"));
        EXPECT_EQ(ui_->modalCount("frmInPatient"), 1);
        EXPECT_EQ(locks, c.locks ? 1 : 0);
        EXPECT_EQ(ownCommand, c.formsOwn ? 1 : 0);
        EXPECT_FALSE(action("mnuLock")->isChecked());
    }
}

// The unlock asks for someone of the section's department.
TEST_F(Shell, TheUnlockTakesSomeoneOfTheSectionsDepartment)
{
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(1); // CT-Scan, department 23
    ui_->onModal("frmStandBy", [this](QWidget* lock) {
        ui_->onModal("frmLogin", logInAs("xray", "demo")); // X-ray only
        click(child<QPushButton>(lock, "cmdOk"));
        EXPECT_EQ(static_cast<QDialog*>(lock)->result(), 0);
        ui_->onModal("frmLogin", logInAs("ctscan", "demo"));
        click(child<QPushButton>(lock, "cmdOk"));
        return static_cast<QDialog*>(lock)->result();
    });
    action("mnuLock")->trigger();
    EXPECT_TRUE(ui_->messages().contains("You do not work in this section's department."));
    EXPECT_EQ(session().gUserCode, "E1003");
}

// --- Assistant characters --------------------------------------------------

TEST(CharacterPlaces, NearestTheLowerRightWhereNothingIs)
{
    const QRect screen(0, 0, 1366, 768);
    const QSize size(330, 130);
    // Nothing in the way: the lower right corner.
    EXPECT_EQ(suite::freePlace(size, screen, {}, 8), QPoint(1366 - 8 - 330, 768 - 8 - 130));
    // A row of buttons along the bottom: just above it.
    EXPECT_EQ(suite::freePlace(size, screen, {QRect(0, 700, 1366, 40)}, 8), QPoint(1366 - 8 - 330, 700 - 8 - 130));
    // A button at the right edge, low: beside it.
    EXPECT_EQ(suite::freePlace(size, screen, {QRect(1300, 500, 66, 268)}, 8), QPoint(1300 - 8 - 330, 768 - 8 - 130));
    // No room anywhere.
    EXPECT_EQ(suite::freePlace(size, screen, {QRect(0, 0, 1366, 700), QRect(0, 650, 1366, 118)}, 8), std::nullopt);
}

// The characters cover none of the controls of the main window or of a form
// opened on top of it.
TEST_F(Shell, TheCharactersCoverNoButtons)
{
    ASSERT_TRUE(start("xray"));
    main->setGeometry(main->screen()->availableGeometry());
    main->show();
    main->optRevenueID_Click(0);
    click(button("cmdMain_1"));
    main->AnnouncePendingRequest();
    main->BonziCharacter->flush();
    QWidget* figure = main->BonziCharacter->window();
    ASSERT_TRUE(figure && figure->isVisible());
    const auto covers = [figure](QWidget* window) {
        QStringList covered;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && QRect(b->mapToGlobal(QPoint(0, 0)), b->size()).intersects(figure->geometry()))
                covered << b->objectName();
        return covered;
    };
    EXPECT_EQ(covers(main.get()), QStringList());
    if (const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR"); !dir.isEmpty()) {
        // The main window with the character drawn where it stands.
        QPixmap shot = main->grab();
        QPainter(&shot).drawPixmap(figure->geometry().topLeft() - main->geometry().topLeft(), figure->grab());
        shot.save(dir + "/character-01-main-window.png");
    }

    // A form with its buttons where the character stands.
    QDialog form(main.get());
    auto* layout = new QHBoxLayout(&form);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString("Button %1").arg(i), &form);
        b->setObjectName(QString("cmdForm_%1").arg(i));
        layout->addWidget(b);
    }
    form.setGeometry(figure->geometry().adjusted(-20, -20, 20, 20));
    form.show();
    // The character moves once the windows have settled: waited for, however
    // late a loaded machine lets it come.
    waitUntil([&] { return covers(&form).isEmpty() && covers(main.get()).isEmpty(); });
    EXPECT_EQ(covers(&form), QStringList());
    EXPECT_EQ(covers(main.get()), QStringList());
}

// Labels and group titles are kept clear as well as buttons and boxes: the
// places the characters avoid cover every visible label, the title of every
// group box and no empty stretch of a window.
TEST(CharacterPlaces, LabelsAndGroupTitlesAreAvoidedToo)
{
    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    auto* label = new QLabel("Reason for the Imaging Request", &form);
    auto* group = new QGroupBox("Patient", &form);
    auto* inner = new QVBoxLayout(group);
    auto* caption = new QLabel("Name", group);
    inner->addWidget(caption);
    layout->addWidget(label);
    layout->addWidget(group);
    layout->addStretch(1);
    form.setGeometry(100, 100, 500, 400);
    form.show();
    QCoreApplication::processEvents();
    const std::vector<QRect> avoided = suite::controlsToAvoid(nullptr);
    const auto avoidedWhole = [&avoided](QWidget* w, const QRect& local) {
        const QRect global(w->mapToGlobal(local.topLeft()), local.size());
        return std::any_of(avoided.begin(), avoided.end(), [&](const QRect& r) { return r.contains(global); });
    };
    EXPECT_TRUE(avoidedWhole(label, label->rect()));
    EXPECT_TRUE(avoidedWhole(caption, caption->rect()));
    EXPECT_TRUE(avoidedWhole(group, QRect(0, 0, group->width(), group->fontMetrics().height())))
        << "the group's title";
    // The window's empty lower part is free.
    const QRect empty(form.mapToGlobal(QPoint(10, form.height() - 60)), QSize(100, 40));
    EXPECT_TRUE(std::none_of(avoided.begin(), avoided.end(), [&](const QRect& r) { return r.intersects(empty); }));
}

// --- Charge launch --------------------------------------------------------

OutPatient patient()
{
    OutPatient p;
    p.HospitalNumber = "H100";
    p.Idnumber = "OPD9";
    p.LastName = "CRUZ";
    p.FirstName = "ANA";
    p.Age = "34";
    p.Sex = "F";
    p.CivilStatus = "2";
    p.HouseStreet = "12 Mabini St";
    p.Barangay = "San Roque";
    p.Town = "Pasig";
    p.Province = "Metro Manila";
    p.AccountNum = "ACC1";
    p.company = "ACME";
    return p;
}

TEST(ChargeRules, ClosedBillsAndPersonalAccountsAreRefusedInThatOrder)
{
    OutPatient p = patient();
    EXPECT_FALSE(chargeRefusal(p, "12/12/2026", false));
    p.BillingDate = "12/13/2026";
    EXPECT_FALSE(chargeRefusal(p, "12/12/2026", false)); // a bill closing tomorrow is still open
    p.BillingDate = "12/11/2026";
    EXPECT_EQ(chargeRefusal(p, "12/12/2026", false)->title, "Closed Bill"); // closed yesterday: closed
    p.BillingDate = "2026-12-12T10:30:00";
    auto r = chargeRefusal(p, "12/12/2026", false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->title, "Closed Bill");
    EXPECT_EQ(r->text, "Cannot post charges because the patient's account has already been closed. \nPlease contact "
                       "BILLING DEPARTMENT for further instructions.");
    p.AccountNum = p.HospitalNumber; // personal, and closed: the closed bill speaks
    EXPECT_EQ(chargeRefusal(p, "12/12/2026", false)->title, "Closed Bill");
    p.BillingDate.clear();
    r = chargeRefusal(p, "12/12/2026", false);
    ASSERT_TRUE(r);
    EXPECT_EQ(
        r->text,
        "Patient`s with Personal Account is Not Allowed.\nPlease Use Cash Assessment Entry Option for this Patient.");
    EXPECT_FALSE(chargeRefusal(p, "12/12/2026", true));
}

// A billing date in any form the admission system writes is judged; one that
// is no date closes the account, and the clerk is told what it holds.
TEST(ChargeRules, ABillingDateThatIsNoDateClosesTheAccountAndIsNamed)
{
    OutPatient p = patient();
    for (const char* billed : {"2026-12-12 08:00", "2026-12-12T08:00:00+08:00", "12/12/2026 08:00 AM"}) {
        p.BillingDate = billed;
        const auto r = chargeRefusal(p, "12/12/2026", false);
        ASSERT_TRUE(r) << billed;
        EXPECT_EQ(r->text, "Cannot post charges because the patient's account has already been closed. \nPlease "
                           "contact BILLING DEPARTMENT for further instructions.")
            << billed;
    }
    p.BillingDate = "billed 16 Dec";
    const auto r = chargeRefusal(p, "12/12/2026", false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->title, "Closed Bill");
    EXPECT_EQ(r->text, "Cannot post charges because the patient's account has already been closed. \nPlease contact "
                       "BILLING DEPARTMENT for further instructions. The billing date on the account, \"billed 16 "
                       "Dec\", is not a date the program can read.");
}

TEST(ChargeRules, TheFillOfOutPatientEntry)
{
    OutPatient p = patient();
    const AccountInfo account{"ACC1 - ACME", "ACC1", "ACME", "MEMBER"};
    auto f = outPatientFill(p, account, true, "F-12");
    EXPECT_EQ(f["txtRoomNo.text"], "OPD");
    EXPECT_EQ(f["optSex_1.checked"], true);
    EXPECT_EQ(f["txtGender.text"], "Female");
    EXPECT_EQ(f["optCivil_2.checked"], true);
    EXPECT_EQ(f["txtCivil.text"], "Married");
    EXPECT_EQ(f["txtTown.text"], "Pasig, Metro Manila");
    EXPECT_EQ(f["txtAgeSex.text"], "34/Female");
    EXPECT_EQ(f["txtAddress.text"], "12 Mabini St San Roque Pasig, Metro Manila");
    EXPECT_EQ(f["txtDoctorID.text"], "0");
    EXPECT_EQ(f["txtDoctor.text"], "");
    EXPECT_EQ(f["lblAccountName.text"], "ACME");
    EXPECT_EQ(f["HospNum"], "H100");
    EXPECT_EQ(f["Account"], "ACME");

    p.Sex = "m"; // only "M" is male
    p.CivilStatus = "S"; // a code the list does not know ticks nothing
    f = outPatientFill(p, account, false, "");
    EXPECT_EQ(f["txtGender.text"], "Female");
    EXPECT_EQ(f["txtCivil.text"], "");
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(f.contains(QStringLiteral("optCivil_%1.checked").arg(i))) << i;
    EXPECT_FALSE(f.contains("txtDoctorID.text"));
    p.Sex = "M";
    p.CivilStatus.clear(); // Single, and the box is left as it was
    f = outPatientFill(p, account, false, "");
    EXPECT_EQ(f["optSex_0.checked"], true);
    EXPECT_EQ(f["optCivil_1.checked"], true);
    EXPECT_FALSE(f.contains("txtCivil.text"));
}

// An address is written one way whatever parts the patient's row lacks: one
// blank between the parts, none at either end.
TEST(ChargeRules, AnAddressWithoutSomeOfItsPartsHasOneBlankBetweenTheOthers)
{
    const AccountInfo account{"ACC1 - ACME", "ACC1", "ACME", "MEMBER"};
    struct Case {
        const char *house, *barangay, *town, *province, *line;
    };
    const Case cases[] = {
        {"12 Mabini St", "", "Pasig", "Metro Manila", "12 Mabini St Pasig, Metro Manila"},
        {"", "San Roque", "Pasig", "", "San Roque Pasig"},
        {"12 Mabini St  ", "  ", "", "", "12 Mabini St"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        OutPatient p = patient();
        p.HouseStreet = c.house;
        p.Barangay = c.barangay;
        p.Town = c.town;
        p.Province = c.province;
        EXPECT_EQ(outPatientFill(p, account, false, "")["txtAddress.text"], c.line);
    }
}

TEST_F(Shell, ClerkSlipNumbersCarryTheirSectionsLetter)
{
    db().exec("INSERT INTO RADIOLOGY..tbCTChargeSlip (EmpId, ChargeSlipNum) VALUES ('E5', '815')");
    db().exec("INSERT INTO RADIOLOGY..tbXRChargeSlip (EmpId, ChargeSlipNum) VALUES ('E5', '815')");
    db().exec("INSERT INTO RADIOLOGY..tbULChargeSlip (EmpId, ChargeSlipNum) VALUES ('E5', '815')");
    EXPECT_EQ(clerkSlipNumber(db(), "CTSCAN", "E5"), "C815S");
    EXPECT_EQ(clerkSlipNumber(db(), "XRAY", "E5"), "C815X");
    EXPECT_EQ(clerkSlipNumber(db(), "ULTRA", "E5"), "C815U");
    EXPECT_EQ(clerkSlipNumber(db(), "ULTRA", "E6"), std::nullopt);
    EXPECT_EQ(clerkSlipNumber(db(), "MRI", "E5"), std::nullopt);
    EXPECT_FALSE(clerkNumbersSlips("MRI"));
    EXPECT_FALSE(clerkNumbersSlips(""));
}

// A clerk's slip number is held by one clerk of a section at a time; the
// other sections' tables are apart.
TEST_F(Shell, AClerksSlipNumberIsHeldByOneClerkOfAnySection)
{
    const QString xray = db().scalar("SELECT XRay FROM RADIOLOGY..tbradiorevenuecodes").toString();
    const QString ct = db().scalar("SELECT CTScan FROM RADIOLOGY..tbradiorevenuecodes").toString();
    const QString mri = db().scalar("SELECT MRI FROM RADIOLOGY..tbradiorevenuecodes").toString();
    ASSERT_FALSE(xray.isEmpty());
    EXPECT_TRUE(saveClerkSlipNumber(db(), xray, "900", "E5"));
    EXPECT_EQ(clerkSlipNumber(db(), "XRAY", "E5"), "C900X");
    EXPECT_FALSE(saveClerkSlipNumber(db(), xray, "900", "E6")); // held by E5
    EXPECT_EQ(clerkSlipNumber(db(), "XRAY", "E6"), std::nullopt);
    EXPECT_FALSE(saveClerkSlipNumber(db(), ct, "900", "E6"));  // nor in another section
    EXPECT_TRUE(saveClerkSlipNumber(db(), ct, "950", "E6"));
    EXPECT_TRUE(saveClerkSlipNumber(db(), xray, "901", "E5")); // moved on: still one row
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbXRChargeSlip WHERE EmpId = 'E5'").toInt(), 1);
    EXPECT_EQ(clerkSlipNumber(db(), "XRAY", "E5"), "C901X");
    EXPECT_THROW(saveClerkSlipNumber(db(), mri, "902", "E5"), std::exception);
}

// The dialog the Charge button shows to a clerk without a slip number.
TEST_F(Shell, TheSlipNumberDialogRefusesABlankOrUsedNumberAndKeepsASavedOne)
{
    ASSERT_TRUE(start("xray"));
    main->optRevenueID_Click(0);
    auto& s = session();
    s.gLoginID = false;
    s.gChargeSlipNum.clear();
    db().exec("INSERT INTO RADIOLOGY..tbXRChargeSlip (EmpId, ChargeSlipNum) VALUES ('E9', '700')");
    // A number a clerk of another section holds is taken too.
    db().exec("INSERT INTO RADIOLOGY..tbCTChargeSlip (EmpId, ChargeSlipNum) VALUES ('E8', '705')");
    const char* tries[] = {"  ", "700", " 705 ", "701"};
    QStringList messages;
    int result = -1;
    ui_->onModal("frmChargeSlip", [&](QWidget* form) {
        for (const char* t : tries) {
            child<QLineEdit>(form, "txtNewCSlip")->setText(t);
            click(child<QPushButton>(form, "cmdSave"));
        }
        return result = static_cast<QDialog*>(form)->result();
    });
    ui::openScreen(QStringLiteral("frmChargeSlip"));
    EXPECT_EQ(ui_->messages(), (QStringList{"Cannot save a blank chargelip number.", "Chargeslip number already used.",
                                            "Chargeslip number already used.", "New chargeslip number is saved."}));
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(s.gChargeSlipNum, "701");
    EXPECT_EQ(clerkSlipNumber(db(), "XRAY", "E1002"), "C701X");
}

// Where the section's saves need the administrator, the clerk's new number is
// still the clerk's: the next charge finds it, and the approver stands beside.
TEST_F(Shell, WithApproversOnTheClerksSlipNumberIsFoundAtTheNextCharge)
{
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET LoginID = 1 WHERE RevenueID = 'XR'");
    ASSERT_TRUE(start("xray"));
    click(child<QRadioButton>(main.get(), "optRevenueID_0"));
    ASSERT_TRUE(session().gLoginID);
    QVariantMap chosen;
    for (const QString& f : OutPatient::fieldNames())
        chosen[f] = QString();
    chosen["Valid"] = true;
    chosen["HospitalNumber"] = "H000002";
    chosen["Idnumber"] = "O260001";
    chosen["AccountNum"] = "A1";
    fakeScreen("RadioSearch.PatientListing", chosen);
    fakeScreen("frmOutPatient");
    ui_->onModal("frmChargeSlip", [&](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtNewCSlip"), "702");
        click(child<QPushButton>(form, "cmdSave"));
        return static_cast<QDialog*>(form)->result();
    });
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    click(button("cmdCharge"));
    EXPECT_EQ(ui_->messages().last(), "New chargeslip number is saved.");
    const auto row = db().query("SELECT EmpId, ApprovedBy FROM RADIOLOGY..tbXRChargeSlip WHERE ChargeSlipNum = '702'");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].text("EmpId"), "E1002");
    EXPECT_EQ(row[0].text("ApprovedBy"), "E1001");

    handedOver.clear();
    click(button("cmdCharge"));
    EXPECT_EQ(handedOver["frmOutPatient"].value("txtCSlip.text").toString(), "C702X");
}

// A visit registered with its doctor opens out-patient entry with that
// doctor as the requesting one, not "0" (which Save would then refuse until a
// name were typed); a visit without one, or whose doctor is "0", still opens
// with "0" where the section takes outside doctors, else with the box empty.
TEST_F(Shell, ChargeShowsTheDoctorTheVisitNames)
{
    ASSERT_TRUE(start("xray"));
    main->optRevenueID_Click(0);
    session().gOutsideDoctors = true;
    fakeScreen("frmOutPatient");
    fakeScreen("frmChargeSlip");
    const auto chargeVisit = [&](const char* visit) {
        QVariantMap chosen;
        for (const QString& f : OutPatient::fieldNames())
            chosen[f] = QString();
        chosen["Valid"] = true;
        chosen["HospitalNumber"] = "H000002";
        chosen["Idnumber"] = visit;
        chosen["AccountNum"] = "P260001";
        fakeScreen("RadioSearch.PatientListing", chosen);
        handedOver.clear();
        main->cmdCharge_Click();
        const QVariantMap fill = handedOver["frmOutPatient"];
        return std::pair{fill.value("txtDoctorID.text").toString(), fill.value("txtDoctor.text").toString()};
    };
    const auto dr005 =
        db().query("SELECT LastName, FirstName, MiddleName FROM BUILD_FILE..tbCoDoctor WHERE DoctorID = 'DR005'");
    ASSERT_EQ(dr005.size(), 1u);
    const QString name = (dr005[0].text("LastName") + ", " + dr005[0].text("FirstName") + " " +
                          dr005[0].text("MiddleName"))
                             .trimmed();
    EXPECT_EQ(chargeVisit("O260001"), std::pair(QString("DR005"), name));
    db().exec("UPDATE PATIENT_DATA..tbOutPatient SET DoctorID = NULL WHERE IdNum = 'O260001'");
    EXPECT_EQ(chargeVisit("O260001"), std::pair(QString("0"), QString()));
    // A visit whose doctor is "0" names none, though the doctors' master
    // keeps a row "0": it opens as a visit without one, the box empty where
    // the section takes no outside doctor.
    db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Active)"
              " VALUES ('0', 'OUTSIDE', 'DOCTOR', '', '1')");
    db().exec("UPDATE PATIENT_DATA..tbOutPatient SET DoctorID = '0' WHERE IdNum = 'O260001'");
    EXPECT_EQ(chargeVisit("O260001"), std::pair(QString("0"), QString()));
    session().gOutsideDoctors = false;
    EXPECT_EQ(chargeVisit("O260001"), std::pair(QString(), QString()));
}

TEST_F(Shell, ChargeWithoutASlipNumberAsksForOneAndARefusalOpensNothing)
{
    ASSERT_TRUE(start("xray"));
    main->optRevenueID_Click(0);
    QVariantMap chosen;
    for (const QString& f : OutPatient::fieldNames())
        chosen[f] = QString();
    chosen["Valid"] = true;
    chosen["HospitalNumber"] = "H1";
    chosen["AccountNum"] = "H1"; // personal account
    fakeScreen("RadioSearch.PatientListing", chosen);
    fakeScreen("frmOutPatient");
    fakeScreen("frmChargeSlip");
    main->cmdCharge_Click();
    EXPECT_EQ(opened, QStringList{"RadioSearch.PatientListing"});
    EXPECT_EQ(ui_->lastMessage()->title, "Message");
}

// The Charge button's list offers admission numbers too: each rule of an
// admission's account refuses it before out-patient entry opens priced (the
// entry's save judges again).
TEST_F(Shell, ChargeRefusesAnAdmissionItsAccountsRulesClose)
{
    ASSERT_TRUE(start("xray"));
    main->optRevenueID_Click(0);
    for (const AccountRule& r : accountRules()) {
        SCOPED_TRACE(r.name);
        imposeAccountRule(db(), "260002", r, false);
        QVariantMap chosen;
        for (const QString& f : OutPatient::fieldNames())
            chosen[f] = QString();
        chosen["Valid"] = true;
        chosen["HospitalNumber"] = "H000005";
        chosen["Idnumber"] = "260002";
        chosen["AccountNum"] = "A260002";
        fakeScreen("RadioSearch.PatientListing", chosen);
        fakeScreen("frmOutPatient");
        fakeScreen("frmChargeSlip");
        opened.clear();
        ui_->clear();
        main->cmdCharge_Click();
        EXPECT_EQ(opened, QStringList{"RadioSearch.PatientListing"});
        // The Charge button words a closed account its own way.
        const QString refusal = accountRuleRefusal(r, false);
        EXPECT_EQ(ui_->messages(), QStringList{refusal.startsWith(kAccountClosed)
                                                   ? "Cannot post charges because the patient's account has already "
                                                     "been closed. \nPlease contact BILLING DEPARTMENT for further "
                                                     "instructions." +
                                                         refusal.mid(kAccountClosed.size())
                                                   : refusal});
    }
}

// --- Section chooser and colour scheme --------------------------------------

TEST_F(Shell, TheSectionChooserOpensABoundWorkstationsSectionAndWalksWithTheArrows)
{
    ASSERT_TRUE(logIn("admin", "demo"));
    settings::SaveSetting("TALVIR Current User", "Connection", "Server", "");
    int opened = 0, ended = 0;
    {
        settings::SaveSetting("ZEZAZIVOVIVUVOR", "LOGINSETTINGS", "RadiologyDepartment", "CT");
        frmIntro intro([&] { ++opened; }, [&] { ++ended; });
        intro.Form_Load();
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(session().gSectionCode, "CTSCAN");
        EXPECT_EQ(session().gSectionNumber, "1");
        EXPECT_FALSE(session().gUnifiedSections);
        EXPECT_EQ(intro.result(), QDialog::Accepted); // closed at once
    }
    // A registry connection that cannot be opened is said; the sections keep their ids.
    settings::SaveSetting("TALVIR Current User", "Connection", "Server", "127.0.0.1,1");
    session().gRevenueIdMR = "MI";
    {
        frmIntro unreachable([] {}, [] {});
        unreachable.Form_Load();
        ASSERT_EQ(ui_->errors().size(), 1u);
        EXPECT_TRUE(ui_->errors()[0].text.startsWith("The workstation's registry connection cannot be opened"));
        EXPECT_EQ(session().gRevenueIdMR, "MI");
    }
    settings::SaveSetting("TALVIR Current User", "Connection", "Server", "");
    settings::SaveSetting("ZEZAZIVOVIVUVOR", "LOGINSETTINGS", "RadiologyDepartment", "");
    frmIntro intro([&] { ++opened; }, [&] { ++ended; });
    intro.Form_Load();
    EXPECT_TRUE(session().gUnifiedSections);
    EXPECT_EQ(opened, 1); // waits for a pick
    pressKey(&intro, Qt::Key_Left);
    EXPECT_EQ(intro.highlighted(), 7); // from X-Ray round to Exit
    pressKey(&intro, Qt::Key_Right);
    EXPECT_EQ(intro.highlighted(), 0);
    pressKey(&intro, Qt::Key_Right);
    pressKey(&intro, Qt::Key_Return);
    EXPECT_EQ(session().gSectionCode, "CTSCAN");
    EXPECT_EQ(opened, 2);
    for (int i = 0; i < 7; ++i)
        pressKey(&intro, Qt::Key_Right);
    EXPECT_EQ(intro.highlighted(), 0);
    pressKey(&intro, Qt::Key_Left);
    pressKey(&intro, Qt::Key_Return);
    EXPECT_EQ(ended, 1);
}

TEST_F(Shell, TheColourEditorKeepsItsPicksOnlyOnApply)
{
    ASSERT_TRUE(logIn("admin", "demo"));
    frmColorScheme::setChooser([](const QColor&) { return std::optional<QColor>(QColor(10, 20, 30)); });
    {
        frmColorScheme editor;
        EXPECT_EQ(editor.sample("BackColor"), -2147483633); // the design colours while the scheme is off
        editor.pick("BandColor");
        EXPECT_EQ(editor.sample("BandColor"), 10 + 256 * 20 + 65536 * 30);
        editor.reject();
    }
    EXPECT_EQ(ModFunc::ColorSchemeNumber("BandColor"), 8421504); // closed: nothing kept
    {
        frmColorScheme editor;
        editor.pick("OtherColor");
        editor.cmdApply_Click();
    }
    EXPECT_EQ(ModFunc::ColorSchemeNumber("OtherColor"), 10 + 256 * 20 + 65536 * 30);
    EXPECT_EQ(ModFunc::ColorSchemeNumber("BackColor"), -2147483633); // what the sample showed, stored as it was
    frmColorScheme::setChooser({});
}

// --- The older roads --------------------------------------------------------

TEST(ResultRoads, FormatLettersChooseTheForm)
{
    const std::pair<const char*, const char*> cases[] = {
        {"T", "frmTVS_V1"},
        {"O", "frmObstetrics"},
        {"A", "frmCoronaryAngiogram"},
        {"E", "frmCoronaryAngiogram"},
        {"C", "frmCongenitalAnomality"},
        {"", "frmResultEntry"},
        {"Z", "frmResultEntry"},
    };
    for (const auto& [letter, form] : cases)
        EXPECT_EQ(resultFormFor(letter, "DEMO").name, form) << letter;
    EXPECT_EQ(resultFormFor("O", "DEMO").property, "ResultRequestNum");
    EXPECT_EQ(resultFormFor("", "QUOLT").name, "frmResultEntry_QUOLT");
    EXPECT_EQ(resultFormFor("", "QUOLT").property, "RequestNum");
}

TEST_F(Shell, AResultOpensByItsFormatAndReportShortcutsHandTheirCodes)
{
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(2);
    struct Forget {
        ~Forget() { db::Procedures::remove("RADIOLOGY..spRadio_GetResultFormat"); }
    } forget;
    db::Procedures::add("RADIOLOGY..spRadio_GetResultFormat", db::Need::reads(), [](db::Database&, const db::ProcArgs& a) {
        if (a.text(1) == "R1")
            return db::Result::make({"FormType"}, {{" O "}});
        return db::Result::make({"FormType"}, {});
    });
    fakeScreen("frmObstetrics");
    main->OpenResultByRequestNum(" R1");
    main->OpenResultByRequestNum("R2"); // no format row: nothing opens
    EXPECT_EQ(opened, QStringList{"frmObstetrics"});
    EXPECT_EQ(handedOver["frmObstetrics"].value("ResultRequestNum"), " R1"); // untrimmed

    fakeScreen("frmDateRange");
    main->OpenDateRangeReport("CENSUS", session().gRevenueIdCT);
    EXPECT_EQ(handedOver["frmDateRange"].value("ReportCode"), "CENSUS");
    EXPECT_EQ(handedOver["frmDateRange"].value("RevID"), "CT");
    main->OpenDateRangeReport("audit");
    EXPECT_FALSE(handedOver["frmDateRange"].contains("RevID"));
    EXPECT_EQ(reportShortcuts().size(), 41u);
}

TEST_F(Shell, FilmDialogsRecordThemselvesTheMainWindowSendsNothing)
{
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(0);
    fakeScreen("ModFunc.PickRequestFile", {{"Valid", true}, {"RequestNum", "XR-1"}});
    fakeScreen("frmFilmsUsedEntry", {{"Valid", true}});
    fakeScreen("frmFilmsWasteEntry");
    fakeScreen("frmFilmInventory", {{"Valid", true}});
    main->FilmAdjustOrWaste = 1;
    ui_->answer(ui::Answer::No);
    main->AdjustFilms();
    main->FilmAdjustOrWaste = 2;
    main->AdjustFilms();
    EXPECT_EQ(opened, (QStringList{"ModFunc.PickRequestFile", "frmFilmsWasteEntry", "ModFunc.PickRequestFile",
                                   "frmFilmInventory"}));
    EXPECT_EQ(handedOver["frmFilmInventory"].value("RequestNum"), "XR-1");
}

} // namespace

namespace {

// Pictures of the main window and the lock screen for a person to look at:
// run with TALVIR_SCREENSHOT_DIR set (under a real display, such as Xvfb).
TEST_F(Shell, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    server::createDemoNotices(db());
    ASSERT_TRUE(start("admin"));
    main->show();
    main->resize(1100, 700);
    main->move(0, 0);
    const auto shoot = [&](const QString& name, QWidget* w) {
        settleForGrab();
        w->grab().save(dir + "/" + name + ".png");
    };
    const auto screen = [&](const QString& name) {
        settleForGrab();
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/" + name + ".png");
    };
    shoot("01-main-before-pick", main.get());
    main->optRevenueID_Click(0);
    main->Form_Activate();
    main->tmrGetRequests_Timer();
    main->tmrPackage_Timer();
    main->tmrAppointment_Timer();
    shoot("02-main-after-pick", main.get());
    main->BonziCharacter->flush();
    screen("03-screen-with-character");
    child<QPushButton>(main.get(), "cmdMain_1")->click();
    shoot("04-request-panel", main.get());
    child<QPushButton>(main.get(), "cmdMain_2")->click();
    shoot("05-maintenance-panel", main.get());
    ui_->onModal("frmStandBy", [&](QWidget* lock) {
        lock->show();
        shoot("06-lock-screen", lock);
        return 0;
    });
    main->LockWindow();
    ui_->onModal("frmAssess", [&](QWidget* form) {
        form->show();
        shoot("07-placeholder", form);
        return 0;
    });
    child<QPushButton>(main.get(), "cmdMain_1")->click();
    child<QPushButton>(main.get(), "btnAssessment")->click();
    ui_->onModal("frmChargeSlip", [&](QWidget* form) {
        form->show();
        child<QLineEdit>(form, "txtNewCSlip")->setText("815");
        shoot("08-charge-slip-number", form);
        return 0;
    });
    ui::openScreen(QStringLiteral("frmChargeSlip"));
}

} // namespace

namespace {

// The access keys that two controls shown together in one window share,
// with the controls ("&Save" and "&Search" both give Alt+S).
QStringList accessKeyClashesNow(QWidget* window)
{
    QMap<QString, QStringList> byKey;
    const auto add = [&](const QString& text, QObject* who) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty())
            byKey[key.toString()] << (who->objectName().isEmpty() ? QString(text).remove(u'&') : who->objectName());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            add(b->text(), b);
        else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
            add(l->text(), l);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            add(g->title(), g);
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                add(t->tabText(i), t);
        else if (auto* m = qobject_cast<QMenuBar*>(w))
            for (QAction* a : m->actions())
                if (a->isVisible())
                    add(a->text(), a->menu() ? static_cast<QObject*>(a->menu()) : a);
    }
    QStringList clashes;
    for (auto it = byKey.begin(); it != byKey.end(); ++it)
        if (it.value().size() > 1)
            clashes << it.key() + ": " + it.value().join(", ");
    return clashes;
}

// What is wrong with a window: no title, or an access key held twice among
// the controls shown together (each page of its tab controls in turn).
QStringList windowFaults(QWidget* window)
{
    QStringList faults;
    if (window->windowTitle().trimmed().isEmpty())
        faults << "no title";
    QSet<QString> clashes;
    for (const QString& c : accessKeyClashesNow(window))
        clashes.insert(c);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (tabs->window() != window)
            continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            for (const QString& c : accessKeyClashesNow(window))
                clashes.insert(c);
        }
        tabs->setCurrentIndex(was);
    }
    for (const QString& c : clashes)
        faults << "access key " + c;
    return faults;
}

// Every window the program opens has a title and gives each access key to one
// control: the main window, the report window and every screen opened by
// name, with whatever they open modally on the way.
TEST_F(Shell, EveryWindowHasATitleAndNoAccessKeyTwice)
{
    ASSERT_TRUE(start("admin"));
    main->optRevenueID_Click(0);
    const QString request =
        db().scalar("SELECT MIN(RequestNum) FROM RADIOLOGY..tbRadiologyRequests WHERE RevenueID = 'XR'").toString();
    QMap<QString, QStringList> faults;
    const auto inspect = [&](QWidget* w) {
        const QStringList found = windowFaults(w);
        if (!found.isEmpty())
            faults[w->objectName()] = found;
    };
    inspect(main.get());
    reports::frmReport report;
    inspect(&report);
    ui_->watchModals(inspect);
    QStringList screens = ui::registeredScreens();
    screens << "frmNotBuiltYet"; // a screen not built yet opens its placeholder
    for (const QString& name : screens) {
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            before.insert(w);
        ui::ScreenCall call;
        call.owner = main.get();
        if (name == "frmResultEntry" || name == "frmBorrow" || name == "frmFilms" || name == "frmFilmsReleased")
            call.handOver = {{"RequestNum", request}};
        ui::openScreen(name, call);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && w->objectName().startsWith("frm")) {
                inspect(w);
                w->close();
            }
    }
    ui_->watchModals({});
    for (auto it = faults.begin(); it != faults.end(); ++it)
        ADD_FAILURE() << it.key().toStdString() << ": " << it.value().join("; ").toStdString();
}

} // namespace
