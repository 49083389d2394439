#pragma once
#include "platform/base/money.h"
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

namespace talvir::pricing {

// An exact decimal number with eight places, for what pricing computes
// between the rates of the masters and the amounts a slip charges: a
// mark-up of 0.333 times 1000.01 is 333.00333 until the row's amount is
// rounded to the cent, so that two mark-ups of half a cent each still add
// up to a cent. Products and quotients are rounded to the eighth place,
// halves away from zero; conversions to Money round to the cent the same way.
// A value holds up to about 92 billion either way: arithmetic or a
// conversion whose result lies beyond that throws std::overflow_error, never
// a wrapped value.
class Decimal {
  public:
    static constexpr qint64 kScale = 100000000; // units per 1

    constexpr Decimal() = default;
    static constexpr Decimal fromUnits(qint64 units) { return Decimal(units); }
    static constexpr Decimal fromInt(qint64 value) { return Decimal(checkedMul(value, kScale)); }
    static constexpr Decimal fromMoney(Money m) { return Decimal(checkedMul(m.cents(), kScale / 100)); }
    // A plain decimal text as every money box and cell reads it
    // (readDecimalText: "12", "-0.5", ".75", "1,000.50"). Places past the
    // eighth are rounded. Nothing for the empty text, a value beyond what a
    // Decimal holds, or anything else.
    static std::optional<Decimal> parse(const QString& text);
    // The value as its shortest decimal text of up to 15 significant digits
    // (0.1 is 0.1, not its binary neighbour). A value beyond what a Decimal
    // holds, or none (not finite), throws std::overflow_error, never 0.
    static Decimal fromDouble(double value);
    // A value of the database: a number, or text holding one. Nothing for
    // text that is no number; Null and the empty text are zero. A number
    // beyond what a Decimal holds throws std::overflow_error (fromDouble).
    static std::optional<Decimal> fromVariant(const QVariant& value);

    constexpr qint64 units() const { return units_; }
    constexpr bool isZero() const { return units_ == 0; }
    double toDouble() const { return double(units_) / double(kScale); }
    // Rounded to the cent, halves away from zero.
    Money toMoney() const;
    // Rounded to a number of places (0 to 8), halves away from zero; a
    // result beyond what a Decimal holds throws std::overflow_error.
    Decimal rounded(int places) const;
    // Rounded to a whole number, a half going to the even neighbour
    // (0.5 is 0, 1.5 is 2, 2.5 is 2).
    Decimal roundedHalfEven() const;
    // The shortest text: "150", "-50", "12.5", "0".
    QString toString() const;

    constexpr Decimal operator-() const { return Decimal(checkedSub(0, units_)); }
    constexpr Decimal operator+(Decimal o) const { return Decimal(checkedAdd(units_, o.units_)); }
    constexpr Decimal operator-(Decimal o) const { return Decimal(checkedSub(units_, o.units_)); }
    Decimal operator*(Decimal o) const;
    // Throws std::domain_error for a zero divisor.
    Decimal operator/(Decimal o) const;
    Decimal& operator+=(Decimal o)
    {
        units_ = checkedAdd(units_, o.units_);
        return *this;
    }

    friend constexpr bool operator==(Decimal, Decimal) = default;
    friend constexpr auto operator<=>(Decimal, Decimal) = default;

  private:
    constexpr explicit Decimal(qint64 units) : units_(units) {}
    [[noreturn]] static void overflow();
    static constexpr qint64 checkedAdd(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_add_overflow(a, b, &r))
            overflow();
        return r;
    }
    static constexpr qint64 checkedSub(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_sub_overflow(a, b, &r))
            overflow();
        return r;
    }
    static constexpr qint64 checkedMul(qint64 a, qint64 b)
    {
        qint64 r = 0;
        if (__builtin_mul_overflow(a, b, &r))
            overflow();
        return r;
    }
    qint64 units_ = 0;
};

// The largest amount a price, a line's amount, a discount or a fee may carry:
// 9,999,999,999.99. The money columns hold more, but a line's amount is a
// price times a quantity plus its mark-ups, all computed as Decimals; ten
// whole digits leave that arithmetic room.
inline constexpr Decimal kLargestAmount = Decimal::fromMoney(Money::fromCents(Money::kLargestChargeCents));

// A price, amount, discount or fee as a cell or a save holds it: a plain
// decimal text read as Money::fromText reads it, from 0 to kLargestAmount,
// exact to the cent on the text itself ("350.000" is 350.00; "350.001" and
// "350.009999999" are refused, never silently 350.00 or 350.01). Nothing
// for the empty text, a negative value, a value beyond the largest amount,
// one more exact than the cent or anything that is not a number ("+5+").
std::optional<Decimal> amountOfText(const QString& text);

// A line's amount, the price times the quantity, when it is within
// kLargestAmount; nothing when it lies beyond.
std::optional<Decimal> lineAmount(Decimal price, Decimal quantity);

// The number a grid cell holds, read by the one reader of money texts
// (Decimal::parse: "1,000.00" is 1000, as its check read it). A number beyond
// what a Decimal holds throws std::overflow_error, never 0; a text that is no
// number ("12abc", "10,00.00", "1.000,00") and the empty text are 0, never
// the number they start with: the cell's or the save's check refuses them.
Decimal valueOfText(const QString& text);

// An amount as the grids and slips write it: two decimals, halves away from
// zero ("1250.00", "-0.50").
QString amountText(Decimal value);

} // namespace talvir::pricing
