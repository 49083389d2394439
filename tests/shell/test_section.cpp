/*
 * Covers the section held in the session: switching it and going back, loading its setup row, and
 * drawing charge-slip numbers. The switch tests need only the session. The setup tests add a
 * logged-in user and a main window, because a load also sets the window's title, timers and film
 * buttons, and the slip tests build on the same fixture. Setup loads and draws without an id
 * depend on gSectionCode, so tests set it first. The last test draws from several threads, each
 * with its own connection.
 */
#include "common/modfunc.h"
#include "common/sections.h"
#include "lookups/storedprocs.h"
#include "shell/frmmain.h"
#include "suite/currentuser.h"
#include "support/fixture.h"
#include <QPushButton>
#include <QTimer>
#include <set>
#include <thread>

using namespace talvir;
using namespace talvir::test;

namespace {

class SectionContext : public DbFixture {
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // With no connection the fallback codes are loaded, so the ids used below don't depend on
        // a database row.
        ModFunc::LoadRevenueCodes(nullptr); // XR, CT, US, MR, WC, NU, MM
        auto& s = session();
        s.gSectionDeptId = "11";
        s.gSectionCode = "XRAY";
        s.gSectionRevenueId = "XR";
        s.gSectionNumber = "2";
    }
    // Returns department, code, revenue id and number together, so a switch that changed only some
    // of them would fail.
    QStringList context() const
    {
        const auto& s = session();
        return {s.gSectionDeptId, s.gSectionCode, s.gSectionRevenueId, s.gSectionNumber};
    }
};

// One context is kept aside, not a stack: each switch to another id overwrites it with the context
// being left. Going XR, CT, WC therefore leaves CT aside, and an empty id brings CT back without
// using the copy up.
TEST_F(SectionContext, SwitchKeepsOneCopyAsideAndAnEmptyIdRestoresIt)
{
    StoredProcs::SwitchSection(""); // nothing kept aside yet
    EXPECT_EQ(context(), (QStringList{"11", "XRAY", "XR", "2"}));

    StoredProcs::SwitchSection("XR"); // already current: nothing kept aside
    StoredProcs::SwitchSection("CT");
    EXPECT_EQ(context(), (QStringList{"23", "CTSCAN", "CT", "1"}));
    StoredProcs::SwitchSection("WC");
    EXPECT_EQ(context(), (QStringList{"13", "OBULTRA", "WC", "6"}));
    StoredProcs::SwitchSection(""); // back to CT, not to X-ray
    EXPECT_EQ(context(), (QStringList{"23", "CTSCAN", "CT", "1"}));
    StoredProcs::SwitchSection("NU");
    StoredProcs::SwitchSection("");
    StoredProcs::SwitchSection(""); // restores every time
    EXPECT_EQ(context(), (QStringList{"23", "CTSCAN", "CT", "1"}));
}

TEST_F(SectionContext, UnknownOrMiscasedIdChangesNothingButIsKeptAside)
{
    StoredProcs::SwitchSection("xr"); // ids compare exactly
    EXPECT_EQ(context(), (QStringList{"11", "XRAY", "XR", "2"}));
    StoredProcs::SwitchSection("MM");
    EXPECT_EQ(context(), (QStringList{"13", "MAMMO", "MM", "5"}));
    // Without this copy the empty id would bring back X-ray, which the switch to MM had put aside.
    StoredProcs::SwitchSection("ZZ"); // keeps mammography aside
    StoredProcs::SwitchSection("");
    EXPECT_EQ(context(), (QStringList{"13", "MAMMO", "MM", "5"}));
}

class SectionSetup : public DbFixture {
  protected:
    // The employee must exist before the log-in, and the window is made last, when the session has
    // its user and hospital name.
    void SetUp() override
    {
        DbFixture::SetUp();
        givenHospital("ST. LUKE", "Manila", "SL");
        givenEmployee("E1", "u", "pw", {11});
        ASSERT_TRUE(logIn("u", "pw"));
        session().gHospitalName = "ST. LUKE";
        main = std::make_unique<frmMain>();
    }
    // Dictation, Film and isAllowICURate are 1, ResultFontSize is NULL and CashBasis is 'C' in
    // each row written here; the checks below rely on these values.
    void givenSetup(const QString& revenueId, bool autoLock, const QVariant& lockTime, const QVariant& font)
    {
        db().exec("INSERT INTO RADIOLOGY..tbRadioSetup (RevenueID, Dictation, Film, AutoLock, AutoLockTime, ResultFont,"
                  " ResultFontSize, isAllowICURate, CashBasis) VALUES (?, 1, 1, ?, ?, ?, NULL, 1, 'C')",
                  {revenueId, autoLock ? 1 : 0, lockTime, font});
    }
    QTimer* timer(const char* name) { return main->findChild<QTimer*>(name); }
    std::unique_ptr<frmMain> main;
};

