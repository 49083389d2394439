#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace talvir {

// Turnaround-time targets of the current section's exams: look an exam up,
// type its complicated and uncomplicated targets, save.
class frmBuildTAT : public QDialog {
    Q_OBJECT
  public:
    explicit frmBuildTAT(QWidget* parent = nullptr);
    void cmdSearchExam_Click();
    void cmdSave_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setTimes(const QString& value);
    QLineEdit *txtExamID, *txtExam, *txtOutHours, *txtOutMinutes, *txtInHours, *txtInMinutes;
    QCheckBox* chkStatus;
    QPushButton *cmdSearchExam, *cmdSave, *Image2;
    // The exam of the last successful look-up.
    QString examCode_, examName_;
};

} // namespace talvir
