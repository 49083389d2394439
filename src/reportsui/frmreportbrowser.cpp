/*
 * Shows the report menus and starts the report chosen, mostly by opening the date launcher or the
 * daily screen with a code. In the browser, four menu buttons each open a panel, and some panel
 * buttons open a sub-panel beside it. Panel buttons are made by button(), which ties each one to a
 * right and checks it at the click, while eventFilter opens menus and describes buttons on hover
 * or focus. The older tabbed menu, frmMammoRep, checks one right for all its reports. Both classes
 * share the helpers that open screens and print exam lists.
 */
#include "reportsui/frmreportbrowser.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace talvir::reportsui {

// Maps a menu's index to the right it needs: 1 gives 9, 3 gives 31, and any other index, such as 0
// or 2, gives 10. The numbers must agree with kCensus, kFinancial and kRadiology below, which the
// buttons inside the panels check.
int rightOfMenu(int menuIndex)
{
    switch (menuIndex) {
    case 1:
        return 9;
    case 3:
        return 31;
    default:
        return 10;
    }
}

namespace {

// The rights handed to button() for each panel. A change here needs the same change in
// rightOfMenu, or a menu and its buttons would ask for different rights.
const int kRadiology = 10, kCensus = 9, kFinancial = 31;

QString reportsFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Reports");
}

// Checks the right again before a report runs, whatever road reached it.
bool allowed(int right)
{
    if (ModFunc::HoldsRight(right))
        return true;
    // The user is told which right is missing, and the false result makes the caller skip its
    // action.
    ui::MsgBox(ModFunc::MissingRightNote(right), ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Message"));
    return false;
}

// Opens frmDateRange with its properties preset; the keys must match the Q_PROPERTY names of that
// class. A null revenue id or patient type is not handed over at all, while an empty but non-null
// one is.
void openLauncher(QWidget* owner, const QString& code, const QString& revId, const QString& patientType)
{
    ui::ScreenCall call;
    call.owner = owner;
    call.handOver = {{QStringLiteral("ReportCode"), code}};
    if (!revId.isNull())
        call.handOver.insert(QStringLiteral("RevID"), revId);
    if (!patientType.isNull())
        call.handOver.insert(QStringLiteral("PatientType"), patientType);
    ui::openScreen(QStringLiteral("frmDateRange"), call);
}

// Opens a screen that needs no preset values. Anything the screen must know has to be placed
// elsewhere first, as daily() does with the session.
void openModal(QWidget* owner, const QString& name)
{
    ui::ScreenCall call;
    call.owner = owner;
    ui::openScreen(name, call);
}

// The exam list of a section, from the build file: its heading, the hospital's
// address, the revenue id, "0" and the hospital's name.
void printExamList(const QString& heading, const QString& revenueId, const QString& file, const QString& caption)
{
    const auto& s = session();
    const QString path = reportsFolder() + QLatin1Char('/') + file;
    // Tested first, so that a missing report file gets its own message rather than the general
    // error below.
    if (!ModFunc::FileExists(path)) {
        ModFunc::ShowMissingReportFile(path);
        return;
    }
    try {
        // The values are matched by position, so their order is part of the agreement with the
        // report file. The report is shown only when OpenReport returns true.
        if (ModFunc::OpenReport(path, QStringLiteral("BUILD_FILE"),
                                {heading, s.gHospitalAddress, revenueId, QStringLiteral("0"), s.gHospitalName}))
            ModFunc::ShowReport(false, caption, false, QString(), QString(), QString());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The exam list could not be printed."), e);
    }
}

} // namespace

