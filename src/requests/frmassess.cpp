#include "requests/frmassess.h"
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/clsloadexam.h"
#include "lookups/sectionsetup.h"
#include "lookups/storedprocs.h"
#include "patients/frmpatientlist.h"
#include "patients/patientlookups.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "requests/entrysave.h"
#include "requests/inpatient.h"
#include "requests/markup.h"
#include "requests/outpatient.h"
#include "requests/pricing.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace talvir {

using namespace requests;

namespace {

// The kinds of patient the cash look-up and the patient list take.
constexpr int kWalkIn = 1, kInPatient = 3, kOutPatient = 4;
// Search by name or by number.
constexpr int kByName = 1, kByNumber = 2;

// The assessment's column table: Dept., Code and Quantity take the editor at
// first (Price and Amount open as a line's kind allows), and the film
// button's column while films are counted per line; Enter in Dept. or Code
// runs the look-up; codes are upper-cased, numbers take digits and signs so
// that a refused sign is said, not dropped.
EntryColumns assessmentColumns(bool film)
{
    struct Heading {
        const char* caption;
        int width;
    };
    static const Heading kHeadings[frmAssess::kCols] = {
        {"", 200},
        {"Dept.", 1000},
        {"Code", 1000},
        {"Particular", 4000},
        {"Price", 1500},
        {"Quantity", 1000},
        {"Amount", 1500},
        {"Regular Price", 0},
        {"Portable Price", 0},
        {"Classification", 0},
        {"FixedPrice", 0},
        {"FixedPrice", 0}, // the Location column repeats its neighbour's caption
        {"", 0},
        {"", 0},
        {"", 0},
        {"", 0},
        {"", 0},
        {"", 0},
        {"", 0},
        {"", 0},
        {"Highest Mark-up Limit", 0},
        {"Beyond Regular Hrs Mark-up", 0},
        {"Company Mark-up", 0},
        {"Stat Mark-up", 0},
        {"ER Patient", 0},
        {"Holiday", 0},
        {"ReaderID", 0},
        {"Reader", 0},
        {"Reader's Fee", 0},
    };
    EntryColumns columns(frmAssess::kCols);
    for (int c = 0; c < frmAssess::kCols; ++c) {
        EntryColumn& col = columns[size_t(c)];
        col.caption = QLatin1String(kHeadings[c].caption);
        col.width = kHeadings[c].width;
        col.locked = !(c == frmAssess::ColDept || c == frmAssess::ColCode || c == frmAssess::ColQuantity ||
                       (c == frmAssess::ColFilm && film));
        col.lookUp = c == frmAssess::ColDept || c == frmAssess::ColCode;
        col.keys = col.lookUp ? KeyFilter::UpperCase
                   : c == frmAssess::ColPrice || c == frmAssess::ColQuantity || c == frmAssess::ColAmount
                       ? KeyFilter::Signed
                       : KeyFilter::Any;
        col.rightAligned = c == frmAssess::ColPrice || c == frmAssess::ColQuantity || c == frmAssess::ColAmount;
    }
    if (film)
        columns[frmAssess::ColFilm].width = 500;
    return columns;
}

QLineEdit* lineBox(QWidget* parent, const char* name)
{
    return ui::make<QLineEdit>(parent, name);
}

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

frmAssess::frmAssess(QWidget* parent)
    : EntryForm(parent, QStringLiteral("Assessment entry could not load everything it needs."))
{
    setObjectName(QStringLiteral("frmAssess"));
    const Window w = makeWindow("Label6", QStringLiteral("Assessment Entry"));
    Label6 = w.band;
    buildPatient(w.left, w.right);
    buildExaminations(w.layout);

    makeSopLink(this);
    auto* kinds = new QHBoxLayout(Frame2);
    for (QWidget* o :
         {static_cast<QWidget*>(optWalkin), static_cast<QWidget*>(optReg), static_cast<QWidget*>(optConfined)})
        kinds->addWidget(o);
    kinds->addStretch(1);
    kinds->addWidget(Label12);
    w.layout->addLayout(makeButtons(QString()));
    cmdSupplies->hide(); // an assessment lists no exam supplies
    makeMessagePanel(MessageHeading::Label, {46, 120, 480, 150});

    connect(cmdFind, &QPushButton::clicked, this, [this] { Find(); });
    connect(cmdDoctor, &QPushButton::clicked, this, [this] { cmdDoctor_Click(); });
    for (QPushButton* b : {cmdFileNum, CmdNewFileNo, cmdSaveFileNum})
        connect(b, &QPushButton::clicked, this, [this, b] { fileNumberButton(b); });
    // A number typed over a proposal is the clerk's own, checked as the box is left.
    connect(txtFileNumber, &QLineEdit::textEdited, this, [this] { fileNumberIsNew_ = false; });
    txtFileNumber->installEventFilter(this);
    for (QRadioButton* o : {optWalkin, optReg, optConfined})
        connect(o, &QRadioButton::clicked, this, [this] { ClearPatientFields(); });
    // Another last name is another patient: the boxes found for the last one
    // are emptied and the examinations wait for the next Find.
    connect(txtSname, &QLineEdit::textChanged, this, [this] {
        for (QLineEdit* b : {txtIDNum, txtHospNum, txtFname, txtMname})
            b->clear();
        fraExams->setEnabled(false);
    });
    connect(Label12, &QLabel::linkActivated, this, [this] {
        if (!txtHospNum->text().isEmpty())
            ui::openScreen(QStringLiteral("frmSOP"));
    });
    for (QCheckBox* c : {chkStat, chkERPatient, chkHoliday})
        connect(c, &QCheckBox::toggled, this, [this, c] { entry_->markUp(c, [this] { InitMarkUps(); }); });
    connect(chkPortable, &QCheckBox::toggled, this, [this] {
        entry_->markUp(chkPortable, [this] { InitMarkUps(); });
        if (grdTable->isVisible() && grdTable->isEnabled())
            enterGrid();
    });
    for (QLineEdit* b : {txtSname, txtFname, txtMname, txtDoctor})
        ModFunc::InstallKeyFilter(b, ModFunc::UpperKeyAscii);
    for (QLineEdit* b : {txtSname, txtFname, txtMname, txtDoctor, txtDoctorID, txtReason, txtSurgical})
        b->installEventFilter(this);

    ui::setTabOrder({optWalkin,    optReg,         optConfined, txtSname,    cmdFind,       txtReason,
                     txtSurgical,  txtRemarks,     txtDoctorID, cmdDoctor,   txtFileNumber, cmdFileNum,
                     CmdNewFileNo, cmdSaveFileNum, grdTable,    chkPortable, chkHoliday,    chkERPatient,
                     chkStat,      cmdSave,        cmdPrint,    cmdClose});
    reasonPanel_.attach({this, fraMsg, lblWarningMsg, cmdOk, fraDiagnosis, fraExams, txtReason, txtSurgical},
                        ReasonPanel::BothMissing::AskSurgical);
}

frmAssess::~frmAssess() = default;

void frmAssess::buildPatient(QBoxLayout* left, QBoxLayout* right)
{
    Frame2 = ui::make<QGroupBox>(this, "Frame2", QStringLiteral("* Patient Type *"));
    optWalkin = ui::make<QRadioButton>(this, "optWalkin", QStringLiteral("&Walk-In"));
    optReg = ui::make<QRadioButton>(this, "optReg", QStringLiteral("&Out Patients"));
    optConfined = ui::make<QRadioButton>(this, "optConfined", QStringLiteral("In Patients"));
    optReg->setChecked(true);
    optWalkin->hide();
    left->addWidget(Frame2);

    Frame1 = ui::make<QGroupBox>(this, "Frame1", QStringLiteral("Patient's Name"));
    auto* g = new QGridLayout(Frame1);
    makeBox(this, {"txtSname", {}, 30, true});
    txtSname->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(224, 224, 224); }"));
    cmdFind = ui::make<QPushButton>(this, "cmdFind", QStringLiteral("&Find"));
    cmdFind->setAutoDefault(false);
    auto* last = new QHBoxLayout;
    last->addWidget(txtSname, 1);
    last->addWidget(cmdFind);
    g->addWidget(new QLabel(QStringLiteral("Last Name "), this), 0, 0);
    g->addLayout(last, 0, 1);
    addRows(this, g,
            {{"txtFname", QStringLiteral("First Name  "), 30}, {"txtMname", QStringLiteral("Middle Name "), 30}});
    auto* numbers = new QHBoxLayout;
    for (auto [name, caption] :
         {std::pair{"txtHospNum", "Hosp.#"}, std::pair{"txtIDNum", "Adm #"}, std::pair{"txtAge", "Age"}}) {
        numbers->addWidget(new QLabel(QLatin1String(caption), this));
        numbers->addWidget(makeBox(this, {name}), 1);
    }
    g->addLayout(numbers, g->rowCount(), 0, 1, 2);
    lblnote[0] = ui::make<QLabel>(this, ui::indexed(QStringLiteral("lblnote"), 0),
                                  QStringLiteral("Press <F1> for list of confined patients."));
    lblnote[1] = ui::make<QLabel>(this, ui::indexed(QStringLiteral("lblnote"), 1),
                                  QStringLiteral("Press <F2> for list of charge patients."));
    for (QLabel* l : lblnote) {
        l->hide();
        g->addWidget(l, g->rowCount(), 0, 1, 2);
    }
    left->addWidget(Frame1);

