#pragma once
#include "cashier/creditmemo.h"
#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace talvir {

// The credit memo: the paid lines of a typed OR number, the lines the clerk
// marks credited back in one memo, and the memo printed; a memo issued for
// the receipt can be printed again.
class frmCreditMemo : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString IdNum MEMBER IdNum)
    Q_PROPERTY(QString HospNum MEMBER HospNum)
  public:
    explicit frmCreditMemo(QWidget* parent = nullptr);

    QString IdNum, HospNum; // of the last receipt found
    QString approverCode;   // the administrator whose password opened the memo

    void txtCSlip_Enter();
    void grdExams_DblClick();
    void cmdSave_Click();
    void cmdReprint_Click();
    void cmdPrint_Click(); // the hidden frame's print, reached by no control
    void cmdClose_Click();

    QLineEdit *txtCSlip, *txtHospNo, *txtAdmNo, *txtSname, *txtFname, *txtMname, *txtRemarks;
    QTableWidget* grdExams;
    QPushButton *cmdReprint, *cmdSave, *cmdClose, *cmdPrint;
    QGroupBox* FmeCM;
    std::array<QRadioButton*, 2> optType{};
    QLabel *lblTitle, *lblMessage;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void LoadRequests(const db::Result& rows);
    QString patientName() const;
    void printMemo(const QString& memoNumber, bool reprint);
    bool isMarked(int row) const;
    std::vector<cashier::CreditLine> lines_;
    QString acceptedOr_, reprintNumber_;
};

} // namespace talvir
