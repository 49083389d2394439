#include "suite/credentialsdialog.h"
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

    lblTitle = new QLabel(title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setBold(true);
    lblTitle->setFont(f);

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

    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    txtUserName->setFocus();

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
    layout_->insertWidget(layout_->count() - 1, note);
}

void CredentialsDialog::okPressed()
{
    accept();
}

} // namespace talvir::suite
