#pragma once
#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace talvir::reportsui {

// "Report Generation": the one date-range launcher of the reports. A caller
// hands it a report code (and for a few reports a revenue id and a patient
// type) and shows it modally; OK runs the report of the code (dispatch.h)
// and leaves the launcher open for the next range. Each opening is a new
// launcher, so a report never inherits the revenue id or patient type that
// an earlier button set.
class frmDateRange : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString ReportCode MEMBER ReportCode)
    Q_PROPERTY(QString RevID MEMBER RevID)
    Q_PROPERTY(QString PatientType MEMBER PatientType)
  public:
    explicit frmDateRange(QWidget* parent = nullptr);

    void cmdOk_Click();
    void done(int result) override;

    QString ReportCode, RevID, PatientType;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Leaving a box that holds no date says so and keeps the focus there.
    bool checkBox(QLineEdit* box);

    QLabel* Label6;
    QLineEdit *mskRange1, *mskRange2;
    QDateEdit *dtStartDate, *DTEndDate;
    QPushButton *cmdOk, *cmdCancel;
    bool checking_ = false;
};

} // namespace talvir::reportsui
