#pragma once
#include <QString>
#include <functional>
#include <memory>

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

// The administrator-password dialog; each prompt configures it.
class clsPasswordDialog : public Component {
  public:
    clsPasswordDialog() : Component(QStringLiteral("DuvidAdov.clsMain")) {}
};

class clsPatientSearch : public Component {
  public:
    clsPatientSearch() : Component(QStringLiteral("MasterSearch.clsPatientSearch")) {}
    bool InitConnection(db::Database* connection, const QString& extra);
    db::Database* connection = nullptr;
};

class clsCodeSearch : public Component {
  public:
    clsCodeSearch() : Component(QStringLiteral("CodeSearchForm.clsCodeSearch")) {}
    QString MTS_Server;
    bool SearchMode = false;
    QString CompanyName;
    void Initialize_Classes() { initialized = true; }
    db::Database* Connection = nullptr;
    bool initialized = false;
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
