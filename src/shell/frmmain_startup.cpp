#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "lookups/doctorlookups.h"
#include "lookups/storedprocs.h"
#include "lookups/workstationsettings.h"
#include "platform/base/clock.h"
#include "platform/base/failure.h"
#include "platform/base/log.h"
#include "platform/base/text.h"
#include "platform/base/workstation.h"
#include "platform/db/database.h"
#include "platform/db/pagecheck.h"
#include "platform/settings/setting.h"
#include "platform/ui/ui.h"
#include "requests/reprint.h"
#include "server/sequences.h"
#include "shell/frmmain.h"
#include "shell/shellsession.h"
#include "shell/startup.h"
#include "suite/agent.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>
#include <QWindow>

// Start-up, log-in and the session: the window's load, the session setup
// after every log-in and activation, the suite components, and the end of the
// session (log-out, re-login and exit).

namespace talvir {

namespace {

// The PACS viewer's launcher and script: the two path keys are read crosswise,
// as the launcher and the viewer script expect them.
const auto& pacsPath = workstation::pacsPathVbsKey;
const auto& pacsPathVbs = workstation::pacsPathKey;
using workstation::defaultModalityOnMainMenu;
using workstation::pacsPassword;
using workstation::pacsUserName;
using workstation::radiologyDepartment;

} // namespace

bool frmMain::Form_Load()
{
    auto& s = session();
    // The current-user component, which logs the user in.
    try {
        s.gCurrentUser = std::make_shared<suite::clsCurrentUser>();
    } catch (...) {
        ui::MsgBox(QStringLiteral("TALVIR_User.dll is not properly registered."));
        unloaded_ = true;
        return false;
    }
    // No polling before the session is complete.
    SetTimers(false);
    // The operating-system user keys the workstation access row.
    s.gWindowsUser = workstationUser();
    // The log-in; cancelled or refused, the program ends.
    if (!Login())
        return false;
    // Every step after the log-in succeeds, or the program ends: a window
    // half set up would offer commands on a session that is not there.
    try {
        loadAfterLogIn();
    } catch (const std::exception& e) {
        failAfterLogIn(e);
        return false;
    }
    if (!unloaded_)
        checkPagesAfterLogIn();
    return !unloaded_;
}

// The start reads only the pages it needs: every page of a ten-year file
// took fourteen seconds, holding the write lock. The full check runs here,
// on a connection that only reads, so that no save waits for it; a
// statement that meets a damaged page meanwhile fails naming the file.
void frmMain::checkPagesAfterLogIn()
{
    if (pageCheck_)
        return;
    pageCheck_ = std::make_unique<db::BackgroundPageCheck>(suite::connectionConfig(), this,
                                                           [this](std::exception_ptr error) { pagesChecked(error); });
}

// A damaged file ends the program, with the same words as at start-up,
// before anything more is written to it.
void frmMain::pagesChecked(std::exception_ptr error)
{
    if (!error || ending_)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const db::DamagedDatabaseError& e) {
        SetTimers(false);
        ui::ui().showError(departmentOpenProblem(e, suite::connectionConfig()), e.message());
        failed_ = true;
        endProgram();
    } catch (const std::exception& e) {
        // The check could not run (the file could not be opened for
        // reading): the session goes on, as its own statements would fail
        // on a file that is truly gone.
        log::append(QStringLiteral("The database's pages could not be checked."), QString::fromUtf8(e.what()));
    }
}

