/*
 * Creates the main window's controls, gives them their starting state and arranges them.
 * buildLayout calls one builder per area; each fills the member pointers for its controls and
 * returns the outer widget for buildLayout to place. Menus, tab order, timers and command wiring
 * follow once those pointers are set. Many buttons start disabled and the notice buttons start
 * hidden, so they stay out of reach until other code of the window opens them.
 */
#include "shell/frmmain.h"
#include "common/sections.h"
#include "platform/ui/forms.h"
#include "suite/agent.h"
#include "platform/db/pagecheck.h"
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

// The window and its controls. Every control carries its original name; the
// layout is our own: the section buttons on the left, the Request and
// Maintenance panels (or the department's name) beside them, the main,
// notice and session buttons in the lower bar and the user, date and holiday
// notice along the bottom.

namespace talvir {

namespace {

// Disabled is the starting state, so a button that is to be open from the beginning has to be
// enabled by its builder, as btnSettings, btnFormats and cmdUserRights are.
QPushButton* panelButton(QWidget* parent, const char* name, const char* caption)
{
    auto* b = ui::make<QPushButton>(parent, QString::fromLatin1(name), QString::fromLatin1(caption));
    b->setMinimumHeight(34);
    b->setEnabled(false); // governed by a right, or by a section being chosen
    return b;
}

// A band that titles a group of a panel; the colour scheme paints it.
QLabel* band(QWidget* parent, const char* name, const char* text)
{
    auto* l = ui::make<QLabel>(parent, QString::fromLatin1(name), QString::fromLatin1(text));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    // A label leaves its background unpainted by default; without this, a background colour set
    // through the palette would not show.
    l->setAutoFillBackground(true);
    l->setContentsMargins(6, 3, 6, 3);
    return l;
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent), Agent1(std::make_unique<suite::AgentControl>())
{
    setObjectName(QStringLiteral("frmMain"));
    // The controls come first, because the focus signal and the application-wide filter below can
    // call into this window as soon as they are connected.
    buildLayout();
    ui::registerForm(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &frmMain::onFocusWindowChanged);
    connect(Agent1.get(), &suite::AgentControl::DblClick, this, &frmMain::Agent1_DblClick);
    qApp->installEventFilter(this); // the idle measure sees every key and pointer input
}

frmMain::~frmMain()
{
    // Taken off before the members are destroyed, so that events of other objects no longer reach
    // a window that is being torn down.
    qApp->removeEventFilter(this);
}

QWidget* frmMain::buildSectionFrame()
{
    fraRevenueID = ui::make<QGroupBox>(this, "fraRevenueID", "Default Revenue Code");
    auto* grid = new QGridLayout(fraRevenueID);
    grid->setHorizontalSpacing(10);
    // Badges have their own numbering, eight of them for seven buttons, and kBadgeOfButton pairs
    // the two below. They are therefore all made first, and a badge that no button claims gets no
    // place in the grid.
    for (int badge = 0; badge < 8; ++badge) {
        shpCount[badge] = ui::make<QFrame>(fraRevenueID, ui::indexed("shpCount", badge));
        shpCount[badge]->setStyleSheet(QStringLiteral("QFrame { background: #c62828; border-radius: 9px; }"));
        shpCount[badge]->setFixedHeight(20);
        shpCount[badge]->setMinimumWidth(30);
        lblCount[badge] = ui::make<QLabel>(shpCount[badge], ui::indexed("lblCount", badge));
        lblCount[badge]->setAlignment(Qt::AlignCenter);
        // QLabel derives from QFrame, so the frame's red rule applies to this label as well. The
        // transparent background keeps a second red box from being drawn inside the first.
        lblCount[badge]->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; background: "
                                                      "transparent; }"));
        auto* inner = new QHBoxLayout(shpCount[badge]);
        inner->setContentsMargins(6, 0, 6, 0);
        inner->addWidget(lblCount[badge]);
        shpCount[badge]->setVisible(false);
    }
    for (int i = 0; i < 7; ++i) {
        const SectionInfo& sec = sections()[i];
        optRevenueID[i] =
            ui::make<QRadioButton>(fraRevenueID, ui::indexed("optRevenueID", i), QString::fromLatin1(sec.caption));
        optRevenueID[i]->setEnabled(false);
        const int badge = kBadgeOfButton[i];
        // Each count names its section, so that a screen reader tells them apart.
        lblCount[badge]->setAccessibleName(QStringLiteral("%1 waiting").arg(QLatin1String(sec.caption)));
        shpCount[badge]->setToolTip(QStringLiteral("Ward requests waiting for %1").arg(QLatin1String(sec.caption)));
        optRevenueID[i]->setMinimumHeight(30);
        // The badge keeps its room while hidden, so that the list never jumps.
        QSizePolicy keep = shpCount[badge]->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        shpCount[badge]->setSizePolicy(keep);
        grid->addWidget(optRevenueID[i], i, 0);
        grid->addWidget(shpCount[badge], i, 1, Qt::AlignRight);
    }
    grid->setColumnStretch(0, 1);
    lblDefault = ui::make<QLabel>(fraRevenueID, "lblDefault", "No Default Revenue Code");
    lblDefault->setStyleSheet(QStringLiteral("QLabel { color: palette(mid); }"));
    lblDefault->setWordWrap(true);
    // The seven buttons take rows 0 to 6, so this text gets row 7 across both columns. The minimum
    // height holds the row open even when the text is short.
    grid->addWidget(lblDefault, 7, 0, 1, 2);
    grid->setRowMinimumHeight(7, 36);
    fraRevenueID->setMinimumWidth(230);
    // Maximum keeps the box from growing beyond its size hint, which leaves spare height to the
    // stretch beneath it in the left column.
    fraRevenueID->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return fraRevenueID;
}

