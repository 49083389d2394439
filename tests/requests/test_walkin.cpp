/*
 * Drives the walk-in screens and their rules against a demo database, typing and clicking as a
 * clerk would and then reading back the messages, the stored rows and the action log. The fixtures
 * build on one another: the base logs in and fills the shared session, and the derived ones add
 * search helpers, pick-list answers or charge lines that their tests rely on. Modal windows are
 * answered by handlers registered by name on the test's UI object, so a handler must be in place
 * before the click that opens its window. Printed papers are read as plain text from the global
 * report while the viewer's handler runs. Tests of refusals also compare the database before and
 * after, because a refused save must leave no trace.
 */
#include "common/civilstatus.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "lookups/lookupprotocol.h"
#include "patients/frmpatientlist.h"
#include "platform/base/clock.h"
#include "platform/db/database.h"
#include "platform/reports/render.h"
#include "platform/ui/screens.h"
#include "requests/assessment.h"
#include "requests/frmregisteredopd.h"
#include "requests/frmreprint.h"
#include "requests/frmverifyslip.h"
#include "requests/frmwalkin.h"
#include "requests/frmwalkinupdate.h"
#include "requests/inpatient.h"
#include "requests/outpatientsearch.h"
#include "requests/reprint.h"
#include "requests/walkin.h"
#include "requests/walkinscreens.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include "support/fixture.h"
#include "support/refusal.h"
#include <QAbstractItemView>
#include <functional>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <atomic>
#include <set>
#include <thread>
#include <QRegularExpression>

using namespace talvir;
using namespace talvir::test;

namespace {

// The demo department, logged in as its administrator in the X-ray section,
// with the user's open log-in row collecting the action log. The clock reads
// 12 December 2026.
class WalkIn : public DbFixture {
  protected:
    // The order matters: the demo data must exist before the log-in, and the session fields are
    // set after it. A failed log-in ends this function at the ASSERT, so nothing below it is set
    // up.
    void SetUp() override
    {
        setUpDemo();
        ASSERT_TRUE(logIn("admin", "demo"));
        auto& s = session();
        s.gUserCode = "E1001";
        s.gSectionCode = "XRAY";
        s.gCodeSearch = suite::createObjectAs<suite::clsCodeSearch>("CodeSearchForm.clsCodeSearch");
        // The look-up object is given the user's connection, while the seeding and the checks in
        // these tests go through db().
        s.gCodeSearch->Connection = &userDb();
        lookup::installSuitePickList();
        registerWalkInScreens();
        // Log-in row 1 is the row actionLog() reads back. It has to exist before a test opens its
        // first screen, since the checks on logged clicks look for their text in its Remarks.
        db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, LoginDate)"
                  " VALUES (1, 'E1001', ?)",
                  {db().serverNow()});
        // Drops whatever the set-up recorded, so that a test asking for the last message sees
        // nothing but messages of its own.
        ui_->clear();
    }

    // Remarks is one growing string, so a test that looks for several phrases in one piece, such
    // as "Click Save; Exit Walk-In Patient Entry; ", checks their order and that nothing was
    // logged between them.
    QString actionLog()
    {
        return db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin WHERE logsequence = 1").toString();
    }
    QString lastNumber() { return db().scalar("SELECT lastopd FROM PATIENT_DATA..tbLastWalkInNum").toString(); }
    int walkIns() { return db().scalar("SELECT COUNT(*) FROM PATIENT_DATA..tbCashPatient").toInt(); }
    // The counter row as a new installation has it.
    void givenLastNumber(const QString& last)
    {
        // The numbering state sits in two places: the last number issued and a row in the counters
        // table named after the transnum column. Both are put back together, so no earlier count
        // is left standing beside the new value.
        db().exec("UPDATE PATIENT_DATA..tbLastWalkInNum SET lastopd = ?", {last});
        db().exec("DELETE FROM RADIOLOGY..tbCounters WHERE CounterName = 'PATIENT_DATA.tbLastWalkInNum.transnum'");
    }
    // A complete entry that passes the name and birth date rules, so a test can spoil one field
    // and know what caused the refusal. The age agrees with the fixture's clock: born 1 May 1990,
    // the patient has completed 36 years on 12 December 2026.
    WalkInEntry entry(const QString& last = "SANTOS")
    {
        WalkInEntry e;
        e.lastName = last;
        e.firstName = "ANA";
        e.birthDate = QDate(1990, 5, 1);
        e.age = "36";
        return e;
    }
    // Gives the text alone, as an optional, so it compares directly with a string: when no message
    // was shown the result is nullopt and the comparison fails instead of reading through an empty
    // value.
    std::optional<QString> lastMessage() const
    {
        const auto m = ui_->lastMessage();
        return m ? std::optional<QString>(m->text) : std::nullopt;
    }
};

