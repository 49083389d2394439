/*
 * Enrols an employee's finger from one modal dialog. The constructor builds the controls and
 * connects them to the workstation's fingerprint reader, and New then unlocks the employee box and
 * starts a registration. From there two paths run side by side: the user searches for and picks an
 * employee and a finger, while reader signals fill the sample pictures, count the good ones and
 * finally deliver a template. Save joins the two, needing a picked code, a finger code, an
 * administrator's password and a template before it stores anything. The reader is obtained from a
 * shared function and not owned here, so its registration is stopped and its signals disconnected
 * as the dialog goes away.
 */
#include "users/frmregfingerprint.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/devices/fingerprint.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "users/fingerprintreader.h"
#include "users/formparts.h"
#include "users/identity.h"
#include "users/userrights.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {
// Style put on the radio button of a finger that is already enrolled; an empty style sheet takes
// the mark off again.
const QString kRegisteredColor = QStringLiteral("color: #c00000;");
} // namespace

// Builds the controls first and calls Form_Load last, because Form_Load disables controls and
// connects reader signals whose handlers write to these labels and dots.
frmRegFingerPrint::frmRegFingerPrint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRegFingerPrint"));
    setWindowTitle(QStringLiteral("Finger Print Scanning"));
    setModal(true);
    ui::registerForm(this);

    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Label6 = ui::makeTitleBand(Shape2, QStringLiteral("Label6"), QStringLiteral("Finger Print Scanning"));
    (new QHBoxLayout(Shape2))->addWidget(Label6);
    Shape2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    Frame1 = new QGroupBox(QStringLiteral("Employee Information"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label9 = ui::make<QLabel>(Frame1, "Label9", QStringLiteral("&Radiologist"));
    txtRadioID = ui::make<QLineEdit>(Frame1, "txtRadioID");
    txtRadioID->setMaximumWidth(110);
    Label9->setBuddy(txtRadioID);
    // Shows the picked employee's name. It is read-only and takes no focus, so its text comes from
    // grdUsers_Pick and is cleared when the code is edited.
    txtRadio = ui::make<QLineEdit>(Frame1, "txtRadio");
    txtRadio->setReadOnly(true);
    txtRadio->setFocusPolicy(Qt::NoFocus);
    cmdRadio = users::makeButton(Frame1, "cmdRadio", QStringLiteral("..."));
    cmdRadio->setMaximumWidth(32);
    Label4 = ui::make<QLabel>(Frame1, "Label4", QStringLiteral("Fingers :"));
    fingers_ = new QButtonGroup(this);
    auto* fingerGrid = new QGridLayout;
    // The button's group id, its place in optFinger and its index in devices::kFingers are the
    // same number, so idClicked can be used directly as a table index. Integer division lays the
    // ten out in two rows of five: i = 7 goes to row 1, column 2.
    for (int i = 0; i < 10; ++i) {
        optFinger[size_t(i)] = ui::make<QRadioButton>(Frame1, ui::indexed(QStringLiteral("optFinger"), i),
                                                      QLatin1String(devices::kFingers[i].caption));
        fingers_->addButton(optFinger[size_t(i)], i);
        fingerGrid->addWidget(optFinger[size_t(i)], i / 5, i % 5);
    }
    // Holds the code of the chosen finger. Save reads the finger from this box, not from the radio
    // buttons, so the two have to be reset together.
    txtFinger = ui::make<QLineEdit>(Frame1, "txtFinger");
    txtFinger->setReadOnly(true);
    txtFinger->setFocusPolicy(Qt::NoFocus);
    txtFinger->setMaximumWidth(40);
    auto* employee = new QGridLayout(Frame1);
    employee->addWidget(Label9, 0, 0);
    employee->addWidget(txtRadioID, 0, 1);
    employee->addWidget(cmdRadio, 0, 2);
    employee->addWidget(txtRadio, 0, 3);
    employee->addWidget(Label4, 1, 0, Qt::AlignTop);
    employee->addLayout(fingerGrid, 1, 1, 1, 3);
    employee->addWidget(txtFinger, 2, 1);
    employee->setColumnStretch(3, 1);

    fmeUsers = new QGroupBox(QStringLiteral("Employees"), this);
    fmeUsers->setObjectName(QStringLiteral("fmeUsers"));
    grdUsers = users::makeGrid(fmeUsers, "grdUsers");
    (new QVBoxLayout(fmeUsers))->addWidget(grdUsers);
    // The list stays hidden until a search shows it, and a pick hides it again.
    fmeUsers->setVisible(false);

    auto* samples = new QGridLayout;
    // One picture and one dot for each good sample. The handlers index both arrays with
    // goodSamples_ and stop at devices::kRegistrationSamples, so that constant must not exceed the
    // four made here.
    for (int i = 0; i < 4; ++i) {
        picSample[size_t(i)] = ui::make<QLabel>(this, ui::indexed(QStringLiteral("picSample"), i));
        picSample[size_t(i)]->setFixedSize(112, 140);
        picSample[size_t(i)]->setFrameShape(QFrame::Box);
        picSample[size_t(i)]->setScaledContents(true);
        dot[size_t(i)] = ui::make<QFrame>(this, ui::indexed(QStringLiteral("dot"), i));
        dot[size_t(i)]->setFixedSize(10, 10);
        dot[size_t(i)]->setStyleSheet(QStringLiteral("background: #1565c0; border-radius: 5px;"));
        // A visible dot marks the box the next sample will fill; New shows the first one.
        dot[size_t(i)]->setVisible(false);
        samples->addWidget(picSample[size_t(i)], 0, i);
        samples->addWidget(dot[size_t(i)], 1, i, Qt::AlignHCenter);
    }

    Label1 = ui::make<QLabel>(this, "Label1", QStringLiteral("Quality :"));
    lblQuality = ui::make<QLabel>(this, "lblQuality", QString());
    Label2 = ui::make<QLabel>(this, "Label2", QStringLiteral("Events :"));
    lblEvents = ui::make<QLabel>(this, "lblEvents", QString());
    Label3 = ui::make<QLabel>(this, "Label3", QStringLiteral("Template ID :"));
    lblTemplateID = ui::make<QLabel>(this, "lblTemplateID", QString());
    lblMessages = ui::make<QLabel>(this, "lblMessages", QString());
    QFont bold = lblMessages->font();
    bold.setBold(true);
    lblMessages->setFont(bold);
    auto* status = new QGridLayout;
    status->addWidget(Label1, 0, 0);
    status->addWidget(lblQuality, 0, 1);
    status->addWidget(Label2, 1, 0);
    status->addWidget(lblEvents, 1, 1);
    status->addWidget(Label3, 2, 0);
    status->addWidget(lblTemplateID, 2, 1);
    status->addWidget(lblMessages, 3, 0, 1, 2);
    status->setColumnStretch(1, 1);

    cmdNew = users::makeButton(this, "cmdNew", QStringLiteral("   &New"));
    cmdSave = users::makeButton(this, "cmdSave", QStringLiteral("  &Save"));
    cmdExit = users::makeButton(this, "cmdExit", QStringLiteral("Close"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdNew);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addWidget(Frame1);
    layout->addWidget(fmeUsers);
    layout->addLayout(samples);
    layout->addLayout(status);
    // The panel is optional: a null pointer leaves the layout without it. Its fields are looked up
    // by object name, so renaming them there would silently drop the links made below.
    if (QWidget* panel = users::workstationFingerprintReader().createSimulationPanel(this)) {
        layout->addWidget(panel);
        // The simulated finger follows the employee and finger chosen.
        if (auto* person = panel->findChild<QLineEdit*>(QStringLiteral("txtSimPerson")))
            connect(txtRadioID, &QLineEdit::textChanged, person,
                    [person](const QString& code) { person->setText(code.trimmed()); });
        // The button id becomes the combo box index, which relies on cboSimFinger listing the
        // fingers in the order of devices::kFingers.
        if (auto* finger = panel->findChild<QComboBox*>(QStringLiteral("cboSimFinger")))
            connect(fingers_, &QButtonGroup::idClicked, finger, [finger](int i) { finger->setCurrentIndex(i); });
    }
    layout->addStretch();
    layout->addLayout(buttons);

    setTabOrder(txtRadioID, cmdRadio);
    setTabOrder(cmdRadio, optFinger[0]);
    setTabOrder(optFinger[0], cmdNew);
    setTabOrder(cmdNew, cmdSave);
    setTabOrder(cmdSave, cmdExit);

    // Both widgets send their key presses through eventFilter, which turns Enter into a search in
    // the code box and a pick in the list.
    txtRadioID->installEventFilter(this);
    grdUsers->installEventFilter(this);
    connect(cmdRadio, &QPushButton::clicked, this, &frmRegFingerPrint::cmdRadio_Click);
    connect(grdUsers, &QTableWidget::cellDoubleClicked, this, &frmRegFingerPrint::grdUsers_Pick);
    connect(fingers_, &QButtonGroup::idClicked, this, &frmRegFingerPrint::optFinger_Click);
    connect(cmdNew, &QPushButton::clicked, this, &frmRegFingerPrint::cmdNew_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmRegFingerPrint::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmRegFingerPrint::cmdExit_Click);
    // A code typed after a pick is a new search, not the picked employee.
    connect(txtRadioID, &QLineEdit::textEdited, this, [this] {
        pickedCode_.clear();
        txtRadio->clear();
    });

    Form_Load();
}

// Qt would drop these connections itself in the QObject destructor, but by then this class's own
// members are already destroyed. Cutting them here means no reader signal can reach a handler in
// between.
frmRegFingerPrint::~frmRegFingerPrint()
{
    for (const auto& c : opConnections_)
        disconnect(c);
}

// The form lives on the stack, so it is destroyed, and its reader connections cut, as soon as the
// modal call returns.
void frmRegFingerPrint::display(QWidget* parent)
{
    frmRegFingerPrint form(parent);
    ui::ui().showModal(&form);
}

// Sets the starting state: the employee frame and Save are disabled and New has the focus, so the
// user begins with New. Runs once, from the constructor.
void frmRegFingerPrint::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {Shape2}, {Label6});
    move(0, 0);
    goodSamples_ = 0;
    Frame1->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdNew->setFocus();
    devices::FingerprintReader& op = users::workstationFingerprintReader();
    // The connections are kept in a list so that the destructor can cut exactly these and leave
    // other listeners on the reader alone.
    opConnections_ << connect(&op, &devices::FingerprintReader::registrationSampleReady, this,
                              &frmRegFingerPrint::op_SampleReady)
                   << connect(&op, &devices::FingerprintReader::registrationSampleQuality, this,
                              &frmRegFingerPrint::op_SampleQuality)
                   << connect(&op, &devices::FingerprintReader::registrationDone, this, &frmRegFingerPrint::op_Done)
                   << connect(&op, &devices::FingerprintReader::registrationFailed, this, &frmRegFingerPrint::op_Error)
                   << connect(&op, &devices::FingerprintReader::deviceConnected, this,
                              [this] { lblEvents->setText(QStringLiteral("Device connected")); })
                   << connect(&op, &devices::FingerprintReader::deviceDisconnected, this,
                              [this] { lblEvents->setText(QStringLiteral("Device disconnected")); });
    // With no device found the dialog still opens, and the reader's own description tells the user
    // why scanning may not start.
    if (op.deviceCount() == 0)
        lblMessages->setText(op.description());
}

