/*
 * Checks how a row of the older request list becomes an opened screen. openingOf picks the kind of
 * opening from the row and the settings, dispatchTarget and chooserTarget turn a format code into
 * a screen and the property that takes the request number, and openOlderRow carries the decision
 * out against the session and the database. The table tests call the deciding functions directly,
 * while the OpeningRows tests register recording screens first and then compare what was opened,
 * what was handed over and which section was current meanwhile.
 */
#include "../requests/requests_fixture.h"
#include "common/resultformatchoice.h"
#include "forms/congenitalexams.h"
#include "inquiry/frmresultformat.h"
#include "inquiry/olderopening.h"
#include "inquiry/resultformats.h"
#include "platform/ui/screens.h"
#include <QTableWidget>

namespace talvir::test {
namespace {

using namespace inquiry;

// Fixes the order in which the conditions are tried: refusal, dispatcher, chooser, the site's own
// result entry, the congenital scan, plain result entry. A row that meets several goes to the
// first, so item 140 in US with {true, true, "QUOLT"} is the dispatcher's.
TEST(OlderOpening, TheRoadOfARowOnATableOfCases)
{
    using K = Opening::Kind;
    // The settings hold, in order, the dispatcher's flag, the chooser's flag and the site code. An
    // empty {} has both flags off and leads to the built-in forms.
    struct Case {
        const char* name;
        OlderRow row;
        OpeningSettings settings;
        K kind;
    };
    const OlderRow pendingXray{true, "X", "XR001", "12", "XR"};
    const OlderRow congenital{true, "X", "140", "13", "US"};
    // Blanks around the item code do not count, so " 140 " is still congenital, but the section
    // does: 140 in XR is plain result entry. "1A0" is no number and falls through to result entry
    // instead of being refused.
    const std::vector<Case> cases = {
        {"a cancelled request, whatever the settings", {true, "R", "XR001", "12", "XR"}, {true, true, "QUOLT"},
         K::Refused},
        {"no row chosen", {false, "", "", "", ""}, {}, K::Refused},
        {"a row without a request number", {true, "X", "XR001", " ", "XR"}, {}, K::Refused},
        {"several formats per exam: the dispatcher", congenital, {true, true, "QUOLT"}, K::Dispatcher},
        {"the format chosen: the chooser", pendingXray, {false, true, "QUOLT"}, K::Chooser},
        {"the site's own result entry, item 140 too", congenital, {false, false, "QUOLT"}, K::SiteResultEntry},
        {"ultrasound's item 140", congenital, {false, false, "ZTP"}, K::Congenital},
        {"item 140 typed with blanks", {true, "Y", " 140 ", "13", "US"}, {}, K::Congenital},
        {"item 140 of another section", {true, "X", "140", "14", "XR"}, {}, K::ResultEntry},
        {"an unreadable item code", {true, "X", "1A0", "15", "US"}, {}, K::ResultEntry},
        {"a status C opens like any other", {true, "C", "XR001", "12", "XR"}, {}, K::ResultEntry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openingOf(c.row, c.settings).kind, c.kind);
    }
    // The cancelled row has no item code, yet the message is the one for cancellation. A
    // default-built row counts as no row chosen.
    EXPECT_EQ(openingOf({true, "R", "", "1", "XR"}, {}).message,
              "The request you selected is cancelled thus cannot generate a result.");
    EXPECT_EQ(openingOf({}, {}).message, "No data selected.");
}

// Codes are compared as text with their case: "O" opens frmObstetrics, while "o" falls back to
// result entry like an empty or unknown code. "4" and "12" are known codes that open nothing,
// which is a different outcome from the fallback.
TEST(ResultFormats, TheDispatchersNumbering)
{
    using K = FormatTarget::Kind;
    struct Case {
        const char* type;
        K kind;
        const char* screen;
    };
    const std::vector<Case> cases = {
        {"2", K::Form, "frmSonohysterogram"},
        {"3", K::Form, "frmCongenitalAnomaly"},
        {"4", K::Nothing, ""},
        {"5", K::Form, "frmFirstTrimesterV2"},
        {"6", K::Form, "frmGynecologicUS"},
        {"7", K::Form, "frmHSSG"},
        {"8", K::Form, "frmTwin"},
        {"9", K::Form, "frmTwinFirstTri"},
        {"10", K::Form, "frmBiophysicalScoring"},
        {"11", K::Form, "frmFetoPlacentalDopplerVelocimetry"},
        {"12", K::Nothing, ""},
        {"13", K::Form, "frmSecondThirdTriUS_V1"},
        {"14", K::Form, "frmBiophysicalProfileScoring"},
        {"15", K::Form, "frmBPSDoppler"},
        {"5V1", K::Form, "frmFirstTrimesterV1"},
        {"16", K::Form, "frmGynecologicWithColorFlow"},
        {"T", K::Form, "frmTVS_V1"},
        {"O", K::Form, "frmObstetrics"},
        {"F", K::Form, "frmFetalAnomalies"},
        {"B", K::Form, "frmBiophysical"},
        {"P", K::Form, "frmPelvis"},
        {"A", K::Form, "frmCoronaryAngiogram"},
        {"E", K::Form, "frmCoronaryAngiogram"},
        {"D", K::Form, "frmDopplerVelocity"},
        {"C", K::Form, "frmCongenitalAnomality"},
        {"1N", K::Form, "frmNucResultEntryNarrative"},
        {"2N", K::Form, "frmNucResultEntryGFR"},
        {"3N", K::Form, "frmNucResultEntryMPI"},
        {"4N", K::Form, "frmNucResultRadioImmuno"},
        {"o", K::ResultEntry, "frmResultEntry"},
        {"", K::ResultEntry, "frmResultEntry"},
        {"99", K::ResultEntry, "frmResultEntry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Item XR001 in XR at site "ANY" meets neither the congenital rule nor a site's own
        // screen, so the format code alone decides.
        const FormatTarget t = dispatchTarget(c.type, "XR001", "XR", "ANY");
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.screen, c.screen);
    }
    // The older forms take ResultRequestNum, result entry RequestNum; the
    // nuclear forms are read.
    EXPECT_EQ(dispatchTarget("O", "", "WC", "").property, "ResultRequestNum");
    EXPECT_TRUE(dispatchTarget("2N", "", "NU", "").nuclear);
    EXPECT_EQ(dispatchTarget("", "", "XR", "").property, "RequestNum");
    // The congenital scan whatever the format; the site's result entry.
    EXPECT_EQ(dispatchTarget("O", "140", "US", "").screen, "frmCongenital");
    // The target names its own property, here a third one beside ResultRequestNum and RequestNum,
    // so an opener has to take the name from the target and not assume one.
    EXPECT_EQ(dispatchTarget("O", "140", "US", "").property, "pubRequestnum");
    EXPECT_EQ(dispatchTarget("O", "140", "XR", "").screen, "frmObstetrics");
    // "Z" is an unknown code, so it falls back to result entry, and the site code then selects
    // that site's screen.
    EXPECT_EQ(dispatchTarget("Z", "", "XR", "QUOLT").screen, "frmResultEntry_QUOLT");
}

// Both openers read the one setting of the congenital scan's exams: the
// older list's road and its dispatcher open the form for exam 154 as the
// worklist does, and stop at once for an exam the setting drops.
TEST(OlderOpening, TheCongenitalExamsAreTheWorklistsSetting)
{
    const OlderRow exam154{true, "X", "154", "16", "US"};
    const OlderRow exam140{true, "X", "140", "17", "US"};
    EXPECT_EQ(openingOf(exam154, {}).kind, Opening::Kind::Congenital);
    EXPECT_EQ(dispatchTarget("O", "154", "US", "").screen, "frmCongenital");
    // Setting the list replaces the default and does not add to it: 140 drops out and 154 stays.
    forms::congenitalExamCodes.set("154");
    EXPECT_EQ(openingOf(exam140, {}).kind, Opening::Kind::ResultEntry);
    EXPECT_EQ(dispatchTarget("O", "140", "US", "").screen, "frmObstetrics");
    EXPECT_EQ(openingOf(exam154, {}).kind, Opening::Kind::Congenital);
    // The setting lives outside the test, so it is removed here; otherwise later tests would still
    // see 140 as an ordinary exam. The checks above are EXPECT, so a failed one still reaches this
    // line.
    forms::congenitalExamCodes.remove();
    EXPECT_EQ(openingOf(exam140, {}).kind, Opening::Kind::Congenital);
}

// A number can mean another form here than at the dispatcher: "2" is frmObstetrics instead of
// frmSonohysterogram, "5" is V1 instead of V2, and "4" and "12" open forms where the dispatcher
// opens nothing. The two tables cannot be merged.
TEST(ResultFormats, TheChoosersNumbering)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"2", "frmObstetrics"},
        {"3", "frmCongenitalAnomaly"},
        {"4", "frmBiophysical"},
        {"5", "frmFirstTrimesterV1"},
        {"6", "frmGynecologicUS"},
        {"7", "frmHSSG"},
        {"8", "frmTwin"},
        {"9", "frmTwinFirstTri"},
        {"10", "frmBiophysicalScoring"},
        {"11", "frmFetoPlacentalDopplerVelocimetry"},
        {"12", "frmFetalAnomalies"},
        {"13", "frmSecondThirdTriUS_V1"},
        {"14", "frmBiophysicalProfileScoring"},
        {"15", "frmBPSDoppler"},
    };
    for (const auto& [code, screen] : cases) {
        SCOPED_TRACE(code);
        const auto t = chooserTarget(code);
        // ASSERT ends the test when no target came back, because the next lines dereference it.
        ASSERT_TRUE(t);
        EXPECT_EQ(t->screen, screen);
        EXPECT_EQ(t->property, "ResultRequestNum");
    }
    // "16" opens no form from the list; the dispatcher opens its form.
    for (const char* none : {"T", "1N", "", "02", "16"})
        EXPECT_FALSE(chooserTarget(none)) << none;
}

