/*
 * Drives three ward screens against the test database and checks both what they show and what the
 * tables hold. Going by the tables they write, frmRequestFormPackage is the list of prepaid
 * requests and frmPrepaidRequest the list of package requests; frmAdmittedER searches patients
 * admitted from the emergency room. Modal windows are answered by handlers registered through
 * ui_->onModal before the click or openScreen that brings them up. Printing and recognising are
 * followed from the button to the stamp in the database, and the failing roads are checked to
 * leave no stamp.
 */
#include "../common/sectionrevenues.h"
#include "common/modfunc_reports.h"
#include "platform/db/procedures.h"
#include "platform/reports/render.h"
#include "platform/ui/screens.h"
#include "ward/admitteder.h"
#include "ward/frmadmitteder.h"
#include "ward/frmprepaidrequest.h"
#include "ward/frmrequestformpackage.h"
#include "ward/requestlists.h"
#include "ward_fixture.h"
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

// Adds two lookups to the ward fixture: one reads a request's print stamp from the database, the
// other finds a grid row by its text, so the tests do not rest on the order of the rows.
class RequestLists : public WardFixture {
  protected:
    // Null means not printed yet. The query names no item, so for a reference number with several
    // log rows the value speaks for a single one of them; a check on one item needs its own query
    // with ItemID.
    QVariant printedAt(const QString& refNum)
    {
        return db().scalar("SELECT RequestPrintDate FROM STATION..tbNurseLogBook WHERE ReferenceNum = ?", {refNum});
    }
    // The text must match the whole cell, and the first such row wins. Cells without an item are
    // passed over, as a QTableWidget gives a null pointer for them.
    int rowOf(QTableWidget* grid, int column, const QString& text)
    {
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, column) && grid->item(r, column)->text() == text)
                return r;
        // ADD_FAILURE marks the test failed but does not end it, so the caller goes on with -1.
        ADD_FAILURE() << "no row with " << text.toStdString();
        return -1;
    }
};

// Recognized acknowledges the chosen prepaid request and then shows its
// request form; the row stays until the list is opened again.
TEST_F(RequestLists, RecognizingAPrepaidRequestAcknowledgesItThenPrintsItsForm)
{
    // Starts from "0" so that the "1" seen while the list is open can be put down to the
    // recognition.
    session().gFromPendingRequest = "0";
    QStringList shown;
    // Runs nested inside the click on cmdAccept below, so it has to be registered before the list
    // opens. The 0 it returns is QDialog::Rejected: the report is merely closed.
    ui_->onModal("frmReport", [&](QWidget* w) {
        shown << w->windowTitle();
        return 0;
    });
    // Plays the clerk while openScreen is still running, which is why the session flag can be seen
    // as "1" in here and as "0" once openScreen has returned.
    ui_->onModal("frmRequestFormPackage", [&](QWidget* w) {
        auto* grid = child<QTableWidget>(w, "grdRequest");
        EXPECT_EQ(grid->rowCount(), 2) << "the section's two waiting requests";
        EXPECT_EQ(grid->horizontalHeaderItem(8)->text(), "Reference #");
        const int row = rowOf(grid, 8, "PP260002");
        EXPECT_EQ(grid->item(row, 1)->text(), "H000003");
        grid->setCurrentCell(row, 2);
        click(child<QPushButton>(w, "cmdAccept"));
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(session().gFromPendingRequest, "1");
        click(child<QPushButton>(w, "cmdClose"));
        return 0;
    });
    ui::openScreen("frmRequestFormPackage");
    EXPECT_EQ(session().gFromPendingRequest, "0") << "set back as the list closes";
    EXPECT_EQ(shown.size(), 1);
    const db::Result r = db().query("SELECT RecognizedBy, RecognizedDate FROM RADIOLOGY..tbRadioPrepaidRequest"
                                    " WHERE RefNum = 'PP260002'");
    EXPECT_EQ(r.first().text("RecognizedBy"), "E1001");
    EXPECT_FALSE(r.first().isNull("RecognizedDate"));
    // The section's other request must stay unrecognised: the update has to be bound to the chosen
    // reference number, not to the whole list.
    EXPECT_TRUE(db().scalar("SELECT RecognizedDate FROM RADIOLOGY..tbRadioPrepaidRequest WHERE RefNum = 'PP260001'")
                    .isNull());
    EXPECT_TRUE(actionLog().contains("Open Pending Request Form; Click Reognized the Prepaid Request; "))
        << actionLog().toStdString();
    // Recognised, it leaves the section's list.
    EXPECT_EQ(ward::loadPrepaidRequests(db(), "XR").size(), 1);
}