TEST_F(SectionSetup, LoadsTheRowSetsTheCaptionTitleTimersAndFilmButtons)
{
    givenSetup("XR", true, "15", QVariant());
    auto& s = session();
    s.gSectionCode = "XRAY";
    // A title unlike the section's own, to show which of the two the window takes.
    s.gSectionTitle = "OLD TITLE";
    StoredProcs::LoadSectionSetup("XR");
    EXPECT_TRUE(s.gDictation);
    EXPECT_TRUE(s.gFilm);
    EXPECT_TRUE(s.gAllowICURate);
    EXPECT_EQ(s.gAutoLockTime, "15");
    EXPECT_EQ(s.gResultFont, ""); // Null reads as empty text
    EXPECT_EQ(s.gResultFontSize, "");
    EXPECT_EQ(main->windowTitle(), "OLD TITLE: ST. LUKE ver.1.0.0"); // the title held when the load starts
    EXPECT_EQ(s.gSectionTitle, "X-RAY SECTION");
    EXPECT_TRUE(timer("tmrIdle")->isActive());
    EXPECT_TRUE(timer("tmrAppointment")->isActive());
    EXPECT_TRUE(child<QPushButton>(main.get(), "btnAdjust")->isEnabled());
    EXPECT_TRUE(s.gSectionKnown);

    givenSetup("CT", false, QVariant(), "Arial");
    s.gSectionCode = "CTSCAN";
    // With this on, the window's title begins with the program's name, while gSectionTitle still
    // follows the section.
    s.gUnifiedSections = true;
    StoredProcs::LoadSectionSetup("CT");
    EXPECT_EQ(main->windowTitle(), "Quindo Radiology: ST. LUKE ver.1.0.0");
    EXPECT_FALSE(timer("tmrIdle")->isActive()); // switched off at once
    // The CT row has Film set to 1 as well, so the button is not off because of that column.
    EXPECT_FALSE(child<QPushButton>(main.get(), "btnWaste")->isEnabled());
    EXPECT_EQ(s.gSectionTitle, "C.T. SCAN SECTION");
}

TEST_F(SectionSetup, AMissingRowResetsTheValuesSaysSoAndStillSetsTheWindow)
{
    givenSetup("US", true, "30", "Arial");
    auto& s = session();
    s.gSectionCode = "ULTRA";
    // Fills the session with values that are not defaults, and the ASSERTs below confirm them;
    // otherwise the reset after the missing row would prove nothing.
    StoredProcs::LoadSectionSetup("US");
    ASSERT_EQ(s.gAutoLockTime, "30");
    ASSERT_TRUE(s.gDictation);
    ASSERT_TRUE(ui_->messages().isEmpty());

    s.gSectionCode = ""; // no section chosen yet
    s.gSectionTitle = "";
    s.gSectionKnown = false;
    StoredProcs::LoadSectionSetup("NU"); // no row: nothing of ultrasound's settings stays
    EXPECT_EQ(ui_->messages(), QStringList{"Settings for Revenue Code has not yet been set."});
    EXPECT_EQ(ui_->lastMessage()->icon, ui::Icon::Information);
    EXPECT_EQ(s.gAutoLockTime, "");
    EXPECT_FALSE(s.gDictation);
    EXPECT_FALSE(s.gAutoLock);
    EXPECT_FALSE(timer("tmrIdle")->isActive());
    // The title held is empty, so the text starts at the colon.
    EXPECT_EQ(main->windowTitle(), ": ST. LUKE ver.1.0.0");
    EXPECT_EQ(s.gSectionTitle, "");
    EXPECT_FALSE(s.gSectionKnown);

    // Reads the cash basis of the id it is given, though no section is chosen at this point.
    StoredProcs::GetCashBasisSetting("US");
    EXPECT_EQ(s.gCashBasis, "C");
    StoredProcs::GetCashBasisSetting("NU"); // no row: no cash-basis setting
    EXPECT_EQ(s.gCashBasis, "");
}

} // namespace

