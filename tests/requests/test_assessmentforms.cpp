/*
 * Drives the assessment windows as a clerk would, by typing, keys and clicks, and checks what the
 * grids show, what the scripted user interface recorded and what the database holds. Each test
 * saves its assessments first, then marks some as paid by writing an ORNumber straight into
 * tbCashAssessment, and opens the window after that so that its listing finds them. The slip
 * number that a save returns ties the steps together: it is the refnum in the SQL and the number
 * looked up in the grid. The last test writes pictures and a PDF instead of checking values.
 */
#include "common/modfunc_reports.h"
#include "patients/grids.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include <QTest>
#include "platform/ui/screens.h"
#include "platform/ui/scriptedui.h"
#include "requests/assessment.h"
#include "requests/frmassessmentstatus.h"
#include "requests/frmassessstatus.h"
#include "requests/frmcashcommunication.h"
#include "requests_fixture.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;
using namespace talvir::requests;

namespace {

class AssessmentForms : public RequestsFixture {
  protected:
    // The table is emptied after the base set-up, and the exact row counts below (3 and 2) depend
    // on that.
    void SetUp() override
    {
        RequestsFixture::SetUp();
        // Each case lists its own assessments, not the demo's.
        db().exec("DELETE FROM BILLING..tbCashAssessment");
    }

    // The revoke is the status list's (right 29): the cashier's, who assesses too.
    void asCashier()
    {
        ASSERT_TRUE(logIn("cashier", "demo"));
        // Done after the log-in, so that the stock card gets the connection of the user who is now
        // logged in.
        session().gDrugStockCard->InitConnect(&userDb());
    }

    // Saves a one-line assessment for a fixed patient and doctor as the current user, and returns
    // its slip number. Only the last name, code and amount vary; the line is described as CHEST PA
    // whatever its code.
    QString save(const char* last, const char* code, const char* amount)
    {
        AssessmentEntry e;
        e.lastName = QLatin1String(last);
        e.firstName = "ANNA";
        e.hospNum = "W000001";
        e.idNum = "CASH";
        e.doctorId = "DR005";
        AssessmentLine l;
        l.row = 1;
        l.dept = "XR";
        l.code = QLatin1String(code);
        l.particular = "CHEST PA";
        l.quantity = "1";
        l.amount = QLatin1String(amount);
        e.lines = {l};
        return saveAssessment(user(), e, session()).lastSlip;
    }

