#pragma once
#include "cashier/ledger.h"
#include "requests/patientsearchframe.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace talvir {

// "Patient`s Ledger": finds an admitted or out-patient by admission number
// and prints either the section's ledger of the visit or, with "&View
// Payments" ticked, the statement of account. The ledger closes the form
// before its report window opens; the statement leaves it open.
class frmLedger : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool SearchNow MEMBER SearchNow)
  public:
    explicit frmLedger(QWidget* parent = nullptr);
    bool SearchNow = false;

    void cmdFind_Click();
    void cmdView_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLabel* Label6;
    QComboBox* cmbPatientCode;
    QLineEdit *txtIDNum, *txtHospNum, *txtLastname, *txtFirstname, *txtMiddlename;
    QPushButton* cmdFind;
    QCheckBox* chkPayment;
    QPushButton *cmdView, *cmdClose;
    PatientSearchFrame search_;
    cashier::LedgerPatient patient_; // what the last find kept
};

} // namespace talvir
