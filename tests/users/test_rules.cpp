#include "common/businesslog.h"
#include "common/modencryption.h"
#include "platform/base/clock.h"
#include "platform/db/database.h"
#include "platform/settings/settings.h"
#include "suite/currentuser.h"
#include "suite/loginthrottle.h"
#include "users/identity.h"
#include "users/userlogs.h"
#include "users/userrights.h"
#include "users_fixture.h"
#include <QFile>
#include <set>

using namespace talvir;
using namespace talvir::test;
using modEncryption::ScramblePassword;

namespace {

const QString kKey = "ZANTOPHELIRUM";

// --- Password scrambling -------------------------------------------------

TEST(Scramble, KnownTextsScrambleToTheirWireFormAndBack)
{
    struct Case {
        QString plain, scrambled;
    };
    // Worked by hand: seed A5; 'A' (65 + 165) mod 255 = 230 xor 'Z' = BC; 'B' (66 + 188) mod 255 = 254 xor 'A' = BF;
    // '°' (176 + 165) mod 255 = 86 xor 'Z' = 12, written " C".
    const Case cases[] = {
        {"", "A5"},
        {"A", "A5BC"},
        {"AB", "A5BCBF"},
        {QString(QChar(0xB0)), "A5 C"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScramblePassword("E", kKey, c.plain), c.scrambled) << c.plain.toStdString();
        EXPECT_EQ(ScramblePassword("D", kKey, c.scrambled), c.plain) << c.scrambled.toStdString();
    }
}

TEST(Scramble, EveryCodeFromOneTo254ComesBackAndTheFormIsUpperHexPairs)
{
    QString all;
    for (int code = 1; code <= 254; ++code)
        all += QChar(char16_t(code < 0x80 || code >= 0xA0 ? code : 0)); // Windows-1252 0x80-0x9F below
    all.remove(QChar(0));
    for (const char16_t c : {0x20AC, 0x201A, 0x0192, 0x2122, 0x0178, 0x0081, 0x008D})
        all += QChar(c);
    // One text much longer than the key, so the key wraps many times.
    const QString scrambled = ScramblePassword("E", kKey, all);
    EXPECT_EQ(scrambled.size(), 2 + 2 * all.size());
    for (const QChar c : scrambled)
        EXPECT_TRUE(c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')) << int(c.unicode());
    // A blank only ever stands first in a pair, before a single digit.
    for (qsizetype i = 0; i < scrambled.size(); i += 2)
        EXPECT_NE(scrambled.at(i + 1), u' ');
    EXPECT_EQ(ScramblePassword("D", kKey, scrambled), all);
}

TEST(Scramble, EdgeCases)
{
    // Codes 0 and 255 scramble alike and come back as each other.
    EXPECT_EQ(ScramblePassword("E", kKey, QString(QChar(0))), ScramblePassword("E", kKey, QString(QChar(0xFF))));
    EXPECT_EQ(ScramblePassword("D", kKey, ScramblePassword("E", kKey, QString(QChar(0)))), QString(QChar(0xFF)));
    // Only "E" and "D", in capitals.
    for (const char* mode : {"e", "d", "", "X", "ED"})
        EXPECT_EQ(ScramblePassword(mode, kKey, "secret"), "") << mode;
    // Two characters or fewer unscramble to nothing.
    EXPECT_EQ(ScramblePassword("D", kKey, "A5"), "");
    EXPECT_EQ(ScramblePassword("D", kKey, "A"), "");
    // The fourteenth character uses the first key letter again: a fourteenth
    // key letter would change exactly that pair and nothing before it.
    const QString fourteen = "ABCDEFGHIJKLMN";
    const QString wrapped = ScramblePassword("E", kKey, fourteen);
    const QString longer = ScramblePassword("E", kKey + "Q", fourteen);
    EXPECT_EQ(wrapped.left(28), longer.left(28));
    EXPECT_NE(wrapped.mid(28, 2), longer.mid(28, 2));
    // A text shorter than the key uses only its first letters.
    EXPECT_EQ(ScramblePassword("E", kKey, "ABC"), ScramblePassword("E", "ZAN", "ABC"));
    EXPECT_EQ(ScramblePassword("E", "", "abc"), "");
}

// --- The business action log ----------------------------------------------

TEST(BusinessLog, EveryTextIsExactlyAsTheLogKeepsIt)
{
    using A = BusinessAction;
    struct Case {
        A action;
        QStringList values;
        const char* text;
    };
    const Case cases[] = {
        {A::SaveInPatientRequest, {"H1", "260001"}, "SAVE IN-PATIENT REQUEST; HOSPNUM:H1; IDNUM:260001"},
        {A::SavePrintIpdRequest, {"H1", "260001"}, "SAVE/PRINT IPD REQUEST; HOSPNUM:H1; IDNUM:260001"},
        {A::SaveOpdRequest, {"H1", "O1"}, "SAVE OPD REQUEST; HOSPNUM:H1; IDNUM:O1"},
        {A::SavePrintOpdRequest, {"H1", "O1"}, "SAVE/PRINT OPD REQUEST; HOSPNUM:H1; IDNUM:O1"},
        {A::AssessmentEntry, {"H1"}, "ASSESSMENT ENTRY; HOSPNUM:H1"},
        {A::ReprintAssessmentSlip, {"R9"}, "REPRINT ASSESSMENT SLIP; REFNUM:R9"},
        {A::ReprintChargeSlip, {"C100X"}, "REPRINT CHARGE SLIP; CSNUM:C100X"},
        {A::CancelOpdRequest, {"O1", "C100X"}, "CANCEL OPD REQUEST; IDNUM:O1CSNO.:C100X"},
        {A::CancelIpdRequest, {"260001", "C100X"}, "CANCEL IPD REQUEST; IDNUM:260001CSNO.:C100X"},
        {A::SaveWalkInMasterfile, {"W7"}, "SAVE WALK-IN MASTERFILE; WALKINNUM:W7"},
        {A::SaveEditedWalkInData, {"W7"}, "SAVE EDITED WALK-IN DATA; WALKINNUM:W7"},
        {A::SaveClearanceOfPatient, {"260001"}, "SAVE CLEARANCE OF PATIENT; IDNUM:260001"},
        {A::SaveFilm, {}, "SAVE FILM"},
        {A::SaveReturnedFilm, {"260001"}, "SAVE RETURNED FILM; IDNUM:260001"},
        {A::SaveBorrowedFilm, {"260001"}, "SAVE BORROWED FILM; IDNUM:260001"},
        {A::SaveDefaultRadiologist, {}, "SAVE DEFAULT RADIOLOGIST"},
        {A::SaveAddEditExam, {}, "SAVE/ADD/EDIT EXAM"},
        {A::SaveNewInterpretation, {}, "SAVE NEW INTERPRETATION"},
        {A::SaveEditedInterpretation, {}, "SAVE EDITED INTERPRETATION"},
        {A::SaveEditUserRights, {" E1004"}, "SAVE/EDIT USER RIGHTS; EMPLOYEEID: E1004"},
        {A::SavedDraftResult, {"H1", "260001"}, "SAVED DRAFT RESULT; HOSPNUM:H1 ;IDNUM:260001"},
        {A::SavedPrintedDraft, {"H1", "260001"}, "SAVED/PRINTED DRAFT; HOSPNUM:H1 ;IDNUM:260001"},
        {A::PrintedResult, {"H1", "260001"}, "PRINTED RESULT; HOSPNUM:H1 ;IDNUM:260001"},
        {A::VerifiedResult, {"H1", "260001"}, "VERIFIED RESULT; HOSPNUM:H1 ;IDNUM:260001"},
        {A::VerifiedPrintedResult, {"H1", "260001"}, "VERIFIED/PRINTED RESULT; HOSPNUM:H1 ;IDNUM:260001"},
        {A::SavePrintEditedResult, {"H1", "260001"}, "SAVE/PRINT EDITED RESULT; HOSPNUM:H1 ;IDNUM:260001"},
        {A::SaveEditedResult, {"H1", ""}, "SAVE EDITED RESULT; HOSPNUM:H1 ;IDNUM:"},
        {A::VerifyResult, {"H1", "260001"}, "VERIFY RESULT; HOSPNUM:H1 ;IDNUM:260001"},
        {A::CancelResult, {"1234"}, "CANCEL RESULT (1234)"},
        {A::SaveResult, {"H1", "O1"}, "SAVE RESULT; HOSPNUM:H1; IDNUM:O1"},
        {A::SaveVerifyResult, {"H1", "O1"}, "SAVE VERIFY RESULT; HOSPNUM:H1; IDNUM:O1"},
        {A::SaveSlashPrintResult, {"H1", "O1"}, "SAVE/ PRINT RESULT; HOSPNUM:H1; IDNUM:O1"},
        {A::PrintVerifyResult, {"H1", "O1"}, "PRINT/VERIFY RESULT; HOSPNUM:H1; IDNUM:O1"},
        {A::PrintResult, {"H1", ""}, "PRINT RESULT; HOSPNUM:H1; IDNUM:"},
        {A::UpdateResultsResult, {"H1", "O1"}, "Update Results RESULT; HOSPNUM:H1; IDNUM:O1"},
        {A::VerifiedResultsResult, {"H1", "O1"}, "Verified Results RESULT; HOSPNUM:H1; IDNUM:O1"},
        {A::SaveAccessSetting, {"40"}, "SAVE/EDIT ACCESS SETTING; CODE:40"},
        {A::SaveNuclearResult, {"H1", "A2"}, "SAVE NUCLEAR RESULT; HOSPNUM:H1; IDNUM:A2"},
        {A::RevokeNuclearResult, {"H1", "A2"}, "REVOKE NUCLEAR RESULT; HOSPNUM:H1; IDNUM:A2"},
    };
    ASSERT_EQ(std::size(cases), size_t(kBusinessActionCount));
    std::set<QString> phrases;
    for (int i = 0; i < kBusinessActionCount; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(int(c.action), i) << "the table follows the enumeration";
        EXPECT_EQ(businessLogText(c.action, c.values), c.text);
        phrases.insert(businessActionPhrase(c.action));
    }
    EXPECT_EQ(phrases.size(), size_t(kBusinessActionCount));
}

TEST(BusinessLog, AWrongNumberOfValuesIsAProgrammingError)
{
    EXPECT_THROW(businessLogText(BusinessAction::SaveFilm, {"x"}), std::invalid_argument);
    EXPECT_THROW(businessLogText(BusinessAction::SaveOpdRequest, {"H1"}), std::invalid_argument);
    EXPECT_THROW(businessLogText(BusinessAction(kBusinessActionCount), {}), std::invalid_argument);
}

class BusinessLogWriter : public UsersFixture {};

TEST_F(BusinessLogWriter, TheApproverReplacesTheUserOnlyWhileLogInConfirmationIsOn)
{
    auto& s = session();
    s.gApproverCode = "E1003";
    s.gLoginID = false;
    writeBusinessLog(db(), BusinessAction::SaveFilm, LogUser::Approver);
    s.gLoginID = true;
    writeBusinessLog(db(), BusinessAction::SaveFilm, LogUser::Approver);
    writeBusinessLog(db(), BusinessAction::VerifyResult, LogUser::LoggedIn, {"H1", "260001"});
    EXPECT_EQ(updateLog(), (QStringList{"E1001 XRAY SAVE FILM", "E1003 XRAY SAVE FILM",
                                        "E1001 XRAY VERIFY RESULT; HOSPNUM:H1 ;IDNUM:260001"}));
}

TEST_F(BusinessLogWriter, TheRecordGoesWithTheRowsItRecords)
{
    const int holidays = db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbCoHolidays").toInt();
    {
        db::Transaction tx(userDb());
        userDb().exec("INSERT INTO BUILD_FILE..tbCoHolidays (HolidayDate, Description) VALUES (?, 'X')",
                      {QDateTime(QDate(2026, 12, 25), QTime(0, 0))});
        writeBusinessLog(userDb(), BusinessAction::SaveFilm, LogUser::LoggedIn);
        // No commit: the save failed after the record was written.
    }
    EXPECT_TRUE(updateLog().isEmpty());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM BUILD_FILE..tbCoHolidays").toInt(), holidays);
}

// --- Throttling -------------------------------------------------------------

class Throttle : public UsersFixture {};

TEST_F(Throttle, AThrottledVerifierIsNotCheckedEvenWithTheRightPassword)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(users::checkVerifierPassword("E1004", "wrong").outcome, users::VerifierCheck::Refused);
    const auto throttled = users::checkVerifierPassword(" e1004 ", "demo");
    EXPECT_EQ(throttled.outcome, users::VerifierCheck::Throttled);
    EXPECT_EQ(throttled.waitSeconds, suite::LoginThrottle::delayAfter(3));
    // The wait is the account's: its log-in waits too, whatever case its
    // name is typed in; the administrator's does not.
    const auto& throttle = suite::loginThrottle();
    EXPECT_EQ(throttle.waitSeconds(suite::LoginThrottle::loginAccount(" DrReyes"), Clock::now()),
              throttled.waitSeconds);
    EXPECT_EQ(throttle.waitSeconds(suite::LoginThrottle::loginAccount("admin"), Clock::now()), 0);
    Clock::fix(Clock::now().addSecs(throttled.waitSeconds));
    EXPECT_EQ(users::checkVerifierPassword("E1004", "demo").outcome, users::VerifierCheck::Accepted);
    EXPECT_EQ(throttle.failures(suite::LoginThrottle::loginAccount("drreyes")), 0);
    EXPECT_EQ(throttle.workstationFailures(Clock::now()), 3);
}

// A clerk at the verify panel guesses at the radiologist's password and
// gives his own, right, between the guesses: his own password ends his own
// count only, so the radiologist's account waits, the right password too;
// the clerk's own never waited.
TEST_F(Throttle, AGuessersOwnPasswordBetweenGuessesLeavesTheGuessedAccountWaiting)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(users::checkVerifierPassword("E1004", "guess").outcome, users::VerifierCheck::Refused) << i;
        // Right, and refused for want of the verify right: checked, not made to wait.
        EXPECT_EQ(users::checkVerifierPassword("E1002", "demo").outcome, users::VerifierCheck::Refused) << i;
    }
    const auto doctor = users::checkVerifierPassword("E1004", "demo");
    EXPECT_EQ(doctor.outcome, users::VerifierCheck::Throttled);
    EXPECT_EQ(doctor.waitSeconds, suite::LoginThrottle::delayAfter(3));
    // The procedure itself waits for whoever calls it.
    EXPECT_THROW(userDb().call("RADIOLOGY..spRadio_CheckIfCanVerify", {"11", "E1004", "demo"}), db::DbError);
    // Another verifier's right password is taken at once.
    session().gSectionDeptId = "13";
    EXPECT_EQ(users::checkVerifierPassword("E1005", "demo").outcome, users::VerifierCheck::Accepted);
    session().gSectionDeptId = "11";
    Clock::fix(Clock::now().addSecs(doctor.waitSeconds));
    EXPECT_EQ(users::checkVerifierPassword("E1004", "demo").outcome, users::VerifierCheck::Accepted);
}

