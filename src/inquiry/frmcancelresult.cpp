/*
 * Runs the dialog that cancels the result of one request. Two paths start from the number box: F12
 * fills the detail boxes, while Delete or Enter runs the checks, the question and the
 * cancellation. They share only the typed number, since the delete path reads the request afresh
 * and takes nothing from the detail boxes. Form_Load is not called by the constructor and has to
 * run for the colours and the section's title to appear. The dialog is accepted only after a
 * result was cancelled.
 */
#include "inquiry/frmcancelresult.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "inquiry/cancelresult.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include "tracking/wrongresult.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir {

using namespace inquiry;

frmCancelResult::frmCancelResult(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCancelResult"));
    setWindowTitle(QStringLiteral("Requestnum Entry"));
    setModal(true);
    txtRequestNum = ui::make<QLineEdit>(this, "txtRequestNum");
    txtRequestNum->setMaxLength(20);
    auto* hint = new QLabel(QStringLiteral("Press F12 to view details of the RequestNum"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    fraDetails = ui::make<QWidget>(this, "fraDetails");
    // Detail boxes can be neither edited nor focused, so looking at them leaves the keyboard in
    // the number box, where F12 and Enter are caught.
    const auto detail = [this](const char* name) {
        auto* box = ui::make<QLineEdit>(fraDetails, name);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    };
    txtRefNum = detail("txtRefNum");
    txtPatientName = detail("txtPatientName");
    txtExam = detail("txtExam");
    txtTransDate = detail("txtTransDate");
    auto* details = new QGridLayout(fraDetails);
    ui::addRow(details, QStringLiteral("Ref.Num. : "), txtRefNum);
    ui::addRow(details, QStringLiteral("Name      :  "), txtPatientName);
    ui::addRow(details, QStringLiteral("Exam      :"), txtExam);
    ui::addRow(details, QStringLiteral("Transdate : "), txtTransDate);
    // The details take no room until LoadRequest shows them and makes the window taller.
    fraDetails->setVisible(false);
    cmdDelete = ui::make<QPushButton>(this, "cmdDelete", "&Delete");
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "E&xit");
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // by itself. Enter in the number box is handled by eventFilter instead.
    for (QPushButton* b : {cmdDelete, cmdCancel})
        b->setAutoDefault(false);
    auto* number = new QGridLayout;
    ui::addRow(number, QStringLiteral("&Request Number"), txtRequestNum);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(number);
    layout->addWidget(hint);
    layout->addWidget(fraDetails);
    layout->addStretch(1);
    layout->addLayout(ui::buttonRow({cmdDelete, cmdCancel}));
    resize(440, 150);
    ui::setTabOrder({txtRequestNum, cmdDelete, cmdCancel});
    txtRequestNum->installEventFilter(this);
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void frmCancelResult::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {}, {});
    setWindowTitle(QStringLiteral("Requestnum Entry - [ ") + session().gSectionTitle + QStringLiteral(" ]"));
}

// The frame is shown and the window resized before the read, so both stay that way when the read
// fails or finds nothing.
void frmCancelResult::LoadRequest()
{
    fraDetails->setVisible(true);
    // The height is given in twips at 15 to the pixel: 3795 / 15 = 253, against the 150 the window
    // starts with.
    resize(width(), 3795 / 15);
    std::optional<CancelRequest> found;
    try {
        found = findCancelRequest(userDb(), txtRequestNum->text(), session().gSectionRevenueId);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request could not be read."), e);
        return;
    }
    // A request the section does not have leaves the boxes as they were.
    if (!found)
        return;
    txtRefNum->setText(found->refNum);
    txtPatientName->setText(found->patientName);
    txtExam->setText(found->exam);
    txtTransDate->setText(found->transDate.isValid() ? found->transDate.toString(QStringLiteral("MM/dd/yyyy hh:mm AP"))
                                                     : QString());
}

// Each check ends the attempt with the dialog still open, so the user can correct the number and
// try again. The order goes from the right, through the form of the number and the state of the
// request, to the user's answer and the approver; only then is anything cancelled.
void frmCancelResult::cmdDelete_Click()
{
    auto& s = session();
    if (!ModFunc::HoldsRight(kCancelResultRight)) {
        ModFunc::SayNoRight();
        return;
    }
    // The text is taken once, so the number that is checked, asked about and cancelled is the same
    // one.
    const QString typed = txtRequestNum->text();
    if (const auto refusal = tracking::requestNumberRefusal(typed)) {
        ui::MsgBox(*refusal, ui::Buttons::OK, ui::Icon::Information, windowTitle());
        txtRequestNum->setFocus();
        return;
    }
    std::optional<CancelRequest> found;
    try {
        found = findCancelRequest(userDb(), typed, s.gSectionRevenueId);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request could not be read. Nothing was cancelled."), e);
        return;
    }
    // Past this point found holds a request, because cancelRefusal refuses an empty one; the
    // question below relies on that when it dereferences it.
    if (const auto refusal = cancelRefusal(found, typed)) {
        ui::MsgBox(*refusal, ui::Buttons::OK, ui::Icon::Information, windowTitle());
        txtRequestNum->setFocus();
        txtRequestNum->selectAll();
        return;
    }
    if (ui::MsgBox(cancelQuestion(*found, typed), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Cancel Result"),
                   ui::Answer::No) != ui::Answer::Yes)
        return;
    // Where the section asks, the cancellation itself is confirmed, and that
    // administrator is the one kept with it and named in the log.
    const std::optional<QString> approver = ModFunc::ApproverWhereAsked(this, ApproverCode);
    // No approver at all means stop.
    if (!approver)
        return;
    // Without a current user object the session's own user code is recorded.
    const QString user = s.gCurrentUser ? s.gCurrentUser->employeecode() : s.gUserCode;
    bool cancelled = false;
    try {
        cancelled = tracking::deleteWrongResult(userDb(), typed, s.gSectionRevenueId, user, *approver, LogUser::Approver);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The result was not cancelled."), e);
        return;
    }
    // The result was there when the request was read, but it can be gone by the time the question
    // and the approval are answered. A false answer reports that case.
    if (!cancelled) {
        ui::MsgBox(QStringLiteral("The request has no result any more; nothing was cancelled."), ui::Buttons::OK,
                   ui::Icon::Information, windowTitle());
        return;
    }
    ui::MsgBox(QStringLiteral("Record Successfully Updated. \nYou can now enter new results."), ui::Buttons::OK,
               ui::Icon::Information, QStringLiteral("Notification"));
    accept();
}

// Returning true consumes the key, so neither the number box nor the dialog handles it again.
// Other keys pass through and are typed as usual.
bool frmCancelResult::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtRequestNum && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F12) {
            LoadRequest();
            return true;
        }
        if (ui::isPlainEnter(key)) {
            cmdDelete_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
