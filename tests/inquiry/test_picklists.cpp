/*
 * Exercises the lists from which a result is picked and the screen that cancels one, against the
 * demo database. Searches are tested directly through searchResultMaster and again through the
 * modal forms, whose handlers must be registered before the form opens because the opening call
 * returns only after the form is left. The cancel tests build on the same fixture: they grant the
 * right, hand over an approver, queue the answer to the question and then press the button.
 * Afterwards they read the tables to see that a cancellation went through whole or left the result
 * as it was.
 */
#include "../requests/requests_fixture.h"
#include "inquiry/cancelresult.h"
#include "inquiry/frmcancelresult.h"
#include "inquiry/frmresultpicklists.h"
#include "inquiry/resultpicklists.h"
#include "inquiry/screens.h"
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"
#include "platform/ui/screens.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace talvir::test {
namespace {

using namespace inquiry;

// The demo department's X-ray section: AGUILAR's two drafts (H000341,
// admission 268201), MENDOZA's two verified results (H000202).
class ResultPickLists : public RequestsFixture {
  protected:
    void SetUp() override
    {
        RequestsFixture::SetUp();
        // ui::openScreen finds a form by name, so the screens are registered before a test asks
        // for "frmResultsFile".
        registerInquiryScreens();
        session().gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
        aguilar = requestsOf("H000341");
        // Tests index aguilar[0] and aguilar[1], so a different count stops here. The messages are
        // cleared afterwards so that a test sees just its own.
        ASSERT_EQ(aguilar.size(), 2);
        ui_->clear();
    }
    QStringList requestsOf(const char* hospNum)
    {
        QStringList list;
        for (const auto& r : db().query("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE HospNum = ?"
                                        " AND RevenueID = 'XR' ORDER BY RequestNum",
                                        {hospNum}))
            list << r.text("RequestNum");
        return list;
    }
    // Sorted by number, so a comparison with requestsOf checks which results were found and not
    // their order. Tests of the order call searchResultMaster themselves.
    QStringList found(ResultSearch kind, const QString& text)
    {
        QStringList list;
        for (const auto& r : searchResultMaster(db(), kind, "XR", text))
            list << r.requestNum;
        list.sort();
        return list;
    }
    QStringList aguilar;
};

TEST_F(ResultPickLists, TheMasterFindsTheSectionsResultsByEachKind)
{
    // The file number is kept in a table of its own by section and patient, so the search by it
    // needs this row and still answers with both of the patient's requests.
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum) VALUES ('XR', 'H000341', 'XF-77')");
    EXPECT_EQ(found(ResultSearch::LastName, "agu"), aguilar);
    EXPECT_EQ(found(ResultSearch::Admission, "268201"), aguilar);
    EXPECT_EQ(found(ResultSearch::HospNum, "H000341"), aguilar);
    EXPECT_EQ(found(ResultSearch::FileNum, "XF-77"), aguilar);
    // The apostrophe must reach the search as plain text; the expected outcome is an empty list
    // and not an SQL error.
    EXPECT_TRUE(found(ResultSearch::LastName, "O'BRIEN").isEmpty());
    // The section's own results only.
    EXPECT_TRUE(searchResultMaster(db(), ResultSearch::HospNum, "CT", "H000341").isEmpty());
    // An empty middle name leaves no trailing blank after the first name.
    EXPECT_EQ(recordNameOf({"1", "AGUILAR", "TERESITA", "", "", {}}), "AGUILAR, TERESITA");
    EXPECT_EQ(recordNameOf({"1", "AGUILAR", "TERESITA", "LIM", "", {}}), "AGUILAR, TERESITA LIM");
}