// The package list: the panel follows the row, a blank package name shows the
// exam, printing stamps the request and it leaves the list.
TEST_F(RequestLists, PrintingAPackageRequestStampsItAndItLeavesTheList)
{
    QStringList printed;
    ui_->onModal("frmReport", [&](QWidget*) {
        // The text is taken while the report window is up, from the report the program holds at
        // that moment, so each entry in printed stands for one paper shown.
        printed << reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    ward::frmPrepaidRequest f;
    ASSERT_TRUE(f.LoadList());
    auto* grid = child<QTableWidget>(&f, "grdPendingList");
    EXPECT_EQ(grid->rowCount(), 4) << "the demo's three waiting requests and the first one";
    const int unknown = rowOf(grid, ward::PkgRefNum, "PK260004");
    // Making the row current is what refreshes the panel; the labels read next have no other
    // trigger.
    grid->setCurrentCell(unknown, 0);
    EXPECT_EQ(child<QLabel>(&f, "lblProcedure")->text(), "CHEST PA/LATERAL") << "no package name: the exam";
    EXPECT_EQ(child<QLabel>(&f, "lblPatientName")->text(), "FLORES, ANGELA REYES");
    // The birth date reads as the program shows dates everywhere: month first.
    const auto born = db().query("SELECT m.BirthDate FROM PATIENT_DATA..tbMaster m"
                                 " JOIN STATION..tbNurseLogBook l ON l.HospNum = m.HospNum"
                                 " WHERE l.ReferenceNum = 'PK260004'");
    ASSERT_FALSE(born.empty());
    const QString birth = born[0].dateTime("BirthDate").date().toString("MM/dd/yyyy");
    ASSERT_FALSE(birth.isEmpty());
    EXPECT_EQ(grid->item(unknown, ward::PkgBirthDate)->text(), birth);
    EXPECT_EQ(child<QLabel>(&f, "txtBdate")->text(), birth);
    grid->setCurrentCell(rowOf(grid, ward::PkgRefNum, "PK260002"), 0);
    EXPECT_EQ(child<QLabel>(&f, "lblProcedure")->text(), "EXECUTIVE CHECK-UP A");
    click(child<QPushButton>(&f, "cmdPending"));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains("PK260002")) << printed[0].toStdString();
    EXPECT_FALSE(printedAt("PK260002").isNull());
    // Asked by item as well as by reference number, since the stamp belongs to a log row and not
    // to the request as a whole.
    EXPECT_EQ(db().scalar("SELECT RequestPrintedBy FROM STATION..tbNurseLogBook WHERE ReferenceNum = 'PK260002'"
                          " AND ItemID = 'XR001'")
                  .toString(),
              "E1001");
    EXPECT_TRUE(db().scalar("SELECT RequestPrintDate FROM STATION..tbNurseLogBook WHERE ReferenceNum = 'PK260003'")
                    .isNull())
        << "only the printed item";
    // Four rows less the printed one leave three. The grid shows that the screen refreshed itself,
    // the fresh load on the next line that the database agrees.
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(ward::loadPackageRequests(db()).size(), 3);
}

// All sections: a package request of another section prints under that
// section, and the clerk's section is back afterwards.
TEST_F(RequestLists, APackagePaperOfAnotherSectionLeavesTheClerksSection)
{
    givenSectionRevenues();
    auto& s = session();
    s.gUnifiedSections = true;
    QString printedIn;
    // The section is read inside the handler because it is switched just for the print; after the
    // click it is already "XR" again. s is a reference to the live session, so the handler sees
    // the switched value, "US".
    ui_->onModal("frmReport", [&](QWidget*) {
        printedIn = s.gSectionRevenueId;
        return 0;
    });
    ward::frmPrepaidRequest f;
    ASSERT_TRUE(f.LoadList());
    auto* grid = child<QTableWidget>(&f, "grdPendingList");
    grid->setCurrentCell(rowOf(grid, ward::PkgRefNum, "PK260003"), 0);
    click(child<QPushButton>(&f, "cmdPrintChargeSlip"));
    EXPECT_FALSE(printedAt("PK260003").isNull());
    EXPECT_EQ(printedIn, "US");
    EXPECT_EQ(s.gSectionRevenueId, "XR");
    EXPECT_EQ(s.gSectionCode, "XRAY");
}

// A paper that cannot be printed stamps nothing: a missing report file is
// said, and the request stays in the list.
TEST_F(RequestLists, PackageStampingWaitsForASuccessfulPrint)
{
    // A folder without any report files makes the print fail before a report window can open.
    QTemporaryDir empty;
    ward::frmPrepaidRequest f;
    f.setReportFolder(empty.path());
    ASSERT_TRUE(f.LoadList());
    auto* grid = child<QTableWidget>(&f, "grdPendingList");
    const int rows = grid->rowCount();
    for (const char* button : {"cmdPending", "cmdPrintChargeSlip"}) {
        // Clears the previous button's messages, so that the text checked below was caused by this
        // one.
        ui_->clear();
        grid->setCurrentCell(rowOf(grid, ward::PkgRefNum, "PK260002"), 0);
        click(child<QPushButton>(&f, button));
        EXPECT_TRUE(printedAt("PK260002").isNull()) << button;
        EXPECT_EQ(ui_->modalCount("frmReport"), 0) << button;
        EXPECT_TRUE(lastMessage().contains("does not exist")) << lastMessage().toStdString();
        EXPECT_EQ(grid->rowCount(), rows) << button;
    }
    // A blank reference number prints nothing and stamps nothing.
    db().exec("UPDATE STATION..tbNurseLogBook SET ReferenceNum = '' WHERE ReferenceNum = 'PK260003'");
    f.setReportFolder(QString());
    // The grid still holds the old reference number from the first load; without loading again no
    // row with a blank one would be found.
    ASSERT_TRUE(f.LoadList());
    ui_->clear();
    grid->setCurrentCell(rowOf(grid, ward::PkgRefNum, ""), 0);
    click(child<QPushButton>(&f, "cmdPrintChargeSlip"));
    EXPECT_EQ(lastMessage(), "Request not valid for printing.");
    // Guards the dereference on the next line: ASSERT ends the test here if no message was given.
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->title, "Message");
    EXPECT_EQ(ui_->modalCount("frmReport"), 0);
    // Counts stamps over the whole log book, so a stamp put on a wrong row would show up too, not
    // just one on the requests tried here.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM STATION..tbNurseLogBook WHERE RequestPrintDate IS NOT NULL").toInt(),
              1)
        << "only the demo's printed one";
}

