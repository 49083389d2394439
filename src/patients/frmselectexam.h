#pragma once
#include "patients/picklists.h"
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// Ticks, among the exams of one batch of a patient's requests in the current
// section, those one result will cover; RequestNumbers hands back their
// request numbers joined with "|" (empty when the form closes otherwise).
class frmSelectExam : public QDialog {
    Q_OBJECT
  public:
    static frmSelectExam& instance();

    QString RequestNum, TransDate;
    QString RequestNumbers;

    void showSelector();
    void grdExams_Click(int row);
    void chkAll_Click();
    void cmdSelect_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit frmSelectExam(QWidget* parent = nullptr);
    void Form_Load();
    void LoadBatchExams();
    void FormatExamGrid();
    void paintRow(int row);

    std::vector<patients::BatchRow> rows_;

    QLabel* Label6;
    QLineEdit* txtTransdate;
    QTableWidget* grdExams;
    QCheckBox* chkAll;
    QPushButton* cmdSelect;
};

} // namespace talvir
