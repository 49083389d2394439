/*
 * Enters an in-patient's imaging request: finds the admitted patient, prices the exams typed into
 * a grid and posts them as charges. The constructor builds the widgets; Form_Load then lays out an
 * empty grid or loads a waiting ward or scheduled request, and applies the mark-ups last.
 * EntryGrid drives the cells and calls back through its hooks, so a typed code runs ValidateExams
 * and then the amount, mark-up and total steps. Saving goes through saveRoad, whose callbacks
 * check, write and print, the write working on the snapshot that entry() takes. closing_ is set
 * before the form goes away, to hold back the checks made on loss of focus.
 */
#include "requests/frminpatient.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/clsloadexam.h"
#include "lookups/clsradiorevenuecode.h"
#include "lookups/storedprocs.h"
#include "patients/patientlookups.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/reports/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "requests/decimal.h"
#include "requests/entrygrid.h"
#include "requests/entrysave.h"
#include "requests/examsuppliesgrid.h"
#include "requests/inpatient.h"
#include "requests/outpatient.h"
#include "requests/reasonpanel.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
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
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

using namespace requests;

namespace {

// Converts twips to pixels at 15 twips each, so 1800 gives 120. The division drops the remainder.
int px(int twips)
{
    return twips / 15;
}

// A maxLength of 0 leaves the line edit's own limit in place. Boxes are read-only unless the
// caller asks otherwise.
QLineEdit* box(QWidget* parent, const char* name, bool readOnly = true, int maxLength = 0)
{
    auto* b = ui::make<QLineEdit>(parent, name);
    b->setReadOnly(readOnly);
    if (maxLength > 0)
        b->setMaxLength(maxLength);
    return b;
}

// Tab moves on to the next field instead of being typed into the text, which keeps the form's tab
// order working through the memos.
QPlainTextEdit* memo(QWidget* parent, const char* name)
{
    auto* m = ui::make<QPlainTextEdit>(parent, name);
    m->setTabChangesFocus(true);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setMaximumHeight(40);
    return m;
}

// The clerk chose Stat for the line in its rate-type list: the line is
// charged the STAT mark-up whatever the request's STAT box says.
const QString kStatChosen = QStringLiteral("statChosen");

bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace

// The build order matters: buildClinical makes Frame5 before it is placed, and buildExaminations
// makes entry_ and grdTable before the supplies, the header and the tab order use them.
// makeButtons likewise comes before attachHeader, which takes cmdSave and cmdPrint.
frmInPatient::frmInPatient(QWidget* parent)
    : EntryForm(parent, QStringLiteral("In-patient request entry could not load everything it needs."))
{
    setObjectName(QStringLiteral("frmInPatient"));
    f12OpensSop_ = true;
    const Window w = makeWindow("Label6", QStringLiteral("In-Patient Request Entry"));
    Label6 = w.band;
    buildPatient(w.left, w.right);
    buildClinical();
    w.right->addWidget(Frame5);
    buildExaminations();
    w.layout->addWidget(Frame2, 1);

    w.layout->addLayout(makeButtons(QStringLiteral("&CDF"))); // nothing of in-patient entry pays from the fund
    makeMessagePanel(MessageHeading::Label, {px(690), px(690), 480, 150});
    makeSuppliesPanel({px(60), px(1800), 560, 220});
    grdSupplies->setColumnWidth(2, px(3000));
    entry_->setSupplies(grdSupplies);

    // Focus goes to the grid first and the cell is opened after it, the same two steps as Enter in
    // the surgical history box.
    const auto enterGrid = [this] {
        grdTable->setFocus();
        entry_->enterCell();
    };
    // closing_ goes up before reject(), because hiding the form takes the focus from a box and
    // eventFilter would otherwise start its checks on a form that is leaving.
    const auto close = [this] {
        closing_ = true;
        reject();
    };
    attachHeader(this, {DoctorPicked::GridWhenOpen, true, FileNumberButton::PatientsNumber, kInPatientRight},
                 {grdTable, txtReason, enterGrid, cmdSave, cmdPrint, close});
    // InitMarkUps ends with the total itself but returns early while busy_ is set; the separate
    // ComputeTotal brings the total up to date in that case too.
    connect(chkHoliday, &QCheckBox::toggled, this, [this] {
        entry_->markUp(chkHoliday, [this] {
            InitMarkUps();
            ComputeTotal();
        });
    });
    for (QCheckBox* c : {chkStat, chkPortable, chkERPatient})
        connect(c, &QCheckBox::toggled, this, [this, c] { entry_->markUp(c, [this] { InitMarkUps(); }); });

    ui::setTabOrder({txtSname,       txtDoctorID, cmdDoctor,   txtDoctor,  txtFileNumber, cmdFileNum,  CmdNewFileNo,
                     cmdSaveFileNum, txtReason,   txtSurgical, txtRemarks, chkStat,       chkPortable, chkERPatient,
                     chkHoliday,     grdTable,    cmdSave,     cmdPrint,   cmdClose,      cmdSupplies});
    // Attached last, since the panel is handed widgets that the build steps above create.
    reasonPanel_.attach({this, fraMsg, lblWarningMsg, cmdOk, Frame5, Frame2, txtReason, txtSurgical},
                        ReasonPanel::BothMissing::AskReason);
}

frmInPatient::~frmInPatient() = default;

void frmInPatient::buildPatient(QBoxLayout* left, QBoxLayout* right)
{
    auto* name = rowsFrame(this, "Frame1", QStringLiteral("Patient's Name"),
                           {{"txtSname", QStringLiteral("Last Name"), 30, true},
                            {"txtFname", QStringLiteral("First Name"), 30},
                            {"txtMname", QStringLiteral("Middle Name"), 30}});
    // Through this filter eventFilter handles Escape, Enter, lower-case letters and loss of focus
    // in the surname box.
    txtSname->installEventFilter(this);
    left->addWidget(name);

    auto* hosp = rowsFrame(this, "Frame3", QStringLiteral("Hospital Information"),
                           {{"txtHospNo", QStringLiteral("Hospital No."), 15},
                            {"txtAdmNo", QStringLiteral("Admission No."), 20},
                            // Shows the admission date, or in full what the admission system wrote when it is
                            // no date.
                            {"txtAdmDate", QStringLiteral("Admission Date")},
                            {"txtRoomNo", QStringLiteral("Room No.")}});
    // The cast is unchecked and relies on rowsFrame giving its frame a grid layout; another kind
    // of layout there would break the rows added below.
    auto* hg = static_cast<QGridLayout*>(hosp->layout());
    auto* doctor = doctorLine(this, DoctorButton::BesideCode);
    // The row count is read once, before anything is added: the doctor goes into row r and the
    // links into r + 1.
    const int r = hg->rowCount();
    hg->addWidget(new QLabel(QStringLiteral("Requesting DR."), this), r, 0);
    hg->addLayout(doctor, r, 1);
    makeSopLink(this);
    lblExecPackage = ui::make<QLabel>(this, "lblExecPackage", QStringLiteral("Executive Package"));
    lblExecPackage->setStyleSheet(QStringLiteral("color: #a00; font-weight: bold"));
    lblExecPackage->hide();
    auto* links = new QHBoxLayout;
    links->addWidget(Label12);
    links->addStretch(1);
    links->addWidget(lblExecPackage);
    hg->addLayout(links, r + 1, 1);
    left->addWidget(hosp);

    auto* details = ui::make<QGroupBox>(this, "Frame4", QStringLiteral("Patient Details"));
    auto* dg = new QGridLayout(details);
    // The boxes must exist before the pair() calls below, which take their pointers by value.
    for (const char* box : {"txtAge", "txtBirth", "txtPhilhealth", "txtAccountName", "txtHouse", "txtBarangay",
                            "txtTown", "txtCivil", "txtGender"})
        makeBox(this, {box});
    // The short details two to a row, so that the form fits a laptop's screen.
    const auto pair = [this, dg](int row, int column, const QString& caption, QLineEdit* field, int span = 1) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        dg->addWidget(label, row, column);
        dg->addWidget(field, row, column + 1, 1, span);
    };
    pair(0, 0, QStringLiteral("Age"), txtAge);
    pair(0, 2, QStringLiteral("Birth Date"), txtBirth);
    pair(1, 0, QStringLiteral("Civil Status"), txtCivil);
    pair(1, 2, QStringLiteral("Gender"), txtGender);
    // A span of 3 stretches the field over columns 1 to 3, the same width that a first field,
    // second label and second field take in the rows above.
    pair(2, 0, QStringLiteral("Philhealth Membership"), txtPhilhealth, 3);
    pair(3, 0, QStringLiteral("Account"), txtAccountName, 3);
    pair(4, 0, QStringLiteral("Hs No./ St."), txtHouse, 3);
    pair(5, 0, QStringLiteral("Brgy."), txtBarangay);
    pair(5, 2, QStringLiteral("Province/Town"), txtTown);
    makeOptionButtons(this);
    right->addWidget(details);

