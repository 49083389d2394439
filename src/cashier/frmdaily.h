#pragma once
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace talvir {

// "Report Generation": one day's report of the kind the report browser set
// (gDailyReportKind, read at every press of Ok); the form stays open for
// further days until Cancel.
class frmDaily : public QDialog {
    Q_OBJECT
  public:
    explicit frmDaily(QWidget* parent = nullptr);

    void cmdOk_Click();

  private:
    QLabel* Label6;
    QDateEdit* mskRange1;
    QCheckBox* chkGroup;
    QPushButton *cmdOk, *cmdCancel;
};

} // namespace talvir
