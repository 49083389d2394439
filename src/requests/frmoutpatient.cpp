/*
 * Runs the entry of an out-patient's imaging request, from loading the patient to saving and
 * printing the charges. The constructor builds the widgets and hands EntryGrid a set of hooks.
 * Form_Load then fills the grid from a waiting request or from a cash receipt, or leaves it for
 * typing. Each hook that changes a line ends in InitMarkUps or ComputeTotal, so the amounts,
 * discounts and total boxes follow the cells. A save takes a snapshot of the form with entry(),
 * checks it and writes it through saveOutPatientCharges. The session's section id steers the
 * pricing, so code that prices a line of another section switches the section first.
 */
#include "requests/frmoutpatient.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/clsloadexam.h"
#include "lookups/clsradiorevenuecode.h"
#include "lookups/sectionsetup.h"
#include "lookups/storedprocs.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "requests/decimal.h"
#include "requests/discount.h"
#include "requests/entrygrid.h"
#include "requests/entrysave.h"
#include "requests/examsuppliesgrid.h"
#include "requests/inpatient.h"
#include "requests/inpatientsave.h"
#include "requests/outpatient.h"
#include "requests/reasonpanel.h"
#include "suite/components.h"
#include "suite/currentuser.h"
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

// These numbers are more than positions on the screen. loadWaitingRequest copies the fields of its
// query by position into columns 1 to ColStat, so moving a column up to ColStat also means
// changing that query. InitMarkUps likewise counts on the six columns from ColLimit on being
// mark-up columns.
enum Col : int {
    ColDept = 1,
    ColCode = 2,
    ColExam = 3,
    ColPrice = 4,
    ColQuantity = 5,
    ColAmount = 6,
    ColClass = 7,
    ColFilm = 8,
    ColCanEdit = 9,
    ColRegular = 10,
    ColPortable = 11,
    ColFilm1 = 12,
    ColFixRate = 19,
    ColLocation = 20,
    ColInventory = 21,
    ColLimit = 22,
    ColMarkUpFlag = 28,
    ColFilm8 = 29, // the film of size 8 (see filmColumn)
    ColWardRef = 30,
    ColReader = 34,
    ColReaderFee = 36,
    ColPF = 37,
    ColPFFee = 39,
    ColStat = 40,
    ColDiscount = 41,
    ColNet = 42,
    kCols = 43,
};

// One caption per column, in the order of Col. The array is sized by kCols, so a caption left out
// would shift the later ones and leave a null pointer at the end. The empty captions hold the
// places of columns without a heading, such as the films, the discount and the net amount.
const char* const kHeaders[kCols] = {"",
                                     "Dept.",
                                     "Code",
                                     "Exam",
                                     "Price",
                                     "Quantity",
                                     "Amount",
                                     "Classifiction",
                                     "Film?",
                                     "Can Edit?",
                                     "Regular",
                                     "Portable",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "FixedRate",
                                     "LocationID",
                                     "InventoryCode",
                                     "Highest Mark-up Limit",
                                     "Beyond Regular Hrs Mark-up",
                                     "Company Mark-up",
                                     "Stat Mark-up",
                                     "ER Patient",
                                     "Holiday",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "",
                                     "Reader",
                                     "Reader Name",
                                     "ReaderFee",
                                     "PF",
                                     "PFName",
                                     "PFFee",
                                     "Stat",
                                     "",
                                     ""};

// The out-patient column table: Dept., Code, Quantity and Stat take the
// editor, and the film column while films are entered per line; Enter in
// Dept. or Code runs a look-up; codes are upper-cased, prices and quantities
// take digits only. The lines are numbered in a row header.
EntryColumns outPatientColumns(bool film)
{
    EntryColumns columns(kCols);
    for (int c = 0; c < kCols; ++c) {
        EntryColumn& col = columns[size_t(c)];
        col.caption = QLatin1String(kHeaders[c]);
        // Price is locked here for all lines. openCell tests a line's ColCanEdit mark before it
        // looks at this lock.
        col.locked = !(c == ColDept || c == ColCode || c == ColQuantity || c == ColStat || (c == ColFilm && film));
        col.lookUp = c == ColDept || c == ColCode;
        col.keys = col.lookUp ? KeyFilter::UpperCase
                   : c == ColPrice || c == ColQuantity ? KeyFilter::Unsigned
                                                        : KeyFilter::Any;
        col.rightAligned = c == ColPrice || c == ColAmount || c == ColQuantity;
    }
    const std::pair<int, int> widths[] = {{ColDept, 800},      {ColCode, 1000},   {ColExam, 3600}, {ColPrice, 1300},
                                          {ColQuantity, 1000}, {ColAmount, 1400}, {ColStat, 1100}};
    for (auto [c, w] : widths)
        columns[size_t(c)].width = w;
    // The film column gets a width where films are entered per line; otherwise it keeps the width
    // an EntryColumn starts with, like the other columns not listed above.
    if (film)
        columns[ColFilm].width = 600;
    return columns;
}

// The unit values of a line's discount, kept with the line; the cells show
// them times the quantity.
const QString kUnitDiscount = QStringLiteral("unitDiscount");
const QString kUnitNet = QStringLiteral("unitNet");

// A twips width of the original layout in pixels.
int px(int twips)
{
    // A pixel is 15 twips at 96 dpi, so 1800 twips give 120 pixels. The division is of integers
    // and drops a remainder.
    return twips / 15;
}

QString amountText(const QString& text)
{
    // Reading the text as a value and writing it back brings amounts from different sources to one
    // format.
    return pricing::amountText(pricing::valueOfText(text));
}

QLineEdit* box(QWidget* parent, const char* name, bool readOnly = false)
{
    auto* b = ui::make<QLineEdit>(parent, name);
    b->setReadOnly(readOnly);
    return b;
}

} // namespace

