/*
 * Checks the section setup record from its text form to its stored row. The first tests need no
 * database: they pin how values are encoded, the four section orders, and that the editor's fields
 * and the write procedure's arguments name the same set. The database tests save a record filled
 * by everyFieldSet through the write procedure, then read it back by three routes: the setup row,
 * the session loader and the procedure's own read mode. The rest compare a fresh reference row
 * with the editor's defaults and check that a refused value leaves the stored row as it was.
 */
#include "common/modfunc.h"
#include "common/sections.h"
#include "lookups/sectionsetup.h"
#include "lookups/sectionsetuprecord.h"
#include "lookups/storedprocs.h"
#include "server/bootstrap.h"
#include "server/setupwrite.h"
#include "setup/sectionsetupstore.h"
#include "setup/setupeditormodel.h"
#include "shell/sectionsettings.h"
#include "support/fixture.h"
#include <QSet>

using namespace talvir;
using namespace talvir::test;

namespace {

TEST(SetupRecord, EachEncodingReadsStoredValuesAndTellsWhatMayBeStored)
{
    using E = SetupEncoding;
    struct Read {
        E encoding;
        QVariant stored;
        const char* shown;
    };
    // Unreadable or null input becomes empty text, not a default: a flag of "maybe" gives "",
    // while a stored 0 gives "0". Numbers lose only the zeros after the decimal point, so
    // "12.500000" gives "12.5" but "100.000000" keeps its "100".
    const Read reads[] = {
        {E::Flag, QVariant(1), "1"},          {E::Flag, QVariant("True"), "1"},     {E::Flag, QVariant(0), "0"},
        {E::Flag, QVariant("maybe"), ""},     {E::Flag, QVariant(), ""},            {E::Boolean, QVariant(1), "True"},
        {E::Boolean, QVariant("0"), "False"}, {E::Boolean, QVariant(true), "True"}, {E::Number, QVariant("12.500000"), "12.5"},
        {E::Number, QVariant("100.000000"), "100"}, {E::Number, QVariant(0), "0"},  {E::Operator, QVariant("*"), "*"},
        {E::TimeOfDay, QVariant("08:00:00"), "08:00:00"}, {E::TimeOfDay, QVariant("8:30"), "08:30:00"},
        {E::TimeOfDay, QVariant("evening"), ""}, {E::Text, QVariant("O'Brien"), "O'Brien"},
        {E::WholeNumber, QVariant(3), "3"},
    };
    for (const Read& r : reads)
        EXPECT_EQ(encodeSetupValue(r.encoding, r.stored), QString::fromUtf8(r.shown))
            << int(r.encoding) << " " << r.stored.toString().toStdString();

    struct Typed {
        E encoding;
        const char* text;
        bool storable;
    };
    // Whether empty text may be stored depends on the encoding: a number or an operator may be
    // left blank, a whole number or a time of day may not.
    const Typed typed[] = {
        {E::Number, "12.5", true},   {E::Number, "", true},       {E::Number, "1.2.3", false}, {E::Number, "-5", false},
        {E::Number, ".5", true},     {E::Operator, "+", true},    {E::Operator, "", true},     {E::Operator, "+-", false},
        {E::Operator, "x", false},   {E::WholeNumber, "3", true}, {E::WholeNumber, "", false}, {E::WholeNumber, "2.5", false},
        {E::TimeOfDay, "17:00:00", true}, {E::TimeOfDay, "", false}, {E::TimeOfDay, "25:00:00", false},
    };
    for (const Typed& t : typed)
        EXPECT_EQ(isStorableSetupText(t.encoding, QString::fromUtf8(t.text)), t.storable)
            << int(t.encoding) << " '" << t.text << "'";
}

TEST(SetupRecord, TheFourSectionOrdersHoldEachAsListed)
{
    struct Case {
        int index;
        const char* button;  // the main window's section buttons
        const char* option;  // the editor's section and department options
        const char* revenue; // the revenue-code boxes
        const char* number;  // the section numbers, "1" to "7"
    };
    // The orders differ, so an index is valid only within its own list. Index 1 is CTSCAN among
    // the buttons, ULTRA among the options, CTSCAN among the revenue boxes and XRAY among the
    // numbers.
    const Case cases[] = {
        {0, "XRAY", "XRAY", "XRAY", "CTSCAN"},        {1, "CTSCAN", "ULTRA", "CTSCAN", "XRAY"},
        {2, "ULTRA", "CTSCAN", "ULTRA", "ULTRA"},     {3, "MRI", "MRI", "MRI", "MRI"},
        {4, "MAMMO", "MAMMO", "OBULTRA", "MAMMO"},    {5, "OBULTRA", "OBULTRA", "NUCLEAR", "OBULTRA"},
        {6, "NUCLEAR", "NUCLEAR", "MAMMO", "NUCLEAR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_STREQ(sections()[size_t(c.index)].code, c.button);
        EXPECT_STREQ(setupOptionSections()[size_t(c.index)]->code, c.option);
        // The lookup by code is the inverse of the option list: CTSCAN, at option index 2, must
        // give 2 again.
        EXPECT_EQ(setupOptionOf(QLatin1String(c.option)), c.index);
        EXPECT_STREQ(revenueBoxSections()[size_t(c.index)]->code, c.revenue);
        // Section numbers start at 1, so index 0 is looked up as "1". The assertion stops the test
        // before a null result is dereferenced on the next line.
        ASSERT_TRUE(sectionByNumber(QString::number(c.index + 1)));
        EXPECT_STREQ(sectionByNumber(QString::number(c.index + 1))->code, c.number);
    }
    EXPECT_EQ(setupOptionOf("ZZ"), -1);
    EXPECT_EQ(sectionByNumber("8"), nullptr);
}

TEST(SetupRecord, TheWriteCarriesEveryFieldTheEditorShowsAndNoOther)
{
    QSet<QString> shown;
    for (const auto& f : sectionSetupFields())
        if (f.control)
            shown << QLatin1String(f.name);
    // Arguments with an empty name, the revenue ID and the user are left out, since they are not
    // fields of the editor.
    QSet<QString> written;
    for (const char* a : server::setupWriteArguments())
        if (*a && QLatin1String(a) != QLatin1String(server::kSetupWriteRevenueId) &&
            QLatin1String(a) != QLatin1String(server::kSetupWriteUser))
            written << QLatin1String(a);
    // The personal-account switch goes to every row by a step of its own.
    shown.remove("isAllowChargePersonal");
    // Sets ignore order and repeats, so this proves only that the names agree. The positions below
    // catch an argument that has shifted.
    EXPECT_EQ(written, shown);
    EXPECT_EQ(server::setupWritePosition("Markup"), 5); // the mode is 0
    EXPECT_EQ(server::setupWritePosition("ResultFontSize"), 69);
    EXPECT_EQ(server::setupWritePosition("ChargeSlipSetup"), -1);
}

// A value for every field, none of them the default, each in its encoding.
SectionSetup everyFieldSet()
{
    SectionSetup r;
    int n = 0;
    for (const auto& f : sectionSetupFields()) {
        // The counter runs over all fields, not per encoding, so numbers and texts differ from
        // field to field and a value stored in the wrong column shows up on reading back.
        ++n;
        const QString name = QLatin1String(f.name);
        switch (f.encoding) {
        case SetupEncoding::Flag:
            r.set(name, n % 2 ? "1" : "0");
            break;
        case SetupEncoding::Boolean:
            r.set(name, n % 2 ? "True" : "False");
            break;
        case SetupEncoding::Number:
            r.set(name, QStringLiteral("%1.5").arg(n));
            break;
        case SetupEncoding::Operator:
            // The remainder picks the operator: field 4 gets "+", field 5 gets "-".
            r.set(name, QString(QStringLiteral("+-*/").at(n % 4)));
            break;
        case SetupEncoding::WholeNumber:
            r.set(name, QString::number(n));
            break;
        case SetupEncoding::TimeOfDay:
            // The remainder keeps the hour between 00 and 23: field 25 gets "01:15:00".
            r.set(name, QStringLiteral("%1:15:00").arg(n % 24, 2, 10, QChar('0')));
            break;
        case SetupEncoding::Text:
            // The apostrophe checks that text reaches the database intact, whatever quoting it
            // passes through.
            r.set(name, QStringLiteral("O'Text %1").arg(n));
            break;
        case SetupEncoding::Choice:
            r.set(name, "1");
            break;
        }
    }
    return r;
}

class SetupStore : public DbFixture {
  protected:
    void SetUp() override
    {
        setUpDemo();
        // A fatal failure here ends SetUp, and the test body is then not run.
        ASSERT_TRUE(logIn("admin", "demo"));
        ModFunc::LoadRevenueCodes(nullptr);
    }
};

TEST_F(SetupStore, EveryFieldIsSavedAndReadBackInItsEncoding)
{
    setup::SetupSave save;
    save.revenueId = "MR";
    save.record = everyFieldSet();
    // The stored file counter is written only when marked as changed, so the record's own number
    // has to be flagged.
    save.fileNumberChanged = true;
    save.user = "E1001";
    db().call("Radiology..Sp_RadioSetup", setup::setupWriteArguments(save));
    const auto back = setup::loadSetupRow(db(), "MR");
    ASSERT_TRUE(back);
    for (const auto& f : sectionSetupFields()) {
        const QString name = QLatin1String(f.name);
        if (name == "isAllowChargePersonal" || !f.control)
            continue; // written to every row by the save's own step
        EXPECT_EQ(back->value(name), save.record.value(name)) << f.name;
    }
    EXPECT_EQ(db().scalar("SELECT UpdatedBy FROM RADIOLOGY..tbRadioSetup WHERE RevenueID = 'MR'").toString(), "E1001");

    // The loaders of the program read the same row into the session.
    Session s;
    ASSERT_EQ(readSectionSettings(db(), "MR", s), SetupRow::One);
    for (const auto& f : sectionSetupFields()) {
        // Only fields loaded when a section is picked are expected in the session; the loaders
        // member is a bit mask.
        if (!(f.loaders & OnSectionPick) || QLatin1String(f.name) == QLatin1String("isAllowChargePersonal"))
            continue;
        // The flag and text members point to the session member a field fills. Either may be null,
        // in which case there is nothing to compare.
        if (f.flag) {
            EXPECT_EQ(s.*f.flag, save.record.isOn(QLatin1String(f.name))) << f.name;
        }
        if (f.text) {
            EXPECT_EQ(s.*f.text, save.record.value(QLatin1String(f.name))) << f.name;
        }
    }
    // The session holds this value as a number, so neither loop branch covers it and it is
    // compared as text here.
    EXPECT_EQ(QString::number(s.gResultEdit), save.record.value("ResultEdit"));
    // Mode 3 returns the row for a revenue ID. It goes through SectionSetupValues into a second,
    // fresh session, so nothing left by the first loader can satisfy the checks.
    const db::Result switched = db().call("Radiology..Sp_RadioSetup", {"3", "MR"});
    ASSERT_EQ(switched.size(), 1u);
    const SectionSetupValues values = SectionSetupValues::fromRow(switched.first());
    Session t;
    values.applyTo(t);
    EXPECT_EQ(t.gDictation, save.record.isOn("Dictation"));
    EXPECT_EQ(t.gAutoLockTime, save.record.value("AutoLockTime"));
}

// A new department's setup rows hold what the editor shows for a section
// without one, the regular hours besides: opened, every control shows the
// same.
class ReferenceSetup : public DbFixture {};

TEST_F(ReferenceSetup, ANewSectionsRowOpensAsTheEditorShowsASectionWithoutOne)
{
    // Only the reference data is created, so the rows under test are those a new department starts
    // with.
    server::createReferenceData(db());
    Session s;
    for (const auto& section : sections()) {
        SCOPED_TRACE(section.code);
        const auto row = setup::loadSetupRow(db(), QLatin1String(section.fallbackRevenueId));
        ASSERT_TRUE(row);
        setup::SetupEditorModel without, with;
        // The empty optional stands for a section without a row; both models otherwise get the
        // same section and session.
        without.load(QLatin1String(section.code), std::nullopt, s, {});
        with.load(QLatin1String(section.code), row, s, {});
        // The loop follows the controls of the model without a row, so a control found only in the
        // other model would not be compared.
        for (auto it = without.controls().constBegin(); it != without.controls().constEnd(); ++it) {
            const QString& control = it.key();
            if (control == u"dtRegFrom" || control == u"dtRegTo")
                continue;
            EXPECT_EQ(with.checked(control), it->checked) << control.toStdString();
            EXPECT_EQ(with.text(control), it->text) << control.toStdString();
        }
        // The regular hours are the one intended difference, so the stored row's values are
        // checked on their own.
        EXPECT_EQ(with.text("dtRegFrom") + "-" + with.text("dtRegTo"), "07:00-19:00");
    }
}

TEST_F(SetupStore, TheWriteRefusesValuesItsColumnsCannotHold)
{
    struct Case {
        const char* field;
        const char* value;
    };
    // The mark-up limit is money: exact to the cent, within what a charge holds.
    const Case cases[] = {{"Markup", "1.2.3"},
                          {"ResultEdit", "two"},
                          {"Dictation", "maybe"},
                          {"FileNumber", "-4"},
                          {"HighestMarkUpLimit", "100.005"},
                          {"HighestMarkUpLimit", "10000000000.00"},
                          {"HighestMarkUpLimit", "1e3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        setup::SetupSave save;
        save.revenueId = "XR";
        // The record is valid apart from the one field replaced below, so a refusal can be put
        // down to that value.
        save.record = everyFieldSet();
        save.record.set(c.field, c.value);
        save.fileNumberChanged = true;
        const auto before = setup::loadSetupRow(db(), "XR");
        EXPECT_ANY_THROW(db().call("Radiology..Sp_RadioSetup", setup::setupWriteArguments(save)));
        // The whole row is compared, as the valid fields sent along with the bad one must not be
        // stored either.
        EXPECT_EQ(setup::loadSetupRow(db(), "XR"), before);
    }
}

} // namespace
