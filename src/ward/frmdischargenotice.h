#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace talvir::ward {

// The section's discharge notices, each marked cleared or not. Select hands
// the chosen admission back (IdNum, Valid) when the patient has nothing
// pending in the section; the main window then opens the clearance.
class frmDischargeNotice : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString IdNum READ IdNum WRITE ignoreIdNum)
    Q_PROPERTY(bool Valid READ Valid WRITE ignoreValid)
  public:
    explicit frmDischargeNotice(QWidget* parent = nullptr);

    QString IdNum() const { return idNum_; }
    bool Valid() const { return valid_; }
    // Assignments from outside change nothing.
    void ignoreIdNum(const QString&) {}
    void ignoreValid(bool) {}

    // Reads the notices; false when they could not be read (said).
    bool Form_Load();
    void cmdSelect_Click();
    void cmdClose_Click();

    // The same question under the names other forms ask it by.
    bool CheckPending(const QString& idNum) const;
    bool CheckPendingCT(const QString& idNum) const { return CheckPending(idNum); }
    bool CheckPendingUL(const QString& idNum) const { return CheckPending(idNum); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString idNum_;
    bool valid_ = false;
    QTreeWidget* lvwRequest;
    QLabel *imgOpen, *imgClear;
    QPushButton *cmdSelect, *cmdClose;
};

} // namespace talvir::ward