    fraDiagnosis = ui::make<QGroupBox>(this, "fraDiagnosis", QStringLiteral("Diagnosis from Doctors"));
    auto* d = new QGridLayout(fraDiagnosis);
    txtReason = lineBox(this, "txtReason");
    txtSurgical = lineBox(this, "txtSurgical");
    txtRemarks = lineBox(this, "txtRemarks");
    ui::addRow(d, QStringLiteral("Reason for the Imaging Request :"), txtReason);
    ui::addRow(d, QStringLiteral("Surgical History of the Patient : "), txtSurgical);
    ui::addRow(d, QStringLiteral("Remarks:"), txtRemarks);
    right->addWidget(fraDiagnosis);
    right->addStretch(1);
}

void frmAssess::buildExaminations(QBoxLayout* layout)
{
    const auto& s = session();
    fraExams = ui::make<QGroupBox>(this, "fraExams", QStringLiteral("Examinations"));
    fraExams->setEnabled(false);
    auto* v = new QVBoxLayout(fraExams);

    auto* top = new QHBoxLayout;
    Label3 = ui::make<QLabel>(this, "Label3", QStringLiteral("Requesting Doctor"));
    top->addWidget(Label3);
    top->addLayout(doctorLine(this, DoctorButton::AfterName), 3);
    cmdDoctor->setAutoDefault(false);
    auto* file = fileNumberFrame(this, QString());
    file->setFlat(true);
    top->addWidget(new QLabel(QStringLiteral("File Number :"), this));
    top->addWidget(file, 2);
    for (QPushButton* b : {cmdFileNum, CmdNewFileNo, cmdSaveFileNum})
        b->setAutoDefault(false);
    v->addLayout(top);

    auto* legend = makeDeptCodes(Label2 = ui::make<QLabel>(this, "Label2", QStringLiteral("Dept. Codes : ")));
    legend->addStretch(1);
    v->addLayout(legend);

    EntryGrid::Hooks hooks;
    hooks.open = [this](int line, int column) { return openCell(line, column); };
    hooks.commit = [this](int line, int column) {
        if (column == ColPrice) // a typed price reads as every priced one does
            grid_->setCell(line, ColPrice, pricing::amountText(pricing::valueOfText(cell(line, ColPrice))));
        if (column == ColCode)
            rowSection_ = std::make_unique<SectionScope>(); // a line of another section is looked up there
        else if (column == ColPrice || column == ColQuantity || column == ColAmount)
            ComputeRowAmount();
    };
    hooks.lookedUp = [this] { afterLookUp(); };
    hooks.changed = [this] { ComputeTotal(); };
    hooks.keepsCell = [this](int line, int column) { return column == ColPrice && cell(line, ColFixedPrice) == u"Y"; };
    hooks.exam = [this](int line, const QString& code) { return ValidateExams(line, code); };
    hooks.supplyFound = [this](int line) { supplyFound(line); };
    hooks.nextLine = [this](int line) { AddDefaultFilm(line); };
    EntryGrid::Options options;
    options.filmColumn = ColFilm;
    options.classColumn = ColClass;
    options.feeCaption = QStringLiteral("PROF. FEE: DR. ");
    options.locationColumn = ColLocation;
    options.inventoryColumn = -1;
    options.statColumn = -1;
    options.firstFilmCount = ColFilm1;
    options.eighthFilmCount = -1;
    entry_ = new EntryGrid(this, assessmentColumns(s.gFilm && !s.gFilmStockCard), options, std::move(hooks));
    grid_ = &entry_->model();
    entry_->expose(grdTable, txtEntry, cmdFilm, cmbType);
    v->addWidget(grdTable, 1);

    auto* foot = new QHBoxLayout;
    // "PORTABLE" in every section, without the access key Save/Print has.
    chkPortable = ui::make<QCheckBox>(this, "chkPortable", QStringLiteral("PORTABLE"));
    chkHoliday = ui::make<QCheckBox>(this, "chkHoliday", QStringLiteral("&Holiday"));
    chkERPatient = ui::make<QCheckBox>(this, "chkERPatient", QStringLiteral("ER Patient"));
    chkStat = ui::make<QCheckBox>(this, "chkStat", QStringLiteral("STAT"));
    for (QCheckBox* c : {chkPortable, chkHoliday, chkERPatient, chkStat})
        foot->addWidget(c);
    foot->addStretch(1);
    txtGross = ui::make<QLineEdit>(this, "txtGross");
    txtGross->setReadOnly(true);
    txtGross->setAlignment(Qt::AlignRight);
    txtGross->setMaximumWidth(140);
    txtGross->setText(QStringLiteral("0.00"));
    foot->addWidget(new QLabel(QStringLiteral("Total Amount"), this));
    foot->addWidget(txtGross);
    v->addLayout(foot);
    layout->addWidget(fraExams, 1);
}