void frmMain::loadAfterLogIn()
{
    auto& s = session();
    // No statement runs longer than two minutes.
    s.gCurrentUser->SqlConnection()->setCommandTimeout(120);
    // The busy pointer while the window loads.
    ui::ui().setBusy(true);
    ui::ui().doEvents();
    // The seven sections' revenue ids.
    ModFunc::LoadRevenueCodes(s.gCurrentUser->SqlConnection());
    // The panels, the hospital row, the section display, the suite's components and the notices.
    InitMainPanels();
    LoadHospitalInfo();
    InitSectionDisplay();
    CreateComponents();
    if (unloaded_)
        return;
    CheckHoliday();
    ShowSayingOfTheDay();
    // The session's defaults until a section is chosen.
    s.gFromPendingRequest = QStringLiteral("0");
    s.gSectionKnown = true;
    s.gCancelByRefNum = QStringLiteral("1");
    s.gSupplyNoPrice = false;
    s.gPFEnabled = false;
    s.gReaderFeeEnabled = false;
    s.gPostSupplies = false;
    // The main picture, the colours, the polls on, and the pointer back.
    Picture3->setVisible(true);
    ApplyColorScheme();
    SetTimers(true);
    ui::ui().setBusy(false);
    // The badges cleared, the workstation's mode, and the sections the user may open.
    ClearSectionCounts();
    ReadWorkstationSettings();
    GetPAccess(s.gCurrentUser->employeecode());
    // One site lends no film folders.
    if (s.gSiteCode == QLatin1String("QXD"))
        Frame3->setVisible(false);
    // The main buttons wait for a section; the print-request notice waits for requests.
    for (auto* b : cmdMain)
        b->setEnabled(false);
    lblRequest->setVisible(false);
    // The PACS viewer's settings.
    s.gPacsPath = pacsPath.get();
    s.gPacsPathVbs = pacsPathVbs.get();
    s.gPacsUserName = pacsUserName.get();
    s.gPacsPassword = pacsPassword.get();
    loaded_ = true;
}

bool frmMain::Login()
{
    auto& s = session();
    s.gCurrentUser->PasswordDeptCode = QStringLiteral("IMG");
    s.gCurrentUser->hwndParentForm = this;
    s.gCurrentUser->ShowMain();
    if (!s.gCurrentUser->Connected()) {
        // Not connected: the window unloads and the program ends.
        unloaded_ = true;
        close();
        return false;
    }
    // A busy database is worth another try; the user decides. Anything
    // else ends the program before the window opens.
    for (;;) {
        try {
            UserSetup();
            return true;
        } catch (const db::BusyError& e) {
            const auto again = ui::MsgBox(QStringLiteral("Logging you in could not finish. ") + e.advice(),
                                          ui::Buttons::RetryCancel, ui::Icon::Warning);
            if (again == ui::Answer::Retry)
                continue;
            failAfterLogIn(e);
            return false;
        } catch (const std::exception& e) {
            failAfterLogIn(e);
            return false;
        }
    }
}

void frmMain::failAfterLogIn(const std::exception& error)
{
    auto& s = session();
    SetTimers(false);
    // The login row, when it was written, is closed first, as an exit closes
    // it: the session ends here, whatever the user does with the message. Only
    // the rows this session wrote: the employee may be logged in at another
    // workstation, whose session goes on.
    try {
        if (s.gCurrentUser && s.gCurrentUser->SqlConnection() && !s.gUserCode.isEmpty()) {
            const db::SideWrite side(userDb());
            for (const qint64 row : s.gSessionLoginRows)
                userDb().call(QStringLiteral("Radiology..SP_Radiology_UserLogin_Update"), {s.gUserCode, row});
        }
    } catch (const std::exception&) {
        // The database refused the write that started all this; nothing more to do.
    }
    ui::ui().setBusy(false);
    ui::ui().showError(QStringLiteral("TALVIR could not finish logging you in and will close. Start it again; if "
                                      "this happens again, call the department's administrator (the details are "
                                      "in %1).")
                           .arg(log::file()),
                       error);
    failed_ = true;
    ending_ = true;
    unloaded_ = true;
    loaded_ = false;
    hide();
}

