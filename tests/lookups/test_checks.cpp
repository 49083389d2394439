/*
 * Puts the look-ups and rules behind the request screens to tables of cases: server dates, result
 * status, HMO and account data, rates, wards and laboratory options. Most tests run on the demo
 * database, change a row or two and ask again, so the steps inside a test depend on their order.
 * Many answers also follow session() state, above all gSectionRevenueId, which the fixture sets to
 * X-ray and some tests change. Where the demo has no row for an answer, the procedure itself is
 * replaced for the test and put back in TearDown. The statChoice and grid tests need no database.
 */
#include "common/modfunc.h"
#include "lookups/labchecks.h"
#include "lookups/storedprocs.h"
#include "platform/base/failure.h"
#include "platform/db/procedures.h"
#include "platform/ui/forms.h"
#include "suite/currentuser.h"
#include "support/fixture.h"
#include "support/otherwriters.h"
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

// The demo department (its visits, companies, rooms, exams and results) and
// a logged-in clerk in the X-ray section.
class Checks : public DbFixture {
  protected:
    // The section is set after the log-in and the revenue codes, so the tests begin in X-ray.
    // Messages of the set-up are cleared because several tests expect none or exactly one.
    void SetUp() override
    {
        setUpDemo();
        ASSERT_TRUE(logIn("admin", "demo"));
        ModFunc::LoadRevenueCodes(&db());
        session().gSectionRevenueId = "XR";
        ui_->clear();
    }
    void TearDown() override
    {
        // The procedures are registered for the whole process and not for one fixture. Without
        // this loop a fixed answer would go on serving the tests that run later.
        for (auto it = replaced_.cbegin(); it != replaced_.cend(); ++it)
            db::Procedures::add(it.key(), needs_.value(it.key()), it.value());
        DbFixture::TearDown();
    }

    // The procedure answers one row with one column holding the value.
    void answerWith(const QString& name, const QString& column, const QVariant& value)
    {
        // The original is saved at the first replacement and not again. IsERPatient is given six
        // answers in a row, and saving each time would keep the fifth stand-alone answer as if it
        // were the original.
        if (!replaced_.contains(name)) {
            // The name must belong to a registered procedure, because what find returns is
            // dereferenced at once.
            replaced_[name] = *db::Procedures::find(name);
            needs_[name] = db::Procedures::need(name);
        }
        // Column and value are captured by copy, since the procedure is called after this function
        // has returned. The declared need stays the original one, so the same right is asked for
        // as before.
        db::Procedures::add(name, needs_[name], [column, value](db::Database&, const db::ProcArgs&) {
            return db::Result::make({column}, {{value}});
        });
    }

    // The demo's request of a visit's exam.
    QString requestOf(const QString& revenueId, const QString& itemId, const QString& visit)
    {
        // Section, exam and visit together pick out the demo request, so the tests need not know
        // its number. A missing request would come back as an empty string.
        return db()
            .scalar("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE RevenueID = ? AND ItemID = ?"
                    " AND IdNum = ?",
                    {revenueId, itemId, visit})
            .toString();
    }

    // The original bodies by procedure name; a name found here has already been replaced during
    // this test.
    QMap<QString, db::Procedure> replaced_;
    QMap<QString, db::Need> needs_; // their declarations, given back with them
};

// --- Server date and status look-ups ----------------------------------------

TEST_F(Checks, ThePendingCheckFollowsTheSectionModeAndTheDateKeepsItsZeros)
{
    auto& s = session();
    // Puts the procedure's name and its arguments in one list, so that a single comparison also
    // notices an argument too many or too few.
    const auto pending = [] {
        const lookup::Statement st = StoredProcs::GetPendingCheckSql();
        return QStringList{st.procedure} + [&] {
            QStringList a;
            for (const QVariant& v : st.args)
                a << v.toString();
            return a;
        }();
    };
    EXPECT_EQ(pending(), (QStringList{"RADIOLOGY..spRadio_CheckPending", "XR"}));
    // An empty section is still passed as an argument; it does not switch to the procedure for all
    // sections.
    s.gSectionRevenueId = "";
    EXPECT_EQ(pending(), (QStringList{"RADIOLOGY..spRadio_CheckPending", ""}));
    // Unified sections change the procedure and drop the argument altogether.
    s.gUnifiedSections = true;
    EXPECT_EQ(pending(), QStringList{"RADIOLOGY..spRadio_CheckPending_AllSecs"});

    // Month, day, hour, minute and second are all single digits, so a lost zero would show at
    // once, as in 3/1/2027.
    const FixedClock march(QDateTime(QDate(2027, 3, 1), QTime(7, 5, 9)));
    EXPECT_EQ(StoredProcs::GetServerDateText(), "03/01/2027");
    EXPECT_EQ(StoredProcs::GetServerDate(), QDateTime(QDate(2027, 3, 1), QTime(7, 5, 9)));
}

