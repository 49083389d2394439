#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QFrame;

namespace talvir {

class frmMain;

// The lock screen: it covers the main window until someone logs in through
// the current-user component (any user, who then becomes the session's user)
// or the program is ended.
class frmStandBy : public QDialog {
    Q_OBJECT
  public:
    explicit frmStandBy(frmMain* main);

    void cmdOk_Click();
    void cmdExit_Click();
    void cmdChangeUser_Click();
    // What the lock covers when it shows.
    QRect coveredArea() const;

  protected:
    void reject() override {} // Esc does not unlock
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();

    frmMain* main_;
    QFrame* fraDetail;
    QLabel* Label3;
    QLabel* Label1;
    QLabel* lblUser;
    QPushButton* cmdOk;
    QPushButton* cmdExit;
    QPushButton* cmdChangeUser;
};

} // namespace talvir
