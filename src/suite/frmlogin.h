#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace talvir::suite {

// The log-in dialog of the current-user component.
class frmLogin : public QDialog {
    Q_OBJECT
  public:
    using Check = std::function<QString(const QString& user, const QString& password)>;
    explicit frmLogin(QWidget* parent = nullptr);
    void setDemo(bool demo);
    void setCheck(Check check) { check_ = std::move(check); }

  private:
    void cmdOK_Click();

    Check check_;
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QLabel* lblDemo;
};

} // namespace talvir::suite
