/*
 * Drives the report browser, the older menu and the date launcher through their own widgets, found
 * by object name. The Browser fixture stands a recorder in the launcher's place, so a click on a
 * report button ends as one row of launched_ instead of an open form. Tests of the launcher itself
 * build a frmDateRange directly and press its OK, which ends in a message or in the frmReport
 * modal. Messages, scripted answers and modal counts are kept in the shared ui_, so a test clears
 * it where only the latest click may count.
 */
#include "reports_fixture.h"
#include "platform/ui/screens.h"
#include "reportsui/dispatch.h"
#include "reportsui/frmdaterange.h"
#include "reportsui/frmreportbrowser.h"
#include "reportsui/screens.h"
#include <QApplication>
#include <QDateEdit>
#include <QEnterEvent>
#include <QTest>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace talvir;
using namespace talvir::reportsui;
using namespace talvir::test;

namespace {

// Records what the report buttons hand over. The user and section come from the base fixture, and
// a test that needs others must set them before it builds the form.
class Browser : public ReportsFixture {
  protected:
    // The base set-up runs first: it logs in and ends by clearing ui_, and only then is the
    // launcher's handler put in place.
    void SetUp() override
    {
        ReportsFixture::SetUp();
        registerReportsScreens();
        // What each opening of the launcher was handed.
        ui_->onModal("frmDateRange", [this](QWidget* form) {
            // A property that was not handed over reads as an invalid QVariant and so becomes an
            // empty string, which is why a button passing only its code is expected as {"audit",
            // "", ""}.
            launched_ << QStringList{form->property("ReportCode").toString(), form->property("RevID").toString(),
                                     form->property("PatientType").toString()};
            return 0;
        });
    }

    // One row for each opening, in the order of the clicks: report code, revenue id, patient type.
    QList<QStringList> launched_;
};

} // namespace

// Place i of menus stands for btnMenu1_i, so drreyes, with the first three on, must find only the
// financial menu grey. The tooltip is checked both ways: a menu that is on must not carry the
// refusal.
TEST_F(Browser, TheRightsSwitchOnTheirPanelsAndNothingElse)
{
    struct Case {
        const char* login;
        bool menus[4]; // radiology, census, statistical, financial
    };
    const Case cases[] = {
        {"admin", {true, true, true, true}},
        {"xray", {false, false, false, false}},
        {"drreyes", {true, true, true, false}},
        {"cashier", {false, false, false, true}},
        {"sono", {false, false, false, false}},
    };
    for (const auto& c : cases) {
        useUser(c.login);
        // Built anew after each login, so that no state of the former user's form can carry over.
        frmReportBrowser browser;
        for (int i = 0; i < 4; ++i) {
            auto* menu = child<QToolButton>(&browser, QStringLiteral("btnMenu1_%1").arg(i));
            EXPECT_EQ(menu->isEnabled(), c.menus[i]) << c.login << " menu " << i;
            // A menu that is off names the right it lacks.
            EXPECT_EQ(menu->toolTip().startsWith("Not available: your rights do not include"), !c.menus[i])
                << c.login << " menu " << i << ": " << menu->toolTip().toStdString();
        }
        // Pointing at a greyed menu writes the reason where the descriptions go.
        if (!c.menus[3]) {
            // The event goes straight to the button, so the test needs neither a shown window nor
            // a real pointer.
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(child<QToolButton>(&browser, "btnMenu1_3"), &enter);
            EXPECT_TRUE(child<QPlainTextEdit>(&browser, "txtDescription")
                            ->toPlainText()
                            .contains("your rights do not include \"Financial Reports\" (right 31)"))
                << c.login;
        }
        // One report button from each of the first three panels must agree with its menu.
        // isEnabled() is also false when only a parent is disabled, so this holds whether the
        // panel or the button itself is switched off.
        EXPECT_EQ(child<QPushButton>(&browser, "cmdRadReport_0")->isEnabled(), c.menus[0]) << c.login;
        EXPECT_EQ(child<QPushButton>(&browser, "mnuCen")->isEnabled(), c.menus[1]) << c.login;
        EXPECT_EQ(child<QPushButton>(&browser, "mnuTopDoctorsHMO")->isEnabled(), c.menus[2]) << c.login;
    }
}

TEST_F(Browser, EveryHandlerChecksTheRightAgain)
{
    useUser("xray"); // holds none of the reports' rights
    frmReportBrowser browser;
    for (const char* name : {"cmdRadReport_13", "mnuCen", "cmdRadReport_1", "cmdPaid"}) {
        auto* b = child<QPushButton>(&browser, name);
        // Switched on by force, so that the click tests the handler's own check and not the grey
        // button.
        b->setEnabled(true);
        ui_->clear();
        click(b);
        ASSERT_TRUE(ui_->lastMessage()) << name;
        EXPECT_TRUE(ui_->lastMessage()->text.startsWith("Not available")) << name;
    }
    // None of the four clicks may have got as far as the launcher.
    EXPECT_TRUE(launched_.isEmpty());
}

