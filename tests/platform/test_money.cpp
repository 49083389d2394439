/*
 * Pins how Money turns text and doubles into whole cents, computes with them and writes them back.
 * The cases are mostly tables of an input and the cents expected, compared through cents() so that
 * no formatting hides a difference. Two rules run through them: a half cent rounds away from zero,
 * and a result that does not fit a qint64 of cents throws std::overflow_error. Text is stricter
 * than the other ways in, as it is refused through the ok flag and has a much lower limit.
 */
#include "platform/base/money.h"

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

using talvir::Money;

namespace {

// For a refused text the expected cents are 0, the same as for an empty text that is accepted.
// Only ok tells the two apart.
struct TextCase {
    const char* text;
    qint64 cents;
    bool ok;
};

TEST(MoneyFromText, ReadsAmountsExactToTheCent)
{
    // The limit is the largest qint64 divided by a million and rounded down: 9223372036854775807
    // becomes 9223372036854 cents, or 92,233,720,368.54. One cent more is refused although a
    // qint64 could hold it.
    const TextCase cases[] = {
        {"1,234.50", 123450, true},
        {" 12.5 ", 1250, true},
        {"-3", -300, true},
        {"", 0, true},
        {".5", 50, true},
        {"+7.", 700, true},
        {"1,000.00", 100000, true},
        {"12,345,678.9", 1234567890, true},
        {"350.000", 35000, true}, // zeros past the cent change nothing
        {"0.125", 0, false},      // an amount is never more exact than the cent
        {"350.001", 0, false},
        {"1.0049", 0, false},
        {"1,00", 0, false}, // thousands come in threes
        {"1000,000", 0, false},
        {",100", 0, false},
        {"92,233,720,368.54", 9223372036854, true}, // the largest amount pricing can compute with
        {"-92,233,720,368.54", -9223372036854, true},
        {"92,233,720,368.55", 0, false},
        {"92,233,720,368,547,758.07", 0, false},
        {"abc", 0, false},
        {"1.2.3", 0, false},
        {"-", 0, false},
        {"12a", 0, false},
        {"99999999999999999999", 0, false}, // too large to hold
    };
    for (const TextCase& c : cases) {
        // Starts as the opposite of what is expected, so a fromText that left the flag untouched
        // would fail in the accepted and the refused cases alike.
        bool ok = !c.ok;
        EXPECT_EQ(Money::fromText(QString::fromUtf8(c.text), &ok).cents(), c.cents) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

// A database's value (a report's sum) may lie beyond what a typed amount may be.
TEST(MoneyFromDouble, RoundsTheDecimalValueNotItsBinaryNeighbour)
{
    // 1.005 is held in binary as slightly less than that, so plainly rounding 100 times the value
    // could give 100; 101 is expected. The negative cases mirror the positive ones: -0.005 becomes
    // -1, not 0.
    const std::pair<double, qint64> cases[] = {
        {1.005, 101}, {2.675, 268},    {-2.675, -268},           {0.125, 13},
        {-0.005, -1}, {0.1 + 0.2, 30}, {1234567.891, 123456789}, {0, 0},
        {1e12, 100000000000000},
    };
    for (const auto& [value, cents] : cases)
        EXPECT_EQ(Money::fromDouble(value).cents(), cents) << value;
}

// A value, product or share beyond what a Money holds, or no number at all,
// is an error: never 0.00 in its place.
TEST(MoneyFromDouble, BeyondWhatAMoneyHoldsIsAnErrorNeverZero)
{
    // 1e17 is 1e19 cents, above the largest qint64 of about 9.22e18.
    for (double value : {1e17, -1e17, 1e300, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        EXPECT_THROW(Money::fromDouble(value), std::overflow_error) << value;
    // Doubling 5e18 cents gives 1e19, which does not fit, while 1.5 times it gives 7.5e18, which
    // does. The refusal depends on the result, not on the size of the amount that goes in.
    const Money large = Money::fromCents(5000000000000000000);
    EXPECT_THROW(large.times(2), std::overflow_error);
    EXPECT_THROW(large.percent(200), std::overflow_error);
    EXPECT_THROW(Money::fromCents(100).times(std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
    EXPECT_THROW(Money::fromCents(100).percent(std::numeric_limits<double>::infinity()), std::overflow_error);
    EXPECT_EQ(large.times(1.5).cents(), 7500000000000000000);
}

// Serves both tables below: factor is a plain multiplier in the first and a percentage in the
// second.
struct FactorCase {
    qint64 cents;
    double factor;
    qint64 expected;
};

TEST(MoneyTimes, RoundsTheProductToTheCent)
{
    // 1005 x 0.5 is 502.5 and goes to 503, its negative to -503; 1999 x 0.15 is 299.85 and goes to
    // 300.
    const FactorCase factors[] = {
        {1005, 0.5, 503},   {-1005, 0.5, -503}, {1999, 0.15, 300},
        {10000, 0.8, 8000}, {100, 1.005, 101}, // 100.49999999999999 in binary
        {12345, 0, 0},
    };
    for (const FactorCase& c : factors)
        EXPECT_EQ(Money::fromCents(c.cents).times(c.factor).cents(), c.expected) << c.cents << " x " << c.factor;

    // 5 percent of 1010 is 50.5 and goes to 51; half a percent of 100 is 0.5 and goes to 1.
    const FactorCase percentages[] = {
        {10000, 12.5, 1250}, {1010, 5, 51}, {-1010, 5, -51}, {1999, 15, 300}, {100, 0.5, 1},
    };
    for (const FactorCase& c : percentages)
        EXPECT_EQ(Money::fromCents(c.cents).percent(c.factor).cents(), c.expected)
            << c.cents << " at " << c.factor << "%";
}

TEST(MoneyArithmetic, StaysExact)
{
    Money sum;
    for (int i = 0; i < 10; ++i)
        sum += Money::fromText(QStringLiteral("0.10"));
    EXPECT_EQ(sum, Money::fromCents(100)); // ten dimes are a whole unit, not 0.9999...

    const Money price = Money::fromText(QStringLiteral("1,250.75"));
    EXPECT_EQ(price * 3, Money::fromCents(375225));
    EXPECT_EQ(3 * price, price * 3);
    EXPECT_EQ(price - price * 2, -price);
    EXPECT_EQ((price + Money::fromCents(25)).cents(), 125100);
    EXPECT_TRUE((price - price).isZero());
    EXPECT_LT(-price, Money());
    EXPECT_GT(price, Money::fromCents(125074));
    EXPECT_DOUBLE_EQ(price.toDouble(), 1250.75);
}

// Sums and products never wrap: beyond what a Money holds is an error.
TEST(MoneyArithmetic, OverflowIsAnErrorNeverAWrappedValue)
{
    const Money largest = Money::fromCents(std::numeric_limits<qint64>::max());
    // A qint64 reaches one further below zero than above it, so negating the smallest amount has
    // no result that fits.
    const Money smallest = Money::fromCents(std::numeric_limits<qint64>::min());
    const Money cent = Money::fromCents(1);
    EXPECT_THROW(largest + cent, std::overflow_error);
    EXPECT_THROW(smallest - cent, std::overflow_error);
    EXPECT_THROW(-smallest, std::overflow_error);
    EXPECT_THROW(largest * 2, std::overflow_error);
    EXPECT_THROW(2 * smallest, std::overflow_error);
    Money sum = largest;
    EXPECT_THROW(sum += cent, std::overflow_error);
    EXPECT_EQ(sum, largest); // a refused sum leaves the amount as it was
    Money difference = smallest;
    EXPECT_THROW(difference -= cent, std::overflow_error);
    EXPECT_EQ(difference, smallest);
    // Evaluated from the left: the cent is taken off first, so no step passes the limit. With the
    // two swapped, the first step would throw.
    EXPECT_EQ(largest - cent + cent, largest);
    EXPECT_EQ(smallest + largest, -cent);
}

TEST(MoneyText, WritesTheZeroPointZeroZeroForm)
{
    // The small amounts are the delicate ones: -50 must keep its sign although its whole part is
    // 0, and 5 needs a zero before it to read as 0.05.
    const std::pair<qint64, const char*> cases[] = {
        {123450, "1234.50"}, {-50, "-0.50"}, {0, "0.00"}, {5, "0.05"}, {-123456, "-1234.56"},
    };
    for (const auto& [cents, text] : cases) {
        const Money m = Money::fromCents(cents);
        EXPECT_EQ(m.toString(), QString::fromUtf8(text));
        EXPECT_EQ(m.toVariant(), QVariant(QString::fromUtf8(text)));
        // What toString writes must be readable by fromText without loss, the negative amounts
        // included.
        EXPECT_EQ(Money::fromText(m.toString()), m);
    }
    EXPECT_EQ(Money::fromCents(123456789).format(QStringLiteral("#,##0.00")), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(Money::fromCents(-50).format(QStringLiteral("Standard")), QStringLiteral("-0.50"));
}

} // namespace