// --- Load ---------------------------------------------------------------------

void frmAssess::Form_Load()
{
    auto& s = session();
    SearchNow = false;
    EntrySaved = false;
    logEntryPhrase(QStringLiteral("Open Assessment Entry; "));
    showDepartmentCodes(Label4, s.gSectionRevenueId);
    entry_->layOut(assessmentColumns(s.gFilm && !s.gFilmStockCard));
    // Walk-ins where the hospital allows walk-in entry and the section takes them.
    optWalkin->setVisible(s.gAllowWalkInEntryText != u"False" && s.gWalkIn);
    loadMarkupSetup(chkHoliday, {grdTable, cmdSave, cmdPrint});
    InitMarkUps();
}

void frmAssess::Form_Activate()
{
    if (txtSname->isEnabled())
        txtSname->setFocus();
    // A patient handed in by name (the cash communication list) is found once.
    if (SearchNow || !txtSname->text().isEmpty()) {
        SearchNow = false;
        Find();
    }
}

// --- The patient ------------------------------------------------------------------

int frmAssess::patientKind() const
{
    return optWalkin->isChecked() ? kWalkIn : optConfined->isChecked() ? kInPatient : kOutPatient;
}

void frmAssess::ClearPatientFields()
{
    for (QLineEdit* b : {txtIDNum, txtFname, txtMname, txtDoctorID, txtDoctor, txtSname})
        b->clear();
    txtSname->setFocus();
}

