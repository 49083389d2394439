#pragma once
#include <QDialog>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace talvir {

// "User Rights": an administrator picks an employee of the current
// section's department, ticks the rights the employee holds and the
// sections the employee belongs to, and saves both. The main window applies
// them at the employee's next log-in (and at once to the administrator's
// own). F12 opens the rights catalogue, F3 in the employee box the
// fingerprint enrolment, F10 the result-format builder, F2 the section setup.
class frmUserRights : public QDialog {
    Q_OBJECT
  public:
    explicit frmUserRights(QWidget* parent = nullptr);

    // Creates the form and shows it modally.
    static void display(QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

  private:
    void Form_Load();
    void LoadRightsCatalogue();
    void LoadSections();
    void cmdSearch_Click();
    void SearchUsers();
    void grdUsers_Pick();
    void LoadUserRights();
    void clearTicks();
    void chkSelectAll_Click(bool checked);
    void cmdSave_Click();
    void cmdClose_Click();
    // Hides this form, shows another modally, and closes this one after it.
    void openInstead(const QString& formName);

    QString pickedCode_;

    QFrame* Shape2;
    QLabel* Label6;
    QGroupBox* fraSearchUser;
    QLineEdit* txtEmployeeID;
    QPushButton* cmdSearch;
    QLineEdit* txtEmployee;
    QGroupBox* fraRights;
    QCheckBox* chkSelectAll;
    QListWidget* lstRights;
    QGroupBox* fraSections;
    QListWidget* lstSection;
    QPushButton* cmdSave;
    QPushButton* cmdClose;
    QLabel* lblHint;
    QGroupBox* fmeUsers;
    QTableWidget* grdUsers;
};

} // namespace talvir
