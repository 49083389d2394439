/*
 * Shows one discharge notice and lets the clerk clear the patient with a remark. The caller sets
 * the admission number and then calls Form_Load(), which fills the boxes and decides through
 * cleared_ and the button states what is still allowed. Saving checks for pending requests, asks
 * for the administrator's password where the session calls for it, and hands over to
 * clearForDischarge, whose outcome decides whether the form closes. Opening, saving and leaving
 * are each noted in the user log.
 */
#include "ward/frmclearpatient.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include "ward/discharge.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir::ward {

namespace {

// Files the phrase under the session's user code; the callers end each phrase with "; ".
void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

QString dateText(const QDateTime& t)
{
    return t.isValid() ? text::formatDate(t, QStringLiteral("General Date")) : QString();
}

// Makes a box that only displays. Read-only, unlike disabled, still lets the clerk select and copy
// the text.
QLineEdit* box(QWidget* parent, const char* name)
{
    auto* e = ui::make<QLineEdit>(parent, name);
    e->setReadOnly(true);
    return e;
}

} // namespace

// Builds the form empty. Until Form_Load() has run, the admission box is blank and Save returns
// without doing anything.
frmClearPatient::frmClearPatient(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmClearPatient"));
    setWindowTitle(QStringLiteral("Clear Patient"));
    setModal(true);

    auto* title = ui::makeTitleBand(this, QStringLiteral("lblTitle"), QStringLiteral("Clear Patient for Discharge"));

    auto* name = new QGroupBox(QStringLiteral("Patient's Name"), this);
    auto* nameGrid = new QGridLayout(name);
    txtSname = box(name, "txtSname");
    txtFname = box(name, "txtFname");
    txtMname = box(name, "txtMname");
    ui::addRow(nameGrid, QStringLiteral("Last Name "), txtSname);
    ui::addRow(nameGrid, QStringLiteral("First Name  "), txtFname);
    ui::addRow(nameGrid, QStringLiteral("Middle Name "), txtMname);

    auto* hospital = new QGroupBox(QStringLiteral("Hospital Information"), this);
    auto* hospitalGrid = new QGridLayout(hospital);
    txtHospNo = box(hospital, "txtHospNo");
    txtAdmNo = box(hospital, "txtAdmNo");
    txtAdmDate = box(hospital, "txtAdmDate");
    txtRoomNo = box(hospital, "txtRoomNo");
    txtDoctor = box(hospital, "txtDoctor");
    ui::addRow(hospitalGrid, QStringLiteral("Hospital No."), txtHospNo);
    ui::addRow(hospitalGrid, QStringLiteral("Admission No."), txtAdmNo);
    ui::addRow(hospitalGrid, QStringLiteral("Admission Date"), txtAdmDate);
    ui::addRow(hospitalGrid, QStringLiteral("Room No."), txtRoomNo);
    ui::addRow(hospitalGrid, QStringLiteral("Attending Doctor"), txtDoctor);

    auto* notice = new QGroupBox(QStringLiteral("Notice Information"), this);
    auto* noticeGrid = new QGridLayout(notice);
    txtNoticeDate = box(notice, "txtNoticeDate");
    txtOrderDate = box(notice, "txtOrderDate");
    txtDischargeNurse = box(notice, "txtDischargeNurse");
    txtRemarks = box(notice, "txtRemarks");
    ui::addRow(noticeGrid, QStringLiteral("Notice Date/Time "), txtNoticeDate);
    ui::addRow(noticeGrid, QStringLiteral("Order Date/Time "), txtOrderDate);
    ui::addRow(noticeGrid, QStringLiteral("Discharge Nurse"), txtDischargeNurse);
    ui::addRow(noticeGrid, QStringLiteral("Remarks"), txtRemarks);

    auto* clearing = new QGroupBox(QStringLiteral("Clearing Information"), this);
    auto* clearingGrid = new QGridLayout(clearing);
    txtClearDate = box(clearing, "txtClearDate");
    txtClearedBy = box(clearing, "txtClearedBy");
    // The one box the clerk can type in; Form_Load() locks it when the patient is already cleared.
    txtClearRemarks = ui::make<QLineEdit>(clearing, "txtClearRemarks");
    txtClearRemarks->setMaxLength(250);
    ModFunc::InstallKeyFilter(txtClearRemarks, ModFunc::UpperKeyAscii);
    ui::addRow(clearingGrid, QStringLiteral("Cleared Date:"), txtClearDate);
    ui::addRow(clearingGrid, QStringLiteral("Cleared by:"), txtClearedBy);
    ui::addRow(clearingGrid, QStringLiteral("&Remarks"), txtClearRemarks);

    cmdView = ui::make<QPushButton>(this, "cmdView", "&View Charges");
    cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");
    cmdIgnore = ui::make<QPushButton>(this, "cmdIgnore", "&Ignore");
    // With no default button, Enter in the remark cannot save or close the form by accident.
    for (QPushButton* b : {cmdView, cmdSave, cmdIgnore})
        b->setAutoDefault(false);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(name);
    left->addWidget(hospital);
    auto* right = new QVBoxLayout;
    right->addWidget(notice);
    right->addWidget(clearing);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(columns);
    layout->addLayout(ui::buttonRow({cmdView, cmdSave, cmdIgnore}));
    resize(860, 420);
    ui::setTabOrder({txtClearRemarks, cmdSave, cmdView, cmdIgnore});
    ModFunc::ApplyColorScheme(this, {title}, {title});

    connect(cmdView, &QPushButton::clicked, this, &frmClearPatient::cmdView_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmClearPatient::cmdSave_Click);
    connect(cmdIgnore, &QPushButton::clicked, this, &frmClearPatient::cmdIgnore_Click);
}

