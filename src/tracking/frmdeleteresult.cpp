/*
 * Removes the result stored for one request of the current section, by way of a small modal
 * dialog. cmdDelete_Click takes the typed number through a chain of steps: the user's right, the
 * form of the number, the lookup, the question to the user, the approval and then the deletion.
 * Each step before the deletion can end the chain with nothing removed. The session supplies the
 * section and the user, while ApproverCode, read just before the deletion, is the approver to
 * record where no new approval is asked.
 */
#include "tracking/frmdeleteresult.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include "tracking/wrongresult.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir {

using namespace tracking;

frmRequestNumEntry::frmRequestNumEntry(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRequestNumEntry"));
    setModal(true);
    setWindowTitle(QStringLiteral("Delete Result"));
    ui::registerForm(this);
    fraRequest = ui::make<QGroupBox>(this, "fraRequest", "Enter Request Number");
    txtRequestNum = ui::make<QLineEdit>(fraRequest, "txtRequestNum");
    txtRequestNum->setMaxLength(20);
    txtRequestNum->installEventFilter(this);
    auto* box = new QHBoxLayout(fraRequest);
    box->addWidget(txtRequestNum);
    cmdDelete = ui::make<QPushButton>(this, "cmdDelete", "Delete");
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "Exit");
    for (QPushButton* b : {cmdDelete, cmdCancel})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdDelete);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraRequest);
    layout->addLayout(buttons);
    resize(420, 140);
    ui::setTabOrder({txtRequestNum, cmdDelete, cmdCancel});
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void frmRequestNumEntry::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {}, {});
    setWindowTitle(QStringLiteral("Delete Result - [ ") + session().gSectionTitle + QStringLiteral(" ]"));
}

// Return or Enter in the number box acts like a click on Delete. The key is swallowed, so that
// QDialog does not handle it as well.
bool frmRequestNumEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtRequestNum && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdDelete_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmRequestNumEntry::cmdDelete_Click()
{
    auto& s = session();
    // The right is checked on each attempt, before the number is even read.
    if (!ModFunc::HoldsRight(kCancelResultRight)) {
        ModFunc::SayNoRight();
        return;
    }
    const QString typed = txtRequestNum->text(); // the log keeps it as typed
    // The check and the lookup use the trimmed number, so " 1234 " is looked up as "1234", while
    // deleteWrongResult gets the text as typed.
    const QString requestNum = typed.trimmed();
    if (const auto refusal = requestNumberRefusal(requestNum)) {
        ui::MsgBox(*refusal, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("RequestNum"));
        txtRequestNum->setFocus();
        txtRequestNum->selectAll();
        return;
    }
    std::optional<WrongResultRequest> found;
    try {
        found = findRequestPatient(userDb(), requestNum, s.gSectionRevenueId);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request could not be looked up."), e);
        return;
    }
    if (!found) {
        ui::MsgBox(QStringLiteral(" No patient Found !"), ui::Buttons::OK, ui::Icon::Question,
                   QStringLiteral("RequestNum"));
        txtRequestNum->selectAll();
        return;
    }
    if (!found->hasResult) {
        ui::MsgBox(QStringLiteral("Request ") + requestNum + QStringLiteral(" of ") + found->patientName +
                       QStringLiteral(" has no result to delete."),
                   ui::Buttons::OK, ui::Icon::Information, QStringLiteral("RequestNum"));
        txtRequestNum->selectAll();
        return;
    }
    const bool yes = ui::MsgBox(deletionQuestion(*found, requestNum), ui::Buttons::YesNo, ui::Icon::Question,
                                QStringLiteral("RequestNum Update"), ui::Answer::No) == ui::Answer::Yes;
    // A No closes the dialog, while the refusals above leave it open for another number.
    if (!yes) {
        reject();
        return;
    }
    // Where the section asks, the deletion itself is confirmed, and that
    // administrator is the one kept with it.
    const std::optional<QString> approver = ModFunc::ApproverWhereAsked(this, ApproverCode);
    // Without an approver nothing has been changed yet, and the dialog stays open with the number
    // in place.
    if (!approver)
        return;
    // The employee code is used when the session has a current user, else the session's own user
    // code. It is passed apart from the approver.
    const QString user = s.gCurrentUser ? s.gCurrentUser->employeecode() : s.gUserCode;
    bool deleted = false;
    try {
        deleted = deleteWrongResult(userDb(), typed, s.gSectionRevenueId, user, *approver);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The result was not deleted."), e);
        return;
    }
    // The result was there at the lookup but may have gone while the question or the approval was
    // open, so the outcome of the deletion itself decides which message appears.
    if (!deleted) {
        ui::MsgBox(QStringLiteral("The request has no result any more; nothing was deleted."), ui::Buttons::OK,
                   ui::Icon::Information, QStringLiteral("RequestNum"));
        return;
    }
    ui::MsgBox(QStringLiteral("Result has been successfully deleted!"), ui::Buttons::OK, ui::Icon::Information,
               QStringLiteral("Update Successful"));
    txtRequestNum->clear();
    accept();
}

} // namespace talvir