// By last name the master orders by the names blind to case, equal names
// newest first, results of the same moment by number: "zamora, ana" comes
// before "ZAMORA, BEN" whatever the case.
TEST_F(ResultPickLists, TheMasterOrdersNamesBlindToCaseEqualNamesNewestFirst)
{
    struct Row {
        const char *request, *hospNum, *last, *first, *middle, *at;
    };
    const Row rows[] = {
        {"990001", "H990001", "zamora", "ana", "BAUTISTA", "2026-01-05 08:00:00"},
        {"990002", "H990001", "zamora", "ana", "BAUTISTA", "2026-02-05 08:00:00"},
        {"990003", "H990002", "ZAMORA", "BEN", "DIAZ", "2026-03-01 08:00:00"},
        {"990004", "H990003", "Zamora", "ana", "cruz", "2026-01-01 08:00:00"},
        {"990005", "H990001", "zamora", "ana", "BAUTISTA", "2026-02-05 08:00:00"},
        // A namesake: the results of one name interleave by date, whoever's.
        {"990006", "H990004", "ZAMORA", "ANA", "bautista", "2026-01-20 08:00:00"},
    };
    for (const Row& r : rows) {
        // H990001 has three requests but needs one master row, so the patient is inserted just the
        // first time.
        if (count("SELECT COUNT(*) FROM PATIENT_DATA..tbMaster WHERE HospNum = ?", {r.hospNum}) == 0)
            db().exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES (?, ?, ?, ?)",
                      {r.hospNum, r.last, r.first, r.middle});
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, ItemID, Exam,"
                  " RequestDate) VALUES (?, 'XR', ?, 'XR001', 'CHEST PA', ?)",
                  {r.request, r.hospNum, QDateTime::fromString(r.at, Qt::ISODate)});
        // The master lists results, not requests: without this row the request would not appear.
        db().exec("INSERT INTO RADIOLOGY..tbXRResult (RequestNum, HospNum) VALUES (?, ?)", {r.request, r.hospNum});
    }
    QStringList listed;
    for (const auto& r : searchResultMaster(db(), ResultSearch::LastName, "XR", "zam"))
        listed << r.requestNum;
    // The four "zamora, ana bautista" results come first, newest to oldest: 990005 and 990002
    // share 5 February and the higher number leads, then 990006 of 20 January and 990001 of 5
    // January. Middle name "cruz" puts 990004 after them although its first name is the same, and
    // BEN is last.
    EXPECT_EQ(listed, QStringList({"990005", "990002", "990006", "990001", "990004", "990003"}));
}

// A name with more results than the list holds: the first 500 in the
// list's order, requests without a result never among them.
TEST_F(ResultPickLists, TheMasterListsTheFirstFiveHundredResultsOfACommonName)
{
    QStringList expected;
    {
        db::Transaction t(db());
        // Made in the reverse of the list's order; every tenth has no result.
        for (int i = 559; i >= 0; --i) {
            // Padding to three digits makes text order equal number order: 7 gives request 98007,
            // patient H98007 and first name P007. Unpadded, "10" would sort before "7".
            const QString n = QStringLiteral("%1").arg(i, 3, 10, QChar(u'0'));
            db().exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName) VALUES (?, 'YBANEZ', ?)",
                      {"H98" + n, "P" + n});
            db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, ItemID, Exam,"
                      " RequestDate) VALUES (?, 'XR', ?, 'XR001', 'CHEST PA', ?)",
                      {"98" + n, "H98" + n, QDateTime(QDate(2026, 1, 1), QTime(8, 0))});
            // 56 of the 560 requests get no result, which leaves 504, four more than the list
            // holds. Were the limit applied before the requests without a result are dropped, the
            // first 500 would yield just 450 rows.
            if (i % 10 != 3)
                db().exec("INSERT INTO RADIOLOGY..tbXRResult (RequestNum, HospNum) VALUES (?, ?)", {"98" + n, "H98" + n});
        }
        t.commit();
    }
    // Rebuilds the expected order by skipping the same numbers as above; the 500th entry is 98555,
    // and 98556 to 98559 are cut off.
    for (int i = 0; expected.size() < 500; ++i)
        if (i % 10 != 3)
            expected << QStringLiteral("98%1").arg(i, 3, 10, QChar(u'0'));
    QStringList listed;
    for (const auto& r : searchResultMaster(db(), ResultSearch::LastName, "XR", "ybanez"))
        listed << r.requestNum;
    EXPECT_EQ(listed, expected);
}

