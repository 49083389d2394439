#pragma once
#include "requests/entrygrid.h"
#include "requests/entryform.h"
#include "requests/entrysave.h"
#include "requests/markup.h"
#include "requests/outpatient.h"
#include "requests/outpatientsave.h"
#include "requests/patientheader.h"
#include "requests/reasonpanel.h"
#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;

namespace talvir {

namespace requests {
class clsComputeDiscount;
}

// Out-patient request entry: the requests and charges of one out-patient, a
// cash patient sent by the cashier, or a pending ward or scheduled request.
// The opener fills the patient's boxes and properties by name before the
// form shows; the form loads the rest itself when it first shows. Each
// opening is a new form, so that nothing of an earlier patient stays.
class frmOutPatient : public requests::EntryForm, public requests::PatientHeader {
    Q_OBJECT
    // What an opener sets by name.
    Q_PROPERTY(QString Account MEMBER Account_)
    Q_PROPERTY(QString CompanyClassID MEMBER CompanyClassID_)
    Q_PROPERTY(bool CashRequest MEMBER CashRequest_)
    Q_PROPERTY(bool NursingRequest MEMBER NursingRequest_)
    Q_PROPERTY(bool SchedRequest MEMBER SchedRequest_)
    Q_PROPERTY(QString RequestingNurse MEMBER RequestingNurse_)
    Q_PROPERTY(QString NursingRemarks MEMBER NursingRemarks_)
    Q_PROPERTY(QString IdNum MEMBER IdNum_)
    Q_PROPERTY(QString HospNum MEMBER HospNum_)

  public:
    explicit frmOutPatient(QWidget* parent = nullptr);
    ~frmOutPatient() override;

    // Grid cells by line (1 = the first line) and column.
    requests::EntryGridModel& model() { return *grid_; }
    int lines() const { return grid_->lines(); }
    QString cell(int line, int column) const { return grid_->cell(line, column); }
    void setCell(int line, int column, const QString& text);
    // Commits a typed text into a cell as Enter does in the entry box.
    void enterText(int line, int column, const QString& text);
    void InitMarkUps();
    void ComputeTotal();
    // The items a receipt paid, from the first line on: each under its own
    // department (a supply under its stock's, so that the save issues it),
    // at the amount paid.
    void enterPaidItems(const std::vector<requests::CashItem>& items);
    // The entry as the save reads it.
    requests::OutPatientEntry entry() const;
    // A waiting request's exam line without a rate for this patient.
    std::optional<QString> unpricedWaitingLine() const override;
    // Save and Save/Print.
    void cmdSave_Click() override;
    void cmdPrint_Click() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void buildPatient();
    void buildClinical();
    void buildExaminations();

    void Form_Load() override;
    void Form_Activate() override;
    void loadPatientClass();
    void EvaluateMarkUps();
    void LoadDeptCodes();
    void loadWaitingRequest(bool ward);
    void logPhrase(const QString& phrase);

    void SetUpGrid();
    requests::EntryGrid::Opening openCell(int line, int column);
    bool revokeLine(int line);
    bool ValidateExams(const QString& code);
    // `typed`: the clerk typed the code, so a duplicate is refused and a
    // zero price said at once; a waiting request's line is priced without a
    // word, and `unpriced` (when given) tells whether the exam has no rate
    // for this patient.
    bool priceExamLine(int line, const QString& code, bool typed, bool* unpriced = nullptr);
    void discountLine(int line);
    void writeDiscount(int line, Money unitDiscount, Money unitNet);
    void ComputeRowAmount();
    bool isStatLine(int line) const;

    void cmdAccount_Click();
    void cmdClose_Click() override;
    void cmdCDF_Click();

    bool preSaveChecks();
    std::optional<QString> SaveOutPatientCharges(BusinessAction action);
    requests::EntrySaveRoad saveRoad();
    void PrintRequestForm(const QString& slip);
    void PrintRequestFormVersion2(const QString& slip);
    void PrintCostCenterSlip(const QString& slip);

    bool assistanceFund_ = false; // the section pays this patient's charges from the fund
    QString wardRequestNum_;
    QString discountType_;
    requests::ReasonPanel reasonPanel_;
    std::unique_ptr<requests::clsComputeDiscount> discount_;
    requests::EntryGrid* entry_ = nullptr;     // the grid's cursor and editors
    requests::EntryGridModel* grid_ = nullptr; // its lines

  public:
    // Controls, under their original names.
    // (The patient's boxes and their buttons are the header's, the buttons at
    // the foot and the panels over the form the entry window's.)
    QLabel *lblRequestCaption = nullptr, *lblVelmora = nullptr, *lblPatientClass = nullptr, *lblDiscount = nullptr,
           *lblAccountName = nullptr, *Label6 = nullptr;
    QLineEdit *txtRemarks = nullptr, *txtDiagnosis = nullptr, *txtReason = nullptr, *txtSurgical = nullptr,
              *txtEntry = nullptr, *txtTotal = nullptr, *txtDiscount = nullptr, *txtNetAmount = nullptr,
              *txtCSlip = nullptr;
    QPushButton *cmdAccount = nullptr, *cmdFilm = nullptr;
    QCheckBox *chkStat = nullptr, *chkERPatient = nullptr, *chkHoliday = nullptr, *chkPortable = nullptr;
    QComboBox* cmbType = nullptr;
    QTableView* grdTable = nullptr;
    QGroupBox *Frame5 = nullptr, *Frame2 = nullptr;
};

} // namespace talvir