// The order of the steps matters. The two build methods create widgets and the entry grid that the
// later connections, tab order and reason panel refer to, so they run before those.
frmOutPatient::frmOutPatient(QWidget* parent)
    : EntryForm(parent, QStringLiteral("Out-patient request entry could not load everything it needs."))
{
    setObjectName(QStringLiteral("frmOutPatient"));
    const Window w = makeWindow("lblRequestCaption", QStringLiteral("Out-Patient Request Entry"));
    lblRequestCaption = w.band;
    QBoxLayout *layout = w.layout, *left = w.left, *right = w.right;

    // The patient.
    left->addWidget(rowsFrame(this, "Frame1", QStringLiteral("Patient's Name"),
                              {{"txtSname", QStringLiteral("Last Name")},
                               {"txtFname", QStringLiteral("First Name")},
                               {"txtMname", QStringLiteral("Middle Name")}}));
    auto* hosp = ui::make<QGroupBox>(this, "Frame3", QStringLiteral("Hospital Information"));
    for (const char* box : {"txtHospNo", "txtRoomNo", "txtOPDNo", "txtAgeSex", "txtCivil", "txtBirth", "txtAddress"})
        makeBox(this, {box});
    addRows(this, new QGridLayout(hosp),
            {{"txtHospNo", QStringLiteral("Hospital No.")},
             {"txtOPDNo", QStringLiteral("OPD No.")},
             {"txtRoomNo", QStringLiteral("Room No.")},
             {"txtAgeSex", QStringLiteral("Age/Sex")},
             {"txtCivil", QStringLiteral("Civil Status")},
             {"txtBirth", QStringLiteral("Birth Date")},
             {"txtAddress", QStringLiteral("Address")}});
    left->addWidget(hosp);
    hiddenBoxes(this, {"txtAge", "txtGender", "txtHouse", "txtBarangay", "txtTown"});
    makeOptionButtons(this);

    auto* acct = ui::make<QGroupBox>(this, "Frame4", QStringLiteral("Account Name"));
    auto* ag = new QGridLayout(acct);
    ag->addWidget(makeBox(this, {"txtAccountNum"}), 0, 0);
    ag->addWidget(makeBox(this, {"txtAccount"}), 0, 1);
    cmdAccount = ui::make<QPushButton>(this, "cmdAccount", QStringLiteral("..."));
    ag->addWidget(cmdAccount, 0, 2);
    makeBox(this, {"txtAccountName"})->hide();
    ag->addWidget(new QLabel(QStringLiteral("PhilHealth"), this), 1, 0);
    ag->addWidget(makeBox(this, {"txtPhilhealth"}), 1, 1, 1, 2);
    right->addWidget(acct);

    auto* doc = ui::make<QGroupBox>(this, "Frame6", QStringLiteral("Requesting Doctor"));
    doc->setLayout(doctorLine(this, DoctorButton::AfterName));
    right->addWidget(doc);

    auto* numbers = new QHBoxLayout;
    auto* orBox = ui::make<QGroupBox>(this, "Frame8", QStringLiteral("O. R. Number"));
    numbers->addWidget(fileNumberFrame(this, QStringLiteral("File Number")), 2);
    (new QHBoxLayout(orBox))->addWidget(makeBox(this, {"txtORNo", {}, 0, true}));
    numbers->addWidget(orBox, 1);
    right->addLayout(numbers);

    // Creates Frame5 and the boxes inside it, so it has to run before the frame is added to the
    // column. The same holds for buildExaminations and Frame2 below.
    buildClinical();
    right->addWidget(Frame5);
    buildExaminations();
    layout->addWidget(Frame2, 1);

    makeSopLink(this);
    layout->addLayout(makeButtons(QStringLiteral("&CDF Viewing"), Label12));
    cmdAccount->setAutoDefault(false);
    makeMessagePanel(MessageHeading::Title, {46, 46, 480, 140});
    makeSuppliesPanel({4, 74, 560, 220});
    // Needs both sides to exist: entry_ comes from buildExaminations and grdSupplies from
    // makeSuppliesPanel just above.
    entry_->setSupplies(grdSupplies);

    connect(cmdCDF, &QPushButton::clicked, this, &frmOutPatient::cmdCDF_Click);
    connect(cmdAccount, &QPushButton::clicked, this, &frmOutPatient::cmdAccount_Click);
    // Focus alone does not open a cell, so the grid is given the focus and then told to enter its
    // current cell. The header uses this as its way into the grid.
    const auto enterGrid = [this] {
        grdTable->setFocus();
        entry_->enterCell();
    };
    attachHeader(this, {DoctorPicked::OpensGrid, false, FileNumberButton::PickList, kOutPatientRight},
                 {grdTable, txtReason, enterGrid, cmdSave, cmdPrint, [this] { reject(); }});
    // toggled also fires when code changes a box, not just on a click. The setChecked calls in
    // loadWaitingRequest therefore run the mark-ups too, provided the state really changes.
    for (QCheckBox* c : {chkStat, chkERPatient, chkHoliday, chkPortable})
        connect(c, &QCheckBox::toggled, this, [this, c] { entry_->markUp(c, [this] { InitMarkUps(); }); });

    ui::setTabOrder({txtDoctorID, cmdDoctor, txtFileNumber, cmdFileNum, CmdNewFileNo, cmdSaveFileNum, txtORNo,
                     txtReason, txtSurgical, txtDiagnosis, txtRemarks, grdTable, chkStat, chkERPatient, chkHoliday,
                     chkPortable, cmdSave, cmdPrint, cmdClose});
    reasonPanel_.attach({this, fraMsg, lblWarningMsg, cmdOk, Frame5, Frame2, txtReason, txtSurgical},
                        ReasonPanel::BothMissing::AskSurgical);
}

frmOutPatient::~frmOutPatient() = default;

void frmOutPatient::buildClinical()
{
    Frame5 = ui::make<QGroupBox>(this, "Frame5", QString());
    auto* g = new QGridLayout(Frame5);
    txtReason = box(this, "txtReason");
    txtSurgical = box(this, "txtSurgical");
    txtDiagnosis = box(this, "txtDiagnosis");
    txtRemarks = box(this, "txtRemarks");
    ui::addRow(g, QStringLiteral("Reason for the &Imaging Request :  "), txtReason);
    ui::addRow(g, QStringLiteral("Surgical Hist&ory of the Patient :  "), txtSurgical);
    ui::addRow(g, QStringLiteral("Admission Diagnosis : "), txtDiagnosis);
    ui::addRow(g, QStringLiteral("Remarks : "), txtRemarks);
    g->addWidget(makeAdditionalDiagnosis({{"txtMedia", QStringLiteral("Contrast Media")},
                                           {"txtCreatinine", QStringLiteral("Creatinine")},
                                           {"txtEKG", QStringLiteral("EKG Monitor")},
                                           {"txtOximeter", QStringLiteral("Pulse Oximeter")},
                                           {"txtParticular", QStringLiteral("Particular Attention")},
                                           {"txtRelevant", QStringLiteral("Relevant Data")},
                                           {"txtPrecaution", QStringLiteral("Precaution")}},
                                          {42, 126, 460, 260}),
                 g->rowCount(), 1);
    // The filter lets eventFilter pass the events of these two boxes to the reason panel.
    txtReason->installEventFilter(this);
    txtSurgical->installEventFilter(this);
}