QWidget* frmMain::buildRequestPanel()
{
    pctRequest = ui::make<QWidget>(this, "pctRequest");
    pctRequest->setAutoFillBackground(true);
    auto* layout = new QGridLayout(pctRequest);

    auto* entries = ui::make<QGroupBox>(pctRequest, "fraRequestEntry", "Request Entry");
    auto* e = new QVBoxLayout(entries);
    // Shown, behind the right of the ward's orders, so that laboratory
    // requests can be filed.
    cmdRequestLab = panelButton(entries, "cmdRequestLab", "Laboratory Request");
    cmdRequestLab->setEnabled(false);
    btnAssessment = panelButton(entries, "btnAssessment", "Assessment (F6)");
    btnInRequest = panelButton(entries, "btnInRequest", "In-Patient Request (F4)");
    btnPHRequest = panelButton(entries, "btnPHRequest", "&Pharmacy Request (F2)");
    btnCSRequest = panelButton(entries, "btnCSRequest", "CSR Request (F3)");
    for (QWidget* w : {static_cast<QWidget*>(cmdRequestLab), static_cast<QWidget*>(btnAssessment),
                       static_cast<QWidget*>(btnInRequest), static_cast<QWidget*>(btnPHRequest),
                       static_cast<QWidget*>(btnCSRequest)})
        e->addWidget(w);
    e->addStretch();

    fraOutPatientRequest = ui::make<QGroupBox>(pctRequest, "fraOutPatientRequest", "Out-Patient Request Entry");
    // In Qt a child cannot be used while its parent is disabled, so Charge needs both this group
    // and cmdCharge itself enabled.
    fraOutPatientRequest->setEnabled(false);
    auto* o = new QVBoxLayout(fraOutPatientRequest);
    cmdCharge = panelButton(fraOutPatientRequest, "cmdCharge", "Charge");
    cmdCash = panelButton(fraOutPatientRequest, "cmdCash", "Cash");
    // A hidden widget takes no room in a layout, so Charge stands alone, yet Cash already has its
    // place should it be shown.
    cmdCash->setVisible(false);
    o->addWidget(cmdCharge);
    o->addWidget(cmdCash);
    o->addStretch();

    Frame3 = ui::make<QGroupBox>(pctRequest, "Frame3", "Films");
    auto* f = new QHBoxLayout(Frame3);
    btnBorrow = panelButton(Frame3, "btnBorrow", "&Borrow/Return");
    btnBorrowedFilmsStatus = panelButton(Frame3, "btnBorrowedFilmsStatus", "&Status");
    f->addWidget(btnBorrow);
    f->addWidget(btnBorrowedFilmsStatus);

    layout->addWidget(band(pctRequest, "Shape1", "Request"), 0, 0, 1, 2);
    // The entry group spans rows 1 and 2, so that it stands beside both the out-patient group and
    // the films group.
    layout->addWidget(entries, 1, 0, 2, 1);
    layout->addWidget(fraOutPatientRequest, 1, 1);
    layout->addWidget(Frame3, 2, 1);
    // Row 3 holds nothing and takes the spare height, which keeps the groups at the top.
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    return pctRequest;
}