// The section number decides where the result is looked for, so the same request can be verified
// in one section and unknown in another.
TEST_F(Checks, AResultIsVerifiedOnlyWhenItNamesAVerifier)
{
    // The demo's requests in each status: pending (no result), a draft, a
    // verified one; and results whose verifier is empty, blank or Null.
    const QString pending = requestOf("XR", "XR001", "260001");
    const QString draft = requestOf("XR", "XR004", "O260001");
    const QString verified = requestOf("CT", "CT001", "260002");
    const QString releasedUs = requestOf("US", "US001", "O260002");
    // The row names no verifier, so VerifyByID is Null: a result that exists but is still a draft.
    db().exec("INSERT INTO RADIOLOGY..tbXRResult (RequestNum, HospNum, ResultDate) VALUES (?, 'H000002', ?)",
              {draft, db().serverNow()});
    // M1 has an empty verifier and M2 a single blank. The blank counts as a verifier, because the
    // value is not trimmed before it is judged.
    db().exec("INSERT INTO RADIOLOGY..tbMRIResult (RequestNum, HospNum, VerifyByID) VALUES ('M1', 'H1', ''),"
              " ('M2', 'H1', ' ')");
    struct Case {
        QString request;
        const char* section;
        bool verified;
    };
    // The verified CT request answers true in section 1, false in section 2, where it has no
    // result, and false in section 9, which is no section at all.
    const Case cases[] = {
        {pending, "2", false},  {draft, "2", false}, {verified, "1", true}, {releasedUs, "3", true},
        {verified, "2", false}, // asked in another section
        {"M1", "4", false},     {"M2", "4", true},   {"NONE", "1", false},  {verified, "9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredProcs::IsResultVerified(c.request, c.section), c.verified)
            << c.request.toStdString() << " in " << c.section;
}

TEST_F(Checks, TheResultFormatIsTheOneChosenForTheRequestOrItsExams)
{
    // The request starts without a format of its own, which lets the format of its exam show
    // through in the first check.
    const QString bpp = requestOf("WC", "WC001", "O260003");
    db().exec("UPDATE RADIOLOGY..tbBillExamListing SET FormType = 'BPS' WHERE ItemID = 'WC001'");
    EXPECT_EQ(StoredProcs::GetResultFormType(bpp, "WC"), "BPS"); // the exam's own format
    // The request's own format now outranks the BPS of its exam. The blanks stored after BPP2 are
    // trimmed, and so are those round the request number in the next call.
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET FormType = 'BPP2  ' WHERE RequestNum = ?", {bpp});
    EXPECT_EQ(StoredProcs::GetResultFormType(" " + bpp + " ", "WC"), "BPP2"); // chosen, without its blanks
    EXPECT_EQ(StoredProcs::GetResultFormType(bpp, "US"), "");                 // another section's request
    // Neither the request nor its exam has a format here, and the answer is an empty text.
    EXPECT_EQ(StoredProcs::GetResultFormType(requestOf("XR", "XR001", "260001"), "XR"), "");
}

// --- Patient, account and rate checks --------------------------------------

TEST_F(Checks, HmoClassSpecialRatesAndTheirTruthReadings)
{
    // A company whose class is a lower-case p, tied to visit O260003 by the next statement.
    // GetHmoClass hands the letter back as stored, while GetHmoClassType accepts the capital
    // alone.
    db().exec("INSERT INTO BUILD_FILE..tbCoCompany (AccountNum, Company, HMOClass) VALUES ('P260001x', 'SMALL', 'p')");
    db().exec("UPDATE PATIENT_DATA..tbOutPatient SET AccountNum = 'P260001x' WHERE IdNum = 'O260003'");
    struct Case {
        const char* visit;
        const char* hmoClass;
        bool classP;
        const char* special;
    };
    const Case cases[] = {
        {"260002", "P", true, "MEDI"}, {" 260002 ", "P", true, "MEDI"}, // trimmed
        {"O260001", "C", false, ""},   {"O260003", "p", false, ""},     // lower-case p is no class P
        {"260001", "", false, ""},                                      // a personal account
        {"O260002", "", false, ""},                                     // a company that is no HMO
        {"NOPE", "", false, ""},
    };
    // The three look-ups are asked about the same visit, so that class, class P and special rate
    // are seen to agree with each other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visit);
        EXPECT_EQ(StoredProcs::GetHmoClass(c.visit), c.hmoClass);
        EXPECT_EQ(StoredProcs::GetHmoClassType(c.visit), c.classP);
        EXPECT_EQ(StoredProcs::IsSpecialHmo(c.visit), c.special);
    }

    // Special rates of the current section; none gives 0 and the item keeps its price.
    EXPECT_DOUBLE_EQ(StoredProcs::GetSpecialHmoRate("XR001", "MEDI"), 300);
    EXPECT_DOUBLE_EQ(StoredProcs::GetSpecialHmoRate("XR003", "MEDI"), 0);
    EXPECT_DOUBLE_EQ(StoredProcs::GetSpecialHmoRate("CT001", "MEDI"), 0); // a CT item asked in X-ray
    // The same item and HMO that gave 0 in X-ray give 3900 in their own section: the section is
    // part of the look-up.
    session().gSectionRevenueId = "CT";
    EXPECT_DOUBLE_EQ(StoredProcs::GetSpecialHmoRate("CT001", "MEDI"), 3900);
    // A rate stored as Null reads as 0, the same answer as having no special rate.
    db().exec("UPDATE BUILD_FILE..tbCoSpecialHMORate SET Rate = NULL WHERE ItemID = 'CT001'");
    EXPECT_DOUBLE_EQ(StoredProcs::GetSpecialHmoRate("CT001", "MEDI"), 0);
    // A stored rate no sum of money holds (beyond the largest on SQLite, NaN
    // on PostgreSQL) is refused, never a price.
    const QVariant unreadable = db().backend() == db::Backend::SQLite ? QVariant(1e20) : QVariant(qQNaN());
    db().exec("UPDATE BUILD_FILE..tbCoSpecialHMORate SET Rate = ? WHERE ItemID = 'CT001'", {unreadable});
    // The look-up throws where it could have returned 0, because 0 already means that there is no
    // special rate and the item would quietly keep its price.
    EXPECT_THROW(StoredProcs::GetSpecialHmoRate("CT001", "MEDI"), Failure);
}

TEST_F(Checks, TheEmergencyFoundationAndHealthInsuranceMarks)
{
    struct Case {
        const char* visit;
        bool er, velmora;
        const char *phicAdmission, *phicOutPatient;
    };
    // The two PhilHealth look-ups divide the visits between them: admission 260001 has its
    // membership in the first and nothing in the second, and for out-patient O260002 it is the
    // other way round.
    const Case cases[] = {
        {"O260001", true, false, "", ""},
        {" O260001 ", true, false, "", ""},
        {"O260003", false, true, "", ""},
        {"260001", false, false, "PHILHEALTH - EMPLOYED (PRIVATE)", ""},
        {"O260002", false, false, "", "PHILHEALTH - INDIVIDUALLY PAYING"},
        {"NOPE", false, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visit);
        EXPECT_EQ(StoredProcs::IsERPatient(c.visit), c.er);
        EXPECT_EQ(StoredProcs::IsVelmoraPatient(c.visit), c.velmora);
        EXPECT_EQ(StoredProcs::GetPhilHealthMembership(c.visit), c.phicAdmission);
        EXPECT_EQ(StoredProcs::GetPhilHealthMembershipOpd(c.visit), c.phicOutPatient);
    }

    // How the answers read: only "0" is no emergency-room visit; only "1" is
    // the foundation's patient.
    const std::pair<QVariant, bool> er[] = {{QVariant(), true}, {"", true},  {" 0 ", false},
                                            {"0", false},       {"1", true}, {"X", true}};
    for (const auto& [value, answer] : er) {
        // The replaced procedure ignores its arguments, so the visit passed on the next line does
        // not matter.
        answerWith("Radiology.dbo.fn_CheckIfERPatient", "IsERPatient", value);
        EXPECT_EQ(StoredProcs::IsERPatient("ANY"), answer) << value.toString().toStdString();
    }
    // Blanks are trimmed here too, so " 1 " is a yes, while "2" and "Y" are not.
    const std::pair<QVariant, bool> velmora[] = {{QVariant(), false}, {" 1 ", true}, {"2", false}, {"Y", false}};
    for (const auto& [value, answer] : velmora) {
        answerWith("Laboratory..Lab_CheckVelmora", "IsVelmora", value);
        EXPECT_EQ(StoredProcs::IsVelmoraPatient("ANY"), answer) << value.toString().toStdString();
    }
}

TEST_F(Checks, AccountsAndClosedAccounts)
{
    // The display text joins the number and the company, which the two look-ups after it return
    // one by one.
    EXPECT_EQ(StoredProcs::GetAccountDisplay("260002"), "A260002 - MEDICARD PHILIPPINES");
    EXPECT_EQ(StoredProcs::GetAccountNum("260002"), "A260002");
    EXPECT_EQ(StoredProcs::GetAccountCompany("260002"), "MEDICARD PHILIPPINES");
    // A personal account has no company: its number alone, no dangling " -".
    EXPECT_EQ(StoredProcs::GetAccountDisplay("260001"), "A260001");
    EXPECT_EQ(StoredProcs::GetAccountCompany("260001"), "");
    // The account look-ups take the id as given.
    EXPECT_EQ(StoredProcs::GetAccountDisplay(" 260002"), "");
    EXPECT_EQ(StoredProcs::GetAccountNum("NOPE"), "");

    // With the clock at March 10, a billing date of that day or earlier closes the account and
    // March 11 leaves it open. No date means open, and text that is no date means closed.
    // "2027-03-10" must be closed whether it is read as today or as no date.
    const FixedClock today(QDateTime(QDate(2027, 3, 10), QTime(9, 0)));
    const std::pair<const char*, bool> closed[] = {{"", false},          {"03/10/2027", true},  {"03/09/2027", true},
                                                   {"01/01/2020", true}, {"03/11/2027", false}, {"2027-03-10", true},
                                                   {"not a date", true}};
    for (const auto& [billingDate, isClosed] : closed)
        EXPECT_EQ(StoredProcs::IsAccountClosed(billingDate), isClosed) << billingDate;
}

// The first call must give exactly one message. The later calls each change one thing about it,
// the exam, the section, the id or the amount, and must stay silent.
TEST_F(Checks, AChargedExamIsWarnedAboutAndNotStopped)
{
    // JUAN SANTOS's admission was charged CHEST PA in X-ray.
    StoredProcs::WarnIfAlreadyCharged("260001", "XR", "XR001", "CHEST PA");
    // Asserted because the lines after it use the first and the last message.
    ASSERT_EQ(ui_->messages().size(), 1);
    // Just the beginning is compared, so what follows "at" may vary.
    EXPECT_TRUE(ui_->messages().first().startsWith("Patient was already charged with (XR001) CHEST PA at "))
        << ui_->messages().first().toStdString();
    EXPECT_EQ(ui_->lastMessage()->title, "WARNING!");
    EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Information);
    EXPECT_TRUE(ui_->lastMessage()->deliberate); // no key typed ahead answers it

    // Cleared once, so the check at the end of the test covers the four calls in between together.
    ui_->clear();
    StoredProcs::WarnIfAlreadyCharged("260001", "XR", "XR002", "CHEST PA/LATERAL"); // never charged
    StoredProcs::WarnIfAlreadyCharged("260001", "CT", "XR001", "CHEST PA");         // another section
    StoredProcs::WarnIfAlreadyCharged(" 260001", "XR", "XR001", "CHEST PA");        // the id as given
    // This sets to 0 the amount of the charge that gave the warning above, and the very same call
    // then says nothing.
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Amount = 0 WHERE IdNum = '260001' AND ItemID = 'XR001'");
    StoredProcs::WarnIfAlreadyCharged("260001", "XR", "XR001", "CHEST PA"); // nothing paid
    EXPECT_TRUE(ui_->messages().isEmpty());
}

