/*
 * Drives the laboratory request dialogs through their own widgets and checks what they show,
 * return and store. The first tests open the remarks dialog and the exam grid directly; the later
 * ones go from the request form, through both dialogs as modals, to the rows in the log book and
 * the patient's flags. Modal answers are handlers registered on ui_, so they have to be in place
 * before the key press that opens the dialog. Messages gather in ui_ until cleared, and the fixed
 * clock decides stat or routine for some exams. The last test runs a second thread with its own
 * connections against PostgreSQL, to hold a patient's row while a save is under way.
 */
#include "orders/frmremarks.h"
#include "orders/frmrequestforlab.h"
#include "orders/frmrequestlab.h"
#include "orders/ordergrid.h"
#include "orders_fixture.h"
#include "platform/ui/forms.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <atomic>
#include <future>
#include <thread>

namespace talvir::test {
namespace {

using namespace orders;

class LabRequest : public OrdersFixture {
  protected:
    // Index 0 is routine, 1 is stat and 2 is the schedule, as the checks below use them.
    static QRadioButton* option(QWidget* f, int i) { return child<QRadioButton>(f, ui::indexed("Option1", i)); }

    // Form_Load is called by hand and sets the initial exam type and specimen, so a test that
    // depends on the time must fix the clock before calling this.
    std::unique_ptr<frmRemarks> remarks(const char* exam, const ProgramState& state = {})
    {
        auto f = std::make_unique<frmRemarks>(QLatin1String(exam), state);
        f->Form_Load();
        return f;
    }