// The X-ray clerk opens rows of the demo department's requests; the result
// forms are stand-ins that record what they were handed.
class OpeningRows : public RequestsFixture {
  protected:
    void SetUp() override
    {
        RequestsFixture::SetUp();
        // Site "ANY" keeps result entry on frmResultEntry, which has a recorder below, instead of
        // a site's own screen.
        session().gSiteCode = "ANY";
        for (const char* screen : {"frmResultEntry", "frmCongenital", "frmObstetrics", "frmFirstTrimesterV1",
                                   "frmResultFormat", "frmNucResultEntryNarrative", "frmNucResultEntryGFR",
                                   "frmNucResultEntryMPI", "frmNucResultRadioImmuno"})
            ui::registerScreen(QLatin1String(screen), [this, screen](ui::ScreenCall& c) {
                // One call adds one entry to each list, so an index means the same opening in all
                // four. The section is noted during the call because openOlderRow puts the user's
                // section back before it returns.
                opened << QLatin1String(screen);
                handed << c.handOver;
                modal << c.modal;
                sectionWhileOpen << session().gSectionRevenueId;
            });
        ultrasound = db().scalar("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE RevenueID = 'US'"
                                 " ORDER BY RequestNum")
                         .toString();
        ASSERT_FALSE(ultrasound.isEmpty());
    }
    void TearDown() override
    {
        // The recorders hold a pointer to this fixture, so one left registered would write into a
        // destroyed object. The names must match those in SetUp.
        for (const char* screen : {"frmResultEntry", "frmCongenital", "frmObstetrics", "frmFirstTrimesterV1",
                                   "frmResultFormat", "frmNucResultEntryNarrative", "frmNucResultEntryGFR",
                                   "frmNucResultEntryMPI", "frmNucResultRadioImmuno"})
            ui::unregisterScreen(QLatin1String(screen));
        RequestsFixture::TearDown();
    }
    void setUltrasound(const char* column, bool on)
    {
        // A column name cannot be bound as a parameter, so it is put into the statement as text
        // and callers pass literals; the value is bound.
        db().exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioSetup SET %1 = ? WHERE RevenueID = 'US'")
                      .arg(QLatin1String(column)),
                  {on});
    }
    // Status X is not refused and US001 is no congenital exam, so with the default item the
    // section's settings alone decide the road.
    OlderRow usRow(const QString& item = "US001") { return {true, "X", item, ultrasound, "US"}; }

    QStringList opened, sectionWhileOpen;
    QList<bool> modal;
    QList<QVariantMap> handed;
    QString ultrasound;
};

