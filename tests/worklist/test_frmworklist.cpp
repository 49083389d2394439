/*
 * Drives the worklist window through its own widgets and button handlers and checks what it lists,
 * opens, refuses, stores and prints. The fixture logs a user in and registers a result entry
 * window and one structured form of its own, each of which notes the request it was handed in
 * opened_. A test opens the worklist through the screen registry, selects a row by request number,
 * calls a handler, and then reads opened_, the messages caught by ui_ and the session. The
 * worklist is one window shared by the whole run, so TearDown has to delete it before the next
 * test starts.
 */
#include "common/modfunc_reports.h"
#include "platform/reports/render.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "worklist/frm_qplv_sel.h"
#include "worklist/frmstatuspatientlist_new.h"
#include "worklist/screens.h"
#include "worklist/worklistsettings.h"
#include "worklist/worklistwindows.h"
#include "worklist_fixture.h"
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace talvir;
using namespace talvir::test;
using namespace talvir::worklist;

namespace {

// A result entry window of the test's own, as result entry registers one:
// a new window per request, carrying its request number.
class FakeResultEntry : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString RequestNum MEMBER RequestNum)
    Q_PROPERTY(QString RequestStatus MEMBER RequestStatus)
  public:
    QString RequestNum, RequestStatus;
};

// A one-window structured form.
class FakeStructuredForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString pubRequestnum MEMBER pubRequestnum)
  public:
    // Spelled differently from result entry's RequestNum. The hand-over has to use this form's own
    // property name for the "GYN 1" entry to come out.
    QString pubRequestnum;
};

class FrmWorklist : public WorklistFixture {
  protected:
    void SetUp() override
    {
        WorklistFixture::SetUp();
        givenEmployee("E1001", "tech", "secret", {11});
        // A fatal failure here leaves SetUp at once, and GoogleTest then skips the test body but
        // still runs TearDown.
        ASSERT_TRUE(logIn("tech", "secret"));
        auto& s = session();
        s.gUserCode = "E1001";
        // The right to earlier work shows in the window title, and lets the tests list requests of
        // the day before.
        s.gAccessPrevResults = s.gRightAllPrevResults = true;
        registerWorklistScreens();
        // The handler captures this fixture object, so it must not stay registered after the test
        // that owns it.
        ui::registerScreen("frmResultEntry", [this](ui::ScreenCall& c) {
            auto* w = new FakeResultEntry;
            w->setObjectName("frmResultEntry");
            w->setAttribute(Qt::WA_DeleteOnClose);
            // The hand-over is applied before the entry is written, because opened_ reads the
            // request number and status back from the window.
            ui::applyHandOver(w, c.handOver);
            w->show();
            opened_ << w->RequestNum + "/" + w->RequestStatus;
        });
        ui::registerScreen("frmGYNECOLOGIC", [this](ui::ScreenCall& c) {
            auto* w = new FakeStructuredForm;
            w->setObjectName("frmGYNECOLOGIC");
            // The refusal to open a second request quotes this title, so the templates test
            // depends on its exact wording.
            w->setWindowTitle("GYNECOLOGIC ULTRASOUND REPORT");
            w->setAttribute(Qt::WA_DeleteOnClose);
            ui::applyHandOver(w, c.handOver);
            w->show();
            opened_ << "GYN " + w->pubRequestnum;
        });
        // Drops whatever login and registration left behind, so that a test reads only the
        // messages it caused itself.
        ui_->clear();
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so a test that has already deleted its worklist
        // still passes through here.
        delete frmStatusPatientList_New::instance(false);
        delete frm_QPLV_sel::instance();
        // topLevelWidgets() returns a list by value, so deleting windows inside the loop does not
        // disturb the iteration.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmResultEntry" || w->objectName() == "frmGYNECOLOGIC")
                delete w;
        // Both handlers hold a pointer to this fixture, which GoogleTest destroys after the test;
        // a call made later would use a dead object.
        ui::unregisterScreen("frmResultEntry");
        ui::unregisterScreen("frmGYNECOLOGIC");
        WorklistFixture::TearDown();
    }
    frmStatusPatientList_New* open()
    {
        ui::openScreen("frmStatusPatientList_New");
        return frmStatusPatientList_New::instance(false);
    }
    // The numbers are sorted as text, so this says which requests are listed but nothing about
    // their order on the screen. Tests of the order read a cell of row 0 instead.
    QStringList listed(frmStatusPatientList_New* w)
    {
        QStringList out;
        for (const auto& r : w->lines().rows())
            out << r.requestNum;
        out.sort();
        return out;
    }
    // Column 16 of the lines holds the request number, and the line's index is used directly as
    // the grid row, so both must keep the same order. When the request is not listed the failure
    // is recorded but the test goes on with the former selection.
    void select(frmStatusPatientList_New* w, const QString& request)
    {
        auto* grid = child<QTableView>(w, "grdRequest");
        for (int i = 0; i < w->lines().rows().size(); ++i)
            if (w->lines().cell(i, 16) == request) {
                grid->selectRow(i);
                return;
            }
        ADD_FAILURE() << "no line of request " << request.toStdString();
    }
    // One entry for each window created, in order. Bringing an open window forward adds nothing,
    // which is how the tests tell the two apart.
    QStringList opened_;
};