    left->addWidget(fileNumberFrame(this, QStringLiteral("File Number :")));
    left->addStretch(1);
}

void frmInPatient::buildClinical()
{
    Frame5 = ui::make<QGroupBox>(this, "Frame5", QStringLiteral("Clinical Information"));
    auto* g = new QGridLayout(Frame5);
    txtDiagnosis = memo(this, "txtDiagnosis");
    // The diagnosis is for display only; readDiagnosis fills it from the patient's history.
    txtDiagnosis->setReadOnly(true);
    txtDiagnosis->setEnabled(false);
    txtReason = memo(this, "txtReason");
    txtSurgical = memo(this, "txtSurgical");
    txtRemarks = memo(this, "txtRemarks");
    ui::addRow(g, QStringLiteral("Admission Diagnosis : "), txtDiagnosis);
    ui::addRow(g, QStringLiteral("Reason for the &Imaging Request :  "), txtReason);
    ui::addRow(g, QStringLiteral("Surgical Hist&ory of the Patient :  "), txtSurgical);
    ui::addRow(g, QStringLiteral("Remarks : "), txtRemarks);
    g->addWidget(makeAdditionalDiagnosis({{"txtMedia", QStringLiteral("Contrast Media Used")},
                                           {"txtCreatinine", QStringLiteral("Creatinine Result")},
                                           {"txtEKG", QStringLiteral("Need EKG Monitor?")},
                                           {"txtOximeter", QStringLiteral("Need Pulse Oximeter?")},
                                           {"txtParticular", QStringLiteral("Particular clinical attention")},
                                           {"txtPrecaution", QStringLiteral("Precaution during the examination")},
                                           {"txtRelevant", QStringLiteral("Relevant clinical data")}},
                                          {px(630), px(1890), 460, 260}),
                 g->rowCount(), 1);
    // Enter in these two boxes moves on instead of adding a line break, and leaving them starts
    // the reason panel's checks; both happen in eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(txtReason), static_cast<QWidget*>(txtSurgical)})
        w->installEventFilter(this);
}

