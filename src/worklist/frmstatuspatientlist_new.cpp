/*
 * Shows the worklist of imaging requests with its search fields and filters, and opens, prints or
 * mails requests from it. One window exists at a time: instance builds it and then runs Form_Load,
 * which sets the dates, the section boxes and the stored options before a first automatic search.
 * Search turns the widgets into WorklistFilters, reads and sorts the rows and gives them to
 * model_; the commands then work on the selected line of that model. Opening a request moves the
 * shared session to the request's section and sets its current request number, so code that runs
 * afterwards works in that section.
 */
#include "worklist/frmstatuspatientlist_new.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/requeststatus.h"
#include "common/session.h"
#include "lookups/doctorlookups.h"
#include "lookups/storedprocs.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include "worklist/worklistprint.h"
#include "worklist/worklistwindows.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace talvir {

using namespace worklist;

namespace {

// The window is deleted on close and this pointer then turns null, so the next call of instance
// with create set builds and loads a new window.
QPointer<frmStatusPatientList_New> theWorklist;

const QString kTitle = QStringLiteral("Diagnostic Imaging System");

QLabel* swatch(QWidget* parent, const QString& name, const QColor& colour)
{
    auto* l = ui::make<QLabel>(parent, name);
    l->setFixedSize(18, 14);
    // Without this a label does not paint its background, and the colour set in the palette below
    // would not show.
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::Box);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    return l;
}

void paint(QLabel* l, const QColor& colour)
{
    // The palette is copied, changed and set back; changing the copy alone has no effect on the
    // label.
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
}

} // namespace

frmStatusPatientList_New* frmStatusPatientList_New::instance(bool create, QWidget* owner)
{
    // With create false the answer may be null, which lets callers ask for the window without
    // opening it. The pointer is set before Form_Load, which may already search, so a call made
    // meanwhile finds this window and does not build a second one.
    if (!theWorklist && create) {
        theWorklist = new frmStatusPatientList_New(owner);
        theWorklist->Form_Load();
    }
    return theWorklist;
}

void frmStatusPatientList_New::display(QWidget* owner)
{
    // The owner counts just when the window is created here; a window that already exists keeps
    // its parent.
    frmStatusPatientList_New* w = instance(true, owner);
    if (w->isMinimized())
        w->showMaximized();
    ui::ui().showModeless(w);
    w->raise();
    w->activateWindow();
}

// The widgets have to exist before wireCommands connects them and installs event filters on them,
// so the two building steps come first. Loading is left to instance, which calls Form_Load once
// the constructor is done.
frmStatusPatientList_New::frmStatusPatientList_New(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStatusPatientList_New"));
    setWindowTitle(QStringLiteral("Patients Requests Monitoring "));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    model_ = new WorklistModel(this);
    buildLayout();
    buildSettingsPanel();
    wireCommands();
    ui::registerForm(this);
}

