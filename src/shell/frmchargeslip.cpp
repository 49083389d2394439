/*
 * Asks a clerk for one charge-slip number and stores it. Saving passes through fixed stages: the
 * text must not be blank, the clerk is determined, an approver is obtained where one is asked for,
 * and the database is written. A stage that fails leaves the dialog open, so an accepted dialog
 * means the number is stored and the session holds it.
 */
#include "shell/frmchargeslip.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "shell/chargelaunch.h"
#include "suite/currentuser.h"
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir {

frmChargeSlip::frmChargeSlip(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChargeSlip"));
    setWindowTitle(QStringLiteral("Charge Slip Number"));
    setModal(true);

    lblTitle = ui::makeTitleBand(this, QStringLiteral("lblTitle"), QStringLiteral("New Charge Slip Number"));
    txtNewCSlip = ui::make<QLineEdit>(this, "txtNewCSlip");
    // The limit counts characters as typed, before the save trims them, so blanks around the
    // number use up part of the 20.
    txtNewCSlip->setMaxLength(20);
    cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "&Cancel");
    // With a default button, Enter in the number box saves without a click.
    cmdSave->setDefault(true);

    auto* grid = new QGridLayout;
    ui::addRow(grid, "Charge Slip No.", txtNewCSlip);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(grid);
    layout->addLayout(ui::buttonRow({cmdSave, cmdCancel}));
    setMinimumWidth(360);
    ui::setTabOrder({txtNewCSlip, cmdSave, cmdCancel});
    txtNewCSlip->setFocus();
    ModFunc::ApplyColorScheme(this, {lblTitle}, {lblTitle});

    connect(cmdSave, &QPushButton::clicked, this, &frmChargeSlip::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmChargeSlip::cmdSave_Click()
{
    auto& s = session();
    const QString number = txtNewCSlip->text().trimmed();
    if (number.isEmpty()) {
        ui::MsgBox(QStringLiteral("Cannot save a blank chargelip number."), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("NOTICE"));
        txtNewCSlip->setFocus();
        return;
    }
    // The approval and the write share one try, so an exception from either ends in the same
    // message with the session's number unchanged. The login's employee code is taken first, and
    // the current user's stands in when that is empty.
    try {
        // The number is the clerk's, whoever confirms it: the Charge button
        // looks it up under the clerk at the keyboard.
        const QString clerk = s.gLoginEmployeeCode.isEmpty() && s.gCurrentUser ? s.gCurrentUser->employeecode()
                                                                                : s.gLoginEmployeeCode;
        const std::optional<QString> approver = ModFunc::ApproverWhereAsked(this);
        // No approver value at all stops the save without a message. An empty string is a value
        // and goes on, meaning that nobody was asked.
        if (!approver)
            return;
        if (!saveClerkSlipNumber(userDb(), s.gSectionRevenueId, number, clerk, *approver)) {
            ui::MsgBox(QStringLiteral("Chargeslip number already used."), ui::Buttons::OK, ui::Icon::Critical,
                       QStringLiteral("ERROR"));
            // Selecting the refused number lets the clerk type the next one straight over it.
            txtNewCSlip->selectAll();
            txtNewCSlip->setFocus();
            return;
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The charge slip number could not be saved; try again."), e);
        return;
    }
    // Set after the write has succeeded, and without the letters clerkSlipNumber adds: " 815 " is
    // kept as "815", not as "C815S".
    s.gChargeSlipNum = number;
    ui::MsgBox(QStringLiteral("New chargeslip number is saved."), ui::Buttons::OK, ui::Icon::Information,
               QStringLiteral("SUCCESS"));
    accept();
}

} // namespace talvir
