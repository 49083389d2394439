#pragma once
#include "results/exambuildrules.h"
#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace talvir {

// The exam maintenance screen of the current section: the section's exams
// listed and searched, one loaded into the edit tab or a new one started,
// its name, section, rates, status, class, open quantity, result format,
// default film and default supplies edited and saved.
class frmExamBuild : public QDialog {
    Q_OBJECT
  public:
    // Opens the form modally on the current section (the main window's exam
    // button and its "Examination" button). With no section chosen it says
    // so and shows nothing.
    static void display(QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    explicit frmExamBuild(QWidget* parent = nullptr);
    void buildListingsTab(QWidget* tab);
    void buildEntryTab(QWidget* tab);
    void buildSuppliesTab(QWidget* tab);

    bool Form_Load();
    void LoadExamList();
    void LoadExamDetail(const QString& examCode);
    void ClearEntry();
    bool ValidateRevenueCode(const QString& criteria);
    void txtRevenueID_GotFocus();
    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdCancel_Click();
    void cmdRefresh_Click();
    void cmdClose_Click();
    void cmdSave_Click();
    void chkQuantity_Click();
    void pickFilm();
    // Enter in the section box: looks the code up, and says so when no section has it.
    void txtSectionID_Enter();
    void tabBuild_Click(int index);
    void txtSearch_Change();
    results::ExamEntry entry() const;

    // The default supplies grid (frmexambuild_supplies.cpp).
    void SetUpSuppliesGrid();
    void LoadDefaultSupplies();
    void showSupplies(const QList<results::SupplyRow>& rows);
    QList<results::SupplyRow> supplies() const;
    void MoveToNextSupplyCell();
    void LookUpSupplyCell(const QString& cellText, const QString& department);
    bool PickSupply(const QString& itemCode, const QString& location);
    bool IsDuplicateSupply(int row, const QString& itemCode, const QString& department) const;
    void grdSupplies_EnterCell();
    void grdSupplies_LeaveCell();
    void txtEntry_GotFocus();
    void txtEntry_Change();
    bool txtEntry_KeyPress(int keyAscii);
    QString supplyCell(int row, int column) const;
    void setSupplyCell(int row, int column, const QString& text);
    void placeEditor();

    bool SearchTyped = false;
    bool revenueLookUp_ = false;
    int editorColumn_ = 0;

    QFrame* Shape2;
    QLabel* Label6;
    QGroupBox* fraOptions;
    QPushButton* cmdNew;
    QPushButton* cmdEdit;
    QPushButton* cmdRefresh;
    QPushButton* cmdClose;
    QFrame* fraSave;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    QTabWidget* tabBuild;

    QLineEdit* txtSearch;
    QCheckBox* chkInActive;
    QTableWidget* grdTable;

    QLineEdit* txtExamID;
    QLineEdit* txtExam;
    QLineEdit* txtSectionID;
    QPushButton* cmdSection;
    QLineEdit* txtSection;
    std::array<QLineEdit*, 5> txtRate{};
    QCheckBox* chkQuantity;
    QGroupBox* fraMaxQty;
    QLineEdit* txtMaxQty;
    QCheckBox* chkActive;
    std::array<QRadioButton*, 3> optClass{};
    QButtonGroup* classGroup_;
    QWidget* picFormat;
    QLineEdit* txtFormatID;
    QPushButton* cmdFormat;
    QLineEdit* txtFormat;
    QLineEdit* txtLocationID;
    QLineEdit* txtInventoryCode;

    QLineEdit* txtRevenueID;
    QPushButton* cmdRevenueID;
    QLineEdit* txtRevenue;
    QGroupBox* fraSupplies;
    QTableWidget* grdSupplies;
    QLineEdit* txtEntry;
    QWidget* fraFilm;
    QLineEdit* txtSupplyID;
    QPushButton* cmdSupplies;
    QLineEdit* txtSupplyDesc;
    QPushButton* Command1;
};

} // namespace talvir