TEST_F(FrmWorklist, OpensFromResultsSearchesYesterdayAndTodayAndComesForwardOnceOpen)
{
    frmStatusPatientList_New* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Patients Requests Monitoring (with access to previous files)");
    EXPECT_EQ(child<QDateEdit>(w, "dtSearchStartDate")->date(), QDate(2026, 3, 9));
    EXPECT_EQ(child<QDateEdit>(w, "dtSearchEndDate")->date(), QDate(2026, 3, 10));
    // Of the fixture's eight requests, 6 is missing because it belongs to the CT section and 7
    // because it lies outside these two days.
    EXPECT_EQ(listed(w), QStringList({"1", "2", "3", "4", "5", "8"}));
    // Status texts and colours on the lines; by name, newest last name first.
    const auto& lines = w->lines();
    // The loop checks nothing if request 5 is absent, but the list compared just above has already
    // shown that it is there.
    for (int i = 0; i < lines.rows().size(); ++i)
        if (lines.cell(i, 16) == "5") {
            EXPECT_EQ(lines.cell(i, 2), "Cancelled");
        }
    EXPECT_EQ(lines.cell(0, 6).left(6), "SANTOS") << "by name, descending";
    ui::openScreen("frmStatusPatientList_New");
    EXPECT_EQ(frmStatusPatientList_New::instance(false), w) << "one window for the run";

    // Today: the date buttons search at once.
    click(child<QPushButton>(w, "CmdToday"));
    // Requests 3, 4 and 8 are of 9 March and drop out without a separate press of the search
    // button.
    EXPECT_EQ(listed(w), QStringList({"1", "2", "5"}));
    // Status boxes.
    click(child<QCheckBox>(w, "chkAllExams"));
    // Taking the tick off the all-states box is what frees the single status boxes.
    EXPECT_TRUE(child<QCheckBox>(w, "optPending")->isEnabled());
    click(child<QPushButton>(w, "cmdSearchPatients"));
    EXPECT_TRUE(child<QCheckBox>(w, "optPending")->isChecked()) << "no box ticked lists the pending";
    // Request 8 is pending too, but it is of the day before and the range is still today only.
    EXPECT_EQ(listed(w), QStringList({"1"}));
}

// Escape closes the worklist from the list and from a search box, as its
// "Close [esc]" button says.
TEST_F(FrmWorklist, EscapeClosesTheWorklist)
{
    // Each pass opens the worklist again, since the pass before closed it.
    for (const char* from : {"grdRequest", "txtSearch"}) {
        frmStatusPatientList_New* w = open();
        ASSERT_TRUE(w);
        w->show();
        // Qt gives keyboard focus only to a widget in the active window, so the window is
        // activated before setFocus().
        QApplication::setActiveWindow(w);
        child<QWidget>(w, from)->setFocus();
        pressKey(child<QWidget>(w, from), Qt::Key_Escape);
        // The pointer is read after the close, so the window has to outlive being closed.
        EXPECT_FALSE(w->isVisible()) << from;
    }
}