frmReportBrowser::frmReportBrowser(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmReportBrowser"));
    setWindowTitle(QStringLiteral("Report Browser"));
    // Closing the window destroys it, so it must be created with new and no pointer to it may be
    // used after the close. Which menu was open is forgotten with it.
    setAttribute(Qt::WA_DeleteOnClose);

    // The menu column.
    pctReports = ui::make<QWidget>(this, "pctReports");
    auto* menuColumn = new QVBoxLayout(pctReports);
    // The position in this list is the menu index used throughout the class. The icons,
    // rightOfMenu, the panel array in chooseMenu and the tab order lists must all keep the same
    // order.
    const char* menuCaptions[] = {"Radiology Reports", "Census  Reports", "Statistical Reports", "Financial Reports"};
    const QStyle::StandardPixmap icons[] = {QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogListView,
                                            QStyle::SP_FileDialogInfoView, QStyle::SP_DriveHDIcon};
    for (int i = 0; i < 4; ++i) {
        btnMenu1[i] = ui::make<QToolButton>(pctReports, ui::indexed(QStringLiteral("btnMenu1"), i));
        btnMenu1[i]->setText(QString::fromLatin1(menuCaptions[i]));
        btnMenu1[i]->setIcon(style()->standardIcon(icons[i]));
        btnMenu1[i]->setIconSize(QSize(40, 40));
        btnMenu1[i]->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        btnMenu1[i]->setMinimumWidth(130);
        // Nothing in this class enables a menu button again; the constructor ends with
        // ApplyUserRights for the user's rights.
        btnMenu1[i]->setEnabled(false);
        // The filter lets a menu open on hover or focus, without a click, and lets a greyed one
        // explain itself.
        btnMenu1[i]->installEventFilter(this);
        // A click after hovering changes nothing, since chooseMenu returns at once for the menu
        // that is already open.
        connect(btnMenu1[i], &QToolButton::clicked, this, [this, i] { chooseMenu(i); });
        menuColumn->addWidget(btnMenu1[i]);
    }
    menuColumn->addStretch();

    // Must exist before the first call of panel(), which makes each group box a child of it.
    Picture1 = ui::make<QWidget>(this, "Picture1");
    auto* work = new QHBoxLayout(Picture1);
    auto* panels = new QVBoxLayout;
    auto* subPanels = new QVBoxLayout;
    // Two columns of equal width: the menu's main panel on the left, the sub-panel opened from it
    // on the right.
    work->addLayout(panels, 1);
    work->addLayout(subPanels, 1);

    // All panels share the column but start hidden, and a hidden widget takes no room in a layout,
    // so the panel shown sits at the top.
    mnuOtherReports = panel(QStringLiteral("mnuOtherReports"), QStringLiteral("Radiology Reports"));
    pctDailyCensus = panel(QStringLiteral("pctDailyCensus"), QStringLiteral("Census Reports"));
    pctRadiologyReport = panel(QStringLiteral("pctRadiologyReport"), QStringLiteral("Statistical Reports"));
    pctFinancialReport = panel(QStringLiteral("pctFinancialReport"), QStringLiteral("Financial Reports"));
    for (QGroupBox* p : {mnuOtherReports, pctDailyCensus, pctRadiologyReport, pctFinancialReport})
        panels->addWidget(p);
    panels->addStretch();
    frmRadiologistsRep = panel(QStringLiteral("frmRadiologistsRep"), QStringLiteral("Weekly Radiologists  Reports"));
    pctTAT = panel(QStringLiteral("pctTAT"), QStringLiteral("Turn-Around Time"));
    pctAssessmentReport = panel(QStringLiteral("pctAssessmentReport"), QStringLiteral("Assessment Reports"));
    pctDoctorsContri = panel(QStringLiteral("pctDoctorsContri"), QStringLiteral("Doctors Contribution Reports"));
    pctDoctorsComm = panel(QStringLiteral("pctDoctorsComm"), QStringLiteral("Doctors Commission Reports"));
    pctStatisticalReports = panel(QStringLiteral("pctStatisticalReports"), QStringLiteral("Statistical Reports"));
    pctUltrasound = panel(QStringLiteral("pctUltrasound"), QStringLiteral("ULTRASOUND Based on Result Entry"));
    for (QGroupBox* p : {frmRadiologistsRep, pctTAT, pctAssessmentReport, pctDoctorsContri, pctDoctorsComm,
                         pctStatisticalReports, pctUltrasound})
        subPanels->addWidget(p);
    subPanels->addStretch();

    // Gives names such as cmdRadReport_11. The number is more than a label: pointedAt reads it
    // back to decide which sub-panel to open, so renumbering a button changes what hovering over
    // it does.
    const auto rad = [this](int i) { return ui::indexed(QStringLiteral("cmdRadReport"), i); };
    const auto& s = session();

    // Radiology reports.
    QWidget* p = mnuOtherReports;
    // The order of these calls sets both the order on screen and the Tab order, not the numbers:
    // 17 comes before 5.
    button(p, rad(0), QStringLiteral("List of Exams"), kRadiology, [this] { RunExamListReport(); });
    button(p, rad(1), QStringLiteral("Monthly Transaction Report"), kRadiology, [this] { launch(QStringLiteral("MONTH")); });
    button(p, rad(2), QStringLiteral("Logbook"), kRadiology, [this] { launch(QStringLiteral("RADLOGBOOK")); });
    button(p, rad(3), QStringLiteral("Adjustment/Cancellation Report"), kRadiology,
           [this] { launch(QStringLiteral("ADJUSTMENT")); });
    button(p, rad(4), QStringLiteral("Requests w/o Results"), kRadiology, [this] { launch(QStringLiteral("REQNORES")); });
    button(p, rad(7), QStringLiteral("Radiologist Patient List"), kRadiology, [this] {
        // Both answers go on to the launcher and differ only in the report code. No, the list of
        // all radiologists, is the preset answer.
        const auto answer = ui::MsgBox(QStringLiteral("Do you want to generate report for a specific radiologist?"),
                                       ui::Buttons::YesNo, ui::Icon::Information, QString(), ui::Answer::No);
        launch(answer == ui::Answer::Yes ? QStringLiteral("RadiologistPatientList")
                                         : QStringLiteral("AllRadiologistsPatientList"));
    });
    button(p, rad(11), QStringLiteral("Weekly Radiologists Reports..."), kRadiology, [this] {
        HideSubPanels();
        frmRadiologistsRep->show();
    });
    // This button and number 5 open the same sub-panel, and pointedAt treats them alike; only 5
    // has a longer description.
    button(p, rad(17), QStringLiteral("Turn-Around Time"), kRadiology, [this] {
        HideSubPanels();
        pctTAT->show();
    });
    button(p, rad(5), QStringLiteral("Turn Around Time..."), kRadiology, [this] {
        HideSubPanels();
        pctTAT->show();
    });
    // Reports started through daily() open frmDaily instead of the date launcher; the kind travels
    // in the session.
    button(p, rad(8), QStringLiteral("Radiology D.I.P.S Report"), kRadiology, [this] { daily(QStringLiteral("DIPS-REPORT")); });
    button(p, rad(9), QStringLiteral("Xray Film 24 Hours Report"), kRadiology, [this] { daily(QStringLiteral("24HOURS")); });
    button(p, rad(10), QStringLiteral("Reports From Old Module"), kRadiology,
           [this] { openModal(this, QStringLiteral("frmMammoRep")); });

    p = frmRadiologistsRep;
    // One report code serves all five buttons. The last text of each row is the patient type
    // handed to the launcher, so Charge Patients starts WEEKLYRADS with O.
    const std::pair<const char*, std::pair<const char*, const char*>> weekly[] = {
        {"cmdAdmitted", {"Admitted Patients", "I"}},
        {"cmdHMO", {"Charge Patients", "O"}},
        {"cmdCHMO", {"Cash Entry Charge Patients", "OC"}},
        {"cmdIndustrial", {"Industrial Patients", "N"}},
        {"cmdCIndustrial", {"Cash Entry Industrial Patients", "NC"}},
    };
    for (const auto& [name, what] : weekly) {
        // Captured by value, so each button keeps its own type after the loop and the constructor
        // have ended.
        const QString type = QString::fromLatin1(what.second);
        button(p, QString::fromLatin1(name), QString::fromLatin1(what.first), kRadiology,
               [this, type] { launch(QStringLiteral("WEEKLYRADS"), QString(), type); });
    }
    p = pctTAT;
    // The session is read at the click, not when the window is built, so a revenue id changed in
    // between is the one used. Both turn-around reports pass gRevenueIdXR and type I, whatever the
    // current section is.
    button(p, QStringLiteral("mnuTatSummary"), QStringLiteral("&Summary"), kRadiology, [this] {
        launch(QStringLiteral("TURN AROUND TIME - SUMMARY"), session().gRevenueIdXR, QStringLiteral("I"));
    });
    button(p, QStringLiteral("mnuTatDetailed"), QStringLiteral("&Detailed"), kRadiology, [this] {
        launch(QStringLiteral("TURN AROUND TIME - DETAILED"), session().gRevenueIdXR, QStringLiteral("I"));
    });

    // Census reports.
    p = pctDailyCensus;
    button(p, QStringLiteral("cmdInDaily"), QStringLiteral("In-Patient Daily Census"), kCensus,
           [this] { daily(QStringLiteral("IN")); });
    button(p, QStringLiteral("cmdOutDaily"), QStringLiteral("Out-Patient Daily Census"), kCensus,
           [this] { daily(QStringLiteral("OUT")); });
    button(p, QStringLiteral("mnuCensusDaily"), QStringLiteral("Daily Census Report"), kCensus,
           [this] { launch(QStringLiteral("DAILY CENSUS REPORT")); });
    button(p, QStringLiteral("mnuCen"), QStringLiteral("Census Report"), kCensus, [this] { launch(QStringLiteral("CENSUS")); });
    button(p, QStringLiteral("mnuCenSec"), QStringLiteral("Census Report per Section"), kCensus,
           [this] { launch(QStringLiteral("CENSUSPERSECTION")); });
    button(p, QStringLiteral("mnuOnCall"), QStringLiteral("Rad-Tech On-Call Report"), kCensus,
           [this] { launch(QStringLiteral("RAD-TECH ON CALL REPORT")); });

    // Statistical reports.
    p = pctRadiologyReport;
    // Some codes in this panel are in lower case and others in capitals; each is handed over
    // exactly as it is spelt here.
    button(p, QStringLiteral("cmdProcedureReport"), QStringLiteral("&Procedure Report"), kRadiology,
           [this] { launch(QStringLiteral("procedure")); });
    button(p, QStringLiteral("cmdStatistical"), QStringLiteral("Medicine and Supplies Report"), kRadiology,
           [this] { launch(QStringLiteral("stat")); });
    button(p, QStringLiteral("cmdStatisticalbyDoc"), QStringLiteral("Statisti&cal Report by Referring Doctor"), kRadiology,
           [this] { launch(QStringLiteral("statdoc")); });
    button(p, QStringLiteral("cmdToptenDoc"), QStringLiteral("&Top 10 Doctors by Specialty"), kRadiology,
           [this] { launch(QStringLiteral("BYSPECIALTY")); });
    button(p, QStringLiteral("cmdTopTen"), QStringLiteral("Top 10 &Doctors"), kRadiology,
           [this] { launch(QStringLiteral("SUMMARY")); });
    button(p, QStringLiteral("mnuTopDoctorsHMO"), QStringLiteral("Top Doctors by Section"), kRadiology,
           [this] { launch(QStringLiteral("TOPDOCHMO")); });
    button(p, QStringLiteral("cmdStatisticalReports"), QStringLiteral("Statistical Reports..."), kRadiology, [this] {
        HideSubPanels();
        pctStatisticalReports->show();
    });
    button(p, QStringLiteral("cmdBorrowedFilm"), QStringLiteral("&Borrow Film Report"), kRadiology,
           [this] { openModal(this, QStringLiteral("frmBorrowReport")); });
    button(p, QStringLiteral("cmdReturnedFilm"), QStringLiteral("&Returned Film Report"), kRadiology,
           [this] { openModal(this, QStringLiteral("frmReturnReport")); });
    // The site is tested before the section: at QUOLT even the ULTRA section gets the daily
    // screen. Elsewhere ULTRA gets only the message, and any other section goes to the launcher
    // with the same code.
    button(p, QStringLiteral("cmdXrayFilmConsump"), QStringLiteral("&X-Ray Film Consumption Report"), kRadiology, [this] {
        const auto& s = session();
        if (s.gSiteCode == QLatin1String("QUOLT"))
            daily(QStringLiteral("XRAY-FILM"));
        else if (s.gSectionCode == QLatin1String("ULTRA"))
            ui::MsgBox(QStringLiteral("Report not available for Ultrasound Section. Please coordinate with the programmer."));
        else
            launch(QStringLiteral("XRAY-FILM"));
    });
    button(p, QStringLiteral("cmdXrayFilmWastage"), QStringLiteral("X-R&ay Film Wastage Report "), kRadiology,
           [this] { launch(QStringLiteral("XRAY-WASTE")); });
    button(p, QStringLiteral("cmdXrayInventory"), QStringLiteral("X-Ray Inve&ntory Report"), kRadiology,
           [this] { launch(QStringLiteral("filminvent")); });
    button(p, QStringLiteral("cmdFilmSpoilage"), QStringLiteral("Film Spoila&ge Report"), kRadiology,
           [this] { launch(QStringLiteral("FILMWASTE")); });
    p = pctStatisticalReports;
    // The only one of these four buttons that hands over a revenue id, that of the current
    // section; the others send just their code.
    button(p, QStringLiteral("mnuStatRep"), QStringLiteral("Statistical Report"), kRadiology, [this] {
        launch(QStringLiteral("STATREPORTPERCLASS"), session().gSectionRevenueId);
    });
    button(p, QStringLiteral("mnuStatGroup"), QStringLiteral("Grouped"), kRadiology,
           [this] { launch(QStringLiteral("statgrouped")); });
    button(p, QStringLiteral("mnuStatGroupExam"), QStringLiteral("Grouped by Exam"), kRadiology,
           [this] { launch(QStringLiteral("statgroupedexams")); });
    button(p, QStringLiteral("mnuStatVelmora"), QStringLiteral("Velmora"), kRadiology,
           [this] { launch(QStringLiteral("statvelmora")); });

    // Financial reports.
    p = pctFinancialReport;
    // On a click pointedAt runs first and this action after it, so the assessment panel ends up as
    // the only sub-panel open.
    button(p, rad(12), QStringLiteral("&Assessment Reports..."), kFinancial, [this] {
        HideSubPanels();
        pctAssessmentReport->show();
    });
    button(p, rad(13), QStringLiteral("&Audit Report"), kFinancial, [this] { launch(QStringLiteral("audit")); });
    button(p, rad(14), QStringLiteral("&Income Report"), kFinancial, [this] { launch(QStringLiteral("income")); });
    button(p, rad(15), QStringLiteral("&Doctors Contribution Reports..."), kFinancial, [this] {
        HideSubPanels();
        pctDoctorsContri->show();
    });
    button(p, rad(16), QStringLiteral("Doctors Commision Reports..."), kFinancial, [this] {
        HideSubPanels();
        pctDoctorsComm->show();
    });
    p = pctAssessmentReport;
    button(p, QStringLiteral("cmdPaid"), QStringLiteral("&Paid Assessment Report"), kFinancial,
           [this] { launch(QStringLiteral("PAIDASSESSMENT")); });
    button(p, QStringLiteral("cmdUnpaid"), QStringLiteral("&Unpaid Assessment Report"), kFinancial,
           [this] { launch(QStringLiteral("UNPAIDASSESSMENT")); });
    p = pctDoctorsContri;
    button(p, QStringLiteral("cmdByPhysician"), QStringLiteral("&By Physician"), kFinancial,
           [this] { launch(QStringLiteral("DocContribution")); });
    button(p, QStringLiteral("cmdByProcedure"), QStringLiteral("By &Procedure"), kFinancial,
           [this] { launch(QStringLiteral("DOCCONTRIBUTIONBYPROC")); });
    button(p, QStringLiteral("cmdByGender"), QStringLiteral("By &Gender"), kFinancial,
           [this] { launch(QStringLiteral("DOCCONTRIBUTIONBYGENDER")); });
    button(p, QStringLiteral("cmdByDate"), QStringLiteral("By &Date"), kFinancial,
           [this] { launch(QStringLiteral("DOCCONTRIBUTIONBYDATE")); });
    p = pctDoctorsComm;
    button(p, QStringLiteral("cmdBasedonTransDate"), QStringLiteral("&Based on Transaction Date"), kFinancial,
           [this] { launch(QStringLiteral("commission_TD")); });
    button(p, QStringLiteral("cmdBasedonPaymentDate"), QStringLiteral("Based on &Payment Date"), kFinancial,
           [this] { launch(QStringLiteral("commission_PD")); });
    button(p, QStringLiteral("cmbComDetailed"), QStringLiteral("Comission Report(Detailed)"), kFinancial,
           [this] { launch(QStringLiteral("commission_Detailed")); });
    button(p, QStringLiteral("cmbComSum"), QStringLiteral("Comission Report(Summary)"), kFinancial,
           [this] { launch(QStringLiteral("commission_Summary")); });
    // Opened without HideSubPanels, because that would also close the commission panel this button
    // sits on. The two stay open together.
    button(p, QStringLiteral("cmdUltrasound"), QStringLiteral("(ULTRASOUND) Based on the Result Entry..."), kFinancial,
           [this] { pctUltrasound->show(); });
    p = pctUltrasound;
    button(p, QStringLiteral("cmdPaidPatient"), QStringLiteral("&Paid Patient"), kFinancial,
           [this] { launch(QStringLiteral("us_paidcommission")); });
    button(p, QStringLiteral("cmdUnpaidPatient"), QStringLiteral("&Unpaid Patient"), kFinancial,
           [this] { launch(QStringLiteral("us_unpaidcommission")); });
    button(p, QStringLiteral("cmdAllPatients"), QStringLiteral("&All Patients"), kFinancial,
           [this] { launch(QStringLiteral("us_commission")); });
    button(p, QStringLiteral("cmdWomenCommission"), QStringLiteral("&Women's Centre"), kFinancial,
           [this] { launch(QStringLiteral("women_commission")); });
    Q_UNUSED(s);

    // Must be created before HideReportPanels is called below, because that call clears it.
    txtDescription = ui::make<QPlainTextEdit>(this, "txtDescription");
    txtDescription->setReadOnly(true);
    txtDescription->setMaximumHeight(70);
    // Keeps the description box out of the Tab chain, which is meant to run through the menus and
    // their buttons alone.
    txtDescription->setFocusPolicy(Qt::NoFocus);

    // Tab goes from a menu button into its panel and sub-panels and on to
    // the next menu button: a menu opens as it takes the focus, so each
    // panel's buttons follow their own menu button.
    {
        // One row for each menu, in index order, with the main panel first and then its
        // sub-panels.
        const QList<QList<QGroupBox*>> panelsOf = {
            {mnuOtherReports, frmRadiologistsRep, pctTAT},
            {pctDailyCensus},
            {pctRadiologyReport, pctStatisticalReports},
            {pctFinancialReport, pctAssessmentReport, pctDoctorsContri, pctDoctorsComm, pctUltrasound}};
        QWidget* previous = nullptr;
        // Chains each widget behind the one before it; the first call has no predecessor and is
        // only remembered.
        const auto next = [&previous](QWidget* w) {
            if (previous)
                QWidget::setTabOrder(previous, w);
            previous = w;
        };
        for (int i = 0; i < 4; ++i) {
            next(btnMenu1[i]);
            for (QGroupBox* p : panelsOf[i])
                for (QPushButton* b : p->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
                    next(b);
        }
    }

    auto* top = new QHBoxLayout;
    top->addWidget(pctReports);
    top->addWidget(Picture1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(txtDescription);

    // The controls a right governs start disabled.
    for (const char* name : {"cmdRadReport_0", "cmdRadReport_2", "cmdRadReport_3", "cmdRadReport_4", "cmdRadReport_5", "cmdRadReport_7",
                             "cmdRadReport_11", "mnuCensusDaily", "mnuCen", "mnuCenSec", "mnuTopDoctorsHMO"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name)))
            b->setEnabled(false);
    // Gives the starting state: no panel open and an empty description, until a menu is pointed
    // at, focused or clicked.
    HideReportPanels();
    resize(980, 640);
    ui::registerForm(this);
    // Runs last, when all controls exist. Before the loop above, anything it enabled among the
    // named buttons would be switched off again.
    ModFunc::ApplyUserRights();
}

// Makes a hidden, titled group box inside Picture1. The layout is installed by passing the box to
// its constructor, and button() depends on it: a panel without a layout would make it dereference
// null.
QGroupBox* frmReportBrowser::panel(const QString& name, const QString& title)
{
    auto* box = ui::make<QGroupBox>(Picture1, name, title);
    new QVBoxLayout(box);
    box->hide();
    return box;
}

// Adds a button to a panel and ties it to its right. The action runs only if the right is held at
// the moment of the click, so a right lost while the window is open also counts. The panel must
// come from panel().
QPushButton* frmReportBrowser::button(QWidget* panel, const QString& name, const QString& caption, int right,
                                      std::function<void()> action)
{
    auto* b = ui::make<QPushButton>(panel, name, caption);
    b->setAutoDefault(false);
    b->setMinimumWidth(260);
    panel->layout()->addWidget(b);
    // The entry also marks the widget as a panel button, which eventFilter looks up before it
    // calls pointedAt.
    rightOf_.insert(b, right);
    b->installEventFilter(this);
    // The action is moved into the connection, which lives as long as the button; the parameter
    // must not be used after this.
    connect(b, &QPushButton::clicked, this, [this, b, right, action = std::move(action)] {
        // Comes before the right check, so the description appears even when the report is then
        // refused. It also covers a click by shortcut key, which involves no hovering.
        pointedAt(b);
        if (allowed(right))
            action();
    });
    return b;
}

// Mouse and keyboard are treated alike: entering a button or giving it the focus opens its menu or
// describes it. The event is passed on in every case, so the buttons still react as usual.
bool frmReportBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn) {
        for (int i = 0; i < 4; ++i) {
            if (watched != btnMenu1[i])
                continue;
            if (btnMenu1[i]->isEnabled())
                chooseMenu(i);
            else // a greyed menu says, where the descriptions go, which right it lacks
                txtDescription->setPlainText(btnMenu1[i]->text() + QLatin1Char('\n') + btnMenu1[i]->toolTip());
        }
        // Menu buttons are QToolButtons and fail this cast, so only the panel buttons get through.
        if (auto* b = qobject_cast<QPushButton*>(watched); b && rightOf_.contains(b))
            pointedAt(b);
    }
    return QWidget::eventFilter(watched, event);
}