void frmStatusPatientList_New::buildLayout()
{
    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);

    // The section boxes (all sections on one workstation only).
    picDept = ui::make<QFrame>(this, "picDept");
    auto* dept = new QHBoxLayout(picDept);
    dept->setContentsMargins(4, 2, 4, 2);
    Label4[8] = ui::make<QLabel>(picDept, ui::indexed(QStringLiteral("Label4"), 8), QStringLiteral("Modality Code"));
    dept->addWidget(Label4[8]);
    // Index 0 is created but not put in the layout, because the section table is used from 1 to
    // 11. The boxes start hidden, and LoadSectionCheckBoxes shows those that get a section.
    for (int i = 0; i < 12; ++i) {
        chkRevenues[static_cast<size_t>(i)] =
            ui::make<QCheckBox>(picDept, ui::indexed(QStringLiteral("chkRevenues"), i));
        chkRevenues[static_cast<size_t>(i)]->hide();
        if (i > 0)
            dept->addWidget(chkRevenues[static_cast<size_t>(i)]);
    }
    dept->addStretch();
    left->addWidget(picDept);

    // The search fields.
    auto* fields = new QGridLayout;
    // Creates the caption and files it in Label4 under its index. Form_Load colours the captions
    // and regSettings hides them by that index, so the numbers must not be changed here alone.
    const auto label = [this](int index, const QString& caption) {
        Label4[index] = ui::make<QLabel>(this, ui::indexed(QStringLiteral("Label4"), index), caption);
        return Label4[index];
    };
    const auto lookupButton = [this](const char* name) {
        auto* b = ui::make<QPushButton>(this, name, QStringLiteral("..."));
        b->setFixedWidth(28);
        return b;
    };
    // These boxes show the name that belongs to a code. They are read-only and take no focus,
    // since their text comes from the doctor look-ups and not from typing.
    const auto nameBox = [this](const char* name) {
        auto* box = ui::make<QLineEdit>(this, name);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setStyleSheet(QStringLiteral("background: #E0E0E0"));
        return box;
    };
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    // The buddy makes the caption's shortcut key move to the box; eventFilter uses the same link
    // for a click on the caption.
    label(0, QStringLiteral("&Patient Name:"))->setBuddy(txtSearch);
    fields->addWidget(Label4[0], 0, 0);
    fields->addWidget(txtSearch, 0, 1, 1, 3);
    Label4[1] = ui::make<QLabel>(this, ui::indexed(QStringLiteral("Label4"), 1), QStringLiteral("&Accession"));
    Label4[1]->hide();

    txtSearchRadID = ui::make<QLineEdit>(this, "txtSearchRadID");
    cmdSearchDoctor = lookupButton("cmdSearchDoctor");
    txtSearchRadiologistName = nameBox("txtSearchRadiologistName");
    label(2, QStringLiteral("&Radiologist:"))->setBuddy(txtSearchRadID);
    fields->addWidget(Label4[2], 1, 0);
    fields->addWidget(txtSearchRadID, 1, 1);
    fields->addWidget(cmdSearchDoctor, 1, 2);
    fields->addWidget(txtSearchRadiologistName, 1, 3);

    txtSearchRadID2 = ui::make<QLineEdit>(this, "txtSearchRadID2");
    cmdSearchDoctor3 = lookupButton("cmdSearchDoctor3");
    txtSearchRadiologistName2 = nameBox("txtSearchRadiologistName2");
    label(9, QStringLiteral("C&o-Radiologist:"))->setBuddy(txtSearchRadID2);
    fields->addWidget(Label4[9], 2, 0);
    fields->addWidget(txtSearchRadID2, 2, 1);
    fields->addWidget(cmdSearchDoctor3, 2, 2);
    fields->addWidget(txtSearchRadiologistName2, 2, 3);

    txtResidentID = ui::make<QLineEdit>(this, "txtResidentID");
    cmdSearchDoctor2 = lookupButton("cmdSearchDoctor2");
    txtResident = nameBox("txtResident");
    label(5, QStringLiteral("Resi&dent:"))->setBuddy(txtResidentID);
    fields->addWidget(Label4[5], 3, 0);
    fields->addWidget(txtResidentID, 3, 1);
    fields->addWidget(cmdSearchDoctor2, 3, 2);
    fields->addWidget(txtResident, 3, 3);

    txtHospNum = ui::make<QLineEdit>(this, "txtHospNum");
    label(3, QStringLiteral("Hosp&Num:"))->setBuddy(txtHospNum);
    fields->addWidget(Label4[3], 0, 4);
    fields->addWidget(txtHospNum, 0, 5);
    txtAccession = ui::make<QLineEdit>(this, "txtAccession");
    label(4, QStringLiteral("&Accession"))->setBuddy(txtAccession);
    fields->addWidget(Label4[4], 1, 4);
    fields->addWidget(txtAccession, 1, 5);
    txtExams = ui::make<QLineEdit>(this, "txtExams");
    chkExamCode = ui::make<QCheckBox>(this, "chkExamCode", QStringLiteral("(byCode)"));
    label(6, QStringLiteral("Exams:"))->setBuddy(txtExams);
    fields->addWidget(Label4[6], 2, 4);
    fields->addWidget(txtExams, 2, 5);
    fields->addWidget(chkExamCode, 2, 6);
    Label6 = ui::make<QLabel>(this, "Label6", QStringLiteral("Report Body"));
    txtReportBody = ui::make<QPlainTextEdit>(this, "txtReportBody");
    // Tab moves on to the next field; otherwise a text editor would take it as a character of the
    // text.
    txtReportBody->setTabChangesFocus(true);
    txtReportBody->setFixedHeight(48);
    Label6->setBuddy(txtReportBody);
    fields->addWidget(Label6, 3, 4);
    fields->addWidget(txtReportBody, 3, 5, 1, 2);
    fields->setColumnStretch(3, 1);
    fields->setColumnStretch(5, 1);
    left->addLayout(fields);

    // Dates, statuses and priority.
    auto* panels = new QHBoxLayout;
    auto* Frame5 = ui::make<QFrame>(this, "Frame5");
    auto* dates = new QVBoxLayout(Frame5);
    dates->setContentsMargins(0, 0, 0, 0);
    fraDates = ui::make<QGroupBox>(Frame5, "fraDates", QStringLiteral("Select Date Range"));
    auto* range = new QGridLayout(fraDates);
    range->addWidget(ui::make<QLabel>(fraDates, "Label9", QStringLiteral("Exam Date Range:")), 0, 0, 1, 2);
    dtSearchStartDate = ui::make<QDateEdit>(fraDates, "dtSearchStartDate");
    dtSearchEndDate = ui::make<QDateEdit>(fraDates, "dtSearchEndDate");
    for (QDateEdit* d : {dtSearchStartDate, dtSearchEndDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    }
    range->addWidget(dtSearchStartDate, 1, 0);
    range->addWidget(dtSearchEndDate, 1, 1);
    CmdToday = ui::make<QPushButton>(fraDates, "CmdToday", QStringLiteral("&Today"));
    cmdYesterday = ui::make<QPushButton>(fraDates, "cmdYesterday", QStringLiteral("&Yesterday"));
    range->addWidget(CmdToday, 2, 0);
    range->addWidget(cmdYesterday, 2, 1);
    dates->addWidget(fraDates);
    chkAllDates = ui::make<QCheckBox>(Frame5, "chkAllDates", QStringLiteral("All &Date"));
    dates->addWidget(chkAllDates);
    panels->addWidget(Frame5);

    Frame1 = ui::make<QGroupBox>(this, "Frame1");
    auto* statuses = new QGridLayout(Frame1);
    chkAllExams = ui::make<QCheckBox>(Frame1, "chkAllExams", QStringLiteral("All E&xam Status"));
    chkAllExams->setChecked(true);
    statuses->addWidget(chkAllExams, 0, 0, 1, 4);
    // Each entry holds the address of the member pointer, so the loop below can create the box and
    // store it in its member. The order of the entries decides their place in the panel.
    const struct {
        QCheckBox** box;
        const char* name;
        const char* caption;
        const char* shape;
        QColor colour;
    } kStatuses[] = {
        {&optPending, "optPending", "Pending Requests", "Shape1", statusColour(RequestStatus::Pending)},
        {&optDrafts, "optDrafts", "Draft Requests", "Shape2", statusColour(RequestStatus::Draft)},
        {&optVerified, "optVerified", "Verified Results", "Shape3", statusColour(RequestStatus::Verified)},
        {&optCancelled, "optCancelled", "Cancelled Request", "Shape5", statusColour(RequestStatus::Cancelled)},
        {&optReleased, "optReleased", "Released", "Shape6", statusColour(RequestStatus::Released)},
        {&optOngoingExam, "optOngoingExam", "Ongoing Exam", "Shape4", QColor(255, 255, 192)},
    };
    int n = 0;
    for (const auto& s : kStatuses) {
        *s.box = ui::make<QCheckBox>(Frame1, s.name, QLatin1String(s.caption));
        QLabel* shape = swatch(Frame1, QLatin1String(s.shape), s.colour);
        // Three statuses go in a column, and each takes two grid columns, swatch and box. The
        // fifth entry, Released, has n = 4: row 1 + 4 % 3 = 2, swatch in column (4 / 3) * 2 = 2
        // and box in column 3.
        statuses->addWidget(shape, 1 + n % 3, (n / 3) * 2);
        statuses->addWidget(*s.box, 1 + n % 3, (n / 3) * 2 + 1);
        // The box is hidden but has to exist, because chkAllExams_Click and currentFilters read it
        // along with the others.
        if (*s.box == optOngoingExam) {
            optOngoingExam->hide();
            shape->hide();
        }
        ++n;
    }
    panels->addWidget(Frame1);

    Frame4 = ui::make<QGroupBox>(this, "Frame4");
    auto* priority = new QVBoxLayout(Frame4);
    Label4[7] = ui::make<QLabel>(Frame4, ui::indexed(QStringLiteral("Label4"), 7), QStringLiteral("Show by:"));
    chkStatExams = ui::make<QCheckBox>(Frame4, "chkStatExams", QStringLiteral("Stat/Special"));
    chkRoutine = ui::make<QCheckBox>(Frame4, "chkRoutine", QStringLiteral("Routine/Regular"));
    priority->addWidget(Label4[7]);
    priority->addWidget(chkStatExams);
    priority->addWidget(chkRoutine);
    panels->addWidget(Frame4);
    panels->addStretch();
    left->addLayout(panels);

    // The list.
    grdRequest = ui::make<QTableView>(this, "grdRequest");
    grdRequest->setModel(model_);
    grdRequest->setSelectionBehavior(QAbstractItemView::SelectRows);
    // selectedLine takes the first selected row, which relies on whole rows being selected one at
    // a time.
    grdRequest->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRequest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRequest->verticalHeader()->hide();
    grdRequest->verticalHeader()->setDefaultSectionSize(22);
    grdRequest->horizontalHeader()->setSectionsClickable(true);
    grdRequest->horizontalHeader()->setHighlightSections(false);
    grdRequest->setToolTip(QStringLiteral("Click Header to Sort |             Double Click to Select |              "
                                          "F5 Key to Refresh List"));
    grdRequest->setAlternatingRowColors(false);
    cmdStop = ui::make<QPushButton>(this, "cmdStop", QStringLiteral("Loading... "));
    cmdStop->hide();
    left->addWidget(cmdStop);
    left->addWidget(grdRequest, 1);

    // The commands.
    Frame2 = ui::make<QFrame>(this, "Frame2");
    Frame2->setFrameShape(QFrame::StyledPanel);
    Frame2->setFixedWidth(150);
    auto* commands = new QVBoxLayout(Frame2);
    auto* Label5 = ui::make<QLabel>(Frame2, "Label5", QStringLiteral("COMMANDS"));
    Label5->setAlignment(Qt::AlignCenter);
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    commands->addWidget(Label5);
    cmdSearchPatients = ui::make<QPushButton>(Frame2, "cmdSearchPatients", QStringLiteral("Search (F5)"));
    cmdSelectPatient = ui::make<QPushButton>(Frame2, "cmdSelectPatient", QStringLiteral("S&elect"));
    cmdTemplates = ui::make<QPushButton>(Frame2, "cmdTemplates", QStringLiteral("Templates"));
    cmdPrintGrid = ui::make<QPushButton>(Frame2, "cmdPrintGrid", QStringLiteral("Print List"));
    // Stays off until Form_Load has set up the filters that printing reads.
    cmdPrintGrid->setEnabled(false);
    cmdSettings = ui::make<QPushButton>(Frame2, "cmdSettings", QStringLiteral("Settings"));
    chkMyPatient = ui::make<QCheckBox>(Frame2, "chkMyPatient", QStringLiteral("MyPatients"));
    cmdCancel = ui::make<QPushButton>(Frame2, "cmdCancel", QStringLiteral("&Close [esc]"));
    cmdESend = ui::make<QPushButton>(Frame2, "cmdESend", QStringLiteral("Email"));
    cmdESend->hide();
    cmdESend->setEnabled(false);
    chkPEME = ui::make<QCheckBox>(Frame2, "chkPEME", QStringLiteral("PEME Px"));
    for (QWidget* w : std::initializer_list<QWidget*>{cmdSearchPatients, cmdSelectPatient, cmdTemplates, cmdPrintGrid,
                                                      cmdSettings, chkMyPatient}) {
        w->setMinimumHeight(34);
        commands->addWidget(w);
    }
    commands->addStretch();
    cmdCancel->setMinimumHeight(34);
    commands->addWidget(cmdCancel);
    commands->addWidget(cmdESend);
    commands->addWidget(chkPEME);
    // In a dialog a push button that gets the focus normally becomes the default button. Turning
    // this off for the command buttons leaves that role with Search, set on the next line.
    for (QPushButton* b : {cmdSearchPatients, cmdSelectPatient, cmdTemplates, cmdPrintGrid, cmdSettings, cmdCancel})
        b->setAutoDefault(false);
    cmdSearchPatients->setDefault(true);
    outer->addWidget(Frame2);

    // The read-only name boxes are left out because they take no focus.
    ui::setTabOrder({txtSearch,     txtSearchRadID,    cmdSearchDoctor,   txtSearchRadID2, cmdSearchDoctor3,
                     txtResidentID, cmdSearchDoctor2,  txtHospNum,        txtAccession,    txtExams,
                     chkExamCode,   txtReportBody,     dtSearchStartDate, dtSearchEndDate, CmdToday,
                     cmdYesterday,  chkAllDates,       chkAllExams,       optPending,      optDrafts,
                     optVerified,   optCancelled,      optReleased,       chkStatExams,    chkRoutine,
                     grdRequest,    cmdSearchPatients, cmdSelectPatient,  cmdTemplates,    cmdPrintGrid,
                     cmdSettings,   chkMyPatient,      cmdCancel});
    resize(1200, 760);
}

