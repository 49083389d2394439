/*
 * Lists a date range's booked examinations and lets the clerk book, change, verify, cancel or
 * process them. A search fills rows_ and the grid in the same order, and choosing a grid row
 * copies that booking into the entry boxes and decides which action buttons are enabled. The
 * patient and exam lookups fill the same boxes, which saving then gathers into one booking.
 * Saving, cancelling and verifying reload the list from the database instead of patching it.
 * Processing turns the chosen row into a hand-over for request entry and closes this dialog once
 * that entry is ready.
 */
#include "tracking/frmscheduling.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "patients/frmpatientlist.h"
#include "patients/patientlookups.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/entrygrid.h"
#include "suite/currentuser.h"
#include "ward/frmnursingrequest.h"
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace talvir {

using namespace tracking;

namespace {

// The list's column widths in twips (0 hides the column).
constexpr int kWidths[kScheduleColumnCount] = {0,    1000, 1200, 0, 1000, 1500, 1500, 1500, 500, 2500, 0,
                                               0,    0,    0,    0, 0,    0,    0,    1000, 0,    0,   0,
                                               0,    0,    0,    0, 0,    0,    0,    0,    0,   0};
// Gives an empty title to a column without a case here; a column that gets a width in kWidths
// needs a case too, or it shows with a blank header.
QString headerOf(int column)
{
    switch (column) {
    case SchedColDate:
        return QStringLiteral("Date");
    case SchedColTime:
        return QStringLiteral("Time");
    case SchedColIdNum:
        return QStringLiteral("Adm./OPD No.");
    case SchedColLastName:
        return QStringLiteral("Last Name");
    case SchedColFirstName:
        return QStringLiteral("First Name");
    case SchedColMiddleName:
        return QStringLiteral("Middle Name");
    case SchedColExamId:
        return QStringLiteral("Code");
    case SchedColExam:
        return QStringLiteral("Examination");
    case SchedColAdmDate:
        return QStringLiteral("Adm. Date");
    default:
        return QString();
    }
}

// Reads the day from the server, so a wrong workstation clock doesn't shift the lists or bookings.
// It can throw; the callers catch that and fall back on the local date.
QDate serverDay()
{
    return StoredProcs::GetServerDate().date();
}

// The code a booking is saved under. With gLoginID set it is the approver's code; otherwise it is
// the current user's employee code, or gUserCode when no current user object exists.
QString user()
{
    const auto& s = session();
    if (s.gLoginID)
        return s.gApproverCode;
    return s.gCurrentUser ? s.gCurrentUser->employeecode() : s.gUserCode;
}

} // namespace

frmScheduling::frmScheduling(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmScheduling"));
    setModal(true);
    setWindowTitle(QStringLiteral("Scheduling of Patient"));
    ui::registerForm(this);

    Label6 = ui::make<QLabel>(this, "Label6", "Scheduling of Patient");
    QFont big = Label6->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Label6->setFont(big);
    SSTab1 = ui::make<QTabWidget>(this, "SSTab1");

    // The schedules.
    auto* schedules = new QWidget(SSTab1);
    fmReportDate = ui::make<QGroupBox>(schedules, "fmReportDate", "Date");
    dtStart = ui::make<QDateEdit>(fmReportDate, "dtStart");
    dtEnd = ui::make<QDateEdit>(fmReportDate, "dtEnd");
    for (QDateEdit* d : {dtStart, dtEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    }
    cmdGo = ui::make<QPushButton>(fmReportDate, "cmdGo", "Search");
    cmdViewReport = ui::make<QPushButton>(fmReportDate, "cmdViewReport", "View Report");
    auto* range = new QHBoxLayout(fmReportDate);
    range->addWidget(new QLabel(QStringLiteral("From"), fmReportDate));
    range->addWidget(dtStart);
    range->addWidget(new QLabel(QStringLiteral("To"), fmReportDate));
    range->addWidget(dtEnd);
    range->addWidget(cmdGo);
    range->addWidget(cmdViewReport);
    range->addStretch(1);
    dtDate = ui::make<QDateEdit>(schedules, "dtDate");
    dtDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    // Display only: Form_Load puts the day in it, and the searches take their range from dtStart
    // and dtEnd.
    dtDate->setEnabled(false);
    auto* listFrame = new QGroupBox(QStringLiteral("Schedules"), schedules);
    grdSchedule = ui::make<QTableWidget>(listFrame, "grdSchedule");
    grdSchedule->setColumnCount(kScheduleColumnCount);
    grdSchedule->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSchedule->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSchedule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSchedule->verticalHeader()->hide();
    grdSchedule->setWordWrap(false);
    // Lets eventFilter see the grid's key presses, so that Enter on a row acts like a double
    // click.
    grdSchedule->installEventFilter(this);
    cmdVerify = ui::make<QPushButton>(listFrame, "cmdVerify", "&Verify Patient");
    cmdProcess = ui::make<QPushButton>(listFrame, "cmdProcess", "&Process");
    cmdRevoke = ui::make<QPushButton>(listFrame, "cmdRevoke", "&Cancel/Revoke Schedule");
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch(1);
    for (QPushButton* b : {cmdVerify, cmdProcess, cmdRevoke})
        listButtons->addWidget(b);
    auto* listLayout = new QVBoxLayout(listFrame);
    listLayout->addWidget(grdSchedule, 1);
    listLayout->addLayout(listButtons);
    auto* entryDate = new QHBoxLayout;
    entryDate->addWidget(fmReportDate, 1);
    entryDate->addWidget(new QLabel(QStringLiteral("Date"), schedules));
    entryDate->addWidget(dtDate);
    auto* first = new QVBoxLayout(schedules);
    first->addLayout(entryDate);
    first->addWidget(listFrame, 1);
    SSTab1->addTab(schedules, QStringLiteral("Sc&hedules"));

    // Booking.
    auto* booking = new QWidget(SSTab1);
    auto* patient = new QGroupBox(QStringLiteral("Patient Info."), booking);
    txtIDNum = ui::make<QLineEdit>(patient, "txtIDNum");
    cmdFind = ui::make<QPushButton>(patient, "cmdFind", "...");
    cmdFind->setToolTip(QStringLiteral("Find the patient"));
    txtLastname = ui::make<QLineEdit>(patient, "txtLastname");
    txtFirstname = ui::make<QLineEdit>(patient, "txtFirstname");
    txtMiddlename = ui::make<QLineEdit>(patient, "txtMiddlename");
    txtHospNum = ui::make<QLineEdit>(patient, "txtHospNum");
    txtAddress = ui::make<QLineEdit>(patient, "txtAddress");
    txtAge = ui::make<QLineEdit>(patient, "txtAge");
    // The patient is found, not typed: only the number is typed.
    for (QLineEdit* shown : {txtLastname, txtFirstname, txtMiddlename, txtHospNum, txtAddress, txtAge}) {
        shown->setReadOnly(true);
        // Tab passes these boxes by, yet a click still reaches them so that their text can be
        // selected and copied.
        shown->setFocusPolicy(Qt::ClickFocus);
    }
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(txtIDNum, 1);
    idRow->addWidget(cmdFind);
    auto* patientForm = new QFormLayout(patient);
    patientForm->addRow(QStringLiteral("Adm./OPD No."), idRow);
    patientForm->addRow(QStringLiteral("Last Name"), txtLastname);
    patientForm->addRow(QStringLiteral("First Name"), txtFirstname);
    patientForm->addRow(QStringLiteral("Middle Name"), txtMiddlename);
    patientForm->addRow(QStringLiteral("Hospital No."), txtHospNum);
    patientForm->addRow(QStringLiteral("Address"), txtAddress);
    patientForm->addRow(QStringLiteral("Age/Sex"), txtAge);

    auto* types = new QGroupBox(QStringLiteral("* Patient Type *"), booking);
    optMasterFile = ui::make<QRadioButton>(types, "optMasterFile", "Previous Patients");
    optReg = ui::make<QRadioButton>(types, "optReg", "&Out Patients");
    optConfined = ui::make<QRadioButton>(types, "optConfined", "Confined Patients");
    optReg->setChecked(true);
    auto* typeLayout = new QVBoxLayout(types);
    for (QRadioButton* o : {optReg, optConfined, optMasterFile}) {
        typeLayout->addWidget(o);
        // clicked comes from the user's own choice and not from setChecked, so preselecting a type
        // in code does not clear the entry.
        connect(o, &QRadioButton::clicked, this, [this] { patientTypeChosen(); });
    }
    typeLayout->addStretch(1);

    fmeSched = ui::make<QGroupBox>(booking, "fmeSched", "Add/Edit Schedule");
    dtSchedDate = ui::make<QDateEdit>(fmeSched, "dtSchedDate");
    dtSchedDate->setCalendarPopup(true);
    dtSchedDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    dtSchedTime = ui::make<QTimeEdit>(fmeSched, "dtSchedTime");
    dtSchedTime->setDisplayFormat(QStringLiteral("hh:mm AP"));
    txtExamID = ui::make<QLineEdit>(fmeSched, "txtExamID");
    txtExam = ui::make<QLineEdit>(fmeSched, "txtExam");
    txtExam->setReadOnly(true);
    txtExam->setFocusPolicy(Qt::ClickFocus);
    cmdExam = ui::make<QPushButton>(fmeSched, "cmdExam", "...");
    auto* examRow = new QHBoxLayout;
    examRow->addWidget(txtExamID);
    examRow->addWidget(cmdExam);
    examRow->addWidget(txtExam, 3);
    auto* schedForm = new QFormLayout(fmeSched);
    schedForm->addRow(QStringLiteral("Date"), dtSchedDate);
    schedForm->addRow(QStringLiteral("Time"), dtSchedTime);
    schedForm->addRow(QStringLiteral("Exam"), examRow);
    // Date, time and exam stay locked until cmdAdd_Click unlocks them. Choosing a row still fills
    // them, because a disabled box can be set from code.
    fmeSched->setEnabled(false);

    // These two hidden boxes travel with the entry: the sequence number tells cmdSave_Click
    // whether the entry came from a listed schedule, so whatever empties the visible boxes must
    // empty these too.
    txtSequenceNum = ui::make<QLineEdit>(booking, "txtSequenceNum");
    txtRefNum = ui::make<QLineEdit>(booking, "txtRefNum");
    txtSequenceNum->hide();
    txtRefNum->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(patient, 3);
    top->addWidget(types, 1);
    auto* second = new QVBoxLayout(booking);
    second->addLayout(top);
    second->addWidget(fmeSched);
    second->addStretch(1);
    SSTab1->addTab(booking, QStringLiteral("Add/Vie&w"));

    cmdAdd = ui::make<QPushButton>(this, "cmdAdd", "&Add Schedule");
    cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "C&lose");
    // In a dialog, Enter also presses an auto-default button. Without this, Enter in the number or
    // exam box would run its lookup and could press an unrelated button as well.
    for (QPushButton* b : {cmdGo, cmdViewReport, cmdVerify, cmdProcess, cmdRevoke, cmdFind, cmdExam, cmdAdd, cmdSave,
                           cmdClose})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdAdd, cmdSave, cmdClose})
        buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(buttons);
    resize(1000, 600);
    ui::setTabOrder({dtStart, dtEnd, cmdGo, cmdViewReport, grdSchedule, cmdVerify, cmdProcess, cmdRevoke, txtIDNum,
                     cmdFind, optReg, optConfined, optMasterFile, dtSchedDate, dtSchedTime, txtExamID, cmdExam, cmdAdd,
                     cmdSave, cmdClose});
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});

    // Nothing is chosen or entered yet. The first three wait for a row to be chosen; Save waits
    // for an exam or a patient to be picked.
    for (QPushButton* b : {cmdVerify, cmdProcess, cmdRevoke, cmdSave})
        b->setEnabled(false);

    connect(cmdGo, &QPushButton::clicked, this, [this] { cmdGo_Click(); });
    connect(cmdViewReport, &QPushButton::clicked, this, [this] { cmdViewReport_Click(); });
    // Needed beside currentCellChanged, which stays silent when the current cell is clicked again;
    // this way such a click refills an entry that was cleared meanwhile. A click on another row
    // runs the handler twice, with the same result.
    connect(grdSchedule, &QTableWidget::cellClicked, this, [this] { grdSchedule_Click(); });
    connect(grdSchedule, &QTableWidget::cellDoubleClicked, this, [this] { grdSchedule_DblClick(); });
    // Covers the arrow keys and chooseRow. The row is -1 when the grid loses its current cell, for
    // example when it is emptied, and there is then nothing to show.
    connect(grdSchedule, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0)
            grdSchedule_Click();
    });
    connect(cmdVerify, &QPushButton::clicked, this, [this] { cmdVerify_Click(); });
    connect(cmdProcess, &QPushButton::clicked, this, [this] { cmdProcess_Click(); });
    connect(cmdRevoke, &QPushButton::clicked, this, [this] { cmdRevoke_Click(); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(txtIDNum, &QLineEdit::returnPressed, this, [this] { cmdFind_Click(); });
    // textEdited reports typing only, so the setText below does not call this handler again.
    connect(txtIDNum, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Numbers are typed in capitals.
        if (text != text.toUpper()) {
            // setText moves the cursor to the end, so its place is kept and restored; otherwise a
            // letter typed in the middle of a number would throw the cursor past the rest.
            const int at = txtIDNum->cursorPosition();
            txtIDNum->setText(text.toUpper());
            txtIDNum->setCursorPosition(at);
        }
    });
    connect(cmdExam, &QPushButton::clicked, this, [this] { LookUpExam(); });
    connect(txtExamID, &QLineEdit::returnPressed, this, [this] { LookUpExam(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

// Formats the grid first, so the headers stand even if the listing fails, then sets the dates,
// which the closing cmdGo_Click reads as its range. The first list is therefore that of the
// current day alone.
void frmScheduling::Form_Load()
{
    FormatScheduleGrid();
    QDate today;
    try {
        today = serverDay();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The server's date could not be read."), e);
        // The screen stays usable without the server's date; the workstation's day is used after
        // the clerk has been told.
        today = QDate::currentDate();
    }
    for (QDateEdit* d : {dtDate, dtEnd, dtSchedDate, dtStart})
        d->setDate(today);
    dtSchedTime->setTime(QTime::currentTime());
    cmdSave->setEnabled(false);
    cmdGo_Click();
}

// Empties the grid and sets up its columns again. It leaves rows_ alone, so a caller that empties
// a filled grid must replace rows_ too, as cmdGo_Click does.
void frmScheduling::FormatScheduleGrid()
{
    grdSchedule->clearContents();
    grdSchedule->setRowCount(0);
    for (int c = 0; c < kScheduleColumnCount; ++c) {
        grdSchedule->setHorizontalHeaderItem(c, new QTableWidgetItem(headerOf(c)));
        grdSchedule->setColumnHidden(c, kWidths[c] == 0);
        // Fifteen twips make one pixel at 96 dpi, and the division drops the fraction: 1000 twips
        // give 66 pixels and 2500 give 166.
        if (kWidths[c] > 0)
            grdSchedule->setColumnWidth(c, kWidths[c] / 15);
    }
}

// Takes the entry back to a new booking: with the sequence number and pickedSection_ gone, a later
// save no longer refers to the row chosen before. The date returns to the current day; the time is
// left as it stands.
void frmScheduling::ClearScheduleEntry()
{
    for (QLineEdit* box : {txtAddress, txtAge, txtExam, txtExamID, txtFirstname, txtHospNum, txtIDNum, txtLastname,
                           txtMiddlename, txtRefNum, txtSequenceNum})
        box->clear();
    pickedSection_.clear();
    try {
        dtSchedDate->setDate(serverDay());
    } catch (const std::exception&) {
        dtSchedDate->setDate(QDate::currentDate());
    }
}

// Reloads the list for the chosen range; also run when the screen loads and after a save, a
// cancellation or a verification. A refused range stops it before anything is cleared, so the old
// list and the entry both stay.
void frmScheduling::cmdGo_Click()
{
    if (const auto refusal = dateRangeRefusal(dtStart->date(), dtEnd->date())) {
        ui::MsgBox(*refusal, ui::Buttons::OK, ui::Icon::Information);
        dtEnd->setFocus();
        return;
    }
    ClearScheduleEntry();
    const auto& s = session();
    // Loaded into a local first: if the query throws, the grid and rows_ still hold the former
    // list and still agree with each other.
    std::vector<ScheduleRow> rows;
    try {
        rows = loadSchedules(userDb(), s.gUnifiedSections ? QString() : s.gSectionRevenueId, dtStart->date(),
                             dtEnd->date());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The schedules could not be listed."), e);
        return;
    }
    FormatScheduleGrid();
    rows_ = std::move(rows);
    // Filling and resizing must not run the row handlers, which would put a booking into the entry
    // just cleared. The block lasts to the end of the method.
    const QSignalBlocker quiet(grdSchedule);
    grdSchedule->setRowCount(static_cast<int>(rows_.size()));
    // Grid row r shows rows_[r], and currentSchedule relies on it, so sorting or hand-inserting
    // grid rows would make the actions work on the wrong booking. Column 0 is hidden and gets no
    // item.
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r)
        for (int c = 1; c < kScheduleColumnCount; ++c)
            grdSchedule->setItem(r, c, new QTableWidgetItem(rows_[static_cast<size_t>(r)].cell(c)));
    // At least the designed width, wider where the texts need it.
    grdSchedule->resizeColumnsToContents();
    // resizeColumnsToContents can also shrink a column. One designed at 1000 twips whose texts
    // need 40 pixels goes back to 66, while one whose texts need 90 keeps 90.
    for (int c = 0; c < kScheduleColumnCount; ++c)
        if (kWidths[c] > 0 && grdSchedule->columnWidth(c) < kWidths[c] / 15)
            grdSchedule->setColumnWidth(c, kWidths[c] / 15);
    // The new list has no chosen row yet; grdSchedule_Click enables one of the two again.
    for (QPushButton* b : {cmdVerify, cmdProcess})
        b->setEnabled(false);
}

int frmScheduling::scheduleRows() const
{
    return static_cast<int>(rows_.size());
}

// Moves the current cell, which reaches grdSchedule_Click through currentCellChanged. Choosing the
// cell that is already current sends no signal and fills nothing.
void frmScheduling::chooseRow(int row)
{
    grdSchedule->setCurrentCell(row, SchedColDate);
}

// Returns a copy, so a caller can go on using the booking while dialogs are open or after the list
// is reloaded. Gives nothing when no row is current (-1) or the index lies outside rows_.
std::optional<ScheduleRow> frmScheduling::currentSchedule() const
{
    const int row = grdSchedule->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return std::nullopt;
    return rows_[static_cast<size_t>(row)];
}

// Copies the chosen booking into the entry boxes and sets the buttons. A row without a date leaves
// the entry as it was and affects only Verify and Process.
void frmScheduling::grdSchedule_Click()
{
    const auto row = currentSchedule();
    if (!row)
        return;
    if (row->hasDate()) {
        txtAddress->setText(row->cell(SchedColAddress));
        txtAge->setText(row->cell(SchedColAge));
        txtExam->setText(row->cell(SchedColExam));
        txtExamID->setText(row->cell(SchedColExamId));
        txtFirstname->setText(row->cell(SchedColFirstName));
        txtHospNum->setText(row->cell(SchedColHospNum));
        txtIDNum->setText(row->cell(SchedColIdNum));
        txtLastname->setText(row->cell(SchedColLastName));
        txtMiddlename->setText(row->cell(SchedColMiddleName));
        txtRefNum->clear();
        // From here on the entry stands for this listed schedule: a save passes its sequence
        // number along and books in pickedSection_ rather than in the workstation's section.
        txtSequenceNum->setText(row->cell(SchedColSaveSequence));
        pickedSection_ = row->cell(SchedColRevenueId);
        // The formats must match the texts of the row's cells. A text that can't be read gives an
        // invalid date or time, which the editors ignore, keeping their former value.
        dtSchedDate->setDate(QDate::fromString(row->cell(SchedColDate), QStringLiteral("MM/dd/yyyy")));
        dtSchedTime->setTime(QTime::fromString(row->cell(SchedColTime), QStringLiteral("hh:mm AP")));
        cmdRevoke->setEnabled(true);
    }
    // A temporary booking can only be verified and any other only processed, so exactly one of the
    // two is enabled after a row is chosen.
    cmdVerify->setEnabled(row->isTemp());
    cmdProcess->setEnabled(!row->isTemp());
}

// Goes by the buttons' state rather than the row, so it offers just what the buttons offer and
// does nothing while both are disabled.
void frmScheduling::grdSchedule_DblClick()
{
    if (cmdProcess->isEnabled())
        cmdProcess_Click();
    else if (cmdVerify->isEnabled())
        cmdVerify_Click();
}

// The three buttons share one group box and exclude each other, so when the first two are
// unchecked the choice is Previous Patients.
PatientType frmScheduling::patientType() const
{
    if (optReg->isChecked())
        return PatientType::OutPatients;
    if (optConfined->isChecked())
        return PatientType::Confined;
    return PatientType::Previous;
}

// A patient found under one type must not stay in the entry under another, so the whole entry is
// dropped, the exam and the link to a listed schedule included.
void frmScheduling::patientTypeChosen()
{
    ClearScheduleEntry();
    if (txtIDNum->isEnabled())
        txtIDNum->setFocus();
}

// Searches through the shared gAssessInfo object and copies its result into the boxes at once,
// before another lookup can overwrite it. Returns false with no box touched when the patient isn't
// found.
bool frmScheduling::findPatient(int patientKind, int searchKind, const QString& text)
{
    clsAssessInfo& info = gAssessInfo();
    if (!info.PatientInformationFound(patientKind, searchKind, text))
        return false;
    txtLastname->setText(info.LastName);
    txtFirstname->setText(info.FirstName);
    txtHospNum->setText(info.Hospnumber);
    txtIDNum->setText(bookedNumberOf(info.Idnumber));
    txtMiddlename->setText(info.MiddleName);
    return true;
}

// Tries the typed number directly first and opens the list only when that fails. Closing the list
// without a choice leaves the entry unchanged.
void frmScheduling::cmdFind_Click()
{
    if (!ui::checkTypedText(this))
        return;
    const QString text = txtIDNum->text();
    const PatientSearch search = patientSearchOf(patientType(), text);
    try {
        if (findPatient(search.patientKind, search.searchKind, text))
            return;
        // None or several: the clerk picks from the list of the kind.
        frmPatientList& picker = frmPatientList::instance(frmPatientList::Variant::SearchDialogList);
        picker.ListOption = search.patientKind;
        picker.SearchString = text;
        // The picker is a shared instance, so a number left from an earlier use would be read
        // below as this time's choice if the clerk closed the list without picking.
        picker.Idnumber.clear();
        picker.setWindowTitle(QString());
        picker.showPicker();
        const QString number = picker.Idnumber.trimmed();
        SearchNow = !number.isEmpty();
        if (!SearchNow)
            return;
        SearchNow = false;
        // The chosen patient, by number (a patient without a registration
        // by the hospital number the list gave).
        txtIDNum->setText(number);
        const int byNumber = 2;
        if (findPatient(search.patientKind, byNumber, number))
            cmdSave->setEnabled(true);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient could not be looked up."), e);
    }
}

// Looks the typed code up among the exams of the workstation's section. No choice leaves the
// former exam standing; a choice replaces the typed code with the record's ResultCode, which is
// what cmdSave_Click books.
void frmScheduling::LookUpExam()
{
    if (!ui::checkTypedText(this))
        return;
    const auto& s = session();
    try {
        const auto exam = requests::pickSectionExamRecord(txtExamID->text().trimmed(), s.gSectionRevenueId);
        if (!exam)
            return;
        txtExam->setText(exam->Exam);
        txtExamID->setText(exam->ResultCode);
        cmdSave->setEnabled(true);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The exam could not be looked up."), e);
    }
}

// Unlocks the schedule boxes and goes to the booking tab, the second one added and so index 1. It
// doesn't clear the entry, so the details of a row chosen before are still there and can be
// changed.
void frmScheduling::cmdAdd_Click()
{
    fmeSched->setEnabled(true);
    SSTab1->setCurrentIndex(1);
    txtIDNum->setFocus();
}

void frmScheduling::cmdSave_Click()
{
    if (!ui::checkTypedText(this))
        return;
    auto& s = session();
    // The booking goes to pickedSection_ only when the entry has a sequence number and that
    // section is known. With a blank sequence, or a listed row without a section, it goes to the
    // workstation's own section.
    ScheduleBooking b;
    b.sequence = txtSequenceNum->text();
    b.date = dtSchedDate->date();
    b.time = dtSchedTime->time();
    b.hospNum = txtHospNum->text();
    b.idNum = txtIDNum->text();
    b.refNum = txtRefNum->text();
    b.examId = txtExamID->text();
    // A listed schedule is booked again in its own section.
    b.revenueId = b.sequence.trimmed().isEmpty() || pickedSection_.isEmpty() ? s.gSectionRevenueId : pickedSection_;
    // Checked before the password is asked, so the clerk isn't made to enter one for a booking
    // that would be refused anyway.
    if (const auto refusal = bookingRefusal(b)) {
        ui::MsgBox(*refusal, ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    // Only in gLoginID mode, the same mode in which user() gives the approver's code; a refused
    // password leaves the entry intact for another try.
    if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
        return;
    b.user = user();
    try {
        saveSchedule(userDb(), b);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The schedule was not saved."), e);
        return;
    }
    ui::MsgBox(QStringLiteral("Record Successfully Saved."), ui::Buttons::OK, ui::Icon::Information);
    cmdGo_Click();
    // Not redundant: cmdGo_Click returns before clearing when the search range is refused, and the
    // saved sequence number would then stay in the entry.
    ClearScheduleEntry();
    cmdSave->setEnabled(false);
}

// Works on the current grid row, not on the entry boxes, so edits made there don't change which
// schedule is cancelled.
void frmScheduling::cmdRevoke_Click()
{
    const auto row = currentSchedule();
    if (!row || !row->hasDate()) {
        ui::MsgBox(QStringLiteral("Invalid selection!"), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    // The default answer is No, so pressing Enter by habit does not cancel a booking.
    if (ui::MsgBox(QStringLiteral("Cancel the schedule of ") + row->cell(SchedColLastName) + QStringLiteral(", ") +
                       row->cell(SchedColFirstName) + QStringLiteral(" for ") + row->cell(SchedColExam) +
                       QStringLiteral(" on ") + row->cell(SchedColDate) + QStringLiteral("?"),
                   ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Confirmation"),
                   ui::Answer::No) != ui::Answer::Yes)
        return;
    bool deleted = false;
    try {
        deleted = revokeSchedule(userDb(), *row);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The schedule was not cancelled."), e);
        return;
    }
    // False means the schedule was no longer there to delete, for instance because another
    // workstation handled it first. The list is reloaded in both cases, so such a row disappears.
    ui::MsgBox(deleted ? QStringLiteral("Record Successfully Deleted.")
                       : QStringLiteral("The schedule was processed or cancelled meanwhile."),
               ui::Buttons::OK, ui::Icon::Information);
    cmdGo_Click();
}

// Gives a temporary booking a registered number in three steps: check that the hospital number has
// a registration, let the clerk pick one, then confirm it. Leaving at any step changes nothing in
// the database.
void frmScheduling::cmdVerify_Click()
{
    const auto row = currentSchedule();
    if (!row || !row->isTemp())
        return;
    const QString hospNum = row->cell(SchedColHospNum);
    QString number;
    try {
        if (!gAssessInfo().PatientInformationFound(7, 1, hospNum)) {
            ui::MsgBox(noRegisteredMatchMessage(*row), ui::Buttons::OK, ui::Icon::Information);
            return;
        }
        frmPatientList& picker = frmPatientList::instance(frmPatientList::Variant::SearchDialogList);
        // The same patient kind as in the check above, so the list is opened for the kind in which
        // a match was just found.
        picker.ListOption = 7;
        picker.SearchString = hospNum;
        picker.Idnumber.clear();
        picker.setWindowTitle(QString());
        picker.showPicker();
        number = picker.Idnumber.trimmed();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient's registration could not be looked up."), e);
        return;
    }
    if (number.isEmpty())
        return;
    if (ui::MsgBox(useNumberQuestion(*row, number), ui::Buttons::YesNo, ui::Icon::Question, QString(),
                   ui::Answer::No) != ui::Answer::Yes)
        return;
    try {
        if (!verifySchedule(userDb(), *row, number))
            ui::MsgBox(QStringLiteral("The schedule was processed or cancelled meanwhile."), ui::Buttons::OK,
                       ui::Icon::Information);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The schedule was not given the number."), e);
        return;
    }
    // Also reached when the schedule was no longer there, so that the list stops showing it.
    cmdGo_Click();
}

void frmScheduling::cmdViewReport_Click()
{
    // Checked again here because the report uses the dates now in the boxes, which may have
    // changed since the last search.
    if (const auto refusal = dateRangeRefusal(dtStart->date(), dtEnd->date())) {
        ui::MsgBox(*refusal, ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/Report_Schedule.rpt");
    if (!ModFunc::FileExists(path))
        return;
    auto& s = session();
    // The chosen row's section; the workstation's own without one.
    const auto row = currentSchedule();
    const QString section = row && !row->cell(SchedColRevenueId).isEmpty() ? row->cell(SchedColRevenueId)
                                                                           : s.gSectionRevenueId;
    try {
        ModFunc::PreviewReport(QStringLiteral("RADIOLOGY"), path, QStringLiteral("SCHEDULE"), false,
                               scheduleReportValues(section, dtStart->date(), dtEnd->date(), s));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The schedule report could not be shown."), e);
    }
}

// Hands a verified booking over to request entry. Everything that can refuse it comes before
// accept(), so until then the clerk keeps this screen with the row still chosen.
void frmScheduling::cmdProcess_Click()
{
    const auto row = currentSchedule();
    if (!row || row->isTemp())
        return;
    auto& s = session();
    ward::HandOver h;
    try {
        if (wardReasonMissing(userDb(), *row, s)) {
            ui::MsgBox(QStringLiteral("No chief complaint or purpose of request is indicated for this exam."),
                       ui::Buttons::OK, ui::Icon::Information);
            return;
        }
        h = scheduleHandOver(*row, s, lookUpSchedulePatient(*row));
        if (ward::entryRefused(h))
            return;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The schedule could not be opened for processing."), e);
        return;
    }
    // Must be set before the entry is prepared and cleared on both ways out, or a later request
    // entry would start with this schedule's section.
    s.gNurseRequestRevenueId = h.nurseRevenueId;
    // The scheduling screen closes before request entry shows, once the
    // entry is ready: a schedule the entry refuses (an exam without a rate
    // for the room's class) leaves the clerk on the schedules, told why.
    QWidget* owner = parentWidget();
    const auto entry =
        ward::prepareEntryWith(owner, h, QStringLiteral("The schedule could not be opened for processing."));
    if (!entry) {
        s.gNurseRequestRevenueId.clear();
        return;
    }
    // The order matters: closing first keeps two modal screens from standing on top of each other,
    // and entry is held in a local, so it lives until showModal returns.
    accept();
    ui::ui().showModal(entry.get());
    s.gNurseRequestRevenueId.clear();
}

// Handles both the main and the keypad Enter key on the grid. Returning true uses the key up, so
// neither the grid nor the dialog acts on it again; other events go on as usual.
bool frmScheduling::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdSchedule && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            grdSchedule_DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
