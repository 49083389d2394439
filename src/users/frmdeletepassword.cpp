/*
 * Asks for an employee code and password in a modal dialog, has users::checkVerifierPassword judge
 * them and leaves the answer in public fields for the caller to read once showDialog returns. One
 * dialog object serves the whole run, so Form_Load wipes the last showing's state before each new
 * one. Enter in a box is caught by the event filter, which moves from the code to the password and
 * then into the same handler as the button. An accepted code is also handed to the verification
 * list, both through a shared string and as a property on that form when it is found.
 */
#include "users/frmdeletepassword.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include "suite/loginthrottle.h"
#include "users/formparts.h"
#include "users/identity.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir {

namespace {
// Returns a reference to one static string, so cmdEnter_Click writes the very string
// verificationListVerifier reads. Form_Load does not reset it, so a later showing that is
// cancelled leaves the last accepted code in place.
QString& handedToVerificationList()
{
    static QString code;
    return code;
}
} // namespace

// The QPointer turns null if the dialog is ever deleted, so the next call builds a new one instead
// of returning a dangling reference.
frmDeletePassword& frmDeletePassword::instance()
{
    // Lives for the run, beside the application object.
    static QPointer<frmDeletePassword> form;
    if (!form)
        form = new frmDeletePassword();
    return *form;
}

QString frmDeletePassword::verificationListVerifier()
{
    return handedToVerificationList();
}

frmDeletePassword::frmDeletePassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeletePassword"));
    setWindowTitle(QStringLiteral("Password Verification"));
    setModal(true);
    ui::registerForm(this);

    Shape2 = ui::makeTitleBand(this, QStringLiteral("Shape2"), QStringLiteral("Password Verification"));
    lblRemarks = ui::make<QLabel>(this, "lblRemarks", QString());
    Label2 = ui::make<QLabel>(this, "Label2", QStringLiteral("ID"));
    txtUserID = ui::make<QLineEdit>(this, "txtUserID");
    Label2->setBuddy(txtUserID);
    auto* passwordLabel = ui::make<QLabel>(this, "lblPassword", QStringLiteral("&Password"));
    txtPassword = ui::make<QLineEdit>(this, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    passwordLabel->setBuddy(txtPassword);
    cmdEnter = users::makeButton(this, "cmdEnter", QStringLiteral("&Enter"));

    auto* grid = new QGridLayout;
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(txtUserID, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(txtPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdEnter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addWidget(lblRemarks);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    setTabOrder(txtUserID, txtPassword);
    setTabOrder(txtPassword, cmdEnter);
    // Key presses go to the box that has the focus, not to the dialog, so the filter has to sit on
    // both boxes.
    txtUserID->installEventFilter(this);
    txtPassword->installEventFilter(this);
    connect(cmdEnter, &QPushButton::clicked, this, &frmDeletePassword::cmdEnter_Click);
}

void frmDeletePassword::showDialog()
{
    Form_Load();
    ui::ui().showModal(this);
}

void frmDeletePassword::Form_Load()
{
    // The object is reused, so its result code would otherwise still be the one from the last
    // showing. setResult only stores the value and closes nothing.
    setResult(QDialog::Rejected);
    ModFunc::ApplyColorScheme(this, {Shape2}, {});
    OKProceed = false;
    VerifyID.clear();
    lblRemarks->setText(QStringLiteral("Please input your Employee Code and Password."));
    const auto& user = session().gCurrentUser;
    // With nobody logged in the box is left empty, and Form_Activate then puts the focus there
    // instead of on the password.
    txtUserID->setText(user ? user->employeecode() : QString());
    txtPassword->clear();
    Form_Activate();
}

void frmDeletePassword::Form_Activate()
{
    if (txtUserID->text().trimmed().isEmpty())
        txtUserID->setFocus();
    else
        txtPassword->setFocus();
}

void frmDeletePassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Makes the check without the dialog: OKProceed, VerifyID and the verification list stay as they
// were, so the caller must go by the return value.
bool frmDeletePassword::GetPassword(const QString& employeeCode, const QString& password)
{
    const users::VerifierCheck check = users::checkVerifierPassword(employeeCode, password);
    if (check.outcome != users::VerifierCheck::Accepted)
        return false;
    VerifyName = check.verifyName;
    return true;
}

void frmDeletePassword::cmdEnter_Click()
{
    if (!ui::checkTypedText(this))
        return;
    users::VerifierCheck check;
    try {
        check = users::checkVerifierPassword(txtUserID->text(), txtPassword->text());
    } catch (const std::exception& e) {
        // A failed check leaves the dialog open with OKProceed still false and the typed password
        // kept, so Enter can simply be pressed again.
        ui::ui().showError(QStringLiteral("The password could not be checked. Please try again."), e);
        txtPassword->setFocus();
        return;
    }
    // Must come before the general test below, which a throttled check would also meet and so get
    // the wrong message.
    if (check.outcome == users::VerifierCheck::Throttled) {
        ui::MsgBox(suite::LoginThrottle::waitMessage(check.waitSeconds), ui::Buttons::OK, ui::Icon::Warning);
        txtPassword->setFocus();
        return;
    }
    if (check.outcome != users::VerifierCheck::Accepted) {
        ui::MsgBox(QStringLiteral("User Name or Password may not be valid!"), ui::Buttons::OK, ui::Icon::Information);
        txtPassword->setFocus();
        return;
    }
    VerifyName = check.verifyName;
    OKProceed = true;
    // The trimmed code is what callers see: " 0123 " in the box gives "0123". All the results are
    // set before accept(), since closing the dialog lets the caller go on to read them.
    VerifyID = txtUserID->text().trimmed();
    // The verification list filters by the accepted verifier.
    handedToVerificationList() = VerifyID;
    if (QWidget* list = ui::findForm(QStringLiteral("frmVerificationList")))
        list->setProperty("VerificationID", VerifyID);
    // The dialog is only hidden by accept(), so the password would otherwise stay in its box.
    txtPassword->clear();
    accept();
}

bool frmDeletePassword::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == txtUserID)
                txtPassword->setFocus();
            else if (watched == txtPassword)
                cmdEnter_Click();
            // Consuming the key keeps it from travelling on to QDialog, which has its own handling
            // of Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
