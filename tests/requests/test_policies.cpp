// Every form that prices a request runs on the one engine with its own
// policies: these tables run every policy on the same rows, so that each
// difference between the forms shows as a column that differs.
#include "requests/markup.h"
#include "requests/pricing.h"
#include <gtest/gtest.h>

using namespace talvir;
using namespace talvir::pricing;

namespace {

// Takes text rather than a double, so an expected price is never written as an inexact binary
// number.
Money money(const char* text)
{
    return Money::fromText(QLatin1String(text));
}

// The parse result is dereferenced unchecked, so a test row must pass only text that is a valid
// decimal.
Decimal d(const char* text)
{
    return *Decimal::parse(QLatin1String(text));
}

// Where a form applies this factor, Rate B becomes 200.00 x 1.1 = 220.00; a column that stays at
// 200.00 belongs to a form that leaves it out.
const Decimal kInternational = *Decimal::parse("1.1");

// RateA 100 ... RateH 800; ICU and ER rates 1500.46.
ExamRates examRates()
{
    ExamRates r;
    // Slot i holds (i + 1) x 100.00, so slot 1 is Rate B at 200.00 and slot 7 is Rate H at 800.00.
    // Eight different amounts let a price tell which letter it came from.
    for (int i = 0; i < 8; ++i)
        r.letters[size_t(i)] = Money::fromCents(10000LL * (i + 1));
    r.icu = money("1500.46");
    r.er = money("1500.46");
    return r;
}

TEST(PricePolicies, EveryFormOnTheSameRows)
{
    // A row is one change to the common facts and the answer expected from each form. Prices are
    // compared for all four forms, the deciding rule only for the assessment and the receivable.
    struct Case {
        const char* what;
        // Runs on facts already filled with XRAY, room class B and cash basis 3, so a row sets
        // only what it is about and may overwrite those three.
        std::function<void(PricingFacts&)> given;
        const char* inPatient;
        const char* outPatient;
        const char* assessment;
        const char* assessmentRule;
        const char* receivable;
        const char* receivableRule;
    };
    // An X-ray exam for a patient in room class B; the assessment's section
    // on cash basis 3 (the room class decides); company mode 3 and no
    // company mark-up.
    const Case cases[] = {
        {"room class B", [](PricingFacts&) {}, "200.00", "100.00", "200.00", "room class rate", "200.00",
         "room class rate"},
        {"an out-patient", [](PricingFacts& f) { f.outPatient = true; }, "200.00", "100.00", "100.00",
         "out-patient rate", "200.00", "room class rate"},
        {"an international account", [](PricingFacts& f) { f.internationalFactor = kInternational; }, "220.00",
         "110.00", "220.00", "room class rate", "200.00", "room class rate"},
        {"an international out-patient",
         [](PricingFacts& f) {
             // The in-patient form ignores the out-patient flag and takes 200.00 x 1.1, while the
             // assessment takes the out-patient rate of 100.00 and leaves the factor off.
             f.outPatient = true;
             f.internationalFactor = kInternational;
         },
         "220.00", "110.00", "100.00", "out-patient rate", "200.00", "room class rate"},
        {"cash basis 1: Rate G times the factor",
         [](PricingFacts& f) {
             // Only the assessment reads the cash basis: 700.00 x 1.1 = 770.00, ahead of the room
             // class. The other columns stay as for any international account.
             f.cashBasis = "1";
             f.internationalFactor = kInternational;
         },
         "220.00", "110.00", "770.00", "cash basis rate", "200.00", "room class rate"},
        {"cash basis 2: Rate A times the factor",
         [](PricingFacts& f) {
             // The blanks around the 2 matter: the assessment reaches 100.00 x 1.1 = 110.00 only
             // if the setting is trimmed before it is read.
             f.cashBasis = " 2 ";
             f.internationalFactor = kInternational;
         },
         "220.00", "110.00", "110.00", "cash basis rate", "200.00", "room class rate"},
        // One set of room letters, A to G, on every form: Rate H is the HMO
        // rate, never a room's.
        {"room class f",
         [](PricingFacts& f) {
             // Lower case must find the same rate as upper case: 600.00 x 1.1 = 660.00, and a
             // plain 600.00 on the receivable, which takes no factor.
             f.roomClass = "f";
             f.internationalFactor = kInternational;
         },
         "660.00", "110.00", "660.00", "room class rate", "600.00", "room class rate"},
        {"room class G",
         [](PricingFacts& f) {
             f.roomClass = "G";
             f.internationalFactor = kInternational;
         },
         "770.00", "110.00", "770.00", "room class rate", "700.00", "room class rate"},
        {"room class h, lower case",
         [](PricingFacts& f) {
             // Rate H is filled in, yet a room class h finds no rate. The in-patient form and the
             // receivable give 0.00 under the room class rule, while the assessment falls back to
             // Rate A without the factor, hence 100.00 and not 110.00.
             f.roomClass = "h";
             f.internationalFactor = kInternational;
         },
         "0.00", "110.00", "100.00", "regular rate", "0.00", "room class rate"},
        {"no room class: Rate A without the factor",
         [](PricingFacts& f) {
             f.roomClass = "";
             f.internationalFactor = kInternational;
         },
         "0.00", "110.00", "100.00", "regular rate", "0.00", "room class rate"},
        {"a room class of no letter", [](PricingFacts& f) { f.roomClass = "X1"; }, "0.00", "100.00", "100.00",
         "regular rate", "0.00", "room class rate"},
        {"a foundation patient, every switch on",
         [](PricingFacts& f) {
             // The foundation rate is Rate F, 600.00, with no factor although one is set. The
             // receivable needs no switch for it: in the next row, with the switches off, only its
             // column stays at 600.00.
             f.velmora = true;
             f.velmoraIn = f.velmoraOut = f.velmoraCash = true;
             f.internationalFactor = kInternational;
         },
         "600.00", "600.00", "600.00", "foundation rate", "600.00", "foundation rate"},
        {"a foundation patient, switches off", [](PricingFacts& f) { f.velmora = true; }, "200.00", "100.00", "200.00",
         "room class rate", "600.00", "foundation rate"},
        {"the emergency rate and the foundation rate",
         [](PricingFacts& f) {
             // Rate E is 500.00, so 200.00 can only be the emergency rate here. The row fixes the
             // order: the in-patient form and the assessment put the emergency rate first, the
             // out-patient form puts the foundation rate first.
             f.roomClass = "E";
             f.velmora = f.erPatient = true;
             f.velmoraIn = f.velmoraOut = f.velmoraCash = true;
             f.erIn = f.erOut = f.erCash = true;
         },
         "200.00", "600.00", "200.00", "emergency rate", "600.00", "foundation rate"},
        {"an emergency out-patient",
         [](PricingFacts& f) {
             // The emergency rate lifts the out-patient form and the assessment from 100.00 to
             // 200.00. The receivable shows 200.00 too, but from room class B, which only its rule
             // column reveals.
             f.outPatient = f.erPatient = true;
             f.erIn = f.erOut = f.erCash = true;
         },
         "200.00", "200.00", "200.00", "emergency rate", "200.00", "room class rate"},
        {"HMO class P, company mode 3",
         [](PricingFacts& f) {
             // Only the in-patient form moves to Rate H. The out-patient form keeps 100.00 for
             // class P in this section, though it takes Rate H for the same class in MRI.
             f.hmoClass = "P";
             f.companyMode = "3";
         },
         "800.00", "100.00", "200.00", "room class rate", "200.00", "room class rate"},
        {"an ICU station with the ICU rate allowed", [](PricingFacts& f) { f.icuStation = f.allowIcuRate = true; },
         "1500.46", "100.00", "200.00", "room class rate", "200.00", "room class rate"},
        {"company mode 1, HMO class P, mark-up 10%",
         [](PricingFacts& f) {
             f.hmoClass = "P";
             f.companyMode = "1";
             f.companyMarkupPercent = d("10");
         },
         "220.00", "100.00", "200.00", "room class rate", "220.00", "company mark-up"},
        {"company mode 1, HMO class p in lower case",
         [](PricingFacts& f) {
             // The HMO class is compared with its case, unlike the room class. Folding the case
             // here would turn the two 200.00 prices into 220.00.
             f.hmoClass = "p";
             f.companyMode = "1";
             f.companyMarkupPercent = d("10");
         },
         "200.00", "100.00", "200.00", "room class rate", "200.00", "room class rate"},
        {"company mode 1, HMO class P, a room class of no letter",
         [](PricingFacts& f) {
             // The company mark-up decides even when the room class has no rate: 10% on 0.00 is
             // still 0.00, but the rule reported is the mark-up.
             f.roomClass = "I";
             f.hmoClass = "P";
             f.companyMode = "1";
             f.companyMarkupPercent = d("10");
         },
         "0.00", "100.00", "100.00", "regular rate", "0.00", "company mark-up"},
        {"an OPD account of an HMO, company basis 3",
         [](PricingFacts& f) {
             // The receivable goes by the visit's HMO class and takes Rate H. The out-patient form
             // goes by hmoClass, which this row leaves unset, so it stays at 100.00.
             f.visitHmoClass = "Q";
             f.companyBasis3 = true;
         },
         "200.00", "100.00", "200.00", "room class rate", "800.00", "HMO rate"},
        {"admission type 9: Rate F",
         [](PricingFacts& f) {
             // The 10% is set to show that it is not added in this section: 600.00, not 660.00.
             f.admissionType9 = true;
             f.companyMarkupPercent = d("10");
         },
         "200.00", "100.00", "200.00", "room class rate", "600.00", "admission type 9 rate"},
        {"admission type 9 in CT scan: Rate F with the company mark-up",
         [](PricingFacts& f) {
             f.sectionCode = "CTSCAN";
             f.admissionType9 = true;
             f.companyMarkupPercent = d("10");
         },
         "200.00", "100.00", "200.00", "room class rate", "660.00", "admission type 9 rate"},
        {"the foundation rate over the company mark-up and admission type 9",
         [](PricingFacts& f) {
             // Admission type 9 would give 600.00 in this section as well, so the amount cannot
             // tell the two rules apart; the rule column does. The in-patient form keeps its
             // 220.00 because no foundation switch is on.
             f.hmoClass = "P";
             f.companyMode = "1";
             f.companyMarkupPercent = d("10");
             f.admissionType9 = f.velmora = true;
         },
         "220.00", "100.00", "200.00", "room class rate", "600.00", "foundation rate"},
    };
    const ExamRates rates = examRates();
    for (const Case& c : cases) {
        // Each row needs new facts, filled with the defaults before its own change runs; a shared
        // object would carry one row's flags into the next.
        PricingFacts f;
        f.sectionCode = "XRAY";
        f.roomClass = "B";
        f.cashBasis = "3";
        c.given(f);
        EXPECT_EQ(priceExam(rates, f, inPatientPricePolicy()), money(c.inPatient)) << c.what;
        EXPECT_EQ(priceExam(rates, f, outPatientPricePolicy()), money(c.outPatient)) << c.what;
        EXPECT_EQ(priceExam(rates, f, assessmentPricePolicy()), money(c.assessment)) << c.what;
        EXPECT_EQ(decidingRule(rates, f, assessmentPricePolicy()), QLatin1String(c.assessmentRule)) << c.what;
        EXPECT_EQ(priceExam(rates, f, receivablePricePolicy()), money(c.receivable)) << c.what;
        EXPECT_EQ(decidingRule(rates, f, receivablePricePolicy()), QLatin1String(c.receivableRule)) << c.what;
    }
}

TEST(PricePolicies, TheAssessmentsCashBasisSettingAndPortablePrice)
{
    PricingFacts f;
    f.sectionCode = "XRAY";
    // A walk-in or admitted patient needs the setting; an out-patient does not.
    for (const char* setting : {"", "  ", "abc"}) {
        // An empty setting, one of blanks only and one that is not a number must all be reported.
        f.cashBasis = QLatin1String(setting);
        f.outPatient = false;
        const auto problem = cashBasisProblem(f);
        // This has to be an ASSERT, as the next lines dereference the message.
        ASSERT_TRUE(problem) << setting;
        EXPECT_TRUE(problem->contains("CashBasis")) << problem->toStdString();
        EXPECT_TRUE(problem->contains("XRAY")) << problem->toStdString();
        // The unusable setting stays in place and only the flag changes, so the missing message is
        // due to the out-patient alone.
        f.outPatient = true;
        EXPECT_FALSE(cashBasisProblem(f)) << setting;
    }
    // 0 is accepted beside 1, 2 and 3, so the check is not limited to the bases priced in the
    // table above.
    for (const char* setting : {"1", "2", "3", "0"}) {
        f.cashBasis = QLatin1String(setting);
        f.outPatient = false;
        EXPECT_FALSE(cashBasisProblem(f)) << setting;
    }
    // The portable price is shown beside the price, never charged.
    EXPECT_EQ(portablePrice(money("1000")), money("1500.00"));
    // Half as much again is 0.015, which must round to 0.02 and not drop to 0.01.
    EXPECT_EQ(portablePrice(money("0.01")), money("0.02"));
}

// Letters are matched in upper case and in any order, and an empty string leaves every box clear.
// A line's own STAT flag is not part of this.
MarkupConditions conditionsOf(const char* kinds)
{
    MarkupConditions c;
    const QString k = QLatin1String(kinds);
    c.stat = k.contains(u'S');
    c.beyondHours = k.contains(u'B');
    c.erPatient = k.contains(u'E');
    c.holiday = k.contains(u'H');
    c.portable = k.contains(u'P');
    return c;
}

TEST(MarkupPolicies, EveryFormOnTheSameRows)
{
    // The columns differ chiefly in how "+" and "-" count: the in-patient form applies them once a
    // line, 1000.00 + 100.00, the others once a piece, 1000.00 + 2 x 100.00. "*" and "/" work on
    // the amount, so they often agree.
    struct Case {
        const char* what;
        std::function<void(MarkupSettings&)> setup;
        const char* kinds; // the boxes ticked: S stat, B beyond hours, E ER patient, H holiday, P portable
        // Set without the STAT box, this marks up the line on every form but the assessment, which
        // goes by the box alone and keeps 1000.00.
        bool lineStat;     // the line's own STAT flag
        const char* inPatient;
        const char* outPatient;
        const char* assessment;
        const char* receivable;
    };
    // Every case prices one line of 2 pieces at 500.00 (base 1000.00) on the
    // settings: STAT "+" 100, beyond hours "+" 150, ER patient "*" 0.1,
    // holiday "+" 100, portable "+" 20, no limit, no exemptions.
    const Case cases[] = {
        {"STAT +", [](MarkupSettings&) {}, "S", false, "1100.00", "1200.00", "1200.00", "1200.00"},
        {"STAT -", [](MarkupSettings& s) { s.rate(MarkupKind::Stat).op = "-"; }, "S", false, "900.00", "800.00",
         "800.00", "800.00"},
        {"STAT * 0.5",
         [](MarkupSettings& s) {
             s.rate(MarkupKind::Stat) = {d("0.5"), "*"};
         },
         "S", false, "1500.00", "1500.00", "1500.00", "1500.00"},
        {"STAT / 4",
         [](MarkupSettings& s) {
             s.rate(MarkupKind::Stat) = {d("4"), "/"};
         },
         "S", false, "1250.00", "1250.00", "1250.00", "1250.00"},
        {"beyond hours + 2.5, never rounded",
         [](MarkupSettings& s) {
             s.rate(MarkupKind::BeyondHours) = {d("2.5"), "+"};
         },
         "B", false, "1002.50", "1005.00", "1005.00", "1005.00"},
        {"ER patient * 0.1", [](MarkupSettings&) {}, "E", false, "1100.00", "1100.00", "1100.00", "1100.00"},
        {"holiday +", [](MarkupSettings&) {}, "H", false, "1100.00", "1200.00", "1200.00", "1200.00"},
        {"portable: charged once, by its mark-up", [](MarkupSettings&) {}, "P", false, "1020.00", "1040.00", "1040.00",
         "1040.00"},
        {"a line STAT by its own flag", [](MarkupSettings&) {}, "", true, "1100.00", "1200.00", "1000.00", "1200.00"},
        {"two kinds, no limit", [](MarkupSettings&) {}, "SH", false, "1200.00", "1400.00", "1400.00", "1400.00"},
        {"two kinds replaced by the limit + 250",
         [](MarkupSettings& s) {
             // The limit takes the place of both mark-ups and is not a cap on them: 250.00 is more
             // than their sum of 200.00, yet it is charged. By the piece it adds 2 x 250.00.
             s.limit = {d("250"), "+"};
         },
         "SH", false, "1250.00", "1500.00", "1500.00", "1500.00"},
        {"the limit - 50 lowers the line",
         [](MarkupSettings& s) {
             s.limit = {d("50"), "-"};
         },
         "SH", false, "950.00", "900.00", "900.00", "900.00"},
        {"an exempt holiday does not count towards the limit",
         [](MarkupSettings& s) {
             // With the holiday exempt only STAT counts, so the limit stays out and both are
             // charged: 1000.00 + 200.00 + 200.00. The in-patient form ignores exemptions and
             // still gives 1250.00.
             s.limit = {d("250"), "+"};
             s.exempt[size_t(MarkupKind::Holiday)] = true;
         },
         "SH", false, "1250.00", "1400.00", "1400.00", "1400.00"},
        {"an exempt STAT rides on top of the limit",
         [](MarkupSettings& s) {
             // Holiday and portable still make two kinds and bring in the limit: 1000.00 + 2 x
             // 250.00, plus 2 x 100.00 for the exempt STAT, is 1700.00.
             s.limit = {d("250"), "+"};
             s.exempt[size_t(MarkupKind::Stat)] = true;
         },
         "SHP", false, "1250.00", "1700.00", "1700.00", "1700.00"},
        {"a kind of rate 0 and the limit",
         [](MarkupSettings& s) {
             // The in-patient and out-patient forms count a ticked kind even at rate 0, so the
             // limit applies. The other two do not count it, which leaves STAT alone and 1200.00.
             s.limit = {d("250"), "+"};
             s.rate(MarkupKind::Holiday).value = Decimal();
         },
         "SH", false, "1250.00", "1500.00", "1200.00", "1200.00"},
        {"two kinds of rate 0 and the limit",
         [](MarkupSettings& s) {
             s.limit = {d("250"), "+"};
             s.rate(MarkupKind::Holiday).value = Decimal();
             s.rate(MarkupKind::Stat).value = Decimal();
         },
         "SH", false, "1250.00", "1500.00", "1000.00", "1000.00"},
        {"the limit + 2.5 stays exact",
         [](MarkupSettings& s) {
             s.limit = {d("2.5"), "+"};
         },
         "SH", false, "1002.50", "1005.00", "1005.00", "1005.00"},
        {"STAT * 0.5 on the portable unit price",
         [](MarkupSettings& s) {
             // The assessment adds the portable 20.00 to the unit price first: 2 x 520.00 =
             // 1040.00, and half of that on top is 1560.00. The others take half of 1000.00 and
             // add the portable mark-up beside it.
             s.rate(MarkupKind::Stat) = {d("0.5"), "*"};
         },
         "SP", false, "1520.00", "1540.00", "1560.00", "1540.00"},
        {"the limit * 0.25 on the portable unit price",
         [](MarkupSettings& s) {
             // The assessment takes a quarter of 1040.00, the amount with the portable price, but
             // adds it to the base of 1000.00, giving 1260.00.
             s.limit = {d("0.25"), "*"};
         },
         "SP", false, "1250.00", "1250.00", "1260.00", "1250.00"},
        {"an unknown holiday operator adds nothing", [](MarkupSettings& s) { s.rate(MarkupKind::Holiday).op = "x"; },
         "SH", false, "1100.00", "1200.00", "1200.00", "1200.00"},
    };
    // The policies, the names below and the expected amounts in the loop are matched by index, so
    // all three must keep the same order and length.
    const MarkupPolicy policies[] = {inPatientMarkupPolicy(), outPatientMarkupPolicy(), assessmentMarkupPolicy(),
                                     receivableMarkupPolicy()};
    const char* names[] = {"in-patient", "out-patient", "assessment", "receivable"};
    for (const Case& c : cases) {
        MarkupSettings s;
        s.rate(MarkupKind::Stat) = {d("100"), "+"};
        s.rate(MarkupKind::BeyondHours) = {d("150"), "+"};
        s.rate(MarkupKind::ERPatient) = {d("0.1"), "*"};
        s.rate(MarkupKind::Holiday) = {d("100"), "+"};
        s.rate(MarkupKind::Portable) = {d("20"), "+"};
        c.setup(s);
        const char* expected[] = {c.inPatient, c.outPatient, c.assessment, c.receivable};
        const MarkupLine line{d("500"), d("2"), c.lineStat};
        for (size_t p = 0; p < 4; ++p) {
            const MarkupResult r = applyMarkups(line, s, conditionsOf(c.kinds), policies[p]);
            EXPECT_EQ(r.amount, money(expected[p])) << c.what << " (" << names[p] << ")";
            // Running it again gives the same: nothing accumulates.
            EXPECT_EQ(applyMarkups(line, s, conditionsOf(c.kinds), policies[p]).amount, r.amount) << c.what;
        }
    }
}

TEST(PricePolicies, TheReceivablesSpecialHmoRepricing)
{
    struct Case {
        const char* what;
        bool companyRates;
        const char* specialHmo;
        const char* rate;
        // Empty means that the line is not repriced, which is different from a price of 0.00.
        std::optional<const char*> price;
    };
    const Case cases[] = {
        {"a special HMO's rate", true, "HMO1", "450.5", "450.50"},
        {"company rates off", false, "HMO1", "450.5", std::nullopt},
        {"no special HMO", true, "", "450.5", std::nullopt},
        {"a rate of 0 leaves the line", true, "HMO1", "0", std::nullopt},
    };
    for (const Case& c : cases) {
        PricingFacts f;
        f.companyRates = c.companyRates;
        f.specialHmo = QLatin1String(c.specialHmo);
        f.specialHmoRate = money(c.rate);
        const auto price = receivableSpecialHmoPrice(f);
        // Stops the test on a mismatch, so that neither optional is dereferenced empty below.
        ASSERT_EQ(price.has_value(), c.price.has_value()) << c.what;
        if (price) {
            EXPECT_EQ(*price, money(*c.price)) << c.what;
        }
    }
}

TEST(MarkupPolicies, TheReceivableMarksUpEveryLineOfTheRun)
{
    // A ward request's STAT line loaded with the form and a line added after
    // it: one run marks up both, each by its own department's settings, and
    // a line of a department without settings (a doctor's fee) keeps its
    // base. STAT is exempt from the limit; the box is clear.
    MarkupSettings xray;
    xray.rate(MarkupKind::Stat) = {d("100"), "+"};
    xray.rate(MarkupKind::Holiday) = {d("0.5"), "*"};
    xray.rate(MarkupKind::Portable) = {d("20"), "+"};
    xray.limit = {d("250"), "+"};
    xray.exempt[size_t(MarkupKind::Stat)] = true;
    // Copied after xray is complete, so the two departments differ only in their limit.
    MarkupSettings ct = xray;
    ct.limit = {d("125"), "+"};
    const std::vector<MarkupRunLine> lines = {
        {"XR", {d("500"), d("1"), true}},
        {"CT", {d("1000"), d("2"), false}},
        {"MD", {d("800"), d("1"), false}},
    };
    // An empty result stands for a department without settings; its line must pass through the run
    // with its base amount.
    const auto settingsOf = [&](const QString& dept) -> std::optional<MarkupSettings> {
        if (dept == u"XR")
            return xray;
        if (dept == u"CT")
            return ct;
        return std::nullopt;
    };
    const auto r = runMarkups(lines, settingsOf, conditionsOf("HP"), receivableMarkupPolicy());
    ASSERT_EQ(r.size(), 3u);
    // Holiday and portable bring in the limit; the flag's STAT is not on top.
    EXPECT_EQ(r[0].amount, money("750.00"));
    // 2 x 1000.00 plus the CT limit of 125.00 for each of the 2 pieces.
    EXPECT_EQ(r[1].amount, money("2250.00"));
    EXPECT_EQ(r[2].amount, money("800.00"));
    // With the box ticked the exempt STAT rides on top of the limit.
    const auto stat = runMarkups(lines, settingsOf, conditionsOf("SHP"), receivableMarkupPolicy());
    // 750.00 plus STAT 100.00 for one piece; the CT line below gains 2 x 100.00 in the same way.
    EXPECT_EQ(stat[0].amount, money("850.00"));
    EXPECT_EQ(stat[1].amount, money("2450.00"));
}

TEST(MarkupPolicies, TheSetupMessagesOfEveryForm)
{
    // An unknown operator is reported in the order the form computes its
    // kinds; a rate of 0 with an unknown operator is no message.
    MarkupSettings s;
    s.rate(MarkupKind::Stat) = {d("5"), "x"};
    s.rate(MarkupKind::Portable) = {d("5"), "%"};
    s.rate(MarkupKind::Holiday) = {Decimal(), "?"};
    s.limit = {d("10"), "plus"};
    const MarkupConditions c = conditionsOf("SHP");
    const MarkupLine line{d("100"), d("1"), false};
    const MarkupResult in = applyMarkups(line, s, c, inPatientMarkupPolicy());
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Holiday is absent because its rate is 0.
    EXPECT_EQ(in.unrecognised, (QList<MarkupTerm>{MarkupTerm::Limit, MarkupTerm::Stat, MarkupTerm::Portable}));
    EXPECT_EQ(in.amount, money("100.00"));
    const MarkupResult as = applyMarkups(line, s, c, assessmentMarkupPolicy());
    // The assessment reports portable before STAT, in keeping with its adding the portable mark-up
    // to the unit price first.
    EXPECT_EQ(as.unrecognised, (QList<MarkupTerm>{MarkupTerm::Limit, MarkupTerm::Portable, MarkupTerm::Stat}));
    EXPECT_EQ(as.amount, money("100.00"));
}

} // namespace
