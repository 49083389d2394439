#pragma once
#include "requests/assessment.h"
#include "requests/entryform.h"
#include "requests/entrygrid.h"
#include "requests/entrysave.h"
#include "requests/patientheader.h"
#include "requests/reasonpanel.h"
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace talvir {

class SectionScope;

// Cash assessment entry: what a cash patient (a walk-in, an out-patient or an
// admitted patient) pays before the exam, priced line by line (exams of any
// section, doctors' fees, supplies) with the section's mark-ups, saved under
// an assessment number per section and printed for the cashier. The patient
// is found by name or number through the cash patient look-up, else picked
// from the patient list, where a new walk-in can be registered and comes
// back found. Each opening is a new form.
class frmAssess : public requests::EntryForm, public requests::PatientHeader {
    Q_OBJECT
    // What an opener sets by name.
    Q_PROPERTY(bool SearchNow MEMBER SearchNow)
    Q_PROPERTY(QString HospitalNumber MEMBER HospitalNumber)
    Q_PROPERTY(QString OrNumber MEMBER OrNumber)
    Q_PROPERTY(bool Paid MEMBER Paid)
    Q_PROPERTY(QString ItemID MEMBER ItemID)

  public:
    // The grid's columns: their order is what the save and the status list read.
    enum Col : int {
        ColDept = 1,
        ColCode = 2,
        ColParticular = 3,
        ColPrice = 4,
        ColQuantity = 5,
        ColAmount = 6,
        ColRegular = 7,
        ColPortable = 8,
        ColClass = 9,
        ColFixedPrice = 10,
        ColLocation = 11,
        ColFilm = 12,
        ColFilm1 = 13, // to 19: film sizes 1 to 7
        ColLimit = 20, // to 25: the mark-up work columns
        ColReaderID = 26,
        ColReader = 27,
        ColReaderFee = 28,
        kCols = 29,
    };

    explicit frmAssess(QWidget* parent = nullptr);
    ~frmAssess() override;

    bool SearchNow = false;
    QString HospitalNumber, OrNumber, ItemID;
    bool Paid = false;
    bool EntrySaved = false;

    // Grid cells by line (1 = the first line) and column.
    requests::EntryGridModel& model() { return *grid_; }
    int lines() const { return grid_->lines(); }
    QString cell(int line, int column) const { return grid_->cell(line, column); }
    // Commits a typed text into a cell as Enter does in the entry box.
    void enterText(int line, int column, const QString& text);
    void InitMarkUps();
    void ComputeTotal();
    // Find: the patient of the kind chosen, by the boxes' text.
    void Find();
    // The entry as the save reads it.
    requests::AssessmentEntry entry() const;
    void cmdSave_Click() override;
    void cmdPrint_Click() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void buildPatient(QBoxLayout* left, QBoxLayout* right);
    void buildExaminations(QBoxLayout* layout);

    void Form_Load() override;
    void Form_Activate() override;
    void cmdClose_Click() override;

    void ClearPatientFields();
    void findBy(int kind, int searchBy, const QString& text);
    void showFound();
    void pickPatient(int kind);
    void cmdDoctor_Click();
    void txtDoctorID_Enter();
    void fileNumberButton(QPushButton* button);
    void fileNumberLeft(); // the file-number box left: another patient's number is asked about
    void enterGrid();

    requests::EntryGrid::Opening openCell(int line, int column);
    bool ValidateExams(int line, const QString& typed);
    void supplyFound(int line);
    void afterLookUp();
    void ComputeRowAmount();
    void AddDefaultFilm(int line);

    // The chief complaint and admission diagnosis on file for the visit.
    void GetDiagnosis();
    std::optional<QString> SaveAssessment();
    requests::EntrySaveRoad saveRoad();
    bool preSaveChecks(bool printing);
    void printAssessment(const QString& number, bool requestForm);
    void printClientForms(const QString& number);

    int patientKind() const;

    requests::ReasonPanel reasonPanel_;
    requests::EntryGrid* entry_ = nullptr;     // the grid's cursor and editors
    requests::EntryGridModel* grid_ = nullptr; // its lines
    std::unique_ptr<SectionScope> rowSection_; // a line of another section, while it is looked up
    QString patientShown_;                     // the hospital number of the patient last found
    bool finding_ = false;
    QString chiefComplaint_, admDiagnosis_; // of the visit, read at the save

  public:
    // Controls, under their original names (the patient's boxes, the doctor's
    // and the file number's are the header's; the buttons at the foot and the
    // panels over the form the entry window's).
    QLabel *Label6 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    std::array<QLabel*, 2> lblnote{};
    QRadioButton *optWalkin = nullptr, *optReg = nullptr, *optConfined = nullptr;
    QPushButton *cmdFind = nullptr, *cmdFilm = nullptr;
    QLineEdit *txtReason = nullptr, *txtSurgical = nullptr, *txtRemarks = nullptr, *txtEntry = nullptr,
              *txtGross = nullptr;
    QCheckBox *chkPortable = nullptr, *chkHoliday = nullptr, *chkERPatient = nullptr, *chkStat = nullptr;
    QComboBox* cmbType = nullptr;
    QTableView* grdTable = nullptr;
    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *fraDiagnosis = nullptr, *fraExams = nullptr;
};

} // namespace talvir
