/*
 * Collects the trimmed, non-blank parts first and joins them afterwards, so blank input yields
 * empty text.
 */
#include "platform/base/personname.h"
#include <QStringList>

namespace talvir {

QString joinName(std::initializer_list<QString> parts)
{
    QStringList kept;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            kept << part.trimmed();
    return kept.join(u' ');
}

} // namespace talvir
