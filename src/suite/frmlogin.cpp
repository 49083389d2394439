/*
 * Adds to the credentials dialog a heading, a demo note that starts hidden, and a log-in check run
 * while the dialog is still open. setCheck has to come before the dialog is shown, since without a
 * check okPressed refuses the log-in; only an empty answer from the check closes the dialog as
 * accepted.
 */
#include "suite/frmlogin.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QLabel>
#include <QLineEdit>

namespace talvir::suite {

frmLogin::frmLogin(QWidget* parent)
    : CredentialsDialog(QStringLiteral("frmLogin"), QStringLiteral("TALVIR Log In"), parent)
{
    lblTitle->setText(QStringLiteral("TALVIR Radiology Information System"));
    // Starting from the label's own font keeps the bold set by the base constructor.
    QFont f = lblTitle->font();
    f.setPointSize(f.pointSize() + 2);
    lblTitle->setFont(f);

    lblDemo = ui::make<QLabel>(this, "lblDemo",
                               "Demo database: the demo users and their passwords are listed in the README.");
    lblDemo->setWordWrap(true);
    lblDemo->setStyleSheet(QStringLiteral("color: #8a4b00;"));
    lblDemo->setVisible(false);
    addNote(lblDemo);
    setMinimumWidth(380);
}

void frmLogin::setDemo(bool demo)
{
    lblDemo->setVisible(demo);
    setWindowTitle(demo ? QStringLiteral("TALVIR Log In - Demo database") : QStringLiteral("TALVIR Log In"));
}

void frmLogin::okPressed()
{
    if (!ui::checkTypedText(this))
        return;
    QString message;
    try {
        message = check_ ? check_(userName(), password()) : QStringLiteral("Invalid user name or password.");
    } catch (const std::exception& e) {
        // The database could not be asked (the server away, a restart):
        // what was typed stays, and OK tries again.
        ui::ui().showError(QStringLiteral("The log-in could not be checked."), e);
        return;
    }
    if (message.isEmpty()) {
        accept();
        return;
    }
    ui::MsgBox(message, ui::Buttons::OK, ui::Icon::Warning, windowTitle());
    // Only the password is cleared after a refusal; the user name stays for the next try.
    txtPassword->clear();
    txtPassword->setFocus();
}

} // namespace talvir::suite
