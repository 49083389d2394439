#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace talvir::ward {

enum class PackagePaper;

// The package requests of the wards that wait for their papers: printing a
// request's request form or charge slip acknowledges it for the department,
// and it leaves the list.
class frmPrepaidRequest : public QDialog {
    Q_OBJECT
  public:
    explicit frmPrepaidRequest(QWidget* parent = nullptr);

    // Lists the waiting package requests and shows the form when there are
    // any; with none it says so and stays hidden.
    void LoadPackageRequests();
    // Reads the list again; false when it holds nothing (said) or could not
    // be read (said).
    bool LoadList();

    void cmdPending_Click();
    void cmdPrintChargeSlip_Click();
    void cmdClose_Click();

    // Where the papers are read from; the program's report folder unless a
    // caller points elsewhere.
    void setReportFolder(const QString& folder) { reportFolder_ = folder; }

  private:
    void showRow(int row);
    void print(PackagePaper paper);

    QString reportFolder_;
    QTableWidget* grdPendingList;
    QLabel *lblHeader, *lblHospnum, *lblAdmNo, *lblPatientName, *lblRoom, *txtBdate, *lblRefnum, *lblProcedure,
        *lblAge;
    QPushButton *cmdPending, *cmdPrintChargeSlip, *cmdClose;
};

} // namespace talvir::ward