TEST_F(Throttle, TheWaitOutlivesARestartOfTheProgram)
{
    const QDateTime start = Clock::now();
    const QString account = suite::LoginThrottle::loginAccount("drreyes");
    for (int i = 0; i < 4; ++i)
        suite::loginThrottle().failed(account, start);
    // A new run of the program starts with a throttle of its own.
    const suite::LoginThrottle afterRestart;
    EXPECT_EQ(afterRestart.failures(account), 4);
    EXPECT_EQ(afterRestart.workstationFailures(start), 4);
    EXPECT_EQ(afterRestart.waitSeconds(account, start), suite::LoginThrottle::delayAfter(4));
    EXPECT_EQ(afterRestart.waitSeconds(account, start.addSecs(suite::LoginThrottle::delayAfter(4))), 0);
    // A stored end far ahead (the clock set back) waits no longer than the longest wait.
    EXPECT_EQ(afterRestart.waitSeconds(account, start.addSecs(-3600)), suite::LoginThrottle::delayAfter(99));
    suite::loginThrottle().succeeded(account);
    EXPECT_EQ(suite::LoginThrottle().failures(account), 0);
    EXPECT_EQ(suite::LoginThrottle().waitSeconds(account, start), 0);
    // The workstation's count is not the account's to end.
    EXPECT_EQ(suite::LoginThrottle().workstationFailures(start), 4);
}