QWidget* frmMain::buildMaintenancePanel()
{
    pctMaintenance = ui::make<QWidget>(this, "pctMaintenance");
    pctMaintenance->setAutoFillBackground(true);
    auto* layout = new QGridLayout(pctMaintenance);

    pctBuildFile = ui::make<QGroupBox>(pctMaintenance, "pctBuildFile", "Build File");
    // While this group is disabled, so is everything in it, including Settings and Result Formats,
    // which are enabled below. Enabling the group opens those two at once; the other buttons also
    // need enabling one by one.
    pctBuildFile->setEnabled(false);
    pctBuildFile->setAutoFillBackground(true);
    auto* b = new QVBoxLayout(pctBuildFile);
    btnExam = panelButton(pctBuildFile, "btnExam", "Examination");
    btnInterpretation = panelButton(pctBuildFile, "btnInterpretation", "Interpretation");
    btnDefault = panelButton(pctBuildFile, "btnDefault", "Default Radiologist");
    btnSettings = panelButton(pctBuildFile, "btnSettings", "Settings");
    btnSettings->setEnabled(true); // the administrator's password guards it
    btnTargets = panelButton(pctBuildFile, "btnTargets", "Turnaround Targets");
    btnFilms = panelButton(pctBuildFile, "btnFilms", "Films");
    btnFormats = panelButton(pctBuildFile, "btnFormats", "Result Formats");
    btnFilms->setVisible(false);
    btnFormats->setVisible(false);
    btnFormats->setEnabled(true);
    for (QWidget* w :
         {static_cast<QWidget*>(btnExam), static_cast<QWidget*>(btnInterpretation), static_cast<QWidget*>(btnDefault),
          static_cast<QWidget*>(btnSettings), static_cast<QWidget*>(btnTargets), static_cast<QWidget*>(btnFilms),
          static_cast<QWidget*>(btnFormats)})
        b->addWidget(w);
    b->addStretch();

    pctOtherOptions = ui::make<QGroupBox>(pctMaintenance, "pctOtherOptions", "Other Options");
    pctOtherOptions->setAutoFillBackground(true);
    auto* other = new QGridLayout(pctOtherOptions);
    cmdUserlogs = panelButton(pctOtherOptions, "cmdUserlogs", "User Log");
    cmdAppointment = panelButton(pctOtherOptions, "cmdAppointment", "Appointments");
    cmdAppointment->setVisible(false);
    cmdReceivableEntry = panelButton(pctOtherOptions, "cmdReceivableEntry", "&Receivable Entry");
    cmdUserRights = panelButton(pctOtherOptions, "cmdUserRights", "&User Rights");
    cmdUserRights->setEnabled(true); // the component's own checks guard it
    cmdCensus = panelButton(pctOtherOptions, "cmdCensus", "&Inpatient Census");
    cmdFileNumbers = panelButton(pctOtherOptions, "cmdFileNumbers", "&File Numbers Inquiry");
    cmdLedger = panelButton(pctOtherOptions, "cmdLedger", "Patient's &Ledger");
    cmdSlip = panelButton(pctOtherOptions, "cmdSlip", "Slip &Verification");
    cmdDuplicate = panelButton(pctOtherOptions, "cmdDuplicate", "Charge Slip &Duplicate");
    cmdWalkInUpdate = panelButton(pctOtherOptions, "cmdWalkInUpdate", "&Walk-in Master File");
    const QList<QPushButton*> others = {cmdUserlogs, cmdReceivableEntry, cmdUserRights,
                                        cmdCensus,   cmdFileNumbers,     cmdLedger,
                                        cmdSlip,     cmdDuplicate,       cmdWalkInUpdate};
    // Fills two columns row by row: index 5, the ledger, lands in row 2, column 1, and index 8,
    // the last, in row 4, column 0.
    for (int i = 0; i < others.size(); ++i)
        other->addWidget(others[i], i / 2, i % 2);
    // Kept out of the list because it starts hidden and would leave a gap in the pairs. Row 5,
    // column 0 is where an eleventh entry of the list would fall, so this button has to move if
    // the list grows that far.
    other->addWidget(cmdAppointment, 5, 0);
    other->setRowStretch(6, 1);

    Frame2 = ui::make<QGroupBox>(pctMaintenance, "Frame2", "Requests");
    Frame2->setAutoFillBackground(true);
    auto* r = new QVBoxLayout(Frame2);
    btnCancellation = panelButton(Frame2, "btnCancellation", "Request Cancellation");
    btnAssessmentStatus = panelButton(Frame2, "btnAssessmentStatus", "Assessment Status");
    btnRequestStatus = panelButton(Frame2, "btnRequestStatus", "Request Status");
    btnAdjust = panelButton(Frame2, "btnAdjust", "Film Adjustment");
    btnWaste = panelButton(Frame2, "btnWaste", "Film Inventory");
    btnAdjust->setVisible(false);
    btnWaste->setVisible(false);
    for (QWidget* w :
         {static_cast<QWidget*>(btnCancellation), static_cast<QWidget*>(btnAssessmentStatus),
          static_cast<QWidget*>(btnRequestStatus), static_cast<QWidget*>(btnAdjust), static_cast<QWidget*>(btnWaste)})
        r->addWidget(w);
    r->addStretch();

    layout->addWidget(band(pctMaintenance, "Shape5", "Maintenance"), 0, 0, 1, 3);
    layout->addWidget(pctBuildFile, 1, 0);
    layout->addWidget(pctOtherOptions, 1, 1);
    layout->addWidget(Frame2, 1, 2);
    layout->setRowStretch(2, 1);
    // The middle group holds two columns of buttons and so gets twice the stretch of its
    // neighbours.
    layout->setColumnStretch(1, 2);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(2, 1);
    return pctMaintenance;
}