TEST_F(FrmWorklist, AllSectionsModeSearchesTheTickedSections)
{
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadiologyRevenues (RevenueID, SectionName, Gtype, DeptNum, Active) VALUES"
        " ('CT', 'CT SCAN', '1', '11', '1'), ('XR', 'X-RAY', '2', '11', '1'), ('US', 'ULTRASOUND', '3', '11', '0')");
    // Set before the window opens, so that it comes up with its section boxes showing.
    session().gUnifiedSections = true;
    frmStatusPatientList_New* w = open();
    EXPECT_TRUE(child<QWidget>(w, "picDept")->isVisibleTo(w));
    // The box carries the revenue code and not the section's name, "CT SCAN".
    EXPECT_EQ(child<QCheckBox>(w, "chkRevenues_1")->text(), "CT");
    EXPECT_FALSE(child<QCheckBox>(w, "chkRevenues_1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "chkRevenues_2")->isChecked()) << "the current section's box";
    EXPECT_FALSE(child<QCheckBox>(w, "chkRevenues_3")->isVisibleTo(w)) << "inactive sections get no box";
    EXPECT_EQ(listed(w), QStringList({"1", "2", "3", "4", "5", "8"}));
    click(child<QCheckBox>(w, "chkRevenues_1"));
    w->Search();
    EXPECT_EQ(listed(w), QStringList({"1", "2", "3", "4", "5", "6", "8"}));
    // A second click takes the CT tick off again. With X-ray unticked as well, the section filter
    // is empty and must not be read as every section.
    click(child<QCheckBox>(w, "chkRevenues_1"));
    click(child<QCheckBox>(w, "chkRevenues_2"));
    w->Search();
    EXPECT_TRUE(listed(w).isEmpty()) << "no section ticked lists nothing";
}

TEST_F(FrmWorklist, SelectOpensResultEntryOncePerRequestAndRefusesWhatItMust)
{
    frmStatusPatientList_New* w = open();
    // Nothing has been selected since the window opened, so the handler has to refuse before it
    // reads a row.
    w->cmdSelectPatient_Click();
    EXPECT_EQ(ui_->lastMessage()->text, "No data selected.");
    select(w, "5");
    w->cmdSelectPatient_Click();
    EXPECT_EQ(ui_->lastMessage()->text, "This Request is Cancelled.");
    EXPECT_TRUE(opened_.isEmpty());

    select(w, "4");
    w->cmdSelectPatient_Click();
    // The row's status letters are handed over with the number: request 4 is released, hence "Re".
    EXPECT_EQ(opened_, QStringList({"4/Re"}));
    EXPECT_EQ(session().gCurrentRequestNum, "4");
    // Again: the open window comes forward, no second one.
    w->cmdSelectPatient_Click();
    EXPECT_EQ(opened_.size(), 1);
    select(w, "2");
    w->cmdSelectPatient_Click();
    // Request 2 gets a window of its own while that of request 4 stays open.
    EXPECT_EQ(opened_, QStringList({"4/Re", "2/Y"}));
}

// A row of another section that is refused leaves the session in the
// user's section and its current request; a row that opens works in its own
// section.
TEST_F(FrmWorklist, ARefusedRowOfAnotherSectionLeavesTheSessionsSectionAndRequestAlone)
{
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadiologyRevenues (RevenueID, SectionName, Gtype, DeptNum, Active) VALUES"
        " ('CT', 'CT SCAN', '1', '11', '1'), ('XR', 'X-RAY', '2', '11', '1')");
    // The status letter "X" alone would mean pending; the "C" near the end is what makes the
    // request cancelled.
    givenRequest("9", "CT", "H1", "1001", "I", "CT001", "CT BRAIN", "2026-03-10 11:00", "X", "", "", "C", "0");
    session().gUnifiedSections = true;
    frmStatusPatientList_New* w = open();
    click(child<QCheckBox>(w, "chkRevenues_1"));
    w->Search();
    // A value unlike the row's own number, so that any write by a refused handler shows.
    session().gCurrentRequestNum = "5";
    // Both buttons must refuse before they touch the session, so the same checks run over pointers
    // to the two handlers.
    for (auto button : {&frmStatusPatientList_New::cmdSelectPatient_Click, &frmStatusPatientList_New::cmdTemplates_Click}) {
        select(w, "9");
        (w->*button)();
        EXPECT_EQ(ui_->lastMessage()->text, "This Request is Cancelled.");
        EXPECT_EQ(session().gSectionRevenueId, "XR") << "a refused row switches nothing";
        EXPECT_EQ(session().gSectionCode, "XRAY");
        EXPECT_EQ(session().gCurrentRequestNum, "5") << "a refused row is not the session's request";
    }
    EXPECT_TRUE(opened_.isEmpty());
    select(w, "6");
    w->cmdSelectPatient_Click();
    EXPECT_EQ(opened_, QStringList({"6/X"}));
    EXPECT_EQ(session().gSectionRevenueId, "CT") << "the opened request works in its section";
}

