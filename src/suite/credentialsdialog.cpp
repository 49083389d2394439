/*
 * Builds a modal window with a bold title, a name box, a password box and OK and Cancel, which
 * other dialogs derive from. The constructor lays everything out and routes OK to okPressed, which
 * a subclass may override, while Cancel goes straight to reject. The typed values stay in the
 * boxes, so userName and password can still be read after the dialog has closed, as long as the
 * object lives.
 */
#include "suite/credentialsdialog.h"
#include "platform/ui/forms.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir::suite {

CredentialsDialog::CredentialsDialog(const QString& objectName, const QString& title, QWidget* parent) : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
    // Asked over the lock screen, it shows above it.
    ui::keepAboveWithOwner(this);

    lblTitle = ui::make<QLabel>(this, "lblTitle", title);
    QFont f = lblTitle->font();
    f.setBold(true);
    lblTitle->setFont(f);

    txtUserName = ui::make<QLineEdit>(this, "txtUserName");
    txtPassword = ui::make<QLineEdit>(this, "txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);

    cmdOK = ui::make<QPushButton>(this, "cmdOK", "&OK");
    cmdOK->setDefault(true);
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "&Cancel");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&User name:"), txtUserName);
    form->addRow(QStringLiteral("&Password:"), txtPassword);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);

    layout_ = new QVBoxLayout(this);
    layout_->addWidget(lblTitle);
    layout_->addLayout(form);
    layout_->addWidget(buttons);
    setMinimumWidth(360);

    ui::setTabOrder({txtUserName, txtPassword, cmdOK, cmdCancel});
    txtUserName->setFocus();

    // The lambda calls the virtual okPressed; connecting to accept instead would bypass an
    // override's check.
    connect(cmdOK, &QPushButton::clicked, this, [this] { okPressed(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString CredentialsDialog::userName() const
{
    return txtUserName->text();
}

QString CredentialsDialog::password() const
{
    return txtPassword->text();
}

void CredentialsDialog::addNote(QWidget* note)
{
    // The buttons are the layout's last item: with title, form and buttons the count is 3, so the
    // note goes in at index 2, and a second note lands below the first.
    layout_->insertWidget(layout_->count() - 1, note);
}

void CredentialsDialog::okPressed()
{
    if (!ui::checkTypedText(this))
        return;
    accept();
}

} // namespace talvir::suite