// Checks the mapping in both directions: the code gives an index, the index gives its caption, and
// the index gives the code back. A code counts as a whole: "12" is not read as 1, and neither
// "1.0" nor "-1" passes as a number.
TEST(CivilStatus, OneMappingOfTheStoredCodes)
{
    const struct {
        const char* code;
        std::optional<int> index;
        const char* caption;
    } cases[] = {
        {"0", 0, "Child"},
        {"1", 1, "Single"},
        {"2", 2, "Married"},
        {"3", 3, "Widow/er"},
        {"4", 4, "Separated"},
        {"5", 5, "Divorced"},
        {" 2 ", 2, "Married"},
        // Codes the list does not know tick nothing.
        {"", std::nullopt, ""},
        {"6", std::nullopt, ""},
        {"S", std::nullopt, ""},
        {"12", std::nullopt, ""},
        {"-1", std::nullopt, ""},
        {"1.0", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto index = civilStatusIndex(QString::fromLatin1(c.code));
        EXPECT_EQ(index, c.index) << c.code;
        // An unknown code has no index, so an empty string stands in for its caption and the same
        // table column serves both kinds of case.
        EXPECT_EQ(index ? civilStatusCaption(*index) : QString(), QString::fromLatin1(c.caption)) << c.code;
        if (index) {
            // The way back yields the bare code, hence the trim: " 2 " gives index 2, which gives
            // "2".
            EXPECT_EQ(civilStatusCode(*index), QString::fromLatin1(c.code).trimmed());
        }
    }
    // An index outside the list, above or below, answers with an empty string.
    EXPECT_EQ(civilStatusCaption(6), "");
    EXPECT_EQ(civilStatusCode(-1), "");
}

TEST(WalkInRules, AgeInCompletedYearsAroundTheBirthday)
{
    // The rule takes today as an argument, so the table holds whatever the machine's date is.
    // Example: 12/13/2000 is 26 calendar years back, but the birthday comes a day later, so 25
    // years are completed.
    const QDate today(2026, 12, 12);
    const struct {
        const char* typed;
        std::optional<QString> age;
    } cases[] = {
        {"12/13/2000", "25"}, // the birthday is tomorrow
        {"12/12/2000", "26"}, // today
        {"12/11/2000", "26"}, // yesterday
        {"2000-12-20", "25"}, // later in the calendar year: not yet
        {"12/12/2026", "0"},
        {"02/29/2024", "2"},
        {"12/13/2026", std::nullopt}, // not born yet
        {"02/30/2026", std::nullopt},
        {"13/01/2000", std::nullopt},
        {"", std::nullopt},
        {"SOON", std::nullopt},
        {"12/12/2000 10:30", std::nullopt}, // a date, not a time
    };
    // No age and age zero are different answers: a child born today gets "0", while an empty,
    // impossible or future date gets nullopt. Both month/day/year and year-month-day spellings are
    // read.
    for (const auto& c : cases)
        EXPECT_EQ(ageOnEnter(QString::fromLatin1(c.typed), today), c.age) << c.typed;
}

// The next number keeps the letters in front, adds one to the digits and drops what follows them:
// "X12B" gives "X13". Padding is not kept, so "W099" gives "W100", and a leading blank disappears,
// so " 41" gives "42".
TEST_F(WalkIn, NumbersFollowTheCounterRowWithoutLeadingZeros)
{
    const struct {
        const char* last;
        const char* next;
        const char* transnum;
    } cases[] = {{"W0", "W1", "1"},
                 {"W099", "W100", "100"},
                 {"A999", "A1000", "1000"},
                 {"X12B", "X13", "13"},
                 {" 41", "42", "42"}};
    for (const auto& c : cases) {
        // Each case starts from its own counter value; without this the second case would continue
        // from the number the first one issued.
        givenLastNumber(QString::fromLatin1(c.last));
        const QString number = registerWalkIn(db(), entry());
        EXPECT_EQ(number, QString::fromLatin1(c.next)) << c.last;
        // The counter row must hold the very number returned, and transnum its digits alone, since
        // the next registration goes on from there.
        EXPECT_EQ(lastNumber(), number);
        EXPECT_EQ(db().scalar("SELECT transnum FROM PATIENT_DATA..tbLastWalkInNum").toString(), c.transnum);
    }
}

TEST_F(WalkIn, TakenNumbersArePassedOverAndTheCounterHoldsTheOneIssued)
{
    givenLastNumber("W0");
    // The two old rows take W1 and W2 as hospital numbers, while their visit keys carry a "-V"
    // ending. The clash therefore lies in HospNum alone, the column whose taken values are to be
    // passed over.
    for (const char* taken : {"W1", "W2"})
        db().exec("INSERT INTO PATIENT_DATA..tbCashPatient (IdNum, HospNum, LastName) VALUES (?, ?, 'OLD')",
                  {QString::fromLatin1(taken) + "-V", taken});
    // From W0 the search passes W1 and W2 and issues W3. The counter is left at W3, not at W1,
    // which is why the second registration gets W4 straight away.
    EXPECT_EQ(registerWalkIn(db(), entry()), "W3");
    EXPECT_EQ(lastNumber(), "W3");
    EXPECT_EQ(registerWalkIn(db(), entry()), "W4");
}

TEST_F(WalkIn, AFailedSaveUsesNoNumberAndWritesNothing)
{
    givenLastNumber("W0");
    // A visit key that blocks the master row, under another hospital number.
    db().exec("INSERT INTO PATIENT_DATA..tbCashPatient (IdNum, HospNum, LastName) VALUES ('W1', 'H-OTHER', 'OLD')");
    // Counted after the blocking row went in, so that row is part of the expected total and one
    // row more would mean a half-written registration.
    const int before = walkIns();
    const int logs = db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate").toInt();
    // W1 is free as a hospital number, so it is chosen, and the save then fails on the visit key.
    // Number, patient row and user log must stand or fall together, which the next three checks
    // confirm one by one.
    EXPECT_THROW(registerWalkIn(db(), entry()), db::DbError);
    EXPECT_EQ(walkIns(), before);
    EXPECT_EQ(lastNumber(), "W0");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate").toInt(), logs);
    db().exec("DELETE FROM PATIENT_DATA..tbCashPatient WHERE IdNum = 'W1'");
    // Once the blocking row is gone the same number is available again, which shows that the
    // failure left no gap in the numbering.
    EXPECT_EQ(registerWalkIn(db(), entry()), "W1") << "the number of the failed save is issued next";
}

// Runs 16 registrations from two threads at once and then looks for two things: that the numbers
// are all different, and that the counter moved by exactly 16. A lost update would show in the
// first, a skipped number in the second.
TEST_F(WalkIn, TwoWorkstationsNeverShareANumber)
{
    const int workstations = 2, each = 8;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workstations; ++w)
        threads.emplace_back([&] {
            // An exception that leaves a thread's function ends the whole test program. Failures
            // are therefore caught here, counted in an atomic, and judged on the main thread after
            // the joins.
            try {
                // Each thread opens its own connection, as a workstation would, so the two compete
                // in the database and not over one shared connection object.
                auto own = connectAs("E1001");
                for (int i = 0; i < each; ++i)
                    registerWalkIn(*own, entry());
            } catch (...) {
                ++failures;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    // A set keeps each number once, so two patients with the same number would make it smaller
    // than the 16 registrations.
    std::set<QString> numbers;
    for (const auto& r : db().query("SELECT HospNum FROM PATIENT_DATA..tbCashPatient WHERE LastName = 'SANTOS'"))
        numbers.insert(r.text("HospNum"));
    EXPECT_EQ(numbers.size(), size_t(workstations * each));
    // The demo counter stands at W260002 before the test, so 16 registrations without gaps end at
    // W260018.
    EXPECT_EQ(lastNumber(), QString("W%1").arg(260002 + workstations * each));
}

// Follows one registration from the keyboard to the stored row. The names and the street are
// stored in capitals, the birth date as a real date, sex as a letter and civil status as its code.
// No town is picked, so the zip code stays empty.
TEST_F(WalkIn, RegistrationStoresWhatTheClerkTypedWithARealBirthDate)
{
    frmWalkIn form;
    form.show();
    typeInto(child<QLineEdit>(&form, "txtSname"), "o'neil");
    typeInto(child<QLineEdit>(&form, "txtFname"), "Mara");
    typeInto(child<QLineEdit>(&form, "txtBirth"), "12/13/1980");
    // Return in the birth date box fills in the age: 12/13/1980 is 46 calendar years back, less
    // one because the birthday has not come yet.
    pressKey(child<QLineEdit>(&form, "txtBirth"), Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(&form, "txtAge")->text(), "45") << "the birthday is tomorrow";
    EXPECT_TRUE(child<QRadioButton>(&form, "optCivil_1")->isChecked()) << "Single when the form opens";
    EXPECT_TRUE(child<QRadioButton>(&form, "optSex_0")->isChecked()) << "Male when the form opens";
    click(child<QRadioButton>(&form, "optSex_1"));
    click(child<QRadioButton>(&form, "optCivil_3"));
    EXPECT_EQ(child<QRadioButton>(&form, "optCivil_3")->text(), "Widow/er");
    typeInto(child<QLineEdit>(&form, "txtHouse"), "5 mabini st.");
    click(child<QPushButton>(&form, "cmdSave"));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(form.NewEntry);
    // The demo's last number is W260002, so the first registration of a test gets W260003. The
    // form keeps it in WalkInNumber, and NewEntry tells the caller that there is a number to take.
    EXPECT_EQ(form.WalkInNumber, "W260003");
    const db::Row r = db().query("SELECT * FROM PATIENT_DATA..tbCashPatient WHERE HospNum = 'W260003'").first();
    EXPECT_EQ(r.text("LastName"), "O'NEIL");
    EXPECT_EQ(r.text("FirstName"), "MARA");
    EXPECT_EQ(r.dateTime("BirthDate").date(), QDate(1980, 12, 13));
    EXPECT_EQ(r.text("Age"), "45");
    EXPECT_EQ(r.text("Sex"), "F");
    EXPECT_EQ(r.text("CivilStatus"), "3");
    EXPECT_EQ(r.text("HouseStreet"), "5 MABINI ST.");
    EXPECT_EQ(r.text("ZipCode"), "");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE"
                          " 'SAVE WALK-IN MASTERFILE; WALKINNUM:W260003%'")
                  .toInt(),
              1);
    EXPECT_TRUE(actionLog().contains("Click Save; Exit Walk-In Patient Entry; ")) << actionLog().toStdString();
}

// The names are filled in, so the birth date alone stands in the way. An empty box, a day the
// month does not have, a bare year and tomorrow's date get the same answer, and the form stays
// open for a correction.
TEST_F(WalkIn, ABirthDateThatIsNoDateIsRefusedAndUsesNoNumber)
{
    frmWalkIn form;
    form.show();
    typeInto(child<QLineEdit>(&form, "txtSname"), "REYES");
    typeInto(child<QLineEdit>(&form, "txtFname"), "ANA");
    for (const char* typed : {"", "02/30/1990", "1990", "12/13/2026"}) {
        typeInto(child<QLineEdit>(&form, "txtBirth"), typed);
        click(child<QPushButton>(&form, "cmdSave"));
        EXPECT_EQ(lastMessage(), "Pls enter a valid date to proceed..") << typed;
        EXPECT_EQ(ui_->lastMessage()->title, "Message");
        EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Information);
        EXPECT_TRUE(form.isVisible());
    }
    EXPECT_FALSE(form.NewEntry);
    // The counter still stands at its demo value, so none of the four attempts took a number.
    EXPECT_EQ(lastNumber(), "W260002");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM PATIENT_DATA..tbCashPatient WHERE LastName = 'REYES'").toInt(), 0);
}

// A patient record needs its last and first name: a walk-in without one (or
// with blanks alone) is refused by the form, before the administrator is
// asked, and by the save itself, naming the box; nothing is registered and
// no number is used.
TEST_F(WalkIn, AWalkInWithoutItsLastOrFirstNameIsRefused)
{
    const struct {
        const char *last, *first, *message, *box;
    } cases[] = {
        {"", "ANA", "Please enter the patient's last name.", "txtSname"},
        {"   ", "ANA", "Please enter the patient's last name.", "txtSname"},
        {"REYES", "", "Please enter the patient's first name.", "txtFname"},
        {"REYES", "  ", "Please enter the patient's first name.", "txtFname"},
    };
    frmWalkIn form;
    form.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.last + "', '" + c.first + "'");
        WalkInEntry e = entry(QLatin1String(c.last));
        e.firstName = QLatin1String(c.first);
        // The same case is put to the rule, to the save and to the form in turn. The save throws
        // invalid_argument and not a database error, and the form must show the text the rule
        // gives.
        const auto problem = walkInProblem(e);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->message, c.message);
        EXPECT_THROW(registerWalkIn(db(), e), std::invalid_argument);

        // Messages left by earlier cases are dropped, so that a count of one proves nothing else
        // was asked in this case.
        ui_->clear();
        typeInto(child<QLineEdit>(&form, "txtSname"), c.last);
        typeInto(child<QLineEdit>(&form, "txtFname"), c.first);
        typeInto(child<QLineEdit>(&form, "txtBirth"), "05/01/1990");
        click(child<QPushButton>(&form, "cmdSave"));
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(ui_->messages().size(), 1) << "no administrator asked";
        // After the refusal the cursor waits in the box the message is about, ready for the
        // missing name.
        EXPECT_EQ(form.focusWidget(), child<QLineEdit>(&form, c.box));
        EXPECT_TRUE(form.isVisible());
    }
    EXPECT_FALSE(form.NewEntry);
    EXPECT_EQ(lastNumber(), "W260002");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM PATIENT_DATA..tbCashPatient WHERE LastName IN ('', 'REYES')"
                          " OR FirstName = ''")
                  .toInt(),
              0);
}

// The procedure holds what the screen holds: called directly by a cash
// clerk, a walk-in without its last or first name is refused, naming what is
// missing, and neither the walk-in master nor the patient master is written.
TEST_F(WalkIn, TheRegistrationProcedureRefusesAWalkInWithoutItsNames)
{
    // The calls go through a connection opened as this clerk instead of the test's own, so the
    // procedure meets a user with a clerk's rights.
    givenEmployee("E7101", "cashclerk", "s3cret", {11}, "|1|");
    const auto clerk = connectAs("E7101");
    const auto call = [&](const char* last, const char* first) {
        clerk->call("RADIOLOGY..spRadio_AddCashPatient", {"W9001", QLatin1String(last), QLatin1String(first), "", "",
                                                          "", "", QDate(1990, 5, 1), "1", "36", "F"});
    };
    // Turns both tables into text in a fixed order, so one string comparison notices a row added,
    // removed or renamed in either of them.
    const auto stored = [&] {
        return rowsAsText(db(), {"SELECT HospNum, LastName, FirstName FROM PATIENT_DATA..tbCashPatient ORDER BY IdNum",
                                 "SELECT HospNum, LastName, FirstName FROM PATIENT_DATA..tbMaster ORDER BY HospNum"});
    };
    const std::string before = stored();
    const struct {
        const char *last, *first, *message;
    } cases[] = {
        {"", "ANA", "A walk-in patient needs a last name."},
        {"  ", "ANA", "A walk-in patient needs a last name."},
        {"REYES", "", "A walk-in patient needs a first name."},
        {"REYES", " ", "A walk-in patient needs a first name."},
        {" ", "", "A walk-in patient needs a last name and a first name."},
    };
    // Blanks count as missing, and when both names are missing one message names both, so the
    // caller need not be refused twice.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.last + "', '" + c.first + "'");
        EXPECT_EQ(refusalOf([&] { call(c.last, c.first); }), c.message);
    }
    EXPECT_EQ(stored(), before);

    // The same clerk and the same call succeed once both names are there. This shows that the
    // refusals above came from the names, not from the clerk's rights or the other arguments, and
    // that the procedure also writes the patient master.
    call("REYES", "ANA");
    EXPECT_EQ(db().scalar("SELECT FirstName FROM PATIENT_DATA..tbMaster WHERE HospNum = 'W9001'").toString(), "ANA");
}

