/*
 * Shows requests in a grid beside a panel of filters, and hands the row the user picks to
 * openOlderRow(). display() brings up the single window; instance() builds it and runs
 * Form_Load(), which sets dates, radiologist and section ticks before the first fill. Each refill
 * goes through FillList(): currentFilters() turns the widgets into a filter record,
 * readOlderWorklist() queries, and showRows() writes the cells. Selection works from the cell
 * texts alone, so the column order in kColumns, showRows() and the Column enum must agree. loaded_
 * and filling_ keep events from starting a fill too early or inside another.
 */
#include "inquiry/frmstatuspatientlist.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/defaultmodalities.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "inquiry/olderopening.h"
#include "lookups/doctorlookups.h"
#include "lookups/storedprocs.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "worklist/worklistquery.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

using namespace inquiry;

namespace {

// These names, the captions, kTickedByDesign and chkSection are parallel, and index i also picks
// sections()[i], so a section has to hold the same place in all of them. Index 1, for example, is
// chkCT, captioned CT Scan and ticked by design. The loops below count to a literal 7.
const char* const kSectionBoxes[] = {"chkXR", "chkCT", "chkUS", "chkMI", "chkMM", "chkWC", "chkNU"};
const char* const kSectionCaptions[] = {"X-Ray", "CT Scan", "Ultrasound", "MRI", "Mammography", "OB Ultrasound",
                                        "Nuclear"};
// The sections ticked when the workstation has kept nothing: X-ray, CT scan
// and ultrasound.
constexpr bool kTickedByDesign[] = {true, true, true, false, false, false, false};

// One grid column's heading and width. The constructor hides a column of width 0, but it still
// holds text for the code to read, as the status letter in column 1 and the item code in column 7
// do.
struct ColumnDesign {
    const char* header;
    int twips;
};
// The 21 columns, widths in twips (0 hidden).
const ColumnDesign kColumns[frmStatusPatientList::ColumnCount] = {
    {"", 0},          {"Status", 0},         {"Status", 1200},   {"Trans Date", 2500}, {"Reg. #", 1200},
    {"Hosp #", 1200}, {"Patient Name", 4100}, {"Item Code", 0},   {"Procedure Name", 4100},
    {"Transaction Date", 0}, {"RoomID", 0},  {"RequestDoctorCode", 0}, {"Birthdate", 0}, {"Age", 0}, {"Sex", 0},
    {"RefNum", 0},    {"Request#", 1000},    {"Section", 500},   {"Technician", 4100}, {"Edited By", 4100},
    {"Verified By", 4100}};

int pixels(int twips)
{
    // At 96 dots per inch a pixel is 15 twips (1440 twips to the inch). The division drops the
    // remainder: 1200 twips give 80 pixels, 4100 give 273 and 500 give 33.
    return twips / 15;
}

QString dateTimeText(const QDateTime& at)
{
    return at.isValid() ? at.toString(QStringLiteral("MMM dd yyyy  h:mmAP")) : QString();
}

// QPointer turns null by itself when the window is destroyed, so instance() can tell a closed
// window from an open one without being told of the closing.
QPointer<frmStatusPatientList> g_window;

} // namespace

frmStatusPatientList* frmStatusPatientList::instance(QWidget* owner)
{
    // The owner counts only for the call that creates the window; later calls return the existing
    // one under its first parent. The pointer is set before Form_Load() runs, so a nested call
    // made while loading would find this window and not build a second.
    if (!g_window) {
        g_window = new frmStatusPatientList(owner);
        // Closing deletes the window, which empties g_window, so the next call builds a fresh one
        // and reads the day's date anew.
        g_window->setAttribute(Qt::WA_DeleteOnClose);
        g_window->Form_Load();
    }
    return g_window;
}

void frmStatusPatientList::display(QWidget* owner)
{
    frmStatusPatientList* w = instance(owner);
    w->show();
    w->raise();
    w->activateWindow();
}

