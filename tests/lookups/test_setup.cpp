/*
 * Checks how a section's settings get into the session and out again, along with the registry
 * connection and the slip counters. Nearly everything here works on the one shared session: the
 * fixture's enter sets a section's ids and then loads its setup and cash basis by revenue id. The
 * revenue ids must therefore be loaded before a section is entered. One test replaces the stored
 * setup procedure in order to feed it values of odd types, and TearDown puts the real one back.
 */
#include "common/modfunc.h"
#include "common/sections.h"
#include "lookups/sectionsetup.h"
#include "lookups/storedprocs.h"
#include "platform/base/failure.h"
#include "platform/db/procedures.h"
#include "platform/settings/settings.h"
#include "platform/ui/forms.h"
#include "suite/currentuser.h"
#include "support/fixture.h"

using namespace talvir;
using namespace talvir::test;

namespace {

TEST(SetupFlags, BitsNumbersAndTextReadAsTheirTruthOthersHaveNone)
{
    // The optional keeps "reads as false" apart from "has no truth at all".
    struct Case {
        QVariant stored;
        std::optional<bool> truth;
    };
    // Numbers other than zero are true, negative and fractional ones included. Text is trimmed and
    // its case ignored, and it may hold a number, so " 0.0 " is false. Other words, empty text and
    // both kinds of null, the invalid QVariant and the typed null string, have no truth.
    const Case cases[] = {
        {QVariant(true), true},
        {QVariant(false), false},
        {QVariant(1), true},
        {QVariant(0), false},
        {QVariant(-1), true},
        {QVariant(2.5), true},
        {QVariant("1"), true},
        {QVariant("0"), false},
        {QVariant(" 0.0 "), false},
        {QVariant("True"), true},
        {QVariant(" FALSE "), false},
        {QVariant("true"), true},
        {QVariant("yes"), std::nullopt},
        {QVariant(""), std::nullopt},
        {QVariant(), std::nullopt},
        {QVariant(QMetaType(QMetaType::QString)), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setupFlag(c.stored), c.truth) << c.stored.toString().toStdString();
}

// A logged-in user, the revenue ids of the sections and their setup rows.
class Setup : public DbFixture {
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        givenEmployee("E1", "u", "pw", {11});
        ASSERT_TRUE(logIn("u", "pw"));
        ModFunc::LoadRevenueCodes(nullptr); // XR, CT, US, MR, WC, NU, MM
        // The two rows differ in their flags and cash basis, so settings loaded from the wrong
        // section show at once: Dictation and "X" belong to XR, Film and "C" to CT.
        db().exec("INSERT INTO RADIOLOGY..tbRadioSetup (RevenueID, Dictation, AutoLock, AutoLockTime, CashBasis)"
                  " VALUES ('XR', 1, 1, '15', 'X')");
        db().exec("INSERT INTO RADIOLOGY..tbRadioSetup (RevenueID, Film, isAllowERRate, ResultFont, CashBasis)"
                  " VALUES ('CT', 1, 1, 'Arial', 'C')");
        // Starts each test in the X-ray section. This has to follow LoadRevenueCodes, because
        // enter takes the revenue id from the session.
        enter(0);
        ui_->clear();
    }
    // The procedure table is not part of the fixture, so a replacement would carry over into later
    // tests. An empty realSetup_ means that nothing was replaced.
    void TearDown() override
    {
        if (realSetup_)
            db::Procedures::add("Radiology..Sp_RadioSetup", setupNeed_, *realSetup_);
        DbFixture::TearDown();
    }

    // The section as its button sets it, with its setup loaded.
    static void enter(int button)
    {
        const SectionInfo& sec = sections().at(size_t(button));
        auto& s = session();
        s.gSectionTitle = QString::fromLatin1(sec.title);
        s.gSectionDeptId = QString::fromLatin1(sec.deptId);
        s.gSectionCode = QString::fromLatin1(sec.code);
        // sec.revenueId is a pointer to a member of the session, so this copies the id that
        // LoadRevenueCodes stored there.
        s.gSectionRevenueId = s.*sec.revenueId;
        s.gSectionNumber = QString::fromLatin1(sec.number);
        StoredProcs::LoadSectionSetup(s.gSectionRevenueId);
        StoredProcs::GetCashBasisSetting(s.gSectionRevenueId);
    }

    // The setup procedure answers with one row of these values.
    void answerSetupWith(const QVariantMap& values)
    {
        // The real procedure is saved on the first call only. A second call would otherwise save
        // the first replacement, and TearDown would restore that.
        if (!realSetup_) {
            realSetup_ = *db::Procedures::find("Radiology..Sp_RadioSetup");
            setupNeed_ = db::Procedures::need("Radiology..Sp_RadioSetup");
        }
        // The values are captured by copy, because the procedure runs after this call has
        // returned.
        db::Procedures::add("Radiology..Sp_RadioSetup", setupNeed_, [values](db::Database&, const db::ProcArgs&) {
            QStringList columns;
            QVariantList row;
            const char* fields[] = {"Dictation",
                                    "ResultUpdateOnlyByRadiologist",
                                    "VerifyByFingerPrint",
                                    "ResultDLL",
                                    "ResultFormatted",
                                    "ImagingReason",
                                    "AddNurseRequests",
                                    "CompanyRates",
                                    "OPDRequestForm",
                                    "CashRequestForm",
                                    "AdmRequestForm",
                                    "AutoPrintForms",
                                    "MultipleFormat",
                                    "SelectFormat",
                                    "Film",
                                    "FilmStockCard",
                                    "AutoLock",
                                    "AutoLockTime",
                                    "ResultFont",
                                    "ResultFontSize",
                                    "isAllowICURate",
                                    "isAllowERRate"};
            for (const char* f : fields) {
                columns << f;
                // A field not named in values answers 0. One named with a null QVariant stays
                // null, which is how a test asks for a null column.
                row << values.value(f, QVariant(0));
            }
            return db::Result::make(columns, {row});
        });
    }

    std::optional<db::Procedure> realSetup_;
    db::Need setupNeed_;
};

TEST_F(Setup, FlagsLoadFromBitsNumbersAndTextAndAnUnreadableOneLeavesNoSettings)
{
    // Mixes a bit, a number, words and padded text in one row, to show that loading accepts the
    // same forms as setupFlag.
    answerSetupWith({{"Dictation", QVariant(true)},
                     {"Film", QVariant("True")},
                     {"AutoLock", QVariant(" 1 ")},
                     {"CompanyRates", QVariant("false")},
                     {"isAllowICURate", QVariant(2)},
                     {"AutoLockTime", QVariant()}});
    auto& s = session();
    StoredProcs::LoadSectionSetup("XR");
    EXPECT_TRUE(s.gDictation);
    EXPECT_TRUE(s.gFilm);
    EXPECT_TRUE(s.gAutoLock);
    EXPECT_FALSE(s.gCompanyRates);
    EXPECT_TRUE(s.gAllowICURate);
    // The null time loads as empty text, not as "0".
    EXPECT_EQ(s.gAutoLockTime, "");

    // A flag that is neither true nor false: named in the error, and none
    // of the values loaded before stays.
    answerSetupWith({{"Dictation", QVariant(1)}, {"Film", QVariant("maybe")}});
    // Caught by hand and not with EXPECT_THROW, because the technical text has to be looked at as
    // well.
    try {
        StoredProcs::LoadSectionSetup("XR");
        ADD_FAILURE() << "no error";
    } catch (const Failure& e) {
        EXPECT_TRUE(e.technical().contains("Film")) << e.technical().toStdString();
    }
    // Equal to a default-constructed set, so even this row's readable Dictation flag is not kept.
    EXPECT_EQ(SectionSetupValues::of(s), SectionSetupValues());
}

TEST_F(Setup, AScopeGivesBackTheSectionItsSettingsAndTheWindow)
{
    // The main window's caption and idle timer follow the section.
    QWidget mainWindow;
    mainWindow.setObjectName("frmMain");
    ui::registerForm(&mainWindow);
    auto& s = session();
    s.gHospitalName = "ST. LUKE";
    enter(0);
    // Each switch keeps the section it leaves. Going to US saves XR, and coming back saves US, so
    // the saved section expected below is US.
    StoredProcs::SwitchSection("US"); // keeps X-ray aside
    StoredProcs::SwitchSection("XR");
    const QString caption = mainWindow.windowTitle();
    ASSERT_EQ(caption, "X-RAY SECTION: ST. LUKE ver.1.0.0");
    // A copy, because the switch inside the scope overwrites the session's saved section.
    const Session::SavedSection aside = s.gSavedSection;
    ASSERT_EQ(aside.revenueId, "US");
    ASSERT_TRUE(s.gDictation);
    ASSERT_EQ(s.gCashBasis, "X");

    {
        // The constructor notes the current state and the closing brace gives it back. The object
        // needs its name: an unnamed temporary would restore at the end of this line.
        const SectionScope scope;
        StoredProcs::SwitchSection("CT");
        StoredProcs::LoadSectionSetup(s.gSectionRevenueId);
        StoredProcs::GetCashBasisSetting(s.gSectionRevenueId);
        // Makes sure the section and its settings really changed; without that, the checks after
        // the block would prove nothing.
        ASSERT_EQ(s.gSectionCode, "CTSCAN");
        ASSERT_FALSE(s.gDictation);
        ASSERT_TRUE(s.gFilm);
        ASSERT_EQ(s.gCashBasis, "C");
        ASSERT_EQ(s.gSectionTitle, "C.T. SCAN SECTION");
    }
    EXPECT_EQ(s.gSectionCode, "XRAY");
    EXPECT_EQ(s.gSectionRevenueId, "XR");
    EXPECT_EQ(s.gSectionNumber, "2");
    EXPECT_EQ(s.gSectionDeptId, "11");
    EXPECT_EQ(s.gSectionTitle, "X-RAY SECTION");
    // The section kept aside comes back too: it is US again, not the XR that the switch to CT had
    // put there.
    EXPECT_EQ(s.gSavedSection.revenueId, aside.revenueId);
    EXPECT_TRUE(s.gDictation);
    EXPECT_FALSE(s.gFilm);
    EXPECT_EQ(s.gAutoLockTime, "15");
    EXPECT_EQ(s.gCashBasis, "X");
    EXPECT_EQ(mainWindow.windowTitle(), caption);

    // An error inside the work gives the section back all the same.
    try {
        // The throw destroys the scope before the handler is entered, so the section is already
        // back when it is checked.
        const SectionScope scope;
        StoredProcs::SwitchSection("NU");
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(s.gSectionRevenueId, "XR");
    EXPECT_TRUE(ui_->messages().isEmpty());
}

TEST_F(Setup, TheRegistryConnectionOpensFromItsSettingsAndReopensClosingTheOld)
{
    auto& s = session();
    // Without a server of its own: a second connection to the department.
    ASSERT_TRUE(StoredProcs::OpenRegistryConnection());
    // Holding a reference keeps the old object alive after the session has let go of it, so its
    // state can still be asked for.
    const std::shared_ptr<db::Database> first = s.gRegistryConnection;
    ASSERT_TRUE(first && first->isOpen());
    EXPECT_EQ(first->scalar("SELECT RevenueID FROM RADIOLOGY..tbRadioSetup WHERE RevenueID = 'CT'").toString(), "CT");
    ModFunc::LoadRevenueCodes(first.get()); // what start-up hands it to
    EXPECT_EQ(s.gRevenueIdNU, "NU");

    // Every further call closes the connection it had and opens it again.
    ASSERT_TRUE(StoredProcs::OpenRegistryConnection());
    EXPECT_FALSE(first->isOpen());
    ASSERT_TRUE(s.gRegistryConnection && s.gRegistryConnection->isOpen());
    // Since first is still held, a new connection cannot reuse its address, and different pointers
    // do mean different objects.
    EXPECT_NE(s.gRegistryConnection, first);

    // A server that refuses: false, nothing shown, no connection left open.
    const std::shared_ptr<db::Database> second = s.gRegistryConnection;
    settings::SaveSetting("TALVIR Current User", "Connection", "Server", "127.0.0.1,1");
    settings::SaveSetting("TALVIR Current User", "Connection", "Database", "nowhere");
    EXPECT_FALSE(StoredProcs::OpenRegistryConnection());
    EXPECT_FALSE(second->isOpen());
    // The pointer itself is null after a refusal, not merely a closed connection.
    EXPECT_FALSE(s.gRegistryConnection);
    EXPECT_TRUE(ui_->messages().isEmpty());

    // Mended settings open it again.
    settings::SaveSetting("TALVIR Current User", "Connection", "Server", "");
    // Only the server was emptied. The database setting still reads "nowhere", so without a server
    // that name must not matter.
    EXPECT_TRUE(StoredProcs::OpenRegistryConnection());
    EXPECT_TRUE(s.gRegistryConnection && s.gRegistryConnection->isOpen());
}

TEST_F(Setup, ASlipCounterIsOneRowAndADrawAdvancesOnlyIt)
{
    auto& s = session();
    s.gSectionCode = "XRAY";
    // The counter starts at 1 and each call uses the value it finds and then adds one, giving C1X,
    // then C2X.
    EXPECT_EQ(StoredProcs::GetNextChargeSlip(), "C1X");
    EXPECT_EQ(StoredProcs::GetNextChargeSlip(), "C2X");
    for (const auto& sec : sections()) {
        const QString table = QString::fromLatin1(sec.slipCounterTable);
        // The insert that follows uses key 2, so it does not collide with the existing key; the
        // table itself must refuse a second row.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 1) << sec.code;
        // A second row cannot be added beside it.
        EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO %1 (CounterKey, %2) VALUES (2, 900)")
                                   .arg(table, QString::fromLatin1(sec.slipCounterColumn))),
                     db::DbError)
            << sec.code;
    }
    // Two draws moved the counter from 1 to 3, the next number to hand out, and the refused insert
    // of 900 left it alone.
    EXPECT_EQ(db().scalar("SELECT CSlip FROM RADIOLOGY..tbXROPD").toInt(), 3);
}

} // namespace