void frmAssess::Find()
{
    if (finding_ || !ui::checkTypedText(this))
        return;
    // The search text and whether it is a number, by the first rule that applies.
    const QString hosp = txtHospNum->text(), adm = txtIDNum->text(), last = txtSname->text();
    if (!hosp.isEmpty() && optWalkin->isChecked())
        return findBy(patientKind(), kByNumber, hosp);
    if (adm != u"CASH" && adm.size() >= 2)
        return findBy(patientKind(), kByNumber, adm);
    bool numeric = false;
    last.trimmed().toLongLong(&numeric);
    const bool byNumber = last.endsWith(u'B') || numeric || last.startsWith(u'T');
    findBy(patientKind(), byNumber ? kByNumber : kByName, last);
}

void frmAssess::findBy(int kind, int searchBy, const QString& text)
{
    finding_ = true;
    bool found = false;
    try {
        found = gAssessInfo().PatientInformationFound(kind, searchBy, text);
    } catch (const std::exception& e) {
        finding_ = false;
        ui::ui().showError(QStringLiteral("The patient could not be looked up."), e);
        return;
    }
    if (found)
        showFound();
    finding_ = false;
    if (!found) {
        // The patient chosen (or registered) in the list is found again by
        // his number, and that find proposes his file number: he is
        // proposed one, or told there is none to propose, once.
        pickPatient(kind);
        return;
    }
    // A patient without a file number of the section is proposed one.
    if (!txtHospNum->text().trimmed().isEmpty() && txtFileNumber->text().trimmed().isEmpty())
        fileNumberButton(CmdNewFileNo);
}

void frmAssess::showFound()
{
    const clsAssessInfo& info = gAssessInfo();
    // Another patient starts a new assessment: nothing priced for the last
    // one, nor the doctor who sent that one, stays.
    if (!patientShown_.isEmpty() && info.Hospnumber.trimmed() != patientShown_) {
        grid_->clear();
        grid_->addLine();
        entry_->jumpTo(1, ColDept);
        entry_->leaveCell();
        ComputeTotal();
        txtFileNumber->clear();
    }
    patientShown_ = info.Hospnumber.trimmed();
    txtSname->setText(info.LastName);
    txtFname->setText(info.FirstName);
    txtHospNum->setText(info.Hospnumber);
    txtIDNum->setText(info.Idnumber);
    txtMname->setText(info.MiddleName);
    txtAge->setText(info.Age);
    try {
        txtFileNumber->setText(ModFunc::GetFileNumber(txtHospNum->text().trimmed()));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient's file number could not be read."), e);
    }
    fileNumberIsNew_ = false;
    fraExams->setEnabled(true);
    txtDoctorID->setText(info.ReqDocID);
    txtDoctor->setText(info.ReqDocName);
    if (grdTable->isVisible())
        enterGrid();
}

void frmAssess::pickPatient(int kind)
{
    static const char* const captions[] = {"", "Walkin Patient", "", "In Patient", "Out Patient"};
    frmPatientList& picker = frmPatientList::instance();
    picker.ListOption = kind;
    picker.SearchString = txtSname->text();
    picker.setWindowTitle(QLatin1String(captions[kind]));
    picker.showPicker();
    const QString number = picker.Idnumber.trimmed();
    if (number.isEmpty())
        return; // left without a patient: the boxes stay as typed
    // A patient chosen, or a walk-in registered from the list: found by its
    // number, once.
    txtSname->setText(number);
    if (picker.isCancel && kind == kWalkIn) {
        HospitalNumber = picker.Hospnumber.trimmed();
        txtHospNum->setText(HospitalNumber);
    }
    findBy(kind, kByNumber, number);
}

void frmAssess::cmdDoctor_Click()
{
    auto& s = session();
    if (!s.gCodeSearch)
        return;
    s.gCodeSearch->SearchMode = true;
    try {
        if (!s.gCodeSearch->SearchListing(txtDoctorID->text().trimmed(), suite::clsCodeSearch::kDoctor))
            return;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The doctors could not be searched; the doctor is as it was."), e);
        return;
    }
    const suite::CodeSearchDoctor& d = s.gCodeSearch->DoctorRecord;
    txtDoctor->setText(QStringLiteral("DR. ") + d.LastName + u',' + d.FirstName + u' ' + d.MiddleName);
    txtDoctorID->setText(d.ResultCode);
    txtDoctor->setFocus();
}