// Builds the grid and the mark-up boxes. The hooks are filled in before EntryGrid is constructed
// because they are moved into it; those that use grid_ or entry_ read the members when they run,
// not when they are written here.
void frmInPatient::buildExaminations()
{
    Frame2 = ui::make<QGroupBox>(this, "Frame2", QStringLiteral("Examinations"));
    auto* v = new QVBoxLayout(Frame2);
    auto* legend = makeDeptCodes(Label9 = ui::make<QLabel>(this, "Label9", QStringLiteral("Dept. Codes : ")));
    legend->addStretch(1);
    lblItemID = ui::make<QLabel>(this, "lblItemID");
    lblItemID->hide();
    legend->addWidget(lblItemID);
    v->addLayout(legend);

    EntryGrid::Hooks hooks;
    hooks.open = [this](int line, int column) { return openCell(line, column); };
    // An amount typed by hand does not stand: a commit in that column also recomputes it from
    // price and quantity.
    hooks.commit = [this](int, int column) {
        if (column == ColPrice || column == ColQuantity || column == ColAmount)
            ComputeRowAmount();
    };
    // The choice is stored twice because InitMarkUps rewrites the Stat column's text from its own
    // result. The kStatChosen value is what it reads back, so choosing "Routine" must set it to
    // false as well.
    hooks.chooseStat = [this](int line, const QString& choice) {
        grid_->setCell(line, ColStat, choice);
        grid_->setLineValue(line, kStatChosen, choice == u"Stat");
        InitMarkUps();
    };
    hooks.doubleClick = [this](int line) { return revokeLine(line); };
    hooks.changed = [this] { ComputeTotal(); };
    hooks.keepsCell = [this](int line, int column) { return column == ColPrice && isPriceFixed(line); };
    // A refused code returns false and the line gets no quantity. An accepted one starts at
    // quantity 1, so an exam priced 500 has the amount 500 before mark-ups.
    hooks.exam = [this](int line, const QString& code) {
        if (!ValidateExams(code))
            return false;
        grid_->setCell(line, ColQuantity, QStringLiteral("1"));
        ComputeRowAmount();
        return true;
    };
    EntryGrid::Options options;
    options.removalAddsLine = true;
    options.filmColumn = ColEnterFilm;
    options.classColumn = ColClassification;
    // The columns start out with the film option off; SetGridLayout lays them out again from the
    // session's settings when the form loads.
    entry_ = new EntryGrid(this, inPatientColumns(false), options, std::move(hooks));
    // grid_ points into the model that entry_ holds and is valid only as long as entry_ is.
    grid_ = &entry_->model();
    entry_->expose(grdTable, txtEntry, cmdFilm, cmbType);
    v->addWidget(grdTable, 1);

    auto* marks = new QHBoxLayout;
    chkStat = ui::make<QCheckBox>(this, "chkStat", QStringLiteral("STAT"));
    chkPortable = ui::make<QCheckBox>(this, "chkPortable", QStringLiteral("Portable"));
    chkERPatient = ui::make<QCheckBox>(this, "chkERPatient", QStringLiteral("ER Patient"));
    chkHoliday = ui::make<QCheckBox>(this, "chkHoliday", QStringLiteral("&Holiday/Sunday"));
    for (QCheckBox* c : {chkStat, chkPortable, chkERPatient, chkHoliday})
        marks->addWidget(c);
    marks->addStretch(1);
    txtCSlip = box(this, "txtCSlip");
    txtCSlip->hide();
    txtTotal = box(this, "txtTotal");
    txtTotal->setAlignment(Qt::AlignRight);
    txtTotal->setMaximumWidth(px(1800));
    txtTotal->setText(QStringLiteral("0.00"));
    marks->addWidget(txtCSlip);
    marks->addWidget(new QLabel(QStringLiteral("Total"), this));
    marks->addWidget(txtTotal);
    v->addLayout(marks);
}

// --- Load ---------------------------------------------------------------------

void frmInPatient::logPhrase(const QString& phrase)
{
    logEntryPhrase(phrase);
}

// Chooses the form's mode, with a ward request taking precedence over a scheduled one, and fills
// the grid accordingly. The mark-ups come last because they work on the lines loaded before them.
void frmInPatient::Form_Load()
{
    auto& s = session();
    // Only the CTSCAN and XRAY sections can tick the portable box by hand; loadWaitingRequest can
    // still set it from the request in other sections.
    if (s.gSectionCode == u"CTSCAN" || s.gSectionCode == u"XRAY")
        chkPortable->setText(QStringLiteral("PORTABLE"));
    else
        chkPortable->setEnabled(false);
    s.gEntryModule = QStringLiteral("INPATIENT");
    grdSupplies->setRowCount(0);
    // The codes the Dept. column takes, in every mode, as out-patient entry shows them.
    ShowDepartmentCodes();
    if (NursingRequest_)
        loadWaitingRequest(true);
    else if (SchedRequest_)
        loadWaitingRequest(false);
    else
        SetGridLayout();
    // The flags are tested again because loadWaitingRequest clears both when it finds no request,
    // and the form then carries on as an ordinary entry.
    if (NursingRequest_ || SchedRequest_)
        entry_->loadAllSupplies();
    lblOpenAddInfo->hide();
    logPhrase(QStringLiteral("Open In-Patient Request Entry Form; "));
    EvaluateMarkUps();
}

