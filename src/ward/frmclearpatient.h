#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace talvir::ward {

// One discharge notice in full, and the department's clearance of the
// patient with the clerk's remark. A patient the section cleared before is
// shown with that clearance, read-only.
class frmClearPatient : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString IdNum READ noIdNum WRITE setIdNum)
  public:
    explicit frmClearPatient(QWidget* parent = nullptr);

    void setIdNum(const QString& idNum) { idNum_ = idNum; }
    QString noIdNum() const { return QString(); }

    void Form_Load();
    void cmdSave_Click();
    void cmdView_Click();
    void cmdIgnore_Click();

    void done(int result) override;

  private:
    QString idNum_;
    bool cleared_ = false;
    QLineEdit *txtSname, *txtFname, *txtMname, *txtHospNo, *txtAdmNo, *txtAdmDate, *txtRoomNo, *txtDoctor;
    QLineEdit *txtNoticeDate, *txtOrderDate, *txtDischargeNurse, *txtRemarks;
    QLineEdit *txtClearDate, *txtClearedBy, *txtClearRemarks;
    QPushButton *cmdView, *cmdSave, *cmdIgnore;
};

} // namespace talvir::ward
