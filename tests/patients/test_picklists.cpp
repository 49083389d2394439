/*
 * Plays a user at the pick-list windows and compares what comes back. A handler queued with
 * ui_->onModal acts in the form of that name, so it has to be queued before the call that opens
 * the window; it captures what it sees into locals, and the expectations follow once the call has
 * returned. Several forms come from instance() and are used again within a test, so a second
 * search there also shows whether the values of the first were replaced.
 */
#include "common/clsfunction.h"
#include "patients/frmlistprevpatients.h"
#include "patients/frmprevious.h"
#include "patients/frmrequestmaster.h"
#include "patients/frmselectexam.h"
#include "patients/picklists.h"
#include "patients/screens.h"
#include "patients_fixture.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

using namespace talvir;
using namespace talvir::test;

namespace {

// Registers the patients' screens and sets the session's section ids to XR and CT, the two that
// reappear in the rows expected below.
class PickLists : public PatientsFixture {
  protected:
    void SetUp() override
    {
        PatientsFixture::SetUp();
        registerPatientsScreens();
        auto& s = session();
        s.gRevenueIdXR = "XR";
        s.gRevenueIdCT = "CT";
    }

    // Stores a result and stamps its time on the request too, so that both tables agree. The table
    // name goes in through arg() because an identifier cannot be bound; the values are bound. The
    // patient is fixed as H0001, so the request should be one of his, and it must exist already:
    // the UPDATE of an unknown number changes no row and says nothing.
    void givenResult(const QString& table, const QString& request, const QString& text, const QString& at)
    {
        const QDateTime when = QDateTime::fromString(at, "yyyy-MM-dd hh:mm:ss");
        db().exec(QStringLiteral("INSERT INTO RADIOLOGY..%1 (RequestNum, HospNum, ResultDate, Interpretation,"
                                 " RadiologistID) VALUES (?, 'H0001', ?, ?, 'DR01')")
                      .arg(table),
                  {request, when, text});
        db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET ResultDate = ? WHERE RequestNum = ?", {when, request});
    }
};

TEST_F(PickLists, ThePatientMasterListSendsItsChoicesInOrder)
{
    patients::RequestMasterFilter f;
    f.sectionNumber = "2";
    // The places are section, current-only, search text, radiologist, verified and patient type.
    // The filter starts as current-only, hence the "1"; a choice that is off or unset is sent as
    // an empty text, not as "0".
    EXPECT_EQ(patients::requestMasterArgs(f), (QVariantList{"2", "1", "", "", "", ""}));
    f.currentOnly = false;
    f.searchText = "  SANTOS ";
    f.radiologistCode = " DR01";
    f.verified = true;
    f.patientType = 3;
    // The search text is trimmed, but the radiologist's code keeps its leading blank.
    EXPECT_EQ(patients::requestMasterArgs(f), (QVariantList{"2", "", "SANTOS", " DR01", "1", "3"}));
}

TEST_F(PickLists, APatientAndThenOneOfHisRequestsArePicked)
{
    QString total;
    ui_->onModal("frmRequestMaster", [&](QWidget* form) {
        // Every registration, not only the last month's.
        if (auto* current = child<QCheckBox>(form, "chkCurrent"); current->isChecked())
            click(current);
        auto* search = child<QLineEdit>(form, "txtSearch");
        typeInto(search, "santos");
        pressKey(search, Qt::Key_Return);
        total = child<QLabel>(form, "lblTotal")->text();
        child<QTableWidget>(form, "grdTable")->setCurrentCell(0, 1);
        click(child<QPushButton>(form, "cmdSelect"));
        return result(form);
    });
    QStringList requests;
    QString name;
    ui_->onModal("frmRequestFile", [&](QWidget* form) {
        name = child<QLabel>(form, "lblName")->text();
        auto* grid = child<QTableWidget>(form, "grdTable");
        for (int r = 0; r < grid->rowCount(); ++r)
            requests << grid->item(r, 1)->text();
        // Rows count from 0, so row 1 of 1003, 1002, 1001 is request 1002, the number the call
        // must return.
        grid->setCurrentCell(1, 1);
        pressKey(grid, Qt::Key_Return);
        return result(form);
    });
    // One call opens both windows in turn, the patient list and then the chosen patient's
    // requests, so both handlers are queued by now.
    EXPECT_EQ(PickRequestFile(nullptr), "1002");
    EXPECT_EQ(total, "Total Records Listed :  1");
    EXPECT_EQ(name, "SANTOS, JUAN PEREZ");
    EXPECT_EQ(requests, (QStringList{"1003", "1002", "1001"})); // the X-ray section's, newest first
    // The patient list keeps the request code of its own row, 1003, although 1002 was picked in
    // the second window.
    EXPECT_EQ(frmRequestMaster::instance().RequestCode, "1003");
    EXPECT_EQ(frmRequestMaster::instance().RadCode, "");

    // A patient without a middle name; a request file closed without a choice.
    ui_->onModal("frmRequestMaster", [&](QWidget* form) {
        auto* search = child<QLineEdit>(form, "txtSearch");
        search->setText("REYES");
        pressKey(search, Qt::Key_Return);
        // No cell is made current before this click, so the choice rests on the row that is
        // current after the search.
        click(child<QPushButton>(form, "cmdSelect"));
        return result(form);
    });
    ui_->onModal("frmRequestFile", [](QWidget* form) {
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    EXPECT_EQ(PickRequestFile(nullptr), "");
    EXPECT_EQ(frmRequestMaster::instance().RecordName, "REYES, ANA LIM");
}

TEST_F(PickLists, PreviousResultsOfAPatientInTwoSections)
{
    givenResult("tbXRResult", "1001", "The lungs are clear.", "2026-03-02 11:00:00");
    givenResult("tbCTResult", "1004", "No intracranial haemorrhage; the patient`s ventricles are normal.",
                "2026-03-03 12:00:00");
    frmPrevious& browser = frmPrevious::instance();
    browser.strHospNum = "H0001";
    QStringList all, ct;
    QString interpretation, date;
    bool resultTab = false;
    ui_->onModal("frmPrevious", [&](QWidget* form) {
        auto* grid = child<QTableWidget>(form, "grdList");
        // Joins section and exam name with a blank: section CT with the exam CT BRAIN PLAIN reads
        // "CT CT BRAIN PLAIN".
        const auto rows = [grid] {
            QStringList out;
            for (int r = 0; r < grid->rowCount(); ++r)
                out << grid->item(r, 1)->text() + " " + grid->item(r, 2)->text();
            return out;
        };
        all = rows();
        click(child<QRadioButton>(form, "optCT"));
        ct = rows();
        // The row is counted in the list as filtered: with CT chosen, row 0 is request 1004.
        browser.viewResult(0);
        resultTab = child<QTabWidget>(form, "SSTab1")->currentIndex() == 1;
        interpretation = child<QTextEdit>(form, "txtInterpretation")->toPlainText();
        date = child<QLineEdit>(form, "txtResultDate")->text();
        click(child<QRadioButton>(form, "optAll"));
        return 0;
    });
    browser.showBrowser();
    // The CT result of 3 March stands before the X-ray result of 2 March.
    EXPECT_EQ(all, (QStringList{"CT CT BRAIN PLAIN", "XR CHEST PA"}));
    EXPECT_EQ(ct, QStringList{"CT CT BRAIN PLAIN"});
    EXPECT_TRUE(resultTab);
    // The stored text has a backtick in "patient`s"; the view shows an apostrophe in its place.
    EXPECT_EQ(interpretation, "No intracranial haemorrhage; the patient's ventricles are normal.");
    EXPECT_EQ(date, "03/03/2026 12:00 PM");
    // Nothing has been said so far, so the single message expected at the end belongs to the
    // second opening.
    EXPECT_TRUE(ui_->messages().isEmpty());

    // A patient without results: the message, and the result tab unusable.
    browser.strHospNum = "H0003";
    bool usable = true;
    ui_->onModal("frmPrevious", [&](QWidget* form) {
        usable = child<QTabWidget>(form, "SSTab1")->isTabEnabled(1);
        return 0;
    });
    browser.showBrowser();
    EXPECT_FALSE(usable);
    EXPECT_EQ(ui_->messages(), QStringList{"No data found!"});
}

TEST_F(PickLists, TheBatchSelectorHandsBackTheTickedExams)
{
    // The rows clicked in order, whether "all" is ticked after them, and the joined request
    // numbers expected back.
    struct Case {
        std::vector<int> clicks;
        bool all;
        QString answer;
    };
    const Case cases[] = {
        {{0, 2}, false, "1001|1003"},
        {{}, false, ""},
        {{1, 1}, false, ""}, // a second click unticks
        {{0}, true, "1001|1002|1003"},
    };
    for (const Case& c : cases) {
        ui_->onModal("frmSelectExam", [&](QWidget* form) {
            auto* selector = static_cast<frmSelectExam*>(form);
            for (int row : c.clicks)
                selector->grdExams_Click(row);
            if (c.all)
                click(child<QCheckBox>(form, "chkAll"));
            click(child<QPushButton>(form, "cmdSelect"));
            return result(form);
        });
        frmSelectExam& selector = frmSelectExam::instance();
        // One request number, with blanks round it, is enough for the selector to offer 1001, 1002
        // and 1003.
        selector.RequestNum = " 1002 ";
        selector.showSelector();
        // In the last case row 0 is ticked already when "all" is clicked; it stays ticked with the
        // others instead of being turned over.
        EXPECT_EQ(selector.RequestNumbers, c.answer);
    }
    // Numbers are trimmed as they are joined, and the unticked 8 is left out.
    EXPECT_EQ(patients::tickedRequests({{" 7 ", true}, {"8", false}, {"9 ", true}}), "7|9");
}

TEST_F(PickLists, ThePreviousPatientListBehindTheSharedLookUp)
{
    QString caption;
    ui_->onModal("frmListPrevPatients", [&](QWidget* form) {
        caption = form->windowTitle();
        auto* grid = child<QTableWidget>(form, "gridList");
        // An ASSERT_ macro returns without a value and would not compile in a lambda that returns
        // one, so a wrong count is noted here and the handler goes on.
        EXPECT_EQ(grid->rowCount(), 1);
        grid->setCurrentCell(0, 1);
        click(child<QPushButton>(form, "cmdSelect"));
        return result(form);
    });
    clsFunction& f = gFunctionAlt();
    ASSERT_TRUE(f.GetPatient("I", "SANTOS"));
    EXPECT_EQ(caption, "Inpatient List");
    EXPECT_EQ(f.IdNum, "A100");
    EXPECT_EQ(f.RoomID, "301-A");

    // Cancel empties the look-up's fields and finds nobody.
    ui_->onModal("frmListPrevPatients", [&](QWidget* form) {
        caption = form->windowTitle();
        click(child<QPushButton>(form, "cmdCancel"));
        return result(form);
    });
    // The same look-up object is asked again, so the empty fields below show that the first
    // patient's values were cleared.
    EXPECT_FALSE(f.GetPatient("O", "NOBODY"));
    EXPECT_EQ(caption, "OutPatient/CashPatient List");
    EXPECT_EQ(f.HospNum, "");
    EXPECT_EQ(f.AccountNum, "");
}

} // namespace