QWidget* frmMain::buildLowerBar()
{
    Frame1 = ui::make<QWidget>(this, "Frame1");
    Frame1->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(Frame1);

    auto* mainRow = new QHBoxLayout;
    // The position here is the index into cmdMain: 0 Results, 1 Request, 2 Maintenance, 3 Reports.
    // Changing the order changes what each index means to code that uses it.
    const char* captions[4] = {"&Results", "Re&quest", "&Maintenance", "Re&ports"};
    for (int i = 0; i < 4; ++i) {
        cmdMain[i] = ui::make<QPushButton>(Frame1, ui::indexed("cmdMain", i), QString::fromLatin1(captions[i]));
        cmdMain[i]->setMinimumSize(150, 44);
        QFont f = cmdMain[i]->font();
        f.setBold(true);
        cmdMain[i]->setFont(f);
        // The constructor later installs the same window as a filter on the whole application. An
        // event of these buttons that the application-wide pass lets through therefore reaches
        // eventFilter a second time.
        cmdMain[i]->installEventFilter(this);
        mainRow->addWidget(cmdMain[i]);
    }
    btnRequestStat = ui::make<QPushButton>(Frame1, "btnRequestStat", "Request Status");
    btnRequestStat->setMinimumSize(120, 44);
    btnRequestStat->setEnabled(false); // right 30
    mainRow->addWidget(btnRequestStat);
    mainRow->addStretch();
    cmdLock = ui::make<QPushButton>(Frame1, "cmdLock", "Lock (Ctrl+L)");
    cmdLogOff = ui::make<QPushButton>(Frame1, "cmdLogOff", "Log &Off");
    cmdExit = ui::make<QPushButton>(Frame1, "cmdExit", "E&xit Application");
    for (QPushButton* b : {cmdLock, cmdLogOff, cmdExit}) {
        b->setMinimumHeight(44);
        mainRow->addWidget(b);
    }

    // Notice buttons: shown by the polls while something waits. Their row
    // keeps its room while none shows, so a notice appearing never moves the
    // buttons above it from under the pointer.
    auto* noticeRow = new QWidget(Frame1);
    auto* notices = new QHBoxLayout(noticeRow);
    notices->setContentsMargins(0, 0, 0, 0);
    cmdPendingReq = ui::make<QPushButton>(Frame1, "cmdPendingReq", "Nurse Requests");
    cmdPrepaid = ui::make<QPushButton>(Frame1, "cmdPrepaid", "Prepaid Requests");
    cmdPackage = ui::make<QPushButton>(Frame1, "cmdPackage", "Package Requests");
    cmdScheduledRequests = ui::make<QPushButton>(Frame1, "cmdScheduledRequests", "Scheduled Exams");
    cmdAppoint = ui::make<QPushButton>(Frame1, "cmdAppoint", "Appointments");
    lblRequest = ui::make<QPushButton>(Frame1, "lblRequest", "Print Requests");
    // The discharge notices have a button of their own beside the assistant
    // character, which a clerk may have switched off.
    cmdDischargeNotice = ui::make<QPushButton>(Frame1, "cmdDischargeNotice", "Discharge Notices");
    cmdDischargeNotice->setToolTip(QStringLiteral("Discharge Notices"));
    cmdPendingReq->setToolTip(QStringLiteral("View Pending Request"));
    cmdScheduledRequests->setToolTip(QStringLiteral("View Pending Request"));
    cmdPrepaid->setToolTip(QStringLiteral("Prepaid Requests"));
    cmdPackage->setToolTip(QStringLiteral("Package Requests"));
    lblRequest->setToolTip(QStringLiteral("Print"));
    for (QPushButton* b :
         {cmdPendingReq, cmdPrepaid, cmdPackage, cmdScheduledRequests, cmdAppoint, lblRequest, cmdDischargeNotice}) {
        b->setMinimumHeight(30);
        QFont bold = b->font();
        bold.setBold(true);
        b->setFont(bold);
        b->setAutoFillBackground(true);
        QPalette p = b->palette();
        p.setColor(QPalette::Button, QColor(0xEE, 0xEE, 0xEE));
        b->setPalette(p);
        // The buttons were made as children of Frame1; adding them to this layout makes noticeRow
        // their parent.
        notices->addWidget(b);
        b->setVisible(false);
    }
    // Governed by rights: Nurse Requests (25), Print Requests (37).
    cmdPendingReq->setEnabled(false);
    lblRequest->setEnabled(false);
    notices->addStretch();
    // Hidden buttons count for nothing in a layout, so the row's height is worked out here and
    // fixed. It is measured after the bold font is set, because the size hint depends on the font:
    // a hint of 34 gives 34, a hint of 26 gives the minimum of 30.
    int noticeHeight = 0;
    for (QPushButton* b :
         {cmdPendingReq, cmdPrepaid, cmdPackage, cmdScheduledRequests, cmdAppoint, lblRequest, cmdDischargeNotice})
        noticeHeight = std::max({noticeHeight, b->minimumHeight(), b->sizeHint().height()});
    noticeRow->setMinimumHeight(noticeHeight);

    outer->addLayout(mainRow);
    outer->addWidget(noticeRow);
    return Frame1;
}

