#include "requests/decimal.h"
#include <QtNumeric>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace talvir::pricing {

namespace {

// n / d rounded to a whole number, halves away from zero; beyond a qint64
// it is an overflow, never a wrapped value.
qint64 divideRounded(__int128 n, __int128 d)
{
    const bool negative = (n < 0) != (d < 0);
    const __int128 an = n < 0 ? -n : n;
    const __int128 ad = d < 0 ? -d : d;
    __int128 q = an / ad;
    if ((an % ad) * 2 >= ad)
        ++q;
    if (q > std::numeric_limits<qint64>::max())
        throw std::overflow_error("The amount lies beyond what pricing can compute.");
    return qint64(negative ? -q : q);
}

[[noreturn]] void overflowOf(const QString& text)
{
    throw std::overflow_error(
        QStringLiteral("The amount %1 lies beyond what pricing can compute.").arg(text.trimmed()).toStdString());
}

} // namespace

std::optional<Decimal> Decimal::parse(const QString& text)
{
    const auto read = readDecimalText(text);
    if (!read)
        return std::nullopt;
    QString whole = read->whole;
    const QString& places = read->places;
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.size() > 11)
        return std::nullopt; // beyond what a Decimal holds
    __int128 units = __int128(whole.toLongLong()) * kScale;
    // The first eight places, then the ninth decides the rounding.
    const QString kept = (places + QStringLiteral("00000000")).left(8);
    units += kept.toLongLong();
    if (places.size() > 8 && places.at(8) >= u'5')
        ++units;
    if (units > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return Decimal(qint64(read->negative ? -units : units));
}

void Decimal::overflow()
{
    throw std::overflow_error("The amount lies beyond what pricing can compute.");
}

Decimal Decimal::fromDouble(double value)
{
    // No number, or one beyond what a Decimal holds, is an error: a silent 0
    // would price or charge nothing in its place.
    if (!std::isfinite(value))
        overflow();
    // The shortest text of the double, then read exactly.
    const QString t = QString::number(value, 'f', 8);
    const QString shortest = QString::number(value, 'g', 15);
    const auto exact = parse(shortest.contains(u'e') ? t : shortest);
    if (!exact)
        overflow();
    return *exact;
}

std::optional<Decimal> Decimal::fromVariant(const QVariant& value)
{
    if (value.isNull())
        return Decimal();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return fromInt(value.toLongLong());
    case QMetaType::ULongLong:
        // Beyond a qint64 it would read as a negative number.
        if (value.toULongLong() > qulonglong(std::numeric_limits<qint64>::max()))
            overflow();
        return fromInt(value.toLongLong());
    default:
        break;
    }
    const QString t = value.toString().trimmed();
    if (t.isEmpty())
        return Decimal();
    if (auto d = parse(t))
        return d;
    // Exponent notation from a driver ("1e-05").
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok)
        return fromDouble(v);
    return std::nullopt;
}

Money Decimal::toMoney() const
{
    return Money::fromCents(divideRounded(units_, kScale / 100));
}

Decimal Decimal::rounded(int places) const
{
    if (places >= 8)
        return *this;
    qint64 step = kScale;
    for (int i = 0; i < places; ++i)
        step /= 10;
    return Decimal(checkedMul(divideRounded(units_, step), step));
}

Decimal Decimal::roundedHalfEven() const
{
    qint64 whole = units_ / kScale; // towards zero
    const qint64 rest = units_ % kScale;
    const qint64 half = kScale / 2;
    const qint64 magnitude = rest < 0 ? -rest : rest;
    const qint64 away = units_ < 0 ? -1 : 1;
    if (magnitude > half || (magnitude == half && (whole % 2 != 0)))
        whole += away;
    return fromInt(whole);
}

QString Decimal::toString() const
{
    const quint64 magnitude = units_ < 0 ? 0 - quint64(units_) : quint64(units_);
    QString out = QString::number(magnitude / kScale);
    QString places = QStringLiteral("%1").arg(magnitude % kScale, 8, 10, QLatin1Char('0'));
    while (places.endsWith(u'0'))
        places.chop(1);
    if (!places.isEmpty())
        out += u'.' + places;
    return units_ < 0 ? u'-' + out : out;
}

Decimal Decimal::operator*(Decimal o) const
{
    return Decimal(divideRounded(__int128(units_) * o.units_, kScale));
}

Decimal Decimal::operator/(Decimal o) const
{
    if (o.units_ == 0)
        throw std::domain_error("division by zero");
    return Decimal(divideRounded(__int128(units_) * kScale, o.units_));
}

std::optional<Decimal> amountOfText(const QString& text)
{
    // Read as a sum of money, exact to the cent on the text as typed
    // ("350.009999999" is no amount; Decimal::parse would round it first).
    bool ok = false;
    const Money value = Money::fromText(text, &ok);
    if (!ok || text.trimmed().isEmpty() || value < Money() || value.cents() > Money::kLargestChargeCents)
        return std::nullopt;
    return Decimal::fromMoney(value);
}

std::optional<Decimal> lineAmount(Decimal price, Decimal quantity)
{
    try {
        const Decimal amount = price * quantity;
        if (amount > kLargestAmount || amount < -kLargestAmount)
            return std::nullopt;
        return amount;
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

Decimal valueOfText(const QString& text)
{
    if (const auto exact = Decimal::parse(text))
        return *exact;
    // A number of the one reader that Decimal cannot hold is an error; any
    // other text is nothing here (its cell or save refuses it on its own).
    if (readDecimalText(text))
        overflowOf(text);
    return {};
}

QString amountText(Decimal value)
{
    return value.toMoney().toString();
}

} // namespace talvir::pricing
