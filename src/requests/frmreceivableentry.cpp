/*
 * Runs the window in which a clerk enters exams for a patient and saves them as receivable
 * charges. The constructor builds the controls, Form_Load applies the section's settings and loads
 * a ward request if there is one, and Form_Activate then checks the patient's admission and
 * account. A typed code goes through ValidateExams, which prices the line; price and quantity
 * changes go through ComputeRowAmount, and both roads lead to InitMarkUps and ComputeTotal. Saving
 * takes a copy of the grid with entry() and follows the steps saveRoad lists. RoomClassID_,
 * NursingRequest_ and the session's section settings are shared by these steps, so loading must
 * come before pricing.
 */
#include "requests/frmreceivableentry.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/patienttexts.h"
#include "common/session.h"
#include "lookups/clsloadexam.h"
#include "lookups/storedprocs.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/decimal.h"
#include "requests/entrygrid.h"
#include "requests/entrysave.h"
#include "requests/inpatient.h"
#include "requests/chargeaccount.h"
#include "requests/inpatientsave.h"
#include "requests/markup.h"
#include "requests/outpatient.h"
#include "requests/pricing.h"
#include "requests/receivable.h"
#include "requests/receivablesave.h"
#include "requests/receivablescreens.h"
#include "platform/db/database.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

using namespace requests;