// Switches to another menu: closes the panels of the old one, sub-panels included, and shows the
// new one.
void frmReportBrowser::chooseMenu(int index)
{
    // Without this, passing over the open menu's own button again would close the sub-panel in use
    // and clear the description.
    if (index == menuIndex_)
        return;
    menuIndex_ = index;
    HideReportPanels();
    QGroupBox* panels[] = {mnuOtherReports, pctDailyCensus, pctRadiologyReport, pctFinancialReport};
    // An index outside 0 to 3 closes everything and opens nothing.
    if (index >= 0 && index < 4)
        panels[index]->show();
}

// Writes the caption and, for buttons 7 and 5 alone, a longer explanation into the description
// box.
void frmReportBrowser::describe(QPushButton* b)
{
    // Shortcut marks are dropped from the copy, not from the button: "&Audit Report" is shown as
    // "Audit Report".
    QString text = b->text().remove(u'&') + QLatin1Char('\n');
    if (b->objectName() == QLatin1String("cmdRadReport_7"))
        text += QStringLiteral("Determines which patient has already paid charges by separating the list of patients "
                               "that has partial, full payment or has never made payments yet. Also discounts have "
                               "been deducted from original price of items.\nGenerate results are filtered by "
                               "radiologists and given date range.");
    else if (b->objectName() == QLatin1String("cmdRadReport_5"))
        text += QStringLiteral("Number of 'On time' and 'Late' requests are grouped per Examination and Patient "
                               "Type.\nBuild file for Turn Around Report is included and which are needed to compute "
                               "number of on time requests and late results.");
    txtDescription->setPlainText(text);
}