void frmStatusPatientList_New::wireCommands()
{
    connect(cmdSearchPatients, &QPushButton::clicked, this, &frmStatusPatientList_New::Search);
    connect(cmdSelectPatient, &QPushButton::clicked, this, &frmStatusPatientList_New::cmdSelectPatient_Click);
    connect(cmdTemplates, &QPushButton::clicked, this, &frmStatusPatientList_New::cmdTemplates_Click);
    connect(cmdPrintGrid, &QPushButton::clicked, this, &frmStatusPatientList_New::mnuPrintGrid_Click);
    connect(cmdSettings, &QPushButton::clicked, this, &frmStatusPatientList_New::cmdSettings_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmStatusPatientList_New::cmdCancel_Click);
    connect(cmdESend, &QPushButton::clicked, this, &frmStatusPatientList_New::cmdESend_Click);
    // Both dates are set before the search, so the list that appears is already the new day's.
    // Yesterday works the same way with one day back.
    connect(CmdToday, &QPushButton::clicked, this, [this] {
        setServerDays(0);
        Search();
    });
    connect(cmdYesterday, &QPushButton::clicked, this, [this] {
        setServerDays(1);
        Search();
    });
    connect(chkAllDates, &QCheckBox::toggled, this, &frmStatusPatientList_New::chkAllDates_Click);
    connect(chkAllExams, &QCheckBox::toggled, this, &frmStatusPatientList_New::chkAllExams_Click);
    // Stored at once: currentFilters reads the setting, not the box.
    connect(chkMyPatient, &QCheckBox::toggled, this, [](bool on) { myPatient.set(on); });
    // The text is cleared because what was typed as an exam code does not serve as an exam name,
    // nor the other way round. Form_Load blocks this signal when it sets the box from the stored
    // value.
    connect(chkExamCode, &QCheckBox::toggled, this, [this](bool on) {
        searchByExamCode.set(on);
        txtExams->clear();
    });
    // The typed code is dropped first, so the look-up starts from an empty code and does not
    // simply confirm the old one.
    connect(cmdSearchDoctor, &QPushButton::clicked, this, [this] {
        txtSearchRadID->clear();
        SearchRadiologist();
    });
    connect(cmdSearchDoctor3, &QPushButton::clicked, this, [this] {
        txtSearchRadID2->clear();
        SearchCoRadiologist();
    });
    connect(cmdSearchDoctor2, &QPushButton::clicked, this, &frmStatusPatientList_New::cmdSearchDoctor2_Click);
    // textEdited comes from the user's typing alone. A code set by lookUpRadiologist therefore
    // does not wipe the name, while typing over it does.
    connect(txtSearchRadID, &QLineEdit::textEdited, txtSearchRadiologistName, &QLineEdit::clear);
    connect(txtSearchRadID2, &QLineEdit::textEdited, txtSearchRadiologistName2, &QLineEdit::clear);
    // textChanged also fires when the program sets the text, so the resident's name has to be
    // filled in after the code (see cmdSearchDoctor2_Click).
    connect(txtResidentID, &QLineEdit::textChanged, txtResident, &QLineEdit::clear);
    connect(grdRequest, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        ui::ui().setBusy(true);
        cmdSelectPatient_Click();
        ui::ui().setBusy(false);
    });
    connect(grdRequest->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &frmStatusPatientList_New::grdRequest_HeaderClick);
    // A ticked section shows in bold. Index 0 is skipped, as it is in the section table.
    for (int i = 1; i < 12; ++i)
        connect(chkRevenues[static_cast<size_t>(i)], &QCheckBox::toggled, this, [this, i](bool on) {
            QFont f = chkRevenues[static_cast<size_t>(i)]->font();
            f.setBold(on);
            chkRevenues[static_cast<size_t>(i)]->setFont(f);
        });
    for (QLineEdit* box : {txtSearch, txtSearchRadID, txtResidentID, txtHospNum, txtAccession, txtExams})
        box->installEventFilter(this);
    // A click on the caption of a search box moves there.
    for (int i : {0, 2, 3, 4})
        Label4[i]->installEventFilter(this);
    for (QRadioButton* option : optOrderByFieldName)
        option->installEventFilter(this);
}