void frmMain::tellSettledSaves()
{
    auto& s = session();
    if (!s.gCurrentUser || !s.gCurrentUser->Connected())
        return;
    // Never over a form or a message the user is in: told as soon as it
    // closes (a message shown at the log-in, say), not at the next poll.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        tellWhenClosed(modal);
        return;
    }
    db::SaveKeeper& keeper = userDb().keeper();
    // Each leaves the keeper, and its record the disk, only once its box
    // was closed: a program ended with the box up tells it again (or, for
    // a save not written, that it cannot tell: it may have been entered).
    // A telling whose claim this workstation cannot keep while its box is
    // up (its connection away too long, or another workstation took it
    // over) is taken away, and the clerk told why in its place.
    const auto tell = [&](const db::SettledSave& settled) {
        ui::MsgBox(db::tellSettled(settled, s.gUserCode, db::saverNamedTo(userDb(), settled.save.user, s.gUserCode)),
                   ui::Buttons::OK,
                   settled.outcome == db::SaveOutcome::Written && settled.takenBack == db::SettledSave::TakenBack::No
                       ? ui::Icon::Information
                       : ui::Icon::Warning);
    };
    while (const std::optional<db::SettledSave> settled = keeper.nextToTell(userDb())) {
        keeper.showing(*settled, ui::closerOfNextBox());
        tell(*settled);
        if (const std::optional<db::SettledSave> instead = keeper.withdrawn(*settled))
            tell(*instead);
        else
            keeper.told(userDb(), *settled);
    }
}

void frmMain::tellWhenClosed(QWidget* modal)
{
    if (tellAfter_ == modal)
        return;
    if (tellAfter_)
        tellAfter_->removeEventFilter(this);
    tellAfter_ = modal;
    modal->installEventFilter(this);
}

void frmMain::tellBeforeLeaving()
{
    auto& s = session();
    if (!s.gCurrentUser || !s.gCurrentUser->Connected())
        return;
    try {
        userDb().askPendingSaves();
    } catch (const std::exception& e) {
        log::append(QStringLiteral("Earlier saves whose answer was lost could not be asked about."),
                    QString::fromUtf8(e.what()));
    }
    tellSettledSaves();
}

void frmMain::takeUpUnfinishedSaves()
{
    // Saves whose answer was lost: those of programs that ended here are
    // claimed, every one is asked about, and what was learned is told to
    // whoever now works here (and counted told only once shown).
    try {
        userDb().adoptPendingSaves();
    } catch (const std::exception& e) {
        log::append(QStringLiteral("Earlier saves whose answer was lost could not be asked about."),
                    QString::fromUtf8(e.what()));
    }
    QTimer::singleShot(0, this, &frmMain::tellSettledSaves);
}

QString frmMain::Get_Sequence()
{
    return QString::number(server::nextLoginSequence(userDb()));
}

void frmMain::UserSetup()
{
    auto& s = session();
    s.gUserCode = s.gCurrentUser->employeecode();
    lblUser->setText(QStringLiteral("User: ") + s.gCurrentUser->Initial());
    lblDate->setText(QStringLiteral(" Today is ") +
                     text::formatDate(Clock::now(), QStringLiteral("dddd, dd mmmm yyyy")));
    s.gLoginEmployeeCode = s.gCurrentUser->employeecode();
    // The log-in time is the server's, the time of record. No sequence is
    // given: the procedure draws it in the transaction that writes the row,
    // so a failed write leaves no gap, and answers the sequence it wrote.
    const QString now = text::formatDate(userDb().serverNow(), QStringLiteral("mm/dd/yyyy hh:mm:ss"));
    const db::Result written = [&] {
        const db::SideWrite side(userDb());
        return userDb().call(QStringLiteral("Radiology..SP_Radiology_UserLogin"),
                             {QString(), s.gUserCode, QStringLiteral("LogIn:"), now, QString()});
    }();
    // This session's own row: the action log appends to it, the exit closes it.
    if (!written.empty())
        s.gSessionLoginRows.append(written.first().toLongLong(QStringLiteral("logsequence")));
    // A save of an earlier session here whose answer was lost: asked once
    // per connection (each log-in opens one), and the user told what became
    // of it.
    if (userDb().station() != pendingAskedOn_) {
        pendingAskedOn_ = userDb().station();
        takeUpUnfinishedSaves();
    }
    LoadWorkstationAccess();
    ModFunc::ApplyUserRights();
    // The out-patient request forms have no other opener: their button shows
    // for the users who hold its right.
    lblRequest->setVisible(ModFunc::HoldsRight(37));
    StoredProcs::LoadDefaultRadiologist();
    QString self;
    StoredProcs::LoadUserDoctorContext(self);
}

