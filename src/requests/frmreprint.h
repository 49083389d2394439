#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// Charge-slip and request-form reprint: find an admitted or out-patient, list
// every line of the current section charged to the visit, and print again the
// charge slip or the request form of a line's slip. It writes nothing.
class frmReprint : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool SearchNow MEMBER SearchNow)
  public:
    explicit frmReprint(QWidget* parent = nullptr);

    bool SearchNow = false;

    void cmdFind_Click();
    void LoadCharges();
    void cmdPrint_Click();
    void cmdRequestForm_Click();
    void cmdClose_Click();
    // The older print of the selected row's slip, the cost-centre slip with
    // its parameters by name, logged as a reprint: what Print prints at a site
    // whose Save/Print prints the cost-centre slip.
    void PrintSlipOld();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void keepCurrentRow();

    QComboBox* cmbPatientCode;
    QLineEdit *txtIDNum, *txtHospNum, *txtLastname, *txtFirstname, *txtMiddlename;
    QPushButton *cmdFind, *cmdPrint, *cmdRequestForm, *cmdClose;
    QTableWidget* grdTable;
    QString admission_; // of the last direct find
    QString slip_;      // of the row printed last
};

} // namespace talvir
