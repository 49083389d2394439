#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace talvir::suite {

// The password dialog's window: a log-in name and a password. It only
// collects them; the component checks them after the dialog closes.
class frmAdminPassword : public QDialog {
    Q_OBJECT
  public:
    explicit frmAdminPassword(const QString& title, QWidget* parent = nullptr);
    QString userName() const;
    QString password() const;

  private:
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

} // namespace talvir::suite
