#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "shell/chargelaunch.h"
#include "shell/frmmain.h"
#include "shell/screennames.h"
#include "suite/agent.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "users/users.h"
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

// The main window's commands: the main buttons and their panels, the lower
// bar, the menus and the window's keys. Each command opens a screen by its
// form name; a command that a right governs checks the right again before it
// acts, since a key can reach it as well as a click.

namespace talvir {

namespace {

QAction* entry(QMenu* menu, const char* name, const char* caption, const QKeySequence& key = {})
{
    QAction* a = ui::addAction(menu, QString::fromLatin1(name), QString::fromLatin1(caption));
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

} // namespace

void frmMain::buildMenus()
{
    QMenu* file = ui::addMenu(menuBar(), "mnuFileMaintanance", "&File");
    mnuPendingRequest = entry(file, "mnuPendingRequest", "Pending Request", Qt::Key_F7);
    mnuRequestCancellation = entry(file, "mnuRequestCancellation", "Request Cancellation", Qt::Key_F8);
    mnuLock = entry(file, "mnuLock", "Lock Window", QKeySequence(Qt::CTRL | Qt::Key_L));
    mnuLock->setCheckable(true);
    mnuRequestForm = entry(file, "mnuRequestForm", "Reprint Charge Slip", QKeySequence(Qt::CTRL | Qt::Key_R));
    mnuPatientLedger = entry(file, "mnuPatientLedger", "Patient Ledger");
    mnuTat = entry(file, "mnuTat", "Build Radiology Turn Around Time");
    mnuTagRad = entry(file, "mnuTagRad", "Tag Radiologist");
    mnuCancelResult = entry(file, "mnuCancelResult", "Cancel Result");
    mnuSetup = entry(file, "mnuSetup", "Radiology Setup");
    mnuChangeDefaultDept = entry(file, "mnuChangeDefaultDept", "Change Default Department");
    mnuUser = entry(file, "mnuUser", "User Settings");
    mnuColorScheme = entry(file, "mnuColorScheme", "Color Scheme");
    mnuConsolidated = entry(file, "mnuConsolidated", "Consolidated Patient Search");
    file->addSeparator();
    mnuExit = entry(file, "mnuExit", "E&xit");

    // The older road to results: shown to a user who holds the result-entry
    // right; the verification list asks the verify right, cancel result the
    // cancel-result right and an administrator.
    mnuInquiry = ui::addMenu(menuBar(), "mnuInquiry", "Result Inquiry");
    mnuInquiryWorklist = entry(mnuInquiry, "mnuInquiryWorklist", "Older Request List");
    mnuInquiryFree = entry(mnuInquiry, "mnuInquiryFree", "Free Typing Result ");
    mnuInquiryFormatted = entry(mnuInquiry, "mnuInquiryFormatted", "Formatted Results");
    mnuInquiry->addSeparator();
    mnuInquiryVerify = entry(mnuInquiry, "mnuInquiryVerify", "Verification List");
    mnuInquiryCancel = entry(mnuInquiry, "mnuInquiryCancel", "Cancel Result Entry");
    for (QAction* a : {mnuInquiryWorklist, mnuInquiryFree, mnuInquiryFormatted, mnuInquiryVerify, mnuInquiryCancel})
        a->setEnabled(false);
    mnuInquiry->menuAction()->setVisible(false);
    connect(mnuInquiryWorklist, &QAction::changed, this,
            [this] { mnuInquiry->menuAction()->setVisible(mnuInquiryWorklist->isEnabled()); });

    QMenu* charging = ui::addMenu(menuBar(), "mnuCharging", "Req&uest");
    mnuAssessment = entry(charging, "mnuAssessment", "Assessment Entry", Qt::Key_F6);
    // The cashier's paid items, taken up into an assessment: behind the assessment right.
    mnuCashCommunication = entry(charging, "mnuCashCommunication", "Paid Cash Assessments");
    mnuOutPatient = entry(charging, "mnuOutPatient", "Out Patient Entry", Qt::Key_F5);
    mnuInPatient = entry(charging, "mnuInPatient", "In Patient Entry", Qt::Key_F4);
    mnuPharmacyRequest = entry(charging, "mnuPharmacyRequest", "Pharmacy Request", Qt::Key_F2);
    mnuCSRRequest = entry(charging, "mnuCSRRequest", "CSR Request", Qt::Key_F3);
    mnuResultEntry = entry(charging, "mnuResultEntry", "Result Entry", Qt::Key_F11);
    charging->addSeparator()->setObjectName(QStringLiteral("mnuSep01"));
    mnuCreditMemo = entry(charging, "mnuCreditMemo", "Credit Memo");

    // What the rights govern starts disabled; what nothing shows stays hidden.
    for (QAction* a : {mnuPendingRequest, mnuRequestCancellation, mnuRequestForm, mnuPatientLedger, mnuTat, mnuTagRad,
                       mnuCancelResult, mnuAssessment, mnuCashCommunication, mnuOutPatient, mnuInPatient, mnuPharmacyRequest, mnuCSRRequest,
                       mnuResultEntry, mnuSetup, mnuChangeDefaultDept, mnuUser, mnuColorScheme})
        a->setEnabled(false);
    for (QAction* a : {mnuTat, mnuSetup, mnuUser, mnuColorScheme})
        a->setVisible(false);
}

void frmMain::wireCommands()
{
    for (int i = 0; i < 4; ++i)
        connect(cmdMain[i], &QPushButton::clicked, this, [this, i] { cmdMain_Click(i); });
    for (int i = 0; i < 7; ++i)
        connect(optRevenueID[i], &QRadioButton::clicked, this, [this, i] { optRevenueID_Click(i); });

    const auto on = [this](QPushButton* b, auto handler) { connect(b, &QPushButton::clicked, this, handler); };
    const auto menu = [this](QAction* a, auto handler) { connect(a, &QAction::triggered, this, handler); };
    const auto opens = [this](const char* form, int right) {
        return [this, form, right] { open(QLatin1String(form), right); };
    };

    on(cmdRequestLab, opens("frmRequestLab", 26));
    on(btnAssessment, opens("frmAssess", 1));
    on(btnInRequest, opens("frmInPatient", 3));
    on(btnPHRequest, opens("frmPHEntry", 26));
    on(btnCSRequest, opens("frmCSEntry", 27));
    on(cmdCharge, [this] { cmdCharge_Click(); });
    on(cmdCash, opens("frmCashList", 2));
    on(btnBorrow, [this] {
        if (holds(7, QStringLiteral("frmBorrow")))
            OpenFilmBorrowing();
    });
    on(btnBorrowedFilmsStatus, opens("frmBorrowedFilmStatus", 7));
    on(btnExam, opens("frmExamBuild", 12));
    on(btnInterpretation, opens("frmInterpretBuild", 13));
    on(btnDefault, opens("frmDefaultRadio", 14));
    // The setup screen asks for the administrator itself, on every road.
    on(btnSettings, opens("frmSetup", 0));
    on(btnTargets, [this] {
        if (holds(33))
            users::showTurnaroundBuilder(this);
    });
    on(btnFormats, opens("frmBuildFormFormats", 0));
    on(btnFilms, opens("frmBuildFilms", 11));
    on(cmdUserlogs, [this] {
        if (holds(24))
            users::showUserLogs(this);
    });
    on(cmdAppointment, opens("frmScheduling", 32));
    on(cmdReceivableEntry, [this] { cmdReceivableEntry_Click(); });
    on(cmdUserRights, [this] { users::showUserRights(this); });
    on(cmdCensus, opens("frmCensus", 23));
    on(cmdFileNumbers, opens("frmFileNumbers", 22));
    on(cmdLedger, opens("frmLedger", 21));
    on(cmdSlip, opens("frmVerifySlip", 20));
    on(cmdDuplicate, opens("frmReprint", 19));
    on(cmdWalkInUpdate, opens("frmWalkInUpdate", 18));
    on(btnCancellation, [this] { btnCancellation_Click(); });
    on(btnAssessmentStatus, opens("frmAssessStatus", 29));
    on(btnRequestStatus, opens("frmRequestStatus", 30));
    on(btnAdjust, [this] {
        if (!holds(16))
            return;
        FilmAdjustOrWaste = 1;
        AdjustFilms();
    });
    on(btnWaste, [this] {
        if (!holds(17))
            return;
        FilmAdjustOrWaste = 2;
        AdjustFilms();
    });
    on(cmdPrepaid, [this] { openConfirmed(QStringLiteral("frmRequestFormPackage")); });
    on(btnRequestStat, opens("frmRequestStatus", 30));
    on(cmdPendingReq, [this] { cmdPendingReq_Click(); });
    on(lblRequest, opens("frmRequestPrinting", 37));
    on(cmdAppoint, [this] { cmdAppoint_Click(); });
    on(cmdScheduledRequests, opens("frmScheduling", 32));
    on(cmdPackage, [this] { openConfirmed(QStringLiteral("frmPrepaidRequest")); });
    on(cmdDischargeNotice, [this] { OpenDischargeNotice(); });
    on(cmdLock, [this] { LockWindow(); });
    on(cmdLogOff, [this] { Logout(false); });
    on(cmdExit, [this] { close(); });
    on(Command1, opens("frmAdmittedER", 0));
    on(Command2, opens("frmExamBuild", 0));
    on(Command3, opens("frmBuildFormFormats", 0));
    on(cmdSchedules, opens("frmScheduling", 32));

    menu(mnuPendingRequest, [this] { cmdPendingReq_Click(); });
    menu(mnuRequestCancellation, [this] { btnCancellation_Click(); });
    menu(mnuLock, [this] { mnuLock_Click(); });
    menu(mnuRequestForm, opens("frmReprint", 19));
    menu(mnuPatientLedger, opens("frmLedger", 21));
    menu(mnuTat, [this] {
        if (holds(33))
            users::showTurnaroundBuilder(this);
    });
    menu(mnuTagRad, opens("frmRadiologist", 34));
    menu(mnuCancelResult, [this] { cancelResult(); });
    menu(mnuSetup, opens("frmSetup", 0));
    menu(mnuUser, opens("frmUserRights", 0));
    menu(mnuColorScheme, opens("frmColorScheme", 0));
    menu(mnuConsolidated, [this] { openConfirmed(QStringLiteral("frmAdmittedER")); });
    menu(mnuExit, [this] { close(); });
    menu(mnuInquiryWorklist, [this] {
        if (holds(4))
            ShowOlderWorklist();
    });
    menu(mnuInquiryFree, [this] {
        if (holds(4))
            OpenRetrievalByResultCode();
    });
    menu(mnuInquiryFormatted, [this] {
        if (holds(4))
            OpenFormattedResult();
    });
    menu(mnuInquiryVerify, opens("frmVerificationList", 6));
    menu(mnuInquiryCancel, [this] { openConfirmed(QStringLiteral("frmCancelResult"), 35, true); });
    menu(mnuAssessment, opens("frmAssess", 1));
    menu(mnuCashCommunication, opens("frmCashCommunication", 1));
    menu(mnuOutPatient, [this] { cmdCharge_Click(); });
    menu(mnuInPatient, opens("frmInPatient", 3));
    menu(mnuPharmacyRequest, opens("frmPHEntry", 26));
    menu(mnuCSRRequest, opens("frmCSEntry", 27));
    menu(mnuResultEntry, [this] {
        if (holds(4, QStringLiteral("frmStatusPatientList_New")))
            cmdMain_Click(0);
    });
    // The credit memo asks for the administrator itself.
    menu(mnuCreditMemo, opens("frmCreditMemo", 0));
}

void frmMain::InitMainPanels()
{
    hoveredButton_ = -1;
    pnlPanels->setCurrentWidget(Picture3);
}

bool frmMain::holds(int right, const QString& screen)
{
    if (right == 0)
        return true;
    if (ModFunc::HoldsRight(right))
        return true;
    // Nothing typed waits on the main window.
    ModFunc::SayNoRightToOpen(screen.isEmpty() ? QString() : ui::screenTitle(screen));
    return false;
}

void frmMain::openConfirmed(const QString& form, int right, bool handsApprover)
{
    if (!holds(right, form) || !ModFunc::AskAdministratorPassword(this))
        return;
    QVariantMap handOver;
    if (handsApprover)
        handOver.insert(QStringLiteral("ApproverCode"), session().gApproverCode);
    open(form, right, handOver);
    // The screen has closed (it is modal): the approval served it alone.
    ModFunc::ForgetApproval(this);
}

void frmMain::open(const QString& form, int right, const QVariantMap& handOver)
{
    if (!holds(right, form))
        return;
    ui::ScreenCall call;
    call.owner = this;
    call.handOver = handOver;
    ui::openScreen(form, call);
}

void frmMain::showPanel(QWidget* panel)
{
    pnlPanels->setCurrentWidget(panel ? panel : Picture3);
    // The Maintenance panel needs the room of the section buttons.
    fraRevenueID->setVisible(panel != pctMaintenance);
}

void frmMain::cmdMain_Click(int index)
{
    showPanel(nullptr);
    switch (index) {
    case 0: {
        if (!holds(4, QStringLiteral("frmStatusPatientList_New")))
            return;
        // Modeless, owned by the main window: it goes with the main window
        // (the lock hides it, it is never left behind the main window).
        ui::ScreenCall call;
        call.owner = this;
        ui::openScreen(QStringLiteral("frmStatusPatientList_New"), call);
        break;
    }
    case 1:
        showPanel(pctRequest);
        break;
    case 2:
        showPanel(pctMaintenance);
        break;
    case 3: {
        ui::ScreenCall call;
        call.owner = this;
        ui::openScreen(QStringLiteral("frmReportBrowser"), call);
        break;
    }
    default:
        break;
    }
}

void frmMain::cmdMain_MouseMove(int index)
{
    if (index == hoveredButton_)
        return;
    hoveredButton_ = index;
    if (index == 1)
        showPanel(pctRequest);
    else if (index == 2)
        showPanel(pctMaintenance);
    else
        showPanel(nullptr);
    // A holder of right 4 gets Results on every change of the hovered button,
    // where the workstation allows result entry.
    if (ModFunc::HoldsRight(4))
        cmdMain[0]->setEnabled(true);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        noteInput();
        break;
    default:
        break;
    }
    if (event->type() == QEvent::KeyPress && lockKeyOfAnotherWindow(watched, static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::Enter) {
        for (int i = 0; i < 4; ++i)
            if (watched == cmdMain[i] && cmdMain[i]->isEnabled())
                cmdMain_MouseMove(i);
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == lblHoliday)
        lblHoliday_DblClick();
    if (event->type() == QEvent::MouseButtonRelease && watched == lblUser)
        cancelResult();
    // The form or message that held back the telling of saves' outcomes
    // closed: told now, or after the next one still open.
    if (event->type() == QEvent::Hide && tellAfter_ && watched == tellAfter_.data()) {
        tellAfter_->removeEventFilter(this);
        tellAfter_ = nullptr;
        QTimer::singleShot(0, this, &frmMain::tellSettledSaves);
    }
    return QMainWindow::eventFilter(watched, event);
}

// Ctrl+L is the lock's menu shortcut, which an entry form shown modally shuts
// out of the shortcut map with the rest of the main window. It reaches a form
// as a key press only when no shortcut of that form took it first (the form's
// own Ctrl+L keeps its command): then it locks, as the menu does.
bool frmMain::lockKeyOfAnotherWindow(QObject* watched, const QKeyEvent* key)
{
    if (key->key() != Qt::Key_L || (key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (locked_ || !widget || widget->window() == this || !mnuLock->isEnabled())
        return false;
    LockWindow();
    return true;
}

void frmMain::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        close();
        return;
    }
    if (key == Qt::Key_F12 || key == Qt::Key_F2 || key == Qt::Key_F3 || key == Qt::Key_F5)
        ui::MsgBox(QStringLiteral("Hello"));
    if (key == Qt::Key_L && (event->modifiers() & Qt::ControlModifier) && (event->modifiers() & Qt::ShiftModifier)) {
        LockWindow();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frmMain::cmdReceivableEntry_Click()
{
    if (!holds(28, QStringLiteral("frmReceivableSearch")))
        return;
    auto& user = *session().gCurrentUser;
    bool allowed = false;
    try {
        // The receivable clerk's S first: the administrator's A is read only
        // where S is not held.
        allowed = user.HAVE_RIGHTS(QStringLiteral("S")) || user.HAVE_RIGHTS(QStringLiteral("A"));
    } catch (const db::DbError& e) {
        ui::ui().showError(QStringLiteral("Your right letters could not be read, so nothing was opened."), e);
        return;
    }
    if (allowed)
        open(QStringLiteral("frmReceivableSearch"));
    else
        // The letter is the account's own, which no rights row holds: the
        // refusal says which and who gives it.
        ui::MsgBox(QStringLiteral("Unauthorized Access.\n\nReceivable entry needs, besides the right \"Receivable "
                                  "Entry\" (28), the right letter S of your account (or the administrator's A). "
                                  "The department's administrator gives it with the set-up tool "
                                  "(talvir-server-setup --set-letters)."));
}

void frmMain::cancelResult()
{
    // Deleting a result needs its right and an administrator's confirmation,
    // whichever door opens it; the administrator is kept with the deletion.
    openConfirmed(QStringLiteral("frmRequestNumEntry"), 35, true);
}

void frmMain::cmdAppoint_Click()
{
    session().gAppointmentMode = QStringLiteral("SHOW");
    open(QStringLiteral("frmEditAppointment"), 0,
         {{QStringLiteral("Command1.enabled"), false},
          {QStringLiteral("cmdEdit.visible"), false},
          {QStringLiteral("cmdPresent.visible"), true}});
}

void frmMain::OpenEditAppointments()
{
    session().gAppointmentMode = QStringLiteral("EDIT");
    open(QStringLiteral("frmEditAppointment"));
}

void frmMain::lblHoliday_DblClick()
{
    auto& s = session();
    if (ui::MsgBox(QStringLiteral("Do you want to disable Holiday Mark-up?"), ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("Message"), ui::Answer::No) != ui::Answer::Yes)
        return;
    // Pricing without the mark-up is the administrator's decision, whether
    // or not the section asks for an approver on its saves.
    if (!ModFunc::AskAdministratorPassword(this))
        return;
    // The approval allowed this alone.
    ModFunc::ForgetApproval(this);
    s.gHolidayToday = false;
    lblHoliday->setVisible(false);
    tmrHolidayNotice->stop();
    gFunction().Update_LogFile(s.gUserCode, QStringLiteral("Disable Holiday Mark-up; "));
}

void frmMain::btnCancellation_Click()
{
    if (!holds(15, QStringLiteral("frmCancellation")))
        return;
    const QString request = pickRequestForCancellation(this);
    if (!request.isEmpty())
        open(QStringLiteral("frmCancellation"), 0, {{QStringLiteral("RequestNum"), request}});
}

void frmMain::cmdPendingReq_Click()
{
    // Every road to the ward queue (the button, the menu, a double-click on
    // the character that announces the requests) needs the right.
    if (!holds(25, QStringLiteral("frmNursingRequest")))
        return;
    if (BonziCharacter)
        BonziCharacter->Stop();
    open(QStringLiteral("frmNursingRequest"));
}

} // namespace talvir