TEST_F(WalkIn, TheAddressLookUpHoldsTheZipCodeForTheSave)
{
    auto& search = *session().gCodeSearch;
    // A full zip code is enough to find the address, so no list opens and no modal handler is
    // needed here.
    ASSERT_TRUE(search.SearchListing("4000", suite::clsCodeSearch::kAddress)) << "a zip code settles the address";
    EXPECT_EQ(search.AddressRecord.Town, "CALAMBA");
    EXPECT_EQ(search.AddressRecord.Province, "LAGUNA");

    frmWalkIn form;
    form.show();
    typeInto(child<QLineEdit>(&form, "txtSname"), "DIAZ");
    typeInto(child<QLineEdit>(&form, "txtFname"), "LUIS");
    typeInto(child<QLineEdit>(&form, "txtBirth"), "1975-06-30");
    // The list of every address opens; the clerk picks Pasig's code.
    QStringList listed;
    // The handler runs in place of the clerk while the list is open. It notes the zip code in
    // column 1 of each row and makes the wanted row current before pressing Select. If no grid is
    // found the loop is skipped and the count of eight fails below, without a null pointer being
    // used.
    ui_->onModal("frmSearch", [&listed](QWidget* list) {
        auto* grid = list->findChild<QAbstractItemView*>();
        for (int r = 0; grid && grid->model() && r < grid->model()->rowCount(); ++r) {
            listed << grid->model()->index(r, 1).data().toString();
            if (listed.last() == "1600")
                grid->setCurrentIndex(grid->model()->index(r, 0));
        }
        click(child<QPushButton>(list, "cmdSelect"));
        // Returning the dialog's own result passes on whether Select or Cancel closed it, so the
        // code that opened the list reacts as it would to a clerk.
        return static_cast<QDialog*>(list)->result();
    });
    click(child<QPushButton>(&form, "cmdAddress"));
    EXPECT_EQ(listed.size(), 8);
    EXPECT_EQ(child<QLineEdit>(&form, "txtTown")->text(), "PASIG, METRO MANILA");
    // A cancelled list keeps what was picked.
    ui_->onModal("frmSearch", [](QWidget* list) {
        click(child<QPushButton>(list, "cmdCancel"));
        return static_cast<QDialog*>(list)->result();
    });
    // Opens the list a second time with the cancelling handler now in place. Neither the town on
    // screen nor the zip code behind it may change.
    click(child<QPushButton>(&form, "cmdAddress"));
    EXPECT_EQ(child<QLineEdit>(&form, "txtTown")->text(), "PASIG, METRO MANILA");
    click(child<QPushButton>(&form, "cmdSave"));
    const db::Row r = db().query("SELECT * FROM PATIENT_DATA..tbCashPatient WHERE LastName = 'DIAZ'").first();
    // The box displays the town and province alone, so the zip code has to be carried from the
    // pick to the save. It is 1600, not the 4000 that the session's look-up object found at the
    // start of the test.
    EXPECT_EQ(r.text("ZipCode"), "1600");
    EXPECT_EQ(r.text("Address"), "PASIG, METRO MANILA");
}

// The town box takes only the address list's pick: a town typed, pasted,
// committed by an input method (a dead or compose key gives the Ñ of many
// town names) or dropped into it is refused there, saying where it is
// picked, with the cursor on "..." (Enter opens the list), never left in the
// box for the save to drop without a word.
TEST_F(WalkIn, ATownTypedIntoItsBoxIsRefusedSayingToPickItFromTheList)
{
    frmWalkIn form;
    form.show();
    // A widget reports keyboard focus only while its window is the active one, and the checks on
    // the "..." button below depend on that.
    QApplication::setActiveWindow(&form);
    typeInto(child<QLineEdit>(&form, "txtSname"), "DIAZ");
    typeInto(child<QLineEdit>(&form, "txtFname"), "LUIS");
    typeInto(child<QLineEdit>(&form, "txtBirth"), "1975-06-30");
    auto* town = child<QLineEdit>(&form, "txtTown");
    const QString said = "The town and province are picked from the list: press \"...\" beside the box and choose "
                         "the address there.";
    // The paste case sends Ctrl+V, so the clipboard must hold a town before the table is run.
    QApplication::clipboard()->setText("LIPA");
    // Each entry brings text into the box by a different Qt route: key events, the paste shortcut,
    // an input method event and a drop. A guard on key presses alone would let the last two
    // through, so each route is tried on its own.
    const std::pair<const char*, std::function<void()>> typings[] = {
        {"a letter", [&] { QTest::keyClick(town, 'L'); }},
        {"a lower-case letter", [&] { QTest::keyClick(town, 'l'); }},
        {"a digit", [&] { QTest::keyClick(town, '4'); }},
        {"a paste", [&] { QTest::keyClick(town, Qt::Key_V, Qt::ControlModifier); }},
        {"an input method's commit",
         [&] {
             QInputMethodEvent commit;
             commit.setCommitString(QStringLiteral("PARAÑAQUE"));
             QApplication::sendEvent(town, &commit);
         }},
        {"a drop",
         [&] {
             QMimeData text;
             text.setText(QStringLiteral("LAS PIÑAS"));
             const QPoint at = town->rect().center();
             // A drop is preceded by its enter event, as in a real drag. The events only point to
             // the mime data, so it is declared first and outlives both of them.
             QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(town, &enter);
             QDropEvent drop(QPointF(at), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(town, &drop);
         }},
    };
    for (const auto& [what, type] : typings) {
        SCOPED_TRACE(what);
        ui_->clear();
        // The refusal before moved the focus to the "..." button, so it is set back on the town
        // box; otherwise the focus check below could pass on what the previous case left behind.
        town->setFocus();
        type();
        // Comparing the whole message list, not just the last message, also catches a refusal said
        // twice, for instance once for each character.
        EXPECT_EQ(ui_->messages(), QStringList{said});
        EXPECT_EQ(town->text(), "");
        EXPECT_TRUE(child<QPushButton>(&form, "cmdAddress")->hasFocus());
    }
    // Tab and Enter in the box are no town.
    ui_->clear();
    QTest::keyClick(town, Qt::Key_Tab);
    EXPECT_TRUE(ui_->messages().isEmpty());

    ui_->onModal("frmSearch", [](QWidget* list) {
        auto* grid = list->findChild<QAbstractItemView*>();
        for (int r = 0; grid && grid->model() && r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 1).data().toString() == "4026")
                grid->setCurrentIndex(grid->model()->index(r, 0));
        click(child<QPushButton>(list, "cmdSelect"));
        return static_cast<QDialog*>(list)->result();
    });
    // Space presses the focused button, so the pick is made from the keyboard, without the mouse.
    pressKey(child<QPushButton>(&form, "cmdAddress"), Qt::Key_Space);
    click(child<QPushButton>(&form, "cmdSave"));
    const db::Row r = db().query("SELECT * FROM PATIENT_DATA..tbCashPatient WHERE LastName = 'DIAZ'").first();
    EXPECT_EQ(r.text("ZipCode"), "4026");
    // No street was entered, so the stored address is the town and province alone, just as the box
    // displays them.
    EXPECT_EQ(r.text("Address"), town->text());
}

// A new department's address list is empty: "..." says so and who fills it,
// on walk-in entry and on the walk-in master file alike, rather than doing
// nothing without a word.
TEST_F(WalkIn, TheLookUpOfAnEmptyAddressListSaysWhoFillsIt)
{
    // Emptied before either form is opened, so both meet a list without a single town.
    db().exec("DELETE FROM PATIENT_DATA..tbAddress");
    // The wording is spelled out here in full, so a change of the text shows up in this test. The
    // next test takes it from emptyAddressListText() instead.
    const QString said = "The address list has no towns yet, so there is none to pick. The department's "
                         "administrator adds the towns to it on the server, each with its zip code and province; "
                         "until then walk-ins are registered without a town.";
    frmWalkIn entry;
    entry.show();
    click(child<QPushButton>(&entry, "cmdAddress"));
    EXPECT_EQ(ui_->messages(), QStringList{said});
    EXPECT_EQ(child<QLineEdit>(&entry, "txtTown")->text(), "");

    // Cleared between the two forms, so that each is shown to give the message by itself, once.
    ui_->clear();
    frmWalkInUpdate update;
    update.show();
    click(child<QPushButton>(&update, "cmdZipCode"));
    EXPECT_EQ(ui_->messages(), QStringList{said});
}

// An address list that holds towns is never said to be empty: not when the
// clerk closes the list on walk-in entry or on the walk-in master file, nor
// when a zip code typed on the master file finds no town.
TEST_F(WalkIn, AListThatHoldsTownsIsNeverSaidToBeEmpty)
{
    const QString empty = emptyAddressListText();
    // Counts the lists that really opened. Without this the check that a message was not shown
    // would also pass if both buttons did nothing.
    int lists = 0;
    ui_->onModal("frmSearch", [&lists](QWidget* list) {
        ++lists;
        click(child<QPushButton>(list, "cmdCancel"));
        return static_cast<QDialog*>(list)->result();
    });
    frmWalkIn entry;
    entry.show();
    click(child<QPushButton>(&entry, "cmdAddress"));
    frmWalkInUpdate update;
    update.show();
    click(child<QPushButton>(&update, "cmdZipCode"));
    EXPECT_EQ(lists, 2);
    auto* zip = child<QLineEdit>(&update, "txtZipCode");
    // No town has this zip code in the demo list. The form may say something about that, but not
    // that the list is empty, hence the check for one particular text instead of for silence.
    typeInto(zip, "9999");
    pressKey(zip, Qt::Key_Return);
    EXPECT_FALSE(ui_->messages().contains(empty)) << ui_->messages().join(" | ").toStdString();
    EXPECT_EQ(child<QLineEdit>(&entry, "txtTown")->text(), "");
}

