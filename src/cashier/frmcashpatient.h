#pragma once
#include "cashier/cashpatients.h"
#include "platform/db/row.h"
#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// The cash patient listing: finds the patient of a paid assessment as a
// walk-in, an out-patient or an in-patient, and opens out-patient request
// entry as a cash request with the assessment's paid items of the section.
class frmCashPatient : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString PatientName MEMBER PatientName)
  public:
    explicit frmCashPatient(QWidget* parent = nullptr);

    QString PatientName; // handed over by the cash list, last name first
    void setAssessmentNumber(const QString& number);

    void Form_Load();
    void cboSearchBy_Click();
    void cmdSearch_Click();
    void cmdDisplay_Click();
    void cmdAddNew_Click();
    void cmdClose_Click();

    QComboBox* cboSearchBy;
    QLineEdit *txtName, *txtAssessNum;
    QLabel *lblPatientName, *lblTitle;
    QPushButton *cmdSearch, *cmdDisplay, *cmdAddNew, *cmdClose;
    QTableWidget* grdOutPatient;

  protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    cashier::CashPatientKind kind() const;
    void searchWalkIns();
    bool searchRegistered(cashier::CashPatientKind kind);
    // Closes the listing and shows request entry filled for the patient.
    void handOver(const cashier::CashPatient& patient, cashier::CashPatientKind kind);
    void logPhrase(const QString& phrase);
    std::vector<db::Row> walkIns_;
};

// Opens out-patient request entry as a cash request: the patient's numbers
// set, the form loaded, its boxes, the paid items and the flags filled, and
// then shown modally. The section's own number finds the items.
void openCashRequest(QWidget* owner, const cashier::CashPatient& patient, cashier::CashPatientKind kind,
                     const QString& assessmentNumber);

} // namespace talvir
