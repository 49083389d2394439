/*
 * Tests the search that turns a slip or request number into the joined requests of a slip, and the
 * picker it falls back on. Validate looks the text up first; where nothing is found it opens
 * frmSearchRequest, and a choice made there is searched again, so its result fills the same fields
 * and session values as a direct hit. The rules for ticking and joining rows are also tested as
 * plain functions on rows in memory, without a window.
 */
#include "patients/frmsearchrequest.h"
#include "patients/requestsearch.h"
#include "patients/screens.h"
#include "patients_fixture.h"
#include "platform/ui/screens.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;
using patients::PickRow;

namespace {

class RequestSearch : public PatientsFixture {
  protected:
    // The picker's rows as "request:ticked".
    static QStringList ticks(QWidget* form)
    {
        QStringList out;
        auto* grid = child<QTableWidget>(form, "grdTable");
        // Column 1 is the request number and column 10 the tick as text, where 2 is unticked and 1
        // ticked: "1004:2" before a click, "1005:1" after one.
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->item(r, 1)->text() + ":" + grid->item(r, 10)->text();
        return out;
    }
};

TEST_F(RequestSearch, ASlipsRequestsAreJoinedInRowOrder)
{
    clsRequestSearch search;
    search.setRevenueID("XR");
    ASSERT_TRUE(search.Validate("C100X"));
    // The slip number was found directly, so the picker never opened.
    EXPECT_EQ(ui_->modalCount("frmSearchRequest"), 0);
    EXPECT_EQ(search.RequestNum(), "1001|1002|1003");
    // The three joined texts use different separators: "|" between request numbers, " | " between
    // exam ids and " / " between exam names.
    EXPECT_EQ(search.ExamID(), "XR001 | XR004 | XR007");
    EXPECT_EQ(search.Exam(), "CHEST PA / LUMBOSACRAL APL / SKULL APL");
    EXPECT_EQ(session().gCurrentRequestNum, "1001|1002|1003");
    EXPECT_EQ(search.HospNum(), "H0001");
    EXPECT_EQ(search.IdNum(), "A100");
    EXPECT_EQ(search.RefNum(), "C100X");
    EXPECT_EQ(search.TransDate(), "03/02/2026");
    EXPECT_EQ(search.TransTime(), "09:15 AM");

    // Request numbers joined with "|" are taken as they are.
    ASSERT_TRUE(search.Validate("1003|1001"));
    // The numbers come back in the order of the rows found, not in the order they were typed.
    EXPECT_EQ(search.RequestNum(), "1001|1003");
}

TEST_F(RequestSearch, JoiningStartsAfreshAfterARowWithoutARequestNumber)
{
    // The first row has no request number, so when 7 comes the joining begins again and E0 and
    // NONE are dropped. From then on nulls join as empty texts: the missing name of 7 leaves " /
    // HAND", and the missing id of 8 leaves "E1 | ".
    const db::Result rows = db::Result::make({"RequestNum", "ExamID", "Exam"},
                                             {{"", "E0", "NONE"}, {"7", "E1", QVariant()}, {"8", QVariant(), "HAND"}});
    const patients::JoinedRequests j = patients::joinRequests(rows);
    EXPECT_EQ(j.requestNums, "7|8");
    EXPECT_EQ(j.examIds, "E1 | ");
    EXPECT_EQ(j.exams, " / HAND");
}

TEST_F(RequestSearch, NothingFoundOpensThePickerWhoseChoiceIsSearchedAgain)
{
    QString title;
    QStringList listed;
    ui_->onModal("frmSearchRequest", [&](QWidget* form) {
        title = child<QLabel>(form, "lblTitle")->text();
        auto* box = child<QLineEdit>(form, "txtSearch");
        typeInto(box, "sant");
        EXPECT_EQ(box->text(), "SANT"); // typed in capitals
        pressKey(box, Qt::Key_Return);
        listed = ticks(form);
        // A click on the CT request ticks it and closes the picker.
        auto* grid = child<QTableWidget>(form, "grdTable");
        // The row is looked up by its request number, so the click does not depend on where the
        // list puts 1004.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 1)->text() == "1004")
                static_cast<frmSearchRequest*>(form)->grdTable_Click(r);
        return result(form);
    });
    clsRequestSearch search;
    // With no section given, the picker lists the CT request 1004 along with the X-ray requests.
    search.setRevenueID("");
    ASSERT_TRUE(search.Validate("NOBODY"));
    EXPECT_EQ(title, "     Search With Requests for Result Entry");
    EXPECT_EQ(listed, (QStringList{"1004:2", "1003:2", "1002:2", "1001:2"}));
    EXPECT_EQ(search.RequestNum(), "1004");
    EXPECT_EQ(session().gSectionRevenueId, "CT"); // the chosen request's section

    // Closed without a choice: false, and nothing of the earlier search stands.
    ui_->onModal("frmSearchRequest", [](QWidget* form) {
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    // This is the same search object that just found 1004, so the empty values below were cleared
    // by the failed search and were not empty from the start.
    EXPECT_FALSE(search.Validate("NOBODY"));
    EXPECT_EQ(session().gCurrentRequestNum, "");
    EXPECT_EQ(session().gCurrentExamId, "");
    EXPECT_EQ(session().gCurrentExamName, "");
    EXPECT_EQ(search.HospNum(), "");
    EXPECT_EQ(search.IdNum(), "");
    EXPECT_EQ(search.RefNum(), "");
    EXPECT_EQ(search.TransDate(), "");
}

TEST_F(RequestSearch, AnApostropheIsTypedAndFoundAsOne)
{
    givenRequest("1006", "XR", "H0004", "W400", "C104X", "XR001", "CHEST PA", "2026-03-05 08:00:00");
    QString typed;
    ui_->onModal("frmSearchRequest", [&](QWidget* form) {
        // The search field is chosen outright because the picker may open on another one: a text
        // that looks like a slip number presets "Slip #".
        child<QComboBox>(form, "cmbSearch")->setCurrentIndex(0);
        auto* box = child<QLineEdit>(form, "txtSearch");
        // Typed keys are added to what the box already holds, so it is emptied first.
        box->clear();
        typeInto(box, "o'br");
        typed = box->text();
        pressKey(box, Qt::Key_Return);
        auto* grid = child<QTableWidget>(form, "grdTable");
        EXPECT_EQ(grid->rowCount(), 1);
        // EXPECT_EQ does not stop the handler, so row 0 is clicked only if the list holds just the
        // one match.
        if (grid->rowCount() == 1)
            static_cast<frmSearchRequest*>(form)->grdTable_Click(0);
        return result(form);
    });
    clsRequestSearch search;
    search.setRevenueID("XR");
    ASSERT_TRUE(search.Validate("NOBODY"));
    EXPECT_EQ(typed, "O'BR");
    EXPECT_EQ(search.RequestNum(), "1006");
    EXPECT_EQ(search.HospNum(), "H0004");
}

TEST_F(RequestSearch, ASlipNumberIsRecognisedFromItsDigits)
{
    // The count of digits alone does not decide: AB12 and C10 both have two, yet only AB12 passes,
    // and AB1X2 fails although it is longer.
    const std::pair<QString, bool> cases[] = {{"C100X", true}, {"OR0005", true}, {"SANTOS", false},
                                              {"C10", false},  {"AB12", true},   {"AB1X2", false}};
    for (const auto& [text, slip] : cases)
        EXPECT_EQ(patients::looksLikeSlipNumber(text), slip) << text.toStdString();

    // C999X has the look of a slip number but matches no request, so the picker opens, set to
    // search by slip.
    ui_->onModal("frmSearchRequest", [](QWidget* form) {
        EXPECT_EQ(child<QComboBox>(form, "cmbSearch")->currentText(), "Slip #");
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    clsRequestSearch search;
    search.setRevenueID("XR");
    EXPECT_FALSE(search.Validate("C999X"));
}

TEST_F(RequestSearch, TickRulesAndRefusals)
{
    std::vector<PickRow> rows{{"1001", "C100X", "XR"}, {"1002", "C100X", "XR"}, {"1005", "OR0005", "XR"}};
    // toggleRow returns the refusal's words, or an empty optional when the tick went through, so
    // false here means accepted.
    EXPECT_FALSE(patients::toggleRow(rows, 0));
    EXPECT_FALSE(patients::toggleRow(rows, 1));
    // Another slip while this one's rows are ticked.
    EXPECT_EQ(patients::toggleRow(rows, 2).value_or(""), "Cannot process exams with different charge slip numbers.");
    // A refused click leaves the row as it was.
    EXPECT_FALSE(rows[2].ticked);
    // The last argument says whether the pick is for a cancellation. Slip C100X passes even so,
    // and its two ticked rows are joined into one result.
    EXPECT_EQ(patients::selectRows(rows, 1, true).resultCode, "1001|1002");
    EXPECT_EQ(patients::selectRows(rows, 1, true).refusal, "");

    // Unticking both leaves nothing to select.
    patients::toggleRow(rows, 0);
    // Toggling a ticked row takes the tick away, and with no row ticked the slip of the earlier
    // ones no longer binds: row 2, of another slip, can be ticked next.
    patients::toggleRow(rows, 1);
    EXPECT_EQ(patients::selectRows(rows, 1, false).refusal, "No Exam selected, unable to proceed.");

    // A cash slip is refused only while cancelling.
    patients::toggleRow(rows, 2);
    EXPECT_EQ(patients::selectRows(rows, 2, true).refusal, "You are not allowed to cancel cash transactions.");
    EXPECT_EQ(patients::selectRows(rows, 2, false).refusal, "");
}

TEST_F(RequestSearch, CancellationModeListsOpenRequestsAndRefusesCashSlips)
{
    // Takes 1002 out of the requests open to cancellation before the picker is filled.
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'V' WHERE RequestNum = '1002'");
    QStringList listed;
    QStringList messages;
    ui_->onModal("frmSearchRequest", [&](QWidget* form) {
        auto* picker = static_cast<frmSearchRequest*>(form);
        child<QComboBox>(form, "cmbSearch")->setCurrentIndex(0);
        auto* box = child<QLineEdit>(form, "txtSearch");
        box->setText("");
        pressKey(box, Qt::Key_Return);
        listed = ticks(form);
        // The cash slip: refused, and it stays ticked.
        auto* grid = child<QTableWidget>(form, "grdTable");
        int cash = -1;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 1)->text() == "1005")
                cash = r;
        picker->grdTable_Click(cash);
        // The form counts as not accepted although a row was clicked, which sets it apart from a
        // click that closes the picker with a choice.
        EXPECT_TRUE(form->isHidden() && result(form) != QDialog::Accepted);
        EXPECT_EQ(ticks(form).filter("1005").value(0), "1005:1");
        // Another slip's row is refused while the cash row is ticked.
        picker->grdTable_Click(cash == 0 ? 1 : 0);
        messages = ui_->messages();
        click(child<QPushButton>(form, "cmdClose"));
        return result(form);
    });
    clsRequestSearch search;
    search.setRevenueID("XR");
    search.setCancelMode(true);
    EXPECT_FALSE(search.Validate(""));
    // Verified requests are not offered for cancellation.
    EXPECT_FALSE(listed.join(",").contains("1002"));
    // The first click gives the first message. The second click gives two: the other slip's row is
    // refused, and then the selection is tried all the same with the cash row still ticked, which
    // is refused again.
    EXPECT_EQ(messages, (QStringList{"You are not allowed to cancel cash transactions.",
                                     "Cannot process exams with different charge slip numbers.",
                                     "You are not allowed to cancel cash transactions."}));

    // Through the main window's screen: nothing chosen hands nothing back.
    registerPatientsScreens();
    ui::ScreenCall call;
    // Hands over by name what the setters gave the search object above: the section and the
    // cancellation mode.
    call.handOver = {{"RevenueID", "XR"}, {"CancelMode", true}};
    ui::openScreen("clsRequestSearch", call);
    EXPECT_FALSE(call.reply.value("Valid").toBool());
    EXPECT_FALSE(call.reply.contains("RequestNum"));
}

} // namespace