frmStatusPatientList::frmStatusPatientList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStatusPatientList"));
    setWindowTitle(QStringLiteral("Result Entry and Viewing"));
    setModal(false);
    ui::registerForm(this);

    grdRequest = ui::make<QTableWidget>(this, "grdRequest");
    grdRequest->setColumnCount(ColumnCount);
    grdRequest->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRequest->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRequest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRequest->verticalHeader()->setVisible(false);
    grdRequest->verticalHeader()->setDefaultSectionSize(20);
    for (int c = 0; c < ColumnCount; ++c) {
        grdRequest->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromLatin1(kColumns[c].header)));
        grdRequest->setColumnWidth(c, pixels(kColumns[c].twips));
        grdRequest->setColumnHidden(c, kColumns[c].twips == 0);
    }

    Frame2 = ui::make<QGroupBox>(this, "Frame2");
    fraDates = ui::make<QGroupBox>(Frame2, "fraDates", "Select Date Range");
    dtSearchStartDate = ui::make<QDateEdit>(fraDates, "dtSearchStartDate");
    dtSearchEndDate = ui::make<QDateEdit>(fraDates, "dtSearchEndDate");
    for (QDateEdit* d : {dtSearchStartDate, dtSearchEndDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    }
    CmdToday = ui::make<QPushButton>(fraDates, "CmdToday", "&Today");
    cmdYesterday = ui::make<QPushButton>(fraDates, "cmdYesterday", "&Yesterday");
    auto* dates = new QGridLayout(fraDates);
    ui::addRow(dates, QStringLiteral("From:"), dtSearchStartDate);
    ui::addRow(dates, QStringLiteral("to:"), dtSearchEndDate);
    auto* dayButtons = new QHBoxLayout;
    dayButtons->addWidget(CmdToday);
    dayButtons->addWidget(cmdYesterday);
    dates->addLayout(dayButtons, 2, 0, 1, 2);
    chkAllDates = ui::make<QCheckBox>(Frame2, "chkAllDates", "&All Dates");

    Frame1 = ui::make<QGroupBox>(Frame2, "Frame1", "Filter by Status");
    optAll = ui::make<QRadioButton>(Frame1, "optAll", "All Exams");
    optPending = ui::make<QRadioButton>(Frame1, "optPending", "Pending Requests");
    optDrafts = ui::make<QRadioButton>(Frame1, "optDrafts", "Draft Results");
    optVerified = ui::make<QRadioButton>(Frame1, "optVerified", "Verified Results");
    optCancelled = ui::make<QRadioButton>(Frame1, "optCancelled", "Cancelled Requests");
    auto* statuses = new QVBoxLayout(Frame1);
    for (QRadioButton* o : {optAll, optPending, optDrafts, optVerified, optCancelled})
        statuses->addWidget(o);
    optPending->setChecked(true);

    Frame3 = ui::make<QGroupBox>(Frame2, "Frame3", "Sort by");
    optSortPtx = ui::make<QRadioButton>(Frame3, "optSortPtx", "Patient Name");
    optSortTrans = ui::make<QRadioButton>(Frame3, "optSortTrans", "Transaction Date");
    optAsc = ui::make<QRadioButton>(Frame3, "optAsc", "Ascending");
    optDesc = ui::make<QRadioButton>(Frame3, "optDesc", "Descending");
    // Radio buttons under one parent exclude each other, so without two groups the four buttons of
    // Frame3 would allow a single tick. The groups let a field and a direction be ticked together,
    // and they must exist before the two setChecked() calls below, or the second would undo the
    // first.
    auto* sortField = new QButtonGroup(Frame3);
    sortField->addButton(optSortPtx);
    sortField->addButton(optSortTrans);
    auto* sortDirection = new QButtonGroup(Frame3);
    sortDirection->addButton(optAsc);
    sortDirection->addButton(optDesc);
    optSortTrans->setChecked(true);
    optDesc->setChecked(true);
    auto* sorting = new QGridLayout(Frame3);
    sorting->addWidget(optSortPtx, 0, 0);
    sorting->addWidget(optSortTrans, 1, 0);
    sorting->addWidget(optAsc, 0, 1);
    sorting->addWidget(optDesc, 1, 1);

    picDept = ui::make<QWidget>(Frame2, "picDept");
    auto* depts = new QGridLayout(picDept);
    depts->addWidget(new QLabel(QStringLiteral("Modalities:"), picDept), 0, 0, 1, 2);
    for (int i = 0; i < 7; ++i) {
        chkSection[static_cast<size_t>(i)] =
            ui::make<QCheckBox>(picDept, kSectionBoxes[i], QString::fromLatin1(kSectionCaptions[i]));
        // setChecked() emits toggled but not clicked, and the refill is tied to clicked, so ticks
        // set by code here and in Form_Load() start no query.
        chkSection[static_cast<size_t>(i)]->setChecked(kTickedByDesign[i]);
        depts->addWidget(chkSection[static_cast<size_t>(i)], 1 + i / 2, i % 2);
    }

    txtSearch = ui::make<QLineEdit>(Frame2, "txtSearch");
    txtSearchRadID = ui::make<QLineEdit>(Frame2, "txtSearchRadID");
    txtSearchRadiologistName = ui::make<QLineEdit>(Frame2, "txtSearchRadiologistName");
    txtSearchRadiologistName->setReadOnly(true);
    txtSearchRadiologistName->setFocusPolicy(Qt::NoFocus);
    cmdSearchDoctor = ui::make<QPushButton>(Frame2, "cmdSearchDoctor", "...");
    cmdSearchDoctor->setFixedWidth(28);
    auto* search = new QGridLayout;
    ui::addRow(search, QStringLiteral("&Patient Name:"), txtSearch);
    auto* doctor = new QHBoxLayout;
    doctor->addWidget(txtSearchRadID, 1);
    doctor->addWidget(cmdSearchDoctor);
    auto* doctorBox = new QWidget(Frame2);
    doctorBox->setLayout(doctor);
    doctor->setContentsMargins(0, 0, 0, 0);
    QLabel* doctorLabel = ui::addRow(search, QStringLiteral("&Doctor:"), doctorBox);
    doctorLabel->setBuddy(txtSearchRadID);
    search->addWidget(txtSearchRadiologistName, 2, 1);

    cmdSearchPatients = ui::make<QPushButton>(Frame2, "cmdSearchPatients", "&Search");
    cmdSelectPatient = ui::make<QPushButton>(Frame2, "cmdSelectPatient", "S&elect");
    cmdCancel = ui::make<QPushButton>(Frame2, "cmdCancel", "&Close");
    // A QDialog makes its push buttons automatic defaults, so Enter in a text box could press one
    // of them. Turning that off leaves Enter to eventFilter().
    for (QPushButton* b : {CmdToday, cmdYesterday, cmdSearchDoctor, cmdSearchPatients, cmdSelectPatient, cmdCancel})
        b->setAutoDefault(false);
    cmdSelectPatient->setEnabled(false);

    auto* panel = new QVBoxLayout(Frame2);
    panel->addWidget(fraDates);
    panel->addWidget(chkAllDates);
    panel->addWidget(Frame1);
    panel->addWidget(Frame3);
    panel->addWidget(picDept);
    panel->addLayout(search);
    panel->addStretch(1);
    panel->addWidget(cmdSearchPatients);
    panel->addWidget(cmdSelectPatient);
    panel->addWidget(cmdCancel);
    Frame2->setFixedWidth(300);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grdRequest, 1);
    layout->addWidget(Frame2);
    resize(1300, 700);

    ui::setTabOrder({txtSearch, txtSearchRadID, cmdSearchDoctor, dtSearchStartDate, dtSearchEndDate, CmdToday,
                     cmdYesterday, chkAllDates, optAll, optPending, optDrafts, optVerified, optCancelled, optSortPtx,
                     optSortTrans, optAsc, optDesc, chkSection[0], chkSection[1], chkSection[2], chkSection[3],
                     chkSection[4], chkSection[5], chkSection[6], cmdSearchPatients, cmdSelectPatient, cmdCancel,
                     grdRequest});

    for (QLineEdit* box : {txtSearch, txtSearchRadID})
        box->installEventFilter(this);
    grdRequest->installEventFilter(this);
    const auto fill = [this] {
        if (loaded_)
            FillList();
    };
    connect(cmdSearchPatients, &QPushButton::clicked, this, fill);
    for (QCheckBox* box : chkSection)
        connect(box, &QCheckBox::clicked, this, fill);
    for (QRadioButton* o : {optSortPtx, optSortTrans, optAsc, optDesc, optAll, optPending, optDrafts, optVerified,
                            optCancelled})
        connect(o, &QRadioButton::clicked, this, fill);
    connect(CmdToday, &QPushButton::clicked, this, [this] { CmdToday_Click(); });
    connect(cmdYesterday, &QPushButton::clicked, this, [this] { cmdYesterday_Click(); });
    // All Dates greys the whole date group, its Today and Yesterday buttons included, so no day
    // can be set while all dates are asked for. Unticking only gives the group back; the list is
    // read at the next search or filter click.
    connect(chkAllDates, &QCheckBox::clicked, this, [this, fill](bool ticked) {
        fraDates->setEnabled(!ticked);
        if (ticked)
            fill();
    });
    // textEdited comes from the user's typing and not from setText(), so a code set by
    // FindDoctor() or Form_Load() keeps the name set with it, while a code changed by hand drops a
    // name that may no longer match.
    connect(txtSearchRadID, &QLineEdit::textEdited, txtSearchRadiologistName, &QLineEdit::clear);
    connect(cmdSearchDoctor, &QPushButton::clicked, this, [this] { FindDoctor(); });
    connect(grdRequest, &QTableWidget::itemSelectionChanged, this, [this] { grdRequest_Click(); });
    connect(grdRequest, &QTableWidget::cellDoubleClicked, this, [this] { cmdSelectPatient_Click(); });
    connect(cmdSelectPatient, &QPushButton::clicked, this, [this] { cmdSelectPatient_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// Runs once per window, from instance(), and ends with the first fill. The date and doctor reads
// are caught separately, so a failure in either is reported and the window still opens with the
// rest of its settings.
void frmStatusPatientList::Form_Load()
{
    auto& s = session();
    if (s.gColorScheme)
        ModFunc::ApplyColorScheme(this, {picDept}, {fraDates, chkAllDates, Frame1, Frame3});
    ModFunc::RestoreWindowPlacementPacs(this);
    try {
        setDates(StoredProcs::GetServerDate().date());
    } catch (const std::exception& e) {
        // The workstation's clock stands in, because the first fill needs a range; the Today
        // button, which has one already, does not fall back like this.
        setDates(QDate::currentDate());
        ui::ui().showError(QStringLiteral("The server's date could not be read."), e);
    }
    // Where only radiologists update results, a radiologist sees his own.
    if (s.gResultUpdateOnlyByRadiologist) {
        try {
            StoredProcs::ClearUserDoctorContext();
            QString own;
            StoredProcs::LoadUserDoctorContext(own);
            if (!s.gUserDoctorId.isEmpty()) {
                txtSearchRadID->setText(s.gUserDoctorId);
                txtSearchRadiologistName->setText(s.gUserDoctorName);
            }
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The user's doctor record could not be read."), e);
        }
    }
    // One section: the boxes hidden. All sections: the ticks the workstation
    // kept. Either way the section the user chose is ticked, so its requests
    // are listed without a tick by hand (a nuclear user found none).
    if (!s.gUnifiedSections)
        picDept->setVisible(false);
    // Loading overwrites all seven ticks, so it has to come before the session's own section is
    // ticked, or a box stored as unticked would win.
    LoadModalityChecks();
    for (int i = 0; i < 7; ++i)
        if (s.gSectionCode == QLatin1String(sections()[static_cast<size_t>(i)].code))
            chkSection[static_cast<size_t>(i)]->setChecked(true);
    loaded_ = true;
    FillList();
}

// Makes a range of one day. It starts no fill itself, so the query runs once, after both ends are
// set.
void frmStatusPatientList::setDates(const QDate& day)
{
    dtSearchStartDate->setDate(day);
    dtSearchEndDate->setDate(day);
}

void frmStatusPatientList::CmdToday_Click()
{
    try {
        setDates(StoredProcs::GetServerDate().date());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The server's date could not be read."), e);
        // With no server date the old range stays, and so do the rows that were listed for it.
        return;
    }
    FillList();
}

void frmStatusPatientList::cmdYesterday_Click()
{
    try {
        setDates(StoredProcs::GetServerDate().date().addDays(-1));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The server's date could not be read."), e);
        return;
    }
    FillList();
}

OlderWorklistFilters frmStatusPatientList::currentFilters() const
{
    const Session& s = session();
    OlderWorklistFilters f;
    f.allDates = chkAllDates->isChecked();
    f.from = dtSearchStartDate->date();
    f.to = dtSearchEndDate->date();
    f.status = optAll->isChecked()         ? StatusFilter::All
               : optDrafts->isChecked()    ? StatusFilter::Drafts
               : optVerified->isChecked()  ? StatusFilter::Verified
               : optCancelled->isChecked() ? StatusFilter::Cancelled
                                           : StatusFilter::Pending;
    f.searchText = txtSearch->text();
    f.doctorCode = txtSearchRadID->text();
    f.sortByName = optSortPtx->isChecked();
    f.ascending = optAsc->isChecked();
    if (s.gUnifiedSections) {
        // revenueId is a pointer to a member of Session, so s.*revenueId yields the id this
        // session holds for section i. With X-Ray and CT Scan ticked the list gets the ids of
        // sections 0 and 1; with no box ticked it stays empty.
        for (size_t i = 0; i < 7; ++i)
            if (chkSection[i]->isChecked())
                f.sections << (s.*sections()[i].revenueId).trimmed();
    } else {
        // With one section the boxes are hidden and play no part; the session's own section is
        // asked for whatever they say.
        f.sections << s.gSectionRevenueId.trimmed();
    }
    return f;
}

void frmStatusPatientList::FillList()
{
    if (filling_)
        return;
    filling_ = true;
    Frame2->setEnabled(false);
    cmdSelectPatient->setEnabled(false);
    QList<worklist::WorklistRow> rows;
    bool failed = false;
    try {
        rows = readOlderWorklist(userDb(), currentFilters(), worklist::sessionContext(userDb()));
    } catch (const std::exception& e) {
        // The flag keeps a failed read apart from a read that found nothing: the first leaves the
        // old rows, the second empties the grid.
        failed = true;
        ui::ui().showError(QStringLiteral("The requests could not be listed."), e);
    }
    if (!failed)
        showRows(rows);
    Frame2->setEnabled(true);
    cmdSelectPatient->setEnabled(false);
    filling_ = false;
}

// Writes one grid row per request, in the order the query gave. The values stand in the order of
// kColumns, so moving one means moving its heading and any Column entry too.
void frmStatusPatientList::showRows(const QList<worklist::WorklistRow>& rows)
{
    // Clearing a selection runs grdRequest_Click() while the old items still exist. Dropping to 0
    // rows then deletes them, so nothing of the last list remains under the new one.
    grdRequest->clearSelection();
    grdRequest->setRowCount(0);
    grdRequest->setRowCount(static_cast<int>(rows.size()));
    int i = 0;
    for (const worklist::WorklistRow& r : rows) {
        // The status goes in three times: columns 0 and 1 keep the raw letter hidden, and column 2
        // is rewritten below for display. The registration number gets a leading space, so that
        // cell's text is not equal to idNum.
        const QString values[ColumnCount] = {r.status,
                                             r.status,
                                             r.status,
                                             dateTimeText(r.transDate),
                                             QStringLiteral(" ") + r.idNum,
                                             r.hospNum,
                                             r.patientName,
                                             r.itemCode,
                                             r.procedure,
                                             dateTimeText(r.transDate),
                                             r.room,
                                             r.requestDoctor,
                                             r.birthDate.isValid() ? r.birthDate.toString(QStringLiteral("MM/dd/yyyy"))
                                                                   : QString(),
                                             r.age,
                                             r.sex,
                                             r.refNum,
                                             r.requestNum,
                                             r.section,
                                             r.transcribedBy,
                                             r.editedBy,
                                             r.verifiedBy};
        for (int c = 0; c < ColumnCount; ++c)
            grdRequest->setItem(i, c, new QTableWidgetItem(values[c]));
        const StatusCell cell = statusCell(r.status);
        QTableWidgetItem* status = grdRequest->item(i, ColStatusText);
        status->setText(cell.text);
        if (cell.background.isValid())
            status->setBackground(cell.background);
        status->setForeground(Qt::black);
        ++i;
    }
}

// Returns -1 when nothing is selected. Single selection of whole rows means the selected items
// share one row, so the first is enough.
int frmStatusPatientList::selectedRow() const
{
    const QList<QTableWidgetItem*> items = grdRequest->selectedItems();
    return items.isEmpty() ? -1 : items.first()->row();
}

void frmStatusPatientList::grdRequest_Click()
{
    const int row = selectedRow();
    if (row < 0) {
        cmdSelectPatient->setEnabled(false);
        return;
    }
    cmdSelectPatient->setEnabled(rowSelectable(grdRequest->item(row, ColStatus)->text(),
                                               grdRequest->item(row, ColRequestNum)->text()));
}

// Serves the Select button, a double-click and Enter in the grid. The last two do not depend on
// the button being enabled, so the row's status is sent along with it. With rows listed but none
// selected, openOlderRow() is still called, with chosen as it was constructed.
void frmStatusPatientList::cmdSelectPatient_Click()
{
    if (grdRequest->rowCount() == 0)
        return;
    const int row = selectedRow();
    OlderRow chosen;
    if (row >= 0) {
        chosen.selected = true;
        chosen.status = grdRequest->item(row, ColStatus)->text();
        chosen.itemCode = grdRequest->item(row, ColItemCode)->text();
        chosen.requestNum = grdRequest->item(row, ColRequestNum)->text();
        chosen.revenueId = grdRequest->item(row, ColSection)->text();
    }
    openOlderRow(chosen, this);
}

// Looks up the typed code and replaces it with the id on the doctor's record. A code not found
// empties both boxes, while a failed lookup reports the error. The list is not read again here;
// the new code counts from the next fill.
void frmStatusPatientList::FindDoctor()
{
    try {
        clsRadiologist doctor;
        if (doctor.Validate(txtSearchRadID->text())) {
            txtSearchRadID->setText(doctor.DoctorID());
            txtSearchRadiologistName->setText(QStringLiteral("Dr. ") + doctor.FirstName() + QStringLiteral(" ") +
                                              doctor.LastName());
        } else {
            txtSearchRadID->clear();
            txtSearchRadiologistName->clear();
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The radiologist could not be looked up."), e);
    }
}

// kTickedByDesign gives the value for a section with nothing stored. With one section nothing is
// loaded, since the boxes are hidden and currentFilters() skips them.
void frmStatusPatientList::LoadModalityChecks()
{
    if (!session().gUnifiedSections)
        return;
    for (size_t i = 0; i < 7; ++i)
        chkSection[i]->setChecked(defaultModality(sections()[i], kTickedByDesign[i]).get());
}

void frmStatusPatientList::SaveModalityChecks()
{
    for (size_t i = 0; i < 7; ++i)
        defaultModality(sections()[i], kTickedByDesign[i]).set(chkSection[i]->isChecked());
}

void frmStatusPatientList::cmdCancel_Click()
{
    gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Exit Retrieve and Inquiry Result Form; "));
    reject();
}

void frmStatusPatientList::done(int result)
{
    // However it closes (Close, Escape, the window's border).
    ModFunc::SaveWindowPlacementPacs(this);
    // Saving comes before QDialog::done(), since closing hides the window and marks it for
    // deletion.
    SaveModalityChecks();
    QDialog::done(result);
}

// ActivationChange is sent on losing activation too, so isActiveWindow() picks out the return.
// filling_ holds back a second fill if the window becomes active again during one, as when an
// error box closes.
void frmStatusPatientList::changeEvent(QEvent* event)
{
    // Coming back to the list (from a result form, say) shows the requests
    // as they are now.
    if (event->type() == QEvent::ActivationChange && loaded_ && isActiveWindow() && !filling_)
        FillList();
    QDialog::changeEvent(event);
}

// Enter searches from the name box, looks up a doctor from the code box and opens the row from the
// grid; other keys go on to the widget. Returning true ends the event here, so neither the widget
// nor the dialog handles it a second time.
bool frmStatusPatientList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtSearch && ui::isPlainEnter(key)) {
            FillList();
            return true;
        }
        if (watched == txtSearchRadID && ui::isPlainEnter(key)) {
            FindDoctor();
            return true;
        }
        if (watched == grdRequest && ui::isPlainEnter(key)) {
            cmdSelectPatient_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
