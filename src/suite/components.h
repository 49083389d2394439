#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace talvir::db {
class Database;
}

namespace talvir::suite {

// Stand-ins for the suite's components that the program creates by name.
// Each offers the members the program calls at start-up; a feature behind
// one that this version does not have says so plainly instead of failing
// silently.
class Component {
  public:
    explicit Component(QString progId) : progId_(std::move(progId)) {}
    virtual ~Component() = default;
    const QString& progId() const { return progId_; }
    // Tells the user that a feature of this component is not available yet.
    void notAvailable(const QString& feature) const;

  private:
    QString progId_;
};

// The supply and drug pick list of the hospital's stock, per stock location.
class clsListDrugs : public Component {
  public:
    clsListDrugs() : Component(QStringLiteral("prjListDrugs.clsListDrugs")) {}
    bool InitConnection(db::Database* connection);
    db::Database* connection = nullptr;

    QString ListTitle;
    bool DrugsORCSR = false; // true: drugs; false: supplies
    // Finds the item of the location whose code or name the text starts
    // with, through the pick list when several match; answers its code,
    // empty when nothing was chosen. The flag is accepted and not used.
    QString ShowList(QString& text, bool flag, QString& location);
};

// The item the stock card last found.
struct StockItem {
    QString DrugName;
    struct {
        double SellingPriceIn = 0;
        double SellingPriceOut = 0;
    } Invent;
    // True when the location stocks an active item of this code; the members
    // then describe it, and keep the last item found otherwise.
    bool SearchDrug(QString& code, QString& location);
    // One stock-card line, from its values by position from 1 (what each
    // position holds: server/stockcard.h); an empty optional is an omitted
    // position. Throws when the component was never connected, or when the
    // line cannot be written.
    void AppendStockCard(const std::vector<std::optional<QVariant>>& values);
    db::Database* connection = nullptr;
};

// The suite's drug component, held in gDrugStockCard.
class clsDrug : public Component {
  public:
    clsDrug() : Component(QStringLiteral("prjDrugDLL.clsDrug")) {}
    bool InitConnect(db::Database* connection);
    db::Database* connection = nullptr;
    // The component's drug object.
    StockItem& Drug();

  private:
    StockItem drug_;
};

// The records of the patient-search component's own searches.
struct RadioInterpretationRecord {
    QString Code, Description, SectionID, SectionName, Normal, ExamCode;
};
struct RadioSectionRecord {
    QString SectionID, SectionName;
};
// A patient as the patient searches describe one: the visit (admission or
// out-patient visit), its account and, for an admission, its room, doctor
// and the cash-basis flags of X-ray, CT scan and ultrasound ("" when unset).
struct RadioEmployeeRecord {
    QString EmployeeID, LastName, FirstName, MiddleName;
};
struct RadioPatientRecord {
    QString HospitalNumber, Idnumber, LastName, FirstName, MiddleName, BirthDate, Age, Sex, CivilStatus, HouseStreet,
        Barangay, Town, Province, AccountNum, company, CompanyClassID, BillingDate, RoomID, AdmDate, RoomClassID,
        AttendingDrID, AttendingDr, OkeyCT, OkeyXRay, OkeyUltra;
};
// A section's file number and its owner; ControlNum is the last number the
// section's file-number series gave.
struct RadioFileNumRecord {
    QString FileNum, ControlNum, HospNum, LastName, FirstName, MiddleName;
};

class clsRadioSearch : public Component {
  public:
    static constexpr int kInterpretation = 201;
    static constexpr int kSection = 202;
    static constexpr int kEmployee = 203;

    clsRadioSearch() : Component(QStringLiteral("RadioSearch.clsRadioSearch")) {}
    void Initialize_Classes() { initialized = true; }
    db::Database* InitConnection = nullptr;
    QString Hospital;
    QString RevenueID;
    QString SectionID; // narrows the interpretation search
    bool initialized = false;

    // Looks the text up in the list of the search type: the coded
    // interpretations of the section (201) or the sections (202). With the
    // view mode on, a text that does not settle on one record opens the pick
    // list when anything matches. True when a record was found or chosen; its
    // member then describes it.
    bool SearchListing(const QString& text, int type, bool viewMode);
    RadioInterpretationRecord Interpretation;
    RadioSectionRecord Section;
    RadioEmployeeRecord Employee; // the program's users (203)