    // Finds a line by its number, so the tests need not know the order of the listing. Returns -1
    // when no line has it.
    static int rowOf(QTableWidget* g, const QString& number)
    {
        for (int r = 0; r < g->rowCount(); ++r)
            if (patients::cellText(g, r, frmAssessStatus::ColNumber) == number)
                return r;
        return -1;
    }
};

TEST_F(AssessmentForms, TheStatusWindowColoursTheLinesRevokesAnUnpaidOneAndRefusesAPaidOne)
{
    asCashier();
    const QString paid = save("GARCIA", "XR001", "350.00");
    const QString unpaid = save("GARCIA", "XR004", "610.00");
    const QString revoked = save("GARCIA", "XR005", "450.00");
    db().exec("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR9001' WHERE refnum = ?", {paid});
    // Revoked before the window opens, so the first listing already holds a paid, an unpaid and a
    // revoked line.
    revokeAssessment(user(), "", revoked, "XR", "duplicate", session());

    frmAssessStatus f;
    f.show();
    auto* grid = child<QTableWidget>(&f, "grdTable");
    auto* revoke = child<QPushButton>(&f, "cmdRevoke");
    auto* reprint = child<QPushButton>(&f, "cmdReprint");
    ASSERT_EQ(grid->rowCount(), 3);
    // No line is selected yet, so there is nothing to revoke or reprint.
    EXPECT_FALSE(revoke->isEnabled());
    EXPECT_FALSE(reprint->isEnabled());
    // The three states by colour and allowed actions: a paid line can be reprinted but not
    // revoked, an unpaid one allows both, a revoked one neither.
    const struct {
        QString number;
        QColor colour;
        bool revoke, reprint;
    } expected[] = {{paid, QColor(128, 255, 128), false, true},
                    {unpaid, QColor(255, 128, 255), true, true},
                    {revoked, QColor(255, 192, 128), false, false}};
    for (const auto& e : expected) {
        const int r = rowOf(grid, e.number);
        ASSERT_GE(r, 0) << e.number.toStdString();
        EXPECT_EQ(grid->item(r, frmAssessStatus::ColMarker)->background().color(), e.colour);
        // Amounts show two decimals: 350.00, 610.00 and 450.00 all end in ".00".
        EXPECT_EQ(patients::cellText(grid, r, frmAssessStatus::ColAmount).right(3), ".00") << e.number.toStdString();
        // Selecting the line is what sets the two buttons, so they are checked after it, line by
        // line.
        grid->selectRow(r);
        EXPECT_EQ(revoke->isEnabled(), e.revoke) << e.number.toStdString();
        EXPECT_EQ(reprint->isEnabled(), e.reprint) << e.number.toStdString();
    }

    // The unpaid one, by keyboard: Enter on its line opens the reason panel.
    grid->selectRow(rowOf(grid, unpaid));
    pressKey(grid, Qt::Key_Return);
    auto* panel = child<QGroupBox>(&f, "frRevokeReason");
    ASSERT_TRUE(panel->isVisible());
    // The reason is still empty here, so OK must stop at the message and revoke nothing.
    click(child<QPushButton>(&f, "cmdOkRevoke"));
    EXPECT_EQ(ui_->lastMessage()->text, "Please type a valid reason.");
    EXPECT_EQ(ui_->lastMessage()->title, "Reasons for Revoke");
    // The apostrophe is part of the check: the query below must find the reason stored exactly as
    // typed.
    typeInto(child<QLineEdit>(&f, "txtReason"), "patient's request");
    // Given before the click, because the click itself asks the question and needs the answer at
    // once.
    ui_->answer(ui::Answer::Yes);
    click(child<QPushButton>(&f, "cmdOkRevoke"));
    EXPECT_EQ(ui_->lastMessage()->text, "Assessment has been revoked.");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE refnum = ? AND RecordStatus = 'R'"
                    " AND RevokeReason = ?",
                    {unpaid, "patient's request"}),
              1);
    // The row is looked up again rather than remembered, so the check holds if the revoke changed
    // the order of the lines.
    EXPECT_EQ(grid->item(rowOf(grid, unpaid), 0)->background().color(), QColor(255, 192, 128));

    // Listed unpaid, paid at the cashier meanwhile: the revoke is refused and says why.
    const QString late = save("GARCIA", "XR002", "300.00");
    // The new assessment was saved after the window filled its grid, so a search brings it in.
    // "garc" also shows that part of the name in small letters finds GARCIA.
    typeInto(child<QLineEdit>(&f, "txtLastname"), "garc");
    pressKey(child<QLineEdit>(&f, "txtLastname"), Qt::Key_Return);
    grid->selectRow(rowOf(grid, late));
    ASSERT_TRUE(revoke->isEnabled());
    // Paid only after the grid was read: the window still offers the revoke, so the refusal has to
    // come from the record as it is now, not from the listed line.
    db().exec("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR9002' WHERE refnum = ?", {late});
    click(revoke);
    typeInto(child<QLineEdit>(&f, "txtReason"), "wrong exam");
    click(child<QPushButton>(&f, "cmdOkRevoke"));
    EXPECT_TRUE(ui_->lastMessage()->text.contains("cannot be revoked")) << ui_->lastMessage()->text.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE refnum = ? AND RecordStatus = 'R'", {late}),
              0);

    // "Show Previous Assessments" needs a name.
    typeInto(child<QLineEdit>(&f, "txtLastname"), "");
    click(child<QCheckBox>(&f, "chkShowPrevious"));
    EXPECT_EQ(ui_->lastMessage()->text, "Please enter a search text.");
}

TEST_F(AssessmentForms, TheSectionViewColoursEachLineByItsStatusWord)
{
    const QString paid = save("LIM", "XR001", "350.00");
    save("LIM", "XR004", "610.00");
    db().exec("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR9003' WHERE refnum = ?", {paid});
    frmAssessmentStatus f;
    f.show();
    auto* grid = child<QTableWidget>(&f, "grdTable");
    ASSERT_EQ(grid->rowCount(), 2);
    // Hidden columns keep their index, so columns 2 and 5 below are counted with 1 and 3 included.
    EXPECT_TRUE(grid->isColumnHidden(1));
    EXPECT_TRUE(grid->isColumnHidden(3));
    for (int r = 0; r < 2; ++r) {
        // The expected colour follows from the word in the same row: "Paid" is blue, any other
        // word red. The order of the two lines therefore does not matter.
        const QString word = patients::cellText(grid, r, 5);
        EXPECT_EQ(grid->item(r, 2)->foreground().color(),
                  word == "Paid" ? QColor(0, 0, 255) : QColor(255, 0, 0))
            << word.toStdString();
    }
}