QWidget* frmMain::buildStatusFrame()
{
    fraBottom = ui::make<QFrame>(this, "fraBottom");
    auto* row = new QHBoxLayout(fraBottom);
    row->setContentsMargins(4, 2, 4, 2);
    lblUser = ui::make<QLabel>(fraBottom, "lblUser", " User : ");
    lblCaption = ui::make<QLabel>(fraBottom, "lblCaption");
    lblDate = ui::make<QLabel>(fraBottom, "lblDate");
    for (QLabel* l : {lblUser, lblCaption, lblDate}) {
        l->setAutoFillBackground(true);
        l->setContentsMargins(6, 2, 6, 2);
    }
    // The caption takes the spare width, which pushes the holiday notice and the date to the right
    // edge.
    lblCaption->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    lblHoliday = ui::make<QLabel>(fraBottom, "lblHoliday", "Holiday Mark-up Enabled");
    lblHoliday->setAlignment(Qt::AlignCenter);
    lblHoliday->setAutoFillBackground(true);
    lblHoliday->setContentsMargins(10, 2, 10, 2);
    lblHoliday->setToolTip(QStringLiteral("Double-click to switch the holiday mark-up off"));
    QFont hf = lblHoliday->font();
    hf.setBold(true);
    // Scales from the font in use, so 10 points become 11.5. This relies on a font sized in
    // points, since pointSizeF returns -1 for one sized in pixels.
    hf.setPointSizeF(hf.pointSizeF() * 1.15);
    lblHoliday->setFont(hf);
    QPalette hp = lblHoliday->palette();
    hp.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    hp.setColor(QPalette::WindowText, Qt::white);
    lblHoliday->setPalette(hp);
    lblHoliday->setVisible(false);
    // Labels have no signals for clicks or double-clicks, so mouse input on this one and on
    // lblUser reaches the window through the filter.
    lblHoliday->installEventFilter(this);
    lblUser->installEventFilter(this);
    // The saying and verse are read at start-up and kept out of sight.
    lblSay = ui::make<QLabel>(fraBottom, "lblSay", "Saying");
    lblverse = ui::make<QLabel>(fraBottom, "lblverse", "Saying");
    // Neither label is added to the row below, so making one visible would also mean giving it a
    // place in the layout.
    lblSay->setVisible(false);
    lblverse->setVisible(false);
    row->addWidget(lblUser);
    row->addWidget(lblCaption, 1);
    row->addWidget(lblHoliday);
    row->addWidget(lblDate);
    return fraBottom;
}