    // The patient searches: out-patient visits (204), admissions (205) and
    // the section's file numbers (206). The text is tried as a number first;
    // with the view mode on, a text that does not settle on one patient opens
    // the list of registered patients. True when a patient was found or
    // chosen; the kind's record then describes it, and keeps the last one
    // found otherwise. The patient look-up provides them at start-up.
    static constexpr int kOutpatient = 204;
    static constexpr int kInpatient = 205;
    static constexpr int kFileNum = 206;
    bool PatientListing(const QString& text, int type, bool viewMode);
    // True when the section (RevenueID) has given the file number to a
    // patient; FileNum then describes its owner.
    bool FileNumFound(const QString& fileNum);
    RadioPatientRecord Outpatient, Inpatient;
    RadioFileNumRecord FileNum;

    using PatientSearch = std::function<bool(clsRadioSearch&, const QString& text, int type, bool viewMode)>;
    using FileNumSearch = std::function<bool(clsRadioSearch&, const QString& fileNum)>;
    static void setPatientSearches(PatientSearch patients, FileNumSearch fileNums);
};

class ICDCodeSearch : public Component {
  public:
    ICDCodeSearch() : Component(QStringLiteral("ICD10.ICDCodeSearch")) {}
    db::Database* ActiveConnection = nullptr;
};

// The administrator-password dialog; each prompt configures it. ShowMain
// asks for a log-in name and password and sets Valid when they belong to an
// active account that satisfies the codes:
// - PasswordDeptCode: "00" stands for every department; this version keeps
//   no other department scope, so any other code refuses.
// - PasswordRightCode: "1" is the confirmation by the user's own password;
//   any other level refuses.
// - employeerightcode: 30 (read as a number) asks for an administrator: the
//   account must hold the suite's administrator right, the letter "A" of
//   its log-in account. The feature rights of RADIOLOGY..tbDuvidAdovRights
//   are not read: their code 30 is "Request Status", a clerk's right. Any
//   other code refuses.
// The dialog itself never says which part failed.
class clsPasswordDialog : public Component {
  public:
    clsPasswordDialog() : Component(QStringLiteral("DuvidAdov.clsMain")) {}
    QString PasswordDeptCode;
    QString PasswordRightCode;
    QString employeerightcode;
    QString Passwordtitle;

    // Shows the dialog modally; returns when it closes.
    void ShowMain();
    bool Valid = false;
    QString employeecode;
    // Whether the dialog itself said why no one was confirmed (the wait
    // before another try, a password that could not be checked), so that
    // the caller adds no message of its own.
    bool Told = false;

    // The check behind ShowMain: the confirming user's employee code when
    // the log-in name, the password and the rights satisfy the codes set.
    // While the account's wait lasts nothing is checked (LoginThrottle).
    std::optional<QString> check(db::Database& d, const QString& loginName, const QString& password) const;

    // The employee right code of the administrator's confirmation.
    static constexpr int kAdministratorConfirmation = 30;

  private:
    bool asksForAdministrator() const;
};

// The master patient search: admissions by number and patients' master
// records by hospital number.
class clsPatientSearch : public Component {
  public:
    clsPatientSearch() : Component(QStringLiteral("MasterSearch.clsPatientSearch")) {}
    bool InitConnection(db::Database* connection, const QString& extra);
    db::Database* connection = nullptr;

