#pragma once
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>

class QDialog;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The patient header of the request-entry kit, which every form that prices
// a request derives from: the patient's boxes under their control names, the
// requesting doctor and the file number with their look-ups, the refusals of
// an admission's account, and the values an opener hands in by name. A form
// lists the boxes it shows, frame by frame, with their captions; a box it
// does not list is never made and stays null. The form declares the opener's
// values it takes as properties over the members below, and keeps its own
// tab order.
namespace talvir::requests {

struct AdmittedPatient;

// One box of the header as a form lists it.
struct HeaderBox {
    HeaderBox(const char* name, const QString& caption = {}, int maxLength = 0, bool typed = false)
        : name(name), caption(caption), maxLength(maxLength), typed(typed)
    {}
    const char* name; // the control's name, one of the header's boxes
    QString caption;  // the caption beside it, where the header lays the box out
    int maxLength;    // 0: no limit
    bool typed;       // the clerk types into it; every other box only shows
};

class PatientHeader {
  public:
    // Where a doctor picked from the list leaves the cursor.
    enum class DoctorPicked {
        // In-patient entry: picked or not, the grid takes the cursor when it
        // is enabled and showing.
        GridWhenOpen,
        // Out-patient entry: a doctor picked opens the grid (a ward's lines
        // may have locked it) and puts the cursor there; a closed list
        // changes nothing.
        OpensGrid,
    };
    // What "..." beside the file number does.
    enum class FileNumberButton {
        PatientsNumber, // puts the patient's own number of the section
        PickList,       // picks from the section's numbers by the last name
    };
    struct Options {
        DoctorPicked doctorPicked = DoctorPicked::GridWhenOpen;
        // Enter on a doctor's code then goes on to the reason box where the
        // section asks for the imaging reason (in-patient entry).
        bool reasonAfterDoctorCode = false;
        FileNumberButton fileNumberButton = FileNumberButton::PatientsNumber;
        // The form's own right, which a refusal of its file number names.
        int screenRight = 0;
    };
    // The form's parts the header hands the cursor to or acts on.
    struct Hooks {
        QWidget* grid = nullptr;         // grdTable
        QWidget* reason = nullptr;       // the reason box
        std::function<void()> enterGrid; // the cursor into the grid's current cell
        QPushButton* save = nullptr;     // refused on cash basis
        QPushButton* print = nullptr;
        std::function<void()> close; // a closed account closes the form
    };

    PatientHeader() = default;
    PatientHeader(const PatientHeader&) = delete;
    PatientHeader& operator=(const PatientHeader&) = delete;

    // Controls, under their original names; null where the form shows no such box.
    QLineEdit *txtSname = nullptr, *txtFname = nullptr, *txtMname = nullptr, *txtHospNo = nullptr, *txtAdmNo = nullptr,
              *txtAdmDate = nullptr, *txtOPDNo = nullptr, *txtRoomNo = nullptr, *txtAgeSex = nullptr, *txtAge = nullptr,
              *txtBirth = nullptr, *txtCivil = nullptr, *txtGender = nullptr, *txtAddress = nullptr,
              *txtHouse = nullptr, *txtBarangay = nullptr, *txtTown = nullptr, *txtPhilhealth = nullptr,
              *txtAccountName = nullptr, *txtAccountNum = nullptr, *txtAccount = nullptr, *txtDoctorID = nullptr,
              *txtDoctor = nullptr, *txtFileNumber = nullptr, *txtORNo = nullptr, *txtHospNum = nullptr,
              *txtIDNum = nullptr;
    // The option buttons the patient's civil status and sex tick; hidden, the
    // boxes beside them say the same.
    std::array<QRadioButton*, 6> optCivil{};
    std::array<QRadioButton*, 2> optSex{};
    QPushButton *cmdDoctor = nullptr, *cmdFileNum = nullptr, *CmdNewFileNo = nullptr, *cmdSaveFileNum = nullptr;
    QLabel* Label12 = nullptr; // "View/Print SOP"

  protected:
    ~PatientHeader() = default;

