#include "suite/frmlogin.h"
#include "platform/ui/ui.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvir::suite {

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("TALVIR Log In"));
    setModal(true);

    auto* title = new QLabel(QStringLiteral("TALVIR Radiology Information System"), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    title->setFont(f);

    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);

    lblDemo =
        new QLabel(QStringLiteral("Demo database: the demo users and their passwords are listed in the README."), this);
    lblDemo->setObjectName(QStringLiteral("lblDemo"));
    lblDemo->setWordWrap(true);
    lblDemo->setStyleSheet(QStringLiteral("color: #8a4b00;"));
    lblDemo->setVisible(false);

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

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addWidget(lblDemo);
    layout->addWidget(buttons);
    setMinimumWidth(380);

    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    txtUserName->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmLogin::setDemo(bool demo)
{
    lblDemo->setVisible(demo);
    setWindowTitle(demo ? QStringLiteral("TALVIR Log In - Demo database") : QStringLiteral("TALVIR Log In"));
}

void frmLogin::cmdOK_Click()
{
    const QString message =
        check_ ? check_(txtUserName->text(), txtPassword->text()) : QStringLiteral("Invalid user name or password.");
    if (message.isEmpty()) {
        accept();
        return;
    }
    ui::MsgBox(message, ui::Buttons::OK, ui::Icon::Warning, windowTitle());
    txtPassword->clear();
    txtPassword->setFocus();
}

} // namespace talvir::suite