TEST_F(ResultPickLists, TheMasterOpensOnLastNameAndSelectHandsBackTheRow)
{
    // One shared form serves both openings below, so its answer from the first is still there when
    // the second begins.
    frmResultMaster& master = frmResultMaster::instance();
    ui_->onModal("frmResultMaster", [&](QWidget* form) {
        EXPECT_EQ(child<QComboBox>(form, "cmbSearch")->currentText(), "Last Name");
        // Nothing has been searched yet, so there is no row to select.
        EXPECT_FALSE(child<QPushButton>(form, "cmdSelect")->isEnabled());
        typeInto(child<QLineEdit>(form, "txtSearch"), "aguilar");
        pressKey(child<QLineEdit>(form, "txtSearch"), Qt::Key_Return);
        EXPECT_EQ(child<QTableWidget>(form, "grdTable")->rowCount(), 2);
        // A search that finds nothing keeps the list.
        child<QLineEdit>(form, "txtSearch")->setText("ZZZ");
        pressKey(child<QLineEdit>(form, "txtSearch"), Qt::Key_Return);
        EXPECT_EQ(child<QTableWidget>(form, "grdTable")->rowCount(), 2);
        // Select is pressed without picking a row, so the test accepts either of the two requests
        // as the answer.
        click(child<QPushButton>(form, "cmdSelect"));
        return 1;
    });
    master.showList();
    EXPECT_TRUE(master.Valid);
    EXPECT_TRUE(aguilar.contains(master.ResultCode));
    EXPECT_EQ(master.RecordName, "AGUILAR, TERESITA LIM");

    ui_->onModal("frmResultMaster", [](QWidget* form) {
        click(child<QPushButton>(form, "cmdClose"));
        return 0;
    });
    master.showList();
    // Closing must wipe the earlier choice; otherwise a caller would take the result selected last
    // time for a new one.
    EXPECT_FALSE(master.Valid);
    EXPECT_TRUE(master.ResultCode.isEmpty());
}

TEST_F(ResultPickLists, TheResultsFileListsOnePatientColouredAndHidesTwoColumnsInUltrasound)
{
    // Releasing the results gives their rows the colour of code 2, QColor(255, 128, 0), which
    // reads as "#ff8000" in the grid.
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET isReleased = '1' WHERE HospNum = 'H000202'");
    QStringList colours;
    ui_->onModal("frmResultsFile", [&](QWidget* form) {
        auto* grid = child<QTableWidget>(form, "grdTable");
        for (int r = 0; r < grid->rowCount(); ++r)
            colours << grid->item(r, 1)->background().color().name();
        EXPECT_TRUE(grid->isColumnHidden(10));
        EXPECT_FALSE(grid->isColumnHidden(5));
        // The list is filled from the handed-over hospital number on opening, so Select is usable
        // at once, without a search as in the master.
        EXPECT_TRUE(child<QPushButton>(form, "cmdSelect")->isEnabled());
        click(child<QPushButton>(form, "cmdSelect"));
        return 1;
    });
    ui::ScreenCall call;
    call.handOver = {{"HospNum", "H000202"}, {"PatientName", "MENDOZA, CARLOS"}};
    // The caller names the properties it wants back; they are read from the reply once the form
    // has closed.
    call.readBack = {"Valid", "ResultCode"};
    ui::openScreen("frmResultsFile", call);
    EXPECT_EQ(colours, QStringList({"#ff8000", "#ff8000"})) << "released: orange";
    EXPECT_TRUE(call.reply.value("Valid").toBool());
    EXPECT_TRUE(requestsOf("H000202").contains(call.reply.value("ResultCode").toString()));

    // No results: Select stays off and only Close leaves, answering nothing.
    chooseSection("ULTRA");
    ui_->onModal("frmResultsFile", [](QWidget* form) {
        auto* grid = child<QTableWidget>(form, "grdTable");
        EXPECT_EQ(grid->rowCount(), 0);
        EXPECT_TRUE(grid->isColumnHidden(5));
        EXPECT_TRUE(grid->isColumnHidden(6));
        EXPECT_FALSE(child<QPushButton>(form, "cmdSelect")->isEnabled());
        click(child<QPushButton>(form, "cmdClose"));
        return 0;
    });
    ui::ScreenCall none;
    none.handOver = {{"HospNum", "H000202"}};
    none.readBack = {"Valid", "ResultCode"};
    ui::openScreen("frmResultsFile", none);
    EXPECT_FALSE(none.reply.value("Valid").toBool());

    struct Case {
        int code;
        QColor background, text;
    };
    // Codes 3 and 4 look alike. An invalid QColor() means that no colour is set: code 0 leaves the
    // row plain, and codes 1 and 2 change the background but not the text.
    for (const Case& c : {Case{1, QColor(255, 224, 192), QColor()}, Case{2, QColor(255, 128, 0), QColor()},
                          Case{3, Qt::black, Qt::white}, Case{4, Qt::black, Qt::white}, Case{0, QColor(), QColor()}}) {
        EXPECT_EQ(rowColoursOf(c.code).background, c.background) << c.code;
        EXPECT_EQ(rowColoursOf(c.code).text, c.text) << c.code;
    }
}

