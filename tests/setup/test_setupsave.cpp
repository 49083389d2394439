#include "lookups/storedprocs.h"
#include "lookups/workstationsettings.h"
#include "platform/db/procedures.h"
#include "platform/settings/settings.h"
#include "requests/inpatientsave.h"
#include "requests/markup.h"
#include "requests/outpatient.h"
#include "setup/sectionsetupstore.h"
#include "setup_fixture.h"
#include <QSettings>

using namespace talvir;
using namespace talvir::test;

namespace {

class SetupSave : public SetupFixture {
  protected:
    void TearDown() override
    {
        if (realCodes_)
            db::Procedures::add("Radiology..spRadio_SaveRevenueCodes", codesNeed_, *realCodes_);
        SetupFixture::TearDown();
    }
    void save(frmSetup* f)
    {
        click(child<QPushButton>(f, "cmdSave"));
    }
    std::optional<db::Procedure> realCodes_;
    db::Need codesNeed_;
};

TEST_F(SetupSave, SavesTheRowAccessAndSwitchesAndPutsThemIntoEffectAfterTheCommit)
{
    db().call("Radiology..Sp_RadioAccess", {"1", "ws-admin", "1", "1", "1"});
    withEditor([&](frmSetup* f) {
        typeInto(child<QLineEdit>(f, "txtMarkupRate"), "100");
        typeInto(child<QLineEdit>(f, "txtStatOperator"), "+");
        typeInto(child<QLineEdit>(f, "txtPrefix"), "X'R-");
        typeInto(child<QLineEdit>(f, "dtRegFrom"), "07:30");
        typeInto(child<QLineEdit>(f, "dtRegTo"), "18:00");
        click(child<QCheckBox>(f, "chkDictation"));
        click(child<QCheckBox>(f, "chkChargePersonal"));
        click(child<QCheckBox>(f, "chkExStat"));
        save(f);
    });
    EXPECT_EQ(ui_->messages().value(0),
              "Settings has been successfully saved. \nThey count at once on this workstation, \"Allow Charging of Personal "
              "Account\" from the next log-in or choice of section; on the other workstations once the section is "
              "chosen there again.");
    EXPECT_EQ(setupValue("XR", "MarkUpOperator").toString(), "+");
    EXPECT_EQ(setupValue("XR", "BeyondRegHrsFrom").toString(), "07:30:00");
    EXPECT_EQ(setupValue("XR", "Dictation").toInt(), 1);
    EXPECT_EQ(setupValue("XR", "UpdatedBy").toString(), "E1001");
    EXPECT_EQ(db().scalar("SELECT FileNoPrefix FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'").toString(),
              "X'R-"); // kept as typed, bound
    // Every section's row takes the personal-account switch.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioSetup WHERE isAllowChargePersonal = 1").toInt(), 7);
    // The access row is kept as it was.
    const auto access = db().call("Radiology..Sp_RadioAccess", {"2", "ws-admin"});
    ASSERT_EQ(access.size(), 1u);
    EXPECT_EQ(access.first().text("ResultEntry") + access.first().text("Charging") + access.first().text("PrevResults"),
              "111");
    EXPECT_TRUE(session().gDictation);
    EXPECT_TRUE(session().gExStat);
    EXPECT_TRUE(session().gAccessCharging);

    // The next request is priced with the new mark-ups.
    const auto settings = requests::markupSettingsOf("XR");
    ASSERT_TRUE(settings);
    pricing::MarkupConditions stat;
    stat.stat = true;
    const auto priced = pricing::applyMarkups({pricing::Decimal::fromDouble(500), pricing::Decimal::fromDouble(1), false},
                                              *settings, stat, pricing::outPatientMarkupPolicy());
    EXPECT_EQ(priced.amount, Money::fromCents(60000));
}

// Save's message says where what it saved counts: the section's settings on
// this workstation at once and on the others as the section is chosen there;
// this workstation's own options (its assistants, its access) on no other
// workstation, so a save of those alone never speaks of the others.
TEST_F(SetupSave, TheSavedMessageSpeaksOfOtherWorkstationsOnlyForTheSectionsSettings)
{
    const QString saved = "Settings has been successfully saved. \n";
    const QString sections = "They count at once on this workstation, \"Allow Charging of Personal Account\" from the "
                             "next log-in or choice of section; on the other workstations once the section is chosen "
                             "there again.";
    const struct {
        const char* what;
        std::function<void(frmSetup*)> change;
        QString said;
    } cases[] = {
        {"the assistant only", [](frmSetup* f) { click(child<QCheckBox>(f, "chkBonzi")); },
         saved + "They are this workstation's own and count on this workstation only."},
        {"its access only", [](frmSetup* f) { click(child<QCheckBox>(f, "chkCharging")); },
         saved + "They are this workstation's own and count on this workstation only."},
        {"the section's mark-up only", [](frmSetup* f) { typeInto(child<QLineEdit>(f, "txtMarkupRate"), "120"); },
         saved + sections},
        {"both",
         [](frmSetup* f) {
             typeInto(child<QLineEdit>(f, "txtMarkupRate"), "130");
             click(child<QCheckBox>(f, "chkMerlin"));
         },
         saved + sections +
             " This workstation's own options (its access, its department, its display and printing options) count on "
             "this workstation only."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui_->clear();
        withEditor([&](frmSetup* f) {
            c.change(f);
            save(f);
        });
        EXPECT_EQ(ui_->messages().value(0), c.said);
    }
    EXPECT_EQ(setupValue("XR", "Markup").toInt(), 130);
}

TEST_F(SetupSave, AFailingStepMidwayChangesNothing)
{
    db().call("Radiology..Sp_RadioAccess", {"1", "ws-admin", "1", "0", "1"});
    realCodes_ = *db::Procedures::find("Radiology..spRadio_SaveRevenueCodes");
    codesNeed_ = db::Procedures::need("Radiology..spRadio_SaveRevenueCodes");
    db::Procedures::add("Radiology..spRadio_SaveRevenueCodes", codesNeed_, [](db::Database&, const db::ProcArgs&) -> db::Result {
        throw db::DbError("the revenue codes table is locked");
    });
    const auto before = setup::loadSetupRow(db(), "XR");
    const Session sessionBefore = session();
    withEditor([&](frmSetup* f) {
        typeInto(child<QLineEdit>(f, "txtMarkupRate"), "250");
        click(child<QCheckBox>(f, "chkCharging"));
        click(child<QCheckBox>(f, "chkDictation"));
        click(child<QCheckBox>(f, "chkUnifiedSection"));
        click(child<QCheckBox>(f, "chkResultDirectPrint"));
        typeInto(child<QLineEdit>(f, "txtMammography"), "MX"); // the revenue codes are written last
        save(f);
        // The editor stays open with what was typed.
        EXPECT_EQ(child<QLineEdit>(f, "txtMarkupRate")->text(), "250");
    });
    ASSERT_EQ(ui_->errors().size(), 1u);
    EXPECT_TRUE(ui_->errors()[0].text.startsWith("The settings could not be saved; nothing of them was changed."));
    EXPECT_EQ(setup::loadSetupRow(db(), "XR"), before);
    EXPECT_EQ(db().call("Radiology..Sp_RadioAccess", {"2", "ws-admin"}).first().text("Charging"), "0");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioSetup WHERE UnifiedSections = 1").toInt(), 0);
    EXPECT_EQ(session().gDictation, sessionBefore.gDictation);
    EXPECT_EQ(session().gAccessCharging, sessionBefore.gAccessCharging);
    EXPECT_EQ(settings::GetSetting("ZEZAZIVOVIVUVOR", "Result", "DirectPrint", "(none)"), "(none)");
}

TEST_F(SetupSave, TheFileCounterIsWrittenOnlyWhenTheAdministratorChangedIt)
{
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X-', 100)"
              " ON CONFLICT (RevenueID) DO UPDATE SET FileNoPrefix = 'X-', FileNumber = 100");
    const auto counter = [&] {
        return db().scalar("SELECT FileNumber FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'").toLongLong();
    };
    withEditor([&](frmSetup* f) {
        EXPECT_EQ(child<QLineEdit>(f, "txtFileNo")->text(), "100");
        // Another workstation draws two numbers while the editor is open.
        const auto other = connectAs("E1001");
        EXPECT_EQ(StoredProcs::DrawFileNumber(*other, "XR", requests::kInPatientRight), "X-101");
        EXPECT_EQ(StoredProcs::DrawFileNumber(*other, "XR", requests::kInPatientRight), "X-102");
        save(f);
        EXPECT_EQ(counter(), 102); // never rolled back to the 100 the editor read
        EXPECT_EQ(child<QLineEdit>(f, "txtFileNo")->text(), "102");
        typeInto(child<QLineEdit>(f, "txtFileNo"), "5000");
        save(f);
        EXPECT_EQ(counter(), 5000);
        EXPECT_EQ(db().scalar("SELECT FileNoPrefix FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'")
                      .toString(),
                  "X-")
            << "the prefix left alone is kept";
    });
}

TEST_F(SetupSave, TheApproverConfirmsEachSaveWhileConfirmationIsOnAndIsRecorded)
{
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET LoginID = 1 WHERE RevenueID = 'XR'");
    session().gLoginID = true; // as the section pick reads it
    withEditor([&](frmSetup* f) {
        // Refused: nothing is written.
        approveAs("xray");
        typeInto(child<QLineEdit>(f, "txtMarkupRate"), "77");
        save(f);
        EXPECT_NE(setupValue("XR", "Markup").toString().left(2), "77");
        EXPECT_EQ(ui_->messages().last(), "Access denied!");
        approveAs("admin");
        save(f);
        EXPECT_EQ(setupValue("XR", "Markup").toDouble(), 77);
        EXPECT_EQ(setupValue("XR", "UpdatedBy").toString(), "E1001");
    });
}

TEST_F(SetupSave, RevenueCodesAreRefusedEmptyTwiceOrChangedWhileInUse)
{
    struct Case {
        const char* box;
        const char* id;
        const char* error; // empty: saved
    };
    const Case cases[] = {
        {"txtMammography", "", "Invalid Revenue Code"},
        {"txtNuclear", "MR", "The revenue code MR is given to two sections."},
        {"txtXRay", "XX", "The revenue code XR is in use by saved rows; it cannot be changed to XX."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        ui_->clear();
        withEditor([&](frmSetup* f) {
            typeInto(child<QLineEdit>(f, c.box), c.id);
            save(f);
        });
        const QString said = ui_->errors().empty() ? ui_->messages().value(0) : ui_->errors()[0].details;
        EXPECT_TRUE(said.contains(c.error)) << said.toStdString();
        EXPECT_EQ(db().scalar("SELECT XRay || Nuclear || Mammography FROM RADIOLOGY..tbradiorevenuecodes").toString(),
                  "XRNUMM");
    }
}

} // namespace

namespace {

// Every stored value the editor shows, as text with nulls told apart: the
// setup rows of every section (who saved last aside), the file-number
// series, the access rows, the revenue codes and the workstation's settings.
QStringList storedSettings(db::Database& d)
{
    QStringList out;
    const auto rowsOf = [&](const char* sql) {
        for (const auto& r : d.query(sql))
            for (const QString& c : r.columnNames())
                if (c.compare("UpdatedBy", Qt::CaseInsensitive) && c.compare("UpdatedDate", Qt::CaseInsensitive))
                    out << QString("%1.%2=%3").arg(QString(sql).section(' ', 3, 3), c,
                                                    r.isNull(c) ? QString("(null)") : r.text(c));
    };
    rowsOf("SELECT * FROM RADIOLOGY..tbRadioSetup ORDER BY RevenueID");
    rowsOf("SELECT * FROM RADIOLOGY..tbRadioFileNoSetup ORDER BY RevenueID");
    rowsOf("SELECT * FROM RADIOLOGY..tbRadioAccess ORDER BY WindowsUser");
    rowsOf("SELECT * FROM RADIOLOGY..tbradiorevenuecodes");
    QSettings ini(settings::settingsFile(), QSettings::IniFormat);
    for (const QString& k : ini.allKeys())
        out << "settings." + k + "=" + ini.value(k).toString();
    return out;
}

} // namespace

// Opened and saved with nothing changed, the editor writes back what it read:
// on a workstation that serves every section (no department of its own, so
// "Unified *" is shown ticked whatever the rows' flag says), with a cash
// basis, mark-up rates and regular hours never set, no file-number series
// and settings the workstation never stored, nothing in the rows or the
// settings moves, and the session stays in all-sections mode.
TEST_F(SetupSave, SavedUnchangedItWritesBackWhatItRead)
{
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET UnifiedSections = 0");
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET CashBasis = NULL, Markup = NULL, BeyondRegHrsFrom = NULL,"
              " BeyondRegHrsTo = NULL WHERE RevenueID = 'XR'");
    db().exec("DELETE FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'");
    workstation::radiologyDepartment.remove();
    workstation::showBonzi.set(false);
    session().gUnifiedSections = true; // as the main window read the workstation
    const QStringList before = storedSettings(db());
    withEditor([&](frmSetup* f) {
        EXPECT_TRUE(child<QCheckBox>(f, "chkUnifiedSection")->isChecked());
        EXPECT_FALSE(child<QRadioButton>(f, "rbtnOPDRate")->isChecked()) << "no cash basis was ever chosen";
        EXPECT_EQ(child<QLineEdit>(f, "txtFileNo")->text(), "");
        save(f);
    });
    ASSERT_EQ(ui_->messages().value(0),
              "Settings has been successfully saved. \nThey count at once on this workstation, \"Allow Charging of Personal "
              "Account\" from the next log-in or choice of section; on the other workstations once the section is "
              "chosen there again.");
    EXPECT_EQ(storedSettings(db()), before);
    EXPECT_TRUE(session().gUnifiedSections);
}

