/*
 * Runs searches for six kinds of record by handing each to the search object of its type, which
 * other code supplies through registered factories. Factories must be registered before
 * Initialize_Classes, which must run before a search, because objectOf throws when the slot is
 * empty. SearchListing and PatientListing follow one path: keep type and text, let the object
 * validate the text, fall back to a list the user picks from, then load the record. The factories,
 * the list callback and the search objects are held once for the whole process, while revenue id,
 * section id and the running search belong to each facade.
 */
#include "lookups/clsradiosearch.h"
#include "common/session.h"
#include "lookups/frmsearch.h"
#include "platform/base/failure.h"
#include <QHash>
#include <array>

namespace talvir {

namespace {

// The class of each search type, 201 to 206, in the order they are created.
const char* const kClasses[] = {"RadioClass.clsInterpretation",  "RadioClass.clsRadioSection",
                                "RadioClass.clsRadioEmployee",   "RadioClass.clsOutpatientSearch",
                                "RadioClass.clsInpatientSearch", "RadioClass.clsFileNumSearch"};

// The table is built on the first call, so a factory can be registered even while other static
// objects are still being constructed.
QHash<QString, SearchObjectFactory>& factories()
{
    static QHash<QString, SearchObjectFactory> f;
    return f;
}

// Holds an empty function until setRegisteredPatientList runs; PatientListing tests for that
// before calling it.
RegisteredPatientList& patientList()
{
    static RegisteredPatientList list;
    return list;
}

// The six search objects and the hospital name, held once for every facade.
struct Shared {
    std::array<std::unique_ptr<SearchObject>, 6> objects;
    QString hospital;
};
Shared& shared()
{
    static Shared s;
    return s;
}

} // namespace

// A second registration under the same name replaces the first. Objects already created stay as
// they are until Initialize_Classes runs again.
void registerSearchObject(const QString& className, SearchObjectFactory factory)
{
    factories().insert(className, std::move(factory));
}

void unregisterSearchObject(const QString& className)
{
    factories().remove(className);
}

void setRegisteredPatientList(RegisteredPatientList list)
{
    patientList() = std::move(list);
}

// The slots belong to all facades, so once one facade ends, a search through another throws in
// objectOf until Initialize_Classes has run again.
clsRadioSearch::~clsRadioSearch()
{
    for (auto& o : shared().objects)
        o.reset();
}

void clsRadioSearch::Initialize_Classes()
{
    for (size_t i = 0; i < shared().objects.size(); ++i) {
        const QString name = QString::fromLatin1(kClasses[i]);
        // An unregistered name yields an empty function, which the next test turns into a Failure.
        // Slots filled earlier in the loop keep their new objects.
        const auto factory = factories().value(name);
        if (!factory)
            throw Failure(QStringLiteral("ActiveX component can't create object: %1").arg(name));
        // Replaces and destroys the object a former call put here, so pointers taken earlier from
        // Interpretation() and its siblings must not be kept across this call.
        shared().objects[i] = factory();
    }
}

void clsRadioSearch::setHospital(const QString& hospital)
{
    shared().hospital = hospital;
}

SearchObject& clsRadioSearch::objectOf(int searchType) const
{
    // Type 204 gives index 3, the outpatient slot; 200 gives -1 and 207 gives 6, and both end in
    // the Failure below, as an empty slot does.
    const int i = searchType - kInterpretation;
    SearchObject* o = i >= 0 && i < 6 ? shared().objects[size_t(i)].get() : nullptr;
    if (!o)
        throw Failure(QStringLiteral("Object variable not set: no search object of type %1.").arg(searchType));
    return *o;
}

bool clsRadioSearch::SearchListing(const QString& searchText, int searchType, bool viewMode)
{
    // Type and text are stored before the object is looked up, so they describe the attempted
    // search even when objectOf throws.
    searchType_ = searchType;
    searchText_ = searchText;
    SearchObject& o = objectOf(searchType);
    // The object is shared, so the ids are set anew before every search; otherwise it could still
    // hold those of another facade.
    if (searchType != kEmployee)
        o.setRevenueID(revenueId_);
    if (searchType == kInterpretation)
        o.setSectionID(sectionId_);
    bool valid = o.Validate(searchText_);
    // The list is offered only in view mode and only when the text did not validate. With a count
    // of zero the picker stays closed and the result is false.
    if (viewMode && !valid) {
        const db::Result count = lookup::open(o.SearchCount());
        if (!count.empty() && count.first().toLongLong(QStringLiteral("RecCount")) > 0) {
            frmSearch& picker = frmSearch::instance();
            picker.setSearchCaption(o.SearchCaption());
            picker.setCriteria(o.SearchCriteria());
            picker.setQuery(o.SearchQuery());
            picker.showPicker();
            valid = picker.Valid();
            // The picked code replaces the typed text, so the load below and searchText() both use
            // the code.
            if (valid)
                searchText_ = picker.ResultCode();
        }
    }
    if (valid)
        o.FillUpProperty(searchText_);
    return valid;
}

bool clsRadioSearch::PatientListing(const QString& searchText, int searchType, bool viewMode)
{
    // Set before anything else, so the session already holds this facade's revenue id when the
    // list callback runs.
    session().gPatientListRevenueId = revenueId_;
    searchType_ = searchType;
    searchText_ = searchText;
    SearchObject& o = objectOf(searchType);
    if (searchType == kFileNum)
        o.setRevenueID(revenueId_);
    bool valid = o.ValidatePatient(searchText_);
    if (viewMode && !valid) {
        if (!patientList())
            throw Failure(QStringLiteral("The registered-patient list is not available."));
        // The values fill PatientListRequest in its field order, so the search criteria become
        // PatientRecord, the text the list starts from.
        const auto chosen = patientList()({o.SearchCaption(), o.CurrentCaption(), o.SearchCriteria(), o.SearchQuery()});
        valid = chosen.has_value();
        if (valid)
            searchText_ = *chosen;
    }
    if (valid)
        o.FillUpProperty(searchText_);
    return valid;
}

bool clsRadioSearch::FileNumFound(const QString& fileNum)
{
    SearchObject& o = objectOf(kFileNum);
    o.setRevenueID(revenueId_);
    // Found takes a changeable reference; the copy keeps the caller's number as it was. The
    // running search's type and text are not touched either.
    QString number = fileNum;
    return o.Found(number);
}

// This and the five accessors below lend a pointer the shared slot still owns. It is null before
// Initialize_Classes and after a facade has been destroyed.
SearchObject* clsRadioSearch::Interpretation() const
{
    return shared().objects[0].get();
}
SearchObject* clsRadioSearch::Section() const
{
    return shared().objects[1].get();
}
SearchObject* clsRadioSearch::Employee() const
{
    return shared().objects[2].get();
}
SearchObject* clsRadioSearch::Outpatient() const
{
    return shared().objects[3].get();
}
SearchObject* clsRadioSearch::Inpatient() const
{
    return shared().objects[4].get();
}
SearchObject* clsRadioSearch::FileNum() const
{
    return shared().objects[5].get();
}

} // namespace talvir