// Pointing at a button of the radiology and financial panels describes it and
// opens the sub-panel it leads to.
void frmReportBrowser::pointedAt(QPushButton* b)
{
    const QString name = b->objectName();
    // Buttons with other names change nothing. This matters for those inside sub-panels: if
    // pointing at one ran the switch below, its own panel would close under the mouse.
    if (!name.startsWith(QLatin1String("cmdRadReport_")))
        return;
    describe(b);
    // The prefix has 13 characters, so cmdRadReport_16 yields 16. A rest that is no number yields
    // 0 and takes the default branch.
    const int n = name.mid(13).toInt();
    switch (n) {
    case 11:
        HideSubPanels();
        frmRadiologistsRep->show();
        break;
    case 12:
        pctAssessmentReport->show();
        break;
    // Numbers 15 and 16 swap the contribution and commission panels: showing one hides the other.
    case 15:
        pctDoctorsContri->show();
        pctDoctorsComm->hide();
        break;
    case 16:
        pctDoctorsContri->hide();
        pctDoctorsComm->show();
        break;
    case 5:
    case 17:
        HideSubPanels();
        pctTAT->show();
        break;
    // A numbered button without a sub-panel closes the open ones: moving from 12 to 13, the audit
    // report, closes the assessment panel.
    default:
        HideSubPanels();
        break;
    }
}

