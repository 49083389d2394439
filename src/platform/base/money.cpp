#include "platform/base/money.h"
#include "platform/base/text.h"

#include <QRegularExpression>
#include <QtNumeric>

namespace talvir {

Money Money::fromText(const QString& text, bool* ok)
{
    static const QRegularExpression amount(QStringLiteral("^([+-]?) *([0-9][0-9,]*)?(?:\\.([0-9]*))?$"));
    auto fail = [ok] {
        if (ok)
            *ok = false;
        return Money();
    };

    const QString t = text.trimmed();
    if (ok)
        *ok = true;
    if (t.isEmpty())
        return Money();
    const QRegularExpressionMatch m = amount.match(t);
    QString whole = m.captured(2);
    whole.remove(u',');
    const QString decimals = m.captured(3);
    if (!m.hasMatch() || (whole.isEmpty() && decimals.isEmpty()))
        return fail();

    // Whole units, then cents, then the rounding digit, each step checked
    // against overflow.
    qint64 cents = 0;
    for (QChar c : whole)
        if (qMulOverflow(cents, qint64(10), &cents) || qAddOverflow(cents, qint64(c.unicode() - '0'), &cents))
            return fail();
    const QString places = (decimals + QStringLiteral("00")).left(2);
    const qint64 roundUp = decimals.size() > 2 && decimals.at(2) >= u'5' ? 1 : 0;
    if (qMulOverflow(cents, qint64(100), &cents) || qAddOverflow(cents, places.toLongLong() + roundUp, &cents))
        return fail();
    return Money(m.captured(1) == u"-" ? -cents : cents);
}

Money Money::fromDouble(double value)
{
    bool ok = false;
    const Money m = fromText(text::roundHalfAwayText(value, 2), &ok);
    return ok ? m : Money();
}

namespace {

// A product in cents rounded to a whole cent on its decimal text.
Money roundedCents(double product)
{
    bool ok = false;
    const qint64 cents = text::roundHalfAwayText(product, 0).toLongLong(&ok);
    return ok ? Money::fromCents(cents) : Money();
}

} // namespace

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
