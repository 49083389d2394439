#include "platform/db/row.h"
#include "requests/markup.h"
#include <limits>
#include <tuple>
#include <gtest/gtest.h>

using namespace talvir;
using namespace talvir::pricing;

namespace {

Decimal d(const char* text)
{
    return *Decimal::parse(QLatin1String(text));
}

Money money(const char* text)
{
    return Money::fromText(QLatin1String(text));
}

MarkupRate rate(const char* value, const char* op)
{
    return {d(value), QLatin1String(op)};
}

// The line of the worked example: base amount 1000.00.
MarkupLine line(const char* price = "500", const char* quantity = "2", bool statFlag = false)
{
    return {d(price), d(quantity), statFlag};
}

MarkupConditions only(std::initializer_list<MarkupKind> kinds)
{
    MarkupConditions c;
    for (MarkupKind k : kinds)
        switch (k) {
        case MarkupKind::Stat:
            c.stat = true;
            break;
        case MarkupKind::BeyondHours:
            c.beyondHours = true;
            break;
        case MarkupKind::ERPatient:
            c.erPatient = true;
            break;
        case MarkupKind::Holiday:
            c.holiday = true;
            break;
        case MarkupKind::Portable:
            c.portable = true;
            break;
        }
    return c;
}

TEST(Decimal, ReadsRoundsAndWritesExactly)
{
    EXPECT_EQ(d("12.5").toString(), "12.5");
    EXPECT_EQ(d("-0.50").toString(), "-0.5");
    EXPECT_EQ(d("1,000").toString(), "1000");
    EXPECT_EQ(d(".123456785").toString(), "0.12345679");
    EXPECT_FALSE(Decimal::parse("abc"));
    EXPECT_FALSE(Decimal::parse(""));
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), "0.1");
    EXPECT_EQ(Decimal::fromDouble(1e-5).toString(), "0.00001");
    EXPECT_EQ(*Decimal::fromVariant(QVariant()), Decimal());
    EXPECT_EQ(*Decimal::fromVariant(QVariant("0.750000")), d("0.75"));
    EXPECT_FALSE(Decimal::fromVariant(QVariant("x1")));
    // Halves away from zero to the cent, halves to even to a whole number.
    EXPECT_EQ(d("2.675").toMoney(), money("2.68"));
    EXPECT_EQ(d("-0.005").toMoney(), money("-0.01"));
    EXPECT_EQ(d("0.5").roundedHalfEven(), Decimal());
    EXPECT_EQ(d("1.5").roundedHalfEven(), d("2"));
    EXPECT_EQ(d("2.5").roundedHalfEven(), d("2"));
    EXPECT_EQ(d("-2.5").roundedHalfEven(), d("-2"));
    EXPECT_EQ(d("-3.5").roundedHalfEven(), d("-4"));
    EXPECT_EQ((d("1000") / d("3")).toString(), "333.33333333");
    EXPECT_EQ(valueOfText("12abc"), Decimal()); // no number, never the one it starts with
    EXPECT_EQ(valueOfText("abc"), Decimal());
}

TEST(InPatientMarkups, EachKindAloneByEachOperator)
{
    struct Case {
        MarkupKind kind;
        const char* value;
        const char* op;
        const char* amount;
    };
    const Case cases[] = {
        {MarkupKind::Stat, "200", "+", "1200.00"},
        {MarkupKind::Stat, "0.5", "*", "1500.00"},
        {MarkupKind::Stat, "100", "-", "900.00"},
        {MarkupKind::Stat, "4", "/", "1250.00"},
        {MarkupKind::BeyondHours, "150", "+", "1150.00"},
        {MarkupKind::BeyondHours, "0.25", "*", "1250.00"},
        {MarkupKind::ERPatient, "0.1", "*", "1100.00"},
        {MarkupKind::ERPatient, "50", "-", "950.00"},
        {MarkupKind::Holiday, "200", "+", "1200.00"},
        {MarkupKind::Holiday, "8", "/", "1125.00"},
        {MarkupKind::Portable, "300", "+", "1300.00"},
        {MarkupKind::Portable, "0.3", "*", "1300.00"},
        // A rate of 0 switches its kind off.
        {MarkupKind::Holiday, "0", "+", "1000.00"},
    };
    for (const Case& c : cases) {
        MarkupSettings s;
        s.rate(c.kind) = rate(c.value, c.op);
        s.limit = rate("1000", "+"); // one kind alone never reaches the limit
        const MarkupResult r = applyMarkups(line(), s, only({c.kind}), inPatientMarkupPolicy());
        EXPECT_EQ(r.base, money("1000")) << c.value << c.op;
        EXPECT_EQ(r.amount, money(c.amount)) << int(c.kind) << " " << c.value << c.op;
        EXPECT_FALSE(r.limit);
        EXPECT_TRUE(r.unrecognised.isEmpty());
    }
}