namespace {

using F = frmReceivableEntry;

// The receivable column table: caption, width in twips; Department, Code and
// Quantity take the editor (Price and Amount open per line as the line
// allows, the film column while films are counted per line); Enter in
// Department or Code runs the look-up.
struct ColumnHeading {
    int column;
    const char* caption;
    int width;
};
// Each entry finds its place by its column number, not by its position here. Columns the grid uses
// but this table leaves out, such as ColStatFlag, ColPrevRegular and the film counts from
// ColFilm1, keep the defaults of EntryColumn. The entries with width 0 hold working values of the
// line; only Film can be widened, in receivableColumns.
const ColumnHeading kColumnHeadings[] = {
    {F::ColDept, "Department", 1300},
    {F::ColCode, "Code", 1000},
    {F::ColExam, "Exam", 3000},
    {F::ColPrice, "Price", 1000},
    {F::ColQuantity, "Quantity", 1000},
    {F::ColAmount, "Amount", 1000},
    {F::ColClass, "Classifiction", 0},
    {F::ColFilm, "Film?", 0},
    {F::ColCanEdit, "Can Edit?", 0},
    {F::ColRegular, "Regular", 0},
    {F::ColPortable, "Portable", 0},
    {F::ColFixRate, "FixedRate", 0},
    {F::ColLocation, "LocationID", 0},
    {F::ColInventory, "InventoryCode", 0},
    {F::ColLimit, "Highest Mark-up Limit", 0},
    {F::ColBeyond, "Beyond Regular Hrs Mark-up", 0},
    {F::ColCompany, "Company Mark-up", 0},
    {F::ColStatMarkUp, "Stat Mark-up", 0},
    {F::ColERMarkUp, "ER Patient", 0},
    {F::ColHoliday, "Holiday", 0},
};

// Builds the whole column set afresh, so it serves both the constructor, which asks for no film
// column, and Form_Load, which lays the grid out again once the session's film settings decide.
// With `film` set, the column gets a width and is unlocked together; one without the other would
// leave it unseen or closed to typing.
EntryColumns receivableColumns(bool film)
{
    EntryColumns columns(F::kCols);
    for (const ColumnHeading& heading : kColumnHeadings) {
        EntryColumn& c = columns[size_t(heading.column)];
        c.caption = QLatin1String(heading.caption);
        c.width = heading.width;
    }
    for (int c : {F::ColDept, F::ColCode, F::ColQuantity})
        columns[size_t(c)].locked = false;
    for (int c : {F::ColDept, F::ColCode}) {
        columns[size_t(c)].lookUp = true;
        columns[size_t(c)].keys = KeyFilter::UpperCase;
    }
    for (int c : {F::ColPrice, F::ColQuantity})
        columns[size_t(c)].keys = KeyFilter::Unsigned;
    for (int c : {F::ColPrice, F::ColQuantity, F::ColAmount})
        columns[size_t(c)].rightAligned = true;
    if (film) {
        columns[F::ColFilm].width = 500;
        columns[F::ColFilm].locked = false;
    }
    return columns;
}

// A ward request's line: the field of its STAT mark in the waiting lines,
// and the named value that keeps the request it came from.
constexpr int kWardStatField = 27;
const QString kWardRef = QStringLiteral("wardRef");

QLineEdit* box(QWidget* parent, const char* name, bool readOnly = false)
{
    auto* b = ui::make<QLineEdit>(parent, name);
    b->setReadOnly(readOnly);
    return b;
}

// Tells a usable admission number from an empty or other text: " 1203 " passes, "" and "A12" do
// not, nor does a number too large for 64 bits. loadWardRequest and LoadPatient treat a patient
// who fails this as having no admission.
bool isNumber(const QString& text)
{
    bool ok = false;
    text.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

// The order of building matters. buildClinical and buildExaminations create Frame5, Frame2, Frame8
// and the grid, whose pointers the layout, the supplies frame, attachHeader, the tab order and the
// reason panel then use; the message panel must likewise exist before reasonPanel_ is attached to
// it.
frmReceivableEntry::frmReceivableEntry(QWidget* parent)
    : EntryForm(parent, QStringLiteral("Receivable request entry could not load everything it needs."))
{
    setObjectName(QStringLiteral("frmReceivableEntry"));
    const Window w = makeWindow("lblRequestCaption", QStringLiteral("Receivable Request Entry"));
    lblRequestCaption = w.band;
    QBoxLayout *layout = w.layout, *left = w.left, *right = w.right;

    // The patient, as the search hands it over.
    left->addWidget(rowsFrame(this, "Frame1", QStringLiteral("Patient's Name"),
                              {{"txtSname", QStringLiteral("Last Name ")},
                               {"txtFname", QStringLiteral("First Name  ")},
                               {"txtMname", QStringLiteral("Middle Name ")}}));
    auto* hosp = ui::make<QGroupBox>(this, "Frame3", QStringLiteral("Hospital Information"));
    auto* hv = new QVBoxLayout(hosp);
    auto* columns = new QHBoxLayout;
    auto* hg = new QGridLayout;
    auto* hg2 = new QGridLayout;
    columns->addLayout(hg, 1);
    columns->addLayout(hg2, 1);
    hv->addLayout(columns);
    for (const char* name : {"txtHospNo", "txtOPDNo", "txtRoomNo", "txtBirth", "txtAge", "txtHouse", "txtBarangay",
                             "txtTown"})
        makeBox(this, {name})->setReadOnly(true);
    addRows(this, hg,
            {{"txtHospNo", QStringLiteral("Hospital No.")},
             {"txtOPDNo", QStringLiteral("OPD No.")},
             {"txtRoomNo", QStringLiteral("Room No.")},
             {"txtBirth", QStringLiteral("Birth Date")}});
    addRows(this, hg2,
            {{"txtAge", QStringLiteral("Age")},
             {"txtHouse", QStringLiteral("House No./Street")},
             {"txtBarangay", QStringLiteral("Barangay")},
             {"txtTown", QStringLiteral("Province/Town")}});
    // The admission number gets no visible row, yet much depends on it: LoadPatient looks up the
    // admission by it, and the pricing facts and the already-charged warning read it from this
    // box.
    hiddenBoxes(this, {"txtAdmNo"});
    makeOptionButtons(this);
    auto* options = new QHBoxLayout;
    // Sex and civil status are two choices: each its own group of buttons.
    auto* sexes = new QButtonGroup(this);
    auto* civils = new QButtonGroup(this);
    for (QRadioButton* b : optSex)
        sexes->addButton(b);
    for (QRadioButton* b : optCivil)
        civils->addButton(b);
    for (QRadioButton* b : optSex) {
        b->show();
        b->setEnabled(false);
        options->addWidget(b);
    }
    options->addSpacing(12);
    // Sex and civil status are the admission's: shown, never changed here.
    for (int i : {5, 4, 0, 1, 2, 3}) {
        // The list of indexes sets only the order on screen; each button keeps its own position in
        // optCivil.
        optCivil[size_t(i)]->show();
        optCivil[size_t(i)]->setEnabled(false);
        options->addWidget(optCivil[size_t(i)]);
    }
    options->addStretch(1);
    hv->addLayout(options);
    left->addWidget(hosp);

    auto* doc = ui::make<QGroupBox>(this, "Frame6", QStringLiteral("Attending Doctor"));
    doc->setLayout(doctorLine(this, DoctorButton::AfterName));
    right->addWidget(doc);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(fileNumberFrame(this, QStringLiteral("File # :")), 2);
    auto* orBox = ui::make<QGroupBox>(this, "Frame9", QStringLiteral("O.R. #"));
    (new QHBoxLayout(orBox))->addWidget(makeBox(this, {"txtORNo"}));
    // The number is not typed here. When it is already filled as the form activates, Form_Activate
    // totals the lines and turns Print off.
    txtORNo->setReadOnly(true);
    numbers->addWidget(orBox, 1);
    right->addLayout(numbers);
    buildClinical();
    right->addWidget(Frame5);
    right->addStretch(1);

    buildExaminations();
    layout->addWidget(Frame2, 1);
    layout->addWidget(Frame8);
    Frame8->setMaximumHeight(115);

    makeSopLink(this)->hide();
    layout->addLayout(makeButtons(QString()));
    cmdClose->setText(QStringLiteral("&Close"));
    // The supplies show in their own frame below the charges, not over the form.
    makeSuppliesPanel({0, 0, 0, 0});
    // The supplies grid moves into Frame8 and stays in view there, so the button is hidden. The
    // entry grid must still be told which table holds the supplies, which setSupplies does below.
    cmdSupplies->hide();
    grdSupplies->setParent(Frame8);
    grdSupplies->verticalHeader()->setDefaultSectionSize(20);
    grdSupplies->setColumnWidth(2, 240);
    Frame8->layout()->addWidget(grdSupplies);
    entry_->setSupplies(grdSupplies);
    makeMessagePanel(MessageHeading::Title, {46, 46, 480, 140});

    const auto enterGrid = [this] {
        grdTable->setFocus();
        entry_->enterCell();
    };
    attachHeader(this, {DoctorPicked::OpensGrid, false, FileNumberButton::PickList, kReceivableRight},
                 {grdTable, txtReason, enterGrid, cmdSave, cmdPrint, [this] { reject(); }});
    // The toggled signal also fires when code changes a box, as Form_Load does for STAT and
    // loadWardRequest for portable, so those changes take the same road as a click. Setting a box
    // to the state it already has fires nothing.
    for (QCheckBox* c : {chkStat, chkERPatient, chkHoliday, chkPortable})
        connect(c, &QCheckBox::toggled, this, [this, c] { entry_->markUp(c, [this] { InitMarkUps(); }); });
    // The file number is proposed from and drawn from its own key's series.
    disconnect(CmdNewFileNo, &QPushButton::clicked, this, nullptr);
    disconnect(cmdSaveFileNum, &QPushButton::clicked, this, nullptr);
    // Connected only after the two disconnects, since these drop every clicked connection from the
    // buttons to this form. Connected earlier, the receivable handlers would be dropped too;
    // without the disconnects, an earlier handler would run beside them.
    connect(CmdNewFileNo, &QPushButton::clicked, this, [this] { newFileNumber(); });
    connect(cmdSaveFileNum, &QPushButton::clicked, this, [this] { saveFileNumber(); });
    ui::setTabOrder({txtDoctorID, cmdDoctor, txtFileNumber, cmdFileNum, CmdNewFileNo, cmdSaveFileNum, txtReason,
                     txtSurgical, txtDiagnosis, grdTable, chkHoliday, chkStat, chkPortable, chkERPatient, cmdSave,
                     cmdPrint, cmdClose});
    reasonPanel_.attach({this, fraMsg, lblWarningMsg, cmdOk, Frame5, Frame2, txtReason, txtSurgical},
                        ReasonPanel::BothMissing::AskSurgical);
}

frmReceivableEntry::~frmReceivableEntry() = default;

void frmReceivableEntry::buildClinical()
{
    Frame5 = ui::make<QGroupBox>(this, "Frame5", QString());
    auto* g = new QGridLayout(Frame5);
    txtDiagnosis = box(this, "txtDiagnosis");
    txtReason = box(this, "txtReason");
    txtSurgical = box(this, "txtSurgical");
    ui::addRow(g, QStringLiteral("&Reason for the Imaging Request :  "), txtReason);
    ui::addRow(g, QStringLiteral("Surgical Hist&ory of the Patient :  "), txtSurgical);
    ui::addRow(g, QStringLiteral("Admission Diagnosis : "), txtDiagnosis);
    g->addWidget(makeAdditionalDiagnosis({{"txtMedia", QStringLiteral("Contrast Media Used")},
                                           {"txtCreatinine", QStringLiteral("Creatinine Result")},
                                           {"txtEKG", QStringLiteral("Need EKG Monitor?")},
                                           {"txtOximeter", QStringLiteral("Need Pulse Oximeter?")},
                                           {"txtParticular", QStringLiteral("Particular Attention")},
                                           {"txtPrecaution", QStringLiteral("Precaution")},
                                           {"txtRelevant", QStringLiteral("Relevant Data")}},
                                          {42, 126, 460, 260}),
                 g->rowCount(), 1);
    lblOpenAddInfo->hide();
    // These two boxes send their events to eventFilter, which offers them to reasonPanel_. Without
    // the filter the panel would not learn that the clerk leaves one of them empty.
    txtReason->installEventFilter(this);
    txtSurgical->installEventFilter(this);
}

void frmReceivableEntry::buildExaminations()
{
    Frame2 = ui::make<QGroupBox>(this, "Frame2", QStringLiteral("Examinations"));
    auto* v = new QVBoxLayout(Frame2);
    auto* legend = makeDeptCodes(Label6 = ui::make<QLabel>(this, "Label6", QStringLiteral("Dept. Codes : ")));
    legend->addStretch(1);
    lblChargeType = ui::make<QLabel>(this, "lblChargeType", QStringLiteral(" Cash Price"));
    lblVelmora = ui::make<QLabel>(this, "lblVelmora", QStringLiteral("REGULAR PATIENT"));
    legend->addWidget(lblChargeType);
    legend->addSpacing(16);
    legend->addWidget(lblVelmora);
    v->addLayout(legend);

    // The hooks are how the grid calls back into this form. They capture `this` and are moved into
    // entry_, a child of the form, so they serve as long as the window's own controls do.
    EntryGrid::Hooks hooks;
    hooks.open = [this](int line, int column) { return openCell(line, column); };
    // Every change of a line's price or quantity marks the whole entry up
    // again, so that no line is ever left without its mark-ups.
    hooks.commit = [this](int, int column) {
        if (column == ColPrice || column == ColQuantity || column == ColAmount)
            ComputeRowAmount();
    };
    // A look-up fills a line with its plain price, so the mark-ups are worked out after it. The
    // `changed` hook below only adds the amounts up again and leaves them as they are.
    hooks.lookedUp = [this] { InitMarkUps(); };
    hooks.changed = [this] { ComputeTotal(); };
    // Names the same cell that openCell skips: the price of a line with "Y" in ColCanEdit. Change
    // the two conditions together.
    hooks.keepsCell = [this](int line, int column) { return column == ColPrice && cell(line, ColCanEdit) == u"Y"; };
    // The line number is dropped because ValidateExams takes the cursor's line from entry_ itself.
    hooks.exam = [this](int, const QString& code) { return ValidateExams(code); };
    // While the section asks for a reason and none is given, the reason box is named as the place
    // to go first; a null result names no such box.
    hooks.focusFirst = [this]() -> QWidget* {
        return session().gImagingReason && txtReason->text().isEmpty() ? txtReason : nullptr;
    };
    EntryGrid::Options options;
    options.filmColumn = ColFilm;
    options.classColumn = ColClass;
    options.feeCaption = QStringLiteral("PROF. FEE: DR. ");
    entry_ = new EntryGrid(this, receivableColumns(false), options, std::move(hooks));
    // A borrowed pointer: the lines belong to entry_, and the form must not delete them.
    grid_ = &entry_->model();
    // This fills the form's own pointers to the grid's widgets, so it must run before grdTable is
    // put into the layout and before anything connects to it.
    entry_->expose(grdTable, txtEntry, cmdFilm, cmbType);
    v->addWidget(grdTable, 1);

    auto* foot = new QHBoxLayout;
    chkHoliday = ui::make<QCheckBox>(this, "chkHoliday", QStringLiteral("&Holiday/Sunday"));
    chkStat = ui::make<QCheckBox>(this, "chkStat", QStringLiteral("STAT"));
    chkPortable = ui::make<QCheckBox>(this, "chkPortable", QStringLiteral("Portable"));
    chkERPatient = ui::make<QCheckBox>(this, "chkERPatient", QStringLiteral("ER Patient"));
    for (QCheckBox* c : {chkHoliday, chkStat, chkPortable, chkERPatient})
        foot->addWidget(c);
    foot->addStretch(1);
    txtTotal = box(this, "txtTotal", true);
    txtTotal->setAlignment(Qt::AlignRight);
    txtTotal->setMaximumWidth(120);
    foot->addWidget(new QLabel(QStringLiteral("Total:"), this));
    foot->addWidget(txtTotal);
    v->addLayout(foot);

    // The exams' built supplies, shown beside the charges (never saved from here).
    Frame8 = ui::make<QGroupBox>(this, "Frame8", QStringLiteral("Supplies"));
    new QVBoxLayout(Frame8);
}

// --- Load and activation --------------------------------------------------------

void frmReceivableEntry::Form_Load()
{
    // The steps build on each other. loadWardRequest may find nothing and turn NursingRequest_
    // off, which is why that flag is tested again before the STAT mark is read. InitMarkUps comes
    // last, when the lines, the boxes and the mark-up setup are in place.
    auto& s = session();
    logEntryPhrase(QStringLiteral("Open Out-Patient Request Entry Form; "));
    s.gEntryModule = QStringLiteral("OUTPATIENT");
    // The foundation label follows the patient of the boxes.
    if (StoredProcs::IsVelmoraPatient(txtAdmNo->text().trimmed()))
        lblVelmora->setText(QStringLiteral("VELMORA PATIENT"));
    showDepartmentCodes(Label4, s.gSectionRevenueId);
    // The film column appears only when gFilm is on and gFilmStockCard is off; with both on, films
    // are not counted on the lines.
    entry_->layOut(receivableColumns(s.gFilm && !s.gFilmStockCard));
    if (NursingRequest_)
        loadWardRequest();
    // Only the caption changes at this site. The box still stands for the Holiday kind in the
    // settings check below and in InitMarkUps.
    if (s.gSiteCode == u"QRM")
        chkHoliday->setText(chkHoliday->text() + QStringLiteral("/E.R. Rate"));
    // The mark-ups of the section: a kind the setup leaves at 0 (or empty)
    // is not offered.
    if (const auto settings = markupSettingsOf(s.gSectionRevenueId)) {
        // When the section has no settings, the test above skips this and the four boxes stay as
        // they were built. Otherwise each box is judged by its own rate, so a section may offer
        // STAT and hide Portable.
        const std::pair<QCheckBox*, pricing::MarkupKind> kinds[] = {{chkStat, pricing::MarkupKind::Stat},
                                                                   {chkPortable, pricing::MarkupKind::Portable},
                                                                   {chkERPatient, pricing::MarkupKind::ERPatient},
                                                                   {chkHoliday, pricing::MarkupKind::Holiday}};
        for (auto [box, kind] : kinds)
            if (settings->rate(kind).value.isZero())
                box->hide();
    }
    loadMarkupSetup(chkHoliday, {grdTable, cmdSave, cmdPrint});
    // STAT comes only from the ward request being processed, never from a
    // request number an earlier screen left behind.
    if (NursingRequest_ && !wardRequestNum_.isEmpty())
        if (const auto marks = wardRequestMarks(wardRequestNum_); marks && marks->stat == u"Y")
            chkStat->setChecked(true);
    // Needed even when a box was ticked above: for an entry where no box changed state, no toggled
    // signal has marked up the loaded lines.
    InitMarkUps();
}

// The ward request's pending lines of the patient, shown read-only: each
// exam priced for this patient like one typed in (a special HMO rate of the
// account wins), the portable box as the ward asked.
void frmReceivableEntry::loadWardRequest()
{
    // Works in two passes. The first copies the waiting lines into the grid, the second prices
    // those that are exams of this section, once the room class is known. The visit number the
    // opener set in IdNum_ wins; only when it is blank is the OPD box used.
    auto& s = session();
    const QString idNum = IdNum_.trimmed().isEmpty() ? txtOPDNo->text().trimmed() : IdNum_.trimmed();
    const db::Result r = waitingRequestLines(true, idNum, s);
    if (r.empty()) {
        // Someone took the request meanwhile: an ordinary entry of the patient.
        ui::MsgBox(QStringLiteral("The patient has no waiting request in the section."), ui::Buttons::OK,
                   ui::Icon::Warning);
        // Clearing the flag has later effects: Form_Activate does not lock the columns on its
        // account, Form_Load reads no STAT mark, and entry() reports a normal entry instead of a
        // ward one.
        NursingRequest_ = false;
        return;
    }
    // The first row speaks for the whole request: its number, its doctor and its portable mark are
    // taken, and those of the later rows are not looked at. A request that names no doctor leaves
    // the doctor boxes alone.
    const db::Row& first = r.first();
    wardRequestNum_ = first.text(QStringLiteral("RequestNum")).trimmed();
    s.gCurrentRequestNum = wardRequestNum_;
    if (!first.text(QStringLiteral("DoctorID")).isEmpty()) {
        txtDoctorID->setText(first.text(QStringLiteral("DoctorID")));
        txtDoctor->setText(first.text(QStringLiteral("DoctorName")));
    }
    grid_->clear();
    for (const db::Row& row : r) {
        QStringList values;
        // The query's fields follow the grid's columns, one lower: column 3 is read from field 2.
        // A change in the order of either would put values into the wrong cells without an error.
        for (int c = ColDept; c <= ColInventory; ++c)
            values << row.at(c - 1).toString();
        grid_->appendLoaded(values);
        const int line = lines();
        // The ward's STAT mark of the line, and the request it came from.
        setCell(line, ColStatFlag, row.at(kWardStatField).toString().trimmed());
        // Kept beside the line rather than in a cell, so that entry() can hand each line's own
        // request number to the save.
        grid_->setLineValue(line, kWardRef, row.text(QStringLiteral("RequestNum")));
    }
    // Counted before the blank entry line is added, so the pricing loop stops short of it. With 3
    // waiting lines, `loaded` is 3 while the grid then has 4.
    const int loaded = lines();
    grid_->addLine(); // the entry line
    // Priced before the activation loads the patient: the room class now.
    const QString adm = txtAdmNo->text().trimmed();
    const auto admitted = isNumber(adm) ? billedAdmission(adm) : std::nullopt;
    // Without an admission on file the class is "A", the same value LoadPatient uses for a patient
    // with no admission number. It must be set before receivableFacts, which takes it as an
    // argument.
    RoomClassID_ = admitted ? admitted->RoomClassID : QStringLiteral("A");
    const pricing::PricingFacts facts = receivableFacts(txtAdmNo->text(), txtOPDNo->text(), RoomClassID_, s);
    for (int line = 1; line <= loaded; ++line) {
        // The loaded line as the grid keeps it (its regular price aside).
        setCell(line, ColFilm, QString());
        setCell(line, ColCanEdit, QString());
        // The regular price as loaded is copied aside before the pricing below overwrites
        // ColRegular.
        setCell(line, ColPrevRegular, cell(line, ColRegular));
        setCell(line, ColLocation, QString());
        setCell(line, ColInventory, QString());
        setCell(line, ColFixRate, QStringLiteral("Y"));
        const QString dept = cell(line, ColDept).trimmed();
        const QString code = cell(line, ColCode).trimmed();
        // A line without a code or of another department, and an exam not found just below, keeps
        // the price and amount it was loaded with.
        if (code.isEmpty() || dept != s.gSectionRevenueId)
            continue;
        const auto exam = readOutPatientExam(code, s.gSectionRevenueId);
        if (!exam)
            continue;
        Money price = pricing::priceExam(exam->rates, facts, pricing::receivablePricePolicy());
        // A fresh copy for each line, so that the special rate found for one exam does not stay in
        // the facts of the next.
        pricing::PricingFacts special = facts;
        special.companyRates = s.gCompanyRates;
        special.specialHmo = s.gCompanyRates ? StoredProcs::IsSpecialHmo(idNum) : QString();
        if (!special.specialHmo.isEmpty()) {
            special.specialHmoRate = Money::fromDouble(StoredProcs::GetSpecialHmoRate(code, special.specialHmo));
            // The ordinary price is the fallback. If it is 500.00 and a special price of 450.00
            // comes back, the line gets 450.00; if none comes back, 500.00 stays.
            price = pricing::receivableSpecialHmoPrice(special).value_or(price);
        }
        setCell(line, ColRegular, price.toString());
        setCell(line, ColPrice, price.toString());
        setCell(line, ColAmount, pricing::pricedAmount(price, cell(line, ColQuantity)).toString());
    }
    // Done after the pricing loop, because a change of this box sets off its toggled handler, and
    // that should find the lines already priced.
    chkPortable->setChecked(first.flag(QStringLiteral("isportable")));
    entry_->loadAllSupplies();
    // The request is shown for reading. A disabled table also keeps Form_Activate from moving the
    // cursor into it, unless gAddNurseRequests enables it again there.
    grdTable->setEnabled(false);
}

// Runs after Form_Load and relies on what it left: NursingRequest_ may have been turned off there,
// and the columns are then locked only for a cash request. LoadPatient must succeed before the
// cursor goes into the grid.
void frmReceivableEntry::Form_Activate()
{
    const auto& s = session();
    if (CashRequest_ || NursingRequest_)
        for (int c = ColDept; c <= ColAmount; ++c)
            grid_->setLocked(c, true);
    // Opens the table that loadWardRequest disabled. The column locks set just above are not
    // lifted by this.
    if (s.gAddNurseRequests) {
        Frame2->setEnabled(true);
        grdTable->setEnabled(true);
    }
    if (!txtORNo->text().isEmpty()) {
        ComputeTotal();
        cmdPrint->setEnabled(false);
    }
    lblChargeType->setText(ModFunc::IsChargeRateOpd(txtOPDNo->text()) ? QStringLiteral(" CHARGE RATE")
                                                                      : QStringLiteral(" CASH RATE"));
    // False means that LoadPatient has already rejected the dialog, so nothing more may be done
    // with the grid.
    if (!LoadPatient())
        return;
    if (grdTable->isEnabled()) {
        grdTable->setFocus();
        entry_->enterCell();
    }
}

// Returns false only after closing the form, either for an admission not on file or for a barred
// account. A patient without an admission number is accepted with room class "A" and skips both
// checks. The room class matters beyond this method, since ValidateExams prices with it.
bool frmReceivableEntry::LoadPatient()
{
    const QString adm = txtAdmNo->text().trimmed();
    if (!isNumber(adm)) {
        RoomClassID_ = QStringLiteral("A");
        return true;
    }
    // The billed admission, the patient still in or discharged: its room's
    // class prices the exams, its attending doctor fills the empty doctor
    // boxes, and a bill of today closes it.
    const auto p = billedAdmission(adm);
    if (!p) {
        // Never priced as an out-patient's visit without a word.
        ui::MsgBox(QStringLiteral("Admission No. %1 is not on file: no charges can be posted to it. Please pick "
                                  "the patient again in the search.")
                       .arg(adm),
                   ui::Buttons::OK, ui::Icon::Warning);
        reject();
        return false;
    }
    showAdmittedPatient(*p);
    Account_ = accountDisplay(p->AccountNum, p->company);
    // The account is asked about as late charges of this section. A barred account ends the entry
    // here, before the cursor is placed in the grid for typing.
    const AccountVerdict verdict = accountBar(userDb(), adm, ChargeRoad::LateCharges, {session().gSectionCode});
    if (verdict.barred()) {
        ui::MsgBox(verdict.message(), ui::Buttons::OK, ui::Icon::Warning);
        reject();
        return false;
    }
    return true;
}

// --- The grid ---------------------------------------------------------------------

void frmReceivableEntry::setCell(int line, int column, const QString& text)
{
    grid_->setCell(line, column, text);
}

void frmReceivableEntry::enterText(int line, int column, const QString& text)
{
    entry_->enterText(line, column, text);
}

void frmReceivableEntry::grdTable_DblClick(int line)
{
    entry_->doubleClick(line);
    InitMarkUps();
}

// Decides what happens when the cursor reaches a cell. The "Y" test comes before the lock test, so
// such a price is skipped even where it is also locked. An empty quantity opens with "1" proposed;
// other open cells start with the text they hold.
EntryGrid::Opening frmReceivableEntry::openCell(int line, int column)
{
    if (column == ColPrice && cell(line, ColCanEdit) == u"Y")
        return {EntryGrid::Opening::Skip, {}};
    if (grid_->locked(line, column))
        return {};
    if (column == ColQuantity && cell(line, column).isEmpty())
        return {EntryGrid::Opening::Editor, QStringLiteral("1")};
    return {EntryGrid::Opening::Editor, cell(line, column)};
}

// Looks up and prices the code typed on the cursor's line. True comes back only when the line is
// completely filled. Each refusal empties the code again, which matters because entry() would
// otherwise pick the line up for saving.
bool frmReceivableEntry::ValidateExams(const QString& typed)
{
    auto& s = session();
    const int line = entry_->line();
    // With unified sections a row may belong to another section, so the session is switched to the
    // row's before the look-up. `s` refers to the live session, so the exam read, the price and
    // the fixed-rate test below use the section in force after the switch.
    if (s.gUnifiedSections) {
        StoredProcs::GetCashBasisSetting(s.gRowRevenueId);
        StoredProcs::SwitchSection(s.gRowRevenueId);
        StoredProcs::LoadSectionSetup(s.gSectionRevenueId);
    } else {
        StoredProcs::GetCashBasisSetting(s.gSectionRevenueId);
    }
    const QString code = pickSectionExam(typed, cell(line, ColDept));
    const auto exam = code.isEmpty() ? std::nullopt : readOutPatientExam(code, s.gSectionRevenueId);
    if (!exam) {
        setCell(line, ColCode, QString());
        return false;
    }
    // The same exam of the same department once per entry.
    const QString dept = cell(line, ColDept).trimmed();
    for (int other = 1; other <= lines(); ++other)
        if (other != line && cell(other, ColCode).trimmed() == exam->code && cell(other, ColDept).trimmed() == dept) {
            ui::MsgBox(QStringLiteral("Exam already selected."), ui::Buttons::OK, ui::Icon::Warning,
                       QStringLiteral("Assessment"));
            // The order counts: the cell is left, emptied and entered again, so that openCell
            // finds no text and the clerk starts with an empty box. Emptied while still open, the
            // editor could go on showing the refused code.
            entry_->leaveCell();
            setCell(line, entry_->column(), QString());
            entry_->enterCell();
            return false;
        }
    const Money price =
        pricing::priceExam(exam->rates, receivableFacts(txtAdmNo->text(), txtOPDNo->text(), RoomClassID_, s),
                           pricing::receivablePricePolicy());
    setCell(line, ColCode, exam->code);
    setCell(line, ColExam, exam->name);
    // Only a warning: its outcome is not looked at, and the line is filled either way.
    StoredProcs::WarnIfAlreadyCharged(txtAdmNo->text(), s.gSectionRevenueId, exam->code, exam->name);
    // The portable price is the one engine's portable mark-up: the line keeps its regular price.
    setCell(line, ColRegular, price.toString());
    // Holds the plain price only for the moment. When InitMarkUps works the line out, it replaces
    // this with the portable mark-up.
    setCell(line, ColPortable, price.toString());
    setCell(line, ColPrice, price.toString());
    // Only these three sections carry a classification. Elsewhere the cell is emptied, so that a
    // code typed over an earlier one does not keep the old value.
    const bool classified = s.gSectionCode == u"CTSCAN" || s.gSectionCode == u"XRAY" || s.gSectionCode == u"ULTRA";
    setCell(line, ColClass, classified ? exam->classification : QString());
    const bool fixed = gLoadExam().ISExamFixRate(s.gSectionRevenueId, exam->code);
    setCell(line, ColFixRate, fixed ? QStringLiteral("True") : QStringLiteral("False"));
    // Go by the use, not the column's name: "Y" makes openCell pass over the price, so the price
    // of a fixed-rate exam is not opened for typing, while "N" leaves it to the column's lock.
    setCell(line, ColCanEdit, fixed ? QStringLiteral("Y") : QStringLiteral("N"));
    // A zero price is reported and the line is emptied from the code to the last column. The
    // department stays, so the clerk can type another code at once.
    if (price.isZero()) {
        ui::MsgBox(zeroAmountMessage(exam->name));
        for (int c = ColCode; c < kCols; ++c)
            setCell(line, c, QString());
        return false;
    }
    // With quantity 1 the amount equals the price: an exam at 350.00 starts with an amount of
    // 350.00, and the mark-ups follow through the lookedUp hook.
    setCell(line, ColQuantity, QStringLiteral("1"));
    setCell(line, ColAmount, price.toString());
    return true;
}

void frmReceivableEntry::ComputeRowAmount()
{
    const int line = entry_->line();
    if (line >= 1 && line <= lines())
        setCell(line, ColAmount,
                pricing::amountText(pricing::valueOfText(cell(line, ColPrice)) *
                                    pricing::valueOfText(cell(line, ColQuantity))));
    InitMarkUps();
}

// True for a line the ward itself marked STAT. Such a line counts as STAT in the mark-ups and in
// the saved entry even while chkStat is off.
bool frmReceivableEntry::isStatLine(int line) const
{
    return cell(line, ColStatFlag) == u"Y";
}

// Takes the ticked boxes and the lines' own STAT marks, has markUpLines work out the results and
// writes them into the cells, replacing the plain amounts. It may be called by the grid's hooks
// before the boxes exist, hence the test of chkStat: that box stands for the four, which are made
// together.
void frmReceivableEntry::InitMarkUps()
{
    if (!grid_ || lines() == 0 || !chkStat)
        return;
    const std::pair<pricing::MarkupKind, int> kindColumns[] = {{pricing::MarkupKind::Portable, ColPortable},
                                                              {pricing::MarkupKind::BeyondHours, ColBeyond},
                                                              {pricing::MarkupKind::Stat, ColStatMarkUp},
                                                              {pricing::MarkupKind::ERPatient, ColERMarkUp},
                                                              {pricing::MarkupKind::Holiday, ColHoliday}};
    for (const auto& [line, r] : markUpLines(*grid_, {chkStat, chkERPatient, chkHoliday, chkPortable},
                                             pricing::receivableMarkupPolicy(),
                                             [this](int l) { return isStatLine(l); })) {
        setCell(line, ColAmount, r.amount.toString());
        setCell(line, ColLimit, r.limit.value_or(pricing::Decimal()).toMoney().toString());
        setCell(line, ColCompany, QStringLiteral("0.00"));
        // The results are indexed by the kind's enum value, so this table alone ties a kind to its
        // column. A kind that does not apply is written as zero, which clears what an earlier tick
        // left there.
        for (auto [kind, column] : kindColumns)
            setCell(line, column, r.kinds[size_t(kind)].value_or(pricing::Decimal()).toMoney().toString());
    }
    ComputeTotal();
}

// Adds up the amount cells as they stand, mark-ups included, so it must run after InitMarkUps has
// written them. Amounts of 750.00 and 350.00 make 1100. The blank entry line takes part with an
// empty text.
void frmReceivableEntry::ComputeTotal()
{
    QStringList amounts;
    for (int line = 1; line <= lines(); ++line)
        amounts << cell(line, ColAmount);
    txtTotal->setText(pricing::runningTotal(amounts).toString());
}

bool frmReceivableEntry::eventFilter(QObject* watched, QEvent* event)
{
    // Checking the file number does not consume the event: the box still gets its FocusOut. Only
    // the reason panel below can stop an event, by returning true.
    if (event->type() == QEvent::FocusOut && watched == txtFileNumber)
        txtFileNumber_Validate();
    if (reasonPanel_.filter(watched, event, txtDoctorID, [this] {
            grdTable->setFocus();
            entry_->enterCell();
        }))
        return true;
    return QDialog::eventFilter(watched, event);
}

// --- The file number --------------------------------------------------------------

void frmReceivableEntry::newFileNumber()
{
    // Only proposes a number; nothing is marked as new until one has been put into the box. An
    // empty proposal means that there is no series to draw from, and then the box is cleared.
    try {
        const QString proposed = proposeReceivableFileNumber(userDb(), receivableFileNumberKey(session()));
        if (proposed.isEmpty()) {
            txtFileNumber->clear();
            ui::MsgBox(StoredProcs::noFileNumberSeries());
            return;
        }
        txtFileNumber->setText(proposed);
        fileNumberIsNew_ = true;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("No file number could be proposed."), e);
    }
}

// Stores the number in the box under the patient's hospital number and name. fileNumberIsNew_
// tells the store whether the number came from newFileNumber or was typed or picked.
void frmReceivableEntry::saveFileNumber()
{
    if (const auto refusal = receivableFileNumberRefusal(txtFileNumber->text())) {
        ui::MsgBox(*refusal);
        return;
    }
    try {
        const QString stored =
            storeReceivableFileNumber(userDb(), receivableFileNumberKey(session()), txtFileNumber->text(),
                                      fileNumberIsNew_,
                                      {txtHospNo->text(), txtSname->text(), txtFname->text(), txtMname->text()});
        // The number stored is shown, as it may differ from the one in the box. The flag is
        // cleared only now: after a failure the text and the flag are unchanged, so another click
        // tries the same thing again.
        txtFileNumber->setText(stored);
        fileNumberIsNew_ = false;
        ui::MsgBox(QStringLiteral("File Number Saved!"));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The file number was not stored."), e);
    }
}

// --- Close ------------------------------------------------------------------------

void frmReceivableEntry::cmdClose_Click()
{
    // Judged by entry(), which passes over blank lines, so the empty entry line alone does not
    // count as unsaved data.
    if (!mayLeave(!entry().lines.empty(), QStringLiteral("Data is not saved. Abandon current entry?"),
                  QStringLiteral("Abandon current entry?")))
        return;
    logEntryPhrase(QStringLiteral("Exit Receivable Request Entry Form; "));
    reject();
}

void frmReceivableEntry::done(int result)
{
    logEntryPhrase(QStringLiteral("Exit Receivable Request Entry Form; "));
    QDialog::done(result);
}

// --- Save and print ---------------------------------------------------------------

bool frmReceivableEntry::preSaveChecks()
{
    // Stops at the first check that fails and leaves the form open. The password comes last, so
    // the clerk is asked for it only when the rest of the entry has passed.
    auto& s = session();
    if (!ui::checkTypedText(this))
        return false;
    if (!reasonPanel_.reasonGiven(txtOPDNo->text()))
        return false;
    // "0" names no doctor and passes; any other code must be a doctor's.
    if (txtDoctorID->text() != u"0" && !ModFunc::IsValidDoctor(txtDoctorID->text())) {
        ui::MsgBox(QStringLiteral("Pls verify the doctor code."), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("Message"));
        txtDoctorID->setFocus();
        return false;
    }
    if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
        return false;
    return true;
}

// The entry as the save reads it: the patient, the doctor, the clinical
// boxes and every line that names a code or an item.
ReceivableEntry frmReceivableEntry::entry() const
{
    ReceivableEntry e;
    e.mode = NursingRequest_ ? EntryMode::Ward : EntryMode::Normal;
    e.orNumber = txtORNo->text();
    // This is the number from the OPD box, the same one PrintSlipAndRequestForm uses, and not the
    // hidden admission number that LoadPatient reads.
    e.admNo = txtOPDNo->text();
    e.hospNo = txtHospNo->text();
    e.roomNo = txtRoomNo->text();
    e.doctorId = txtDoctorID->text();
    e.doctorName = txtDoctor->text();
    e.portable = chkPortable->isChecked();
    e.clinical = clinicalFields(txtReason, txtSurgical);
    for (int line = 1; line <= lines(); ++line) {
        // A line is left out only when both cells are blank, so an item with a name but no code
        // still reaches the save.
        if (cell(line, ColCode).trimmed().isEmpty() && cell(line, ColExam).trimmed().isEmpty())
            continue;
        ReceivableLine l;
        l.row = line;
        l.dept = cell(line, ColDept).trimmed();
        l.code = cell(line, ColCode).trimmed();
        l.exam = cell(line, ColExam);
        l.quantity = cell(line, ColQuantity);
        l.amount = cell(line, ColAmount);
        l.price = cell(line, ColPrice);
        l.classification = cell(line, ColClass);
        // Films of sizes 1 to 7; the eighth is never counted here.
        for (int size = 1; size < kFilmSizes; ++size)
            l.films[size_t(size - 1)] = cell(line, ColFilm1 + size - 1);
        l.location = cell(line, ColLocation);
        l.inventoryCode = cell(line, ColInventory);
        // Set only by loadWardRequest, so it ties a waiting line to its request; a line typed here
        // has no such number.
        l.wardRef = grid_->lineValue(line, kWardRef).toString();
        // The box makes the whole entry STAT. With the box off, each line follows its own ward
        // mark, so one request can hold both kinds.
        l.stat = chkStat->isChecked() || isStatLine(line) ? QStringLiteral("Stat") : QStringLiteral("Routine");
        e.lines.push_back(l);
    }
    return e;
}

// The result has three meanings: no value when nothing was written, an empty text when the charges
// were written but the answer was lost, and otherwise the number of the last slip. Callers must
// not treat the empty text as a failure, or the same charges could be entered twice.
std::optional<QString> frmReceivableEntry::SaveReceivable(BusinessAction action)
{
    auto& s = session();
    // Read once, so that the checks and the save work on the same copy of the entry.
    const ReceivableEntry e = entry();
    // A code the look-up did not find, left on a line, is named as such,
    // never as a line without its quantity.
    if (refuseUnknownExamLine(*entry_, ColCode, codedLines(e.lines), QString()))
        return std::nullopt;
    if (const auto refusal = checkReceivableEntry(e, s)) {
        ui::MsgBox(refusal->message, ui::Buttons::OK, refusal->exclamation ? ui::Icon::Warning : ui::Icon::Information,
                   refusal->title);
        // A refusal that concerns one line carries its number, and the cursor goes to that line's
        // quantity. Row 0 means the refusal concerns the entry as a whole.
        if (refusal->row > 0)
            entry_->jumpTo(refusal->row, ColQuantity);
        return std::nullopt;
    }
    SaveOutcome outcome;
    switch (writeEntry(this, entryWhat(QStringLiteral("the receivable charges"), QString(), QString(), e.admNo),
                       [&] { outcome = saveReceivableCharges(userDb(), e, s, action); })) {
    case EntryWrite::NotWritten:
        return std::nullopt;
    // No slip numbers are known in this case, so nothing is recorded in the session and no number
    // is shown.
    case EntryWrite::WrittenAnswerLost:
        return QString();
    case EntryWrite::Written:
        break;
    }
    recordIssuedSlips(s, outcome);
    ui::MsgBox(QString(kReceivableSaved) + QStringLiteral("\nCharge Slip No. : ") + savedNumbers(outcome),
               ui::Buttons::OK, ui::Icon::Information);
    // One save can issue several slips. The message lists the numbers, while only the last is
    // handed on for printing.
    return outcome.lastSlip;
}

// Lists this window's steps for the entry window's shared save routines. The steps capture `this`,
// so the road must not outlive the form; both callers use it at once. The second form version has
// an empty step, as this window prints only the one form.
EntrySaveRoad frmReceivableEntry::saveRoad()
{
    EntrySaveRoad road;
    road.grid = entry_;
    road.check = [this](bool) { return preSaveChecks(); };
    road.save = [this](BusinessAction action) { return SaveReceivable(action); };
    road.printForm = [this](const QString& slip) { PrintSlipAndRequestForm(slip); };
    road.printFormVersion2 = [](const QString&) {};
    return road;
}

// The window closes only when the save reports success. After a refusal or a failed check it stays
// open with its lines, so the clerk can correct them.
void frmReceivableEntry::cmdSave_Click()
{
    if (saveEntry(saveRoad(), BusinessAction::SaveOpdRequest))
        accept();
}

void frmReceivableEntry::cmdPrint_Click()
{
    if (saveAndPrintEntry(saveRoad(), BusinessAction::SavePrintOpdRequest))
        accept();
}

// Prints the slip together with the request form, using the patient numbers still in the boxes, so
// it must run before the window is closed.
void frmReceivableEntry::PrintSlipAndRequestForm(const QString& slip)
{
    printChargeSlipAndRequestForm(slip, txtOPDNo->text(), txtHospNo->text());
}

} // namespace talvir