TEST_F(OpeningRows, TheRowsSectionDecidesAndTheUsersSectionComesBack)
{
    setUltrasound("MultipleFormat", true);
    // The dispatcher takes its format code from FormType of the request; "O" leads to
    // frmObstetrics and ResultRequestNum.
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET FormType = 'O' WHERE RequestNum = ?", {ultrasound});
    openOlderRow(usRow(), nullptr);
    EXPECT_EQ(opened, QStringList({"frmObstetrics"}));
    EXPECT_EQ(handed.value(0).value("ResultRequestNum").toString(), ultrasound);
    EXPECT_EQ(modal, QList<bool>({true})) << "the dispatcher waits for the form";
    EXPECT_EQ(sectionWhileOpen, QStringList({"US"}));
    // The user's own section and its settings are back.
    EXPECT_EQ(session().gSectionRevenueId, "XR");
    EXPECT_EQ(session().gSectionCode, "XRAY");
    EXPECT_FALSE(session().gMultipleFormat);
    // Unlike the section, the request number and the row's section stay set after the opening.
    EXPECT_EQ(session().gCurrentRequestNum, ultrasound);
    EXPECT_EQ(session().gRowRevenueId, "US");
}

// The demo's nuclear studies, opened from the older request list with the
// demo's own section setup: the dispatcher opens each one's nuclear form.
TEST_F(OpeningRows, TheDemosNuclearStudiesOpenTheirFormsThroughTheDispatcher)
{
    // Ordering by FormType makes row 0 the "1N" study and row 3 the "4N" study, which the expected
    // list of forms relies on.
    const db::Result rows = db().query("SELECT RequestNum, ItemID FROM RADIOLOGY..tbRadiologyRequests"
                                       " WHERE RevenueID = 'NU' AND FormType IN ('1N', '2N', '3N', '4N')"
                                       " ORDER BY FormType");
    ASSERT_EQ(rows.size(), 4);
    for (const db::Row& r : rows)
        openOlderRow({true, "X", r.text("ItemID"), r.text("RequestNum"), "NU"}, nullptr);
    EXPECT_EQ(opened, QStringList({"frmNucResultEntryNarrative", "frmNucResultEntryGFR", "frmNucResultEntryMPI",
                                   "frmNucResultRadioImmuno"}));
    EXPECT_EQ(handed.value(0).value("RequestNum").toString(), rows.first().text("RequestNum"));
    EXPECT_EQ(sectionWhileOpen.value(0), "NU");
}