// Closes the main panels, the sub-panels and the description. It leaves menuIndex_ alone, so a new
// caller must also reset that, or chooseMenu will take the menu for still open and return early.
void frmReportBrowser::HideReportPanels()
{
    for (QGroupBox* p : {mnuOtherReports, pctDailyCensus, pctRadiologyReport, pctFinancialReport})
        p->hide();
    HideSubPanels();
    txtDescription->clear();
}

// Closes all seven sub-panels, five here and two through HideStatisticsPanels. A new sub-panel has
// to be added to one of the two, or it would stay open when the menu changes.
void frmReportBrowser::HideSubPanels()
{
    for (QGroupBox* p : {pctDoctorsContri, pctAssessmentReport, pctDoctorsComm, frmRadiologistsRep, pctTAT})
        p->hide();
    HideStatisticsPanels();
}

void frmReportBrowser::HideStatisticsPanels()
{
    pctUltrasound->hide();
    pctStatisticalReports->hide();
}

// Opens the date launcher with this window as its owner. It checks no right itself; button() has
// done so before the action runs.
void frmReportBrowser::launch(const QString& code, const QString& revId, const QString& patientType)
{
    openLauncher(this, code, revId, patientType);
}

void frmReportBrowser::daily(const QString& kind)
{
    // Has to be set before the screen opens, because openModal hands over no values. It stays in
    // the session afterwards, until the next daily report replaces it.
    session().gDailyReportKind = kind;
    openModal(this, QStringLiteral("frmDaily"));
}

