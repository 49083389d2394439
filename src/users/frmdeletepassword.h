#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace talvir {

// "Password Verification": before a result is verified, the verifier gives
// an employee code and password, which the database checks. A caller shows
// the dialog with showDialog() and afterwards reads OKProceed and, when it
// is true, VerifyID (and VerifyName).
class frmDeletePassword : public QDialog {
    Q_OBJECT
  public:
    // The one dialog of the run, created on first use.
    static frmDeletePassword& instance();

    // Loads the dialog afresh (OKProceed false, VerifyID empty, the code box
    // holding the logged-in user's code) and shows it modally.
    void showDialog();

    // Results, kept until the next showing (VerifyName until the next acceptance).
    bool OKProceed = false;
    QString VerifyID;
    QString VerifyName;

    // The check itself: true when the database accepts the employee code and
    // password (each trimmed) for the current section's department; sets
    // VerifyName then. A throttled or refused check is false. Database
    // failures pass to the caller.
    bool GetPassword(const QString& employeeCode, const QString& password);

    // The verifier code last handed to the verification list.
    static QString verificationListVerifier();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    explicit frmDeletePassword(QWidget* parent = nullptr);
    void Form_Load();
    void Form_Activate();
    void cmdEnter_Click();

    QLabel* Shape2;
    QLabel* lblRemarks;
    QLabel* Label2;
    QLineEdit* txtUserID;
    QLineEdit* txtPassword;
    QPushButton* cmdEnter;
};

} // namespace talvir