void frmOutPatient::buildExaminations()
{
    Frame2 = ui::make<QGroupBox>(this, "Frame2", QStringLiteral("Examinations"));
    auto* v = new QVBoxLayout(Frame2);
    auto* legend = makeDeptCodes(Label6 = ui::make<QLabel>(this, "Label6", QStringLiteral("Dept. Codes : ")));
    legend->addStretch(1);
    lblVelmora = ui::make<QLabel>(this, "lblVelmora", QStringLiteral("REGULAR PATIENT"));
    legend->addWidget(lblVelmora);
    v->addLayout(legend);

    // The hooks are how the grid calls back into the form: it handles the cells and the editor,
    // while the form decides on prices, discounts and totals. They capture this, so the grid must
    // not outlive the form.
    EntryGrid::Hooks hooks;
    hooks.open = [this](int line, int column) { return openCell(line, column); };
    hooks.commit = [this](int line, int column) {
        // A typed price is what the line charges: its discount per piece is
        // that of the typed price.
        if (column == ColPrice && grid_->lineValue(line, kUnitDiscount).isValid())
            discountLine(line);
        // Runs after the discount above, because ComputeRowAmount multiplies the unit discount
        // stored with the line. In the other order it would use the discount of the old price.
        if (column == ColPrice || column == ColQuantity || column == ColAmount)
            ComputeRowAmount();
    };
    hooks.lookedUp = [this] { ComputeRowAmount(); };
    // The choice is written first, since isStatLine reads the cell while the mark-ups are worked
    // out.
    hooks.chooseStat = [this](int line, const QString& choice) {
        setCell(line, ColStat, choice);
        InitMarkUps();
    };
    hooks.doubleClick = [this](int line) { return revokeLine(line); };
    hooks.changed = [this] { ComputeTotal(); };
    hooks.keepsCell = [this](int line, int column) { return column == ColPrice && cell(line, ColCanEdit) == u"Y"; };
    // The line number is ignored here: ValidateExams asks the grid for its current line itself.
    hooks.exam = [this](int, const QString& code) { return ValidateExams(code); };
    // A supply does not pass through priceExamLine, so its discount per piece is worked out here.
    hooks.supplyFound = [this](int line) { discountLine(line); };
    // While the section asks for the imaging reason, the reason box is filled first.
    hooks.focusFirst = [this]() -> QWidget* {
        return session().gImagingReason && txtReason->text().isEmpty() ? txtReason : nullptr;
    };
    EntryGrid::Options options;
    options.lineNumbers = true;
    options.filmColumn = ColFilm;
    options.classColumn = ColClass;
    options.feeCaption = QStringLiteral("PROF. FEE: DR. ");
    // The columns start without film entry; SetUpGrid lays them out again in Form_Load, by the
    // session's film settings.
    entry_ = new EntryGrid(this, outPatientColumns(false), options, std::move(hooks));
    // grid_ points to the model inside entry_ and is not owned. It stays null until this line,
    // which InitMarkUps allows for.
    grid_ = &entry_->model();
    // Fills the form's own pointers to the grid's widgets, so grdTable can be used from here on
    // and not before.
    entry_->expose(grdTable, txtEntry, cmdFilm, cmbType);
    v->addWidget(grdTable, 1);

    auto* marks = new QHBoxLayout;
    chkStat = ui::make<QCheckBox>(this, "chkStat", QStringLiteral("STAT"));
    chkERPatient = ui::make<QCheckBox>(this, "chkERPatient", QStringLiteral("ER Patient"));
    chkHoliday = ui::make<QCheckBox>(this, "chkHoliday", QStringLiteral("&Holiday/Sunday"));
    chkPortable = ui::make<QCheckBox>(this, "chkPortable", QStringLiteral("PORTABLE"));
    for (QCheckBox* c : {chkStat, chkERPatient, chkHoliday, chkPortable})
        marks->addWidget(c);
    marks->addStretch(1);
    lblPatientClass = ui::make<QLabel>(this, "lblPatientClass");
    lblDiscount = ui::make<QLabel>(this, "lblDiscount");
    lblAccountName = ui::make<QLabel>(this, "lblAccountName", QStringLiteral(" Company"));
    marks->addWidget(lblAccountName);
    marks->addWidget(lblPatientClass);
    marks->addWidget(lblDiscount);
    v->addLayout(marks);

    auto* totals = new QHBoxLayout;
    txtCSlip = box(this, "txtCSlip", true);
    txtTotal = box(this, "txtTotal", true);
    txtDiscount = box(this, "txtDiscount", true);
    txtNetAmount = box(this, "txtNetAmount", true);
    auto* tg = new QGridLayout;
    // The clerk's booklet number, as the Charge button fills it: the slip a
    // save writes takes the section's next slip number, which the save's
    // message names.
    ui::addRow(tg, QStringLiteral("Booklet No.:"), txtCSlip);
    txtCSlip->setToolTip(QStringLiteral("The number of your charge-slip booklet. The slip saved takes the section's "
                                        "next slip number, named when the save completes."));
    totals->addLayout(tg);
    totals->addStretch(1);
    for (auto [caption, field] :
         {std::pair{"Total:", txtTotal}, std::pair{"Discount:", txtDiscount}, std::pair{"Net Amount:", txtNetAmount}}) {
        auto* g = new QGridLayout;
        field->setAlignment(Qt::AlignRight);
        field->setMaximumWidth(px(1800));
        ui::addRow(g, QLatin1String(caption), field);
        totals->addLayout(g);
    }
    v->addLayout(totals);
}

// --- Load ---------------------------------------------------------------------

void frmOutPatient::enterPaidItems(const std::vector<CashItem>& items)
{
    auto& s = session();
    clsLoadExam exams;
    exams.setRevenueID(s.gSectionRevenueId);
    clsRadioRevenueCode departments;
    int line = 1;
    for (const CashItem& i : items) {
        // Lines are added just until the wanted one exists, so a blank line already in the grid
        // takes the first item instead of being left above it.
        while (lines() < line)
            grid_->addLine();
        // An item without a department is taken as one of the clerk's own section.
        const QString dept = i.revenueId.trimmed().isEmpty() ? s.gSectionRevenueId : i.revenueId.trimmed();
        setCell(line, ColDept, dept);
        setCell(line, ColCode, i.itemId);
        setCell(line, ColExam, i.name);
        setCell(line, ColQuantity, i.quantity);
        setCell(line, ColAmount, i.amount);
        // The price shown is one piece's; the amount stays what was paid.
        setCell(line, ColPrice, pricing::priceOfAmount(i.amount, i.quantity).toString());
        setCell(line, ColStat, QStringLiteral("Routine"));
        // Marks the line as paid, so that ComputeRowAmount restores this amount instead of
        // multiplying price by quantity. A price worked back from the amount need not multiply out
        // to it again: 100.00 paid for 3 pieces has no exact price per piece.
        grid_->setPaidAmount(line, i.amount);
        if (lineKindOf(dept, s.gSectionRevenueId) == LineKind::Exam) {
            try {
                exams.LoadExam(i.itemId);
                setCell(line, ColClass, exams.Classification());
            } catch (const std::exception&) {
                // The classification only guides the grid; the item stays.
            }
        } else if (departments.Validate(dept)) {
            // A supply is issued from its department's stock when saved.
            setCell(line, ColLocation, departments.LocationID());
            setCell(line, ColInventory, departments.InventoryCode());
        }
        ++line;
    }
    // Adds a blank line for further entries after the last item. With no items the grid stays as
    // it was.
    if (line > 1)
        grid_->addLine();
    ComputeTotal();
}

void frmOutPatient::logPhrase(const QString& phrase)
{
    logEntryPhrase(phrase);
}