TEST_F(Browser, ButtonsHandTheLauncherTheirCodeAndOnlyTheirValues)
{
    // With the CT section chosen, only the statistical report is handed "CT". The turnaround
    // summary keeps its own "XR" and "I", which shows that those values belong to the button and
    // not to the section.
    chooseSection("CTSCAN", "1", "CT", "C.T. SCAN SECTION");
    frmReportBrowser browser;
    click(child<QPushButton>(&browser, "mnuTatSummary"));
    click(child<QPushButton>(&browser, "cmdRadReport_13"));
    click(child<QPushButton>(&browser, "cmdCIndustrial"));
    click(child<QPushButton>(&browser, "mnuStatRep"));
    // Queued before the click, for the question cmdRadReport_7 asks. Answered No, it launches
    // AllRadiologistsPatientList.
    ui_->answer(ui::Answer::No);
    click(child<QPushButton>(&browser, "cmdRadReport_7"));
    const QList<QStringList> expected = {
        {"TURN AROUND TIME - SUMMARY", "XR", "I"}, {"audit", "", ""},           {"WEEKLYRADS", "", "NC"},
        {"STATREPORTPERCLASS", "CT", ""},          {"AllRadiologistsPatientList", "", ""},
    };
    EXPECT_EQ(launched_, expected);
    // The launcher's opening is the last call, so the question stands second from the end; its
    // default button must be No.
    EXPECT_EQ(ui_->calls()[ui_->calls().size() - 2].defaultButton, ui::Answer::No);
}

TEST_F(Browser, PointingOpensPanelsAndSubPanels)
{
    frmReportBrowser browser;
    // isVisible() is true only when the parents are shown too, so the browser must be shown before
    // any panel is checked.
    browser.show();
    // -1 means that no menu has been chosen yet.
    EXPECT_EQ(browser.currentMenu(), -1);
    browser.chooseMenu(3);
    EXPECT_TRUE(child<QGroupBox>(&browser, "pctFinancialReport")->isVisible());
    click(child<QPushButton>(&browser, "cmdRadReport_15"));
    EXPECT_TRUE(child<QGroupBox>(&browser, "pctDoctorsContri")->isVisible());
    // A second sub-panel replaces the first; the two are not open together.
    click(child<QPushButton>(&browser, "cmdRadReport_16"));
    EXPECT_FALSE(child<QGroupBox>(&browser, "pctDoctorsContri")->isVisible());
    EXPECT_TRUE(child<QGroupBox>(&browser, "pctDoctorsComm")->isVisible());
    EXPECT_EQ(child<QPlainTextEdit>(&browser, "txtDescription")->toPlainText(), "Doctors Commision Reports...\n");
    browser.chooseMenu(3); // the same menu again keeps what is open
    EXPECT_TRUE(child<QGroupBox>(&browser, "pctDoctorsComm")->isVisible());
    // Another menu closes the sub-panel as well as the panel, and empties the description.
    browser.chooseMenu(1);
    EXPECT_FALSE(child<QGroupBox>(&browser, "pctDoctorsComm")->isVisible());
    EXPECT_TRUE(child<QGroupBox>(&browser, "pctDailyCensus")->isVisible());
    EXPECT_TRUE(child<QPlainTextEdit>(&browser, "txtDescription")->toPlainText().isEmpty());
}

TEST_F(Browser, TheOlderMenuOpensOnTheSectionsTabAndRunsItsCodes)
{
    chooseSection("MRI", "4", "MR", "MRI SECTION");
    frmMammoRep menu;
    EXPECT_EQ(child<QTabWidget>(&menu, "SSTabQLT")->currentIndex(), 1);
    click(child<QPushButton>(&menu, "mnuMonthlyDiagnostic"));
    click(child<QPushButton>(&menu, "cmdNucMonthly"));
    click(child<QPushButton>(&menu, "cmdEquipment"));
    // Three clicks leave two rows, so one of them opens no launcher. The codes are compared
    // exactly, "monthly" in small letters.
    EXPECT_EQ(launched_, (QList<QStringList>{{"monthly", "", ""}, {"NUCEQUIPMENT", "", ""}}));
}

// --- The launcher ----------------------------------------------------------

TEST_F(Browser, TheLauncherOpensOnTheCurrentMonth)
{
    // Built directly and not opened by name, so the real form is tested and the recorder is not
    // called.
    frmDateRange form;
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    EXPECT_EQ(child<QLineEdit>(&form, "mskRange1")->text(), first.toString("MM/dd/yyyy"));
    // The month's last day is one day before the next month's first, which holds for any length of
    // month: from February 1, 2027 to March 1, then back to February 28.
    EXPECT_EQ(child<QLineEdit>(&form, "mskRange2")->text(), first.addMonths(1).addDays(-1).toString("MM/dd/yyyy"));
    // A picked date goes into its box.
    auto* picker = child<QDateEdit>(&form, "DTEndDate");
    picker->setDate(QDate(2026, 12, 9));
    emit picker->userDateChanged(QDate(2026, 12, 9));
    EXPECT_EQ(child<QLineEdit>(&form, "mskRange2")->text(), "12/09/2026");
}

