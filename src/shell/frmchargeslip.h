#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace talvir {

// The modal dialog in which a clerk of a section that numbers its charge
// slips per clerk (X-ray, CT scan, ultrasound) records a new slip number. The
// main window's Charge button shows it when the clerk has none yet.
class frmChargeSlip : public QDialog {
    Q_OBJECT
  public:
    explicit frmChargeSlip(QWidget* parent = nullptr);

  private:
    void cmdSave_Click();

    QLabel* lblTitle;
    QLineEdit* txtNewCSlip;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
};

} // namespace talvir