TEST(InPatientMarkups, TwoOrMoreKindsWithAndWithoutTheLimit)
{
    struct Case {
        const char* what;
        MarkupConditions conditions;
        MarkupRate limit;
        const char* amount;
    };
    // STAT "*" 0.5 and holiday "+" 200 on a base of 1000.00.
    const Case cases[] = {
        {"limit replaces both", only({MarkupKind::Stat, MarkupKind::Holiday}), rate("0.75", "*"), "1750.00"},
        {"no limit: both add", only({MarkupKind::Stat, MarkupKind::Holiday}), rate("0", "*"), "1700.00"},
        {"holiday alone", only({MarkupKind::Holiday}), rate("0.75", "*"), "1200.00"},
        {"limit larger than the kinds", only({MarkupKind::Stat, MarkupKind::Holiday}), rate("800", "+"), "1800.00"},
        {"limit lowers", only({MarkupKind::Stat, MarkupKind::Holiday}), rate("100", "-"), "900.00"},
        {"three kinds, one limit", only({MarkupKind::Stat, MarkupKind::Holiday, MarkupKind::ERPatient}),
         rate("10", "/"), "1100.00"},
        // A ticked kind whose rate is 0 still counts towards the limit.
        {"portable at rate 0 counts", only({MarkupKind::Stat, MarkupKind::Portable}), rate("50", "+"), "1050.00"},
        {"unknown limit operator: kinds add up", only({MarkupKind::Stat, MarkupKind::Holiday}), rate("0.75", "x"),
         "1700.00"},
    };
    for (const Case& c : cases) {
        MarkupSettings s;
        s.rate(MarkupKind::Stat) = rate("0.5", "*");
        s.rate(MarkupKind::Holiday) = rate("200", "+");
        s.rate(MarkupKind::ERPatient) = rate("25", "+");
        s.limit = c.limit;
        const MarkupResult r = applyMarkups(line(), s, c.conditions, inPatientMarkupPolicy());
        EXPECT_EQ(r.amount, money(c.amount)) << c.what;
    }
}

TEST(InPatientMarkups, UnrecognisedOperatorsAreReportedAndAddNothing)
{
    MarkupSettings s;
    s.rate(MarkupKind::Stat) = rate("100", "+ ");
    s.rate(MarkupKind::Holiday) = rate("200", "+");
    s.limit = rate("300", "%");
    const MarkupResult r =
        applyMarkups(line(), s, only({MarkupKind::Stat, MarkupKind::Holiday}), inPatientMarkupPolicy());
    EXPECT_EQ(r.unrecognised, (QList<MarkupTerm>{MarkupTerm::Limit, MarkupTerm::Stat}));
    EXPECT_EQ(r.amount, money("1200.00"));
    // The Stat column still shows the rate, as after the message.
    EXPECT_EQ(r.statText, "+   100");
}

TEST(InPatientMarkups, StatTextAndTheLinesOwnStatFlag)
{
    MarkupSettings s;
    s.rate(MarkupKind::Stat) = rate("0.5", "*");
    s.rate(MarkupKind::Holiday) = rate("200", "+");
    s.limit = rate("0.75", "*");
    const MarkupPolicy in = inPatientMarkupPolicy();

    EXPECT_EQ(applyMarkups(line(), s, only({}), in).statText, "Routine");
    EXPECT_EQ(applyMarkups(line(), s, only({MarkupKind::Stat}), in).statText, "*  .5");
    // A line that is STAT by its own flag is charged as STAT, counts towards
    // the limit and keeps its STAT text, so that its priority is saved.
    const MarkupResult flagged = applyMarkups(line("500", "2", true), s, only({MarkupKind::Holiday}), in);
    EXPECT_EQ(flagged.amount, money("1750.00"));
    EXPECT_EQ(flagged.statText, "*  .5");
    // STAT without a rate: no mark-up, still a STAT line.
    s.rate(MarkupKind::Stat) = rate("0", "*");
    EXPECT_EQ(applyMarkups(line(), s, only({MarkupKind::Stat}), in).statText, "Stat");
    EXPECT_EQ(statText(rate("500", "+")), "+  500");
    EXPECT_EQ(statText(rate("-0.5", "*")), "* -.5");
}

