/*
 * Books, changes, marks and revokes a section's appointments through two modal dialogs that both
 * work on Appointment records. The list dialog reads the records from the database, shows them as
 * rows and hands the chosen one to the single-appointment dialog, then reads the list again once
 * that dialog has closed. Form_Load has to run after the list dialog is constructed, because it
 * takes the mode from the session and does the first filling. Both dialogs take the section and
 * the user from the session, and log their opening, their closing and their main actions.
 */
#include "tracking/frmappointment.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace talvir {

using namespace tracking;

namespace {

void logAction(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

// Gives the employee code when the session holds a current user, and the session's own user code
// otherwise. Saving and marking appointments use this value, while logAction passes gUserCode in
// either case.
QString loggedInUser()
{
    const auto& s = session();
    return s.gCurrentUser ? s.gCurrentUser->employeecode() : s.gUserCode;
}

QLabel* title(QWidget* parent, const char* text)
{
    auto* l = ui::make<QLabel>(parent, "Label6", QLatin1String(text));
    QFont big = l->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    l->setFont(big);
    return l;
}

} // namespace

// --- The single appointment -----------------------------------------------------

frmAppointment::frmAppointment(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAppointment"));
    setModal(true);
    setWindowTitle(QStringLiteral("New Appointment"));
    ui::registerForm(this);
    Label6 = title(this, "New Appointment");

    Frame1 = ui::make<QGroupBox>(this, "Frame1", "");
    txtPatientName = ui::make<QLineEdit>(Frame1, "txtPatientName");
    txtProcedure = ui::make<QLineEdit>(Frame1, "txtProcedure");
    txtDoctor = ui::make<QLineEdit>(Frame1, "txtDoctor");
    dtpDate = ui::make<QDateEdit>(Frame1, "dtpDate");
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    txtTime = ui::make<QLineEdit>(Frame1, "txtTime");
    // The mask wants four digits and two letters, which it turns into capitals. "02:05 PM" fits,
    // and cmdNew_Click formats the current time in the same shape.
    txtTime->setInputMask(QStringLiteral("99:99 >AA"));
    txtContact = ui::make<QLineEdit>(Frame1, "txtContact");
    txtNo = ui::make<QLineEdit>(Frame1, "txtNo");
    // The number is shown but can be neither typed nor reached by Tab. cmdSave_Click tells a
    // change from a new booking by whether this box is empty, so only code may fill it.
    txtNo->setReadOnly(true);
    txtNo->setFocusPolicy(Qt::NoFocus);
    auto* form = new QFormLayout(Frame1);
    form->addRow(QStringLiteral("Patient Name"), txtPatientName);
    form->addRow(QStringLiteral("Procedure"), txtProcedure);
    form->addRow(QStringLiteral("Doctor"), txtDoctor);
    form->addRow(QStringLiteral("Date"), dtpDate);
    form->addRow(QStringLiteral("Time"), txtTime);
    form->addRow(QStringLiteral("Contact No."), txtContact);
    form->addRow(QStringLiteral("No."), txtNo);
    Frame1->setEnabled(false);
    for (QLineEdit* box : {txtPatientName, txtProcedure, txtDoctor})
        box->installEventFilter(this);

    cmdNew = ui::make<QPushButton>(this, "cmdNew", "New");
    cmdSave = ui::make<QPushButton>(this, "cmdSave", "Save");
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "Cancel");
    cmdSave->setEnabled(false);
    // A QDialog lets Return press an auto-default button, so without this Return in the date, time
    // or contact box could set off one of these three.
    for (QPushButton* b : {cmdNew, cmdSave, cmdCancel})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdNew, cmdSave, cmdCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);
    resize(460, 330);
    ui::setTabOrder({txtPatientName, txtProcedure, txtDoctor, dtpDate, txtTime, txtContact, cmdNew, cmdSave, cmdCancel});
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});

    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    logAction(QStringLiteral("Open New Appointment;"));
}

// Fills the boxes without going through cmdNew_Click, which would empty the number and replace the
// date and time. The number put in txtNo makes the later save count as a change, after which the
// dialog closes.
void frmAppointment::editAppointment(const Appointment& a)
{
    txtNo->setText(a.number);
    txtPatientName->setText(a.patientName);
    txtProcedure->setText(a.procedure);
    txtDoctor->setText(a.doctor);
    dtpDate->setDate(a.date);
    txtTime->setText(a.time);
    txtContact->setText(a.contact);
    Frame1->setEnabled(true);
    cmdSave->setEnabled(true);
    cmdNew->setEnabled(false); // this opening changes the one appointment
}