// Fills the form from a waiting request. The doctor, the request number and the portable mark come
// from the first row, the grid from all rows. Session and marks are set in an order that lets
// ValidateStat find both the request number and the lines.
void frmInPatient::loadWaitingRequest(bool ward)
{
    auto& s = session();
    // The admission number shown on the form stands in when no IdNum_ was handed over.
    const QString id = IdNum_.isEmpty() ? txtAdmNo->text() : IdNum_;
    // A ward request processed by its number brings its own lines alone.
    const db::Result r = waitingRequestLines(ward, id, s, ward ? wardRequestNum_ : QString());
    if (r.empty()) {
        // Someone took the request meanwhile: the form opens as an empty
        // entry of the patient, usable as one opened from the main window.
        ui::MsgBox(QStringLiteral("The patient has no waiting request in the section."), ui::Buttons::OK,
                   ui::Icon::Warning);
        // Both flags must go down: Form_Activate, revokeLine and unpricedWaitingLine test them and
        // would go on treating the form as a waiting request.
        NursingRequest_ = SchedRequest_ = false;
        wardRequestNum_.clear();
        SetGridLayout();
        return;
    }
    // The session's row revenue id is set from the section unless sections are unified and
    // requests are not received by modality. sec->revenueId is a pointer to a session member, so
    // the expression reads that member of s.
    if (ward && !(s.gUnifiedSections && !s.gReceiveRequestsByModality))
        if (const SectionInfo* sec = sectionByCode(s.gSectionCode))
            s.gRowRevenueId = s.*sec->revenueId;
    const db::Row& first = r.first();
    wardRequestNum_ = first.text(QStringLiteral("RequestNum"));
    txtDoctorID->setText(first.text(QStringLiteral("DoctorID")));
    txtDoctor->setText(first.text(QStringLiteral("DoctorName")));
    grid_->clear();
    // Grid columns count from 1 and the row's fields from 0, so column 1 takes field 0 and column
    // c takes field c - 1. The query must therefore return its fields in the order of the grid's
    // columns.
    for (const db::Row& row : r) {
        QStringList values;
        for (int c = 1; c < kInPatientColumns; ++c)
            values << row.at(c - 1).toString();
        grid_->appendLoaded(values);
    }
    SetGridLayout();
    // Comes after the lines are in the grid, since ticking a box here fires its toggled handler,
    // which marks up the lines.
    if (ward)
        ValidateStat();
    if (first.flag(QStringLiteral("isportable")))
        chkPortable->setChecked(true);
    else
        chkPortable->setChecked(false);
    ShowDepartmentCodes();
    txtCSlip->clear();
    if (ward) {
        // A reason already in the box is kept; the ward's is fetched only when the box is blank.
        if (txtReason->toPlainText().trimmed().isEmpty()) {
            // The reason the ward gave with this request, not another's.
            const QString reason = requests::wardRequestReason(wardRequestNum_);
            if (!reason.isEmpty())
                txtReason->setPlainText(reason);
        }
        // The remarks the ward wrote on this request, not on the admission's latest.
        const auto own = requests::wardRequestMarks(wardRequestNum_.trimmed());
        // Unlike the reason, the remarks are replaced in each case, and emptied when the ward
        // request has no marks on record.
        txtRemarks->setPlainText(own ? own->remarks.trimmed() : QString());
    }
}

// Settles what may be edited. A ward request is closed to changes unless the session allows adding
// to it; then department and code open while exam, price, quantity and amount are locked. The
// surname gets the focus only while no admission is shown.
void frmInPatient::Form_Activate()
{
    const auto& s = session();
    if (NursingRequest_) {
        if (s.gAddNurseRequests) {
            grid_->setLocked(ColDept, false);
            grid_->setLocked(ColCode, false);
            for (int c : {ColExam, ColPrice, ColQuantity, ColAmount})
                grid_->setLocked(c, true);
            Frame2->setEnabled(true);
            grdTable->setEnabled(true);
        } else {
            Frame2->setEnabled(false);
            grdTable->setEnabled(false);
        }
    } else {
        grid_->setLocked(ColDept, false);
    }
    if (txtAdmNo->text().isEmpty())
        txtSname->setFocus();
}

// Film is asked for only when gFilm is on and gFilmStockCard is off; with both on, the columns are
// laid out without it.
void frmInPatient::SetGridLayout()
{
    const auto& s = session();
    entry_->layOut(inPatientColumns(s.gFilm && !s.gFilmStockCard));
}

void frmInPatient::ShowDepartmentCodes()
{
    showDepartmentCodes(Label4, session().gSectionRevenueId);
}

// Carries the ward's marks over to the boxes. STAT is tested first, so a STAT request from ER
// ticks the STAT box and not the holiday box. It only ticks and does not untick, so the second
// call from EvaluateMarkUps does no harm.
void frmInPatient::ValidateStat()
{
    if (wardRequestNum_.trimmed().isEmpty())
        return;
    const auto marks = requests::wardRequestMarks(wardRequestNum_.trimmed());
    if (!marks)
        return;
    if (marks->stat == u"Y")
        chkStat->setChecked(true);
    else if (marks->stationId == u"ER" && session().gSiteCode == u"QRM")
        chkHoliday->setChecked(true);
}

// The setup is loaded before the ward's marks and the amounts, so that the lines are marked up
// under it.
void frmInPatient::EvaluateMarkUps()
{
    loadMarkupSetup(chkHoliday, {grdTable, cmdSave, cmdPrint});
    ValidateStat();
    InitMarkUps();
}

// --- The patient and the doctor -----------------------------------------------

void frmInPatient::txtSname_Validate()
{
    // An empty first name means no patient is shown yet, so the search is skipped once one is
    // found and a further Enter only reads the history again.
    if (txtFname->text().isEmpty() && !txtSname->text().trimmed().isEmpty()) {
        std::optional<AdmittedPatient> found;
        try {
            found = findAdmittedPatient(txtSname->text());
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The admitted patients could not be searched."), e);
            return;
        }
        if (found) {
            const AdmittedPatient& p = *found;
            grdTable->setEnabled(true);
            showAdmittedPatient(p);
            const QString package = ModFunc::GetExecutivePackage(p.IdNum);
            lblExecPackage->setVisible(!package.isEmpty());
            if (!package.isEmpty())
                lblExecPackage->setText(package);
            // A refused admission ends here, before its clinical history is read.
            if (!acceptsAdmission(p))
                return;
        }
    }
    // The admission number decides the outcome: with one the history is read, and without one a
    // typed surname is answered with a message. A blank surname passes silently.
    if (!txtAdmNo->text().isEmpty()) {
        GetDiagnosis();
    } else if (!txtSname->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Enter a Valid Patient!"));
    }
}