// The Stat column keeps the STAT text it saves as the line's priority, and
// shows the clerk what it adds, in words.
TEST(InPatientMarkups, TheStatColumnShowsItsMarkUpInWords)
{
    const std::pair<const char*, const char*> cases[] = {
        {"*  .5", "Stat (+50%)"},          {"+  100", "Stat (+100.00)"},  {"+   100", "Stat (+100.00)"},
        {"-  50", "Stat (-50.00)"},        {"/  4", "Stat (+25%)"},       {"/  3", "Stat (+33.33%)"},
        {"* -.5", "Stat (-50%)"},          {"*  1.25", "Stat (+125%)"},   {"+  12.5", "Stat (+12.50)"},
        {"Stat", "Stat"},                  {"Routine", "Routine"},        {"", ""},
        {"% 5", "% 5"}, // an operator the engine does not know is shown as it is kept
    };
    for (const auto& [kept, shown] : cases)
        EXPECT_EQ(statInWords(kept).toStdString(), shown) << '"' << kept << '"';
}

TEST(InPatientMarkups, QuantityZeroAndRoundingOfHalves)
{
    MarkupSettings s;
    s.rate(MarkupKind::Stat) = rate("150", "+");
    s.rate(MarkupKind::Holiday) = rate("0.005", "+");
    s.rate(MarkupKind::ERPatient) = rate("0.005", "+");
    const MarkupPolicy in = inPatientMarkupPolicy();
    // A quantity of 0 gives a base of 0.00; a flat rate still adds.
    EXPECT_EQ(applyMarkups(line("500", "0"), s, only({MarkupKind::Stat}), in).amount, money("150.00"));
    // The base amount is rounded to the cent, halves away from zero.
    EXPECT_EQ(applyMarkups(line("10.005", "1"), s, only({}), in).base, money("10.01"));
    // Mark-ups are added exactly and the line rounded once: two half cents
    // make one cent.
    EXPECT_EQ(applyMarkups(line("10", "1"), s, only({MarkupKind::Holiday, MarkupKind::ERPatient}), in).amount,
              money("10.01"));
    s.rate(MarkupKind::Stat) = rate("0.5", "*");
    EXPECT_EQ(applyMarkups(line("1000.01", "1"), s, only({MarkupKind::Stat}), in).amount, money("1500.02"));
    s.rate(MarkupKind::Stat) = rate("0.005", "-");
    EXPECT_EQ(applyMarkups(line("0", "1"), s, only({MarkupKind::Stat}), in).amount, money("-0.01"));
    // Running the engine again gives the same amount: nothing accumulates.
    const MarkupResult once = applyMarkups(line("250", "3"), s, only({MarkupKind::Stat}), in);
    EXPECT_EQ(applyMarkups(line("250", "3"), s, only({MarkupKind::Stat}), in).amount, once.amount);
}

