#pragma once
#include <QDialog>

class QTableWidget;

namespace talvir {

// The section's assessment status view: today's assessment items of the
// section, read once as the window opens, each row's text in the colour of
// its status word (Unpaid red, Paid blue, Cancelled green). Read only.
class frmAssessmentStatus : public QDialog {
    Q_OBJECT
  public:
    explicit frmAssessmentStatus(QWidget* parent = nullptr);
    void Form_Load();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool loaded_ = false;
    QTableWidget* grdTable;
};

} // namespace talvir