// The assessment's patient picker: "Add Walkin" registers the patient and
// hands the new number on as the picker's choice.
TEST_F(WalkIn, ThePickersAddWalkinHandsTheNewNumberOn)
{
    session().gWalkIn = true;
    // The picker is one shared instance that keeps its fields between uses, so the list option and
    // the search text are set here and not taken as found.
    frmPatientList& picker = frmPatientList::instance();
    picker.ListOption = 1;
    picker.SearchString = "";
    // The two handlers nest: the click on "Add Walkin" opens the entry form while the picker's
    // handler is still running, and the second handler then answers the inner window. Both must be
    // registered before showPicker().
    ui_->onModal("frmPatientList", [](QWidget* list) {
        click(child<QPushButton>(list, "cmdAddWalkIn"));
        return static_cast<QDialog*>(list)->result();
    });
    ui_->onModal("frmWalkIn", [](QWidget* form) {
        EXPECT_TRUE(form->property("FromAssessment").toBool());
        typeInto(child<QLineEdit>(form, "txtSname"), "PADILLA");
        typeInto(child<QLineEdit>(form, "txtFname"), "ROSA");
        typeInto(child<QLineEdit>(form, "txtBirth"), "07/04/1999");
        click(child<QPushButton>(form, "cmdSave"));
        return static_cast<QDialog*>(form)->result();
    });
    picker.showPicker();
    EXPECT_EQ(picker.Hospnumber, "W260003");
    // A walk-in has no separate visit number, so the picker hands on the same value as hospital
    // number and as visit number.
    EXPECT_EQ(picker.Idnumber, "W260003");
    EXPECT_EQ(db().scalar("SELECT LastName FROM PATIENT_DATA..tbCashPatient WHERE HospNum = 'W260003'").toString(),
              "PADILLA");
}

TEST_F(WalkIn, CloseHandsNothingBackAndTheScreenAnswersTheNumber)
{
    ui_->onModal("frmWalkIn", [](QWidget* form) {
        click(child<QPushButton>(form, "cmdClose"));
        return 0;
    });
    ui::ScreenCall call;
    // Values go in and out by property name: handOver is set on the form before it runs, and the
    // names in readBack are copied to reply afterwards. The caller needs no pointer to the form.
    call.handOver = {{"FromAssessment", true}};
    call.readBack = {"NewEntry", "WalkInNumber"};
    ui::openScreen("frmWalkIn", call);
    // Leaving by Close gives NewEntry false and an empty number, so a caller can tell a cancelled
    // entry from a saved one. The log phrase below includes the exit twice, as this path writes
    // it.
    EXPECT_FALSE(call.reply.value("NewEntry").toBool());
    EXPECT_EQ(call.reply.value("WalkInNumber").toString(), "");
    EXPECT_TRUE(
        actionLog().contains("Open Walk-In Patient Entry; Exit Walk-In Patient Entry; Exit Walk-In Patient Entry; "))
        << actionLog().toStdString();

    ui_->onModal("frmWalkIn", [](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtSname"), "LIM");
        typeInto(child<QLineEdit>(form, "txtFname"), "JOSE");
        typeInto(child<QLineEdit>(form, "txtBirth"), "01/02/2003");
        click(child<QPushButton>(form, "cmdSave"));
        return static_cast<QDialog*>(form)->result();
    });
    // The same call object is used again, so reply must be filled afresh: the false and the empty
    // number of the first opening give way to true and W260003.
    ui::openScreen("frmWalkIn", call);
    EXPECT_TRUE(call.reply.value("NewEntry").toBool());
    EXPECT_EQ(call.reply.value("WalkInNumber").toString(), "W260003");
}

} // namespace

// The walk-in master file: a search, the patient loaded, a correction saved.
class WalkInUpdate : public WalkIn {
  protected:
    // Searches as a clerk does: choose the criterion, type, press Return. In these tests kind 0
    // searches by surname and kind 1 by hospital number.
    void search(frmWalkInUpdate& f, int kind, const QString& text)
    {
        child<QComboBox>(&f, "cmbSearchBy")->setCurrentIndex(kind);
        typeInto(child<QLineEdit>(&f, "txtSearch"), text);
        pressKey(child<QLineEdit>(&f, "txtSearch"), Qt::Key_Return);
    }
    // Reads one column of the result grid from top to bottom. Column 1 holds the hospital number
    // and column 2 the surname; a cell without an item counts as empty text.
    QStringList listed(frmWalkInUpdate& f, int column = 1)
    {
        QStringList out;
        auto* grid = child<QTableWidget>(&f, "grdTable");
        for (int r = 0; r < grid->rowCount(); ++r)
            out << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
        return out;
    }
    // Taken before and after an action, this count shows whether a save was logged without tying
    // the test to the log's text.
    int logRows() { return db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate").toInt(); }
};

// Takes one correction through its full round: find, load, change, save, and back to the list. The
// apostrophe passes through the search, the load and the update, each of which must treat it as
// part of the name.
TEST_F(WalkInUpdate, ASurnameWithAnApostropheIsFoundCorrectedAndStoredAsTyped)
{
    frmWalkInUpdate f;
    f.show();
    auto* save = child<QPushButton>(&f, "cmdSave");
    // Save stays disabled until a patient is loaded, so an empty edit tab cannot be written.
    EXPECT_FALSE(save->isEnabled()) << "no patient is loaded";
    search(f, 0, "o'b");
    EXPECT_EQ(listed(f), QStringList{"W260001"});
    click(child<QPushButton>(&f, "cmdEdit"));
    EXPECT_EQ(child<QTabWidget>(&f, "ssWalkIn")->currentIndex(), 1);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(child<QLineEdit>(&f, "txtLastname")->text(), "O'BRIEN");
    EXPECT_EQ(child<QComboBox>(&f, "cmbCivil")->currentText(), "MARRIED");
    EXPECT_EQ(child<QLineEdit>(&f, "txtAddress3")->text(), "PASIG, METRO MANILA");
    typeInto(child<QLineEdit>(&f, "txtLastname"), "o'brien-sy");
    child<QComboBox>(&f, "cmbSex")->setCurrentIndex(0);
    click(save);
    EXPECT_EQ(lastMessage(), "Patient's information has been updated.");
    const db::Row r = db().query("SELECT * FROM PATIENT_DATA..tbCashPatient WHERE HospNum = 'W260001'").first();
    EXPECT_EQ(r.text("LastName"), "O'BRIEN-SY");
    EXPECT_EQ(r.text("Sex"), "M");
    // The birth date and the civil status were not touched, so they must come back as stored: a
    // correction writes the other fields without losing these two.
    EXPECT_EQ(r.dateTime("BirthDate").date(), QDate(1979, 3, 2));
    EXPECT_EQ(r.text("CivilStatus"), "2");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks ="
                          " 'SAVE EDITED WALK-IN DATA; WALKINNUM:W260001'")
                  .toInt(),
              1);
    // The edit tab is empty again, so Save has nothing to write; the list
    // shows the corrected name under the same criteria.
    EXPECT_EQ(child<QTabWidget>(&f, "ssWalkIn")->currentIndex(), 0);
    EXPECT_EQ(child<QLineEdit>(&f, "txtHospNum")->text(), "");
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(listed(f, 2), QStringList{"O'BRIEN-SY"});
    const int logs = logRows();
    // The button is disabled by now, so the click must do nothing, and the unchanged log count
    // confirms it.
    click(save);
    EXPECT_EQ(logRows(), logs);
    EXPECT_TRUE(actionLog().contains("Open Update Walk In Update Form; Click Edit; Click Save; "))
        << actionLog().toStdString();
}

// A town the address list keeps without its province reads alike on every
// road: in Walk-in Master File's "Town / Province" box as the patient loads,
// in the "..." list, in the box once picked, and in the whole address a
// correction stores.
TEST_F(WalkInUpdate, ATownWithoutItsProvinceReadsAlikeLoadedListedPickedAndStored)
{
    // Removes the province of the town this patient lives in, so the load, the list, the pick and
    // the save all meet a missing value.
    db().exec("UPDATE PATIENT_DATA..tbAddress SET Province = NULL WHERE ZipCode = '1600'");
    frmWalkInUpdate f;
    f.show();
    search(f, 0, "o'b");
    click(child<QPushButton>(&f, "cmdEdit"));
    auto* box = child<QLineEdit>(&f, "txtAddress3");
    const QString loaded = box->text();
    QString listed;
    ui_->onModal("frmSearch", [&listed](QWidget* list) {
        auto* grid = list->findChild<QAbstractItemView*>();
        for (int r = 0; grid && grid->model() && r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 1).data().toString() == "1600") {
                listed = grid->model()->index(r, 0).data().toString();
                grid->setCurrentIndex(grid->model()->index(r, 0));
            }
        click(child<QPushButton>(list, "cmdSelect"));
        return static_cast<QDialog*>(list)->result();
    });
    // The box is emptied first, so the text read afterwards must come from the pick and not from
    // the patient loaded before.
    box->clear();
    click(child<QPushButton>(&f, "cmdZipCode"));
    const QString picked = box->text();
    // Three empty strings would also agree with one another, so the text is first shown to hold
    // something.
    EXPECT_FALSE(loaded.isEmpty());
    EXPECT_EQ(listed, loaded);
    EXPECT_EQ(picked, loaded);
    click(child<QPushButton>(&f, "cmdSave"));
    const QString stored =
        db().query("SELECT Address FROM PATIENT_DATA..tbCashPatient WHERE HospNum = 'W260001'").first().text("Address");
    // The stored address puts the street part in front of the town, so only its end, together with
    // the separating blank, is compared.
    EXPECT_TRUE(stored.endsWith(" " + loaded)) << stored.toStdString();
}

TEST_F(WalkInUpdate, NothingIsWrittenWithoutAHospitalNumber)
{
    WalkInPatient p;
    p.lastName = "NOBODY";
    p.firstName = "ANA";
    const int logs = logRows();
    // Refusals come at two levels. A number that is missing or blank is stopped in the program
    // with invalid_argument, before the database is asked; the direct procedure call and the
    // unknown number W999999 are refused by the database with DbError.
    EXPECT_THROW(updateWalkInPatient(db(), p), std::invalid_argument);
    p.hospNum = "  ";
    EXPECT_THROW(updateWalkInPatient(db(), p), std::invalid_argument);
    EXPECT_THROW(db().call("PATIENT_DATA..spGlobal_UpdateWalkIn", {"", "NOBODY", "", "", "", "", "M", "1", "", "", ""}),
                 db::DbError);
    p.hospNum = "W999999"; // no such walk-in
    EXPECT_THROW(updateWalkInPatient(db(), p), db::DbError);
    // A failed update must not claim a correction in the user log, so the log count is compared as
    // well as the patient rows.
    EXPECT_EQ(logRows(), logs);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM PATIENT_DATA..tbCashPatient WHERE LastName = 'NOBODY'").toInt(), 0);
}

