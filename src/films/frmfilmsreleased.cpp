/*
 * Shows when a request's films were released, by whom, to whom and in what form, and stores the
 * edited record. display builds a form for one call, hands it the request number and runs
 * showDialog, which opens the window only if Form_Load could read the data. Form_Load fills the
 * widgets and sets found_; cmdSave_Click checks that flag before it packs the widgets into a
 * FilmRelease and writes it. The request number has to be set before showDialog, because the read
 * and the write both use it, together with the session's section number.
 */
#include "films/frmfilmsreleased.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "films/filmforms.h"
#include "films/filmroom.h"
#include "lookups/storedprocs.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace talvir {

// The texts given to the value labels are placeholders. Apart from the one in lblRadTech they stay
// on screen when Form_Load finds no row for the request.
frmFilmsReleased::frmFilmsReleased(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFilmsReleased"));
    setWindowTitle(QStringLiteral("Films Released"));
    setModal(true);
    ui::registerForm(this);

    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Films Released"));
    lblLastName = films::makeValue(this, "lblLastName", QStringLiteral("LAST NAME"));
    lblFirstName = films::makeValue(this, "lblFirstName", QStringLiteral("FIRST NAME"));
    lblMiddleName = films::makeValue(this, "lblMiddleName", QStringLiteral("MIDDLE NAME"));
    lblHospital = films::makeValue(this, "lblHospital", QStringLiteral("99999"));
    lblRequest = films::makeValue(this, "lblRequest", QStringLiteral("99999"));
    lblAdmission = films::makeValue(this, "lblAdmission", QStringLiteral("99999"));
    txtRadCode = ui::make<QLineEdit>(this, "txtRadCode");
    lblRadTech = films::makeValue(this, "lblRadTech", QStringLiteral("Rad. Tech"));
    lblRadTech->setMinimumWidth(180);
    lblChargeSlip = films::makeValue(this, "lblChargeSlip", QStringLiteral("99999"));
    dtFilmsDate = ui::make<QDateEdit>(this, "dtFilmsDate");
    dtFilmsDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    dtFilmsDate->setCalendarPopup(true);
    dtFilmsTime = ui::make<QTimeEdit>(this, "dtFilmsTime");
    dtFilmsTime->setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    txtReceivedBy = ui::make<QLineEdit>(this, "txtReceivedBy");
    chkResultOnly = ui::make<QCheckBox>(this, "chkResultOnly", "Result Only");
    chkFilmOnly = ui::make<QCheckBox>(this, "chkFilmOnly", "Film Only");
    chkFilmResult = ui::make<QCheckBox>(this, "chkFilmResult", "Film and Result");
    cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    cmdSave->setAutoDefault(false);
    cmdClose->setAutoDefault(false);

    auto* releasedBy = new QGroupBox(QStringLiteral("Released by"), this);
    auto* releasedByLayout = new QGridLayout(releasedBy);
    ui::addRow(releasedByLayout, QStringLiteral("Code"), txtRadCode);
    releasedByLayout->addWidget(lblRadTech, 1, 0, 1, 2);
    ui::addRow(releasedByLayout, QStringLiteral("Reference #"), lblChargeSlip);

    auto* when = new QGroupBox(QStringLiteral("Films Released"), this);
    auto* whenLayout = new QHBoxLayout(when);
    whenLayout->addWidget(dtFilmsDate);
    whenLayout->addWidget(dtFilmsTime);

    auto* received = new QGroupBox(QStringLiteral("Received by"), this);
    (new QVBoxLayout(received))->addWidget(txtReceivedBy);
    // The edit has no label of its own, so the group's title becomes its name for assistive tools.
    txtReceivedBy->setAccessibleName(received->title());

    auto* kind = new QGroupBox(QStringLiteral("Procedure Type"), this);
    auto* kindLayout = new QVBoxLayout(kind);
    kindLayout->addWidget(chkResultOnly);
    kindLayout->addWidget(chkFilmOnly);
    kindLayout->addWidget(chkFilmResult);

    auto* left = new QVBoxLayout;
    left->addWidget(releasedBy);
    left->addWidget(when);
    auto* right = new QVBoxLayout;
    right->addWidget(received);
    right->addWidget(kind);
    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addLayout(right);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(films::makePatientInfo(this, lblLastName, lblFirstName, lblMiddleName));
    layout->addWidget(films::makeHeadedGroup(
        this, QStringLiteral("File Info"),
        {QStringLiteral("Hospital #"), QStringLiteral("Request #"), QStringLiteral("Admission #")},
        {lblHospital, lblRequest, lblAdmission}));
    layout->addLayout(body);
    layout->addLayout(ui::buttonRow({cmdSave, cmdClose}));
    // Ties the window to the layout's size hint: it follows its contents, and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::setTabOrder({txtRadCode, dtFilmsDate, dtFilmsTime, txtReceivedBy, chkResultOnly, chkFilmOnly, chkFilmResult,
                     cmdSave, cmdClose});

    // Uses the object name set at the top of the constructor, so that name has to be in place
    // before this call.
    films::openRadTechPickerOnEnter(txtRadCode, objectName());
    connect(cmdSave, &QPushButton::clicked, this, &frmFilmsReleased::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmFilmsReleased::cmdClose_Click);
}