TEST(MarkupPolicies, WhereTheOtherFormsDiffer)
{
    struct Case {
        const char* what;
        MarkupPolicy policy;
        MarkupLine line;
        MarkupConditions conditions;
        std::array<bool, kMarkupKinds> exempt;
        const char* amount;
    };
    const std::array<bool, kMarkupKinds> none{};
    const std::array<bool, kMarkupKinds> statExempt{true, false, false, false, false};
    const std::array<bool, kMarkupKinds> holidayExempt{false, false, false, true, false};
    // STAT "+" 100, holiday "*" 0.3, portable "+" 20, limit "+" 250.
    const Case cases[] = {
        {"in-patient: flat rates once per line", inPatientMarkupPolicy(), line("100", "3"), only({MarkupKind::Stat}),
         none, "400.00"},
        {"out-patient: flat rates per unit", outPatientMarkupPolicy(), line("100", "3"), only({MarkupKind::Stat}), none,
         "600.00"},
        {"out-patient: an exempt kind rides on top of the limit", outPatientMarkupPolicy(), line("1000", "1"),
         only({MarkupKind::Stat, MarkupKind::Holiday, MarkupKind::Portable}), statExempt, "1350.00"},
        {"out-patient: an exempt kind does not count towards the limit", outPatientMarkupPolicy(), line("1000", "1"),
         only({MarkupKind::Stat, MarkupKind::Holiday}), statExempt, "1400.00"},
        {"in-patient: exemptions are not read", inPatientMarkupPolicy(), line("1000", "1"),
         only({MarkupKind::Stat, MarkupKind::Holiday}), statExempt, "1250.00"},
        {"out-patient: an exempt STAT of the line's flag alone is not added on top", outPatientMarkupPolicy(),
         line("1000", "1", true), only({MarkupKind::Holiday, MarkupKind::Portable}), statExempt, "1250.00"},
        {"assessment: the worked example", assessmentMarkupPolicy(), line("1000", "1"),
         only({MarkupKind::Stat, MarkupKind::Holiday}), none, "1250.00"},
        {"assessment: holiday exempt", assessmentMarkupPolicy(), line("1000", "1"),
         only({MarkupKind::Stat, MarkupKind::Holiday}), holidayExempt, "1400.00"},
        {"assessment: no line flag", assessmentMarkupPolicy(), line("1000", "1", true), only({}), none, "1000.00"},
        {"receivable: the line's flag counts", receivableMarkupPolicy(), line("1000", "1", true), only({}), none,
         "1100.00"},
    };
    for (const Case& c : cases) {
        MarkupSettings s;
        s.rate(MarkupKind::Stat) = rate("100", "+");
        s.rate(MarkupKind::Holiday) = rate("0.3", "*");
        s.rate(MarkupKind::Portable) = rate("20", "+");
        s.limit = rate("250", "+");
        s.exempt = c.exempt;
        EXPECT_EQ(applyMarkups(c.line, s, c.conditions, c.policy).amount, money(c.amount)) << c.what;
    }
}

TEST(MarkupPolicies, OneSetupRowGivesEveryFormTheSameLimitAndBeyondRateAndThePortablePriceOfAssessment)
{
    MarkupSettings s;
    s.rate(MarkupKind::Stat) = rate("100", "+");
    s.rate(MarkupKind::Holiday) = rate("100", "+");
    const MarkupConditions both = only({MarkupKind::Stat, MarkupKind::Holiday});
    // The limit as the setup holds it, never rounded to a whole number: "*"
    // 0.5 and 1.5 of a base of 1000, "+" 2.5 on one piece.
    const struct {
        const char* limit;
        const char* op;
        const char* amount;
    } limits[] = {{"0.5", "*", "1500.00"}, {"1.5", "*", "2500.00"}, {"2.5", "+", "1002.50"}};
    for (const auto& l : limits) {
        s.limit = rate(l.limit, l.op);
        for (const MarkupPolicy& policy : {inPatientMarkupPolicy(), outPatientMarkupPolicy(), receivableMarkupPolicy()})
            EXPECT_EQ(applyMarkups(line("1000", "1"), s, both, policy).amount, money(l.amount)) << l.limit;
    }

    // The beyond-hours rate as the setup holds it too, on every form: "+" 2.5
    // and "*" 0.25 of one piece of 100.
    MarkupSettings b;
    for (const auto& [beyond, op, amount] : {std::tuple{"2.5", "+", "102.50"}, std::tuple{"0.25", "*", "125.00"}}) {
        b.rate(MarkupKind::BeyondHours) = rate(beyond, op);
        for (const MarkupPolicy& policy : {inPatientMarkupPolicy(), outPatientMarkupPolicy(), assessmentMarkupPolicy(),
                                           receivableMarkupPolicy()})
            EXPECT_EQ(applyMarkups(line("100", "1"), b, only({MarkupKind::BeyondHours}), policy).amount, money(amount))
                << beyond;
    }

    // "*" on STAT with Portable ticked: the assessment raises the unit price
    // by the portable rate, receivable entry does not.
    MarkupSettings p;
    p.rate(MarkupKind::Stat) = rate("0.5", "*");
    p.rate(MarkupKind::Portable) = rate("20", "+");
    p.exempt = {true, false, false, false, true};
    const MarkupConditions statPortable = only({MarkupKind::Stat, MarkupKind::Portable});
    const MarkupResult a = applyMarkups(line("100", "2"), p, statPortable, assessmentMarkupPolicy());
    EXPECT_EQ(*a.kinds[size_t(MarkupKind::Stat)], d("120"));
    const MarkupResult r = applyMarkups(line("100", "2"), p, statPortable, receivableMarkupPolicy());
    EXPECT_EQ(*r.kinds[size_t(MarkupKind::Stat)], d("100"));
}