// Prints the exam list of the current section at once, without asking for dates. The section code
// selects both the heading and the revenue id.
void frmReportBrowser::RunExamListReport()
{
    const auto& s = session();
    static const std::pair<const char*, const char*> headings[] = {
        {"XRAY", "X-RAY SECTION"},
        {"CTSCAN", "C.T. SCAN SECTION"},
        {"ULTRA", "ULTRASOUND SECTION"},
        {"MRI", "MAGNETIC RESONANCE IMAGING SECTION"},
        {"MAMMO", "MAMMOGRAPHY SECTION"},
        {"OBULTRA", "OB ULTRASOUND SECTION"},
        {"NUCLEAR", "NUCLEAR SECTION"},
    };
    // Runs parallel to the headings: entry i belongs to the section in row i. It is built at each
    // call because the session's ids can change, while the headings are fixed.
    const QString revenue[] = {s.gRevenueIdXR, s.gRevenueIdCT, s.gRevenueIdUS, s.gRevenueIdMR,
                               s.gRevenueIdMM, s.gRevenueIdOB, s.gRevenueIdNU};
    QString heading, revenueId;
    // For ULTRA the match is at i = 2, giving ULTRASOUND SECTION and gRevenueIdUS. A new section
    // needs a row in both arrays and a higher bound here. A code that is not listed leaves both
    // texts null.
    for (int i = 0; i < 7; ++i)
        if (s.gSectionCode == QLatin1String(headings[i].first)) {
            heading = QString::fromLatin1(headings[i].second);
            revenueId = revenue[i];
        }
    printExamList(heading, revenueId, QStringLiteral("ListExams.rpt"), QStringLiteral("List of Radiologic Procedures"));
}