    struct AddressRecord {
        QString Town, Province;
    };
    struct PatientRecord {
        QString LastName, FirstName, MiddleName;
        AddressRecord Address;
    };
    struct AdmissionRecord {
        QString Idnumber, HospitalNumber;
        PatientRecord Patient;
    };
    struct AccountRecord {
        QString accountnumber, company;
    };
    struct PatientMasterRecord {
        AccountRecord Account;
    };
    // True when the text is the number of an admission; Admission then
    // describes it, and keeps the last one found otherwise.
    bool ValidateAdmission(const QString& text);
    AdmissionRecord Admission;
    // True when the hospital number names a patient; patientmaster then
    // holds the account of the patient's latest admission.
    bool ValidatePatient(const QString& hospNum);
    PatientMasterRecord patientmaster;
};

// A doctor as the code search describes it.
struct CodeSearchDoctor {
    QString ResultCode, LastName, FirstName, MiddleName;
};

// An exam as the code search describes it: its code, name (under the
// kind's own member name in the suite: XRAYExam, CTExam, ULTRAExam,
// NuclearExam, otherrevenue), section, class and rates.
struct CodeSearchExam {
    QString ResultCode, Exam, SectionID, Classification;
    double RateA = 0, RateB = 0, RateC = 0, RateD = 0, RateE = 0;
};

// A company (a visit's account) as the code search describes it.
struct CodeSearchCompany {
    QString ResultCode, CompanyName;
};

// An address as the code search describes it: its zip code, town and province.
struct CodeSearchAddress {
    QString ResultCode, Town, Province;
};

// A pharmacy dosage (a frequency code) and the quantity it proposes.
struct CodeSearchDosage {
    QString ResultCode, Description, Frequency;
};

// A laboratory exam with its laboratory section and its rate per room class
// letter A to F (as text, empty where the exam has none).
struct CodeSearchLabExam {
    QString ResultCode, LabExam, LabSectionID, RateA, RateB, RateC, RateD, RateE, RateF;
};

// The code search. Its doctor search (kind 1) is the department's own doctor
// look-up with its pick list, which lives in a higher layer: the program
// hands it in at start-up through setDoctorSearch.
class clsCodeSearch : public Component {
  public:
    // Identifies one doctor from a typed code or name; nothing when none was
    // identified (no match, or the user cancelled the pick list).
    using DoctorSearch = std::function<std::optional<CodeSearchDoctor>(const QString& text)>;
    static constexpr int kAddress = 0;
    static constexpr int kDoctor = 1;
    static constexpr int kCompany = 3;
    static constexpr int kCTExam = 14;
    static constexpr int kDosage = 16;
    static constexpr int kLabExam = 18;
    static constexpr int kNuclearExam = 20;
    static constexpr int kOtherRevenue = 21;
    static constexpr int kUltraSound = 27;
    static constexpr int kXRayExam = 29;

    clsCodeSearch() : Component(QStringLiteral("CodeSearchForm.clsCodeSearch")) {}
    QString MTS_Server;
    bool SearchMode = false;
    QString CompanyName;
    void Initialize_Classes() { initialized = true; }
    db::Database* Connection = nullptr;
    bool initialized = false;

    void setDoctorSearch(DoctorSearch search) { doctorSearch_ = std::move(search); }

    // The section whose billing-list exams the other-revenue kind offers;
    // empty offers every section's.
    QString OtherSectionID;

    // True when a record was identified; the kind's record then describes
    // it, and keeps the last one found otherwise. Cancelled tells, after
    // False, that the user closed the pick list.
    bool SearchListing(const QString& text, int kind);
    CodeSearchDoctor DoctorRecord;
    CodeSearchCompany CompanyRecord;
    CodeSearchAddress AddressRecord;
    CodeSearchDosage DosageRecord;
    CodeSearchLabExam LABExamRecord;
    CodeSearchExam XRayExamRecord, CTExamRecord, UltraSoundRecord, NuclearExamRecord, OtherRevenueRecord;
    bool Cancelled = false;

    // The record of an exam kind; nullptr for another kind.
    CodeSearchExam* examRecord(int kind);

  private:
    bool searchExam(const QString& text, int kind, CodeSearchExam& record);
    bool searchCompany(const QString& text);
    bool searchAddress(const QString& text);
    bool searchDosage(const QString& text);
    bool searchLabExam(const QString& text);
    DoctorSearch doctorSearch_;
};

class clsSaveResult : public Component {
  public:
    clsSaveResult() : Component(QStringLiteral("RadioResult.clsSaveResult")) {}
    db::Database* InitDLLConnection = nullptr;
    QString UserID;
    QString RevenueID;
};

// Creates components by their original class names. A name nobody
// registered fails the way an unregistered component did.
class ComponentNotRegistered : public std::runtime_error {
  public:
    explicit ComponentNotRegistered(const QString& progId)
        : std::runtime_error(("ActiveX component can't create object: " + progId).toStdString())
    {}
};

using ComponentFactory = std::function<std::shared_ptr<Component>()>;
void registerComponent(const QString& progId, ComponentFactory factory);
void unregisterComponent(const QString& progId); // tests: a component missing from the workstation
void registerStandardComponents();
std::shared_ptr<Component> createObject(const QString& progId);

template <class T> std::shared_ptr<T> createObjectAs(const QString& progId)
{
    auto object = std::dynamic_pointer_cast<T>(createObject(progId));
    if (!object)
        throw ComponentNotRegistered(progId);
    return object;
}

} // namespace talvir::suite