// The form lives on the stack and is gone when the modal call returns, so no widget state carries
// over to the next request. The result of showDialog is dropped: the caller is not told whether
// the user saved, cancelled or saw a read error.
void frmFilmsReleased::display(const QString& requestNum, QWidget* owner)
{
    frmFilmsReleased form(owner);
    form.setRequestNum(requestNum);
    form.showDialog();
}

int frmFilmsReleased::showDialog()
{
    if (!Form_Load())
        return Rejected;
    return ui::ui().showModal(this);
}

// Answers false when a read throws. A request without a row still answers true: the form opens
// with the user's code and the present time, and it is cmdSave_Click that turns the request down.
bool frmFilmsReleased::Form_Load()
{
    auto& s = session();
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});
    films::logPhrase(QStringLiteral("Open Film Released Form; "));
    std::optional<films::FilmRoomRow> row;
    QDateTime now;
    // Both reads finish before any value is put in a widget, so a failure leaves no half-filled
    // form. showDialog then skips the modal call, and done does not run.
    try {
        row = films::loadFilmRoomRow(userDb(), s.gSectionNumber, requestNum_);
        now = StoredProcs::GetServerDate();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The release of the request's films could not be read."), e);
        return false;
    }
    // Without a current user object the session's own code is used and the name stays empty.
    const QString userCode = s.gCurrentUser ? s.gCurrentUser->employeecode() : s.gUserCode;
    const QString userName = s.gCurrentUser ? s.gCurrentUser->employeename() : QString();
    // Defaults come first: the present time and the current user. Stored values replace them one
    // by one below, so a request not yet released opens with the defaults, while an earlier
    // release shows what was recorded for it.
    QDateTime at = now;
    txtRadCode->setText(userCode);
    lblRadTech->setText(userName);
    found_ = row.has_value();
    if (row) {
        const films::FilmRequest& r = row->request;
        lblHospital->setText(r.hospNum);
        lblRequest->setText(r.requestNum);
        lblAdmission->setText(r.idNum);
        films::showPatientNames(r, lblLastName, lblFirstName, lblMiddleName);
        lblChargeSlip->setText(r.refNum);
        if (row->filmsReleased.isValid())
            at = row->filmsReleased;
        if (!row->filmsUserCode.isEmpty())
            txtRadCode->setText(row->filmsUserCode);
        if (!row->filmsUser.isEmpty())
            lblRadTech->setText(row->filmsUser);
        txtReceivedBy->setText(row->receivedBy);
        chkFilmOnly->setChecked(row->filmOnly);
        chkResultOnly->setChecked(row->resultOnly);
        chkFilmResult->setChecked(row->filmResult);
    }
    dtFilmsDate->setDateTime(at);
    dtFilmsTime->setTime(at.time());
    // A release that already has a receiver keeps its date and time.
    const bool received = !txtReceivedBy->text().isEmpty();
    // Disabling stops only the editing. cmdSave_Click still reads both widgets, so a second save
    // writes the shown date and time back, while the receiver and the check boxes remain open to
    // change.
    dtFilmsDate->setEnabled(!received);
    dtFilmsTime->setEnabled(!received);
    return true;
}

void frmFilmsReleased::cmdSave_Click()
{
    if (!ui::checkTypedText(this))
        return;
    auto& s = session();
    // found_ dates from Form_Load. If there was no row then, nothing is written and the dialog
    // stays open.
    if (!found_) {
        films::sayRequestNotFound(requestNum_);
        return;
    }
    films::FilmRelease release;
    // Joins the two editors into one moment: a date with 02:30:00 PM becomes that day at 14:30:00.
    release.at = QDateTime(dtFilmsDate->date(), dtFilmsTime->time());
    release.releasedBy = txtRadCode->text();
    release.receivedBy = txtReceivedBy->text();
    // The three boxes do not exclude each other, so none or several may be ticked; they are passed
    // on just as they stand.
    release.filmOnly = chkFilmOnly->isChecked();
    release.resultOnly = chkResultOnly->isChecked();
    release.filmResult = chkFilmResult->isChecked();
    try {
        // When gLoginID is set, the write waits for the administrator password. A refusal leaves
        // the dialog open with the entries as typed.
        if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
            return;
        films::saveFilmRelease(userDb(), s.gSectionNumber, requestNum_, release);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The release of the films could not be saved."), e);
        return;
    }
    // Reached only after the write went through. accept then runs done, which adds the exit
    // phrase, so a save logs two phrases.
    films::logPhrase(QStringLiteral("Click Save and Exit Film Released Form; "));
    accept();
}

// reject ends in done as well, so this button logs the exit phrase twice, while Esc starts at
// reject and logs it once.
void frmFilmsReleased::cmdClose_Click()
{
    films::logPhrase(QStringLiteral("Exit Film Released Form; "));
    reject();
}

// accept and reject both end here. The base call has to stay, since it is what hides the window
// and sets the result.
void frmFilmsReleased::done(int result)
{
    films::logPhrase(QStringLiteral("Exit Film Released Form; "));
    QDialog::done(result);
}

} // namespace talvir
