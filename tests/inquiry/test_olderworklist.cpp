/*
 * Checks the older worklist at two levels: the reader that turns filters into rows, and the window
 * that drives it through its controls. The reader's tests boil each answer down to a string of
 * request numbers, so one comparison covers both which rows came and in what order. The window's
 * tests log a user in, work the controls and read the grid's cells back. Both levels depend on the
 * shared session, so rights, site code and section are set before the rows are read or the window
 * is loaded.
 */
#include "../worklist/worklist_fixture.h"
#include "common/clsfunction.h"
#include "inquiry/frmstatuspatientlist.h"
#include "inquiry/olderworklist.h"
#include "platform/settings/settings.h"
#include "platform/ui/screens.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace talvir::test {
namespace {

using namespace inquiry;

// The worklist fixture's requests (10 March 2026): 1 pending and 2 a draft
// today, 5 cancelled today, 3 verified and 4 released yesterday, 8 pending
// yesterday, 7 verified on the 1st, all X-ray; 6 a CT request pending today.
// Radiologist DR1 read 3 (X-ray) and 6 (CT), DR2 read 4.
class OlderWorklist : public WorklistFixture {
  protected:
    void SetUp() override
    {
        // The base fixture is set up first and the rights are granted on top of it. With both
        // granted, requests of earlier days are listed, which most expected strings here rely on;
        // the test of missing rights takes one away again.
        WorklistFixture::SetUp();
        session().gAccessPrevResults = true;
        session().gRightAllPrevResults = true;
    }
    QString listed(const OlderWorklistFilters& f)
    {
        // The session context is built anew on every call, so a right or site code a test changes
        // beforehand counts in the next reading.
        QStringList numbers;
        for (const auto& r : readOlderWorklist(db(), f, worklist::sessionContext(db())))
            numbers << r.requestNum;
        return numbers.join(",");
    }
    static OlderWorklistFilters filters(StatusFilter status, bool allDates = true)
    {
        OlderWorklistFilters f;
        f.allDates = allDates;
        // The day is filled in even when every date is asked for, so a case that passes false for
        // allDates is narrowed to 10 March, the fixture's today, without naming it.
        f.from = f.to = QDate(2026, 3, 10);
        f.status = status;
        f.sections = {"XR"};
        return f;
    }
};

TEST_F(OlderWorklist, FiltersOrderAndSectionsOnATableOfCases)
{
    using S = StatusFilter;
    struct Case {
        const char* name;
        OlderWorklistFilters f;
        const char* expected;
    };
    // The filters are taken by value, so each case changes its own copy and none can affect
    // another.
    const auto with = [](OlderWorklistFilters f, auto change) {
        change(f);
        return f;
    };
    // An empty section list yields no rows rather than all of them. A doctor narrows only work
    // that has been read: with every status, DR1 gives 1,3,8, where 3 is the doctor's own and 1
    // and 8 are pending. The draft 2, the cancelled 5 and DR2's 4 drop out.
    const std::vector<Case> cases = {
        {"today's pending", filters(S::Pending, false), "1"},
        {"pending, every date", filters(S::Pending), "1,8"},
        {"drafts", filters(S::Drafts), "2"},
        {"verified, released among them", filters(S::Verified), "4,3,7"},
        {"cancelled", filters(S::Cancelled), "5"},
        {"every status, newest first", filters(S::All), "5,2,1,4,3,8,7"},
        {"two sections", with(filters(S::All, false), [](auto& f) { f.sections = {"XR", "CT"}; }), "5,2,6,1"},
        {"no section ticked", with(filters(S::All), [](auto& f) { f.sections = {}; }), ""},
        {"a surname's first letters", with(filters(S::All), [](auto& f) { f.searchText = "sant"; }), "5,2,1,4,8"},
        {"last, first", with(filters(S::All), [](auto& f) { f.searchText = "santos, j"; }), "1,4"},
        {"an apostrophe finds what was typed", with(filters(S::All), [](auto& f) { f.searchText = "O'BRIEN"; }),
         "3,7"},
        {"a number is the admission", with(filters(S::All), [](auto& f) { f.searchText = "1001"; }), "1,4"},
        {"the doctor's verified results", with(filters(S::Verified), [](auto& f) { f.doctorCode = "DR1"; }), "3"},
        {"the doctor's results and the pending", with(filters(S::All), [](auto& f) { f.doctorCode = "DR1"; }),
         "1,3,8"},
        {"the pending take no doctor", with(filters(S::Pending), [](auto& f) { f.doctorCode = "DR1"; }), "1,8"},
        {"the doctor in the request's own section",
         with(filters(S::All),
              [](auto& f) {
                  // Adding CT brings in 6, which DR1 read and which is also still pending. As a
                  // request of today it sorts ahead of 1.
                  f.doctorCode = "DR1";
                  f.sections = {"XR", "CT"};
              }),
         "6,1,3,8"},
        {"by name, equal names newest first",
         with(filters(S::All),
              [](auto& f) {
                  // The direction applies to the names only. Requests 5 and 2 tie on name and
                  // still come newest first, although the names ascend.
                  f.sortByName = true;
                  f.ascending = true;
              }),
         "3,7,5,2,8,1,4"},
        {"oldest first", with(filters(S::Verified), [](auto& f) { f.ascending = true; }), "7,3,4"},
        // A name search picks its rows' numbers first and reads them after:
        // the same rows, in the same order, with each other filter.
        {"a surname by name",
         with(filters(S::All),
              [](auto& f) {
                  f.searchText = "sant";
                  f.sortByName = true;
                  f.ascending = true;
              }),
         "5,2,8,1,4"},
        {"a surname by name, descending, equal names by number",
         with(filters(S::All),
              [](auto& f) {
                  // With ascending left false the names run backwards, and ties fall to the higher
                  // number: 4 comes before 1 although 1 is the newer request, and 5 stays before
                  // 2.
                  f.searchText = "sant";
                  f.sortByName = true;
              }),
         "4,1,8,5,2"},
        {"a surname, oldest first",
         with(filters(S::All),
              [](auto& f) {
                  f.searchText = "sant";
                  f.ascending = true;
              }),
         "8,4,1,2,5"},
        {"a surname's pending", with(filters(S::Pending), [](auto& f) { f.searchText = "sant"; }), "1,8"},
        {"a surname, the doctor's results and the pending",
         with(filters(S::All),
              [](auto& f) {
                  // DR2 read only 4, so of the five requests the surname matches, 2 and 5 go while
                  // the pending 1 and 8 stay.
                  f.searchText = "sant";
                  f.doctorCode = "DR2";
              }),
         "1,4,8"},
        {"a surname in two sections",
         with(filters(S::All),
              [](auto& f) {
                  f.searchText = "o'b";
                  f.sections = {"XR", "CT"};
              }),
         "6,3,7"},
        {"a surname on a day", with(filters(S::All, false), [](auto& f) { f.searchText = "sant"; }), "5,2,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(c.f), c.expected);
    }
}

TEST_F(OlderWorklist, WithoutTheRightsToEarlierWorkOnlyOpenWorkShows)
{
    session().gRightAllPrevResults = false;
    // Still admitted (1, 4), out-patient work of today (2, 5); not 3, 7, 8.
    EXPECT_EQ(listed(filters(StatusFilter::All)), "5,2,1,4");
    // The name search picks its rows by a separate step, so the restriction has to hold there too.
    // The answer is the same because all four open requests belong to patients whose surnames
    // begin with these letters.
    auto byName = filters(StatusFilter::All);
    byName.searchText = "sant";
    EXPECT_EQ(listed(byName), "5,2,1,4");
}

TEST_F(OlderWorklist, TheSiteThatFilesByXrayNumberSearchesIt)
{
    // Elsewhere digits are matched to the admission, as 1001 finds 1 and 4. Under this site code
    // 55 finds request 3 by its X-ray number instead.
    session().gSiteCode = "QUOLT";
    auto f = filters(StatusFilter::All);
    f.searchText = "55";
    EXPECT_EQ(listed(f), "3");
}

TEST_F(OlderWorklist, AFillListsAtMostOneHundredRequests)
{
    // All 120 requests share one moment, so time alone cannot decide which hundred are listed.
    for (int i = 0; i < 120; ++i)
        givenRequest(QString::number(1000 + i), "XR", "H1", "1001", "I", "XR001", "CHEST PA", "2026-03-10 13:00", "X",
                     "", "", "X", "0");
    const auto rows = readOlderWorklist(db(), filters(StatusFilter::Pending, false), worklist::sessionContext(db()));
    EXPECT_EQ(rows.size(), kOlderWorklistRows);
    // Searched by name, requests made at the same moment come by number:
    // the hundred listed are the same on every reading.
    auto byName = filters(StatusFilter::Pending);
    byName.searchText = "santos";
    QStringList expected;
    // Numbers 1119 down to 1020 make exactly one hundred. The twenty lowest, and the fixture's own
    // earlier requests for the same surname, fall beyond the limit. All the made numbers have four
    // digits, so text order and numeric order agree.
    for (int i = 119; i >= 20; --i)
        expected << QString::number(1000 + i);
    EXPECT_EQ(listed(byName), expected.join(","));
}

// Several sections are picked section by section and merged: the hundred
// newest (or oldest) of them all, in one order, requests of one moment by
// number.
TEST_F(OlderWorklist, SeveralSectionsListTheHundredNewestOfThemAll)
{
    // An X-ray and a CT request each minute of 8 March, 90 minutes long.
    for (int i = 0; i < 90; ++i) {
        const QString at = QDateTime(QDate(2026, 3, 8), QTime(8, 0)).addSecs(60 * i).toString("yyyy-MM-dd hh:mm");
        givenRequest(QString::number(1000 + i), "XR", "H1", "1001", "I", "XR001", "CHEST PA", at, "X", "", "", "X",
                     "0");
        givenRequest(QString::number(2000 + i), "CT", "H1", "1001", "I", "CT001", "BRAIN", at, "X", "", "", "X", "0");
    }
    QStringList newest, oldest;
    // Fifty minutes of two requests each fill the hundred: 09:29 back to 08:40 here, and 08:00 to
    // 08:49 for the oldest. Within a minute the number follows the direction, so the CT request
    // leads when newest come first and the X-ray one when oldest do. Listing one section after the
    // other would fail both.
    for (int i = 89; i >= 40; --i)
        newest << QString::number(2000 + i) << QString::number(1000 + i);
    for (int i = 0; i < 50; ++i)
        oldest << QString::number(1000 + i) << QString::number(2000 + i);
    for (const bool allDates : {false, true}) {
        SCOPED_TRACE(allDates ? "every date" : "the day");
        auto f = filters(StatusFilter::Pending, allDates);
        f.from = f.to = QDate(2026, 3, 8);
        f.sections = {"XR", "CT"};
        if (allDates) {
            // The fixture's own pending requests of 9 and 10 March come first.
            const QStringList rows = listed(f).split(",");
            ASSERT_EQ(rows.size(), kOlderWorklistRows);
            // Requests 1, 6 and 8 take the first three places, leaving 97 for the made ones. That
            // is 48 whole minutes and then 2041 alone, so the limit may cut between two requests
            // of the same minute.
            EXPECT_EQ(rows.mid(3), newest.mid(0, kOlderWorklistRows - 3));
            // The exact lists below hold only when the rows are confined to 8 March.
            continue;
        }
        EXPECT_EQ(listed(f), newest.join(","));
        f.ascending = true;
        EXPECT_EQ(listed(f), oldest.join(","));
    }
}

// Needs neither database nor session, hence no fixture. A letter outside the five known ones, here
// C, is shown as it stands with an invalid colour. A row is refused for being cancelled, or for a
// blank second argument even when it is pending.
TEST(OlderWorklistStatus, EachLetterShowsItsTextAndColour)
{
    struct Case {
        const char* letter;
        const char* text;
        QColor colour;
    };
    for (const Case& c : {Case{"R", "Cancelled", QColor(255, 192, 128)}, Case{"X", "Pending", QColor(192, 192, 255)},
                          Case{"Y", "Draft", QColor(255, 128, 255)}, Case{"V", "Verified", QColor(128, 255, 128)},
                          Case{"Re", "Released", QColor(0, 255, 255)}, Case{"C", "C", QColor()}}) {
        SCOPED_TRACE(c.letter);
        const StatusCell cell = statusCell(c.letter);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.background, c.colour);
    }
    EXPECT_FALSE(rowSelectable("R", "5"));
    EXPECT_FALSE(rowSelectable("X", " "));
    EXPECT_TRUE(rowSelectable("X", "1"));
}

// The window in the X-ray section, one-section mode.
class OlderWorklistWindow : public OlderWorklist {
  protected:
    void SetUp() override
    {
        OlderWorklist::SetUp();
        givenEmployee("E1001", "tech", "secret", {11});
        // A fatal failure in SetUp keeps the test body from running, so no window is tested
        // without a login.
        ASSERT_TRUE(logIn("tech", "secret"));
        session().gUserCode = "E1001";
        // Drops messages left by the login, so the check for an empty message list sees only what
        // opening the window brings up.
        ui_->clear();
    }
    std::unique_ptr<frmStatusPatientList> window()
    {
        auto w = std::make_unique<frmStatusPatientList>();
        w->Form_Load();
        return w;
    }
    static QStringList column(frmStatusPatientList& w, int c)
    {
        QStringList cells;
        // QTableWidget returns null for a cell without an item, so only columns the window fills
        // in every row may be asked for.
        for (int r = 0; r < w.grdRequest->rowCount(); ++r)
            cells << w.grdRequest->item(r, c)->text();
        return cells;
    }
    static int rowOf(frmStatusPatientList& w, const QString& requestNum)
    {
        // Looks the row up by its number, so callers do not depend on the sort order; -1 means the
        // request is not listed.
        for (int r = 0; r < w.grdRequest->rowCount(); ++r)
            if (w.grdRequest->item(r, frmStatusPatientList::ColRequestNum)->text() == requestNum)
                return r;
        return -1;
    }
};

TEST_F(OlderWorklistWindow, OpensOnTodaysPendingAndFiltersByItsControls)
{
    const auto w = window();
    EXPECT_EQ(w->windowTitle(), "Result Entry and Viewing");
    EXPECT_TRUE(ui_->messages().isEmpty()) << ui_->messages().join("|").toStdString();
    // Asks whether the panel would show if the window did, so the answer does not depend on the
    // window being on screen.
    EXPECT_FALSE(w->picDept->isVisibleTo(w.get()));
    EXPECT_EQ(column(*w, frmStatusPatientList::ColRequestNum), QStringList({"1"}));
    EXPECT_EQ(column(*w, frmStatusPatientList::ColStatusText), QStringList({"Pending"}));

    click(child<QRadioButton>(w.get(), "optAll"));
    EXPECT_EQ(column(*w, frmStatusPatientList::ColRequestNum), QStringList({"5", "2", "1"}));
    EXPECT_EQ(column(*w, frmStatusPatientList::ColStatusText), QStringList({"Cancelled", "Draft", "Pending"}));

    child<QLineEdit>(w.get(), "txtSearch")->setText("santos");
    // The text is set from code, and the Return key is what runs the search.
    pressKey(w->txtSearch, Qt::Key_Return);
    EXPECT_EQ(column(*w, frmStatusPatientList::ColRequestNum), QStringList({"1"}));

    // A cancelled request cannot be opened; a pending one can.
    w->txtSearch->clear();
    // Emptying the box is followed by a new search, because 5 has to be back in the grid before
    // its row can be selected.
    click(w->cmdSearchPatients);
    w->grdRequest->selectRow(rowOf(*w, "5"));
    EXPECT_FALSE(w->cmdSelectPatient->isEnabled());
    w->grdRequest->selectRow(rowOf(*w, "1"));
    EXPECT_TRUE(w->cmdSelectPatient->isEnabled());

    child<QCheckBox>(w.get(), "chkAllDates")->click();
    EXPECT_FALSE(w->fraDates->isEnabled());
    // Every status is still chosen, so all the fixture's X-ray requests are listed: its eight less
    // the CT request 6.
    EXPECT_EQ(w->grdRequest->rowCount(), 7);
}

TEST_F(OlderWorklistWindow, TheSectionTicksAreKeptPerWorkstation)
{
    session().gUnifiedSections = true;
    {
        const auto w = window();
        // Nothing kept yet: X-ray, CT scan and ultrasound, as designed.
        EXPECT_TRUE(w->sectionBox(0)->isChecked());
        EXPECT_TRUE(w->sectionBox(1)->isChecked());
        EXPECT_FALSE(w->sectionBox(3)->isChecked());
        EXPECT_EQ(w->grdRequest->rowCount(), 2); // 1 and 6, today's pending of X-ray and CT
        // Unticking a section refills the grid at once, with no click on the search button.
        w->sectionBox(1)->click();
        EXPECT_EQ(column(*w, frmStatusPatientList::ColRequestNum), QStringList({"1"}));
        click(w->cmdCancel);
    }
    EXPECT_EQ(settings::GetSetting("ZEZAZIVOVIVUVOR", "DefaultModalities", "CT", ""), "0");
    EXPECT_EQ(settings::GetSetting("ZEZAZIVOVIVUVOR", "DefaultModalities", "XR", ""), "1");
    // A new window has to take its ticks from the settings, as the one that changed them is
    // already destroyed.
    const auto again = window();
    EXPECT_FALSE(again->sectionBox(1)->isChecked());
    again->close();

    // The section chosen is always among those listed: a user who chose
    // Nuclear finds its studies without ticking it by hand.
    auto& s = session();
    // The chosen section's revenue id and the one configured for Nuclear are given the same value,
    // and all three fields are set before the window loads, which is when the ticks are worked
    // out.
    s.gSectionCode = "NUCLEAR";
    s.gSectionRevenueId = "NU";
    s.gRevenueIdNU = "NU";
    const auto nuclear = window();
    EXPECT_TRUE(nuclear->sectionBox(6)->isChecked());
    EXPECT_TRUE(nuclear->sectionBox(0)->isChecked());
    EXPECT_FALSE(nuclear->sectionBox(1)->isChecked()) << "the kept ticks stay";
}

} // namespace
} // namespace talvir::test