void frmAssess::txtDoctorID_Enter()
{
    if (txtDoctorID->text().trimmed() != u"0") {
        cmdDoctor_Click();
        return;
    }
    doctorNotOnFile();
}

// The file number of the cash patient in the section: the patient's own
// ("..."), the series' next one with the cash prefix ("*New", drawn when
// stored), or the box's number stored (the panel's Save; the assessment's
// Save stores it too).
void frmAssess::fileNumberButton(QPushButton* button)
{
    const auto& s = session();
    try {
        if (button == cmdFileNum) {
            const QString own = ModFunc::GetFileNumber(txtHospNum->text().trimmed());
            if (!own.isEmpty()) {
                txtFileNumber->setText(own);
                fileNumberIsNew_ = false;
            }
        } else if (button == CmdNewFileNo) {
            const QString proposal = proposeAssessmentFileNumber(userDb(), s);
            if (proposal.isEmpty()) {
                ui::MsgBox(StoredProcs::noFileNumberSeries());
            } else {
                txtFileNumber->setText(proposal);
                fileNumberIsNew_ = true;
            }
        } else if (txtFileNumber->text().trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("No file number found!"));
        } else {
            txtFileNumber->setText(storeAssessmentFileNumber(
                userDb(), s, s.gSectionRevenueId, txtFileNumber->text().trimmed(), fileNumberIsNew_,
                {txtHospNum->text(), txtSname->text(), txtFname->text(), txtMname->text()}));
            fileNumberIsNew_ = false;
            ui::MsgBox(QStringLiteral("File Number Saved!"));
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The file number could not be read or stored."), e);
    }
}

// Leaving the file-number box with a number on file for another patient:
// the clerk is asked at once, not at the next Save. Yes takes the series'
// next number instead (drawn when stored), No empties the box.
void frmAssess::fileNumberLeft()
{
    const QString typed = txtFileNumber->text().trimmed();
    if (typed.isEmpty() || fileNumberIsNew_)
        return;
    suite::RadioFileNumRecord owner;
    try {
        if (!patients::findFileNum(userDb(), session().gSectionRevenueId, typed, owner) ||
            owner.HospNum.trimmed() == txtHospNum->text().trimmed())
            return;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The file number could not be checked."), e);
        return;
    }
    const QString question = QStringLiteral("The File Num. %1 is assigned to %2, %3 %4. Do you want to use a "
                                            "computer generated number?")
                                 .arg(owner.FileNum, owner.LastName, owner.FirstName, owner.MiddleName);
    if (ui::MsgBox(question, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
        fileNumberButton(CmdNewFileNo);
    else
        txtFileNumber->clear();
}

void frmAssess::enterGrid()
{
    grdTable->setFocus();
    entry_->enterCell();
}

bool frmAssess::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        if (watched == txtSname) {
            Find();
            return true;
        }
        if (watched == txtFname) {
            txtMname->setFocus();
            return true;
        }
        if (watched == txtMname || watched == txtDoctor) {
            if (grdTable->isVisible() && grdTable->isEnabled())
                enterGrid();
            return true;
        }
        if (watched == txtDoctorID) {
            txtDoctorID_Enter();
            return true;
        }
        if (watched == txtReason) {
            txtSurgical->setFocus();
            return true;
        }
    }
    if (watched == txtSname && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        for (QLabel* l : lblnote)
            l->setVisible(event->type() == QEvent::FocusIn);
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtReason)
            reasonPanel_.reasonLeft();
        else if (watched == txtSurgical)
            reasonPanel_.surgicalLeft();
        else if (watched == txtFileNumber)
            fileNumberLeft();
    }
    return QDialog::eventFilter(watched, event);
}

// --- The grid -----------------------------------------------------------------

void frmAssess::enterText(int line, int column, const QString& text)
{
    entry_->enterText(line, column, text);
}

EntryGrid::Opening frmAssess::openCell(int line, int column)
{
    // The price of an exam whose rate is not fixed can be typed over.
    const bool openPrice = column == ColPrice && !cell(line, ColCode).isEmpty() && cell(line, ColFixedPrice) == u"N";
    if (grid_->locked(line, column) && !openPrice)
        return {};
    if (column == ColQuantity && cell(line, column).isEmpty())
        return {EntryGrid::Opening::Editor, QStringLiteral("1")};
    return {EntryGrid::Opening::Editor, cell(line, column)};
}