void frmMain::buildLayout()
{
    auto* central = ui::make<QWidget>(this, "pnlMain");
    setCentralWidget(central);

    // What the window shows while no panel is open: the department.
    Picture3 = ui::make<QWidget>(this, "Picture3");
    auto* pic = new QVBoxLayout(Picture3);
    lblHospital = ui::make<QLabel>(Picture3, "lblHospital");
    QFont hf = lblHospital->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.6);
    hf.setBold(true);
    lblHospital->setFont(hf);
    lblAddress = ui::make<QLabel>(Picture3, "lblAddress");
    lblHint = ui::make<QLabel>(Picture3, "lblHint", "Pick your section on the left to begin.");
    imgPhoto = ui::make<QLabel>(Picture3, "imgPhoto");
    for (QLabel* l : {lblHospital, lblAddress, lblHint, imgPhoto}) {
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
    }
    // Equal stretches above and below keep the department's name in the middle of the free height.
    pic->addStretch();
    pic->addWidget(lblHospital);
    pic->addWidget(lblAddress);
    pic->addSpacing(12);
    pic->addWidget(lblHint);
    pic->addWidget(imgPhoto);
    pic->addStretch();
    Picture3->setVisible(false);

    pnlPanels = ui::make<QStackedWidget>(central, "pnlPanels");
    // The order of adding sets the page index: 0 the department, 1 Request, 2 Maintenance. A
    // stacked widget makes its first page the current one, so the department page comes up first,
    // although it was hidden above.
    pnlPanels->addWidget(Picture3);
    pnlPanels->addWidget(buildRequestPanel());
    pnlPanels->addWidget(buildMaintenancePanel());

    // Result entry's picture, switched by right 4; it has no picture of its own here.
    Image1 = ui::make<QLabel>(central, "Image1");
    Image1->setVisible(false);
    Image1->setEnabled(false);

    // Buttons no control shows.
    Picture1 = ui::make<QWidget>(central, "Picture1");
    // Hiding the parent hides the four buttons in it, so none needs a setting of its own.
    Picture1->setVisible(false);
    Command1 = ui::make<QPushButton>(Picture1, "Command1", "Admitted ER");
    Command2 = ui::make<QPushButton>(Picture1, "Command2", "Examination");
    Command3 = ui::make<QPushButton>(Picture1, "Command3", "Form Formats");
    cmdSchedules = ui::make<QPushButton>(Picture1, "cmdSchedules", "Schedules");

    auto* left = new QVBoxLayout;
    left->addWidget(buildSectionFrame());
    left->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    // The panels get all the extra width; the section list keeps to the width it needs.
    body->addWidget(pnlPanels, 1);

    auto* layout = new QVBoxLayout(central);
    // Until this call, left and body belong to no widget. Joining them to the layout of pnlMain is
    // what moves the section frame under it from the window it was created on.
    layout->addLayout(body, 1);
    layout->addWidget(buildLowerBar());
    layout->addWidget(buildStatusFrame());

    buildMenus();

    // Tab follows this list from the sections through the panels to the lower bar. Disabled and
    // hidden controls are skipped by Qt, so they can be listed here whatever their state. A new
    // control has to be entered here to get its place in the chain.
    QList<QWidget*> order;
    for (auto* b : optRevenueID)
        order << b;
    order << cmdMain[0] << cmdMain[1] << cmdMain[2] << cmdMain[3] << btnRequestStat;
    order << btnAssessment << btnInRequest << btnPHRequest << btnCSRequest << cmdCharge << btnBorrow
          << btnBorrowedFilmsStatus;
    order << btnExam << btnInterpretation << btnDefault << btnSettings << cmdUserlogs << cmdReceivableEntry
          << cmdUserRights << cmdCensus << cmdFileNumbers << cmdLedger << cmdSlip << cmdDuplicate << cmdWalkInUpdate
          << btnCancellation << btnAssessmentStatus << btnRequestStatus;
    order << cmdPendingReq << cmdPrepaid << cmdPackage << cmdScheduledRequests << cmdAppoint << lblRequest
          << cmdDischargeNotice << cmdLock
          << cmdLogOff << cmdExit;
    // setTabOrder places its second widget after its first, so the pairs must run from front to
    // back: first a and b, then b and c. The list has one pair fewer than it has widgets, hence
    // the i + 1 in the condition.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    // The timers and the command wiring come after every control has been made, so what they start
    // or connect finds the member pointers filled.
    createIdleTimer();
    createPollingTimers();
    wireCommands();
    resize(1000, 640);
    setMinimumSize(860, 560);
}

} // namespace talvir