// --- The older menu ---------------------------------------------------------

frmMammoRep::frmMammoRep(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMammoRep"));
    setWindowTitle(QStringLiteral("  Radiologic Reports"));
    auto* tabs = ui::make<QTabWidget>(this, "SSTabQLT");
    // Adds a tab with an empty grid, which add() relies on. The order of the three calls fixes the
    // tab numbers used at the end of the constructor.
    const auto page = [tabs](const QString& title) {
        auto* w = new QWidget;
        new QGridLayout(w);
        tabs->addTab(w, title);
        return w;
    };
    QWidget* mammo = page(QStringLiteral("Mammogram"));
    QWidget* general = page(QStringLiteral("XR, US, CT"));
    QWidget* nuclear = page(QStringLiteral("Nuclear"));
    // Places a button in a page's grid and puts the right check in front of its action. The right
    // is read anew at each click, as in the browser.
    const auto add = [this](QWidget* tab, const char* name, const QString& caption, int row, int column,
                            std::function<void()> action) {
        auto* b = ui::make<QPushButton>(tab, name, caption);
        b->setAutoDefault(false);
        static_cast<QGridLayout*>(tab->layout())->addWidget(b, row, column);
        connect(b, &QPushButton::clicked, this, [action = std::move(action)] {
            if (allowed(kRadiology))
                action();
        });
        return b;
    };
    // Returns an action that opens the launcher with a code alone; the two null texts are not
    // handed over. Only the pointer to the code is kept until the click, so it must be a string
    // literal.
    const auto launcher = [this](const char* code) {
        return [this, code] { openLauncher(this, QString::fromLatin1(code), QString(), QString()); };
    };
    add(mammo, "cmdAudit", QStringLiteral("Audit Report"), 0, 0, [this] {
        // The audit closes this menu first: after it the user is back at the browser.
        QWidget* owner = parentWidget();
        // The owner is fetched before this, so the launcher belongs to the browser and not to the
        // menu being closed.
        reject();
        openLauncher(owner, QStringLiteral("audit_mammo"), QString(), QString());
    });
    add(mammo, "cmdIncome", QStringLiteral("Income Report"), 0, 1, launcher("INCOME_MAMMO"));
    add(mammo, "cmdDiagnostic", QStringLiteral("Diagnostic Report"), 1, 0, launcher("MONTHLY_MAMMO"));
    add(mammo, "cmdProfFee", QStringLiteral("Professional Fee Report"), 1, 1, launcher("pf_report_mammo"));
    // Reports no other button reaches.
    add(mammo, "cmdBmdAudit", QStringLiteral("&BMD Audit Report"), 2, 0, launcher("BMDAUDIT"));
    add(mammo, "cmdMammoReport", QStringLiteral("&Mammography Report"), 2, 1, launcher("MAMMO"));
    const auto logbook = [this](const char* type) {
        return [this, type] {
            openLauncher(this, QStringLiteral("LOGBOOK"), session().gSectionRevenueId, QString::fromLatin1(type));
        };
    };
    // Row and column place a button, not the order of the calls: the logbooks are added first but
    // sit in the third row.
    add(general, "cmdInLogbook", QStringLiteral("&In-Patient Logbook"), 2, 0, logbook("I"));
    add(general, "cmdOutLogbook", QStringLiteral("&Out-Patient Logbook"), 2, 1, logbook("O"));
    add(general, "mnuMonthlyIncome", QStringLiteral("Income Report"), 0, 0, launcher("INCOME_NEW"));
    add(general, "mnuMonthlyDiagnostic", QStringLiteral("Diagnostic Report"), 0, 1, launcher("monthly"));
    add(general, "mnuReportProfessional", QStringLiteral("Professional Fee Report"), 1, 0, launcher("pf_report"));
    add(nuclear, "cmdNucExams", QStringLiteral("Nuclear Exams"), 0, 0, [this] { RunNuclearExamList(); });
    auto* pctNucMonthly = ui::make<QGroupBox>(nuclear, "pctNucMonthly", QStringLiteral("Monthly Report"));
    auto* nucLayout = new QGridLayout(pctNucMonthly);
    pctNucMonthly->hide();
    // Works as a switch: the first click shows the monthly reports, the next one hides them.
    add(nuclear, "cmdNucMonthly", QStringLiteral("Monthly Report"), 1, 0,
        [pctNucMonthly] { pctNucMonthly->setVisible(!pctNucMonthly->isVisible()); });
    // The group spans three rows of the second column, beside the two buttons in the first, so
    // opening it does not move them into new cells.
    static_cast<QGridLayout*>(nuclear->layout())->addWidget(pctNucMonthly, 0, 1, 3, 1);
    // The reference capture is good only while the constructor runs, where all the calls are made.
    // The click handler inside outlives it and therefore copies the code pointer and this.
    const auto nucButton = [&](const char* name, const QString& caption, const char* code, int row) {
        auto* b = ui::make<QPushButton>(pctNucMonthly, name, caption);
        b->setAutoDefault(false);
        nucLayout->addWidget(b, row, 0);
        connect(b, &QPushButton::clicked, this, [this, code] {
            if (allowed(kRadiology))
                openLauncher(this, QString::fromLatin1(code), QString(), QString());
        });
    };
    nucButton("mnuTatSummary", QStringLiteral("&Sorted by Transaction Date"), "NUCMONTHTRANSDATE", 0);
    nucButton("mnuTatDetailed", QStringLiteral("&Grouped by Exam"), "NUCMONTH", 1);
    nucButton("cmdReqDoctor", QStringLiteral("&Requesting Doctor Report"), "NUCREQDOC", 2);
    nucButton("cmdEquipment", QStringLiteral("Gouped by E&quipment"), "NUCEQUIPMENT", 3);
    // The buttons use at most rows 0 to 2; the empty fourth row takes the spare height and keeps
    // them together at the top.
    static_cast<QGridLayout*>(mammo->layout())->setRowStretch(3, 1);
    static_cast<QGridLayout*>(general->layout())->setRowStretch(3, 1);
    static_cast<QGridLayout*>(nuclear->layout())->setRowStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    resize(560, 300);
    const QString section = session().gSectionCode;
    // Opens on the user's own tab: MAMMO starts at 0, NUCLEAR at 2, and any other section, such as
    // XRAY, at 1.
    tabs->setCurrentIndex(section == QLatin1String("MAMMO") ? 0 : section == QLatin1String("NUCLEAR") ? 2 : 1);
}

// Prints straight away, without the launcher. The heading is fixed, while the revenue id is that
// of the session's current section.
void frmMammoRep::RunNuclearExamList()
{
    // The nuclear list is headed like the browser's exam list.
    printExamList(QStringLiteral("NUCLEAR SECTION"), session().gSectionRevenueId, QStringLiteral("NucExams.rpt"),
                  QStringLiteral("LIST OF ASSESSMENTS"));
}

} // namespace talvir::reportsui