// The steps build on each other. The patient boxes are filled before anything looks the patient
// up, the grid is laid out before lines go in, and the mark-ups run once the lines are there. The
// assistance fund comes last and may take away the means to save.
void frmOutPatient::Form_Load()
{
    auto& s = session();
    logPhrase(QStringLiteral("Open Out-Patient Request Entry Form; "));
    // The patient of this opening is the one in the boxes: the out-patient
    // number handed in fills an empty box, and every look-up reads the box.
    if (txtOPDNo->text().isEmpty())
        txtOPDNo->setText(IdNum_);
    if (txtHospNo->text().isEmpty())
        txtHospNo->setText(HospNum_);
    // Read after the boxes are filled, so it holds the number handed in as well as one that was
    // already in the box.
    const QString opd = txtOPDNo->text().trimmed();
    if (isVelmoraOutPatient(opd))
        lblVelmora->setText(QStringLiteral("VELMORA PATIENT"));
    s.gEntryModule = QStringLiteral("OUTPATIENT");
    LoadDeptCodes();
    SetUpGrid();
    // The flag passed tells a ward request (true) from a scheduled one (false). If the request is
    // gone, the call clears both flags and the form carries on as an ordinary entry.
    if (NursingRequest_ || SchedRequest_) {
        loadWaitingRequest(NursingRequest_);
        entry_->loadAllSupplies();
    }
    // The cashier's paid items of this section, ready to be entered.
    if (CashRequest_ && isCashRequest(txtORNo->text()))
        enterPaidItems(cashReceiptItems(txtORNo->text(), s.gSectionRevenueId));
    if (s.gSiteCode == u"QRM")
        chkHoliday->setText(chkHoliday->text() + QStringLiteral("/E.R. Rate"));
    // Must follow the loading of lines, because the mark-ups are worked out over the lines in the
    // grid at this moment.
    EvaluateMarkUps();
    loadPatientClass();
    txtRemarks->setText(StoredProcs::GetNurseRequestRemarks(opd, s.gSectionRevenueId));
    // The assistance fund, where the section pays from it.
    if (isAssistanceFundOn(s.gSectionRevenueId) && modCDF::IsCdfCompany(opd)) {
        const auto balance = fundBalance(txtHospNo->text(), s.gSectionRevenueId);
        // A balance that could not be given and a balance of zero are treated alike: both lead to
        // the message and hide the two save buttons. Otherwise assistanceFund_ is set, which
        // entry() passes on to the save.
        if (balance && !balance->isZero()) {
            cmdCDF->show();
            assistanceFund_ = true;
        } else {
            ui::MsgBox(QStringLiteral("Cannot post charges, CDF Balance is 0.00 or Cost Center is not applicable for "
                                      "the Fund.Contact Credit and Collection for Information"));
            cmdSave->hide();
            cmdPrint->hide();
        }
    }
}

// Decides which columns of a loaded request can be edited, then puts the clerk in the grid. This
// happens on activation, after Form_Load has filled the receipt number and the lines.
void frmOutPatient::Form_Activate()
{
    const auto& s = session();
    if ((CashRequest_ || NursingRequest_ || SchedRequest_) && s.gAddNurseRequests) {
        for (int c : {ColDept, ColCode, ColQuantity})
            grid_->setLocked(c, false);
        for (int c : {ColExam, ColPrice, ColAmount})
            grid_->setLocked(c, true);
        // Undoes the disabling at the end of loadWaitingRequest where the session lets lines be
        // added to a request. Without that setting a loaded ward or scheduled request stays
        // greyed.
        grdTable->setEnabled(true);
    }
    if (!txtORNo->text().isEmpty()) {
        ComputeTotal();
        cmdPrint->setEnabled(false); // a cash request is saved with Save only
    }
    grdTable->setFocus();
    entry_->enterCell();
}

void frmOutPatient::loadPatientClass()
{
    lblDiscount->clear();
    lblPatientClass->clear();
    // One discount object serves the whole form. loadWaitingRequest runs earlier in Form_Load and
    // may have made it already, as it prices lines. discountLine uses the object without a null
    // test, so one of the two must have run before a line is priced.
    if (!discount_)
        discount_ = std::make_unique<clsComputeDiscount>(userDb());
    // The calls below take no patient argument and work from this field, so it is set before them.
    discount_->IdNum = txtOPDNo->text().trimmed();
    const QString name = discount_->DiscountName();
    // Kept in a member because entry() hands it to the save later.
    discountType_ = discount_->DiscountType();
    discount_->getMSSClassification();
    const PatientClassLabels l =
        patientClassLabels(patientClassOf(txtOPDNo->text()), discount_->MSSClassification(), name);
    lblPatientClass->setText(l.patientClass);
    lblDiscount->setText(l.discount);
    lblAccountName->setVisible(l.showAccountName);
}

void frmOutPatient::LoadDeptCodes()
{
    showDepartmentCodes(Label4, session().gSectionRevenueId);
}

void frmOutPatient::EvaluateMarkUps()
{
    // The setup is loaded before the first calculation. InitMarkUps is called on its own
    // afterwards whenever a line or a mark-up box changes.
    loadMarkupSetup(chkHoliday, {grdTable, cmdSave, cmdPrint});
    InitMarkUps();
}

// --- The grid -----------------------------------------------------------------

void frmOutPatient::setCell(int line, int column, const QString& text)
{
    grid_->setCell(line, column, text);
}

void frmOutPatient::SetUpGrid()
{
    const auto& s = session();
    // Films are entered per line if the session has films on and does not keep them on a stock
    // card; with either condition unmet the film column is locked.
    entry_->layOut(outPatientColumns(s.gFilm && !s.gFilmStockCard));
}

// Tells the grid what to do when the clerk enters a cell: pass over it, leave it shut, offer the
// Stat list or open the editor with a starting text. The tests run from the special cases to the
// general one, so their order matters.
EntryGrid::Opening frmOutPatient::openCell(int line, int column)
{
    // Comes before the lock test because Price is a locked column. A line marked Y gives Skip
    // here, while a line marked N goes on to the lock and gets the default Opening.
    if (column == ColPrice && cell(line, ColCanEdit) == u"Y")
        return {EntryGrid::Opening::Skip, {}};
    if (grid_->locked(line, column))
        return {};
    // Any text other than exactly "Stat", an empty cell included, preselects Routine.
    if (column == ColStat)
        return {EntryGrid::Opening::StatList,
                cell(line, ColStat) == u"Stat" ? QStringLiteral("Stat") : QStringLiteral("Routine")};
    // The 1 is just the editor's starting text; this method does not write it to the cell.
    if (column == ColQuantity && cell(line, column).isEmpty())
        return {EntryGrid::Opening::Editor, QStringLiteral("1")};
    return {EntryGrid::Opening::Editor, cell(line, column)};
}

