/*
 * Checks shared helpers that fill the session or act for the logged-in user: revenue codes, the
 * department's revenue table, default modalities, rights, the action log and the doctor contexts.
 * A test typically writes rows to the fixture's database, calls the helper and reads the outcome
 * from the session, the settings or the table. Most log a user in first; the default-modality test
 * needs no user. Several tests call a helper again over values it loaded before, to show whether
 * these are replaced, emptied or kept.
 */
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "lookups/storedprocs.h"
#include "platform/settings/settings.h"
#include "suite/currentuser.h"
#include "support/fixture.h"

using namespace talvir;
using namespace talvir::test;

namespace {

// A logged-in session without the main window: the user's component connected
// to the fixture's database.
class Session_ : public DbFixture {
  protected:
    // Hides the fixture's function of the same name, which returns whether the log-in worked. A
    // failed ASSERT is recorded as fatal but returns from this helper only; the calling test runs
    // on.
    void logIn(const QString& login, const QString& password = "pw") { ASSERT_TRUE(DbFixture::logIn(login, password)); }
};

TEST_F(Session_, RevenueCodesFallBackWhenTheRowIsMissingOrBroken)
{
    givenEmployee("E1", "u", "pw", {11});
    logIn("u");
    ModFunc::LoadRevenueCodes(&db());
    EXPECT_EQ(session().gRevenueIdOB, "WC");
    EXPECT_EQ(session().gRevenueIdMM, "MM");

    // The NULL in Nuclear must read as empty text: once a row exists, a missing code is not filled
    // from the fallback.
    db().exec("INSERT INTO RADIOLOGY..tbradiorevenuecodes (XRay, CTScan, Ultrasound, MRI, OBUltraSound, Nuclear, "
              "Mammography) "
              "VALUES ('RX', 'TC', 'SU', 'RM', 'OB', NULL, 'MG')");
    ModFunc::LoadRevenueCodes(&db());
    EXPECT_EQ(session().gRevenueIdXR, "RX");
    EXPECT_EQ(session().gRevenueIdOB, "OB");
    EXPECT_EQ(session().gRevenueIdNU, "");

    // The codes of the row, RX and the empty one, must be overwritten by the fallbacks, not kept.
    ModFunc::LoadRevenueCodes(nullptr); // a connection that is not open
    EXPECT_EQ(session().gRevenueIdXR, "XR");
    EXPECT_EQ(session().gRevenueIdNU, "NU");
}

TEST_F(Session_, RevenueTableHoldsTheDepartmentsRevenuesOrTheDefault)
{
    givenEmployee("E1", "u13", "pw", {13});
    givenEmployee("E2", "u99", "pw", {99});
    // Each row is RevenueID, SectionName, Gtype and DeptNum. AA is stored as inactive by the loop
    // below and shares Gtype 3 with US.
    const char* rows[][4] = {{"US", "ULTRASOUND", "3", "13"},
                             {"MR", "MRI", "4", "13"},
                             {"WC", "OB ULTRASOUND", "6", "13"},
                             {"AA", "OLD ULTRASOUND", "3", "13"},
                             {"XR", "X-RAY", "2", "11"}};
    for (const auto& r : rows)
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRevenues (RevenueID, SectionName, Gtype, DeptNum, Active) VALUES "
                  "(?, ?, ?, ?, ?)",
                  {r[0], r[1], r[2], r[3], QString(r[0]) == "AA" ? "0" : "1"});
    logIn("u13");
    ModFunc::LoadRevenueTable(true);
    const auto& s = session();
    // The table counts from 1 and is ordered by id: MR, US, WC. An empty id marks the end, and XR
    // is left out as another department's.
    EXPECT_EQ(s.gRevTableRevenueId[1], "MR");
    EXPECT_EQ(s.gRevTableRevenueId[2], "US");
    EXPECT_EQ(s.gRevTableRevenueId[3], "WC");
    EXPECT_EQ(s.gRevTableRevenueId[4], "");
    // The result is a place in that order: Gtype 6 is WC, the third. A Gtype that no row has gives
    // 1.
    EXPECT_EQ(ModFunc::GetRevenueGroupType("6", true), 3);
    EXPECT_EQ(ModFunc::GetRevenueGroupType("9", true), 1);
    // With AA counted, the order is AA, MR, US, WC. Gtype 3 then fits places 1 and 3, and the
    // later one, US, is the answer.
    EXPECT_EQ(ModFunc::GetRevenueGroupType("3", false), 3); // the inactive AA sorts first when all are counted

    session().gCurrentUser.reset();
    logIn("u99");
    ModFunc::LoadRevenueTable(true);
    // No row has department 99, so the default fills a single place, with AA although it is
    // inactive. The empty second place shows that the three rows of the first user were cleared.
    EXPECT_EQ(s.gRevTableRevenueId[1], "AA");
    EXPECT_EQ(s.gRevTableSectionName[1], "OLD ULTRASOUND - [Default Department]");
    EXPECT_EQ(s.gRevTableRevenueId[2], "");
}