// Shows a reading error and lets the clerk go on. saveAllowed calls readDiagnosis directly
// instead, so that there the exception stops the save.
void frmInPatient::GetDiagnosis()
{
    try {
        readDiagnosis();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient's clinical history could not be read."), e);
    }
}

// Sends the reason and surgical history now in the boxes and puts back what the exchange returns.
// When nothing is found the boxes and wardReason_ stay as they are. The ward request number goes
// along only in ward mode.
void frmInPatient::readDiagnosis()
{
    const ClinicalHistory h = exchangeBriefHistory(txtAdmNo->text(), txtReason->toPlainText(),
                                                   txtSurgical->toPlainText(), NursingRequest_ ? wardRequestNum_ : QString());
    if (!h.found)
        return;
    txtDiagnosis->setPlainText(h.diagnosis);
    txtReason->setPlainText(h.reason);
    txtSurgical->setPlainText(h.surgical);
    // Remembered for saveAllowed, which lets a plain Save through without a typed reason when this
    // one is not blank.
    wardReason_ = h.reason;
}

// --- The grid -----------------------------------------------------------------

EntryGrid::Opening frmInPatient::openCell(int line, int column)
{
    // Reopens the department column each time a cell is opened, ahead of the lock test further
    // down.
    grid_->setLocked(ColDept, false);
    // The list offers two choices, so a blank or "Routine" cell opens at Routine and whatever else
    // the cell holds opens at Stat.
    if (column == ColStat) {
        const QString stat = cell(line, ColStat).trimmed();
        return {EntryGrid::Opening::StatList,
                stat.isEmpty() || stat == u"Routine" ? QStringLiteral("Routine") : QStringLiteral("Stat")};
    }
    if (column == ColPrice && isPriceFixed(line))
        return {EntryGrid::Opening::Skip, {}};
    // A doctor's fee line takes its price, also one loaded without a look-up.
    const bool feePrice = column == ColPrice && isDoctorFeeCode(cell(line, ColDept));
    if (grid_->locked(line, column) && !feePrice)
        return {};
    // Outside MRI the quantity editor opens with 1 even when the line holds another number, such
    // as 3; in MRI it opens with the line's own quantity.
    if (column == ColQuantity && session().gSectionCode != u"MRI")
        return {EntryGrid::Opening::Editor, QStringLiteral("1")};
    return {EntryGrid::Opening::Editor, cell(line, column)};
}

// Routes keys and focus changes of the watched boxes. A handled key returns true and goes no
// further, while a loss of focus falls through to the base class, so the box itself still receives
// it.
bool frmInPatient::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtSname) {
            if (key->key() == Qt::Key_Escape) {
                // Lines typed are not dropped without a word.
                if (!mayLeave(!entry().lines.empty()))
                    return true;
                // Set before reject() so that the surname box losing focus does not start a
                // patient search.
                closing_ = true;
                reject();
                return true;
            }
            if (isEnter(key)) {
                txtSname_Validate();
                return true;
            }
            // Only a single lower-case letter is replaced, "r" by "R"; other keys take their
            // normal way. insert() replaces a selection and keeps to the box's maximum length, as
            // typing does.
            const QString t = key->text();
            if (t.size() == 1 && t.at(0).isLower()) {
                txtSname->insert(t.toUpper());
                return true;
            }
        }
        if (watched == txtReason && isEnter(key)) {
            // With no reason the panel decides what follows; otherwise focus moves to the surgical
            // history.
            if (txtReason->toPlainText().isEmpty())
                reasonPanel_.reasonLeft();
            else
                txtSurgical->setFocus();
            return true;
        }
        if (watched == txtSurgical && isEnter(key)) {
            grdTable->setFocus();
            entry_->enterCell();
            return true;
        }
    }
    // Once closing_ is set, losing focus no longer opens panels or searches. The surname is looked
    // up only while no first name is shown, the same test that txtSname_Validate makes before
    // searching.
    if (event->type() == QEvent::FocusOut && !closing_) {
        if (watched == txtReason)
            reasonPanel_.reasonLeft();
        else if (watched == txtSurgical)
            reasonPanel_.surgicalLeft();
        else if (watched == txtSname && txtFname->text().isEmpty() && !txtSname->text().trimmed().isEmpty())
            txtSname_Validate();
        else if (watched == txtFileNumber)
            txtFileNumber_Validate();
    }
    return QDialog::eventFilter(watched, event);
}

void frmInPatient::enterText(int line, int column, const QString& text)
{
    entry_->enterText(line, column, text);
}

// A fixed-rate exam keeps its price on its own line, whatever the lines
// around it allow.
bool frmInPatient::isPriceFixed(int line) const
{
    // The mark is written by ValidateExams; openCell skips the price on such a line and the
    // keepsCell hook holds it.
    return cell(line, ColCanEdit) == u"Y";
}

