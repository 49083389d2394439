/*
 * Builds the laboratory request dialog and runs it from patient pick to save. Enter in the name
 * box leads through pickPatient to the in- or out-patient look-up; a pick that passes its checks
 * sets accepted_ and opens the exam grid modally. Rows accepted there go through addOrders into
 * the order table, while patients_ and states_ keep, by idNum, the patient and the program state
 * that belong to them. The table can therefore hold rows of several patients. Nothing is posted
 * until cmdSave_Click turns the table back into log-book entries and hands them to postLabOrders
 * with the states.
 */
#include "orders/frmrequestlab.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "orders/frmrequestforlab.h"
#include "orders/patientframe.h"
#include "orders/patientpick.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/entrysave.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir::orders {

namespace {

// Labels by column position, one for each of the 17 columns, so a column added or moved here must
// also be changed in the column constants and in setColumnCount.
const QStringList kHeaders{QString(),          QStringLiteral("DEPT"),    QStringLiteral("CODE"),
                           QStringLiteral("DESCRIPTION"), QStringLiteral("QTY"), QStringLiteral("AMOUNT"),
                           QStringLiteral("SECTION"),     QStringLiteral("STAT"), QStringLiteral("REMARKS"),
                           QStringLiteral("LIST"),        QStringLiteral("STRING"), QStringLiteral("INDEX"),
                           QStringLiteral("SPECIMEN"),    QStringLiteral("TRANSPLANT"), QStringLiteral("DIALYSIS"),
                           QString(),                     QString()};

// Hidden columns of an order row: whose row it is.
constexpr int kIdNum = 9;

} // namespace

