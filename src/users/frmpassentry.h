#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace talvir {

// "Password Entry": the hospital's shared password before the user-log
// viewer opens. A right password closes the prompt and opens the viewer.
class frmPassEntry : public QDialog {
    Q_OBJECT
  public:
    explicit frmPassEntry(QWidget* parent = nullptr);

    // Creates the prompt and shows it modally.
    static void display(QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void cmdOk_Click();

    QLineEdit* txtPassword;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
};

// "ENTER PASSWORD :": the hospital's shared password, answered through
// CanAccess after the prompt closes; Enter always closes it.
class frmAccess : public QDialog {
    Q_OBJECT
  public:
    explicit frmAccess(QWidget* parent = nullptr);

    // Shows the prompt modally and answers CanAccess.
    static bool ask(QWidget* parent = nullptr);

    // True only when the last Enter found the typed text to be the password.
    bool CanAccess() const { return canAccess_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void txtPassword_Enter();

    bool canAccess_ = false;
    QLineEdit* txtPassword;
};

} // namespace talvir