void frmClearPatient::Form_Load()
{
    const auto& s = session();
    std::optional<NoticePatient> p;
    // A failed read leaves p empty, so after the error the form goes on exactly as if there were
    // no notice, with Save and View off.
    try {
        p = loadNoticePatient(userDb(), idNum_, s.gSectionRevenueId);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The discharge notice could not be read."), e);
    }
    if (p) {
        txtSname->setText(p->lastName);
        txtFname->setText(p->firstName);
        txtMname->setText(p->middleName);
        txtHospNo->setText(p->hospNum);
        txtAdmNo->setText(p->idNum);
        txtAdmDate->setText(dateText(p->admDate));
        txtRoomNo->setText(p->roomId);
        txtDoctor->setText(p->doctor);
        txtNoticeDate->setText(dateText(p->noticeDate));
        txtOrderDate->setText(dateText(p->orderedDate));
        txtDischargeNurse->setText(p->dischargeNurse);
        txtRemarks->setText(p->remarks);
        // Kept beyond this method: cmdSave_Click() tests it again, and the focus below depends on
        // it.
        cleared_ = p->cleared();
        if (cleared_) {
            txtClearDate->setText(dateText(p->clearDate));
            txtClearedBy->setText(p->clearedBy);
            txtClearRemarks->setText(p->clearRemarks);
            // An existing clearance is final here: its remark is locked, Save is off, and the
            // remaining button only closes.
            txtClearRemarks->setReadOnly(true);
            cmdSave->setEnabled(false);
            cmdIgnore->setText(QStringLiteral("&Close"));
        } else {
            // Not cleared yet, so the two boxes preview who would clear. Nothing is stored from
            // them; clearForDischarge works out the user itself.
            txtClearDate->setText(QStringLiteral("For clearing"));
            const auto& user = s.gCurrentUser;
            // Code 1020 gives "(1020) " followed by the name; with no current user the box shows
            // just "() ".
            txtClearedBy->setText(QStringLiteral("(") + (user ? user->employeecode() : QString()) +
                                  QStringLiteral(") ") + (user ? user->employeename() : QString()));
        }
    } else {
        // Nothing to clear without the notice.
        cmdSave->setEnabled(false);
        // The ledger is looked up by the hospital and admission numbers, which only the notice
        // supplies.
        cmdView->setEnabled(false);
    }
    logPhrase(QStringLiteral("Open Clear Patient Form; "));
    // The cursor goes where work can start: the remark while it can be typed, otherwise the
    // closing button.
    if (cleared_)
        cmdIgnore->setFocus();
    else
        txtClearRemarks->setFocus();
}

void frmClearPatient::cmdSave_Click()
{
    // Taken from the loaded notice rather than from idNum_, so a form without a notice has nothing
    // to save.
    const QString admission = txtAdmNo->text();
    if (cleared_ || admission.trimmed().isEmpty() || !ui::checkTypedText(this))
        return;
    try {
        // Said before the administrator is asked; the clearance asks again
        // as it writes.
        for (const QString& code : clearanceCodes(session().gSectionRevenueId))
            if (hasPendingForDischarge(userDb(), admission, code)) {
                // One code with pending requests is enough to stop, even if it belongs to another
                // section than the clerk's.
                ui::MsgBox(pendingClearanceMessage(), ui::Buttons::OK, ui::Icon::Information);
                return;
            }
        // Asked only when gLoginID is set. A refused password returns without a message and leaves
        // the form open, with nothing written.
        if (session().gLoginID && !ModFunc::AskAdministratorPassword(this))
            return;
        const ClearanceOutcome outcome = clearForDischarge(userDb(), admission, txtClearRemarks->text());
        // Things may have changed while the password box was open, so the outcome can still be a
        // refusal: cleared meanwhile by someone else, or a new pending request. The form stays
        // open in both cases.
        if (!outcome.cleared) {
            ui::MsgBox(outcome.alreadyCleared ? QStringLiteral("The patient has already been cleared for discharge.")
                                              : pendingClearanceMessage(),
                       ui::Buttons::OK, ui::Icon::Information);
            return;
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The clearance was not saved; nothing of it was written."), e);
        return;
    }
    // Reached only once the clearance is committed, so the log never names a clearance that was
    // refused.
    logPhrase(QStringLiteral("Click Save discharge clearance of ") + txtHospNo->text().trimmed() +
              QStringLiteral("; "));
    ui::MsgBox(QStringLiteral("Patient has been cleared for discharge."), ui::Buttons::OK, ui::Icon::Information);
    accept();
}

void frmClearPatient::cmdView_Click()
{
    try {
        // The result can be ignored: when the report does not open, the report runner has already
        // told the clerk why.
        viewPatientLedger(userDb(), txtHospNo->text(), txtAdmNo->text());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient's ledger could not be shown."), e);
    }
}

void frmClearPatient::cmdIgnore_Click()
{
    logPhrase(QStringLiteral("Exit Clear Patient Form; "));
    reject();
}

// QDialog brings accept() and reject() through here, and Escape by way of reject(), so leaving
// without a button is logged too.
void frmClearPatient::done(int result)
{
    logPhrase(QStringLiteral("Exit Clear Patient Form; "));
    QDialog::done(result);
}

} // namespace talvir::ward