void frmMain::LoadWorkstationAccess()
{
    auto& s = session();
    // A workstation nobody set up may do nothing that needs access; it is
    // said once, not at every activation.
    const WorkstationAccess access = loadWorkstationAccess(userDb(), s.gWindowsUser);
    s.gAccessResultEntry = access.resultEntry;
    s.gAccessCharging = access.charging;
    s.gAccessPrevResults = access.prevResults;
    if (!access.rowFound && !noAccessRowSaid_) {
        noAccessRowSaid_ = true;
        ui::MsgBox(noAccessRowMessage(s.gWindowsUser), ui::Buttons::OK, ui::Icon::Warning);
    }
    s.gAutoShowPacs = workstation::autoShowPacs.get() == QLatin1String("1");
}

void frmMain::LoadHospitalInfo()
{
    auto& s = session();
    const auto hospital = loadHospitalInfo(userDb());
    s.gHospitalTitle.clear();
    if (!hospital)
        return; // a department without its hospital row keeps blank names
    s.gHospitalName = hospital->name;
    s.gHospitalAddress = hospital->address;
    s.gSiteCode = hospital->siteCode;
    s.gAllowWalkInEntryText = hospital->allowWalkInEntry;
    lblHospital->setText(s.gHospitalName);
    lblAddress->setText(s.gHospitalAddress);
}

void frmMain::ReadWorkstationSettings()
{
    auto& s = session();
    // A registry connection that cannot be opened ends the start-up with its
    // error, rather than leave the sections on the fixed revenue ids.
    StoredProcs::openRegistryConnection();
    ModFunc::LoadRevenueCodes(s.gRegistryConnection.get());
    s.gRadiologyDepartment = radiologyDepartment.get();
    s.gDefaultModalityOnMainMenu = defaultModalityOnMainMenu.get();
    if (s.gRadiologyDepartment.trimmed().isEmpty()) {
        s.gUnifiedSections = true;
    } else {
        s.gUnifiedSections = false;
        s.gDefaultModalityOnMainMenu = false;
    }
}

bool frmMain::GetPRights(const QString& employeeId, int rightCode)
{
    // Codes compare as numbers: "|04" holds right 4.
    for (const QString& element : ModFunc::EmployeeRightsText(employeeId).split(u'|')) {
        if (text::IsNumeric(element) && text::Val(element) == rightCode)
            return true;
    }
    return false;
}

void frmMain::GetPAccess(const QString& employeeId)
{
    for (const int button : sectionButtonsOpenedBy(employeeDepartments(userDb(), employeeId), session()))
        optRevenueID[button]->setEnabled(true);
}