// Looks up the typed code, refuses duplicates, prices the exam and fills the entry's current line.
// It returns true only when the line holds an exam with a price other than zero; the exam hook
// sets the quantity on that answer.
bool frmInPatient::ValidateExams(const QString& typed)
{
    auto& s = session();
    const int line = entry_->line();
    StoredProcs::GetCashBasisSetting(s.gSectionRevenueId);
    // An empty result means nothing was picked; the look-ups below are then skipped and the code
    // is removed from the line.
    const QString code = pickSectionExam(typed, cell(line, ColDept));
    const auto exam = code.isEmpty() ? std::nullopt : readInPatientExam(code, s);
    // Only the fee look-ups get the trimmed, upper-case room class; the pricing facts further down
    // take RoomClassID_ as it is.
    const QString roomLetter = RoomClassID_.trimmed().toUpper();
    const Money readerFee = Money::fromDouble(code.isEmpty() ? 0 : ModFunc::GetReaderFee(code, roomLetter));
    const Money pfFee = Money::fromDouble(code.isEmpty() ? 0 : ModFunc::GetProfessionalFee(code, roomLetter));
    for (int other = 1; !code.isEmpty() && other <= lines(); ++other)
        if (other != line && cell(other, ColCode).trimmed() == code) {
            ui::MsgBox(QStringLiteral("Exam already selected."), ui::Buttons::OK, ui::Icon::Warning,
                       QStringLiteral("Assessment"));
            // The cell is left before it is emptied and entered again afterwards, so that the
            // editor reopens on the empty value.
            entry_->leaveCell();
            grid_->setCell(line, entry_->column(), QString());
            entry_->enterCell();
            return false;
        }
    if (!exam) {
        // Nothing found: the typed code does not stay on the line.
        grid_->setCell(line, ColCode, QString());
        return false;
    }
    const Money price = priceInPatientExam(*exam, inPatientFacts(txtAdmNo->text(), RoomClassID_, s));
    grid_->setCell(line, ColReaderFee, readerFee.toString());
    grid_->setCell(line, ColPFFee, pfFee.toString());
    grid_->setCell(line, ColCode, exam->code);
    grid_->setCell(line, ColExam, exam->name);
    // This is a warning alone: no answer is read from it and the line goes on being filled.
    StoredProcs::WarnIfAlreadyCharged(txtAdmNo->text(), s.gSectionRevenueId, exam->code, exam->name);
    grid_->setCell(line, ColRegularPrice, price.toString());
    grid_->setCell(line, ColPrice, price.toString());
    grid_->setCell(line, ColPortablePrice, QStringLiteral("0.00"));
    // Runs over the mark-up columns by their numbers, so they must stay next to each other in the
    // enum, with the highest first and the holiday one last.
    for (int c = ColHighestMarkUp; c <= ColHolidayMarkUp; ++c)
        grid_->setCell(line, c, QStringLiteral("0.00"));
    if (price.isZero()) {
        // A zero-priced exam is never saved: the line is cleared.
        ui::MsgBox(zeroAmountMessage(exam->name));
        // Clears from the code to the last column, including the fees and prices written above.
        // The Stat column is spared, and so is the clerk's rate choice on the line.
        for (int c = ColCode; c < kInPatientColumns; ++c)
            if (c != ColStat)
                grid_->setCell(line, c, QString());
        return false;
    }
    // Here "Y" means that the rate is fixed and the price may not be edited, contrary to how the
    // column's name reads; isPriceFixed relies on this.
    grid_->setCell(line, ColCanEdit, exam->fixedRate ? QStringLiteral("Y") : QStringLiteral("N"));
    grid_->setCell(line, ColClassification, exam->classification);
    grid_->setCell(line, ColFixRate, exam->fixedRate ? QStringLiteral("True") : QStringLiteral("False"));
    if (cell(line, ColStat).isEmpty())
        grid_->setCell(line, ColStat, QStringLiteral("Routine"));
    // The quantity may still be blank or left from an earlier code at this point; the exam hook
    // sets it to 1 next and computes the amount again.
    grid_->setCell(line, ColAmount, pricing::pricedAmount(price, cell(line, ColQuantity)).toString());
    return true;
}

// Works on the line the entry stands on and does nothing when that lies outside 1 to lines(). A
// price of 250 and a quantity of 2 give 500, on which the mark-ups are then worked out.
void frmInPatient::ComputeRowAmount()
{
    const int line = entry_->line();
    if (line < 1 || line > lines())
        return;
    grid_->setCell(line, ColAmount,
                   pricing::amountText(pricing::valueOfText(cell(line, ColPrice)) *
                                       pricing::valueOfText(cell(line, ColQuantity))));
    InitMarkUps();
    ComputeTotal();
}

// Recomputes the lines' amounts from the four mark-up boxes and the lines' own STAT marks. It does
// nothing before the grid exists or while busy_ is set.
void frmInPatient::InitMarkUps()
{
    if (!grid_ || busy_)
        return;
    // A line is STAT by its ward request's mark or by the clerk's Stat
    // choice, which stays with the line.
    const auto statLine = [this](int line) {
        return cell(line, ColMarkUpFlag) == u"Y" || grid_->lineValue(line, kStatChosen).toBool();
    };
    for (const auto& [line, r] : markUpLines(*grid_, {chkStat, chkERPatient, chkHoliday, chkPortable},
                                             pricing::inPatientMarkupPolicy(), statLine)) {
        // The mark-up goes into the amount itself, while the separate portable and mark-up columns
        // are held at 0.00. The Stat text is rewritten too, which is why the clerk's choice is
        // kept as a line value.
        grid_->setCell(line, ColAmount, r.amount.toString());
        grid_->setCell(line, ColPortablePrice, QStringLiteral("0.00"));
        for (int c = ColHighestMarkUp; c <= ColHolidayMarkUp; ++c)
            grid_->setCell(line, c, QStringLiteral("0.00"));
        grid_->setCell(line, ColStat, r.statText);
    }
    ComputeTotal();
}

// Adds up the Amount column afresh from all lines instead of adjusting the old total, so removed
// or changed lines need no correction. Amounts of 500 and 250 show 750.
void frmInPatient::ComputeTotal()
{
    QStringList amounts;
    for (int line = 1; line <= lines(); ++line)
        amounts << cell(line, ColAmount);
    txtTotal->setText(pricing::runningTotal(amounts).toString());
}

// Takes the same road as a clerk's choice: the entry must stand on the line's Stat cell before the
// list's text is set and committed.
void frmInPatient::chooseRateType(int line, const QString& type)
{
    entry_->jumpTo(line, ColStat);
    cmbType->setCurrentText(type);
    entry_->commitStat();
}

