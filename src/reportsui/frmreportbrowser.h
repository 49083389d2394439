#pragma once
#include <QDialog>
#include <QHash>
#include <QWidget>
#include <functional>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace talvir::reportsui {

// "Report Browser": the menu of every report the department prints. Four
// menu buttons on the left open their panels (on pointing, on the keyboard's
// focus, or on a press); a report button hands its code to the date-range
// launcher, opens another report form, or prints the exam list; the box
// along the bottom describes the report button under the pointer.
//
// The buttons a right governs start disabled and the rights switch them on
// (ModFunc::ApplyUserRights); every handler checks its panel's right again,
// whatever road reached it. The buttons the department once kept hidden are
// shown, behind the same rights.
class frmReportBrowser : public QWidget {
    Q_OBJECT
  public:
    explicit frmReportBrowser(QWidget* parent = nullptr);

    int currentMenu() const { return menuIndex_; }
    void chooseMenu(int index);
    // The exam list of the current section (ListExams.rpt).
    void RunExamListReport();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPushButton* button(QWidget* panel, const QString& name, const QString& caption, int right,
                        std::function<void()> action);
    QGroupBox* panel(const QString& name, const QString& title);
    void describe(QPushButton* b);
    void pointedAt(QPushButton* b);
    void HideReportPanels();
    void HideSubPanels();
    void HideStatisticsPanels();
    void launch(const QString& code, const QString& revId = QString(), const QString& patientType = QString());
    void daily(const QString& kind);

    QWidget* pctReports;
    QWidget* Picture1;
    QPlainTextEdit* txtDescription;
    QToolButton* btnMenu1[4];
    QGroupBox *mnuOtherReports, *pctDailyCensus, *pctRadiologyReport, *pctFinancialReport;
    QGroupBox *frmRadiologistsRep, *pctTAT, *pctAssessmentReport, *pctDoctorsContri, *pctDoctorsComm,
        *pctStatisticalReports, *pctUltrasound;
    QHash<QPushButton*, int> rightOf_;
    int menuIndex_ = -1;
};

// "  Radiologic Reports": the older report menu of mammography, of X-ray,
// ultrasound and CT, and of nuclear medicine, opened from the browser.
class frmMammoRep : public QDialog {
    Q_OBJECT
  public:
    explicit frmMammoRep(QWidget* parent = nullptr);
    void RunNuclearExamList();
};

// The right a report panel's buttons need: 10 the radiology and statistical
// reports, 9 the census reports, 31 the financial reports.
int rightOfMenu(int menuIndex);

} // namespace talvir::reportsui