// The portable price is the price with the portable mark-up added as its
// operator says: a multiplier is never added to a price as an amount.
TEST(MarkupPolicies, ThePortablePriceAppliesThePortableOperator)
{
    struct Case {
        const char* portable;
        const char* op;
        const char* portableKind; // the portable mark-up of 1 x 1000
        const char* stat;         // STAT "*" 0.5 on the portable price
    };
    const Case cases[] = {
        {"20", "+", "20", "510"},      // the worked example's rule: (1000 + 20) x 0.5
        {"0.5", "*", "500", "750"},    // (1000 + 1000 x 0.5) x 0.5
        {"100", "-", "-100", "450"},   // (1000 - 100) x 0.5
        {"4", "/", "250", "625"},      // (1000 + 1000 / 4) x 0.5
    };
    for (const Case& c : cases) {
        MarkupSettings s;
        s.rate(MarkupKind::Stat) = rate("0.5", "*");
        s.rate(MarkupKind::Portable) = rate(c.portable, c.op);
        const MarkupResult alone =
            applyMarkups(line("1000", "1"), s, only({MarkupKind::Portable}), assessmentMarkupPolicy());
        EXPECT_EQ(*alone.kinds[size_t(MarkupKind::Portable)], d(c.portableKind)) << c.portable << c.op;
        const MarkupResult both =
            applyMarkups(line("1000", "1"), s, only({MarkupKind::Stat, MarkupKind::Portable}), assessmentMarkupPolicy());
        EXPECT_EQ(*both.kinds[size_t(MarkupKind::Stat)], d(c.stat)) << c.portable << c.op;
    }
}

TEST(MarkupRun, EachLineTakesItsOwnDepartmentsSettingsWhateverTheOrder)
{
    MarkupSettings xr;
    xr.rate(MarkupKind::Stat) = rate("100", "+");
    MarkupSettings ct;
    ct.rate(MarkupKind::Stat) = rate("0.5", "*");
    int reads = 0;
    auto settingsOf = [&](const QString& dept) -> std::optional<MarkupSettings> {
        ++reads;
        if (dept == u"XR")
            return xr;
        if (dept == u"CT")
            return ct;
        return std::nullopt; // a fee or supply line: no setup row
    };
    // A fee line of a department without mark-ups is charged its base, after
    // an exam of either section; each department is read once per run.
    const std::vector<MarkupRunLine> lines = {{"XR", line("100", "1")},
                                              {"CT", line("100", "1")},
                                              {"MD", line("500", "1")},
                                              {"XR", line("100", "1")},
                                              {"MD", line("500", "1")}};
    const auto results = runMarkups(lines, settingsOf, only({MarkupKind::Stat}), inPatientMarkupPolicy());
    ASSERT_EQ(results.size(), 5u);
    EXPECT_EQ(results[0].amount, money("200.00"));
    EXPECT_EQ(results[1].amount, money("150.00"));
    EXPECT_EQ(results[2].amount, money("500.00"));
    EXPECT_EQ(results[3].amount, money("200.00"));
    EXPECT_EQ(results[4].amount, money("500.00"));
    EXPECT_EQ(reads, 3);
    // The same lines in another order give each line the same amount.
    const std::vector<MarkupRunLine> reordered = {lines[2], lines[1], lines[0]};
    const auto again = runMarkups(reordered, settingsOf, only({MarkupKind::Stat}), inPatientMarkupPolicy());
    EXPECT_EQ(again[0].amount, money("500.00"));
    EXPECT_EQ(again[1].amount, money("150.00"));
    EXPECT_EQ(again[2].amount, money("200.00"));
}