// A correction keeps the patient record whole: names blanked in the master
// file are refused by the form, before the administrator is asked, and by
// the procedure a clerk of the master file calls.
TEST_F(WalkInUpdate, ACorrectionThatBlanksANameIsRefused)
{
    const auto stored = [&] {
        return rowsAsText(db(), {"SELECT HospNum, LastName, FirstName FROM PATIENT_DATA..tbCashPatient ORDER BY IdNum",
                                 "SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate"});
    };
    const std::string before = stored();
    for (const char* box : {"txtLastname", "txtFirstname"}) {
        SCOPED_TRACE(box);
        // Each box gets a form of its own, so the name blanked in the first round cannot cause the
        // refusal in the second.
        frmWalkInUpdate f;
        f.show();
        search(f, 0, "o'b");
        click(child<QPushButton>(&f, "cmdEdit"));
        typeInto(child<QLineEdit>(&f, box), "  ");
        ui_->clear();
        click(child<QPushButton>(&f, "cmdSave"));
        EXPECT_EQ(lastMessage(), QString::fromLatin1(box) == "txtLastname" ? "Please enter the patient's last name."
                                                                           : "Please enter the patient's first name.");
        EXPECT_EQ(f.focusWidget(), child<QLineEdit>(&f, box));
    }
    EXPECT_EQ(stored(), before);

    // The form's check does not cover a direct call, so the procedure is tried through a clerk's
    // own connection with blank names.
    givenEmployee("E7102", "masterclerk", "s3cret", {11}, "|18|");
    const auto clerk = connectAs("E7102");
    const auto call = [&](const char* last, const char* first) {
        clerk->call("PATIENT_DATA..spGlobal_UpdateWalkIn", {"W260001", QLatin1String(last), QLatin1String(first), "",
                                                            "", "", "M", "1", "", "", ""});
    };
    EXPECT_EQ(refusalOf([&] { call("", "ANA"); }), "A walk-in patient needs a last name.");
    EXPECT_EQ(refusalOf([&] { call("REYES", " "); }), "A walk-in patient needs a first name.");
    EXPECT_EQ(stored(), before);
    // With both names given the same call goes through, which shows that the clerk may use the
    // procedure and that the names alone caused the refusals.
    call("REYES", "ANA");
    EXPECT_EQ(db().scalar("SELECT FirstName FROM PATIENT_DATA..tbCashPatient WHERE HospNum = 'W260001'").toString(),
              "ANA");
}

TEST_F(WalkInUpdate, StoredValuesLoadAsTheListsKnowThem)
{
    const struct {
        QVariant sex, civil;
        int sexIndex, civilIndex;
    } cases[] = {
        {"M", "0", 0, 0}, {"m", "5", 1, 5},  {QVariant(), QVariant(), 1, 1},
        {"F", "", 1, 1},  {"X", "9", 1, -1}, // a code the list does not know: nothing chosen
    };
    // An empty QVariant is bound as SQL NULL. Sex gives index 0 for "M" in either case and index 1
    // for the other stored values tried here; civil status gives Single when it is null or empty,
    // and -1 for a code outside the list.
    for (const auto& c : cases) {
        db().exec("UPDATE PATIENT_DATA..tbCashPatient SET Sex = ?, CivilStatus = ? WHERE HospNum = 'W260002'",
                  {c.sex, c.civil});
        frmWalkInUpdate f;
        ASSERT_TRUE(f.LoadWalkInPatient("W260002"));
        EXPECT_EQ(child<QComboBox>(&f, "cmbSex")->currentIndex(), c.sexIndex) << c.sex.toString().toStdString();
        EXPECT_EQ(child<QComboBox>(&f, "cmbCivil")->currentIndex(), c.civilIndex) << c.civil.toString().toStdString();
        EXPECT_FALSE(child<QCheckBox>(&f, "chkBirthDate")->isChecked()) << "no birth date stored";
    }
    frmWalkInUpdate f;
    // A number that finds no patient answers false and leaves Save disabled, so the form cannot
    // write a record it did not load.
    EXPECT_FALSE(f.LoadWalkInPatient("W999999"));
    EXPECT_FALSE(child<QPushButton>(&f, "cmdSave")->isEnabled());
}

TEST_F(WalkInUpdate, APickedBirthDateUpdatesAnAgeThatDisagrees)
{
    frmWalkInUpdate f;
    f.show();
    ASSERT_TRUE(f.LoadWalkInPatient("W260002")); // age 52, no birth date
    auto* birth = child<QDateEdit>(&f, "dtpBirthDate");
    // The date is set before the box is ticked. A patient born 12 December 1974 is 52 today, the
    // age already stored, so ticking the box gives no message.
    birth->setDate(QDate(1974, 12, 12)); // 52 today
    click(child<QCheckBox>(&f, "chkBirthDate"));
    EXPECT_FALSE(ui_->lastMessage());
    birth->setDate(QDate(1974, 12, 13)); // 51 until tomorrow
    // Setting the date from code does not emit editingFinished; the spin box does so when the user
    // presses Return or leaves the field. The test emits it by hand to trigger the comparison of
    // ages.
    emit birth->editingFinished();
    EXPECT_EQ(lastMessage(), "The patient's age will be updated to 51.");
    EXPECT_EQ(child<QLineEdit>(&f, "txtAge")->text(), "51");
}

TEST_F(WalkInUpdate, SearchByHospitalNumberAndASearchThatFindsNothing)
{
    frmWalkInUpdate f;
    f.show();
    // The start of a number is enough: "W26" finds both demo walk-ins, in the order of their
    // numbers.
    search(f, 1, "W26");
    EXPECT_EQ(listed(f), (QStringList{"W260001", "W260002"}));
    search(f, 0, "ZZZ");
    EXPECT_TRUE(listed(f).isEmpty());
    EXPECT_FALSE(child<QPushButton>(&f, "cmdEdit")->isEnabled());
    // Return in the grid is another way to open a patient. With no row listed it must leave the
    // form on the search tab, just as the disabled Edit button does.
    pressKey(child<QTableWidget>(&f, "grdTable"), Qt::Key_Return);
    EXPECT_EQ(child<QTabWidget>(&f, "ssWalkIn")->currentIndex(), 0);
}

// The registered out-patients of the demo: DELA CRUZ (O260001), LIM
// (O260002) and RAMIREZ (O260003), registered today at 09:30.
class RegisteredOutPatient : public WalkIn {
  protected:
    // Answers the pick list: records what its first search listed, then
    // picks the row of `admission` (Close when empty).
    void pickWith(const QString& admission)
    {
        // The handler runs after this function has returned, so it holds the admission number by
        // value. Through the captured fixture it leaves its findings in firstList_ and
        // firstSearch_, which a test reads once the search has come back.
        ui_->onModal("frmRegisteredOPD", [this, admission](QWidget* list) {
            firstList_.clear();
            auto* grid = child<QTableWidget>(list, "grdTable");
            for (int r = 0; r < grid->rowCount(); ++r) {
                firstList_ << grid->item(r, 1)->text();
                if (grid->item(r, 1)->text() == admission)
                    grid->setCurrentCell(r, 1);
            }
            firstSearch_ = child<QLineEdit>(list, "txtSearch")->text();
            // An empty admission number presses Close, which stands for a clerk who picks nobody.
            click(child<QPushButton>(list, admission.isEmpty() ? "cmdClose" : "cmdSelect"));
            return static_cast<QDialog*>(list)->result();
        });
    }
    int pickLists() const
    {
        int n = 0;
        // Counts the opened windows in the UI's record of calls. A result of zero proves that a
        // search was settled without asking the clerk, which the patient found cannot show by
        // itself.
        for (const auto& c : ui_->calls())
            n += c.kind == "modal" && c.text == "frmRegisteredOPD";
        return n;
    }
    QStringList firstList_;
    QString firstSearch_;
};

// Covers the places where a twelve-hour clock goes wrong: midnight is 12:00AM and half past noon
// is 12:30PM, not 00. Seconds are cut off and not rounded, so 9:30:59 stays 09:30AM, and an
// invalid time gives empty text.
TEST(RegisteredOutPatientRules, TimesOnATwelveHourClock)
{
    EXPECT_EQ(clockTime(QTime(14, 5)), "02:05PM");
    EXPECT_EQ(clockTime(QTime(0, 0)), "12:00AM");
    EXPECT_EQ(clockTime(QTime(12, 30)), "12:30PM");
    EXPECT_EQ(clockTime(QTime(9, 30, 59)), "09:30AM");
    EXPECT_EQ(clockTime(QTime()), "");
}

TEST_F(RegisteredOutPatient, AnAdmissionNumberOfOneRegistrationSettlesItWithoutTheList)
{
    // Removes the stored civil status, so the "1" expected below must come from the default and
    // not from the record.
    db().exec("UPDATE PATIENT_DATA..tbMaster SET CivilStatus = NULL WHERE HospNum = 'H000003'");
    clsOutpatientSearch search;
    ASSERT_TRUE(search.ValidatePatient("O260002"));
    EXPECT_EQ(pickLists(), 0);
    EXPECT_EQ(search.Idnumber(), "O260002");
    EXPECT_EQ(search.HospitalNumber(), "H000003");
    EXPECT_EQ(search.LastName(), "LIM");
    EXPECT_EQ(search.FirstName(), "KEVIN");
    EXPECT_EQ(search.AdmDate(), "12/12/2026");
    EXPECT_EQ(search.AdmTime(), "09:30AM");
    // The discharge and billing fields are empty strings for a visit still open, not a placeholder
    // date that a caller might print.
    EXPECT_EQ(search.DcrDate(), "");
    EXPECT_EQ(search.DcrTime(), "");
    EXPECT_EQ(search.BillingDate(), "") << "an open account";
    EXPECT_EQ(search.BirthDate(), "06/21/1990");
    EXPECT_EQ(search.Age(), "36");
    EXPECT_EQ(search.CivilStatus(), "1") << "none stored: Single";
    EXPECT_EQ(search.AccountNum(), "P260002");
}