void frmInPatient::grdTable_DblClick(int line)
{
    entry_->doubleClick(line);
}

// On a form of a ward request, a double-click asks to revoke the line's request.
bool frmInPatient::revokeLine(int line)
{
    // False tells the caller that the double-click was not dealt with here.
    if (!NursingRequest_)
        return false;
    if (revokeWardRequestLine(this, cell(line, ColCode), txtAdmNo->text())) {
        // A revoked line closes the form. If nothing was revoked the form stays open, yet true is
        // returned, as the double-click has been used up.
        closing_ = true;
        reject();
    }
    return true;
}

// --- Closing ------------------------------------------------------------------

void frmInPatient::cmdClose_Click()
{
    // Asked only where something would be lost, as Escape asks: a patient
    // found with no line, or a form that can post nothing, loses nothing.
    if (!mayLeave(!entry().lines.empty()))
        return;
    closing_ = true;
    reject();
}

// accept() and reject() both end in done(), so the exit phrase and the clearing of the two mode
// flags are kept in this one place.
void frmInPatient::done(int result)
{
    closing_ = true;
    logPhrase(QStringLiteral("Exit In-Patient Request Entry Form; "));
    NursingRequest_ = false;
    SchedRequest_ = false;
    QDialog::done(result);
}

// --- Save ---------------------------------------------------------------------

std::optional<QString> frmInPatient::unpricedWaitingLine() const
{
    // In an ordinary entry ValidateExams has already turned away zero-priced exams as they were
    // typed, so only lines loaded from a waiting request are checked here.
    if (!NursingRequest_ && !SchedRequest_)
        return std::nullopt;
    const auto unpriced = unpricedExamLine(linesOf(entry().lines), session(), pricing::RateOf::RoomClass);
    if (!unpriced)
        return std::nullopt;
    // The lines came priced and greyed: the clerk cannot type the code
    // again, so he is told what he can do on this road.
    return pricing::unpricedExamMessage(unpriced->exam, RoomClassID_,
                                        NursingRequest_ ? pricing::PricedBy::WardRequest : pricing::PricedBy::Schedule);
}

// Takes a snapshot of the form for the checks and the save. Escape and Close use it too, asking
// before they leave only if it holds lines.
InPatientEntry frmInPatient::entry() const
{
    const auto& s = session();
    InPatientEntry e;
    // Comes before the rest because e.mode is needed below to decide about the films.
    readPatient(e);
    e.admNo = txtAdmNo->text();
    e.remarks = txtRemarks->toPlainText();
    e.clinical = clinicalFields(txtReason, txtSurgical);
    e.portable = chkPortable->isChecked();
    const bool normal = e.mode == EntryMode::Normal;
    for (int line = 1; line <= lines(); ++line) {
        if (cell(line, ColCode).trimmed().isEmpty())
            continue;
        EntryLine l;
        l.row = line;
        l.dept = cell(line, ColDept);
        l.code = cell(line, ColCode);
        l.exam = cell(line, ColExam);
        l.quantity = cell(line, ColQuantity);
        l.amount = cell(line, ColAmount);
        l.price = cell(line, ColPrice);
        l.classification = cell(line, ColClassification);
        // Film counts are read only in a normal entry of the XRAY section for classification A.
        // Sizes count from 1 and the array from 0, so size 1 goes to films[0].
        if (normal && s.gSectionCode == u"XRAY" && l.classification == u"A")
            for (int size = 1; size <= kFilmSizes; ++size)
                l.films[size_t(size - 1)] = cell(line, filmColumn(size));
        l.location = cell(line, ColLocation);
        l.inventoryCode = cell(line, ColInventoryCode);
        l.wardRef = cell(line, ColNurseRequestRef).trimmed();
        l.stat = cell(line, ColStat);
        e.lines.push_back(l);
    }
    return e;
}

// Checks and writes the request. No value means that nothing was written and the form stays open
// for correction; an empty string means written but with the slip number unknown; otherwise the
// last slip number is returned.
std::optional<QString> frmInPatient::SaveInPatientCharges(BusinessAction action)
{
    auto& s = session();
    if (!ui::checkTypedText(this))
        return std::nullopt;
    // The snapshot is taken once, so the values that pass the checks are the same ones that are
    // written.
    const InPatientEntry e = entry();
    // Both buttons save only for a doctor the hospital knows ("0": none).
    if (!e.doctorId.trimmed().isEmpty() && e.doctorId != u"0" && !ModFunc::IsValidDoctor(e.doctorId)) {
        ui::MsgBox(QStringLiteral("Pls verify the doctor code."), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("Message"));
        txtDoctorID->setFocus();
        return std::nullopt;
    }
    // A code the look-up did not find, left on a line, is named as such,
    // never as a line without its quantity.
    if (refuseUnknownExamLine(*entry_, ColCode, codedLines(e.lines), QString()))
        return std::nullopt;
    if (const auto refusal = checkInPatientEntry(e, s)) {
        const bool noEntries = refusal->kind == SaveRefusal::Kind::NoEntries;
        ui::MsgBox(refusal->message, ui::Buttons::OK,
                   refusal->kind == SaveRefusal::Kind::NoDoctor || noEntries ? ui::Icon::Warning
                                                                             : ui::Icon::Information,
                   refusal->title);
        // The cursor goes where the refusal can be mended: the quantity of the line named, the
        // grid when there are no entries, or else the doctor's code.
        if (refusal->row > 0) {
            entry_->jumpTo(refusal->row, ColQuantity);
        } else if (noEntries) {
            grdTable->setFocus();
        } else {
            txtDoctorID->setFocus();
        }
        return std::nullopt;
    }
    // Declared outside the lambda, which fills it by reference; it is used only after the write
    // reports Written.
    SaveOutcome outcome;
    switch (writeEntry(this, entryWhat(QStringLiteral("the in-patient request"), e.lastName, e.firstName, e.admNo),
                       [&] { outcome = saveInPatientCharges(userDb(), e, s, action); })) {
    case EntryWrite::NotWritten:
        return std::nullopt;
    // The charges are in the database although the answer was lost. Returning no value would look
    // like a failed save and invite posting them twice.
    case EntryWrite::WrittenAnswerLost:
        return QString();
    case EntryWrite::Written:
        break;
    }
    recordIssuedSlips(s, outcome);
    ui::MsgBox(completionMessage(outcome, s.gUnifiedSections), ui::Buttons::OK, ui::Icon::Information);
    return outcome.lastSlip;
}

