#pragma once
#include <QString>
#include <QVariant>
#include <compare>

namespace talvir {

// An exact amount of money, held as a whole number of cents so that sums of
// charges, discounts and payments never drift. Amounts arrive as text from
// entry boxes and as doubles from the database; both are rounded to the cent
// halves away from zero, on the decimal text of the value rather than on its
// binary approximation (1.005 becomes 1.01, 2.675 becomes 2.68).
class Money {
  public:
    constexpr Money() = default;

    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    // "1,234.50", " 12.5 ", "-3", ".5", "+7." are read; the empty text is
    // zero. Decimals past the cent are rounded. Anything else, or an amount
    // too large to hold, gives zero with *ok false.
    static Money fromText(const QString& text, bool* ok = nullptr);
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
    // (20 for 20%), rounded to the cent halves away from zero.
    Money times(double factor) const;
    Money percent(double percentage) const;

    constexpr Money operator-() const { return Money(-m_cents); }
    constexpr Money operator+(Money other) const { return Money(m_cents + other.m_cents); }
    constexpr Money operator-(Money other) const { return Money(m_cents - other.m_cents); }
    constexpr Money operator*(qint64 quantity) const { return Money(m_cents * quantity); }
    friend constexpr Money operator*(qint64 quantity, Money m) { return m * quantity; }
    Money& operator+=(Money other)
    {
        m_cents += other.m_cents;
        return *this;
    }
    Money& operator-=(Money other)
    {
        m_cents -= other.m_cents;
        return *this;
    }

    friend constexpr bool operator==(Money, Money) = default;
    friend constexpr auto operator<=>(Money, Money) = default;

  private:
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};

} // namespace talvir