// A print or a recognition whose record cannot be written says so in the
// screen's own sentence, the driver's words under it in the details, and the
// request stays waiting.
TEST_F(RequestLists, ARecordThatCannotBeWrittenIsSaidInTheScreensSentence)
{
    // Worded like a real server error, so that the checks can tell the driver's words from the
    // screen's sentence.
    const QString driver = "ERROR:  could not extend file \"base/16384/24601\": No space left on device";
    ui_->onModal("frmReport", [](QWidget*) { return 0; });
    // Each case names the procedure made to fail, the sentence expected, the clerk's steps that
    // reach it, and a query telling whether the record was written after all.
    const struct {
        const char* procedure;
        const char* sentence;
        std::function<void()> act;
        std::function<bool()> written;
    } cases[] = {
        {"STATION..spRadio_PackagePaperPrinted", "The paper's print could not be recorded; the request stays in the list.",
         [&] {
             ward::frmPrepaidRequest f;
             // An ASSERT inside a lambda leaves just the lambda; the checks after c.act() run all
             // the same.
             ASSERT_TRUE(f.LoadList());
             auto* grid = child<QTableWidget>(&f, "grdPendingList");
             grid->setCurrentCell(rowOf(grid, ward::PkgRefNum, "PK260002"), 0);
             click(child<QPushButton>(&f, "cmdPending"));
             EXPECT_EQ(grid->rowCount(), 4) << "the request stays in the list";
         },
         [&] { return !printedAt("PK260002").isNull(); }},
        {"Radiology..spRadio_PrepaidRequestPrintStatus", "Error : the request's print could not be recorded.",
         [&] {
             ui_->onModal("frmRequestFormPackage", [&](QWidget* w) {
                 auto* grid = child<QTableWidget>(w, "grdRequest");
                 grid->setCurrentCell(rowOf(grid, 8, "PP260002"), 2);
                 click(child<QPushButton>(w, "cmdAccept"));
                 return 0;
             });
             ui::openScreen("frmRequestFormPackage");
             // Recognition has to be recorded before its form is shown. The package paper goes by
             // its own rule, so the first case makes no such check on the report window.
             EXPECT_EQ(ui_->modalCount("frmReport"), 0) << "no form shown for a request not recognised";
         },
         [&] {
             return !db().scalar("SELECT RecognizedDate FROM RADIOLOGY..tbRadioPrepaidRequest WHERE RefNum = 'PP260002'")
                         .isNull();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.procedure);
        ui_->clear();
        struct Refused {
            QString name;
            // Members are initialised in the order declared, so name has to stay first: need and
            // keep are both looked up by it. keep is a copy, as the registered entry is about to
            // be replaced.
            db::Need need = db::Procedures::need(name);
            db::Procedure keep = *db::Procedures::find(name);
            ~Refused() { db::Procedures::add(name, need, keep); }
        } refused{c.procedure};
        // Must come after refused has taken its copy. The lambda holds driver by reference, which
        // is sound because refused restores the real procedure before driver goes out of scope.
        db::Procedures::add(c.procedure, refused.need,
                            [&](db::Database&, const db::ProcArgs&) -> db::Result { throw db::DbError(driver); });
        c.act();
        EXPECT_FALSE(c.written());
        // ASSERT, since the first error is read by index right after it.
        ASSERT_EQ(ui_->errors().size(), 1u);
        const auto shown = ui_->errors()[0];
        EXPECT_TRUE(shown.text.startsWith(c.sentence)) << shown.text.toStdString();
        EXPECT_FALSE(shown.text.contains("No space left")) << "the driver's words go under it";
        EXPECT_TRUE(shown.details.contains(driver)) << shown.details.toStdString();
    }
}

// Printing the last request says that all are acknowledged and closes; with
// none waiting the list does not show.
TEST_F(RequestLists, TheLastPrintedPackageRequestClosesTheList)
{
    db().exec("UPDATE STATION..tbNurseLogBook SET RequestPrintDate = ? WHERE ReferenceNum <> 'PK260004'",
              {db().serverNow()});
    ui_->onModal("frmReport", [](QWidget*) { return 0; });
    // Stays -1 if the list never opens, which tells that apart from a list opened with 0 rows.
    int listed = -1;
    ui_->onModal("frmPrepaidRequest", [&](QWidget* w) {
        auto* dialog = static_cast<QDialog*>(w);
        listed = child<QTableWidget>(w, "grdPendingList")->rowCount();
        EXPECT_EQ(child<QLabel>(w, "lblHeader_0")->text(), "Package Requests");
        // No row is chosen first, so the list must open with its one request ready to print.
        click(child<QPushButton>(w, "cmdPrintChargeSlip"));
        // Read after the click, so it hands back whatever result the form set when it closed
        // itself.
        return dialog->result();
    });
    ui::openScreen("frmPrepaidRequest");
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(lastMessage(), "All requests have been acknowledged.");
    EXPECT_FALSE(printedAt("PK260004").isNull());

    // Resets the modal counts as well: the 0 expected below holds although the screen was opened
    // once above.
    ui_->clear();
    ui::openScreen("frmPrepaidRequest");
    EXPECT_EQ(ui_->modalCount("frmPrepaidRequest"), 0);
    EXPECT_EQ(lastMessage(), "All requests have been acknowledged.");
}

// The admitted-ER list: today's requests of the patient admitted from the
// emergency room, searched by dates from the date boxes and a bound name.
TEST_F(RequestLists, AdmittedErPatientsByDayNameAndSection)
{
    ward::frmAdmittedER f;
    f.Form_Load();
    auto* list = child<QTreeWidget>(&f, "lvwRequest");
    // The visit's three X-ray requests: two made in the emergency room this
    // morning and one older of the same visit.
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // Collected and searched as a set, so the check does not depend on the order of the rows.
    QStringList amounts;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list->topLevelItem(i)->text(0), "AGUILAR, MARK SALVADOR");
        EXPECT_EQ(list->topLevelItem(i)->text(1), "260003");
        EXPECT_EQ(list->topLevelItem(i)->text(2), "O260004");
        EXPECT_EQ(list->topLevelItem(i)->text(8), "205-B");
        amounts << list->topLevelItem(i)->text(5);
    }
    EXPECT_TRUE(amounts.contains("575.50")) << amounts.join(' ').toStdString();
    EXPECT_EQ(list->headerItem()->text(9), "Stat");

    // Taken from the form's own date box; the distances in the cases below are counted from this
    // day.
    const QDate today = child<QDateEdit>(&f, "dtStart")->date();
    EXPECT_EQ(today, QDate(2026, 12, 12));
    const struct {
        // Letter case does not matter, and the parts before and after the comma may each be cut
        // short: "aguilar, m" finds AGUILAR, MARK SALVADOR. "%" must find nobody, so it may not
        // act as a wildcard, and the apostrophe in O'BRIEN must not break the query.
        const char* criteria;
        int days; // the first day's distance before today
        int span; // the last day's distance after the first
        const char* section;
        int rows;
    } cases[] = {
        {"AGUILAR, MARK S.", 0, 0, "XR", 3},
        {"AGU", 0, 0, "", 3},
        {"aguilar, m", 0, 0, "", 3},
        {"AGUILAR, X", 0, 0, "", 0},
        {"SANTOS", 0, 0, "", 0},
        {"O'BRIEN, ANN", 0, 0, "", 0},
        {"%", 0, 0, "", 0},
        {"", 0, 0, "CT", 0},
        {"", 5, 4, "", 0},  // days that end before today
        {"", 0, -1, "", 0}, // the first day after the last
        {"", 3, 3, "", 3},
    };
    for (const auto& c : cases) {
        // Both ends of the range count. With 5 and 4 it runs from 7 to 11 December and misses the
        // 12th; with 3 and 3 it runs from the 9th to the 12th and finds the three requests; with 0
        // and -1 it ends on the 11th, before it starts, and finds none.
        const QDate from = today.addDays(-c.days);
        EXPECT_EQ(ward::searchAdmittedEr(db(), c.criteria, from, from.addDays(c.span), c.section).size(), c.rows)
            << c.criteria << " " << c.days << " " << c.span << " " << c.section;
    }

    // The form sends what its boxes hold.
    typeInto(child<QLineEdit>(&f, "txtCriteria"), "SANTOS");
    // Return starts the search; the three rows loaded at the start have to give way to none.
    pressKey(child<QLineEdit>(&f, "txtCriteria"), Qt::Key_Return);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    // An empty list could also come from a search that failed, which this rules out.
    EXPECT_TRUE(ui_->errors().empty());
}

} // namespace