TEST_F(RegisteredOutPatient, AnyOtherTextOpensTheListOfTodaysRegistrationsByName)
{
    clsOutpatientSearch search;
    pickWith("O260003");
    ASSERT_TRUE(search.ValidatePatient("RAM"));
    // The text given to the search is carried into the list's own box, and the rows are already
    // narrowed by it before the clerk does anything.
    EXPECT_EQ(firstSearch_, "RAM");
    EXPECT_EQ(firstList_, QStringList{"O260003"});
    EXPECT_EQ(search.LastName(), "RAMIREZ");
    EXPECT_EQ(search.Idnumber(), "O260003");

    // Nothing typed: every registration of today, the latest first.
    pickWith("O260001");
    clsOutpatientSearch other;
    ASSERT_TRUE(other.ValidatePatient(""));
    // Sorted because the check concerns which registrations are listed, not their order.
    firstList_.sort();
    // Other demo screens register patients today too; these are this fixture's.
    // (O260004: this morning's emergency-room visit, admitted since.)
    EXPECT_EQ(firstList_.filter(QRegularExpression(QStringLiteral("^O2600"))),
              (QStringList{"O260001", "O260002", "O260003", "O260004"}));
    EXPECT_EQ(other.LastName(), "DELA CRUZ");

    // A closed list answers False and leaves what was found.
    pickWith("");
    // A cancelled search must not wipe the patient found earlier: the object still holds O260003
    // from its first search.
    EXPECT_FALSE(search.ValidatePatient("ZZZ"));
    EXPECT_EQ(search.Idnumber(), "O260003");
}

TEST_F(RegisteredOutPatient, ClearingCurrentRegistrationOnlySearchesAllAtOnce)
{
    // Gives a patient registered today a second, older visit on 1 March 2025. The two differ in
    // date alone, which is what the check box filters on.
    db().exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum) VALUES"
              " ('O250009', 'H000007', ?, 'P250009')",
              {QDateTime(QDate(2025, 3, 1), QTime(0, 0))});
    ui_->onModal("frmRegisteredOPD", [this](QWidget* list) {
        auto* grid = child<QTableWidget>(list, "grdTable");
        EXPECT_EQ(grid->rowCount(), 1);
        // Clearing the box searches again at once, without Return or a button: the grid grows from
        // one row to two under the same name, with the older visit second.
        click(child<QCheckBox>(list, "chkCurrent"));
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(1, 1)->text(), "O250009");
        EXPECT_EQ(grid->item(1, 5)->text(), "03/01/2025");
        grid->setCurrentCell(1, 1);
        pressKey(grid, Qt::Key_Return);
        return static_cast<QDialog*>(list)->result();
    });
    clsOutpatientSearch search;
    ASSERT_TRUE(search.ValidatePatient("ramirez"));
    // The picked visit is not one of today's, so the details must be read among all registrations
    // too; a look-up limited to today would find the row in the list and then lose it.
    EXPECT_EQ(search.Idnumber(), "O250009") << "found again among all registrations";
    // The visit was stored with the time 00:00, which reads 12:00AM on the twelve-hour clock.
    EXPECT_EQ(search.AdmTime(), "12:00AM");
}

// The cashier's slip verification over two lines of an X-ray slip.
class SlipVerification : public WalkIn {
  protected:
    void SetUp() override
    {
        // The base set-up comes first, because the charge lines need the demo database and its
        // server clock. Both lines share slip number C0815X and differ in item and amount, so one
        // slip has two rows to list.
        WalkIn::SetUp();
        for (const auto& [item, amount] : {std::pair{"XR001", 350}, std::pair{"XR004", 600}})
            db().exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, PatientType, IdNum,"
                      " HospNum, ItemID, Description, Quantity, Amount, UserID, ChargeDate)"
                      " VALUES ('C0815X', 'XR', 'XR', 'O', 'O260001', 'H000002', ?, 'CHEST PA', 1, ?, 'E1002', ?)",
                      {item, amount, db().serverNow()});
    }
    // Gives one grid column as a list, with empty text for a cell without an item, so the blank
    // cells in the tests below compare like any others.
    QStringList column(QTableWidget* grid, int c)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return out;
    }
};

// The number is found whatever its letter case, but blanks are not trimmed: " C0815X" is another
// number and finds nothing. The message then has two blanks, its own and the typed one.
TEST_F(SlipVerification, ASlipShowsItsLinesAndOneNotFoundEmptiesTheGrid)
{
    frmVerifySlip f;
    auto* number = child<QLineEdit>(&f, "txtRefNum");
    auto* grid = child<QTableWidget>(&f, "grdSlip");
    typeInto(number, "c0815x");
    pressKey(number, Qt::Key_Return);
    EXPECT_EQ(column(grid, 2), (QStringList{"XR001", "XR004"}));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "IdNum");
    EXPECT_EQ(column(grid, 8), (QStringList{"DELA CRUZ, ROSARIO", "DELA CRUZ, ROSARIO"}));
    EXPECT_FALSE(ui_->lastMessage());
    // Blanks are sent as typed: this number names no slip.
    typeInto(number, " C0815X");
    pressKey(number, Qt::Key_Return);
    EXPECT_EQ(lastMessage(), "Charge Slip #  C0815X does not exists.");
    EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Warning);
    // The grid is emptied on a failed search, so the lines of the earlier slip cannot be taken for
    // those of the number now in the box.
    EXPECT_EQ(grid->rowCount(), 0) << "the slip found before is no longer shown";
    // An apostrophe is a value like any other.
    typeInto(number, "C'1");
    click(child<QPushButton>(&f, "cmdSearch"));
    EXPECT_EQ(lastMessage(), "Charge Slip # C'1 does not exists.");
}

// The two ways to start a search differ on an empty box: Return is ignored, while the button
// searches for the empty number and reports that it does not exist.
TEST_F(SlipVerification, EnterInAnEmptyBoxDoesNothingAndTheButtonSearchesIt)
{
    frmVerifySlip f;
    pressKey(child<QLineEdit>(&f, "txtRefNum"), Qt::Key_Return);
    EXPECT_FALSE(ui_->lastMessage());
    click(child<QPushButton>(&f, "cmdSearch"));
    EXPECT_EQ(lastMessage(), "Charge Slip #  does not exists.");
}

// The reprint of an out-patient's X-ray slips.
class Reprint : public SlipVerification {
  protected:
    void SetUp() override
    {
        SlipVerification::SetUp();
        auto& s = session();
        // The reprint screen lists the lines of the session's revenue section, so this value
        // decides that the X-ray slips appear and the CT slip does not.
        s.gSectionRevenueId = "XR";
        s.gHospitalName = "TALVIR DEMO GENERAL HOSPITAL";
        // A free line with no description, and a CT line of the same visit.
        db().exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, IdNum, HospNum, ItemID,"
                  " Description, Quantity, Amount, UserID, ChargeDate) VALUES"
                  " ('C0816X', 'XR', 'XR', 'O260001', 'H000002', 'XR009', NULL, 0, 0, 'E1003', ?),"
                  " ('C0900S', 'CT', 'CT', 'O260001', 'H000002', 'CT001', 'CT BRAIN', 1, 4500, 'E1003', ?)",
                  {db().serverNow().addSecs(60), db().serverNow()});
    }
};

TEST_F(Reprint, TheSectionsLinesOfTheVisitAndTheSlipPrintedAgain)
{
    frmReprint f;
    auto* kind = child<QComboBox>(&f, "cmbPatientCode");
    EXPECT_EQ(kind->currentIndex(), 0);
    pressKey(kind, Qt::Key_O);
    EXPECT_EQ(kind->currentText(), "Outpatient");
    typeInto(child<QLineEdit>(&f, "txtIDNum"), "O260001");
    pressKey(child<QLineEdit>(&f, "txtIDNum"), Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(&f, "txtLastname")->text(), "DELA CRUZ");
    EXPECT_EQ(child<QLineEdit>(&f, "txtHospNum")->text(), "H000002");
    auto* grid = child<QTableWidget>(&f, "grdTable");
    // Two lines of the first slip come before the one charged a minute later. The CT line belongs
    // to the same visit but to another section, so it must be absent.
    EXPECT_EQ(column(grid, 1), (QStringList{"C0815X", "C0815X", "C0816X"})) << "the CT slip is another section's";
    EXPECT_EQ(column(grid, 2)[0], "12/12/2026 09:30AM");
    // Amounts have two decimals, while a zero amount or quantity is left blank instead of printed
    // as 0.00 or 0.
    EXPECT_EQ(column(grid, 6), (QStringList{"350.00", "600.00", ""}));
    EXPECT_EQ(column(grid, 5), (QStringList{"1", "1", ""}));
    EXPECT_EQ(column(grid, 4)[2], "");
    EXPECT_EQ(column(grid, 7)[0], "E1002");
    auto* print = child<QPushButton>(&f, "cmdPrint");
    EXPECT_TRUE(print->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&f, "cmdRequestForm")->isEnabled());

    QStringList printed;
    // The paper is read inside the handler, while the viewer is open and the global report still
    // holds it. The text is added to a list, so the number of papers printed can be checked too.
    ui_->onModal("frmReport", [&](QWidget*) {
        printed << reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    grid->setCurrentCell(2, 1);
    click(print);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].contains("C0816X")) << printed[0].toStdString();
    EXPECT_TRUE(actionLog().contains("Open Reprint Charge Slip Form; Click Print; ")) << actionLog().toStdString();
    // The visit's number is named as a visit's, not an admission's.
    EXPECT_TRUE(printed[0].contains("Visit No.:")) << printed[0].toStdString();
    EXPECT_FALSE(printed[0].contains("Adm. No.")) << printed[0].toStdString();
    // The slip names who saved it, not the administrator who prints it again.
    EXPECT_TRUE(printed[0].simplified().contains("Issued by: CECILIA TORRES")) << printed[0].toStdString();

    // The slip and its request form, printed again: each page's foot says it
    // is a reprint and when, by the server's clock, it was printed again.
    db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum,"
              " ChargeSlipNum, ItemID, Exam, Quantity, RequestDate, PatientType) VALUES"
              " ('R1', 'XR', 'H000002', 'O260001', 'C0816X', 'C0816X', 'XR009', 'CHEST PA', 1, ?, 'O')",
              {db().serverNow()});
    // The fixed time holds until the end of the test. It is five days after the fixture's date, so
    // the foot of a reprint can show 12/17/2026 03:04 PM only if it takes the moment of printing
    // and not that of the charge.
    const FixedClock clock(QDateTime(QDate(2026, 12, 17), QTime(15, 4)));
    grid->setCurrentCell(2, 1);
    // Making a cell current from code does not emit cellClicked, so the signal is sent by hand, as
    // a clerk's click would send it, before the request form is printed.
    emit grid->cellClicked(2, 1);
    click(print);
    click(child<QPushButton>(&f, "cmdRequestForm"));
    ASSERT_EQ(printed.size(), 3);
    const QString printer = session().gCurrentUser->employeename();
    ASSERT_FALSE(printer.isEmpty());
    // Skips the first paper, which was printed before the clock was fixed, and checks the slip and
    // the request form that followed.
    for (const QString& paper : printed.mid(1)) {
        EXPECT_TRUE(paper.simplified().contains("REPRINT - printed again 12/17/2026 03:04 PM by " + printer))
            << paper.toStdString();
        EXPECT_FALSE(paper.contains("Printed ")) << paper.toStdString();
    }
}