// The names typed stay out of the settings file (a password typed into the
// name box among them), and the accounts kept are bounded: a guesser who
// types name after name pushes out the oldest, never fills the file.
TEST_F(Throttle, TheSettingsHoldNoNameTypedAndABoundedNumberOfAccounts)
{
    auto& throttle = suite::loginThrottle();
    QDateTime at = Clock::now();
    const QString first = suite::LoginThrottle::loginAccount("Secret-Passw0rd");
    throttle.failed(first, at);
    for (int i = 0; i < 70; ++i)
        throttle.failed(suite::LoginThrottle::loginAccount(QString("name%1").arg(i)), at = at.addSecs(1));
    EXPECT_EQ(throttle.failures(first), 0);
    EXPECT_EQ(throttle.failures(suite::LoginThrottle::loginAccount("name69")), 1);
    QFile file(settings::settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_FALSE(stored.contains("Secret") || stored.contains("secret") || stored.contains("name69"));
}

TEST_F(Throttle, TheHospitalPasswordIsThrottled)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(users::checkHospitalPassword("Demo").outcome, users::HospitalPasswordCheck::Refused);
    EXPECT_EQ(users::checkHospitalPassword("demo").outcome, users::HospitalPasswordCheck::Throttled);
}

// --- Rights lists and the user-log type-ahead -------------------------------