// Fills the grid from the waiting request, then prices its exams again for this patient. The steps
// run in the order load, reset the grid's own columns, price, set the mark-up boxes, because each
// works on what the one before left in the cells.
void frmOutPatient::loadWaitingRequest(bool ward)
{
    auto& s = session();
    // The number handed to the form wins over the one in the box, which is used if none was handed
    // in.
    const db::Result r = waitingRequestLines(ward, IdNum_.isEmpty() ? txtOPDNo->text() : IdNum_, s);
    if (r.empty()) {
        // Someone took the request meanwhile: the form opens as an empty
        // entry of the patient, as in-patient entry does.
        ui::MsgBox(QStringLiteral("The patient has no waiting request in the section."), ui::Buttons::OK,
                   ui::Icon::Warning);
        // With both flags off, the later tests in Form_Activate, revokeLine and
        // unpricedWaitingLine treat the form as an ordinary entry.
        NursingRequest_ = SchedRequest_ = false;
        return;
    }
    const db::Row& first = r.first();
    wardRequestNum_ = first.text(QStringLiteral("RequestNum"));
    // A request that names no doctor leaves the doctor already on the form as it is.
    if (!first.text(QStringLiteral("DoctorID")).isEmpty()) {
        txtDoctorID->setText(first.text(QStringLiteral("DoctorID")));
        txtDoctor->setText(first.text(QStringLiteral("DoctorName")));
    }
    grid_->clear();
    for (const db::Row& row : r) {
        QStringList values;
        // Fields count from 0 and columns from 1, as column 0 is not filled from the query. Field
        // 0 goes to ColDept and field 39 to ColStat, so the query has to deliver its fields in the
        // order of Col.
        for (int c = 1; c <= ColStat; ++c)
            values << row.at(c - 1).toString();
        grid_->appendLoaded(values);
    }
    // Taken before the blank entry line is added, so the pricing loop below stops at the last
    // loaded line. The loop that resets the grid's own columns uses lines() and includes the blank
    // one.
    const int line = lines();
    grid_->addLine(); // the entry line
    // The grid's own columns of a loaded line.
    for (int l = 1; l <= lines(); ++l) {
        for (int c : {int(ColFilm), int(ColCanEdit), int(ColLocation), int(ColInventory)})
            setCell(l, c, QString());
        // Starts from the price that came with the request. An exam that priceExamLine prices gets
        // its new rate here instead.
        setCell(l, ColRegular, amountText(cell(l, ColPrice)));
        setCell(l, ColPortable, QStringLiteral("Portable"));
        setCell(l, ColFixRate, QStringLiteral("Y"));
    }
    // A waiting exam is priced for this out-patient like one typed in, each
    // in its own section; the clerk's section comes back after.
    if (!discount_)
        discount_ = std::make_unique<clsComputeDiscount>(userDb());
    {
        // The inner braces end this scope before the mark-up boxes are set below, so what those
        // boxes trigger runs with the clerk's own section again.
        const SectionScope scope;
        for (int l = 1; l <= line; ++l) {
            const QString dept = cell(l, ColDept).trimmed();
            // Lines without a code, and lines whose department is not a section, keep the price
            // they came with.
            if (cell(l, ColCode).trimmed().isEmpty() || !sectionByRevenueId(s, dept))
                continue;
            // priceExamLine looks exams up in the session's current section, so the switch has to
            // come before it.
            StoredProcs::SwitchSection(dept);
            s.gRowRevenueId = dept;
            // priceExamLine writes 1 into an empty quantity. The loaded text is kept so it can be
            // put back, which leaves a missing quantity visibly missing instead of turning it into
            // one piece.
            const QString quantity = cell(l, ColQuantity);
            // An exam this patient has no rate of keeps no price, whatever
            // the ward's line held: the hand-over refuses the request
            // (unpricedWaitingLine).
            bool unpriced = false;
            // A false result alone does not mean there is no rate: the exam or the patient's facts
            // may not have been found. The price is cleared just when the rate came out as zero;
            // in the other cases the loaded one stays.
            if (!priceExamLine(l, cell(l, ColCode).trimmed(), false, &unpriced) && unpriced)
                setCell(l, ColPrice, Money().toString());
            setCell(l, ColQuantity, quantity);
            // Worked out again with the loaded quantity, since priceExamLine may have used its
            // default of 1.
            setCell(l, ColAmount, pricing::pricedAmount(Money::fromText(cell(l, ColPrice)), quantity).toString());
        }
    }
    chkPortable->setChecked(first.flag(QStringLiteral("isportable")));
    // The first line decides the box for a ward request, and at least one line exists because an
    // empty result returned earlier. Other marked lines still count as STAT through isStatLine,
    // even with the box off.
    if (ward)
        chkStat->setChecked(cell(1, ColMarkUpFlag) == u"Y");
    // A loaded request is shown greyed; Form_Activate enables the table again if lines may be
    // added.
    grdTable->setEnabled(false);
}

bool frmOutPatient::eventFilter(QObject* watched, QEvent* event)
{
    // The file number is checked when the box loses the focus, and the event then goes on its
    // normal way.
    if (event->type() == QEvent::FocusOut && watched == txtFileNumber)
        txtFileNumber_Validate();
    // The panel may consume the event, in which case it must not reach the box. The function
    // passed in is the way on into the grid.
    if (reasonPanel_.filter(watched, event, txtDoctorID, [this] {
            grdTable->setFocus();
            entry_->enterCell();
        }))
        return true;
    return QDialog::eventFilter(watched, event);
}

void frmOutPatient::enterText(int line, int column, const QString& text)
{
    entry_->enterText(line, column, text);
}

// Answers the grid's look-up of a typed exam code: sets the section, lets the code be picked and
// prices the current line. A false result means the line did not get an exam.
bool frmOutPatient::ValidateExams(const QString& typed)
{
    auto& s = session();
    const int line = entry_->line();
    // Where sections are unified, a line can belong to another section than the clerk's. Its
    // settings are loaded before the pick and the pricing below, both of which depend on the
    // current section.
    if (s.gUnifiedSections) {
        StoredProcs::GetCashBasisSetting(s.gRowRevenueId);
        StoredProcs::SwitchSection(s.gRowRevenueId);
        StoredProcs::LoadSectionSetup(s.gSectionRevenueId);
    } else {
        StoredProcs::GetCashBasisSetting(s.gSectionRevenueId);
    }
    // No code picked ends the look-up here, with nothing on the line changed by this method.
    const QString code = pickSectionExam(typed, cell(line, ColDept));
    if (code.isEmpty())
        return false;
    return priceExamLine(line, code, true);
}