// Serves three kinds of watched widgets: captions, order options and search boxes. A true answer
// swallows the event. Focus events of the boxes still go on to the base class, so the boxes also
// do their own focus handling.
bool frmStatusPatientList_New::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* label = qobject_cast<QLabel*>(watched); label && event->type() == QEvent::MouseButtonRelease) {
        if (label->buddy())
            label->buddy()->setFocus();
        // The click is passed on, so the caption still receives it after the focus has moved.
        return false;
    }
    if (auto* option = qobject_cast<QRadioButton*>(watched); option && event->type() == QEvent::MouseButtonDblClick) {
        optOrderByFieldName_DblClick(option);
        return true;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn) {
        ModFunc::HighlightField(box);
        ModFunc::SelectAllText(box);
    } else if (box && event->type() == QEvent::FocusOut) {
        ModFunc::UnhighlightField(box);
        // Leaving the resident's box repeats the radiologist's look-up.
        if (box == txtResidentID && !txtSearchRadID->text().isEmpty())
            SearchRadiologist();
    } else if (box == txtSearchRadID && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return) {
        SearchRadiologist();
        // Swallowing the key keeps it from reaching keyPressEvent, where Enter outside the list
        // starts a search.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// A user who may change field settings may rename an order option for the
// window's life; the order itself follows the option, not its caption.
void frmStatusPatientList_New::optOrderByFieldName_DblClick(QRadioButton* option)
{
    const auto& user = session().gCurrentUser;
    if (!user || !user->CheckUserSettings())
        return;
    const auto caption = ui::ui().inputBox(QStringLiteral("DB Field Name(s), separate by comma."), kTitle);
    option->setText(caption.value_or(QString()));
}

// The order matters. Dates, section boxes and stored options are what currentFilters reads, so
// they are all set before the automatic search at the end.
void frmStatusPatientList_New::Form_Load()
{
    // The list wants the whole screen; a stored placement does not shrink it.
    setWindowState(windowState() | Qt::WindowMaximized);
    if (session().gColorScheme)
        ModFunc::ApplyColorScheme(this, {},
                                  {Label4[0], Label4[2], Label4[3], Label4[4], Label4[5], Label4[6], Label4[7],
                                   Label4[8], fraDates, chkAllDates, chkAllExams});
    ModFunc::RestoreWindowPlacementRis(this, QStringLiteral("frmMonitoringSettings"));
    setServerDays(-1);
    // The filter for one's own patients is offered only to users who have a doctor id.
    chkMyPatient->setVisible(!session().gUserDoctorId.trimmed().isEmpty());
    FormatGridColumns();
    LoadSectionCheckBoxes();
    picDept->setVisible(session().gUnifiedSections);
    regSettings();
    const Session& s = session();
    if (s.gAccessPrevResults && s.gRightAllPrevResults)
        setWindowTitle(windowTitle() + QStringLiteral("(with access to previous files)"));
    cmdPrintGrid->setEnabled(true);
    cmdESend->setEnabled(false);
    cmdESend->setText(QString());
    // If this changes the box, its toggled handler writes the same value back to the setting,
    // which alters nothing.
    chkMyPatient->setChecked(myPatient.get());
    chkPEME->hide();
    {
        // Without the blocker, setting the box would run the toggled handler, which stores the
        // setting again and clears the exams box.
        const QSignalBlocker block(chkExamCode);
        chkExamCode->setChecked(searchByExamCode.get());
    }
    chkPatientListAutoSearch->setChecked(autoSearch.get());
    // buildLayout ticked this box before its signal was connected, so no toggled signal arrived.
    // The direct call is what disables the single status boxes at opening.
    chkAllExams_Click();
    if (autoSearch.get())
        Search();
}

// Sets both ends of the date range, counting back from the server's day. If today is 10 March, 0
// gives 10 to 10 March, 1 gives 9 to 9 March, and a negative value gives 9 to 10 March.
void frmStatusPatientList_New::setServerDays(int daysBack)
{
    // The workstation's date is the fallback: it stays in place when the server's date cannot be
    // read, so the range is set in either case.
    QDate today = QDate::currentDate();
    try {
        today = StoredProcs::GetServerDate().date();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The server's date could not be read; the workstation's date is used."), e);
    }
    if (daysBack < 0) {
        // At opening: yesterday and today.
        dtSearchStartDate->setDate(today.addDays(-1));
        dtSearchEndDate->setDate(today);
        return;
    }
    dtSearchStartDate->setDate(today.addDays(-daysBack));
    dtSearchEndDate->setDate(today.addDays(-daysBack));
}

// Shows one box for each section in the session's table and ticks the user's own. If the table
// cannot be read, the error is shown and the boxes are built from what the session already holds.
void frmStatusPatientList_New::LoadSectionCheckBoxes()
{
    Session& s = session();
    try {
        ModFunc::LoadRevenueTable(true);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The list of sections could not be read."), e);
    }
    for (int i = 1; i < 12; ++i) {
        // The first blank id ends the list, so the table has to be filled from 1 without gaps.
        const QString id = s.gRevTableRevenueId[static_cast<size_t>(i)].trimmed();
        if (id.isEmpty())
            break;
        QCheckBox* box = chkRevenues[static_cast<size_t>(i)];
        box->setText(id);
        // currentFilters takes the section from this property, not from the caption, so it must
        // hold the plain revenue id.
        box->setProperty("tag", id);
        box->setToolTip(s.gRevTableSectionName[static_cast<size_t>(i)]);
        box->show();
    }
    int current = 1;
    try {
        // A failed look-up is passed over without a message and leaves the first section as the
        // choice.
        current = ModFunc::GetRevenueGroupType(s.gSectionNumber, true);
    } catch (const std::exception&) {
    }
    // The range is tested before the array is used. An answer of 0 or 12, or a section whose box
    // got no id, falls back to 1.
    if (current < 1 || current > 11 || chkRevenues[static_cast<size_t>(current)]->text().isEmpty())
        current = 1;
    // Box 1 can be without an id too, when the table is empty. It is then hidden and blank, and no
    // box is ticked.
    if (chkRevenues[static_cast<size_t>(current)]->isVisibleTo(picDept) ||
        !chkRevenues[static_cast<size_t>(current)]->text().isEmpty())
        chkRevenues[static_cast<size_t>(current)]->setChecked(true);
}

void frmStatusPatientList_New::FormatGridColumns()
{
    // A width of 0 hides a column. The model still holds its cells, so commands can go on reading
    // values the user does not see.
    const auto widths = columnWidths();
    for (int c = 0; c < kColumnCount; ++c) {
        const int w = widths[static_cast<size_t>(c)];
        grdRequest->setColumnHidden(c, w == 0);
        // A column is never narrower than its heading plus 16 pixels: a set width of 40 with a
        // heading 70 pixels wide gives 86.
        if (w > 0)
            grdRequest->setColumnWidth(c,
                                       std::max(w, grdRequest->fontMetrics().horizontalAdvance(columnHeading(c)) + 16));
    }
}

// Brings the settings panel and the visible search fields into line with the stored options. It
// also refreshes searchByExam_, so it has to run before the first search.
void frmStatusPatientList_New::regSettings()
{
    // Ties each option's box and setting to the fields it governs. A new optional field needs a
    // row here to be shown and hidden with its option.
    const struct {
        QCheckBox* box;
        const settings::Setting<QString>& setting;
        std::vector<QWidget*> fields;
    } kOptions[] = {
        {mnuHospNum, searchByHospNum, {Label4[3], txtHospNum}},
        {mnuResidentDoctor, searchByResident, {Label4[5], txtResidentID, txtResident, cmdSearchDoctor2}},
        {mnuAccession, searchByAccession, {Label4[4], txtAccession}},
        {mnuGrouping, groupBy, {Label4[7], Frame4}},
    };
    for (const auto& o : kOptions) {
        const bool on = isChecked(o.setting);
        o.box->setChecked(on);
        for (QWidget* w : o.fields)
            w->setVisible(on);
    }
    // "A" picks all and "B" the top 100; any other value, an empty one included, falls to the top
    // 200.
    const QString limit = selectAll.get();
    (limit == u"A" ? mnuSelectAll : limit == u"B" ? mnuTop100 : mnuTop200)->setChecked(true);
    const ListOrder order = storedOrder();
    // The two pairs are numbered in opposite directions: by name is option 1 of the first pair,
    // while ascending is option 0 of the second.
    optOrderByFieldName[order.byName ? 1 : 0]->setChecked(true);
    optOrderBy[order.ascending ? 0 : 1]->setChecked(true);
    if (enableEmailColorCoding.get())
        chkEmail->setChecked(true);
    if (enableWithImageColorCoding.get())
        chkImageAvail->setChecked(true);
    paint(lblEmailColor, colorOfNumber(emailColor.get()));
    paint(lblImageAvailColor, colorOfNumber(withImageColor.get()));
    const bool byExam = searchByExam.get();
    // currentFilters uses this copy, so a changed setting affects searches after regSettings has
    // run again, at the same moment as the fields appear or vanish.
    searchByExam_ = byExam;
    CheckByExam->setChecked(byExam);
    for (QWidget* w : std::initializer_list<QWidget*>{Label4[6], txtExams, chkExamCode})
        w->setVisible(byExam);
    // This option runs the other way from the ones above: the box decides, and its state is
    // written to the setting.
    const bool byInterpretation = CheckByInterpretation->isChecked();
    checkByInterpretation.set(byInterpretation);
    Label6->setVisible(byInterpretation);
    txtReportBody->setVisible(byInterpretation);
}

void frmStatusPatientList_New::chkAllDates_Click()
{
    const bool all = chkAllDates->isChecked();
    // The dates are disabled but keep their values, so unticking the box brings the earlier range
    // back.
    for (QWidget* w : std::initializer_list<QWidget*>{dtSearchStartDate, dtSearchEndDate, CmdToday, cmdYesterday})
        w->setEnabled(!all);
}

void frmStatusPatientList_New::chkAllExams_Click()
{
    const bool all = chkAllExams->isChecked();
    // The ticks stay as they were while the boxes are disabled. They count again once "All Exam
    // Status" is switched off.
    for (QCheckBox* b : {optPending, optDrafts, optVerified, optCancelled, optReleased, optOngoingExam})
        b->setEnabled(!all);
}

namespace {

// Looks the code up (exact, else the picker); the code box gets the doctor's
// code and the name box "Dr. " and the name, or both are emptied.
void lookUpRadiologist(QLineEdit* code, QLineEdit* name, const QString& failure)
{
    // An exception from Validate leaves both boxes as they were, whereas a look-up that ends
    // without a doctor empties them.
    try {
        clsRadiologist doctor;
        if (doctor.Validate(code->text())) {
            code->setText(doctor.DoctorID());
            name->setText(QStringLiteral("Dr. ") + doctor.FirstName() + QStringLiteral(" ") + doctor.LastName());
        } else {
            code->clear();
            name->clear();
        }
    } catch (const std::exception& e) {
        ui::ui().showError(failure, e);
    }
}

} // namespace

void frmStatusPatientList_New::SearchRadiologist()
{
    lookUpRadiologist(txtSearchRadID, txtSearchRadiologistName,
                      QStringLiteral("The radiologist could not be looked up."));
}

void frmStatusPatientList_New::SearchCoRadiologist()
{
    lookUpRadiologist(txtSearchRadID2, txtSearchRadiologistName2,
                      QStringLiteral("The co-radiologist could not be looked up."));
}

void frmStatusPatientList_New::cmdSearchDoctor2_Click()
{
    // Both boxes are emptied before the look-up, so if no resident is chosen the search has no
    // resident filter.
    txtResidentID->clear();
    txtResident->clear();
    try {
        clsRadiologist doctor;
        if (doctor.ValidateResident(QString())) {
            // The code has to be set before the name. Setting it fires textChanged, which clears
            // the name box; in the other order the name would be lost.
            txtResidentID->setText(doctor.DoctorID());
            txtResident->setText(doctor.FirstName() + QStringLiteral(" ") + doctor.LastName());
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The resident could not be looked up."), e);
    }
}

// Collects what Search and mnuPrintGrid_Click send to the database. It is more than a read of the
// widgets: it tidies the exam codes in their box and may tick a status, so that the window shows
// what is really searched.
WorklistFilters frmStatusPatientList_New::currentFilters()
{
    const Session& s = session();
    WorklistFilters f;
    f.searchText = txtSearch->text();
    f.radiologist = txtSearchRadID->text();
    f.coRadiologist = txtSearchRadID2->text();
    f.resident = txtResidentID->text();
    f.hospNum = txtHospNum->text();
    f.accession = txtAccession->text();
    f.searchByExam = searchByExam_;
    f.examsByCode = chkExamCode->isChecked();
    if (f.searchByExam && f.examsByCode) {
        // The list of codes as it is searched: trimmed, without a closing comma.
        QString codes = txtExams->text().trimmed();
        // One closing comma is removed: " CT1,CT2, " is trimmed to "CT1,CT2," and then becomes
        // "CT1,CT2".
        if (codes.endsWith(u','))
            codes.chop(1);
        if (codes != txtExams->text())
            txtExams->setText(codes);
    }
    // Read after the tidying above, so the filter gets the cleaned list. Exam names are taken as
    // typed.
    f.exams = txtExams->text();
    f.byInterpretation = CheckByInterpretation->isChecked();
    f.reportBody = txtReportBody->toPlainText();
    f.allDates = chkAllDates->isChecked();
    f.from = dtSearchStartDate->date();
    f.to = dtSearchEndDate->date();
    f.listLimit = listLimit.get();
    f.allStatuses = chkAllExams->isChecked();
    // With "All Exam Status" off and no status ticked there would be nothing to ask for, so
    // Pending is ticked. This has to come before the status values are read below, so that
    // f.pending picks it up.
    if (!f.allStatuses && !optPending->isChecked() && !optDrafts->isChecked() && !optVerified->isChecked() &&
        !optCancelled->isChecked() && !optReleased->isChecked() && !optOngoingExam->isChecked())
        optPending->setChecked(true);
    f.pending = optPending->isChecked();
    f.drafts = optDrafts->isChecked();
    f.verified = optVerified->isChecked();
    f.cancelled = optCancelled->isChecked();
    f.released = optReleased->isChecked();
    f.statOnly = chkStatExams->isChecked();
    f.routineOnly = chkRoutine->isChecked();
    f.myPatients = myPatient.get();
    f.excludeSupplies = excludeTaggedSupply.get();
    // In all-sections mode the ticked boxes decide, and the list is empty if none is ticked.
    // Otherwise the session's own section is the single entry, whatever the hidden boxes say.
    if (s.gUnifiedSections) {
        for (int i = 1; i < 12; ++i) {
            const QCheckBox* box = chkRevenues[static_cast<size_t>(i)];
            if (box->isChecked() && !box->property("tag").toString().isEmpty())
                f.sections << box->property("tag").toString();
        }
    } else {
        f.sections = {s.gSectionRevenueId.trimmed()};
    }
    return f;
}

DisplayOptions frmStatusPatientList_New::displayOptions() const
{
    DisplayOptions o;
    o.showPacs = siteShowsPacs(session().gSiteCode);
    o.withImageColouring = enableWithImageColorCoding.get();
    o.imageColour = colorOfNumber(withImageColor.get());
    return o;
}

// Reads the list anew and replaces the rows only after a complete read. A failure is shown and
// leaves the earlier rows, their order and the selection as they were.
void frmStatusPatientList_New::Search()
{
    // Disabling the command buttons does not stop the F5 key, so the flag turns away a search that
    // is asked for while another is still running.
    if (blnQryOngoing)
        return;
    blnQryOngoing = true;
    ui::ui().setBusy(true);
    Frame2->setEnabled(false);
    cmdStop->show();
    const WorklistFilters f = currentFilters();
    bool ok = false;
    QList<WorklistRow> rows;
    try {
        rows = readWorklist(*session().gCurrentUser->SqlConnection(), f,
                            sessionContext(*session().gCurrentUser->SqlConnection()));
        ok = true;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The worklist could not be searched; the list shows the last search."), e);
    }
    if (ok) {
        const ListOrder order = storedOrder();
        // Sorts by column 6 when the stored order is by name and by column 3 otherwise. This is
        // done before the rows are moved into the model, after which the local list must not be
        // used.
        sortRows(rows, order.byName ? 6 : 3, order.ascending, displayOptions());
        // No header counts as sorted after a search, so the first click on any column sorts it
        // ascending.
        sortColumn_ = -1;
        model_->setRows(std::move(rows), displayOptions());
        // The lines now hold other requests. A selection kept by position could make the next
        // command open the wrong one.
        grdRequest->clearSelection();
        grdRequest->setCurrentIndex(QModelIndex());
    }
    cmdStop->hide();
    Frame2->setEnabled(true);
    ui::ui().setBusy(false);
    blnQryOngoing = false;
}

void frmStatusPatientList_New::grdRequest_HeaderClick(int column)
{
    // A second click on the same column turns the order round, and another column starts
    // ascending: clicks on 5, 5 and 2 give ascending, descending, ascending.
    sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
    sortColumn_ = column;
    model_->sortBy(column, sortAscending_);
    // The rows have moved, so the old line number may stand for another request; the user has to
    // select again.
    grdRequest->clearSelection();
    grdRequest->setCurrentIndex(QModelIndex());
}

int frmStatusPatientList_New::selectedLine() const
{
    const QModelIndexList rows = grdRequest->selectionModel()->selectedRows();
    // -1 stands for no selection. Callers test for it or pass it to rowRefusal, which decides the
    // message.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void frmStatusPatientList_New::switchToSectionOf(const QString& revenueId)
{
    Session& s = session();
    // Set even when the section stays the same, so it names the row's section in both cases.
    s.gRowRevenueId = revenueId;
    if (revenueId == s.gSectionRevenueId)
        return;
    try {
        StoredProcs::SwitchSection(revenueId);
        // Runs after the switch because it loads the setup of the section the session is in by
        // then.
        StoredProcs::LoadSectionSetup(s.gSectionRevenueId);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request's section could not be switched to."), e);
    }
}

// The common gate of Select and Templates. It answers the line to open, with the session already
// moved to that row, or -1 after it has told the user why not.
int frmStatusPatientList_New::checkedLine()
{
    const int line = selectedLine();
    // A row that is refused leaves the session in the user's section; only
    // the row that opens moves the session to its own section.
    const RowRefusal refusal = rowRefusal(line, model_->cell(line, 1));
    if (refusal != RowRefusal::None) {
        ui::MsgBox(refusalMessage(refusal), ui::Buttons::OK, ui::Icon::Information, kTitle);
        return -1;
    }
    // Column 17 holds the row's revenue id and column 16 its request number.
    switchToSectionOf(model_->cell(line, 17));
    session().gCurrentRequestNum = model_->cell(line, 16);
    return line;
}

void frmStatusPatientList_New::cmdSelectPatient_Click()
{
    const int line = checkedLine();
    if (line < 0)
        return;
    openForRequest({TemplateChoice::Kind::ResultEntry, QStringLiteral("frmResultEntry")}, session().gCurrentRequestNum,
                   model_->cell(line, 1));
}

void frmStatusPatientList_New::cmdTemplates_Click()
{
    const int line = checkedLine();
    if (line < 0)
        return;
    // Taken from the session, where checkedLine has just put the number of this row.
    const QString request = session().gCurrentRequestNum.trimmed();
    // A look-up that fails leaves its value empty: the request then opens in
    // result entry, or the chooser offers the three forms.
    QString templateCode, formType;
    // Each look-up has its own try block, so the failure of one does not cost the other its value.
    try {
        templateCode = StoredProcs::GetResultFormType(request, model_->cell(line, 17));
    } catch (const std::exception&) {
    }
    try {
        formType = ModFunc::GetUltrasoundFormType(request);
    } catch (const std::exception&) {
    }
    const TemplateChoice choice = chooseTemplate(model_->cell(line, 7), model_->row(line).transDate,
                                                 session().gSiteCode.trimmed(), templateCode, formType,
                                                 model_->cell(line, 17));
    openForRequest(choice, request, model_->cell(line, 1));
}

void frmStatusPatientList_New::mnuPrintGrid_Click()
{
    // Printing reads the database again with the filters as they stand now. The printout can
    // therefore differ from the list on screen if a filter or a request has changed since the last
    // search.
    const WorklistFilters f = currentFilters();
    QList<WorklistRow> rows;
    try {
        rows = readWorklist(*session().gCurrentUser->SqlConnection(), f,
                            sessionContext(*session().gCurrentUser->SqlConnection()));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The list could not be read for printing."), e);
        return;
    }
    const QString title =
        ui::ui()
            .inputBox(QStringLiteral("Report Title "), QStringLiteral("Patients Monitoring Print List"),
                      QStringLiteral("Report Title"))
            .value_or(QString());
    // The stored order is used; a sort made by clicking a column heading does not carry over to
    // the printout.
    showPrintout(std::move(rows), storedOrder(), title);
}

void frmStatusPatientList_New::cmdESend_Click()
{
    if (!grdRequest->isVisible())
        return;
    const int line = selectedLine();
    if (line < 0)
        return;
    const QString released = model_->cell(line, 27).trimmed();
    // A row gets past this test when column 27 is "1" or its status in column 1 is "V".
    if (released != u"1" && model_->cell(line, 1) != u"V") {
        ui::MsgBox(QStringLiteral("Unable to send. Request is not yet been verified."), ui::Buttons::OK,
                   ui::Icon::Information, kTitle);
        return;
    }
    const bool charged = model_->cell(line, 29) == u"1";
    if (charged && (released == u"1" || released == u"2"))
        ui::MsgBox(QStringLiteral("Result already been sent"), ui::Buttons::OK, ui::Icon::Information, kTitle);
    if (!charged)
        return;
    // The session is moved to the row's section first, because the call below takes the section
    // number from the session.
    switchToSectionOf(model_->cell(line, 17));
    ModFunc::EmailResultAsPdf(session().gSectionNumber, model_->cell(line, 5), model_->cell(line, 16),
                              model_->cell(line, 4).trimmed(), true);
}

void frmStatusPatientList_New::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F5:
        Search();
        return;
    case Qt::Key_F6:
        cmdSelectPatient_Click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the selected request only while the list has the focus; anywhere else it
        // searches. Neither case goes on to QDialog, which would press the default button as well.
        if (grdRequest->hasFocus() && selectedLine() >= 0) {
            cmdSelectPatient_Click();
            return;
        }
        Search();
        return;
    default:
        // Escape arrives here: QDialog turns it into reject, which leads to cmdCancel_Click.
        QDialog::keyPressEvent(event);
    }
}

void frmStatusPatientList_New::reject()
{
    // Sends Escape down the same road as the Close button, so the exit is logged in both cases.
    // Closing from the title bar goes straight to closeEvent and writes no log entry.
    cmdCancel_Click();
}

void frmStatusPatientList_New::cmdCancel_Click()
{
    gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Exit Retrieve and Inquiry Result Form; "));
    close();
}

void frmStatusPatientList_New::closeEvent(QCloseEvent* event)
{
    // Saved under the same name that Form_Load restores from; the two must stay alike.
    ModFunc::SaveWindowPlacementRis(this, QStringLiteral("frmMonitoringSettings"));
    // QDialog's own close would call reject(), which closes again and, the
    // window being still shown, refuses the close: Escape and Close did nothing.
    QWidget::closeEvent(event);
}

void frmStatusPatientList_New::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The pointer is tested because a resize can come before the settings panel exists. An open
    // panel is kept in the middle: a 400 by 300 panel in a 1200 by 760 window goes to 400, 230.
    if (fraMonitoringSettings && fraMonitoringSettings->isVisible())
        fraMonitoringSettings->move((width() - fraMonitoringSettings->width()) / 2,
                                    (height() - fraMonitoringSettings->height()) / 2);
}

} // namespace talvir