TEST(MarkupSettings, ReadFromTheSetupRow)
{
    const db::Result r =
        db::Result::make({"HighestMarkUpLimit", "HMarkUpLimitOperator", "BeyondRegHrsMarkUp",
                          "BeyondRegHrsMarkUpOperator", "BeyondRegHrsFrom", "BeyondRegHrsTo", "Markup",
                          "MarkUpOperator", "PMarkUp", "operator", "ERPatientMarkUp", "ERPatientOperator",
                          "HolidayMarkUp", "HolidayOperator", "ExStat", "ExPortable", "ExBeyond", "ExER", "ExHoliday"},
                         {{0.75, "*", "150.00", "+", "08:00:00", "17:00:00", QVariant(), "*", 0.3, "+", "", "+", 200,
                           "+", 1, 0, QVariant(), "0", "1"}});
    const MarkupSettings s = MarkupSettings::fromSetupRow(r.first(), "XR");
    EXPECT_EQ(s.limit, rate("0.75", "*"));
    EXPECT_EQ(s.rate(MarkupKind::BeyondHours), rate("150", "+"));
    EXPECT_EQ(s.rate(MarkupKind::Stat), rate("0", "*"));
    EXPECT_EQ(s.rate(MarkupKind::Portable), rate("0.3", "+"));
    EXPECT_EQ(s.rate(MarkupKind::ERPatient), rate("0", "+"));
    EXPECT_EQ(s.rate(MarkupKind::Holiday), rate("200", "+"));
    EXPECT_EQ(s.beyondFrom, "08:00:00");
    EXPECT_EQ(s.exempt, (std::array<bool, kMarkupKinds>{true, false, false, true, false}));

    // A stored mark-up that is no number, or one beyond what pricing holds,
    // is the setup's error, never a silent 0.
    for (const QVariant& stored : {QVariant("ten"), QVariant(1e12), QVariant(std::numeric_limits<double>::quiet_NaN())}) {
        SCOPED_TRACE(stored.toString().toStdString());
        const db::Result bad = db::Result::make({"Markup"}, {{stored}});
        EXPECT_THROW(MarkupSettings::fromSetupRow(bad.first(), "XR"), MarkupSetupError);
    }
}

TEST(MarkupTriggers, BeyondRegularHours)
{
    struct Case {
        const char* now;
        const char* from;
        const char* to;
        std::optional<bool> beyond;
    };
    const Case cases[] = {
        {"08:00:00", "08:00:00", "17:00:00", true},
        {"17:00:00", "08:00:00", "17:00:00", true},
        {"08:00:01", "08:00:00", "17:00:00", false},
        {"16:59:59", "08:00:00", "17:00:00", false},
        {"03:00:00", "08:00:00", "17:00:00", true},
        {"23:30:00", "08:00:00", "17:00:00", true},
        // Regular hours that run past midnight: beyond is from To to From.
        {"08:00:00", "17:00:00", "08:00:00", true},
        {"12:00:00", "17:00:00", "08:00:00", true},
        {"17:00:00", "17:00:00", "08:00:00", true},
        {"17:00:01", "17:00:00", "08:00:00", false},
        {"07:59:59", "17:00:00", "08:00:00", false},
        {"00:00:00", "17:00:00", "08:00:00", false},
        // The setup's other ways of writing a time; a bound that is none.
        {"07:00:00", "8:00 AM", "5:00 PM", true},
        {"12:00:00", "08:00:00.000", "17:00:00 ", false},
        {"12:00:00", "", "17:00:00", std::nullopt},
        {"12:00:00", "08:00:00", "25:00:00", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isBeyondRegularHours(QTime::fromString(QLatin1String(c.now), QStringLiteral("HH:mm:ss")),
                                       QLatin1String(c.from), QLatin1String(c.to)),
                  c.beyond)
            << c.now << " " << c.from << "-" << c.to;
}

TEST(MarkupTriggers, SundaysAndFixedHolidays)
{
    EXPECT_TRUE(isSunday(QDate(2026, 11, 1)));
    EXPECT_FALSE(isSunday(QDate(2026, 11, 2)));
    const QList<QDate> fixed = {QDate(2019, 6, 12), QDate(2001, 12, 25)};
    // Any year, against every row.
    EXPECT_TRUE(isFixedHoliday(QDate(2026, 12, 25), fixed));
    EXPECT_TRUE(isFixedHoliday(QDate(2026, 6, 12), fixed));
    EXPECT_FALSE(isFixedHoliday(QDate(2026, 12, 24), fixed));
    EXPECT_FALSE(isFixedHoliday(QDate(2026, 12, 25), {}));
}

TEST(RequestTotal, RunningSumRoundedPerLine)
{
    EXPECT_EQ(runningTotal({"100.00", "", "abc", "50.50"}), Money::fromText("150.50"));
    EXPECT_EQ(runningTotal({}), Money());
    EXPECT_EQ(runningTotal({"0.005", "0.005"}), Money::fromText("0.02"));
    EXPECT_EQ(runningTotal({"1.00", "-0.005"}), Money::fromText("1.00"));
}

} // namespace
