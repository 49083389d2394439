#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace talvir {

// The walk-in master file: find a registered walk-in by last name or
// hospital number and correct the name, birth date, age, sex, civil status
// and address. Save stays disabled until a patient is loaded, and a save
// clears the edit tab and disables it again, so that nothing is ever written
// without a hospital number.
class frmWalkInUpdate : public QDialog {
    Q_OBJECT
  public:
    explicit frmWalkInUpdate(QWidget* parent = nullptr);

    void Search();
    void cmdEdit_Click();
    bool LoadWalkInPatient(const QString& hospNum);
    void cmdSave_Click();
    void cmdClose_Click();
    void LookUpAddress(const QString& criteria);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ClearEditEntry();
    void checkAge();

    QTabWidget* ssWalkIn;
    QComboBox *cmbSearchBy, *cmbSex, *cmbCivil;
    QLineEdit *txtSearch, *txtHospNum, *txtLastname, *txtFirstname, *txtMiddlename, *txtAge, *txtAddress1, *txtAddress2,
        *txtAddress3, *txtZipCode;
    QTableWidget* grdTable;
    QCheckBox* chkBirthDate;
    QDateEdit* dtpBirthDate;
    QPushButton *cmdEdit, *cmdZipCode, *cmdSave, *cmdClose;
};

} // namespace talvir