frmRequestLab::frmRequestLab(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRequestLab"));
    setWindowTitle(QStringLiteral("Laboratory Requesting"));
    setModal(true);

    auto* band = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Laboratory Request"));
    auto* type = new QGroupBox(QStringLiteral("Patient Type"), this);
    auto* tl = new QVBoxLayout(type);
    optType[1] = ui::make<QRadioButton>(type, ui::indexed(QStringLiteral("optType"), 1), QStringLiteral("&OPD Patients"));
    optType[2] = ui::make<QRadioButton>(type, ui::indexed(QStringLiteral("optType"), 2),
                                        QStringLiteral("&Confined Patients"));
    tl->addWidget(optType[2]);
    tl->addWidget(optType[1]);
    // Index 0 of optType stays null; only 1 (out-patient) and 2 (confined) exist. The clicked
    // signal also fires on a button that is already checked, so clicking the same type again
    // clears the patient as well.
    for (int i : {1, 2})
        connect(optType[size_t(i)], &QRadioButton::clicked, this, [this, i] { optType_Click(i); });

    patientFrame_ = makePatientFrame(this);
    QGroupBox* info = patientFrame_.frame;
    QGridLayout* ig = patientFrame_.grid;
    txtPname = patientFrame_.txtPname;
    txtHospNum = patientFrame_.txtHospNum;
    txtIDNum = patientFrame_.txtIDNum;
    txtRoomNo = patientFrame_.txtRoomNo;
    txtAgeSex = patientFrame_.txtAgeSex;
    // Lets eventFilter see Enter in the name box before the line edit and the dialog do.
    txtPname->installEventFilter(this);
    txtRequestingDoctor[1] = ui::make<QLineEdit>(info, ui::indexed(QStringLiteral("txtRequestingDoctor"), 1));
    txtRequestingDoctor[0] = ui::make<QLineEdit>(info, ui::indexed(QStringLiteral("txtRequestingDoctor"), 0));
    // The doctor's name is display only: cmdReqDoc_Click fills it from the look-up, and the code
    // box beside it is the one the clerk types in.
    txtRequestingDoctor[0]->setReadOnly(true);
    txtRequestingDoctor[0]->setFocusPolicy(Qt::NoFocus);
    ModFunc::InstallKeyFilter(txtRequestingDoctor[1], ModFunc::UpperKeyAscii);
    cmdReqDoc = ui::make<QPushButton>(info, "cmdReqDoc", "...");
    // Push buttons in a QDialog are auto-default, so without this Enter in a field could press one
    // of them.
    cmdReqDoc->setAutoDefault(false);
    cmdReqDoc->setMaximumWidth(32);
    auto* doctor = new QHBoxLayout;
    doctor->addWidget(txtRequestingDoctor[1]);
    doctor->addWidget(cmdReqDoc);
    doctor->addWidget(txtRequestingDoctor[0], 1);
    ig->addWidget(new QLabel(QStringLiteral("Req. Doc:"), info), 3, 0);
    ig->addLayout(doctor, 3, 1, 1, 3);

    mshflexOrders = ui::make<QTableWidget>(this, "mshflexOrders");
    mshflexOrders->setColumnCount(17);
    mshflexOrders->setHorizontalHeaderLabels(kHeaders);
    mshflexOrders->verticalHeader()->hide();
    mshflexOrders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mshflexOrders->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (const auto& [c, width] : {std::pair{kDept, 50}, std::pair{kCode, 70}, std::pair{kDescription, 260},
                                   std::pair{kQuantity, 45}, std::pair{kAmount, 70}, std::pair{kSection, 70},
                                   std::pair{kStat, 45}})
        mshflexOrders->setColumnWidth(c, width);
    mshflexOrders->horizontalHeader()->setSectionResizeMode(kRemarks, QHeaderView::Stretch);
    // Columns 9 to 16 are hidden but not idle: addOrders stores the patient's idNum, specimen,
    // transplant, dialysis and the two marks there, and cmdSave_Click reads most of them back by
    // column.
    for (int c = 9; c <= 16; ++c)
        mshflexOrders->setColumnHidden(c, true);
    mshflexOrders->setColumnHidden(0, true);
    mshflexOrders->setMinimumHeight(200);

    cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");
    cmdExit = ui::make<QPushButton>(this, "cmdExit", "&Exit");
    for (QPushButton* b : {cmdSave, cmdExit})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(info, 1);
    top->addWidget(type);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addLayout(top);
    layout->addWidget(mshflexOrders, 1);
    layout->addLayout(ui::buttonRow({cmdSave, cmdExit}));
    resize(820, 520);
    ui::setTabOrder({optType[2], optType[1], txtPname, txtRequestingDoctor[1], cmdReqDoc, mshflexOrders, cmdSave,
                     cmdExit});
    ModFunc::ApplyColorScheme(this, {band}, {band});

    connect(cmdReqDoc, &QPushButton::clicked, this, &frmRequestLab::cmdReqDoc_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmRequestLab::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

void frmRequestLab::Form_Load()
{
    // Clears the order rows only, then puts the focus on the confined choice without checking it;
    // pickPatient asks for a type as long as neither button is checked.
    mshflexOrders->setRowCount(0);
    optType[2]->setFocus();
}

bool frmRequestLab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPname && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pickPatient();
            // Consumes the key, so Enter picks the patient and does not travel on to the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Switching the type drops the current patient from the boxes and from accepted_ together, so the
// two do not disagree. Rows already in the order table stay, since they find their own patient
// through patients_.
void frmRequestLab::optType_Click(int index)
{
    kind_ = index == 1 ? QStringLiteral("O") : QStringLiteral("I");
    for (QLineEdit* b : {txtPname, txtHospNum, txtIDNum, txtAgeSex, txtRoomNo})
        b->clear();
    accepted_ = {};
}

void frmRequestLab::showPatient(const OrderPatient& p)
{
    patientFrame_.show(p);
}

// Looks up what was typed according to the checked type and opens the exam grid only after an
// accepted pick. A refusal, a cancelled look-up, a missing type and an exception all end in the
// same branch, with picked false.
void frmRequestLab::pickPatient()
{
    const QString typed = txtPname->text();
    bool picked = false;
    try {
        if (optType[1]->isChecked())
            picked = pickOutPatient(typed);
        else if (optType[2]->isChecked())
            picked = pickInPatient(typed);
        else
            ui::MsgBox(QStringLiteral("Please select Patient Classification."), ui::Buttons::OK,
                       ui::Icon::Information, QStringLiteral("Message"));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient could not be looked up."), e);
        picked = false;
    }
    if (!picked) {
        // A refused pick leaves the last accepted patient in place.
        if (accepted_.valid())
            showPatient(accepted_);
        return;
    }
    showExamGrid();
}

// Returns true only when the admission passed both checks. accepted_ is written last, so that a
// refusal at any earlier step leaves the previous patient untouched for pickPatient to show again.
bool frmRequestLab::pickInPatient(const QString& text)
{
    const auto p = pickAdmission(text);
    if (!p)
        return false;
    if (refusePick(labAdmissionRefusal(userDb(), p->idNum))) {
        txtPname->setFocus();
        return false;
    }
    if (clearedByLaboratory(userDb(), p->idNum)) {
        ui::MsgBox(QStringLiteral("Patient is already cleared by (Laboratory Department). If you have requests to "
                                  "make, notify the Billing staff immediately for further instructions....."),
                   ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
        return false;
    }
    accepted_ = *p;
    showPatient(*p);
    return true;
}

// The out-patient counterpart of pickInPatient: one cash-basis check in place of the admission and
// clearance checks, and again accepted_ changes only after it has passed.
bool frmRequestLab::pickOutPatient(const QString& text)
{
    const auto p = pickRegisteredOutPatient(text);
    if (!p)
        return false;
    if (refusePick(outPatientCashBasisRefusal(userDb(), p->idNum)))
        return false;
    accepted_ = *p;
    showPatient(*p);
    return true;
}

void frmRequestLab::showExamGrid()
{
    // The patient's state as stored, unless this form already changed it.
    ProgramState state;
    // A state changed in an earlier visit to the grid is not in the database before the save, so
    // the remembered one must win; reading it again would lose that change for a patient picked
    // twice.
    if (const auto known = states_.find(accepted_.idNum); known != states_.end())
        state = known->second;
    else {
        try {
            state = readProgramState(userDb(), accepted_.idNum);
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The patient's transplant and dialysis state could not be read."), e);
            // Without a known state the grid is not opened, so no exam can be ordered on a guessed
            // one.
            return;
        }
    }
    // The grid lives on the stack until this method ends, which is what lets its rows and state
    // still be read after the modal run closes.
    frmRequestforLab grid(accepted_, state, this);
    grid.Form_Load();
    if (ui::ui().showModal(&grid) == QDialog::Accepted)
        addOrders(grid.accepted(), grid.state());
}

void frmRequestLab::addOrders(const std::vector<QStringList>& rows, const ProgramState& state)
{
    // With no rows nothing is remembered either: the patient and the state the grid returned are
    // dropped.
    if (rows.empty())
        return;
    // Both maps are written before the rows, keyed by the same idNum the rows carry; cmdSave_Click
    // skips a row whose patient is not found here. Accepting more exams for the same patient
    // replaces both values with the newer ones.
    patients_[accepted_.idNum] = accepted_;
    states_[accepted_.idNum] = state;
    for (const QStringList& r : rows) {
        const int row = mshflexOrders->rowCount();
        mshflexOrders->insertRow(row);
        auto put = [&](int column, const QString& text) { mshflexOrders->setItem(row, column, new QTableWidgetItem(text)); };
        // DEPT, CODE, DESCRIPTION, QTY, AMOUNT, SECTION, STAT, REMARKS from the
        // grid's columns; its specimen, state and marks after them.
        for (int c = 0; c < 8 && c < r.size(); ++c)
            put(kDept + c, r[c]);
        // Up to here the list position is one less than the column: position 0 went to DEPT (1)
        // and 7 to REMARKS (8). From here the gap is four: position 8 goes to column 12 and 12 to
        // column 16. A list that is too short yields empty text from value().
        put(kSpecimen, r.value(8));
        put(kTransplant, r.value(9));
        put(kDialysis, r.value(10));
        put(kAMPickUp, r.value(11));
        put(kPortable, r.value(12));
        // The link back to patients_ and states_; it keeps the row with its patient after another
        // one is picked.
        put(kIdNum, accepted_.idNum);
    }
}

void frmRequestLab::cmdReqDoc_Click()
{
    auto& search = session().gCodeSearch;
    bool found = false;
    try {
        // A session without a search object counts as not found and ends in the message below.
        found = search && search->SearchListing(txtRequestingDoctor[1]->text().trimmed(), suite::clsCodeSearch::kDoctor);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The doctors could not be searched; the doctor is as it was."), e);
        return;
    }
    if (found) {
        txtRequestingDoctor[1]->setText(search->DoctorRecord.ResultCode);
        // Joins the trimmed names as "LAST ,FIRST"; cmdSave_Click passes this text on as the
        // doctor's name.
        txtRequestingDoctor[0]->setText(search->DoctorRecord.LastName.trimmed() + QStringLiteral(" ,") +
                                        search->DoctorRecord.FirstName.trimmed());
        return;
    }
    ui::MsgBox(QStringLiteral("Doctor Code Not Exist!!"));
}

void frmRequestLab::cmdSave_Click()
{
    const auto& s = session();
    // Reads a table cell trimmed; a cell that was never filled has no item and reads as empty.
    auto cell = [this](int row, int column) {
        const QTableWidgetItem* i = mshflexOrders->item(row, column);
        return i ? i->text().trimmed() : QString();
    };
    std::vector<LogBookEntry> entries;
    std::vector<PatientState> states;
    for (int row = 0; row < mshflexOrders->rowCount(); ++row) {
        const auto patient = patients_.find(cell(row, kIdNum));
        // A blank row, or one without its patient, is never posted.
        if (cell(row, kCode).isEmpty() || patient == patients_.end())
            continue;
        // The patient comes from the row, not from accepted_, because the table may hold orders of
        // patients picked earlier.
        const OrderPatient& p = patient->second;
        LogBookEntry e;
        e.laboratory = true;
        e.hospNum = p.hospNum;
        e.idNum = p.idNum;
        e.patientKind = p.kind;
        e.itemCode = cell(row, kCode);
        e.amount = cell(row, kAmount);
        e.quantity = cell(row, kQuantity);
        e.dosage = QStringLiteral(" ");
        e.section = cell(row, kSection);
        e.department = cell(row, kDept);
        // One requesting doctor serves the whole save: the boxes are read as they stand now, for
        // rows of all patients alike.
        e.attendingDoctor = txtRequestingDoctor[1]->text();
        e.requestedBy = s.gCurrentUser ? s.gCurrentUser->employeecode() : QString();
        e.remarks = cell(row, kRemarks);
        e.description = cell(row, kDescription);
        e.stat = cell(row, kStat);
        e.specimen = cell(row, kSpecimen);
        // Only the text "1" sets the mark; an empty cell or any other text leaves it off.
        e.amPickUp = cell(row, kAMPickUp) == QLatin1String("1");
        e.portable = cell(row, kPortable) == QLatin1String("1");
        e.doctorName = txtRequestingDoctor[0]->text();
        entries.push_back(e);
        // One state per patient, however many rows there are: three rows for two patients give
        // three entries and two states.
        if (std::none_of(states.begin(), states.end(), [&p](const PatientState& x) { return x.patient.idNum == p.idNum; }))
            states.push_back({p, states_[p.idNum]});
    }
    if (entries.empty()) {
        ui::MsgBox(QStringLiteral("There is no laboratory examination to save: pick the patient and the "
                                  "examinations first."),
                   ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
        return;
    }
    try {
        // Waiting for billing to finish writing a patient's account, the
        // form says so, as the entry forms do.
        requests::WaitNotice waitShown(&userDb());
        // The entries are moved away here and must not be used afterwards. A new attempt after a
        // failure builds them again from the table, whose rows are still there.
        postLabOrders(userDb(), std::move(entries), states);
    } catch (const std::exception& e) {
        // Nothing of the save was kept; the rows stay to save again.
        ui::ui().showError(QStringLiteral("The laboratory requests were not saved; nothing of them was written."), e);
        return;
    }
    ui::MsgBox(QStringLiteral("Request(s) has been successfully saved!"), ui::Buttons::OK, ui::Icon::Information);
    // Closes the dialog only after a successful save; the failure paths return earlier and leave
    // it open.
    accept();
}

} // namespace talvir::orders