// The exam of the line's section (the section is that of the line while it
// is looked up): picked from the section's master, priced for this patient
// by the assessment's rules and written on the line.
bool frmAssess::ValidateExams(int line, const QString& typed)
{
    auto& s = session();
    try {
        if (s.gUnifiedSections)
            StoredProcs::LoadSectionSetup(s.gSectionRevenueId);
        const auto facts = assessmentFacts(txtIDNum->text(), optReg->isChecked(), s);
        if (!facts)
            return false;
        if (const auto problem = pricing::cashBasisProblem(*facts)) {
            ui::MsgBox(*problem, ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Assessment"));
            return false;
        }
        QString code = pickSectionExam(typed, cell(line, ColDept));
        // Ultrasound looks among the other revenues of the line's department
        // when its own exams give nothing.
        if (code.isEmpty() && s.gSectionCode == u"ULTRA" && s.gCodeSearch) {
            s.gCodeSearch->OtherSectionID = cell(line, ColDept).trimmed();
            QString criteria = typed;
            if (s.gCodeSearch->SearchListing(criteria, suite::clsCodeSearch::kOtherRevenue))
                code = s.gCodeSearch->OtherRevenueRecord.ResultCode;
        }
        if (code.isEmpty())
            return false;
        const auto exam = readOutPatientExam(code, s.gSectionRevenueId);
        if (!exam)
            return false;
        for (int other = 1; other <= lines(); ++other)
            if (other != line && cell(other, ColCode) == code && cell(other, ColDept) == cell(line, ColDept)) {
                ui::MsgBox(QStringLiteral("Exam already selected."), ui::Buttons::OK, ui::Icon::Warning,
                           QStringLiteral("Assessment"));
                entry_->leaveCell();
                grid_->setCell(line, entry_->column(), QString());
                entry_->enterCell();
                return false;
            }
        const Money price = pricing::priceExam(exam->rates, *facts, pricing::assessmentPricePolicy());
        // An exam this patient has no rate for (a Rate G never set, under
        // the Cash Rate) is refused at its line, as every form refuses it,
        // and the line is left for another code.
        if (price.isZero()) {
            ui::MsgBox(zeroAmountMessage(exam->name));
            for (int c = ColCode; c < kCols; ++c)
                grid_->setCell(line, c, QString());
            return false;
        }
        const bool fixed = gLoadExam().ISExamFixRate(s.gSectionRevenueId, code);
        const bool classified = s.gSectionCode == u"CTSCAN" || s.gSectionCode == u"XRAY" ||
                                (s.gSectionCode == u"ULTRA" && exam->classification != QString());
        grid_->setCell(line, ColCode, code);
        grid_->setCell(line, ColParticular, exam->name);
        grid_->setCell(line, ColRegular, price.toString());
        grid_->setCell(line, ColPortable, pricing::portablePrice(price).toString());
        // The portable charge is the section's portable mark-up, never a
        // higher price: a line costs the same whichever was ticked first.
        grid_->setCell(line, ColPrice, price.toString());
        grid_->setCell(line, ColClass, classified ? exam->classification : QStringLiteral("A"));
        grid_->setCell(line, ColFixedPrice, fixed ? QStringLiteral("Y") : QStringLiteral("N"));
        grid_->setCell(line, ColQuantity, QStringLiteral("1"));
        grid_->setCell(line, ColAmount, pricing::pricedAmount(price, cell(line, ColQuantity)).toString());
        return true;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The exam could not be priced."), e);
        return false;
    }
}

// A supply costs an admitted patient the stock card's selling price "out",
// a walk-in or out-patient the price "in" (the grid's own); nothing where the
// section charges no supplies.
void frmAssess::supplyFound(int line)
{
    const auto& s = session();
    if (s.gSupplyNoPrice || !optConfined->isChecked() || !s.gDrugStockCard)
        return;
    grid_->setCell(line, ColPrice, Money::fromDouble(s.gDrugStockCard->Drug().Invent.SellingPriceOut).toString());
}

// Where the section posts films to the stock card, the line after an exam of
// the section gets the exam's default film: the film's department and item
// looked up as typed, one of it at its price; the cursor goes on along that
// line.
void frmAssess::AddDefaultFilm(int line)
{
    const auto& s = session();
    if (!s.gFilmStockCard || line < 2 || cell(line - 1, ColDept) != s.gSectionRevenueId)
        return;
    try {
        const auto film = defaultFilmOf(userDb(), cell(line - 1, ColCode), s.gSectionRevenueId);
        if (!film)
            return;
        grid_->setCell(line, ColDept, film->revenueId);
        entry_->lookUpDepartment(film->revenueId);
        grid_->setCell(line, ColCode, film->filmCode);
        entry_->lookUpSupply(film->filmCode, cell(line, ColLocation));
        grid_->setCell(line, ColQuantity, QStringLiteral("1"));
        grid_->setCell(line, ColAmount, pricing::amountText(pricing::valueOfText(cell(line, ColPrice))));
        ComputeTotal();
        entry_->moveToNextCell();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The exam's default film could not be added."), e);
    }
}

void frmAssess::afterLookUp()
{
    ComputeRowAmount();
    // The line of another section was looked up there; the session's section
    // comes back, and a fresh line below takes it.
    if (!rowSection_)
        return;
    const QString before = session().gSectionRevenueId;
    rowSection_.reset();
    const int line = entry_->line();
    const QString section = session().gSectionRevenueId;
    if (before != section && cell(line, ColCode).isEmpty() && cell(line, ColDept) == before) {
        grid_->setCell(line, ColDept, section);
        if (entry_->column() == ColDept)
            entry_->enterCell();
    }
}

void frmAssess::ComputeRowAmount()
{
    const int line = entry_->line();
    if (line >= 1 && line <= lines() && !cell(line, ColCode).trimmed().isEmpty())
        grid_->setCell(line, ColAmount,
                       pricing::amountText(pricing::valueOfText(cell(line, ColPrice)) *
                                           pricing::valueOfText(cell(line, ColQuantity))));
    InitMarkUps();
}

void frmAssess::InitMarkUps()
{
    if (!grid_ || lines() == 0)
        return;
    // Assessment lines carry no STAT of their own: the STAT box marks them all.
    for (const MarkedUpLine& m : markUpLines(*grid_, {chkStat, chkERPatient, chkHoliday, chkPortable},
                                             pricing::assessmentMarkupPolicy(), [](int) { return false; })) {
        grid_->setCell(m.line, ColAmount, m.result.amount.toString());
        grid_->setCell(m.line, ColPortable, QStringLiteral("0.00"));
        for (int c = ColLimit; c <= ColLimit + 5; ++c)
            grid_->setCell(m.line, c, QStringLiteral("0.00"));
    }
    ComputeTotal();
}

void frmAssess::ComputeTotal()
{
    pricing::Decimal total;
    for (int line = 1; line <= lines(); ++line)
        total += pricing::valueOfText(cell(line, ColAmount)) + pricing::valueOfText(cell(line, ColReaderFee));
    txtGross->setText(total.toMoney().toString());
}

// --- Closing ------------------------------------------------------------------

void frmAssess::cmdClose_Click()
{
    reject();
}

void frmAssess::done(int result)
{
    if (!txtSname->text().isEmpty() && !EntrySaved &&
        ui::DiscardQuestion(leaveUnsavedQuestion(this, QStringLiteral("Abandon current entry?"),
                                                 QStringLiteral("Abandon current entry?"))) != ui::Answer::Yes)
        return;
    logEntryPhrase(QStringLiteral("Exit Assessment Entry; "));
    QDialog::done(result);
}

// --- Save ---------------------------------------------------------------------

AssessmentEntry frmAssess::entry() const
{
    AssessmentEntry e;
    e.lastName = txtSname->text();
    e.firstName = txtFname->text();
    e.middleName = txtMname->text();
    e.hospNum = txtHospNum->text();
    e.idNum = txtIDNum->text();
    e.doctorId = txtDoctorID->text();
    e.doctorName = txtDoctor->text();
    e.age = txtAge->text();
    e.reason = txtReason->text();
    e.surgical = txtSurgical->text();
    e.remarks = txtRemarks->text();
    e.fileNumber = txtFileNumber->text();
    e.fileNumberIsNew = fileNumberIsNew_;
    e.portable = chkPortable->isChecked();
    for (int line = 1; line <= lines(); ++line) {
        if (cell(line, ColCode).trimmed().isEmpty())
            continue;
        AssessmentLine l;
        l.row = line;
        l.dept = cell(line, ColDept);
        l.code = cell(line, ColCode);
        l.particular = cell(line, ColParticular);
        l.quantity = cell(line, ColQuantity);
        l.amount = cell(line, ColAmount);
        l.location = cell(line, ColLocation);
        for (int size = 0; size < 7; ++size)
            l.films[size_t(size)] = cell(line, ColFilm1 + size);
        e.lines.push_back(l);
    }
    return e;
}

bool frmAssess::preSaveChecks(bool printing)
{
    const auto& s = session();
    if (!ui::checkTypedText(this))
        return false;
    if (s.gImagingReason) {
        if (txtReason->text().trimmed().isEmpty()) {
            if (printing) {
                reasonPanel_.show(QLatin1String(kReasonMessage));
            } else {
                ui::MsgBox(QStringLiteral("No chief complaint or purpose of request is indicated. Interpretations "
                                          "can be entered only after this information is provided in the request."),
                           ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
                txtReason->setFocus();
            }
            return false;
        }
        if (!printing && txtSurgical->text().trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("No surgical reason of request is indicated. Interpretations can be entered "
                                      "only after this information is provided in the request."),
                       ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
            txtSurgical->setFocus();
            return false;
        }
    }
    if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
        return false;
    return true;
}

std::optional<QString> frmAssess::SaveAssessment()
{
    auto& s = session();
    const AssessmentEntry e = entry();
    EntrySaved = false;
    if (const auto refusal = checkAssessment(e, s)) {
        ui::MsgBox(refusal->message, ui::Buttons::OK, ui::Icon::Warning, refusal->title);
        if (refusal->row > 0)
            entry_->jumpTo(refusal->row, refusal->kind == AssessmentRefusal::Kind::NotADoctor    ? ColCode
                                         : refusal->kind == AssessmentRefusal::Kind::ZeroAmount ? ColPrice
                                                                                                 : ColQuantity);
        else if (refusal->kind == AssessmentRefusal::Kind::NoDoctor ||
                 refusal->kind == AssessmentRefusal::Kind::UnknownDoctor)
            txtDoctorID->setFocus();
        return std::nullopt;
    }
    // A visit (not a walk-in) is assessed only with its chief complaint on
    // file, where the section asks for the imaging reason.
    // A complaint that cannot be read stops the save with the road's one message.
    if (s.gImagingReason && txtIDNum->text() != u"CASH") {
        GetDiagnosis();
        if (chiefComplaint_.trimmed().isEmpty()) {
            reasonPanel_.show(QLatin1String(kReasonMessage));
            return std::nullopt;
        }
    }
    SaveOutcome outcome;
    switch (writeEntry(this, entryWhat(QStringLiteral("the cash assessment"), e.lastName, e.firstName, e.hospNum),
                       [&] { outcome = saveAssessment(userDb(), e, s); })) {
    case EntryWrite::NotWritten:
        return std::nullopt;
    case EntryWrite::WrittenAnswerLost:
        return QString();
    case EntryWrite::Written:
        break;
    }
    recordIssuedAssessments(s, outcome);
    EntrySaved = true;
    QString saved = QStringLiteral("Assessment successfully saved!\nAssessment No. : ") + savedNumbers(outcome);
    // The patient may have been given a number elsewhere since the proposal
    // was shown, which he keeps; or the series' next number may have gone to
    // another patient: the clerk writes the one held on the folder.
    if (outcome.fileNumberWasHis)
        saved += QStringLiteral("\nThe patient already had file number %1, given at another workstation meanwhile; "
                                "that number is kept.")
                     .arg(outcome.fileNumber);
    else if (!outcome.fileNumber.isEmpty() && outcome.fileNumber != e.fileNumber.trimmed())
        saved += QStringLiteral("\nThe patient's file number is %1 (%2 was given to another patient meanwhile).")
                     .arg(outcome.fileNumber, e.fileNumber.trimmed());
    txtFileNumber->setText(outcome.fileNumber.isEmpty() ? txtFileNumber->text() : outcome.fileNumber);
    fileNumberIsNew_ = false;
    ui::MsgBox(saved, ui::Buttons::OK, ui::Icon::Information);
    return outcome.lastSlip;
}

void frmAssess::GetDiagnosis()
{
    // Read anew for the visit on the form: another patient's complaint never
    // stands in for a visit that has none.
    const auto summary = clinicalSummaryOf(userDb(), txtIDNum->text());
    chiefComplaint_ = summary ? summary->chiefComplaint : QString();
    admDiagnosis_ = summary ? summary->admDiagnosis : QString();
}

EntrySaveRoad frmAssess::saveRoad()
{
    EntrySaveRoad road;
    road.grid = entry_;
    road.check = [this](bool printing) { return preSaveChecks(printing); };
    road.save = [this](BusinessAction) { return SaveAssessment(); };
    road.printForm = [this](const QString& number) { printAssessment(number, session().gCashRequestForm); };
    road.printFormVersion2 = [this](const QString& number) { printClientForms(number); };
    return road;
}

void frmAssess::cmdSave_Click()
{
    if (saveEntry(saveRoad(), BusinessAction::AssessmentEntry))
        accept();
}

void frmAssess::cmdPrint_Click()
{
    bool saved = false;
    {
        // Each section's papers print under its own setup; the session's
        // section comes back afterwards.
        SectionScope scope;
        saved = saveAndPrintEntry(saveRoad(), BusinessAction::AssessmentEntry);
    }
    if (saved)
        accept();
}

// The assessment's slip for the cashier, with the assessment's own lines and
// total as saved (who saved it, the room, the age and the time kept with
// them, so that a reprint is the same slip), then the section's cash request
// form where the section prints it.
void frmAssess::printAssessment(const QString& number, bool requestForm)
{
    const auto& s = session();
    QVariantMap slip = assessmentSlipValues(userDb(), number);
    slip.insert(QStringLiteral("TITLE"), assessmentSlipTitle(s.gSectionCode, number));
    slip.insert(QStringLiteral("HOSPITAL"), s.gHospitalName);
    slip.insert(QStringLiteral("ADDRESS"), s.gHospitalAddress);
    printAssessmentSlip(number, slip, s.gAutoPrintForms);
    if (requestForm)
        printCashRequestForm(number, s.gSectionRevenueId, s.gAutoPrintForms);
}

// The client's forms, at the one site that has them: the assessment slip and
// its own request form.
void frmAssess::printClientForms(const QString& number)
{
    const auto& s = session();
    if (s.gSiteCode != u"ZELKAN")
        return;
    printAssessment(number, false);
    if (!s.gCashRequestForm)
        return;
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/");
    if (ModFunc::OpenReport(folder + QStringLiteral("RadioConsultation_Version2.rpt"), QStringLiteral("RADIOLOGY"),
                            {number, s.gSectionRevenueId, s.gHospitalName, s.gHospitalAddress, s.gHospitalTitle}))
        ModFunc::ShowReport(false, QStringLiteral("Radiology Request Form"), s.gAutoPrintForms, QString(), QString(),
                            QString());
}

} // namespace talvir