    // --- Building, in the order the form makes its controls -----------------
    // A box the form lists.
    QLineEdit* makeBox(QWidget* form, const HeaderBox& box);
    // Boxes under their captions, one a row; a box made earlier is laid out
    // as it is.
    void addRows(QWidget* form, QGridLayout* grid, std::initializer_list<HeaderBox> boxes);
    // A frame of boxes under their captions, one a row.
    QGroupBox* rowsFrame(QWidget* form, const char* name, const QString& title, std::initializer_list<HeaderBox> boxes);
    // Boxes an opener fills that the form's layout does not show.
    void hiddenBoxes(QWidget* form, std::initializer_list<const char*> names);
    void makeOptionButtons(QWidget* form);
    // The doctor's code, its "..." and the name, in a row.
    enum class DoctorButton { BesideCode, AfterName };
    QHBoxLayout* doctorLine(QWidget* form, DoctorButton button);
    // "File Number": the box and its three buttons in one frame.
    QGroupBox* fileNumberFrame(QWidget* form, const QString& title);
    // The link to the standard operating procedures of the patient.
    QLabel* makeSopLink(QWidget* form);
    // Connects the header's boxes and buttons once all are made.
    void attachHeader(QDialog* form, const Options& options, const Hooks& hooks);

    // --- The doctor and the file number ---------------------------------------
    void cmdDoctor_Click();
    void txtDoctorID_Enter();
    void txtDoctor_Enter();
    // The doctor's code "0", a doctor not on file: typed by name where the
    // section takes outside doctors, else refused.
    void doctorNotOnFile();
    void cmdFileNum_Click();
    // Leaving the box: another patient's number asks whether to take the
    // series' next one instead (No empties the box).
    void txtFileNumber_Validate();
    void CmdNewFileNo_Click();
    void cmdSaveFileNum_Click();
    // The series a file number of the current exam belongs to: mammography
    // has its own.
    QString fileNumberKey() const;

    // --- An admitted patient ----------------------------------------------------
    // Fills the boxes the form shows from the admission, the doctor only
    // where none is named yet ("0": none).
    void showAdmittedPatient(const AdmittedPatient& p);
    // The refusals of charges to the admission's account: billed today or
    // earlier, the form closes (false); on cash basis for the section, Save
    // and Save/Print are refused and the form stays. Between the two the
    // cursor goes to the doctor's code.
    bool acceptsAdmission(const AdmittedPatient& p);

    // --- The save -------------------------------------------------------------------
    // The patient's part of an entry as the save reads it: the mode the
    // opener set, the patient, the doctor and the file number.
    template <class Entry> void readPatient(Entry& e) const
    {
        using Mode = decltype(e.mode);
        e.mode = NursingRequest_ ? Mode::Ward : SchedRequest_ ? Mode::Scheduled : Mode::Normal;
        e.hospNo = textOf(txtHospNo);
        e.doctorId = textOf(txtDoctorID);
        e.doctorName = textOf(txtDoctor);
        e.roomNo = textOf(txtRoomNo);
        e.fileNumber = textOf(txtFileNumber);
        e.fileNumberIsNew = fileNumberIsNew_;
        e.lastName = textOf(txtSname);
        e.firstName = textOf(txtFname);
        e.middleName = textOf(txtMname);
    }

    // --- Papers ----------------------------------------------------------------------
    // The cost-centre slip of one saved slip for the header's patient: the
    // visit's number in `idBox`, the account it names (else the hospital
    // number) and the requesting nurse, whose name then replaces her id so
    // that the next section's slip prints it too.
    void costCenterSlip(const QString& slip, bool admitted, const QLineEdit* idBox);

    // What an opener hands in by name; each form declares those it takes.
    QString IdNum_, HospNum_, RequestingNurse_, NursingRemarks_, ItemID_, RoomClassID_, Account_, CompanyClassID_;
    bool NursingRequest_ = false, SchedRequest_ = false, CashRequest_ = false;
    bool fileNumberIsNew_ = false; // the file number box holds the series' proposal

  private:
    static QString textOf(const QLineEdit* box);
    QLineEdit** slot(const char* name);
    bool gridOpen() const;

    QDialog* form_ = nullptr;
    Options options_;
    Hooks hooks_;
};

} // namespace talvir::requests
