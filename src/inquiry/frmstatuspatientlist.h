#pragma once
#include "inquiry/olderworklist.h"
#include <QDialog>
#include <array>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QWidget;

namespace talvir {

// "Result Entry and Viewing": the older request list of result entry. At
// most 100 requests of the sections by a date range, a status, a patient's
// name or number and the radiologist, their status written out and
// coloured; Select (or a double-click) opens the chosen request's result
// form. One window for the run, modeless, so that the result forms it opens
// can be used beside it; it fills again whenever it becomes active.
class frmStatusPatientList : public QDialog {
    Q_OBJECT
  public:
    explicit frmStatusPatientList(QWidget* parent = nullptr);
    // The open window; created (and loaded) on first use.
    static frmStatusPatientList* instance(QWidget* owner = nullptr);
    static void display(QWidget* owner = nullptr);

    // The grid's columns that the selection reads.
    enum Column {
        ColStatus = 1,      // the status letter
        ColStatusText = 2,  // its text, coloured
        ColItemCode = 7,
        ColRequestNum = 16,
        ColSection = 17,    // the request's revenue id
        ColumnCount = 21,
    };

    void Form_Load();
    // Lists what the filters select; a failure is shown and keeps the rows.
    Q_INVOKABLE void FillList();
    inquiry::OlderWorklistFilters currentFilters() const;
    void FindDoctor();
    void cmdSelectPatient_Click();
    void grdRequest_Click();
    void CmdToday_Click();
    void cmdYesterday_Click();
    void cmdCancel_Click();
    void LoadModalityChecks();
    void SaveModalityChecks();

    QCheckBox* sectionBox(int sectionIndex) const { return chkSection[static_cast<size_t>(sectionIndex)]; }

  protected:
    void changeEvent(QEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  public:
    QGroupBox *Frame2 = nullptr, *fraDates = nullptr, *Frame1 = nullptr, *Frame3 = nullptr;
    QWidget* picDept = nullptr;
    QDateEdit *dtSearchStartDate = nullptr, *dtSearchEndDate = nullptr;
    QPushButton *CmdToday = nullptr, *cmdYesterday = nullptr;
    QCheckBox* chkAllDates = nullptr;
    QRadioButton *optAll = nullptr, *optPending = nullptr, *optDrafts = nullptr, *optVerified = nullptr,
                 *optCancelled = nullptr;
    QRadioButton *optSortPtx = nullptr, *optSortTrans = nullptr, *optAsc = nullptr, *optDesc = nullptr;
    // chkXR, chkCT, chkUS, chkMI, chkMM, chkWC, chkNU, in the order of the sections.
    std::array<QCheckBox*, 7> chkSection{};
    QLineEdit *txtSearch = nullptr, *txtSearchRadID = nullptr, *txtSearchRadiologistName = nullptr;
    QPushButton *cmdSearchDoctor = nullptr, *cmdSearchPatients = nullptr, *cmdSelectPatient = nullptr,
                *cmdCancel = nullptr;
    QTableWidget* grdRequest = nullptr;

  private:
    void setDates(const QDate& day);
    void showRows(const QList<worklist::WorklistRow>& rows);
    int selectedRow() const;

    bool loaded_ = false;
    bool filling_ = false;
};

} // namespace talvir
