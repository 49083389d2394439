/*
 * Builds and runs the patient part of a request-entry form: the patient's boxes, the requesting
 * doctor, the file number and the option buttons for civil status and sex. The building methods
 * come first and leave each control in its member; attachHeader then keeps the form's hooks and
 * wires the signals to the handlers. From there the boxes themselves are the working state, which
 * the handlers read and overwrite, while fileNumberIsNew_ says whether the file number is only a
 * proposal. An admission goes through showAdmittedPatient and acceptsAdmission, and costCenterSlip
 * gathers the same boxes for the printed slip.
 */
#include "requests/patientheader.h"
#include "common/modfunc.h"
#include "common/patienttexts.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "patients/patientlookups.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "requests/inpatient.h"
#include "requests/chargeaccount.h"
#include "requests/inpatientsave.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <stdexcept>

namespace talvir::requests {

namespace {

// A twips width of the original layout in pixels.
int px(int twips)
{
    // An inch is 1440 twips, so at 96 dots an inch one pixel is 15 twips: the 1200 of the doctor's
    // code box gives 80 pixels. The division drops any remainder.
    return twips / 15;
}

} // namespace

// Gives the address of the member pointer behind a control name, so that makeBox can store a new
// box through it and addRows can see whether one is already there. The pointer found is null until
// its box is made.
QLineEdit** PatientHeader::slot(const char* name)
{
    // The rows hold pointers to members, not boxes, and are applied to this object below. A box
    // added to the class needs its row here before makeBox can make it.
    const struct {
        const char* name;
        QLineEdit* PatientHeader::*box;
    } boxes[] = {
        {"txtSname", &PatientHeader::txtSname},
        {"txtFname", &PatientHeader::txtFname},
        {"txtMname", &PatientHeader::txtMname},
        {"txtHospNo", &PatientHeader::txtHospNo},
        {"txtAdmNo", &PatientHeader::txtAdmNo},
        {"txtAdmDate", &PatientHeader::txtAdmDate},
        {"txtOPDNo", &PatientHeader::txtOPDNo},
        {"txtRoomNo", &PatientHeader::txtRoomNo},
        {"txtAgeSex", &PatientHeader::txtAgeSex},
        {"txtAge", &PatientHeader::txtAge},
        {"txtBirth", &PatientHeader::txtBirth},
        {"txtCivil", &PatientHeader::txtCivil},
        {"txtGender", &PatientHeader::txtGender},
        {"txtAddress", &PatientHeader::txtAddress},
        {"txtHouse", &PatientHeader::txtHouse},
        {"txtBarangay", &PatientHeader::txtBarangay},
        {"txtTown", &PatientHeader::txtTown},
        {"txtPhilhealth", &PatientHeader::txtPhilhealth},
        {"txtAccountName", &PatientHeader::txtAccountName},
        {"txtAccountNum", &PatientHeader::txtAccountNum},
        {"txtAccount", &PatientHeader::txtAccount},
        {"txtDoctorID", &PatientHeader::txtDoctorID},
        {"txtDoctor", &PatientHeader::txtDoctor},
        {"txtFileNumber", &PatientHeader::txtFileNumber},
        {"txtORNo", &PatientHeader::txtORNo},
        {"txtHospNum", &PatientHeader::txtHospNum},
        {"txtIDNum", &PatientHeader::txtIDNum},
    };
    for (const auto& b : boxes)
        if (qstrcmp(b.name, name) == 0)
            return &(this->*b.box);
    // A misspelt name fails as soon as the form is built, instead of leaving a member null until
    // something uses it.
    throw std::logic_error(std::string("The patient header has no box ") + name);
}

// The box must exist, as there is no null check. A form that calls readPatient therefore has to
// make each box read there, the room number included, if need be as a hidden one.
QString PatientHeader::textOf(const QLineEdit* box)
{
    return box->text();
}

// --- Building -------------------------------------------------------------------

QLineEdit* PatientHeader::makeBox(QWidget* form, const HeaderBox& box)
{
    auto* b = ui::make<QLineEdit>(form, box.name);
    // Read-only stops typing only; the handlers still fill such a box with setText.
    b->setReadOnly(!box.typed);
    // A limit of 0 passed on to Qt would keep the box empty, so 0 leaves QLineEdit's own default
    // in place.
    if (box.maxLength > 0)
        b->setMaxLength(box.maxLength);
    *slot(box.name) = b;
    return b;
}

void PatientHeader::addRows(QWidget* form, QGridLayout* grid, std::initializer_list<HeaderBox> boxes)
{
    // A box that already exists keeps the read-only state and length limit of its first making; of
    // this entry only the caption then counts. Making it again would put a second widget in the
    // member and leave the first one without a pointer here.
    for (const HeaderBox& b : boxes)
        ui::addRow(grid, b.caption, *slot(b.name) ? *slot(b.name) : makeBox(form, b));
}

// The layout is installed on the frame by its constructor, so the frame owns it and no pointer to
// it is kept.
QGroupBox* PatientHeader::rowsFrame(QWidget* form, const char* name, const QString& title,
                                    std::initializer_list<HeaderBox> boxes)
{
    auto* frame = ui::make<QGroupBox>(form, name, title);
    addRows(form, new QGridLayout(frame), boxes);
    return frame;
}

// Each name becomes a HeaderBox with the default settings: no caption, no limit, read-only. The
// box is real though unseen, so text can be set and read as in a shown one. The explicit hide
// matters, because a child not hidden itself would appear together with the form.
void PatientHeader::hiddenBoxes(QWidget* form, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        makeBox(form, {name})->hide();
}

void PatientHeader::makeOptionButtons(QWidget* form)
{
    static const char* const civil[] = {"Child", "Single", "Married", "Widow/er", "Separated", "Divorced"};
    // Each array is exclusive on its own: ticking a sex keeps the civil status.
    auto* civilGroup = new QButtonGroup(form);
    auto* sexGroup = new QButtonGroup(form);
    // The position is the stored civil status code, since showAdmittedPatient uses the code as the
    // index: "1" ticks optCivil(1), Single. The order of the captions must therefore stay as it
    // is, and their number must match the array's size.
    for (int i = 0; i < 6; ++i) {
        optCivil[size_t(i)] =
            ui::make<QRadioButton>(form, ui::indexed(QStringLiteral("optCivil"), i), QLatin1String(civil[i]));
        optCivil[size_t(i)]->hide();
        civilGroup->addButton(optCivil[size_t(i)]);
    }
    // Index 0 is Male and 1 is Female, as showAdmittedPatient expects.
    for (int i = 0; i < 2; ++i) {
        optSex[size_t(i)] = ui::make<QRadioButton>(form, ui::indexed(QStringLiteral("optSex"), i),
                                                   i == 0 ? QStringLiteral("Male") : QStringLiteral("Female"));
        optSex[size_t(i)]->hide();
        sexGroup->addButton(optSex[size_t(i)]);
    }
}

QHBoxLayout* PatientHeader::doctorLine(QWidget* form, DoctorButton button)
{
    auto* line = new QHBoxLayout;
    line->addWidget(makeBox(form, {"txtDoctorID", {}, 0, true}));
    txtDoctorID->setMaximumWidth(px(1200));
    // The button joins the line at its current end, so the moment of the call decides its place:
    // before the name box is added or after it.
    const auto addButton = [&] {
        cmdDoctor = ui::make<QPushButton>(form, "cmdDoctor", QStringLiteral("..."));
        line->addWidget(cmdDoctor);
    };
    if (button == DoctorButton::BesideCode) {
        addButton();
        cmdDoctor->setMaximumWidth(30);
    }
    // The name takes the width left over. It starts read-only; doctorNotOnFile unlocks it for a
    // doctor typed by name.
    line->addWidget(makeBox(form, {"txtDoctor"}), 1);
    if (button == DoctorButton::AfterName)
        addButton();
    return line;
}

QGroupBox* PatientHeader::fileNumberFrame(QWidget* form, const QString& title)
{
    auto* file = ui::make<QGroupBox>(form, "Frame7", title);
    auto* row = new QHBoxLayout(file);
    // The return value is not needed: makeBox has stored the box in txtFileNumber, which the row
    // below uses.
    makeBox(form, {"txtFileNumber", {}, 0, true});
    cmdFileNum = ui::make<QPushButton>(form, "cmdFileNum", QStringLiteral("..."));
    CmdNewFileNo = ui::make<QPushButton>(form, "CmdNewFileNo", QStringLiteral("*New"));
    cmdSaveFileNum = ui::make<QPushButton>(form, "cmdSaveFileNum", QStringLiteral("Save"));
    row->addWidget(txtFileNumber, 1);
    row->addWidget(cmdFileNum);
    row->addWidget(CmdNewFileNo);
    row->addWidget(cmdSaveFileNum);
    return file;
}

// The anchor is there to make the label clickable: "sop" is no address to open, but a click on it
// emits linkActivated, which attachHeader connects.
QLabel* PatientHeader::makeSopLink(QWidget* form)
{
    Label12 = ui::make<QLabel>(form, "Label12", QStringLiteral("<a href=\"sop\">View/Print SOP</a>"));
    return Label12;
}

// Call this after doctorLine, fileNumberFrame and makeSopLink, whose controls are used here
// without a null check. The form is the context object of the connections, so they end with it.
void PatientHeader::attachHeader(QDialog* form, const Options& options, const Hooks& hooks)
{
    form_ = form;
    options_ = options;
    hooks_ = hooks;
    // A push button in a QDialog is an auto-default one, which Enter in a line edit could click.
    // Enter in the doctor's boxes has handlers of its own, so these buttons must not answer to it.
    for (QPushButton* b : {cmdDoctor, cmdFileNum, CmdNewFileNo, cmdSaveFileNum})
        b->setAutoDefault(false);
    QObject::connect(cmdDoctor, &QPushButton::clicked, form, [this] { cmdDoctor_Click(); });
    QObject::connect(cmdFileNum, &QPushButton::clicked, form, [this] { cmdFileNum_Click(); });
    QObject::connect(CmdNewFileNo, &QPushButton::clicked, form, [this] { CmdNewFileNo_Click(); });
    QObject::connect(cmdSaveFileNum, &QPushButton::clicked, form, [this] { cmdSaveFileNum_Click(); });
    // A number typed over the series' proposal is the clerk's own.
    QObject::connect(txtFileNumber, &QLineEdit::textEdited, form, [this] { fileNumberIsNew_ = false; });
    // The form's own filter hands leaving the box to txtFileNumber_Validate.
    txtFileNumber->installEventFilter(form);
    QObject::connect(txtDoctorID, &QLineEdit::returnPressed, form, [this] { txtDoctorID_Enter(); });
    QObject::connect(txtDoctor, &QLineEdit::returnPressed, form, [this] { txtDoctor_Enter(); });
    QObject::connect(Label12, &QLabel::linkActivated, form, [this] {
        if (!txtHospNo->text().isEmpty())
            ui::openScreen(QStringLiteral("frmSOP"));
    });
}

// --- The doctor -------------------------------------------------------------------

bool PatientHeader::gridOpen() const
{
    // Visible in Qt's sense also needs every parent to be showing, so a grid on a hidden page
    // counts as closed.
    return hooks_.grid->isEnabled() && hooks_.grid->isVisible();
}

// Serves both the "..." button and Enter on a doctor's code. Without a search object in the
// session nothing is picked, which is handled like a closed list.
void PatientHeader::cmdDoctor_Click()
{
    auto& s = session();
    // "0" (no doctor yet) opens the whole list rather than looking for a doctor "0".
    const QString typed = txtDoctorID->text().trimmed();
    bool picked = false;
    try {
        picked = s.gCodeSearch && s.gCodeSearch->SearchListing(typed == u"0" ? QStringLiteral("") : typed,
                                                               suite::clsCodeSearch::kDoctor);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The doctors could not be searched; the doctor is as it was."), e);
        return;
    }
    if (picked) {
        // The record belongs to the session's shared search object, so its values are copied into
        // the boxes at once.
        const suite::CodeSearchDoctor& d = s.gCodeSearch->DoctorRecord;
        txtDoctorID->setText(d.ResultCode);
        txtDoctor->setText(d.LastName + QStringLiteral(", ") + d.FirstName + u' ' + d.MiddleName);
    }
    if (options_.doctorPicked == DoctorPicked::OpensGrid) {
        if (!picked)
            return;
        // Enabling comes first, because a disabled widget cannot take the cursor.
        hooks_.grid->setEnabled(true);
        hooks_.enterGrid();
    } else if (gridOpen()) {
        hooks_.enterGrid();
    }
}

// Only a trimmed "0" means a doctor not on file. Any other text, an empty one included, goes to
// the search.
void PatientHeader::txtDoctorID_Enter()
{
    const auto& s = session();
    if (txtDoctorID->text().trimmed() != u"0") {
        cmdDoctor_Click();
        // This runs after cmdDoctor_Click, which may have put the cursor into the grid, so the
        // reason box has the last word, whether or not a doctor was picked.
        if (options_.reasonAfterDoctorCode && s.gImagingReason)
            hooks_.reason->setFocus();
        return;
    }
    doctorNotOnFile();
}

void PatientHeader::doctorNotOnFile()
{
    if (session().gOutsideDoctors) {
        txtDoctor->setReadOnly(false);
        // The name of an earlier doctor must not stay beside the code "0".
        txtDoctor->clear();
        txtDoctor->setFocus();
    } else {
        // Locks the name again in case it was opened earlier; its text stays.
        txtDoctor->setReadOnly(true);
        ui::MsgBox(QStringLiteral("Invalid doctor!"), ui::Buttons::OK, ui::Icon::Warning);
    }
}

void PatientHeader::txtDoctor_Enter()
{
    // Out-patient entry always goes on to the grid; in-patient entry only
    // to a grid that takes entries.
    if (options_.doctorPicked == DoctorPicked::OpensGrid || hooks_.grid->isEnabled())
        hooks_.enterGrid();
}

// --- The file number --------------------------------------------------------------

QString PatientHeader::fileNumberKey() const
{
    // The picking, the checking and the saving of a number all ask here, so that they work in the
    // same series. The callers keep the call inside a try block.
    const auto& s = session();
    return ModFunc::CheckSectionID(s.gCurrentExamId) ? QStringLiteral("XM") : s.gSectionRevenueId;
}

void PatientHeader::cmdFileNum_Click()
{
    auto& s = session();
    if (options_.fileNumberButton == FileNumberButton::PatientsNumber) {
        // The patient's own number of the section, when the section filed one.
        try {
            // An empty answer leaves the box and its flag as they were.
            const QString number = ModFunc::GetFileNumber(txtHospNo->text().trimmed());
            if (!number.isEmpty()) {
                txtFileNumber->setText(number);
                fileNumberIsNew_ = false;
                txtFileNumber->setFocus();
            }
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The patient's file number could not be looked up."), e);
        }
        return;
    }
    if (!s.gPatientSearch)
        return;
    suite::clsRadioSearch& search = *s.gPatientSearch;
    try {
        // The search object is shared through the session, so the series set here outlasts this
        // call unless it is put back.
        search.RevenueID = fileNumberKey();
        if (search.PatientListing(txtSname->text(), suite::clsRadioSearch::kFileNum, true)) {
            txtFileNumber->setText(search.FileNum.FileNum);
            fileNumberIsNew_ = false;
            txtFileNumber->setFocus();
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The file numbers could not be searched."), e);
    }
    // Stands after the try block so that it also runs when the search failed. It sets the
    // section's own series, which differs from the one searched when that was "XM".
    search.RevenueID = s.gSectionRevenueId;
}

void PatientHeader::txtFileNumber_Validate()
{
    const QString typed = txtFileNumber->text().trimmed();
    // A proposed number is not looked up, since it is not one the clerk typed.
    if (typed.isEmpty() || fileNumberIsNew_)
        return;
    try {
        // Checked in the series the number is stored in.
        suite::RadioFileNumRecord owner;
        // A number nobody holds and one this patient already holds both pass without a question.
        // The hospital numbers are compared without outer blanks, so "123 " and "123" are the same
        // patient.
        if (!patients::findFileNum(userDb(), fileNumberKey(), typed, owner) ||
            owner.HospNum.trimmed() == txtHospNo->text().trimmed())
            return;
        const QString question = QStringLiteral("The File Num. %1 is assigned to %2, %3 %4. Do you want to use a "
                                                "computer generated number?")
                                     .arg(owner.FileNum, owner.LastName, owner.FirstName, owner.MiddleName);
        if (ui::MsgBox(question, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
            CmdNewFileNo_Click(); // the series' next number, taken when the request is saved
        else
            txtFileNumber->clear();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The file number could not be checked."), e);
    }
}

// Three outcomes are told apart: no value changes nothing, an empty value means there is no series
// to number from, and a text is the proposal.
void PatientHeader::CmdNewFileNo_Click()
{
    const auto proposed = proposeFileNumber();
    if (!proposed)
        return;
    if (proposed->isEmpty()) {
        // Asking again would only propose nothing again.
        txtFileNumber->clear();
        ui::MsgBox(StoredProcs::noFileNumberSeries());
        return;
    }
    txtFileNumber->setText(*proposed);
    // setText does not emit textEdited, so the handler that clears this flag on typing has not run
    // for the proposal; the first key typed into the box will clear it.
    fileNumberIsNew_ = true;
}

void PatientHeader::cmdSaveFileNum_Click()
{
    QString series;
    try {
        // Finding the series can fail, so it is done before anything is saved.
        series = fileNumberKey();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The file number was not saved."), e);
        return;
    }
    // The box takes the number that the save returns, and from then on it is no longer a proposal.
    // Without a returned number both the box and the flag stay, so the clerk can try again.
    if (const auto stored =
            saveFileNumberBox(options_.screenRight, series, txtFileNumber->text(), fileNumberIsNew_,
                              {txtHospNo->text(), txtSname->text(), txtFname->text(), txtMname->text()})) {
        txtFileNumber->setText(*stored);
        fileNumberIsNew_ = false;
    }
}

// --- An admitted patient ----------------------------------------------------------

void PatientHeader::showAdmittedPatient(const AdmittedPatient& p)
{
    // A form need not show all of these boxes, so the missing ones are skipped. The doctor's
    // boxes, the file number and the option buttons are used directly below and must have been
    // made.
    const auto show = [](QLineEdit* box, const QString& text) {
        if (box)
            box->setText(text);
    };
    show(txtSname, p.LastName);
    show(txtFname, p.FirstName);
    show(txtMname, p.MiddleName);
    show(txtHospNo, p.HospNum);
    show(txtAdmNo, p.IdNum);
    show(txtRoomNo, p.RoomID);
    show(txtAdmDate, p.AdmDate);
    show(txtBirth, p.BirthDate);
    show(txtAge, p.Age);
    show(txtHouse, p.HouseStreet);
    show(txtBarangay, p.Barangay);
    show(txtTown, townAndProvince(p.Town, p.Province));
    // The membership is looked up even when the form has no box for it, as the argument is
    // evaluated before the null check.
    show(txtPhilhealth, StoredProcs::GetPhilHealthMembership(p.IdNum));
    const QString civil = civilStatusText(p.CivilStatus);
    if (!civil.isEmpty()) {
        // The code is the index: " 1 " is trimmed to 1 and ticks Single. The index stays in range
        // only as long as civilStatusText gives a text for no codes but 0 to 5. For a code without
        // a text the earlier tick stays.
        optCivil[size_t(p.CivilStatus.trimmed().toInt())]->setChecked(true);
        show(txtCivil, civil);
    }
    const bool male = p.Sex == u"M";
    optSex[male ? 0 : 1]->setChecked(true);
    show(txtGender, male ? QStringLiteral("Male") : QStringLiteral("Female"));
    RoomClassID_ = p.RoomClassID;
    // Both boxes must be blank, so a doctor already entered or handed in by the opener is not
    // replaced by the attending one.
    if (txtDoctor->text().trimmed().isEmpty() && txtDoctorID->text().trimmed().isEmpty()) {
        txtDoctorID->setText(p.AttendingDrID);
        txtDoctor->setText(p.AttendingDr);
    }
    // Reached with a blank code when the admission names no doctor either. The "0" is the same
    // mark that cmdDoctor_Click and txtDoctorID_Enter test for.
    if (txtDoctorID->text().trimmed().isEmpty()) {
        txtDoctorID->setText(QStringLiteral("0"));
        txtDoctor->clear();
    }
    show(txtAccountName, accountDisplay(p.AccountNum, p.company));
    // A number on file replaces whatever the box held, and an empty answer clears it.
    txtFileNumber->setText(ModFunc::GetFileNumber(p.HospNum.trimmed()));
    fileNumberIsNew_ = false;
}

// True means that the form stays open, not that charges are allowed: on a bar other than billing
// it also returns true, with both save buttons off.
bool PatientHeader::acceptsAdmission(const AdmittedPatient& p)
{
    // The account's judge, as every road asks it (the save judges it again):
    // a closed account closes the form; a section under cash basis keeps the
    // form open, its Save and Save/Print off.
    AccountVerdict verdict;
    try {
        verdict = accountBar(userDb(), p.IdNum, ChargeRoad::Entry, {session().gSectionCode});
    } catch (const std::exception& e) {
        // An account that cannot be read is treated as a refusal, so the form closes rather than
        // charge unchecked.
        ui::ui().showError(QStringLiteral("The patient's account could not be read; nothing was charged."), e);
        hooks_.close();
        return false;
    }
    if (verdict.bar == AccountBar::Billed) {
        ui::MsgBox(verdict.message(), ui::Buttons::OK, ui::Icon::Warning);
        hooks_.close();
        return false;
    }
    // The cursor is placed before the message, so that it stands in the doctor's code once the
    // message is closed.
    txtDoctorID->setFocus();
    if (verdict.barred()) {
        ui::MsgBox(verdict.message(), ui::Buttons::OK, ui::Icon::Warning);
        hooks_.save->setEnabled(false);
        hooks_.print->setEnabled(false);
    }
    return true;
}

// --- Papers --------------------------------------------------------------------

void PatientHeader::costCenterSlip(const QString& slip, bool admitted, const QLineEdit* idBox)
{
    // Reads the boxes without null checks, so the form must have made those for the name, hospital
    // number, room, doctor and age, if only as hidden ones.
    const auto& s = session();
    if (!RequestingNurse_.isEmpty())
        RequestingNurse_ = requestingNurseName(RequestingNurse_);
    CostCenterSlipPaper paper;
    paper.slip = slip;
    paper.admitted = admitted;
    paper.lastName = txtSname->text();
    paper.firstName = txtFname->text();
    paper.middleName = txtMname->text();
    // The account is found by the visit number without its outer blanks, while the slip prints the
    // box's text as it stands.
    paper.account = StoredProcs::GetAccountDisplay(idBox->text().trimmed());
    paper.visit = idBox->text();
    paper.hospNum = txtHospNo->text();
    paper.room = txtRoomNo->text();
    paper.doctor = txtDoctor->text();
    paper.age = txtAge->text();
    // The logged-in user issues it, also where an approver confirmed the
    // save; the rows keep the approver's code.
    paper.issuer = s.gCurrentUser ? s.gCurrentUser->employeename() : QString();
    paper.userId = s.gLoginID ? s.gApproverCode : (s.gCurrentUser ? s.gCurrentUser->employeecode() : QString());
    paper.chargeDate = StoredProcs::GetServerDate();
    paper.nursingRequest = NursingRequest_;
    paper.requestingNurse = RequestingNurse_;
    showCostCenterSlip(slip, costCenterSlipValues(paper));
}

} // namespace talvir::requests