namespace {

// Every row of the tables the setup editor writes, as text.
std::string setupTables(db::Database& d)
{
    return test::rowsAsText(d, {"SELECT * FROM RADIOLOGY..tbRadioSetup ORDER BY RevenueID",
                                "SELECT * FROM RADIOLOGY..tbRadioAccess ORDER BY WindowsUser",
                                "SELECT * FROM RADIOLOGY..tbradiorevenuecodes", "SELECT * FROM RADIOLOGY..tbRadBG"});
}

} // namespace

// The setup editor's writes are an administrator's: a clerk is refused
// whether he names himself or an administrator who gave no password on his
// connection, and nothing is written; the administrator's own save, and a
// clerk's that the administrator's password allowed, are taken.
TEST_F(SetupSave, ItsWritersRefuseAClerkWhateverAdministratorHeNames)
{
    auto clerk = connectAs("E1002");
    auto admin = connectAs("E1001");
    setup::SetupSave save;
    save.revenueId = "XR";
    save.record = *setup::loadSetupRow(db(), "XR");
    save.record.set("Markup", "55");
    save.user = "E1002";
    save.windowsUser = "ws-clerk";
    save.unified = true;
    save.revenueCodesChanged = false;
    const QByteArray picture("not looked at by the write");
    // The department's own codes: the save rewrites the row as it stands.
    const QStringList codes{"XR", "CT", "US", "MR", "WC", "NU", "MM"};
    struct Call {
        const char* what;
        std::function<void(db::Database&, const QString&)> run;
        bool changesRows = true;
    };
    const Call calls[] = {
        {"the whole save",
         [&](db::Database& d, const QString& administrator) {
             setup::SetupSave s = save;
             s.user = d.actingUser(); // the save names who saves
             s.administrator = administrator;
             setup::saveSectionSetup(d, s);
         }},
        {"the setup row",
         [&](db::Database& d, const QString& administrator) {
             setup::SetupSave s = save;
             s.user = d.actingUser(); // the save names who saves
             d.call("Radiology..Sp_RadioSetup", setup::setupWriteArguments(s) << administrator);
         }},
        {"the workstation's access",
         [&](db::Database& d, const QString& administrator) {
             d.call("Radiology..Sp_RadioAccess", {"1", "ws-clerk", "1", "1", "1", administrator});
         }},
        {"the revenue codes",
         [&](db::Database& d, const QString& administrator) {
             QVariantList args;
             for (const QString& c : codes)
                 args << c;
             d.call("Radiology..spRadio_SaveRevenueCodes", args << administrator);
         },
         false},
        {"the background picture",
         [&](db::Database& d, const QString& administrator) {
             d.call("Radiology..Radiology_SaveBGImage", {"2", picture, administrator});
         }},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        const std::string before = setupTables(db());
        for (const char* named : {"E1002", "E1001", ""}) {
            SCOPED_TRACE(named);
            EXPECT_THROW(c.run(*clerk, QLatin1String(named)), db::NoRightError);
            EXPECT_EQ(setupTables(db()), before);
        }
        // An administrator, and a clerk with the administrator's password.
        EXPECT_NO_THROW(c.run(*admin, "E1001"));
        if (c.changesRows) {
            EXPECT_NE(setupTables(db()), before);
        }
        clerk->setProvedApprover("E1001");
        EXPECT_NO_THROW(c.run(*clerk, "E1001"));
        clerk->setActingUser("E1002"); // forgets the approval
    }
}

// A clerk's workstation: the administrator's password given at the opening
// allows the save on the clerk's connection, which records the clerk.
TEST_F(SetupSave, AClerksSessionSavesWithThePasswordTheAdministratorGaveAtTheOpening)
{
    ASSERT_TRUE(logIn("xray", "demo"));
    session().gUserCode = "E1002";
    session().gCodeSearch->Connection = &userDb();
    withEditor([&](frmSetup* f) {
        typeInto(child<QLineEdit>(f, "txtMarkupRate"), "42");
        save(f);
    });
    ASSERT_TRUE(ui_->errors().empty()) << ui_->errors()[0].text.toStdString();
    EXPECT_EQ(setupValue("XR", "Markup").toDouble(), 42);
    EXPECT_EQ(setupValue("XR", "UpdatedBy").toString(), "E1002");
}