// Searches by the text in the code box and opens the list. It runs from the button and from Enter
// in the box.
void frmRegFingerPrint::cmdRadio_Click()
{
    if (!ui::checkTypedText(this))
        return;
    try {
        fmeUsers->setVisible(true);
        SearchUsers();
        fmeUsers->setEnabled(true);
        grdUsers->setEnabled(true);
        // The marks use the code as typed at this point; grdUsers_Pick sets them again for the
        // employee actually chosen.
        ShowRegisteredFingers(txtRadioID->text());
        if (grdUsers->rowCount() > 0) {
            // Focus moves to the list with its first row selected, so a second Enter can pick that
            // row without the mouse.
            grdUsers->setFocus();
            grdUsers->selectRow(0);
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The employees could not be searched."), e);
    }
}

void frmRegFingerPrint::SearchUsers()
{
    const QList<users::Employee> found = users::searchEmployees(txtRadioID->text());
    // No match leaves the list as it was.
    if (found.isEmpty())
        return;
    users::showEmployees(grdUsers, found);
}

// Takes the employee from the current row: column 1 holds the code and column 2 the name. It does
// nothing when there is no current row or the code cell is missing.
void frmRegFingerPrint::grdUsers_Pick()
{
    const int row = grdUsers->currentRow();
    if (row < 0 || !grdUsers->item(row, 1))
        return;
    pickedCode_ = grdUsers->item(row, 1)->text();
    // setText emits textChanged but not textEdited. The simulated person therefore follows the
    // pick, while the handler that clears pickedCode_ on typing does not run and undo it.
    txtRadioID->setText(pickedCode_);
    txtRadio->setText(grdUsers->item(row, 2) ? grdUsers->item(row, 2)->text() : QString());
    fmeUsers->setVisible(false);
    // The marks follow the employee just picked.
    ShowRegisteredFingers(pickedCode_);
    optFinger[0]->setFocus();
}

// Old marks are cleared before the lookup, so if reading fails no finger keeps the mark of the
// previous employee. Each enrolled finger is matched to its button by comparing codes without
// regard to case; a code not in the table marks nothing.
void frmRegFingerPrint::ShowRegisteredFingers(const QString& employeeCode)
{
    for (QRadioButton* b : optFinger)
        b->setStyleSheet(QString());
    try {
        for (const users::EnrolledFinger& f : users::enrolledFingers(employeeCode))
            for (int i = 0; i < 10; ++i)
                if (f.finger.compare(QLatin1String(devices::kFingers[i].code), Qt::CaseInsensitive) == 0)
                    optFinger[size_t(i)]->setStyleSheet(kRegisteredColor);
    } catch (const std::exception& e) {
        ui::ui().showError(
            QStringLiteral("There was a problem while retrieving registered finger. Please contact EDP."), e);
    }
}

void frmRegFingerPrint::optFinger_Click(int index)
{
    txtFinger->setText(QLatin1String(devices::kFingers[index].code));
}

// Empties the pictures and hides the dots but leaves goodSamples_ alone; callers set it to 0
// themselves, since the count decides which box is filled next.
void frmRegFingerPrint::clearSamples()
{
    for (QLabel* p : picSample)
        p->clear();
    for (QFrame* d : dot)
        d->setVisible(false);
}

// Starts an enrolment from the first sample. Save also calls it after storing, and the picked
// employee is kept, so several fingers of one person can be enrolled in a row.
void frmRegFingerPrint::cmdNew_Click()
{
    Frame1->setEnabled(true);
    goodSamples_ = 0;
    clearSamples();
    dot[0]->setVisible(true);
    devices::FingerprintReader& op = users::workstationFingerprintReader();
    // Any registration still running is ended first, so the samples that follow belong to the new
    // one.
    op.stopRegistration();
    if (!op.startRegistration()) {
        ui::MsgBox(QStringLiteral("Problem encountered while starting finger scanner.Please contact EDP.") +
                       QStringLiteral("\n\n") + op.description(),
                   ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    lblMessages->setText(QStringLiteral("Put your finger on the sensor"));
    lblQuality->clear();
    lblTemplateID->clear();
    lblEvents->clear();
    txtFinger->clear();
    // The finger is chosen again for every enrolment.
    fingers_->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, which is why exclusivity is
    // off during this loop. setChecked emits no idClicked, so optFinger_Click does not run and
    // txtFinger has to be cleared separately above.
    for (QRadioButton* b : optFinger)
        b->setChecked(false);
    fingers_->setExclusive(true);
    txtRadioID->setFocus();
}

void frmRegFingerPrint::op_SampleReady(const QImage& picture)
{
    // Four picture boxes: a sample after the fourth good one is not shown.
    if (goodSamples_ >= devices::kRegistrationSamples)
        return;
    // The picture goes into the box of the sample still being collected. goodSamples_ moves on
    // only when the quality is good, so after a poor sample the next picture overwrites the same
    // box.
    picSample[size_t(goodSamples_)]->setPixmap(QPixmap::fromImage(picture));
    lblEvents->setText(QStringLiteral("Sample ready"));
}

// Counts good samples and moves the dot along. For the first good one goodSamples_ goes from 0 to
// 1, dot 0 is hidden and dot 1 shown; the last good one hides its dot and enables Save instead.
// Any other quality just shows its text, and the same box waits for another try.
void frmRegFingerPrint::op_SampleQuality(int code)
{
    if (goodSamples_ >= devices::kRegistrationSamples)
        return;
    lblQuality->setText(devices::qualityText(code));
    lblEvents->setText(QStringLiteral("Sample quality"));
    if (code != devices::kQualityGood)
        return;
    ++goodSamples_;
    dot[size_t(goodSamples_ - 1)]->setVisible(false);
    if (goodSamples_ < devices::kRegistrationSamples)
        dot[size_t(goodSamples_)]->setVisible(true);
    else
        cmdSave->setEnabled(true);
}

// Keeps the template in memory until Save stores it. Nothing is written to the database from here.
void frmRegFingerPrint::op_Done(const QByteArray& templateBytes, const QString& instanceId)
{
    lblEvents->setText(QStringLiteral("Done"));
    lblTemplateID->setText(instanceId);
    template_ = templateBytes;
}

void frmRegFingerPrint::op_Error(int)
{
    lblEvents->setText(QStringLiteral("Registration failed"));
}

// Checks what the user must supply before asking for the administrator's password, so a missing
// code or finger is reported without that prompt.
void frmRegFingerPrint::cmdSave_Click()
{
    if (txtRadioID->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Empnum is empty."), ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    // A typed code is not enough: pickedCode_ is filled only by a pick from the list and emptied
    // by any edit, so the template goes to an employee the search really returned.
    if (pickedCode_.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please pick the employee from the list (press Enter in the Radiologist box)."),
                   ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    if (txtFinger->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please select finger to register."), ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    try {
        // Replacing a finger is always confirmed by an administrator.
        if (!ModFunc::AskAdministratorPassword(this))
            return;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The administrator's password could not be asked for."), e);
        return;
    }
    if (template_.isEmpty())
        return;
    try {
        // The approver's code is read from the session only after the password prompt has
        // succeeded, and is stored with the enrolment.
        users::enrolFinger(pickedCode_, txtFinger->text(), template_, session().gApproverCode);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("Problem encountered while saving data. Please contact EDP."), e);
        return;
    }
    // Cleared once stored, so a further Save cannot write this template again under another finger
    // or employee.
    template_.clear();
    ui::MsgBox(QStringLiteral("Finger Print successfully saved!"));
    cmdNew_Click();
    // Comes after cmdNew_Click so the finger just enrolled shows its mark for the same employee
    // while the next one is chosen.
    ShowRegisteredFingers(pickedCode_);
}

void frmRegFingerPrint::cmdExit_Click()
{
    users::workstationFingerprintReader().stopRegistration();
    lblMessages->setText(QStringLiteral("Operation canceled"));
    lblQuality->clear();
    goodSamples_ = 0;
    clearSamples();
    reject();
}

// QDialog sends accept, reject, Esc and the window's close button through done, so stopping the
// reader and dropping the template here covers those ways out, not just the Close button.
void frmRegFingerPrint::done(int result)
{
    users::workstationFingerprintReader().stopRegistration();
    template_.clear();
    QDialog::done(result);
}

bool frmRegFingerPrint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtRadioID) {
                cmdRadio_Click();
                // Returning true consumes the key. Passed on, Enter would reach the dialog, which
                // may click its default button.
                return true;
            }
            if (watched == grdUsers) {
                grdUsers_Pick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