    std::unique_ptr<frmRequestforLab> examGrid(const char* idNum, const char* room)
    {
        OrderPatient p;
        p.idNum = QLatin1String(idNum);
        p.room = QLatin1String(room);
        // The kind stays "I" even for the out-patient case of the price test, which therefore
        // differs only by its number and room.
        p.kind = QStringLiteral("I");
        auto f = std::make_unique<frmRequestforLab>(p, ProgramState{});
        f->Form_Load();
        f->show();
        // The remarks of each exam taken as they open.
        ui_->onModal("frmRemarks", [](QWidget* w) {
            // Accepting at once suits exams that need no choice of specimen; for LB002 the same
            // click is refused until one is chosen.
            click(child<QPushButton>(w, "Command1"));
            return 1;
        });
        return f;
    }
};

TEST_F(LabRequest, TheExamTypeFollowsTheStatFlagTheServersClockAndTheAMPickUp)
{
    struct Case {
        const char* what;
        const char* exam;
        QDateTime at;
        bool routineEnabled, statEnabled, stat;
    };
    const QDate monday(2026, 12, 14), saturday(2026, 12, 19);
    // The first two rows set the exam's flag against the clock: stat on a Monday morning, routine
    // on a Saturday evening. The LB001 rows pin the limit: 17:00:00 is still routine, 17:00:01 is
    // stat, and Saturday is stat even at 8:00.
    const Case cases[] = {
        {"always stat", "LB002", QDateTime(monday, QTime(9, 0)), false, true, true},
        {"never stat", "LB003", QDateTime(saturday, QTime(18, 0)), true, false, false},
        {"open flag, a weekday morning", "LB001", QDateTime(monday, QTime(16, 59, 59)), true, true, false},
        {"open flag, at 17:00:00 exactly", "LB001", QDateTime(monday, QTime(17, 0, 0)), true, true, false},
        {"open flag, after 17:00", "LB001", QDateTime(monday, QTime(17, 0, 1)), true, true, true},
        {"open flag, Saturday", "LB001", QDateTime(saturday, QTime(8, 0)), true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clock::fix(c.at);
        auto f = remarks(c.exam);
        EXPECT_EQ(option(f.get(), 0)->isEnabled(), c.routineEnabled);
        EXPECT_EQ(option(f.get(), 1)->isEnabled(), c.statEnabled);
        EXPECT_EQ(option(f.get(), 1)->isChecked(), c.stat);
        click(child<QPushButton>(f.get(), "Command1"));
        EXPECT_EQ(f->result().stat, c.stat ? "Y" : "N");
    }

    // An AM pick-up is routine; unticked, the exam's own type comes back.
    Clock::fix(QDateTime(monday, QTime(18, 0)));
    // At 18:00 on a Monday LB001 opens as stat, so both the change to routine and the return to
    // stat can be seen.
    auto f = remarks("LB001");
    ASSERT_TRUE(option(f.get(), 1)->isChecked());
    auto* am = child<QCheckBox>(f.get(), "chkAMPickUp");
    am->click();
    EXPECT_TRUE(option(f.get(), 0)->isChecked());
    EXPECT_FALSE(option(f.get(), 1)->isEnabled());
    EXPECT_EQ(child<QLineEdit>(f.get(), "txtRemarks")->text(), "In AM PICK UP");
    am->click();
    EXPECT_TRUE(option(f.get(), 1)->isChecked());
    EXPECT_TRUE(child<QLineEdit>(f.get(), "txtRemarks")->text().isEmpty());

    // A schedule: its date and time are the remarks, and the exam is not stat.
    option(f.get(), 2)->click();
    auto* said = child<QLineEdit>(f.get(), "txtRemarks");
    EXPECT_EQ(said->text(), "12/14/2026 06:00:00 PM");
    EXPECT_TRUE(said->isReadOnly());
    // Going back to routine clears neither the text nor the lock on it, so the scheduled time is
    // still what the result carries.
    option(f.get(), 0)->click();
    EXPECT_TRUE(said->isReadOnly()) << "stays as the schedule wrote it";
    click(child<QPushButton>(f.get(), "Command1"));
    EXPECT_EQ(f->result().stat, "N");
    EXPECT_EQ(f->result().remarks, "12/14/2026 06:00:00 PM");
}

TEST_F(LabRequest, TheSpecimenIsTheExamsOwnOrOnePickedFromItsList)
{
    auto one = remarks("LB003");
    // The dialog is never shown here, so isVisible() would be false for every child; isVisibleTo()
    // tells whether the panel itself was hidden.
    EXPECT_FALSE(child<QWidget>(one.get(), "Picture1")->isVisibleTo(one.get()));
    // A single specimen is in the result straight after loading, with no click needed.
    EXPECT_EQ(one->result().specimenId, "S02");
    auto none = remarks("L005");
    EXPECT_EQ(child<QLabel>(none.get(), "lblSpecimen_1")->text(), "None");
    EXPECT_EQ(none->result().specimenId, "0");

    auto several = remarks("LB002");
    auto* list = child<QTableWidget>(several.get(), "mshflexSpecimen");
    EXPECT_TRUE(child<QWidget>(several.get(), "Picture1")->isVisibleTo(several.get()));
    ASSERT_EQ(list->rowCount(), 2);
    // With two specimens and none chosen, the click is refused and entered() stays false; the same
    // dialog then accepts once a row is picked.
    click(child<QPushButton>(several.get(), "Command1"));
    EXPECT_EQ(ui_->messages(), QStringList{"Please Select Specimen!"});
    EXPECT_FALSE(several->entered());
    several->chooseSpecimen(1);
    click(child<QPushButton>(several.get(), "Command1"));
    EXPECT_TRUE(several->entered());
    // Rows count from 0, so chooseSpecimen(1) and item(1, 1) both mean the second specimen, whose
    // id stands in column 1.
    EXPECT_EQ(several->result().specimenId, list->item(1, 1)->text());
}

TEST_F(LabRequest, ExamsArePricedByRoomClassLimitedToTheirMaximumAndNeverTwice)
{
    struct Case {
        const char* what;
        const char* idNum;
        const char* room;
        const char* exam;
        const char* amount; // empty: refused
    };
    // LB001 costs 300 in class C and 250 for the out-patient. The two refused rows differ: in one
    // the exam lacks a rate for a known class, in the other the class itself is unknown.
    const Case cases[] = {
        {"room class C", "261001", "C", "LB001", "300"},
        {"an out-patient: the first rate", "O261001", "OPD", "LB001", "250"},
        {"a class without the exam's rate", "261001", "F", "LB004", ""},
        {"a class outside A to F", "261001", "Z", "LB001", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, messages of an earlier case would still be in the list, which is compared
        // as a whole.
        ui_->clear();
        auto f = examGrid(c.idNum, c.room);
        enter(f->grid().box(), c.exam);
        EXPECT_EQ(f->grid().cell(1, frmRequestforLab::kAmount), c.amount);
        if (QLatin1String(c.amount).isEmpty()) {
            EXPECT_EQ(ui_->messages(), QStringList{"The examination has no price for the patient's room class."});
        }
    }

    auto f = examGrid("261001", "B");
    enter(f->grid().box(), "LB004"); // a procedure of at most 3
    EXPECT_EQ(f->grid().column(), frmRequestforLab::kQuantity);
    ui_->clear();
    // One value above the maximum of 3, one below 1 and two that are not whole numbers. Each
    // leaves the cursor on the quantity and adds one message, hence four in all.
    for (const char* refused : {"4", "0", "1/2", "."}) {
        enter(f->grid().box(), refused);
        EXPECT_EQ(f->grid().column(), frmRequestforLab::kQuantity);
    }
    EXPECT_EQ(ui_->messages(), QStringList(4, "Quantity should be > 0 and <=  3!"));
    enter(f->grid().box(), "2");
    EXPECT_EQ(f->grid().cell(1, frmRequestforLab::kAmount), "2600");
    EXPECT_EQ(f->grid().column(), frmRequestforLab::kStat);
    enter(f->grid().box(), "Y");
    // Empty remarks are accepted and end the line, which opens the second one.
    enter(f->grid().box(), "");
    ASSERT_EQ(f->grid().lines(), 2);
    EXPECT_EQ(f->grid().line(), 2);

    enter(f->grid().box(), "LB001"); // at most 1: Enter goes on to STAT
    EXPECT_EQ(f->grid().column(), frmRequestforLab::kStat);
    f->grid().makeCurrent(3, frmRequestforLab::kCode);
    ui_->clear();
    enter(f->grid().box(), "LB004");
    EXPECT_EQ(ui_->messages(), QStringList{"Can't Request the Same Examination!"});
    EXPECT_TRUE(f->grid().cell(3, frmRequestforLab::kCode).isEmpty());
}

// Adds the request form itself, so that a test can go from choosing a patient to the saved rows.
class LabRoad : public LabRequest {
  protected:
    std::unique_ptr<frmRequestLab> form()
    {
        auto f = std::make_unique<frmRequestLab>();
        f->Form_Load();
        f->show();
        return f;
    }
    // Kind 1 is an out-patient and 2 an in-patient. The Return key looks the patient up and, if he
    // is accepted, runs the exam grid to its end before this returns, so the form's rows can be
    // checked right after.
    void pick(frmRequestLab& f, int kind, const char* text)
    {
        child<QRadioButton>(&f, ui::indexed("optType", kind))->click();
        auto* name = child<QLineEdit>(&f, "txtPname");
        typeInto(name, QLatin1String(text));
        pressKey(name, Qt::Key_Return);
    }
    QString patientFlag(const char* column, const char* idNum)
    {
        // The column name is put into the text because SQL cannot bind an identifier; the
        // patient's number is bound.
        return db().scalar(QStringLiteral("SELECT %1 FROM PATIENT_DATA..tbPatient2 WHERE IdNum = ?")
                               .arg(QLatin1String(column)),
                           {idNum})
            .toString();
    }
};

TEST_F(LabRoad, AStatExamWithItsSpecimenAndTheStateReachTheLogBookAtSave)
{
    // A weekday morning, so the clock by itself makes no exam stat.
    Clock::fix(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    // The grid: blood culture (always stat, two specimens), then a
    // creatinine with a remark; the remarks dialog answers for each.
    ui_->onModal("frmRequestforLab", [this](QWidget* w) {
        auto* grid = static_cast<frmRequestforLab*>(w);
        ui_->onModal("frmRemarks", [](QWidget* r) {
            auto* dialog = static_cast<frmRemarks*>(r);
            // One handler serves both exams and tells them apart by the label. The list positions
            // 1 and 2 chosen for LB002 are the values expected in the patient's flags after Save.
            if (child<QLabel>(r, "lblLBExamID")->text() == "LB002") {
                dialog->chooseSpecimen(1);
                child<QComboBox>(r, "cboTransplant")->setCurrentIndex(1);
                child<QComboBox>(r, "cboDialysis")->setCurrentIndex(2);
            } else {
                child<QCheckBox>(r, "chkAMPickUp")->click();
            }
            click(child<QPushButton>(r, "Command1"));
            return 1;
        });
        enter(grid->grid().box(), "LB002");
        enter(grid->grid().box(), "Y");
        // The apostrophe and the comma must reach the log book unchanged.
        enter(grid->grid().box(), "PATIENT'S ARM, LEFT");
        enter(grid->grid().box(), "L006");
        click(child<QPushButton>(w, "cmdOption_0"));
        return 1;
    });
    auto f = form();
    pick(*f, 2, "261001");
    ASSERT_EQ(f->orders()->rowCount(), 2);
    EXPECT_EQ(patientFlag("transplantID", "261001"), "0") << "nothing written before Save";

    click(child<QPushButton>(f.get(), "cmdSave"));
    EXPECT_EQ(ui_->messages().last(), "Request(s) has been successfully saved!");
    const db::Result rows = logBook("LB");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text("ItemID"), "LB002");
    EXPECT_EQ(rows[0].text("PatientType"), "I");
    EXPECT_EQ(rows[0].text("Stat"), "Y");
    EXPECT_EQ(rows[0].text("SectionID"), "MIC");
    EXPECT_DOUBLE_EQ(rows[0].toDouble("Amount"), 950);
    EXPECT_EQ(rows[0].text("Remarks"), "PATIENT'S ARM, LEFT");
    EXPECT_FALSE(rows[0].text("SpecimenID").isEmpty());
    EXPECT_EQ(rows[0].text("AMPickUp"), "0");
    EXPECT_EQ(rows[1].text("ItemID"), "L006");
    EXPECT_EQ(rows[1].text("Stat"), "N");
    EXPECT_EQ(rows[1].text("SpecimenID"), "S02");
    EXPECT_EQ(rows[1].text("AMPickUp"), "1");
    EXPECT_EQ(rows[1].text("Remarks"), "In AM PICK UP");
    // Both rows of one save carry the same request date.
    EXPECT_EQ(rows[1].value("RequestDate"), rows[0].value("RequestDate"));
    EXPECT_EQ(patientFlag("transplantID", "261001"), "1");
    EXPECT_EQ(patientFlag("dialysisID", "261001"), "2");
}

TEST_F(LabRoad, RefusedPatientsNeverReachTheGridAndAFailedSaveKeepsTheRows)
{
    auto f = form();
    pick(*f, 2, "261002");
    EXPECT_EQ(ui_->messages(), QStringList{"Patient's account has been placed under cash basis."});
    // Written straight to the table, this clearance makes a patient who is otherwise accepted be
    // refused.
    db().exec("INSERT INTO STATION..tbNurseClearedDepartment (IdNum, DepartmentID, ClearDate) VALUES ('261001', 'LB', ?)",
              {db().serverNow()});
    ui_->clear();
    pick(*f, 2, "261001");
    ASSERT_EQ(ui_->messages().size(), 1);
    EXPECT_TRUE(ui_->messages().first().startsWith("Patient is already cleared by (Laboratory Department)."));
    EXPECT_EQ(ui_->modalCount("frmRequestforLab"), 0);
    ui_->clear();
    child<QRadioButton>(f.get(), "optType_1")->setChecked(false);
    // Qt does not let the checked button of an auto-exclusive group be unchecked, so the
    // exclusivity goes first; only then can the form be left with no kind selected.
    child<QRadioButton>(f.get(), "optType_2")->setAutoExclusive(false);
    child<QRadioButton>(f.get(), "optType_2")->setChecked(false);
    pressKey(child<QLineEdit>(f.get(), "txtPname"), Qt::Key_Return);
    EXPECT_EQ(ui_->messages(), QStringList{"Please select Patient Classification."});

    // An out-patient's three exams, the second refused by the log book.
    ui_->onModal("frmRequestforLab", [](QWidget* w) {
        auto* grid = static_cast<frmRequestforLab*>(w);
        for (const char* exam : {"LB001", "LB003", "L005"}) {
            enter(grid->grid().box(), exam);
            // Jumps to the code cell of the last line, so the next exam is entered without going
            // through STAT and remarks.
            grid->grid().makeCurrent(grid->grid().lines(), frmRequestforLab::kCode);
        }
        click(child<QPushButton>(w, "cmdOption_0"));
        return 1;
    });
    // Comes after the handler is registered: the test relies on clear() emptying the messages and
    // keeping the handlers.
    ui_->clear();
    pick(*f, 1, "O261001");
    ASSERT_EQ(f->orders()->rowCount(), 3);
    // The first row has been appended when the second fails, so an empty log book and a depth of 0
    // show that the whole save was rolled back. The form stays open with its three rows.
    failAppendAt(2);
    click(child<QPushButton>(f.get(), "cmdSave"));
    EXPECT_EQ(ui_->messages().size(), 1);
    EXPECT_EQ(logBook("LB").size(), 0);
    EXPECT_EQ(user().transactionDepth(), 0);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->orders()->rowCount(), 3);
}

// A bill writes the patient's flags' row and then his admission's row, in
// one transaction, its second write as late as it likes; the laboratory
// orders saved between wait for it holding nothing (never queued in the
// server, so neither the bill nor they are ended), the form saying so as the
// entry forms do, and are posted once it commits.
TEST_F(LabRoad, OrdersSavedWhileABillWritesThePatientsAccountWaitTellingSo)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite: no bill is written while orders are saved";
    ui_->onModal("frmRequestforLab", [](QWidget* w) {
        auto* grid = static_cast<frmRequestforLab*>(w);
        enter(grid->grid().box(), "L006");
        click(child<QPushButton>(w, "cmdOption_0"));
        return 1;
    });
    ui_->onModal("frmRemarks", [](QWidget* r) {
        click(child<QPushButton>(r, "Command1"));
        return 1;
    });
    auto f = form();
    // The order is complete before the bill starts, so only the save meets the bill's open
    // transaction.
    pick(*f, 2, "261001");
    ASSERT_EQ(f->orders()->rowCount(), 1);
    // Shared between the two threads: the test's thread sets told and saved, the billing thread
    // sets queued.
    std::atomic<bool> told{false}, queued{false}, saved{false};
    // Once true, told stays true, although the notice is later taken down with an empty text.
    ui_->watchWaiting([&](const QString& text) { told = told || !text.isEmpty(); });
    db::ConnectionConfig config = db().config();
    config.administrative = true; // a bill that may stay open a while
    QString billFailed;
    std::promise<void> flagsWritten;
    std::thread billing([&] {
        // Opened inside the thread because a Qt SQL connection may be used only by the thread that
        // created it. The first connection holds the bill's transaction, the second watches the
        // locks from outside it.
        auto own = db::Database::open(config);
        auto look = db::Database::open(config);
        QSqlQuery q(own->qt()), w(look->qt());
        // True if some session in this database has been waiting for a lock for at least ms
        // milliseconds: 1200 becomes 1.2 seconds. A query that fails counts as nobody waiting.
        const auto queuedFor = [&](int ms) {
            return w.exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid"
                                         " WHERE NOT l.granted AND a.datname = current_database()"
                                         " AND l.waitstart <= clock_timestamp() - make_interval(secs => %1)")
                              .arg(ms / 1000.0)) &&
                   w.next() && w.value(0).toInt() > 0;
        };
        // Setting the column to itself changes no value but locks the patient's row until the
        // transaction ends.
        if (!q.exec("BEGIN") ||
            !q.exec("UPDATE patient_data.tbpatient2 SET okeyxray = okeyxray WHERE idnum = '261001'")) {
            billFailed = q.lastError().text();
            // The promise is kept on failure too, or the test's thread would wait for it forever.
            flagsWritten.set_value();
            return;
        }
        flagsWritten.set_value();
        // The bill's second write once the orders are told that they wait,
        // or once they have waited in the server past its deadlock check.
        QDeadlineTimer deadline(60000);
        // Ends when the form has told of the wait, when the save has returned, when a lock wait
        // has lasted 1.2 seconds, or after a minute at the latest, so the bill always goes on to
        // its second write.
        while (!told && !saved && !deadline.hasExpired()) {
            if (queuedFor(0))
                queued = true;
            if (queuedFor(1200))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!q.exec("UPDATE patient_data.tbpatient SET latecharges = latecharges WHERE idnum = '261001'") ||
            !q.exec("COMMIT")) {
            billFailed = q.lastError().text();
            q.exec("ROLLBACK");
        }
    });
    // Saving earlier could run before the row is locked, and there would be nothing to wait for.
    flagsWritten.get_future().wait();
    ui_->clear();
    click(child<QPushButton>(f.get(), "cmdSave"));
    // Reached once the click has returned; it releases the billing thread if the save ended
    // without any notice.
    saved = true;
    // Joined before the checks: billFailed is a plain string written by the other thread, and a
    // failing ASSERT would leave the function with the thread still joinable, which ends the
    // program.
    billing.join();
    // The watcher refers to a local variable, so it is removed before the test returns.
    ui_->watchWaiting({});
    EXPECT_EQ(billFailed, "") << "the bill failed";
    EXPECT_FALSE(queued) << "the orders waited in the server's queue for the bill";
    // Collects the notices in order: the first must give the reason for the wait, the last must be
    // empty, which takes the notice down.
    QStringList waiting;
    for (const auto& c : ui_->calls())
        if (c.kind == "waiting")
            waiting << c.text;
    ASSERT_FALSE(waiting.isEmpty()) << "the form did not say that the orders wait";
    EXPECT_EQ(waiting.front(), "Billing is writing this patient's account: the orders wait until it has finished.");
    EXPECT_EQ(waiting.back(), "") << "the notice stayed up";
    // value(0) gives an empty string when there is no message, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(ui_->messages().value(0), "Request(s) has been successfully saved!");
    EXPECT_EQ(logBook("LB").size(), 1);
}

} // namespace
} // namespace talvir::test