// Prices the exam of a line for this patient: its rate by the out-patient
// rules, the line filled, and the patient's discount per piece.
bool frmOutPatient::priceExamLine(int line, const QString& code, bool typed, bool* unpriced)
{
    // The line is filled only once a rate other than zero is found, so a failure does not leave
    // half an exam behind. With typed set, the clerk gets messages and the test for duplicates; a
    // loaded line is priced silently and may repeat a code.
    auto& s = session();
    // On this return and the next one, unpriced is left untouched, so a caller that reads it must
    // set it to false first.
    const auto exam = readOutPatientExam(code, s.gSectionRevenueId);
    if (!exam)
        return false;
    const auto facts = outPatientFacts(txtOPDNo->text(), s);
    if (!facts)
        return false;
    const Money price = priceOutPatientExam(exam->rates, code, *facts);

    // The code must be unique in the grid when typed. A repeat is refused by closing the editor,
    // blanking the cell and opening it again, so the clerk can type another code at once.
    for (int other = 1; typed && other <= lines(); ++other)
        if (other != line && cell(other, ColCode).trimmed() == code) {
            ui::MsgBox(QStringLiteral("Exam already selected."), ui::Buttons::OK, ui::Icon::Warning,
                       QStringLiteral("Assessment"));
            entry_->leaveCell();
            setCell(line, entry_->column(), QString());
            entry_->enterCell();
            return false;
        }
    // Set before the zero test returns, because that is the case in which the caller needs it.
    if (unpriced)
        *unpriced = price.isZero();
    if (price.isZero()) {
        if (typed)
            ui::MsgBox(zeroAmountMessage(exam->name));
        return false;
    }
    setCell(line, ColCode, code);
    setCell(line, ColExam, exam->name);
    // The result of the warning is not used: an exam charged before can still be entered.
    if (typed)
        StoredProcs::WarnIfAlreadyCharged(txtOPDNo->text(), s.gSectionRevenueId, code, exam->name);
    setCell(line, ColRegular, price.toString());
    // A portable exam is priced like any other; its mark-up is added on top.
    setCell(line, ColPrice, price.toString());
    setCell(line, ColClass, exam->classification);
    // The one answer fills two columns. ColFixRate records the fixed rate, and ColCanEdit holds
    // the Y that openCell and the keepsCell hook test on the price cell.
    const bool fixed = gLoadExam().ISExamFixRate(s.gSectionRevenueId, code);
    setCell(line, ColFixRate, fixed ? QStringLiteral("True") : QStringLiteral("False"));
    setCell(line, ColCanEdit, fixed ? QStringLiteral("Y") : QStringLiteral("N"));
    // An empty quantity becomes 1 before the amount is worked out below; a quantity already typed
    // is kept when the exam is changed.
    if (cell(line, ColQuantity).isEmpty())
        setCell(line, ColQuantity, QStringLiteral("1"));
    if (cell(line, ColStat).isEmpty())
        setCell(line, ColStat, QStringLiteral("Routine"));
    // A price of 500.00 with a quantity of 2 gives 1000.00. The mark-ups are not in it yet;
    // InitMarkUps works those out.
    setCell(line, ColAmount, pricing::pricedAmount(price, cell(line, ColQuantity)).toString());
    // Comes after the price, department and code are in place, as discountLine reads them from the
    // cells.
    discountLine(line);
    return true;
}

// The patient's discount on the line's item, per piece.
void frmOutPatient::discountLine(int line)
{
    // The object takes its input through fields, and it is shared by all lines. Each field is
    // therefore set again before compute(), or the values of the line handled before would carry
    // over.
    discount_->RevenueID = cell(line, ColDept);
    discount_->ItemCode = cell(line, ColCode);
    discount_->WithMarkUp = false;
    discount_->IdNum = txtOPDNo->text();
    // The discount is of the price the line charges, the rate of the patient's class.
    discount_->Price = pricing::valueOfText(cell(line, ColPrice)).toMoney();
    const clsComputeDiscount::Item d = discount_->compute();
    writeDiscount(line, d.discount, d.net);
}

// The unit values are kept with the cells; the cells show them times the quantity.
void frmOutPatient::writeDiscount(int line, Money unitDiscount, Money unitNet)
{
    setCell(line, ColDiscount, QString());
    setCell(line, ColNet, QString());
    // The presence of this value marks a line that has a discount of its own. The commit hook,
    // ComputeRowAmount and ComputeTotal test for it, and work from the unit value rather than from
    // the cell.
    grid_->setLineValue(line, kUnitDiscount, unitDiscount.toString());
    grid_->setLineValue(line, kUnitNet, unitNet.toString());
    // An empty quantity counts as one piece. With a unit discount of 50.00, a unit net of 450.00
    // and a quantity of 3, the cells show 150.00 and 1350.00.
    const QString quantity = cell(line, ColQuantity).isEmpty() ? QStringLiteral("1") : cell(line, ColQuantity);
    const RowDiscount r = rowDiscount(unitDiscount, unitNet, quantity);
    setCell(line, ColDiscount, r.discount.toString());
    setCell(line, ColNet, r.net.toString());
}

void frmOutPatient::ComputeRowAmount()
{
    // Works on the grid's current line, so it suits the hooks that run while the clerk is on that
    // line. Code that changes another line has to set the amount itself, as loadWaitingRequest
    // does.
    const int line = entry_->line();
    if (line < 1 || line > lines())
        return;
    // A paid line keeps the amount its receipt paid.
    if (const auto paid = grid_->paidAmount(line)) {
        setCell(line, ColAmount, *paid);
        InitMarkUps();
        return;
    }
    // The amount starts again from price times quantity each time. Mark-ups written by an earlier
    // InitMarkUps are thereby dropped before the new ones are worked out, and do not pile up.
    setCell(line, ColAmount,
            pricing::amountText(pricing::valueOfText(cell(line, ColPrice)) *
                                pricing::valueOfText(cell(line, ColQuantity))));
    // A line without a stored unit discount keeps its discount and net cells until ComputeTotal
    // goes over them.
    if (const QVariant unit = grid_->lineValue(line, kUnitDiscount); unit.isValid()) {
        const RowDiscount r = rowDiscount(Money::fromText(unit.toString()),
                                          Money::fromText(grid_->lineValue(line, kUnitNet).toString()),
                                          cell(line, ColQuantity));
        setCell(line, ColDiscount, r.discount.toString());
        setCell(line, ColNet, r.net.toString());
    }
    // Comes last, because it may replace the amount just written and it ends by adding up the
    // totals.
    InitMarkUps();
}

void frmOutPatient::InitMarkUps()
{
    if (!grid_ || lines() == 0) // before the grid is laid out
        return;
    // Takes the state of the four boxes and each line's own STAT mark. The lines it returns get a
    // new amount below; the others keep theirs.
    for (const auto& [line, r] : markUpLines(*grid_, {chkStat, chkERPatient, chkHoliday, chkPortable},
                                             pricing::outPatientMarkupPolicy(),
                                             [this](int l) { return isStatLine(l); })) {
        setCell(line, ColAmount, r.amount.toString());
        // Covers columns 22 to 27, from the mark-up limit to the holiday mark-up. The loop must
        // stop there: column 28 is ColMarkUpFlag, which isStatLine reads.
        for (int c = ColLimit; c <= ColLimit + 5; ++c)
            setCell(line, c, QStringLiteral("0.00"));
        setCell(line, ColPortable, QStringLiteral("0.00"));
    }
    // Runs even if no line was changed by a mark-up, so callers of InitMarkUps need not add up the
    // totals themselves.
    ComputeTotal();
}

// A line is STAT by its ward request's mark or by its Stat choice.
bool frmOutPatient::isStatLine(int line) const
{
    return cell(line, ColMarkUpFlag) == u"Y" || cell(line, ColStat) == u"Stat";
}

