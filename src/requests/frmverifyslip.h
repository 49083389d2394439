#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// Charge-slip verification: the lines the database holds under a typed slip
// number. It only reads.
class frmVerifySlip : public QDialog {
    Q_OBJECT
  public:
    explicit frmVerifySlip(QWidget* parent = nullptr);

    void Search();
    void cmdClose_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* txtRefNum;
    QTableWidget* grdSlip;
    QPushButton *cmdSearch, *cmdClose;
};

} // namespace talvir
