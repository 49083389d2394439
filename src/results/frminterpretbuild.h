#pragma once
#include "results/interpretationrules.h"
#include <QDialog>
#include <QVariantList>
#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace talvir {

// The coded interpretation maintenance of the current section: the
// section's reusable result texts listed, searched, created, edited and
// deleted, with their exam links and the list filtered by exam, the
// doctors' template map, the interpretation's result table and the printed
// list.
class frmInterpretBuild : public QDialog {
    Q_OBJECT
  public:
    // Opens the form modally on the current section (the main window's
    // interpretation button). With no section chosen it says so and shows
    // nothing.
    static void display(QWidget* parent = nullptr);

    // Refills the exam list of "Filter by Exam" from its criteria box.
    void RefreshExams();
    // Opens a report file into the shared report with the hospital's name
    // and address, its parameters filled by position. False when it could
    // not be opened; the reason has been shown.
    bool OpenMainReport1(const QString& strReportFileName, const QVariantList& strParameters);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    explicit frmInterpretBuild(QWidget* parent = nullptr);
    void buildListingTab(QWidget* tab);
    void buildEntryTab(QWidget* tab);
    void buildExamTab(QWidget* tab);
    void buildTemplatePanel();
    void buildResultTablePanel();

    bool Form_Load();
    void LoadInterpretationList();
    void LoadInterpretation(const QString& code);
    void ClearEntry();
    void ClearResultTable();
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdRefresh_Click();
    void cmdClose_Click();
    void txtCode_LostFocus();
    void txtSearch_Change();
    void tabBuild_Click(int index);
    void txtInterpretation_KeyPress(int keyAscii);
    results::MasterContext context() const;

    // Exam links and the filter by exam (frminterpretbuild_exams.cpp).
    void pickExam();
    void cmdSaveExam_Click();
    void cmdExamDel_Click();
    void grdExams_DblClick();

    // Template map, result table and printouts (frminterpretbuild_panels.cpp).
    void cmdTemplates_Click();
    void txtDocID_Change();
    void lstBox_Click();
    void cmdSaveTemp_Click();
    void cmdResultTable_Click();
    void lblUpdate_Click();
    void lblCancelNoResult_Click();
    results::ResultTable resultTable() const;
    void showResultTable(const results::ResultTable& table);
    void cmdPrint_Click();
    void PreviewResultReport(const QString& caption);

    results::EntryMode EntryMode = results::EntryMode::None;
    QString loadedCode_;
    bool SearchTyped = false;
    int TypingFrame = 0;
    bool IsNewTemplateMapRow = false;
    bool codeChecking_ = false;

    QFrame* Shape2;
    QLabel* Label6;
    QGroupBox* fraOptions;
    QPushButton* cmdTemplates;
    QPushButton* cmdResultTable;
    QPushButton* cmdNew;
    QPushButton* cmdEdit;
    QPushButton* cmdRefresh;
    QPushButton* cmdClose;
    QTabWidget* tabBuild;

    QLineEdit* txtSearch;
    QTableWidget* grdTable;

    QLineEdit* txtCode;
    QLineEdit* txtDescription;
    QLineEdit* txtSectionID;
    QPushButton* cmdSection;
    QLineEdit* txtSection;
    QLineEdit* txtExamID;
    QLineEdit* txtExamName;
    QPushButton* cmdExam;
    QPushButton* cmdSaveExam;
    QPushButton* cmdExamDel;
    QLineEdit* txtEquipment;
    QLineEdit* txtRadioID;
    QPushButton* cmdRadio;
    QLineEdit* txtRadio;
    QRadioButton* optMale;
    QRadioButton* optFemale;
    QRadioButton* optNoData;
    std::array<QRadioButton*, 2> optClassification{};
    QPlainTextEdit* txtInterpretation;
    QLabel* img;
    QPushButton* cmdDelete;
    QPushButton* cmdPrint;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;

    QLineEdit* txtExamCriteria;
    QTableWidget* grdExams;

    QGroupBox* frmTemplate;
    QLineEdit* txtDocID;
    QLabel* lblDoctor;
    QListWidget* lstBox;
    QCheckBox* chkEnabled;
    QPushButton* cmdSaveTemp;

    QFrame* fraResultTable;
    QLabel* Label22;
    QPushButton* lblUpdate;
    QPushButton* lblCancelNoResult;
    std::array<QLineEdit*, 2> txtHead{};
    std::array<QLineEdit*, 4> txtSubHead{};
    std::array<QLineEdit*, 7> txtFieldRow{};
    std::array<QLineEdit*, 28> txtResultGrid{};
};

} // namespace talvir