TEST_F(Session_, DefaultModalityTicksOnlyTheCurrentSection)
{
    ModFunc::LoadRevenueCodes(nullptr);
    auto value = [](const char* key) { return settings::GetSetting("ZEZAZIVOVIVUVOR", "DefaultModalities", key); };
    // The section's id is MR while its setting is kept under the key MI.
    session().gSectionRevenueId = "MR";
    ModFunc::SaveCurrentSectionAsDefaultModality();
    EXPECT_EQ(value("MI"), "1");
    // The other keys must hold "0", not be missing.
    for (const char* k : {"XR", "CT", "US", "MM", "WC", "NU"})
        EXPECT_EQ(value(k), "0") << k;
    // An empty id fits no section, so the tick set above is taken off again.
    session().gSectionRevenueId = "";
    ModFunc::SaveCurrentSectionAsDefaultModality();
    EXPECT_EQ(value("MI"), "0");
}

TEST_F(Session_, UserHasRightNeedsABarAndComparesCodesAsNumbers)
{
    givenEmployee("E1", "u", "pw", {11});
    logIn("u");
    struct C {
        const char* text;
        bool has6;
    };
    // A lone "6" has no bar and grants nothing. "| 6" and "|06" both equal 6 as numbers, while
    // "|16|60" shows that whole codes are compared, not parts of the text.
    for (const C c : {C{"6", false}, C{"|6", true}, C{"6|", true}, C{"| 6", true}, C{"|06", true}, C{"|16|60", false},
                      C{"", false}}) {
        db().exec("DELETE FROM RADIOLOGY..tbradiouserrights");
        db().exec("INSERT INTO RADIOLOGY..tbradiouserrights (EmployeeID, EmployeeRights) VALUES ('E1', ?)", {c.text});
        EXPECT_EQ(ModFunc::UserHasRight("E1", "6"), c.has6) << c.text;
    }
}

TEST_F(Session_, ActionLogAppendsPhrasesAndSwallowsFailures)
{
    givenEmployee("E1", "u", "pw", {11});
    logIn("u");
    // Remarks starts as NULL, so the first phrase must be appended as if to empty text.
    db().exec("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, Remarks) VALUES (1, 'E1', NULL)");
    gFunction().Update_LogFile("E1", "Open Assessment Entry; ");
    gFunction().Update_LogFile("E1", "Click Save; ");
    EXPECT_EQ(db().scalar("SELECT Remarks FROM RADIOLOGY..tbRadiology_UserLogin").toString(),
              "Open Assessment Entry; Click Save; ");
    session().gCurrentUser->CloseConnection();
    gFunction().Update_LogFile("E1", "lost; "); // no connection: nothing shown, nothing thrown
    EXPECT_TRUE(ui_->messages().isEmpty());
}

TEST_F(Session_, DefaultRadiologistFollowsTheSectionWithOneBlankForNoMiddleName)
{
    givenEmployee("E1", "u", "pw", {11});
    logIn("u");
    // The empty middle name must not leave a second blank between JOSE and CRUZ.
    db().exec("INSERT INTO RADIOLOGY..tbNUDefaultRadiologist (Code, LastName, FirstName, MiddleName) VALUES ('D9', "
              "'CRUZ', 'JOSE', '')");
    session().gSectionCode = "NUCLEAR";
    StoredProcs::LoadDefaultRadiologist();
    EXPECT_EQ(session().gDefaultRadiologistId, "D9");
    EXPECT_EQ(session().gDefaultRadiologistName, "JOSE CRUZ");
    session().gSectionCode = "XRAY"; // empty table: the values stay
    StoredProcs::LoadDefaultRadiologist();
    EXPECT_EQ(session().gDefaultRadiologistId, "D9");
}

TEST_F(Session_, DoctorContextOfABlankCodeIsTheUsersOwn)
{
    givenEmployee("E1", "u", "pw", {11});
    logIn("u");
    db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, UserID, Radiologist) "
              "VALUES ('D1', 'REYES', 'MARIA', NULL, 'E1', 'Y')");
    // The code is passed by reference: left blank, it comes back as the user's own, E1, and is
    // used again further down.
    QString code;
    StoredProcs::LoadUserDoctorContext(code);
    EXPECT_EQ(code, "E1");
    EXPECT_EQ(session().gUserDoctorId, "D1");
    // An employee who is no doctor (a verifier, another user) has no record:
    // the previous doctor never stays behind.
    QString other = "E404";
    StoredProcs::LoadUserDoctorContext(other);
    EXPECT_EQ(session().gUserDoctorId, "");
    EXPECT_EQ(session().gUserDoctorName, "");
    StoredProcs::LoadUserDoctorContext(code);
    EXPECT_EQ(session().gUserDoctorId, "D1");
    StoredProcs::ClearUserDoctorContext();
    EXPECT_TRUE(session().gUserDoctorName.isEmpty());
}

} // namespace