// --- Section exam rates and admission look-ups -----------------------------

TEST_F(Checks, IcuAndErRatesComeFromTheCurrentSectionsMaster)
{
    struct Case {
        const char* section;
        const char* exam;
        double icu, er;
    };
    // The same function reads a different exam master for each section, so an exam code asked in
    // the wrong section gives 0, as an unknown code does.
    const Case cases[] = {
        {"XR", "XR001", 455, 420},   {"CT", "CT001", 5460, 5040},   {"US", "US002", 1430, 1320},
        {"NU", "NU001", 4550, 4200}, {"MR", "MR001", 16250, 15000}, {"WC", "WC002", 1560, 1440},
        {"MR", "MM001", 0, 0}, // a mammography exam asked in MRI
        {"XR", "CT001", 0, 0}, // not in the X-ray master
        {"XR", "NOPE", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.exam);
        session().gSectionRevenueId = c.section;
        // The second argument names the rate's column. The tolerance is half of one hundredth,
        // enough for money kept to two decimals.
        EXPECT_NEAR(StoredProcs::GetExamIcuRate(c.exam, "ICURate"), c.icu, 0.005);
        EXPECT_NEAR(StoredProcs::GetExamErRate(c.exam, "RateI"), c.er, 0.005);
    }
    session().gSectionRevenueId = "XR";
    // Both rates of an exam that had them become Null, and the answer falls to 0 without an error.
    db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET ICURate = NULL, RateI = NULL WHERE XrayExamID = 'XR001'");
    EXPECT_DOUBLE_EQ(StoredProcs::GetExamIcuRate("XR001", "ICURate"), 0);
    EXPECT_DOUBLE_EQ(StoredProcs::GetExamErRate("XR001", "RateI"), 0);
}

