#include "lookups/clsradiosearch.h"
#include "platform/base/failure.h"
#include "suite/currentuser.h"
#include "support/fixture.h"
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

using namespace talvir;
using namespace talvir::test;

namespace {

// A search object that records what the facade hands it. Its records are
// the demo's radiologists: a code validates, the count and the list are the
// radiologist look-up's.
struct Recorder {
    QStringList calls;
};

// Every logged entry starts with the object's number, so calls to different objects can be told
// apart in one log. The count, query and caption methods log nothing, so a count is seen only
// through whether a pick list opens.
class RecordingSearch final : public SearchObject {
  public:
    // The log is held by reference and has to outlive every object the registered factories make.
    RecordingSearch(QString name, Recorder& log) : name_(std::move(name)), log_(log) {}
    void setRevenueID(const QString& v) override { log_.calls << name_ + " RevenueID " + v; }
    void setSectionID(const QString& v) override { log_.calls << name_ + " SectionID " + v; }
    bool Validate(QString& text) override
    {
        log_.calls << name_ + " Validate " + text;
        return check(text);
    }
    bool ValidatePatient(QString& text) override
    {
        log_.calls << name_ + " ValidatePatient " + text;
        return check(text);
    }
    void FillUpProperty(QString& text) override { log_.calls << name_ + " FillUpProperty " + text; }
    lookup::Statement SearchCount() const override
    {
        // The count uses the text of the last check, so a Validate or ValidatePatient must come
        // first; until then the criteria are empty.
        return {"radiology..spRadio_SearchRadiologists", {"2", criteria_}};
    }
    lookup::ListQuery SearchQuery() const override { return {"radiology..spRadio_SearchRadiologists", {}, "0", {}}; }
    QString SearchCaption() const override { return "Radiologists"; }
    QString SearchCriteria() const override { return criteria_; }
    QString CurrentCaption() const override { return "Current"; }
    bool Found(QString& fileNum) override
    {
        log_.calls << name_ + " Found " + fileNum;
        return fileNum == "F1";
    }

  private:
    // A code validates; "dr1" is made "DR001" on the way, as a search object may.
    bool check(QString& text)
    {
        // The criteria are kept before the text is rewritten: for "dr1" they stay "dr1" while the
        // caller gets "DR001".
        criteria_ = text;
        if (text == "dr1")
            text = "DR001";
        // Case matters here: "DR001" passes, while "CR", "ZZZ" and "SANTOS" fail and lead on to
        // the lists.
        return text.startsWith("DR");
    }
    QString name_;
    Recorder& log_;
    QString criteria_;
};

class Facade : public DbFixture {
  protected:
    void SetUp() override
    {
        setUpDemo();
        ASSERT_TRUE(logIn("admin", "demo"));
        const char* classes[] = {"RadioClass.clsInterpretation",  "RadioClass.clsRadioSection",
                                 "RadioClass.clsRadioEmployee",   "RadioClass.clsOutpatientSearch",
                                 "RadioClass.clsInpatientSearch", "RadioClass.clsFileNumSearch"};
        for (int i = 0; i < 6; ++i) {
            // The order of the array gives the type numbers: clsInterpretation is 201 and
            // clsFileNumSearch, the last, is 206.
            const QString name = QString::number(201 + i);
            // The name is captured by value because it ends with each turn of the loop; the log is
            // reached through the fixture.
            registerSearchObject(classes[i], [this, name] { return std::make_unique<RecordingSearch>(name, log); });
        }
        // The answer is read when the list is called, so a test can set it after SetUp; left
        // unset, it stands for a list closed without a choice.
        setRegisteredPatientList([this](const PatientListRequest& r) -> std::optional<QString> {
            log.calls << "list " + r.ListCaption + "/" + r.CurrentCaption + "/" + r.PatientRecord + "/" +
                             r.PatientQuery.procedure;
            return listAnswer;
        });
        search = std::make_unique<clsRadioSearch>();
        search->setRevenueID("XR");
        search->setSectionID("2");
        search->Initialize_Classes();
        // Starts each test with a fresh record of the user interface, so the modal counts cover
        // the test body alone.
        ui_->clear();
    }
    // The facade goes first, then the callbacks that captured this fixture, and the base last. One
    // test has already unregistered clsFileNumSearch by the time the loop reaches it.
    void TearDown() override
    {
        search.reset();
        setRegisteredPatientList({});
        for (const char* c :
             {"RadioClass.clsInterpretation", "RadioClass.clsRadioSection", "RadioClass.clsRadioEmployee",
              "RadioClass.clsOutpatientSearch", "RadioClass.clsInpatientSearch", "RadioClass.clsFileNumSearch"})
            unregisterSearchObject(c);
        DbFixture::TearDown();
    }