TEST(RightsLists, StoredListsOfAnyLength)
{
    struct Case {
        const char* stored;
        QStringList codes;
    };
    const Case cases[] = {
        {"|6|36", {"6", "36"}},   {"6|36", {"36"}}, {"|", {}},       {"", {}},
        {"|100|7", {"100", "7"}}, {"| 6 |", {"6"}}, {"|1:", {"1:"}}, {"|A1|B22|C333", {"A1", "B22", "C333"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(users::codesOf(c.stored), c.codes) << c.stored;
    EXPECT_EQ(users::storedList({"6", "36", "100"}), "|6|36|100");
    EXPECT_EQ(users::storedList({}), "");
    EXPECT_EQ(users::codesOf(users::storedList({"1234", "5"})), (QStringList{"1234", "5"}));
}

TEST(UserLogTypeAhead, TheFirstRowThatBeginsWithTheTextWins)
{
    const QStringList rows{"E1001", "E1002", "e1204", "X9"};
    using T = users::TypeAhead;
    struct Case {
        const char* box;
        int key;
        T::Kind kind;
        int row;
    };
    const Case cases[] = {
        {"E10", '0', T::Row, 0},    {"E100", '2', T::Row, 1}, {"E1", '2', T::Row, 2}, // upper-cased rows
        {"X", '9', T::Row, 3},      {"Q", 'Z', T::Keep, -1},                          // no match keeps the selection
        {"E", 8, T::FirstRow, 0},                                                     // Backspace in one character
        {"E10", 8, T::Row, 0},                                                        // Backspace: the text as it is
        {" ", '/', T::FirstRow, 0},
    };
    for (const auto& c : cases) {
        const T t = users::typeAheadFor(rows, c.box, c.key);
        EXPECT_EQ(t.kind, c.kind) << c.box << " + " << c.key;
        EXPECT_EQ(t.row, c.row) << c.box << " + " << c.key;
    }
}

TEST(UserLogRules, SectionArgument)
{
    EXPECT_EQ(users::logSectionArgument(true, true, "XR"), "COMMU_MOD");
    EXPECT_EQ(users::logSectionArgument(false, true, "XR"), "");
    EXPECT_EQ(users::logSectionArgument(false, false, "XR"), "XR");
}

} // namespace