TEST_F(OpeningRows, AFormatThatOpensNothingOrNoFormatRowSaysSo)
{
    setUltrasound("MultipleFormat", true);
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET FormType = '12' WHERE RequestNum = ?", {ultrasound});
    openOlderRow(usRow(), nullptr);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ui_->messages().join("|"), opensNothingMessage("12"));

    // Without this the second check would also read the message of the first opening.
    ui_->clear();
    openOlderRow({true, "X", "US001", "NO-SUCH", "US"}, nullptr);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(ui_->messages().join("|").contains("has no result format")) << ui_->messages().join("|").toStdString();
}

TEST_F(OpeningRows, TheChooserWhereTheFormatIsChosenAndTheBuiltInFormsOtherwise)
{
    setUltrasound("SelectFormat", true);
    openOlderRow(usRow(), nullptr);
    EXPECT_EQ(opened, QStringList({"frmResultFormat"}));

    setUltrasound("SelectFormat", false);
    // Both lists are cleared so that index 0 means the congenital form again. Item 140 gets its
    // number as pubRequestnum, and US001 goes to result entry with the row's status.
    opened.clear();
    handed.clear();
    openOlderRow(usRow("140"), nullptr);
    openOlderRow(usRow("US001"), nullptr);
    EXPECT_EQ(opened, QStringList({"frmCongenital", "frmResultEntry"}));
    EXPECT_EQ(handed.value(0).value("pubRequestnum").toString(), ultrasound);
    EXPECT_EQ(handed.value(1).value("RequestStatus").toString(), "X");

    opened.clear();
    openOlderRow({true, "R", "US001", ultrasound, "US"}, nullptr);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(ui_->lastMessage()->text, "The request you selected is cancelled thus cannot generate a result.");
}

TEST_F(OpeningRows, TheChooserOpensItsFormAndKeepsTheCodeNotTheSectionNumber)
{
    // The chooser gets no row; it takes the request to open from the session.
    session().gCurrentRequestNum = ultrasound;
    // The chooser offers the formats whose forms open the section's requests:
    // none of the OB forms in X-ray, all of them in OB ultrasound.
    {
        frmResultFormat xray;
        xray.Form_Load();
        EXPECT_EQ(xray.grdResultFormat->rowCount(), 0);
    }
    // The section code decides which formats are offered, so it has to be set before Form_Load
    // fills the grid.
    session().gSectionCode = "OBULTRA";
    frmResultFormat chooser;
    chooser.Form_Load();
    // Rows 0 to 13 hold the codes "2" to "15", so row 3 is "5". ASSERT guards the item calls
    // below, which give null for a missing row.
    ASSERT_EQ(chooser.grdResultFormat->rowCount(), 14);
    EXPECT_EQ(chooser.grdResultFormat->item(0, 0)->text(), "2");
    EXPECT_EQ(chooser.grdResultFormat->item(13, 0)->text(), "15");
    chooser.grdResultFormat_DblClick(0); // "2"
    chooser.grdResultFormat_DblClick(3); // "5"
    EXPECT_EQ(opened, QStringList({"frmObstetrics", "frmFirstTrimesterV1"}));
    EXPECT_EQ(handed.value(1).value("ResultRequestNum").toString(), ultrasound);
    EXPECT_EQ(modal, QList<bool>({true, true})) << "the chooser waits for the form";
    // The second choice replaces the first, so "5" remains and not "2".
    EXPECT_EQ(gSelectedResultFormat(), "5");
    EXPECT_EQ(session().gSectionNumber, "2"); // X-ray's own, untouched
}

} // namespace
} // namespace talvir::test
