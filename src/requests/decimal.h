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
class Decimal {
  public:
    static constexpr qint64 kScale = 100000000; // units per 1

    constexpr Decimal() = default;
    static constexpr Decimal fromUnits(qint64 units) { return Decimal(units); }
    static constexpr Decimal fromInt(qint64 value) { return Decimal(value * kScale); }
    static constexpr Decimal fromMoney(Money m) { return Decimal(m.cents() * (kScale / 100)); }
    // A plain decimal text: optional sign, digits, one point ("12", "-0.5",
    // ".75", "1,000.50"); blanks around it are ignored. Places past the eighth
    // are rounded. Nothing for the empty text or anything else.
    static std::optional<Decimal> parse(const QString& text);
    // The value as its shortest decimal text of up to 15 significant digits
    // (0.1 is 0.1, not its binary neighbour).
    static Decimal fromDouble(double value);
    // A value of the database: a number, or text holding one. Nothing for
    // text that is no number; Null and the empty text are zero.
    static std::optional<Decimal> fromVariant(const QVariant& value);

    constexpr qint64 units() const { return units_; }
    constexpr bool isZero() const { return units_ == 0; }
    double toDouble() const { return double(units_) / double(kScale); }
    // Rounded to the cent, halves away from zero.
    Money toMoney() const;
    // Rounded to a number of places (0 to 8), halves away from zero.
    Decimal rounded(int places) const;
    // Rounded to a whole number, a half going to the even neighbour
    // (0.5 is 0, 1.5 is 2, 2.5 is 2).
    Decimal roundedHalfEven() const;
    // The shortest text: "150", "-50", "12.5", "0".
    QString toString() const;

    constexpr Decimal operator-() const { return Decimal(-units_); }
    constexpr Decimal operator+(Decimal o) const { return Decimal(units_ + o.units_); }
    constexpr Decimal operator-(Decimal o) const { return Decimal(units_ - o.units_); }
    Decimal operator*(Decimal o) const;
    // Throws std::domain_error for a zero divisor.
    Decimal operator/(Decimal o) const;
    Decimal& operator+=(Decimal o)
    {
        units_ += o.units_;
        return *this;
    }

    friend constexpr bool operator==(Decimal, Decimal) = default;
    friend constexpr auto operator<=>(Decimal, Decimal) = default;

  private:
    constexpr explicit Decimal(qint64 units) : units_(units) {}
    qint64 units_ = 0;
};

// The number a grid cell holds, by the value-of-text rule: the number at the
// start of the text, 0 when the text does not start with one ("12abc" is 12).
Decimal valueOfText(const QString& text);

// An amount as the grids and slips write it: two decimals, halves away from
// zero ("1250.00", "-0.50").
QString amountText(Decimal value);

} // namespace talvir::pricing
