#pragma once
#include "worklist/worklistmodel.h"
#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace talvir {

// "Patients Requests Monitoring ": a section's requests by status, filtered
// by date, status, section, doctor, patient and exam, from which a request
// opens in result entry or in the structured form of its template, the
// list is printed, and its settings kept per workstation. One window for
// the run, modeless; result entry and the structured forms refresh it
// through Search when they close.
class frmStatusPatientList_New : public QDialog {
    Q_OBJECT
  public:
    // The open window; created (and loaded) when asked and none is open.
    static frmStatusPatientList_New* instance(bool create = true, QWidget* owner = nullptr);
    // Brings the window up (creating it on first use, owned by `owner`),
    // modeless, maximized.
    static void display(QWidget* owner = nullptr);

    // Lists the requests the filters select. A search already running makes
    // it return at once; a failing search is shown and leaves the list as
    // it was.
    Q_INVOKABLE void Search();
    // Applies the stored settings to the window and its settings panel.
    void regSettings();

    // The commands, for the keys and the tests.
    void cmdSelectPatient_Click();
    void cmdTemplates_Click();
    void mnuPrintGrid_Click();
    void cmdESend_Click();
    void cmdSettings_Click();
    void cmdOKSettings_Click();
    void cmdCancel_Click();

    const worklist::WorklistModel& lines() const { return *model_; }
    // The filters as the window holds them now.
    worklist::WorklistFilters currentFilters();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit frmStatusPatientList_New(QWidget* parent = nullptr);
    void buildLayout();
    void buildSettingsPanel();
    void wireCommands();
    void Form_Load();
    void LoadSectionCheckBoxes();
    void FormatGridColumns();
    void SearchRadiologist();
    void SearchCoRadiologist();
    void cmdSearchDoctor2_Click();
    void setServerDays(int daysBack);
    void chkAllDates_Click();
    void chkAllExams_Click();
    void grdRequest_HeaderClick(int column);
    void optOrderByFieldName_DblClick(QRadioButton* option);
    // The selected line (-1: none).
    int selectedLine() const;
    // The row checks: the refusals, then the switch to the row's section.
    // The line to open, or -1 when refused (the section unchanged).
    int checkedLine();
    void switchToSectionOf(const QString& revenueId);
    worklist::DisplayOptions displayOptions() const;

    worklist::WorklistModel* model_;
    bool blnQryOngoing = false;
    bool searchByExam_ = false; // the "by Exam" search field is offered
    int sortColumn_ = -1;
    bool sortAscending_ = true;

    QFrame* picDept;
    std::array<QCheckBox*, 12> chkRevenues{};
    QLabel* Label4[10]{};
    QLineEdit* txtSearch;
    QLineEdit* txtSearchRadID;
    QPushButton* cmdSearchDoctor;
    QLineEdit* txtSearchRadiologistName;
    QLineEdit* txtSearchRadID2;
    QPushButton* cmdSearchDoctor3;
    QLineEdit* txtSearchRadiologistName2;
    QLineEdit* txtResidentID;
    QPushButton* cmdSearchDoctor2;
    QLineEdit* txtResident;
    QLineEdit* txtHospNum;
    QLineEdit* txtAccession;
    QLineEdit* txtExams;
    QCheckBox* chkExamCode;
    QLabel* Label6;
    QPlainTextEdit* txtReportBody;
    QGroupBox* fraDates;
    QDateEdit* dtSearchStartDate;
    QDateEdit* dtSearchEndDate;
    QPushButton* CmdToday;
    QPushButton* cmdYesterday;
    QCheckBox* chkAllDates;
    QGroupBox* Frame1;
    QCheckBox* chkAllExams;
    QCheckBox* optPending;
    QCheckBox* optDrafts;
    QCheckBox* optVerified;
    QCheckBox* optCancelled;
    QCheckBox* optReleased;
    QCheckBox* optOngoingExam;
    QGroupBox* Frame4;
    QCheckBox* chkStatExams;
    QCheckBox* chkRoutine;
    QTableView* grdRequest;
    QPushButton* cmdStop;
    QFrame* Frame2;
    QPushButton* cmdSearchPatients;
    QPushButton* cmdSelectPatient;
    QPushButton* cmdTemplates;
    QPushButton* cmdPrintGrid;
    QPushButton* cmdSettings;
    QCheckBox* chkMyPatient;
    QPushButton* cmdCancel;
    QPushButton* cmdESend;
    QCheckBox* chkPEME;

    // The settings panel.
    QFrame* fraMonitoringSettings;
    QCheckBox* chkPatientListAutoSearch;
    QCheckBox* chkEmail;
    QLabel* lblEmailColor;
    QCheckBox* chkImageAvail;
    QLabel* lblImageAvailColor;
    std::array<QCheckBox*, 15> columnBoxes{};
    QRadioButton* mnuSelectAll;
    QRadioButton* mnuTop100;
    QRadioButton* mnuTop200;
    QRadioButton* optOrderByFieldName[2]{};
    QRadioButton* optOrderBy[2]{};
    QCheckBox* CheckByInterpretation;
    QCheckBox* CheckByExam;
    QCheckBox* mnuGrouping;
    QCheckBox* mnuHospNum;
    QCheckBox* mnuResidentDoctor;
    QCheckBox* mnuAccession;
    QPushButton* cmdOKSettings;
};

} // namespace talvir
