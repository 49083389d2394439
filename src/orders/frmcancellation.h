#pragma once
#include "orders/cancellation.h"
#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace talvir {

// The request cancellation screen: the request's header and every item
// charged under its slip; the clerk marks items, gives a reason, and Save
// cancels each marked item in a transaction of its own.
class frmCancellation : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString RequestNum MEMBER RequestNum)
  public:
    explicit frmCancellation(QWidget* parent = nullptr);

    QString RequestNum; // the "|"-joined request numbers to load

    // Loads the request; false (the error shown) when it could not be read.
    bool Form_Load();
    // The closed-account check; false when it closed the screen.
    bool Form_Activate();
    void grdExams_DblClick();
    void chkMarkAll_Click();
    void cmdSave_Click();
    void cmdClose_Click();

    QLineEdit *txtTransNo, *txtTransDate, *txtCSlip, *txtAdmNo, *txtHospNo, *txtRoomNo;
    QLineEdit *txtSname, *txtFname, *txtMname, *txtBirth, *txtAge, *txtHouse, *txtBarangay, *txtTown;
    QLineEdit* txtReason;
    std::array<QRadioButton*, 2> optSex{};
    std::array<QRadioButton*, 6> optCivil{};
    QTableWidget* grdExams;
    QCheckBox* chkMarkAll;
    QPushButton *cmdSave, *cmdClose;
    QLabel* Label6;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fillHeader(const orders::CancelHeader& h);
    void fillItems();
    void setMark(int row, bool marked);
    bool isMarked(int row) const;
    bool hasMarkedItems() const;
    void clearOptions();

    std::optional<orders::CancelHeader> header_;
    std::vector<orders::CancelItem> items_;
    bool billed_ = false;
};

} // namespace talvir