// Cancel result: the X-ray clerk holding right 35, the administrator E1001
// having confirmed the opening.
class CancelResult : public ResultPickLists {
  protected:
    void grantCancel(bool on)
    {
        // Replaces the employee's whole list of rights, so a call with false also takes back a
        // right granted earlier in the same test.
        db().exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = ? WHERE EmployeeID = 'E1002'",
                  {on ? "|1|2|3|4|35" : "|1|2|3|4"});
    }
    std::unique_ptr<frmCancelResult> screen()
    {
        // The administrator the main window's prompt proved on the session's
        // connection, handed over to the screen.
        session().gCurrentUser->SqlConnection()->setProvedApprover("E1001");
        auto f = std::make_unique<frmCancelResult>();
        f->ApproverCode = "E1001";
        f->Form_Load();
        return f;
    }
    qint64 results(const QString& request)
    {
        return count("SELECT COUNT(*) FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?", {request});
    }
    QString status(const QString& request)
    {
        return db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request})
            .toString();
    }
    qint64 cancelLogs() { return count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE 'CANCEL RESULT%'"); }
};

TEST_F(CancelResult, YesCancelsTheResultKeepsItWithTheApproverAndLogs)
{
    grantCancel(true);
    auto f = screen();
    f->txtRequestNum->setText(aguilar[0]);
    // F12 looks the request up and fills in the patient and the exam before anything is cancelled.
    pressKey(f->txtRequestNum, Qt::Key_F12);
    EXPECT_EQ(f->txtPatientName->text(), "AGUILAR, TERESITA LIM");
    EXPECT_EQ(f->txtExam->text(), "CHEST PA");
    // Queued before the click, because the question is asked while the click is being handled.
    ui_->answer(ui::Answer::Yes);
    click(f->cmdDelete);
    // The result leaves tbXRResult and a copy with the approver goes to tbRadioDeletedResult,
    // while the request returns to status X so that a new result can be entered.
    EXPECT_EQ(results(aguilar[0]), 0);
    EXPECT_EQ(status(aguilar[0]), "X");
    EXPECT_EQ(db().scalar("SELECT ApprovedBy FROM RADIOLOGY..tbRadioDeletedResult WHERE RequestNum = ?", {aguilar[0]})
                  .toString(),
              "E1001");
    EXPECT_EQ(cancelLogs(), 1);
    EXPECT_EQ(ui_->lastMessage()->text, "Record Successfully Updated. \nYou can now enter new results.");
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(results(aguilar[1]), 1) << "the patient's other result stays";
}

