/*
 * Looks a patient up by the typed number, keeps the result in patient_, and prints a ledger or a
 * statement of account from it. Enter in the number box and the find button both lead to
 * cmdFind_Click, which takes one of two lookups by the kind box, fills the name boxes and enables
 * View. cmdView_Click works from patient_ and not from the text boxes, so a number typed after the
 * last find has no effect on the print until it is looked up.
 */
#include "cashier/frmledger.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/patientsearchframe.h"
#include "suite/components.h"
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
#include <QVBoxLayout>

namespace talvir {

frmLedger::frmLedger(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLedger"));
    setWindowTitle(QStringLiteral("Patient`s Ledger"));
    setModal(true);
    ui::registerForm(this);

    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Patient`s Ledger "));
    search_ = makePatientSearchFrame(this, this);
    // These members point at the search frame's own widgets, not at copies, so filling them here
    // fills the frame, and eventFilter can compare the watched object with them.
    cmbPatientCode = search_.cmbPatientCode;
    txtIDNum = search_.txtIDNum;
    txtHospNum = search_.txtHospNum;
    txtLastname = search_.txtLastname;
    txtFirstname = search_.txtFirstname;
    txtMiddlename = search_.txtMiddlename;
    cmdFind = search_.cmdFind;

    chkPayment = ui::make<QCheckBox>(this, "chkPayment", "View &Payments");
    cmdView = ui::make<QPushButton>(this, "cmdView", "&View");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // View stays off until a find has succeeded.
    cmdView->setEnabled(false);
    // A push button in a dialog is auto-default by itself and would answer Enter; here Enter in
    // the number box has to mean find.
    for (QPushButton* b : {cmdView, cmdClose})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(search_.frame);
    layout->addWidget(chkPayment);
    layout->addLayout(ui::buttonRow({cmdView, cmdClose}));
    resize(460, 300);
    ui::setTabOrder({cmbPatientCode, txtIDNum, cmdFind, chkPayment, cmdView, cmdClose});
    cmbPatientCode->setFocus();
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});

    // Letters typed into the admission number are upper case.
    connect(txtIDNum, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText does not emit textEdited, so this handler does not call itself again. It does
        // move the cursor to the end, hence the saved position: an "a" typed into "12" gives "1a2"
        // with the cursor at 2, and the text becomes "1A2" with the cursor still at 2.
        if (text != text.toUpper()) {
            const int at = txtIDNum->cursorPosition();
            txtIDNum->setText(text.toUpper());
            txtIDNum->setCursorPosition(at);
        }
    });
    connect(cmdFind, &QPushButton::clicked, this, &frmLedger::cmdFind_Click);
    connect(cmdView, &QPushButton::clicked, this, &frmLedger::cmdView_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool frmLedger::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == cmbPatientCode) {
            if (patientCodeKey(search_, key))
                return true;
        } else if (watched == txtIDNum && ui::isPlainEnter(key)) {
            // Pending events are handled first, so the lookup reads the box as it stands after
            // them. Returning true below keeps the key from QDialog, which would otherwise handle
            // Enter itself.
            QCoreApplication::processEvents();
            cmdFind_Click();
            QCoreApplication::processEvents();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmLedger::cmdFind_Click()
{
    if (!ui::checkTypedText(this))
        return;
    const QString typed = txtIDNum->text();
    try {
        // Index 0 is the admitted patient, looked up through the session's master search; every
        // other index goes to the out-patient lookup.
        if (cmbPatientCode->currentIndex() != 0) {
            clsFunction& f = gFunctionAlt();
            if (!f.GetPatient(QStringLiteral("O"), typed))
                return;
            txtIDNum->setText(f.IdNum);
            txtHospNum->setText(f.HospNum);
            txtLastname->setText(f.LastName);
            txtFirstname->setText(f.FirstName);
            txtMiddlename->setText(f.MiddleName);
            // The four empty values are town, province, account number and company. The
            // out-patient lookup fills none of them, so printLedger takes them from the
            // statement-of-account row.
            patient_ = {QStringLiteral("O"), txtIDNum->text(), txtHospNum->text(), {}, {}, {}, {}};
            cmdView->setEnabled(true);
            return;
        }
        const auto search = session().gPatientMasterSearch;
        if (!search || !search->ValidateAdmission(typed)) {
            cmdView->setEnabled(false);
            return;
        }
        const auto& a = search->Admission;
        txtIDNum->setText(a.Idnumber);
        txtHospNum->setText(a.HospitalNumber);
        txtLastname->setText(a.Patient.LastName);
        txtFirstname->setText(a.Patient.FirstName);
        txtMiddlename->setText(a.Patient.MiddleName);
        cmdView->setEnabled(true);
        if (cmdView->isVisible())
            cmdView->setFocus();
        cashier::LedgerPatient found{QStringLiteral("I"), a.Idnumber, a.HospitalNumber, {}, {}, {}, {}};
        // The master record is optional: without it the patient is still kept, with the last four
        // values empty. The town and province come from the admission's patient, the account
        // number and company from the master record.
        if (search->ValidatePatient(txtHospNum->text().trimmed())) {
            found.town = a.Patient.Address.Town;
            found.province = a.Patient.Address.Province;
            found.accountNum = search->patientmaster.Account.accountnumber;
            found.company = search->patientmaster.Account.company;
        }
        patient_ = found;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient could not be looked up."), e);
    }
}

void frmLedger::cmdView_Click()
{
    if (patient_.admissionNum.trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Select a name first!"), ui::Buttons::OK, ui::Icon::Warning,
                   windowTitle());
        return;
    }
    // The form's own kind decides the ledger procedure's first value.
    cashier::LedgerPatient patient = patient_;
    // Only the copy changes, so patient_ keeps the kind it was found with. The procedure gets one
    // letter, the first of the text shown in the kind box.
    patient.kind = cmbPatientCode->currentText().left(1);
    ui::ui().setBusy(true);
    try {
        if (chkPayment->isChecked()) {
            cashier::printStatementOfAccount(userDb(), patient);
        } else {
            // The ledger's window stands on its own: the form closes first.
            hide();
            cashier::printLedger(userDb(), patient);
            accept();
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The ledger could not be printed."), e);
    }
    ui::ui().setBusy(false);
}

} // namespace talvir
