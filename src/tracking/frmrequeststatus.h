#pragma once
#include "tracking/clinicalpanel.h"
#include "tracking/requestboard.h"
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimeEdit;
class QWidget;

namespace talvir {

class SectionGrid;

// The request status board ("Requests Status"): a date range's request items
// of the section (or of the ticked sections in all-sections mode), coloured by
// state, with the chosen item's particulars; the item's request form and
// charge slip are printed again from here, its clinical details corrected,
// its procedure times and a reason for an examination without result
// recorded. Every opening starts from the server's day.
class frmRequestStatus : public QDialog {
    Q_OBJECT
  public:
    explicit frmRequestStatus(QWidget* parent = nullptr);

    void LoadRequests();
    void EnableRowActions(bool on);
    // The current row (a visible one), or nothing.
    std::optional<tracking::BoardRow> currentRow() const;
    // Makes the visible row current (0 = the first one shown), as a click does.
    void chooseRow(int visibleRow);
    int visibleRows() const;
    int loadedRows() const;

    void cmdPrint_Click();
    void PrintChargeSlip();
    void mnuDateandTime_Click();
    void cmdOk_Click();
    void lblNoResult_Click();
    void lblUpdateWoResult_Click();
    void lblOpenAddInfo_Click();
    void lblCloseAddInfo_Click();
    // Offers the pop-up menu's entries for the current row, as a right click
    // does; the menu itself is shown only by the mouse.
    void prepareMenu();

    QMenu* mnuFile = nullptr;
    QAction *mnuRequestFormPrinting = nullptr, *mnuChargeslipPrinting = nullptr, *mnuDateandTime = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Reads pages until the grid's screen is filled with the ticked
    // sections' rows or they are all read (Abort stops it).
    void fillShown();
    void rowClicked();
    void fillDetails(const tracking::BoardRow& row);
    void clearReasonPanel();

    bool loaded_ = false;
    bool filling_ = false;
    bool closeAfterFill_ = false;
    tracking::BoardModel* model_ = nullptr;
    SectionGrid* sections_ = nullptr;
    QString lastRefNum_, lastRequestNum_;
    std::optional<tracking::BoardRow> actingRow_; // the row the open panel works on

  public:
    // Controls, under their original names (the section box, the grid and
    // the count are the shared section grid's).
    QLabel *Label6 = nullptr, *lblCount = nullptr;
    QDateEdit *dtStartDate = nullptr, *DTEndDate = nullptr;
    QPushButton *CmdToday = nullptr, *cmdYesterday = nullptr, *Command1 = nullptr;
    QLineEdit* txtSearch = nullptr;
    QGroupBox* picDept = nullptr;
    QCheckBox* chkRev[7] = {};
    QTableView* grdRequest = nullptr;
    QWidget* Picture1 = nullptr;
    QGroupBox* frmICD = nullptr;
    QLabel *lblRequestNum = nullptr, *lblDoctor = nullptr, *lblPatientName = nullptr, *lblAdmNo = nullptr,
           *lblProcedure = nullptr, *lblHospnum = nullptr, *lblRoom = nullptr, *lblAge = nullptr,
           *lblGender = nullptr;
    QLineEdit* txtBdate = nullptr;
    QPushButton *lblNoResult = nullptr, *lblOpenAddInfo = nullptr;
    QPushButton *cmdPrint = nullptr, *CmdTime = nullptr, *cmdClose = nullptr;
    QWidget* pctLoading = nullptr;
    QProgressBar* pbLoading = nullptr;
    QPushButton* cmdAbort = nullptr;
    // Time of procedure.
    QGroupBox* frmDatetime = nullptr;
    QDateEdit *dtBeginDate = nullptr, *dtReportDate = nullptr;
    QTimeEdit *dtBeginTime = nullptr, *dtReportTime = nullptr;
    QPushButton *cmdOk = nullptr, *cmdCancel = nullptr;
    // Examination without result.
    QGroupBox* fraNoResult = nullptr;
    QLineEdit *txtPatientName = nullptr, *txtAdmNum = nullptr, *txtHospNum = nullptr, *txtProcedure = nullptr,
              *txtRoom = nullptr, *txtRefNum = nullptr, *txtCancelReason = nullptr;
    QPushButton *lblUpdateWoResult = nullptr, *lblCancelNoResult = nullptr;
    // Clinical details.
    tracking::ClinicalPanel* frmAddInfo = nullptr;
};

} // namespace talvir