// Process enters the receipt's paid assessment: the cashier's patient
// listing gets the assessment and the patient's name (a walk-in's from the
// walk-ins, as the list shows it, with each item's description).
TEST_F(AssessmentForms, TheCashCommunicationListHandsTheReceiptsAssessmentToTheCashRequest)
{
    const QString paid = save("GARCIA", "XR001", "350.00");
    db().exec("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR7001' WHERE refnum = ?", {paid});
    // HospNum is taken from the saved assessment, so the receipt's item and the assessment belong
    // to the same patient.
    db().exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, RevenueID, ItemID, Quantity, Amount)"
              " SELECT 'OR7001', HospNum, 'XR', 'XR001', 1, 350 FROM BILLING..tbCashAssessment WHERE refnum = ?",
              {paid});
    // OR7002 has an item in the list, but no assessment carries that ORNumber.
    db().exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, RevenueID, ItemID, Quantity, Amount)"
              " VALUES ('OR7002', 'H000001', 'XR', 'D4', 1, 100)");
    QVariantMap handed;
    // Stands in for the cashier's patient listing and keeps what Process hands over. It refers to
    // the local map, so it must not stay registered after the test.
    ui::registerScreen("frmCashPatient", [&](ui::ScreenCall& c) { handed = c.handOver; });
    frmCashCommunication f;
    auto* search = child<QLineEdit>(&f, "txtSearch");
    typeInto(search, "OR7001");
    pressKey(search, Qt::Key_Return);
    auto* grid = child<QTableWidget>(&f, "grdListing");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 5)->text(), "CHEST PA");
    grid->selectRow(0);
    click(child<QPushButton>(&f, "cmdProcess"));
    EXPECT_EQ(f.OrNumber(), "OR7001");
    EXPECT_EQ(handed.value("AssessmentNumber").toString(), paid);
    EXPECT_TRUE(handed.value("PatientName").toString().startsWith("GARCIA")) << handed.value("PatientName").toString().toStdString();
    // A receipt without a paid assessment has nothing to enter.
    handed.clear();
    typeInto(search, "OR7002");
    pressKey(search, Qt::Key_Return);
    grid->selectRow(0);
    click(child<QPushButton>(&f, "cmdProcess"));
    // Taken out before the ASSERT below, which can end the test early.
    ui::unregisterScreen("frmCashPatient");
    EXPECT_TRUE(handed.isEmpty());
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->text, "No assessment of this section was paid under OR7002: there is nothing to enter.");
    // A search that finds nothing keeps the listing.
    typeInto(search, "OR0000");
    pressKey(search, Qt::Key_Return);
    // The one line left is that of OR7002, from the search before.
    EXPECT_EQ(grid->rowCount(), 1);
}

TEST_F(AssessmentForms, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    session().gHospitalName = "TALVIR GENERAL HOSPITAL";
    const QString paid = save("GARCIA", "XR001", "350.00");
    const QString revoked = save("GARCIA", "XR004", "610.00");
    save("GARCIA", "XR005", "450.00");
    // The same exam as the paid one, but given a credit memo number as well, so the picture shows
    // that case beside the plain paid line.
    const QString credited = save("GARCIA", "XR001", "350.00");
    db().exec("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR9001' WHERE refnum = ?", {paid});
    db().exec("UPDATE BILLING..tbCashAssessment SET ORNumber = 'OR9002', CreditMemoNo = 'XR90' WHERE refnum = ?",
              {credited});
    revokeAssessment(user(), "", revoked, "XR", "duplicate", session());
    frmAssessStatus f;
    f.resize(1300, 700);
    f.show();
    auto* grid = child<QTableWidget>(&f, "grdTable");
    grid->selectRow(2);
    settleForGrab();
    f.grab().save(dir + "/assessment-01-status.png");
    frmAssessmentStatus v;
    v.show();
    settleForGrab();
    v.grab().save(dir + "/assessment-02-sectionview.png");
    // Copies the paid assessment into the section's list, so that the search for OR9001 has a line
    // to show.
    db().exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, RevenueID, ItemID, Quantity, Amount,"
              " PaidDate) SELECT ORNumber, HospNum, SectionRevenueID, ItemID, Quantity, Amount, PaidDate"
              " FROM BILLING..tbCashAssessment WHERE refnum = ?",
              {paid});
    frmCashCommunication c;
    c.show();
    typeInto(child<QLineEdit>(&c, "txtSearch"), "OR9001");
    pressKey(child<QLineEdit>(&c, "txtSearch"), Qt::Key_Return);
    settleForGrab();
    c.grab().save(dir + "/assessment-04-paid-items.png");
    // Set before the slip is printed: when the report window opens, this runs in its place, writes
    // the document as a PDF and returns, so nobody has to close it.
    ui_->onModal("frmReport", [&](QWidget*) {
        reports::writePdf(ModFunc::gReport->document(), dir + "/assessment-03-slip.pdf");
        return 0;
    });
    printAssessmentSlip(paid, {{"TITLE", assessmentSlipTitle("XRAY", paid)}, {"PATIENT", "GARCIA, ANNA"},
                               {"HOSPITAL", "TALVIR GENERAL HOSPITAL"}, {"ADDRESS", "123 Rizal Avenue"},
                               {"CHARGEDATE", db().serverNow()}, {"DOCTOR", "REYES, MARIA"}, {"ROOMNUM", "OPD"}},
                        false);
}

} // namespace