// The number's caption follows what the number is, the same on every paper
// that prints it: an out-patient's visit is "Visit No.", an admission is
// "Adm. No." though the admission system also wrote its visit row. The
// charge slip, its request form, the cash request form and the printed
// result are compared with each other.
TEST_F(Reprint, TheNumbersCaptionFollowsWhatTheNumberIsOnEveryPaper)
{
    // Gives the admission a row in the visit table as well. Finding the number there is therefore
    // not enough to call it a visit, and a paper that looked no further would print the wrong
    // caption.
    db().exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate) VALUES ('260001', 'H000001', ?)",
              {db().serverNow()});
    const QString folder = QCoreApplication::applicationDirPath() + "/Reports/";
    // Opens one report and tells which of the two captions it prints. If both or neither appear,
    // it returns the start of the paper's text in brackets, which matches no expected caption and
    // puts the text into the failure message.
    const auto captionOn = [&](const char* file, const QVariantList& values) {
        if (!ModFunc::OpenReport(folder + QLatin1String(file), "RADIOLOGY", values))
            return QStringLiteral("(not opened)");
        const QString text = reports::plainText(ModFunc::gReport->document());
        // The global report is released after each paper, so a report that fails to open cannot be
        // judged by the text of the one before.
        ModFunc::gReport.reset();
        const bool visit = text.contains("Visit No.:"), admission = text.contains("Adm. No.:");
        return visit == admission ? QStringLiteral("(%1)").arg(text.left(300)) : visit ? "Visit No.:" : "Adm. No.:";
    };
    struct Case {
        const char *number, *hospNum, *slip, *assessment;
    };
    // Two numbers are run through the same papers: a visit, whose number begins with O, and an
    // admission. Each has its own slip and assessment numbers, so the rows of the first cannot
    // answer for the second.
    for (const Case& c : {Case{"O260001", "H000002", "T0901X", "XR901"}, Case{"260001", "H000001", "T0902X", "XR902"}}) {
        SCOPED_TRACE(c.number);
        const QDateTime now = db().serverNow();
        db().exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, IdNum, HospNum, ItemID,"
                  " Description, Quantity, Amount, UserID, ChargeDate) VALUES (?, 'XR', 'XR', ?, ?, 'XR001',"
                  " 'CHEST PA', 1, 350, 'E1002', ?)",
                  {c.slip, c.number, c.hospNum, now});
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum,"
                  " ChargeSlipNum, ItemID, Exam, Quantity, RequestDate, UserID) VALUES (?, 'XR', ?, ?, ?, ?, 'XR001',"
                  " 'CHEST PA', 1, ?, 'E1002')",
                  {QString(c.slip) + "-1", c.hospNum, c.number, c.slip, c.slip, now});
        db().exec("INSERT INTO BILLING..tbCashAssessment (refnum, SectionRevenueID, RevenueID, ItemID, Description,"
                  " Quantity, Amount, PatientName, AssessDate, UserID, IdNum, HospNum) VALUES (?, 'XR', 'XR', 'XR001',"
                  " 'CHEST PA', 1, 350, 'A PATIENT', ?, 'E1002', ?, ?)",
                  {c.assessment, now, c.number, c.hospNum});
        db().exec("INSERT INTO RADIOLOGY..tbRadioResult (UserID, AdmNum, RevenueID, PatientName, HospNum,"
                  " Interpretation) VALUES ('E1002', ?, 'XR', 'A PATIENT', ?, 'NORMAL CHEST')",
                  {c.number, c.hospNum});
        // The arguments go by position and differ from report to report: the slips look up a
        // charge number, the cash form an assessment number, and the results the patient's number.
        const QStringList captions{
            captionOn("ChargeSlip_NewFormat.rpt", {c.slip, c.number, "XR", "ADDRESS", "HOSPITAL", "E1002", false}),
            captionOn("RadioConsultationCharged.rpt",
                      {c.slip, "XR", "HOSPITAL", "ADDRESS", "TITLE", "E1002", c.hospNum, false}),
            captionOn("RadioConsultation_Version2.rpt",
                      {c.slip, "XR", "HOSPITAL", "ADDRESS", "TITLE", "E1002", c.hospNum, false}),
            captionOn("RadioConsultationChargedCash.rpt",
                      {c.assessment, "XR", "HOSPITAL", "ADDRESS", "TITLE", "E1002", false}),
            captionOn("RadioResultx1.rpt", {"XRAY", "HOSPITAL", "ADDRESS", "E1002", c.number, QDate(1980, 1, 1)}),
            captionOn("RadioResult.rpt", {"XRAY", "HOSPITAL", "ADDRESS", "E1002", c.number, QDate(1980, 1, 1)}),
            captionOn("RadioResult_Formatted.rpt",
                      {"NONE", "XR", "", "HOSPITAL", "ADDRESS", "XDR", c.number, QDate(1980, 1, 1)}),
        };
        // All papers must agree with the first one, and the first with the expected caption. When
        // one differs, the joined list shows which place in the row it has.
        EXPECT_EQ(captions.count(captions.first()), captions.size()) << captions.join(" | ").toStdString();
        EXPECT_EQ(captions.first(), QString::fromLatin1(c.number[0] == 'O' ? "Visit No.:" : "Adm. No.:"));
    }
}

// Print prints again the slip the site's Save/Print printed: at the site of
// the client forms the cost-centre slip, logged as a reprint, elsewhere the
// new-format charge slip. The number's box is captioned by what it holds.
TEST_F(Reprint, PrintPrintsAgainTheSlipTheSitePrintsAndTheBoxSaysWhatItHolds)
{
    session().gSectionCode = "XRAY";
    struct Case {
        const char* site;
        bool clientForm;
        bool costCentre;
    };
    // The cost-centre slip needs both conditions, the site and the client forms. The second and
    // third cases each take one away and must fall back to the charge slip.
    for (const Case c : {Case{"ZELKAN", true, true}, Case{"ZELKAN", false, false}, Case{"DEMO", true, false}}) {
        SCOPED_TRACE(std::string(c.site) + (c.clientForm ? " with" : " without") + " the client forms");
        // The session is set before the form is created, so the form meets the site of its own
        // case from the start.
        session().gSiteCode = c.site;
        session().gClientForm = c.clientForm;
        frmReprint f;
        auto* caption = f.findChild<QLabel*>("lblIDNum");
        // The label is looked up by hand and may be missing; the lambda then gives a readable
        // text, so the check fails with words and not on a null pointer.
        const auto captionText = [&] { return (caption ? caption->text() : QStringLiteral("(no caption)")).toStdString(); };
        EXPECT_EQ(captionText(), "&Admission No.:");
        pressKey(child<QComboBox>(&f, "cmbPatientCode"), Qt::Key_O);
        EXPECT_EQ(captionText(), "&Visit No.:");
        typeInto(child<QLineEdit>(&f, "txtIDNum"), "O260001");
        pressKey(child<QLineEdit>(&f, "txtIDNum"), Qt::Key_Return);
        QStringList printed, captions;
        ui_->onModal("frmReport", [&](QWidget* viewer) {
            printed << reports::plainText(ModFunc::gReport->document());
            captions << viewer->windowTitle();
            return 0;
        });
        // Earlier cases may have logged the same reprint, so the count is taken before printing
        // and the check looks at the difference: one more for the cost-centre slip, none for the
        // other.
        const int logged = db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks ="
                                       " 'REPRINT CHARGE SLIP; CSNUM:C0815X'")
                               .toInt();
        child<QTableWidget>(&f, "grdTable")->setCurrentCell(0, 1);
        click(child<QPushButton>(&f, "cmdPrint"));
        ASSERT_EQ(printed.size(), 1);
        EXPECT_TRUE(printed[0].contains("C0815X")) << printed[0].toStdString();
        EXPECT_EQ(printed[0].contains("RADIOLOGY COST CENTER SLIP"), c.costCentre) << printed[0].toStdString();
        EXPECT_EQ(captions[0].toStdString(), c.costCentre ? "Charge Slip C0815X - Cost Center Slip" : "CHARGESLIP - Charge Slip");
        EXPECT_TRUE(printed[0].simplified().contains("REPRINT - printed again")) << printed[0].toStdString();
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks ="
                              " 'REPRINT CHARGE SLIP; CSNUM:C0815X'")
                      .toInt(),
                  logged + (c.costCentre ? 1 : 0));
        // Going back to in-patient must change the caption back, so it follows the chosen kind and
        // not just the first change.
        pressKey(child<QComboBox>(&f, "cmbPatientCode"), Qt::Key_I);
        EXPECT_EQ(captionText(), "&Admission No.:");
    }
    EXPECT_FALSE(GetEmployeeName(db(), "E1002").isEmpty());
    // An unknown employee code gives an empty name, not the code itself.
    EXPECT_EQ(GetEmployeeName(db(), "NOBODY"), "");
}

