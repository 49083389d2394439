#pragma once
#include "common/businesslog.h"
#include "requests/entryform.h"
#include "requests/entrygrid.h"
#include "requests/entrysave.h"
#include "requests/patientheader.h"
#include "requests/reasonpanel.h"
#include "requests/receivablesave.h"
#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace talvir {

// Receivable request entry: exams, doctors' fees and supplies charged straight
// to the account of an admitted or out-patient. The billed-patient search
// fills the patient's boxes and the account by name and shows the form; each
// opening is a new form, so that nothing of an earlier patient (room class,
// doctor, complaint) carries over. The ward-request and cash-request modes
// are kept behind their properties; no screen of the department opens them.
class frmReceivableEntry : public requests::EntryForm, public requests::PatientHeader {
    Q_OBJECT
    // What an opener sets by name.
    Q_PROPERTY(QString Account MEMBER Account_)
    Q_PROPERTY(QString CompanyClassID MEMBER CompanyClassID_)
    Q_PROPERTY(bool CashRequest MEMBER CashRequest_)
    Q_PROPERTY(bool NursingRequest MEMBER NursingRequest_)
    Q_PROPERTY(QString RequestingNurse MEMBER RequestingNurse_)
    Q_PROPERTY(QString NursingRemarks MEMBER NursingRemarks_)
    Q_PROPERTY(QString IdNum MEMBER IdNum_)

  public:
    // The 34 columns of a charge line; the column numbers are the contract
    // with the save and with a ward request's loaded lines.
    enum Col : int {
        ColDept = 1,
        ColCode = 2,
        ColExam = 3,
        ColPrice = 4,
        ColQuantity = 5,
        ColAmount = 6,
        ColClass = 7,
        ColFilm = 8,
        ColCanEdit = 9,
        ColRegular = 10,
        ColPortable = 11,
        ColFilm1 = 12, // films of sizes 1 to 7 in 12 to 18
        ColFixRate = 19,
        ColLocation = 20,
        ColInventory = 21,
        ColPrevRegular = 22,
        ColLimit = 23,
        ColBeyond = 24,
        ColCompany = 25,
        ColStatMarkUp = 26,
        ColERMarkUp = 27,
        ColHoliday = 28,
        ColStatFlag = 29,
        kCols = 34,
    };

    explicit frmReceivableEntry(QWidget* parent = nullptr);
    ~frmReceivableEntry() override;

    requests::EntryGridModel& model() { return *grid_; }
    int lines() const { return grid_->lines(); }
    QString cell(int line, int column) const { return grid_->cell(line, column); }
    void setCell(int line, int column, const QString& text);
    // Commits a typed text into a cell as Enter does in the entry box.
    void enterText(int line, int column, const QString& text);
    // Double-click on a line: the line is removed.
    void grdTable_DblClick(int line);

    // The room-class letter the exams are priced by ("A" for an out-patient).
    QString roomClass() const { return RoomClassID_; }
    bool cashRequest() const { return CashRequest_; }
    bool nursingRequest() const { return NursingRequest_; }
    QString account() const { return Account_; }

    void InitMarkUps();
    void ComputeTotal();
    // The patient of the boxes, as each activation reloads an admitted one:
    // false when the account was closed today or the admission is not on
    // file (the form then closes).
    bool LoadPatient();

    // The entry as the save reads it.
    requests::ReceivableEntry entry() const;
    void cmdSave_Click() override;
    void cmdPrint_Click() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void buildClinical();
    void buildExaminations();
    void Form_Load() override;
    void Form_Activate() override;
    void loadWardRequest();
    // "*New" and Save beside the file number.
    void newFileNumber();
    void saveFileNumber();
    void cmdClose_Click() override;

    requests::EntryGrid::Opening openCell(int line, int column);
    bool ValidateExams(const QString& typed);
    void ComputeRowAmount();
    bool isStatLine(int line) const;

    bool preSaveChecks();
    std::optional<QString> SaveReceivable(BusinessAction action);
    requests::EntrySaveRoad saveRoad();
    void PrintSlipAndRequestForm(const QString& slip);

    requests::ReasonPanel reasonPanel_;
    requests::EntryGrid* entry_ = nullptr;
    requests::EntryGridModel* grid_ = nullptr;
    QString wardRequestNum_; // the ward request being processed

  public:
    // Controls, under their original names (the patient's boxes are the
    // header's, the buttons at the foot and the panels the entry window's).
    QLabel *lblRequestCaption = nullptr, *lblChargeType = nullptr, *lblVelmora = nullptr, *Label6 = nullptr;
    QLineEdit *txtDiagnosis = nullptr, *txtReason = nullptr, *txtSurgical = nullptr, *txtEntry = nullptr,
              *txtTotal = nullptr;
    QPushButton* cmdFilm = nullptr;
    QComboBox* cmbType = nullptr;
    QCheckBox *chkHoliday = nullptr, *chkStat = nullptr, *chkPortable = nullptr, *chkERPatient = nullptr;
    QTableView* grdTable = nullptr;
    QGroupBox *Frame5 = nullptr, *Frame2 = nullptr, *Frame8 = nullptr;
};

} // namespace talvir