TEST_F(Checks, IntensiveCareStationsAreTheThreeExactly)
{
    struct Case {
        const char* room; // nullptr: no room
        const char* station;
        bool icu;
    };
    // The station must match exactly: NUR counts, but lower-case "icu" and "ICU " with a blank
    // after it do not. A room without a station and a room without a row are both no intensive
    // care.
    const Case cases[] = {
        {"ICU-2", nullptr, true}, {"PICU-1", nullptr, true}, {"301-A", nullptr, false}, {"N-1", "NUR", true},
        {"N-2", "icu", false},    {"N-3", "ICU ", false},    {"N-4", nullptr, false}, // a room without a station
        {"GONE", nullptr, false},                                                     // no room row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        // The rooms named N- are added here. ICU-2, PICU-1 and 301-A are looked up as the demo has
        // them, and GONE is left without a row on purpose.
        if (QString(c.room).startsWith("N-"))
            db().exec("INSERT INTO BUILD_FILE..tbCoroom (RoomID, RoomClassID, StationID) VALUES (?, 'A', ?)",
                      {c.room, c.station ? QVariant(QString(c.station)) : QVariant()});
        // One admission is moved from room to room, so the answer has to come from the room it has
        // at the moment of the call.
        db().exec("UPDATE PATIENT_DATA..tbPatient SET RoomID = ? WHERE IdNum = '260001'", {c.room});
        EXPECT_EQ(StoredProcs::IsIcuStationPatient("260001"), c.icu);
    }
    EXPECT_FALSE(StoredProcs::IsIcuStationPatient("NOPE"));
}