// Save asks for the reason unless the ward gave one; Save/Print asks for it
// in the box itself.
bool frmInPatient::saveAllowed(bool printing)
{
    // With gImagingReason on, the history is read again and a blank reason opens the panel; a
    // plain Save passes if wardReason_ is filled, a Save/Print does not.
    const auto& s = session();
    if (s.gImagingReason) {
        // A history that cannot be read stops the save with the save's one message.
        readDiagnosis();
        // The panel holds the form until its OK; nothing else is locked.
        if (txtReason->toPlainText().trimmed().isEmpty() && (printing || wardReason_.trimmed().isEmpty())) {
            reasonPanel_.show(QLatin1String(kReasonMessage));
            if (printing)
                txtReason->setFocus();
            return false;
        }
    }
    // The password comes last, so nobody is asked for it on a save that a missing reason has
    // already stopped.
    return !s.gLoginID || ModFunc::AskAdministratorPassword(this);
}

// Bundles the form's steps for the shared save routines. The callbacks capture this form, so the
// road is built anew for each click and must not outlive it.
EntrySaveRoad frmInPatient::saveRoad()
{
    EntrySaveRoad road;
    road.grid = entry_;
    road.check = [this](bool printing) { return saveAllowed(printing); };
    road.save = [this](BusinessAction action) { return SaveInPatientCharges(action); };
    road.printForm = [this](const QString& slip) { PrintRequestForm(slip); };
    road.printFormVersion2 = [this](const QString& slip) { PrintRequestFormVersion2(slip); };
    road.logUnsavedClick = true;
    return road;
}

void frmInPatient::cmdSave_Click()
{
    // The form closes only after a successful save; otherwise it stays open with its lines.
    if (saveEntry(saveRoad(), BusinessAction::SaveInPatientRequest)) {
        closing_ = true;
        accept();
    }
}

void frmInPatient::cmdPrint_Click()
{
    // closing_ is set here as for Save, so that accept() does not set off the checks for leaving a
    // box.
    if (saveAndPrintEntry(saveRoad(), BusinessAction::SavePrintIpdRequest)) {
        closing_ = true;
        accept();
    }
}

// --- Printing -----------------------------------------------------------------

void frmInPatient::PrintRequestForm(const QString& slip)
{
    const auto& s = session();
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/");
    // Without a current user the reports get an empty name.
    const QString user = s.gCurrentUser ? s.gCurrentUser->employeename() : QString();
    // The question is put only for a ward request with gAdmRequestForm on, and No is its default.
    // Whatever the answer, the charge slip below is still printed.
    if (NursingRequest_ && s.gAdmRequestForm &&
        ui::MsgBox(QStringLiteral("Do you want to print a request form?"), ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("Request Form"), ui::Answer::No) == ui::Answer::Yes) {
        if (ModFunc::OpenReport(folder + QStringLiteral("RadioConsultationCharged.rpt"), QStringLiteral("RADIOLOGY"),
                                {slip, s.gSectionRevenueId, s.gHospitalName, s.gHospitalAddress, s.gHospitalTitle, user,
                                 txtHospNo->text()}))
            ModFunc::ShowReport(false, QStringLiteral("Radiology Request Form"), s.gAutoPrintForms, QString(),
                                QString(), QString());
    }
    // Report values go by position and each report has its own order: this one takes the address
    // before the name, the consultation form above the name before the address. A report is shown
    // only if it could be opened.
    if (ModFunc::OpenReport(
            folder + QStringLiteral("ChargeSlip_NewFormat.rpt"), QStringLiteral("RADIOLOGY"),
            {slip, txtAdmNo->text().trimmed(), s.gSectionRevenueId, s.gHospitalAddress, s.gHospitalName, user}))
        ModFunc::ShowReport(false, QStringLiteral("Radiology Request Form"), s.gAutoPrintForms, QString(), QString(),
                            QString());
    logPhrase(QStringLiteral("Click Print Request Form from Communication; "));
}

// Prints nothing unless the session's settings call for the cost center slip. The slip comes
// first, and the consultation form follows only with gAdmRequestForm on, here without asking.
void frmInPatient::PrintRequestFormVersion2(const QString& slip)
{
    const auto& s = session();
    if (!requests::printsCostCenterSlip(s))
        return;
    PrintCostCenterSlip(slip);
    if (!s.gAdmRequestForm)
        return;
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/");
    const QString user = s.gCurrentUser ? s.gCurrentUser->employeename() : QString();
    if (ModFunc::OpenReport(folder + QStringLiteral("RadioConsultation_Version2.rpt"), QStringLiteral("RADIOLOGY"),
                            {slip, s.gSectionRevenueId, s.gHospitalName, s.gHospitalAddress, s.gHospitalTitle, user,
                             txtHospNo->text()}))
        ModFunc::ShowReport(false, QStringLiteral("Radiology Request Form"), s.gAutoPrintForms, QString(), QString(),
                            QString());
}

void frmInPatient::PrintCostCenterSlip(const QString& slip)
{
    costCenterSlip(slip, true, txtAdmNo);
}

} // namespace talvir