void frmOutPatient::ComputeTotal()
{
    // The net of each line is settled first and written back to its cells; the totals are then
    // taken from those same cells. What the boxes show therefore agrees with what the grid shows.
    std::vector<TotalsRow> rows;
    for (int line = 1; line <= lines(); ++line) {
        // What is left to pay is the amount less the discount, mark-ups
        // included: the discount of the pieces, never more than the amount.
        if (!cell(line, ColCode).trimmed().isEmpty()) {
            Money discount = pricing::valueOfText(cell(line, ColDiscount)).toMoney();
            // Goes back to the unit value because the cell may hold a discount that was cut to a
            // smaller amount earlier. The net argument is left at zero, since just the discount of
            // the result is used.
            if (const QVariant unit = grid_->lineValue(line, kUnitDiscount); unit.isValid())
                discount = rowDiscount(Money::fromText(unit.toString()), Money(), cell(line, ColQuantity)).discount;
            // A unit discount of 80.00 for 2 pieces is 160.00. On an amount of 100.00 it is cut to
            // 100.00 and the net is zero. If a mark-up then raises the amount to 200.00, the full
            // 160.00 counts again and the net is 40.00.
            const LineNet n = lineNet(pricing::valueOfText(cell(line, ColAmount)).toMoney(), discount);
            setCell(line, ColDiscount, n.discount.toString());
            setCell(line, ColNet, n.net.toString());
        }
        // Lines without a code are added too, with their cells as they stand.
        rows.push_back({cell(line, ColAmount), cell(line, ColDiscount), cell(line, ColNet)});
    }
    const OutPatientTotals t = computeTotals(rows);
    txtTotal->setText(t.total.toString());
    txtDiscount->setText(t.discount.toString());
    txtNetAmount->setText(t.net.toString());
}

// On a form of a ward request, a double-click asks to revoke the line's request.
bool frmOutPatient::revokeLine(int line)
{
    if (!NursingRequest_)
        return false;
    // After a revoke the lines on the form no longer match the request, so the form closes without
    // saving.
    if (revokeWardRequestLine(this, cell(line, ColCode), txtOPDNo->text()))
        reject();
    // True even if nothing was revoked: on a ward request the double-click counts as handled. The
    // false above leaves it to the grid.
    return true;
}

// --- Header buttons -----------------------------------------------------------

void frmOutPatient::cmdAccount_Click()
{
    auto& s = session();
    if (!s.gCodeSearch)
        return;
    bool found = false;
    try {
        // The search starts from the number in the box. A failure is reported and ends the method
        // before either account box is changed.
        found = s.gCodeSearch->SearchListing(txtAccountNum->text(), suite::clsCodeSearch::kCompany);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The accounts could not be searched; the account is as it was."), e);
        return;
    }
    if (found) {
        // Name and number are replaced together, so the two boxes describe the same account.
        txtAccount->setText(s.gCodeSearch->CompanyRecord.CompanyName);
        txtAccountNum->setText(s.gCodeSearch->CompanyRecord.ResultCode);
        if (grdTable->isVisible()) {
            grdTable->setFocus();
            entry_->enterCell();
        }
    }
}

void frmOutPatient::cmdCDF_Click()
{
    try {
        // Tested again at the click, for the patient number now in the box. A patient the fund
        // does not cover gets no screen and no message.
        if (!modCDF::IsCdfCompany(txtOPDNo->text().trimmed()))
            return;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The assistance fund's balance could not be looked up."), e);
        return;
    }
    ui::ScreenCall call;
    call.owner = this;
    call.handOver = {{QStringLiteral("HospNum"), txtHospNo->text().trimmed()},
                     {QStringLiteral("IdNum"), txtOPDNo->text().trimmed()}};
    ui::openScreen(QStringLiteral("frmPDAF"), call);
}

void frmOutPatient::cmdClose_Click()
{
    // The argument tells whether there is anything to lose: entry() leaves out blank lines, so an
    // untouched grid counts as empty.
    if (!mayLeave(!entry().lines.empty()))
        return;
    logPhrase(QStringLiteral("Exit Out-Patient Request Entry Form; "));
    reject();
}

// QDialog's accept() and reject() both end in done(), so a save and a revoke log the exit here as
// well.
void frmOutPatient::done(int result)
{
    logPhrase(QStringLiteral("Exit Out-Patient Request Entry Form; "));
    QDialog::done(result);
}

// --- Save ---------------------------------------------------------------------

OutPatientEntry frmOutPatient::entry() const
{
    // Copies the form into a plain record, so that the checks and the save work from one set of
    // values. It changes nothing on the form and can be called at any time, as cmdClose_Click
    // does.
    OutPatientEntry e;
    readPatient(e);
    e.orNumber = txtORNo->text();
    e.opdNo = txtOPDNo->text();
    e.accountNum = txtAccountNum->text();
    e.remarks = txtRemarks->text();
    e.clinical = clinicalFields(txtReason, txtSurgical);
    e.portable = chkPortable->isChecked();
    e.discountType = discountType_;
    e.assistanceFund = assistanceFund_;
    for (int line = 1; line <= lines(); ++line) {
        // A line counts as blank if both code and exam are empty. One with just an exam name is
        // kept, so the checks of the save can see it.
        if (cell(line, ColCode).isEmpty() && cell(line, ColExam).isEmpty())
            continue;
        OutPatientLine l;
        // Blank lines are left out, so the position in the list can differ from the one in the
        // grid. The grid's number is kept for jumping back to a refused line.
        l.row = line;
        l.dept = cell(line, ColDept);
        l.code = cell(line, ColCode);
        l.exam = cell(line, ColExam);
        l.quantity = cell(line, ColQuantity);
        l.amount = cell(line, ColAmount);
        l.price = cell(line, ColPrice);
        l.classification = cell(line, ColClass);
        // Sizes count from 1 and the array from 0. filmColumn is needed because the film columns
        // do not all follow each other: size 8 is in column 29, far from ColFilm1.
        for (int size = 1; size <= kFilmSizes; ++size)
            l.films[size_t(size - 1)] = cell(line, filmColumn(size));
        l.location = cell(line, ColLocation);
        l.inventoryCode = cell(line, ColInventory);
        l.wardRef = cell(line, ColWardRef);
        // Saved with the priority it is charged: the STAT box marks every line.
        l.stat = chkStat->isChecked() || isStatLine(line) ? QStringLiteral("Stat") : QStringLiteral("Routine");
        l.readerCode = cell(line, ColReader);
        l.readerFee = cell(line, ColReaderFee);
        l.pfCode = cell(line, ColPF);
        l.pfFee = cell(line, ColPFFee);
        // The discount as ComputeTotal left it in the cell, which is no more than the amount.
        l.discount = cell(line, ColDiscount);
        e.lines.push_back(l);
    }
    return e;
}