TEST_F(FrmWorklist, TemplatesOpenTheRequestsFormNeverRepointingOneOpenForAnother)
{
    db().exec("INSERT INTO RADIOLOGY..tbULResult (RequestNum, HospNum) VALUES ('2', 'H2')");
    // Form type AB leads to frmGYNECOLOGIC, the form the fixture registers, so both requests
    // compete for the same window.
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET FormType = 'AB' WHERE RequestNum IN ('1', '2')");
    db().exec("INSERT INTO RADIOLOGY..tbBillExamListing (ItemID, RevenueID, FormType) VALUES ('XR001', 'XR', 'AB'),"
              " ('XR002', 'XR', 'AB')");
    frmStatusPatientList_New* w = open();
    select(w, "1");
    w->cmdTemplates_Click();
    // Stops the test when nothing opened, since first() on an empty list is not allowed.
    ASSERT_EQ(opened_.size(), 1) << ui_->messages().join(" | ").toStdString();
    EXPECT_EQ(opened_.first(), "GYN 1");
    select(w, "2");
    w->cmdTemplates_Click();
    EXPECT_EQ(opened_.size(), 1) << "the form open for request 1 is not pointed at request 2";
    EXPECT_EQ(ui_->lastMessage()->text,
              "GYNECOLOGIC ULTRASOUND REPORT is open for request 1. Close it before opening request 2.");
    select(w, "1");
    w->cmdTemplates_Click();
    EXPECT_EQ(opened_.size(), 1) << "the same request brings it forward";
}

TEST_F(FrmWorklist, TheChooserOpensTheChosenFormAndRefreshesTheList)
{
    frmStatusPatientList_New* w = open();
    ui_->clear();
    frm_QPLV_sel::display("2");
    frm_QPLV_sel* chooser = frm_QPLV_sel::instance();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(child<QPushButton>(chooser, "cmdSel_1")->text(), "OB TRANSV(1ST TRIMESTER)");
    // Changed directly in the database, so the open list can show the new status only after
    // another search.
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'Y' WHERE RequestNum = '1'");
    click(child<QPushButton>(chooser, "cmdSel_1"));
    EXPECT_EQ(ui_->modalCount("frmFirstTrimesterScan"), 1) << "a placeholder until the form exists";
    for (int i = 0; i < w->lines().rows().size(); ++i)
        if (w->lines().cell(i, 16) == "1") {
            EXPECT_EQ(w->lines().cell(i, 1), "Y") << "closing the chooser searched again";
        }
}

TEST_F(FrmWorklist, AFailingSearchIsShownAndLeavesTheList)
{
    frmStatusPatientList_New* w = open();
    const QStringList before = listed(w);
    ASSERT_FALSE(before.isEmpty());
    // The search reads this table, so its next statement fails in the database.
    db().ddl("DROP TABLE PATIENT_DATA..tbPatient");
    ui_->clear();
    w->Search();
    ASSERT_EQ(ui_->errors().size(), 1u);
    EXPECT_TRUE(ui_->errors().front().text.startsWith("The worklist could not be searched"));
    // A failed search keeps the former lines instead of emptying the grid, which would look like a
    // day without requests.
    EXPECT_EQ(listed(w), before);
    EXPECT_TRUE(child<QWidget>(w, "Frame2")->isEnabled());
}

