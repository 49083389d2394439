/*
 * Turns text arguments into quantities and charge amounts, and throws where one breaks its bounds.
 * storedQuantity and Money::fromText do the parsing; the code here adds the range of a charge, the
 * listing's maximum and the wording of the refusals. The check against the listing only reads, so
 * "nothing was written" holds as long as a caller checks its arguments before its first write.
 */
#include "server/quantityargs.h"
#include "platform/base/examquantity.h"
#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"

namespace talvir::server {

QString shownText(const QString& text)
{
    QString shown;
    for (const QChar c : text)
        shown +=
            c.isPrint() || c == u' ' ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return shown;
}

int quantityArgument(const QString& text, const QString& what)
{
    const std::optional<int> q = storedQuantity(text);
    // Both texts go into one arg call, so a "%1" within the given text is not taken for a place to
    // fill.
    if (!q)
        throw db::DbError(QStringLiteral("The %1 \"%2\" is not a whole number from 0 to 32767 (digits alone): "
                                         "nothing was written.")
                              .arg(what, shownText(text.trimmed())));
    return *q;
}

void refuseBeyondExamMaximum(db::Database& d, const QString& revenueId, const QString& code, qint64 quantity)
{
    // Every exam takes one on a line: only more needs its listing read.
    if (quantity <= 1)
        return;
    const db::Result r = d.query(QStringLiteral("SELECT OpenQuantity, MaxQty FROM RADIOLOGY..tbBillExamListing"
                                                " WHERE ItemID = ? AND RevenueID = ?"),
                                 {code.trimmed(), revenueId.trimmed()});
    if (r.empty())
        return;
    // An empty optional sets no limit. With a maximum of 3, a quantity of 3 passes and 4 is
    // refused.
    const std::optional<int> most =
        examMaximumQuantity(r.first().flag(QStringLiteral("OpenQuantity")), r.first().value(QStringLiteral("MaxQty")));
    if (most && quantity > *most)
        throw db::RefusalError(
            QStringLiteral("Exam %1 takes a quantity of at most %2 on one line; %3 was given: nothing "
                           "was written.")
                .arg(code.trimmed())
                .arg(*most)
                .arg(quantity));
}

Money chargeAmountArgument(const QString& text, const QString& what, const QString& item)
{
    constexpr Money kLargestCharge = Money::fromCents(Money::kLargestChargeCents);
    bool ok = false;
    const Money m = Money::fromText(text, &ok);
    if (!ok || m < Money() || m > kLargestCharge)
        throw db::RefusalError(QStringLiteral("The %1 of %2 cannot be charged: it must be a number from 0.00 to %3.")
                                   .arg(what, item.trimmed(), kLargestCharge.format(QStringLiteral("#,##0.00"))));
    return m;
}

std::optional<int> optionalQuantityArgument(const QString& text, const QString& what)
{
    // Blanks must be caught first, since quantityArgument refuses them; "0" still gives 0, not an
    // empty optional.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return quantityArgument(text, what);
}

} // namespace talvir::server
