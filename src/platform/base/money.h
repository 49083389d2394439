#pragma once
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>
#include <stdexcept>

namespace talvir {

// A plain decimal text as every money box, grid cell and save of the program
// reads it: blanks around it, an optional sign, the whole part as plain digits
// or grouped in threes by commas ("1,000", "12,345,678"), then an optional
// point and places (".5", "7." and "1,000.00" are numbers; "1,00", "1.2.3",
// "12a" and "" are not). `whole` holds the digits without the commas.
struct DecimalText {
    bool negative = false;
    QString whole, places;
};
std::optional<DecimalText> readDecimalText(const QString& text);

// A quantity as the request tables hold it: a whole number from 0 to 32767
// in digits alone (no sign, point or separator), blanks around it allowed;
// nothing when the text is not one. The grids' quantity cell, every save and
// the procedures that write a line read a quantity so (pricing keeps the
// name as pricing::storedQuantity).
std::optional<int> storedQuantity(const QString& text);

// An exact amount of money, held as a whole number of cents so that sums of
// charges, discounts and payments never drift. Amounts arrive as text from
// entry boxes and as doubles from the database; both are rounded to the cent
// halves away from zero, on the decimal text of the value rather than on its
// binary approximation (1.005 becomes 1.01, 2.675 becomes 2.68).
class Money {
  public:
    constexpr Money() = default;

    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    // The largest amount either way that a text may give: what the pricing's
    // exact decimals can compute with (92,233,720,368.54).
    static constexpr qint64 kLargestTextCents = 9223372036854;
    // The largest amount a charge holds: a price, a line's amount, a slip's
    // total, a discount or a fee (9,999,999,999.99; pricing::kLargestAmount).
    static constexpr qint64 kLargestChargeCents = 999999999999;

    // "1,234.50", " 12.5 ", "-3", ".5", "+7." are read (readDecimalText); the
    // empty text is zero. An amount is exact to the cent: places past it
    // must be zeros ("350.000", never "350.001"). Anything else, or an amount
    // beyond kLargestTextCents, gives zero with *ok false.
    static Money fromText(const QString& text, bool* ok = nullptr);
    // A database's value, rounded to the cent; a value beyond what a Money
    // holds, or none (not finite), throws std::overflow_error, never 0.00.
    static Money fromDouble(double value);

    constexpr qint64 cents() const { return m_cents; }
    constexpr bool isZero() const { return m_cents == 0; }
    double toDouble() const { return double(m_cents) / 100.0; }
    // Plain "0.00" form: "1234.50", "-0.50"; no grouping.
    QString toString() const;
    // Through a number pattern such as "#,##0.00".
    QString format(const QString& pattern) const;
    // The "0.00" text, the form amounts are handed to the database in.
    QVariant toVariant() const { return QVariant(toString()); }

    // The amount times a factor (0.8 for a 20% discount) or a percentage
    // (20 for 20%), rounded to the cent halves away from zero; a product
    // beyond what a Money holds (or of a factor that is no number) throws
    // std::overflow_error.
    Money times(double factor) const;
    Money percent(double percentage) const;

    // Sums, differences and products beyond what a Money holds throw
    // std::overflow_error, never a wrapped value; a refused += or -= leaves
    // the amount as it was.
    constexpr Money operator-() const { return Money() - *this; }
    constexpr Money operator+(Money other) const
    {
        qint64 r = 0;
        if (__builtin_add_overflow(m_cents, other.m_cents, &r))
            overflow();
        return Money(r);
    }
    constexpr Money operator-(Money other) const
    {
        qint64 r = 0;
        if (__builtin_sub_overflow(m_cents, other.m_cents, &r))
            overflow();
        return Money(r);
    }
    constexpr Money operator*(qint64 quantity) const
    {
        qint64 r = 0;
        if (__builtin_mul_overflow(m_cents, quantity, &r))
            overflow();
        return Money(r);
    }
    friend constexpr Money operator*(qint64 quantity, Money m) { return m * quantity; }
    Money& operator+=(Money other) { return *this = *this + other; }
    Money& operator-=(Money other) { return *this = *this - other; }

    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr auto operator<=>(Money, Money) = default;

  private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}
    [[noreturn]] static void overflow();
    static Money roundedCents(double product);
    static Money readText(const QString& text, qint64 largestCents, bool* ok);
    qint64 m_cents = 0;
};

} // namespace talvir
