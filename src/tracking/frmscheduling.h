#pragma once
#include "tracking/schedule.h"
#include <QDialog>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTimeEdit;

namespace talvir {

// "Scheduling of Patient": books an exam of the current section for a
// patient on a day and time, lists the schedules of a date range waiting for
// a request, previews them as a report, cancels one, gives a "TEMP" schedule
// the patient's registered number, and turns a schedule into a request
// (Process: request entry opens on it, and the scheduling screen closes).
// Save, cancel and the report work in the listed row's own section.
class frmScheduling : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool SearchNow MEMBER SearchNow)
  public:
    explicit frmScheduling(QWidget* parent = nullptr);

    bool SearchNow = false;

    // The dates on the server's day, the list of today's schedules.
    void Form_Load();

    void cmdGo_Click();
    void cmdViewReport_Click();
    void grdSchedule_Click();
    void grdSchedule_DblClick();
    void cmdFind_Click();
    void LookUpExam();
    void cmdAdd_Click();
    void cmdSave_Click();
    void cmdRevoke_Click();
    void cmdVerify_Click();
    void cmdProcess_Click();

    // The list's rows and the current one (a test picks a row as a click does).
    int scheduleRows() const;
    void chooseRow(int row);
    std::optional<tracking::ScheduleRow> currentSchedule() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormatScheduleGrid();
    void ClearScheduleEntry();
    void patientTypeChosen();
    tracking::PatientType patientType() const;
    bool findPatient(int patientKind, int searchKind, const QString& text);

    std::vector<tracking::ScheduleRow> rows_;
    QString pickedSection_; // the section of the listed schedule picked for saving

  public:
    // Controls, under their original names.
    QLabel* Label6 = nullptr;
    QTabWidget* SSTab1 = nullptr;
    QGroupBox* fmReportDate = nullptr;
    QDateEdit *dtStart = nullptr, *dtEnd = nullptr, *dtDate = nullptr;
    QPushButton *cmdGo = nullptr, *cmdViewReport = nullptr;
    QTableWidget* grdSchedule = nullptr;
    QPushButton *cmdVerify = nullptr, *cmdProcess = nullptr, *cmdRevoke = nullptr;
    QLineEdit *txtIDNum = nullptr, *txtLastname = nullptr, *txtFirstname = nullptr, *txtMiddlename = nullptr,
              *txtHospNum = nullptr, *txtAddress = nullptr, *txtAge = nullptr;
    QPushButton* cmdFind = nullptr;
    QRadioButton *optMasterFile = nullptr, *optReg = nullptr, *optConfined = nullptr;
    QGroupBox* fmeSched = nullptr;
    QDateEdit* dtSchedDate = nullptr;
    QTimeEdit* dtSchedTime = nullptr;
    QLineEdit *txtExamID = nullptr, *txtExam = nullptr;
    QPushButton* cmdExam = nullptr;
    QPushButton *cmdAdd = nullptr, *cmdSave = nullptr, *cmdClose = nullptr;
    QLineEdit *txtSequenceNum = nullptr, *txtRefNum = nullptr;
};

} // namespace talvir
