#pragma once
#include "tracking/clinicalpanel.h"
#include "tracking/opdprinting.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// "Printing of Request": the out-patient department's requests communicated
// to the section that wait for their radiology request form. A request is
// marked printed only once its form was printed, and then leaves the list
// (the printed ones of the day show with "Show Printed Request").
class frmRequestPrinting : public QDialog {
    Q_OBJECT
  public:
    explicit frmRequestPrinting(QWidget* parent = nullptr);

    void InitRequestGrid();
    void LoadRequests();
    void Search();
    void cmdPrint_Click();
    void lblOpenAddInfo_Click();
    void lblCloseAddInfo_Click();
    std::optional<tracking::OpdRequest> currentRequest() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void loadForm();
    void fill(const std::vector<tracking::OpdRequest>& rows, bool wholeList);

    bool loaded_ = false;
    bool showPrinted_ = false;
    std::vector<tracking::OpdRequest> rows_;

  public:
    QLabel* Label6 = nullptr;
    QComboBox* cboSearch = nullptr;
    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QTableWidget* grdRequest = nullptr;
    QCheckBox* chkShow = nullptr;
    QLabel* Shape4 = nullptr;
    QPushButton *cmdPrint = nullptr, *cmdClose = nullptr, *lblOpenAddInfo = nullptr;
    tracking::ClinicalPanel* frmAddInfo = nullptr;
};

} // namespace talvir