void frmMain::CreateComponents()
{
    auto& s = session();
    db::Database* connection = s.gCurrentUser->SqlConnection();
    bool creatingSupplyList = false, creatingStockCard = false, creatingIcd = false, creatingPassword = false,
         creatingResultSaver = false;
    try {
        creatingSupplyList = true;
        s.gSupplyList = suite::createObjectAs<suite::clsListDrugs>(QStringLiteral("prjListDrugs.clsListDrugs"));
        creatingSupplyList = false;
        creatingStockCard = true;
        s.gDrugStockCard = suite::createObjectAs<suite::clsDrug>(QStringLiteral("prjDrugDLL.clsDrug"));
        creatingStockCard = false;
        s.gCreatingPatientSearch = true;
        s.gPatientSearch = suite::createObjectAs<suite::clsRadioSearch>(QStringLiteral("RadioSearch.clsRadioSearch"));
        s.gCreatingPatientSearch = false;
        creatingIcd = true;
        s.gICD10Search = suite::createObjectAs<suite::ICDCodeSearch>(QStringLiteral("ICD10.ICDCodeSearch"));
        creatingIcd = false;
        creatingPassword = true;
        s.gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>(QStringLiteral("DuvidAdov.clsMain"));
        creatingPassword = false;
        s.gPatientMasterSearch =
            suite::createObjectAs<suite::clsPatientSearch>(QStringLiteral("MasterSearch.clsPatientSearch"));

        if (!s.gPatientMasterSearch->InitConnection(connection, QString())) {
            endForMissingComponent(QStringLiteral("The master patient search cannot connect to the database."));
            return;
        }
        s.gICD10Search->ActiveConnection = connection;
        const QString dir = QCoreApplication::applicationDirPath();
        Agent1->Load(QStringLiteral("merlin"), dir + QStringLiteral("/merlin.acs"));
        Agent1->Load(QStringLiteral("Bonzi"), dir + QStringLiteral("/Bonzi.acs"));
        BonziCharacter = Agent1->Character(QStringLiteral("Bonzi"));
        if (!s.gSupplyList->InitConnection(connection)) {
            endForMissingComponent(QStringLiteral("Cannot load supplies list."));
            return;
        }
        if (!s.gDrugStockCard->InitConnect(connection)) {
            endForMissingComponent(QStringLiteral("Cannot load supplies information."));
            return;
        }
        s.gPatientSearch->Initialize_Classes();
        s.gPatientSearch->InitConnection = connection;
        s.gPatientSearch->Hospital = s.gHospitalName;
        s.gPatientSearch->RevenueID = s.gSectionRevenueId;
        s.gCodeSearch = suite::createObjectAs<suite::clsCodeSearch>(QStringLiteral("CodeSearchForm.clsCodeSearch"));
        s.gCodeSearch->MTS_Server.clear();
        s.gCodeSearch->SearchMode = true;
        s.gCodeSearch->CompanyName = s.gHospitalName;
        s.gCodeSearch->Initialize_Classes();
        s.gCodeSearch->Connection = connection;
        s.gCodeSearch->setDoctorSearch(searchDoctorForCodeSearch);
        if (s.gResultDLL) {
            creatingResultSaver = true;
            s.gResultSaver = suite::createObjectAs<suite::clsSaveResult>(QStringLiteral("RadioResult.clsSaveResult"));
            creatingResultSaver = false;
            s.gResultSaver->InitDLLConnection = connection;
            s.gResultSaver->UserID = s.gCurrentUser->employeecode();
            s.gResultSaver->RevenueID = s.gSectionRevenueId;
        }
    } catch (const std::exception& e) {
        QString message;
        if (creatingSupplyList)
            message = QStringLiteral("prjListDrugs.dll is not properly registered.");
        else if (creatingStockCard)
            message = QStringLiteral("prjDrugDLL.dll is not properly registered.");
        else if (s.gCreatingPatientSearch)
            message = QStringLiteral("RadioSearch.dll is not properly registered.");
        else if (creatingIcd)
            message = QStringLiteral("ICD10.dll is not properly registered.");
        else if (creatingResultSaver)
            message = QStringLiteral("RadioResult.dll is not properly registered.");
        else if (creatingPassword)
            message = QStringLiteral("DuvidAdov.dll is not properly registered.");
        else
            message = QString::fromStdString(e.what());
        endForMissingComponent(message);
    }
}

void frmMain::endForMissingComponent(const QString& message)
{
    // The program never goes on without a component it needs: it says which,
    // then ends as an exit does.
    ui::MsgBox(message + QStringLiteral("\nThe program cannot work without it and closes now."), ui::Buttons::OK,
               ui::Icon::Critical);
    exitSession();
    unloaded_ = true;
}

void frmMain::Form_Activate()
{
    if (!session().gCurrentUser || !session().gCurrentUser->Connected())
        return;
    try {
        UserSetup();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("Your session could not be brought up to date."), e,
                           QStringLiteral("The department's database server cannot be reached at the moment: the "
                                          "main window keeps the rights and settings it showed, and they are read "
                                          "again when you come back to it. If it goes on, call the department's "
                                          "administrator."));
    }
    ApplyColorScheme();
    GetPhoto();
    LoadSectionBackground();
}

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (firstShow_ && loaded_) {
        firstShow_ = false;
        // The first activation after the load, as the window first appears.
        QTimer::singleShot(0, this, &frmMain::Form_Activate);
    }
}

