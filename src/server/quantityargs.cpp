#include "server/quantityargs.h"
#include "platform/base/money.h"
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
    if (!q)
        throw db::DbError(QStringLiteral("The %1 \"%2\" is not a whole number from 0 to 32767 (digits alone): "
                                         "nothing was written.")
                              .arg(what, shownText(text.trimmed())));
    return *q;
}

std::optional<int> optionalQuantityArgument(const QString& text, const QString& what)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return quantityArgument(text, what);
}

} // namespace talvir::server