    Recorder log;
    std::optional<QString> listAnswer;
    std::unique_ptr<clsRadioSearch> search;
};

TEST_F(Facade, EachTypeGetsTheSectionItNeedsAndAFoundRecordIsLoaded)
{
    struct Case {
        int type;
        bool patient;
        QStringList calls;
    };
    // Type 204 stands here twice: as a patient look-up it gets no revenue code, as a plain search
    // it gets one.
    const Case cases[] = {
        {201, false, {"201 RevenueID XR", "201 SectionID 2", "201 Validate DR001", "201 FillUpProperty DR001"}},
        {202, false, {"202 RevenueID XR", "202 Validate DR001", "202 FillUpProperty DR001"}},
        {203, false, {"203 Validate DR001", "203 FillUpProperty DR001"}}, // employees: no section
        {204, true, {"204 ValidatePatient DR001", "204 FillUpProperty DR001"}},
        {205, true, {"205 ValidatePatient DR001", "205 FillUpProperty DR001"}},
        {206, true, {"206 RevenueID XR", "206 ValidatePatient DR001", "206 FillUpProperty DR001"}},
        {204, false, {"204 RevenueID XR", "204 Validate DR001", "204 FillUpProperty DR001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        log.calls.clear();
        EXPECT_TRUE(c.patient ? search->PatientListing("DR001", c.type, true)
                              : search->SearchListing("DR001", c.type, true));
        // The whole list is compared, so an extra, missing or reordered call fails the row too.
        EXPECT_EQ(log.calls, c.calls);
    }
    // The object may change the text: the record is loaded by the changed one.
    log.calls.clear();
    // View mode is off here, which shows that a record found directly is loaded without it.
    EXPECT_TRUE(search->SearchListing("dr1", 202, false));
    EXPECT_EQ(log.calls.last(), "202 FillUpProperty DR001");
    EXPECT_EQ(session().gPatientListRevenueId, "XR");
    EXPECT_EQ(ui_->modalCount("frmSearch"), 0);
}

TEST_F(Facade, WithoutARecordThePickListsOpenOnlyInViewMode)
{
    // View mode off: nothing is counted or shown.
    EXPECT_FALSE(search->SearchListing("CR", 202, false));
    EXPECT_FALSE(search->PatientListing("CR", 205, false));
    EXPECT_EQ(log.calls, (QStringList{"202 RevenueID XR", "202 Validate CR", "205 ValidatePatient CR"}));

    // The generic pick list after a positive count; the chosen code is loaded.
    log.calls.clear();
    // Nothing is typed, so Enter takes the top row of the list for "CR", which is DR002.
    ui_->onModal("frmSearch", [](QWidget* form) {
        pressKey(child<QLineEdit>(form, "txtSearchStr"), Qt::Key_Return);
        return static_cast<QDialog*>(form)->result();
    });
    EXPECT_TRUE(search->SearchListing("CR", 201, true));
    EXPECT_EQ(log.calls.last(), "201 FillUpProperty DR002");
    EXPECT_EQ(search->searchText(), "DR002");

    // A count of nought shows nothing; a closed pick list finds nothing.
    log.calls.clear();
    EXPECT_FALSE(search->SearchListing("ZZZ", 201, true));
    ui_->onModal("frmSearch", [](QWidget* form) {
        click(child<QPushButton>(form, "cmdCancel"));
        return static_cast<QDialog*>(form)->result();
    });
    EXPECT_FALSE(search->SearchListing("CR", 202, true));
    // The two showings are those for 201 and 202 with "CR"; a picker opened for "ZZZ" would have
    // made three.
    EXPECT_EQ(ui_->modalCount("frmSearch"), 2);
    // The log was last cleared before "ZZZ", so this covers both the zero count and the cancelled
    // picker.
    EXPECT_FALSE(log.calls.join(",").contains("FillUpProperty"));

    // The registered-patient list opens whenever the patient is not found,
    // without a count.
    log.calls.clear();
    listAnswer = std::nullopt;
    EXPECT_FALSE(search->PatientListing("ZZZ", 204, true));
    listAnswer = "H000001";
    EXPECT_TRUE(search->PatientListing("SANTOS", 205, true));
    EXPECT_EQ(log.calls, (QStringList{"204 ValidatePatient ZZZ",
                                      "list Radiologists/Current/ZZZ/radiology..spRadio_SearchRadiologists",
                                      "205 ValidatePatient SANTOS",
                                      "list Radiologists/Current/SANTOS/radiology..spRadio_SearchRadiologists",
                                      "205 FillUpProperty H000001"}));
    // Still two, since the patient look-ups went to the registered list and not to frmSearch.
    EXPECT_EQ(ui_->modalCount("frmSearch"), 2);
}

TEST_F(Facade, FileNumbersAndWhatIsNotThere)
{
    // Set after Initialize_Classes, the new code still reaches the object, because the facade
    // hands it over before each Found.
    search->setRevenueID("US");
    EXPECT_TRUE(search->FileNumFound("F1"));
    EXPECT_FALSE(search->FileNumFound("F2"));
    EXPECT_EQ(log.calls, (QStringList{"206 RevenueID US", "206 Found F1", "206 RevenueID US", "206 Found F2"}));

    // A type outside 201 to 206 has no search object.
    EXPECT_THROW(search->SearchListing("X", 207, true), Failure);
    // Every facade shares the objects, and ending one releases them.
    clsRadioSearch other;
    // The second facade never called Initialize_Classes, yet it sees the same object.
    EXPECT_EQ(other.Employee(), search->Employee());
    {
        // Leaving this block runs the destructor, which releases the shared objects although two
        // other facades are still alive.
        clsRadioSearch ending;
    }
    EXPECT_EQ(search->Employee(), nullptr);
    // The same type and code load a record in the first test; here the call fails because the
    // object is gone.
    EXPECT_THROW(search->SearchListing("DR001", 203, true), Failure);

    // A class nobody provides cannot be created.
    unregisterSearchObject("RadioClass.clsFileNumSearch");
    // The objects were released above, so this call has to create them anew and meets the class
    // that is no longer registered.
    EXPECT_THROW(search->Initialize_Classes(), Failure);
}

} // namespace