// A date typed into a box moves its picker, so the two never disagree; the
// logbook's OK leaves the launcher before the logbook shows, over the
// dates typed.
TEST_F(Browser, ATypedDateMovesItsPickerAndTheLogbookLeavesTheLauncher)
{
    frmDateRange form;
    form.ReportCode = "LOGBOOK";
    form.RevID = "XR";
    form.PatientType = "I";
    form.show();
    auto* start = child<QLineEdit>(&form, "mskRange1");
    auto* end = child<QLineEdit>(&form, "mskRange2");
    typeInto(start, "12/05/2026");
    typeInto(end, "12/20/2026");
    EXPECT_EQ(child<QDateEdit>(&form, "dtStartDate")->date(), QDate(2026, 12, 5));
    EXPECT_EQ(child<QDateEdit>(&form, "DTEndDate")->date(), QDate(2026, 12, 20));
    // Something that is no date leaves the picker as it was.
    typeInto(end, "12/45/2026");
    EXPECT_EQ(child<QDateEdit>(&form, "DTEndDate")->date(), QDate(2026, 12, 20));
    // Puts a real date back, since OK would otherwise meet the invalid one.
    typeInto(end, "12/20/2026");

    // Starts true, so the test also fails if the logbook is not shown at all. The handler reads
    // the form's visibility at the moment the report opens.
    bool launcherUp = true;
    ui_->onModal("frmReport", [&](QWidget*) {
        launcherUp = form.isVisible();
        return 0;
    });
    click(child<QPushButton>(&form, "cmdOk"));
    EXPECT_EQ(ui_->modalCount("frmReport"), 1) << ui_->messages().join(" | ").toStdString();
    EXPECT_FALSE(launcherUp) << "the launcher stayed open behind the logbook";
    EXPECT_FALSE(form.isVisible());
}

TEST_F(Browser, TheLauncherRefusesABackwardRangeAndUnknownCodes)
{
    frmDateRange form;
    form.ReportCode = "CENSUS";
    child<QLineEdit>(&form, "mskRange1")->setText("12/31/2026");
    child<QLineEdit>(&form, "mskRange2")->setText("12/01/2026");
    click(child<QPushButton>(&form, "cmdOk"));
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->text, kRangeMessage);
    EXPECT_EQ(ui_->modalCount("frmReport"), 0);
    form.ReportCode = "NOSUCH";
    // Only the start is changed, giving 12/01 to 12/01. That range is valid, so the message that
    // follows can only be about the code.
    child<QLineEdit>(&form, "mskRange1")->setText("12/01/2026");
    click(child<QPushButton>(&form, "cmdOk"));
    EXPECT_EQ(ui_->lastMessage()->text, "There is no report of the code \"NOSUCH\".");
}

TEST_F(Browser, EachOpeningOfTheLauncherStartsWithoutTheLastButtonsValues)
{
    ui::ScreenCall first;
    first.handOver = {{"ReportCode", "TURN AROUND TIME - SUMMARY"}, {"RevID", "XR"}, {"PatientType", "I"}};
    ui::openScreen("frmDateRange", first);
    ui::ScreenCall second;
    second.handOver = {{"ReportCode", "audit"}};
    ui::openScreen("frmDateRange", second);
    // value(1) is the second opening. It gives an empty list if there was none, so the test then
    // fails without reading past the end.
    EXPECT_EQ(launched_.value(1), (QStringList{"audit", "", ""}));
}
// Tab goes from a menu button into its own panel and on to the next menu
// button, whose panel opens as it takes the focus: every report button is
// reached from the keyboard.
TEST_F(Browser, TabWalksEachMenuIntoItsOwnPanel)
{
    frmReportBrowser browser;
    browser.show();
    // focusWidget() gives a widget only while a window of the program is active.
    QApplication::setActiveWindow(&browser);
    // Asked again before each key, because every Tab moves the focus.
    auto focused = [] { return QApplication::focusWidget(); };
    child<QToolButton>(&browser, "btnMenu1_0")->setFocus();
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), child<QPushButton>(&browser, "cmdRadReport_0")) << focused()->objectName().toStdString();
    child<QPushButton>(&browser, "cmdRadReport_10")->setFocus(); // the radiology panel's last
    QTest::keyClick(focused(), Qt::Key_Tab);
    ASSERT_EQ(focused(), child<QToolButton>(&browser, "btnMenu1_1")) << focused()->objectName().toStdString();
    // Nothing was clicked: taking the focus was enough to open the census panel, and the next Tab
    // can then enter it.
    EXPECT_EQ(browser.currentMenu(), 1);
    QTest::keyClick(focused(), Qt::Key_Tab);
    EXPECT_EQ(focused(), child<QPushButton>(&browser, "cmdInDaily")) << focused()->objectName().toStdString();
}