// The cash assessment slip, the cash request form and the cost-centre slip,
// printed again, each say in their foot when, by the server's clock, and by
// whom they were printed again; printed the first time none says a word of
// a reprint.
TEST_F(Reprint, EachPaperPrintedAgainNamesWhoPrintedItAgainInItsFoot)
{
    db().exec("INSERT INTO BILLING..tbCashAssessment (refnum, SectionRevenueID, RevenueID, ItemID, Description,"
              " Quantity, Amount, PatientName, AssessDate, UserID, IdNum, HospNum) VALUES ('XR903', 'XR', 'XR',"
              " 'XR001', 'CHEST PA', 1, 350, 'A PATIENT', ?, 'E1002', 'O260001', 'H000002')",
              {db().serverNow()});
    const QString printer = session().gCurrentUser->employeename();
    ASSERT_FALSE(printer.isEmpty());
    QStringList printed;
    ui_->onModal("frmReport", [&](QWidget*) {
        // Runs of blanks and line breaks are reduced to single blanks, so the sentence in the foot
        // is found even where the layout breaks it over two lines.
        printed << reports::plainText(ModFunc::gReport->document()).simplified();
        return 0;
    });
    struct Paper {
        const char* name;
        std::function<void(bool)> print;
    };
    // Each entry wraps one printing function behind the same yes-or-no argument, because the three
    // take the reprint mark differently: as a named value, as a last argument, or among the
    // report's parameters.
    const Paper papers[] = {
        {"AssessSlip.rpt",
         [](bool again) { requests::printAssessmentSlip("XR903", {{"REPRINT", again}}, false); }},
        {"RadioConsultationChargedCash.rpt",
         [](bool again) { requests::printCashRequestForm("XR903", "XR", false, again); }},
        {"ChargeSlip.rpt",
         [](bool again) {
             requests::showCostCenterSlip("C0816X", {{"@REFNUM", "C0816X"},
                                                     {"@IDNUM", "O260001"},
                                                     {"@REVENUEID", "XR"},
                                                     {"REPRINT", again}});
         }},
    };
    const FixedClock clock(QDateTime(QDate(2026, 12, 17), QTime(15, 4)));
    for (const Paper& paper : papers) {
        SCOPED_TRACE(paper.name);
        printed.clear();
        // The first printing comes before the reprint, so the test shows both that the words
        // appear when asked for and that they are absent otherwise.
        paper.print(false);
        paper.print(true);
        ASSERT_EQ(printed.size(), 2);
        EXPECT_FALSE(printed[0].contains("REPRINT")) << printed[0].toStdString();
        EXPECT_TRUE(printed[1].contains("REPRINT - printed again 12/17/2026 03:04 PM by " + printer))
            << printed[1].toStdString();
    }
}

TEST_F(Reprint, TheRequestingDoctorOfASlip)
{
    db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, DoctorID,"
              " PatientType) VALUES ('R1', 'XR', 'H000002', 'O260001', 'C0815X', 'DR005', 'O')");
    // The doctor is found by slip number and patient type together: the same slip asked for as
    // type "I", or a slip without a request, gives empty text. A listed doctor's name is put
    // together with a comma, which is what the check looks for.
    const QString doctor = GetRequestingDoctor(db(), "C0815X", "O");
    EXPECT_FALSE(doctor.isEmpty());
    EXPECT_TRUE(doctor.contains(", "));
    EXPECT_EQ(GetRequestingDoctor(db(), "C0815X", "I"), "");
    EXPECT_EQ(GetRequestingDoctor(db(), "C9999X", "O"), "");
    // A doctor from outside is named as the clerk typed him.
    db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, DoctorID,"
              " DoctorName, PatientType) VALUES ('R2', 'XR', 'H000002', 'O260001', 'C0816X', '0',"
              " 'DR. ELENA GARCIA', 'O')");
    // A request with doctor code 0 carries the name in its own DoctorName column, and that text
    // comes back unchanged.
    EXPECT_EQ(GetRequestingDoctor(db(), "C0816X", "O"), "DR. ELENA GARCIA");
}

// Two clerks saving the same new slip number at the same moment: one gets it.
TEST_F(WalkIn, TwoClerksNeverHoldTheSameSlipNumber)
{
    const int clerks = 4;
    // Clerks who charge (right 2), each logged in at a workstation of his own.
    for (int w = 0; w < clerks; ++w)
        givenEmployee(QString("E9%1").arg(w), QString("clerk%1").arg(w), "secret", {11}, "|2");
    // Both counters are written from several threads, hence the atomics. Being refused the number
    // is an ordinary answer and not an exception, so failures must stay at zero even though three
    // of the four clerks lose.
    std::atomic<int> saved{0}, failures{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < clerks; ++w)
        threads.emplace_back([&, w] {
            try {
                // The thread's number is captured by value, because the loop goes on changing its
                // own copy while the threads start. It picks the clerk, so each thread saves as a
                // different employee.
                auto own = connectAs(QString("E9%1").arg(w));
                const db::Result r =
                    own->call("RADIOLOGY..spRadio_InsertUpdateChargeSlip", {"XR", " 900 ", QString("E9%1").arg(w), ""});
                // Each call reports in Saved whether it got the number, so the sum over the clerks
                // is the number of winners and must be one.
                saved += r.first().toInt("Saved");
            } catch (...) {
                ++failures;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(saved, 1);
    // The number was sent as " 900 " and is looked for as "900", so one row here also shows that
    // the blanks were removed before it was stored.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbXRChargeSlip WHERE ChargeSlipNum = '900'").toInt(), 1);
}

namespace {

// Pictures of the walk-in screens for a person to look at; taken only when
// TALVIR_SCREENSHOT_DIR names a folder (run under a real display).
TEST_F(WalkIn, Screenshots)
{
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    // Skipping returns from the test at once, so an ordinary run opens none of these windows.
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    frmWalkIn entry;
    entry.show();
    typeInto(child<QLineEdit>(&entry, "txtSname"), "DELA CRUZ");
    typeInto(child<QLineEdit>(&entry, "txtFname"), "JUAN");
    typeInto(child<QLineEdit>(&entry, "txtBirth"), "03/15/1988");
    pressKey(child<QLineEdit>(&entry, "txtBirth"), Qt::Key_Return);
    // Lets the window finish painting before its picture is taken, which is why it precedes the
    // grabs throughout this test.
    settleForGrab();
    entry.grab().save(dir + "/walkin-01-entry.png");
    // A town typed into its box: refused there, saying to pick it from the list.
    {
        // A real message box holds up the key press that opened it until it is closed. This timer
        // fires inside the box's own event loop, takes the picture and closes the box; without it
        // the test would wait for a person.
        QTimer clerk;
        QObject::connect(&clerk, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                QScreen* screen = QGuiApplication::primaryScreen();
                screen->grabWindow(0).save(dir + "/walkin-08-town-refused.png");
                box->done(QMessageBox::Ok);
            }
        });
        clerk.start(300);
        // Takes the recording UI away so that a real message box appears for the picture. It is
        // put back right after the key press, since a later message would otherwise wait for an
        // answer with no timer left to give it.
        ui::setUi(nullptr);
        QApplication::setActiveWindow(&entry);
        child<QLineEdit>(&entry, "txtTown")->setFocus();
        QTest::keyClick(child<QLineEdit>(&entry, "txtTown"), 'L');
        ui::setUi(ui_.get());
        QApplication::setActiveWindow(&entry); // as the desktop gives the window back
        settleForGrab();
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/walkin-09-after-refusal.png");
    }
    // "..." on a new department's empty address list: it says so and who fills it.
    {
        // Comes after the pictures that need a filled list, because the towns are gone for the
        // rest of this test.
        db().exec("DELETE FROM PATIENT_DATA..tbAddress");
        QTimer clerk;
        QObject::connect(&clerk, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/walkin-10-empty-address-list.png");
                box->done(QMessageBox::Ok);
            }
        });
        clerk.start(300);
        // The same exchange as for the refused town: a real box for the picture, the recording UI
        // again straight afterwards.
        ui::setUi(nullptr);
        QApplication::setActiveWindow(&entry);
        click(child<QPushButton>(&entry, "cmdAddress"));
        ui::setUi(ui_.get());
        settleForGrab();
    }

    frmWalkInUpdate update;
    update.show();
    settleForGrab();
    pressKey(child<QLineEdit>(&update, "txtSearch"), Qt::Key_Return);
    settleForGrab();
    update.grab().save(dir + "/walkin-02-search.png");
    click(child<QPushButton>(&update, "cmdEdit"));
    settleForGrab();
    update.grab().save(dir + "/walkin-03-edit.png");

    frmRegisteredOPD list;
    list.PatientRecord = "";
    // The form is used directly here and not opened by the patient search, so its record text and
    // its load step, which fill the list, are called by hand before it is shown.
    list.Form_Load();
    list.show();
    settleForGrab();
    list.grab().save(dir + "/walkin-04-registered.png");

    // The reprint screen at the end needs the session's section and some charged lines. This
    // fixture has neither, so both are supplied here for the last two pictures.
    session().gSectionRevenueId = "XR";
    db().exec("INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, IdNum, HospNum, ItemID,"
              " Description, Quantity, Amount, UserID, ChargeDate) VALUES"
              " ('C0815X', 'XR', 'XR', 'O260001', 'H000002', 'XR001', 'CHEST PA', 1, 350, 'E1002', ?),"
              " ('C0815X', 'XR', 'XR', 'O260001', 'H000002', 'XR004', 'LUMBOSACRAL APL', 1, 600, 'E1002', ?)",
              {db().serverNow(), db().serverNow()});
    frmVerifySlip verify;
    verify.show();
    typeInto(child<QLineEdit>(&verify, "txtRefNum"), "C0815X");
    pressKey(child<QLineEdit>(&verify, "txtRefNum"), Qt::Key_Return);
    settleForGrab();
    verify.grab().save(dir + "/walkin-05-verifyslip.png");
    frmReprint reprint;
    reprint.show();
    pressKey(child<QComboBox>(&reprint, "cmbPatientCode"), Qt::Key_O);
    typeInto(child<QLineEdit>(&reprint, "txtIDNum"), "O260001");
    pressKey(child<QLineEdit>(&reprint, "txtIDNum"), Qt::Key_Return);
    settleForGrab();
    reprint.grab().save(dir + "/walkin-06-reprint.png");
}

} // namespace