TEST_F(CancelResult, RefusalsChangeNothing)
{
    // A request still at status X has no result, which separates this refusal from the one for a
    // number outside the section.
    const QString pendingXray = db().scalar("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE RevenueID ="
                                            " 'XR' AND Status = 'X' ORDER BY RequestNum")
                                    .toString();
    const QString ultrasound =
        db().scalar("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE RevenueID = 'US' ORDER BY RequestNum")
            .toString();
    struct Case {
        const char* name;
        bool right;
        QString typed;
        ui::Answer answer;
        const char* message;
    };
    // The cases answer Yes except the one for No, so a refusal comes from the check being tested
    // and not from the answer. A request of another section gets the same message as a number that
    // does not exist.
    const std::vector<Case> cases = {
        {"without the right", false, aguilar[0], ui::Answer::Yes, "You have no right to this command."},
        {"No, the default", true, aguilar[0], ui::Answer::No, "Cancel the result of request"},
        {"another section's request", true, ultrasound, ui::Answer::Yes, "is not a request of this section"},
        {"a request without a result", true, pendingXray, ui::Answer::Yes, "has no result to cancel"},
        {"an unknown number", true, "99999999", ui::Answer::Yes, "is not a request of this section"},
        {"not a number", true, "1' OR '1'='1", ui::Answer::Yes, "digits only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grantCancel(c.right);
        ui_->clear();
        // A new form for each case keeps an earlier outcome from showing in result(), and it is
        // built after the right has been changed.
        auto f = screen();
        f->txtRequestNum->setText(c.typed);
        ui_->answer(c.answer);
        click(f->cmdDelete);
        EXPECT_TRUE(ui_->messages().join("|").contains(QLatin1String(c.message))) << ui_->messages().join("|").toStdString();
        // AGUILAR's result is checked even when another number was typed, so a refusal that
        // touched the wrong row would show.
        EXPECT_EQ(results(aguilar[0]), 1);
        EXPECT_EQ(cancelLogs(), 0);
        EXPECT_NE(f->result(), QDialog::Accepted);
    }
}

TEST_F(CancelResult, AFailureRollsEverythingBack)
{
    grantCancel(true);
    // The business log fails after the result rows were changed.
    const db::Procedure original = *db::Procedures::find("BUILD_FILE..spBuild_LogUserUpdate");
    db::Procedures::remove("BUILD_FILE..spBuild_LogUserUpdate");
    db::Procedures::add("BUILD_FILE..spBuild_LogUserUpdate", db::Procedures::need("BUILD_FILE..spBuild_LogUserUpdate"), [](db::Database&, const db::ProcArgs&) -> db::Result {
        throw db::DbError("the log is not available");
    });
    auto f = screen();
    f->txtRequestNum->setText(aguilar[0]);
    ui_->answer(ui::Answer::Yes);
    click(f->cmdDelete);
    // The registry outlasts this test, so the real log is restored before the checks; otherwise
    // later cancellations would fail too.
    db::Procedures::remove("BUILD_FILE..spBuild_LogUserUpdate");
    db::Procedures::add("BUILD_FILE..spBuild_LogUserUpdate", db::Procedures::need("BUILD_FILE..spBuild_LogUserUpdate"), original);
    // The result, its status Y and the absence of a kept copy together show that the earlier
    // changes were undone along with the failed log.
    EXPECT_EQ(results(aguilar[0]), 1);
    EXPECT_EQ(status(aguilar[0]), "Y");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioDeletedResult WHERE RequestNum = ?", {aguilar[0]}), 0);
    // The failure is reported to the user instead of escaping from the click, and the form is not
    // accepted.
    EXPECT_FALSE(ui_->errors().empty());
    EXPECT_NE(f->result(), QDialog::Accepted);
}

} // namespace
} // namespace talvir::test