namespace {
// A form is a window of the program's own that the user works in. Message
// boxes and the standard dialogs are not forms, and neither are menus, combo
// lists, tooltips or the assistant characters: the main window coming back
// from one of them is no activation.
bool isForm(QWindow* window)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() != window)
            continue;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            return false;
        return !(qobject_cast<QMessageBox*>(w) || qobject_cast<QInputDialog*>(w) || qobject_cast<QFileDialog*>(w) ||
                 qobject_cast<QPrintDialog*>(w) || qobject_cast<QProgressDialog*>(w));
    }
    return false;
}
} // namespace

void frmMain::onFocusWindowChanged(QWindow* now)
{
    // The main window comes back after a form of this program had the focus
    // (a modal form closed, the lock screen unlocked, another screen left):
    // that is an activation, whoever is at the keyboard now. Whether a form
    // had it is noted while the form exists, since it is usually gone by the
    // time the main window has the focus again. Leaving the program for
    // another application, a message box or a menu changes nothing.
    QWindow* mine = windowHandle();
    if (!now)
        return;
    if (now == mine) {
        const bool activation = awayOnForm_ && !firstShow_;
        awayOnForm_ = false;
        if (activation)
            Form_Activate();
        return;
    }
    if (isForm(now))
        awayOnForm_ = true;
}

bool frmMain::Form_Unload()
{
    auto& s = session();
    if (!s.gCurrentUser || !s.gCurrentUser->Connected())
        return true;
    const auto answer = ui::MsgBox(QStringLiteral("Do you want to terminate the program?"), ui::Buttons::YesNo,
                                   ui::Icon::Warning, QString(), ui::Answer::No);
    if (answer != ui::Answer::Yes)
        return false;
    exitSession();
    return true;
}

void frmMain::closeSessionRows()
{
    auto& s = session();
    // Closes the rows this session wrote, never another workstation's. They
    // are the user's own: an unlock by another user closed the rows of the
    // user who locked the workstation (closeRowsOfTheUserWhoLeft).
    const db::SideWrite side(userDb());
    db::Transaction tx(userDb());
    for (const qint64 row : s.gSessionLoginRows)
        userDb().call(QStringLiteral("Radiology..SP_Radiology_UserLogin_Update"), {s.gUserCode, row});
    tx.commit();
    s.gSessionLoginRows.clear();
}

namespace {
// The program closes whatever the server answers: nothing typed waits to be
// tried again, and what the failure leaves is the session's row in the user
// log without its log-out time.
void showLogOutFailure(const std::exception& e)
{
    ui::ui().showError(QStringLiteral("Your log-out could not be recorded; the program closes all the same."), e,
                       QStringLiteral("The department's database server cannot be reached at the moment, so the "
                                      "user log keeps this session without its log-out time."));
}
} // namespace

void frmMain::exitSession()
{
    auto& s = session();
    // What was learned of unfinished saves is shown before the program
    // goes; what is still unknown stays on disk for the next log-in.
    tellBeforeLeaving();
    try {
        gFunction().Update_LogFile(s.gUserCode, QStringLiteral("Exit program;"));
        closeSessionRows();
        StoredProcs::ClearUserDoctorContext();
        Logout(true);
    } catch (const std::exception& e) {
        showLogOutFailure(e);
        Logout(true);
    }
}

void frmMain::exitFromLock()
{
    // Nobody has logged in at the lock screen, so nothing is written in the
    // user's action log; the session's rows are closed all the same.
    try {
        closeSessionRows();
        StoredProcs::ClearUserDoctorContext();
    } catch (const std::exception& e) {
        showLogOutFailure(e);
    }
    Logout(true);
}