std::optional<QString> frmOutPatient::unpricedWaitingLine() const
{
    // An ordinary entry needs no test here, as priceExamLine already refuses a typed exam without
    // a rate. On a loaded request the price was set to zero instead, and this finds such a line.
    if (!NursingRequest_ && !SchedRequest_)
        return std::nullopt;
    const OutPatientEntry e = entry();
    // A cash request was charged by its receipt, so a missing rate does not hold it back.
    if (isCashRequest(e.orNumber))
        return std::nullopt;
    const auto unpriced = unpricedExamLine(linesOf(e.lines), session(), pricing::RateOf::Patient);
    if (!unpriced)
        return std::nullopt;
    // The lines came priced and greyed: the clerk cannot type the code
    // again, so he is told what he can do on this road.
    return pricing::unpricedExamMessage(unpriced->exam, QString(),
                                        NursingRequest_ ? pricing::PricedBy::WardRequest : pricing::PricedBy::Schedule,
                                        0, pricing::RateOf::Patient);
}

bool frmOutPatient::preSaveChecks()
{
    auto& s = session();
    // The checks run one after the other and the first that fails ends the save. The
    // administrator's password comes last, so it is not asked for an entry that would be refused
    // anyway.
    if (!ui::checkTypedText(this))
        return false;
    if (!reasonPanel_.reasonGiven(txtOPDNo->text()))
        return false;
    // A doctor the hospital knows, or "0" with an outside doctor's name typed.
    const QString id = txtDoctorID->text();
    // The code "0" without a name is not enough: it falls through to the check of the doctor code.
    const bool outsideDoctor = id == u"0" && !txtDoctor->text().trimmed().isEmpty();
    if (!outsideDoctor && !ModFunc::IsValidDoctor(id)) {
        ui::MsgBox(QStringLiteral("Pls verify the doctor code."), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("Message"));
        txtDoctorID->setFocus();
        return false;
    }
    if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
        return false;
    return true;
}

std::optional<QString> frmOutPatient::SaveOutPatientCharges(BusinessAction action)
{
    auto& s = session();
    // Taken once; the checks and the write below use the same values. The result has three forms:
    // nullopt if nothing was written, an empty text if the slip number is not known, and otherwise
    // the last slip's number.
    const OutPatientEntry e = entry();
    // A code the look-up did not find, left on a line, is named as such,
    // never as a line without its quantity.
    if (refuseUnknownExamLine(*entry_, ColCode, codedLines(e.lines), QStringLiteral("Outpatient Charges")))
        return std::nullopt;
    if (const auto refusal = checkOutPatientEntry(e, s)) {
        ui::MsgBox(refusal->message, ui::Buttons::OK,
                   refusal->kind == OutPatientRefusal::Kind::NoEntries ? ui::Icon::Warning : ui::Icon::Information,
                   refusal->title);
        // A row above 0 names a line of the grid, and the clerk is taken to its quantity. A
        // refusal of the entry as a whole carries no row.
        if (refusal->row > 0) {
            entry_->jumpTo(refusal->row, ColQuantity);
        }
        return std::nullopt;
    }
    // Declared outside because the function passed to writeEntry fills it by reference. It is read
    // below just after Written, as the other two results return first.
    OutPatientSaveOutcome outcome;
    switch (writeEntry(this, entryWhat(QStringLiteral("the out-patient request"), e.lastName, e.firstName, e.opdNo),
                       [&] { outcome = saveOutPatientCharges(userDb(), e, s, action); })) {
    case EntryWrite::NotWritten:
        return std::nullopt;
    // An empty text still counts as a value, which keeps a save whose answer was lost apart from
    // one that did not happen. Returning nullopt here would invite a second save of the same
    // charges.
    case EntryWrite::WrittenAnswerLost:
        return QString();
    case EntryWrite::Written:
        break;
    }
    // Slips are recorded in the session for charges; a cash save is left out.
    if (!outcome.cash)
        recordIssuedSlips(s, outcome);
    QString message = outPatientCompletionMessage(outcome, s.gUnifiedSections, txtTotal->text());
    // With a discount, what is due is the net amount, not the total.
    if (!pricing::valueOfText(txtDiscount->text()).isZero())
        message += QStringLiteral(" Less Discount : %1 Net Amount : %2").arg(txtDiscount->text(), txtNetAmount->text());
    if (!outcome.fundUnpaid.isZero())
        message += QStringLiteral("\r\nThe assistance fund paid %1; %2 of the charges is left to the patient.")
                       .arg(outcome.fundPaid.toString(), outcome.fundUnpaid.toString());
    ui::MsgBox(message, ui::Buttons::OK, ui::Icon::Information);
    // This number travels through the save road to the print functions as their slip argument.
    return outcome.lastSlip;
}

// Bundles the checks, the save and the printing for the shared save routines, so that both buttons
// follow the same rules. The functions capture this and must be used while the form exists.
EntrySaveRoad frmOutPatient::saveRoad()
{
    EntrySaveRoad road;
    road.grid = entry_;
    // The flag passed in is ignored: the same checks apply whichever way the check is called.
    road.check = [this](bool) { return preSaveChecks(); };
    road.save = [this](BusinessAction action) { return SaveOutPatientCharges(action); };
    road.printForm = [this](const QString& slip) { PrintRequestForm(slip); };
    road.printFormVersion2 = [this](const QString& slip) { PrintRequestFormVersion2(slip); };
    return road;
}

void frmOutPatient::cmdSave_Click()
{
    // The form closes after a successful save. Otherwise it stays open with the entry as typed, so
    // the clerk can correct it and try again.
    if (saveEntry(saveRoad(), BusinessAction::SaveOpdRequest))
        accept();
}

void frmOutPatient::cmdPrint_Click()
{
    // Same as cmdSave_Click, but with its own business action and with printing as part of the
    // road.
    if (saveAndPrintEntry(saveRoad(), BusinessAction::SavePrintOpdRequest))
        accept();
}

void frmOutPatient::PrintRequestForm(const QString& slip)
{
    printChargeSlipAndRequestForm(slip, txtOPDNo->text(), txtHospNo->text());
}

void frmOutPatient::PrintCostCenterSlip(const QString& slip)
{
    costCenterSlip(slip, false, txtOPDNo);
}

void frmOutPatient::PrintRequestFormVersion2(const QString& slip)
{
    const auto& s = session();
    // The section's setting for the cost centre slip governs the whole method: without it, the
    // request form further down is not printed either.
    if (!requests::printsCostCenterSlip(s))
        return;
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/");
    // Without a current user the report gets an empty name instead of a null pointer being
    // followed.
    const QString user = s.gCurrentUser ? s.gCurrentUser->employeename() : QString();
    PrintCostCenterSlip(slip);
    // The slip above is printed first and does not depend on this setting, which governs the
    // request form alone.
    if (!s.gOPDRequestForm)
        return;
    // The values are passed as a plain list without names, so their order has to match the
    // parameters of the report. The report is shown only if it could be opened.
    if (ModFunc::OpenReport(folder + QStringLiteral("RadioConsultation_Version2.rpt"), QStringLiteral("RADIOLOGY"),
                            {slip, s.gSectionRevenueId, s.gHospitalName, s.gHospitalAddress, s.gHospitalTitle, user,
                             txtHospNo->text()}))
        ModFunc::ShowReport(false, QStringLiteral("Radiology Request Form"), s.gAutoPrintForms, QString(), QString(),
                            QString());
}

} // namespace talvir
