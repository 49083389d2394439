/*
 * Checks how exams are loaded from the section masters and the billing list, how the fixed-rate
 * flag is read, and how the server date is obtained. The section in the session selects the
 * source: enterSection sets it, LoadExam and ISExamFixRate follow it, and a test puts its exams
 * into the tables first. A loaded exam stays in the object until the next successful load, so
 * Found() has to be asked before the other members are believed. For the fixed-rate flag only "N"
 * means no; empty, Null and, in ISExamFixRate, unlisted exams count as fixed.
 */
#include "common/modfunc.h"
#include "common/sections.h"
#include "lookups/clsloadexam.h"
#include "lookups/storedprocs.h"
#include "platform/db/procedures.h"
#include "suite/currentuser.h"
#include "support/fixture.h"

using namespace talvir;
using namespace talvir::test;

namespace {

// A logged-in user, the department's revenue codes and section names, and
// helpers that put exams into the masters.
class ExamMaster : public DbFixture {
  protected:
    // The steps build on each other: the log-in needs the employee, and enterSection copies a
    // revenue id out of the session, so the revenue codes have to be loaded before it.
    void SetUp() override
    {
        DbFixture::SetUp();
        givenEmployee("E1", "u", "pw", {11});
        ASSERT_TRUE(logIn("u", "pw"));
        givenRevenueCodes();
        ModFunc::LoadRevenueCodes(&db());
        for (const auto& [id, name] :
             {std::pair{"XR", "X-RAY"}, std::pair{"CT", "CT-SCAN"}, std::pair{"US", "ULTRASOUND"},
              std::pair{"MR", "MRI"}, std::pair{"MM", "MAMMOGRAPHY"}, std::pair{"WC", "OB ULTRASOUND"}})
            db().exec("INSERT INTO RADIOLOGY..tbRadiologyRevenues (RevenueID, SectionName, Gtype, DeptNum, Active) "
                      "VALUES (?, ?, '1', '13', '1')",
                      {id, name});
        // The exams added to the build-file masters carry report group GR; this row gives it the
        // name that a load shows.
        db().exec("INSERT INTO BUILD_FILE..tbCoReportGroup (ReportGroupID, ReportGroupName) VALUES ('GR', "
                  "'GENERAL RADIOGRAPHY')");
        enterSection("XRAY");
    }

    // Puts the session into a section the way the tests need it: code, number, department and
    // revenue id change together. An unknown code fails and leaves the session as it was.
    static void enterSection(const char* code)
    {
        const SectionInfo* sec = sectionByCode(QString::fromLatin1(code));
        ASSERT_NE(sec, nullptr);
        auto& s = session();
        s.gSectionCode = QString::fromLatin1(sec->code);
        s.gSectionNumber = QString::fromLatin1(sec->number);
        s.gSectionDeptId = QString::fromLatin1(sec->deptId);
        // The section holds a pointer to a session member, not the id itself, so this reads
        // whichever revenue id the session has for the section, such as "US" for ULTRA.
        s.gSectionRevenueId = s.*sec->revenueId;
    }

