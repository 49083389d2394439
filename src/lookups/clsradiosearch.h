#pragma once
#include "lookups/lookupprotocol.h"
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace talvir {

// What the search facade asks of a search object of the suite's RadioClass
// library: one record found from a text, and, when the text does not settle
// on one, the count, caption, criteria and list query of a pick list.
class SearchObject {
  public:
    virtual ~SearchObject() = default;
    virtual void setRevenueID(const QString& revenueId) = 0;
    virtual void setSectionID(const QString& sectionId) = 0;
    // True when the object holds one record for the text; it may change the text.
    virtual bool Validate(QString& text) = 0;
    virtual bool ValidatePatient(QString& text) = 0;
    // Loads the record of the text (or of a chosen code) into the object.
    virtual void FillUpProperty(QString& text) = 0;
    // The statement that counts the list ("RecCount"), and the list query.
    virtual lookup::Statement SearchCount() const = 0;
    virtual lookup::ListQuery SearchQuery() const = 0;
    virtual QString SearchCaption() const = 0;
    virtual QString SearchCriteria() const = 0;
    virtual QString CurrentCaption() const = 0;
    virtual bool Found(QString& fileNum) = 0;
};

// The search objects are created by their class names ("RadioClass.
// clsInterpretation", ...); the suite that provides them registers a factory
// under each name.
using SearchObjectFactory = std::function<std::unique_ptr<SearchObject>()>;
void registerSearchObject(const QString& className, SearchObjectFactory factory);
void unregisterSearchObject(const QString& className);

// The registered-patient list the patient listings show: captions, the text
// it starts from and its list query in; the chosen code out, nothing when
// the user closed it. The patient look-up installs it at start-up.
struct PatientListRequest {
    QString ListCaption, CurrentCaption, PatientRecord;
    lookup::ListQuery PatientQuery;
};
using RegisteredPatientList = std::function<std::optional<QString>(const PatientListRequest&)>;
void setRegisteredPatientList(RegisteredPatientList list);

// The search facade: one search object per search type, a search by type and
// text, and the pick list when the object cannot settle on one record.
// Nothing in the program creates it; the running searches go through the
// suite's patient-search component, whose members and types it shares.
class clsRadioSearch {
  public:
    static constexpr int kInterpretation = 201;
    static constexpr int kSection = 202;
    static constexpr int kEmployee = 203;
    static constexpr int kOutpatient = 204;
    static constexpr int kInpatient = 205;
    static constexpr int kFileNum = 206;

    // Ending any facade releases the search objects every facade shares.
    ~clsRadioSearch();

    // Creates the six search objects by their class names; before any search.
    void Initialize_Classes();

    // A search with the generic pick list (view mode on) after a count.
    bool SearchListing(const QString& searchText, int searchType, bool viewMode);
    // A search with the registered-patient list (view mode on), no count.
    bool PatientListing(const QString& searchText, int searchType, bool viewMode);
    bool FileNumFound(const QString& fileNum);

    void setHospital(const QString& hospital);
    void setRevenueID(const QString& revenueId) { revenueId_ = revenueId; }
    void setSectionID(const QString& sectionId) { sectionId_ = sectionId; }

    SearchObject* Interpretation() const;
    SearchObject* Section() const;
    SearchObject* Employee() const;
    SearchObject* Outpatient() const;
    SearchObject* Inpatient() const;
    SearchObject* FileNum() const;

    // The running search's type and text: the chosen code after a pick.
    int searchType() const { return searchType_; }
    const QString& searchText() const { return searchText_; }

  private:
    SearchObject& objectOf(int searchType) const;

    QString revenueId_, sectionId_;
    int searchType_ = 0;
    QString searchText_;
};

} // namespace talvir