namespace {

class ChargeSlips : public SectionSetup {
  protected:
    // Table and column names can't be bound as query parameters, so they are put into the text.
    // The numbered marks decide the places: the column, given second, comes first in the
    // statement.
    qint64 counter(const char* table, const char* column)
    {
        return db().scalar(QString("SELECT %2 FROM %1").arg(table, column)).toLongLong();
    }
};

TEST_F(ChargeSlips, EachSectionNumbersFromItsOwnCounterWithItsLetter)
{
    // The counter holds the next number to issue: 815 is drawn and 816 is left.
    db().exec("UPDATE RADIOLOGY..tbXROPD SET CSlip = 815");
    auto& s = session();
    s.gSectionCode = "XRAY";
    EXPECT_EQ(StoredProcs::GetNextChargeSlip(), "C815X");
    // The bare number and the full slip with its letters are kept apart, the full one in a field
    // of its section.
    EXPECT_EQ(s.gChargeSlipNum, "815");
    EXPECT_EQ(s.gSlipNumXR, "C815X");
    EXPECT_EQ(counter("RADIOLOGY..tbXROPD", "CSlip"), 816);

    EXPECT_EQ(StoredProcs::GetNextChargeSlip("NU"), "C1J"); // the nuclear counter lives in its own database
    // Drawing with an id also makes that section current, which later draws depend on.
    EXPECT_EQ(s.gSectionCode, "NUCLEAR");
    EXPECT_EQ(StoredProcs::GetNextChargeSlip("MI"), "C1I");
    EXPECT_EQ(StoredProcs::GetNextChargeSlip("WC"), "C1W");
    // Leaves mammography current with its counter at 2, which is why the unknown code below yields
    // C2E.
    EXPECT_EQ(StoredProcs::GetNextChargeSlip("MM"), "C1E");
    EXPECT_TRUE(ui_->messages().isEmpty());

    // "MR" is no revenue code here: the message, then a number of the current section.
    EXPECT_EQ(StoredProcs::GetNextChargeSlip("MR"), "C2E");
    EXPECT_EQ(ui_->messages(), QStringList{"Revenue Code not available!"});

    StoredProcs::ClearIssuedSlipNumbers();
    EXPECT_TRUE(s.gSlipNumXR.isEmpty() && s.gSlipNumNU.isEmpty() && s.gSlipNumMM.isEmpty());
}

TEST_F(ChargeSlips, NoSectionNoNumberAndNoCounterTouched)
{
    session().gSectionCode = "";
    EXPECT_EQ(StoredProcs::GetNextChargeSlip(), "");
    // Both counters start at 1, so a 1 here means that nothing was drawn.
    EXPECT_EQ(counter("RADIOLOGY..tbXROPD", "CSlip"), 1);
    EXPECT_EQ(counter("NUCLEAR..tbNucSlip", "ChargeSlip"), 1);
}

TEST_F(ChargeSlips, WorkstationsDrawingAtOnceNeverIssueTheSameSlip)
{
    constexpr int workstations = 4, slips = 25;
    // Sized before the threads start, and each thread appends only to its own entry, so no lock is
    // needed.
    std::vector<std::vector<qint64>> got(workstations);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    const SectionInfo& xray = *sectionByCode("XRAY");
    for (int w = 0; w < workstations; ++w)
        threads.emplace_back([&, w] {
            // An exception that left a thread's function would end the whole test program, so it
            // is counted here and checked after the join.
            try {
                // Each thread opens its own connection, as separate workstations would, so the
                // draws really compete at the database.
                auto own = db::Database::open(config_);
                for (int i = 0; i < slips; ++i)
                    got[w].push_back(StoredProcs::DrawSlipCounter(*own, xray));
            } catch (...) {
                ++failures;
            }
        });
    // The numbers may be read only once all threads have ended.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    std::set<qint64> all;
    for (const auto& v : got)
        all.insert(v.begin(), v.end());
    // A set drops duplicates, so 4 times 25 draws must leave 100 different numbers.
    EXPECT_EQ(all.size(), size_t(workstations * slips));
    // Starting from 1, 100 draws end at 101: no number was skipped or drawn without being counted.
    EXPECT_EQ(counter("RADIOLOGY..tbXROPD", "CSlip"), workstations * slips + 1);
}

} // namespace
