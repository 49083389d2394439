/*
 * Checks the out-patient charging rules in two stages. Mark-ups, row discounts, totals, labels and
 * fund plans are computed first from literal rows, without a fixture. The fixture-based tests then
 * take patient facts, discounts and fund balances from the demo data, and the last one feeds
 * stored balances into the same fund planner and saves the resulting payments. Those later tests
 * change session flags and table rows as they go, so a figure expected late in a test depends on
 * the statements before it.
 */
#include "platform/base/clock.h"
#include "platform/db/procedures.h"
#include "requests/discount.h"
#include "requests/markup.h"
#include "requests/outpatient.h"
#include "requests_fixture.h"
#include "support/otherwriters.h"

using namespace talvir;
using namespace talvir::test;
using namespace talvir::requests;
using namespace talvir::pricing;

namespace {

// Amounts are built from text rather than floating-point literals, so an expected 1.02 is exactly
// that when compared.
Money money(const char* text)
{
    return Money::fromText(QLatin1String(text));
}

Decimal dec(const char* text)
{
    // The parse result is dereferenced without a test, so pass only text that is a valid number.
    return *Decimal::parse(QLatin1String(text));
}

// Turns a list of kinds into the flags the mark-up engine takes, so a case row can name just the
// kinds that apply. An empty list leaves the flags as MarkupConditions initialises them.
MarkupConditions conditionsOf(std::initializer_list<MarkupKind> kinds)
{
    MarkupConditions c;
    for (MarkupKind k : kinds) {
        // Or-ing keeps a flag that an earlier kind has set. Plain assignment would leave the flag
        // of the last kind alone, and the two-kind rows would then no longer reach the limit.
        c.stat |= k == MarkupKind::Stat;
        c.beyondHours |= k == MarkupKind::BeyondHours;
        c.erPatient |= k == MarkupKind::ERPatient;
        c.holiday |= k == MarkupKind::Holiday;
        c.portable |= k == MarkupKind::Portable;
    }
    return c;
}

// The same rows through the in-patient and the out-patient policy of the one
// engine: where the two forms charge alike and where they differ.
TEST(OutPatientMarkups, AgainstTheInPatientPolicyOnTheSameRows)
{
    // One charge line with the amount expected from each policy. The conditions hold for the
    // request, while lineStat is the line's own Stat mark; the two are separate inputs because an
    // exempt STAT is added on top of the limit for the first but not for the second.
    struct Case {
        const char* what;
        const char *price, *quantity;
        bool lineStat;
        MarkupConditions conditions;
        std::array<bool, kMarkupKinds> exempt; // Stat, BeyondHours, ERPatient, Holiday, Portable
        const char* limit;
        const char *inPatient, *outPatient;
    };
    // Empty braces set the whole array to false, so no kind is exempt.
    const std::array<bool, kMarkupKinds> none{};
    const std::array<bool, kMarkupKinds> statExempt{true, false, false, false, false};
    const std::array<bool, kMarkupKinds> allExempt{true, true, true, true, true};
    // STAT "+" 100, holiday "*" 0.3, portable "+" 50, ER "/" 4, beyond hours "-" 10.
    const Case cases[] = {
        {"no kind applies", "500", "2", false, conditionsOf({}), none, "250", "1000.00", "1000.00"},
        {"a flat rate: once per line, or per piece", "100", "3", false, conditionsOf({MarkupKind::Stat}), none, "250",
         "400.00", "600.00"},
        {"a factor: of the line, or of each piece", "200", "2", false, conditionsOf({MarkupKind::Holiday}), none, "250",
         "520.00", "520.00"},
        {"a divisor", "200", "2", false, conditionsOf({MarkupKind::ERPatient}), none, "250", "500.00", "500.00"},
        {"a negative flat rate", "200", "2", false, conditionsOf({MarkupKind::BeyondHours}), none, "250", "390.00",
         "380.00"},
        {"two kinds: the limit replaces them", "1000", "1", false,
         conditionsOf({MarkupKind::Stat, MarkupKind::Holiday}), none, "250", "1250.00", "1250.00"},
        {"the limit per piece", "1000", "2", false, conditionsOf({MarkupKind::Stat, MarkupKind::Holiday}), none, "250",
         "2250.00", "2500.00"},
        {"an exempt kind does not count towards the limit", "1000", "1", false,
         conditionsOf({MarkupKind::Stat, MarkupKind::Holiday}), statExempt, "250", "1250.00", "1400.00"},
        {"an exempt kind rides on top of the limit", "1000", "1", false,
         conditionsOf({MarkupKind::Stat, MarkupKind::Holiday, MarkupKind::Portable}), statExempt, "250", "1250.00",
         "1350.00"},
        {"every kind exempt: all of them added", "1000", "1", false,
         conditionsOf({MarkupKind::Stat, MarkupKind::Holiday, MarkupKind::Portable}), allExempt, "250", "1250.00",
         "1450.00"},
        {"an exempt STAT of the line alone is not added on top", "1000", "1", true,
         conditionsOf({MarkupKind::Holiday, MarkupKind::Portable}), statExempt, "250", "1250.00", "1250.00"},
        {"a limit of 0.5 is 0.5 to both forms", "1000", "1", false,
         conditionsOf({MarkupKind::Stat, MarkupKind::Holiday}), none, "0.5", "1000.50", "1000.50"},
        {"a limit of 2.5 is 2.5", "1000", "1", false, conditionsOf({MarkupKind::Stat, MarkupKind::Holiday}), none,
         "2.5", "1002.50", "1002.50"},
    };
    // With 100 x 3 and STAT, the in-patient policy gives 300 + 100 = 400, the out-patient one (100
    // + 100) x 3 = 600. When two non-exempt kinds apply, the limit takes the place of their sum:
    // 1000 + 250, not 1000 + 100 + 300. With STAT exempt beside holiday and portable, those two
    // become 250 and STAT adds its 100, giving 1350.
    for (const Case& c : cases) {
        // Fresh settings for each row, so no limit or exemption carries over from the row before.
        MarkupSettings s;
        s.rate(MarkupKind::Stat) = {dec("100"), "+"};
        s.rate(MarkupKind::Holiday) = {dec("0.3"), "*"};
        s.rate(MarkupKind::Portable) = {dec("50"), "+"};
        s.rate(MarkupKind::ERPatient) = {dec("4"), "/"};
        s.rate(MarkupKind::BeyondHours) = {dec("10"), "-"};
        s.limit = {dec(c.limit), "+"};
        // The exemptions are given to both policies, but the in-patient amounts do not respond to
        // them: the rows with exempt kinds expect 1250 there, the same as without.
        s.exempt = c.exempt;
        const MarkupLine l{dec(c.price), dec(c.quantity), c.lineStat};
        EXPECT_EQ(applyMarkups(l, s, c.conditions, inPatientMarkupPolicy()).amount, money(c.inPatient)) << c.what;
        const MarkupResult out = applyMarkups(l, s, c.conditions, outPatientMarkupPolicy());
        EXPECT_EQ(out.amount, money(c.outPatient)) << c.what;
        EXPECT_TRUE(out.statText.isEmpty()) << c.what; // the out-patient engine never writes the Stat column
    }
}

TEST(OutPatientRules, CashRequestsTotalsAndLabels)
{
    // The prefix test is exact: upper case, at the very start and without trimming. Lower case, a
    // leading blank, a lone "O" and an empty number are all refused.
    EXPECT_TRUE(isCashRequest("OR100231"));
    for (const char* notCash : {"or100231", " OR100231", "O", ""})
        EXPECT_FALSE(isCashRequest(QLatin1String(notCash))) << notCash;

    // Three pieces confirmed twice stay three times the unit values.
    const RowDiscount three = rowDiscount(money("70"), money("280"), "3");
    // 3 x 70 = 210 off and 3 x 280 = 840 to pay.
    EXPECT_EQ(three.discount, money("210.00"));
    EXPECT_EQ(three.net, money("840.00"));
    // The row is worked out again from the unit values, not from the previous result, so a second
    // confirmation cannot multiply 840 by 3 again.
    EXPECT_EQ(rowDiscount(money("70"), money("280"), "3").net, three.net);
    EXPECT_EQ(rowDiscount(money("0.34"), money("1"), "3").discount, money("1.02"));

    // The entry row and cells without a number count as 0.
    const OutPatientTotals t =
        computeTotals({{"350.00", "70", "280"}, {"1220.00", "", ""}, {"", "", ""}, {"x", "", ""}});
    // 350 + 1220 = 1570; the blank row and the "x" add nothing.
    EXPECT_EQ(t.total, money("1570.00"));
    EXPECT_EQ(t.discount, money("70.00"));
    // The net is the sum of the net column, here 280 from the first row. It is not derived as
    // total less discount, which would give 1500, so a row with an empty net cell lowers it.
    EXPECT_EQ(t.net, money("280.00"));
    EXPECT_EQ(computeTotals({{"", "", ""}}).total, Money());

    struct Label {
        const char *cls, *mss, *name, *classLabel, *discount;
        bool account;
    };
    // Class "S" puts the classification before the discount name and hides the account name. With
    // no classification the separating blank remains, hence the leading space in " Senior
    // Citizen". An empty class gives two empty labels but still shows the account name.
    const Label labels[] = {
        {"P", "C2", "Senior Citizen", "Pay Patient", "Senior Citizen", true},
        {"S", "C2", "Med.Social Service Discount", "Service Patient", "Class: C2 Med.Social Service Discount", false},
        {"S", "", "Senior Citizen", "Service Patient", " Senior Citizen", false},
        {"", "C2", "Senior Citizen", "", "", true},
    };
    for (const Label& l : labels) {
        const PatientClassLabels p = patientClassLabels(l.cls, l.mss, l.name);
        EXPECT_EQ(p.patientClass, QLatin1String(l.classLabel)) << l.cls;
        EXPECT_EQ(p.discount, QLatin1String(l.discount)) << l.cls;
        EXPECT_EQ(p.showAccountName, l.account) << l.cls;
    }
    // Codes match exactly: "sm" and "SM " are as unknown as an empty code, and an unknown code
    // gives an empty label rather than an error.
    for (const auto& [code, label] :
         {std::pair{"SM", "Senior Citizen"}, std::pair{"KD", "TOVA Employees Dependent Discount"},
          std::pair{"GE", "Gov`t Employees Discount"}, std::pair{"sm", ""}, std::pair{"SM ", ""}, std::pair{"", ""}})
        EXPECT_EQ(discountLabel(QLatin1String(code)), QLatin1String(label)) << code;
}

TEST(OutPatientRules, FundPaymentPlan)
{
    // The fourth entry has neither account nor company. It holds 900, yet a charge of 200 leaves
    // 60 unpaid in the row below, so the planner passes over such an entry.
    const std::vector<FundAllocation> allocations = {{"P260003", "VELMORA", "1", money("5000")},
                                                     {"P260003", "VELMORA", "2", money("30")},
                                                     {"P260003", "VELMORA", "3", money("50")},
                                                     {"", "", "4", money("900")}};
    struct Case {
        const char* what;
        const char* amount;
        // What the registered allocation still holds. It overrides the first entry's own balance:
        // with 60 registered, entry 0 pays 60 although the table gives it 5000. No value means
        // entry 0 pays from its own balance, whereas a value of 0 means it is spent and is
        // skipped.
        std::optional<Money> registered;
        // Index into the allocations and the amount taken from that entry, in paying order.
        std::vector<std::pair<int, const char*>> payments;
        const char* unpaid;
    };
    const Case cases[] = {
        {"the registered allocation holds more", "100", money("150"), {{0, "100"}}, "0"},
        {"it holds exactly the charge", "100", money("100"), {{0, "100"}}, "0"},
        {"the rest from the next allocations in order", "100", money("60"), {{0, "60"}, {1, "30"}, {2, "10"}}, "0"},
        {"more than every allocation: the rest stays unpaid",
         "200",
         money("60"),
         {{0, "60"}, {1, "30"}, {2, "50"}},
         "60"},
        {"no registered allocation: the first pays up to its own balance", "40", std::nullopt, {{0, "40"}}, "0"},
        {"a registered allocation that is spent: the next ones pay", "40", money("0"), {{1, "30"}, {2, "10"}}, "0"},
        {"an amount of 0 pays nothing", "0", money("150"), {}, "0"},
        {"a negative amount pays nothing", "-5", money("150"), {}, "0"},
    };
    for (const Case& c : cases) {
        const FundPlan plan = planFundPayment(money(c.amount), c.registered, allocations);
        // Stops the test on a wrong count, because the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(plan.payments.size(), c.payments.size()) << c.what;
        for (size_t i = 0; i < c.payments.size(); ++i) {
            EXPECT_EQ(plan.payments[i].allocation, c.payments[i].first) << c.what;
            EXPECT_EQ(plan.payments[i].amount, money(c.payments[i].second)) << c.what;
        }
        EXPECT_EQ(plan.unpaid, money(c.unpaid)) << c.what;
    }
}

// Adds nothing to the fixture; it gives the tests that need the database and session a suite name
// of their own.
class OutPatientData : public RequestsFixture {};

TEST_F(OutPatientData, PricingFactsOfTheDemoOutPatients)
{
    auto& s = session();
    // Both flags are set before the lookup, since outPatientFacts is handed the session.
    s.gAllowERRate = true;
    s.gVelmoraOut = false;
    // The blanks around the number are deliberate: the visit must still be found.
    const auto er = outPatientFacts(" O260001 ", s);
    ASSERT_TRUE(er);
    EXPECT_TRUE(er->erPatient);
    EXPECT_EQ(er->hmoClass, "C");
    EXPECT_EQ(er->internationalFactor, Decimal::fromInt(1));
    ExamRates rates;
    rates.letters[0] = money("350");
    // The ER rate of the exam's master (RateI), rounded before the factor.
    EXPECT_EQ(priceOutPatientExam(rates, "XR001", *er), money("420.00"));

    const auto international = outPatientFacts("O260002", s);
    ASSERT_TRUE(international);
    EXPECT_EQ(international->internationalFactor, dec("1.1"));
    // 350 x 1.1 = 385, the same base rate multiplied by this patient's international factor.
    EXPECT_EQ(priceOutPatientExam(rates, "XR001", *international), money("385.00"));

    s.gVelmoraOut = true;
    const auto foundation = outPatientFacts("O260003", s);
    ASSERT_TRUE(foundation);
    EXPECT_TRUE(foundation->velmora);
    // Slot 0 still holds 350, so a result of 175 shows that the foundation patient is priced from
    // slot 5.
    rates.letters[5] = money("175");
    EXPECT_EQ(priceOutPatientExam(rates, "XR001", *foundation), money("175.00"));
}

TEST_F(OutPatientData, DiscountsByPatientItemAndQuantity)
{
    // One calculator serves all the rows, so the test also shows that changing IdNum drops the
    // former patient's discount: O260003 follows a "QF" patient and must report no type.
    clsComputeDiscount calc(user());
    struct Case {
        const char *what, *idNum, *revenue, *item, *price, *discount, *net, *type, *mss;
    };
    // The senior rate works out at a fifth: 520 gives 104 and 12 gives 2.40. For the social
    // service patient, XR001 has an amount of its own, 100, which goes before the classification's
    // rate; XR002 has none and gets half of 520.
    const Case cases[] = {
        {"senior citizen, every X-ray exam", "O260001", "XR", "XR002", "520.00", "104.00", "416.00", "SM", ""},
        {"senior citizen, a supply", "O260001", "CS", "100104", "12.00", "2.40", "9.60", "SM", ""},
        {"social service: the item's own amount first", "O260002", "XR", "XR001", "350.00", "100.00", "250.00", "QF",
         "C2"},
        {"social service: the classification's own rate", "O260002", "XR", "XR002", "520.00", "260.00", "260.00", "QF",
         "C2"},
        {"no discount type: nothing off, nothing of the patient before", "O260003", "XR", "XR001", "350.00", "0.00",
         "350.00", "", "D"},
        {"no discount in the department", "O260001", "MD", "DR005", "0.00", "0.00", "0.00", "SM", ""},
        {"an unknown visit", "O999999", "XR", "XR001", "350.00", "0.00", "350.00", "", ""},
    };
    for (const Case& c : cases) {
        calc.IdNum = QLatin1String(c.idNum);
        calc.RevenueID = QLatin1String(c.revenue);
        calc.ItemCode = QLatin1String(c.item);
        const clsComputeDiscount::Item i = calc.compute();
        EXPECT_EQ(i.price, money(c.price)) << c.what;
        EXPECT_EQ(i.discount, money(c.discount)) << c.what;
        EXPECT_EQ(i.net, money(c.net)) << c.what;
        EXPECT_EQ(calc.DiscountType(), QLatin1String(c.type)) << c.what;
        EXPECT_EQ(calc.MSSClassification(), QLatin1String(c.mss)) << c.what;
    }
    // No compute() comes between setting the number and reading the name, so the name has to
    // follow IdNum by itself.
    calc.IdNum = "O260002";
    EXPECT_EQ(calc.DiscountName(), "Med.Social Service Discount");

    // A discount past its validity counts no more.
    db().exec("UPDATE RADIOLOGY..tbRadioDiscount SET ValidTo = ? WHERE DiscType = 'SM' AND RevenueID = 'XR'",
              {Clock::now().addDays(-2)});
    calc.IdNum = "O260001";
    calc.RevenueID = "XR";
    calc.ItemCode = "XR002";
    EXPECT_EQ(calc.compute().discount, Money());
    // An admission's number finds the admitted patient.
    db().exec("INSERT INTO RADIOLOGY..tbRadioPatientDiscount (HospNum, DiscType) VALUES ('H000001', 'KE')");
    // No "O" prefix, and blanks to be trimmed. Department and item are still XR and XR002 from
    // above, so the new "KE" row gives 520 x 0.3 = 156. The expiry set earlier touched "SM" rows
    // alone.
    calc.IdNum = " 260001 ";
    EXPECT_EQ(calc.compute().discount, money("156.00"));
}

TEST_F(OutPatientData, AssistanceFundWithTheSettingOn)
{
    EXPECT_FALSE(isAssistanceFundOn("XR")); // off unless the section switches it on
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET CDFEnabled = 1 WHERE RevenueID = 'XR'");
    EXPECT_TRUE(isAssistanceFundOn("XR"));

    db::Database& d = user();
    const db::Result balance = d.call("BILLING..sp_PDAF_GetBalance", {"H000007", "XR"});
    ASSERT_EQ(balance.size(), 1);
    EXPECT_DOUBLE_EQ(balance.first().toDouble("FundBalance"), 7000);
    EXPECT_DOUBLE_EQ(balance.first().toDouble("AllocatedFund"), 7000);
    // A patient without a fund yields no row at all, not a row with a balance of 0.
    EXPECT_TRUE(d.call("BILLING..sp_PDAF_GetBalance", {"H000002", "XR"}).empty());

    // Pay 5200: the registered allocation's 5000, then 200 of the next.
    const db::Result allocations = d.call("BILLING..sp_PDAF_GetAllocation", {"H000007", "XR"});
    ASSERT_EQ(allocations.size(), 2);
    // Filled in the order of the result rows, because a planned payment names its allocation by
    // position and the save below uses that position to find the account and sequence number.
    std::vector<FundAllocation> table;
    for (const db::Row& r : allocations)
        table.push_back({r.text("AccountNum"), r.text("CompanyID"), r.text("SeqNum"),
                         Money::fromDouble(r.toDouble("FundBalance"))});
    const db::Result registered = d.call("BILLING..sp_PDAF_GetAllocation_RegAccount", {"H000007", "O260003", "XR"});
    ASSERT_EQ(registered.size(), 1);
    const FundPlan plan =
        planFundPayment(money("5200"), Money::fromDouble(registered.first().toDouble("FundBalance")), table);
    ASSERT_EQ(plan.payments.size(), 2u);
    // Saves 5000 against the first allocation, then 200 against the second.
    for (const FundPayment& p : plan.payments)
        test::callTakingOthersFirst(d, "BILLING..sp_PARS_SaveCompanyPayment",
               {"O260003", "H000007", table[size_t(p.allocation)].accountNum, p.amount.toString(), "C900X", "D", "XR",
                table[size_t(p.allocation)].seqNum, "E1002", "XR001"});
    // 7000 - 5200 = 1800 left over both allocations. The payment of 1 tried next is still refused,
    // as it is asked of one named allocation and not of the patient's whole balance.
    EXPECT_DOUBLE_EQ(d.call("BILLING..sp_PDAF_GetBalance", {"H000007", "XR"}).first().toDouble("FundBalance"), 1800);
    // An allocation never pays more than it holds.
    EXPECT_THROW(test::callTakingOthersFirst(d, "BILLING..sp_PARS_SaveCompanyPayment",
                        {"O260003", "H000007", "P260003", "1", "C900X", "D", "XR", "PDAF000001", "E1002", "XR002"}),
                 db::DbError);

    // Cancelling the charge's first payment gives it back.
    const db::Result saved = d.call("BILLING..sp_PDAF_GetSavedPayment", {"O260003", "C900X", "XR", "XR001"});
    ASSERT_EQ(saved.size(), 2);
    // A cancellation is passed as a negative amount with "C" where the payment had "D", and takes
    // its company and request number from the saved row so that it meets that payment.
    test::callTakingOthersFirst(d, "BILLING..sp_PARS_CancelCompanyPayment",
           {"O260003", "H000007", saved.first().text("CompanyID"), "-5000", "C900X", "C", "XR",
            saved.first().text("RequestNum"), "E1002", "XR001"});
    // 1800 + 5000 = 6800 available again, which leaves the second payment's 200 as used.
    const db::Row after = d.call("BILLING..sp_PDAF_GetBalance", {"H000007", "XR"}).first();
    EXPECT_DOUBLE_EQ(after.toDouble("FundBalance"), 6800);
    EXPECT_DOUBLE_EQ(after.toDouble("UtilizedFund"), 200);
    EXPECT_EQ(d.call("BILLING..sp_PDAF_GetSavedPayment", {"O260003", "C900X", "XR", "XR001"}).size(), 1);
}

} // namespace
