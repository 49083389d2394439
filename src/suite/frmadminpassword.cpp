/*
 * Builds a modal window that asks for a user name and a password under a bold title, and hands
 * both back as typed. OK and Cancel only set the dialog's result; nothing is checked here, not
 * even for empty boxes, so the caller looks at the result first and then reads userName and
 * password.
 */
#include "suite/frmadminpassword.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir::suite {

frmAdminPassword::frmAdminPassword(const QString& title, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAdminPassword"));
    setWindowTitle(title);
    setModal(true);

    auto* caption = new QLabel(title, this);
    caption->setObjectName(QStringLiteral("lblTitle"));
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);

    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    // Created without a parent: addLayout below hands the form to the dialog's layout, which then
    // owns it.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&User name:"), txtUserName);
    form->addRow(QStringLiteral("&Password:"), txtPassword);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(340);

    // Each call places its second widget right after its first, so the three calls must follow the
    // chain from the name to Cancel.
    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    txtUserName->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmAdminPassword::userName() const
{
    return txtUserName->text();
}

QString frmAdminPassword::password() const
{
    return txtPassword->text();
}

} // namespace talvir::suite
