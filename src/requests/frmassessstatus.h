#pragma once
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace talvir {

// The assessment status window: the section's assessment lines by the
// patient's surname (today's, or every date with "Show Previous
// Assessments"), each marked by its status colour (revoked, paid, unpaid);
// an unpaid assessment is revoked with a reason, any not revoked reprinted;
// the day's list printed; the section's status view opened.
class frmAssessStatus : public QDialog {
    Q_OBJECT
  public:
    explicit frmAssessStatus(QWidget* parent = nullptr);

    void LoadAssessmentList();
    void cmdRevoke_Click();
    void cmdOkRevoke_Click();
    void cmdReprint_Click();
    void cmdDailyReport_Click();

    // Grid columns the window reads (column 0 is the status marker).
    enum Column {
        ColMarker = 0,
        ColTransNum = 1,
        ColName = 2,
        ColNumber = 5,
        ColAmount = 6,
        ColQty = 7,
        ColSection = 8,
        ColIdNum = 10,
        ColStatus = 12,
        ColHospNum = 15,
        ColDoctor = 17
    };

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void Form_Load();
    void enableRevokeReprint(bool on);
    void rowChosen();
    void colorRowsByStatus();
    void showAmounts();
    void sectionClicked();
    QString cell(int row, int column) const;
    int currentRow() const;

    bool loaded_ = false;

    QLabel* Label6;
    QLineEdit* txtLastname;
    QCheckBox* chkShowPrevious;
    QTableWidget* grdTable;
    QLabel* lblLabel;
    QPushButton *cmdReprint, *cmdRevoke, *cmdClose, *cmdDailyReport, *cmdSectionView;
    QGroupBox* picDept;
    QCheckBox* chkRev[7];
    QGroupBox* frRevokeReason;
    QLineEdit* txtReason;
    QPushButton *cmdOkRevoke, *cmdCloseRevoke;
    QGroupBox* pctLoading;
    QProgressBar* pbLoading;
    QPushButton* cmdAbort;
};

} // namespace talvir