void frmMain::Logout(bool exitProgram)
{
    auto& s = session();
    SetTimers(false);
    if (exitProgram) {
        endProgram();
        return;
    }
    // Log-off: the user's session ends here, rows closed and doctor context
    // cleared, so that nothing of it stays open or passes to the next user.
    // What was learned of his unfinished saves is shown to him first.
    tellBeforeLeaving();
    try {
        closeSessionRows();
        StoredProcs::ClearUserDoctorContext();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("Your log-off could not be recorded, so the program closes now. Start it "
                                          "again to log in."),
                           e);
        endProgram();
        return;
    }
    ModFunc::DisableMainMenu();
    tmrIdle->stop();
    // The next user logs in over an empty main window: the previous user's
    // screens close, his panel and section go and his name leaves the band.
    closeUserScreens();
    leaveSection();
    lblUser->setText(QStringLiteral(" User : "));
    if (s.gCurrentUser)
        s.gCurrentUser->CloseConnection();
    // The components let go of the closed connection before anyone logs in.
    replaceCurrentUser(std::make_shared<suite::clsCurrentUser>());
    // Cancelled, the program ends (Login has closed the window); refused
    // after the log-in, Login has said why and the program ends.
    if (!Login()) {
        endProgram();
        return;
    }
    // The program goes on for the new user, as after start-up: the
    // components on the new connection, the sections the new user may open,
    // none chosen yet.
    replaceCurrentUser(s.gCurrentUser);
    leaveSection();
    pollsAnew();
    // The server gone since the new user's log-in is told as the outage it
    // is, and the log-off finishes all the same: the polls, which say
    // nothing more of that outage, open his sections once it answers.
    try {
        GetPAccess(s.gCurrentUser->employeecode());
        sectionsUnread_ = false;
    } catch (const std::exception& e) {
        sectionsUnread_ = true;
        ui::ui().showError(QStringLiteral("The sections you may open could not be read, so their buttons stay off "
                                          "for now."),
                           e,
                           QStringLiteral("The department's database server cannot be reached at the moment. You "
                                          "are logged in: the program keeps trying, opens them once the server "
                                          "answers, and says nothing more until then."));
        const auto* failure = dynamic_cast<const Failure*>(&e);
        if (failure && failure->serverOutOfReach())
            pollsOutageTold();
    }
    SetTimers(true);
    CheckTimers();
}

void frmMain::closeUserScreens()
{
    // The program's forms left open beside the main window (the worklist,
    // the board); the assistant characters and pop-ups are not the user's.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->windowModality() == Qt::NonModal &&
            w->objectName().startsWith(QLatin1String("frm")))
            w->close();
}

void frmMain::leaveSection()
{
    auto& s = session();
    for (QRadioButton* b : optRevenueID) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
        b->setEnabled(false);
    }
    s.gSectionTitle.clear();
    s.gSectionDeptId.clear();
    s.gSectionCode.clear();
    s.gSectionRevenueId.clear();
    s.gSectionNumber.clear();
    InitSectionDisplay();
    for (auto* b : cmdMain)
        b->setEnabled(false);
    showPanel(nullptr);
    lblDefault->setText(QStringLiteral("No Default Revenue Code"));
    lblDefault->setStyleSheet(QStringLiteral("QLabel { color: palette(mid); }"));
    if (lblHint) // the main buttons wait for a section again
        lblHint->setText(QStringLiteral("Pick your section on the left to begin."));
    ClearSectionCounts();
}

// The program ends by leaving the application's event loop. Before that loop
// has started (a log-in cancelled or refused at start-up) there is none to
// leave: Form_Load's answer ends the program. A quit asked for then would not
// be spent: it would stand, and end at once every event loop started later
// in the process, a dialog's or a screen's, before it turned.
namespace {
void leaveEventLoop(int code)
{
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(code);
}
} // namespace

void frmMain::endProgram()
{
    ending_ = true;
    unloaded_ = true;
    hide();
    leaveEventLoop(failed_ ? 1 : 0);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (ending_ || Form_Unload()) {
        unloaded_ = true;
        event->accept();
        leaveEventLoop(0);
    } else {
        event->ignore();
    }
}

} // namespace talvir