    // An exam of a build-file master; RateC is left Null.
    void givenMasterExam(const QString& table, const QString& idColumn, const QString& id, const QVariant& fixRate,
                         const QVariant& classification = "B")
    {
        // Table and column names cannot be bound as parameters, so they are put into the text,
        // while the values go through the placeholders. SectionID is XR whichever master is
        // filled.
        db().exec(QStringLiteral("INSERT INTO BUILD_FILE..%1 (%2, Exam, SectionID, RateA, RateB, RateC, RateD, RateE,"
                                 " FixRate, Status, ReportGroup, Classification)"
                                 " VALUES (?, ?, 'XR', 100, 110.5, NULL, 140, 150, ?, 'A', 'GR', ?)")
                      .arg(table, idColumn),
                  {id, QStringLiteral("EXAM ") + id, fixRate, classification});
    }
    void givenXrayExam(const QString& id, const QVariant& fixRate, const QVariant& classification = "B")
    {
        givenMasterExam("tbCoXrayExam", "XrayExamID", id, fixRate, classification);
    }
    void givenListedExam(const QString& id, const QString& revenueId, const QVariant& fixRate)
    {
        // The exam name is built from revenue id and item id, for example "MM B001", so a test can
        // see which section's row was read when several share one item id.
        db().exec("INSERT INTO BILLING..tbBillExamListing (ItemID, RevenueID, Exam, RateA, RateB, RateC, RateD, RateE,"
                  " FixRate, Status, ReportGroup, Classification)"
                  " VALUES (?, ?, ?, 200, 210, 220, 230, 240, ?, 'A', '', 'A')",
                  {id, revenueId, revenueId + QStringLiteral(" ") + id, fixRate});
    }
};

TEST_F(ExamMaster, LoadFillsEveryMemberFromTheSectionsMaster)
{
    // An empty QVariant stores Null as the classification, in place of the helper's usual "B".
    givenXrayExam("XR001", "Y", QVariant());
    clsLoadExam exam;
    exam.setRevenueID("XR");
    exam.LoadExam("XR001");
    ASSERT_TRUE(exam.Found());
    EXPECT_EQ(exam.ExamID(), "XR001");
    EXPECT_EQ(exam.Exam(), "EXAM XR001");
    EXPECT_EQ(exam.SectionID(), "XR");
    EXPECT_EQ(exam.Section(), "X-RAY");
    EXPECT_DOUBLE_EQ(exam.RateA(), 100);
    EXPECT_DOUBLE_EQ(exam.RateB(), 110.5);
    EXPECT_DOUBLE_EQ(exam.RateC(), 0); // Null
    EXPECT_DOUBLE_EQ(exam.RateD(), 140);
    EXPECT_DOUBLE_EQ(exam.RateE(), 150);
    EXPECT_EQ(exam.Status(), "A");
    EXPECT_EQ(exam.ReportGroup(), "GR");
    EXPECT_EQ(exam.ReportGroupName(), "GENERAL RADIOGRAPHY");
    EXPECT_EQ(exam.Classification(), "A"); // Null
    EXPECT_TRUE(exam.FixRate());

    // Only "N" marks an exam that takes mark-ups.
    const struct {
        const char* id;
        QVariant flag;
        bool fixRate;
    } cases[] = {{"XR00N", "N", false}, {"XR00Y", "Y", true}, {"XR00E", "", true}, {"XR000", QVariant(), true}};
    // The same object is loaded again and again, so each load has to replace the flag of the one
    // before: "N" gives false, and the "Y" that follows must turn it back to true.
    for (const auto& c : cases) {
        givenXrayExam(c.id, c.flag, "C");
        exam.LoadExam(c.id);
        ASSERT_TRUE(exam.Found()) << c.id;
        EXPECT_EQ(exam.FixRate(), c.fixRate) << c.id;
        EXPECT_EQ(exam.Classification(), "C") << c.id;
    }
}

TEST_F(ExamMaster, UnknownExamLeavesFoundFalseAndTheLastExamReadable)
{
    givenXrayExam("XR001", "N");
    givenMasterExam("tbCoCTExam", "CTExamID", "CT001", "N");
    clsLoadExam exam;
    exam.LoadExam("XR001");
    ASSERT_TRUE(exam.Found());

    // Three misses follow, each for its own reason: an unknown code, a code from another master,
    // and a revenue id without a section. None of them may clear what XR001 left behind.
    exam.LoadExam("XR999");
    EXPECT_FALSE(exam.Found());
    exam.LoadExam("CT001"); // a CT exam is not in the X-ray master
    EXPECT_FALSE(exam.Found());
    // Set directly, because enterSection accepts only sections that exist.
    session().gSectionRevenueId = "ZZ"; // no section has this id
    exam.LoadExam("XR001");
    EXPECT_FALSE(exam.Found());

    EXPECT_EQ(exam.ExamID(), "XR001");
    EXPECT_EQ(exam.Exam(), "EXAM XR001");
    EXPECT_DOUBLE_EQ(exam.RateA(), 100);
    EXPECT_EQ(exam.Classification(), "B");
    EXPECT_FALSE(exam.FixRate());
}

// An ultrasound user can have an OB request pending. LoadExam then looks under WC in place of US,
// but the session must read US again afterwards, whether the look-up succeeds or throws.
TEST_F(ExamMaster, PendingObRequestIsLookedUpInObAndTheSectionStaysAsItWas)
{
    givenListedExam("WC001", "WC", "N");
    enterSection("ULTRA");
    clsLoadExam exam;

    session().gNurseRequestRevenueId = "XR"; // another section's request: looked up in ultrasound
    exam.LoadExam("WC001");
    EXPECT_FALSE(exam.Found());

    session().gNurseRequestRevenueId = "WC";
    exam.LoadExam("WC001");
    ASSERT_TRUE(exam.Found());
    EXPECT_EQ(exam.Exam(), "WC WC001");
    EXPECT_EQ(exam.Section(), "OB ULTRASOUND");
    EXPECT_FALSE(exam.FixRate());
    // The look-up moved to OB ultrasound for itself only.
    const auto& s = session();
    EXPECT_EQ(s.gSectionRevenueId, "US");
    EXPECT_EQ(s.gSectionCode, "ULTRA");
    EXPECT_EQ(s.gSectionNumber, "3");
    EXPECT_EQ(s.gSectionDeptId, "13");

    // A failing look-up leaves the section as it was too.
    const db::Procedure real = *db::Procedures::find("RADIOLOGY..spRadio_LoadExamEntry");
    db::Procedures::add("RADIOLOGY..spRadio_LoadExamEntry", db::Need::reads(),
                        [](db::Database&, const db::ProcArgs&) -> db::Result { throw db::DbError("lost"); });
    EXPECT_THROW(exam.LoadExam("WC001"), db::DbError);
    // EXPECT_THROW catches the error, so this line is reached and the real procedure is registered
    // again for whatever runs next.
    db::Procedures::add("RADIOLOGY..spRadio_LoadExamEntry", db::Need::reads(), real);
    EXPECT_EQ(s.gSectionRevenueId, "US");
}

// The item id alone does not identify an exam in the billing list. Three rows share B001 with the
// flags "N", "Y" and Null, so each answer shows which section's row was used.
TEST_F(ExamMaster, BillingListExamsAreTakenUnderTheCurrentSectionsRevenueId)
{
    // One item id in three sections of the billing list.
    givenListedExam("B001", "MM", "N");
    givenListedExam("B001", "MR", "Y");
    givenListedExam("B001", "WC", QVariant());
    clsLoadExam exam;
    auto& s = session();

    enterSection("MAMMO");
    exam.LoadExam("B001");
    EXPECT_EQ(exam.Exam(), "MM B001");
    EXPECT_EQ(exam.SectionID(), "MM");
    EXPECT_EQ(exam.Section(), "MAMMOGRAPHY");
    EXPECT_DOUBLE_EQ(exam.RateE(), 240);
    EXPECT_FALSE(exam.FixRate());
    // The MRI id is passed, but the session stands in mammography, whose flag is "N", so the
    // answer is false; MRI's own "Y" would have given true.
    EXPECT_FALSE(exam.ISExamFixRate(s.gRevenueIdMR, "B001")); // the mammography row, not MRI's
    EXPECT_TRUE(exam.ISExamFixRate(s.gRevenueIdMM, "B999"));  // not listed

    enterSection("MRI");
    exam.LoadExam("B001");
    EXPECT_EQ(exam.Exam(), "MR B001");
    EXPECT_TRUE(exam.FixRate());
    // The reverse case: the mammography id is passed while the session is in MRI, and MRI's "Y"
    // decides.
    EXPECT_TRUE(exam.ISExamFixRate(s.gRevenueIdMM, "B001"));

    enterSection("OBULTRA");
    EXPECT_TRUE(exam.ISExamFixRate(s.gRevenueIdOB, "B001")); // Null flag
}

// Here the session stays in X-ray throughout and the revenue id passed in selects the master,
// unlike the billing-list sections, where the current section decides.
TEST_F(ExamMaster, BuildFileSectionsAnswerFromTheirOwnMaster)
{
    const struct {
        const char* table;
        const char* idColumn;
        const char* prefix;
        QString Session::*revenueId;
    } masters[] = {{"tbCoCTExam", "CTExamID", "CT", &Session::gRevenueIdCT},
                   {"tbCoXrayExam", "XrayExamID", "XR", &Session::gRevenueIdXR},
                   {"tbCoUltraExam", "UltraExamID", "US", &Session::gRevenueIdUS},
                   {"tbCoNucExam", "NucExamID", "NU", &Session::gRevenueIdNU}};
    clsLoadExam exam;
    const auto& s = session();
    for (const auto& m : masters) {
        const QString p = QString::fromLatin1(m.prefix);
        // Each master gets one exam per flag value, with the prefix in the code, so that no code
        // appears in two masters.
        givenMasterExam(m.table, m.idColumn, p + "-N", "N");
        givenMasterExam(m.table, m.idColumn, p + "-E", "");
        givenMasterExam(m.table, m.idColumn, p + "-0", QVariant());
        EXPECT_FALSE(exam.ISExamFixRate(s.*m.revenueId, p + "-N")) << m.prefix;
        EXPECT_TRUE(exam.ISExamFixRate(s.*m.revenueId, p + "-E")) << m.prefix;
        EXPECT_TRUE(exam.ISExamFixRate(s.*m.revenueId, p + "-0")) << m.prefix;
        EXPECT_TRUE(exam.ISExamFixRate(s.*m.revenueId, p + "-X")) << m.prefix; // not in the master
    }
    // Each section reads only its own master.
    EXPECT_TRUE(exam.ISExamFixRate(s.gRevenueIdXR, "CT-N"));
    // CT-N and US-N are "N" in their own masters, where the answer was false. True here shows that
    // the code was not found in the master asked.
    EXPECT_TRUE(exam.ISExamFixRate(s.gRevenueIdNU, "US-N"));
}

// IsFixRateExam loads into the single object that gLoadExam() returns, so each call changes what
// other users of that object see.
TEST_F(ExamMaster, IsFixRateExamLoadsThroughTheSharedRecord)
{
    givenXrayExam("XR00N", "N");
    givenXrayExam("XR00Y", "Y");
    clsLoadExam* shared = &gLoadExam();
    EXPECT_FALSE(ModFunc::IsFixRateExam("XR00N"));
    EXPECT_EQ(&gLoadExam(), shared);
    EXPECT_EQ(gLoadExam().ExamID(), "XR00N");
    EXPECT_TRUE(ModFunc::IsFixRateExam("XR00Y"));
    // An unknown code answers the flag of the exam loaded last.
    EXPECT_TRUE(ModFunc::IsFixRateExam("XR999"));
    // The true answer for XR999 is only the flag left by XR00Y. Found() is what shows that the
    // exam itself was not loaded.
    EXPECT_FALSE(gLoadExam().Found());
}

TEST_F(ExamMaster, ResultCodeComesFromTheResultFormatList)
{
    // The second row has a Null form type, which must come back as empty text and replace the code
    // loaded before it.
    db().exec("INSERT INTO RADIOLOGY..tbBillExamListing (ItemID, RevenueID, FormType) VALUES "
              "('B001', 'MM', 'F2'), ('B001', 'MR', NULL)");
    clsLoadExam exam;
    EXPECT_EQ(exam.ResultCode(), "");
    exam.LoadExam_OtherDEtails("B001", "MM");
    EXPECT_EQ(exam.ResultCode(), "F2");
    exam.LoadExam_OtherDEtails("B999", "MM"); // no row: kept
    // With the arguments in the wrong order no row matches, so the result code F2 is kept, as with
    // an unknown exam.
    exam.LoadExam_OtherDEtails("MM", "B001"); // exam id first, revenue id second
    EXPECT_EQ(exam.ResultCode(), "F2");
    exam.LoadExam_OtherDEtails("B001", "MR");
    EXPECT_EQ(exam.ResultCode(), "");
}

TEST_F(ExamMaster, ServerDateIsTheDatabasesClock)
{
    // The old fixed clock has to go first: assigning straight away would build the new one before
    // destroying the old, whose clean-up would then run last.
    clock_.reset();
    const QDateTime at(QDate(2026, 3, 1), QTime(8, 5, 9));
    clock_ = std::make_unique<FixedClock>(at);
    EXPECT_EQ(StoredProcs::GetServerDateText(), "03/01/2026");
    EXPECT_EQ(StoredProcs::GetServerDate(), at);

    // Unfixed, the server itself answers.
    clock_.reset();
    const QDateTime server = StoredProcs::GetServerDate();
    ASSERT_TRUE(server.isValid());
    // The server's clock may differ a little from this machine's, so any difference under five
    // minutes, either way, is accepted.
    EXPECT_LT(std::abs(server.secsTo(QDateTime::currentDateTime())), 300);
    EXPECT_EQ(StoredProcs::GetServerDateText(), server.toString("MM/dd/yyyy"));
}

} // namespace