TEST_F(Checks, TheInternationalFactorAndAFailureToReadIt)
{
    // The mark is a lower-case y, which does not count: LOW keeps the factor 1.0, like an account
    // that does not exist.
    db().exec("INSERT INTO BUILD_FILE..tbCoCompany (AccountNum, Company, InterNational) VALUES ('LOW', 'LOW', 'y')");
    const std::pair<const char*, double> cases[] = {{"P260002", 1.1}, {"A260002", 1.0}, {"LOW", 1.0}, {"NOPE", 1.0}};
    for (const auto& [account, factor] : cases) {
        const auto f = StoredProcs::GetInternationalRateFactor(account);
        // The factor is optional and is dereferenced on the next line, so an empty one has to stop
        // the test here.
        ASSERT_TRUE(f) << account;
        EXPECT_DOUBLE_EQ(*f, factor) << account;
    }
    EXPECT_TRUE(ui_->messages().isEmpty());

    // A factor that cannot be read is said so, and no factor is given.
    db().ddl("DROP TABLE BUILD_FILE..tbCoCompany");
    // An empty answer, and not 1.0, lets the caller tell a failed reading from a company with the
    // ordinary factor.
    EXPECT_FALSE(StoredProcs::GetInternationalRateFactor("P260002"));
    ASSERT_EQ(ui_->errors().size(), 1u);
    EXPECT_TRUE(ui_->errors().front().text.startsWith("The price factor of the patient's company could not be read"));
}

TEST_F(Checks, TheRemarksOfAPatientsWardRequest)
{
    // The remarks are found by admission and section together; the two checks after this one
    // change one of them at a time.
    EXPECT_EQ(StoredProcs::GetNurseRequestRemarks("260002", "XR"),
              "Patient on a ventilator: portable film at the bedside, please.");
    EXPECT_EQ(StoredProcs::GetNurseRequestRemarks("260002", "US"), ""); // another section
    EXPECT_EQ(StoredProcs::GetNurseRequestRemarks("260001", "XR"), ""); // requests without remarks
    // Of two requests, the one with remarks; the latest when both have some.
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, RevenueID, Remarks, RequestDate)"
              " VALUES ('XR9', '260001', 'XR', '  Fasting since midnight.  ', ?)",
              {db().serverNow().addDays(-1)});
    // The request is dated a day back and is still the one chosen, because requests without
    // remarks are passed over. The blanks round the stored text are trimmed.
    EXPECT_EQ(StoredProcs::GetNurseRequestRemarks("260001", "XR"), "Fasting since midnight.");
    // XR10 is the later request by its date, though as text its number sorts before XR9. The date
    // has to decide, or the old remarks would come back.
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, RevenueID, Remarks, RequestDate)"
              " VALUES ('XR10', '260001', 'XR', 'Wheelchair.', ?)",
              {db().serverNow()});
    EXPECT_EQ(StoredProcs::GetNurseRequestRemarks("260001", "XR"), "Wheelchair.");
}

