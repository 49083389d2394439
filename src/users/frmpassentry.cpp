/*
 * Holds two modal prompts for the hospital's shared password, both judged by
 * users::checkHospitalPassword. frmPassEntry stays open after a refused password and, on the right
 * one, closes and opens the user-log viewer. frmAccess closes after each Enter and hands a yes or
 * no back through ask(). Their static entry points build the prompt on the stack for a single
 * showing, and both catch Enter in the password box with an event filter.
 */
#include "users/frmpassentry.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/loginthrottle.h"
#include "users/formparts.h"
#include "users/frmuserlogs.h"
#include "users/identity.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir {

frmPassEntry::frmPassEntry(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPassEntry"));
    setWindowTitle(QStringLiteral("Password Entry"));
    setModal(true);

    auto* label = ui::make<QLabel>(this, "lblPassword", QStringLiteral("&Password"));
    txtPassword = ui::make<QLineEdit>(this, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    label->setBuddy(txtPassword);
    cmdOk = users::makeButton(this, "cmdOk", QStringLiteral("Ok"));
    cmdCancel = users::makeButton(this, "cmdCancel", QStringLiteral("Cancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(txtPassword, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    txtPassword->installEventFilter(this);
    connect(cmdOk, &QPushButton::clicked, this, &frmPassEntry::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The prompt lives on the stack, so this relies on showModal returning only once the prompt has
// closed.
void frmPassEntry::display(QWidget* parent)
{
    frmPassEntry prompt(parent);
    prompt.txtPassword->setFocus();
    ui::ui().showModal(&prompt);
}

void frmPassEntry::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    txtPassword->setFocus();
}

void frmPassEntry::cmdOk_Click()
{
    users::HospitalPasswordCheck check;
    try {
        check = users::checkHospitalPassword(txtPassword->text());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The password could not be checked."), e);
        return;
    }
    // Throttled and Refused break out to the shared lines at the end, which empty the box and put
    // the focus back for another try; the other outcomes return before them.
    switch (check.outcome) {
    case users::HospitalPasswordCheck::NoHospitalRow:
        return;
    case users::HospitalPasswordCheck::Accepted: {
        txtPassword->clear();
        // The viewer is given the prompt's own parent, because the prompt is hidden by accept()
        // and destroyed once display() returns. It still exists while the viewer is being opened,
        // as this handler runs inside showModal.
        QWidget* owner = parentWidget();
        accept();
        frmUserLogs::display(owner);
        return;
    }
    case users::HospitalPasswordCheck::Throttled:
        ui::MsgBox(suite::LoginThrottle::waitMessage(check.waitSeconds), ui::Buttons::OK, ui::Icon::Warning,
                   QStringLiteral("Critical Error"));
        break;
    case users::HospitalPasswordCheck::Refused:
        ui::MsgBox(QStringLiteral("Invalid Password!"), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("Critical Error"));
        break;
    }
    txtPassword->clear();
    txtPassword->setFocus();
}

bool frmPassEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPassword && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOk_Click();
            // The key is used up here, so QDialog does not act on the same Enter as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

frmAccess::frmAccess(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAccess"));
    setWindowTitle(QStringLiteral("ENTER PASSWORD :"));
    setModal(true);
    txtPassword = ui::make<QLineEdit>(this, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    (new QVBoxLayout(this))->addWidget(txtPassword);
    setMinimumWidth(280);
    txtPassword->installEventFilter(this);
}

// canAccess_ starts out false, so closing with Esc before any Enter answers no. The answer is read
// while the prompt still exists.
bool frmAccess::ask(QWidget* parent)
{
    frmAccess prompt(parent);
    prompt.txtPassword->setFocus();
    ui::ui().showModal(&prompt);
    return prompt.CanAccess();
}

// Reduces the check to yes or no: a throttled or refused password and a failed check all count as
// no. The prompt closes in each case, so the caller has to ask again for another try.
void frmAccess::txtPassword_Enter()
{
    try {
        const users::HospitalPasswordCheck check = users::checkHospitalPassword(txtPassword->text());
        canAccess_ = check.outcome == users::HospitalPasswordCheck::Accepted;
    } catch (const std::exception& e) {
        canAccess_ = false;
        ui::ui().showError(QStringLiteral("The password could not be checked."), e);
    }
    txtPassword->clear();
    accept();
}

// The answer is withdrawn before the key is looked at, so Enter first sets it to false and
// txtPassword_Enter then works it out afresh from the text in the box.
bool frmAccess::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPassword && event->type() == QEvent::KeyPress) {
        // Any key withdraws an earlier answer.
        canAccess_ = false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtPassword_Enter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
