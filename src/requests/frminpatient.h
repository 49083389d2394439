#pragma once
#include "common/businesslog.h"
#include "requests/entrygrid.h"
#include "requests/entryform.h"
#include "requests/entrysave.h"
#include "requests/inpatientgrid.h"
#include "requests/inpatientsave.h"
#include "requests/markup.h"
#include "requests/patientheader.h"
#include "requests/reasonpanel.h"
#include <QDialog>
#include <array>
#include <utility>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;

namespace talvir {

// In-patient request entry: the imaging requests and charges of one admitted
// patient for the current section, or all sections. Opened empty from the
// main window (the clerk finds the patient by last name), or for a pending
// ward or scheduled request whose opener fills the patient's boxes and the
// properties by name before the form shows. Each opening is a new form.
class frmInPatient : public requests::EntryForm, public requests::PatientHeader {
    Q_OBJECT
    // What an opener sets by name.
    Q_PROPERTY(QString RoomClassID MEMBER RoomClassID_)
    Q_PROPERTY(QString RequestingNurse MEMBER RequestingNurse_)
    Q_PROPERTY(bool NursingRequest MEMBER NursingRequest_)
    Q_PROPERTY(bool SchedRequest MEMBER SchedRequest_)
    Q_PROPERTY(QString NursingRemarks MEMBER NursingRemarks_)
    Q_PROPERTY(QString IdNum MEMBER IdNum_)
    Q_PROPERTY(QString ItemID MEMBER ItemID_)
    // The ward request processed: its own lines, reason and marks are loaded.
    Q_PROPERTY(QString WardRequestNum MEMBER wardRequestNum_)

  public:
    explicit frmInPatient(QWidget* parent = nullptr);
    ~frmInPatient() override;

    void setRoomClassID(const QString& v) { RoomClassID_ = v; }
    QString roomClassID() const { return RoomClassID_; }

    // The lines of the grid (1 = the first line) and their cells.
    requests::EntryGridModel& model() { return *grid_; }
    int lines() const { return grid_->lines(); }
    QString cell(int line, int column) const { return grid_->cell(line, column); }
    // Commits a typed text into a cell as Enter does in the cell editor.
    void enterText(int line, int column, const QString& text);
    // The Stat/Routine choice of a line, committed as Enter in the list does.
    void chooseRateType(int line, const QString& type);
    // Double-click on a line.
    void grdTable_DblClick(int line);

    void txtSname_Validate();
    void InitMarkUps();
    void ComputeTotal();
    // A waiting request's exam line without a rate for the room's class.
    std::optional<QString> unpricedWaitingLine() const override;
    // The entry as the save reads it.
    requests::InPatientEntry entry() const;
    // Save and Save/Print.
    void cmdSave_Click() override;
    void cmdPrint_Click() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void buildPatient(QBoxLayout* left, QBoxLayout* right);
    void buildClinical();
    void buildExaminations();

    void Form_Load() override;
    void Form_Activate() override;
    void SetGridLayout();
    void ShowDepartmentCodes();
    void loadWaitingRequest(bool ward);
    void EvaluateMarkUps();
    void ValidateStat();
    void logPhrase(const QString& phrase);

    requests::EntryGrid::Opening openCell(int line, int column);
    bool revokeLine(int line);
    bool ValidateExams(const QString& code);
    void ComputeRowAmount();
    bool isPriceFixed(int line) const;

    void cmdClose_Click() override;
    // The admission's clinical history into the boxes; a failure is shown.
    void GetDiagnosis();
    // The same, a failure thrown: the save's check says it as the save's.
    void readDiagnosis();

    bool saveAllowed(bool printing);
    std::optional<QString> SaveInPatientCharges(BusinessAction action);
    requests::EntrySaveRoad saveRoad();
    void PrintRequestForm(const QString& slip);
    void PrintRequestFormVersion2(const QString& slip);
    void PrintCostCenterSlip(const QString& slip);

    bool busy_ = false, closing_ = false;
    QString wardRequestNum_;
    QString wardReason_;
    requests::ReasonPanel reasonPanel_;
    requests::EntryGrid* entry_ = nullptr;     // the grid's cursor and editors
    requests::EntryGridModel* grid_ = nullptr; // its lines

  public:
    // Controls, under their original names.
    // (The patient's boxes and their buttons are the header's, the buttons at
    // the foot and the panels over the form the entry window's.)
    QLabel *Label6 = nullptr, *Label9 = nullptr, *lblExecPackage = nullptr, *lblItemID = nullptr;
    QLineEdit *txtCSlip = nullptr, *txtTotal = nullptr, *txtEntry = nullptr;
    QPlainTextEdit *txtDiagnosis = nullptr, *txtReason = nullptr, *txtSurgical = nullptr, *txtRemarks = nullptr;
    QCheckBox *chkStat = nullptr, *chkPortable = nullptr, *chkERPatient = nullptr, *chkHoliday = nullptr;
    QPushButton* cmdFilm = nullptr;
    QComboBox* cmbType = nullptr;
    QTableView* grdTable = nullptr;
    QGroupBox *Frame2 = nullptr, *Frame5 = nullptr;
};

} // namespace talvir
