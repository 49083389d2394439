/*
 * Prices an exam by trying a policy's small rule objects against the exam's rates and the
 * patient's facts. Each rule factory returns a named lambda that gives nothing when it does not
 * apply, and the four policy functions only choose and order these. decide takes the first base
 * rule that answers, then lets every override that answers replace it; priceExam and decidingRule
 * each read one half of its result, so amount and name come from the same walk. The remaining
 * functions read the price, quantity and amount cells and word the refusals. No state is kept
 * between calls.
 */
#include "requests/pricing.h"
#include "server/rateletter.h"
#include <algorithm>

namespace talvir::pricing {

namespace {

// Rules work in Decimal so that the products of a mark-up and a factor are not cut to the cent on
// the way; priceExam converts the final figure back.
Decimal m(Money v)
{
    return Decimal::fromMoney(v);
}

// The room class's rate (RateA to RateG), the same letters on every form;
// nothing for another letter, H (the HMO rate) among them.
std::optional<Decimal> roomRate(const ExamRates& r, const PricingFacts& f)
{
    if (!server::isRoomLetter(f.roomClass))
        return std::nullopt;
    // Dereferenced without a test because only a room letter gets here, and rate answers every
    // letter from A to H.
    return m(*r.rate(f.roomClass));
}

// The company mode read as a number, as the setup editor stores it.
bool isCompanyMode(const PricingFacts& f, int mode)
{
    return valueOfText(f.companyMode) == Decimal::fromInt(mode);
}

// The match is exact, case included. It decides only whether an out-patient of HMO class "P" gets
// Rate H by section.
bool isBillingListSection(const QString& code)
{
    return code == u"MRI" || code == u"MAMMO" || code == u"OBULTRA";
}

// The in-patient rules, in the order the in-patient pricing tries them.
PriceRule icuRate()
{
    return {QStringLiteral("ICU rate"), [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                if (!(f.icuStation && f.allowIcuRate))
                    return std::nullopt;
                // The ICU rate is rounded to the cent before the factor.
                const Decimal icu = m(r.icu).rounded(2);
                // With an ICU rate of 1000.00 and a factor of 1.1 this gives 1100.00, and 1000.00
                // in ultrasound.
                return f.sectionCode == u"ULTRA" ? icu : icu * f.internationalFactor;
            }};
}

// Once section, class and mode fit, this rule ends the base search even if the room has no rate
// letter: it then answers 0, not nothing, so that the rules after it are not tried.
PriceRule companyMarkup()
{
    return {QStringLiteral("company mark-up"), [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                if (f.sectionCode == u"CTSCAN" || f.hmoClass != u"P" || !isCompanyMode(f, 1))
                    return std::nullopt;
                const auto rate = roomRate(r, f);
                if (!rate)
                    return Decimal();
                // A rate of 200 with a mark-up of 15 percent gives 200 + 0.15 * 200 = 230, and 253
                // after a factor of 1.1.
                const Decimal withMarkup = *rate + f.companyMarkupPercent / Decimal::fromInt(100) * *rate;
                return withMarkup * f.internationalFactor;
            }};
}

// Reads the same setting as companyMarkup but wants 3 where that wants 1, so at most one of the
// two applies to a patient and their order does not matter.
PriceRule hmoRateForModeThree()
{
    return {QStringLiteral("HMO rate"), [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                if (f.hmoClass != u"P" || !isCompanyMode(f, 3))
                    return std::nullopt;
                // The letters run from A at index 0, so index 7 is Rate H.
                return m(r.letters[7]) * f.internationalFactor;
            }};
}

// Always answers, so it has to stand last among the in-patient base rules; a rule placed after it
// would never be tried.
PriceRule roomClassRate()
{
    return {QStringLiteral("room class rate"), [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                const auto rate = roomRate(r, f);
                // The empty Decimal is a price of 0, not an absent one: the rule still counts as
                // applied and decidingRule still names it.
                return rate ? *rate * f.internationalFactor : Decimal();
            }};
}

// Takes the setup switch as a member pointer so that one rule serves the in-patient, out-patient
// and cash policies, each with its own switch. The switch is read from the facts at pricing time,
// not when the policy is built.
PriceRule foundationRate(bool PricingFacts::*on)
{
    return {QStringLiteral("foundation rate"),
            [on](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                if (!(f.*on && f.velmora))
                    return std::nullopt;
                // Index 5 is Rate F. It replaces the base price together with any international
                // factor in it.
                return m(r.letters[5]);
            }};
}

// Built like foundationRate, with the switch passed in. Where both apply, their order in the
// policy's overrides decides which price stands.
PriceRule emergencyRate(bool PricingFacts::*on)
{
    return {QStringLiteral("emergency rate"),
            [on](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                if (!(f.*on && f.erPatient))
                    return std::nullopt;
                return m(r.letters[1]);
            }};
}

// The out-patient rules.
PriceRule erRate()
{
    return {QStringLiteral("ER rate"), [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                if (!(f.erPatient && f.allowErRate))
                    return std::nullopt;
                // Rounded before the factor, as the ICU rate is; the product is rounded once more
                // when priceExam converts it.
                return m(r.er).rounded(2) * f.internationalFactor;
            }};
}

// Any text in the HMO class will do here, "P" included, and the basis comes from the companyBasis3
// flag, not from companyMode as in the in-patient rules.
PriceRule hmoRateForBasisThree()
{
    return {QStringLiteral("HMO rate"), [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                if (f.hmoClass.isEmpty() || !f.companyBasis3)
                    return std::nullopt;
                return m(r.letters[7]) * f.internationalFactor;
            }};
}

// Matters when company basis 3 is off: with it on, hmoRateForBasisThree stands earlier in the list
// and has already given class "P" the same Rate H.
PriceRule hmoRateOfBillingList()
{
    return {QStringLiteral("HMO rate"), [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                if (!isBillingListSection(f.sectionCode) || f.hmoClass != u"P")
                    return std::nullopt;
                return m(r.letters[7]) * f.internationalFactor;
            }};
}

// Has no condition, so it closes the out-patient base list and guarantees that a base rule always
// answers there.
PriceRule regularRate()
{
    return {QStringLiteral("regular rate"), [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                return m(r.letters[0]) * f.internationalFactor;
            }};
}

// Ignores the exam's own rates, which lets receivableSpecialHmoPrice run it with an empty
// ExamRates. A special rate of 0 counts as none and leaves the earlier price standing.
PriceRule specialHmoRate()
{
    return {QStringLiteral("special HMO rate"), [](const ExamRates&, const PricingFacts& f) -> std::optional<Decimal> {
                if (!f.companyRates || f.specialHmo.isEmpty() || f.specialHmoRate.isZero())
                    return std::nullopt;
                return m(f.specialHmoRate);
            }};
}

// The cash assessment's rules.
PriceRule outPatientRegularRate()
{
    // Stands first in the assessment policy, so for an out-patient neither the cash basis nor the
    // room class is looked at.
    return {QStringLiteral("out-patient rate"),
            [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                if (!f.outPatient)
                    return std::nullopt;
                return m(r.letters[0]);
            }};
}

// Keeps the optional that parse returns, so that cashBasisProblem can tell a setting without a
// number from one that holds any number.
std::optional<Decimal> cashBasisNumber(const PricingFacts& f)
{
    return Decimal::parse(f.cashBasis.trimmed());
}

PriceRule cashBasisRate()
{
    return {QStringLiteral("cash basis rate"), [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                const auto basis = cashBasisNumber(f);
                // An empty optional equals no Decimal, so a setting that holds no number falls
                // through both tests to the room class rule. Index 6 is Rate G.
                if (basis == Decimal::fromInt(1))
                    return m(r.letters[6]) * f.internationalFactor;
                if (basis == Decimal::fromInt(2))
                    return m(r.letters[0]) * f.internationalFactor;
                return std::nullopt;
            }};
}

// The room class's rate; nothing for another letter, which leaves the
// regular rate.
PriceRule roomLetterRate()
{
    return {QStringLiteral("room class rate"), [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                const auto rate = roomRate(r, f);
                if (!rate)
                    return std::nullopt;
                return *rate * f.internationalFactor;
            }};
}

// Closes the assessment's base list: it answers for a walk-in or admitted patient whose cash basis
// is neither 1 nor 2 and whose room class has no rate letter.
PriceRule regularRateWithoutFactor()
{
    return {QStringLiteral("regular rate"),
            [](const ExamRates& r, const PricingFacts&) -> std::optional<Decimal> { return m(r.letters[0]); }};
}

// The receivable entry's rules: the room class's rate, no factor; 0 for
// another letter, which the form refuses.
Decimal letterRate(const ExamRates& r, const PricingFacts& f)
{
    return roomRate(r, f).value_or(Decimal());
}

// Adds the percentage to a price already chosen: 1000 with a mark-up of 12 percent gives 1000 +
// 1000 * 12 / 100 = 1120.
Decimal withCompanyMarkup(const Decimal& price, const PricingFacts& f)
{
    return price + price * f.companyMarkupPercent / Decimal::fromInt(100);
}

// Differs from companyMarkup in that CT scan is not left out and no factor is applied. Without a
// rate letter the mark-up is taken on 0, so the rule answers 0.
PriceRule receivableCompanyMarkup()
{
    return {QStringLiteral("company mark-up"), [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                if (f.hmoClass != u"P" || !isCompanyMode(f, 1))
                    return std::nullopt;
                return withCompanyMarkup(letterRate(r, f), f);
            }};
}

// Looks at visitHmoClass, the class of the OPD account, where the mark-up rule before it looks at
// hmoClass; the two can differ for one patient.
PriceRule receivableHmoRate()
{
    return {QStringLiteral("HMO rate"), [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                if (f.visitHmoClass.isEmpty() || !f.companyBasis3)
                    return std::nullopt;
                return m(r.letters[7]);
            }};
}

PriceRule receivableRoomClassRate()
{
    return {QStringLiteral("room class rate"),
            [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> { return letterRate(r, f); }};
}

PriceRule admissionType9Rate()
{
    return {QStringLiteral("admission type 9 rate"),
            [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                if (!f.admissionType9)
                    return std::nullopt;
                const Decimal rateF = m(r.letters[5]);
                // In CT scan the mark-up is added whatever the HMO class and company mode are,
                // unlike in receivableCompanyMarkup.
                return f.sectionCode == u"CTSCAN" ? withCompanyMarkup(rateF, f) : rateF;
            }};
}

// Needs no setup switch, which is why foundationRate is not reused here: the patient's being
// foundation-sponsored is enough.
PriceRule receivableFoundationRate()
{
    return {QStringLiteral("foundation rate"), [](const ExamRates& r, const PricingFacts& f) -> std::optional<Decimal> {
                if (!f.velmora)
                    return std::nullopt;
                return m(r.letters[5]);
            }};
}

} // namespace

std::optional<Money> ExamRates::rate(const QString& letter) const
{
    const QString l = letter.trimmed().toUpper();
    // The length is tested first because at(0) must not be called on an empty string. After
    // trimming and upper-casing, " c " becomes "C" and reads index 2.
    if (l.size() != 1 || l.at(0) < u'A' || l.at(0) > u'H')
        return std::nullopt;
    return letters[size_t(l.at(0).unicode() - u'A')];
}

PricePolicy inPatientPricePolicy()
{
    return {{icuRate(), companyMarkup(), hmoRateForModeThree(), roomClassRate()},
            {foundationRate(&PricingFacts::velmoraIn), emergencyRate(&PricingFacts::erIn)}};
}

// The order of the overrides is the reverse of the in-patient one. An ER patient with an ER rate
// of 500 and a factor of 1.1 starts at 550; with EROut on and Rate B at 400 the price becomes 400,
// and if he is also foundation-sponsored with VelmoraOut on and Rate F at 300, it ends at 300.
PricePolicy outPatientPricePolicy()
{
    return {{erRate(), hmoRateForBasisThree(), hmoRateOfBillingList(), regularRate()},
            {specialHmoRate(), emergencyRate(&PricingFacts::erOut), foundationRate(&PricingFacts::velmoraOut)}};
}

PricePolicy assessmentPricePolicy()
{
    return {{outPatientRegularRate(), cashBasisRate(), roomLetterRate(), regularRateWithoutFactor()},
            {foundationRate(&PricingFacts::velmoraCash), emergencyRate(&PricingFacts::erCash)}};
}

PricePolicy receivablePricePolicy()
{
    return {{receivableCompanyMarkup(), receivableHmoRate(), receivableRoomClassRate()},
            {admissionType9Rate(), receivableFoundationRate()}};
}

std::optional<Money> receivableSpecialHmoPrice(const PricingFacts& facts)
{
    // The rule is run on its own, outside any policy, so no base price or other override can take
    // its place.
    const auto price = specialHmoRate().price(ExamRates{}, facts);
    if (!price)
        return std::nullopt;
    return price->toMoney();
}

std::optional<QString> cashBasisProblem(const PricingFacts& facts)
{
    // An out-patient is priced before the basis is read, so his setting is not checked. A number
    // other than 1 or 2, say 3, is no problem either: the room class then prices.
    if (facts.outPatient || cashBasisNumber(facts))
        return std::nullopt;
    return facts.cashBasis.trimmed().isEmpty()
               ? QStringLiteral("The cash basis setting (CashBasis) of %1 is empty. Set it in the section's setup.")
                     .arg(facts.sectionCode)
               : QStringLiteral("The cash basis setting (CashBasis) of %1 is not a number. Set it in the section's "
                                "setup.")
                     .arg(facts.sectionCode);
}

Money portablePrice(Money price)
{
    const Decimal p = Decimal::fromMoney(price);
    // The literal always parses, so it is dereferenced untested. The sum is rounded once, at the
    // end: 100.25 gives 150.375 and so 150.38.
    return (p + p * *Decimal::parse(QStringLiteral("0.5"))).toMoney();
}

namespace {

// Returns the price with the name of the rule that set it. If no rule answers at all, these are 0
// and an empty name.
std::pair<Decimal, QString> decide(const ExamRates& rates, const PricingFacts& facts, const PricePolicy& policy)
{
    Decimal price;
    QString rule;
    for (const auto& r : policy.base)
        if (auto p = r.price(rates, facts)) {
            price = *p;
            rule = r.name;
            break;
        }
    // There is no break here, so the last override that answers wins. Overrides run even when no
    // base rule applied, and one whose rate is 0 still replaces a price above 0.
    for (const auto& r : policy.overrides)
        if (auto p = r.price(rates, facts)) {
            price = *p;
            rule = r.name;
        }
    return {price, rule};
}

} // namespace

Money priceExam(const ExamRates& rates, const PricingFacts& facts, const PricePolicy& policy)
{
    return decide(rates, facts, policy).first.toMoney();
}

QString decidingRule(const ExamRates& rates, const PricingFacts& facts, const PricePolicy& policy)
{
    return decide(rates, facts, policy).second;
}

// A price of 250.00 gives 750.00 for a quantity of "3" and 250.00 for "0".
Money pricedAmount(Money price, const QString& quantityText)
{
    Decimal q = valueOfText(quantityText);
    if (q.isZero())
        q = Decimal::fromInt(1);
    return (Decimal::fromMoney(price) * q).toMoney();
}

namespace {

// Follows the same zero rule as pricedAmount, so that the line amount checked by isValidPrice is
// the one the line would come to.
Decimal quantityOf(const QString& text)
{
    const Decimal q = valueOfText(text);
    return q.isZero() ? Decimal::fromInt(1) : q;
}

} // namespace

bool isValidPrice(const QString& price, const QString& quantity)
{
    const auto p = amountOfText(price);
    // Only whether lineAmount has a value counts here; the amount itself is dropped.
    return p && lineAmount(*p, quantityOf(quantity));
}

bool isValidQuantity(const QString& quantity, const QString& price)
{
    // The save's own reading of a quantity, so that what the cell takes the save takes.
    const auto q = storedQuantity(quantity);
    // A quantity of 0 is accepted and checked as 1. The price is merely read for the product;
    // checking the price cell is left to isValidPrice.
    return q && lineAmount(valueOfText(price), Decimal::fromInt(*q == 0 ? 1 : *q));
}

TypedQuantity readTypedQuantity(const QString& typed, const QString& price, std::optional<int> maximum)
{
    const auto q = storedQuantity(typed);
    // Zero is tested here because isValidQuantity accepts it. With a maximum of 5, "0" and "6" get
    // the message that names the maximum; "abc", or a "3" whose line amount is too large, gets the
    // general one.
    if (q && *q > 0 && (!maximum || *q <= *maximum) && isValidQuantity(typed, price))
        return {*q, {}};
    // The maximum written as the laboratory's request names its own, a
    // blank before the number.
    if (maximum && q && (*q == 0 || *q > *maximum))
        return {std::nullopt, QStringLiteral("Quantity should be > 0 and <=  %1!").arg(*maximum)};
    return {std::nullopt, QStringLiteral("Invalid Quantity!")};
}

bool isValidAmount(const QString& amount)
{
    return amountOfText(amount).has_value();
}

Money priceOfAmount(const QString& amountText, const QString& quantityText)
{
    Decimal q = valueOfText(quantityText);
    // Replaced before the division, which would otherwise divide by zero. The rounding cannot
    // always be undone: 1000.00 over 3 gives 333.33, and three times that is 999.99.
    if (q.isZero())
        q = Decimal::fromInt(1);
    return (valueOfText(amountText) / q).toMoney();
}

bool isUnpricedExam(const QString& priceText)
{
    // Tested after rounding to the cent, so that a price such as 0.004, which would be charged as
    // nothing, counts as unpriced too.
    return valueOfText(priceText).toMoney().isZero();
}

QString unpricedExamMessage(const QString& exam, const QString& roomClass, PricedBy road, int line, RateOf rate)
{
    const QString letter = roomClass.trimmed().toUpper();
    const bool byRoom = rate == RateOf::RoomClass;
    const QString whose = byRoom ? QStringLiteral("the room's class%1")
                                       .arg(letter.isEmpty() ? QString() : QStringLiteral(" %1").arg(letter))
                                 : QStringLiteral("this patient");
    const QString give = byRoom ? QStringLiteral("give the exam a rate for the class")
                                : QStringLiteral("give the exam a rate for this patient");
    // The three texts are filled in by one arg call, so a percent sign and digit within an exam's
    // name are not taken for a placeholder. The line number is left out when it is 0, the default.
    QString text = QStringLiteral("Cannot process Zero Amount. %1%2 has no rate for %3.")
                       .arg(exam.trimmed(), line > 0 ? QStringLiteral(" (line %1)").arg(line) : QString(), whose);
    switch (road) {
    case PricedBy::Clerk:
        return text + QStringLiteral(" Contact EDP Department for further instruction.");
    case PricedBy::WardRequest:
        return text + QStringLiteral(" Nothing was charged and the ward's request stays waiting: ask the EDP "
                                     "Department to %1, or cancel the request.")
                          .arg(give);
    case PricedBy::Schedule:
        return text + QStringLiteral(" Nothing was charged and the schedule stays waiting: ask the EDP Department "
                                     "to %1, or cancel the schedule.")
                          .arg(give);
    case PricedBy::Save:
        return text + QStringLiteral(" Remove the line, or ask the EDP Department to %1.").arg(give);
    }
    // Reached only with a value outside the four roads, since each case returns.
    return text;
}

} // namespace talvir::pricing