// --- Ward, laboratory and package checks -----------------------------------

TEST(LabRules, TheStatChoiceFollowsTheFlagTheDayAndTheHour)
{
    // The times lie on both sides of the limit: 17:00:00 still counts as working hours and
    // 17:00:01 does not. March 9, 2027 is a Tuesday, and the 13th and 14th are the weekend after
    // it.
    const QDateTime tuesdayNoon(QDate(2027, 3, 9), QTime(12, 0));
    const QDateTime tuesdayFive(QDate(2027, 3, 9), QTime(17, 0, 0));
    const QDateTime tuesdayLate(QDate(2027, 3, 9), QTime(17, 0, 1));
    const QDateTime saturdayMorning(QDate(2027, 3, 13), QTime(8, 0));
    const QDateTime sundayMorning(QDate(2027, 3, 14), QTime(8, 0));
    using C = lab::StatChoice;
    struct Case {
        const char* flag;
        QDateTime at;
        C choice;
    };
    // The three values say whether Routine can be chosen, whether Stat can be chosen, and whether
    // Stat is preselected. Y and N settle it alone, N even late on a Tuesday. Without a flag both
    // can be chosen and the clock picks: Stat after five and on Saturday morning, Routine on
    // Sunday morning. A lower-case y is treated as no flag.
    const Case cases[] = {
        {"Y", tuesdayNoon, C{false, true, true}},  {"N", tuesdayLate, C{true, false, false}},
        {"", tuesdayNoon, C{true, true, false}},   {"", tuesdayFive, C{true, true, false}},
        {"", tuesdayLate, C{true, true, true}},    {"", saturdayMorning, C{true, true, true}},
        {"", sundayMorning, C{true, true, false}}, {"y", tuesdayNoon, C{true, true, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lab::statChoice(c.flag, c.at), c.choice) << c.flag << " " << c.at.toString().toStdString();

    // Blanks round a code are trimmed. A code without a text gives no value, not an empty text, so
    // the caller can leave what it had. "2" is a dialysis code but no transplant code.
    EXPECT_EQ(lab::transplantText(" 1 "), "Transplant");
    EXPECT_EQ(lab::transplantText("0"), "Non_Transplant");
    EXPECT_EQ(lab::transplantText("2"), std::nullopt);
    EXPECT_EQ(lab::dialysisText("2"), "Post-Dialysis");
    EXPECT_EQ(lab::dialysisText("1"), "Pre-Dialysis");
    EXPECT_EQ(lab::dialysisText("0"), "None");
    EXPECT_EQ(lab::dialysisText(""), std::nullopt);
}

TEST_F(Checks, ClearancesQuantitiesAndTheStatOptionsOfLaboratoryExams)
{
    struct Clearance {
        const char *admission, *department;
        bool cleared;
    };
    // A row whose clear date is Null: the department is listed for the admission but has not
    // cleared it, so the row alone must not count.
    db().exec("INSERT INTO STATION..tbNurseClearedDepartment (IdNum, DepartmentID, ClearDate) VALUES ('260001', 'PH', "
              "NULL)");
    // The second case puts blanks round both the admission and the department, and both are
    // trimmed.
    for (const auto& c :
         {Clearance{"260001", "LB", true}, Clearance{" 260001 ", " LB ", true}, Clearance{"260002", "LB", false},
          Clearance{"260001", "PH", false}, Clearance{"NOPE", "LB", false}}) {
        QString admission = c.admission, department = c.department;
        EXPECT_EQ(StoredProcs::IsDepartmentCleared(admission, department), c.cleared) << c.admission << c.department;
    }

    EXPECT_DOUBLE_EQ(StoredProcs::GetLabExamMaxQty("LB004"), 3); // a procedure with an open quantity
    EXPECT_DOUBLE_EQ(StoredProcs::GetLabExamMaxQty(" LB004 "), 3);
    // An exam without an open quantity and a code that does not exist both give 1, so the caller
    // has a usable limit in either case.
    EXPECT_DOUBLE_EQ(StoredProcs::GetLabExamMaxQty("LB001"), 1);
    EXPECT_DOUBLE_EQ(StoredProcs::GetLabExamMaxQty("NOPE"), 1);

    // The remarks dialog's Routine and Stat options.
    QWidget remarks;
    // The look-up is handed the parent widget alone, so both options have to be its children.
    remarks.setObjectName("frmRemarks");
    auto* routine = new QRadioButton("Routine", &remarks);
    routine->setObjectName("Option1_0");
    auto* stat = new QRadioButton("Stat", &remarks);
    stat->setObjectName("Option1_1");
    // Reads back what can be chosen and what is chosen. Radio buttons of one parent exclude each
    // other in Qt, so checking one clears the other.
    const auto options = [&] {
        return QStringList{routine->isEnabled() ? "routine" : "-", stat->isEnabled() ? "stat" : "-",
                           stat->isChecked()      ? "Stat"
                           : routine->isChecked() ? "Routine"
                                                  : "none"};
    };
    // Half past six on a Tuesday is past the limit of five o'clock, so the exam without a flag,
    // LB001, must come out as Stat.
    const FixedClock tuesday(QDateTime(QDate(2027, 3, 9), QTime(18, 30)));
    StoredProcs::GetLabExamStatInfo("NOPE", &remarks); // no row: nothing changes
    EXPECT_EQ(options(), (QStringList{"routine", "stat", "none"}));
    StoredProcs::GetLabExamStatInfo("LB002", &remarks);
    EXPECT_EQ(options(), (QStringList{"-", "stat", "Stat"}));
    // Asked right after LB002, which disabled Routine, so the look-up has to enable that option
    // again as well as disable Stat. It picks Routine although it is past five, because the exam's
    // flag goes before the clock.
    StoredProcs::GetLabExamStatInfo("LB003", &remarks);
    EXPECT_EQ(options(), (QStringList{"routine", "-", "Routine"}));
    StoredProcs::GetLabExamStatInfo("LB001", &remarks); // after five on the server
    EXPECT_EQ(options(), (QStringList{"routine", "stat", "Stat"}));
}

TEST_F(Checks, TheTransplantAndDialysisStateOfTheLaboratoryRequestsPatient)
{
    auto& s = session();
    // Without the laboratory request form there is no admission to read.
    EXPECT_THROW(StoredProcs::LoadPatientProgramFlags(), Failure);

    QWidget requestLab;
    requestLab.setObjectName("frmRequestLab");
    auto* admission = new QLineEdit(&requestLab);
    admission->setObjectName("txtIDNum");
    // The look-up takes no argument: it finds the form among the registered ones and reads the
    // admission from txtIDNum. Changing that field is how the test moves to another patient.
    ui::registerForm(&requestLab);
    const auto state = [&s] { return QStringList{s.gTransplantId, s.gDialysisId, s.gTransplantText, s.gDialysisText}; };

    admission->setText("260001");
    StoredProcs::LoadPatientProgramFlags();
    EXPECT_EQ(state(), (QStringList{"0", "1", "Non_Transplant", "Pre-Dialysis"}));

    // The remarks dialog's choice is stored and read back.
    s.gTransplantId = "1";
    s.gDialysisId = "2";
    StoredProcs::UpdateNurseOtherInfo();
    // The ids are emptied between storing and loading, so the values that come back can have come
    // from the database alone.
    s.gTransplantId = s.gDialysisId = "";
    StoredProcs::LoadPatientProgramFlags();
    EXPECT_EQ(state(), (QStringList{"1", "2", "Transplant", "Post-Dialysis"}));

    // An admission without its second row: nothing changes, until the
    // dialog's choice is stored, which adds the row.
    admission->setText("NEW1");
    // The ids are set to "0" while the texts still belong to the patient before. Seeing this
    // mismatch unchanged after the load proves that an admission without a row touches nothing.
    s.gTransplantId = "0";
    s.gDialysisId = "0";
    StoredProcs::LoadPatientProgramFlags();
    EXPECT_EQ(state(), (QStringList{"0", "0", "Transplant", "Post-Dialysis"}));
    // Storing adds the missing row, and the load after it brings the texts into line with the ids.
    StoredProcs::UpdateNurseOtherInfo();
    StoredProcs::LoadPatientProgramFlags();
    EXPECT_EQ(state(), (QStringList{"0", "0", "Non_Transplant", "None"}));

    // A Null reads as "0"; a value that is neither keeps the text as it was.
    db().exec("UPDATE PATIENT_DATA..tbPatient2 SET transplantID = NULL, dialysisID = '7' WHERE IdNum = 'NEW1'");
    // The text is set to something other than the "None" left by the load before, so that its
    // survival can be seen. The id still becomes "7"; it is the text alone that an unknown code
    // leaves as it was.
    s.gDialysisText = "Pre-Dialysis";
    StoredProcs::LoadPatientProgramFlags();
    EXPECT_EQ(state(), (QStringList{"0", "7", "Non_Transplant", "Pre-Dialysis"}));
}

// Credit and collections writes the admission's flags while the remarks
// dialog's choice is stored: the store waits holding nothing (no statement
// of it queued in the server), told that credit and collections writes the
// flags, and stores the choice once it has finished.
TEST_F(Checks, TheProgramFlagsWaitForCreditAndCollectionsHoldingNothing)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the rows' locks exist only on a server: SQLite has one writer at a time";
    auto& s = session();
    QWidget requestLab;
    requestLab.setObjectName("frmRequestLab");
    auto* admission = new QLineEdit(&requestLab);
    admission->setObjectName("txtIDNum");
    admission->setText("260001");
    ui::registerForm(&requestLab);
    // The wait observer writes words and told reads it, possibly on different threads, so both
    // take this lock.
    std::mutex m;
    QString words;
    userDb().setWaitObserver([&](const QString& waitingFor) {
        std::lock_guard lock(m);
        // The first notice is kept and later ones are ignored, so the text compared at the end is
        // the one that opened the wait.
        if (words.isEmpty())
            words = waitingFor;
    });
    // Handed to the other writer as the sign that the store has started to wait.
    const auto told = [&] {
        std::lock_guard lock(m);
        return !words.isEmpty();
    };
    s.gTransplantId = "1";
    s.gDialysisId = "2";
    // The update sets the column to its own value: it locks the patient's row without changing it.
    // It has to be in place before the store begins, and the flags found at the end can then come
    // from the store alone.
    HeldByAnotherSystem collections(
        db(), {"UPDATE patient_data.tbpatient2 SET transplantid = transplantid WHERE idnum = '260001'"}, told);
    StoredProcs::UpdateNurseOtherInfo();
    // Finished before failed and queued are read, so that the other writer's part is over and its
    // outcome is settled.
    collections.finish();
    // The observer refers to local variables of this test, so it is taken off before they go out
    // of scope.
    userDb().setWaitObserver({});
    EXPECT_EQ(collections.failed.toStdString(), "");
    EXPECT_FALSE(collections.queued) << "the store waited in the server's queue for the flags' row";
    EXPECT_EQ(words.toStdString(), "Credit and collections is writing this patient's flags: the remarks wait until "
                                   "it has finished.");
    EXPECT_EQ(db().scalar("SELECT transplantID || '/' || dialysisID FROM PATIENT_DATA..tbPatient2 WHERE IdNum = '260001'")
                  .toString()
                  .toStdString(),
              "1/2");
}

TEST(LabGrid, RemovingAnExamTakesAllItsRowsAndEmptiesTheLastOne)
{
    // Rows of four columns: selector, name, quantity, exam code, remarks.
    const auto gridOf = [](const QList<QStringList>& rows) {
        // The table has no parent and is owned by the returned unique_ptr; the items belong to the
        // table once they are set.
        auto* grid = new QTableWidget(int(rows.size()), 5);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        return std::unique_ptr<QTableWidget>(grid);
    };
    // Reads name, exam code and remarks of each row. The items are dereferenced, so a row that was
    // emptied must still have its items; it then reads as "//".
    const auto codes = [](QTableWidget* grid) {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << (grid->item(r, 1)->text() + "/" + grid->item(r, 3)->text() + "/" + grid->item(r, 4)->text());
        return out;
    };
    struct Case {
        const char* what;
        QList<QStringList> rows;
        QString code;
        QStringList left;
    };
    // Codes are compared without their blanks on either side, so " LB001" takes out both "LB001"
    // and " LB001 " and leaves the FBS row. The grid does not shrink below one row: the last one
    // is emptied instead. An empty code matches the empty placeholder, which stays for the same
    // reason.
    const Case cases[] = {
        {"every row of the code",
         {{"", "CBC", "1", "LB001", "r"}, {"", "FBS", "1", "LB003", "r"}, {"", "CBC", "2", " LB001 ", "r"}},
         " LB001",
         {"FBS/LB003/r"}},
        {"the only row is emptied", {{"", "CBC", "1", "LB001", "r"}}, "LB001", {"//"}},
        {"another code changes nothing", {{"", "CBC", "1", "LB001", "r"}}, "LB002", {"CBC/LB001/r"}},
        {"an empty placeholder stays", {{"", "", "", "", ""}}, "", {"//"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto grid = gridOf(c.rows);
        StoredProcs::RemoveExamFromGrid(c.code, grid.get());
        EXPECT_EQ(codes(grid.get()), c.left);
    }
}

} // namespace