TEST_F(FrmWorklist, SettingsAndColumnsPersistPerWorkstation)
{
    frmStatusPatientList_New* w = open();
    EXPECT_FALSE(child<QLineEdit>(w, "txtHospNum")->isVisibleTo(w));
    EXPECT_TRUE(child<QTableView>(w, "grdRequest")->isColumnHidden(10)) << "RoomID hidden on a first start";
    w->cmdSettings_Click();
    click(child<QCheckBox>(w, "mnuHospNum"));
    click(child<QRadioButton>(w, "optOrderByFieldName_0"));
    click(child<QRadioButton>(w, "optOrderBy_0"));
    // The Sex column is shown at first, so this click hides it; column 14 is checked for that
    // below.
    click(child<QCheckBox>(w, "chkSex"));
    w->cmdOKSettings_Click();
    EXPECT_TRUE(child<QLineEdit>(w, "txtHospNum")->isVisibleTo(w));
    EXPECT_FALSE(child<QTableView>(w, "grdRequest")->isColumnHidden(10)) << "stored as the box showed it";
    EXPECT_TRUE(child<QTableView>(w, "grdRequest")->isColumnHidden(14));
    EXPECT_EQ(searchByHospNum.get(), "vbChecked");
    EXPECT_EQ(selectAll.get(), "B");
    // Closing alone keeps the object. It is deleted as well so that the next open() builds a new
    // window, which can know the choices only from the stored settings.
    w->close();
    delete w;

    w = open();
    EXPECT_TRUE(child<QLineEdit>(w, "txtHospNum")->isVisibleTo(w));
    EXPECT_TRUE(child<QTableView>(w, "grdRequest")->isColumnHidden(14));
    EXPECT_TRUE(child<QRadioButton>(w, "optOrderBy_0")->isChecked());
    EXPECT_EQ(w->lines().cell(0, 16), "8") << "by transaction date, oldest first";
    typeInto(child<QLineEdit>(w, "txtHospNum"), "H1");
    w->Search();
    EXPECT_EQ(listed(w), QStringList({"1", "4"}));
}

TEST_F(FrmWorklist, PrintsWhatTheFiltersSelectUnderTheTitleTyped)
{
    frmStatusPatientList_New* w = open();
    click(child<QPushButton>(w, "CmdToday"));
    // The filters at the moment of printing, not the lines on the screen.
    w->findChild<QDateEdit*>("dtSearchStartDate")->setDate(QDate(2026, 3, 9));
    QString printed;
    // The report is read while its viewer is open, from inside the callback that stands for the
    // modal loop.
    ui_->onModal("frmReport", [&](QWidget* viewer) {
        printed = reports::plainText(ModFunc::gReport->document());
        EXPECT_EQ(viewer->windowTitle(), "Patients Monitoring Print List");
        return 0;
    });
    // Queued beforehand, because the handler asks for the title and goes on within the same call.
    ui_->answerInput(QString("X-RAY DAY LIST"));
    w->mnuPrintGrid_Click();
    EXPECT_TRUE(printed.contains("X-RAY DAY LIST")) << ui_->messages().join(" | ").toStdString();
    EXPECT_TRUE(printed.contains("HAND AP")) << "a request of the day before";
    EXPECT_TRUE(printed.contains("Requests listed: 6"));
    EXPECT_LT(printed.indexOf("SANTOS, JUAN"), printed.indexOf("O'BRIEN, ANA")) << "by name, descending";
    // A cancelled title prompt prints with no title.
    ui_->answerInput(std::nullopt);
    w->mnuPrintGrid_Click();
    EXPECT_TRUE(printed.contains("Requests listed: 6"));
}

TEST_F(FrmWorklist, EmailRefusesAResultNotYetVerified)
{
    frmStatusPatientList_New* w = open();
    EXPECT_FALSE(child<QPushButton>(w, "cmdESend")->isVisibleTo(w));
    w->show();
    select(w, "2");
    // The button is hidden here, so the handler is called directly.
    w->cmdESend_Click();
    EXPECT_EQ(ui_->lastMessage()->text, "Unable to send. Request is not yet been verified.");
    // Removes the refusal of request 2, so that an empty message list speaks for request 3 alone.
    ui_->clear();
    select(w, "3");
    w->cmdESend_Click();
    EXPECT_TRUE(ui_->messages().isEmpty()) << "no e-mail charge on the line: nothing sent, nothing said";
}

} // namespace

#include "test_frmworklist.moc"
