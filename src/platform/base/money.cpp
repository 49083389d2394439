#include "platform/base/money.h"
#include "platform/base/text.h"

#include <QRegularExpression>
#include <QtNumeric>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace talvir {

std::optional<DecimalText> readDecimalText(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^([+-]?) *([0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)?(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return std::nullopt;
    DecimalText out;
    out.negative = m.captured(1) == u"-";
    out.whole = m.captured(2);
    out.whole.remove(u',');
    out.places = m.captured(3);
    return out;
}

std::optional<int> storedQuantity(const QString& text)
{
    // The one reader of numbers, then digits alone: no sign, point or
    // separator, and nothing after them (a NUL inside "35\0 0" is no blank).
    const auto read = readDecimalText(text);
    const QString t = text.trimmed();
    if (!read || t.isEmpty() || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    QString whole = read->whole;
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.size() > 5)
        return std::nullopt;
    const int q = whole.toInt();
    if (q > 32767)
        return std::nullopt;
    return q;
}

void Money::overflow()
{
    throw std::overflow_error("The amount lies beyond what a sum of money can hold.");
}

Money Money::readText(const QString& text, qint64 largestCents, bool* ok)
{
    auto fail = [ok] {
        if (ok)
            *ok = false;
        return Money();
    };

    if (ok)
        *ok = true;
    if (text.trimmed().isEmpty())
        return Money();
    const auto read = readDecimalText(text);
    if (!read)
        return fail();
    // Exact to the cent: anything past it must be zeros.
    for (qsizetype i = 2; i < read->places.size(); ++i)
        if (read->places.at(i) != u'0')
            return fail();

    // Whole units, then cents, each step checked against the bound.
    qint64 cents = 0;
    for (QChar c : read->whole)
        if (qMulOverflow(cents, qint64(10), &cents) || qAddOverflow(cents, qint64(c.unicode() - '0'), &cents) ||
            cents > largestCents)
            return fail();
    const QString places = (read->places + QStringLiteral("00")).left(2);
    if (qMulOverflow(cents, qint64(100), &cents) || qAddOverflow(cents, places.toLongLong(), &cents) ||
        cents > largestCents)
        return fail();
    return Money(read->negative ? -cents : cents);
}

Money Money::fromText(const QString& text, bool* ok)
{
    return readText(text, kLargestTextCents, ok);
}

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        overflow();
    bool ok = false;
    // A database's value, such as a report's sum, may lie beyond what a text may give.
    const Money m = readText(text::roundHalfAwayText(value, 2), std::numeric_limits<qint64>::max(), &ok);
    if (!ok)
        overflow();
    return m;
}

// A product in cents rounded to a whole cent on its decimal text.
Money Money::roundedCents(double product)
{
    if (!std::isfinite(product))
        overflow();
    bool ok = false;
    const qint64 cents = text::roundHalfAwayText(product, 0).toLongLong(&ok);
    if (!ok)
        overflow();
    return Money::fromCents(cents);
}

Money Money::times(double factor) const
{
    return roundedCents(double(m_cents) * factor);
}

Money Money::percent(double percentage) const
{
    return roundedCents(double(m_cents) * percentage / 100.0);
}

QString Money::toString() const
{
    const quint64 magnitude = m_cents < 0 ? 0 - quint64(m_cents) : quint64(m_cents);
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString Money::format(const QString& pattern) const
{
    return text::formatNumber(toDouble(), pattern);
}

} // namespace talvir