// Sees the key presses of the name, procedure and doctor boxes before the boxes do. Return and
// Enter move the focus on and are swallowed, so the dialog does not act on them as well.
bool frmAppointment::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
        // Names, procedures and doctors are kept in capitals.
        if (box && !key->text().isEmpty() && key->text() != key->text().toUpper()) {
            // insert() puts the capital at the cursor or over the selection, and returning true
            // keeps the original key from the box, so typing "a" leaves "A" and not "Aa".
            box->insert(key->text().toUpper());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Starts a booking: the empty number marks it as new, and the date and time begin at the present
// moment. The frame and Save stay disabled until this or editAppointment has run.
void frmAppointment::cmdNew_Click()
{
    txtNo->clear();
    dtpDate->setDate(QDate::currentDate());
    txtTime->setText(QTime::currentTime().toString(QStringLiteral("hh:mm AP")));
    Frame1->setEnabled(true);
    cmdSave->setEnabled(true);
    logAction(QStringLiteral("Click New; "));
    txtPatientName->setFocus();
}

// Goes through the check of the typed text, the refusal, the approval and the database write in
// that order. Each can end the save with the dialog open and the boxes as typed, and the log entry
// is written only after the write has succeeded.
void frmAppointment::cmdSave_Click()
{
    if (!ui::checkTypedText(this))
        return;
    Appointment a;
    a.number = txtNo->text().trimmed();
    a.patientName = txtPatientName->text();
    a.procedure = txtProcedure->text();
    a.doctor = txtDoctor->text();
    a.date = dtpDate->date();
    a.time = txtTime->text();
    a.contact = txtContact->text();
    if (const auto refusal = appointmentRefusal(a)) {
        // The focus goes to the name box when the name is blank, and to the time box for any other
        // refusal.
        ui::MsgBox(*refusal, ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("Message Alert"));
        (a.patientName.trimmed().isEmpty() ? txtPatientName : txtTime)->setFocus();
        return;
    }
    const auto& s = session();
    // The record names the administrator who confirms this save, asked now,
    // where the section confirms saves; else the logged-in user.
    const std::optional<QString> user = ModFunc::ApproverWhereAsked(this, loggedInUser());
    if (!user)
        return;
    try {
        saveAppointment(userDb(), a, *user, s.gSectionRevenueId);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The appointment was not saved."), e);
        return;
    }
    logAction(QStringLiteral("Click Save; "));
    // A filled number means an existing appointment was changed, so the dialog closes. A new
    // booking goes past this block and keeps it open.
    if (!a.number.isEmpty()) {
        ui::MsgBox(QStringLiteral("The appointment has been updated."), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("Message Alert"));
        accept();
        return;
    }
    ui::MsgBox(QStringLiteral("New Record has been added"), ui::Buttons::OK, ui::Icon::Information,
               QStringLiteral("Message Alert"));
    // Ready for the next appointment of the same day and time.
    for (QLineEdit* box : {txtPatientName, txtDoctor, txtProcedure, txtContact})
        box->clear();
    // txtNo is still empty and Save still enabled, so the next Save books another appointment
    // without a click on New.
    txtPatientName->setFocus();
}

void frmAppointment::cmdCancel_Click()
{
    logAction(QStringLiteral("Exit New Appointment; "));
    reject();
}

// accept() and reject() both end here, so this one call covers a saved change, Cancel and the
// window's close button. After Cancel this entry follows the one cmdCancel_Click wrote.
void frmAppointment::done(int result)
{
    logAction(QStringLiteral("Close New Appointment;"));
    QDialog::done(result);
}

// --- The list ---------------------------------------------------------------------

frmEditAppointment::frmEditAppointment(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmEditAppointment"));
    setModal(true);
    setWindowTitle(QStringLiteral(" List"));
    ui::registerForm(this);
    Label6 = title(this, "List of Appointment");

    txtName = ui::make<QLineEdit>(this, "txtName");
    Command1 = ui::make<QPushButton>(this, "Command1", "Search");
    lstAppointment = ui::make<QTreeWidget>(this, "lstAppointment");
    lstAppointment->setRootIsDecorated(false);
    lstAppointment->setSelectionMode(QAbstractItemView::SingleSelection);
    lstAppointment->setAllColumnsShowFocus(true);
    lstAppointment->header()->setSectionsClickable(true);
    cmdPresent = ui::make<QPushButton>(this, "cmdPresent", "Present");
    cmdEdit = ui::make<QPushButton>(this, "cmdEdit", "Edit");
    cmdRevoke = ui::make<QPushButton>(this, "cmdRevoke", "Revoke");
    cmdNew = ui::make<QPushButton>(this, "cmdNew", "&New Appointment");
    cmdSearchMode = ui::make<QPushButton>(this, "cmdSearchMode", "&Find by Name");
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "Cancel");
    cmdPresent->hide();
    for (QPushButton* b : {Command1, cmdPresent, cmdEdit, cmdRevoke, cmdNew, cmdSearchMode, cmdCancel})
        b->setAutoDefault(false);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Patient Name"), this));
    search->addWidget(txtName, 1);
    search->addWidget(Command1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdNew);
    buttons->addWidget(cmdSearchMode);
    buttons->addStretch(1);
    for (QPushButton* b : {cmdPresent, cmdEdit, cmdRevoke, cmdCancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(search);
    layout->addWidget(lstAppointment, 1);
    layout->addLayout(buttons);
    resize(1150, 480);
    ui::setTabOrder({txtName, Command1, lstAppointment, cmdPresent, cmdEdit, cmdRevoke, cmdNew, cmdSearchMode, cmdCancel});
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(txtName, &QLineEdit::returnPressed, this, [this] {
        if (Command1->isEnabled())
            Command1_Click();
    });
    connect(lstAppointment->header(), &QHeaderView::sectionClicked, this, [this](int column) { sortBy(column); });
    connect(cmdPresent, &QPushButton::clicked, this, [this] { cmdPresent_Click(); });
    connect(cmdRevoke, &QPushButton::clicked, this, [this] { cmdRevoke_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdSearchMode, &QPushButton::clicked, this, [this] { cmdSearchMode_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(lstAppointment, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (searchMode_ && cmdEdit->isVisible())
            cmdEdit_Click();
    });
}

// Sets up the buttons and fills the list for the session's mode, so gAppointmentMode must be set
// before the call. A value other than "EDIT" or "SHOW" leaves the list empty, with the switch to
// the search still offered.
void frmEditAppointment::Form_Load()
{
    const QString mode = session().gAppointmentMode;
    searchMode_ = mode == u"EDIT";
    if (searchMode_) {
        Init_Grid();
    } else if (mode == u"SHOW") {
        // The day's book: marked present or revoked, never searched or edited.
        Command1->setEnabled(false);
        txtName->setEnabled(false);
        cmdEdit->hide();
        cmdPresent->show();
        Get_Appointment();
    }
    cmdSearchMode->setVisible(!searchMode_);
    logAction(QStringLiteral("Open List of Appointment Form"));
}

// Replaces the kept records and the rows together, so that each row's index fits list_. Without
// the recorder the eighth column stays, with an empty heading and empty cells.
void frmEditAppointment::fill(const std::vector<Appointment>& list, bool withRecorder)
{
    list_ = list;
    lstAppointment->clear();
    QStringList headers{"PatientNo.", "PatientName", "Procedure", "Doctor", "SchedDate", "SchedTime", "ContactNo."};
    headers << (withRecorder ? QStringLiteral("Register By") : QString());
    lstAppointment->setHeaderLabels(headers);
    const int widths[] = {1000, 2500, 2500, 2500, 1500, 1500, 1500, 2000};
    // Each width is divided by 15 in whole numbers, so 1000 becomes 66 pixels and 2500 becomes
    // 166.
    for (int c = 0; c < 8; ++c)
        lstAppointment->setColumnWidth(c, widths[c] / 15);
    for (size_t i = 0; i < list_.size(); ++i) {
        const Appointment& a = list_[i];
        auto* item = new QTreeWidgetItem(
            {a.number, a.patientName, a.procedure, a.doctor, a.date.toString(QStringLiteral("MM/dd/yyyy")), a.time,
             a.contact, withRecorder ? a.recordedBy : QString()});
        // The item carries its index in list_, because sorting moves the rows but not the records.
        // The item made from list_[3] still leads back to it after being sorted to the top.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        lstAppointment->addTopLevelItem(item);
    }
}

void frmEditAppointment::Init_Grid()
{
    try {
        // The search runs before fill() is entered, so when it throws, the old rows and list_ both
        // stay as they were.
        fill(searchAppointments(userDb(), txtName->text(), session().gSectionRevenueId), true);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The appointments could not be listed."), e);
    }
}

void frmEditAppointment::Get_Appointment()
{
    try {
        fill(sectionAppointments(userDb(), session().gSectionRevenueId), false);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The appointments could not be listed."), e);
    }
}

// Reads the list again with the query that belongs to the current mode.
void frmEditAppointment::refill()
{
    if (searchMode_)
        Init_Grid();
    else
        Get_Appointment();
}

void frmEditAppointment::Command1_Click()
{
    if (!ui::checkTypedText(this))
        return;
    Init_Grid();
}

// descending_ starts as true, so the first click sorts ascending and the second descending,
// whichever columns are clicked.
void frmEditAppointment::sortBy(int column)
{
    // Every click flips the order, also when the column changes.
    descending_ = !descending_;
    sortColumn_ = column;
    lstAppointment->sortItems(column, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

int frmEditAppointment::rows() const
{
    return lstAppointment->topLevelItemCount();
}

// Making the item current also selects it, which currentAppointment() requires.
void frmEditAppointment::chooseRow(int row)
{
    lstAppointment->setCurrentItem(lstAppointment->topLevelItem(row));
}

// Returns a copy, so a caller can go on using it after the list has been filled again. An item can
// be current without being selected, and then nothing counts as chosen.
std::optional<Appointment> frmEditAppointment::currentAppointment() const
{
    const QTreeWidgetItem* item = lstAppointment->currentItem();
    if (!item || !item->isSelected())
        return std::nullopt;
    const int i = item->data(0, Qt::UserRole).toInt();
    if (i < 0 || i >= static_cast<int>(list_.size()))
        return std::nullopt;
    return list_[static_cast<size_t>(i)];
}

// Asks with Cancel as the default answer, then marks the chosen appointment "P" with an empty
// approver. Success closes the list; a failure keeps it open and reads it again, so the clerk sees
// what is stored now.
void frmEditAppointment::cmdPresent_Click()
{
    const auto a = currentAppointment();
    if (!a) {
        ui::MsgBox(QStringLiteral("Invalid selection!"), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("Message Alert"));
        return;
    }
    if (ui::MsgBox(QStringLiteral("Are you sure this Patient is present?"), ui::Buttons::OKCancel, ui::Icon::Critical,
                   QStringLiteral("Message Alert"), ui::Answer::Cancel) != ui::Answer::OK)
        return;
    try {
        markAppointment(userDb(), a->number, QStringLiteral("P"), loggedInUser(), QString());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The appointment was not marked present."), e);
        refill();
        return;
    }
    logAction(QStringLiteral("Click Present; "));
    accept();
}

// Needs a confirmation and, where the section asks, an approver, who is passed on beside the
// logged-in user with the mark "R". Unlike Present, a success leaves the list open.
void frmEditAppointment::cmdRevoke_Click()
{
    const auto a = currentAppointment();
    if (!a) {
        ui::MsgBox(QStringLiteral("Invalid selection!"), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("Message Alert"));
        return;
    }
    if (ui::MsgBox(QStringLiteral("Are you sure you want to revoke appointment?"), ui::Buttons::OKCancel,
                   ui::Icon::Critical, QStringLiteral("Message Alert"), ui::Answer::Cancel) != ui::Answer::OK)
        return;
    const std::optional<QString> approver = ModFunc::ApproverWhereAsked(this);
    if (!approver)
        return;
    try {
        markAppointment(userDb(), a->number, QStringLiteral("R"), loggedInUser(), *approver);
    } catch (const db::ConnectionLostError& e) {
        // The list cannot be read either: one message, the list as it was.
        ui::ui().showError(QStringLiteral("The appointment was not revoked."), e);
        return;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The appointment was not revoked."), e);
        refill();
        return;
    }
    ui::MsgBox(QStringLiteral("Appointment has been revoked."), ui::Buttons::OK, ui::Icon::Information,
               QStringLiteral("Message Alert"));
    // Filled again by the search by name, whatever the mode: in the day's
    // book its name box is empty, so every open appointment of the section.
    Init_Grid();
    logAction(QStringLiteral("Click Revoke; "));
}

// The refill runs however the single appointment was closed, after Cancel too, so the list shows
// whatever was saved.
void frmEditAppointment::cmdEdit_Click()
{
    const auto a = currentAppointment();
    if (!a) {
        ui::MsgBox(QStringLiteral("Invalid selection!"), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("Message Alert"));
        return;
    }
    frmAppointment single(this);
    single.editAppointment(*a);
    ui::ui().showModal(&single);
    refill();
}

// The single appointment opens with its boxes locked, and New in that dialog starts the booking.
// Several can be booked before it closes, and one refill then covers them all.
void frmEditAppointment::cmdNew_Click()
{
    frmAppointment single(this);
    ui::ui().showModal(&single);
    refill();
}

// Turns the day's book into the search; no button here switches back. searchMode_ changes along
// with the buttons because refill() and the double click go by it, and the session is given the
// same mode.
void frmEditAppointment::cmdSearchMode_Click()
{
    searchMode_ = true;
    session().gAppointmentMode = QStringLiteral("EDIT");
    Command1->setEnabled(true);
    txtName->setEnabled(true);
    cmdPresent->hide();
    cmdEdit->show();
    cmdSearchMode->hide();
    Init_Grid();
    txtName->setFocus();
}

void frmEditAppointment::cmdCancel_Click()
{
    logAction(QStringLiteral("Exit List of Appointment Form"));
    reject();
}

void frmEditAppointment::done(int result)
{
    logAction(QStringLiteral("Exit List of Appointment Form"));
    QDialog::done(result);
}

} // namespace talvir
