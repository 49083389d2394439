/*
 * Checks the in-patient and out-patient pricing rules, then the amount of a priced line and the
 * limits on a typed exam quantity. Each pricing row starts from fresh facts for the XRAY section,
 * changes them through its own function and runs them through priceExam with the form's policy.
 * The in-patient rows also ask decidingRule which rule won, so a right price reached by a wrong
 * rule still fails. The quantity test turns an exam's stored maximum into a whole number, then
 * checks what readTypedQuantity accepts or refuses under such a maximum.
 */
#include "platform/base/examquantity.h"
#include "requests/pricing.h"
#include <gtest/gtest.h>

using namespace talvir;
using namespace talvir::pricing;

namespace {

Money money(const char* text)
{
    return Money::fromText(QLatin1String(text));
}

// RateA 100 ... RateH 800, ICU 1500.456 (stored beyond the cent), RateI 1500.456.
ExamRates examRates()
{
    ExamRates r;
    for (int i = 0; i < 8; ++i)
        r.letters[size_t(i)] = Money::fromCents(10000LL * (i + 1));
    r.icu = Money::fromText("1500.46");
    r.er = Money::fromText("1500.46");
    return r;
}

// Gives the facts a row starts from. The room is a parameter so that a test can pick a class whose
// rate differs from the prices it expects.
PricingFacts xray(const char* room = "B")
{
    PricingFacts f;
    f.sectionCode = "XRAY";
    f.roomClass = QLatin1String(room);
    return f;
}

const Decimal kInternational = *Decimal::parse("1.1");

TEST(InPatientPricing, RulesInOrderAndTheOverrides)
{
    struct Case {
        const char* what;
        std::function<void(PricingFacts&)> given;
        const char* price;
        const char* rule;
    };
    const Case cases[] = {
        {"room class, upper-cased", [](PricingFacts& f) { f.roomClass = "b"; }, "200.00", "room class rate"},
        {"international account", [](PricingFacts& f) { f.internationalFactor = kInternational; }, "220.00",
         "room class rate"},
        {"company mark-up for class P, mode 1",
         [](PricingFacts& f) {
             // Mark-up and factor are both applied: 300.00 x 1.1 = 330.00, and 330.00 x 1.1 =
             // 363.00.
             f.roomClass = "C";
             f.hmoClass = "P";
             f.companyMode = "1";
             f.companyMarkupPercent = Decimal::fromInt(10);
             f.internationalFactor = kInternational;
         },
         "363.00", "company mark-up"},
        {"no company mark-up in CT scan",
         [](PricingFacts& f) {
             // Without the section exception this would be 330.00.
             f.sectionCode = "CTSCAN";
             f.roomClass = "C";
             f.hmoClass = "P";
             f.companyMode = "1";
             f.companyMarkupPercent = Decimal::fromInt(10);
         },
         "300.00", "room class rate"},
        {"company mark-up with a room class of no rate",
         [](PricingFacts& f) {
             // Class H has no room rate, so the base is 0.00, but the company mark-up is still the
             // rule reported.
             f.roomClass = "H";
             f.hmoClass = "P";
             f.companyMode = "1";
         },
         "0.00", "company mark-up"},
        {"HMO rate for class P, mode 3",
         [](PricingFacts& f) {
             f.hmoClass = "P";
             f.companyMode = "3";
             f.internationalFactor = kInternational;
         },
         "880.00", "HMO rate"},
        {"class P, mode 2: the room class",
         [](PricingFacts& f) {
             f.hmoClass = "P";
             f.companyMode = "2";
         },
         "200.00", "room class rate"},
        {"another HMO class: the room class",
         [](PricingFacts& f) {
             f.hmoClass = "Q";
             f.companyMode = "3";
         },
         "200.00", "room class rate"},
        {"ICU rate, rounded before the factor",
         [](PricingFacts& f) {
             // The ICU rate comes before the HMO rate of class P. 1500.46 x 1.1 = 1650.506, which
             // rounds to 1650.51.
             f.icuStation = true;
             f.allowIcuRate = true;
             f.hmoClass = "P";
             f.internationalFactor = kInternational;
         },
         "1650.51", "ICU rate"},
        {"ICU rate in ultrasound: no factor",
         [](PricingFacts& f) {
             f.sectionCode = "ULTRA";
             f.icuStation = true;
             f.allowIcuRate = true;
             f.internationalFactor = kInternational;
         },
         "1500.46", "ICU rate"},
        {"ICU station with the switch off",
         [](PricingFacts& f) {
             // Without allowIcuRate the station has no effect and class P decides. The row sets no
             // company mode, so it relies on the default of PricingFacts.
             f.icuStation = true;
             f.hmoClass = "P";
         },
         "800.00", "HMO rate"},
        {"foundation rate without the factor",
         [](PricingFacts& f) {
             // The foundation rate replaces the ICU rate with its factor already applied, so
             // 600.00 stays 600.00 and does not become 660.00.
             f.velmora = true;
             f.velmoraIn = true;
             f.icuStation = true;
             f.allowIcuRate = true;
             f.internationalFactor = kInternational;
         },
         "600.00", "foundation rate"},
        {"foundation patient, switch off", [](PricingFacts& f) { f.velmora = true; }, "200.00", "room class rate"},
        {"emergency rate wins over the foundation rate",
         [](PricingFacts& f) {
             // Class E keeps the room rate, 500.00, apart from the emergency rate of 200.00.
             f.roomClass = "E";
             f.velmora = true;
             f.velmoraIn = true;
             f.erPatient = true;
             f.erIn = true;
         },
         "200.00", "emergency rate"},
        {"room class H: nothing to price", [](PricingFacts& f) { f.roomClass = "H"; }, "0.00", "room class rate"},
        {"no room class", [](PricingFacts& f) { f.roomClass = ""; }, "0.00", "room class rate"},
    };
    const ExamRates rates = examRates();
    for (const Case& c : cases) {
        PricingFacts f = xray();
        c.given(f);
        EXPECT_EQ(priceExam(rates, f, inPatientPricePolicy()), money(c.price)) << c.what;
        EXPECT_EQ(decidingRule(rates, f, inPatientPricePolicy()), QLatin1String(c.rule)) << c.what;
    }
}

TEST(OutPatientPricing, ItsOwnRulesAndOrder)
{
    struct Case {
        const char* what;
        std::function<void(PricingFacts&)> given;
        const char* price;
    };
    const Case cases[] = {
        {"regular rate", [](PricingFacts&) {}, "100.00"},
        {"ER rate rounded before the factor",
         [](PricingFacts& f) {
             // This switch brings in the ER rate of 1500.46; erOut, used further down, brings in
             // the emergency rate of 200.00 instead.
             f.erPatient = true;
             f.allowErRate = true;
             f.internationalFactor = kInternational;
         },
         "1650.51"},
        {"class P in CT: the regular rate",
         [](PricingFacts& f) {
             f.sectionCode = "CTSCAN";
             f.hmoClass = "P";
         },
         "100.00"},
        {"class P in MRI: Rate H",
         [](PricingFacts& f) {
             // Class P alone is enough for Rate H here, and the factor applies: 800.00 x 1.1 =
             // 880.00. In CT scan the same class changes nothing.
             f.sectionCode = "MRI";
             f.hmoClass = "P";
             f.internationalFactor = kInternational;
         },
         "880.00"},
        {"any class with company basis 3",
         [](PricingFacts& f) {
             f.hmoClass = "Q";
             f.companyBasis3 = true;
         },
         "800.00"},
        {"special HMO rate of 0 keeps the base",
         [](PricingFacts& f) {
             // specialHmoRate is left at its default, so the special HMO has no rate to give and
             // the regular 100.00 must survive.
             f.companyRates = true;
             f.specialHmo = "HMO1";
         },
         "100.00"},
        {"special HMO rate without the factor",
         [](PricingFacts& f) {
             // The special rate is final: with the factor it would be 935.00.
             f.companyRates = true;
             f.specialHmo = "HMO1";
             f.specialHmoRate = Money::fromText("850");
             f.internationalFactor = kInternational;
         },
         "850.00"},
        {"emergency rate replaces the special rate",
         [](PricingFacts& f) {
             f.companyRates = true;
             f.specialHmo = "HMO1";
             f.specialHmoRate = Money::fromText("850");
             f.erPatient = true;
             f.erOut = true;
         },
         "200.00"},
        {"foundation rate wins over every other",
         [](PricingFacts& f) {
             // The order is the reverse of the in-patient form, where the emergency rate wins over
             // the foundation rate.
             f.velmora = true;
             f.velmoraOut = true;
             f.erPatient = true;
             f.erOut = true;
         },
         "600.00"},
    };
    const ExamRates rates = examRates();
    for (const Case& c : cases) {
        // Room class C would give 300.00, so a room rate slipping into this form shows at once.
        PricingFacts f = xray("C");
        c.given(f);
        EXPECT_EQ(priceExam(rates, f, outPatientPricePolicy()), money(c.price)) << c.what;
    }
}

TEST(InPatientPricing, AmountOfAPricedLine)
{
    EXPECT_EQ(pricedAmount(money("350.50"), "2"), money("701.00"));
    // A quantity of 0 or a blank one is priced as one piece, so the line never drops to 0.00.
    EXPECT_EQ(pricedAmount(money("350.50"), "0"), money("350.50"));
    EXPECT_EQ(pricedAmount(money("350.50"), ""), money("350.50"));
    // Rate H can be looked up by its letter, in lower case too, although no room class may use it;
    // a letter past H gives no rate.
    EXPECT_EQ(examRates().rate("h"), money("800"));
    EXPECT_FALSE(examRates().rate("I"));
}

// The most of an exam a line takes, as the exam listing keeps it (MaxQty is
// money on either backend, read as a number or its text), and what the
// Quantity cell makes of a typed quantity within it.
TEST(ExamQuantity, TheMaximumAndWhatTheCellTakes)
{
    // An exam that is not open takes 1 whatever its maximum. For an open one a null means no
    // maximum, 2.5 is cut to 2, 0 is raised to 1 and 99999 is held at 32767.
    const struct {
        bool open;
        QVariant maxQty;
        std::optional<int> most;
    } maxima[] = {{false, 5, 1},       {true, QVariant(), std::nullopt},
                  {true, 5, 5},        {true, "5.00", 5},
                  {true, 2.5, 2},      {true, 0, 1},
                  {true, 99999, 32767}};
    for (const auto& m : maxima)
        EXPECT_EQ(examMaximumQuantity(m.open, m.maxQty), m.most) << m.open << " " << m.maxQty.toString().toStdString();

    // A row expects either a quantity with an empty refusal, or no quantity with the exact
    // message. The message with the range appears only when a maximum exists; 0 without one is
    // simply invalid.
    const struct {
        const char* typed;
        std::optional<int> most;
        std::optional<int> quantity;
        const char* refusal;
    } typed[] = {
        {"5", 5, 5, ""},
        {"00005", 5, 5, ""},
        {" 7 ", std::nullopt, 7, ""},
        {"6", 5, std::nullopt, "Quantity should be > 0 and <=  5!"},
        {"0", 5, std::nullopt, "Quantity should be > 0 and <=  5!"},
        {"0", std::nullopt, std::nullopt, "Invalid Quantity!"},
        {"1.5", 5, std::nullopt, "Invalid Quantity!"},
        {"", 5, std::nullopt, "Invalid Quantity!"},
        {"40000", std::nullopt, std::nullopt, "Invalid Quantity!"},
    };
    for (const auto& t : typed) {
        // At 350.00 a piece the line amounts stay small, so these rows test the typed text and the
        // maximum alone.
        const TypedQuantity q = readTypedQuantity(QLatin1String(t.typed), "350.00", t.most);
        EXPECT_EQ(q.quantity, t.quantity) << t.typed;
        EXPECT_EQ(q.refusal.toStdString(), t.refusal) << t.typed;
    }
    // A quantity whose line amount a charge cannot hold.
    EXPECT_EQ(readTypedQuantity("2", "9999999999.00", std::nullopt).refusal, "Invalid Quantity!");
}

} // namespace
