/*
 * Checks the setup editor at two levels. The first tests drive SetupEditorModel alone: load,
 * setText and click bring it into a state, and checked, enabled, text, record and refusal read the
 * outcome back. The SetupEditor tests open the real form through withEditor and click its widgets,
 * which ties the form to the same rules, to the shared session and to the stored settings. Table
 * cases each get a fresh model, so nothing carries over from one case to the next.
 */
#include "setup/setupeditormodel.h"
#include "setup_fixture.h"

using namespace talvir;
using namespace talvir::test;
using setup::SetupEditorModel;
using setup::WorkstationValues;

namespace {

// Built by hand, so the model tests need neither a database nor a login. All seven codes differ,
// and gRevenueIdOB holds "WC" instead of its own suffix.
Session sessionWithSections()
{
    Session s;
    s.gRevenueIdXR = "XR";
    s.gRevenueIdCT = "CT";
    s.gRevenueIdUS = "US";
    s.gRevenueIdMR = "MR";
    s.gRevenueIdOB = "WC";
    s.gRevenueIdNU = "NU";
    s.gRevenueIdMM = "MM";
    return s;
}

// One starting state, the clicks made on it and the state they must end in. The clicks run in
// order after load, and everything from unified onward describes the model after the last one.
// department is an input, while department_ is the expected index into
// workstationDepartmentOptions.
struct ModeCase {
    const char* what;
    const char* department; // the workstation's department, "" for none
    const char* unifiedRow; // the row's UnifiedSections
    const char* section;    // the section being edited
    std::vector<std::pair<const char*, bool>> clicks;
    bool unified, byDepartment;
    int department_;      // the department option selected, -1 none
    bool optionsEnabled;  // the seven department options
    bool modalityOn;      // both modality boxes ticked
    bool modalityEnabled; // both enabled
};

// Leaving unified mode by a click clears both modality boxes and disables them, while loading
// straight into department mode keeps their ticks and only disables them. Going back enables the
// boxes without restoring ticks: in "back and forth" the first click clears them, so they end
// enabled but empty. When a click enters department mode, the section being edited picks the
// option, 2 for CTSCAN and 3 for MRI, until another option is clicked.
TEST(SetupEditorModel, UnifiedAndDepartmentModesEndInTheirStates)
{
    // The workstation's registry has both modality boxes ticked.
    const ModeCase cases[] = {
        // Without a department the workstation serves every section, as the
        // main window reads it, whatever the rows' flag says.
        {"first opening, unified off in the rows", "", "0", "XRAY", {}, true, false, -1, false, true, true},
        {"first opening, unified on", "", "1", "XRAY", {}, true, false, -1, false, true, true},
        {"first opening, CT's workstation", "CT", "0", "XRAY", {}, false, true, 2, true, true, false},
        {"clearing unified while editing CT keeps CT",
         "", "1", "CTSCAN", {{"chkUnifiedSection", false}}, false, true, 2, true, false, false},
        {"ticking by department while editing MRI", "", "1", "MRI", {{"chkByDepartment", true}}, false, true, 3, true,
         false, false},
        {"the department chosen stays",
         "", "1", "XRAY", {{"chkByDepartment", true}, {"optByDepartment_5", true}}, false, true, 5, true, false, false},
        {"ticking unified in department mode", "US", "0", "XRAY", {{"chkUnifiedSection", true}}, true, false, -1, false,
         true, true},
        {"clearing by department", "US", "0", "XRAY", {{"chkByDepartment", false}}, true, false, -1, false, true, true},
        {"back and forth", "", "1", "NUCLEAR", {{"chkUnifiedSection", false}, {"chkUnifiedSection", true}}, true, false,
         -1, false, false, true},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Session s = sessionWithSections();
        SectionSetup row;
        row.set("UnifiedSections", c.unifiedRow);
        WorkstationValues w;
        w.radiologyDepartment = c.department;
        // Both boxes start ticked, so a case that clears them can be told from one that leaves
        // them alone.
        w.requestByModality = true;
        w.defaultModality = true;
        SetupEditorModel m;
        m.load(c.section, row, s, w);
        for (const auto& [control, on] : c.clicks)
            m.click(control, on);
        EXPECT_EQ(m.checked("chkUnifiedSection"), c.unified);
        EXPECT_EQ(m.checked("chkByDepartment"), c.byDepartment);
        // Stays -1 only when none of the seven options is ticked; if several were, the highest
        // index would win.
        int selected = -1;
        for (int i = 0; i < 7; ++i) {
            if (m.checked(SetupEditorModel::workstationDepartmentOptions()[i]))
                selected = i;
            EXPECT_EQ(m.enabled(SetupEditorModel::workstationDepartmentOptions()[i]), c.optionsEnabled) << i;
        }
        EXPECT_EQ(selected, c.department_);
        // The two modes exclude each other in every case, whatever the table expects.
        EXPECT_FALSE(m.checked("chkUnifiedSection") && m.checked("chkByDepartment"));
        for (const char* box : {"chkRequestByModality", "chkDefaultModality"}) {
            EXPECT_EQ(m.checked(box), c.modalityOn) << box;
            EXPECT_EQ(m.enabled(box), c.modalityEnabled) << box;
        }
    }
}

// These cases click on a model that was never loaded, so they start from its default state.
// Turning a master off both unticks and disables its dependent box: after chkFilm on,
// chkFilmStockCard on and chkFilm off, the stock card must be neither ticked nor enabled. The
// three format boxes instead push each other out, yet clearing one selects no other.
TEST(SetupEditorModel, DependentBoxesAndTheAutoLockFollowTheirMasters)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, bool>> clicks;
        std::vector<std::pair<const char*, bool>> ticked;
        // Only the controls listed are checked, so an empty list makes no claim about what is
        // enabled.
        std::vector<std::pair<const char*, bool>> enabled;
    };
    const Case cases[] = {
        {"films on", {{"chkFilm", true}, {"chkFilmStockCard", true}}, {{"chkFilmStockCard", true}},
         {{"chkFilmStockCard", true}}},
        {"films off clears the stock card",
         {{"chkFilm", true}, {"chkFilmStockCard", true}, {"chkFilm", false}},
         {{"chkFilmStockCard", false}},
         {{"chkFilmStockCard", false}}},
        {"direct print off clears print options",
         {{"chkResultDirectPrint", true}, {"chkResultPrintOptions", true}, {"chkResultDirectPrint", false}},
         {{"chkResultPrintOptions", false}},
         {{"chkResultPrintOptions", false}}},
        {"one result format at a time",
         {{"chkFormatted", true}, {"chkNarrative", true}},
         {{"chkFormatted", false}, {"chkNarrative", true}, {"chkSelectFormat", false}},
         {}},
        {"clearing a format changes nothing else",
         {{"chkSelectFormat", true}, {"chkSelectFormat", false}},
         {{"chkFormatted", false}, {"chkNarrative", false}, {"chkSelectFormat", false}},
         {}},
        {"auto-lock on", {{"chkAutoLock", true}}, {{"chkAutoLock", true}}, {{"txtAutoLock", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetupEditorModel m;
        for (const auto& [control, on] : c.clicks)
            m.click(control, on);
        for (const auto& [control, on] : c.ticked)
            EXPECT_EQ(m.checked(control), on) << control;
        for (const auto& [control, on] : c.enabled)
            EXPECT_EQ(m.enabled(control), on) << control;
    }
    // Clearing the auto-lock puts "1" back and the save writes "0" minutes.
    SetupEditorModel m;
    // The hours and the result edits are filled with valid values first, so that the auto-lock
    // time is the only thing left for refusal to object to.
    m.setText("dtRegFrom", "08:00");
    m.setText("dtRegTo", "17:00");
    m.setText("txtResultEdit", "3");
    m.click("chkAutoLock", true);
    m.setText("txtAutoLock", "0");
    // This must be an assertion that stops the test, because the next line dereferences the
    // refusal.
    ASSERT_TRUE(m.refusal());
    EXPECT_EQ(m.refusal()->message, "Invalid value for autolock time!");
    m.setText("txtAutoLock", "15");
    EXPECT_EQ(m.record().value("AutoLockTime"), "15");
    EXPECT_EQ(m.record().value("AutoLock"), "True");
    m.click("chkAutoLock", false);
    // The 15 typed before is not kept. The box shows "1" while the record holds "0", so display
    // and stored value are checked separately.
    EXPECT_EQ(m.text("txtAutoLock"), "1");
    EXPECT_FALSE(m.enabled("txtAutoLock"));
    EXPECT_EQ(m.record().value("AutoLockTime"), "0");
    EXPECT_EQ(m.record().value("AutoLock"), "False");
}

// Loads the same model twice, first with a row and then without one, to show which fields are
// reset and which keep what the previous section left.
TEST(SetupEditorModel, ASectionWithoutARowShowsTheNoRowValues)
{
    Session s = sessionWithSections();
    // With no row, the HMO file number and the result edits come from these session values.
    s.gHMOFileNum = "H-";
    s.gResultEdit = 4;
    SetupEditorModel m;
    SectionSetup first;
    first.set("Dictation", "1");
    // A cash basis of "5" matches none of the three rate buttons, so all of them must stay clear.
    first.set("CashBasis", "5");
    first.set("company", "4");
    first.set("FileNumber", "120");
    first.set("CompanyMarkup", "10");
    m.load("XRAY", first, s, {});
    EXPECT_FALSE(m.checked("rbtnCashRate") || m.checked("rbtnOPDRate") || m.checked("rbtnSocRate"));
    EXPECT_TRUE(m.checked("rbtnRateH")); // any other company value
    // Passing nullopt means the section has no row at all. The file number 120 and the company
    // markup 10 from the first load must now be gone, replaced by empty boxes.
    m.load("MRI", std::nullopt, s, {});
    EXPECT_TRUE(m.checked("rbtnOPDRate"));
    EXPECT_EQ(m.text("txtMarkupRate"), "0");
    EXPECT_TRUE(m.checked("OptDisable"));
    EXPECT_TRUE(m.checked("rbtnRateH"));
    EXPECT_TRUE(m.checked("OptAll"));
    EXPECT_EQ(m.text("txtFileNo"), "");
    EXPECT_EQ(m.text("txtCompanyMarkup"), "");
    EXPECT_EQ(m.text("txtHMOFileNum"), "H-");
    EXPECT_EQ(m.text("txtResultEdit"), "4");
    EXPECT_TRUE(m.checked("chkDictation")); // unchanged: the section shown before
    EXPECT_TRUE(m.checked("optDepartment_3"));
    // A save writes "2" for a cash basis or company choice with none selected.
    m.click("rbtnCompanyEnabled", true);
    EXPECT_EQ(m.record().value("company"), "1");
}

// Each case first proves that the model is accepted, then spoils a single field, so the refusal
// can only come from that field. The refusal must also name the control at fault.
TEST(SetupEditorModel, TheSaveRefusesWhatCannotBeStoredBeforeWriting)
{
    struct Case {
        const char* control;
        const char* text;
        const char* message;
    };
    // Messages repeat the input as typed, such as "1.2.3" or the lower-case xr. That xr is a
    // duplicate although no other code is typed here, so a fresh model already holds one that
    // counts as equal.
    const Case cases[] = {
        {"txtResultEdit", "two", "No. of Result Edits: must be a whole number."},
        {"txtMarkupRate", "1.2.3", "\"1.2.3\" is not a rate: type a number such as 12.5."},
        {"dtRegFrom", "", "Type the start (From) of the regular hours as a time of day (hh:mm)."},
        {"dtRegTo", "24:00", "Type the end (To) of the regular hours as a time of day (hh:mm)."},
        {"txtMammography", "", "Invalid Revenue Code"},
        {"txtNuclear", "xr", "The revenue code xr is given to two sections."},
        {"txtFileNo", "12a", "The file number must be a whole number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        SetupEditorModel m;
        m.setText("txtResultEdit", "3");
        m.setText("dtRegFrom", "08:00");
        m.setText("dtRegTo", "17:00");
        EXPECT_FALSE(m.refusal());
        m.setText(c.control, c.text);
        ASSERT_TRUE(m.refusal());
        EXPECT_EQ(m.refusal()->message, c.message);
        EXPECT_EQ(m.refusal()->control, c.control);
    }
}

class SetupEditor : public SetupFixture {};

TEST_F(SetupEditor, OpensForTheAdministratorOnTheGeneralTabWithTheSectionsRow)
{
    // The row is changed before the editor opens, because the form shows what it reads then. The
    // stored 08:00:00 must appear as 08:00, without seconds.
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET Markup = 12.5, MarkUpOperator = '+', BeyondRegHrsFrom = '08:00:00'"
              " WHERE RevenueID = 'XR'");
    withEditor([&](frmSetup* f) {
        EXPECT_EQ(child<QTabWidget>(f, "SSTab1")->currentIndex(), 0);
        EXPECT_EQ(child<QTabWidget>(f, "SSTab1")->count(), 6);
        EXPECT_TRUE(child<QRadioButton>(f, "optDepartment_0")->isChecked());
        EXPECT_EQ(child<QLineEdit>(f, "txtMarkupRate")->text(), "12.5");
        EXPECT_EQ(child<QLineEdit>(f, "dtRegFrom")->text(), "08:00");
        EXPECT_TRUE(child<QCheckBox>(f, "chkFilm")->isChecked()); // the demo's X-ray counts films
        EXPECT_TRUE(child<QCheckBox>(f, "chkFilmStockCard")->isEnabled());
        // A click goes through the rules: films off clears the stock card.
        click(child<QCheckBox>(f, "chkFilm"));
        EXPECT_FALSE(child<QCheckBox>(f, "chkFilmStockCard")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(f, "chkFilmStockCard")->isEnabled());
        EXPECT_FALSE(child<QGroupBox>(f, "fraSyngo")->isVisibleTo(f)); // not the PACS site
    });

    // Nobody else: a clerk's password opens nothing.
    ui_->clear();
    approveAs("xray");
    // Opened directly, since withEditor would fail the test when no editor appears. The messages
    // were cleared above, so the exact comparison below sees this refusal alone.
    ui::openScreen("frmSetup");
    EXPECT_EQ(ui_->messages(), QStringList{"Access denied!"});
}

// The fixture starts in X-ray, so the section code, the selected button and the film box must all
// change with the click on option 2.
TEST_F(SetupEditor, ChoosingASectionMakesItTheProgramsSectionAndShowsItsRow)
{
    // Only CT's row gets this markup, which ties the 30 shown later to that row.
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET Markup = 30 WHERE RevenueID = 'CT'");
    withEditor([&](frmSetup* f) {
        click(child<QRadioButton>(f, "optDepartment_2"));
        EXPECT_EQ(session().gSectionCode, "CTSCAN");
        EXPECT_EQ(session().gSectionNumber, "1");
        EXPECT_TRUE(child<QRadioButton>(f, "optDepartment_2")->isChecked());
        EXPECT_FALSE(child<QRadioButton>(f, "optDepartment_0")->isChecked());
        EXPECT_EQ(child<QLineEdit>(f, "txtMarkupRate")->text(), "30");
        EXPECT_FALSE(child<QCheckBox>(f, "chkFilm")->isChecked());
    });
    EXPECT_EQ(session().gSectionCode, "CTSCAN"); // stays after closing
}

TEST_F(SetupEditor, TheNotificationBoxIsStoredTheMomentItIsClicked)
{
    // The work only clicks and saves nothing, so the value read afterwards must have been written
    // by the click itself.
    withEditor([&](frmSetup* f) { click(child<QCheckBox>(f, "chkNotify")); });
    // The last argument is the default, so a click that stored nothing would give "0" here.
    EXPECT_EQ(settings::GetSetting("ZEZAZIVOVIVUVOR", "Notifications", "NotifyOnIntro", "0"), "1");
}

// Pictures of every tab and of the targets form for a person to look at;
// taken only when TALVIR_SCREENSHOT_DIR names a folder.
TEST_F(SetupEditor, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    session().gSiteCode = "YQW";
    withEditor([&](frmSetup* f) {
        f->resize(1000, 660);
        f->show();
        auto* tabs = child<QTabWidget>(f, "SSTab1");
        // Files are numbered from zero by tab index, so six tabs give setup-tab-0.png to
        // setup-tab-5.png. Each tab settles before it is grabbed.
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            settleForGrab();
            f->grab().save(QStringLiteral("%1/setup-tab-%2.png").arg(dir).arg(i));
        }
        f->hide();
    });
    // withEditor serves frmSetup only, so this form gets its own handler, registered before the
    // screen opens.
    ui_->onModal("frmBuildTAT", [&](QWidget* form) {
        form->show();
        settleForGrab();
        form->grab().save(dir + "/setup-targets.png");
        form->hide();
        return 0;
    });
    ui::openScreen("frmBuildTAT");
}

} // namespace
