#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <optional>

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

class clsListDrugs : public Component {
  public:
    clsListDrugs() : Component(QStringLiteral("prjListDrugs.clsListDrugs")) {}
    bool InitConnection(db::Database* connection);
    db::Database* connection = nullptr;
};

class clsDrug : public Component {
  public:
    clsDrug() : Component(QStringLiteral("prjDrugDLL.clsDrug")) {}
    bool InitConnect(db::Database* connection);
    db::Database* connection = nullptr;
};

class clsRadioSearch : public Component {
  public:
    clsRadioSearch() : Component(QStringLiteral("RadioSearch.clsRadioSearch")) {}
    void Initialize_Classes() { initialized = true; }
    db::Database* InitConnection = nullptr;
    QString Hospital;
    QString RevenueID;
    bool initialized = false;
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
// - employeerightcode: a right code that must be one of the elements of the
//   user's rights text in RADIOLOGY..tbDuvidAdovRights ("|4|30"), compared
//   as written ("030" is not "30").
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

    // The check behind ShowMain: the confirming user's employee code when
    // the log-in name, the password and the rights satisfy the codes set.
    std::optional<QString> check(db::Database& d, const QString& loginName, const QString& password) const;
};

class clsPatientSearch : public Component {
  public:
    clsPatientSearch() : Component(QStringLiteral("MasterSearch.clsPatientSearch")) {}
    bool InitConnection(db::Database* connection, const QString& extra);
    db::Database* connection = nullptr;
};

// A doctor as the code search describes it.
struct CodeSearchDoctor {
    QString ResultCode, LastName, FirstName, MiddleName;
};

// The code search. Its doctor search (kind 1) is the department's own doctor
// look-up with its pick list, which lives in a higher layer: the program
// hands it in at start-up through setDoctorSearch.
class clsCodeSearch : public Component {
  public:
    // Identifies one doctor from a typed code or name; nothing when none was
    // identified (no match, or the user cancelled the pick list).
    using DoctorSearch = std::function<std::optional<CodeSearchDoctor>(const QString& text)>;
    static constexpr int kDoctor = 1;

    clsCodeSearch() : Component(QStringLiteral("CodeSearchForm.clsCodeSearch")) {}
    QString MTS_Server;
    bool SearchMode = false;
    QString CompanyName;
    void Initialize_Classes() { initialized = true; }
    db::Database* Connection = nullptr;
    bool initialized = false;

    void setDoctorSearch(DoctorSearch search) { doctorSearch_ = std::move(search); }

    // True when a record was identified; DoctorRecord then describes the
    // doctor, and keeps the last doctor found otherwise.
    bool SearchListing(const QString& text, int kind);
    CodeSearchDoctor DoctorRecord;

  private:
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
